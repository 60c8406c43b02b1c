#include "VerbTypeParams.h"

namespace
{
// clang-format off
static constexpr std::array<VerbTypeParams, VerbTypeParams::numTypes> typeTable {{
    //  lineDelayMs                                                       scaleMin scaleMax diffuserDelayMs (left 4 / right 4)                                     diffGain early  late  highRatio modDepth modRate outGain loopAp
    { { 13.3f, 15.7f, 17.9f, 20.3f, 22.9f, 26.1f, 28.7f, 31.9f }, 0.55f, 1.45f, { 1.31f, 2.07f, 3.17f, 4.43f,  1.47f, 2.23f, 3.41f, 4.79f  }, 0.62f, 0.55f, 0.8f, 0.55f, 0.2f,  1.3f, 1.0f,  0.5f  }, // Room
    { { 31.7f, 37.1f, 41.9f, 47.3f, 53.1f, 59.9f, 66.1f, 73.7f }, 0.6f,  1.5f,  { 2.31f, 3.67f, 5.39f, 7.81f,  2.53f, 3.89f, 5.71f, 8.23f  }, 0.66f, 0.28f, 1.0f, 0.45f, 0.35f, 1.0f, 1.0f,  0.45f }, // Hall
    { { 19.3f, 23.1f, 27.7f, 31.3f, 35.9f, 39.7f, 44.3f, 48.1f }, 0.7f,  1.3f,  { 3.13f, 4.73f, 7.07f, 10.33f, 3.41f, 5.03f, 7.49f, 10.91f }, 0.72f, 0.0f,  1.0f, 0.75f, 0.22f, 0.8f, 1.18f, 0.5f  }, // Plate
}};
// clang-format on
} // namespace

const VerbTypeParams& VerbTypeParams::forType (int type) noexcept
{
    const int index = type < 0 ? 0 : (type >= numTypes ? numTypes - 1 : type);
    return typeTable[(std::size_t) index];
}
