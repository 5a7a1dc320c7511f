// The title's button column: the tab opening on release and the level scrolled to the open
// column in halving steps, the claims of the open column and its closing press, the close
// delay, the panels' buttons and callbacks, the left boundary, the title art's offset, and
// the queued drawing of the backing, icons, lamps and unread badge.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/HUD/Button.h"
#include "Game/HUD/CreditsView.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Screens/ButtonFrame.h"
#include "Game/Screens/MissionList.h"
#include "Game/Screens/NewsFeedView.h"
#include "Source/Network/SocialNetworking/NewsFeed.h"
#include "tests/Game/HUD/HUDTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace
{
    class ButtonFrameTest : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            m_parts.reset(new SpriteTest::GameParts(SpriteTest::NumberedSoundTable()));
            m_savedLevel = game_work.pLevel;
            game_work.pLevel = &m_level;
            m_level.SetLevelOffset(128.0f);
        }
        void TearDown() override
        {
            game_work.pLevel = m_savedLevel;
            m_parts.reset();
            HUDTest::Fixture::TearDown();
        }

        void Frame(ButtonFrame& frame)
        {
            Step();
            m_claimed = frame.Update();
        }
        // A tap on the tab of the closed column, then the opening run to its end.
        void Open(ButtonFrame& frame)
        {
            Frame(frame);
            Press(frame, 0, frame.GetTabPoint());
            Release(frame, 0);
            for (int i = 0; i < 10; ++i)
                Frame(frame);
            ASSERT_EQ(frame.GetTabState(), ButtonFrame::TAB_OPEN);
            SpriteTest::GameParts::TakeStartedEffects();
        }
        // Puts a finger down at a centred point and runs the frame in which the slot reports
        // the press.
        void Press(ButtonFrame& frame, int slot, _Vector2<float> p)
        {
            HoldAt(slot, p);
            for (int i = 0; i < 4 && !game_work.touch[slot].IsPressed(); ++i)
                Step();
            m_claimed = frame.Update();
        }
        // Lifts the finger and runs the frame in which the slot reports the release.
        void Release(ButtonFrame& frame, int slot)
        {
            Lift(slot);
            for (int i = 0; i < 4 && !game_work.touch[slot].IsReleased(); ++i)
                Step();
            m_claimed = frame.Update();
        }
        // Where a centred point lies for a finger.
        void HoldAt(int slot, _Vector2<float> p) { Hold(slot, p.x + 240.0f, 160.0f - p.y); }

        std::unique_ptr<SpriteTest::GameParts> m_parts;
        Level m_level;
        Level* m_savedLevel = nullptr;
        bool m_claimed = false;
    };

    // The queued quads of a layer.
    std::vector<const QuadBatchEntry*> LayerQuads(int layer)
    {
        std::vector<const QuadBatchEntry*> quads;
        const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(layer);
        for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
            quads.push_back(*it);
        return quads;
    }

    const QuadBatchEntry* QuadOf(int layer, const Ombrel::Texture2DPtr& texture)
    {
        for (const QuadBatchEntry* q : LayerQuads(layer))
            if (q->texture == texture.GetPtr())
                return q;
        return nullptr;
    }

    // An unread one-post feed.
    struct OnePostFeed
    {
        explicit OnePostFeed(const char* text)
        {
            post.SetContent(text);
            post.SetUnread(true);
            feed.SetCurrentNewsPost(&post);
        }
        Ombrel::NewsPost post;
        Ombrel::NewsFeed feed;
    };
}

TEST_F(ButtonFrameTest, ATapOnTheTabOpensOnReleaseAndTheLevelHalvesItsWayToTheOpenOffset)
{
    ButtonFrame frame;
    frame.Reset();
    Frame(frame);
    EXPECT_FLOAT_EQ(frame.GetCentre().x, 313.0f);
    EXPECT_FLOAT_EQ(frame.GetCentre().y, 0.0f);
    EXPECT_FLOAT_EQ(frame.GetTabPoint().x, 231.0f);
    EXPECT_FLOAT_EQ(frame.GetTabPoint().y, 145.0f);
    EXPECT_FLOAT_EQ(frame.GetLeftBoundary(), 255.0f);
    EXPECT_FALSE(m_claimed);

    // Within 48 of the tab on both axes, at the corner of the square.
    Press(frame, 0, frame.GetTabPoint() + _Vector2<float>(48.0f, -48.0f));
    EXPECT_TRUE(m_claimed) << "held on the tab";
    EXPECT_EQ(frame.GetTabState(), ButtonFrame::TAB_CLOSED);
    EXPECT_TRUE(SpriteTest::GameParts::TakeStartedEffects().empty());
    Release(frame, 0);
    EXPECT_EQ(frame.GetTabState(), ButtonFrame::TAB_OPENING);
    EXPECT_TRUE(frame.IsMenuOut());
    EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{110});

    const float offsets[] = {55.0f, 18.5f, 0.25f, -8.875f, -13.4375f, -15.71875f, -16.859375f, -17.4296875f, -18.0f};
    for (float offset : offsets)
    {
        EXPECT_EQ(frame.GetTabState(), ButtonFrame::TAB_OPENING);
        Frame(frame);
        EXPECT_FLOAT_EQ(m_level.GetOffset().x, offset);
        EXPECT_TRUE(m_claimed);
    }
    EXPECT_EQ(frame.GetTabState(), ButtonFrame::TAB_OPEN);
    // The column followed the level: its buttons stand in view.
    const float ys[] = {135.0f, 89.4f, 43.8f, -1.8f, -47.4f};
    const Button* buttons[] = {frame.GetShopButton(), frame.GetMissionsButton(), frame.GetCreditsButton(),
                               frame.GetNewsButton(), frame.GetQuitButton()};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(buttons[i]->GetPos().x, 169.0f) << i;
        EXPECT_NEAR(buttons[i]->GetPos().y, ys[i], 1e-4f) << i;
    }
    EXPECT_FLOAT_EQ(frame.GetSfxButton()->GetPos().y, -138.0f);
    EXPECT_FLOAT_EQ(frame.GetMusicButton()->GetPos().x, 213.0f);
    EXPECT_FLOAT_EQ(ButtonFrame::GetMissions()->GetPosition().x, -4.0f);
}

TEST_F(ButtonFrameTest, AFingerThatLeavesTheTabSquareOpensNothing)
{
    ButtonFrame frame;
    frame.Reset();
    Frame(frame);
    HoldAt(0, frame.GetTabPoint());
    Frame(frame);
    HoldAt(0, frame.GetTabPoint() + _Vector2<float>(-48.5f, 0.0f));
    Frame(frame);
    EXPECT_FALSE(frame.IsTabHeld());
    Frame(frame);
    Release(frame, 0);
    Frame(frame);
    EXPECT_EQ(frame.GetTabState(), ButtonFrame::TAB_CLOSED);
    EXPECT_FLOAT_EQ(m_level.GetOffset().x, 128.0f);
}

TEST_F(ButtonFrameTest, APressLeftOfTheOpenColumnClosesItAndTheColumnClaimsHalfASecondAfterTheLift)
{
    ButtonFrame frame;
    frame.Reset();
    Open(frame);
    // On the column: the tab logic claims it for the buttons.
    Press(frame, 0, _Vector2<float>(frame.GetLeftBoundary() + 40.0f, -100.0f));
    EXPECT_TRUE(m_claimed);
    EXPECT_EQ(frame.GetTabState(), ButtonFrame::TAB_OPEN);
    Lift(0);
    Settle();
    frame.Update();

    // Exactly at the boundary lies on the column; just left of it does not.
    EXPECT_TRUE(frame.IsCollidingWithFrame(_Vector2<float>(frame.GetLeftBoundary(), 0.0f)));
    EXPECT_FALSE(frame.IsCollidingWithFrame(_Vector2<float>(frame.GetLeftBoundary() - 0.01f, 0.0f)));
    Press(frame, 0, _Vector2<float>(frame.GetLeftBoundary() - 1.0f, 0.0f));
    EXPECT_EQ(frame.GetTabState(), ButtonFrame::TAB_CLOSING);
    EXPECT_FALSE(frame.IsMenuOut());
    EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{109});
    for (int i = 0; i < 20; ++i)
        Frame(frame);
    EXPECT_FLOAT_EQ(m_level.GetOffset().x, 128.0f);
    EXPECT_EQ(frame.GetTabState(), ButtonFrame::TAB_CLOSING) << "held until the finger lifts";
    Release(frame, 0);
    EXPECT_EQ(frame.GetTabState(), ButtonFrame::TAB_CLOSED);
    int claimedFrames = 0;
    while (m_claimed && claimedFrames < 100)
    {
        Frame(frame);
        ++claimedFrames;
    }
    // 0.5 s of 1/60 s frames, the first of them the closing one.
    EXPECT_NEAR(claimedFrames, 30, 1);
}

TEST_F(ButtonFrameTest, WithAPanelOutAPressLeftOfTheColumnIsLeftToThePanel)
{
    ButtonFrame frame;
    frame.Reset();
    Open(frame);
    ButtonFrame::MissionCallback();
    for (int i = 0; i < 6; ++i)
        Frame(frame);
    ASSERT_TRUE(ButtonFrame::IsFrameOut());
    // Outside the panel and left of the column: the panel slides in, the column stays open.
    Press(frame, 0, _Vector2<float>(-200.0f, 150.0f));
    EXPECT_EQ(frame.GetTabState(), ButtonFrame::TAB_OPEN);
    EXPECT_FALSE(ButtonFrame::GetMissions()->IsOut());
}

TEST_F(ButtonFrameTest, EachPanelButtonSlidesItsPanelAndTheOthersBackIn)
{
    ButtonFrame frame;
    frame.Reset();
    MainFrameView* missions = ButtonFrame::GetMissions();
    MainFrameView* credits = ButtonFrame::GetCredits();
    MainFrameView* news = ButtonFrame::GetNews();
    struct Case
    {
        bool (*press)();
        bool missions, credits, news;
        std::vector<int> sounds;
    } const cases[] = {
        {&ButtonFrame::MissionCallback, true, false, false, {110}},
        {&ButtonFrame::MissionCallback, false, false, false, {109}},
        {&ButtonFrame::MissionCallback, true, false, false, {110}},
        // Credits while missions is out: credits out first, then missions back.
        {&ButtonFrame::CreditsCallback, false, true, false, {110, 109}},
        {&ButtonFrame::NewsGamesCallback, false, false, true, {109, 110}},
    };
    for (const Case& c : cases)
    {
        c.press();
        EXPECT_EQ(missions->IsOut(), c.missions);
        EXPECT_EQ(credits->IsOut(), c.credits);
        EXPECT_EQ(news->IsOut(), c.news);
        EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), c.sounds);
    }
    // The title art moves aside by twice the farthest panel's way out.
    frame.Reset();
    EXPECT_FLOAT_EQ(frame.GetTitleOffset().x, 0.0f);
    game_work.frameTime = MainFrameView::SLIDE_TIME * 100.0f / 270.0f;
    credits->Slide();
    credits->Update();
    EXPECT_NEAR(frame.GetTitleOffset().x, -200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(frame.GetTitleOffset().y, 0.0f);
}

TEST_F(ButtonFrameTest, TheLampsFollowTheSoundSettingsAndTheEffectsToggleSetsTheVolume)
{
    Ombrel::Texture2DPtr music = SpriteTest::RegisterTexture("textures/menus/paused/buttonGlowMusic.tex", 40, 40);
    Ombrel::Texture2DPtr sound = SpriteTest::RegisterTexture("textures/menus/paused/buttonGlowSound.tex", 40, 40);
    ButtonFrame frame;
    frame.Reset();
    const bool audio = Settings::AUDIO_ENABLED, tunes = Settings::MUSIC_ENABLED;
    Settings::AUDIO_ENABLED = true;
    Settings::MUSIC_ENABLED = true;
    ButtonFrame::SFXCallback();
    EXPECT_FALSE(Settings::AUDIO_ENABLED);
    frame.Draw();
    EXPECT_NE(QuadOf(19, music), nullptr);
    EXPECT_EQ(QuadOf(19, sound), nullptr) << "effects off: only the music lamp";
    game_work.pBatch->Begin();
    ButtonFrame::SFXCallback();
    ButtonFrame::MusicCallback();
    EXPECT_TRUE(Settings::AUDIO_ENABLED);
    EXPECT_FALSE(Settings::MUSIC_ENABLED);
    frame.Draw();
    EXPECT_EQ(QuadOf(19, music), nullptr);
    const QuadBatchEntry* lamp = QuadOf(19, sound);
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->position.x, frame.GetSfxButton()->GetPos().x);
    EXPECT_FLOAT_EQ(lamp->position.y, frame.GetSfxButton()->GetPos().y - 14.0f);
    Settings::AUDIO_ENABLED = audio;
    Settings::MUSIC_ENABLED = tunes;
}

TEST_F(ButtonFrameTest, TheClosedColumnShowsTheBadgeBesideTheTabAndAHighlightedIconShrinks)
{
    Ombrel::Texture2DPtr backing = SpriteTest::RegisterTexture("textures/menus/main/backing.tex", 256, 128);
    Ombrel::Texture2DPtr badge = SpriteTest::RegisterTexture("textures/menus/main/notification_lo.tex", 30, 30);
    Ombrel::Texture2DPtr large = SpriteTest::RegisterTexture("textures/menus/main/notification_hi.tex", 60, 60);
    Ombrel::Texture2DPtr shop = SpriteTest::RegisterTexture("textures/menus/main/ButtonSmallBlue.tex", 60, 50);
    Ombrel::Texture2DPtr arrow = SpriteTest::RegisterTexture("textures/menus/main/backingArrow.tex", 20, 20);
    ButtonFrame frame;
    frame.Reset();
    Frame(frame);
    OnePostFeed news("Hello");
    ButtonFrame::GetNews()->OnNewsLoaded(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &news.feed);
    frame.GetShopButton()->SetSelected(true);
    frame.Draw();

    // y1 = (320 - 64) / 2 + 7.
    // The large image at half size on a large screen.
    const QuadBatchEntry* b = QuadOf(19, badge) ? QuadOf(19, badge) : QuadOf(19, large);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->position.x, 313.0f - 102.0f);
    EXPECT_FLOAT_EQ(b->position.y, 135.0f + 14.0f);
    EXPECT_FLOAT_EQ(b->scale.x, 30.0f);

    const QuadBatchEntry* icon = QuadOf(19, shop);
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->position.x - frame.GetShopButton()->GetPos().x, -50.4f, 1e-4f);
    EXPECT_FLOAT_EQ(icon->position.y, frame.GetShopButton()->GetPos().y);
    EXPECT_NEAR(icon->scale.x, 60.0f * 0.5f * 0.94f * 0.9f, 1e-4f);

    // The closed tab's arrow: mirrored and 6 units left of the tab column's centre.
    const QuadBatchEntry* a = QuadOf(14, arrow);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->position.x, 313.0f - 49.0f - 32.0f - 6.0f);
    EXPECT_FLOAT_EQ(a->u0, 1.0f);
    EXPECT_FLOAT_EQ(a->u1, 0.0f);
    // The backing: three top pieces and three strips.
    int pieces = 0;
    for (const QuadBatchEntry* q : LayerQuads(14))
        pieces += q->texture == backing.GetPtr() ? 1 : 0;
    EXPECT_EQ(pieces, 6);
}

TEST_F(ButtonFrameTest, TexturesThatDidNotLoadDrawNothing)
{
    ButtonFrame frame;
    frame.Reset();
    Frame(frame);
    OnePostFeed news("Hello");
    ButtonFrame::GetNews()->OnNewsLoaded(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &news.feed);
    ButtonFrame::MissionCallback();
    Frame(frame);
    frame.Draw();
    for (int layer = 0; layer < 20; ++layer)
        for (const QuadBatchEntry* q : LayerQuads(layer))
            EXPECT_NE(q->texture, nullptr) << "layer " << layer;
}

TEST_F(ButtonFrameTest, TheColumnOwnsThePanelsOnlyWhileItLives)
{
    EXPECT_EQ(ButtonFrame::GetNews(), nullptr);
    {
        ButtonFrame frame;
        EXPECT_NE(ButtonFrame::GetNews(), nullptr);
        EXPECT_NE(ButtonFrame::GetMissions(), nullptr);
    }
    EXPECT_EQ(ButtonFrame::GetNews(), nullptr);
    EXPECT_EQ(ButtonFrame::GetMissions(), nullptr);
    EXPECT_EQ(ButtonFrame::GetCredits(), nullptr);
}
