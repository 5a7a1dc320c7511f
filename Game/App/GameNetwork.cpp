// The connection to the online services: the network set-up load stages, the choice of the
// preferred network, the sign-in callback that merges the online distances into the local
// progress, and the launch by the application's own web address.

#include "Game/App/Game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Progress/InventoryBackupSystem.h"
#include "Game/HUD/CreditsView.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/ButtonFrame.h"
#include "Game/ShopScreens/Shop.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/AppEvents/AppEvents.h"
#include "Source/Dialog/DialogManager.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace
{
    // Stops a second preferred-network dialog from opening while one is up. Both choices clear it
    // through ChangePreferredNetworkProvider.
    bool isAskingForPreffered = false;
    // Only its length is used: AppLaunchedFromUrl skips that many characters without comparing
    // them.
    const char urlProtocol[] = "skarvel://";
    const char unlockProtocol[] = "reward:";
    const char rebootProtocol[] = "reboot";

    // Subscribed to EnteringForeground in LoadSetupNetwork, so news is requested again each time
    // the app returns to the foreground.
    void RestartNewsDownload()
    {
        Ombrel::SocialNetworkManager::GetInstance()->LoadNews(1);
    }

    // The information dialog's only answer needs no action.
    void NoAnswer(int) {}

    // A game played is a run the results screen booked: what My Stuff counts too.
    unsigned long GamesPlayed()
    {
        return StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_GAMES_PLAYED);
    }
}

void Game::LoadSetupNetwork()
{
    InventoryBackupSystem::GetInstance()->Init();
    Ombrel::InventoryManager::GetInstance()->SetSyncCallback(Ombrel::Delegate0<void>(&Shop::SyncedCallback));
    Ombrel::InAppStoreManager::GetInstance()->SetSyncCallback(Ombrel::Delegate0<void>(&Shop::CatalogUpdateCallback));
    Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
    // Provider settings load before either initialise call, and the providers exist before the GUI
    // lookup and the sign-in callback below.
    social->LoadSettings("xml/socialNetworks.xml", "providerSaveSettings.xml", nullptr, nullptr);
    social->InitializeIAPProviders(&game_work.stringTable);
    social->InitializeProviders();
    // The GUI hooks are set only when that provider's instance exists and has a GUI.
    if (Ombrel::SNP_CorvixNet::HasInstance())
        if (Ombrel::CorvixNet_GUI* gui = Ombrel::SNP_CorvixNet::GetInstance()->GetGui())
        {
            gui->SetGamesPlayedSource(Ombrel::Delegate0<unsigned long>(&GamesPlayed));
            gui->SetStringTable(&game_work.stringTable);
        }
    // Moves former items once at load; SignInStatus repeats this for users who sign in later.
    Shop::MoveFormerItems();
    social->SetSignInStatusChangedCallback(
        Ombrel::SocialNetworkManager::SignInCallback(this, &Game::SignInStatus));
    social->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    Ombrel::AppEvents::GetInstance().EnteringForeground += Ombrel::Delegate0<void>(&RestartNewsDownload);
}

void Game::LoginButtonPressed(Ombrel::Component*, const _Vector2<float>&, bool& handled)
{
    // The press is consumed even when CXlogin is absent. Otherwise LoginOut runs when the
    // slide-off ends and slides CXnext on.
    handled = true;
    Ombrel::Component* login = Ombrel::UserInterfaceManager::GetInstance()->FindComponent("CXlogin");
    if (!login)
        return;
    login->PlayAnimation("slide off", true);
    login->OnAnimationFinishedEvent.RegisterCallee(this, &Game::LoginOut);
}

void Game::LoginOut(Ombrel::Component*, const Ombrel::AsciiString&, bool& handled)
{
    handled = true;
    if (Ombrel::Component* next = Ombrel::UserInterfaceManager::GetInstance()->FindComponent("CXnext"))
        next->PlayAnimation("slide on", true);
}

void SkipAds(Ombrel::Component*, bool& handled)
{
    if (Ombrel::Component* interstitial = Ombrel::UserInterfaceManager::GetInstance()->FindComponent("CXinterstitial"))
        interstitial->SetIsEnabled(false);
    handled = true;
}

void Game::SetupNetwork()
{
    // Passes true, so no connection starts here. Only an unsupported provider or a set
    // networkFlagA completes at once.
    GameCenterConnect(true);
}

void Game::GameCenterConnect(bool dontConnect)
{
    if (!IsProviderSupported(Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECENTER) || game_work.networkFlagA)
        GCInitializationCompleteHandler(false, true);
    else if (!dontConnect)
        Ombrel::SocialNetworkManager::GetInstance()->ConnectProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECENTER);
}

// The first argument is ignored. The preference dialog is offered only while the provider is
// supported and networkFlagC is unset, and the isAskingForPreffered guard keeps it to one at a
// time.
void Game::GCInitializationCompleteHandler(bool, bool complete)
{
    game_work.networkFlagA = complete;
    if (IsProviderSupported(Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECENTER) && !game_work.networkFlagC)
        AskUserToChoosePreferredNetwork();
}

void Game::AskUserToChoosePreferredNetwork()
{
    if (isAskingForPreffered)
        return;
    isAskingForPreffered = true;
    Ombrel::StringTable* strings = &game_work.stringTable;
    Ombrel::DialogManager::GetInstance().NewDialogWithText(
        GETSTRING(strings, 638), GETSTRING(strings, 640), GETSTRING(strings, 643),
        Ombrel::Delegate1<void, int>(&Game::UserChoseOpenFeint), GETSTRING(strings, 641),
        Ombrel::Delegate1<void, int>(&Game::UserChoseGameCenter), true);
}

void Game::UserChoseOpenFeint(int)
{
    ChangePreferredNetworkProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT);
}

void Game::UserChoseGameCenter(int)
{
    ChangePreferredNetworkProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECENTER);
}

// Sets the new provider, then shows a one-time confirmation whose title depends on the new
// preference. networkFlagC then stops later confirmations and later preference dialogs from the
// completion handler. networkFlagB is raised only when the choice differs from the provider
// preferred before; picking the same one again leaves it alone.
void Game::ChangePreferredNetworkProvider(long provider)
{
    isAskingForPreffered = false;
    Ombrel::SocialNetworkProviderType previous = Ombrel::PreferredProvider();
    Ombrel::SocialNetworkManager::GetInstance()->SetPreferredProvider(
        static_cast<Ombrel::SocialNetworkProviderType>(provider));
    if (!game_work.networkFlagC)
    {
        Ombrel::StringTable* strings = &game_work.stringTable;
        const char* title = IsPreferredOpenFeint() ? GETSTRING(strings, 644) : GETSTRING(strings, 642);
        Ombrel::DialogManager::GetInstance().NewDialogWithText(title, GETSTRING(strings, 639), GETSTRING(strings, 645),
                                                               Ombrel::Delegate1<void, int>(&NoAnswer), true);
        game_work.networkFlagC = true;
    }
    if (provider != previous)
        game_work.networkFlagB = true;
}

void Game::SignInStatus(Ombrel::SocialNetworkErrorType, Ombrel::SocialNetworkProviderType,
                        Ombrel::ISocialNetworkUser* user)
{
    CreditsView* credits = ButtonFrame::GetCredits();
    // Credits are rebuilt only when both a user and the credits view exist. They end with a blank
    // line and, when that provider has a signed-in user, that user's name.
    if (user && credits)
    {
        credits->Rebuild();
        credits->InsertItem("", Colour::White);
        Ombrel::ISocialNetworkProvider* corvix =
            Ombrel::SocialNetworkManager::GetInstance()->GetSpecificProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET);
        if (corvix && corvix->GetSignedInUser())
            credits->InsertItem(corvix->GetSignedInUser()->GetDisplayName(), Colour::White);
    }
    // A user signed in after the load holds documents the load's move never saw.
    Shop::MoveFormerItems();
    // Runs the same merge as a completed synchronisation, with no error and zero.
    GameSynchronizedCallback(Ombrel::SOCIAL_NETWORK_ERROR_NONE, 0);
}

// Each distance only ever rises. A leaderboard best of 1500 over a local 1200 is printed and
// stored, while a lower leaderboard value is ignored. A raised total updates both the total and
// its copy, and then the shop's inventory is corrected if a shop exists.
void Game::GameSynchronizedCallback(Ombrel::SocialNetworkErrorType, int)
{
    Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
    s64 score = social->GetLeaderboard("BEST_DISTANCE")->GetScore();
    if (score > static_cast<s64>(game_work.bestDistance))
    {
        std::printf("network: best distance raised from %u to %lld\n", game_work.bestDistance,
                    static_cast<long long>(score));
        std::fflush(stdout);
        game_work.bestDistance = static_cast<u32>(score);
    }
    s64 total = social->GetLeaderboard("TOTAL_DISTANCE")->GetScore();
    if (total > static_cast<s64>(game_work.totalDistance))
    {
        game_work.totalDistance = static_cast<u32>(total);
        game_work.totalDistanceCopy = static_cast<u32>(total);
    }
    if (game_work.pShop)
        game_work.pShop->AutoCorrectInventory();
}

void Game::AppLaunchedFromUrl(const char*, const char* url)
{
    // The scheme is skipped unread, but never past the end of a shorter address.
    if (!url)
        return;
    const size_t schemeLength = sizeof urlProtocol - 1;
    const char* p = url;
    for (size_t i = 0; i < schemeLength && *p != '\0'; ++i)
        ++p;
    const size_t unlockLength = sizeof unlockProtocol - 1;
    if (std::strncmp(p, unlockProtocol, unlockLength) == 0)
    {
        p += unlockLength;
        // A bare "reward:" with nothing after it is ignored rather than read as 0.
        if (*p == '\0')
            return;
        int value = std::atoi(p);
        if (game_work.pShop && game_work.shopSynced)
        {
            ShopItem* item = game_work.pShop->GiveItem(static_cast<unsigned long>(value));
            if (item)
            {
                item->UpdateInformation(item->GetMyTabPtr(), item->GetCategoryIdx());
                item->EquipItem();
            }
        }
        else
            game_work.launchUrlValue = static_cast<u32>(value);
    }
    else if (std::strncmp(p, rebootProtocol, sizeof rebootProtocol - 1) == 0)
        game_work.launchedFromUrl = true;
}
