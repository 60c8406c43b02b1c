#pragma once

#include "ParameterTable.h"

#include <array>

/** One factory program: its name and group, and the nine parameter values in their own units,
    indexed by `Param` (the type as its index: 0 Room, 1 Hall, 2 Plate). */
struct FactoryProgram
{
    const char* name;
    const char* category;
    std::array<float, numParameters> values;

    constexpr float operator[] (Param param) const { return values[(size_t) param]; }
};

constexpr int numFactoryPrograms = 12;

/** The twelve factory programs in host order. Program 0 equals the parameter defaults. */
const std::array<FactoryProgram, numFactoryPrograms>& getFactoryPrograms();
