// Background layers: the tile range and its wrap, the one image a frame that all layers
// share, the wobble's angle, the freeze, the end of a layer, and the full pool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelBG.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"

namespace
{
// Each test starts from one loaded room. It has two 256×128 images written under the same
// 'bgt/row' prefix, and two background entries that both name that prefix. The first is a flat
// layer at priority 2. The second is at priority 1, with parallax speed 0.5 and a vertical wobble
// of 5.
class LevelBGTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two images of width 256 give each layer a row 512 wide, which
        // LayersShareOneImageLoadAFrame and the snapshot test both expect from GetTotalWidth.
        for (int i = 1; i <= 2; ++i)
        {
            const std::string path = "textures/bgt/row_" + std::to_string(i) + ".tex";
            SpriteTest::WriteAsset(path, "x");
            m_parts.Image(path, 256, 128);
        }
        LevelTest::Parts::Room("bgt_room.xml", LevelTest::RoomFile("chunkMaxSize='10' type='1'",
                                                                   "<background bgTexture='bgt/row' priority='2'/>"
                                                                   "<background bgTexture='bgt/row' priority='1' paralaxSpeed='0.5' "
                                                                   "vWobbleSize='5'/>"));
        m_parts.Load({{"bgt_room.xml", "1"}});
        // The tests read backgrounds[0] and backgrounds[1] from this room and pass its nameHash to
        // SetBackground, so each layer is tied to the room it came from.
        m_room = &LevelGeneration::chunks.front();
    }

    LevelTest::Parts m_parts;
    roomInfo* m_room = nullptr;
};

// In every case minX is −n·w/2 and maxX is n·w/2 − 1. For example, width 100 with n = 6 gives
// −300..299. Width 0 gives n = 2 and an empty range of 0..−1, with the maximum below the minimum.
TEST(LevelBGTiles, RowIsRepeatedAcrossTheScreenAndWraps)
{
    // The screen width of 480 is what the tile counts depend on: a 100-wide image needs 6 copies,
    // but a 512- or 480-wide one needs only 2.
    game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
    struct Case
    {
        u32 totalWidth;
        int n;
        float minX, maxX;
    } cases[] = {{512, 2, -512.0f, 511.0f}, {100, 6, -300.0f, 299.0f}, {0, 2, 0.0f, -1.0f}, {480, 2, -480.0f, 479.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.totalWidth);
        int n = 0;
        float minX = 0.0f, maxX = 0.0f;
        LevelBG::TileRange(c.totalWidth, n, minX, maxX);
        EXPECT_EQ(n, c.n);
        EXPECT_FLOAT_EQ(minX, c.minX);
        EXPECT_FLOAT_EQ(maxX, c.maxX);
    }
    // The wrap period is hi − lo + 1, and hi itself is kept. For example, 365 in [0, 360] wraps by
    // 361 to 4, while 360 in [0, 359] wraps to 0. A value inside the range, such as 100, is
    // returned unchanged.
    struct WrapCase
    {
        float v, lo, hi, wrapped;
    } wraps[] = {{512, -512, 511, -512}, {-513, -512, 511, 511}, {100, -512, 511, 100},
                 {360, 0, 359, 0},       {360, 0, 360, 360},     {365, 0, 360, 4}};
    for (const WrapCase& w : wraps)
        EXPECT_FLOAT_EQ(LevelBG::Wrap(w.v, w.lo, w.hi), w.wrapped) << w.v;
}

// Only one image is loaded per update across all layers, in list order. The first layer gets its
// two images on updates 1 and 2, the second layer gets its images on updates 3 and 4, and nothing
// further loads on update 5.
TEST_F(LevelBGTest, LayersShareOneImageLoadAFrame)
{
    m_parts.level->SetBackground(0, &m_room->backgrounds[0], m_room->nameHash);
    m_parts.level->SetBackground(1, &m_room->backgrounds[1], m_room->nameHash);
    ASSERT_EQ(m_parts.level->BackgroundCount(), 2);
    LevelBG* first = m_parts.level->Backgrounds().Head()->item;
    LevelBG* second = m_parts.level->Backgrounds().Tail()->item;
    const size_t expected[][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 2}};
    for (const auto& e : expected)
    {
        m_parts.level->UpdateBackgrounds();
        EXPECT_EQ(first->GetTextureCount(), e[0]);
        EXPECT_EQ(second->GetTextureCount(), e[1]);
        game_work.pBatch->Begin();
        m_parts.level->DrawBackground();
    }
    EXPECT_EQ(first->GetTotalWidth(), 512u);
    // Only the first layer uses backgrounds[0], so its first image's use count is 1 while the
    // layer is alive. EndedLayersLeaveOneAFrameTheLaterFirst checks that the count drops back to
    // 0.
    EXPECT_EQ(m_room->backgrounds[0].textures[0].useCount, 1);
    // Flat row: two passes of two images; wobbling: four quarters each, on a clipped screen.
    EXPECT_GT(game_work.pBatch->Quads(2).Size(), 0);
    EXPECT_LE(game_work.pBatch->Quads(2).Size(), 4);
    EXPECT_GT(game_work.pBatch->Quads(1).Size(), game_work.pBatch->Quads(2).Size());
}

// The wobble angle steps by 4 on each update and wraps at 360: 352 → 356 → 0 → 4. After
// FreezeGame, an update leaves both the angle and the scroll offset where they were.
TEST_F(LevelBGTest, WobbleAdvancesFourDegreesAndFreezeHoldsTheLayer)
{
    m_parts.level->SetBackground(1, &m_room->backgrounds[1], m_room->nameHash);
    LevelBG* layer = m_parts.level->Backgrounds().Head()->item;
    layer->SetWobbleAngle(352.0f);
    const float angles[] = {356.0f, 0.0f, 4.0f};
    for (float angle : angles)
    {
        m_parts.level->UpdateBackgrounds();
        EXPECT_FLOAT_EQ(layer->GetWobbleAngle(), angle);
    }
    const float scroll = layer->GetScrollOffset();
    EXPECT_LT(scroll, 0.0f);
    m_parts.level->FreezeGame(1.0f, 0.0f);
    game_work.pBatch->Begin();
    m_parts.level->DrawBackground();
    m_parts.level->UpdateBackgrounds();
    EXPECT_FLOAT_EQ(layer->GetWobbleAngle(), 4.0f);
    EXPECT_FLOAT_EQ(layer->GetScrollOffset(), scroll);
    // Images still come while frozen.
    EXPECT_EQ(layer->GetTextureCount(), 2u);
}

TEST_F(LevelBGTest, EndedLayersLeaveOneAFrameTheLaterFirst)
{
    m_parts.level->SetBackground(0, &m_room->backgrounds[0], m_room->nameHash);
    m_parts.level->SetBackground(1, &m_room->backgrounds[1], m_room->nameHash);
    LevelBG* first = m_parts.level->Backgrounds().Head()->item;
    m_parts.level->UpdateBackgrounds();
    EXPECT_EQ(m_parts.level->BackgroundCount(), 2);
    m_parts.level->GenerationCursor() = _Vector2<float>(100.0f, 0.0f);
    m_parts.level->TransitionOffBackgrounds();
    // The end at 100 + offset must fall below -(240 + 64).
    m_parts.level->SetOffset(_Vector2<float>(-404.5f, 0.0f));
    // While rewinding, a layer whose end is already off screen is kept. Both layers are still
    // there after this update.
    game_work.rewinding = 1;
    m_parts.level->UpdateBackgrounds();
    EXPECT_EQ(m_parts.level->BackgroundCount(), 2);
    game_work.rewinding = 0;
    // Only one ended layer leaves per update. The later one goes first, leaving Head as the first
    // layer; the next update removes that one too and returns its pool slot and image use.
    m_parts.level->UpdateBackgrounds();
    ASSERT_EQ(m_parts.level->BackgroundCount(), 1);
    EXPECT_EQ(m_parts.level->Backgrounds().Head()->item, first);
    m_parts.level->UpdateBackgrounds();
    EXPECT_EQ(m_parts.level->BackgroundCount(), 0);
    EXPECT_EQ(LevelBG::PoolUsed(), 0);
    EXPECT_EQ(m_room->backgrounds[0].textures[0].useCount, 0);
}

// The layer pool has 32 slots. The extra SetBackground calls build nothing, the class's operator
// new returns null instead of throwing, and DeleteBackgrounds frees every slot.
TEST_F(LevelBGTest, FullPoolBuildsNoLayer)
{
    for (int i = 0; i < 40; ++i)
        m_parts.level->SetBackground(0, &m_room->backgrounds[0], m_room->nameHash);
    EXPECT_EQ(m_parts.level->BackgroundCount(), 32);
    EXPECT_EQ(LevelBG::PoolUsed(), 32);
    void* none = LevelBG::operator new(sizeof(LevelBG));
    EXPECT_EQ(none, nullptr);
    m_parts.level->DeleteBackgrounds();
    EXPECT_EQ(LevelBG::PoolUsed(), 0);
}

TEST_F(LevelBGTest, SnapshotRecordRestoresTheLayerWithItsWholeRow)
{
    m_parts.level->GenerationCursor() = _Vector2<float>(-50.0f, 0.0f);
    m_parts.level->SetBackground(1, &m_room->backgrounds[1], m_room->nameHash);
    LevelBG* layer = m_parts.level->Backgrounds().Head()->item;
    layer->SetEndPosition(700.0f);
    layer->SetScrollOffset(-33.0f);
    layer->SetWobbleAngle(90.0f);
    // The saved record carries the scroll offset and wobble angle. A restored layer comes back
    // with both images loaded and its 512-wide row, without any update running.
    ASSERT_TRUE(SpriteTest::SaveRecord("layer.rec", *layer));
    LevelBG restored;
    ASSERT_TRUE(SpriteTest::LoadRecord("layer.rec", restored));
    EXPECT_FLOAT_EQ(restored.GetScrollOffset(), -33.0f);
    EXPECT_FLOAT_EQ(restored.GetWobbleAngle(), 90.0f);
    EXPECT_EQ(restored.GetTextureCount(), 2u);
    EXPECT_EQ(restored.GetTotalWidth(), 512u);
    // A record cut short is refused.
    std::vector<u8> bytes(39, 0);
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("short.rec", bytes, bytes.size()));
    LevelBG cut;
    EXPECT_FALSE(SpriteTest::LoadRecord("short.rec", cut));
    // SaveState refuses a null target and returns false.
    EXPECT_FALSE(cut.SaveState(nullptr));
}
}
