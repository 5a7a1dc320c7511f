// The achievement pop-up and its queue: the banner slides 48 units down in 8 frames, holds
// 2 s and slides back; only the front pop-up runs, frozen while a mission banner shows;
// plain notifications pass only in category 2 and at most one per throttle period; the
// value is bounded to what its text holds; missing pieces are left out.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/AchievementNotification.h"
#include "Game/Missions/CoinObjective.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Progress/AchievementManager.h"
#include "Source/Network/NetworkManager.h"
#include "Source/Texture/TextureManager.h"
#include "tests/Game/HUD/HUDTestSupport.h"

namespace
{
    // Each test starts with empty shared state. Fake textures are registered under the paths the
    // pop-up draws with. The sound pointer is saved and nulled. The showing flag, the mission
    // banner pointer and the static throttle timer are cleared, and the queue is drained. TearDown
    // undoes these in reverse, so a test that fails midway cannot leak a queued pop-up or a
    // running throttle into the next one.
    class AchievementPopup : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            m_banner = Ombrel::Texture2DPtr(new FakeTexture(41, 32, 48, true));
            m_backing = Ombrel::Texture2DPtr(new FakeTexture(42, 64, 64, true));
            m_glow = Ombrel::Texture2DPtr(new FakeTexture(43, 32, 32, true));
            m_icon = Ombrel::Texture2DPtr(new FakeTexture(44, 128, 128, true));
            Ombrel::TextureManager& textures = Ombrel::TextureManager::GetInstance();
            textures.Add("textures/achievements/completePopup.tex", m_banner.Cast<Ombrel::Texture>());
            textures.Add("textures/menus/shop/achievementBacking.tex", m_backing.Cast<Ombrel::Texture>());
            textures.Add("textures/menus/shop/achievementGlow.tex", m_glow.Cast<Ombrel::Texture>());
            textures.Add("textures/menus/shop/AchievementIcons/popupicon.tex", m_icon.Cast<Ombrel::Texture>());
            m_sound = game_work.pSound;
            // The saved pointer goes back in TearDown, so other suites still find the game's sound
            // object.
            game_work.pSound = nullptr;
            game_work.achievementShowing = false;
            MissionObjective::showingObjectiveComplete = nullptr;
            AchievementNotification::NotificationTimer() = 0.0f;
            // Loading comes before the drain so that anything the load queues is emptied too, and
            // each test sees only its own notifications.
            Manager().LoadAchievementInfo(Game::GetInstance());
            DrainQueue();
        }
        void TearDown() override
        {
            // The queue is drained while the achievement info is still loaded, and only then
            // unloaded.
            DrainQueue();
            Manager().UnLoadAchievementInfo();
            MissionObjective::showingObjectiveComplete = nullptr;
            AchievementNotification::NotificationTimer() = 0.0f;
            game_work.achievementShowing = false;
            game_work.pSound = m_sound;
            HUDTest::Fixture::TearDown();
        }

        static AchievementManager& Manager() { return *AchievementManager::GetInstance(); }
        // An achievement of the points, with the test icon or none.
        static std::unique_ptr<GameAchievement> Achievement(const char* name, int points, bool icon = false)
        {
            TiXmlElement element("achievement");
            element.SetAttribute("name", name);
            element.SetAttribute("points", points);
            // "popupicon" names the icon texture SetUp registers, and "noicon" names no registered
            // texture, so the flag picks whether the banner has an icon to draw.
            element.SetAttribute("texture", icon ? "popupicon" : "noicon");
            return std::make_unique<GameAchievement>(&element, 0);
        }
        static void DrainQueue()
        {
            // A mission banner freezes the front pop-up, so the pointer is cleared first or the
            // loop would spin to its cap of 10000 updates without emptying the queue.
            MissionObjective::showingObjectiveComplete = nullptr;
            for (int i = 0; i < 10000 && !Manager().Notifications().empty(); ++i)
                Manager().Update(*Game::GetInstance());
        }
        static void Updates(int n)
        {
            for (int i = 0; i < n; ++i)
                Manager().Update(*Game::GetInstance());
        }
        static AchievementNotification* Front()
        {
            return Manager().Notifications().empty() ? nullptr : Manager().Notifications().front();
        }
        // Updates of the front pop-up until it is gone.
        static int UpdatesUntilGone(AchievementNotification* popup)
        {
            int n = 0;
            // The count includes the update in which the pop-up leaves the front. The cap of 1000
            // turns a pop-up that never finishes into a failed count instead of a hang.
            while (Front() == popup && n < 1000)
            {
                Manager().Update(*Game::GetInstance());
                ++n;
            }
            return n;
        }
        std::vector<HUDTest::DrawnSprite> DrawnOf(const Ombrel::Texture2DPtr& texture)
        {
            // Sprites are matched by raw texture pointer, so only draws of this exact fake texture
            // are counted.
            std::vector<HUDTest::DrawnSprite> of;
            for (const HUDTest::DrawnSprite& s : Sprites())
                if (s.texture == texture.GetPtr())
                    of.push_back(s);
            return of;
        }
        void DrawFront()
        {
            // Starts a 2D frame and then draws through the manager, so the recorded sprites are
            // those of this one draw.
            Ombrel::Simple2DSystem::StartFrame();
            Manager().Draw(*Game::GetInstance());
        }

        Ombrel::Texture2DPtr m_banner, m_backing, m_glow, m_icon;
        GameSound* m_sound;
    };
}

TEST_F(AchievementPopup, TheBannerSlidesDownInEightFramesHoldsTwoSecondsAndSlidesBack)
{
    std::unique_ptr<GameAchievement> achievement = Achievement("Runner", 25);
    ASSERT_TRUE(Manager().UnlockedAchievement(achievement.get()));
    AchievementNotification* popup = Front();
    ASSERT_NE(popup, nullptr);
    // Queued but not started, the banner waits 48 units above its shown y of 144: 144 + 48 = 192.
    EXPECT_FLOAT_EQ(popup->Position().y, 192.0f);
    EXPECT_FALSE(popup->Started());

    // The first update starts the pop-up and sets the global showing flag, and it counts as the
    // first of the eight frames.
    Updates(1);
    EXPECT_TRUE(popup->Started());
    EXPECT_TRUE(game_work.achievementShowing);
    Updates(6);
    // After the seventh update a fifteenth of the way short of the shown position.
    EXPECT_EQ(popup->State(), 0);
    // After seven updates the banner is 48/15 (about 3.2) short of 144, not 6 as an even 48/8 step
    // would give.
    EXPECT_NEAR(popup->Position().y, 144.0f + 48.0f / 15.0f, 1e-3f);
    Updates(1);
    EXPECT_EQ(popup->State(), 1);
    EXPECT_FLOAT_EQ(popup->Position().y, 144.0f);

    int hold = 0;
    while (popup->State() == 1 && hold < 1000)
    {
        Updates(1);
        ++hold;
    }
    // The hold lasts 120 updates, which is 120 x 1/60 s = 2 s.
    EXPECT_EQ(hold, 120) << "2 s at 1/60 s a frame";
    EXPECT_EQ(popup->State(), 2);
    // Sliding back takes 8 updates. The last one removes the pop-up from the queue and clears the
    // showing flag.
    const int out = UpdatesUntilGone(popup);
    EXPECT_EQ(out, 8);
    EXPECT_TRUE(Manager().Notifications().empty());
    EXPECT_FALSE(game_work.achievementShowing);
}

TEST_F(AchievementPopup, OnlyTheFrontPopupRunsAndTheNextStartsTheUpdateAfterItFinished)
{
    std::unique_ptr<GameAchievement> a = Achievement("First", 0);
    std::unique_ptr<GameAchievement> b = Achievement("Second", 0);
    Manager().UnlockedAchievement(a.get());
    Manager().UnlockedAchievement(b.get());
    // A null achievement is refused and queues nothing, so the count stays at two.
    EXPECT_FALSE(Manager().UnlockedAchievement(nullptr));
    ASSERT_EQ(Manager().Notifications().size(), 2u);
    AchievementNotification* first = Manager().Notifications()[0];
    AchievementNotification* second = Manager().Notifications()[1];
    const int frames = UpdatesUntilGone(first);
    // The first pop-up's run is 8 in, 120 held and 8 out. The second neither starts nor advances
    // its timer during all of it.
    EXPECT_GT(frames, 130);
    EXPECT_FALSE(second->Started());
    EXPECT_EQ(second->Timer(), 0.0f);
    Updates(1);
    EXPECT_TRUE(second->Started());
    // Only the front one draws.
    DrawFront();
    // One pop-up draws three banner pieces, so three means the waiting second pop-up drew nothing.
    EXPECT_EQ(DrawnOf(m_banner).size(), 3u);
}

TEST_F(AchievementPopup, AMissionBannerFreezesThePopupButTheThrottleStillCountsDown)
{
    CoinObjective objective;
    CustomNotificationCallback("Server news", 2, 0);
    ASSERT_EQ(Manager().Notifications().size(), 1u);
    AchievementNotification* popup = Front();
    // A category-2 notification that passes sets the throttle to 10 s.
    EXPECT_FLOAT_EQ(AchievementNotification::NotificationTimer(), 10.0f);
    MissionObjective::showingObjectiveComplete = &objective;
    Updates(30);
    EXPECT_FALSE(popup->Started());
    EXPECT_FALSE(game_work.achievementShowing);
    // 30 updates of 1/60 s take 0.5 s off the throttle even though the frozen pop-up never starts.
    EXPECT_NEAR(AchievementNotification::NotificationTimer(), 9.5f, 1e-3f);
    DrawFront();
    EXPECT_TRUE(Sprites().empty());

    MissionObjective::showingObjectiveComplete = nullptr;
    Updates(3);
    EXPECT_TRUE(popup->Started());
    EXPECT_TRUE(game_work.achievementShowing);
    // Frozen mid-slide: the position stays, the flag stays set.
    MissionObjective::showingObjectiveComplete = &objective;
    const float y = popup->Position().y;
    Updates(5);
    EXPECT_FLOAT_EQ(popup->Position().y, y);
    EXPECT_EQ(popup->State(), 0);
    MissionObjective::showingObjectiveComplete = nullptr;
}

TEST_F(AchievementPopup, PlainNotificationsPassInCategoryTwoOncePerThrottlePeriod)
{
    Ombrel::NetworkManager& network = Ombrel::NetworkManager::GetInstance();
    // Only categories of 2 pass, and the registration routes them to the callback.
    network.CallNotificationCallback("ignored", 1, 0);
    network.CallNotificationCallback("ignored", 3, 0);
    EXPECT_TRUE(Manager().Notifications().empty());
    network.CallNotificationCallback("hello", 2, 7);
    ASSERT_EQ(Manager().Notifications().size(), 1u);
    EXPECT_STREQ(Front()->Message(), "hello");
    // The value 7 given here shows no value text on a plain notification.
    EXPECT_STREQ(Front()->ValueText(), "");

    // 5 s of the banner's updates later a second one is dropped.
    AchievementNotification* popup = Front();
    UpdatesUntilGone(popup);
    // A full run is 136 updates, which is 136/60 = 2.27 s, leaving 7.73 on the throttle: within
    // 0.05 of 7.75.
    EXPECT_NEAR(AchievementNotification::NotificationTimer(), 10.0f - 2.25f, 0.05f);
    network.CallNotificationCallback("again", 2, 0);
    EXPECT_TRUE(Manager().Notifications().empty());

    // The throttle counts only while a pop-up is at the front of the queue.
    const float idle = AchievementNotification::NotificationTimer();
    // With the queue empty, 600 updates leave the throttle untouched.
    Updates(600);
    EXPECT_FLOAT_EQ(AchievementNotification::NotificationTimer(), idle);
    // 7.75 s left: four achievements of 2.25 s each run it out.
    std::unique_ptr<GameAchievement> achievement = Achievement("Keeps the throttle running", 0);
    // In each pass the network notification is dropped because the throttle is still positive,
    // while the achievement queues anyway. Its 2.27 s run takes 7.73 down to 5.47, 3.2, 0.93 and
    // then below zero, so four passes. The cap of 10 stops the loop if the throttle never runs
    // out.
    int runs = 0;
    while (AchievementNotification::NotificationTimer() > 0.0f && runs < 10)
    {
        network.CallNotificationCallback("dropped while counting", 2, 0);
        Manager().UnlockedAchievement(achievement.get());
        ASSERT_EQ(Manager().Notifications().size(), 1u);
        UpdatesUntilGone(Front());
        ++runs;
    }
    EXPECT_EQ(runs, 4);
    // Once the throttle is spent, the next category-2 notification passes.
    network.CallNotificationCallback("accepted", 2, 0);
    ASSERT_EQ(Manager().Notifications().size(), 1u);
    EXPECT_STREQ(Front()->Message(), "accepted");
}

TEST_F(AchievementPopup, TheValueTextIsBoundedAndTheMessageCut)
{
    struct Case
    {
        int value;
        const char* shown;
    } const cases[] = {
        {-1, ""},
        {0, "\xEE\x80\x88 0"},
        {999999, "\xEE\x80\x88 999999"},
        {1000000, "\xEE\x80\x88 999999"},
        {2147483647, "\xEE\x80\x88 999999"},
    };
    for (const Case& c : cases)
    {
        AchievementNotification popup("name", c.value, Ombrel::Texture2DPtr());
        EXPECT_STREQ(popup.ValueText(), c.shown) << c.value;
    }
    const std::string longText(300, 'x');
    AchievementNotification popup(longText.c_str(), 5, Ombrel::Texture2DPtr());
    // A 300-character message is cut to 127 characters.
    EXPECT_EQ(std::strlen(popup.Message()), 127u);
}

TEST_F(AchievementPopup, TheBannerDrawsInThreePiecesWithTheIconBackingAndGlow)
{
    std::unique_ptr<GameAchievement> achievement = Achievement("Shown", 10, true);
    Manager().UnlockedAchievement(achievement.get());
    DrawFront();
    // Nothing is drawn before the first update starts the pop-up.
    EXPECT_TRUE(Sprites().empty()) << "an unstarted pop-up draws nothing";
    // The starting update plus seven sliding ones put the banner at 144.
    Updates(8);
    DrawFront();
    const std::vector<HUDTest::DrawnSprite> banner = DrawnOf(m_banner);
    ASSERT_EQ(banner.size(), 3u);
    struct Piece
    {
        float x, w, u0, u1;
    } const pieces[] = {{0.0f, 234.0f, 0.46875f, 0.53125f}, {-124.0f, 16.0f, 0.0f, 0.5f}, {124.0f, 16.0f, 0.5f, 1.0f}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(banner[i].quad.trans.x, pieces[i].x) << i;
        EXPECT_FLOAT_EQ(banner[i].quad.trans.y, 144.0f) << i;
        EXPECT_FLOAT_EQ(banner[i].quad.scale.x, pieces[i].w) << i;
        EXPECT_FLOAT_EQ(banner[i].quad.scale.y, 48.0f) << i;
        EXPECT_FLOAT_EQ(banner[i].quad.u0, pieces[i].u0) << i;
        EXPECT_FLOAT_EQ(banner[i].quad.u1, pieces[i].u1) << i;
    }
    const std::vector<HUDTest::DrawnSprite> icon = DrawnOf(m_icon);
    ASSERT_EQ(icon.size(), 1u);
    // The icon is drawn 32 wide from the 128-wide texture, at x -100, 2 units off the banner's y.
    EXPECT_FLOAT_EQ(icon[0].quad.trans.x, -100.0f);
    EXPECT_FLOAT_EQ(icon[0].quad.trans.y, 146.0f);
    EXPECT_FLOAT_EQ(icon[0].quad.scale.x, 32.0f);
    const std::vector<HUDTest::DrawnSprite> backing = DrawnOf(m_backing);
    const std::vector<HUDTest::DrawnSprite> glow = DrawnOf(m_glow);
    ASSERT_EQ(backing.size(), 1u);
    ASSERT_EQ(glow.size(), 1u);
    // The backing and the glow share x -120, and the glow is half the backing's width.
    EXPECT_FLOAT_EQ(backing[0].quad.trans.x, -120.0f);
    EXPECT_FLOAT_EQ(backing[0].quad.scale.x, 16.0f);
    EXPECT_FLOAT_EQ(glow[0].quad.trans.x, -120.0f);
    EXPECT_FLOAT_EQ(glow[0].quad.scale.x, 8.0f);
}

TEST_F(AchievementPopup, MissingTexturesAndTextBoxesAreLeftOut)
{
    // With the achievement info unloaded, the pop-ups below have no banner, backing, icon or text
    // boxes to draw.
    Manager().UnLoadAchievementInfo();
    std::unique_ptr<GameAchievement> achievement = Achievement("No content", 3);
    Manager().UnlockedAchievement(achievement.get());
    CustomNotificationCallback("plain", 2, 0);
    Updates(10);
    DrawFront();
    EXPECT_TRUE(Sprites().empty());
    // The glow needs the backing.
    AchievementNotification::pGlow = m_glow;
    DrawFront();
    EXPECT_TRUE(Sprites().empty());
    AchievementNotification::pGlow = Ombrel::Texture2DPtr();
    DrainQueue();
    // Draining runs both pop-ups to their end, which clears the showing flag even though they drew
    // nothing.
    EXPECT_FALSE(game_work.achievementShowing);
}
