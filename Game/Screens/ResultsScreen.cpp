/*
 * Closes out a finished run and runs the results screen until the player leaves it. Enter calls
 * BookRun, which reads and then clears the run's counters, credits coins, updates statistics,
 * distances and leaderboards, and builds the texts and buttons. Update drives a small state
 * machine. The screen slides in, waits in idle while the button manager handles taps, and after a
 * home or play-again tap starts a fade. When the fade ends, Exit rebuilds the level and HUD.
 * Button callbacks are static and reach the screen through game_work.pResults, and so does the
 * social post notification.
 */
#include "Game/Screens/ResultsScreen.h"

#include <algorithm>
#include <cstdio>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/Input.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/ButtonManager.h"
#include "Game/HUD/GameButton.h"
#include "Game/HUD/HUD.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/FriendsList.h"
#include "Game/Screens/MissionList.h"
#include "Game/Screens/ResultsStatsMenu.h"
#include "Game/Screens/ScreenShot.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Dialog/DialogManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/Leaderboard.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Network/WebPage/Web.h"
#include "Source/Sound/SoundManager.h"

namespace
{
    const u32 STRING_RATE_TITLE = 211;
    const u32 STRING_RATE_NO_THANKS = 212;
    const u32 STRING_RATE_TEXT = 213;
    const u32 STRING_RATE_NOW = 214;
    const u32 STRING_COINS_LABEL = 746;
    const u32 STRING_NEXT_DOUBLE_COINS = 747;
    const u32 STRING_DISTANCE_LABEL = 748;
    const u32 STRING_NEW_BEST = 753;
    const u32 STRING_PLAY_AGAIN = 754;
    const u32 STRING_SHOP = 760;
    const u32 STRING_NEXT_POWERUP_START = 761;
    const u32 STRING_NEXT_VEHICLE = 762;
    const int SOUND_BUTTON = 71;
    const int SOUND_ENTER = 111;
    const size_t TEXT_BYTES = 64;
    // The rate prompt follows runs longer than this, after more than RATE_RUNS runs.
    const u32 RATE_DISTANCE = 1000;
    const s32 RATE_RUNS = 15;
    const char* const RATE_URL = "https://store.skarvel.net/rate";
    // U+E005, the metres glyph; U+E00B, the multiplication glyph; U+E001, the home glyph.
    const char* const METRES_GLYPH = "\xEE\x80\x85";
    const char* const TIMES_TWO = "\xEE\x80\x8B"
                                  "2";
    const char* const HOME_GLYPH = "\xEE\x80\x81";

    const Colour GREY_TOP(218, 218, 218, 255);
    const Colour GREY_BOTTOM(181, 186, 198, 255);


    // Looks up a screen string by its id in the game's string table.
    const char* Text(u32 id)
    {
        return GETSTRING(&game_work.stringTable, id);
    }


    // Sets the key to the larger of its value and the given one; a tie keeps the stored value.
    void RaiseStatistic(u32 key, u32 value)
    {
        // Used only for "best" records, so a lower or equal result this run leaves the record
        // alone; for example, stored 40 and value 40 makes no write.
        StatisticsManager* stats = StatisticsManager::GetInstance();
        if (value > stats->GetValue(key))
            stats->SetValue(key, value);
    }
}

ResultsScreen::ResultsScreen()
    : m_homeButton(nullptr), m_playAgainButton(nullptr), m_shopButton(nullptr), m_statsMenu(nullptr),
      m_missionList(nullptr), m_actionShot(nullptr), m_distanceLabel(nullptr), m_distanceText(nullptr),
      m_newBestBadge(nullptr), m_coinsLabel(nullptr), m_coinsText(nullptr), m_multiplierText(nullptr),
      m_bonusCoinsText(nullptr), m_bankedCoinsText(nullptr), m_messageBox(nullptr), m_bankedCoins(0),
      m_state(RESULTS_IDLE), m_alpha(0), m_active(false), m_coinsDoubled(false), m_offset(0.0f, 0.0f),
      m_timeOnScreen(0.0f)
{
    // Starts at zero so that the rate check and the distance text have a defined value before the
    // first run is booked.
    game_work.lastRunDistance = 0;
    m_missionList = new MissionList(false);
    m_statsMenu = new StatsMenu();
    m_actionShot = new ScreenShot();
    // Places the sub-objects once at construction; Enter, BookRun and every Update place them
    // again, because m_offset and the mission list's offset change.
    PlaceSubObjects();

    m_coinTexture = Ombrel::Simple2DSystem::LoadImage("textures/menus/shop/coin.tex");
    m_blankTexture = Ombrel::Simple2DSystem::LoadImage("textures/blank.tex");
    m_buttonBacking = LoadScreenImage("textures/menus/buttonBacking.tex");
    m_homeGlow = LoadScreenImage("textures/menus/results2/buttonHomeGlow.tex");
    m_playAgainGlow = LoadScreenImage("textures/menus/results2/buttonPlayAgainGlow.tex");
    m_myStashGlow = LoadScreenImage("textures/menus/results2/buttonMyStashGlow.tex");

    // Sends finished social posts to SocialPost, which forwards them to whichever results screen
    // game_work.pResults points at.
    Ombrel::SocialNetworkManager::GetInstance()->SetSocialNotificationCallback(
        Ombrel::SocialNotificationCallback(&SocialPost));

    m_active = false;
    Rebuild(m_multiplierText, TIMES_TWO, 12.0f, Colour(213, 144, 48, 255));
    m_messageBox = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 220, 24, Ombrel::ALIGN_CENTRE, 1, 6);
    m_messageBox->SetStroke(1.0f, Colour::Black);
    m_messageBox->SetGradient(GREY_TOP, GREY_BOTTOM, false);
    // These number texts hold placeholder digits until BuildVisitTexts, called from BookRun,
    // rebuilds them with the run's values; m_bonusCoinsText is built only there, and only when
    // there is a bonus.
    Rebuild(m_distanceText, "0123456789,", 48.0f, Colour::White, 0);
    Rebuild(m_coinsText, "0123456789,", 12.0f, Colour(213, 199, 96, 255));
    Rebuild(m_bankedCoinsText, "0123456789,", 12.0f, Colour::White);
    Rebuild(m_distanceLabel, Text(STRING_DISTANCE_LABEL), 12.0f, Colour::White);
    m_distanceLabel->ApplyGradient(GREY_TOP, GREY_BOTTOM);
    Rebuild(m_newBestBadge, Text(STRING_NEW_BEST), 9.0f, Colour::White);
    m_newBestBadge->ApplyGradient(Colour(45, 137, 255, 255), Colour(146, 200, 255, 255));
    Rebuild(m_coinsLabel, Text(STRING_COINS_LABEL), 12.0f, Colour::White);
    m_coinsLabel->ApplyGradient(GREY_TOP, GREY_BOTTOM);
}

ResultsScreen::~ResultsScreen()
{
    // Loops over the addresses of the members, not their values, so that each pointer can be set
    // to null after its delete.
    for (Ombrel::FancyBakedString** text : {&m_distanceLabel, &m_distanceText, &m_newBestBadge, &m_coinsLabel,
                                            &m_coinsText, &m_multiplierText, &m_bonusCoinsText, &m_bankedCoinsText})
    {
        delete *text;
        *text = nullptr;
    }
    delete m_messageBox;
    m_messageBox = nullptr;
    delete m_statsMenu;
    m_statsMenu = nullptr;
    delete m_missionList;
    m_missionList = nullptr;
    delete m_actionShot;
    m_actionShot = nullptr;
    m_blankTexture = Ombrel::Texture2DPtr();
    m_buttonBacking = Ombrel::Texture2DPtr();
    m_homeGlow = Ombrel::Texture2DPtr();
    m_playAgainGlow = Ombrel::Texture2DPtr();
    m_myStashGlow = Ombrel::Texture2DPtr();
    m_coinTexture = Ombrel::Texture2DPtr();
}

void ResultsScreen::Rebuild(Ombrel::FancyBakedString*& text, const char* value, float pointSize, Colour colour,
                            int spacing)
{
    // Deleting first lets callers pass a member that is still null, since delete of a null pointer
    // does nothing; the text object is never changed in place, always replaced.
    delete text;
    text = new Ombrel::FancyBakedString(game_work.pFont, value, pointSize, colour, spacing, 0.0f, 2.0f, Colour::Black,
                                        0.0f, Colour::White, 0.0f, Colour::White, 0, 0.0f, 0.0f, 0.0f, 0.0f,
                                        Colour::White, Colour::White);
}

void ResultsScreen::PlaceSubObjects()
{
    const float W = game_work.screenSize.x;
    if (m_statsMenu)
        m_statsMenu->SetPosition(m_offset + _Vector2<float>(119.0f, 93.0f));
    // High enough for the missions panel's tab to end above the screen's bottom edge.
    if (m_missionList)
        m_missionList->SetPosition(m_offset + _Vector2<float>(-W / 2.0f + 103.0f, -57.0f));
    // The action shot's position depends on the mission list's offset, so the list must be placed
    // first.
    if (m_actionShot)
    {
        const _Vector2<float> o = m_missionList ? m_missionList->GetOffset() : _Vector2<float>(0.0f, 0.0f);
        // The mission list's offset enters with its x and y swapped, both scaled by 1.2; an offset
        // of (10, 0) moves the shot by (0, -12) from its base of (0, -249.6).
        m_actionShot->SetPosition(m_offset + _Vector2<float>(0.0f, -208.0f) * 1.2f - _Vector2<float>(o.y, o.x) * 1.2f);
    }
}

void ResultsScreen::Enter(Game& game)
{
    // Books the run before placing the sub-objects and saving, so that the save holds this run's
    // coins and distances.
    BookRun(game);
    PlaceSubObjects();
    GameSaveSystem::GetInstance()->SaveGame();
}

void ResultsScreen::BookRun(Game& game)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    GAME_STATS& run = game_work.runStats;
    if (perks->IsUsingPerk(PerkSystemManager::PERK_GROUND_BOOST))
        stats->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_AIRTOVLOS,
                              static_cast<u32>(run.distanceFlown));
    // The start vehicle is read from the pacing system for the next run, and any free ride is
    // cleared.
    game_work.startVehicleType = static_cast<s32>(LevelPacingSystem::GetInstance()->GetVehicleType(0, true));
    game_work.lastFreeRideType = -1;
    if (m_actionShot)
        m_actionShot->Enter(game);
    PSPParticleManager::GetInstance()->ClearEmitters();
    m_timeOnScreen = 0.0f;

    // Owning at least one PREMIUM_MACHINE doubles the credit; 150 collected coins become 300, and
    // the coin statistics and best-coins record below use 300.
    s32 coins = static_cast<s32>(game_work.GetCoinCount());
    m_coinsDoubled = false;
    if (Ombrel::InventoryManager::GetInstance()->GetItemQty("PREMIUM_MACHINE") > 0)
    {
        m_coinsDoubled = true;
        coins += static_cast<s32>(game_work.GetCoinCount());
    }
    game.ModifyCurrency(coins);
    game_work.coinTint = 0;

    stats->IncrementValue(StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_COLLECTED, static_cast<u32>(coins));
    stats->IncrementValue(StatisticsManager::STATISTICS_TYPE_TOTAL_GAMES_PLAYED, 1);
    stats->IncrementValue(StatisticsManager::STATISTICS_TYPE_TOTAL_TOKENS_COLLECTED,
                          static_cast<u32>(game_work.tokensCollected));
    stats->IncrementValue(StatisticsManager::STATISTICS_TYPE_TOTAL_SCIENTISTS_SCATTERED,
                          static_cast<u32>(run.scientistsKnockedOver));
    if (perks->IsUsingPerk(PerkSystemManager::PERK_ROBOT_DOG))
        stats->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGET_DOG_COINS, static_cast<u32>(game_work.dogCoins));
    // The run's coin and dog-coin counters are zeroed only after everything above has read them.
    game_work.SetCoinCount(0);
    game_work.dogCoins = 0;

    // With no level loaded the run counts as 0 metres, which still adds a game played and keeps
    // the best distance unchanged.
    game_work.lastRunDistance = game_work.pLevel ? static_cast<u32>(game_work.pLevel->GetDistanceRan()) : 0;
    game_work.totalDistance += game_work.lastRunDistance;
    game_work.bestDistance = std::max(game_work.lastRunDistance, game_work.bestDistance);
    if (game_work.pFriends)
        game_work.pFriends->UpdateMyScore();
    stats->SetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_DISTANCE_COVERED, game_work.totalDistance);
    stats->SetValue(StatisticsManager::STATISTICS_TYPE_BEST_DISTANCE, game_work.bestDistance);
    if (perks->IsUsingPerk(PerkSystemManager::PERK_ROBOT_DOG))
        stats->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_DOG_DIST, game_work.lastRunDistance);
    RaiseStatistic(StatisticsManager::STATISTICS_TYPE_BEST_COINS_COLLECTED, static_cast<u32>(coins));
    RaiseStatistic(StatisticsManager::STATISTICS_TYPE_BEST_TOKENS_COLLECTED,
                   static_cast<u32>(game_work.tokensCollected));
    RaiseStatistic(StatisticsManager::STATISTICS_TYPE_BEST_SCIENTISTS_SCATTERED,
                   static_cast<u32>(run.scientistsKnockedOver));

    m_active = true;
    m_state = RESULTS_SLIDE_IN;
    // The screen starts one screen height below its resting place; the RESULTS_SLIDE_IN case of
    // Update brings it up to zero.
    m_offset = _Vector2<float>(0.0f, game_work.screenSize.y);
    PlayScreenSound(SOUND_ENTER);

    // Only the first pending flag, in this order, picks the message: double coins, then vehicle,
    // then power-up start.
    if (game_work.coinTintPending)
        m_messageBox->SetText(Text(STRING_NEXT_DOUBLE_COINS));
    else if (game_work.vehicleStartPending)
        m_messageBox->SetText(Text(STRING_NEXT_VEHICLE));
    else if (game_work.introHandOverPending)
        m_messageBox->SetText(Text(STRING_NEXT_POWERUP_START));
    m_messageBox->Update();

    CreateButtons();
    if (game_work.pHud)
    {
        game_work.pHud->Enable(false);
        game_work.pHud->Visible(false);
    }
    // Runs after ModifyCurrency, so the wallet text it reads already includes this run's coins.
    BuildVisitTexts(coins);
    if (m_statsMenu)
        m_statsMenu->Enter();
    if (m_missionList)
        m_missionList->Enter();
    PlaceSubObjects();

    Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
    // Submitted after totalDistance and bestDistance were updated above, so both boards get this
    // run's figures.
    social->GetLeaderboard("TOTAL_DISTANCE")->SubmitScore(static_cast<s64>(game_work.totalDistance));
    social->GetLeaderboard("BEST_DISTANCE")->SubmitScore(static_cast<s64>(game_work.bestDistance));

    // Clearing the token counters and the run stats comes last, because the statistics above read
    // them.
    game_work.slotTokens = 0;
    game_work.tokensCollected = 0;
    run.clear();
}

void ResultsScreen::BuildVisitTexts(s32 coins)
{
    char buffer[TEXT_BYTES];
    // The distance buffer has 4 bytes beyond TEXT_BYTES, which fits the comma-formatted number,
    // the 3-byte glyph and the terminator.
    itoa_commas(game_work.lastRunDistance, buffer, static_cast<int>(sizeof(buffer)));
    char distance[TEXT_BYTES + 4];
    std::snprintf(distance, sizeof(distance), "%s%s", buffer, METRES_GLYPH);
    Rebuild(m_distanceText, distance, 48.0f, Colour::White, 0);
    m_distanceText->ApplyGradient(Colour(246, 135, 1, 255), Colour(246, 226, 1, 255), Colour(246, 135, 1, 255));

    itoa_commas(static_cast<u32>(coins), buffer, static_cast<int>(sizeof(buffer)));
    s32 bonus = 0;
    char coinsText[TEXT_BYTES + 1];
    std::snprintf(coinsText, sizeof(coinsText), "%s", buffer);
    // When doubled, the total is shown as "=300" and half of it, 150, as a separate bonus text,
    // which is the amount the doubling added.
    if (m_coinsDoubled && coins > 0)
    {
        bonus = coins / 2;
        std::snprintf(coinsText, sizeof(coinsText), "=%s", buffer);
    }
    Rebuild(m_coinsText, coinsText, 12.0f, Colour(213, 199, 96, 255));
    // The bonus text is thrown away every visit and rebuilt only when there is a bonus, so it
    // stays null on undoubled runs and when no coins were collected.
    delete m_bonusCoinsText;
    m_bonusCoinsText = nullptr;
    if (bonus > 0)
    {
        itoa_commas(static_cast<u32>(bonus), buffer, static_cast<int>(sizeof(buffer)));
        Rebuild(m_bonusCoinsText, buffer, 12.0f, Colour(213, 144, 48, 255));
    }

    m_bankedCoins = static_cast<u32>(Ombrel::InventoryManager::GetInstance()->GetCurrencyQty(COIN_CURRENCY_ID));
    itoa_commas(m_bankedCoins, buffer, static_cast<int>(sizeof(buffer)));
    Rebuild(m_bankedCoinsText, buffer, 12.0f, Colour::White);
}

void ResultsScreen::CreateButtons()
{
    struct ButtonSpec
    {
        Button** slot;
        float x, y, w, h;
        const char* label;
        float pointSize;
        _Vector2<float> offset;
        float inset;
        bool (*callback)();
    };
    // Each entry gives a button's position, size, label, point size, label offset, inset and the
    // static callback a tap runs.
    const ButtonSpec specs[] = {
        {&m_homeButton, 213.0f, -41.0f, 36.0f, 36.0f, HOME_GLYPH, 16.0f, _Vector2<float>(0.0f, 4.0f), 0.0f,
         &ResultsScreen::MainMenuCallback},
        {&m_playAgainButton, 119.0f, -112.0f, 225.0f, 80.0f, Text(STRING_PLAY_AGAIN), 22.0f,
         _Vector2<float>(0.0f, 0.0f), 16.0f, &ResultsScreen::PlayAgainCallback},
        {&m_shopButton, 97.0f, -19.0f, 182.0f, 80.0f, Text(STRING_SHOP), 22.0f, _Vector2<float>(0.0f, 5.0f), 16.0f,
         &ResultsScreen::ShopCallback},
    };
    // The button manager owns the buttons; without one there is nobody to own them.
    if (!game_work.pButtonManager)
        return;
    for (const ButtonSpec& spec : specs)
    {
        GameButton* button =
            new GameButton(m_buttonBacking, spec.x, spec.y, spec.callback, _Vector2<float>(spec.w, spec.h), 0.5f);
        button->SetupText(spec.label, spec.pointSize, Colour::White, spec.offset, 0, 0, spec.inset);
        *spec.slot = button;
        game_work.pButtonManager->Add(button);
    }
}

void ResultsScreen::Reset()
{
    // Used when the visit stays open after the shop, in place of a second Enter; buttons that were
    // never made are skipped.
    for (Button* button : {m_homeButton, m_playAgainButton, m_shopButton})
        if (button)
            button->Reset();
}

void ResultsScreen::ShowRatePrompt()
{
    // The prompt shows only when it has not been answered, after more than RATE_RUNS level loads,
    // and after a run of more than RATE_DISTANCE metres. Both dialog answers set ratingAnswered to
    // 1, after which this first test returns early.
    if (game_work.ratingAnswered == 1 || game_work.levelLoads <= RATE_RUNS ||
        game_work.lastRunDistance <= RATE_DISTANCE)
        return;
    Ombrel::DialogManager::GetInstance().NewDialogWithText(
        Text(STRING_RATE_TITLE), Text(STRING_RATE_TEXT), Text(STRING_RATE_NO_THANKS),
        Ombrel::Delegate1<void, int>(&ResultsScreen::UserRateNoThanks), Text(STRING_RATE_NOW),
        Ombrel::Delegate1<void, int>(&ResultsScreen::UserRateNow), true);
}

void ResultsScreen::Update(Game& game)
{
    if (!m_active)
        return;
    m_timeOnScreen += game_work.frameTime;
    // The overlay fades in by 13 each frame and stops at 192: 0, 13, …, 182, then 192 on the
    // fifteenth update.
    m_alpha = static_cast<u8>(std::min(m_alpha + OVERLAY_STEP, static_cast<int>(OVERLAY_ALPHA)));
    // While the action shot has priority, the buttons, the stats menu and the missions list get no
    // update, so taps go only to the shot.
    const bool shotFirst = m_actionShot && m_actionShot->IsPriority();

    switch (m_state)
    {
    case RESULTS_IDLE:
        // Buttons are also held back while the stats menu has input down, so a drag on the menu
        // cannot press a button.
        if (!shotFirst && !(m_statsMenu && m_statsMenu->IsInputDown()) && game_work.pButtonManager)
            game_work.pButtonManager->Update();
        break;
    case RESULTS_SLIDE_IN:
    {
        // Each frame halves the remaining offset. From 320 it goes 160, 80, …, 1.25, 0.625; that
        // last gap is within 1, so the offset snaps to 0 and the screen turns idle.
        const float d = 0.0f - m_offset.y;
        if (d < -1.0f || d > 1.0f)
            m_offset.y += d * 0.5f;
        else
        {
            m_offset.y = 0.0f;
            m_state = RESULTS_IDLE;
            // The rate check runs once per visit, on the frame the slide-in ends.
            ShowRatePrompt();
        }
        break;
    }
    case RESULTS_WAIT_FADE:
        if (!game_work.fades.IsFading())
            m_state = RESULTS_EXIT;
        break;
    case RESULTS_FADE_TO_TITLE:
    case RESULTS_FADE_TO_RETRY:
        // The fade is started in one frame only, because the state moves straight to
        // RESULTS_WAIT_FADE; startAtTitle records which button was tapped for Exit to read.
        game_work.fades.FadeToBlack(84.0f);
        game_work.startAtTitle = m_state == RESULTS_FADE_TO_TITLE ? 1 : 0;
        m_state = RESULTS_WAIT_FADE;
        break;
    case RESULTS_EXIT:
        Exit(game);
        // Exit clears m_active, so from the next frame Update returns at its first test until
        // Enter runs again.
        m_state = RESULTS_IDLE;
        break;
    default:
        break;
    }

    // Placing before and after the menu and missions updates keeps the action shot in line with
    // any offset change the missions list made this frame.
    PlaceSubObjects();
    if (m_statsMenu && !shotFirst)
        m_statsMenu->Update();
    if (m_missionList && !shotFirst)
        m_missionList->Update();
    PlaceSubObjects();
    if (m_actionShot)
        m_actionShot->Update(game);
}

void ResultsScreen::Exit(Game& game)
{
    if (m_actionShot)
        m_actionShot->Exit(game);
    // Keeps a copy of the lifetime distance as it stands when leaving the screen.
    game_work.totalDistanceCopy = game_work.totalDistance;
    if (game_work.pSound)
    {
        // Stops every sound first, so the button effect is the only one playing during the
        // rebuild.
        game_work.pSound->KillAll();
        game_work.pSound->PlayEffect(SOUND_BUTTON);
    }
    ClearRunActorsAndLevel();
    if (m_statsMenu)
        m_statsMenu->Exit();
    if (m_missionList)
        m_missionList->Exit();
    // The heart count is reset to NUM_HEARTS with any fraction dropped, before the new player is
    // loaded.
    Settings::HEART_COUNT = static_cast<float>(static_cast<int>(Settings::NUM_HEARTS));
    LoadLevelWithNewPlayer(game);
    // Input and every touch are cleared, so the tap that left the screen does not carry into the
    // title or the next run.
    if (game_work.pInput)
        game_work.pInput->Clear();
    for (Touch& touch : game_work.touch)
        touch.Clear();
    PSPParticleManager::GetInstance()->ClearEmitters();
    if (game_work.pHud)
    {
        game_work.pHud->Reset();
        game_work.pHud->Enable(true);
        game_work.pHud->Visible(true);
    }
    // The music depends on the choice stored when the fade started: the menu loop for home, the
    // level's song for a retry.
    if (game_work.startAtTitle)
        Ombrel::SoundManager::GetInstance()->SongPlay("menu_amb_lp");
    else
        LevelGeneration::PlayCurrentSong(0.0f);
    // The manager owns the buttons, so clearing it frees them, and the member pointers are set to
    // null on the next line so that Reset does not touch freed buttons.
    if (game_work.pButtonManager)
        game_work.pButtonManager->Clear();
    m_homeButton = m_playAgainButton = m_shopButton = nullptr;
    // One level update after the rebuild, before the screen goes inactive.
    if (game_work.pLevel)
        game_work.pLevel->Update(game);
    m_active = false;
}

bool ResultsScreen::IsInputInsideStatsMenu(_Vector2<float> point) const
{
    // False when there is no stats menu.
    return m_statsMenu && m_statsMenu->IsInputInsideMenu(point);
}

void ResultsScreen::ProcessScreenShot()
{
    if (m_actionShot)
        m_actionShot->ProcessScreenShot();
}

bool ResultsScreen::SavedActionShot() const
{
    // False when there is no action shot.
    return m_actionShot && m_actionShot->SavedActionShot();
}

bool ResultsScreen::MainMenuCallback()
{
    // Only records the choice; Update does the fade and the exit over the next frames.
    if (game_work.pResults)
        game_work.pResults->SetState(RESULTS_FADE_TO_TITLE);
    return false;
}

bool ResultsScreen::PlayAgainCallback()
{
    if (game_work.pResults)
        game_work.pResults->SetState(RESULTS_FADE_TO_RETRY);
    return false;
}

bool ResultsScreen::ShopCallback()
{
    PlayScreenSound(SOUND_BUTTON);
    // Leaves the screen's state as it is, so the visit stays open while the shop is shown.
    if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(7);
    return false;
}

void ResultsScreen::UserRateNow(int)
{
    Ombrel::Web::OpenUrl(RATE_URL);
    // Either answer marks the rating as answered, so ShowRatePrompt no longer shows the dialog.
    game_work.ratingAnswered = 1;
}

void ResultsScreen::UserRateNoThanks(int)
{
    game_work.ratingAnswered = 1;
}

void SocialPost(bool succeeded, Ombrel::SocialPostNetwork)
{
    // Does nothing when there is no results screen to receive the post result.
    if (game_work.pResults)
        game_work.pResults->PostCallback(succeeded);
}
