// The C library's float maths functions that the game and the physics library call, as
// the executable's own: on the desktop the physics library is a shared library, and the
// executable's definitions serve its references before the C library's do; in the browser
// everything is linked into one module, where these come before the C library's. So both
// builds compute the same bits (see ExactMath.h).
//
// No <cmath> or <math.h> here: their declarations of these names differ in small ways
// between C libraries (exception specifications), and would clash with these definitions.

#include "common/ExactMath.h"

extern "C" {

float sinf(float x) noexcept { return common::exact::sin(x); }
float cosf(float x) noexcept { return common::exact::cos(x); }
// Compilers join sinf and cosf of one argument into this.
void sincosf(float x, float* s, float* c) noexcept { common::exact::sincos(x, *s, *c); }
float tanf(float x) noexcept { return common::exact::tan(x); }
float asinf(float x) noexcept { return common::exact::asin(x); }
float acosf(float x) noexcept { return common::exact::acos(x); }
float atan2f(float y, float x) noexcept { return common::exact::atan2(y, x); }
float expf(float x) noexcept { return common::exact::exp(x); }
float powf(float x, float y) noexcept { return common::exact::pow(x, y); }

} // extern "C"
