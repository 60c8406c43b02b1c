/*
 * Loads a VST3 module and holds its first audio-effect component and that component's edit
 * controller through the SDK interfaces themselves. load makes the object and runs start, which
 * takes these steps in order: open and enter the module, take the factory, create and initialise
 * the component, find or create and initialise the controller, connect the two halves, then copy
 * the component's state into the controller. Each step sets a member or flag, so the destructor
 * undoes only the steps that succeeded, in reverse order. The host context and component handler
 * belong to this object and are handed to the plug-in as raw pointers. The query methods then read
 * titles and value texts through the controller, and read edits recorded by the handler.
 */
#include "DirectVst3Plugin.h"

#include "HostObject.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>

#include <cstring>
#include <map>

using namespace Steinberg;

namespace
{
// Reads a String128 as the zero-terminated UTF-16 text it holds.
juce::String fromString128 (const Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

// Zeroes the whole buffer, then copies at most one TChar less than the buffer holds, so the final
// TChar stays zero and long text is cut rather than overrunning.
void toString128 (const juce::String& text, Vst::String128 destination)
{
    std::memset (destination, 0, sizeof (Vst::String128));
    text.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (destination), sizeof (Vst::String128) - sizeof (Vst::TChar));
}

#if JUCE_WINDOWS
using EnterModule = bool (*)();
// Entry and exit symbol names differ by platform: the Windows entry takes no argument, while the
// others take the module's native handle.
constexpr const char* enterModuleName = "InitDll";
constexpr const char* exitModuleName = "ExitDll";
#else
using EnterModule = bool (*) (void*);
constexpr const char* enterModuleName = "ModuleEntry";
constexpr const char* exitModuleName = "ModuleExit";
#endif
using ExitModule = bool (*)();
using GetFactory = IPluginFactory*(PLUGIN_API*) ();
} // namespace

// Host context passed to both halves at initialise; it reports a host name and makes no objects
// for the plug-in.
struct DirectVst3Plugin::HostContext : HostObject<Vst::IHostApplication>
{
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        toString128 ("VELMOR host check", name);
        return kResultOk;
    }

    // The two halves are connected to each other directly, so they have no messages to send.
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }
};

// Accepts every edit notification, but only performEdit keeps anything.
struct DirectVst3Plugin::ComponentHandler : HostObject<Vst::IComponentHandler>
{
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }

    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue normalised) override
    {
        // A later edit of the same id overwrites the earlier one, so the map holds the latest
        // value for each parameter.
        announced[id] = normalised;
        return kResultOk;
    }

    std::map<Vst::ParamID, double> announced; // message thread only
};

DirectVst3Plugin::DirectVst3Plugin()
    : host (std::make_unique<HostContext>())
    , handler (std::make_unique<ComponentHandler>())
{
}

std::unique_ptr<DirectVst3Plugin> DirectVst3Plugin::load (const juce::File& moduleBinary, juce::String& error)
{
    // The constructor is private, so every instance goes through start; when start fails, the
    // unique_ptr's destructor undoes whatever start had already done, guided by the flags start
    // set.
    std::unique_ptr<DirectVst3Plugin> plugin (new DirectVst3Plugin());
    if (!plugin->start (moduleBinary, error))
        return nullptr;
    return plugin;
}

bool DirectVst3Plugin::start (const juce::File& moduleBinary, juce::String& error)
{
    if (!module.open (moduleBinary.getFullPathName()))
    {
        error = "cannot load " + moduleBinary.getFullPathName();
        return false;
    }

    // The entry function is optional: without it, entered stays false and the destructor calls no
    // exit function.
    if (auto* enter = reinterpret_cast<EnterModule> (module.getFunction (enterModuleName)))
    {
#if JUCE_WINDOWS
        entered = enter();
#else
        entered = enter (module.getNativeHandle());
#endif
        if (!entered)
        {
            error = juce::String (enterModuleName) + " failed";
            return false;
        }
    }

    auto* getFactory = reinterpret_cast<GetFactory> (module.getFunction ("GetPluginFactory"));
    // owned adopts the reference that the factory call returns instead of adding another.
    if (getFactory == nullptr || (factory = owned (getFactory())) == nullptr)
    {
        error = "the module has no plug-in factory";
        return false;
    }

    // The first audio effect class: its component, then the controller it names.
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info;
        // Classes whose info cannot be read, or whose category is not audio effect, are skipped; a
        // class that fails to create lets the loop try the next one.
        if (factory->getClassInfo (i, &info) != kResultOk || std::strcmp (info.category, kVstAudioEffectClass) != 0)
            continue;

        Vst::IComponent* made = nullptr;
        if (factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&made)) == kResultOk)
            component = owned (made);
    }
    if (component == nullptr)
    {
        error = "the factory makes no audio effect";
        return false;
    }
    // The flag is stored before it is checked, so the destructor terminates only a component whose
    // initialise succeeded.
    componentInitialised = component->initialize (host.get()) == kResultOk;
    if (!componentInitialised)
    {
        error = "the component did not initialise";
        return false;
    }

    // A component may be its own controller; otherwise it names the controller's class.
    controller = FUnknownPtr<Vst::IEditController> (component);
    if (controller == nullptr)
    {
        TUID controllerClass;
        Vst::IEditController* made = nullptr;
        if (component->getControllerClassId (controllerClass) == kResultOk && factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&made)) == kResultOk)
            controller = owned (made);

        if (controller == nullptr)
        {
            error = "the component names no edit controller the factory makes";
            return false;
        }
        controllerInitialised = controller->initialize (host.get()) == kResultOk;
        if (!controllerInitialised)
        {
            error = "the edit controller did not initialise";
            return false;
        }

        // The halves are connected, each to the other, only when both expose connection points;
        // connected tells the destructor to disconnect them.
        FUnknownPtr<Vst::IConnectionPoint> componentPoint (component), controllerPoint (controller);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
            connected = true;
        }
    }

    // The controller starts from what the component holds, as after loading a session.
    MemoryStream state;
    // getState leaves the stream positioned at its end, so it is rewound before the controller
    // reads it.
    if (component->getState (&state) == kResultOk)
    {
        state.seek (0, IBStream::kIBSeekSet, nullptr);
        controller->setComponentState (&state);
    }

    // The handler is installed last, after the controller has taken the component's state.
    controller->setComponentHandler (handler.get());
    return true;
}

DirectVst3Plugin::~DirectVst3Plugin()
{
    // Teardown runs in reverse of start: the handler is withdrawn first so the controller cannot
    // announce edits during shutdown, then the halves are disconnected, terminated and released.
    if (controller != nullptr)
        controller->setComponentHandler (nullptr);

    if (connected)
    {
        FUnknownPtr<Vst::IConnectionPoint> componentPoint (component), controllerPoint (controller);
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }

    // Only a controller of its own was initialised here; a component that is its own controller
    // ends below.
    if (controllerInitialised)
        controller->terminate();
    controller = nullptr;

    if (componentInitialised)
        component->terminate();
    component = nullptr;
    // All interface pointers are released before the module's exit function runs and the library
    // is closed, since their code lives in the module.
    factory = nullptr;

    if (entered)
        if (auto* exit = reinterpret_cast<ExitModule> (module.getFunction (exitModuleName)))
            exit();
    module.close();
}

IPtr<IPlugView> DirectVst3Plugin::createEditorView()
{
    // owned takes the view's reference; when createView returns null, the IPtr is null.
    return owned (controller->createView (Vst::ViewType::kEditor));
}

std::optional<Vst::ParamID> DirectVst3Plugin::findParameter (const juce::String& title) const
{
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};
        // Linear scan by title; the first parameter whose title matches wins.
        if (controller->getParameterInfo (i, info) == kResultOk && fromString128 (info.title) == title)
            return info.id;
    }
    return std::nullopt;
}

juce::String DirectVst3Plugin::textForValue (Vst::ParamID id, double normalised) const
{
    Vst::String128 text{};
    // Returns an empty string when the controller cannot format the value.
    if (controller->getParamStringByValue (id, normalised, text) != kResultOk)
        return {};
    return fromString128 (text);
}

juce::String DirectVst3Plugin::parameterText (Vst::ParamID id) const
{
    return textForValue (id, controller->getParamNormalized (id));
}

std::optional<double> DirectVst3Plugin::lastAnnouncedValue (Vst::ParamID id) const
{
    // No entry means the plug-in has not called performEdit for this id.
    const auto found = handler->announced.find (id);
    if (found == handler->announced.end())
        return std::nullopt;
    return found->second;
}
