// The update feed body as the checker reads it, and the version texts it compares. An offer is
// only made for a version newer than ours, and "newer" orders versions consistently: never both
// ways, never a version against itself, and always one way when the numbers differ.
#include "ReaderChecks.h"

#include "update/UpdateFeed.h"

namespace
{
const juce::String ownVersion = "1.0.0";

juce::String checkOrder (const juce::String& a, const juce::String& b)
{
    const auto aNewer = velmor::isNewerVersion (a, b);
    const auto bNewer = velmor::isNewerVersion (b, a);
    const auto sameNumbers = velmor::parseVersion (a) == velmor::parseVersion (b);

    if (velmor::isNewerVersion (a, a))
        return "\"" + a + "\" is newer than itself";
    if (aNewer && bNewer)
        return "\"" + a + "\" and \"" + b + "\" are each newer than the other";
    if (sameNumbers == (aNewer || bNewer))
        return "\"" + a + "\" and \"" + b + "\" are ordered against their numbers";
    return {};
}

class FeedCheck : public ReaderCheck
{
public:
    juce::String run (const void* data, size_t size) override
    {
        const auto text = velmor::decodeFeedBody (data, size);
        const auto info = velmor::parseFeed (text, "verb", ownVersion);

        if (info.available && !velmor::isNewerVersion (info.version, ownVersion))
            return "the feed offers " + info.version + ", which is not newer";

        // The first two lines stand for two version texts.
        const auto lines = juce::StringArray::fromLines (text);
        return checkOrder (lines[0], lines[1]);
    }
};
} // namespace

std::unique_ptr<ReaderCheck> makeFeedCheck()
{
    return std::make_unique<FeedCheck>();
}
