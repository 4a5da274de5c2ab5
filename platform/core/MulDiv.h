#pragma once
#include "platform/core/WinTypes.h"

// a * b / c in 64-bit arithmetic, rounded half away from zero; -1 when c is 0
// or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);

// Conversion of a floating value to int that is defined for every input:
// truncates toward zero, NaN gives 0, values beyond the int range saturate.
int TruncToInt(double v);
