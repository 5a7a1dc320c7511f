/*
 * Checks the game's network entry points: the launch address parser, with its reward value and
 * reboot flag, then the leaderboard sync that only ever raises local distances, the Game Center
 * set-up, the preferred-provider change notice, and the sign-in layout handlers. Game state is
 * read and set through the shared game_work record. The layout test builds named boxes under a UI
 * root, so the login button's slide-off, the next page's slide-on and the interstitial's disabling
 * can be seen.
 */
#include <gtest/gtest.h>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Source/UserInterface/UITestComponents.h"

TEST(GameNetwork, LaunchAddressIsReadWithinItsLength)
{
    Game* game = Game::GetInstance();
    // With no shop, the handlers only act on game_work and reach no shop object.
    game_work.pShop = nullptr;
    struct Case
    {
        const char* url;
        u32 value;
        bool reboot;
    } const cases[] = {
        {nullptr, 0, false},
        {"", 0, false},
        {"skar", 0, false},
        {"skarvel://", 0, false},
        {"skarvel://reward:", 0, false},
        {"skarvel://reward:42", 42, false},
        // The scheme itself is skipped unread.
        {"elsewhere:reward:7", 7, false},
        {"skarvel://reboot", 0, true},
        {"skarvel://rebo", 0, false},
        {"skarvel://anything", 0, false},
    };
    for (const Case& c : cases)
    {
        // Both outputs are reset before each case, so each result comes from that address alone.
        game_work.launchUrlValue = 0;
        game_work.launchedFromUrl = false;
        game->AppLaunchedFromUrl(nullptr, c.url);
        EXPECT_EQ(game_work.launchUrlValue, c.value) << (c.url ? c.url : "(null)");
        EXPECT_EQ(game_work.launchedFromUrl != 0, c.reboot) << (c.url ? c.url : "(null)");
    }
}

TEST(GameNetwork, LeaderboardsOnlyRaiseTheLocalDistances)
{
    game_work.pShop = nullptr;
    game_work.bestDistance = 7000;
    game_work.totalDistance = 123;
    game_work.totalDistanceCopy = 5;
    // The offline providers hold no score: nothing goes down.
    Game::GameSynchronizedCallback(Ombrel::SOCIAL_NETWORK_ERROR_NONE, 0);
    EXPECT_EQ(game_work.bestDistance, 7000u);
    EXPECT_EQ(game_work.totalDistance, 123u);
    EXPECT_EQ(game_work.totalDistanceCopy, 5u);
}

TEST(GameNetwork, GameCenterSetUpCompletesWithoutAsking)
{
    game_work.networkFlagA = false;
    // Connecting with set-up requested marks networkFlagA at once, with no prompt in between.
    Game::GetInstance()->GameCenterConnect(true);
    EXPECT_TRUE(game_work.networkFlagA);
}

TEST(GameNetwork, ChangingTheProviderShowsTheNoticeOnceAndMarksAChange)
{
    Ombrel::SocialNetworkManager::GetInstance()->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    game_work.networkFlagB = false;
    game_work.networkFlagC = false;
    // Choosing the provider that is already preferred shows no notice (networkFlagB) but still
    // marks a change (networkFlagC).
    Game::ChangePreferredNetworkProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    EXPECT_FALSE(game_work.networkFlagB);
    EXPECT_TRUE(game_work.networkFlagC);
    // A different provider shows the notice and becomes the preferred one.
    Game::ChangePreferredNetworkProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECENTER);
    EXPECT_TRUE(game_work.networkFlagB);
    EXPECT_EQ(Ombrel::PreferredProvider(), Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECENTER);
}

// The service's sign-in and interstitial layouts, which no screen of the game loads.
class SignInLayout : public UITest::ManagerFixture
{
};

TEST_F(SignInLayout, TheLoginSlidesOffThenTheNextPageSlidesOnAndSkippingAdsDisablesTheInterstitial)
{
    Game* game = Game::GetInstance();
    // Without the layout's components the handlers only take the touch.
    bool handled = false;
    // Both handlers set handled even when the layout's boxes are absent.
    game->LoginButtonPressed(nullptr, _Vector2<float>(0.0f, 0.0f), handled);
    EXPECT_TRUE(handled);
    handled = false;
    SkipAds(nullptr, handled);
    EXPECT_TRUE(handled);

    // The handlers find the layout's components by these names under the root.
    UITest::Box* login = AddBox(ui->GetRoot(), "CXlogin", 0, 0, 10, 10);
    UITest::Box* next = AddBox(ui->GetRoot(), "CXnext", 0, 0, 10, 10);
    UITest::Box* interstitial = AddBox(ui->GetRoot(), "CXinterstitial", 0, 0, 10, 10);
    login->AddEmptyAnimationKeyframe("slide off", 0.5f);
    // Slide off lasts 0.5 s and slide on lasts 5 s, so a 1 s UI update ends the first while the
    // second keeps playing.
    next->AddEmptyAnimationKeyframe("slide on", 5.0f);

    handled = false;
    game->LoginButtonPressed(nullptr, _Vector2<float>(0.0f, 0.0f), handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(login->IsAnimationPlaying("slide off", false));
    // The next page starts only when the login's slide-off ends, not when the button is pressed.
    EXPECT_FALSE(next->IsAnimationPlaying("slide on", false)) << "the next page waits for the slide";
    ui->Update(1.0f);
    EXPECT_FALSE(login->IsAnimationPlaying("slide off", false));
    EXPECT_TRUE(next->IsAnimationPlaying("slide on", false));

    EXPECT_TRUE(interstitial->GetIsEnabled());
    handled = false;
    SkipAds(nullptr, handled);
    EXPECT_TRUE(handled);
    // Skipping ads with the layout present disables the interstitial component.
    EXPECT_FALSE(interstitial->GetIsEnabled());
}
