// The results board's level-up (the medal completes, the reward is paid, the next medal
// comes) and the prestige cash-in at the last level.

#include <algorithm>
#include <cstdio>
#include <string>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/HUD/GameButton.h"
#include "Game/Missions/Interpolation.h"
#include "Game/Missions/MissionBadge.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionMedal.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"

namespace
{
    // LEVEL_UP_SHOWN_Y is where the level-up caption rests; LEVEL_UP_BUTTON_Y is the raised
    // buttons' y.
    const float LEVEL_UP_SHOWN_Y = 124.0f;
    const float LEVEL_UP_BUTTON_Y = -118.0f;
    // The level-up darkens to 223 and the board's return lightens to 192; darken and lighten stop
    // at these values.
    const int LEVEL_UP_DARK_ALPHA = 223;
    const int LEVEL_UP_BOARD_ALPHA = 192;
    // Sound effect ids handed to PlayEffect.
    const int LEVEL_UP_SLIDE_SOUND = 111;
    const int LEVEL_UP_COUNT_SOUND = 145;
    const int LEVEL_UP_PAID_SOUND = 137;
    const int LEVEL_UP_CASH_IN_SOUND = 146;
    const int LEVEL_UP_FLASH_SOUND = 147;
    const int LEVEL_UP_PRESTIGE_LOOP_SOUND = 133;

    float LevelUpH()
    {
        return game_work.screenSize.y;
    }

    float LevelUpDt()
    {
        return game_work.frameTime;
    }

    // Silent when there is no sound system, so every state runs without audio.
    void LevelUpPlay(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    // The reward line's y for a button between its home and below the screen.
    float LevelUpRewardYForButton(float buttonY)
    {
        const float h = LevelUpH();
        const float p = GetProgressBetween(buttonY, LEVEL_UP_BUTTON_Y, -h / 2.0f - 40.0f, true);
        return LerpF<float>(-(h / 2.0f + 32.0f), -32.0f, 1.0f - p);
    }
}

void MissionResultsTask::FallCoinScale()
{
    // From the payout's 1.5, four calls bring the scale back to exactly 1.
    if (m_coinScale > 1.0f)
        m_coinScale = std::max(m_coinScale - 0.125f, 1.0f);
}

void MissionResultsTask::ChangeToMedalDarken()
{
    // The full reward is written first only to measure its width. The text is then reset to 0, so
    // the count-up starts from 0 while the coin is placed for the final number.
    const int reward = MissionManager::GetInstance()->GetMissionReward();
    m_rewardCoins = reward;
    m_rewardShown = reward;
    SetCoinText(reward, true);
    m_rewardTextWidth = 0;
    if (m_rewardCoinString && !m_rewardCoinString->GetLines().empty() && m_rewardCoinString->GetLines()[0])
    {
        const Ombrel::OmbrelRectangleT<long> bounds = m_rewardCoinString->GetLines()[0]->GetBounds();
        m_rewardTextWidth = static_cast<s32>(bounds.right - bounds.left);
    }
    m_rewardShown = 0;
    if (m_rewardCoinString)
        m_rewardCoinString->SetText("0");
    // Half a second passes before the medal slides up; the caption starts 64 units beyond the
    // screen's upper half.
    m_preDelay = 0.5f;
    m_holdTime = 0.0f;
    m_lvlUpY = LevelUpH() / 2.0f + 64.0f;
    m_stateTime = 0.0f;
}

void MissionResultsTask::UpdateMissionMedalDarken()
{
    const float h = LevelUpH();
    if (m_preDelay > 0.0f)
    {
        // Until the delay runs out the state does nothing else, so the medal is not even updated.
        // The slide and its sound start on the frame the delay ends.
        m_preDelay -= LevelUpDt();
        if (m_preDelay > 0.0f)
            return;
        if (m_medal)
            m_medal->SlideUp(MissionManager::GetInstance()->GetMissionLevel() <= 4 ? 59.0f : 63.0f);
        LevelUpPlay(LEVEL_UP_SLIDE_SOUND);
    }
    UpdateMedal();
    m_stateTime += LevelUpDt();
    // The caption eases in over 0.125 s; the board drops h/8 a frame, reaching −h in eight frames.
    const float c = std::min(m_stateTime / 0.125f, 1.0f);
    m_lvlUpY = (h / 2.0f + 64.0f) + (LEVEL_UP_SHOWN_Y - (h / 2.0f + 64.0f)) * c;
    m_boardY = std::max(m_boardY - h / 8.0f, -h);
    // The sum is clamped before narrowing, so it never wraps. From 192 it takes three frames: 205,
    // 218, 223.
    m_darkenAlpha = static_cast<u8>(std::min(m_darkenAlpha + 13, LEVEL_UP_DARK_ALPHA));
    // The 0.5 s hold only counts once the darkness, the board, the medal's slide and the caption
    // have all finished.
    if (m_darkenAlpha == LEVEL_UP_DARK_ALPHA && m_boardY == -h && (!m_medal || m_medal->IsSlidUp()) && c >= 1.0f)
    {
        m_lvlUpY = LEVEL_UP_SHOWN_Y;
        m_holdTime += LevelUpDt();
        if (m_holdTime >= 0.5f)
            nextState = MISSION_RESULTS_STATE_MEDAL_LOCKIN;
    }
}

void MissionResultsTask::ChangeToMissionMedalLockin()
{
    m_holdTime = 0.0f;
    // The reward line waits just below the screen while the medal finishes.
    m_rewardY = -(LevelUpH() / 2.0f + 32.0f);
    if (m_medal)
        m_medal->FinishMedal();
}

void MissionResultsTask::UpdateMissionMedalLockin()
{
    UpdateMedal();
    // The hold does not start until the medal reports finished, so a slow finish delays the
    // reward.
    if (m_medal && !m_medal->MedalFinished())
        return;
    m_holdTime += LevelUpDt();
    if (m_holdTime >= 0.5f)
        nextState = MISSION_RESULTS_STATE_MEDAL_REWARD;
}

void MissionResultsTask::ChangeToMissionMedalReward()
{
    m_rewardY = -(LevelUpH() / 2.0f + 32.0f);
    m_stateTime = 0.0f;
    m_holdTime = 0.0f;
    // Cleared on entry so the count sound can play once for this visit of the state.
    m_countSoundPlayed = 0;
}

void MissionResultsTask::UpdateMissionMedalReward()
{
    const float h = LevelUpH();
    UpdateMedal();
    m_stateTime += LevelUpDt();
    const float c = std::min(m_stateTime / 0.125f, 1.0f);
    // Rises from −(h/2 + 32) to −32 over 0.125 s; the count-up waits for that.
    m_rewardY = (h / 2.0f) * c - (h / 2.0f + 32.0f);
    if (c < 1.0f)
        return;
    // Once per count-up: a reward of 0 shows 0 through its whole hold.
    if (m_rewardShown == 0 && !m_countSoundPlayed)
    {
        m_countSoundPlayed = 1;
        LevelUpPlay(LEVEL_UP_COUNT_SOUND);
    }
    FallCoinScale();
    if (m_rewardCoins > 0)
    {
        // Counts from 0 to the reward during the second after the slide. Example: a reward of 200
        // shows about 100 at 0.625 s, if the interpolation is linear. The clamp keeps the shown
        // value within 0..reward.
        const int v = LerpF<int>(0, m_rewardCoins, m_stateTime - 0.125f);
        m_rewardShown = v <= 0 ? 0 : v >= m_rewardCoins ? m_rewardCoins : v;
        SetCoinText(m_rewardShown, true);
    }
    if (m_rewardShown < m_rewardCoins)
        return;
    // The payout runs once: zeroing m_rewardCoins afterwards makes later frames skip both the
    // count-up and this branch, while the check above still passes. A zero reward pays nothing and
    // goes straight to the hold.
    if (m_rewardCoins > 0)
    {
        if (Game* game = Game::GetInstance())
            game->ModifyCurrency(m_rewardCoins);
        LevelUpPlay(LEVEL_UP_PAID_SOUND);
        if (m_medal)
            m_medal->SpawnRays();
        m_coinScale = 1.5f;
        if (PSPParticleEmitter* splash =
                PSPParticleManager::GetInstance()->AddEmitter(StringHash("Star_Splash"), nullptr, nullptr))
        {
            const float cw = mCoinTexture ? static_cast<float>(mCoinTexture->GetWidth()) : 0.0f;
            const float ch = mCoinTexture ? static_cast<float>(mCoinTexture->GetHeight()) : 0.0f;
            // The splash keeps running while the game is paused and appears beside the amount's
            // measured end.
            splash->m_runWhilePaused = 1;
            splash->m_position =
                _Vector2<float>(static_cast<float>(m_rewardTextWidth) - 24.0f + cw / 2.0f, m_rewardY + 9.0f - ch / 2.0f);
        }
        m_rewardCoins = 0;
    }
    m_holdTime += LevelUpDt();
    if (m_holdTime >= 0.5f)
    {
        m_rewardY = -32.0f;
        nextState = MISSION_RESULTS_STATE_MEDAL_WAIT;
    }
}

void MissionResultsTask::ChangeToMissionMedalWait()
{
    m_holdTime = 0.0f;
    // The continue button starts below the screen and only rises after 0.5 s; this state itself
    // never sets a next state.
    m_buttonDelay = 0.5f;
    PlaceContinueBelow();
}

void MissionResultsTask::UpdateMissionMedalWait()
{
    FallCoinScale();
    UpdateMedal();
    if (m_buttonDelay > 0.0f)
        m_buttonDelay -= LevelUpDt();
    else
        RaiseButton(m_continueButton, LEVEL_UP_BUTTON_Y);
}

void MissionResultsTask::ChangeToMissionMedalLVL_UP_OUT()
{
    if (m_medal)
        m_medal->KillRays();
    m_stateTime = 0.0f;
    m_holdTime = 0.0f;
}

void MissionResultsTask::UpdateMissionMedalLvlUpOut()
{
    const float h = LevelUpH();
    UpdateMedal();
    m_stateTime += LevelUpDt();
    // b runs from 1 to 0 over 0.125 s, reversing the entry: the reward line drops away and the
    // caption leaves the screen.
    const float q = m_stateTime / 0.125f;
    const float b = q < 1.0f ? 1.0f - q : 0.0f;
    m_rewardY = (h / 2.0f) * b - (h / 2.0f + 32.0f);
    m_lvlUpY = (h / 2.0f + 64.0f) + (LEVEL_UP_SHOWN_Y - (h / 2.0f + 64.0f)) * b;
    if (b != 0.0f)
        return;
    m_holdTime += LevelUpDt();
    if (m_holdTime >= 0.5f)
    {
        // Snaps both lines exactly off screen before the replace state.
        m_rewardY = -(h / 2.0f + 32.0f);
        m_lvlUpY = h / 2.0f + 64.0f;
        nextState = MISSION_RESULTS_STATE_MEDAL_REPLACE;
    }
}

void MissionResultsTask::ChangeToMissionMedalReplace()
{
    // A next medal still left over is deleted before the new one is made, so none leaks.
    delete m_nextMedal;
    m_nextMedal = new MissionMedal(MissionManager::GetInstance()->GetMissionLevel());
    m_nextMedal->Spawn();
    if (m_medal)
        m_medal->Kill();
    if (m_badge)
        m_badge->Kill();
    m_holdTime = 0.0f;
}

void MissionResultsTask::UpdateMissionMedalReplace()
{
    m_boardY = -LevelUpH();
    if (m_medal)
        m_medal->Update();
    else if (!m_badge)
    {
        MissionBadgeManager* badges = MissionBadgeManager::GetInstance();
        if (BADGE_INFO* info = badges->GetLastCollectedBadge())
            m_badge = new MissionBadge(info, false);
    }
    if (m_badge)
        m_badge->Update();
    if (m_nextMedal)
        m_nextMedal->Update();
    // The swap waits until the old medal and badge are dead and the new medal has spawned, then
    // holds 0.5 s. The new medal takes over m_medal, so later states only see one medal.
    if ((!m_medal || m_medal->IsDead()) && (!m_badge || m_badge->IsDead()) && m_nextMedal && m_nextMedal->HasSpawned())
    {
        m_holdTime += LevelUpDt();
        if (m_holdTime >= 0.5f)
        {
            delete m_badge;
            m_badge = nullptr;
            delete m_medal;
            m_medal = m_nextMedal;
            m_nextMedal = nullptr;
            nextState = MISSION_RESULTS_STATE_MEDAL_LIGHTEN;
        }
    }
}

void MissionResultsTask::ChangeToMissionMedalLighten()
{
    if (m_medal)
        m_medal->SlideDown();
    m_holdTime = 0.0f;
}

void MissionResultsTask::UpdateMissionMedalLighten()
{
    UpdateMedal();
    // The board rises h/8 a frame back to 0, and the darkness falls to 192 in three frames (210,
    // 197, 192).
    m_boardY = std::min(m_boardY + LevelUpH() / 8.0f, 0.0f);
    m_darkenAlpha = static_cast<u8>(std::max(m_darkenAlpha - 13, LEVEL_UP_BOARD_ALPHA));
    if (m_darkenAlpha <= LEVEL_UP_BOARD_ALPHA && m_boardY == 0.0f && (!m_medal || m_medal->IsSlidDown()))
    {
        m_holdTime += LevelUpDt();
        if (m_holdTime >= 0.375f)
        {
            PlaceContinueBelow();
            // Goes to the mission-complete state when the mission manager will restart; otherwise
            // it goes back to the star travel for the stars still to send.
            nextState = MissionManager::GetInstance()->WillRestart() ? MISSION_RESULTS_STATE_MISSION_COMPLETE
                                                                     : MISSION_RESULTS_STATE_STAR_TRAVEL;
        }
    }
}

void MissionResultsTask::ChangeToAllMissionsCompleteIn()
{
    CreateCashInPrompt();
    m_preDelay = 0.5f;
    m_holdTime = 0.0f;
    m_lvlUpY = LevelUpH() / 2.0f + 64.0f;
    m_stateTime = 0.0f;
    // The continue button starts at its home so that dropping it drives the reward line's exit.
    if (m_continueButton)
        m_continueButton->SetPos(110.0f, LEVEL_UP_BUTTON_Y);
}

void MissionResultsTask::CreateCashInPrompt()
{
    delete m_missionsCompleteText;
    m_missionsCompleteText = nullptr;
    if (game_work.pFont)
    {
        MissionManager* missions = MissionManager::GetInstance();
        // Example: level 3 of 10 levels with 2 collected badges gives 23.
        const int overall = missions->GetMissionLevel() +
                            missions->NumMissionLevels() * MissionBadgeManager::GetInstance()->GetNumCollectedBadges();
        char first[256];
        // The formatted first sentence is cut to fit the 256-byte buffer, and the second sentence
        // is appended after a space.
        std::snprintf(first, sizeof first, GETSTRING(&game_work.stringTable, "MISSION_CASH_IN_PROMPT_1"), overall);
        const std::string text =
            std::string(first) + " " + GETSTRING(&game_work.stringTable, "MISSION_CASH_IN_PROMPT_2");
        m_missionsCompleteText =
            new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 420, 70, Ombrel::ALIGN_HCENTRE, -1, 8);
        m_missionsCompleteText->SetText(text.c_str());
        m_missionsCompleteText->Update();
    }
}

void MissionResultsTask::UpdateAllMissionsCompleteIn()
{
    const float h = LevelUpH();
    float p = 0.0f;
    if (m_continueButton)
    {
        DropButton(m_continueButton);
        // p reaches 1 once the button is fully below the screen, which starts the 0.25 s hold.
        // Without a continue button p stays 0 and the state does not advance.
        p = GetProgressBetween(m_continueButton->GetPos().y, LEVEL_UP_BUTTON_Y, -h / 2.0f - 40.0f, true);
        m_rewardY = LerpF<float>(-(h / 2.0f + 32.0f), -32.0f, 1.0f - p);
    }
    UpdateMedal();
    m_lvlUpY = LEVEL_UP_SHOWN_Y;
    m_boardY = std::max(m_boardY - h / 8.0f, -h);
    m_darkenAlpha = static_cast<u8>(std::min(m_darkenAlpha + 13, LEVEL_UP_DARK_ALPHA));
    if (p >= 1.0f)
    {
        m_holdTime += LevelUpDt();
        if (m_holdTime >= 0.25f)
        {
            m_buttonDelay = 0.5f;
            nextState = MISSION_RESULTS_STATE_ALL_COMPLETE_WAIT;
        }
    }
}

void MissionResultsTask::CreateLaterButton()
{
    // Only made once, at the mirror of the continue button's home, so later calls reuse it.
    if (m_laterButton)
        return;
    m_laterButton =
        new GameButton(mButton, -110.0f, LEVEL_UP_BUTTON_Y, &SecondaryCallback, _Vector2<float>(136.0f, 40.0f), 0.5f);
    m_laterButton->SetupText(GETSTRING(&game_work.stringTable, "MISSION_LATER"), 20.0f, Colour::White,
                             _Vector2<float>(0.0f, 0.0f), 1, 0, 0.0f);
}

void MissionResultsTask::ChangeToAllMissionsCompleteWait()
{
    const float below = -LevelUpH() / 2.0f - 40.0f;
    CreateLaterButton();
    m_preDelay = 0.5f;
    // Both buttons start below the screen; the continue button now reads as the cash-in.
    m_laterButton->SetupText(GETSTRING(&game_work.stringTable, "MISSION_LATER"), 20.0f, Colour::White,
                             _Vector2<float>(0.0f, 0.0f), 1, 0, 0.0f);
    m_laterButton->SetPos(-110.0f, below);
    SetContinueText(GETSTRING(&game_work.stringTable, "MISSION_CASH_IN"));
    if (m_continueButton)
        m_continueButton->SetPos(110.0f, below);
}

void MissionResultsTask::UpdateAllMissionsCompleteWait()
{
    if (m_preDelay > 0.0f)
    {
        m_preDelay -= LevelUpDt();
        // The slide sound plays only on the frame the delay runs out.
        if (m_preDelay <= 0.0f)
            LevelUpPlay(LEVEL_UP_SLIDE_SOUND);
    }
    else if (m_continueButton)
    {
        CreateLaterButton();
        RaiseButton(m_continueButton, LEVEL_UP_BUTTON_Y);
        const _Vector2<float> at = m_continueButton->GetPos();
        // The later button mirrors the continue button across x at the same height, so the two
        // rise together.
        m_laterButton->SetPos(-at.x, at.y);
        m_laterButton->Update();
        // The cash-in prompt is drawn from m_rewardY, so it rises together with the buttons.
        m_rewardY = LevelUpRewardYForButton(at.y);
    }
    m_lvlUpY = LEVEL_UP_SHOWN_Y;
    UpdateMedal();
}

void MissionResultsTask::ChangeToAllMissionsCompleteOut()
{
    medalBrighness = 0.0f;
    screenFlashBrighness = 0.0f;
    m_holdTime = 0.0f;
    if (game_work.pSound)
        game_work.pSound->SetDesiredMusicVol(0.0f);
    LevelUpPlay(LEVEL_UP_CASH_IN_SOUND);
}

void MissionResultsTask::UpdateAllMissionsCompleteOut()
{
    // The white edge is loaded on first use; the flag is true on hardware that is not fast.
    if (!pBordersWhite)
        pBordersWhite = DownScaleTextureLoader::LoadImage(
            Ombrel::AsciiString("textures/menus/missions/metalGoldEdgeWhite.tex"), !game_work.fastHardware, 2);
    UpdateMedal();
    m_lvlUpY = LEVEL_UP_SHOWN_Y;
    m_holdTime += LevelUpDt();
    // The glow equals the time held. The flash is negative, so not drawn, until 1 s; it reaches 1
    // at 1.125 s and 4 at 1.5 s.
    medalBrighness = m_holdTime;
    screenFlashBrighness = (m_holdTime - 1.0f) / 0.125f;
    const float r1 = static_cast<float>(mt.genrand_real1());
    const float r2 = static_cast<float>(mt.genrand_real2());
    // Random shake that grows with the glow: up to ±2.5 units at 1 s and ±3.75 at 1.5 s.
    if (m_medal)
        m_medal->SetPos(_Vector2<float>((r1 - 0.5f) * 5.0f * medalBrighness, (r2 - 0.5f) * 5.0f * medalBrighness));
    CreateLaterButton();
    if (m_continueButton)
    {
        DropButton(m_continueButton);
        const _Vector2<float> at = m_continueButton->GetPos();
        m_laterButton->SetPos(-at.x, at.y);
    }
    if (m_holdTime >= 1.5f)
    {
        m_stateTime = 0.0f;
        m_lvlUpY = LevelUpH() / 2.0f + 64.0f;
        nextState = MISSION_RESULTS_STATE_PRESTIGE_CASH_IN;
        // Only the glow is cleared; the flash stays near 4 for the prestige state to fade.
        medalBrighness = 0.0f;
    }
}

void MissionResultsTask::ChangeToPrestige()
{
    delete m_medal;
    m_medal = nullptr;
    SetContinueText(GETSTRING(&game_work.stringTable, "MISSION_RESULTS_BUTTON_CONTINUE"));
    if (m_continueButton)
        m_continueButton->SetPos(110.0f, std::min(m_continueButton->GetPos().y, -LevelUpH() / 2.0f + 42.0f));
    m_holdTime = 0.0f;
    m_buttonDelay = 0.5f;
    delete m_badge;
    m_badge = nullptr;
    if (BADGE_INFO* info = MissionBadgeManager::GetInstance()->CollectNewBadge())
        m_badge = new MissionBadge(info, false);
    MissionManager* missions = MissionManager::GetInstance();
    // The mission system restarts after the new badge is collected, and the board then follows the
    // third objective (index 2).
    missions->RestartMissionSystem();
    m_objectiveIdx = 2;
    m_objective = missions->GetObjective(2);
}

void MissionResultsTask::UpdatePrestigeCashIn()
{
    // The white edge is only needed during the exit, so it is released on every prestige frame.
    pBordersWhite.Clear();
    if (screenFlashBrighness > 0.0f)
    {
        const float old = screenFlashBrighness;
        // The first frame clamps the exit's flash of about 4 down to 1.5, then it fades by a third
        // of the frame time per frame. The sound plays on the frame it drops below 1; at 60 fps
        // that is about 45 frames after the clamp.
        screenFlashBrighness = std::min(std::max(old - LevelUpDt() / 1.5f, 0.0f), 1.5f);
        if (old >= 1.0f && screenFlashBrighness < 1.0f)
            LevelUpPlay(LEVEL_UP_FLASH_SOUND);
    }
    else if (m_continueButton)
    {
        // The button waits 0.5 s after the flash has gone, then rises to its height above the
        // screen's bottom.
        if (m_buttonDelay > 0.0f)
            m_buttonDelay -= LevelUpDt();
        else
            RaiseButton(m_continueButton, -LevelUpH() / 2.0f + 42.0f);
        m_boardY = 0.0f;
    }
    // The loop starts once the flash is below 0.9. The kept pointer stops it from starting again
    // while it plays.
    if (screenFlashBrighness < 0.9f && !pPrestigeLoop && game_work.pSound)
        pPrestigeLoop = game_work.pSound->PlayEffect(LEVEL_UP_PRESTIGE_LOOP_SOUND);
    // Falls back to the last collected badge when no new one was collected on entry.
    if (!m_badge)
    {
        if (BADGE_INFO* info = MissionBadgeManager::GetInstance()->GetLastCollectedBadge())
            m_badge = new MissionBadge(info, false);
    }
    if (m_badge)
        m_badge->Update();
}
