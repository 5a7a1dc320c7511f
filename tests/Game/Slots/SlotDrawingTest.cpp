// A reel's drawing: the vertical clip of its symbols to the window, covering on a lucky
// spin and the staggered reveal, read from the sprites it hands the 2D system.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/Slots/Slot.h"
#include "Source/Display/Simple2DSystem.h"
#include "tests/Game/Slots/SlotTestSupport.h"

using SlotTest::Entry;
using SlotTest::Reel;

namespace
{
    // One drawn sprite: its texture and a copy of its quad, taken before the 2D system's caches
    // are reused by the next frame.
    struct SlotDrawnQuad
    {
        const Ombrel::Texture2D* texture;
        Ombrel::QuadDrawingCache quad;
    };

    class SlotDrawing : public SlotTest::SlotFixture
    {
    protected:
        void SetUp() override
        {
            SlotTest::SlotFixture::SetUp();
            int sizes[2] = {64, 64};
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
            Ombrel::Simple2DSystem::Init(2, sizes);
            // Four symbol types with equal weights of 5, so Randomise has no other probability
            // table to draw from.
            Slot::probabilities = {Entry(COINS_100, 5), Entry(COINS_500, 5), Entry(TOKENS, 5), Entry(REVIVE, 5)};
        }
        void TearDown() override
        {
            Ombrel::Simple2DSystem::StartFrame();
            Ombrel::Simple2DSystem::Destroy();
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
            SlotTest::SlotFixture::TearDown();
        }

        // The sprites of one drawn frame of the reel.
        static std::vector<SlotDrawnQuad> DrawFrame(Reel& reel)
        {
            // A new frame is started first, so only this draw's sprites are in the caches read
            // below.
            Ombrel::Simple2DSystem::StartFrame();
            reel.Draw(_Vector2<float>(0.0f, 0.0f));
            std::vector<SlotDrawnQuad> quads;
            const Ombrel::Simple2DSystem::TransformGroup& group = Ombrel::Simple2DSystem::GetInstance().Groups()[0];
            // Both the blended and the opaque caches of the first transform group are read, so a
            // sprite is found whichever list it went to.
            for (const Ombrel::Simple2DSystem::DrawCacheList* list : {&group.drawCache, &group.opaqueCache})
                for (const Ombrel::Simple2DSystem::DrawCache* c = list->Begin(); c != list->End(); ++c)
                    quads.push_back(SlotDrawnQuad{c->tex.GetPtr(), *c->quadData});
            return quads;
        }

        // The sprite at the window centre, or null.
        static const SlotDrawnQuad* Centre(const std::vector<SlotDrawnQuad>& quads, float x)
        {
            // The centre is matched by exact coordinates: the reel's x, and y = −24, the vertical
            // centre of a reel at the origin.
            for (const SlotDrawnQuad& q : quads)
                if (q.quad.trans.x == x && q.quad.trans.y == -24.0f)
                    return &q;
            return nullptr;
        }

        // A reel stopped with every position covered, as a lucky spin leaves it.
        static void StopLucky(Reel& reel)
        {
            // The lucky flags, offset 0 and stopped phase give a reel that Uncover accepts and
            // whose centre sits exactly at −24.
            reel.SetLucky(true, true);
            reel.m_stripOffset = 0.0f;
            reel.m_stopPhase = Slot::STOP_PHASE_STOPPED;
        }
    };
}

TEST_F(SlotDrawing, SymbolsAreCutToTheWindowWithTheirTextureRange)
{
    struct Case
    {
        const char* what;
        float y;
        float height;
        bool drawn;
        float y1;
        float height1;
        float vTop;
        float vBottom;
    };
    // The window of a machine at the origin reaches from 64 down to -112.
    const Case cases[] = {
        {"inside", -24.0f, 80.0f, true, -24.0f, 80.0f, 0.0f, 1.0f},
        {"60 above the centre", 36.0f, 80.0f, true, 30.0f, 68.0f, 0.15f, 1.0f},
        {"low edge", -104.0f, 80.0f, true, -88.0f, 48.0f, 0.0f, 0.6f},
        {"both edges", -24.0f, 200.0f, true, -24.0f, 176.0f, 0.06f, 0.94f},
        {"wholly below", -200.0f, 80.0f, false, -200.0f, 80.0f, 0.0f, 1.0f},
        {"wholly above", 105.0f, 80.0f, false, 105.0f, 80.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        // The rectangle runs from 64 at the top to −112 at the bottom, and across the whole
        // 480-wide screen.
        Ombrel::OmbrelRectangleT<float> clip(-240.0f, 64.0f, 240.0f, -112.0f);
        _Vector2<float> position(-56.0f, c.y);
        _Vector2<float> size(80.0f, c.height);
        float vTop = 0.0f;
        float vBottom = 1.0f;
        EXPECT_EQ(Slot::UpdateCoords(&position, &size, &vTop, &vBottom, &clip), c.drawn) << c.what;
        // Worked case "60 above": y 36 with height 80 spans 76 to −4. Cutting 12 at the top gives
        // height 68 and centre (64 − 4)/2 = 30, and vTop moves by 12/80 = 0.15.
        EXPECT_FLOAT_EQ(position.y, c.y1) << c.what;
        EXPECT_FLOAT_EQ(size.y, c.height1) << c.what;
        EXPECT_NEAR(vTop, c.vTop, 1e-6f) << c.what;
        // "Low edge": −64 to −144 loses 32 below −112, giving height 48, centre −88 and vBottom 1
        // − 32/80 = 0.6. "Both edges" loses 12 at each end, giving 0.06 and 0.94.
        EXPECT_NEAR(vBottom, c.vBottom, 1e-6f) << c.what;
        EXPECT_FLOAT_EQ(size.x, 80.0f) << c.what << ": never cut sideways";
    }
    // Sideways out of the screen-wide window is outside; no window accepts anything.
    Ombrel::OmbrelRectangleT<float> clip(-240.0f, 64.0f, 240.0f, -112.0f);
    _Vector2<float> position(-300.0f, -24.0f);
    _Vector2<float> size(80.0f, 80.0f);
    float vTop = 0.0f;
    float vBottom = 1.0f;
    // A sprite spanning −340 to −260 lies left of −240, so it is rejected and nothing drawn.
    EXPECT_FALSE(Slot::UpdateCoords(&position, &size, &vTop, &vBottom, &clip));
    // With no clip rectangle every sprite is drawn, and its values are left as they were.
    EXPECT_TRUE(Slot::UpdateCoords(&position, &size, &vTop, &vBottom, nullptr));
}

TEST_F(SlotDrawing, AStandingReelShowsItsCentreSymbolAndTheCutNeighbours)
{
    for (int r = 0; r < 3; ++r)
    {
        Reel reel(r);
        // A reel gone before releases the shared pictures.
        Slot::LoadPictures();
        reel.SetStrip({0, 1, 2, 7, 6, 0, 1, 2});
        // The strip's centre is set directly at index 3, with offset 0, so position 3 sits exactly
        // at the window centre.
        reel.m_index = 3;
        const float x = reel.GetPosition().x;
        // The reels stand 120 apart, starting at −176.
        EXPECT_FLOAT_EQ(x, -176.0f + 120.0f * r);
        EXPECT_FLOAT_EQ(reel.GetPosition().y, -24.0f);
        const std::vector<SlotDrawnQuad> quads = DrawFrame(reel);
        ASSERT_EQ(quads.size(), 3u) << "the centre and its two neighbours";
        const SlotDrawnQuad* centre = Centre(quads, x);
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->texture, Slot::m_slotTexture[TOKENS].GetPtr());
        EXPECT_FLOAT_EQ(centre->quad.scale.x, 80.0f);
        EXPECT_FLOAT_EQ(centre->quad.scale.y, 80.0f);
        for (const SlotDrawnQuad& q : quads)
        {
            // Every drawn sprite, after clipping, lies within the window from 64 down to −112.
            EXPECT_LE(q.quad.trans.y + q.quad.scale.y / 2.0f, 64.0f + 1e-4f);
            EXPECT_GE(q.quad.trans.y - q.quad.scale.y / 2.0f, -112.0f - 1e-4f);
            if (&q == centre)
                continue;
            // Above the centre: position 2, 81 up (the strip's period is 641, not 640);
            // below: position 4, 80 down.
            const bool above = q.quad.trans.y > 0.0f;
            // The neighbour above at y 57 spans 97 to 17, cut to 47 high. The one below at −104
            // spans −64 to −144, cut to 48, as in the low-edge case.
            EXPECT_FLOAT_EQ(q.quad.scale.y, above ? 47.0f : 48.0f);
            const int type = above ? COINS_1000 : REVIVE;
            EXPECT_EQ(q.texture, Slot::m_slotTexture[type].GetPtr());
        }
    }
}

TEST_F(SlotDrawing, ALuckySpinCoversWhatLeavesTheWindowAndAnOrdinaryOneClearsIt)
{
    Reel reel(0);
    reel.Randomise(true);
    reel.Start();
    // One hundred twenty updates, each followed by a draw, run the spin to its stop before the
    // sprites are checked.
    for (int n = 0; n < 120; ++n)
    {
        reel.Update();
        DrawFrame(reel);
    }
    std::vector<SlotDrawnQuad> quads = DrawFrame(reel);
    ASSERT_FALSE(quads.empty());
    // A lucky spin leaves every sprite in the window covered with the lucky picture. A covered
    // reel is not yet revealing until Uncover is called.
    for (const SlotDrawnQuad& q : quads)
        EXPECT_EQ(q.texture, Slot::m_luckyTexture.GetPtr());
    EXPECT_FALSE(reel.IsUncovering()) << "lucky, so not revealing";

    // The same reel spun again without luck must draw no lucky picture at all.
    reel.Randomise(false);
    reel.Start();
    for (int n = 0; n < 120; ++n)
    {
        reel.Update();
        DrawFrame(reel);
    }
    quads = DrawFrame(reel);
    for (const SlotDrawnQuad& q : quads)
        EXPECT_NE(q.texture, Slot::m_luckyTexture.GetPtr());
}

TEST_F(SlotDrawing, TheRevealFlipsEachCentreInTurnOnlyInDrawnFrames)
{
    Reel reels[3] = {Reel(0), Reel(1), Reel(2)};
    for (Reel& reel : reels)
    {
        StopLucky(reel);
        EXPECT_FALSE(reel.IsUncovering());
        reel.Uncover();
        EXPECT_TRUE(reel.IsUncovering());
    }
    // Updates without drawing never move the reveal on.
    for (int n = 0; n < 120; ++n)
        for (Reel& reel : reels)
            reel.Update();
    // The reveal's timer moves only in Draw, so after 120 update-only frames every reel is still
    // revealing.
    for (Reel& reel : reels)
        EXPECT_TRUE(reel.IsUncovering());

    // For each reel: the first frame whose centre is narrower than 80, the first whose centre
    // shows the symbol, and the first where the reveal is over.
    int flipStart[3] = {-1, -1, -1};
    int symbolShown[3] = {-1, -1, -1};
    int uncovered[3] = {-1, -1, -1};
    // Sixty drawn frames (one second) cover the latest reel's end, at about frame 48.
    for (int frame = 1; frame <= 60; ++frame)
    {
        for (int r = 0; r < 3; ++r)
        {
            const std::vector<SlotDrawnQuad> quads = DrawFrame(reels[r]);
            const SlotDrawnQuad* centre = Centre(quads, reels[r].GetPosition().x);
            ASSERT_NE(centre, nullptr) << frame;
            if (flipStart[r] < 0 && centre->quad.scale.x < 80.0f)
                flipStart[r] = frame;
            if (symbolShown[r] < 0 && centre->texture != Slot::m_luckyTexture.GetPtr())
                symbolShown[r] = frame;
            if (uncovered[r] < 0 && !reels[r].IsUncovering())
                uncovered[r] = frame;
            // The neighbours keep the lucky picture.
            for (const SlotDrawnQuad& q : quads)
                if (&q != centre)
                {
                    EXPECT_EQ(q.texture, Slot::m_luckyTexture.GetPtr());
                }
        }
    }
    // Frames of 1/60 s: the flip starts at 0.2667, 0.4 and 0.5333 s, shows the symbol
    // 0.1333 s later and ends 0.2667 s after its start (one frame of float slack).
    const int starts[3] = {16, 24, 32};
    // The reels start 8 frames (0.1333 s) apart, at frames 16, 24 and 32. Each swaps picture 8
    // frames after its start and finishes 16 frames after it.
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_GE(flipStart[r], starts[r]) << "reel " << r;
        EXPECT_LE(flipStart[r], starts[r] + 2) << "reel " << r;
        EXPECT_GE(symbolShown[r], starts[r] + 8) << "reel " << r;
        EXPECT_LE(symbolShown[r], starts[r] + 9) << "reel " << r;
        EXPECT_GE(uncovered[r], starts[r] + 16) << "reel " << r;
        EXPECT_LE(uncovered[r], starts[r] + 17) << "reel " << r;
    }
    // The third reel ends at 32 + 16 = 48 frames, which is 0.8 s.
    EXPECT_NEAR(uncovered[2] / 60.0f, 0.8f, 1.0f / 30.0f) << "reel 2 reveals for 0.8 s";
}

TEST_F(SlotDrawing, MidFlipTheCentreIsNarrowedBySineOfItsProgress)
{
    struct Case
    {
        float timer;
        bool lucky;
    };
    // Each timer is one frame short because the draw moves it on by 1/60 s first. The two
    // resulting times sit symmetrically around the picture swap.
    const Case cases[] = {{0.06666667f - 1.0f / 60.0f, true}, {0.2f - 1.0f / 60.0f, false}};
    for (const Case& c : cases)
    {
        Reel reel(0);
        Slot::LoadPictures();
        StopLucky(reel);
        reel.Uncover();
        reel.m_uncoverTimer = c.timer;
        const std::vector<SlotDrawnQuad> quads = DrawFrame(reel);
        const SlotDrawnQuad* centre = Centre(quads, -176.0f);
        ASSERT_NE(centre, nullptr);
        // At both times the width factor is 1 − √0.5, about 23.4 wide, once while still lucky and
        // once showing the symbol.
        EXPECT_NEAR(centre->quad.scale.x, 80.0f * (1.0f - std::sqrt(0.5f)), 0.01f) << c.timer;
        EXPECT_EQ(centre->texture == Slot::m_luckyTexture.GetPtr(), c.lucky) << c.timer;
    }
    // An ordinary spin has nothing to reveal.
    Reel plain(1);
    // A reel that was never stopped lucky has nothing covered, so Uncover does not start a reveal.
    plain.Uncover();
    EXPECT_FALSE(plain.IsUncovering());
}
