// velmor-render: runs the plug-in offline, through the same VST3 hosting a DAW uses, on a WAV
// file or a generated test signal; writes the result as a WAV file and prints its peak, RMS and
// the 1 kHz decay time of what follows the input.
#include "Vst3Host.h"
#include "measure/BandDecay.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr const char* usage =
    "usage: velmor-render [--in input.wav | --signal impulse|phrase|noise] --out output.wav\n"
    "                     [--program NAME] [--set id=value]... [--rate HZ] [--block N]\n"
    "                     [--seconds S] [--plugin path/to/VELMOR ZOZI.vst3]";

// Holds the parsed command line; every field not named on it keeps the default shown, and the
// plug-in defaults to the bundle path the build passes in.
struct Options
{
    juce::File input, output, plugin { VELMOR_BUILT_VST3_BUNDLE };
    juce::String signal = "phrase", program;
    juce::StringPairArray settings;
    juce::StringArray settingOrder;
    double sampleRate = 48000.0;
    int blockSize = 512;
    double seconds = 3.0;
};

struct Failure
{
    juce::String message;
};

// Every error of the tool goes through here: the Failure is caught in main, which prints its
// message and exits 1.
[[noreturn]] void fail (const juce::String& message) { throw Failure { message }; }

juce::File fileArgument (const juce::String& path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); }

// Reads flags left to right; value takes the argument after a flag and moves i past it, so "--rate
// 44100" consumes two entries. number accepts only digits and dots, so "1e5" or "-3" fail, and
// then checks the range, so "--block 0" fails.
Options parse (const juce::StringArray& args)
{
    Options o;
    bool haveOutput = false;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& flag = args[i];
        auto value = [&]
        {
            if (i + 1 >= args.size())
                fail ("missing value after " + flag);
            return args[++i];
        };
        auto number = [&] (double low, double high)
        {
            const auto text = value();
            if (! text.containsOnly ("0123456789.") || text.isEmpty())
                fail (flag + " needs a number, not \"" + text + "\"");
            const auto v = text.getDoubleValue();
            if (v < low || v > high)
                fail (flag + " must lie between " + juce::String (low) + " and " + juce::String (high));
            return v;
        };

        if (flag == "--in") o.input = fileArgument (value());
        else if (flag == "--out") o.output = fileArgument (value()), haveOutput = true;
        else if (flag == "--signal") o.signal = value();
        else if (flag == "--program") o.program = value();
        else if (flag == "--plugin") o.plugin = fileArgument (value());
        else if (flag == "--rate") o.sampleRate = number (8000.0, 384000.0);
        else if (flag == "--block") o.blockSize = (int) number (1.0, 8192.0);
        else if (flag == "--seconds") o.seconds = number (0.01, 600.0);
        else if (flag == "--set")
        {
            const auto pair = value();
            if (! pair.containsChar ('='))
                fail ("--set needs id=value, not \"" + pair + "\"");
            // The id is trimmed on both sides of the equals sign. settingOrder keeps the order of
            // first appearance, so a repeated --set replaces the value but the parameter is still
            // applied at its first position.
            const auto id = pair.upToFirstOccurrenceOf ("=", false, false).trim();
            o.settings.set (id, pair.fromFirstOccurrenceOf ("=", false, false).trim());
            o.settingOrder.addIfNotAlreadyThere (id);
        }
        else fail ("unknown option " + flag);
    }

    if (! haveOutput)
        fail ("no --out file given");
    if (o.signal != "impulse" && o.signal != "phrase" && o.signal != "noise")
        fail ("unknown signal \"" + o.signal + "\" (impulse, phrase or noise)");
    return o;
}

juce::AudioBuffer<float> readWav (const juce::File& file, double& sampleRate)
{
    if (! file.existsAsFile())
        fail ("cannot read " + file.getFullPathName() + ": no such file");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples <= 0)
        fail ("cannot read " + file.getFullPathName() + ": not a WAV file with audio");
    // The limit is counted in the file's own samples: a 44.1 kHz file may hold up to 158,760,000
    // of them.
    if (reader->lengthInSamples > (juce::int64) (reader->sampleRate * 3600.0))
        fail ("cannot read " + file.getFullPathName() + ": longer than an hour");

    // At most two channels are read; a mono file stays mono, and the right-channel flag passed to
    // read is set only when there is a second channel.
    const auto channels = (int) juce::jmin (2u, reader->numChannels);
    juce::AudioBuffer<float> buffer (channels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, channels > 1);
    sampleRate = reader->sampleRate;
    return buffer;
}

juce::AudioBuffer<float> generate (const juce::String& kind, double sampleRate, double seconds)
{
    // The phrase always lasts 3 s and ignores --seconds; the other signals last the given seconds,
    // at least one sample.
    const auto length = kind == "phrase" ? (int) (3.0 * sampleRate) : (int) (seconds * sampleRate);
    juce::AudioBuffer<float> buffer (2, juce::jmax (1, length));
    buffer.clear();
    juce::Random random (2026);
    // at turns seconds into a sample index clamped into the buffer, so an event past the end lands
    // on the last sample.
    auto at = [&] (double t) { return juce::jlimit (0, buffer.getNumSamples() - 1, (int) (t * sampleRate)); };

    auto click = [&] (double t) { for (int ch = 0; ch < 2; ++ch) buffer.setSample (ch, at (t), 0.9f); };
    auto burst = [&] (double start, double duration)
    {
        for (int i = at (start); i < at (start + duration); ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f));
    };

    if (kind == "impulse")
        click (0.0);
    else if (kind == "noise")
        for (double t = 0.0; t < seconds; t += 1.0)
            burst (t, 0.1);
    else
    {
        // Clicks, a decaying 440 Hz tone, then noise bursts.
        click (0.0);
        click (0.25);
        for (int i = at (0.5); i < at (1.7); ++i)
        {
            const auto t = (double) (i - at (0.5)) / sampleRate;
            const auto v = (float) (0.5 * std::exp (-3.0 * t) * std::sin (2.0 * 3.14159265358979 * 440.0 * t));
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        burst (1.8, 0.05);
        burst (2.1, 0.2);
    }
    return buffer;
}

void applySettings (juce::AudioPluginInstance& plugin, const Options& o)
{
    // The program is matched by its exact name against the names the plug-in reports, and an
    // unknown one fails with the whole list. It is set before any --set value is applied.
    if (o.program.isNotEmpty())
    {
        juce::StringArray names;
        for (int i = 0; i < plugin.getNumPrograms(); ++i)
            names.add (plugin.getProgramName (i));
        const auto index = names.indexOf (o.program);
        if (index < 0)
            fail ("unknown program \"" + o.program + "\" (known: " + names.joinIntoString (", ") + ")");
        plugin.setCurrentProgram (index);
    }

    for (const auto& id : o.settingOrder)
    {
        auto* p = Vst3Host::findParameter (plugin, id);
        if (p == nullptr)
            fail ("unknown parameter \"" + id + "\"");

        const auto text = o.settings[id];
        float normalised;
        // A parameter with 2 to 15 steps may be given by a choice name. The name is turned into a
        // value and back, and any name that does not come back unchanged is refused. Text of
        // digits and dots is always taken as a number.
        if (p->getNumSteps() > 1 && p->getNumSteps() < 16 && ! text.containsOnly ("0123456789."))
        {
            // A choice given by its name.
            normalised = p->getValueForText (text);
            if (p->getText (normalised, 100) != text)
                fail ("\"" + text + "\" is not a choice of " + id);
        }
        else
        {
            if (text.isEmpty() || ! text.containsOnly ("0123456789.-"))
                fail (id + " needs a number, not \"" + text + "\"");
            // The allowed range is read from the parameter's own text at both ends, so a parameter
            // shown from -20 to 20 accepts "-6" and refuses "25".
            const auto low = p->getText (0.0f, 100).getFloatValue();
            const auto high = p->getText (1.0f, 100).getFloatValue();
            const auto v = text.getFloatValue();
            if (v < low || v > high)
                fail (id + " must lie between " + juce::String (low) + " and " + juce::String (high));
            normalised = p->getValueForText (text);
        }
        p->setValueNotifyingHost (normalised);
    }
}

// A zero or negative level prints as -200 dB instead of the minus infinity log10 would give.
double levelDb (double linear) { return linear > 0.0 ? 20.0 * std::log10 (linear) : -200.0; }

// The time to fall 60 dB in the octave around 1 kHz of what follows `decayStart`, measured as the
// plug-in's graph measures it (a mono render counts as both channels); 0 when not measurable.
double decay1kHz (const std::vector<std::vector<float>>& channels, size_t decayStart, double sampleRate)
{
    std::vector<double> integral;
    // front and back are the same vector for a mono render, which is how it counts as both
    // channels.
    velmor::octaveBandEnergy (channels.front(), channels.back(), sampleRate, 1000.0, integral);
    // The samples before decayStart are dropped, and a decayStart past the end empties the vector
    // instead of running past it.
    integral.erase (integral.begin(), integral.begin() + (std::ptrdiff_t) std::min (decayStart, integral.size()));
    velmor::backwardIntegral (integral, integral);
    return velmor::decayFromIntegral (integral, sampleRate);
}

int run (const Options& o)
{
    double sampleRate = o.sampleRate;
    // A WAV input replaces the requested rate with the file's own, and the plug-in is then loaded
    // at that rate.
    auto input = o.input != juce::File() ? readWav (o.input, sampleRate) : generate (o.signal, sampleRate, o.seconds);
    const auto channels = input.getNumChannels();

    auto loaded = Vst3Host::load (o.plugin, sampleRate, o.blockSize);
    if (loaded.instance == nullptr)
        fail ("cannot load " + o.plugin.getFullPathName() + ": " + loaded.error);
    auto& plugin = *loaded.instance;

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    if (! Vst3Host::prepareWithLayout (plugin, { { set }, { set } }, sampleRate, o.blockSize))
        fail ("the plug-in refused " + set.getDescription());
    applySettings (plugin, o);

    // Render the input, then silence until the tail has died away (at most 40 s more).
    const auto inputLength = input.getNumSamples();
    // At 48 kHz with a 3 s input, the render stops by 144,000 + 1,920,000 = 2,064,000 samples even
    // if the tail never falls quiet.
    const auto maxLength = inputLength + (int) (40.0 * sampleRate);
    const auto silenceNeeded = (int) (0.5 * sampleRate);
    std::vector<std::vector<float>> out ((size_t) channels);
    juce::AudioBuffer<float> block (channels, o.blockSize);
    juce::MidiBuffer midi;
    int quietRun = 0;

    // Rendering goes on while input remains or while the output has not yet been quiet for
    // silenceNeeded frames in a row, and never past maxLength.
    for (int pos = 0; pos < maxLength && (pos < inputLength || quietRun < silenceNeeded); pos += o.blockSize)
    {
        // Only a block cut by maxLength is shorter. setSize keeps the allocation, and clear
        // zero-fills whatever the input copy does not reach.
        const auto n = juce::jmin (o.blockSize, maxLength - pos);
        block.setSize (channels, n, false, false, true);
        block.clear();
        for (int ch = 0; ch < channels; ++ch)
            if (pos < inputLength)
                block.copyFrom (ch, 0, input, ch, pos, juce::jmin (n, inputLength - pos));

        plugin.processBlock (block, midi);

        for (int i = 0; i < n; ++i)
        {
            float loudest = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
            {
                const auto v = block.getSample (ch, i);
                if (! std::isfinite (v))
                    fail ("the plug-in produced a NaN or infinite sample");
                out[(size_t) ch].push_back (v);
                loudest = std::max (loudest, std::abs (v));
            }
            // quietRun counts consecutive quiet frames across blocks; one frame louder than 1e-5
            // on any channel sets it back to zero.
            quietRun = loudest < 1.0e-5f ? quietRun + 1 : 0;
        }
    }

    const auto length = (int) out[0].size();
    juce::AudioBuffer<float> result (channels, length);
    double peak = 0.0, energy = 0.0;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const auto v = out[(size_t) ch][(size_t) i];
            result.setSample (ch, i, v);
            peak = std::max (peak, (double) std::abs (v));
            energy += (double) v * v;
        }

    // Written beside the target and moved into place, so a failed run never leaves half a file.
    juce::TemporaryFile temporary (o.output);
    {
        // The temporary file sits beside the target. If any write fails, the Failure leaves this
        // scope, and the target changes only at the final overwrite.
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            fail ("cannot write " + o.output.getFullPathName());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, 32, {}, 0));
        if (writer == nullptr)
            fail ("cannot write " + o.output.getFullPathName());
        // The writer now owns the stream, so the unique_ptr lets go of it. Leaving the block
        // deletes the writer, which closes the file before it is moved.
        stream.release();
        if (! writer->writeFromAudioSampleBuffer (result, 0, length))
            fail ("cannot write " + o.output.getFullPathName());
    }
    if (! temporary.overwriteTargetFileWithTemporary())
        fail ("cannot write " + o.output.getFullPathName());

    // The free decay starts where the input falls silent for good.
    int inputEnd = 0;
    // Each channel is searched backwards only down to the end found so far. inputEnd therefore
    // ends as one past the last non-zero sample of any channel, or 0 for an all-silent input.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = inputLength; --i >= inputEnd;)
            if (input.getSample (ch, i) != 0.0f)
            {
                inputEnd = i + 1;
                break;
            }

    const auto decay = decay1kHz (out, (size_t) inputEnd, sampleRate);
    std::cout << "wrote " << o.output.getFullPathName() << " (" << channels << " ch, " << sampleRate << " Hz, "
              << juce::String ((double) length / sampleRate, 2) << " s)\n"
              << "peak: " << juce::String (levelDb (peak), 1) << " dBFS\n"
              << "rms: " << juce::String (levelDb (std::sqrt (energy / juce::jmax (1, length * channels))), 1) << " dBFS\n"
              << "decay 1 kHz: " << (decay > 0.0 ? juce::String (decay, 2) + " s" : juce::String ("not measurable")) << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // No argument prints the usage and exits 2; --help anywhere prints it and exits 0 without
    // parsing the rest.
    if (args.isEmpty() || args.contains ("--help"))
    {
        std::cout << usage << std::endl;
        return args.isEmpty() ? 2 : 0;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        // parse runs inside the try as well, so a bad command line also reaches the catch and
        // exits 1.
        return run (parse (args));
    }
    catch (const Failure& f)
    {
        std::cerr << "velmor-render: " << f.message << std::endl;
        return 1;
    }
}
