// The prize legend and its keys: amounts and texts, the vertical clip of icons and frame,
// the grid and scroll limit, the slide, the touches that open and close it, and dragging,
// coasting and springing back of the list.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/App/Touch.h"
#include "Game/Slots/Slot.h"
#include "Game/Slots/SlotLegend.h"
#include "Game/Slots/SlotLegendKey.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Input/InputEvent.h"
#include "tests/Game/Slots/SlotTestSupport.h"
#include "tests/Support/HeadlessGL.h"

using SlotTest::Entry;

namespace
{
    // Using-declarations lift the legend's protected textures and scroll state into public view,
    // so the tests can read them and set the scroll and its speed directly before an update.
    class SlotLegendProbe : public SlotLegend
    {
    public:
        using SlotLegend::m_backingTexture;
        using SlotLegend::m_blankTexture;
        using SlotLegend::m_scroll;
        using SlotLegend::m_scrollVelocity;
    };

    class SlotLegendFixture : public SlotTest::SlotFixture
    {
    protected:
        void SetUp() override
        {
            // ASSERT inside SetUp returns from SetUp at once, so without a context the base
            // fixture is never set up and the test body does not run.
            ASSERT_TRUE(HeadlessGL::Ensure());
            SlotTest::SlotFixture::SetUp();
            // Equal nonzero weights give a key to every type that qualifies; the grid test then
            // zeroes single entries to drop keys.
            for (int type = 0; type < NUM_SLOT_TYPES; ++type)
                Slot::probabilities.push_back(Entry(type, 5));
            ReleaseAll();
        }
        void TearDown() override
        {
            ReleaseAll();
            SlotTest::SlotFixture::TearDown();
        }

        static void Touching(int slot, float x, float y, bool contact) { SlotTest::Touching(slot, x, y, contact); }
        static void ReleaseAll() { SlotTest::ReleaseTouches(); }
        // A tap: pressed at (x, y), optionally moved to (x2, y2), then released; the legend
        // updated each frame.
        static void Tap(SlotLegend& legend, float x, float y, float x2, float y2)
        {
            // The press and the move each get their own legend update, so the legend sees where
            // the touch began apart from where it went; the miss cases depend on that split.
            Touching(0, x, y, true);
            legend.Update(_Vector2<float>(0.0f, 0.0f));
            Touching(0, x2, y2, true);
            legend.Update(_Vector2<float>(0.0f, 0.0f));
            // No Touching call is made in these frames, so updating touch 0 on its own carries the
            // release that the legend reacts to.
            for (int n = 0; n < 3; ++n)
            {
                game_work.touch[0].Update();
                legend.Update(_Vector2<float>(0.0f, 0.0f));
            }
        }
        static void Settle(SlotLegend& legend)
        {
            // Sixty frames cover the slide, at 40 % of the way a frame, and the scroll's coasting
            // and spring-back, so callers can assert resting states afterward.
            for (int n = 0; n < 60; ++n)
                legend.Update(_Vector2<float>(0.0f, 0.0f));
        }
        static void Open(SlotLegend& legend)
        {
            // With the closed offset at -208 the tap lands at -148, on the strip, which the miss
            // cases show reaches at least from c + 60 to c + 96.
            const float c = SlotLegend::ClosedOffset();
            Tap(legend, 0.0f, c + 60.0f, 0.0f, c + 60.0f);
            Settle(legend);
            // This ASSERT leaves only Open itself; the calling test keeps running, so a failed
            // open also shows up as later failures.
            ASSERT_EQ(legend.GetState(), SlotLegend::LEGEND_OPEN);
        }
    };
}

TEST_F(SlotLegendFixture, KeysFormatTheirAmountIntoTheirText)
{
    struct Case
    {
        int type;
        int amount;
    };
    const Case cases[] = {{COINS_100, 100}, {COINS_500, 500}, {COINS_1000, 1000}, {TOKENS, 3},
                          {EXPLOSION2, 0},  {REVIVE, 0},      {DOUBLE_COINS, 0},  {SLOT_SHOP_ITEM_BOMB, 0}};
    for (const Case& c : cases)
    {
        // Amounts follow from the type alone; types that pay no coins or tokens report 0.
        SlotLegendKey key(c.type, 0, 0);
        EXPECT_EQ(key.GetAmount(), c.amount) << c.type;
        EXPECT_EQ(key.GetText(), nullptr) << "a new key holds no text";
    }
    struct Format
    {
        const char* format;
        size_t size;
        const char* expected;
    };
    // Only the first %i takes the amount, %% becomes one %, other specifiers such as %s and %n are
    // copied as they stand, and output stops at size - 1 with a terminator: "%i coins" with size 6
    // gives "500 c", size 3 gives "50".
    const Format formats[] = {{"%i coins", 512, "500 coins"},
                              {"Extra tokens", 512, "Extra tokens"},
                              {"%s then %i", 512, "%s then 500"},
                              {"100%% %i %i", 512, "100% 500 %i"},
                              {"%n%i", 512, "%n500"},
                              {"%i coins", 6, "500 c"},
                              {"%i", 3, "50"}};
    for (const Format& f : formats)
    {
        char out[512];
        // Prefilling with 'x' keeps leftover bytes from matching by chance, so a missing
        // terminator makes the comparison fail.
        std::memset(out, 'x', sizeof(out));
        SlotLegendKey::FormatAmount(f.format, 500, out, f.size);
        EXPECT_STREQ(out, f.expected) << f.format;
    }
}

TEST_F(SlotLegendFixture, TheClipCutsIconsAndFramePiecesInProportion)
{
    struct Case
    {
        const char* what;
        float y;
        float height;
        bool drawn;
        float y1;
        float height1;
        float v0;
        float v1;
    };
    // Clip from 100 down to -100.
    const Case cases[] = {
        {"top 10 above", 90.0f, 40.0f, true, 85.0f, 30.0f, 0.25f, 1.0f},
        {"flipped, top 10 above", 90.0f, -40.0f, true, 85.0f, -30.0f, 0.0f, 0.75f},
        {"bottom 10 below", -90.0f, 40.0f, true, -85.0f, 30.0f, 0.0f, 0.75f},
        {"both edges", 0.0f, 400.0f, true, 0.0f, 200.0f, 0.25f, 0.75f},
        {"inside", 0.0f, 40.0f, true, 0.0f, 40.0f, 0.0f, 1.0f},
        {"wholly above", 121.0f, 40.0f, false, 121.0f, 40.0f, 0.0f, 1.0f},
        {"wholly below", -121.0f, 40.0f, false, -121.0f, 40.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Ombrel::OmbrelRectangleT<float> clip(-50.0f, 100.0f, 50.0f, -100.0f);
        // Position is the quad's centre: at y 90 and height 40 it covers 70 to 110; the 10 above
        // the clip's top of 100 are cut, leaving 70 to 100, centre 85, height 30, and v0 moves by
        // 10 / 40 = 0.25.
        _Vector2<float> position(0.0f, c.y);
        _Vector2<float> size(40.0f, c.height);
        float v0 = 0.0f;
        float v1 = 1.0f;
        // A quad wholly outside returns false and keeps position, size and texture range
        // unchanged; with a negative (flipped) height the top cut comes off v1 instead of v0.
        EXPECT_EQ(SlotLegendKey::UpdateTextureData(&position, &size, &v0, &v1, &clip), c.drawn) << c.what;
        EXPECT_FLOAT_EQ(position.y, c.y1) << c.what;
        EXPECT_FLOAT_EQ(size.y, c.height1) << c.what;
        EXPECT_NEAR(v0, c.v0, 1e-6f) << c.what;
        EXPECT_NEAR(v1, c.v1, 1e-6f) << c.what;
    }
    // Sideways the clip only rejects: at x ±71 a 40-wide quad reaches no nearer than 51, past the
    // sides at ±50, so it is dropped.
    for (float x : {-71.0f, 71.0f})
    {
        Ombrel::OmbrelRectangleT<float> clip(-50.0f, 100.0f, 50.0f, -100.0f);
        _Vector2<float> position(x, 0.0f);
        _Vector2<float> size(40.0f, 40.0f);
        float v0 = 0.0f;
        float v1 = 1.0f;
        EXPECT_FALSE(SlotLegendKey::UpdateTextureData(&position, &size, &v0, &v1, &clip)) << x;
    }
}

TEST_F(SlotLegendFixture, KeysFillTwoColumnsOfTheTypesThatCanComeUpOnce)
{
    EXPECT_FLOAT_EQ(SlotLegend::ClosedOffset(), -208.0f);
    {
        SlotLegend legend;
        ASSERT_EQ(legend.GetKeys().size(), 13u);
        // Thirteen keys in two columns make seven rows; four fit the window, and three more rows
        // 50 apart give the 150 limit.
        EXPECT_FLOAT_EQ(legend.GetScrollLimit(), 150.0f) << "three rows beyond the four shown";
        // Keys fill left then right along each row: key 12 starts row 6 in the left column, 6 × 50
        // below the first row's 18, so at -282.
        EXPECT_FLOAT_EQ(legend.GetKeys()[12]->GetPosition().x, -180.0f);
        EXPECT_FLOAT_EQ(legend.GetKeys()[12]->GetPosition().y, -282.0f);
        EXPECT_FLOAT_EQ(legend.GetKeys()[1]->GetPosition().x, 44.0f);
    }
    // Weight 0 gets no key; the keys close up in type order; later weights change nothing.
    Slot::probabilities[1].probability = 0;
    Slot::probabilities[6].probability = 0;
    SlotLegend legend;
    ASSERT_EQ(legend.GetKeys().size(), 11u);
    // With types 1 and 6 gone, index 1 holds the key for type 2, and it still takes the right
    // column at x 44.
    EXPECT_EQ(legend.GetKeys()[1]->GetType(), COINS_1000);
    EXPECT_FLOAT_EQ(legend.GetKeys()[1]->GetPosition().x, 44.0f);
    EXPECT_EQ(legend.GetKeys()[5]->GetType(), TOKENS);
    Slot::ResetProbabilities();
    // The legend does not rebuild its keys when the weights change after it was made.
    EXPECT_EQ(legend.GetKeys().size(), 11u);

    // Four rows or fewer fit the window: the list rests at 0.
    Slot::probabilities.resize(7);
    // Seven entries give at most four rows, so nothing lies beyond the window and the limit is 0.
    SlotLegend shortList;
    EXPECT_FLOAT_EQ(shortList.GetScrollLimit(), 0.0f);
}

TEST_F(SlotLegendFixture, ATapOnTheStripSlidesTheLegendUpAndATouchOffTheListSlidesItDown)
{
    SlotLegend legend;
    // Keys carry text once the legend is loaded and opened, and none again after UnloadText.
    legend.LoadText();
    EXPECT_FALSE(legend.IsActive());
    EXPECT_EQ(legend.GetSlidingPercent(), 0.0f);
    const float c = SlotLegend::ClosedOffset();

    // Touches that do not open it: off the strip throughout, moved out before release, or
    // already down when they slid onto the strip.
    struct Miss
    {
        const char* what;
        float x;
        float y;
        float x2;
        float y2;
    };
    // The strip's top lies between c + 96, which opens, and c + 97, which does not; a touch must
    // both begin and end on the strip, so one that began above and slid on is ignored.
    const Miss misses[] = {{"above the strip", 0.0f, c + 100.0f, 0.0f, c + 97.0f},
                           {"moved above it", 0.0f, c + 60.0f, 0.0f, c + 97.0f},
                           {"moved off to the right", 0.0f, c + 60.0f, 123.0f, c + 60.0f},
                           {"right of the arrows", 200.0f, c + 60.0f, 123.0f, c + 60.0f},
                           {"slid onto the strip from above", 0.0f, c + 100.0f, 0.0f, c + 60.0f}};
    for (const Miss& m : misses)
    {
        // All misses go to the same legend, so one that wrongly opens it also fails the cases
        // after it.
        Tap(legend, m.x, m.y, m.x2, m.y2);
        EXPECT_EQ(legend.GetState(), SlotLegend::LEGEND_CLOSED) << m.what;
    }
    // Released a little below the screen edge still counts.
    Tap(legend, -232.0f, c + 96.0f, -100.0f, c - 228.0f);
    EXPECT_EQ(legend.GetState(), SlotLegend::LEGEND_OPENING);
    EXPECT_TRUE(legend.IsActive());
    float last = legend.GetOffset().y;
    int frames = 0;
    // The 100-frame cap keeps a slide that never finishes from hanging the test.
    while (legend.GetState() == SlotLegend::LEGEND_OPENING && frames < 100)
    {
        legend.Update(_Vector2<float>(0.0f, 0.0f));
        EXPECT_GE(legend.GetOffset().y, last);
        last = legend.GetOffset().y;
        ++frames;
    }
    EXPECT_EQ(legend.GetState(), SlotLegend::LEGEND_OPEN);
    EXPECT_EQ(legend.GetSlidingPercent(), 1.0f);
    EXPECT_GT(frames, 5) << "40 % of the way a frame";
    for (SlotLegendKey* key : legend.GetKeys())
        EXPECT_NE(key->GetText(), nullptr);

    // A touch on the list keeps it open; one on the title strip above the list closes it.
    Tap(legend, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(legend.GetState(), SlotLegend::LEGEND_OPEN);
    // Pressed at y 47, above the list's window, and released over the list at 0: the press point
    // decides, and the legend starts closing.
    Tap(legend, 0.0f, 47.0f, 0.0f, 0.0f);
    EXPECT_EQ(legend.GetState(), SlotLegend::LEGEND_CLOSING);
    Settle(legend);
    EXPECT_EQ(legend.GetState(), SlotLegend::LEGEND_CLOSED);
    EXPECT_EQ(legend.GetSlidingPercent(), 0.0f);

    // Unloading leaves it closed at once from any state.
    Open(legend);
    // UnloadText skips the slide: the state is closed and the offset back at the closed offset
    // straight away.
    legend.UnloadText();
    EXPECT_FALSE(legend.IsActive());
    EXPECT_EQ(legend.GetOffset().y, c);
    for (SlotLegendKey* key : legend.GetKeys())
        EXPECT_EQ(key->GetText(), nullptr);
}

TEST_F(SlotLegendFixture, TheListDragsCoastsAndSpringsBackWithinItsLimits)
{
    SlotLegendProbe legend;
    legend.LoadText();
    Open(legend);
    const float limit = legend.GetScrollLimit();

    // Resting within 8 units does not scroll; the drag starts at the screen's very centre,
    // which is a point like any other.
    Touching(0, 0.0f, 0.0f, true);
    legend.Update(_Vector2<float>(0.0f, 0.0f));
    Touching(0, 0.0f, 8.0f, true);
    legend.Update(_Vector2<float>(0.0f, 0.0f));
    // A move of 8 from the press stays within the dead zone, so the scroll remains 0.
    EXPECT_EQ(legend.m_scroll.y, 0.0f);
    // Beyond it, the list follows the finger.
    Touching(0, 0.0f, 20.0f, true);
    legend.Update(_Vector2<float>(0.0f, 0.0f));
    // Past the dead zone the list follows the full distance from the press, 20, not the 12 beyond
    // the zone.
    EXPECT_FLOAT_EQ(legend.m_scroll.y, 20.0f);
    Touching(0, 10.0f, 30.0f, true);
    legend.Update(_Vector2<float>(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(legend.m_scroll.y, 30.0f);
    // Sideways movement is ignored; the speed is the last frame's step, 30 - 20 = 10.
    EXPECT_FLOAT_EQ(legend.m_scrollVelocity, 10.0f);
    // Released: it coasts on, slowing by 0.85 a frame.
    ReleaseAll();
    legend.Update(_Vector2<float>(0.0f, 0.0f));
    const float coast = legend.m_scroll.y;
    EXPECT_GT(coast, 30.0f);
    Settle(legend);
    // Coasting keeps adding the decaying speed, so the list ends beyond the first coasting frame
    // yet not beyond the limit.
    EXPECT_GT(legend.m_scroll.y, coast);
    EXPECT_LE(legend.m_scroll.y, limit);

    // Past the bottom limit the finger moves it a quarter; released, it springs back.
    legend.m_scroll.y = 0.0f;
    legend.m_scrollVelocity = 0.0f;
    Touching(0, 10.0f, 0.0f, true);
    legend.Update(_Vector2<float>(0.0f, 0.0f));
    Touching(0, 10.0f, -40.0f, true);
    legend.Update(_Vector2<float>(0.0f, 0.0f));
    // The finger moves 40 below 0, and below the limit only a quarter counts, so the list sits at
    // -10.
    EXPECT_FLOAT_EQ(legend.m_scroll.y, -10.0f);
    // A drag held still for more than 8 frames leaves no coasting speed.
    for (int n = 0; n < 9; ++n)
    {
        Touching(0, 10.0f, -40.0f, true);
        legend.Update(_Vector2<float>(0.0f, 0.0f));
    }
    EXPECT_EQ(legend.m_scrollVelocity, 0.0f);
    ReleaseAll();
    std::vector<float> back;
    for (int n = 0; n < 10; ++n)
    {
        legend.Update(_Vector2<float>(0.0f, 0.0f));
        back.push_back(legend.m_scroll.y);
    }
    // Spring-back moves a quarter of the overshoot but at least 2 a frame: -10 to -7.5, then 7.5 /
    // 4 = 1.875 is raised to 2, giving -5.5; -3.5 and -1.5 follow, and the last step, under 2,
    // lands on 0.
    EXPECT_FLOAT_EQ(back[0], -10.0f + 2.5f) << "a quarter of the overshoot";
    EXPECT_FLOAT_EQ(back[1], -7.5f + 2.0f) << "at least 2";
    EXPECT_FLOAT_EQ(back.back(), 0.0f);

    legend.m_scroll.y = limit + 1.0f;
    legend.m_scrollVelocity = 30.0f;
    legend.Update(_Vector2<float>(0.0f, 0.0f));
    // At limit + 1 the speed of 30 is dropped and the overshoot of 1, under 2, is taken whole, so
    // one update lands exactly on the limit.
    EXPECT_FLOAT_EQ(legend.m_scroll.y, limit) << "no coasting outside; the rest when under 2";
}

TEST_F(SlotLegendFixture, KeyIconsDrawOnlyInsideTheLegendWindow)
{
    SlotLegend legend;
    legend.LoadText();
    Open(legend);
    int sizes[2] = {256, 256};
    // The mesh switch and the draw system's setup are global, so they are undone at the end of the
    // test.
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
    Ombrel::Simple2DSystem::Init(2, sizes);
    Ombrel::Simple2DSystem::StartFrame();
    legend.Draw(_Vector2<float>(0.0f, 0.0f));
    const Ombrel::Simple2DSystem::TransformGroup& group = Ombrel::Simple2DSystem::GetInstance().Groups()[0];
    int icons = 0;
    // Quads may be queued in either the blended or the opaque cache, so both are searched.
    for (const Ombrel::Simple2DSystem::DrawCacheList* list : {&group.drawCache, &group.opaqueCache})
        for (const Ombrel::Simple2DSystem::DrawCache* c = list->Begin(); c != list->End(); ++c)
        {
            if (c->drawType != Ombrel::Simple2DSystem::DRAW_TYPE_QUAD)
                continue;
            // An icon is recognised by sharing a slot type's texture pointer; frame pieces and
            // backing use other textures.
            for (int type = 0; type < NUM_SLOT_TYPES; ++type)
                if (c->tex.GetPtr() == Slot::m_slotTexture[type].GetPtr())
                {
                    ++icons;
                    // Each icon's top and bottom must lie within the window, from 42 down to -160.
                    EXPECT_LE(c->quadData->trans.y + c->quadData->scale.y / 2.0f, 42.0f + 1e-4f);
                    EXPECT_GE(c->quadData->trans.y - c->quadData->scale.y / 2.0f, -160.0f - 1e-4f);
                }
        }
    // Rows at 18, -32, -82, -132 show; the one at -182 is below the window.
    EXPECT_EQ(icons, 8);
    Ombrel::Simple2DSystem::StartFrame();
    Ombrel::Simple2DSystem::Destroy();
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
}

TEST_F(SlotLegendFixture, TheOpenLegendStaysOnTheScreenWithItsRowsWhole)
{
    // Open and at rest: the list's backing and the whole frame, its bottom edge included, lie
    // on the screen, and every key shown is whole, none sliced by the screen's edge or by the
    // window.
    const Ombrel::Texture2DPtr frame =
        SpriteTest::RegisterTexture("textures/menus/slotMachine/LegendBacking.tex", 256, 256);
    const Ombrel::Texture2DPtr blank = SpriteTest::RegisterTexture("textures/blank.tex", 8, 8);
    SlotLegendProbe legend;
    ASSERT_TRUE(legend.m_backingTexture && legend.m_blankTexture);
    legend.LoadText();
    Open(legend);
    // Screen y has its origin at the centre, so the screen spans plus and minus half its height.
    const float top = game_work.screenSize.y / 2.0f;
    const float bottom = -top;
    int sizes[2] = {256, 256};
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
    Ombrel::Simple2DSystem::Init(2, sizes);
    // At either end, and wherever a fling leaves it: it settles on whole rows.
    for (float start : {0.0f, legend.GetScrollLimit(), 70.0f, 80.0f})
    {
        legend.m_scroll.y = start;
        legend.m_scrollVelocity = 0.0f;
        Settle(legend);
        const float scroll = legend.m_scroll.y;
        EXPECT_EQ(std::fmod(scroll, SlotLegendKey::ROW_PITCH), 0.0f) << "from " << start;
        EXPECT_NEAR(scroll, start, SlotLegendKey::ROW_PITCH / 2.0f) << "the nearest row";
        Ombrel::Simple2DSystem::StartFrame();
        legend.Draw(_Vector2<float>(0.0f, 0.0f));
        const Ombrel::Simple2DSystem::TransformGroup& group = Ombrel::Simple2DSystem::GetInstance().Groups()[0];
        int icons = 0;
        int frameFoot = 0;
        int backings = 0;
        bool lastKeyShown = false;
        for (const Ombrel::Simple2DSystem::DrawCacheList* list : {&group.drawCache, &group.opaqueCache})
            for (const Ombrel::Simple2DSystem::DrawCache* c = list->Begin(); c != list->End(); ++c)
            {
                if (c->drawType != Ombrel::Simple2DSystem::DRAW_TYPE_QUAD)
                    continue;
                const Ombrel::QuadDrawingCache& q = *c->quadData;
                // fabs is needed because flipped frame pieces carry a negative height.
                const float high = q.trans.y + std::fabs(q.scale.y) / 2.0f;
                const float low = q.trans.y - std::fabs(q.scale.y) / 2.0f;
                if (c->tex.GetPtr() == legend.m_blankTexture.GetPtr())
                {
                    ++backings;
                    EXPECT_GE(low, bottom - 1e-3f) << "the list's backing at scroll " << scroll;
                    EXPECT_LE(high, top + 1e-3f) << "the list's backing at scroll " << scroll;
                }
                // A v1 near 1 marks pieces that reach the bottom of the frame's texture, the
                // frame's foot.
                if (c->tex.GetPtr() == legend.m_backingTexture.GetPtr() && q.v1 > 0.999f)
                {
                    ++frameFoot;
                    EXPECT_GE(low, bottom - 1e-3f) << "the frame's foot at scroll " << scroll;
                }
                for (int type = 0; type < NUM_SLOT_TYPES; ++type)
                {
                    if (c->tex.GetPtr() != Slot::m_slotTexture[type].GetPtr())
                        continue;
                    ++icons;
                    lastKeyShown = lastKeyShown || type == legend.GetKeys().back()->GetType();
                    // An unclipped icon keeps its texture height scaled by 0.3 and the full range
                    // 0 to 1, so any cut shows in one of these.
                    const float whole = static_cast<float>(Slot::m_slotTexture[type]->GetHeight()) * 0.3f;
                    EXPECT_FLOAT_EQ(q.scale.y, whole) << "a key sliced at " << q.trans.y << ", scroll " << scroll;
                    EXPECT_EQ(q.v0, 0.0f) << "a key sliced at " << q.trans.y << ", scroll " << scroll;
                    EXPECT_EQ(q.v1, 1.0f) << "a key sliced at " << q.trans.y << ", scroll " << scroll;
                    EXPECT_GE(low, bottom) << "scroll " << scroll;
                }
            }
        EXPECT_EQ(backings, 1);
        EXPECT_EQ(frameFoot, 5) << "each of the frame's five columns ends on the screen, scroll " << scroll;
        // At the limit rows 3 to 6 show, and the last row holds only key 12, so 2 + 2 + 2 + 1 = 7
        // icons.
        EXPECT_GE(icons, 7) << "four rows show, scroll " << scroll;
        if (scroll == legend.GetScrollLimit())
            EXPECT_TRUE(lastKeyShown) << "the last row is reached";
    }
    Ombrel::Simple2DSystem::StartFrame();
    Ombrel::Simple2DSystem::Destroy();
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
}
