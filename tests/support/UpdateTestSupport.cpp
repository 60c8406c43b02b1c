/*
 * Holds helpers the update tests share: an environment reader built from a map, a bounded wait for
 * a shared check to end, and a builder for a feed that the checker reads a version and notes from.
 */
#include "UpdateTestSupport.h"

namespace UpdateTest
{
UpdateChecker::EnvironmentReader environment (std::map<std::string, juce::String> variables)
{
    // The map is captured by value, so the reader outlives its argument; a name present with an
    // empty value still yields a value, not nullopt.
    return [variables] (const char* name) -> std::optional<juce::String>
    {
        const auto found = variables.find (name);
        if (found == variables.end())
            return std::nullopt;
        return found->second;
    };
}

bool waitForOutcome (const std::shared_ptr<UpdateChecker::Shared>& shared, int timeoutMs)
{
    // True only if settled is signalled within timeoutMs and the state has then left running.
    return shared != nullptr && shared->settled.wait (timeoutMs) && shared->state != UpdateChecker::Shared::running;
}

juce::String feed (const juce::String& version, const juce::String& notes, const juce::String& url)
{
    auto entry = std::make_unique<juce::DynamicObject>();
    entry->setProperty ("version", version);
    entry->setProperty ("url", url);
    entry->setProperty ("notes", notes);
    auto product = std::make_unique<juce::DynamicObject>();
    product->setProperty ("free", entry.release());
    auto root = std::make_unique<juce::DynamicObject>();
    // Produces {"schema":2,"verb":{"free":{version,url,notes}}}; each release() hands its object
    // to a var, which keeps it alive.
    root->setProperty ("schema", 2);
    root->setProperty ("verb", product.release());
    return juce::JSON::toString (juce::var (root.release()));
}
} // namespace UpdateTest
