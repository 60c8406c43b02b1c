#pragma once

#include <array>

/** One factory program: its name and group, and the nine parameter values in their own units. */
struct FactoryProgram
{
    const char* name;
    const char* category;
    int type; // 0 Room, 1 Hall, 2 Plate
    float size, decay, predelay, lowcut, lowdamp, highdamp, duck, mix;
};

constexpr int numFactoryPrograms = 12;

/** The twelve factory programs in host order. Program 0 equals the parameter defaults. */
const std::array<FactoryProgram, numFactoryPrograms>& getFactoryPrograms();
