/*
 * Helpers that load a VST3 plug-in the way a host would and then exercise it. A bundle path is
 * resolved to its module binary in one of two ways: for the framework's loader (moduleFileForHost,
 * used by load) or for opening the library directly (readFactoryInfo). After load returns an
 * instance, prepareWithLayout must run before processTestSignal pushes blocks through
 * processBlock. findParameter and countPluginParameters only inspect the parameter list.
 */
#include "Vst3Host.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <cmath>

namespace Vst3Host
{

namespace
{
// Where the VST3 bundle layout puts the module binary for this platform.
juce::File binaryInBundle (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    // Windows keeps the bundle's own file name for the binary: Foo.vst3 gives
    // Contents/x86_64-win/Foo.vst3.
    return bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName());
   #else
    // Elsewhere the extension becomes .so: Foo.vst3 gives Contents/x86_64-linux/Foo.so.
    return bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
   #endif
}
} // namespace

juce::File moduleFileForHost (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    // On Windows only a bundle folder is redirected; a path that is already a file passes through
    // unchanged.
    if (bundle.isDirectory())
        return binaryInBundle (bundle);
   #endif
    return bundle;
}

FactoryInfo readFactoryInfo (const juce::File& bundle)
{
    // Unlike moduleFileForHost, the binary is resolved on every platform, because the library is
    // opened directly here.
    const auto binary = bundle.isDirectory() ? binaryInBundle (bundle) : bundle;

    FactoryInfo result;
    juce::DynamicLibrary module;
    // A module that cannot be opened gives read false and empty texts.
    if (! module.open (binary.getFullPathName()))
        return result;

    using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*) ();
    if (auto* getFactory = reinterpret_cast<GetFactory> (module.getFunction ("GetPluginFactory")))
    {
        if (auto* factory = getFactory())
        {
            Steinberg::PFactoryInfo info;
            result.read = factory->getFactoryInfo (&info) == Steinberg::kResultOk;
            result.vendor = juce::String (info.vendor);
            result.url = juce::String (info.url);
            result.email = juce::String (info.email);
            // The factory is released while the library is still open; module closes it only when
            // it goes out of scope after this.
            factory->release();
        }
    }
    return result;
}

Loaded load (const juce::File& bundle, double sampleRate, int blockSize)
{
    Loaded result;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, moduleFileForHost (bundle).getFullPathName());

    if (found.isEmpty())
    {
        result.error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return result;
    }

    result.description = *found.getFirst();
    result.instance = format.createInstanceFromDescription (result.description, sampleRate, blockSize, result.error);

    // A null instance always carries a message, even when the format left error empty.
    if (result.instance == nullptr && result.error.isEmpty())
        result.error = "the plug-in could not be instantiated";

    return result;
}

bool prepareWithLayout (juce::AudioPluginInstance& plugin, const juce::AudioProcessor::BusesLayout& layout, double sampleRate, int blockSize)
{
    // Releasing first means the layout changes on an unprepared plug-in; a rejected layout returns
    // false and leaves it released.
    plugin.releaseResources();
    if (! plugin.setBusesLayout (layout))
        return false;

    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
    return true;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    // Masking the top bit keeps the hash non-negative, so its decimal text matches the id the
    // wrapper publishes.
    const auto vst3Id = juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);

    for (auto* p : plugin.getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (withId->getParameterID() == vst3Id)
                return p;

    return nullptr;
}

int countPluginParameters (juce::AudioPluginInstance& plugin)
{
    int count = 0;
    // Besides the bypass parameter, any parameter whose name, cut to 100 characters, is exactly
    // Program is skipped.
    for (auto* p : plugin.getParameters())
        if (p != plugin.getBypassParameter() && p->getName (100) != "Program")
            ++count;

    return count;
}

float processTestSignal (juce::AudioPluginInstance& plugin, int numChannels, int blockSize, int numBlocks)
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    // A fixed seed makes the noise, and so the peak, identical on every run.
    juce::Random random (1234);
    float peak = 0.0f;
    int64_t sample = 0;

    // Samples are counted across blocks: with blockSize 512 the second click lands in block 46 at
    // index 448 (46 × 512 + 448 = 24000).
    for (int block = 0; block < numBlocks; ++block)
    {
        for (int i = 0; i < blockSize; ++i, ++sample)
        {
            // A click every half second of 48 kHz audio over quiet noise.
            const auto click = (sample % 24000) == 0 ? 0.9f : 0.0f;
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.setSample (ch, i, click + 0.05f * (random.nextFloat() * 2.0f - 1.0f));
        }

        // Processing is in place; the buffer is refilled before each block, and the MIDI buffer
        // stays empty.
        plugin.processBlock (buffer, midi);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto v = buffer.getSample (ch, i);
                if (! std::isfinite (v))
                    return -1.0f;
                peak = std::max (peak, std::abs (v));
            }
    }

    return peak;
}

} // namespace Vst3Host
