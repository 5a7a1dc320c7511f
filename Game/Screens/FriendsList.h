#pragma once
// The least of the friends list until the social screens land: the per-frame update, the
// request for a new download and the friends' best distances, which until the download is
// built are the scores supplied before the game starts (the launcher's --friend-score), the
// label name cut to 13 characters and upper-cased as the list adds each.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Source/File/StringHash.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Types/Types.h"

// One friend's best distance.
struct FriendsScore
{
    FriendsScore() : name(), labelName(), nameHash(0), distance(0), user(nullptr) {}
    FriendsScore(const char* friendName, s32 metres) : FriendsScore()
    {
        std::snprintf(name, sizeof(name), "%s", friendName);
        nameHash = StringHash(name);
        distance = metres;
        size_t i = 0;
        for (; i < 13 && name[i]; ++i)
            labelName[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        labelName[i] = '\0';
    }

    // The signed-in user of the preferred social network is the one named.
    bool IsCurrentUser() const
    {
        Ombrel::ISocialNetworkUser* signedIn = Ombrel::SocialNetworkManager::GetInstance()->GetPreferredSignedInUser();
        return signedIn && signedIn->GetDisplayName() && nameHash == StringHash(signedIn->GetDisplayName());
    }

    char name[32];
    char labelName[32];
    u32 nameHash;
    s32 distance;
    Ombrel::ISocialNetworkUser* user;
};

class FriendsList
{
public:
    FriendsList() : m_scores(SuppliedScores()), m_downloadScheduled(false) {}
    virtual ~FriendsList() {}

    // Scores every friends list made afterwards starts with.
    static std::vector<FriendsScore>& SuppliedScores()
    {
        static std::vector<FriendsScore> s_scores;
        return s_scores;
    }

    void Update() {}
    void AddScore(const FriendsScore& score) { m_scores.push_back(score); }
    // Within the closed range: the signed-in user's own record, else one at random.
    const FriendsScore* GetFriend(float lo, float hi) const
    {
        std::vector<const FriendsScore*> inRange;
        for (const FriendsScore& score : m_scores)
        {
            const float d = static_cast<float>(score.distance);
            if (d >= lo && d <= hi)
            {
                if (score.IsCurrentUser())
                    return &score;
                inRange.push_back(&score);
            }
        }
        if (inRange.empty())
            return nullptr;
        return inRange[static_cast<size_t>(MathHelper::mt.genrand_int31()) % inRange.size()];
    }
    void ScheduleDownload() { m_downloadScheduled = true; }
    bool IsDownloadScheduled() const { return m_downloadScheduled; }

private:
    std::vector<FriendsScore> m_scores;
    bool m_downloadScheduled;
};
