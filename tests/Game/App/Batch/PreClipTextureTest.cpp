// Pre-clipping a texture's alpha mesh while loading: only edges inside the texture cut it,
// the whole texture clips nothing, a texture without a mesh is left alone. (The GL calls
// of the UV cache go to the recorder of this folder.)

#include <gtest/gtest.h>

#include "Game/App/GameHelpers.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Texture/Utils/UVList_Cache.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"

using namespace Ombrel;

TEST(PreClip, OnlyEdgesInsideTheTextureCutTheMesh)
{
    struct Case
    {
        float x0, x1, y0, y1;
        bool clipped;
    } cases[] = {{0, 1, 0, 1, false}, {1, 0, 1, 0, false}, {0.25f, 1, 0, 1, true}, {0.25f, 0.75f, 0.5f, 1, true},
                 {-1, 2, -1, 2, false}};
    for (const Case& c : cases)
    {
        UVList_Cache::GetInstance().ClearCachedData();
        FakeTexture* raw = new FakeTexture(7, 32, 32, true, 77);
        Texture2DPtr tex(raw);
        raw->SetMesh({Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}, {0, 1, 2, 0, 2, 3}, 6);
        PreClipTexture(tex, c.x0, c.x1, c.y0, c.y1);
        if (!c.clipped)
        {
            EXPECT_EQ(UVList_Cache::GetInstance().Count(), 0u) << c.x0 << " " << c.x1;
            continue;
        }
        ASSERT_EQ(UVList_Cache::GetInstance().Count(), 1u);
        EXPECT_GT(UVList_Cache::GetInstance().GetCachedUVInformation(*tex)->GetClipperTree().GetNodeCount(), 1u);
    }
    UVList_Cache::GetInstance().ClearCachedData();

    Texture2DPtr plain(new FakeTexture(8, 32, 32, true, 78));
    PreClipTexture(plain, 0.5f, 1, 0, 1);
    PreClipTexture(Texture2DPtr(), 0.5f, 1, 0, 1);
    EXPECT_EQ(UVList_Cache::GetInstance().Count(), 0u);
}
