#pragma once

#include "engine/VerbSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>

/** The plug-in's nine controls, in the order hosts see them. Every list of controls in the
    plug-in (parameters, programs, knobs, the graph's toast) is indexed by this. */
enum class Param : size_t
{
    type,
    size,
    decay,
    predelay,
    lowcut,
    lowdamp,
    highdamp,
    duck,
    mix
};

inline constexpr size_t numParameters = 9;

/** The editor's three sections; a control wears the colour of its section on its knob, its panel
    and the graph's toast. */
enum class Section : size_t
{
    space,
    color,
    mix
};

struct SectionStyle
{
    const char* caption;
    uint32_t colour; // ARGB
};

// clang-format off
inline constexpr std::array<SectionStyle, 3> sections{{
    // caption  colour
    { "SPACE",  0xFF4A90E2 },
    { "COLOR",  0xFF4FBF6B },
    { "MIX",    0xFFE9608E },
}};
// clang-format on

constexpr const SectionStyle& styleOf (Section section) { return sections[(size_t) section]; }

/** How a value is shown to hosts and in the editor, and how it reaches the engine: percentages
    arrive there as 0..1, everything else in its own unit. */
enum class Unit
{
    choice,
    percent,
    seconds,
    milliseconds,
    hertz
};

/** One control: what the host sees (id, name, range, default, value text), what the engine gets,
    and how the editor presents it. Ids and names are stored in hosts' projects: never change them. */
struct ParameterSpec
{
    Param param;
    const char* id;
    const char* name;
    float start, end, interval;
    float centre; // the value at the middle of a knob's travel; 0 keeps the range linear
    float defaultValue;
    Unit unit;
    float VerbSettings::*engineField; // null for the type, which the engine takes as an index
    const char* caption;              // on the editor's control and in the graph's toast
    Section section;
    const char* tooltip; // UTF-8
};

/** The type's choices, in the order of its values (and of the engine's type index). */
inline constexpr std::array<const char*, 3> typeChoices{{"Room", "Hall", "Plate"}};

// clang-format off
inline constexpr std::array<ParameterSpec, numParameters> parameterTable{{
    // param            id          name         start  end      step   centre  default unit                engine field            caption      section
    { Param::type,     "type",     "Type",      0.0f,  2.0f,    1.0f,  0.0f,   1.0f,   Unit::choice,       nullptr,                "TYPE",      Section::space,
      "響きの種類。Room＝小さな部屋（早い反射が多い）／Hall＝広いホール（長く広がる）／Plate＝鉄板（明るく密な響き。ボーカル・スネアの定番）" },
    { Param::size,     "size",     "Size",      0.0f,  100.0f,  0.1f,  0.0f,   50.0f,  Unit::percent,      &VerbSettings::size,     "SIZE",      Section::space,
      "空間の大きさ。大きいほど反射の間隔が広く、ゆったり響きます" },
    { Param::decay,    "decay",    "Decay",     0.2f,  20.0f,   0.01f, 2.0f,   1.8f,   Unit::seconds,      &VerbSettings::decay,    "DECAY",     Section::space,
      "響きが 60 dB 小さくなるまでの長さ（秒）。短くすると、次の音へのかぶり（琥珀）が減ります" },
    { Param::predelay, "predelay", "Pre-Delay", 0.0f,  250.0f,  0.1f,  40.0f,  20.0f,  Unit::milliseconds, &VerbSettings::predelay, "PRE-DELAY", Section::space,
      "原音から響きが始まるまでの間。少し空けると、原音（歌の言葉）がはっきりします" },
    { Param::lowcut,   "lowcut",   "Low Cut",   20.0f, 1000.0f, 1.0f,  200.0f, 150.0f, Unit::hertz,        &VerbSettings::lowcut,   "LOW CUT",   Section::color,
      "響きに入れる低い音を削ります。こもり・低音のにごりを防ぎます（原音には効きません）" },
    { Param::lowdamp,  "lowdamp",  "Low Damp",  0.0f,  100.0f,  0.1f,  0.0f,   20.0f,  Unit::percent,      &VerbSettings::lowdamp,  "LOW DAMP",  Section::color,
      "低い音の響きを、中域より早く消します。上げると低音のにごり（こもり）が減ります。0 %＝中域と同じ長さ（TONE タブで長さが見えます・原音には効きません）" },
    { Param::highdamp, "highdamp", "High Damp", 0.0f,  100.0f,  0.1f,  0.0f,   50.0f,  Unit::percent,      &VerbSettings::highdamp, "HIGH DAMP", Section::color,
      "高い音の響きを、中域より早く消します。上げると暗く柔らかく、下げると明るく抜けます。0 %＝中域と同じ長さ（原音には効きません）" },
    { Param::duck,     "duck",     "Duck",      0.0f,  100.0f,  0.1f,  0.0f,   0.0f,   Unit::percent,      &VerbSettings::duck,     "DUCK",      Section::mix,
      "原音が鳴っている間は響きを下げ、途切れたところで戻します。上げると、かぶり（琥珀）が減ります" },
    { Param::mix,      "mix",      "Mix",       0.0f,  100.0f,  0.1f,  0.0f,   25.0f,  Unit::percent,      &VerbSettings::mix,      "MIX",       Section::mix,
      "原音と響きの混ぜ具合。0 %＝原音だけ（完全に元の音）／100 %＝響きだけ（センドで使うとき）" },
}};
// clang-format on

constexpr const ParameterSpec& specOf (Param param) { return parameterTable[(size_t) param]; }

/** The editor's eight knobs: every control after the type, in table order. */
inline constexpr size_t numKnobs = numParameters - 1;
constexpr Param knobParam (size_t knob) { return Param (knob + 1); }

namespace ParameterTableChecks
{
constexpr bool rowsFollowTheEnum()
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if ((size_t) parameterTable[i].param != i)
            return false;
    return true;
}
static_assert (rowsFollowTheEnum(), "each row sits at its own index");
static_assert ((size_t) Param::mix + 1 == numParameters);
static_assert (parameterTable[0].unit == Unit::choice, "the type leads; the knobs follow");
} // namespace ParameterTableChecks
