/*
 * Tracks one of three objectives: keeping the game paused for a target number of seconds, or
 * switching the music or sound effects off and on a target number of times. Update compares the
 * audio settings with the previous frame's snapshot and counts the changes. It completes the
 * objective at the target and refreshes the display text when the remaining count changes.
 * SaveState and LoadState write and read the counters after the base record, in one fixed order.
 */
#include "Game/Missions/PauseObjective.h"

#include <cstdlib>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/Missions/MissionText.h"
#include "Game/Missions/ObjectiveRecord.h"
#include "Game/Missions/ObjectiveText.h"
#include "Source/File/File.h"

namespace
{
    // Whole seconds of a pause, truncated toward zero; a loaded time that is no number
    // counts as none.
    long long PauseWholeSeconds(float seconds)
    {
        // The negated test is also true for NaN, which the self-comparison then separates out.
        if (!(seconds > -2147483648.0f))
            return seconds != seconds ? 0 : -2147483648LL;
        if (!(seconds < 2147483648.0f))
            return 2147483647LL;
        return static_cast<long long>(seconds);
    }
}

// Starts with no mission information and a target of 0, so UpdateDisplayString does nothing until
// info is set.
PauseObjective::PauseObjective()
    : MissionObjective(nullptr), m_pauseTime(0.0f), m_switchCount(0), m_target(0), m_soundEffects(false), m_music(false)
{
}

// param1 is parsed with atoi, so a non-number gives a target of 0. The settings are snapshot here
// so that only later changes count.
PauseObjective::PauseObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_pauseTime(0.0f), m_switchCount(0), m_target(info ? std::atoi(info->param1) : 0),
      m_soundEffects(Settings::AUDIO_ENABLED), m_music(Settings::MUSIC_ENABLED)
{
    m_remaining = RemainingChanges();
    m_displayValue1 = m_target;
    m_displayValue2 = 0;
    PauseObjective::UpdateDisplayString(false);
    BuildFonts();
}

s32 PauseObjective::RemainingChanges() const
{
    // A cycle is one switch off and one back on, so a target of 3 needs 6 changes. After 1 switch,
    // 5 remain.
    const long long changes = 2LL * m_target;
    return ObjectiveSaturate(ObjectiveType() == OBJECTIVE_PAUSE_DURATION ? changes : changes - m_switchCount);
}

void PauseObjective::Update()
{
    MissionObjective::Update();
    if (!m_missionInfo || IsComplete())
        return;
    const unsigned type = ObjectiveType();
    if (type == OBJECTIVE_PAUSE_DURATION)
    {
        // Only an unbroken pause counts: any unpaused frame resets the time.
        if (game_work.paused)
            m_pauseTime += game_work.frameTime;
        else
            m_pauseTime = 0.0f;
        if (PauseWholeSeconds(m_pauseTime) >= m_target)
            CompleteObjective();
    }
    else if (type == OBJECTIVE_MUTE_MUSIC || type == OBJECTIVE_MUTE_SFX)
    {
        const bool music = type == OBJECTIVE_MUTE_MUSIC;
        // At most one change counts per frame. The comparison uses last frame's snapshot, which is
        // taken only after this check.
        if ((music ? m_music : m_soundEffects) != (music ? Settings::MUSIC_ENABLED : Settings::AUDIO_ENABLED))
            m_switchCount = ObjectiveSaturate(static_cast<long long>(m_switchCount) + 1);
        if (m_switchCount >= 2LL * m_target)
            CompleteObjective();
    }
    m_soundEffects = Settings::AUDIO_ENABLED;
    m_music = Settings::MUSIC_ENABLED;
    m_remaining = RemainingChanges();
    UpdateDisplayString(false);
}

void PauseObjective::UpdateDisplayString(bool force)
{
    if ((m_remaining == m_shownRemaining && !force) || !m_missionInfo)
        return;
    m_shownRemaining = m_remaining;
    // A pause shows its target in whole minutes.
    const s32 shown = ObjectiveType() == OBJECTIVE_PAUSE_DURATION ? m_displayValue1 / 60 : m_displayValue1;
    const char* description = MissionDescription(m_missionInfo->descriptionString, shown);
    FormatMissionText(m_displayText, sizeof m_displayText, description, {shown, m_displayValue2});
    // Progress shows only while some but not all changes are still needed. For example, 5 changes
    // left gives (5+1)/2 = 3 cycles.
    if (m_missionInfo->showProgress && m_remaining > 0 && m_remaining < shown)
    {
        // Cycles still needed: an odd change left is one more.
        ObjectiveAppendProgress(m_displayText, static_cast<s32>((static_cast<long long>(m_remaining) + 1) / 2));
    }
    if (m_missionInfo->showProgress)
        m_textDirty = true;
}

bool PauseObjective::SaveState(Ombrel::File* file)
{
    return MissionObjective::SaveState(file) && ObjectiveRecordWrite(file, m_target) &&
           ObjectiveRecordWrite(file, m_pauseTime) && ObjectiveRecordWrite(file, m_switchCount) &&
           ObjectiveRecordWriteFlag(file, m_soundEffects) && ObjectiveRecordWriteFlag(file, m_music);
}

bool PauseObjective::LoadState(Ombrel::File* file)
{
    if (!MissionObjective::LoadState(file) || !ObjectiveRecordRead(file, m_target) ||
        !ObjectiveRecordRead(file, m_pauseTime) || !ObjectiveRecordRead(file, m_switchCount) ||
        !ObjectiveRecordReadFlag(file, m_soundEffects) || !ObjectiveRecordReadFlag(file, m_music))
        return false;
    // Set one off from m_remaining, saturated so it cannot wrap, so the stored text counts as
    // stale.
    m_shownRemaining = ObjectiveSaturate(static_cast<long long>(m_remaining) + 1);
    m_textDirty = true;
    UpdateDisplayString(true);
    return true;
}
