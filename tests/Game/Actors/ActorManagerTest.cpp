// The actor manager's effect actors: created by type code without Init, updated and drawn
// each pass, and deleted after the update pass that killed them.

#include <gtest/gtest.h>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"

TEST(ActorManagerEffects, KilledEffectsAreDeletedAfterTheUpdatePass)
{
    Game& game = *Game::GetInstance();
    ActorManager* manager = ActorManager::Instance();
    manager->Clear();
    game_work.frameTime = 1.0f / 60.0f;
    game_work.pBatch = new Batch();
    game_work.pBatch->Begin();

    Actor* pop = manager->Create(22);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->Type(), 22);
    EXPECT_TRUE(pop->IsDrawn());
    EXPECT_TRUE(pop->IsOnScreen());
    EXPECT_FALSE(pop->IsKilled());
    pop->Init(nullptr);
    Actor* puff = manager->Create(15);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->Type(), 15);
    EXPECT_EQ(manager->Create(999), nullptr);
    EXPECT_EQ(manager->Count(), 2u);
    EXPECT_EQ(manager->GetActor(22, 0, nullptr), pop);

    // The sprite effect without a file dies at its first update; the pop lives 12 updates.
    manager->Update(game);
    EXPECT_EQ(manager->Count(), 1u);
    EXPECT_EQ(manager->GetActor(15, 0, nullptr), nullptr);
    manager->Draw(game);
    EXPECT_EQ(game_work.pBatch->Quads(15).Size(), 2) << "pop and ring";
    int updates = 1;
    while (manager->Count() > 0 && updates < 100)
    {
        manager->Update(game);
        ++updates;
    }
    EXPECT_GE(updates, 12);
    EXPECT_LE(updates, 13);

    manager->Clear();
    delete game_work.pBatch;
    game_work.pBatch = nullptr;
}
