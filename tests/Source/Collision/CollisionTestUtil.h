#pragma once
// Shared helpers of the collision tests.

#include "Source/Types/Vector3.h"

#include <gtest/gtest.h>

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const Vector3& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// A value no test writes: shows whether a call left the vector alone.
inline Vector3 Untouched()
{
    return Vector3(9.0f, -9.0f, 9.0f);
}

inline void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

inline Vector3 V(float x, float y, float z)
{
    return Vector3(x, y, z);
}
