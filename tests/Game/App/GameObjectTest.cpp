/*
 * Exercises the Game singleton against the shared game_work record. It covers which orientations
 * the AppEvents hub allows and how a reported orientation is stored, and what entering the
 * background and becoming active do to save requests, upload timers and the friends' download
 * schedule. It also covers coins and the head slot through the InventoryManager, when the
 * best-distance boxes are rebuilt, and itoa_commas. The tests share one Game and one game_work, so
 * each test puts back the fields it changes before it ends.
 */
#include "Game/App/Game.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/FriendsList.h"
#include "Source/AppEvents/AppEvents.h"
#include "Source/InventoryManager/InventoryManager.h"

TEST(GameObject, OrientationIsLandscapeOnlyAndNeverInTheBackground)
{
    Game* game = Game::GetInstance();
    // Each case gives the orientation offered, the background flag, the allow value passed in and
    // the value expected back. Only landscape passes, and only while in the foreground. The fifth
    // case shows that an allow passed in as false stays false even for landscape.
    struct Case
    {
        Ombrel::Orientation orientation;
        bool background;
        bool allowBefore;
        bool allowed;
    } cases[] = {
        {Ombrel::OrientationPortrait, false, true, false},
        {Ombrel::OrientationPortraitUpsideDown, false, true, false},
        {Ombrel::OrientationLandscapeLeft, false, true, true},
        {Ombrel::OrientationLandscapeRight, false, true, true},
        {Ombrel::OrientationLandscapeRight, false, false, false},
        {Ombrel::OrientationLandscapeLeft, true, true, false},
    };
    for (const Case& c : cases)
    {
        game_work.inBackground = c.background;
        // Passed by reference: AllowOrientationChange may clear it, and the expectation reads it
        // back.
        bool allow = c.allowBefore;
        // Through the hub, as the platform would raise it.
        Ombrel::AppEvents::GetInstance().AllowOrientationChange(c.orientation, allow);
        EXPECT_EQ(allow, c.allowed) << c.orientation << " " << c.background;
    }
    game_work.inBackground = false;

    // The first argument is the new orientation and is the one stored. The next line puts back
    // portrait, the value game_work starts with.
    game->OrientationDidChange(Ombrel::OrientationLandscapeRight, Ombrel::OrientationPortrait);
    EXPECT_EQ(game_work.orientation, Ombrel::OrientationLandscapeRight);
    game_work.orientation = Ombrel::OrientationPortrait;
}

TEST(GameObject, BackgroundSavesAndComingBackSchedulesTheFriends)
{
    Game::GetInstance();
    FriendsList friends;
    game_work.pFriends = &friends;
    // Saved here and put back at the end, because the record is shared with the other tests.
    const u8 markers = game_work.showFriendMarkers;
    game_work.showFriendMarkers = 1;
    // A download clears the schedule the cache starts with.
    friends.LoadLeaderboards();
    ASSERT_FALSE(friends.IsDownloadScheduled());
    // Taken as a baseline so the check counts exactly one save request added by entering the
    // background.
    int saves = GameSaveSystem::GetInstance()->GetSaveRequests();
    // Non-zero so the check below shows that entering the background clears it.
    game_work.frameBufferCountdown = 12;
    Ombrel::AppEvents::GetInstance().EnteringBackground();
    EXPECT_TRUE(game_work.inBackground);
    EXPECT_EQ(GameSaveSystem::GetInstance()->GetSaveRequests(), saves + 1);
    EXPECT_EQ(game_work.openFeintUploadTimer, 1.0f);
    EXPECT_EQ(game_work.gameCenterUploadTimer, 1.0f);
    EXPECT_EQ(game_work.frameBufferCountdown, 0);

    Ombrel::AppEvents::GetInstance().BecameActive();
    EXPECT_FALSE(game_work.inBackground);
    EXPECT_TRUE(friends.IsDownloadScheduled());

    // Active without having been in the background: no download.
    FriendsList other;
    other.LoadLeaderboards();
    game_work.pFriends = &other;
    // Called directly rather than through the hub, with inBackground already false from the
    // previous step.
    BecameActive();
    EXPECT_FALSE(other.IsDownloadScheduled());
    // Both lists are locals, so the pointer must be cleared before they go out of scope.
    game_work.pFriends = nullptr;
    game_work.showFriendMarkers = markers;
}

TEST(GameObject, CoinsAndHeadphonesGoThroughTheInventory)
{
    Game* game = Game::GetInstance();
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    // The coin currency's record comes from the online service's currency list.
    Ombrel::InventoryManager::CURRENCY_INFO coins = {};
    // snprintf writes at most sizeof identifier bytes and always terminates the string.
    std::snprintf(coins.identifier, sizeof coins.identifier, "%s", COIN_CURRENCY_ID);
    inventory->UpdateCurrency(coins);
    // Setting 100 and then adding -30 must leave 70 in the inventory's coin record.
    EXPECT_TRUE(game->SetCurrency(100));
    EXPECT_TRUE(game->ModifyCurrency(-30));
    EXPECT_EQ(inventory->GetCurrencyPtr(COIN_CURRENCY_ID)->qty, 70);
    std::string id = COIN_CURRENCY_ID;
    EXPECT_EQ(id.substr(id.size() - 6), ".coins");

    EXPECT_FALSE(game->IsUsingDJHeadphones());
    inventory->EquipItem("DJ_HEAD", "CLOTHING_HEAD");
    EXPECT_TRUE(game->IsUsingDJHeadphones());
    // The headband id also begins with DJ_HEAD, so this shows the check matches the whole id.
    inventory->EquipItem("DJ_HEADBAND", "CLOTHING_HEAD");
    EXPECT_FALSE(game->IsUsingDJHeadphones());
    inventory->EquipItem("", "CLOTHING_HEAD");
}

TEST(GameObject, BestStringIsRebuiltOnlyWhenTheBestGrows)
{
    Game* game = Game::GetInstance();
    // No font loaded here: the boxes are built and hold no glyphs. A best of 0 is above
    // the -1 shown so far, so the first call builds them.
    game_work.bestDistance = 0;
    game->UpdateBestString();
    const Ombrel::BakedStringBox* label = game->GetBestLabelBox();
    const Ombrel::BakedStringBox* value = game->GetBestValueBox();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(value, nullptr);
    // The best has not grown, so the same box pointer is kept and nothing is rebuilt.
    game->UpdateBestString();
    EXPECT_EQ(game->GetBestValueBox(), value);
    // A larger best triggers a rebuild. Only a non-null box is checked.
    game_work.bestDistance = 1234567;
    game->UpdateBestString();
    EXPECT_NE(game->GetBestValueBox(), nullptr);
    game_work.bestDistance = 0;
}

TEST(GameObject, ThousandsSeparators)
{
    struct Case
    {
        unsigned long value;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {4294967295ul, "4,294,967,295"}};
    for (const Case& c : cases)
    {
        char buffer[64];
        itoa_commas(c.value, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text);
    }
    // Four bytes hold three characters and the terminator, so only the leading "1,2" fits.
    char small[4];
    itoa_commas(1234567, small, sizeof small);
    EXPECT_STREQ(small, "1,2");
}
