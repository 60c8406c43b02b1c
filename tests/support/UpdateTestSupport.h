#pragma once

#include "update/UpdateChecker.h"
#include "update/UpdateRegistry.h"

#include <map>

namespace UpdateTest
{
/** An environment made of the given variables only. */
UpdateChecker::EnvironmentReader environment (std::map<std::string, juce::String> variables = {});

/** Waits (bounded) until `shared`'s check has ended; false if it did not. */
bool waitForOutcome (const std::shared_ptr<UpdateChecker::Shared>& shared, int timeoutMs = 20000);

/** A feed that offers `version` with `notes`. */
juce::String feed (const juce::String& version, const juce::String& notes = "Faster.", const juce::String& url = "https://orvik.example/get");
} // namespace UpdateTest
