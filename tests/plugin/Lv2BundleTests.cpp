// The built LV2 bundle as LV2 hosts meet it: its description read with Debian's lilv, held against
// the parameter table and the texts the plug-in shows, and its answer to a host's patch:Get.
#include "BuildPaths.h"
#include "plugin/ParameterTable.h"
#include "plugin/VelmorVerbAudioProcessor.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Both come from the build; each parameter is addressed by pluginUri + ":" + its id.
const std::string bundleFolder = BuildPaths::lv2Bundle;
const std::string pluginUri = VELMOR_LV2_URI;

// Namespace prefixes; a local name appended to one forms a full predicate or class URI.
constexpr const char* lv2Core = "http://lv2plug.in/ns/lv2core#";
constexpr const char* unitsNs = "http://lv2plug.in/ns/extensions/units#";

/** One lilv world holding just the bundle under test. */
class World
{
public:
    // Loads only the bundle under test; an LV2 bundle URI names a directory, hence the trailing
    // slash. plugin stays null when the URI is not found, which each test asserts on.
    World()
    {
        auto* bundleUri = lilv_new_file_uri (world, nullptr, (bundleFolder + "/").c_str());
        lilv_world_load_bundle (world, bundleUri);
        lilv_node_free (bundleUri);

        auto* uri = lilv_new_uri (world, pluginUri.c_str());
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
    }

    // Every node handed out by uri() and get() is freed before the world they belong to.
    ~World()
    {
        for (auto* node : nodes)
            lilv_node_free (node);
        lilv_world_free (world);
    }

    // The destructor frees the world and the nodes, so a copy would free them twice.
    World (const World&) = delete;
    World& operator= (const World&) = delete;

    /** A URI node that lives as long as the world. */
    const LilvNode* uri (const std::string& text)
    {
        // The node is kept in nodes for the destructor to free. Each call makes a new node, even
        // for the same text, so the list grows with every query until the World is destroyed.
        nodes.push_back (lilv_new_uri (world, text.c_str()));
        return nodes.back();
    }

    const LilvNode* parameter (const char* id) { return uri (pluginUri + ":" + id); }

    /** The one object of (subject, predicate), or null. */
    const LilvNode* get (const LilvNode* subject, const std::string& predicate)
    {
        // lilv_world_get returns a new node owned by the caller; it is stored so the pointer
        // handed back stays valid as long as the World.
        auto* value = lilv_world_get (world, subject, uri (predicate), nullptr);
        if (value != nullptr)
            nodes.push_back (value);
        return value;
    }

    bool ask (const LilvNode* subject, const std::string& predicate, const std::string& object)
    {
        // True only when exactly this triple is in the loaded data.
        return lilv_world_ask (world, subject, uri (predicate), uri (object));
    }

    struct ScalePoint
    {
        float value;
        std::string label;
    };

    // Collects every lv2:scalePoint of the parameter and reads its rdf:value and rdfs:label; a
    // missing value becomes NaN and a missing label an empty string. Sorting by value lets callers
    // index the marks, so index 2 is the middle of five and choice i sits at index i.
    std::vector<ScalePoint> scalePoints (const LilvNode* parameter)
    {
        std::vector<ScalePoint> points;
        auto* found = lilv_world_find_nodes (world, parameter, uri (std::string (lv2Core) + "scalePoint"), nullptr);
        LILV_FOREACH (nodes, i, found)
        {
            const auto* point = lilv_nodes_get (found, i);
            const auto* value = get (point, "http://www.w3.org/1999/02/22-rdf-syntax-ns#value");
            const auto* label = get (point, "http://www.w3.org/2000/01/rdf-schema#label");
            points.push_back ({value != nullptr ? lilv_node_as_float (value) : NAN,
                               label != nullptr ? lilv_node_as_string (label) : ""});
        }
        // The collection is owned here and freed; the nodes taken from it with lilv_nodes_get
        // belong to it and are not kept.
        lilv_nodes_free (found);
        std::sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.value < b.value; });
        return points;
    }

    // Created during member initialisation, so it exists before the constructor body loads the
    // bundle.
    LilvWorld* const world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;

private:
    std::vector<LilvNode*> nodes;
};

// A missing node reads as NaN, so a comparison with a table value fails instead of passing on
// zero.
float numberOf (const LilvNode* node) { return node != nullptr ? lilv_node_as_float (node) : NAN; }

/** What the description must say of each control beyond its range: the unit of its value text,
    and how a host's slider should follow the knob. */
struct Expected
{
    Param param;
    const char* unit; // in the LV2 units vocabulary; null for none
    bool logarithmic; // the knob's middle is the geometric mean of its ends
    size_t marks;     // scale points: the choices, or the quarters of a curved knob's travel
};

// clang-format off
constexpr Expected expected[] = {
    { Param::type,     nullptr, false, 3 },
    { Param::size,     "pc",    false, 0 },
    { Param::decay,    "s",     true,  5 },
    { Param::predelay, "ms",    false, 5 },
    { Param::lowcut,   "hz",    false, 5 },
    { Param::lowdamp,  "pc",    false, 0 },
    { Param::highdamp, "pc",    false, 0 },
    { Param::duck,     "pc",    false, 0 },
    { Param::mix,      "pc",    false, 0 },
};
// clang-format on
static_assert (std::size (expected) == numParameters);
} // namespace

TEST (Lv2Description, EveryParameterIsDescribedInItsOwnUnitsAsTheTableHasIt)
{
    World world;
    ASSERT_NE (world.plugin, nullptr) << pluginUri << " not found in " << bundleFolder;

    // It does not promise thread-safe restore: a host must not restore a state while it runs
    // (the framework's wrapper keeps its parameter bookkeeping unguarded between the two).
    EXPECT_FALSE (world.ask (lilv_plugin_get_uri (world.plugin), std::string (lv2Core) + "optionalFeature",
                             "http://lv2plug.in/ns/ext/state#threadSafeRestore"));
    EXPECT_FALSE (world.ask (lilv_plugin_get_uri (world.plugin), std::string (lv2Core) + "requiredFeature",
                             "http://lv2plug.in/ns/ext/state#threadSafeRestore"));

    // patch:writable lists the parameters a host may set through patch messages; there must be one
    // for each entry of the table.
    auto* writable = lilv_plugin_get_value (world.plugin, world.uri ("http://lv2plug.in/ns/ext/patch#writable"));
    ASSERT_NE (writable, nullptr);
    EXPECT_EQ (lilv_nodes_size (writable), numParameters);
    lilv_nodes_free (writable);

    VelmorVerbAudioProcessor processor;
    const auto& hostParameters = processor.getParameters();
    ASSERT_EQ ((size_t) hostParameters.size(), numParameters);

    for (const auto& e : expected)
    {
        const auto& spec = specOf (e.param);
        SCOPED_TRACE (spec.id);
        const auto* parameter = world.parameter (spec.id);
        // getParameters is indexed by the Param value, which relies on the host's parameter order
        // matching the enum. A parameter of any other kind gives null and stops this case.
        auto* shown = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[(int) e.param]);
        ASSERT_NE (shown, nullptr);

        const auto* label = world.get (parameter, "http://www.w3.org/2000/01/rdf-schema#label");
        ASSERT_NE (label, nullptr);
        EXPECT_STREQ (lilv_node_as_string (label), spec.name);

        const auto minimum = numberOf (world.get (parameter, std::string (lv2Core) + "minimum"));
        const auto maximum = numberOf (world.get (parameter, std::string (lv2Core) + "maximum"));
        const auto defaultValue = numberOf (world.get (parameter, std::string (lv2Core) + "default"));
        EXPECT_FLOAT_EQ (minimum, spec.start);
        EXPECT_FLOAT_EQ (maximum, spec.end);
        // The tolerance scales with the top of the range: an end of 1000 allows 0.01.
        EXPECT_NEAR (defaultValue, spec.defaultValue, 1.0e-5f * spec.end);

        const auto* unit = world.get (parameter, std::string (unitsNs) + "unit");
        if (e.unit == nullptr)
            EXPECT_EQ (unit, nullptr);
        else
            EXPECT_EQ (unit != nullptr ? std::string (lilv_node_as_uri (unit)) : "none", std::string (unitsNs) + e.unit);

        const auto portProperty = std::string (lv2Core) + "portProperty";
        EXPECT_EQ (world.ask (parameter, portProperty, "http://lv2plug.in/ns/ext/port-props#logarithmic"), e.logarithmic);
        // Only the type control is an enumeration.
        EXPECT_EQ (world.ask (parameter, portProperty, std::string (lv2Core) + "enumeration"), e.param == Param::type);

        // Every mark sits inside the range, on a value the parameter can take, and is labelled
        // with the text the plug-in shows for that value.
        const auto points = world.scalePoints (parameter);
        EXPECT_EQ (points.size(), e.marks);
        for (const auto& point : points)
        {
            EXPECT_GE (point.value, spec.start);
            EXPECT_LE (point.value, spec.end);
            const auto& range = shown->getNormalisableRange();
            // snapToLegalValue leaves a value unchanged only when it already lies on the
            // parameter's step grid.
            EXPECT_FLOAT_EQ (range.snapToLegalValue (point.value), point.value);
            // getText takes a normalised 0..1 value, hence convertTo0to1 first; 1024 is the
            // longest text allowed, so labels are not cut short.
            EXPECT_EQ (point.label, shown->getText (shown->convertTo0to1 (point.value), 1024).toStdString()) << point.value;
        }
        // For a continuous control with marks, the table gives five, so after sorting the first is
        // the start, index 2 the centre and the last the end. Type is left out because its marks
        // are its choices.
        if (!points.empty() && e.param != Param::type)
        {
            EXPECT_FLOAT_EQ (points.front().value, spec.start);
            EXPECT_FLOAT_EQ (points[2].value, spec.centre) << "the middle mark is the knob's centre";
            EXPECT_FLOAT_EQ (points.back().value, spec.end);
        }
    }

    // The choices by name, at the values that select them.
    const auto choices = world.scalePoints (world.parameter (specOf (Param::type).id));
    // Choice i must be selected by the value i and carry the i-th name of typeChoices.
    ASSERT_EQ (choices.size(), typeChoices.size());
    for (size_t i = 0; i < choices.size(); ++i)
    {
        EXPECT_EQ (choices[i].value, (float) i);
        EXPECT_EQ (choices[i].label, typeChoices[i]);
    }
}

namespace
{
/** The smallest LV2 host that runs the plug-in: URIDs, the options and features it requires,
    every port connected, one atom sequence in and one out. */
class Lv2Instance
{
public:
    // One size serves the audio buffers, the maxBlockLength option and every run call.
    static constexpr int32_t blockSize = 64;

    explicit Lv2Instance (World& worldIn) : world (worldIn)
    {
        // Index 0 is reserved because URID 0 means no URID in LV2; urid() starts its search at 1,
        // so every URID handed out is also an index into urids.
        urids.push_back ({});
        // The map callback is a plain function taking this as its handle, so the instance must
        // stay at one address; copying is deleted for this reason as well.
        map = {this, [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<Lv2Instance*> (handle)->urid (uri); }};
        lv2_atom_forge_init (&forge, &map);

        // The options list announces maxBlockLength as an Int and ends with a zeroed entry. The
        // feature list ends with null, and boundedBlockLength promises that run never exceeds that
        // maximum.
        options[0] = {LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urid (LV2_ATOM__Int), &blockSizeOption};
        options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
        const LV2_Feature* features[] = {&mapFeature, &optionsFeature, &boundedFeature, nullptr};

        // If instantiation fails, no port gets connected and isValid reports false.
        instance = lilv_plugin_instantiate (world.plugin, 48000.0, features);
        if (instance == nullptr)
            return;

        const auto ports = lilv_plugin_get_num_ports (world.plugin);
        // Buffers are made for every port index, though only the matching kind is used. Their
        // sizes are fixed here, so the addresses handed to the plug-in stay valid.
        audio.assign (ports, std::vector<float> (blockSize, 0.0f));
        controls.assign (ports, 0.0f);
        for (uint32_t index = 0; index < ports; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (world.plugin, index);
            // The port's direction decides which atom buffer it gets, and its index is recorded
            // for isValid.
            const auto isInput = lilv_port_is_a (world.plugin, port, world.uri (std::string (lv2Core) + "InputPort"));
            if (lilv_port_is_a (world.plugin, port, world.uri ("http://lv2plug.in/ns/ext/atom#AtomPort")))
            {
                lilv_instance_connect_port (instance, index, isInput ? (void*) inBuffer.data() : (void*) outBuffer.data());
                (isInput ? inPort : outPort) = index;
            }
            else if (lilv_port_is_a (world.plugin, port, world.uri (std::string (lv2Core) + "AudioPort")))
            {
                lilv_instance_connect_port (instance, index, audio[index].data());
            }
            else
            {
                // Each control port starts at its declared default. lilv_port_get_range returns a
                // new node that is freed here; a port without a default reads as NaN.
                LilvNode* defaultValue = nullptr;
                lilv_port_get_range (world.plugin, port, &defaultValue, nullptr, nullptr);
                controls[index] = numberOf (defaultValue);
                lilv_node_free (defaultValue);
                lilv_instance_connect_port (instance, index, &controls[index]);
            }
        }
        // Activation comes after every port is connected.
        lilv_instance_activate (instance);
    }

    ~Lv2Instance()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    Lv2Instance (const Lv2Instance&) = delete;
    Lv2Instance& operator= (const Lv2Instance&) = delete;

    // Valid needs both an instance and an atom port in each direction.
    bool isValid() const { return instance != nullptr && inPort >= 0 && outPort >= 0; }

    // A linear search, so the same string always gets the same number and urids[id] gives the
    // string back.
    LV2_URID urid (const char* uri)
    {
        for (size_t i = 1; i < urids.size(); ++i)
            if (urids[i] == uri)
                return (LV2_URID) i;
        urids.emplace_back (uri);
        return (LV2_URID) (urids.size() - 1);
    }

    /** Runs one block with a patch:Get in its input, or nothing; returns the patch:Set values it
        sent back, by parameter URI. */
    std::map<std::string, float> runBlock (bool askForValues)
    {
        // Each block rewrites inBuffer from the start with a fresh sequence, which stays empty
        // unless a question is asked.
        lv2_atom_forge_set_buffer (&forge, inBuffer.data(), inBuffer.size());
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        if (askForValues)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            // A patch:Get with no subject or property asks for every value.
            lv2_atom_forge_object (&forge, &object, 0, urid (LV2_PATCH__Get));
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);

        // The output port's atom tells the plug-in how much room it has.
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (outBuffer.data());
        // Before each run the output atom's size states the room available; the plug-in overwrites
        // it with what it wrote, so it has to be reset on every block.
        out->atom.type = 0;
        out->atom.size = (uint32_t) (outBuffer.size() - sizeof (LV2_Atom));

        lilv_instance_run (instance, blockSize);

        std::map<std::string, float> sent;
        LV2_ATOM_SEQUENCE_FOREACH (out, event)
        {
            // Only patch:Set objects with a URID property and a Float value are kept, and the
            // property URID is mapped back through urids to the parameter's URI.
            if (event->body.type != urid (LV2_ATOM__Object))
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->body.otype != urid (LV2_PATCH__Set))
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, urid (LV2_PATCH__property), &property, urid (LV2_PATCH__value), &value, 0);
            if (property != nullptr && property->type == urid (LV2_ATOM__URID) && value != nullptr && value->type == urid (LV2_ATOM__Float))
                sent[urids[reinterpret_cast<const LV2_Atom_URID*> (property)->body]] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }
        return sent;
    }

private:
    World& world;
    std::vector<std::string> urids;
    LV2_URID_Map map{};
    LV2_Atom_Forge forge{};
    int32_t blockSizeOption = blockSize;
    LV2_Options_Option options[2]{};
    const LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    const LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audio;
    std::vector<float> controls;
    alignas (8) std::array<uint8_t, 8192> inBuffer{};
    alignas (8) std::array<uint8_t, 8192> outBuffer{};
    long inPort = -1, outPort = -1;
};
} // namespace

TEST (Lv2Bundle, APatchGetIsAnsweredWithEveryParameterValue)
{
    World world;
    ASSERT_NE (world.plugin, nullptr);
    Lv2Instance plugin (world);
    ASSERT_TRUE (plugin.isValid());

    // Whatever the first block tells (the values after instantiation), a quiet block tells
    // nothing: only a question brings the values.
    plugin.runBlock (false);
    EXPECT_TRUE (plugin.runBlock (false).empty());

    const auto answer = plugin.runBlock (true);
    // The answer is keyed by URI, so this count needs one distinct patch:Set per parameter.
    EXPECT_EQ (answer.size(), numParameters);
    for (const auto& spec : parameterTable)
    {
        const auto it = answer.find (pluginUri + ":" + spec.id);
        ASSERT_NE (it, answer.end()) << spec.id;
        // The values arrive in each parameter's own units rather than normalised, so they are
        // compared with the table defaults.
        EXPECT_NEAR (it->second, spec.defaultValue, 1.0e-5f * spec.end) << spec.id << " in its own units";
    }

    EXPECT_TRUE (plugin.runBlock (false).empty()) << "answered once, not on every block";
}
