#pragma once
// Provider-independent leaderboards: the leaderboard, a loaded page of it (the view) with
// its entries, and the filter that asks for a page.

#include <map>
#include <string>
#include <vector>

#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class ISocialNetworkUser;

    // Copied into and out of views; the user is not owned.
    class LeaderboardEntry
    {
    public:
        enum LeaderboardEntryValueKey
        {
            LEADERBOARD_ENTRY_KEY_DATE = 0,
            LEADERBOARD_ENTRY_KEY_EPOCH = 1,
            LEADERBOARD_ENTRY_KEY_GLOBAL_RANKING = 2,
            LEADERBOARD_ENTRY_KEY_LOCAL_RANKING = 3
        };

        LeaderboardEntry() : m_score(0), m_user(nullptr) {}
        LeaderboardEntry(s64 score, ISocialNetworkUser* user) : m_score(score), m_user(user) {}

        s64 GetScore() const { return m_score; }
        void SetScore(s64 score) { m_score = score; }
        ISocialNetworkUser* GetUser() const { return m_user; }
        void SetUser(ISocialNetworkUser* user) { m_user = user; }
        void SetValue(LeaderboardEntryValueKey key, const char* value) { m_extraValues[key] = value ? value : ""; }
        bool HasValue(LeaderboardEntryValueKey key) const { return m_extraValues.count(key) != 0; }
        // "" for a key without a text, never null.
        const char* GetValue(LeaderboardEntryValueKey key) const;

    private:
        s64 m_score;
        ISocialNetworkUser* m_user;
        std::map<LeaderboardEntryValueKey, std::string> m_extraValues;
    };

    // True when i's score is above j's (signed 64-bit): the highest comes first.
    bool SortEntry(LeaderboardEntry i, LeaderboardEntry j);

    class LeaderboardFilter
    {
    public:
        LeaderboardFilter()
            : m_isFriendsOnly(false), m_shouldIncludeFriendsWithNoScore(false), m_isAscending(false), m_timeSpan(0)
        {
        }
        // The time span counts days; -1 is all time.
        LeaderboardFilter(bool isFriendsOnly, s32 timeSpan, bool isAscending)
            : m_isFriendsOnly(isFriendsOnly),
              m_shouldIncludeFriendsWithNoScore(true),
              m_isAscending(isAscending),
              m_timeSpan(timeSpan)
        {
        }

        bool IsFriendsOnly() const { return m_isFriendsOnly; }
        void SetFriendsOnly(bool value) { m_isFriendsOnly = value; }
        s32 GetTimespan() const { return m_timeSpan; }
        void SetTimespan(s32 value) { m_timeSpan = value; }
        bool IsAscending() const { return m_isAscending; }
        void SetAscending(bool value) { m_isAscending = value; }
        bool ShouldIncludeFriendsWithNoScore() const { return m_shouldIncludeFriendsWithNoScore; }
        void SetShouldIncludeFriendsWithNoScore(bool value) { m_shouldIncludeFriendsWithNoScore = value; }

    private:
        bool m_isFriendsOnly;
        bool m_shouldIncludeFriendsWithNoScore;
        bool m_isAscending;
        s32 m_timeSpan;
    };

    class ILeaderboard
    {
    public:
        virtual const char* GetID() = 0;
        virtual const char* GetDisplayText() = 0;
        virtual bool IsVisible() = 0;
        // Starts loading one page; the view arrives later through the callback.
        virtual SocialNetworkErrorType LoadView(LeaderboardFilter* filter, u32 pageNumber, u32 perPage,
                                                LeaderboardDataReceivedCallback callback) = 0;
        virtual SocialNetworkErrorType SubmitScore(s64 scoreValue) = 0;
        virtual s64 GetScore() = 0;
        virtual void Release() = 0;
    };

    class Leaderboard : public ILeaderboard
    {
    public:
        Leaderboard() : m_isVisible(true) {}

        const char* GetID() override { return m_id.c_str(); }
        const char* GetDisplayText() override { return m_displayText.c_str(); }
        bool IsVisible() override { return m_isVisible; }
        // A provider that knows the player's score answers it.
        s64 GetScore() override { return 0; }
        virtual ~Leaderboard() {}
        virtual const char* GetProviderID() { return m_providerID.c_str(); }

        void SetID(const char* id) { m_id = id ? id : ""; }
        void SetProviderID(const char* id) { m_providerID = id ? id : ""; }
        void SetDisplayText(const char* text) { m_displayText = text ? text : ""; }
        void SetVisible(bool visible) { m_isVisible = visible; }

    private:
        std::string m_id;
        std::string m_providerID;
        std::string m_displayText;
        bool m_isVisible;
    };

    class ILeaderboardView
    {
    public:
        virtual const char* GetID() = 0;
        virtual SocialNetworkErrorType PageUp() = 0;
        virtual SocialNetworkErrorType PageDown() = 0;
        virtual void Release() = 0;
        virtual u32 GetItemCount() = 0;
        // The caller keeps index below GetItemCount().
        virtual LeaderboardEntry* GetEntry(s32 index) = 0;
        virtual LeaderboardDataReceivedCallback GetCallback() = 0;
        virtual void SetCallback(LeaderboardDataReceivedCallback callback) = 0;
    };

    // A provider's view fills the protected members directly.
    class LeaderboardView : public ILeaderboardView
    {
    public:
        LeaderboardView() : m_pageNumber(0), m_perPage(25) {}

        const char* GetID() override { return m_leaderboardID.c_str(); }
        u32 GetItemCount() override { return static_cast<u32>(m_entries.size()); }
        // Valid until the next AddEntry or the view's release.
        LeaderboardEntry* GetEntry(s32 index) override { return &m_entries[static_cast<size_t>(index)]; }
        LeaderboardDataReceivedCallback GetCallback() override { return m_callback; }
        void SetCallback(LeaderboardDataReceivedCallback callback) override { m_callback = callback; }
        // The entries' users are not released here: the provider's view does that.
        virtual ~LeaderboardView() {}
        virtual const char* GetProviderID() { return m_providerLeaderboardID.c_str(); }
        virtual void AddEntry(const LeaderboardEntry& entry) { m_entries.push_back(entry); }

        void SetID(const char* id) { m_leaderboardID = id ? id : ""; }
        void SetProviderID(const char* id) { m_providerLeaderboardID = id ? id : ""; }
        void SetPerPage(s32 perPage) { m_perPage = perPage; }
        s32 GetPerPage() const { return m_perPage; }
        void SetPageNumber(s32 pageNumber) { m_pageNumber = pageNumber; }
        s32 GetPageNumber() const { return m_pageNumber; }
        // Ids compare by the engine hash, so letter case does not count.
        bool IsUserInView(ISocialNetworkUser* user);
        void ReleaseAllScoresAndUsers();
        // Highest score first; equal scores keep no defined order.
        void Sort();

    protected:
        std::vector<LeaderboardEntry> m_entries;
        std::string m_leaderboardID;
        std::string m_providerLeaderboardID;
        s32 m_pageNumber;
        s32 m_perPage;
        LeaderboardDataReceivedCallback m_callback;
    };
}
