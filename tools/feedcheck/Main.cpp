// velmor-feed-check: reads an update feed file with the plug-in's own feed parser and prints what
// a build of the given version would be offered, so a release's feed is checked by the code that
// will read it.
//
//   velmor-feed-check <latest.json> <version of the build>
//
// Prints "available: yes" or "available: no", then the offered version, download page and notes.
// Exits 1 when the file cannot be read, 2 on a wrong command line.
#include "update/UpdateChecker.h"
#include "update/UpdateFeed.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: velmor-feed-check <latest.json> <version of the build>\n";
        return 2;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    juce::MemoryBlock body;
    if (! file.loadFileAsData (body))
    {
        std::cerr << "velmor-feed-check: cannot read " << file.getFullPathName() << "\n";
        return 1;
    }

    const auto info = velmor::parseFeed (velmor::decodeFeedBody (body.getData(), body.getSize()),
                                         UpdateChecker::productKey,
                                         juce::String::fromUTF8 (argv[2]));
    std::cout << "available: " << (info.available ? "yes" : "no") << "\n"
              << "version: " << info.version << "\n"
              << "url: " << info.url << "\n"
              << "notes:\n"
              << info.notes << "\n";
    return 0;
}
