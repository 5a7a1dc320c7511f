// The glue of the thin tasks: the results task's music and screen entry by the task it
// comes from, the slot-machine task's request that never overrides another, the shop's
// return to the task it was entered from, and the title rebuilding the run only after
// the shop. The tasks run through a real task manager over test doubles of the screens.

#include <gtest/gtest.h>

#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/ShopTask.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Sound/SoundManager.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/SlotMachineSupport.h"

namespace
{
    class ScreenTasks : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            // The first GetInstance resets the record: before the screens are put in.
            m_game = Game::GetInstance();
            m_manager = new TaskManager();
            game_work.pTaskManager = m_manager;
            game_work.pLevel = &m_level;
            game_work.pResults = &m_results;
            game_work.pShop = &m_shop;
            game_work.pSlotMachine = &m_machine;
        }
        void TearDown() override
        {
            delete m_manager;
            game_work.pTaskManager = nullptr;
            game_work.pLevel = nullptr;
            game_work.pResults = nullptr;
            game_work.pShop = nullptr;
            game_work.pSlotMachine = nullptr;
            game_work.pPlayer = nullptr;
            ActorManager::Instance()->Clear();
            Ombrel::SoundManager::GetInstance()->SongStop();
        }

        // A fresh manager at task 0, as after loading started.
        void Restart()
        {
            delete m_manager;
            m_manager = new TaskManager();
            game_work.pTaskManager = m_manager;
        }
        // Requests the task and switches to it, as the end of a frame does.
        void Go(long task)
        {
            m_manager->SetTask(task);
            m_manager->SwitchUpdate(*m_game);
            ASSERT_EQ(m_manager->GetTask(), task);
        }

        Game* m_game = nullptr;
        TaskManager* m_manager = nullptr;
        Level m_level;
        ResultsScreen m_results;
        Shop m_shop;
        SlotMachineTest::Machine m_machine;
    };
}

TEST_F(ScreenTasks, ResultsMusicAndEntryFollowThePreviousTask)
{
    Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
    struct Case
    {
        long previous;
        bool headphones;
        const char* songBefore;
        const char* songAfter;
        // The cross-fade time after entry: 9 when nothing cross-faded.
        float crossFade;
        bool reset;
    } const cases[] = {
        // Back from the shop: the menu song at once, and the screen is only reset.
        {7, false, "Music_Shop", "Music_Menu", 9.0f, true},
        {7, false, "Music_Menu", "Music_Menu", 9.0f, true},
        {7, true, "Music_Shop", "Music_Dubstep_Menu", 9.0f, true},
        // From the mission results the music goes on as it is.
        {4, false, "Music_Shop", "Music_Shop", 9.0f, false},
        // From anywhere else a 0.3 s cross-fade, when the song differs.
        {2, false, "Music_Shop", "Music_Menu", 0.3f, false},
        {3, true, "Music_Menu", "Music_Dubstep_Menu", 0.3f, false},
        {3, false, "Music_Menu", "Music_Menu", 9.0f, false},
    };
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.previous);
        SCOPED_TRACE(c.songBefore);
        Restart();
        Go(c.previous);
        inventory->EquipItem(c.headphones ? "DJ_HEAD" : "", "CLOTHING_HEAD");
        sounds->SongSwitchCrossFade(c.songBefore, 9.0f);
        StatisticsManager* stats = StatisticsManager::GetInstance();
        const u32 games = stats->GetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_GAMES_PLAYED);
        Go(5);
        EXPECT_EQ(sounds->GetCurrentSong(), StringHash(c.songAfter));
        EXPECT_FLOAT_EQ(sounds->GetCrossFadeDuration(), c.crossFade);
        // An entry books the run; a return from the shop books nothing.
        EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_GAMES_PLAYED), games + (c.reset ? 0 : 1));
    }
    inventory->EquipItem("", "CLOTHING_HEAD");
}

TEST_F(ScreenTasks, FinishedSlotMachineNeverOverridesAPendingRequest)
{
    struct Case
    {
        long pending;
        bool returnToPlay;
        long next;
    } const cases[] = {{-1, false, 4}, {2, false, 2}, {-1, true, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pending << " " << c.returnToPlay);
        Restart();
        Go(3);
        ASSERT_TRUE(m_machine.IsActive());
        // The machine has slid out: its next update ends the visit, and a revive or
        // explosion prize asks for the run within that update.
        m_machine.m_state = SlotMachine::STATE_SLIDE_OUT;
        m_machine.m_stateTimer = 0.2f;
        m_machine.m_offset = _Vector2<float>(0.0f, -game_work.screenSize.y);
        m_machine.m_returnToPlay = c.returnToPlay;
        if (c.pending >= 0)
            m_manager->SetTask(c.pending);
        m_manager->Update(*m_game);
        EXPECT_FALSE(m_machine.IsActive());
        EXPECT_EQ(m_manager->GetNextTask(), c.next);
    }
    m_machine.Cancel();
}

TEST_F(ScreenTasks, ShopReturnsToTheTaskItWasEnteredFrom)
{
    for (long from : {1L, 5L})
    {
        SCOPED_TRACE(from);
        Restart();
        Go(from);
        Go(7);
        EXPECT_EQ(Singleton<ShopTask>::GetInstance()->GetReturnTask(), from);
        EXPECT_EQ(Ombrel::SoundManager::GetInstance()->GetCurrentSong(), StringHash("Music_Shop"));
        // The back button on the category menu fades the shop out over 0.0625 s.
        m_shop.BackCalled();
        const float frameTime = game_work.frameTime;
        game_work.frameTime = 1.0f / 60.0f;
        for (int i = 0; i < 3; ++i)
        {
            m_manager->Update(*m_game);
            EXPECT_EQ(m_manager->GetNextTask(), 7) << "still fading, frame " << i;
        }
        m_manager->Update(*m_game);
        game_work.frameTime = frameTime;
        EXPECT_EQ(m_manager->GetNextTask(), from);
    }
}

TEST_F(ScreenTasks, TitleRebuildsTheRunOnlyAfterTheShop)
{
    struct Case
    {
        const char* name;
        std::vector<long> before;
        bool rebuilt;
    } const cases[] = {
        {"from loading", {}, false},
        {"from the results", {5}, false},
        {"from the shop", {5, 7}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        ActorManager::Instance()->Clear();
        Player* player = static_cast<Player*>(ActorManager::Instance()->Create(1));
        game_work.pPlayer = player;
        // Marks the old player: a rebuilt one is initialised alive.
        player->KillPlayer();
        for (long task : c.before)
            Go(task);
        const s32 loads = game_work.levelLoads;
        Go(1);
        EXPECT_EQ(game_work.levelLoads, loads + (c.rebuilt ? 1 : 0));
        ASSERT_NE(game_work.pPlayer, nullptr);
        EXPECT_EQ(game_work.pPlayer->IsDead(), !c.rebuilt);
        EXPECT_EQ(ActorManager::Instance()->Count(), 1u);
        if (c.rebuilt)
        {
            EXPECT_EQ(Ombrel::SoundManager::GetInstance()->GetCurrentSong(), StringHash("menu_amb_lp"));
        }
    }
}
