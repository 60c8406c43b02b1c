// The per-user window settings file, read when an editor opens. A scale read from any file lies
// in the allowed range, and writing it back gives a file that reads as the same scale.
#include "ReaderChecks.h"

#include "editor/WindowSettings.h"

#include <cmath>

namespace
{
class WindowFileCheck : public ReaderCheck
{
public:
    WindowFileCheck()
        : baseFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("velmor-fuzz-window-" + juce::Uuid().toString()))
        , file (WindowSettings::fileIn (baseFolder))
    {
        file.getParentDirectory().createDirectory();
    }

    ~WindowFileCheck() override { baseFolder.deleteRecursively(); }

    juce::String run (const void* data, size_t size) override
    {
        if (!file.replaceWithData (data, size))
            return "could not write the input file";

        const auto scale = WindowSettings::readScale (file);
        if (!scale.has_value())
            return {};

        if (!(*scale >= WindowSettings::minimumScale && *scale <= WindowSettings::maximumScale))
            return "a scale out of range was accepted: " + juce::String (*scale, 17);

        if (!WindowSettings::writeScale (file, *scale))
            return "writing the scale back failed";

        // The framework writes at most 16 decimals, so the last bits of a longer hand-written
        // number may go: far less than a pixel of any window.
        const auto reread = WindowSettings::readScale (file);
        if (!reread.has_value() || std::abs (*reread - *scale) > 1.0e-12)
            return "the scale " + juce::String (*scale, 17) + " was written as " + file.loadFileAsString();

        return {};
    }

private:
    juce::File baseFolder, file;
};
} // namespace

std::unique_ptr<ReaderCheck> makeWindowFileCheck()
{
    return std::make_unique<WindowFileCheck>();
}
