#pragma once

#include "engine/VerbSettings.h"

// The control moves the engine benchmark times and the fingerprint checks: what a user does
// to a running reverb once, after which the controls rest again.
namespace ControlMoves
{
enum class Move
{
    none,
    size,          // SIZE from 50 % to 80 %
    preDelay,      // PRE-DELAY from 20 ms to 60 ms
    programChange, // the factory program "Big Hall", from the defaults
};

// The factory program "Big Hall", as the processor hands it to the engine (percent controls
// times 0.01).
inline VerbSettings bigHall()
{
    constexpr float percent = 0.01f;
    VerbSettings s;
    s.type = 1;
    s.size = 85.0f * percent;
    s.decay = 4.0f;
    s.predelay = 30.0f;
    s.lowcut = 150.0f;
    s.lowdamp = 25.0f * percent;
    s.highdamp = 55.0f * percent;
    s.duck = 0.0f;
    s.mix = 30.0f * percent;
    return s;
}

// The settings after `move`, starting from `before`.
inline VerbSettings after (Move move, VerbSettings before)
{
    switch (move)
    {
        case Move::size:
            before.size = 0.8f;
            return before;
        case Move::preDelay:
            before.predelay = 60.0f;
            return before;
        case Move::programChange:
            return bigHall();
        case Move::none:
            break;
    }

    return before;
}
} // namespace ControlMoves
