// The UV list cache against the GL call recorder (defined in Simple2DSystemTest.cpp).

#include "Source/Texture/Utils/UVList_Cache.h"

#include <gtest/gtest.h>

#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"
#include "tests/Support/GLRecorder.h"

using namespace Ombrel;

namespace
{
// Each test starts with reset client state, an empty recorder and an empty singleton cache.
// Teardown clears the cache again, so no entries or buffers reach the next test.
struct UVListCache : public ::testing::Test
{
    void SetUp() override
    {
        g_clientState.Reset();
        GLRecorder::Reset();
        UVList_Cache::GetInstance().ClearCachedData();
    }
    void TearDown() override { UVList_Cache::GetInstance().ClearCachedData(); }

    // Builds a four-UV quad mesh of two triangles, with the opaque part from index 3. The hash is
    // the cache id.
    static SmartPtr<FakeTexture> Mesh(u32 hash)
    {
        SmartPtr<FakeTexture> t(new FakeTexture(1, 64, 64, true, hash));
        t->SetMesh({Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}, {0, 1, 2, 0, 2, 3}, 3);
        return t;
    }
};
} // namespace

TEST_F(UVListCache, OneDataAndOneBufferPerMesh)
{
    SmartPtr<FakeTexture> tex = Mesh(42);
    UVList_CacheData* first = UVList_Cache::GetInstance().GetCachedUVInformation(*tex);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GLRecorder::Count("glGenBuffers"), 1u);
    ASSERT_EQ(GLRecorder::Count("glBufferData"), 1u);
    // Four UVs of two floats each: 4 × 8 = 32 bytes.
    EXPECT_EQ(GLRecorder::Last("glBufferData")->I(1), 4 * 8);
    EXPECT_EQ(GLRecorder::Last("glBufferData")->I(3), GL_DYNAMIC_DRAW);
    EXPECT_NE(first->m_glClipperTreeVBO, 0u);
    EXPECT_EQ(first->m_glOldVBOSize, 4u);
    EXPECT_EQ(GLRecorder::GetState().boundArrayBuffer, 0u);

    GLRecorder::ClearCalls();
    EXPECT_EQ(UVList_Cache::GetInstance().GetCachedUVInformation(*tex), first);
    // A repeat lookup returns the same data without any GL call.
    EXPECT_EQ(GLRecorder::Calls().size(), 0u);

    // Another mesh with the same id gets the first mesh's data.
    SmartPtr<FakeTexture> twin(new FakeTexture(2, 32, 32, true, 42));
    // Entries are found by hash alone, so a different name and size still match.
    EXPECT_EQ(UVList_Cache::GetInstance().GetCachedUVInformation(*twin), first);

    // A clip that adds vertices re-uploads the whole list once, with the new count.
    _Plane<Vector2> p[1] = {_Plane<Vector2>(Vector2(1, 0), 0.5f)};
    u32 userIdx = 0;
    // The plane clips the quad and adds vertices. After the earlier ClearCalls, exactly one upload
    // of count × 8 bytes follows.
    first->GetClipperTree().GetIndices(p, 1, userIdx);
    ASSERT_EQ(GLRecorder::Count("glBufferData"), 1u);
    const size_t count = first->GetClipperTree().GetVertices().size();
    EXPECT_GT(count, 4u);
    EXPECT_EQ(GLRecorder::Last("glBufferData")->I(1), static_cast<int64_t>(count * 8));
    EXPECT_EQ(GLRecorder::Last("glBufferData")->data.size(), count * 8);
    EXPECT_EQ(first->m_glOldVBOSize, count);

    // Cleared: a fresh data object and buffer.
    UVList_Cache::GetInstance().ClearCachedData();
    // Clearing deletes the one buffer the entry held.
    EXPECT_EQ(GLRecorder::Count("glDeleteBuffers"), 1u);
    GLRecorder::ClearCalls();
    UVList_CacheData* fresh = UVList_Cache::GetInstance().GetCachedUVInformation(*tex);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GLRecorder::Count("glGenBuffers"), 1u);
    EXPECT_EQ(fresh->GetClipperTree().GetVertices().size(), 4u);
}

TEST_F(UVListCache, MeshWithoutTrianglesHasNoBuffer)
{
    // Without SetMesh there are no triangles, so no buffer is made and clipping yields nothing.
    SmartPtr<FakeTexture> tex(new FakeTexture(1, 64, 64, true, 7));
    UVList_CacheData* data = UVList_Cache::GetInstance().GetCachedUVInformation(*tex);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_glClipperTreeVBO, 0u);
    EXPECT_EQ(GLRecorder::Count("glGenBuffers"), 0u);
    _Plane<Vector2> p[1] = {_Plane<Vector2>(Vector2(1, 0), 0.5f)};
    u32 userIdx = 3;
    EXPECT_TRUE(data->GetClipperTree().GetIndices(p, 1, userIdx).empty());
    // The user index is reset to 0 even though the result is empty.
    EXPECT_EQ(userIdx, 0u);
}

TEST_F(UVListCache, EntriesAreBounded)
{
    SmartPtr<FakeTexture> tex = Mesh(1);
    // MaxEntries + 10 distinct ids are looked up, yet the count never rises above MaxEntries.
    for (u32 id = 1; id <= UVList_Cache::MaxEntries + 10; ++id)
    {
        SmartPtr<FakeTexture> t(new FakeTexture(1, 8, 8, true, id));
        EXPECT_NE(UVList_Cache::GetInstance().GetCachedUVInformation(*t), nullptr);
    }
    EXPECT_EQ(UVList_Cache::GetInstance().Count(), UVList_Cache::MaxEntries);
    // The data given from outside under an id already held stays with its owner.
    UVList_CacheData* held = UVList_Cache::GetInstance().GetCachedUVInformation(*tex);
    // The data lives on the stack, and neither it nor the null passed next replaces the held
    // entry.
    UVList_CacheData own(*tex);
    UVList_Cache::GetInstance().CacheUVInformation(*tex, &own);
    UVList_Cache::GetInstance().CacheUVInformation(*tex, nullptr);
    EXPECT_EQ(UVList_Cache::GetInstance().GetCachedUVInformation(*tex), held);
}
