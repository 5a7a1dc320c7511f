/*
 * Checks the process-wide MatrixManager from GetInstance without a GL context. Each stack resets
 * to identity, operations compose after what the stack already holds, RotZ turns degrees into
 * table units, and an upload clears the per-stack changed marks. Each test calls Reset first,
 * because the one instance keeps whatever earlier tests left on its stacks.
 */
#include "Source/Display/MatrixManager.h"
#include "Source/Math/EngineMath.h"

#include <gtest/gtest.h>

namespace
{

// Transforms a point by a matrix through MultVec44, so results are checked on actual points rather
// than on matrix entries.
Vector3 Apply(const Matrix44f& m, const Vector3& p)
{
    Vector3 out;
    Matrix44f::MultVec44(p, m, out);
    return out;
}

const MatrixManager::MatrixStackTypes kWorld = MatrixManager::MATRIXSTACK_WORLD;

} // namespace

TEST(MatrixManager, OneInstanceStartingAtIdentity)
{
    MatrixManager& mm = MatrixManager::GetInstance();
    EXPECT_EQ(&mm, &MatrixManager::GetInstance());
    mm.Reset(MatrixManager::MATRIXSTACK_TEXTURE);
    const Matrix44f& t = mm.GetCurrentMatrix(MatrixManager::MATRIXSTACK_TEXTURE);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(t.a[i], Matrix44f::Identity.a[i]);
    EXPECT_EQ(MatrixManager::MATRIXSTACK_MAX, 4);
}

TEST(MatrixManager, OperationsApplyAfterWhatIsOnTheStack)
{
    MatrixManager& mm = MatrixManager::GetInstance();
    mm.Reset(kWorld);
    // Scale then global translate: (1, 1, 0) becomes (2, 3, 0) and then (12, 3, 0), so the
    // translation applies after the scale already on the stack.
    mm.Scale(Vector3(2, 3, 1), kWorld);
    mm.TranslateGlobal(Vector3(10, 0, 0), kWorld);
    Vector3 p = Apply(mm.GetCurrentMatrix(kWorld), Vector3(1, 1, 0));
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, 3.0f);

    // 90 degrees is 16380 units (factor 182), read from the table: not an exact quarter turn.
    mm.Reset(kWorld);
    mm.TranslateGlobal(Vector3(1, 0, 0), kWorld);
    mm.RotZ(90.0f, kWorld);
    p = Apply(mm.GetCurrentMatrix(kWorld), Vector3(0, 0, 0));
    EXPECT_EQ(p.x, Math::CosIdx(16380));
    EXPECT_EQ(p.y, Math::SinIdx(16380));
    EXPECT_EQ(p.x, Math::sinTable[2047]);

    // Negative angles wrap modulo 65536.
    mm.Reset(kWorld);
    mm.TranslateGlobal(Vector3(1, 0, 0), kWorld);
    // -45 times 182 is -8190, which wraps to 65536 - 8190 = 57346, an angle whose sine is
    // negative.
    mm.RotZ(-45.0f, kWorld);
    p = Apply(mm.GetCurrentMatrix(kWorld), Vector3(0, 0, 0));
    EXPECT_EQ(p.y, Math::SinIdx(static_cast<u16>(65536 - 8190)));
    EXPECT_LT(p.y, 0.0f);
}

TEST(MatrixManager, UploadClearsTheChangedMarks)
{
    MatrixManager& mm = MatrixManager::GetInstance();
    mm.Reset(MatrixManager::MATRIXSTACK_VIEW);
    mm.Reset(MatrixManager::MATRIXSTACK_TEXTURE);
    EXPECT_TRUE(mm.HasChanged(MatrixManager::MATRIXSTACK_VIEW));
    // No GL context here: the calls go nowhere, the bookkeeping still runs.
    mm.UploadCurrentMatrices(true);
    EXPECT_FALSE(mm.HasChanged(MatrixManager::MATRIXSTACK_VIEW));
    EXPECT_FALSE(mm.HasChanged(MatrixManager::MATRIXSTACK_WORLD));
    EXPECT_FALSE(mm.HasChanged(MatrixManager::MATRIXSTACK_TEXTURE));
    // A scale by one still marks the stack changed: the operation counts whether or not the matrix
    // values differ.
    mm.Scale(Vector3(1, 1, 1), kWorld);
    EXPECT_TRUE(mm.HasChanged(kWorld));
}
