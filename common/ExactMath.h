#pragma once

// Float maths functions that give the same bits on every platform the game runs on.
//
// The C libraries of the desktop and of the browser build compute sinf, powf and the rest
// each in their own way, and their results differ in the last bit now and then; a physics
// world amplifies one such bit into a different run. These are computed in double
// precision with nothing but the operations IEEE 754 rounds exactly (+, -, *, /, sqrt), so
// they round the same everywhere, and they are correctly rounded but for rare cases within
// about 1e-14 (relative) of a halfway point between two floats. They follow the C standard's rules for
// zeros, infinities and NaNs.
//
// pow and sincos keep their last answers, per thread, by the arguments' bits.
//
// The executable also gives these as the C library's own names (CMathOverrides.cpp), so that
// its code and the physics library, compiled elsewhere, use them too.

namespace common::exact {

float sin(float x);
float cos(float x);
void sincos(float x, float& s, float& c);
float tan(float x);
float asin(float x);
float acos(float x);
float atan2(float y, float x);
float exp(float x);
float pow(float x, float y);

} // namespace common::exact
