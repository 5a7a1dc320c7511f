/*
 * Runs the mission results board as a task: Enter builds the per-visit texts, continue button and
 * medal, Update drives a static state machine once per update, and Exit frees the medals and
 * texts. A state change is requested by writing nextState; Update then calls ChangeState, which
 * commits it through SetStateNow and runs that state's one-time entry handler, and RunState calls
 * the matching per-update handler in the same update. Completed objectives are shown one at a
 * time: stars fly from the objective to the medal and raise its level, a tick plays, then the
 * board slides to the next completed objective or waits for the continue button. The button
 * callbacks are static and only set nextState, so a tap takes effect on the following update.
 * Leaving replaces completed objectives with fresh ones and switches the task manager to task 5.
 */
#include "Game/Missions/MissionResultsTask.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/GameButton.h"
#include "Game/Missions/MissionBadge.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionMedal.h"
#include "Game/Missions/MissionObjective.h"
#include "Game/Missions/MissionStar.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Sound/SoundManager.h"

// The state machine, text boxes, textures and sound handle are static and shared by every
// instance, so the static button callbacks can read and write the state without an instance
// pointer.
u8 MissionResultsTask::state = 0;
u8 MissionResultsTask::nextState = 0;
Ombrel::BakedStringBox* MissionResultsTask::m_missionTitle = nullptr;
Ombrel::BakedStringBox* MissionResultsTask::m_lvlUp = nullptr;
Ombrel::BakedStringBox* MissionResultsTask::m_rewardString = nullptr;
Ombrel::BakedStringBox* MissionResultsTask::m_rewardCoinString = nullptr;
Ombrel::BakedStringBox* MissionResultsTask::m_missionTitleThree = nullptr;
Ombrel::BakedStringBox* MissionResultsTask::m_missionsCompleteText = nullptr;
Ombrel::Texture2DPtr MissionResultsTask::mButton;
Ombrel::Texture2DPtr MissionResultsTask::mCompleteTick;
Ombrel::Texture2DPtr MissionResultsTask::mCoinTexture;
Ombrel::Texture2DPtr MissionResultsTask::mMissionsBorder;
MissionResultsTask* MissionResultsTask::pMissionResultsTask = nullptr;
float MissionResultsTask::medalBrighness = 0.0f;
float MissionResultsTask::screenFlashBrighness = 0.0f;
Ombrel::Texture2DPtr MissionResultsTask::pBordersWhite;
Ombrel::OmbrelSound* MissionResultsTask::pPrestigeLoop = nullptr;

namespace
{
    // The logical screen height before the game-state record exists.
    const float BOARD_LOGICAL_HEIGHT = 320.0f;
    // Minimum time the board stays in the waiting state before it checks for completed missions.
    const float BOARD_WAIT_TIME = 1.0f / 15.0f;
    // Resting y of the continue button once raised; RaiseButton stops at this height.
    const float BOARD_BUTTON_HOME_Y = -118.0f;
    // Sound effect ids played through game_work.pSound; the BOARD_TEXT values below are ids into
    // the game's string table.
    const int BOARD_BUTTON_SOUND = 71;
    const int BOARD_TICK_SOUND = 131;
    const int BOARD_SHAKE_SOUND = 167;
    const int BOARD_PRESTIGE_LOOP_SOUND = 133;
    const unsigned long BOARD_TEXT_OK = 592;
    const unsigned long BOARD_TEXT_CONTINUE = 591;
    const unsigned long BOARD_TEXT_TITLE = 546;
    const unsigned long BOARD_TEXT_TITLE_RESTART = 610;
    const unsigned long BOARD_TEXT_LEVEL_UP = 501;
    const unsigned long BOARD_TEXT_TOP_LEVEL = 525;
    const unsigned long BOARD_TEXT_REWARD = 593;

    // Builds a text box on the game font with a white fill and a black stroke of the given width.
    // The caller owns the result and frees it with BoardDelete.
    Ombrel::BakedStringBox* BoardTextBox(float size, int width, int height, Ombrel::ALIGNMENT_TYPE alignment,
                                         int lines, int spacing, float stroke)
    {
        Ombrel::BakedStringBox* box =
            new Ombrel::BakedStringBox(game_work.pFont, size, width, height, alignment, lines, spacing);
        box->SetStroke(stroke, Colour::Black);
        box->SetColour(Colour::White, false);
        return box;
    }

    // Deletes the box and nulls the caller's pointer, so calling it again on the same pointer, or
    // on one already null, does nothing.
    void BoardDelete(Ombrel::BakedStringBox*& box)
    {
        delete box;
        box = nullptr;
    }

    // Returns the game's update count for log lines, or 0 when no game exists yet.
    int BoardUpdateCount()
    {
        return game_work.pGame ? game_work.pGame->UpdateCount() : 0;
    }
}

// Starting positions come from the fixed 320 logical height, because the real screen size may not
// be known yet; Enter recomputes them from game_work.screenSize.y.
MissionResultsTask::MissionResultsTask()
    : m_badge(nullptr), m_objective(nullptr), m_objectiveIdx(0), m_starsSent(0), m_tickSoundPlayed(0),
      m_darkenAlpha(0), m_continueButton(nullptr), m_laterButton(nullptr), m_shakeAmount(0.0f, 0.0f),
      m_shakeTime(0.0f), m_startPercent(0.0f), m_stateTime(0.0f), m_tickProgress(0.0f), m_buttonDelay(0.0f),
      m_medal(nullptr), m_nextMedal(nullptr), m_star(nullptr), m_boardY(0.0f),
      m_lvlUpY(BOARD_LOGICAL_HEIGHT / 2.0f + 64.0f), m_rewardY(-(BOARD_LOGICAL_HEIGHT / 2.0f + 32.0f)),
      m_holdTime(0.0f), m_coinScale(1.0f), m_preDelay(0.0f), m_rewardTextWidth(0), m_rewardCoins(0),
      m_rewardShown(0), m_countSoundPlayed(0)
{
    // The static members are reset here without being deleted, so a new instance starts with no
    // state and no text boxes, and becomes the one pMissionResultsTask points to.
    state = MISSION_RESULTS_STATE_NONE;
    m_missionTitle = nullptr;
    m_missionTitleThree = nullptr;
    m_rewardString = nullptr;
    m_rewardCoinString = nullptr;
    pMissionResultsTask = this;
    mButton.Clear();
    mCompleteTick.Clear();
    mCoinTexture.Clear();
    mMissionsBorder.Clear();
}

MissionResultsTask::~MissionResultsTask()
{
    mButton.Clear();
    mCompleteTick.Clear();
    mCoinTexture.Clear();
    mMissionsBorder.Clear();
    delete m_continueButton;
    m_continueButton = nullptr;
    delete m_laterButton;
    m_laterButton = nullptr;
    // Only clears the shared pointer when it still refers to this instance, so destroying an older
    // instance leaves a newer one reachable.
    if (pMissionResultsTask == this)
        pMissionResultsTask = nullptr;
    BoardDelete(m_missionTitle);
    BoardDelete(m_lvlUp);
    BoardDelete(m_rewardString);
    BoardDelete(m_rewardCoinString);
    BoardDelete(m_missionTitleThree);
    delete m_medal;
    m_medal = nullptr;
    delete m_nextMedal;
    m_nextMedal = nullptr;
    delete m_star;
    m_star = nullptr;
    delete m_badge;
    m_badge = nullptr;
}

// True only while the task manager's current task is 4 and the board is still in its first waiting
// state, before any results have started.
bool MissionResultsTask::CanCompleteMissions()
{
    return game_work.pTaskManager && game_work.pTaskManager->GetTask() == 4 &&
           state == MISSION_RESULTS_STATE_WAIT_MISSION_OBJS;
}

// Inserts thousands separators by splitting the number into groups of three. For example 1234567
// prints "1,234,567" and 1005 prints "1,005". Negative amounts take the first branch and print
// with no separators.
void MissionResultsTask::FormatCoins(char* buffer, int size, int amount)
{
    if (amount <= 999)
        std::snprintf(buffer, size, "%i", amount);
    else if (amount <= 999999)
        std::snprintf(buffer, size, "%i,%03i", amount / 1000, amount % 1000);
    else
        std::snprintf(buffer, size, "%i,%03i,%03i", amount / 1000000, amount / 1000 % 1000, amount % 1000);
}

// Does nothing until Enter has created the coin box. Pass rebuild to rebake the box straight away;
// otherwise only its text is stored.
void MissionResultsTask::SetCoinText(int amount, bool rebuild)
{
    if (!m_rewardCoinString)
        return;
    char text[32];
    FormatCoins(text, sizeof text, amount);
    m_rewardCoinString->SetText(text);
    if (rebuild)
        m_rewardCoinString->Update();
}

void MissionResultsTask::SetContinueText(const char* text)
{
    if (m_continueButton)
        m_continueButton->SetupText(text, 20.0f, Colour::White, _Vector2<float>(0.0f, 0.0f), 1, 0, 0.0f);
}

// Called on each visit to the task. The texts are rebuilt every time; the per-visit values are
// reset only when the previous task was not 7, so a return from task 7 keeps the board where it
// was.
void MissionResultsTask::Enter(Game& game)
{
    std::printf("task 4 (mission results) entered (update %d)\n", game.UpdateCount());
    std::fflush(stdout);
    MissionManager* missions = MissionManager::GetInstance();
    const float h = game_work.screenSize.y;
    if (game_work.pFont)
    {
        // Frees any texts left from a previous visit before making new ones, so entering twice
        // does not leak them.
        DeleteVisitTexts();
        m_missionTitle = BoardTextBox(17.0f, 332, 25, Ombrel::ALIGN_HCENTRE, 1, 8, 1.0f);
        m_missionTitle->SetText(GETSTRING(&game_work.stringTable, BOARD_TEXT_TITLE));
        m_missionTitle->Update();
        m_lvlUp = BoardTextBox(32.0f, 332, 48, Ombrel::ALIGN_HCENTRE, 1, 16, 2.0f);
        // Shows the top-level text once the mission level has reached the number of mission
        // levels, otherwise the level-up text.
        m_lvlUp->SetText(GETSTRING(&game_work.stringTable, missions->GetMissionLevel() >= missions->NumMissionLevels()
                                                              ? BOARD_TEXT_TOP_LEVEL
                                                              : BOARD_TEXT_LEVEL_UP));
        m_lvlUp->Update();
        m_rewardString = BoardTextBox(12.0f, 332, 48, Ombrel::ALIGN_RIGHT, 1, 6, 1.0f);
        m_rewardString->SetText(GETSTRING(&game_work.stringTable, BOARD_TEXT_REWARD));
        m_rewardString->Update();
        m_rewardCoinString = BoardTextBox(20.0f, 332, 30, Ombrel::ALIGN_TOP_CENTRE, 1, 6, 2.0f);
    }
    // The button is created once and reused on later visits; its callback is the static
    // ResultCallback.
    if (!m_continueButton)
        m_continueButton = new GameButton(mButton, 110.0f, BOARD_BUTTON_HOME_Y, &ResultCallback,
                                          _Vector2<float>(136.0f, 40.0f), 0.5f);
    const long last = game_work.pTaskManager ? game_work.pTaskManager->GetLastTask() : -1;
    if (last != 7)
    {
        SetStateNow(MISSION_RESULTS_STATE_WAIT_MISSION_OBJS);
        // The last visit's objective may have been replaced since; a save must not reach it.
        m_objective = nullptr;
        m_objectiveIdx = 0;
        m_starsSent = 0;
        m_stateTime = 0.0f;
        m_darkenAlpha = 0;
        m_boardY = 0.0f;
        // Level-up text starts 64 units above the top edge and the reward text 32 units below the
        // bottom edge, measured from the screen centre.
        m_lvlUpY = h / 2.0f + 64.0f;
        m_rewardY = -(h / 2.0f + 32.0f);
        m_rewardCoins = 0;
        m_rewardShown = 0;
        m_coinScale = 1.0f;
    }
    const char* song = game.IsUsingDJHeadphones() ? "Music_Dubstep_Menu" : "Music_Menu";
    Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
    // The song only changes when a different one is playing. After task 3 it crossfades over 1
    // second, after task 7 it starts at once, otherwise it crossfades over 0.3 seconds.
    if (sounds->GetCurrentSong() != StringHash(song))
    {
        if (last == 3)
            sounds->SongSwitchCrossFade(song, 1.0f);
        else if (last == 7)
            sounds->SongPlay(song);
        else
            sounds->SongSwitchCrossFade(song, 0.3f);
    }
    // Coming from task 3 the board starts fully darkened at the same 192 cap that Update ramps
    // toward.
    if (last == 3)
        m_darkenAlpha = 192;
    // A medal kept from an earlier visit is reused; Exit deletes it, so a new one is built at the
    // current mission level.
    if (!m_medal)
        m_medal = new MissionMedal(missions->GetMissionLevel());
}

// Frees the four texts that Enter builds on every visit.
void MissionResultsTask::DeleteVisitTexts()
{
    BoardDelete(m_missionTitle);
    BoardDelete(m_lvlUp);
    BoardDelete(m_rewardString);
    BoardDelete(m_rewardCoinString);
}

void MissionResultsTask::Exit(Game&)
{
    m_boardY = 0.0f;
    delete m_medal;
    m_medal = nullptr;
    delete m_nextMedal;
    m_nextMedal = nullptr;
    DeleteVisitTexts();
}

// Sets both the current and the requested state, so Update sees no pending change and no entry
// handler runs. Entry handlers call it to jump to another state without a second ChangeState.
void MissionResultsTask::SetStateNow(u8 value)
{
    state = value;
    nextState = value;
    std::printf("mission results: state %d (update %d)\n", static_cast<int>(value), BoardUpdateCount());
    std::fflush(stdout);
}

// Each update enables social features, updates particles, then handles state. Outside the level-up
// and all-complete ranges the secondary button and the all-complete text are freed, and the
// darkening rises 13 per update up to 192. From 0 it reaches 192 on the 15th update, because the
// cap is applied before the cast to u8.
void MissionResultsTask::Update(Game& game)
{
    Ombrel::SocialNetworkManager::GetInstance()->SetAllEnabled(true);
    PSPParticleManager::GetInstance()->Update(game, false);
    const bool levelUp = state >= MISSION_RESULTS_STATE_MEDAL_DARKEN && state <= MISSION_RESULTS_STATE_MEDAL_LIGHTEN;
    const bool prestige =
        state >= MISSION_RESULTS_STATE_ALL_COMPLETE_IN && state <= MISSION_RESULTS_STATE_ALL_COMPLETE_OUT;
    if (!levelUp && !prestige)
    {
        delete m_laterButton;
        m_laterButton = nullptr;
        BoardDelete(m_missionsCompleteText);
        m_darkenAlpha = static_cast<u8>(std::min(m_darkenAlpha + 13, 192));
    }
    // The shake timer falls by frameTime times 15; at a frameTime of 1/60 that is 0.25 per update,
    // so a shake of 1.0 lasts four updates.
    if (m_shakeTime > 0.0f)
        m_shakeTime = std::max(m_shakeTime - game_work.frameTime * 60.0f / 4.0f, 0.0f);
    // The pending state is committed before RunState, so a new state's per-update handler runs in
    // the same update as its entry handler.
    if (nextState != state)
        ChangeState();
    // Keeps the button delay within 0 to 0.5 seconds before any handler counts it down.
    m_buttonDelay = std::min(std::max(m_buttonDelay, 0.0f), 0.5f);
    RunState(game);
}

// Resets the button, commits nextState, stops any prestige loop and refreshes the title, which
// uses the restart text when the mission manager will restart. The switch then runs the one-time
// setup for the new state; a handler that calls SetStateNow replaces the state without running
// another handler.
void MissionResultsTask::ChangeState()
{
    if (m_continueButton)
        m_continueButton->Reset();
    SetStateNow(nextState);
    ReleasePrestigeLoop();
    m_preDelay = 0.0f;
    if (m_missionTitle)
    {
        m_missionTitle->SetText(GETSTRING(&game_work.stringTable, MissionManager::GetInstance()->WillRestart()
                                                                      ? BOARD_TEXT_TITLE_RESTART
                                                                      : BOARD_TEXT_TITLE));
        m_missionTitle->Update();
    }
    switch (state)
    {
    case MISSION_RESULTS_STATE_STAR_TRAVEL:
        ChangeToMissionCompleteStarTravel();
        break;
    case MISSION_RESULTS_STATE_STAR_LOCK:
        m_holdTime = 0.0f;
        break;
    case MISSION_RESULTS_STATE_TICK:
        ChangeToMissionCompleteTick();
        break;
    case MISSION_RESULTS_STATE_MEDAL_DARKEN:
        ChangeToMedalDarken();
        break;
    case MISSION_RESULTS_STATE_MEDAL_LOCKIN:
        ChangeToMissionMedalLockin();
        break;
    case MISSION_RESULTS_STATE_MEDAL_REWARD:
        ChangeToMissionMedalReward();
        break;
    case MISSION_RESULTS_STATE_MEDAL_WAIT:
        ChangeToMissionMedalWait();
        break;
    case MISSION_RESULTS_STATE_MEDAL_LVL_UP_OUT:
        ChangeToMissionMedalLVL_UP_OUT();
        break;
    case MISSION_RESULTS_STATE_MEDAL_REPLACE:
        ChangeToMissionMedalReplace();
        break;
    case MISSION_RESULTS_STATE_MEDAL_LIGHTEN:
        ChangeToMissionMedalLighten();
        break;
    case MISSION_RESULTS_STATE_SLIDE_OUT:
        ChangeToMissionCompleteSlideOut();
        break;
    case MISSION_RESULTS_STATE_SLIDE_IN:
        ChangeToMissionCompleteSlideIn();
        break;
    case MISSION_RESULTS_STATE_ALL_COMPLETE_IN:
        ChangeToAllMissionsCompleteIn();
        break;
    case MISSION_RESULTS_STATE_ALL_COMPLETE_WAIT:
        ChangeToAllMissionsCompleteWait();
        break;
    case MISSION_RESULTS_STATE_ALL_COMPLETE_OUT:
        ChangeToAllMissionsCompleteOut();
        break;
    case MISSION_RESULTS_STATE_PRESTIGE_CASH_IN:
        ChangeToPrestige();
        break;
    case MISSION_RESULTS_STATE_CURRENT_MISSIONS:
        ChangeToCurrentMissions();
        break;
    case MISSION_RESULTS_STATE_EXIT:
        ChangeToExit();
        break;
    default:
        break;
    }
}

// Per-update dispatch. MISSION_COMPLETE and the two current-missions states have no entry handler
// in ChangeState, and EXIT has none here because its entry handler hands control to another task.
void MissionResultsTask::RunState(Game&)
{
    switch (state)
    {
    case MISSION_RESULTS_STATE_WAIT_MISSION_OBJS:
        UpdateWaitMissionObjs();
        break;
    case MISSION_RESULTS_STATE_STAR_TRAVEL:
        UpdateMissionCompleteStarTravel();
        break;
    case MISSION_RESULTS_STATE_STAR_LOCK:
        UpdateMissionCompleteStarLock();
        break;
    case MISSION_RESULTS_STATE_TICK:
        UpdateMissionCompleteTick();
        break;
    case MISSION_RESULTS_STATE_MEDAL_DARKEN:
        UpdateMissionMedalDarken();
        break;
    case MISSION_RESULTS_STATE_MEDAL_LOCKIN:
        UpdateMissionMedalLockin();
        break;
    case MISSION_RESULTS_STATE_MEDAL_REWARD:
        UpdateMissionMedalReward();
        break;
    case MISSION_RESULTS_STATE_MEDAL_WAIT:
        UpdateMissionMedalWait();
        break;
    case MISSION_RESULTS_STATE_MEDAL_LVL_UP_OUT:
        UpdateMissionMedalLvlUpOut();
        break;
    case MISSION_RESULTS_STATE_MEDAL_REPLACE:
        UpdateMissionMedalReplace();
        break;
    case MISSION_RESULTS_STATE_MEDAL_LIGHTEN:
        UpdateMissionMedalLighten();
        break;
    case MISSION_RESULTS_STATE_SLIDE_OUT:
        UpdateMissionCompleteSlideOut();
        break;
    case MISSION_RESULTS_STATE_SLIDE_IN:
        UpdateMissionCompleteSlideIn();
        break;
    case MISSION_RESULTS_STATE_MISSION_COMPLETE:
        UpdateMissionComplete();
        break;
    case MISSION_RESULTS_STATE_ALL_COMPLETE_IN:
        UpdateAllMissionsCompleteIn();
        break;
    case MISSION_RESULTS_STATE_ALL_COMPLETE_WAIT:
        UpdateAllMissionsCompleteWait();
        break;
    case MISSION_RESULTS_STATE_ALL_COMPLETE_OUT:
        UpdateAllMissionsCompleteOut();
        break;
    case MISSION_RESULTS_STATE_PRESTIGE_CASH_IN:
        UpdatePrestigeCashIn();
        break;
    case MISSION_RESULTS_STATE_CURRENT_MISSIONS:
        UpdateCurrentMissions();
        break;
    case MISSION_RESULTS_STATE_CURRENT_MISSIONS_WAIT:
        UpdateCurrentMissionsWait();
        break;
    default:
        break;
    }
}

// The pointer is always cleared, even when no sound system exists to release it through.
void MissionResultsTask::ReleasePrestigeLoop()
{
    if (pPrestigeLoop && game_work.pSound)
        game_work.pSound->Release(pPrestigeLoop, BOARD_PRESTIGE_LOOP_SOUND);
    pPrestigeLoop = nullptr;
}

void MissionResultsTask::UpdateMedal()
{
    if (m_medal)
        m_medal->Update();
}

// Moves the button up by one sixth of the distance from its below-screen spot to its home y,
// clamped at target. With a screen height of 320 the distance is 160 - 78 = 82, so about 13.7 per
// call and six calls from -200 to -118. The button only handles input when answer is set.
void MissionResultsTask::RaiseButton(Button* button, float target, bool answer)
{
    if (!button)
        return;
    const float travel = BOARD_BUTTON_HOME_Y - (-game_work.screenSize.y / 2.0f - 40.0f);
    const _Vector2<float> at = button->GetPos();
    button->SetPos(at.x, std::min(at.y + travel / 6.0f, target));
    if (answer)
        button->Update();
}

// The same step as RaiseButton, downward, stopping at 40 units below the bottom edge; the button
// is updated on every call.
void MissionResultsTask::DropButton(Button* button)
{
    if (!button)
        return;
    const float travel = BOARD_BUTTON_HOME_Y - (-game_work.screenSize.y / 2.0f - 40.0f);
    const _Vector2<float> at = button->GetPos();
    button->SetPos(at.x, std::max(at.y - travel / 6.0f, -game_work.screenSize.y / 2.0f - 40.0f));
    button->Update();
}

// Puts the button 40 units below the bottom edge at its usual x, ready for RaiseButton to bring it
// up.
void MissionResultsTask::PlaceContinueBelow()
{
    if (m_continueButton)
        m_continueButton->SetPos(110.0f, -game_work.screenSize.y / 2.0f - 40.0f);
}

// The flag argument is ignored. The shake timer restarts at 1.0 and Update decays it.
void MissionResultsTask::ShakeBoard(_Vector2<float> offset, bool)
{
    m_shakeAmount = offset;
    m_shakeTime = 1.0f;
    if (game_work.pSound)
        game_work.pSound->PlayEffect(BOARD_SHAKE_SOUND);
}

// Chooses the next state from the current one and only requests it; ChangeState applies it on the
// next update. From the medal wait it goes to the all-complete sequence when the level cap is
// reached or a restart is due, otherwise to the level-up exit. The button sound plays on every
// tap, even in states that change nothing, and the callback always returns false.
bool MissionResultsTask::ResultCallback()
{
    switch (state)
    {
    case MISSION_RESULTS_STATE_TICK:
    case MISSION_RESULTS_STATE_MISSION_COMPLETE:
        nextState = MISSION_RESULTS_STATE_CURRENT_MISSIONS;
        break;
    case MISSION_RESULTS_STATE_MEDAL_WAIT:
        nextState = MissionManager::GetInstance()->ReachedMaxLevel() || MissionManager::GetInstance()->WillRestart()
                        ? MISSION_RESULTS_STATE_ALL_COMPLETE_IN
                        : MISSION_RESULTS_STATE_MEDAL_LVL_UP_OUT;
        break;
    case MISSION_RESULTS_STATE_ALL_COMPLETE_WAIT:
        nextState = MISSION_RESULTS_STATE_ALL_COMPLETE_OUT;
        break;
    case MISSION_RESULTS_STATE_PRESTIGE_CASH_IN:
        if (game_work.pSound)
            game_work.pSound->SetDesiredMusicVol(1.0f);
        screenFlashBrighness = 0.0f;
        nextState = MISSION_RESULTS_STATE_MEDAL_REPLACE;
        break;
    case MISSION_RESULTS_STATE_CURRENT_MISSIONS:
    case MISSION_RESULTS_STATE_CURRENT_MISSIONS_WAIT:
        nextState = MISSION_RESULTS_STATE_EXIT;
        break;
    default:
        break;
    }
    if (game_work.pSound)
        game_work.pSound->PlayEffect(BOARD_BUTTON_SOUND);
    return false;
}

// Requests the exit state from any state.
bool MissionResultsTask::SecondaryCallback()
{
    nextState = MISSION_RESULTS_STATE_EXIT;
    if (game_work.pSound)
        game_work.pSound->PlayEffect(BOARD_BUTTON_SOUND);
    return false;
}

// Finds the next completed objective after the current slot, up to slot 2. The objective is
// cleared first, so it is null when none remains, and the index then stays at the old slot.
void MissionResultsTask::NextObjective()
{
    m_objective = nullptr;
    MissionManager* missions = MissionManager::GetInstance();
    for (int slot = m_objectiveIdx + 1; slot <= 2; ++slot)
    {
        MissionObjective* objective = missions->GetObjective(slot);
        if (objective && objective->IsComplete())
        {
            m_objective = objective;
            m_objectiveIdx = slot;
            return;
        }
    }
}

// Begins the results sequence with the OK text on the button. m_stateTime of 0.5 is the pause
// before the first star flies, and the first completed objective in slots 0 to 2 is chosen. A
// pending restart goes to the prestige cash-in instead of the stars.
void MissionResultsTask::StartResultsTask()
{
    MissionManager* missions = MissionManager::GetInstance();
    SetContinueText(GETSTRING(&game_work.stringTable, BOARD_TEXT_OK));
    nextState = MISSION_RESULTS_STATE_STAR_TRAVEL;
    m_starsSent = 0;
    m_startPercent = missions->GetMissionCompletePercent();
    m_stateTime = 0.5f;
    m_tickProgress = 0.0f;
    m_objective = nullptr;
    m_objectiveIdx = 0;
    for (int slot = 0; slot <= 2; ++slot)
    {
        MissionObjective* objective = missions->GetObjective(slot);
        if (objective && objective->IsComplete())
        {
            m_objective = objective;
            m_objectiveIdx = slot;
            break;
        }
    }
    if (missions->WillRestart())
        nextState = MISSION_RESULTS_STATE_PRESTIGE_CASH_IN;
}

// Waits at least BOARD_WAIT_TIME of accumulated frame time. After that, completed missions start
// the results; with none, the darkening is passed to the results screen and task 5 takes over.
void MissionResultsTask::UpdateWaitMissionObjs()
{
    m_stateTime += game_work.frameTime;
    if (m_stateTime < BOARD_WAIT_TIME)
        return;
    if (MissionManager::GetInstance()->MissionsCompleted())
    {
        StartResultsTask();
        return;
    }
    if (game_work.pResults)
        game_work.pResults->SetAlpha(m_darkenAlpha);
    if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(5);
}

// Sends one star per entry. The objective's difficulty gives the number of stars; each one starts
// from the objective's position for its index and flies to the medal, or to the origin without a
// medal. After the last star the state goes straight to TICK through SetStateNow, which skips the
// TICK entry handler, so its setup and the missions-completed count are done here.
void MissionResultsTask::ChangeToMissionCompleteStarTravel()
{
    delete m_star;
    m_star = nullptr;
    const int stars = m_objective && m_objective->GetMissionInfo() ? m_objective->GetMissionInfo()->difficulty : 0;
    if (m_starsSent < stars)
    {
        const _Vector2<float> launch = m_objective->GetStartPosition(m_starsSent);
        m_objective->KillStar();
        m_star = new MissionStar(launch, m_starsSent,
                                 m_medal ? m_medal->GetStarDestination() : _Vector2<float>(0.0f, 0.0f));
        ++m_starsSent;
        return;
    }
    SetStateNow(MISSION_RESULTS_STATE_TICK);
    m_tickSoundPlayed = 0;
    m_holdTime = 0.0f;
    StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_TOTAL_MISSIONS_COMPLETED, 1);
}

// At the level cap no stars fly and the board goes straight to mission complete. Otherwise it
// counts down the pause, then moves the star and medal until the star stops. The landing raises
// the level by one, locks the star into the medal and shakes the board.
void MissionResultsTask::UpdateMissionCompleteStarTravel()
{
    MissionManager* missions = MissionManager::GetInstance();
    if (missions->ReachedMaxLevel())
    {
        nextState = MISSION_RESULTS_STATE_MISSION_COMPLETE;
        return;
    }
    if (m_stateTime > 0.0f)
    {
        m_stateTime -= game_work.frameTime;
        return;
    }
    if (m_star)
        m_star->Update();
    UpdateMedal();
    if (!m_star || m_star->IsActive())
        return;
    nextState = MISSION_RESULTS_STATE_STAR_LOCK;
    missions->LevelUp(1);
    if (m_medal)
        m_medal->LockStar();
    // Across the star's path; a star that never moved has no path to shake across.
    const _Vector2<float> arc = m_star->GetArcDir();
    const float length = std::sqrt(arc.x * arc.x + arc.y * arc.y);
    const _Vector2<float> across =
        length > 0.0f ? _Vector2<float>(arc.y / length * 2.0f, -arc.x / length * 2.0f) : _Vector2<float>(0.0f, 0.0f);
    ShakeBoard(across, true);
    delete m_star;
    m_star = nullptr;
}

// Waits until the medal reports the star locked in; with no medal it goes on at once. If the level
// changed, or the cap is reached, the medal sequence follows; otherwise the next star flies after
// a 0.5 second pause.
void MissionResultsTask::UpdateMissionCompleteStarLock()
{
    UpdateMedal();
    if (m_medal && !m_medal->StarLocked())
        return;
    if (m_medal)
        m_medal->FinishLockStar();
    MissionManager* missions = MissionManager::GetInstance();
    const int before = missions->GetMissionLevel();
    missions->LevelUpLevel();
    m_stateTime = 0.5f;
    nextState = missions->ReachedMaxLevel() || missions->GetMissionLevel() != before
                    ? MISSION_RESULTS_STATE_MEDAL_DARKEN
                    : MISSION_RESULTS_STATE_STAR_TRAVEL;
}

// Resets the tick sound and hold timer and adds one to the missions-completed statistic.
void MissionResultsTask::ChangeToMissionCompleteTick()
{
    m_tickSoundPlayed = 0;
    m_holdTime = 0.0f;
    StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_TOTAL_MISSIONS_COMPLETED, 1);
}

void MissionResultsTask::UpdateMissionCompleteTick()
{
    m_stateTime += game_work.frameTime;
    UpdateMedal();
    if (m_stateTime < 0.5f)
        m_tickProgress = 0.0f;
    else
        m_tickProgress = std::min((m_stateTime - 0.5f) / 0.25f, 1.0f);
    if (m_stateTime < 0.75f)
        return;
    if (!m_tickSoundPlayed)
    {
        m_tickSoundPlayed = 1;
        if (game_work.pSound)
            game_work.pSound->PlayEffect(BOARD_TICK_SOUND);
    }
    m_tickProgress = 1.0f;
    m_holdTime += game_work.frameTime;
    if (m_holdTime < 0.5f)
        return;
    // Only checks whether another completed objective follows; the current one is restored because
    // the slide-out entry handler must still act on it.
    MissionObjective* objective = m_objective;
    const int idx = m_objectiveIdx;
    NextObjective();
    const bool another = m_objective != nullptr;
    m_objective = objective;
    m_objectiveIdx = idx;
    if (another)
        nextState = MISSION_RESULTS_STATE_SLIDE_OUT;
    else
    {
        nextState = MISSION_RESULTS_STATE_MISSION_COMPLETE;
        m_buttonDelay = 0.25f;
        PlaceContinueBelow();
    }
    m_stateTime = 0.0f;
}

// m_holdTime is not reset here, so the 0.5 seconds or more left by the tick hold becomes a pause
// before the slide-out is checked.
void MissionResultsTask::ChangeToMissionCompleteSlideOut()
{
    if (m_objective)
        m_objective->CompletedSlideOut();
    m_tickProgress = 0.0f;
}

// Counts down the carried hold time, then waits for the objective to finish sliding out; with no
// objective it goes on at once.
void MissionResultsTask::UpdateMissionCompleteSlideOut()
{
    if (m_holdTime > 0.0f)
    {
        m_holdTime -= game_work.frameTime;
        return;
    }
    if (!m_objective || m_objective->CompletedSlidingOut())
        nextState = MISSION_RESULTS_STATE_SLIDE_IN;
}

// Advances to the next completed objective and restarts its star count. If none is found the board
// jumps to mission complete without a second entry handler.
void MissionResultsTask::ChangeToMissionCompleteSlideIn()
{
    NextObjective();
    m_starsSent = 0;
    m_tickProgress = 0.0f;
    if (m_objective)
        m_objective->CompletedSlideIn();
    else
        SetStateNow(MISSION_RESULTS_STATE_MISSION_COMPLETE);
}

// When the new objective is in place, a sideways shake marks its arrival and its stars start to
// fly.
void MissionResultsTask::UpdateMissionCompleteSlideIn()
{
    if (m_objective && m_objective->CompletedSlidingIn())
    {
        ShakeBoard(_Vector2<float>(2.0f, 0.0f), true);
        nextState = MISSION_RESULTS_STATE_STAR_TRAVEL;
    }
}

// Counts down the button delay, then raises the continue button a step each update until it
// reaches its home y.
void MissionResultsTask::UpdateMissionComplete()
{
    UpdateMedal();
    if (m_buttonDelay > 0.0f)
        m_buttonDelay -= game_work.frameTime;
    else
        RaiseButton(m_continueButton, BOARD_BUTTON_HOME_Y);
}

// Replaces each completed objective with a fresh one marked new and slides them in one after
// another, with delays of 0.1, 0.3 and 0.5 seconds for three slots. If a completed objective is
// still found after the current slot, the tick runs again for it; otherwise the button shows the
// continue text.
void MissionResultsTask::ChangeToCurrentMissions()
{
    MissionManager* missions = MissionManager::GetInstance();
    float delay = 0.1f;
    for (int slot = 0; slot <= 2; ++slot)
    {
        MissionObjective* objective = missions->GetObjective(slot);
        if (!objective || !objective->IsComplete())
            continue;
        missions->ChangeOutObjective(slot, true);
        if (MissionObjective* fresh = missions->GetObjective(slot))
            fresh->SetNew(true);
        missions->SlideMissionIn(slot, 0.25f, delay);
        delay += 0.2f;
    }
    // The objectives presented so far are gone with the change.
    NextObjective();
    if (m_objective)
    {
        m_stateTime = 0.0f;
        SetStateNow(MISSION_RESULTS_STATE_TICK);
        m_tickProgress = 0.0f;
        return;
    }
    SetContinueText(GETSTRING(&game_work.stringTable, BOARD_TEXT_CONTINUE));
}

void MissionResultsTask::UpdateCurrentMissions()
{
    // The button is already up when the new missions start to slide in: it takes no tap until
    // they are all in place (the wait state), so a quick second tap cannot leave the board with
    // a mission not yet shown.
    const bool sliding = MissionManager::GetInstance()->IsChangingOutObjective();
    // While the new missions slide, the button keeps rising but takes no taps.
    if (m_buttonDelay > 0.0f)
        m_buttonDelay -= game_work.frameTime;
    else
        RaiseButton(m_continueButton, BOARD_BUTTON_HOME_Y, !sliding);
    if (!sliding)
        SetStateNow(MISSION_RESULTS_STATE_CURRENT_MISSIONS_WAIT);
}

// Only the continue button is updated here; a tap on it reaches ResultCallback, which requests the
// exit.
void MissionResultsTask::UpdateCurrentMissionsWait()
{
    if (m_continueButton)
        m_continueButton->Update();
}

// Replaces any objective that is still complete, in case the player leaves before the
// current-missions step. The darkening is then passed to the results screen and task 5 takes over,
// the same hand-off used when no missions were completed.
void MissionResultsTask::ChangeToExit()
{
    MissionManager* missions = MissionManager::GetInstance();
    for (int slot = 0; slot <= 2; ++slot)
    {
        MissionObjective* objective = missions->GetObjective(slot);
        if (objective && objective->IsComplete())
            missions->ChangeOutObjective(slot, true);
    }
    // It may have been one of those just replaced.
    m_objective = nullptr;
    if (game_work.pResults)
        game_work.pResults->SetAlpha(m_darkenAlpha);
    if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(5);
}
