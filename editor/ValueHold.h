#pragma once

/** A smoother for numbers that people read. Mode 0 shows a new maximum at once, keeps it for 30
    pushes, and then follows the largest value of each window of 8 pushes; mode 2 shows the mean
    of each window of 8 pushes. */
struct ValueHold
{
    static constexpr int holdPushes = 30;
    static constexpr int windowPushes = 8;

    int mode = 0;         // 0 = hold the maximum, 2 = average
    bool valid = false;   // a first value has been pushed
    float shown = 0.0f;   // the value to display
    float pending = 0.0f; // the largest value of the current window (mode 0)
    int holdTicks = 0;    // pushes left before `shown` may fall back
    int tickCount = 0;    // pushes in the current window
    float sum = 0.0f;     // running sum (mode 2)
    int sumCount = 0;     // values in `sum` (mode 2)

    void push (float value);
};
