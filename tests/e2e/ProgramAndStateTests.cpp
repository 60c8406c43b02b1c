// The factory programs and the saved state as a host sees them through the built bundle.
#include "BuildPaths.h"
#include "HostedEditor.h"
#include "Vst3Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>

namespace
{
const juce::File bundle{BuildPaths::vst3Bundle};

/** The plug-in keeps user presets under the application-data folder, which here follows the
    home folder. Every instance this program loads gets a private, empty home instead of the
    home of the person running the tests. */
class PrivateHome : public testing::Environment
{
public:
    void SetUp() override
    {
        if (const auto* home = std::getenv ("HOME"))
            savedHome = juce::String (home);

        home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velmor-e2e-home-" + juce::Uuid().toString());
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        if (savedHome.has_value())
            ::setenv ("HOME", savedHome->toRawUTF8(), 1);
        home.deleteRecursively();
    }

private:
    std::optional<juce::String> savedHome;
    juce::File home;
};

[[maybe_unused]] testing::Environment* const privateHome = testing::AddGlobalTestEnvironment (new PrivateHome);

/** The host-side state of a VST3 instance is an XML document holding the component's state in
    base64; the component's state is our own blob followed by the framework's private trailer. */
struct HostState
{
    explicit HostState (const juce::MemoryBlock& hostBlob)
        : document (juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize()))
    {
        if (document == nullptr || document->getChildByName ("IComponent") == nullptr)
            return;

        component.fromBase64Encoding (document->getChildByName ("IComponent")->getAllSubText().trim());
        // Magic, length, the text and its terminating zero.
        if (component.getSize() > 8)
        {
            const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4);
            pluginSize = juce::jmin (component.getSize(), 8 + textLength + 1);
        }
    }

    /** Our own state document. */
    std::unique_ptr<juce::XmlElement> pluginXml() const
    {
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) pluginSize);
    }

    /** The host blob with our part replaced by `xml`, the framework's trailer kept. */
    juce::MemoryBlock withPluginXml (const juce::XmlElement& xml) const
    {
        juce::MemoryBlock ours;
        juce::AudioProcessor::copyXmlToBinary (xml, ours);
        ours.append (static_cast<const char*> (component.getData()) + pluginSize, component.getSize() - pluginSize);

        juce::XmlElement edited (*document);
        auto* element = edited.getChildByName ("IComponent");
        element->deleteAllTextElements();
        element->addTextElement (ours.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (edited, result);
        return result;
    }

    std::unique_ptr<juce::XmlElement> document;
    juce::MemoryBlock component;
    size_t pluginSize = 0;
};

class ProgramsAndState : public testing::Test
{
protected:
    void SetUp() override
    {
        loaded = Vst3Host::load (bundle, 48000.0, 512);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    static juce::MemoryBlock save (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    }

    /** Our state document once `isDone` holds for it, or the last one read after five seconds.
        A program chosen by the host reaches the parameters at once, but the plug-in records the
        selection on its own message thread. */
    template <typename Condition>
    static std::unique_ptr<juce::XmlElement> waitForState (juce::AudioPluginInstance& instance, Condition&& isDone)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        for (;;)
        {
            auto xml = HostState (save (instance)).pluginXml();
            if ((xml != nullptr && isDone (*xml)) || juce::Time::getMillisecondCounter() > deadline)
                return xml;
            juce::Thread::sleep (10);
        }
    }

    static std::unique_ptr<juce::XmlElement> waitForSelection (juce::AudioPluginInstance& instance, int program)
    {
        return waitForState (instance, [program] (const juce::XmlElement& xml)
                             {
            const auto* params = xml.getChildByName ("PARAMS");
            return params != nullptr && params->getIntAttribute ("presetProgram", -100) == program; });
    }

    static double storedValue (const juce::XmlElement& parameterTree, const char* id)
    {
        const auto* param = parameterTree.getChildByAttribute ("id", id);
        return param != nullptr ? param->getDoubleAttribute ("value", -1.0e9) : -1.0e9;
    }

    Vst3Host::Loaded loaded;
};
} // namespace

TEST_F (ProgramsAndState, TheHostListsTheTwelveProgramsAndSelectsThem)
{
    const char* const names[] = {"Init", "Vocal Plate", "Vocal Hall Ducked", "Ballad Hall",
                                 "Small Room", "Drum Room", "Snare Plate", "Guitar Room",
                                 "Piano Hall", "Big Hall", "Dark Ambience", "Send 100% Wet"};

    ASSERT_EQ (plugin().getNumPrograms(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (plugin().getProgramName (i), names[i]) << i;

    struct Case
    {
        int program;
        std::map<const char*, double> values;
    };
    const Case cases[] = {
        {6, {{"type", 2}, {"decay", 1.2}, {"lowcut", 250}, {"highdamp", 43}, {"mix", 20}}},
        {1, {{"type", 2}, {"duck", 30}, {"predelay", 40}, {"size", 45}}},
        {11, {{"type", 1}, {"mix", 100}, {"decay", 2.2}}},
        {4, {{"type", 0}, {"decay", 0.6}, {"predelay", 5}}},
        {0, {{"type", 1}, {"decay", 1.8}, {"mix", 25}}},
    };

    for (const auto& c : cases)
    {
        plugin().setCurrentProgram (c.program);
        EXPECT_EQ (plugin().getCurrentProgram(), c.program);

        const auto xml = waitForSelection (plugin(), c.program);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getIntAttribute ("currentProgram"), c.program);
        EXPECT_EQ (xml->getChildByName ("PARAMS")->getIntAttribute ("presetProgram"), c.program);
        for (const auto& [id, value] : c.values)
            EXPECT_NEAR (storedValue (*xml->getChildByName ("PARAMS"), id), value, 1.0e-4) << "program " << c.program << ", " << id;
    }
}

// A program the host picks is told back to the host at once: its own parameter values read the
// program's before any audio runs, whether it picked the program on its message thread or on
// another one (where this host hands the change to its message thread).
TEST_F (ProgramsAndState, TheHostsParameterValuesFollowItsProgramChangeWithoutAudio)
{
    struct Case
    {
        int program;
        bool fromAnotherThread;
        std::map<const char*, const char*> texts;
    };
    const Case cases[] = {
        {4, false, {{"type", "Room"}, {"decay", "0.60 s"}, {"predelay", "5 ms"}}},
        {6, true, {{"type", "Plate"}, {"decay", "1.20 s"}, {"lowcut", "250 Hz"}, {"mix", "20 %"}}},
        {11, false, {{"type", "Hall"}, {"decay", "2.20 s"}, {"mix", "100 %"}}},
        {0, true, {{"type", "Hall"}, {"decay", "1.80 s"}, {"mix", "25 %"}, {"size", "50 %"}}},
    };

    const auto hostShows = [this] (const Case& c)
    {
        for (const auto& [id, text] : c.texts)
            if (Vst3Host::findParameter (plugin(), id)->getCurrentValueAsText() != text)
                return false;
        return true;
    };

    for (const auto& c : cases)
    {
        if (c.fromAnotherThread)
        {
            std::thread ([&] { plugin().setCurrentProgram (c.program); }).join();
            dispatchUntil ([&] { return hostShows (c); }, 5000);
        }
        else
        {
            plugin().setCurrentProgram (c.program);
        }

        for (const auto& [id, text] : c.texts)
            EXPECT_EQ (Vst3Host::findParameter (plugin(), id)->getCurrentValueAsText(), juce::String (text)) << "program " << c.program << ", " << id;
    }
}

TEST_F (ProgramsAndState, BothSlotsAndTheProgramTravelToAnotherInstance)
{
    plugin().setCurrentProgram (9); // "Big Hall"
    ASSERT_NE (waitForSelection (plugin(), 9), nullptr);
    auto* decay = Vst3Host::findParameter (plugin(), "decay");
    ASSERT_NE (decay, nullptr);
    decay->setValueNotifyingHost (decay->getValueForText ("4.2"));

    // Slot B live and slot A waiting with settings of its own, as the editor's A/B buttons leave it.
    const HostState original (save (plugin()));
    auto ours = original.pluginXml();
    ASSERT_NE (ours, nullptr);
    ours->setAttribute ("abSlot", 1);
    auto* waiting = ours->getChildByName ("ABInactive")->getChildElement (0);
    ASSERT_NE (waiting, nullptr);
    waiting->getChildByAttribute ("id", "decay")->setAttribute ("value", 7.7);
    waiting->setAttribute ("presetProgram", 3);
    const auto edited = original.withPluginXml (*ours);
    plugin().setStateInformation (edited.getData(), (int) edited.getSize());

    const auto saved = save (plugin());
    const auto first = HostState (saved).pluginXml();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getIntAttribute ("abSlot"), 1);
    EXPECT_EQ (first->getIntAttribute ("currentProgram"), 9);
    EXPECT_NEAR (storedValue (*first->getChildByName ("PARAMS"), "decay"), 4.2, 1.0e-4);

    auto other = Vst3Host::load (bundle, 48000.0, 512);
    ASSERT_NE (other.instance, nullptr) << other.error;
    other.instance->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto second = HostState (save (*other.instance)).pluginXml();
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (second->isEquivalentTo (first.get(), false)) << second->toString() << "\n"
                                                              << first->toString();

    const auto* slotA = second->getChildByName ("ABInactive")->getChildElement (0);
    ASSERT_NE (slotA, nullptr);
    EXPECT_NEAR (storedValue (*slotA, "decay"), 7.7, 1.0e-4);
    EXPECT_NEAR (storedValue (*slotA, "size"), 50.0, 1.0e-4); // the waiting slot kept its own settings
    EXPECT_EQ (slotA->getIntAttribute ("presetProgram"), 3);
    EXPECT_EQ (Vst3Host::findParameter (*other.instance, "decay")->getCurrentValueAsText(), "4.20 s");
    EXPECT_EQ (Vst3Host::findParameter (*other.instance, "size")->getCurrentValueAsText(), "85 %");
}

// Hosts save projects on their own thread while program changes arrive from another, and the
// plug-in records each program's selection on its own message thread meanwhile. Every state
// saved in the middle of that must be whole, and once the changes stop the saved selection
// settles on the program the host last heard of.
TEST_F (ProgramsAndState, StatesSavedWhileProgramsChangeOnAnotherThreadAreWhole)
{
    constexpr int changes = 400;
    std::atomic<bool> changing{true};

    std::thread programChanges ([this, &changing]
                                {
        for (int i = 0; i < changes; ++i)
        {
            plugin().setCurrentProgram (i % 12);
            if (i % 16 == 0)
                juce::Thread::sleep (1); // lets the plug-in's message thread catch up now and then
        }
        changing = false; });

    int saves = 0;
    int lastRestored = -1;
    while (changing || saves < 50)
    {
        const auto blob = save (plugin());
        const auto xml = HostState (blob).pluginXml();
        ASSERT_NE (xml, nullptr) << "save " << saves;

        const auto* params = xml->getChildByName ("PARAMS");
        ASSERT_NE (params, nullptr) << xml->toString();
        EXPECT_EQ (params->getNumChildElements(), 9) << xml->toString();
        EXPECT_TRUE (juce::isPositiveAndBelow (xml->getIntAttribute ("currentProgram", -1), 12)) << xml->toString();
        EXPECT_TRUE (juce::isPositiveAndBelow (params->getIntAttribute ("presetProgram", -100), 12)) << xml->toString();

        // Now and then the host restores what it just saved, as an undo in the project does.
        if (++saves % 8 == 0)
        {
            lastRestored = params->getIntAttribute ("presetProgram", -100);
            plugin().setStateInformation (blob.getData(), (int) blob.getSize());
        }
    }

    programChanges.join();

    // Once the changes stop, the saved selection settles on one program, whole. Which one the
    // host shows is the host's own race: this test host refreshes its program display after each
    // restore while the other thread writes it, so it can keep a restored program after the
    // plug-in has taken the one sent last. Its next program change, made on its message thread as
    // a DAW makes it, lands in the plug-in and in the host alike.
    const auto settled = waitForState (plugin(), [] (const juce::XmlElement& xml)
                                       { return xml.getChildByName ("PARAMS")->getIntAttribute ("presetProgram", -100) == xml.getIntAttribute ("currentProgram", -1); });
    ASSERT_NE (settled, nullptr);
    EXPECT_EQ (settled->getChildByName ("PARAMS")->getIntAttribute ("presetProgram"), settled->getIntAttribute ("currentProgram"));
    const int lastSent = (changes - 1) % 12;
    const int held = settled->getIntAttribute ("currentProgram");
    EXPECT_TRUE (held == lastSent || held == lastRestored) << held << ", sent last " << lastSent << ", restored last " << lastRestored;

    const int next = (held + 5) % 12;
    plugin().setCurrentProgram (next);
    const auto afterNext = waitForSelection (plugin(), next);
    ASSERT_NE (afterNext, nullptr);
    EXPECT_EQ (afterNext->getIntAttribute ("currentProgram"), next);
    EXPECT_EQ (plugin().getCurrentProgram(), next);
}
