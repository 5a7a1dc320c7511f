/*
 * Update starts a download only when one is scheduled, the friend markers are on, the preferred
 * network is online and the Game Center provider is enabled. LoadLeaderboards then clears the
 * schedule, adds the signed-in player's best distance and asks the best-distance board for a view.
 * LeaderboardDownloaded feeds that view's entries through AddScore, which merges by name hash and
 * re-sorts after each addition. GetFriend walks the entries in that sorted order.
 */
#include "Game/Screens/FriendsList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Source/File/StringFunctions.h"
#include "Source/File/StringHash.h"
#include "Source/Network/SocialNetworking/Leaderboard.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace
{
    const size_t LABEL_CHARACTERS = 13;
    const size_t NAME_BYTES = 128;

    // Copies at most size - 1 bytes and always terminates.
    void StrnCpy(char* out, const char* text, size_t size)
    {
        // Passing the text as the argument of "%s" keeps percent signs in names from being read as
        // format directives.
        std::snprintf(out, size, "%s", text);
    }
}

FriendsScore::FriendsScore(u32 nameHash, int score, const char* displayName)
    : m_displayName(), m_nameHash(nameHash), m_score(score)
{
    // A null name becomes an empty label.
    StrnCpy(m_displayName, displayName ? displayName : "", sizeof(m_displayName));
}

bool FriendsScore::IsCurrentUser() const
{
    return IsSignedInNameHash(m_nameHash);
}

void GetSignedInName(char* name, size_t size)
{
    // Emptied first so callers can test the first byte whether or not anyone is signed in.
    name[0] = '\0';
    Ombrel::ISocialNetworkUser* user = Ombrel::SocialNetworkManager::GetInstance()->GetPreferredSignedInUser();
    if (user && user->GetDisplayName())
        StrnCpy(name, user->GetDisplayName(), size);
}

bool IsSignedInNameHash(u32 nameHash)
{
    Ombrel::ISocialNetworkUser* user = Ombrel::SocialNetworkManager::GetInstance()->GetPreferredSignedInUser();
    if (!user || !user->GetDisplayName())
        return false;
    return nameHash == StringHash(user->GetDisplayName());
}

bool MyDataSortPredicate(FriendsScore* a, FriendsScore* b)
{
    // The comparison is strictly greater, so equal scores compare equal and the stable sort keeps
    // them in insertion order.
    return a->m_score > b->m_score;
}

// Starts scheduled, so the first Update that finds every condition met downloads without needing a
// ScheduleDownload call.
FriendsList::FriendsList() : m_downloadScheduled(true), m_view(nullptr) {}

FriendsList::~FriendsList()
{
    for (FriendsScore* score : m_scores)
        delete score;
    m_scores.clear();
    if (m_view)
        m_view->Release();
    m_view = nullptr;
}

void FriendsList::ScheduleDownload()
{
    if (game_work.showFriendMarkers)
        m_downloadScheduled = true;
}

// Checked every frame; the download stays scheduled until the network is online and the provider
// enabled.
void FriendsList::Update()
{
    if (!m_downloadScheduled || !game_work.showFriendMarkers)
        return;
    Ombrel::SocialNetworkManager* manager = Ombrel::SocialNetworkManager::GetInstance();
    if (!manager->IsPreferredOnline())
        return;
    if (!manager->IsProviderEnabled(Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECENTER))
        return;
    LoadLeaderboards();
}

void FriendsList::UpdateMyScore()
{
    char name[NAME_BYTES];
    GetSignedInName(name, sizeof(name));
    if (name[0])
        AddScore(name, static_cast<int>(game_work.bestDistance));
}

void FriendsList::LoadLeaderboards()
{
    // Cleared before the request, so a missing board or a failed answer is not retried until
    // ScheduleDownload is called again.
    m_downloadScheduled = false;
    Ombrel::SocialNetworkManager* manager = Ombrel::SocialNetworkManager::GetInstance();
    char name[NAME_BYTES];
    name[0] = '\0';
    if (manager->IsOnline(manager->GetPreferredProvider()))
        GetSignedInName(name, sizeof(name));
    if (name[0])
        AddScore(name, static_cast<int>(game_work.bestDistance));
    Ombrel::ILeaderboard* board = manager->GetLeaderboard("BEST_DISTANCE");
    if (!board)
        return;
    Ombrel::LeaderboardFilter filter(true, -1, true);
    filter.SetShouldIncludeFriendsWithNoScore(false);
    board->LoadView(&filter, 1, 100,
                    Ombrel::LeaderboardDataReceivedCallback(this, &FriendsList::LeaderboardDownloaded));
}

void FriendsList::LeaderboardDownloaded(Ombrel::SocialNetworkErrorType error, Ombrel::ILeaderboardView* view)
{
    // The view is kept until the next answer or destruction. An answer that repeats the held view
    // is not released twice.
    if (m_view && m_view != view)
        m_view->Release();
    m_view = view;
    // On error the view is still held, but no entries are merged.
    if (error != Ombrel::SOCIAL_NETWORK_ERROR_NONE || !view)
        return;
    const u32 count = view->GetItemCount();
    for (u32 i = 0; i < count; ++i)
    {
        Ombrel::LeaderboardEntry* entry = view->GetEntry(static_cast<s32>(i));
        if (!entry || !entry->GetUser() || !entry->GetUser()->GetDisplayName())
            continue;
        AddScore(entry->GetUser()->GetDisplayName(), static_cast<int>(entry->GetScore()));
    }
}

bool FriendsList::AddScore(const char* name, int score)
{
    if (!name)
        name = "";
    char label[LABEL_CHARACTERS + 1];
    StrnCpy(label, name, sizeof(label));
    StringToUpper(label);
    // The hash comes from the full name, not the 13-character label, so names that share their
    // first 13 characters stay separate entries.
    const u32 hash = StringHash(name);
    auto same = std::find_if(m_scores.begin(), m_scores.end(),
                             [hash](const FriendsScore* entry) { return entry->m_nameHash == hash; });
    // An existing entry only rises: a lower score for the same name is ignored, though the list is
    // still re-sorted.
    if (same != m_scores.end())
        (*same)->m_score = std::max((*same)->m_score, score);
    else
        m_scores.push_back(new FriendsScore(hash, score, label));
    std::stable_sort(m_scores.begin(), m_scores.end(),
                     [](FriendsScore* a, FriendsScore* b) { return MyDataSortPredicate(a, b); });
    return true;
}

FriendsScore* FriendsList::GetFriend(float minDistance, float maxDistance)
{
    // Scores are compared as floats against a closed range, so scores of 100 and 200 both fall
    // within 100 to 200.
    auto inRange = [minDistance, maxDistance](const FriendsScore* entry) {
        const float d = static_cast<float>(entry->m_score);
        return d >= minDistance && d <= maxDistance;
    };
    u32 count = 0;
    for (FriendsScore* entry : m_scores)
    {
        if (!inRange(entry))
            continue;
        // The player's entry wins at once when it is in range, without using the random generator.
        if (entry->IsCurrentUser())
            return entry;
        ++count;
    }
    if (count == 0)
        return nullptr;
    // Example: with in-range scores 180, 150 and 120 and none of them the player's, count is 3. A
    // draw of 7 gives 7 % 3 = 1, and the second pass skips 180 and returns 150.
    u32 pick = static_cast<u32>(MathHelper::mt.genrand_int31()) % count;
    for (FriendsScore* entry : m_scores)
        if (inRange(entry) && pick-- == 0)
            return entry;
    return nullptr;
}
