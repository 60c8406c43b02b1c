// Loads a VST3 bundle through the framework's VST3 hosting, as a DAW would, and prints one line
// per check. Exit code 0 only when every check passed. The same program is built for Linux and,
// cross-compiled, for Windows, where it runs under Wine against the Windows bundle; there it
// opens the editor in a child window of its own and types into it.
#include "ChildViewCheck.h"
#include "ScreenGrab.h"
#include "Vst3Host.h"

#include <array>
#include <cmath>
#include <iostream>

namespace juce
{
// The framework's own message-loop step (its Windows and Linux messaging code); the modal
// dispatch loop is switched off in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
int failures = 0;

void report (bool ok, const juce::String& what)
{
    std::cout << (ok ? "ok    " : "FAIL  ") << what << std::endl;
    if (! ok)
        ++failures;
}

using Set = juce::AudioChannelSet;
using Layout = juce::AudioProcessor::BusesLayout;
const Layout stereo { { Set::stereo() }, { Set::stereo() } };
const Layout mono { { Set::mono() }, { Set::mono() } };

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct ParameterDefault
{
    const char* id;
    const char* name;
    const char* text;
};

constexpr std::array<ParameterDefault, 9> parameterDefaults { {
    { "type",     "Type",      "Hall"   },
    { "size",     "Size",      "50 %"   },
    { "decay",    "Decay",     "1.80 s" },
    { "predelay", "Pre-Delay", "20 ms"  },
    { "lowcut",   "Low Cut",   "150 Hz" },
    { "lowdamp",  "Low Damp",  "20 %"   },
    { "highdamp", "High Damp", "50 %"   },
    { "duck",     "Duck",      "0 %"    },
    { "mix",      "Mix",       "25 %"   },
} };

constexpr std::array<const char*, 12> factoryProgramNames { {
    "Init", "Vocal Plate", "Vocal Hall Ducked", "Ballad Hall", "Small Room", "Drum Room",
    "Snare Plate", "Guitar Room", "Piano Hall", "Big Hall", "Dark Ambience", "Send 100% Wet",
} };

juce::String textOf (juce::AudioPluginInstance& plugin, const char* id)
{
    auto* p = Vst3Host::findParameter (plugin, id);
    return p != nullptr ? p->getCurrentValueAsText() : juce::String ("(no parameter)");
}

void setFromText (juce::AudioPluginInstance& plugin, const char* id, const juce::String& text)
{
    if (auto* p = Vst3Host::findParameter (plugin, id))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->getValueForText (text));
        p->endChangeGesture();
    }
}

void setNormalised (juce::AudioPluginInstance& plugin, const char* id, float value)
{
    if (auto* p = Vst3Host::findParameter (plugin, id))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (value);
        p->endChangeGesture();
    }
}

void processSilence (juce::AudioPluginInstance& plugin, int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

void checkIdentity (const Vst3Host::Loaded& loaded, const juce::File& bundle)
{
    auto& plugin = *loaded.instance;
    const auto& d = loaded.description;
    report (d.name == "VELMOR ZOZI", "name: " + d.name);
    report (d.manufacturerName == "Orvik", "vendor: " + d.manufacturerName);
    report (d.version == VELMOR_VERSION, "version: " + d.version);
    report (d.category == "Fx|Reverb" && ! d.isInstrument, "category: " + d.category);
    report (! plugin.acceptsMidi() && ! plugin.producesMidi() && plugin.getLatencySamples() == 0,
            "no MIDI, latency " + juce::String (plugin.getLatencySamples()) + " samples");

    // The factory names the maker only: no web address and no e-mail address.
    const auto info = Vst3Host::readFactoryInfo (bundle);
    report (info.read && info.vendor == "Orvik" && info.url.isEmpty() && info.email.isEmpty(),
            "factory info: vendor \"" + info.vendor + "\", url \"" + info.url + "\", e-mail \"" + info.email + "\"");
}

void checkParameters (juce::AudioPluginInstance& plugin)
{
    const auto count = Vst3Host::countPluginParameters (plugin);
    report (count == (int) parameterDefaults.size(), "parameters: " + juce::String (count));

    for (const auto& expected : parameterDefaults)
    {
        auto* p = Vst3Host::findParameter (plugin, expected.id);
        const auto name = p != nullptr ? p->getName (100) : juce::String ("(missing)");
        const auto text = p != nullptr ? p->getCurrentValueAsText() : juce::String();
        report (p != nullptr && name == expected.name && text == expected.text && p->isAutomatable(),
                juce::String ("parameter ") + expected.id + ": " + name + " = " + text);
    }
}

void checkLayouts (juce::AudioPluginInstance& plugin)
{
    const auto monoOk = plugin.checkBusesLayoutSupported (mono);
    const auto stereoOk = plugin.checkBusesLayoutSupported (stereo);
    const auto mixedRefused = ! plugin.checkBusesLayoutSupported ({ { Set::stereo() }, { Set::mono() } });
    report (monoOk && stereoOk && mixedRefused,
            juce::String ("layouts: mono ") + (monoOk ? "yes" : "no") + ", stereo " + (stereoOk ? "yes" : "no")
                + ", stereo in to mono out " + (mixedRefused ? "refused" : "accepted"));

    const auto prepared = Vst3Host::prepareWithLayout (plugin, mono, 44100.0, 441);
    const auto peak = prepared ? Vst3Host::processTestSignal (plugin, 1, 441, 100) : -1.0f;
    report (prepared && plugin.getTotalNumOutputChannels() == 1 && peak > 0.0f && peak < 4.0f,
            "mono block peak at 44100 Hz: " + juce::String (peak, 4));
}

void checkAudio (juce::AudioPluginInstance& plugin)
{
    const auto prepared = Vst3Host::prepareWithLayout (plugin, stereo, sampleRate, blockSize);
    const auto peak = prepared ? Vst3Host::processTestSignal (plugin, 2, blockSize, 100) : -1.0f;
    report (prepared && peak > 0.0f && peak < 4.0f, "processed block peak: " + juce::String (peak, 4));

    // The longest, fully wet tail at a high rate with an odd block size: the loop filters must
    // neither blow up nor produce NaN.
    setNormalised (plugin, "mix", 1.0f);
    setNormalised (plugin, "decay", 1.0f);
    const auto preparedHigh = Vst3Host::prepareWithLayout (plugin, stereo, 96000.0, 37);
    const auto peakHigh = preparedHigh ? Vst3Host::processTestSignal (plugin, 2, 37, 96000 / 37) : -1.0f;
    report (preparedHigh && peakHigh >= 0.0f && peakHigh < 8.0f,
            "96000 Hz, block 37, wet, longest decay: finite, peak " + juce::String (peakHigh, 4));
}

void checkTail (juce::AudioPluginInstance& plugin)
{
    setFromText (plugin, "decay", "1.8");
    Vst3Host::prepareWithLayout (plugin, stereo, sampleRate, blockSize);
    processSilence (plugin, 2);
    const auto atDefault = plugin.getTailLengthSeconds();

    setFromText (plugin, "decay", "6");
    processSilence (plugin, 2);
    const auto atSixSeconds = plugin.getTailLengthSeconds();

    // Pre-delay 20 ms + decay x 1.25 + 0.2 s.
    report (std::abs (atDefault - 2.47) < 1.0e-3 && std::abs (atSixSeconds - 7.72) < 1.0e-3,
            "tail: " + juce::String (atDefault, 3) + " s, " + juce::String (atSixSeconds, 3) + " s with DECAY 6 s");
}

void checkStateRoundTrip (juce::AudioPluginInstance& plugin, const juce::File& bundle)
{
    setNormalised (plugin, "type", 1.0f); // the last choice, Plate
    setFromText (plugin, "decay", "4.2");
    setNormalised (plugin, "mix", 0.6f);
    setFromText (plugin, "lowcut", "333");

    juce::MemoryBlock state;
    plugin.getStateInformation (state);

    auto other = Vst3Host::load (bundle, sampleRate, blockSize);
    if (other.instance == nullptr || state.isEmpty())
    {
        report (false, "state round trip: " + (state.isEmpty() ? juce::String ("empty state") : other.error));
        return;
    }
    other.instance->setStateInformation (state.getData(), (int) state.getSize());

    juce::StringArray restored;
    auto same = true;
    for (const auto* id : { "type", "decay", "mix", "lowcut", "size" })
    {
        const auto text = textOf (*other.instance, id);
        same = same && text == textOf (plugin, id);
        restored.add (juce::String (id) + " " + text);
    }
    same = same && textOf (*other.instance, "type") == "Plate" && textOf (*other.instance, "decay") == "4.20 s";
    report (same, "state round trip (" + juce::String (state.getSize()) + " bytes): " + restored.joinIntoString (", "));
}

void checkPrograms (juce::AudioPluginInstance& plugin)
{
    const auto count = plugin.getNumPrograms();
    if (count <= 1)
    {
        report (true, "programs: " + juce::String (count) + " (no factory programs yet)");
        return;
    }

    juce::StringArray names;
    auto same = count == (int) factoryProgramNames.size();
    for (int i = 0; i < count; ++i)
    {
        names.add (plugin.getProgramName (i));
        same = same && i < (int) factoryProgramNames.size() && names[i] == factoryProgramNames[(size_t) i];
    }
    report (same, "programs: " + juce::String (count) + ": " + names.joinIntoString (", "));
}

#if JUCE_WINDOWS
/** Opens the editor as a Windows DAW does, in a child window of the host's own window, and types
    into it. The framework's hosting cannot do this: its editor window starts as a pop-up and is
    reparented afterwards, and the system then sends every click to the host's top level. */
void checkEditor (const juce::File& bundle, const juce::File& snapshot, const juce::File& outsideInputFolder)
{
    checkEditorInChildWindow (Vst3Host::moduleFileForHost (bundle), snapshot, outsideInputFolder, report);
}
#else
/** Runs the message loop for `milliseconds`, as a host's does while its window is open. */
void dispatchFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);
}

/** Opens the plug-in's editor in a window of its own through the framework's hosting (which
    embeds it as a child X window), lets it draw, and saves what the screen shows of it as a PNG.
    The picture comes from the screen: the plug-in's view is a window of the module, which the
    host's own components cannot draw. */
void checkEditor (juce::AudioPluginInstance& plugin, const juce::File& snapshot)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor == nullptr)
    {
        report (false, "editor: the plug-in made none");
        return;
    }

    juce::Image image;
    juce::Rectangle<int> area;
    {
        Vst3HostWindow window (*editor, {40, 40});
        dispatchFor (2000);

        area = juce::Desktop::getInstance().getDisplays().logicalToPhysical (editor->getScreenBounds());
        image = grabScreenArea (area);
        if (! image.isValid())
            image = editor->createComponentSnapshot (editor->getLocalBounds());
        window.clearContentComponent();
    }
    editor.reset();
    dispatchFor (200);

    const auto saved = saveScreenPicture (image, snapshot);
    const auto colours = image.isValid() ? countColours (image) : 0;
    report (saved && colours >= 3,
            "editor: " + juce::String (area.getWidth()) + " x " + juce::String (area.getHeight()) + " on screen, "
                + juce::String (colours) + " colours, snapshot " + snapshot.getFullPathName());
}
#endif
} // namespace

int main (int argc, char* argv[])
{
    const auto snapshotOption = argc >= 4 && juce::String (argv[2]) == "--editor-snapshot";
   #if JUCE_WINDOWS
    const auto outsideInputOption = argc == 6 && snapshotOption && juce::String (argv[4]) == "--input-from-outside";
    const char* const usage = "usage: velmor-vst3check <path to VELMOR ZOZI.vst3> [--editor-snapshot <file.png> [--input-from-outside <folder>]]";
   #else
    const auto outsideInputOption = false;
    const char* const usage = "usage: velmor-vst3check <path to VELMOR ZOZI.vst3> [--editor-snapshot <file.png>]";
   #endif
    if (argc != 2 && ! (snapshotOption && argc == 4) && ! outsideInputOption)
    {
        std::cerr << usage << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    auto loaded = Vst3Host::load (bundle, sampleRate, blockSize);
    report (loaded.instance != nullptr, "load " + bundle.getFullPathName() + (loaded.error.isEmpty() ? "" : " (" + loaded.error + ")"));
    if (loaded.instance == nullptr)
        return 1;

    auto& plugin = *loaded.instance;
    checkIdentity (loaded, bundle);
    checkParameters (plugin);
    checkPrograms (plugin);
    checkLayouts (plugin);
    checkAudio (plugin);
    checkTail (plugin);
    checkStateRoundTrip (plugin, bundle);
    if (snapshotOption)
    {
        const auto snapshot = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[3]));
#if JUCE_WINDOWS
        const auto outsideInputFolder = outsideInputOption ? juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[5]))
                                                           : juce::File();
        checkEditor (bundle, snapshot, outsideInputFolder);
#else
        checkEditor (plugin, snapshot);
#endif
    }

    plugin.releaseResources();
    loaded.instance.reset();
    std::cout << (failures == 0 ? "all checks passed" : juce::String (failures) + " checks failed") << std::endl;
    return failures == 0 ? 0 : 1;
}
