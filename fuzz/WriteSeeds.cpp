// Writes the seed corpora, one folder per reader, from the real formats: the state of every
// factory program (and of an instance with slot B, a user preset and the update settings), the
// older bare parameter tree, a preset file as the store writes it, the window file and a feed.
//     fuzz_write_seeds <corpus folder>
#include "editor/WindowSettings.h"
#include "plugin/VelmorVerbAudioProcessor.h"
#include "presets/UserPresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Creates the reader's folder on each call, so the first seed needs no setup of its own, then
// writes the bytes as the whole file.
void write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& content)
{
    folder.createDirectory();
    folder.getChildFile (name).replaceWithData (content.getData(), content.getSize());
}

void write (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    // The text's UTF-8 bytes, without a terminating null.
    write (folder, name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

juce::MemoryBlock stateOf (VelmorVerbAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void writeStates (const juce::File& folder)
{
    VelmorVerbAudioProcessor processor;
    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        processor.setCurrentProgram (i);
        // Padding gives program-00, program-01 and so on, so the seeds list in program order.
        write (folder, "program-" + juce::String (i).paddedLeft ('0', 2), stateOf (processor));
    }

    // The older format: the parameter tree alone.
    juce::MemoryBlock bare;
    // Written after the loop, so this tree holds the last program's values.
    juce::AudioProcessor::copyXmlToBinary (*processor.parameters.copyState().createXml(), bare);
    write (folder, "bare-parameters", bare);

    // The toggle, program 7, the preset name and both update properties all go into one state, so
    // a single seed carries every one of them at once.
    processor.toggleAB();
    processor.setCurrentProgram (7);
    processor.markUserPreset (juce::CharPointer_UTF8 ("\xe3\x83\x9b\xe3\x83\xbc\xe3\x83\xab 2")); // "ホール 2"
    processor.parameters.state.setProperty ("updateCheckOff", true, nullptr);
    processor.parameters.state.setProperty ("updateDismissed", "1.2.0", nullptr);
    write (folder, "slot-b-user-preset", stateOf (processor));
}

void writePresetFile (const juce::File& folder)
{
    // A temporary path used as the store's base folder; the inner block destroys the processor and
    // store before the folder is deleted.
    const auto base = juce::File::createTempFile ("velmor-seeds");
    {
        VelmorVerbAudioProcessor processor;
        UserPresetStore store (processor.parameters, base);
        const char* names[] = {"Vocal Plate", "Drums", "\xe3\x83\x9b\xe3\x83\xbc\xe3\x83\xab 2", "Long & \"Dark\""};
        for (int i = 0; i < 4; ++i)
        {
            // Programs 0, 3, 6 and 9 give the four presets their values.
            processor.setCurrentProgram (3 * i);
            store.saveCurrent (juce::CharPointer_UTF8 (names[i]));
        }

        juce::MemoryBlock content;
        store.getUserPresetFile().loadFileAsData (content);
        write (folder, "four-presets", content);
    }
    base.deleteRecursively();
}

void writeWindowFile (const juce::File& folder)
{
    const auto base = juce::File::createTempFile ("velmor-seeds");
    const auto file = WindowSettings::fileIn (base);
    // 1035 / 900 is 1.15, the scale named in the seed's file name.
    WindowSettings::writeScale (file, 1035.0 / 900.0);

    juce::MemoryBlock content;
    file.loadFileAsData (content);
    write (folder, "scale-1.15", content);
    base.deleteRecursively();
}

void writeFeeds (const juce::File& folder)
{
    // The raw string is read as UTF-8 so the non-ASCII notes keep their bytes.
    write (folder, "newer", juce::String (juce::CharPointer_UTF8 (R"({
  "schema": 2,
  "verb": {
    "free": {
      "version": "1.2.0",
      "url": "https://orvik.example/plugins/velmor-zozi",
      "notes": "・Hall is brighter\n・ホールが明るくなりました"
    }
  }
})")));
    // "1.10.0" sorts before "1.9.9" as text but is the higher version, so the pair tells numeric
    // ordering from textual ordering.
    write (folder, "versions", juce::String ("1.10.0\n1.9.9\n"));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: fuzz_write_seeds <corpus folder>\n");
        // Exit code 2 for a wrong argument count, before anything is written.
        return 2;
    }

    // The processors and stores below need the framework running, and the empty base folder keeps
    // them away from the user's own preset file.
    const juce::ScopedJuceInitialiser_GUI juce;
    UserPresetStore::setBaseFolderOverride (juce::File());

    // A relative argument is resolved against the working directory.
    const juce::File corpus (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    writeStates (corpus.getChildFile ("state"));
    writePresetFile (corpus.getChildFile ("presets"));
    writeWindowFile (corpus.getChildFile ("window"));
    writeFeeds (corpus.getChildFile ("feed"));
    return 0;
}
