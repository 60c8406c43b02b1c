/*
 * Runs the processor end to end: identity, accepted bus layouts, per-block peak meters, tail
 * length, dry passthrough at zero mix, and saving and restoring state. Each test builds its own
 * processor, prepares it through prepare for one or two channels, pushes blocks through
 * processBlock, and then reads getLevel, getTailLengthSeconds or makeEngineSettings. With mix at 0
 * the output equals the input, so output meters can be checked against known input peaks.
 */
#include "ProcessorFixture.h"

#include <limits>

namespace
{
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    return { { in }, { out } };
}

// Alternates the sign and halves every sample except index 3, so the full peak appears only once,
// as a negative sample (index 3 is odd). With peak 0.5 the samples run 0.25, -0.25, 0.25, -0.5,
// 0.25, and so on, so the meter must read magnitudes.
void fill (juce::AudioBuffer<float>& buffer, int channel, float peak)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (channel, i, (i % 2 == 0 ? peak : -peak) * (i == 3 ? 1.0f : 0.5f));
}
} // namespace

TEST (Processor, Identity)
{
    VelmorVerbAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "VELMOR ZOZI");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST (Processor, AcceptsOnlyMatchingMonoOrStereo)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set in, out; bool accepted; };
    // Only mono to mono and stereo to stereo are accepted. Mismatched, surround and disabled buses
    // are all refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    VelmorVerbAudioProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST (Processor, LevelsReadThePeaksOfTheLastBlock)
{
    VelmorVerbAudioProcessor processor;
    setParameter (processor, "mix", 0.0f); // dry only, so output peaks equal input peaks
    prepare (processor, 2, 48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    fill (buffer, 0, 0.5f);
    fill (buffer, 1, 0.25f);
    processor.processBlock (buffer, midi);

    // Channel -1 reads 0.5 here, the louder left channel.
    EXPECT_FLOAT_EQ (processor.getLevel (false, -1), 0.5f);
    EXPECT_FLOAT_EQ (processor.getLevel (false, 0), 0.5f);
    EXPECT_FLOAT_EQ (processor.getLevel (false, 1), 0.25f);
    EXPECT_FLOAT_EQ (processor.getLevel (true, 0), 0.5f);
    // Channel 5 does not exist, and it reads the same as channel 1.
    EXPECT_FLOAT_EQ (processor.getLevel (true, 5), 0.25f);
}

TEST (Processor, ABadSampleReadsAsTheLoudestLevelForOneBlockOnly)
{
    // NaN and infinities read as the loudest level the meter is given (the input ceiling,
    // +36 dBFS), never as NaN or infinity; so does a finite sample beyond it. The next clean
    // block reads its real peak.
    const float bads[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1.0e30f};

    for (float bad : bads)
    {
        VelmorVerbAudioProcessor processor;
        setParameter (processor, "mix", 0.0f);
        prepare (processor, 2, 48000.0, 64);

        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        fill (buffer, 0, 0.5f);
        fill (buffer, 1, 0.25f);
        // Index 17 is even, so the bad value replaces a 0.25 sample on the left channel only, and
        // the right meter keeps its true 0.25.
        buffer.setSample (0, 17, bad);
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getLevel (false, 0), 64.0f) << bad;
        EXPECT_EQ (processor.getLevel (true, 0), 64.0f) << bad; // the dry path passes it on
        EXPECT_FLOAT_EQ (processor.getLevel (false, 1), 0.25f) << bad;

        fill (buffer, 0, 0.5f);
        fill (buffer, 1, 0.25f);
        processor.processBlock (buffer, midi);
        EXPECT_FLOAT_EQ (processor.getLevel (false, 0), 0.5f) << bad;
        EXPECT_FLOAT_EQ (processor.getLevel (true, 0), 0.5f) << bad;
    }
}

TEST (Processor, MonoLevelsShowTheSingleChannelTwice)
{
    VelmorVerbAudioProcessor processor;
    setParameter (processor, "mix", 0.0f);
    // A different rate and block size from the stereo tests, so the mono path is not tied to one
    // configuration.
    prepare (processor, 1, 44100.0, 32);

    juce::AudioBuffer<float> buffer (1, 32);
    juce::MidiBuffer midi;
    fill (buffer, 0, 0.75f);
    processor.processBlock (buffer, midi);

    // With one channel, every index asked for, including -1 and 1, reads that single channel.
    for (bool output : { false, true })
        for (int channel : { -1, 0, 1 })
            EXPECT_FLOAT_EQ (processor.getLevel (output, channel), 0.75f) << output << channel;
}

TEST (Processor, EmptyBlockClearsLevelsAndStillPassesSettings)
{
    VelmorVerbAudioProcessor processor;
    prepare (processor, 2, 48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    fill (buffer, 0, 0.5f);
    fill (buffer, 1, 0.5f);
    processor.processBlock (buffer, midi);
    ASSERT_GT (processor.getLevel (false, 0), 0.0f);

    setParameter (processor, "decay", 10.0f);
    // A block of zero samples zeroes every meter, yet the new decay is still picked up. The tail
    // is 0.02 s of default pre-delay plus 10 × 1.25 plus 0.2, which is 12.72 s.
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);

    for (bool output : { false, true })
        for (int channel : { 0, 1 })
            EXPECT_EQ (processor.getLevel (output, channel), 0.0f);
    EXPECT_NEAR (processor.getTailLengthSeconds(), 0.02 + 10.0 * 1.25 + 0.2, 1.0e-4);
}

TEST (Processor, TailLengthFollowsDecayAndPreDelay)
{
    struct Case { float decay, predelay; double tail; };
    // The tail is pre-delay in seconds plus decay × 1.25 plus 0.2, with a floor of 0.5 s. For
    // example, 6 s and 100 ms give 0.1 + 7.5 + 0.2 = 7.8.
    const Case cases[] = {
        { 1.8f, 20.0f, 2.47 },
        { 0.2f, 0.0f, 0.5 }, // 0.45 s raised to the floor
        { 20.0f, 250.0f, 25.45 },
        { 6.0f, 100.0f, 7.8 },
    };

    VelmorVerbAudioProcessor processor;
    prepare (processor, 2, 48000.0, 32);
    // Before any block the tail comes from the defaults, 1.8 s and 20 ms: 0.02 + 2.25 + 0.2 =
    // 2.47.
    EXPECT_NEAR (processor.getTailLengthSeconds(), 2.47, 1.0e-4); // before any block: defaults

    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    for (const auto& c : cases)
    {
        setParameter (processor, "decay", c.decay);
        setParameter (processor, "predelay", c.predelay);
        // A silent block is enough for the processor to take up the new settings.
        buffer.clear();
        processor.processBlock (buffer, midi);
        EXPECT_NEAR (processor.getTailLengthSeconds(), c.tail, 1.0e-4) << c.decay << " s, " << c.predelay << " ms";
    }
}

TEST (Processor, MixZeroPassesTheInputBitForBit)
{
    VelmorVerbAudioProcessor processor;
    setParameter (processor, "mix", 0.0f);
    // A long decay over 20 blocks gives a reverb tail time to build up, yet the output must still
    // match the input exactly.
    setParameter (processor, "decay", 8.0f);
    prepare (processor, 2, 48000.0, 480);

    juce::Random random (7);
    juce::MidiBuffer midi;
    for (int block = 0; block < 20; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 480);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 480; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
        // Copied before processing, because processBlock works in place.
        const juce::AudioBuffer<float> input (buffer);

        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (input.getReadPointer (ch), buffer.getReadPointer (ch), 480 * sizeof (float)), 0);
    }
}

TEST (Processor, StateRoundTripsIntoAFreshProcessor)
{
    VelmorVerbAudioProcessor source;
    setParameter (source, "type", 2.0f);
    setParameter (source, "decay", 4.2f);
    setParameter (source, "mix", 60.0f);
    setParameter (source, "lowcut", 333.0f);

    juce::MemoryBlock state;
    source.getStateInformation (state);

    VelmorVerbAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());

    // Compares normalised values for every parameter, matched by ID rather than by position.
    for (auto* p : source.getParameters())
    {
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (p);
        auto* other = restored.parameters.getParameter (withId->getParameterID());
        EXPECT_FLOAT_EQ (other->getValue(), p->getValue()) << withId->getParameterID();
    }
}

TEST (Processor, GarbageStateChangesNothing)
{
    VelmorVerbAudioProcessor processor;
    setParameter (processor, "decay", 3.0f);
    const auto before = processor.makeEngineSettings();

    const char garbage[] = "VC2!\xff\xff\xff\x7f not really a state";
    // Neither a malformed blob nor a null pointer of zero length may change any setting.
    processor.setStateInformation (garbage, (int) sizeof (garbage));
    processor.setStateInformation (nullptr, 0);

    const auto after = processor.makeEngineSettings();
    EXPECT_EQ (after.decay, before.decay);
    EXPECT_EQ (after.type, before.type);
}
