/*
 * Keeps the mission system's state: the fixed mission definitions and star levels read from XML,
 * three slots that own the active objectives, the star count and mission level, and a slide-in
 * animation for the results board. The constructor loads content, the XML and the badges, then
 * fills the slots through LoadInitial. LoadDifficultyMission refills a slot: it uses the dynamic
 * manager once any badge is collected, otherwise the first suitable fixed definition, otherwise
 * the slot's placeholder. Update advances the objectives and any slide that SlideMissionIn
 * started. SaveState writes one progress body; LoadState reads it whole into a stage before
 * changing anything, and RefillUnrestoredSlots later fills the slots it could not restore.
 */
#include "Game/Missions/MissionManager.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "Game/App/Batch.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/AlarmObjective.h"
#include "Game/Missions/CloseCallObjective.h"
#include "Game/Missions/CoinObjective.h"
#include "Game/Missions/GravityObjective.h"
#include "Game/Missions/GameObjective.h"
#include "Game/Missions/ItemObjective.h"
#include "Game/Missions/PauseObjective.h"
#include "Game/Missions/ShopObjective.h"
#include "Game/Missions/SlotsObjective.h"
#include "Game/Missions/TokenObjective.h"
#include "Game/Missions/DynamicMissionManager.h"
#include "Game/Missions/EmptyObjective.h"
#include "Game/Missions/Interpolation.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Missions/ZapperObjective.h"
#include "Game/Missions/FlyObjective.h"
#include "Game/Missions/RunRoofObjective.h"
#include "Game/Missions/ScientistObjective.h"
#include "Game/Missions/TouchObjective.h"
#include "Game/Missions/VehicleObjective.h"
#include "Source/File/StringHash.h"
#include "Source/File/File.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Startup/SystemManager.h"
#include "Source/TinyXML/XmlDocument.h"

namespace
{
    // Sentinel for a slot with no slide. Being negative, it is below any timer value from 0 up, so
    // Update never crosses it (no sound, no shake, no "still sliding"). Start and end are equal,
    // so GetResultRowPosition treats the row as fixed.
    const float MISSION_NOT_SLIDING = -5.0f;
    // Sound effect id passed to PlayEffect when a row's slide starts.
    const int MISSION_SLIDE_SOUND = 127;
    // String table index of the text drawn in a slot that holds no objective.
    const unsigned long MISSION_EMPTY_SLOT_STRING = 546;

    // A bounded copy that always terminates the field.
    template <size_t N> void MissionCopyText(char (&field)[N], const char* text)
    {
        // Formatting through "%s" cuts over-long text to N-1 characters and always writes the
        // terminator; a null text gives an empty field.
        std::snprintf(field, N, "%s", text ? text : "");
    }

    bool MissionIsYes(const char* text)
    {
        // Exact, case-sensitive match: "yes", "Yes" or a missing attribute all read as false.
        return text && std::strcmp(text, "YES") == 0;
    }

    // The factory's step for the kinds that count a distance: the remaining amount then
    // carries the distance glyph.
    MissionObjective* MissionCountsDistance(MissionObjective* objective)
    {
        // Returns the same objective it was given, so each distance case in the factory can wrap
        // its new expression in one call.
        objective->SetIsDistanceObjective(true);
        objective->UpdateDisplayString(true);
        return objective;
    }
}

namespace
{
    // Set only once a constructor has finished and cleared by the destructor, so IsMade can be
    // asked without constructing the instance through GetInstance.
    bool s_missionManagerMade = false;
}

// Order matters: objective content and the definitions are loaded before any slot is filled. The
// badges are loaded before LoadInitial because refilling a completed starter asks for the badge
// count to choose between fixed and dynamic missions.
MissionManager::MissionManager()
    : m_level(0), m_levelPercent(5.0f), m_starsCollected(0), m_emptySlotText(nullptr), m_changeState(0),
      m_changeTimer(0.0f), m_dayStamp(0), m_closeCallZapper(false), m_closeCallLaser(false), m_closeCallMissile(false)
{
    const OmbrelDate today = OmbrelDate::CurrentDate(true);
    // The day count, e.g. day_y 10 in year 2 gives 10 + 730 = 740; it is saved and restored with
    // the progress body.
    m_dayStamp = today.day_y + 365 * today.year;
    MissionObjective::LoadContent();
    LoadXML();
    // The badge definitions are read once per process: a manager made again after a Destroy
    // (the tests do) must not list every badge twice.
    if (MissionBadgeManager::GetInstance()->GetBadges().empty())
        MissionBadgeManager::GetInstance()->Load();
    // Without a font there is no empty-slot text, and DrawObjectiveResults then draws nothing for
    // empty slots.
    if (game_work.pFont)
    {
        m_emptySlotText = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 290, 50, Ombrel::ALIGN_LEFT_CENTRE, 2, 6);
        m_emptySlotText->SetStroke(1, Colour::Black);
        m_emptySlotText->SetGradient(Colour(255, 129, 129, 255), Colour(255, 129, 129, 255), false);
        m_emptySlotText->SetText(GETSTRING(&game_work.stringTable, MISSION_EMPTY_SLOT_STRING));
        m_emptySlotText->Update();
    }
    // The slots must be null before LoadInitial, because SetupMissionObjective deletes whatever a
    // slot holds before replacing it.
    for (int i = 0; i < NUM_SLOTS; ++i)
    {
        m_objectives[i] = nullptr;
        m_slideStart[i] = MISSION_NOT_SLIDING;
        m_slideEnd[i] = MISSION_NOT_SLIDING;
        m_refillPending[i] = false;
    }
    // Runs last, once the slots, the sentinels and the definitions exist.
    LoadInitial();
    s_missionManagerMade = true;
}

MissionManager::~MissionManager()
{
    // Destroy nulls what it frees, so calling it before the destructor deletes nothing twice.
    Destroy();
    s_missionManagerMade = false;
}

bool MissionManager::IsMade()
{
    return s_missionManagerMade;
}

MissionManager* MissionManager::GetInstance()
{
    // Built on first call and destroyed at program exit.
    static MissionManager s_instance;
    return &s_instance;
}

int MissionManager::GetNumCollectedBadges()
{
    return MissionBadgeManager::GetInstance()->GetNumCollectedBadges();
}

void MissionManager::Destroy()
{
    // The objectives are freed before UnloadContent, so none outlives the shared content it uses.
    for (MissionObjective*& objective : m_objectives)
    {
        delete objective;
        objective = nullptr;
    }
    delete m_emptySlotText;
    m_emptySlotText = nullptr;
    MissionObjective::UnloadContent();
}

void MissionManager::LoadXML()
{
    // Read afresh: the definitions are replaced, not added to.
    m_missions.clear();
    m_levels.clear();
    // Both files go through the same parser. A file that fails to load is skipped, leaving its
    // missions or levels empty rather than failing the constructor.
    for (const char* path : {"xml/MissionSystem/Missions.xml", "xml/MissionSystem/MissionLevelSystem.xml"})
    {
        Ombrel::XmlDocument document(path);
        if (document.LoadFile())
            ParseElementData(&document);
    }
}

void MissionManager::ParseElementData(TiXmlNode* node)
{
    // Depth first in document order, without recursion: the nesting of a data file is not bounded.
    TiXmlNode* current = node;
    // Trace: visit a node, go to its first child if any; otherwise climb until a node has a next
    // sibling, and stop on reaching the starting node. Siblings of the starting node are never
    // visited.
    while (current)
    {
        TiXmlElement* element = current->ToElement();
        if (element && element->Value() &&
            (std::strcmp(element->Value(), "MissionFile") == 0 || std::strcmp(element->Value(), "MissionLevelFile") == 0))
            ParseAttribs_ElementFile(element);
        if (current->FirstChild())
        {
            current = current->FirstChild();
            continue;
        }
        // Climbing stops at the starting node, so the walk never leaves the subtree it was given.
        while (current && current != node && current->NextSibling() == nullptr)
            current = current->Parent();
        if (current == nullptr || current == node)
            break;
        current = current->NextSibling();
    }
}

void MissionManager::ParseAttribs_ElementFile(TiXmlElement* element)
{
    // Missions are appended in document order. LoadInitial and LoadDifficultyMission take the
    // first match, so this order sets which missions come first.
    for (TiXmlElement* e = element->FirstChildElement("Mission"); e; e = e->NextSiblingElement("Mission"))
        m_missions.push_back(GetMissionInformation(e));
    u16 total = 0;
    for (TiXmlElement* e = element->FirstChildElement("Level"); e; e = e->NextSiblingElement("Level"))
    {
        MISSION_LEVEL level = GetMissionLevelInformation(e);
        // Each level's totalStars is the running sum including itself: advance stars 3, 5, 4 give
        // totals 3, 8, 12. ReachedMaxLevel compares against the last of these.
        total = static_cast<u16>(total + level.advanceStars);
        level.totalStars = total;
        m_levels.push_back(level);
    }
}

MISSION_INFORMATION MissionManager::GetMissionInformation(TiXmlElement* element)
{
    // An attribute that is absent leaves the struct's default. A present one that is not a number
    // reads as 0 through atoi. DIFFICULTY is cut to 8 bits.
    MISSION_INFORMATION info;
    if (const char* v = element->Attribute("DIFFICULTY"))
        info.difficulty = static_cast<u8>(std::atoi(v));
    if (const char* v = element->Attribute("UNIQUE_ID"))
        info.uniqueId = std::atoi(v);
    if (const char* v = element->Attribute("STARTER"))
        info.starter = MissionIsYes(v);
    if (const char* v = element->Attribute("SHOW_PROGRESS"))
        info.showProgress = MissionIsYes(v);
    if (const char* v = element->Attribute("Active"))
        info.active = MissionIsYes(v);
    if (const char* v = element->Attribute("DESCRIPTION_STRING"))
        MissionCopyText(info.descriptionString, v);
    if (const char* v = element->Attribute("Param1"))
        MissionCopyText(info.param1, v);
    if (const char* v = element->Attribute("Param2"))
        MissionCopyText(info.param2, v);
    if (const char* v = element->Attribute("MISSION_HASH"))
        info.missionHash = StringHash(v);
    if (const char* v = element->Attribute("icon"))
        MissionCopyText(info.icon, v);
    if (const char* v = element->Attribute("Probability"))
        info.probability = std::atoi(v);
    return info;
}

MISSION_LEVEL MissionManager::GetMissionLevelInformation(TiXmlElement* element)
{
    MISSION_LEVEL level;
    if (const char* v = element->Attribute("CoinReward"))
        level.coinReward = static_cast<u16>(std::atoi(v));
    if (const char* v = element->Attribute("AdvanceStars"))
        level.advanceStars = static_cast<u16>(std::atoi(v));
    return level;
}

unsigned MissionManager::GetMissionObjectiveType(const MISSION_INFORMATION* info)
{
    return info ? ObjectiveTypeOfHash(info->missionHash) : static_cast<unsigned>(OBJECTIVE_EMPTY);
}

MISSION_INFORMATION* MissionManager::GetEmptyMission(int slot)
{
    // One record per slot, shared by every call for that slot. Each call resets it, which is why
    // LoadState saves and restores these records around a read that may fail.
    static MISSION_INFORMATION s_emptyMission[NUM_SLOTS];
    MISSION_INFORMATION& info = s_emptyMission[slot];
    info.completed = false;
    MissionCopyText(info.descriptionString, "MISSION_NO_MORE_MISSIONS");
    info.difficulty = 0;
    info.icon[0] = '\0';
    info.showProgress = false;
    info.starter = false;
    // Placeholder ids are 10000 + slot, the range LoadState recognises as a placeholder.
    info.uniqueId = 10000 + slot;
    info.missionHash = StringHash("EMPTY");
    return &info;
}

MissionObjective* MissionManager::LoadMissionObjectiveType(MISSION_INFORMATION* info, unsigned type)
{
    // Types are grouped by the class that tracks them. The class reads the exact kind from the
    // mission record it is given.
    switch (type)
    {
    case OBJECTIVE_COINS_COLLECT_GAME:
    case OBJECTIVE_COINS_NOT_COLLECT:
    case OBJECTIVE_COINS_COLLECT_TOTAL:
    case OBJECTIVE_SPEND_COINS:
    case OBJECTIVE_COIN_GROUPS_RUN:
    case OBJECTIVE_COIN_GROUPS_ALL_RUNS:
        return new CoinObjective(info);
    case OBJECTIVE_CLOSE_CALL:
    case OBJECTIVE_CLOSE_CALL_TOTAL:
        return new CloseCallObjective(info);
    case OBJECTIVE_FLY_OVER_ZAPPER:
    case OBJECTIVE_FLY_OVER_ZAPPER_TOTAL:
    case OBJECTIVE_SLALOM_ZAPPERS:
        return new ZapperObjective(info);
    case OBJECTIVE_TOUCH_ALARM:
    case OBJECTIVE_TOUCH_ALARM_TOTAL:
        return new AlarmObjective(info);
    case OBJECTIVE_CHANGE_GRAVITY:
        return new GravityObjective(info);
    case OBJECTIVE_TOKENS_COLLECT_GAME:
    case OBJECTIVE_TOKENS_COLLECT_TOTAL:
        return new TokenObjective(info);
    case OBJECTIVE_SLOTS_WIN:
    case OBJECTIVE_SLOTS_WIN_TOTAL:
    case OBJECTIVE_SLOTS_CASH_IN:
        return new SlotsObjective(info);
    case OBJECTIVE_PLAY_GAME:
    case OBJECTIVE_START_FROM_MENU:
        return new GameObjective(info);
    case OBJECTIVE_ENTER_SHOP:
        return new ShopObjective(info);
    case OBJECTIVE_MUTE_MUSIC:
    case OBJECTIVE_MUTE_SFX:
    case OBJECTIVE_PAUSE_DURATION:
        return new PauseObjective(info);
    case OBJECTIVE_USE_ITEM:
        return new ItemObjective(info);
    case OBJECTIVE_VEHICLE_COLLECT:
    case OBJECTIVE_VEHICLE_COLLECT_GAME:
    case OBJECTIVE_VEHICLE_COLLECT_ANY:
    case OBJECTIVE_VEHICLE_DESTROY_TOTAL:
    case OBJECTIVE_VEHICLE_COLLECT_TOKEN:
        return new VehicleObjective(info);
    case OBJECTIVE_VEHICLE_DISTANCE:
    case OBJECTIVE_VEHICLE_FLY_TOTAL:
    case OBJECTIVE_VEHICLE_FLY_TOTAL_ANY:
        // The vehicle kinds that count distance differ from the other vehicle kinds only in being
        // marked as distance objectives.
        return MissionCountsDistance(new VehicleObjective(info));
    case OBJECTIVE_FLY_DIST:
    case OBJECTIVE_FLY_DIST_TOTAL:
    case OBJECTIVE_FLY_NO_VEHICLE:
    case OBJECTIVE_FLY_UPSIDE_DOWN:
    case OBJECTIVE_FLY_NOT_MACHINEGUN_DIST:
    case OBJECTIVE_SLIDE_DIST_TOTAL:
    case OBJECTIVE_NO_TOUCH_CEILING_FLOOR:
        return MissionCountsDistance(new FlyObjective(info));
    case OBJECTIVE_RUN_DISTANCE:
    case OBJECTIVE_RUN_DISTANCE_TOTAL:
    case OBJECTIVE_RUB_HEAD_DISTANCE:
    case OBJECTIVE_RUB_HEAD_DISTANCE_TOTAL:
        return MissionCountsDistance(new RunRoofObjective(info));
    case OBJECTIVE_SCIENTISTS_KNOCK_OVER:
    case OBJECTIVE_SCIENTISTS_HIGH_FIVE:
    case OBJECTIVE_SCIENTISTS_HIGH_FIVE_TOTAL:
    case OBJECTIVE_SCIENTISTS_DONT_KNOCK_OVER:
    case OBJECTIVE_NO_HARM_SCIENTIST:
        return new ScientistObjective(info);
    case OBJECTIVE_TOUCH_SIGN:
        return new TouchObjective(info);
    case OBJECTIVE_EMPTY:
        return new EmptyObjective(info);
    // A type with no case yields null; SetupMissionObjective then leaves the slot empty.
    default:
        return nullptr;
    }
}

void MissionManager::SetupMissionObjective(MISSION_INFORMATION* info, int slot)
{
    // A null request deals the slot's placeholder, whose hash is "EMPTY".
    if (!info)
        info = GetEmptyMission(slot);
    // A hash the factory does not know leaves the slot as it was, old objective included.
    if (!IsKnownObjectiveHash(info->missionHash))
        return;
    // The old objective is deleted before the new one is made. A definition is shared, not owned,
    // so only the objective is freed.
    delete m_objectives[slot];
    m_objectives[slot] = LoadMissionObjectiveType(info, GetMissionObjectiveType(info));
}

void MissionManager::LoadInitial()
{
    // Starters fill slots 0, 1, 2 in file order; any starters beyond three are ignored, and with
    // fewer, the later slots stay null.
    int slot = 0;
    for (MISSION_INFORMATION& mission : m_missions)
    {
        if (slot >= NUM_SLOTS)
            break;
        if (mission.starter)
            SetupMissionObjective(&mission, slot++);
    }
    // A starter whose saved record says complete is swapped for a new mission at once.
    for (int i = 0; i < NUM_SLOTS; ++i)
        if (m_objectives[i] && m_objectives[i]->IsComplete())
            ChangeOutObjective(i, true);
}

MissionObjective* MissionManager::GetObjective(int slot) const
{
    return slot >= 0 && slot < NUM_SLOTS ? m_objectives[slot] : nullptr;
}

bool MissionManager::AlreadyInMissions(const MISSION_INFORMATION* info) const
{
    if (!info)
        return false;
    for (const MissionObjective* objective : m_objectives)
        if (objective && objective->GetUniqueID() == info->uniqueId)
            return true;
    return false;
}

void MissionManager::LoadDifficultyMission(int slot)
{
    // Once any badge is collected, new missions come from the dynamic manager, not the fixed list.
    if (GetNumCollectedBadges() >= 1)
    {
        DynamicMissionManager::GetInstance()->LoadDifficultyMission(*this, slot);
        return;
    }
    // The first definition in file order that is not completed, is active, and is not already in
    // some slot; e.g. if the first two are completed and the third is in slot 0, the fourth is
    // dealt.
    for (MISSION_INFORMATION& mission : m_missions)
    {
        if (!mission.completed && mission.active && !AlreadyInMissions(&mission))
        {
            SetupMissionObjective(&mission, slot);
            return;
        }
    }
    // With every definition used up, the slot gets its placeholder.
    SetupMissionObjective(nullptr, slot);
}

void MissionManager::ChangeOutObjective(int slot, bool)
{
    // The flag is not used: changing out is the same as dealing a fresh mission.
    LoadDifficultyMission(slot);
}

bool MissionManager::MissionsCompleted() const
{
    // True as soon as any one slot holds a complete objective, not only when all do.
    for (const MissionObjective* objective : m_objectives)
        if (objective && objective->IsComplete())
            return true;
    return false;
}

void MissionManager::CompleteObjective(int slot)
{
    if (MissionObjective* objective = GetObjective(slot))
        objective->CompleteObjective();
}

void MissionManager::SlideMissionIn(int slot, float duration, float delay)
{
    // The first call starts the shared timer at 0. Later calls during the same slide reuse the
    // running timer, so their delay counts from now.
    if (m_changeState != 3)
    {
        m_changeState = 3;
        m_changeTimer = 0.0f;
    }
    // E.g. calls at timer 0 with delays 0, 0.2 and 0.4 and duration 0.5 give the windows 0–0.5,
    // 0.2–0.7 and 0.4–0.9.
    m_slideStart[slot] = m_changeTimer + delay;
    m_slideEnd[slot] = m_slideStart[slot] + duration;
}

void MissionManager::Update()
{
    // The flags are cleared before the objectives update, so a SetCloseCallActive holds only until
    // the next Update.
    m_closeCallZapper = false;
    m_closeCallLaser = false;
    m_closeCallMissile = false;
    for (MissionObjective* objective : m_objectives)
        if (objective)
            objective->Update();
    if (m_changeState != 3)
        return;
    // p is the timer before this frame and t after it; an event fires in the frame whose step
    // crosses its time.
    const float p = m_changeTimer;
    m_changeTimer += game_work.frameTime;
    const float t = m_changeTimer;
    bool sliding = false;
    for (int i = 0; i < NUM_SLOTS; ++i)
    {
        // p > 0 means no sound plays in the slide's first frame; a start at time 0 is therefore
        // silent.
        if (p > 0.0f && m_slideStart[i] > p && t >= m_slideStart[i] && game_work.pSound)
            game_work.pSound->PlayEffect(MISSION_SLIDE_SOUND);
        // Each row shakes the board once, in the frame that crosses its end time.
        if (m_slideEnd[i] > p && t >= m_slideEnd[i])
            MissionResultsTask::GetInstance()->ShakeBoard(_Vector2<float>(3.0f, 0.0f), true);
        if (t < m_slideEnd[i])
            sliding = true;
    }
    if (sliding)
        return;
    // The slide ends only when every row has passed its end. Then the state returns to 0, so
    // IsChangingOutObjective turns false, and every slot goes back to the sentinel.
    m_changeTimer = 0.0f;
    m_changeState = 0;
    for (int i = 0; i < NUM_SLOTS; ++i)
    {
        m_slideStart[i] = MISSION_NOT_SLIDING;
        m_slideEnd[i] = MISSION_NOT_SLIDING;
    }
}

void MissionManager::Draw()
{
    for (MissionObjective* objective : m_objectives)
        if (objective)
            objective->Draw();
}

void MissionManager::DrawLevelRelative()
{
    for (MissionObjective* objective : m_objectives)
        if (objective)
            objective->DrawLevelRelative();
}

void MissionManager::LevelRestarted()
{
    for (MissionObjective* objective : m_objectives)
        if (objective)
            objective->LevelRestarted();
}

_Vector2<float> MissionManager::GetResultRowPosition(int slot, bool immediate, _Vector2<float> origin) const
{
    // Rows sit 56 units apart, going down from slot 0; e.g. slot 1 drawn not immediately is at y =
    // 61 − 56 = 5 above origin.
    const _Vector2<float> row(0.0f, (immediate ? 38.0f : 61.0f) - 56.0f * static_cast<float>(slot));
    _Vector2<float> p = row + origin;
    // A row that is not sliding in keeps its place while the others slide.
    if (m_changeState == 3 && slot >= 0 && slot < NUM_SLOTS && m_slideStart[slot] != m_slideEnd[slot])
    {
        // The slide starts 360 units past half the screen width, e.g. 640 + 360 = 1000 on a
        // 1280-wide screen, and halfway through x is −500.
        const float far = game_work.screenSize.x / 2.0f + 360.0f;
        const float x =
            LerpF<float>(-far, 0.0f, GetProgressBetween(m_changeTimer, m_slideStart[slot], m_slideEnd[slot], true));
        // The lerped x replaces the row's x rather than adding to origin. Once x reaches 0 the
        // origin's x is kept, so a finished slide lands on its own row.
        if (x != 0.0f)
            p.x = x;
    }
    return p;
}

void MissionManager::DrawObjectiveResults(bool immediate, _Vector2<float> origin)
{
    for (int i = 0; i < NUM_SLOTS; ++i)
    {
        if (m_objectives[i])
        {
            m_objectives[i]->DrawResult(GetResultRowPosition(i, immediate, origin), i, immediate);
            continue;
        }
        if (!m_emptySlotText)
            continue;
        // Same row spacing as GetResultRowPosition, but the text is placed at a fixed x and does
        // not follow origin or a slide.
        const float rowY = (immediate ? 38.0f : 61.0f) - 56.0f * static_cast<float>(i);
        const _Vector3<float> at(-118.0f, rowY + 24.0f, 0.0f);
        if (immediate)
        {
            m_emptySlotText->SetTranslation(at, false);
            m_emptySlotText->Draw(1.0f, 0.0f, true);
        }
        else if (game_work.pBatch)
            game_work.pBatch->Add(17, m_emptySlotText, at, 1.0f, 0.0f);
    }
}

int MissionManager::LevelsBefore(int level) const
{
    const int n = NumMissionLevels();
    // Adds the advance stars of the levels below the given one, using at most the first n−1
    // levels: with advances 3, 5, 4, LevelsBefore(2) and LevelsBefore(9) are both 8.
    const int upTo = level < n - 1 ? level : n - 1;
    int sum = 0;
    for (int i = 0; i < upTo; ++i)
        sum += m_levels[i].advanceStars;
    return sum;
}

int MissionManager::LevelNeed(int level) const
{
    // The last level and any index out of range need 0 stars, so LevelPercent reports them as
    // 100%.
    return level >= 0 && level < NumMissionLevels() - 1 ? m_levels[level].advanceStars : 0;
}

float MissionManager::LevelPercent(int level) const
{
    const int need = LevelNeed(level);
    if (need == 0)
        return 100.0f;
    // Not clamped: with advances 3, 5, 4 and 10 stars, level 1 gives (10 − 3) / 5 × 100 = 140%.
    return static_cast<float>(m_starsCollected - LevelsBefore(level)) / static_cast<float>(need) * 100.0f;
}

int MissionManager::GetMissionLevel() const
{
    const int n = NumMissionLevels();
    // One-based for display and capped at the level count, e.g. index 1 of 3 levels shows 2, and
    // index 3 still shows 3.
    return m_level + 1 < n ? m_level + 1 : n;
}

int MissionManager::GetMissionCompleteStarRequirement(int level) const
{
    // Takes a one-based level, unlike LevelNeed, and gives that level's own advance stars.
    return level >= 1 && level <= NumMissionLevels() ? m_levels[level - 1].advanceStars : 0;
}

int MissionManager::GetCompletedStars(int level) const
{
    int stars = m_starsCollected;
    // Stars left after the one-based level's predecessors: with 10 stars and advances 3, 5, 4,
    // level 2 gives 10 − 3 = 7.
    for (int i = 0; i < level - 1 && i < NumMissionLevels() - 1; ++i)
        stars -= m_levels[i].advanceStars;
    return stars;
}

int MissionManager::GetMissionReward() const
{
    // Treats m_level as one-based: index 0 earns 0 coins and index 1 earns the first level's
    // reward.
    return m_level >= 1 && m_level <= NumMissionLevels() ? m_levels[m_level - 1].coinReward : 0;
}

void MissionManager::LevelUp(int stars)
{
    // A saved star count is only brought to 0 or more: it may already be the largest count.
    const long long sum = static_cast<long long>(m_starsCollected) + stars;
    // The sum is worked out in 64 bits and clamped to 0…INT_MAX, so adding to INT_MAX or
    // subtracting more than is held does not wrap.
    m_starsCollected = sum > INT_MAX ? INT_MAX : sum < 0 ? 0 : static_cast<int>(sum);
    const float percent = LevelPercent(m_level);
    // Only the top is capped here: a current level with fewer stars than its predecessors' total
    // can give a negative percent.
    m_levelPercent = percent > 100.0f ? 100.0f : percent;
}

void MissionManager::LevelUpLevel()
{
    // The level only rises once the current one is full, as recorded by LevelUp.
    if (m_levelPercent < 100.0f)
        return;
    // Stops at the level count, one past the last index; LevelPercent then reports 100%.
    m_level = m_level + 1 < NumMissionLevels() ? m_level + 1 : NumMissionLevels();
    float percent = LevelPercent(m_level);
    // A new level always shows at least 5%, the same as the constructor's starting value.
    if (percent <= 5.0f)
        percent = 5.0f;
    else if (percent >= 100.0f)
        percent = 100.0f;
    m_levelPercent = percent;
}

bool MissionManager::ReachedMaxLevel() const
{
    // Without levels there is no last level to reach.
    if (m_levels.empty())
        return false;
    // The last level's running total is the sum of all the advance stars.
    return m_starsCollected >= m_levels.back().totalStars;
}

void MissionManager::RestartMissionSystem()
{
    // Any slot that is empty or holds a real mission gets its placeholder; existing placeholders
    // are kept.
    for (int i = 0; i < NUM_SLOTS; ++i)
        if (!m_objectives[i] || GetMissionObjectiveType(m_objectives[i]->GetMissionInfo()) != OBJECTIVE_EMPTY)
            SetupMissionObjective(nullptr, i);
    // Marks the slot records complete; after the loop above these are the placeholders, so
    // WillRestart can see all three as complete.
    for (MissionObjective* objective : m_objectives)
        if (objective && objective->GetMissionInfo())
            objective->GetMissionInfo()->completed = true;
    // Every fixed definition can be dealt again, and the stars and level start over.
    for (MISSION_INFORMATION& mission : m_missions)
        mission.completed = false;
    m_starsCollected = 0;
    m_level = 0;
    DynamicMissionManager::GetInstance()->RestartMissionSystem();
}

bool MissionManager::WillRestart() const
{
    // True only when all three slots hold placeholders and each is complete; any empty slot or
    // real mission makes it false.
    for (const MissionObjective* objective : m_objectives)
        if (!objective || !objective->IsComplete() ||
            GetMissionObjectiveType(objective->GetMissionInfo()) != OBJECTIVE_EMPTY)
            return false;
    return true;
}

int MissionManager::GetTotalCompletedMissions() const
{
    int completed = 0;
    for (const MISSION_INFORMATION& mission : m_missions)
        completed += mission.completed ? 1 : 0;
    // Each badge counts as one full pass over the fixed list: 2 badges, 20 definitions, 4
    // completed and 7 dynamic give 40 + 4 + 7 = 51.
    return GetNumCollectedBadges() * static_cast<int>(m_missions.size()) + completed +
           DynamicMissionManager::GetInstance()->GetTotalCompletedMissions();
}

bool MissionManager::IsObjectiveType(int type) const
{
    if (type < 0 || type >= OBJECTIVE_TYPE_COUNT)
        return false;
    // The type indexes the hash table, so the range check above keeps the lookup inside it.
    // Completed missions do not count.
    const u32 hash = ObjectiveHashes()[type];
    for (const MissionObjective* objective : m_objectives)
    {
        const MISSION_INFORMATION* info = objective ? objective->GetMissionInfo() : nullptr;
        if (info && !info->completed && info->missionHash == hash)
            return true;
    }
    return false;
}

bool MissionManager::IsVehicleTypeInMissions(int vehicleType) const
{
    for (MissionObjective* objective : m_objectives)
        if (objective && objective->GetVehicleIdx() == vehicleType)
            return true;
    return false;
}

bool MissionManager::IsVehicleInMissions() const
{
    for (MissionObjective* objective : m_objectives)
        if (objective && objective->GetVehicleIdx() != -1)
            return true;
    return false;
}

int MissionManager::GetVehicleTypeFromMissions()
{
    int wanting[NUM_SLOTS];
    int n = 0;
    for (MissionObjective* objective : m_objectives)
        if (objective && objective->GetVehicleIdx() != -1)
            wanting[n++] = objective->GetVehicleIdx();
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    // With no slot asking for a vehicle, the choice is left to the pacing system.
    if (n == 0)
        return static_cast<int>(pacing->GetVehicleType(0, true));
    // Picks among the wanting slots by the remainder of a random draw; two slots wanting the same
    // vehicle double its chance.
    const int type = wanting[mt.genrand_int31() % n];
    pacing->UpdateVehicleTypeProbability(0, type);
    return type;
}

void MissionManager::SetCloseCallActive(long actorType)
{
    // Only the three actor types listed here set a flag; any other value is ignored, and
    // IsCloseCallActive reports false for it.
    if (actorType == 3)
        m_closeCallZapper = true;
    else if (actorType == 4)
        m_closeCallLaser = true;
    else if (actorType == 5)
        m_closeCallMissile = true;
}

bool MissionManager::IsCloseCallActive(long actorType) const
{
    if (actorType == 3)
        return m_closeCallZapper;
    if (actorType == 4)
        return m_closeCallLaser;
    if (actorType == 5)
        return m_closeCallMissile;
    return false;
}

namespace
{
    // A placeholder's id: 10000 + its slot.
    const u32 MISSION_PLACEHOLDER_ID = 10000;

    // Reads and writes go through the file's typed Write and Read; a false result ends the save or
    // load.
    template <typename T> bool MissionSaveWrite(Ombrel::File* file, const T& value)
    {
        return file->Write(value);
    }

    template <typename T> bool MissionSaveRead(Ombrel::File* file, T& value)
    {
        return file->Read(value);
    }

    // What a body read before any of it is applied.
    struct MissionLoadStage
    {
        // Slots start as not restored, so any slot that a read skips stays pending for
        // RefillUnrestoredSlots.
        enum SlotState
        {
            SLOT_NOT_RESTORED,
            SLOT_EMPTY,
            SLOT_RESTORED
        };

        s32 level = 0;
        float percent = 0.0f;
        s32 stars = 0;
        s32 dayStamp = 0;
        // Each pair is a matched definition and its saved flag, applied only once the whole body
        // has read.
        std::vector<std::pair<MISSION_INFORMATION*, bool>> completed;
        SlotState slots[MissionManager::NUM_SLOTS] = {SLOT_NOT_RESTORED, SLOT_NOT_RESTORED, SLOT_NOT_RESTORED};
        // The stage owns objectives until they are moved into the manager. On an early return its
        // destructor frees them, leaving the manager untouched.
        MissionObjective* objectives[MissionManager::NUM_SLOTS] = {};

        ~MissionLoadStage()
        {
            for (MissionObjective* objective : objectives)
                delete objective;
        }
    };
}

bool MissionManager::SaveState(Ombrel::File* file)
{
    // The layout is the level, percent, stars, day stamp, then the definition count; LoadState
    // reads these in this exact order.
    if (!MissionSaveWrite(file, m_level) || !MissionSaveWrite(file, m_levelPercent) ||
        !MissionSaveWrite(file, m_starsCollected) || !MissionSaveWrite(file, m_dayStamp) ||
        !MissionSaveWrite(file, static_cast<u32>(m_missions.size())))
        return false;
    // Each definition is written as its id and then its own record, so a load can match by id even
    // if the file order changes.
    for (const MISSION_INFORMATION& mission : m_missions)
        if (!MissionSaveWrite(file, mission.uniqueId) || !mission.Write(file))
            return false;
    if (!MissionSaveWrite(file, static_cast<u32>(NUM_SLOTS)))
        return false;
    for (MissionObjective* objective : m_objectives)
    {
        // A presence byte lets an empty slot be saved with no id or record after it.
        const u8 present = objective ? 1 : 0;
        if (!MissionSaveWrite(file, present))
            return false;
        if (objective &&
            (!MissionSaveWrite(file, static_cast<u32>(objective->GetUniqueID())) || !objective->SaveState(file)))
            return false;
    }
    return true;
}

bool MissionManager::LoadState(Ombrel::File* file)
{
    MissionLoadStage stage;
    u32 count = 0;
    // A short read here returns before anything is staged or changed.
    if (!MissionSaveRead(file, stage.level) || !MissionSaveRead(file, stage.percent) ||
        !MissionSaveRead(file, stage.stars) || !MissionSaveRead(file, stage.dayStamp) || !MissionSaveRead(file, count))
        return false;
    for (u32 n = 0; n < count; ++n)
    {
        s32 id = 0;
        // A saved record is read whole to keep the stream in step, but only its completed flag is
        // used. Ids with no matching definition are read and dropped.
        MISSION_INFORMATION scratch;
        if (!MissionSaveRead(file, id) || !scratch.Read(file))
            return false;
        for (MISSION_INFORMATION& mission : m_missions)
            if (mission.uniqueId == id)
            {
                stage.completed.push_back(std::make_pair(&mission, scratch.completed));
                break;
            }
    }

    if (!MissionSaveRead(file, count))
        return false;
    // Handing out a slot's placeholder resets its record: a body that fails must not.
    MISSION_INFORMATION placeholders[NUM_SLOTS];
    // GetEmptyMission resets a placeholder as it is handed out, so the current records are copied
    // first; failed() puts them back before reporting failure.
    for (int i = 0; i < NUM_SLOTS; ++i)
        placeholders[i] = *GetEmptyMission(i);
    auto failed = [&placeholders]() {
        for (int i = 0; i < NUM_SLOTS; ++i)
            *GetEmptyMission(i) = placeholders[i];
        return false;
    };
    // More slots than the manager has are not ours to read.
    const u32 slots = count < static_cast<u32>(NUM_SLOTS) ? count : static_cast<u32>(NUM_SLOTS);
    for (u32 i = 0; i < slots; ++i)
    {
        u8 present = 0;
        if (!MissionSaveRead(file, present))
            return failed();
        if (present == 0)
        {
            stage.slots[i] = MissionLoadStage::SLOT_EMPTY;
            continue;
        }
        u32 id = 0;
        if (!MissionSaveRead(file, id))
            return failed();
        MISSION_INFORMATION* definition = nullptr;
        // A placeholder id binds the placeholder of the slot being read, not of the slot the id
        // names.
        if (id >= MISSION_PLACEHOLDER_ID && id < MISSION_PLACEHOLDER_ID + slots)
            definition = GetEmptyMission(static_cast<int>(i));
        else if (id >= static_cast<u32>(DynamicMissionManager::MISSION_ID_OFFSET))
            definition = DynamicMissionManager::GetInstance()->GetMission(id);
        else
            for (MISSION_INFORMATION& mission : m_missions)
                if (static_cast<u32>(mission.uniqueId) == id)
                {
                    definition = &mission;
                    break;
                }
        MissionObjective* objective =
            definition && IsKnownObjectiveHash(definition->missionHash)
                ? LoadMissionObjectiveType(definition, GetMissionObjectiveType(definition))
                : nullptr;
        // The class, and so the length, of an unknown mission's record is not stored: the
        // bytes after it cannot be told apart, and this slot and the rest are dealt anew.
        if (!objective)
            break;
        stage.objectives[i] = objective;
        if (!objective->LoadState(file))
            return failed();
        stage.slots[i] = MissionLoadStage::SLOT_RESTORED;
    }

    const int levels = NumMissionLevels();
    // The committed level is clamped to 0…level count, matching the range LevelUpLevel can reach.
    m_level = stage.level < 0 ? 0 : stage.level > levels ? levels : stage.level;
    m_starsCollected = stage.stars < 0 ? 0 : stage.stars;
    float percent = stage.percent;
    // A NaN percent is the only value not equal to itself. It is replaced by the percent worked
    // out from the restored stars, then clamped to 0–100.
    if (percent != percent)
        percent = LevelPercent(m_level);
    m_levelPercent = percent < 0.0f ? 0.0f : percent > 100.0f ? 100.0f : percent;
    m_dayStamp = stage.dayStamp;
    for (const std::pair<MISSION_INFORMATION*, bool>& entry : stage.completed)
        entry.first->completed = entry.second;
    for (int i = 0; i < NUM_SLOTS; ++i)
    {
        delete m_objectives[i];
        m_objectives[i] = stage.objectives[i];
        stage.objectives[i] = nullptr;
        // A slot saved empty stays empty; only slots the read never reached or could not rebuild
        // wait for a refill.
        m_refillPending[i] = stage.slots[i] == MissionLoadStage::SLOT_NOT_RESTORED;
        // The completed flags came after the objectives' own records.
        if (m_objectives[i])
            m_objectives[i]->UpdateDisplayString(true);
    }
    return true;
}

void MissionManager::RefillUnrestoredSlots()
{
    for (int i = 0; i < NUM_SLOTS; ++i)
        if (m_refillPending[i])
        {
            // The flag is cleared first, so each unrestored slot is dealt at most once per load.
            m_refillPending[i] = false;
            LoadDifficultyMission(i);
        }
}
