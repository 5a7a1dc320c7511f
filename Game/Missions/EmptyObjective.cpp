/*
 * Gives a slot with no mission left its text and, at the last mission level, turns it into the
 * cash-in prompt or button. The constructor sets the no-more-missions text and fixes a level total
 * from the mission level and the collected badges. SwitchText runs from the list and result
 * drawing paths. It replaces the text once at the maximum level, and again on every call while a
 * restart is pending. The slot number decides which of the three texts, or the button, the slot
 * gets. The button is owned here, rebuilt or dropped by SwitchText, and drawn after the base row.
 * The saved record adds a completed byte and the level total to the common one.
 */
#include "Game/Missions/EmptyObjective.h"

#include "Game/App/Batch.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionText.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/File/File.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/InAppStore/StringUtils.h"

namespace
{
    // String id shown by slot 2 instead of the button while a restart is pending.
    const unsigned long EMPTY_RESTART_PENDING_STRING = 742;
    const int EMPTY_BUTTON_PRIORITY = 12;
    // Draw layers for the start-again panel: the text sits one layer above its backing.
    const int EMPTY_PANEL_BACKING_LAYER = 16;
    const int EMPTY_PANEL_TEXT_LAYER = 17;

    // Writes the raw bytes of the value, sizeof(T) long, so the record layout follows each field's
    // type: one byte for the u8 flag, four for the s32 total.
    template <typename T> bool EmptyWrite(Ombrel::File* file, const T& value)
    {
        return file->Write(static_cast<const void*>(&value), sizeof(T));
    }
    template <typename T> bool EmptyRead(Ombrel::File* file, T& value)
    {
        return file->Read(static_cast<void*>(&value), sizeof(T));
    }
}

// The slot comes from the unique ID: an ID of 10002 gives slot 2, the button slot. A slot outside
// 0..2 falls to SwitchText's default case and keeps its text.
EmptyObjective::EmptyObjective(MISSION_INFORMATION* info)
    : MissionObjective(info), m_slot(GetUniqueID() - 10000), m_textSwitched(false), m_cashInButton(nullptr),
      m_levelTotal(0)
{
    // Made on first use, in the start-again panel's own shape.
    delete m_completedText;
    m_completedText = nullptr;
    strncpy_safe<DISPLAY_TEXT_SIZE>(m_displayText, GETSTRING(&game_work.stringTable, "MISSION_NO_MORE_MISSIONS"),
                                    DISPLAY_TEXT_SIZE);
    m_textDirty = true;
    MissionManager* missions = MissionManager::GetInstance();
    // One full set of levels per collected badge, plus the current level: level 3, with 10 levels
    // per set and 2 badges, gives 3 + 10 * 2 = 23. Only LoadState changes it afterwards.
    m_levelTotal = missions->GetMissionLevel() +
                   missions->NumMissionLevels() * MissionBadgeManager::GetInstance()->GetNumCollectedBadges();
}

EmptyObjective::~EmptyObjective()
{
    delete m_cashInButton;
    m_cashInButton = nullptr;
}

void EmptyObjective::SwitchText()
{
    MissionManager* missions = MissionManager::GetInstance();
    const bool restarting = missions->WillRestart();
    // Returns unless this is the first switch at the maximum level, or a restart is pending. While
    // restarting, every call runs the switch again, so slot 2 drops its button and shows the
    // pending text.
    if ((m_textSwitched || !missions->ReachedMaxLevel()) && !restarting)
        return;
    m_textSwitched = true;
    switch (m_slot)
    {
    case 0:
        // The level total fills both of the prompt's values.
        FormatMissionText(m_displayText, sizeof m_displayText,
                          GETSTRING(&game_work.stringTable, "MISSION_CASH_IN_PROMPT_1"), {m_levelTotal, m_levelTotal});
        break;
    case 1:
        strncpy_safe<DISPLAY_TEXT_SIZE>(m_displayText, GETSTRING(&game_work.stringTable, "MISSION_CASH_IN_PROMPT_2"),
                                        DISPLAY_TEXT_SIZE);
        break;
    case 2:
        // Any earlier button is deleted first, so repeated switches during a pending restart leave
        // at most one button.
        delete m_cashInButton;
        m_cashInButton = nullptr;
        if (restarting)
        {
            strncpy_safe<DISPLAY_TEXT_SIZE>(
                m_displayText, GETSTRING(&game_work.stringTable, EMPTY_RESTART_PENDING_STRING), DISPLAY_TEXT_SIZE);
            break;
        }
        // The downscale flag is set when the device has neither iPad resolution nor a retina
        // display.
        m_cashInButton = new GameButton(
            DownScaleTextureLoader::LoadImage("textures/menus/buttonBacking.tex",
                                              !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2),
            0.0f, 0.0f, &ButtonCall, _Vector2<float>(136.0f, 40.0f), 0.5f);
        m_cashInButton->SetupText(GETSTRING(&game_work.stringTable, "MISSION_CASH_IN"), 20.0f, Colour::White,
                                  _Vector2<float>(0.0f, 0.0f), 0, 0, 0.0f);
        m_cashInButton->SetPriority(EMPTY_BUTTON_PRIORITY);
        // Emptied so the row shows only the button.
        m_displayText[0] = '\0';
        break;
    default:
        break;
    }
    // Reached only after a switch, including the default slot, so the base text is rebuilt.
    m_textDirty = true;
}

void EmptyObjective::DrawCashInButton(_Vector2<float> pos, bool immediate)
{
    if (!m_cashInButton)
        return;
    // Placed at the row's position on every call, because the row may move between frames.
    m_cashInButton->SetPos(pos);
    // A release on it restarts the missions, which leaves this slot's objective in place.
    m_cashInButton->Update();
    m_cashInButton->Draw(immediate, _Vector2<float>(1.0f, 1.0f));
}

void EmptyObjective::DrawResult(_Vector2<float> pos, int row, bool immediate)
{
    // The results board queues its rows before the board can have switched the texts.
    if (immediate)
        SwitchText();
    // Base row first, then the button, so the button is drawn over the row.
    MissionObjective::DrawResult(pos, row, immediate);
    DrawCashInButton(pos, immediate);
}

float EmptyObjective::ListTextSize(const ListRow& row)
{
    // The text is switched before the row is measured, so the size matches the text that will be
    // drawn.
    SwitchText();
    return MissionObjective::ListTextSize(row);
}

void EmptyObjective::DrawResultList(bool immediate, _Vector2<float> pos, const ListRow& row, float size)
{
    SwitchText();
    MissionObjective::DrawResultList(immediate, pos, row, size);
    DrawCashInButton(pos, immediate);
}

void EmptyObjective::DrawCompletedResult(_Vector2<float> pos)
{
    if (!m_completedText)
    {
        // The box is 330 wide and is drawn from o.x - 165, so the centred text sits on the panel's
        // centre.
        m_completedText = new Ombrel::BakedStringBox(game_work.pFont, 17.0f, 330, 51, Ombrel::ALIGN_CENTRE, 3, 8);
        m_completedText->SetStroke(2, Colour::Black);
        m_completedText->SetColour(Colour::White, false);
        m_completedText->SetText(GETSTRING(&game_work.stringTable, "MISSION_START_AGAIN"));
    }
    const _Vector2<float> o = pos + m_slideOffset;
    DrawThreePartBacking(false, EMPTY_PANEL_BACKING_LAYER, pBackingLargeDark, o + _Vector2<float>(0.0f, 48.0f));
    DrawResultText(false, EMPTY_PANEL_TEXT_LAYER, m_completedText, _Vector2<float>(o.x - 165.0f, o.y + 76.0f));
}

bool EmptyObjective::SaveState(Ombrel::File* file)
{
    // A null file fails before anything is written.
    if (!file || !MissionObjective::SaveState(file))
        return false;
    const u8 completed = IsComplete() ? 1 : 0;
    return EmptyWrite(file, completed) && EmptyWrite(file, m_levelTotal);
}

bool EmptyObjective::LoadState(Ombrel::File* file)
{
    if (!file || !MissionObjective::LoadState(file))
        return false;
    u8 completed = 0;
    if (!EmptyRead(file, completed))
        return false;
    // Versions up to LEVEL_TOTAL_VERSION stop after the flag and keep the total fixed by the
    // constructor.
    if (GameSaveSystem::GetInstance()->GetLoadVersion() > LEVEL_TOTAL_VERSION)
    {
        // Through a copy: a record cut inside the field leaves the total as it was.
        s32 levelTotal = 0;
        if (!EmptyRead(file, levelTotal))
            return false;
        m_levelTotal = levelTotal;
    }
    // With no mission information the flag is read and dropped.
    if (m_missionInfo)
        m_missionInfo->completed = completed != 0;
    return true;
}

bool ButtonCall()
{
    MissionManager::GetInstance()->RestartMissionSystem();
    return false;
}
