// A small module for the pinning test: it pins itself when asked.
#include "update/ModulePin.h"

extern "C" __attribute__ ((visibility ("default"))) int velmorPinProbe (int pin)
{
    return pin != 0 ? (velmor::pinModuleContainingThisCode() ? 1 : 0) : 2;
}
