#pragma once

/** Something the level meter can read peaks from: the last block's linear peak of one channel. */
class MeterSource
{
public:
    virtual ~MeterSource() = default;

    /** `output` picks the output pair, otherwise the input pair; a negative channel reads the
        first of the pair, 0 the first, 1 or more the second. */
    virtual float getLevel (bool output, int channel) const = 0;
};
