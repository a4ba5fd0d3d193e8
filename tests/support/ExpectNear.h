#pragma once

#include "common/Vec3.h"

#include <gtest/gtest.h>

namespace testing_support {

// Each component of `got` within `tolerance` of `want`; `what` names the value in a failure.
inline void expectNear(common::Vec3 got, common::Vec3 want, float tolerance = 1e-4f, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

inline void expectNear(common::Vec3 got, common::Vec3 want, const char* what) { expectNear(got, want, 1e-4f, what); }

} // namespace testing_support
