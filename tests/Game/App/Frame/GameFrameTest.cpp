// The game's frame update: the frame-time rule on the game's own counter, the UI's fixed
// step, the sound player's frame, and the pause toggle with its conditions (task 2 or 6,
// no fade running), a request staying pending until they hold.

#include <gtest/gtest.h>

#include "Game/Actors/Coin.h"
#include "Game/LevelGeneration/CoinGroupManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/FrameTime.h"
#include "Game/App/TaskManager.h"
#include "Game/Missions/MissionManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Support/FakeSocialNetworkProvider.h"
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace
{
    // A provider that counts the manager's updates, registered once for this program.
    SocialTest::FakeProvider& GameFrameSocialProbe()
    {
        static SocialTest::FakeProvider s_probe(Ombrel::SOCIAL_NETWORK_PROVIDER_GAMESPY, "FrameProbe");
        Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
        // Registering only when no provider of this type is present keeps repeated calls from
        // adding the probe twice.
        if (!social->GetSpecificProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_GAMESPY))
            social->RegisterProvider(&s_probe);
        return s_probe;
    }

// The UI's update passes, seen through the message each one posts.
struct FrameUiUpdates
{
    static int count;
    static float dt;
    static void On(const Ombrel::UIMessage& message, Ombrel::UIMessageResponse&, bool&)
    {
        ++count;
        // Update messages carry their step in a UIMessageDataUpdate, so the payload is cast to
        // read dt.
        dt = static_cast<const Ombrel::UIMessageDataUpdate*>(message.pMessageData)->dt;
    }
};
int FrameUiUpdates::count = 0;
float FrameUiUpdates::dt = 0;

struct Frame : public ::testing::Test
{
    void SetUp() override
    {
        game = Game::GetInstance();
        // Each test gets its own task manager, and TearDown deletes it and clears the pointer.
        game_work.pTaskManager = new TaskManager();
        game_work.paused = false;
        game_work.pauseRequested = false;
        game_work.halfFrameRate = 0;
        game_work.fades.SetNormal();
        // With no fade running, this update keeps the alpha: the test starts clear and with no
        // fade, as the pause toggle needs.
        game_work.fades.Update(1000.0f);
    }
    void TearDown() override
    {
        delete game_work.pTaskManager;
        game_work.pTaskManager = nullptr;
        // Only the sound-player test creates a GameSound, but every test clears the pointer so
        // none is left for the next.
        delete game_work.pSound;
        game_work.pSound = nullptr;
        game_work.paused = false;
        game_work.pauseRequested = false;
    }
    void EnterTask(long task)
    {
        game_work.pTaskManager->SetTask(task);
        // SetTask alone only names the task; StateLoad enters it, so the pause rule sees it as the
        // current task.
        game_work.pTaskManager->StateLoad(*game, false);
    }
    Game* game;
};
} // namespace

TEST_F(Frame, FrameTimeRuleAndFixedStepsOfEveryUpdate)
{
    struct Case
    {
        float dt;
        bool fixed;
    } cases[] = {{0.001f, true}, {1.0f / 60.0f, true}, {1.0f / 45.0f, false}, {0.1f, false}};
    Ombrel::UserInterfaceManager* userInterface = Ombrel::UserInterfaceManager::GetInstance();
    Ombrel::Component* previousRoot = userInterface->GetRoot();
    Ombrel::Component root;
    // A fresh root takes the UI's update for this test; the previous root is put back at the end.
    userInterface->SetRoot(&root);
    Ombrel::UIMessageListener listener("frame", &FrameUiUpdates::On,
                                       Ombrel::UIMessageFilter(Ombrel::UIMF_All, Ombrel::UIMT_Update));
    userInterface->AddMessageListener(&listener);
    for (const Case& c : cases)
    {
        const float total = game_work.totalTime;
        const int ui = FrameUiUpdates::count;
        FrameUiUpdates::dt = 0;
        const int social = GameFrameSocialProbe().updates;
        // The missions' update starts by clearing the close-call flags.
        MissionManager::GetInstance()->SetCloseCallActive(4);
        // A group collected whole, freed by the frame.
        CoinGroupManager* coinGroups = CoinGroupManager::GetInstance();
        coinGroups->Clear();
        Coin groupCoin;
        coinGroups->RegisterCoinToCurrentGroup(&groupCoin);
        // Deregistering with true completes the group, so exactly one completed group waits for
        // the frame to free.
        coinGroups->DeregisterCoinToCurrentGroup(&groupCoin, true);
        ASSERT_EQ(coinGroups->GetCompletedCount(), 1);
        const u32 seed = game_work.randomSeedCounter;
        game->Update(c.dt);
        // The smoothed rate is read after the update, since the frame has just fed this step to
        // the counter.
        const float expected = c.fixed ? 1.0f / 60.0f : 1.0f / static_cast<float>(game_work.fps.GetAverage());
        EXPECT_FLOAT_EQ(game_work.frameTime, expected) << c.dt;
        // The total time grows by the raw dt, not by the adjusted frame time.
        EXPECT_FLOAT_EQ(game_work.totalTime, total + c.dt);
        EXPECT_EQ(FrameUiUpdates::count, ui + 1);
        // The UI always steps by 0.016 s, whatever dt the frame was given.
        EXPECT_FLOAT_EQ(FrameUiUpdates::dt, 0.016f);
        EXPECT_EQ(GameFrameSocialProbe().updates, social + 1);
        EXPECT_FALSE(MissionManager::GetInstance()->IsCloseCallActive(4)) << "the missions were updated";
        EXPECT_EQ(coinGroups->GetCompletedCount(), 0);
        EXPECT_EQ(coinGroups->GetGroups().front().id, -1) << "the record is free";
        groupCoin.SetGroupID(-1);
        // Each frame advances the random seed counter by exactly one.
        EXPECT_EQ(game_work.randomSeedCounter, seed + 1);
        EXPECT_FALSE(game_work.backRequested);
    }
    userInterface->RemoveMessageListener(&listener);
    userInterface->SetRoot(previousRoot);
}

TEST_F(Frame, TheSoundPlayerRunsItsFrame)
{
    game_work.pSound = new GameSound("xml/no_table.xml");
    const u32 before = game_work.pSound->FrameCounter();
    game->Update(0.01f);
    game->Update(0.01f);
    // Two game updates advance the sound player's frame counter by two.
    EXPECT_EQ(game_work.pSound->FrameCounter(), before + 2);
}

TEST_F(Frame, PauseToggleNeedsPlayOrPickupAndNoFade)
{
    struct Case
    {
        long task;
        bool fading;
        bool paused;
    } cases[] = {{2, false, true}, {6, false, true}, {1, false, false}, {5, false, false}, {2, true, false}};
    for (const Case& c : cases)
    {
        EnterTask(c.task);
        game_work.paused = false;
        game_work.fades.SetNormal();
        if (c.fading)
            game_work.fades.FadeToBlack(10000.0f);
        game_work.pauseRequested = true;
        game->Update(0.01f);
        EXPECT_EQ(game_work.paused != 0, c.paused) << "task " << c.task << " fading " << c.fading;
        EXPECT_EQ(game_work.pauseRequested != 0, !c.paused) << "a refused request stays pending";
    }
    // The pending request acts once the fade has ended.
    EnterTask(2);
    game_work.fades.SetNormal();
    // The last case left its long fade running; a 20000 ms update passes its end.
    game_work.fades.Update(20000.0f);
    ASSERT_FALSE(game_work.fades.IsFading());
    // The request left pending by the refused fading case now acts, with no new request.
    game->Update(0.01f);
    EXPECT_TRUE(game_work.paused);
    EXPECT_FALSE(game_work.pauseRequested);
    // And a second request resumes.
    game_work.pauseRequested = true;
    // The toggle flips the paused state, so a second request unpauses.
    game->Update(0.01f);
    EXPECT_FALSE(game_work.paused);
}
