// The sliding panel base: a left-hand panel toggled by a touch on it (bounds included, once
// per frame), the linear slide in three frames of 0.03 s, a silent SlideIn on a panel that is
// in, and a panel whose textures did not load drawing nothing.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/Screens/MainFrameView.h"
#include "tests/Game/HUD/HUDTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace
{
    class PanelBaseTest : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            m_parts.reset(new SpriteTest::GameParts(SpriteTest::NumberedSoundTable()));
        }
        void TearDown() override
        {
            m_parts.reset();
            HUDTest::Fixture::TearDown();
        }
        // Fingers down at top-left positions in one frame, then lifted again.
        void TapAll(MainFrameView& panel, const std::vector<_Vector2<float>>& at)
        {
            for (size_t i = 0; i < at.size(); ++i)
                Hold(static_cast<int>(i), at[i].x, at[i].y);
            for (int n = 0; n < 4 && !game_work.touch[0].IsPressed(); ++n)
                Step();
            panel.Update();
            for (size_t i = 0; i < at.size(); ++i)
                Lift(static_cast<int>(i));
            Settle();
        }
        std::unique_ptr<SpriteTest::GameParts> m_parts;
    };
}

TEST_F(PanelBaseTest, ALeftHandPanelTogglesOnATouchOnItBoundsIncludedOncePerFrame)
{
    MainFrameView panel(false);
    // Hidden at -208: its centre f stands at x 92, which is 332 from the left of the screen.
    panel.SetPosition(_Vector2<float>(300.0f, 0.0f));
    struct Case
    {
        const char* what;
        std::vector<_Vector2<float>> touches;
        bool toggles;
    } const cases[] = {
        {"on the left bound", {{332.0f - 104.0f, 160.0f}}, true},
        {"on the right bound", {{332.0f + 136.0f, 160.0f}}, true},
        {"just right of it", {{332.0f + 136.01f, 160.0f}}, false},
        {"on the top bound", {{332.0f, 160.0f - 89.6f}}, true},
        {"two fingers at once", {{332.0f, 160.0f}, {340.0f, 170.0f}}, true},
    };
    for (const Case& c : cases)
    {
        panel.Enter();
        SpriteTest::GameParts::TakeStartedEffects();
        TapAll(panel, c.touches);
        EXPECT_EQ(panel.IsOut(), c.toggles) << c.what;
        EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), c.toggles ? std::vector<int>{110} : std::vector<int>{})
            << c.what;
    }
}

TEST_F(PanelBaseTest, ASlideRunsLinearlyAndSlideInOnAPanelThatIsInIsSilent)
{
    game_work.frameTime = 0.03f;
    MainFrameView panel(true);
    panel.SlideIn();
    EXPECT_EQ(panel.SlideTimer(), 0.0f);
    EXPECT_TRUE(SpriteTest::GameParts::TakeStartedEffects().empty());
    panel.SlideOut();
    EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{110});
    const float offsets[] = {270.0f * 0.6f, 270.0f * 0.2f, 0.0f};
    for (float x : offsets)
    {
        panel.Update();
        EXPECT_NEAR(panel.GetOffset().x, x, 1e-3f);
    }
    EXPECT_EQ(panel.SlideTimer(), 0.0f);
    // Reversed midway, a slide starts again from its own far end.
    panel.Slide();
    panel.Update();
    panel.Slide();
    panel.Update();
    EXPECT_NEAR(panel.GetOffset().x, 270.0f * 0.6f, 1e-3f);
}

TEST_F(PanelBaseTest, APanelWhoseTexturesDidNotLoadDrawsNothing)
{
    for (bool flipped : {false, true})
    {
        MainFrameView panel(flipped);
        panel.SlideOut();
        panel.Draw(false);
        for (int layer = 0; layer < 20; ++layer)
            EXPECT_EQ(game_work.pBatch->Quads(layer).Size(), 0) << flipped << " layer " << layer;
        Ombrel::Simple2DSystem::StartFrame();
        panel.Draw(true);
        EXPECT_TRUE(Sprites().empty()) << flipped;
    }
}
