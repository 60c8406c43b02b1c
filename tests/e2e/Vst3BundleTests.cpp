/*
 * Loads the built VST3 bundle through Vst3Host at 48 kHz and 512 samples before every test and
 * checks what a host sees of it: its identity, its nine parameters and their default texts, which
 * bus layouts it takes, its tail length, finite output over several rates and block sizes, and
 * state carried to a second instance. The fixture's helpers look parameters up by id and push
 * silent blocks through processBlock, so parameter changes pass through a processing call before
 * results are read.
 */
#include "BuildPaths.h"
#include "Vst3Host.h"

#include <gtest/gtest.h>

namespace
{
const juce::File bundle{BuildPaths::vst3Bundle};

using Set = juce::AudioChannelSet;
const juce::AudioProcessor::BusesLayout stereo{{Set::stereo()}, {Set::stereo()}};
const juce::AudioProcessor::BusesLayout mono{{Set::mono()}, {Set::mono()}};

class Vst3Bundle : public testing::Test
{
protected:
    void SetUp() override
    {
        loaded = Vst3Host::load (bundle, 48000.0, 512);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    // Throws instead of returning null, so a missing id fails the running test with the id in its
    // message rather than dereferencing null.
    juce::AudioProcessorParameter& parameter (const juce::String& id)
    {
        auto* p = Vst3Host::findParameter (plugin(), id);
        if (p == nullptr)
            throw std::runtime_error (("no parameter " + id).toStdString());
        return *p;
    }

    void setParameter (const juce::String& id, float normalised)
    {
        parameter (id).setValueNotifyingHost (normalised);
    }

    void processSilence (int numChannels, int blockSize)
    {
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin().processBlock (buffer, midi);
    }

    Vst3Host::Loaded loaded;
};
} // namespace

TEST_F (Vst3Bundle, Identity)
{
    const auto& d = loaded.description;
    EXPECT_EQ (d.name, "VELMOR ZOZI");
    EXPECT_EQ (d.manufacturerName, "Orvik");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.category, "Fx|Reverb");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (plugin().getName(), "VELMOR ZOZI");
    EXPECT_FALSE (plugin().acceptsMidi());
    EXPECT_FALSE (plugin().producesMidi());
    EXPECT_EQ (plugin().getLatencySamples(), 0);
}

TEST_F (Vst3Bundle, NineParametersWithTheirDefaultTexts)
{
    struct Case
    {
        const char* id;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"type", "Type", "Hall"},
        {"size", "Size", "50 %"},
        {"decay", "Decay", "1.80 s"},
        {"predelay", "Pre-Delay", "20 ms"},
        {"lowcut", "Low Cut", "150 Hz"},
        {"lowdamp", "Low Damp", "20 %"},
        {"highdamp", "High Damp", "50 %"},
        {"duck", "Duck", "0 %"},
        {"mix", "Mix", "25 %"},
    };

    EXPECT_EQ (Vst3Host::countPluginParameters (plugin()), 9);
    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        // A length limit of 100 keeps the names from being shortened.
        EXPECT_EQ (p.getName (100), c.name);
        EXPECT_EQ (p.getCurrentValueAsText(), c.text) << c.id;
        EXPECT_TRUE (p.isAutomatable());
    }
    EXPECT_EQ (parameter ("type").getNumSteps(), 3);
}

TEST_F (Vst3Bundle, AcceptsMatchingMonoAndStereoOnly)
{
    auto& p = plugin();
    EXPECT_TRUE (p.checkBusesLayoutSupported (mono));
    EXPECT_TRUE (p.checkBusesLayoutSupported (stereo));
    // Stereo in with mono out is refused; only matching layouts pass.
    EXPECT_FALSE (p.checkBusesLayoutSupported ({{Set::stereo()}, {Set::mono()}}));

    EXPECT_TRUE (Vst3Host::prepareWithLayout (p, mono, 48000.0, 256));
    EXPECT_EQ (p.getTotalNumOutputChannels(), 1);
    // A positive peak over 50 blocks of 256 shows the mono path actually produces output once
    // prepared.
    EXPECT_GT (Vst3Host::processTestSignal (p, 1, 256, 50), 0.0f);
}

TEST_F (Vst3Bundle, TailLengthFollowsHostAutomationOfDecay)
{
    ASSERT_TRUE (Vst3Host::prepareWithLayout (plugin(), stereo, 48000.0, 512));
    processSilence (2, 512);
    // The default decay of 1.80 s gives 0.02 + 1.8 × 1.25 + 0.2 = 2.47 s. The same rule at 6 s
    // gives 7.72 s.
    EXPECT_NEAR (plugin().getTailLengthSeconds(), 2.47, 1.0e-3);

    auto& decay = parameter ("decay");
    const auto sixSeconds = decay.getValueForText ("6");
    // Wrapped in a gesture as a host's automation write is.
    decay.beginChangeGesture();
    decay.setValueNotifyingHost (sixSeconds);
    decay.endChangeGesture();
    processSilence (2, 512);

    EXPECT_EQ (decay.getCurrentValueAsText(), "6.00 s");
    EXPECT_NEAR (plugin().getTailLengthSeconds(), 0.02 + 6.0 * 1.25 + 0.2, 1.0e-3);
}

TEST_F (Vst3Bundle, AudioStaysFiniteAtCommonRatesAndOddBlocks)
{
    struct Case
    {
        double rate;
        int block;
    };
    const Case cases[] = {{44100.0, 441}, {48000.0, 37}, {96000.0, 1000}, {48000.0, 1}, {44100.0, 4096}};

    // Normalised 1.0 is the top of each range: fully wet at the longest decay.
    setParameter ("mix", 1.0f);
    setParameter ("decay", 1.0f);
    for (const auto& c : cases)
    {
        ASSERT_TRUE (Vst3Host::prepareWithLayout (plugin(), stereo, c.rate, c.block));
        // Roughly half a second of blocks. For example, 44100 × 0.5 / 441 = 50 blocks, 48000 × 0.5
        // / 1 = 24000 blocks, and 22050 / 4096 truncates to 5. jmax keeps at least one block.
        const auto blocks = juce::jmax (1, (int) (c.rate * 0.5) / c.block);
        const auto peak = Vst3Host::processTestSignal (plugin(), 2, c.block, blocks);
        // A NaN peak fails this comparison and an infinite one fails the next.
        EXPECT_GE (peak, 0.0f) << "NaN or infinity at " << c.rate << " Hz, block " << c.block;
        EXPECT_LT (peak, 8.0f) << c.rate << " Hz, block " << c.block;
    }
}

TEST_F (Vst3Bundle, StateRestoresInAnotherInstance)
{
    parameter ("type").setValueNotifyingHost (1.0f);
    parameter ("decay").setValueNotifyingHost (parameter ("decay").getValueForText ("4.2"));
    parameter ("mix").setValueNotifyingHost (0.6f);
    parameter ("lowcut").setValueNotifyingHost (parameter ("lowcut").getValueForText ("333"));

    juce::MemoryBlock state;
    plugin().getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto other = Vst3Host::load (bundle, 48000.0, 512);
    ASSERT_NE (other.instance, nullptr) << other.error;
    other.instance->setStateInformation (state.getData(), (int) state.getSize());

    // "size" is never changed, so its restored text checks that untouched defaults carry over as
    // well.
    for (const char* id : {"type", "decay", "mix", "lowcut", "size"})
    {
        auto* restored = Vst3Host::findParameter (*other.instance, id);
        ASSERT_NE (restored, nullptr) << id;
        EXPECT_EQ (restored->getCurrentValueAsText(), parameter (id).getCurrentValueAsText()) << id;
    }
    // Normalised 1.0 on "type" must read back as "Plate" in the second instance.
    EXPECT_EQ (Vst3Host::findParameter (*other.instance, "type")->getCurrentValueAsText(), "Plate");
    EXPECT_EQ (Vst3Host::findParameter (*other.instance, "decay")->getCurrentValueAsText(), "4.20 s");
}
