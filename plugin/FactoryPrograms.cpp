/*
 * Holds the twelve factory programs as one compile-time table, each row's nine values in Param
 * order and in host units (percentages as 0..100, type 0 Room, 1 Hall, 2 Plate). The Init row
 * repeats every parameter default, and every value lies inside its control's range. The table's
 * length is numFactoryPrograms. More rows than that fail to compile. Fewer leave trailing rows
 * value-initialised, with a null name.
 */
#include "FactoryPrograms.h"

namespace
{
// clang-format off
static constexpr std::array<FactoryProgram, numFactoryPrograms> programs { {
    // name                category     type  size   decay  predelay lowcut   lowdamp highdamp duck   mix
    { "Init",              "Basic",   { 1.0f, 50.0f, 1.8f,  20.0f,   150.0f,  20.0f,  50.0f,   0.0f,  25.0f } },
    { "Vocal Plate",       "Vocal",   { 2.0f, 45.0f, 1.6f,  40.0f,   200.0f,  35.0f,  45.0f,  30.0f,  22.0f } },
    { "Vocal Hall Ducked", "Vocal",   { 1.0f, 60.0f, 2.6f,  60.0f,   200.0f,  35.0f,  50.0f,  60.0f,  25.0f } },
    { "Ballad Hall",       "Vocal",   { 1.0f, 70.0f, 3.2f,  80.0f,   220.0f,  30.0f,  55.0f,  40.0f,  24.0f } },
    { "Small Room",        "Room",    { 0.0f, 30.0f, 0.6f,   5.0f,   120.0f,  20.0f,  50.0f,   0.0f,  20.0f } },
    { "Drum Room",         "Drums",   { 0.0f, 45.0f, 0.9f,   0.0f,   180.0f,  25.0f,  48.0f,   0.0f,  18.0f } },
    { "Snare Plate",       "Drums",   { 2.0f, 40.0f, 1.2f,  10.0f,   250.0f,  30.0f,  43.0f,   0.0f,  20.0f } },
    { "Guitar Room",       "Inst",    { 0.0f, 55.0f, 1.1f,  15.0f,   150.0f,  25.0f,  50.0f,  20.0f,  22.0f } },
    { "Piano Hall",        "Inst",    { 1.0f, 65.0f, 2.4f,  25.0f,   100.0f,  15.0f,  55.0f,   0.0f,  22.0f } },
    { "Big Hall",          "Hall",    { 1.0f, 85.0f, 4.0f,  30.0f,   150.0f,  25.0f,  55.0f,   0.0f,  30.0f } },
    { "Dark Ambience",     "Pad",     { 1.0f, 95.0f, 7.0f,  50.0f,   200.0f,  20.0f,  73.0f,   0.0f,  35.0f } },
    { "Send 100% Wet",     "Send",    { 1.0f, 60.0f, 2.2f,  20.0f,   150.0f,  25.0f,  50.0f,   0.0f, 100.0f } },
} };
// clang-format on
} // namespace

// Hands out the same static table on every call, with no copy made.
const std::array<FactoryProgram, numFactoryPrograms>& getFactoryPrograms() { return programs; }
