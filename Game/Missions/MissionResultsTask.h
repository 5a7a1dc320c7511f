#pragma once
// Task 4, the mission results board shown after every run: the completed missions' stars
// fly into the medal of the mission level, the missions are ticked, a completed level pays
// its coin reward and brings the next medal, the last level offers the prestige cash-in,
// and new missions slide into the completed slots before the results screen takes over.
// Its constructor runs during static initialisation, before the game-state record exists,
// and must not read it.

#include "Game/App/Singleton.h"
#include "Game/App/Task.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class BakedStringBox;
    class File;
    class OmbrelSound;
}
class Button;
class Game;
class MissionBadge;
class MissionMedal;
class MissionObjective;
class MissionStar;

class MissionResultsTask : public Task, public Singleton<MissionResultsTask>
{
public:
    enum
    {
        MISSION_RESULTS_STATE_NONE = 0,
        MISSION_RESULTS_STATE_WAIT_MISSION_OBJS = 1,
        MISSION_RESULTS_STATE_STAR_TRAVEL = 2,
        MISSION_RESULTS_STATE_STAR_LOCK = 3,
        MISSION_RESULTS_STATE_TICK = 4,
        MISSION_RESULTS_STATE_MEDAL_DARKEN = 5,
        MISSION_RESULTS_STATE_MEDAL_LOCKIN = 6,
        MISSION_RESULTS_STATE_MEDAL_REWARD = 7,
        MISSION_RESULTS_STATE_MEDAL_WAIT = 8,
        MISSION_RESULTS_STATE_MEDAL_LVL_UP_OUT = 9,
        MISSION_RESULTS_STATE_MEDAL_REPLACE = 10,
        MISSION_RESULTS_STATE_MEDAL_LIGHTEN = 11,
        MISSION_RESULTS_STATE_SLIDE_OUT = 12,
        MISSION_RESULTS_STATE_SLIDE_IN = 13,
        MISSION_RESULTS_STATE_MISSION_COMPLETE = 14,
        MISSION_RESULTS_STATE_ALL_COMPLETE_IN = 15,
        MISSION_RESULTS_STATE_ALL_COMPLETE_WAIT = 16,
        MISSION_RESULTS_STATE_ALL_COMPLETE_OUT = 17,
        MISSION_RESULTS_STATE_PRESTIGE_CASH_IN = 18,
        MISSION_RESULTS_STATE_CURRENT_MISSIONS = 19,
        MISSION_RESULTS_STATE_CURRENT_MISSIONS_WAIT = 20,
        MISSION_RESULTS_STATE_EXIT = 21
    };

    MissionResultsTask();
    ~MissionResultsTask() override;

    void Enter(Game& game) override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Exit(Game& game) override;
    // The board's record inside the task manager's: 67 bytes, plus 64 per medal and 48 for
    // the star. A record that fails to read or holds an unknown state is refused whole.
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    // Applies at once what an interrupted board still owed (stars, level-ups, rewards, the
    // completed-missions count, replacements) when its run cannot be resumed.
    void VersionAutoComplete();

    static void LoadContent();
    static void UnloadContent();

    // True only in the first 1/15 s of a visit, while the end-of-run objectives may complete.
    static bool CanCompleteMissions();
    void NextObjective();
    void StartResultsTask();
    // The flag has no effect.
    void ShakeBoard(_Vector2<float> offset, bool flag);
    static bool ResultCallback();
    static bool SecondaryCallback();

    // The frame's picture on the begun draw queue: the level behind, the state's board and
    // the flash; Draw flushes it.
    void QueueFrame(Game& game);
    // depth: how far below the position the frame's bottom edge is centred.
    void DrawBacking(Game& game, _Vector2<float> position, bool immediate, float depth = 112.0f);
    void DrawObjectives(Game& game, bool immediate, _Vector2<float> origin);
    static void PauseDrawObjectives(Game& game);

    // "%i" to 999, "%i,%03i" to 999999, "%i,%03i,%03i" above; size bytes, always terminated.
    static void FormatCoins(char* buffer, int size, int amount);

    // For the launcher's trace and the tests.
    // The board's state and the state its next update enters; objectives that complete at the
    // end of a run read them.
    static u8 state;
    static u8 nextState;
    static u8 GetState() { return state; }
    static u8 GetNextState() { return nextState; }
    static float GetMedalBrightness() { return medalBrighness; }
    static float GetScreenFlashBrightness() { return screenFlashBrighness; }
    static bool IsPrestigeLoopPlaying() { return pPrestigeLoop != nullptr; }
    static const Ombrel::Texture2DPtr& GetBordersWhite() { return pBordersWhite; }
    _Vector2<float> GetShakeAmount() const { return m_shakeAmount; }
    float GetShakeTime() const { return m_shakeTime; }
    MissionObjective* GetCurrentObjective() const { return m_objective; }
    int GetObjectiveIdx() const { return m_objectiveIdx; }
    int GetStarsSent() const { return m_starsSent; }
    u8 GetDarkenAlpha() const { return m_darkenAlpha; }
    Button* GetContinueButton() const { return m_continueButton; }
    Button* GetLaterButton() const { return m_laterButton; }
    float GetTickProgress() const { return m_tickProgress; }
    float GetStartPercent() const { return m_startPercent; }
    float GetStateTime() const { return m_stateTime; }
    float GetHoldTime() const { return m_holdTime; }
    float GetButtonDelay() const { return m_buttonDelay; }
    MissionMedal* GetMedal() const { return m_medal; }
    MissionMedal* GetNextMedal() const { return m_nextMedal; }
    MissionStar* GetStar() const { return m_star; }
    MissionBadge* GetBadge() const { return m_badge; }
    float GetBoardY() const { return m_boardY; }
    float GetLvlUpY() const { return m_lvlUpY; }
    float GetRewardY() const { return m_rewardY; }
    float GetCoinScale() const { return m_coinScale; }
    int GetRewardTextWidth() const { return m_rewardTextWidth; }
    int GetRewardCoins() const { return m_rewardCoins; }
    int GetRewardShown() const { return m_rewardShown; }
    static Ombrel::BakedStringBox* GetMissionTitle() { return m_missionTitle; }
    static Ombrel::BakedStringBox* GetLvlUpText() { return m_lvlUp; }
    static Ombrel::BakedStringBox* GetRewardCoinText() { return m_rewardCoinString; }
    static Ombrel::BakedStringBox* GetMissionsCompleteText() { return m_missionsCompleteText; }
    static Ombrel::BakedStringBox* GetMissionTitleThree() { return m_missionTitleThree; }

    static Ombrel::Texture2DPtr mButton;
    static Ombrel::Texture2DPtr mCompleteTick;
    static Ombrel::Texture2DPtr mCoinTexture;
    static Ombrel::Texture2DPtr mMissionsBorder;

private:
    MissionResultsTask(const MissionResultsTask&) = delete;
    MissionResultsTask& operator=(const MissionResultsTask&) = delete;

    // Sets both state bytes without the entry action of the new state.
    void SetStateNow(u8 value);
    void ChangeState();
    void RunState(Game& game);
    void UpdateMedal();
    // A rising button moves by a sixth of its travel a frame up to the target; a dropping
    // one down to below the screen. A button moved with answer false does not take touches.
    void RaiseButton(Button* button, float target, bool answer = true);
    void DropButton(Button* button);
    void CreateLaterButton();
    void PlaceContinueBelow();
    void SetContinueText(const char* text);
    void SetCoinText(int amount, bool rebuild);
    void DeleteVisitTexts();
    static void ReleasePrestigeLoop();

    void UpdateWaitMissionObjs();
    void ChangeToMissionCompleteStarTravel();
    void UpdateMissionCompleteStarTravel();
    void UpdateMissionCompleteStarLock();
    void ChangeToMissionCompleteTick();
    void UpdateMissionCompleteTick();
    void ChangeToMissionCompleteSlideOut();
    void UpdateMissionCompleteSlideOut();
    void ChangeToMissionCompleteSlideIn();
    void UpdateMissionCompleteSlideIn();
    void UpdateMissionComplete();
    void ChangeToCurrentMissions();
    void UpdateCurrentMissions();
    void UpdateCurrentMissionsWait();
    void ChangeToExit();

    // The level-up and the prestige cash-in.
    void ChangeToMedalDarken();
    void UpdateMissionMedalDarken();
    void ChangeToMissionMedalLockin();
    void UpdateMissionMedalLockin();
    void ChangeToMissionMedalReward();
    void UpdateMissionMedalReward();
    void ChangeToMissionMedalWait();
    void UpdateMissionMedalWait();
    void ChangeToMissionMedalLVL_UP_OUT();
    void UpdateMissionMedalLvlUpOut();
    void ChangeToMissionMedalReplace();
    void UpdateMissionMedalReplace();
    void ChangeToMissionMedalLighten();
    void UpdateMissionMedalLighten();
    void ChangeToAllMissionsCompleteIn();
    void CreateCashInPrompt();
    // Locks one star into the medal, paying a level's reward at once.
    void AutoCompleteLock();
    void UpdateAllMissionsCompleteIn();
    void ChangeToAllMissionsCompleteWait();
    void UpdateAllMissionsCompleteWait();
    void ChangeToAllMissionsCompleteOut();
    void UpdateAllMissionsCompleteOut();
    void ChangeToPrestige();
    void UpdatePrestigeCashIn();
    void FallCoinScale();

    // The pictures of the drawing.
    void DrawDarken();
    void DrawBoard(_Vector2<float> origin, _Vector2<float> shake);
    void DrawRewardLine(float captionY);
    void DrawTick(_Vector2<float> origin);

    MissionBadge* m_badge;
    MissionObjective* m_objective;
    s32 m_objectiveIdx;
    s32 m_starsSent;
    u8 m_tickSoundPlayed;
    u8 m_darkenAlpha;
    Button* m_continueButton;
    Button* m_laterButton;
    _Vector2<float> m_shakeAmount;
    float m_shakeTime;
    float m_startPercent;
    float m_stateTime;
    float m_tickProgress;
    float m_buttonDelay;
    MissionMedal* m_medal;
    MissionMedal* m_nextMedal;
    MissionStar* m_star;
    float m_boardY;
    float m_lvlUpY;
    float m_rewardY;
    float m_holdTime;
    float m_coinScale;
    float m_preDelay;
    s32 m_rewardTextWidth;
    s32 m_rewardCoins;
    s32 m_rewardShown;
    // Sound 145 has played for the count-up at 0 (once, not every frame of a 0 reward's hold).
    u8 m_countSoundPlayed;

    static Ombrel::BakedStringBox* m_missionTitle;
    static Ombrel::BakedStringBox* m_lvlUp;
    static Ombrel::BakedStringBox* m_rewardString;
    static Ombrel::BakedStringBox* m_rewardCoinString;
    static Ombrel::BakedStringBox* m_missionTitleThree;
    static Ombrel::BakedStringBox* m_missionsCompleteText;
    // The instance, for the pause screen; null before it exists.
    static MissionResultsTask* pMissionResultsTask;
    // The medal's white edge glow and the white screen flash of the cash-in; 0 = none.
    static float medalBrighness;
    static float screenFlashBrighness;
    static Ombrel::Texture2DPtr pBordersWhite;
    // The looping prestige sound while it plays.
    static Ombrel::OmbrelSound* pPrestigeLoop;
};
