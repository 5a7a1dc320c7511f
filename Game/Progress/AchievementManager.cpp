/*
 * Builds the game's achievements from the definitions file and owns them for the program's life.
 * Each definition's type attribute is hashed and looked up in a table of type-name hashes, and the
 * index found picks the achievement kind; kinds that serve several indices branch on that index
 * themselves. Every frame each achievement checks its own condition. Unlock banners wait in a
 * queue, and only the front banner is updated and drawn, only while the game is not paused.
 * Progress is saved as a count followed by one record per achievement, framed by its size and id
 * hash, so loading can match records by id and skip unknown ones.
 */
#include "Game/Progress/AchievementManager.h"

#include <tinyxml.h>

#include "Game/App/GameWork.h"
#include "Game/Progress/AchievementKinds.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Network/NetworkManager.h"
#include "Source/TinyXML/XmlDocument.h"

// Position in this list is the type index used by unlockTypeHashes, CreateAchievement's cases and
// the kinds' own enums, so entry 20 must stay DISTANCE_NOT_TOUCH to match TYPE_DISTANCE_NOT_TOUCH.
// Adding a name also means raising TYPE_COUNT and adding a row below.
const char* const AchievementManager::TYPE_NAMES[TYPE_COUNT] = {
    "DISTANCE",          "DISTANCE_TOTAL",   "PURCHASE",
    "COINS",             "DEVELOPER",        "VEHICLE",
    "MISSION_COMPLETE",  "OPEN_CLOSE",       "DEATH",
    "VEHICLE_DISTANCE_TOTAL", "FINAL_SPIN",  "WORKERS",
    "SPEND_COINS",       "VORIZUV_NO_COINS", "DISTANCE_EXACT",
    "VORIZUV_TOTAL",     "VEHICLE_DISTANCE", "VEHICLE_COLLECT_GAME",
    "PRESTIGE",          "DISTANCE_STYLE",   "DISTANCE_NOT_TOUCH",
    "ACTIONSHOT",        "VORIZUV_WITH_VEHICLE", "CRACKLING",
    "MISS_FREE_TOKEN",   "START_IN_VEHICLE", "UNIQUE_GADGET_COMBOS",
    "DOG_DISTANCE",
};

#define ACHIEVEMENT_TYPE_ROW(i) {StringHash(AchievementManager::TYPE_NAMES[i]), i}
// Row i holds the hash of name i and then i itself. TypeIndex scans the rows in order, so if two
// names ever hashed alike, the earlier row would win.
const u32 AchievementManager::unlockTypeHashes[TYPE_COUNT][2] = {
    ACHIEVEMENT_TYPE_ROW(0),  ACHIEVEMENT_TYPE_ROW(1),  ACHIEVEMENT_TYPE_ROW(2),  ACHIEVEMENT_TYPE_ROW(3),
    ACHIEVEMENT_TYPE_ROW(4),  ACHIEVEMENT_TYPE_ROW(5),  ACHIEVEMENT_TYPE_ROW(6),  ACHIEVEMENT_TYPE_ROW(7),
    ACHIEVEMENT_TYPE_ROW(8),  ACHIEVEMENT_TYPE_ROW(9),  ACHIEVEMENT_TYPE_ROW(10), ACHIEVEMENT_TYPE_ROW(11),
    ACHIEVEMENT_TYPE_ROW(12), ACHIEVEMENT_TYPE_ROW(13), ACHIEVEMENT_TYPE_ROW(14), ACHIEVEMENT_TYPE_ROW(15),
    ACHIEVEMENT_TYPE_ROW(16), ACHIEVEMENT_TYPE_ROW(17), ACHIEVEMENT_TYPE_ROW(18), ACHIEVEMENT_TYPE_ROW(19),
    ACHIEVEMENT_TYPE_ROW(20), ACHIEVEMENT_TYPE_ROW(21), ACHIEVEMENT_TYPE_ROW(22), ACHIEVEMENT_TYPE_ROW(23),
    ACHIEVEMENT_TYPE_ROW(24), ACHIEVEMENT_TYPE_ROW(25), ACHIEVEMENT_TYPE_ROW(26), ACHIEVEMENT_TYPE_ROW(27),
};
#undef ACHIEVEMENT_TYPE_ROW

AchievementManager::AchievementManager()
{
    // Starts cleared, and only creating a DistanceAchievement of the no-touch type raises it
    // again.
    game_work.cleanRunAchievementPending = 0;
}

AchievementManager::~AchievementManager()
{
    UnLoadAchievementInfo();
    // Deletes queued banners front first. The loop ends early at a null entry, and clear then
    // drops whatever pointers remain.
    while (!m_notifications.empty() && m_notifications.front())
    {
        delete m_notifications.front();
        m_notifications.pop_front();
    }
    m_notifications.clear();
}

// Compares hashes rather than strings: "DISTANCE_EXACT" yields 14 by matching row 14's stored
// hash. A null or unknown name gives -1.
int AchievementManager::TypeIndex(const char* typeName)
{
    if (!typeName)
        return -1;
    const u32 hash = StringHash(typeName);
    for (const auto& row : unlockTypeHashes)
        if (row[0] == hash)
            return static_cast<int>(row[1]);
    return -1;
}

// Several indices share one kind, which keeps the index in m_type and branches on it; for example
// 0, 1, 14, 19, 20 and 27 all build a DistanceAchievement. Any other value, including TypeIndex's
// -1, returns null.
GameAchievement* AchievementManager::CreateAchievement(TiXmlElement* element, int type)
{
    switch (type)
    {
    case 0:
    case 1:
    case 14:
    case 19:
    case 20:
    case 27:
        return new DistanceAchievement(element, type);
    case 2:
        return new PurchaseAchievement(element, type);
    case 3:
    case 12:
    case 24:
        return new CoinAchievement(element, type);
    case 4:
        return new DeveloperAchievement(element, type);
    case 5:
    case 9:
    case 16:
    case 17:
    case 22:
    case 25:
        return new VehicleAchievement(element, type);
    case 6:
    case 18:
        return new MissionAchievement(element, type);
    case 7:
    case 10:
        return new SlotsAchievement(element, type);
    case 8:
        return new DeadAchievement(element, type);
    case 11:
        return new WorkerAchievement(element, type);
    case 13:
    case 15:
        return new VorizuvAchievement(element, type);
    case 21:
        return new ActionShotAchievement(element, type);
    case 23:
        return new FlyingPigAchievement(element, type);
    case 26:
        return new GadgetAchievement(element, type);
    default:
        return nullptr;
    }
}

void AchievementManager::LoadAchievementInfo(Game*)
{
    // Unloading first lets this be called again without doubling the list, and frees banner
    // content before it is loaded anew.
    UnLoadAchievementInfo();
    AchievementNotification::LoadContent();
    Ombrel::NetworkManager::GetInstance().DisallowNotifications(
        Ombrel::NetworkManager::NotificationCallback(&CustomNotificationCallback));
    LoadAchievementFile("xml/achievements.xml");
}

void AchievementManager::LoadAchievementFile(const char* fileName)
{
    Ombrel::XmlDocument document(fileName);
    if (!document.LoadFile(TIXML_DEFAULT_ENCODING))
        return;
    // Without the root, or for an element without a known type, nothing is created.
    TiXmlElement* root = document.FirstChildElement("achievementManagerFile");
    if (!root)
        return;
    for (TiXmlElement* e = root->FirstChildElement("achievement"); e; e = e->NextSiblingElement("achievement"))
    {
        // A null result is not added, and the loop carries on with the next sibling.
        GameAchievement* achievement = CreateAchievement(e, TypeIndex(e->Attribute("type")));
        if (achievement)
            m_achievements.push_back(achievement);
    }
}

void AchievementManager::UnLoadAchievementInfo()
{
    AchievementNotification::UnloadContent();
    for (GameAchievement* achievement : m_achievements)
        delete achievement;
    m_achievements.clear();
}

bool AchievementManager::UnlockedAchievement(GameAchievement* achievement)
{
    if (!achievement)
        return false;
    // The queue takes ownership of the new banner, which is shown once the banners ahead of it
    // finish.
    PushNotification(new AchievementNotification(achievement->GetName(), achievement->GetScore(), achievement->GetTexture()));
    return true;
}

void AchievementManager::Update(Game& game)
{
    for (GameAchievement* achievement : m_achievements)
        achievement->Update();
    // The banner's place is the pause screen's heading: it waits there, hidden, for the play.
    if (m_notifications.empty() || game_work.paused)
        return;
    AchievementNotification* front = m_notifications.front();
    // When the front banner's Update reports it is done, the banner is popped and deleted, and the
    // next one starts on the following frame.
    if (front && front->Update(game))
    {
        m_notifications.pop_front();
        delete front;
    }
}

void AchievementManager::Draw(Game& game)
{
    if (!m_notifications.empty() && m_notifications.front() && !game_work.paused)
        m_notifications.front()->Draw(game);
}

bool AchievementManager::SaveState(Ombrel::File* file)
{
    if (!file)
        return false;
    // Layout: a u32 count, then for each achievement a u32 size, a u32 id hash and that many
    // record bytes. GetSaveSize must equal what the achievement's SaveState writes, because
    // LoadState uses the size to read or skip the record.
    const u32 count = static_cast<u32>(m_achievements.size());
    if (!file->Write(&count, sizeof count))
        return false;
    for (GameAchievement* achievement : m_achievements)
    {
        const u32 frame[2] = {achievement->GetSaveSize(), achievement->GetIDHash()};
        if (!file->Write(&frame[0], sizeof frame[0]) || !file->Write(&frame[1], sizeof frame[1]) ||
            !achievement->SaveState(file))
            return false;
    }
    return true;
}

bool AchievementManager::LoadState(Ombrel::File* file)
{
    u32 count = 0;
    if (!file || !file->Read(&count, sizeof count))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        u32 size = 0;
        u32 idHash = 0;
        if (!file->Read(&size, sizeof size) || !file->Read(&idHash, sizeof idHash))
            return false;
        GameAchievement* owner = nullptr;
        // Records are matched by id hash, not by position, so reordering the definitions keeps
        // progress. If two achievements share an id, the first one takes the record.
        for (GameAchievement* achievement : m_achievements)
            if (achievement->GetIDHash() == idHash)
            {
                owner = achievement;
                break;
            }
        // A record whose id is no longer defined is skipped by its size. Achievements with no
        // record keep their current state.
        if (owner ? !owner->LoadState(file, size) : !AchievementSkipBytes(file, size))
            return false;
    }
    return true;
}

GameAchievement* AchievementManager::GetAchievement(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_achievements.size()))
        return nullptr;
    return m_achievements[static_cast<size_t>(position)];
}

int AchievementManager::GetAchievementUnlockedCount() const
{
    int count = 0;
    // IsUnlocked also asks the social network and may set the local flag, so counting can change
    // state.
    for (GameAchievement* achievement : m_achievements)
        if (achievement->IsUnlocked())
            ++count;
    return count;
}

void AchievementManager::Upload()
{
    // Pushes locally unlocked achievements to the network again; locked ones do nothing.
    for (GameAchievement* achievement : m_achievements)
        achievement->Upload();
}
