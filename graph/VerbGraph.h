#pragma once

// The reverb graph: the measured shape and tone of the current settings. It owns the
// analyzer thread that measures them.
class VerbGraph
{
public:
    class Analyzer;
};
