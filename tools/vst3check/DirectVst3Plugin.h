#pragma once

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <memory>
#include <optional>

/** A VST3 plug-in held through its own interfaces, the way a DAW holds it: the module loaded and
    entered, the audio component and its edit controller made by the factory, both initialised
    with a host context and connected to each other, the controller given the component's state
    and a component handler that hears every edit the plug-in announces.

    The framework's hosting hides the edit controller and the view; a host that wants to place the
    plug-in's view in a window of its own needs both. Call from the host's message thread. */
class DirectVst3Plugin
{
public:
    /** Loads the module binary (the file inside the bundle) and makes its first audio effect. */
    static std::unique_ptr<DirectVst3Plugin> load (const juce::File& moduleBinary, juce::String& error);

    /** Disconnects and terminates both halves, releases them and leaves the module. */
    ~DirectVst3Plugin();

    DirectVst3Plugin (const DirectVst3Plugin&) = delete;
    DirectVst3Plugin& operator= (const DirectVst3Plugin&) = delete;

    /** The controller's editor view, or null when it makes none. */
    Steinberg::IPtr<Steinberg::IPlugView> createEditorView();

    /** The id of the parameter the controller titles `title` ("Decay"). */
    std::optional<Steinberg::Vst::ParamID> findParameter (const juce::String& title) const;

    /** The parameter's current value as the controller writes it ("1.80 s"). */
    juce::String parameterText (Steinberg::Vst::ParamID id) const;

    /** The last normalised value the plug-in announced for `id` through the component handler. */
    std::optional<double> lastAnnouncedValue (Steinberg::Vst::ParamID id) const;

    /** `normalised` as the controller writes it for parameter `id`. */
    juce::String textForValue (Steinberg::Vst::ParamID id, double normalised) const;

private:
    struct HostContext;
    struct ComponentHandler;

    DirectVst3Plugin();
    bool start (const juce::File& moduleBinary, juce::String& error);

    juce::DynamicLibrary module;
    bool entered = false;
    std::unique_ptr<HostContext> host;
    std::unique_ptr<ComponentHandler> handler;
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    bool componentInitialised = false, controllerInitialised = false, connected = false;
};
