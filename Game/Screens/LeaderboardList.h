#pragma once
// The scrolling list of best distances inside the friends panel of the results
// screen: one page of the best-distance board turned into rows (rank, name,
// distance) sorted highest first, the signed-in player's own row marked and
// scrolled to, dragged by one finger that went down inside the statistics menu,
// with momentum and elastic ends. Distances and speeds are per frame, not
// scaled by the frame time.

#include <list>

#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;
namespace Ombrel
{
    class BakedStringBox;
    class ILeaderboardView;
}

class UserHighscore
{
public:
    // The display name is copied, at most 31 bytes; rank 0 until the list ranks
    // the row.
    UserHighscore(u32 nameHash, int score, const char* displayName);
    ~UserHighscore();

    // The row of the preferred network's signed-in user; false while nobody is
    // signed in.
    bool IsCurrentUser() const;
    // Cuts a quad vertically to the clip rectangle (y up), narrowing its v range;
    // false when nothing of it is inside. Without a rectangle nothing changes.
    static bool UpdateTextureData(_Vector2<float>* position, _Vector2<float>* size, float* vStart, float* vEnd,
                                  Ombrel::OmbrelRectangleT<float>* clip);
    void Draw(_Vector2<float> position, Colour scoreColour, Colour nameColour, Ombrel::Texture2DPtr& texture,
              Colour rowColour, Ombrel::OmbrelRectangleT<float>* clip);
    // "999", "1,000", "1,234,567" as "1234,567": one comma at most; the metres
    // glyph follows.
    static void FormatScore(int score, char* buffer, size_t size);

    char m_displayName[32];
    u32 m_nameHash;
    int m_rank;
    int m_score;
    bool m_textReady;
    Ombrel::BakedStringBox* m_rankText;
    Ombrel::BakedStringBox* m_nameText;
    Ombrel::BakedStringBox* m_scoreText;

private:
    UserHighscore(const UserHighscore&);
    UserHighscore& operator=(const UserHighscore&);
};

// Higher score first (signed); the list sorts with it stably.
bool MyDataSortPredicate(UserHighscore* a, UserHighscore* b);

class LeaderboardList
{
public:
    static constexpr float ROW_HEIGHT = 24.0f;

    LeaderboardList();
    ~LeaderboardList();

    void SetWeekly(bool weekly) { m_weekly = weekly; }
    // Empties the list, puts in the player's own row with the run's distance and
    // asks for one page of the best-distance board; the latest call is the one
    // answered.
    void LoadLeaderboards();
    static void LeaderboardDownloaded(Ombrel::SocialNetworkErrorType error, Ombrel::ILeaderboardView* view);
    void LeaderboardDataDownloaded(Ombrel::SocialNetworkErrorType error, Ombrel::ILeaderboardView* view);
    bool AddScore(const char* name, int score);
    void Update();
    void Draw(Game& game);
    // An answer that arrives afterwards is ignored.
    void Exit();
    void SetPosition(_Vector2<float> position) { m_position = position; }

    size_t Count() const { return m_scores.size(); }
    bool IsDataFullyLoaded() const { return m_dataFullyLoaded; }
    bool HasErrors() const { return m_hasErrors; }
    bool IsInputDown() const { return m_inputDown; }
    bool IsWeekly() const { return m_weekly; }
    _Vector2<float> GetScroll() const { return m_scroll; }
    float GetVelocity() const { return m_velocity; }
    const std::list<UserHighscore*>& Scores() const { return m_scores; }
    // The list waiting for a download answer, null for none.
    static LeaderboardList* Waiting();

private:
    LeaderboardList(const LeaderboardList&);
    LeaderboardList& operator=(const LeaderboardList&);

    void Clear();
    // Where the offset may rest: 0 to (n - 3) rows.
    float MaxScroll() const;

    std::list<UserHighscore*> m_scores;
    _Vector2<float> m_scroll;
    bool m_dataFullyLoaded;
    bool m_hasErrors;
    bool m_inputDown;
    bool m_weekly;
    int m_touchIndex;
    int m_stillFrames;
    float m_velocity;
    _Vector2<float> m_lastTouch;
    Ombrel::ILeaderboardView* m_view;
    _Vector2<float> m_position;
};
