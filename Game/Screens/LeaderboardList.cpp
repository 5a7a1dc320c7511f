/*
 * Keeps a scrollable, ranked list of friends' best distances for the friends panel.
 * LoadLeaderboards empties the rows, adds the player's last run and requests a view through a
 * static callback. curLeaderboard names the list awaiting that answer; Exit or the destructor
 * clear it, so a late answer is released instead of delivered. AddScore merges rows by name hash,
 * re-sorts, renumbers ranks and scrolls to the player. Update turns touch drags into scrolling
 * with a fling and a spring back past either end, and Draw lays out the rows from the scroll
 * offset under one clip rectangle.
 */
#include "Game/Screens/LeaderboardList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/Screens/FriendsList.h"
#include "Game/Screens/ResultsScreen.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/StringFunctions.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Network/SocialNetworking/Leaderboard.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace
{
    // There is one slot: a list that starts a load takes it over, and the next answer goes to
    // whichever list holds it at that moment.
    LeaderboardList* curLeaderboard = nullptr;

    const size_t LIST_NAME_BYTES = 128;
    // A shown name: 13 characters, or 10 and "..." for a longer one.
    const size_t LIST_SHOWN_CHARACTERS = 13;
    const size_t LIST_CUT_CHARACTERS = 10;
    const float LIST_DRAG_START = 8.0f;
    const float LIST_OVERSCROLL_FOLLOW = 0.25f;
    const int LIST_STILL_FRAMES = 8;
    const float LIST_VELOCITY_FLOOR = 0.5f;
    const float LIST_FRICTION = 0.85f;
    const float LIST_OVERSCROLL_STOP = 12.0f;
    const float LIST_SPRING_SPEED = 2.0f;
    // U+E005, the metres glyph.
    const char* const LIST_METRES_GLYPH = "\xEE\x80\x85";

    // The top and bottom of the gradient that every row text box is created with.
    const Colour LIST_TEXT_TOP(218, 218, 218, 255);
    const Colour LIST_TEXT_BOTTOM(181, 186, 198, 255);
    // Draw chooses these per row; the last pair marks the signed-in player's row.
    const Colour LIST_OTHER_TEXT(124, 137, 160, 255);
    const Colour LIST_OTHER_ROW(49, 60, 82, 255);
    const Colour LIST_OWN_TEXT(33, 39, 53, 255);
    const Colour LIST_OWN_ROW(199, 138, 0, 255);

    Ombrel::BakedStringBox* MakeRowText(int width, Ombrel::ALIGNMENT_TYPE alignment)
    {
        // The caller owns the returned box; UserHighscore deletes its three boxes in its
        // destructor.
        Ombrel::BakedStringBox* box = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, width, 24, alignment, 1, 6);
        box->SetGradient(LIST_TEXT_TOP, LIST_TEXT_BOTTOM, false);
        return box;
    }

    // A touch slot's position in the game's frame: centred, y up.
    _Vector2<float> ListTouchPoint(const Touch& touch)
    {
        const _Vector2<float> raw = touch.GetPosition();
        // Example: on a 320 by 480 screen, a touch at (160, 240) maps to (0, 0), and a touch at
        // (0, 0) maps to (−160, 240).
        return _Vector2<float>(raw.x - game_work.screenSize.x / 2.0f, game_work.screenSize.y / 2.0f - raw.y);
    }
}

UserHighscore::UserHighscore(u32 nameHash, int score, const char* displayName)
    : m_displayName(), m_nameHash(nameHash), m_rank(0), m_score(score), m_textReady(false), m_rankText(nullptr),
      m_nameText(nullptr), m_scoreText(nullptr)
{
    // Stores the name as given; AddScore passes the shortened, upper-cased label.
    std::snprintf(m_displayName, sizeof(m_displayName), "%s", displayName ? displayName : "");
    char scoreText[32];
    // The rank box stays empty here because ranks are known only after AddScore sorts; Draw fills
    // it on first use.
    FormatScore(m_score, scoreText, sizeof(scoreText));
    m_rankText = MakeRowText(20, Ombrel::ALIGN_RIGHT_CENTRE);
    m_nameText = MakeRowText(110, Ombrel::ALIGN_RIGHT_CENTRE);
    m_nameText->SetText(m_displayName);
    m_scoreText = MakeRowText(50, Ombrel::ALIGN_LEFT_CENTRE);
    m_scoreText->SetText(scoreText);
}

UserHighscore::~UserHighscore()
{
    delete m_rankText;
    delete m_nameText;
    delete m_scoreText;
}

bool UserHighscore::IsCurrentUser() const
{
    return IsSignedInNameHash(m_nameHash);
}

void UserHighscore::FormatScore(int score, char* buffer, size_t size)
{
    // Example: 12345 gives "12,345" and 999 gives "999", each followed by the metres glyph. Only
    // one separator is ever inserted, so 1234567 gives "1234,567".
    if (score > 999)
        std::snprintf(buffer, size, "%i,%03i%s", score / 1000, score % 1000, LIST_METRES_GLYPH);
    else
        std::snprintf(buffer, size, "%i%s", score, LIST_METRES_GLYPH);
}

bool UserHighscore::UpdateTextureData(_Vector2<float>* position, _Vector2<float>* size, float* vStart, float* vEnd,
                                      Ombrel::OmbrelRectangleT<float>* clip)
{
    // The clipping is GameButton's; a false result skips the row.
    return GameButton::UpdateTextureData(position, size, vStart, vEnd, clip);
}

void UserHighscore::Draw(_Vector2<float> position, Colour scoreColour, Colour nameColour, Ombrel::Texture2DPtr& texture,
                         Colour rowColour, Ombrel::OmbrelRectangleT<float>* clip)
{
    _Vector2<float> centre = position;
    _Vector2<float> size(223.0f, 20.0f);
    float vStart = 0.0f;
    float vEnd = 1.0f;
    // A skipped row draws neither its backing nor its text.
    if (!UpdateTextureData(&centre, &size, &vStart, &vEnd, clip))
        return;
    Ombrel::Simple2DSystem::DrawSprite(texture, centre, size, 0.0f, 0.0f, 1.0f, vStart, vEnd, rowColour);

    // The score text, rank text and text clipping are set once, on the first frame the row is
    // drawn.
    if (!m_textReady)
    {
        char text[32];
        FormatScore(m_score, text, sizeof(text));
        m_scoreText->SetText(text);
        std::snprintf(text, sizeof(text), "%lu", static_cast<unsigned long>(m_rank));
        m_rankText->SetText(text);
        m_textReady = true;
        if (clip)
        {
            // Example: a clip from −160 to 160 across and from 112 down to 20.4 gives a box at
            // (−160, 112), 320 wide and 91 high, the height truncated from 91.6.
            const int x = static_cast<int>(clip->left);
            const int y = static_cast<int>(clip->top);
            const int w = static_cast<int>(std::fabs(clip->right - clip->left));
            const int h = static_cast<int>(std::fabs(clip->top - clip->bottom));
            for (Ombrel::BakedStringBox* box : {m_rankText, m_nameText, m_scoreText})
                box->SetWorldspaceClipping(x, y, w, h);
        }
    }

    // The boxes are placed 48 right, 75 left and 100 left of the row position, all 12 above it;
    // the rank uses the score colour.
    m_scoreText->SetTranslation(_Vector3<float>(position.x + 48.0f, position.y + 12.0f, 0.0f), false);
    m_scoreText->SetColour(scoreColour, false);
    m_nameText->SetTranslation(_Vector3<float>(position.x - 75.0f, position.y + 12.0f, 0.0f), false);
    m_nameText->SetColour(nameColour, false);
    m_rankText->SetTranslation(_Vector3<float>(position.x - 100.0f, position.y + 12.0f, 0.0f), false);
    m_rankText->SetColour(scoreColour, false);
    for (Ombrel::BakedStringBox* box : {m_scoreText, m_nameText, m_rankText})
        box->Draw(1.0f, 0.0f, true);
}

// This overload serves rows; std::list::sort is stable, so equal scores keep insertion order.
bool MyDataSortPredicate(UserHighscore* a, UserHighscore* b)
{
    return a->m_score > b->m_score;
}

// Weekly by default; the panel sets it through SetWeekly.
LeaderboardList::LeaderboardList()
    : m_scroll(0.0f, 0.0f), m_dataFullyLoaded(false), m_hasErrors(false), m_inputDown(false), m_weekly(true),
      m_touchIndex(-1), m_stillFrames(0), m_velocity(0.0f), m_lastTouch(0.0f, 0.0f), m_view(nullptr),
      m_position(0.0f, 0.0f)
{
}

LeaderboardList::~LeaderboardList()
{
    // Clearing the slot means an answer still in flight is released by the static callback rather
    // than delivered here.
    Clear();
    if (curLeaderboard == this)
        curLeaderboard = nullptr;
    if (m_view)
        m_view->Release();
    m_view = nullptr;
}

LeaderboardList* LeaderboardList::Waiting()
{
    return curLeaderboard;
}

void LeaderboardList::Clear()
{
    for (UserHighscore* row : m_scores)
        delete row;
    m_scores.clear();
}

float LeaderboardList::MaxScroll() const
{
    // Three rows fit without scrolling. With five rows the limit is 2 × ROW_HEIGHT; with three or
    // fewer it is 0.
    return std::max(0.0f, (static_cast<float>(m_scores.size()) - 3.0f) * ROW_HEIGHT);
}

void LeaderboardList::LoadLeaderboards()
{
    Clear();
    // Both flags are reset before the request. If the board is missing, the method returns without
    // ever marking the data loaded, and the panel waits out its timeout.
    m_dataFullyLoaded = false;
    m_hasErrors = false;
    char name[LIST_NAME_BYTES];
    GetSignedInName(name, sizeof(name));
    // The player's row uses the last run's distance, not the best.
    if (name[0])
        AddScore(name, static_cast<int>(game_work.lastRunDistance));

    Ombrel::ILeaderboard* board = Ombrel::SocialNetworkManager::GetInstance()->GetLeaderboard("BEST_DISTANCE");
    if (!board)
        return;
    Ombrel::LeaderboardFilter filter(true, -1, true);
    // A weekly list limits the filter's timespan to 7.
    if (m_weekly)
        filter.SetTimespan(7);
    filter.SetShouldIncludeFriendsWithNoScore(false);
    // Set just before the request so the static callback can find this list.
    curLeaderboard = this;
    board->LoadView(&filter, 1, 25, Ombrel::LeaderboardDataReceivedCallback(&LeaderboardList::LeaderboardDownloaded));
}

void LeaderboardList::LeaderboardDownloaded(Ombrel::SocialNetworkErrorType error, Ombrel::ILeaderboardView* view)
{
    // The slot is emptied before delivery, so each answer reaches a list at most once.
    LeaderboardList* list = curLeaderboard;
    curLeaderboard = nullptr;
    if (list)
        list->LeaderboardDataDownloaded(error, view);
    else if (view)
        // Nobody waits for it any more (the panel was left): the view is ours to
        // free.
        view->Release();
}

void LeaderboardList::LeaderboardDataDownloaded(Ombrel::SocialNetworkErrorType error, Ombrel::ILeaderboardView* view)
{
    if (m_view && m_view != view)
        m_view->Release();
    m_view = view;
    // The loaded flag is set on error too, so the panel can leave its loading state.
    if (error != Ombrel::SOCIAL_NETWORK_ERROR_NONE)
        m_hasErrors = true;
    else
    {
        m_hasErrors = false;
        const u32 count = view ? view->GetItemCount() : 0;
        for (u32 i = 0; i < count; ++i)
        {
            Ombrel::LeaderboardEntry* entry = view->GetEntry(static_cast<s32>(i));
            if (!entry || !entry->GetUser())
                continue;
            const char* name = entry->GetUser()->GetDisplayName();
            // Entries without a display name are added under the empty name, so they share one
            // hash and merge into a single row.
            AddScore(name ? name : "", static_cast<int>(entry->GetScore()));
        }
    }
    m_dataFullyLoaded = true;
}

bool LeaderboardList::AddScore(const char* name, int score)
{
    if (!name)
        name = "";
    char shown[32];
    // The copy stops at 13 characters, and anything longer than 10 is cut to 10 plus "...". A
    // 12-character name shows as its first 10 and "...", while a 10-character name shows whole.
    std::snprintf(shown, LIST_SHOWN_CHARACTERS + 1, "%s", name);
    StringToUpper(shown);
    if (std::strlen(shown) > LIST_CUT_CHARACTERS)
        std::snprintf(shown + LIST_CUT_CHARACTERS, sizeof(shown) - LIST_CUT_CHARACTERS, "...");
    const u32 hash = StringHash(name);

    auto same = std::find_if(m_scores.begin(), m_scores.end(),
                             [hash](const UserHighscore* row) { return row->m_nameHash == hash; });
    if (same != m_scores.end())
    {
        // A score no better than the stored one returns at once, leaving order, ranks and scroll
        // untouched.
        if ((*same)->m_score >= score)
            return true;
        (*same)->m_score = score;
    }
    else
        m_scores.push_back(new UserHighscore(hash, score, shown));
    m_scores.sort([](UserHighscore* a, UserHighscore* b) { return MyDataSortPredicate(a, b); });

    // Rows scoring 0 share the rank after the last scored row: scores 500, 300, 0, 0 are ranked 1,
    // 2, 3, 3.
    int rank = 1;
    for (UserHighscore* row : m_scores)
    {
        row->m_rank = rank;
        if (row->m_score != 0)
            ++rank;
    }

    // The last matching row wins. With no signed-in row, own stays 0 and the list scrolls to the
    // top.
    int own = 0;
    int index = 0;
    for (const UserHighscore* row : m_scores)
    {
        if (row->IsCurrentUser())
            own = index;
        ++index;
    }
    // Scrolling by own − 1 rows puts the player's row second from the top: with own at 5, the
    // offset is 4 × ROW_HEIGHT. For the last of four rows this exceeds MaxScroll, and Update then
    // springs it back.
    const bool scrollToOwn = m_scores.size() >= 4 && own >= 2;
    m_scroll.y = scrollToOwn ? static_cast<float>(own - 1) * ROW_HEIGHT : 0.0f;
    return true;
}

void LeaderboardList::Update()
{
    const float maxScroll = MaxScroll();
    bool held = false;
    _Vector2<float> point(0.0f, 0.0f);
    // The touch slot that started a drag is followed while it stays down. Otherwise a new press is
    // taken only if it lands inside the stats menu.
    if (m_touchIndex >= 0 && m_touchIndex < 4 && game_work.touch[m_touchIndex].IsDown())
    {
        point = ListTouchPoint(game_work.touch[m_touchIndex]);
        held = true;
    }
    else
    {
        m_touchIndex = -1;
        for (int i = 0; i < 4 && !held; ++i)
        {
            const Touch& touch = game_work.touch[i];
            if (!touch.IsPressed())
                continue;
            const _Vector2<float> at = ListTouchPoint(touch);
            if (game_work.pResults && game_work.pResults->IsInputInsideStatsMenu(at))
            {
                m_touchIndex = i;
                point = at;
                held = true;
            }
        }
    }

    // A last point of (0, 0) means none is held, so the first frame of a touch starts from that
    // touch's own point.
    const bool lastUnset = m_lastTouch.x == 0.0f && m_lastTouch.y == 0.0f;
    if ((m_inputDown || held) && lastUnset)
        m_lastTouch = point;

    // Scrolling starts once the touch has moved more than 8 vertically, and then follows it every
    // frame. Past either end it follows at a quarter, so a move of 8 beyond 0 scrolls by 2.
    if (held && (m_inputDown || std::fabs(point.y - m_lastTouch.y) > LIST_DRAG_START))
    {
        float delta = point.y - m_lastTouch.y;
        m_inputDown = true;
        if (m_scroll.y + delta < 0.0f || m_scroll.y + delta > maxScroll)
            delta *= LIST_OVERSCROLL_FOLLOW;
        m_scroll.y += delta;
        if (delta != 0.0f)
        {
            // The last nonzero move becomes the fling speed. After more than 8 frames held still
            // it drops to 0, so releasing after resting does not fling.
            m_velocity = delta;
            m_stillFrames = 0;
        }
        else
            ++m_stillFrames;
        if (m_stillFrames > LIST_STILL_FRAMES)
            m_velocity = 0.0f;
        m_lastTouch = point;
        // Returning here skips the fling and the spring while dragging.
        return;
    }
    if (!held)
    {
        m_inputDown = false;
        m_lastTouch = _Vector2<float>(0.0f, 0.0f);
    }

    // Friction scales the speed by 0.85 each frame, and being more than 12 past either end stops
    // it.
    if (std::fabs(m_velocity) <= LIST_VELOCITY_FLOOR)
        m_velocity = 0.0f;
    m_velocity *= LIST_FRICTION;
    if (m_scroll.y < -LIST_OVERSCROLL_STOP || m_scroll.y > maxScroll + LIST_OVERSCROLL_STOP)
        m_velocity = 0.0f;
    // At a speed of 2 or less, the list springs back by the larger of a quarter of the overshoot
    // and up to 2. An overshoot of 20 closes by 5, and one of 1 closes by 1, landing exactly on
    // the limit.
    if (std::fabs(m_velocity) <= LIST_SPRING_SPEED)
    {
        m_velocity = 0.0f;
        if (m_scroll.y < 0.0f)
        {
            const float over = -m_scroll.y;
            m_scroll.y += std::max(over / 4.0f, std::min(over, LIST_SPRING_SPEED));
        }
        else if (m_scroll.y > maxScroll)
        {
            const float over = m_scroll.y - maxScroll;
            m_scroll.y -= std::max(over / 4.0f, std::min(over, LIST_SPRING_SPEED));
        }
    }
    else
        m_scroll.y += m_velocity;
    m_stillFrames = 0;
}

void LeaderboardList::Exit()
{
    if (curLeaderboard == this)
        curLeaderboard = nullptr;
}

void LeaderboardList::Draw(Game& game)
{
    // The clip spans the screen's width centred on the list, and runs from 12 above the list's
    // position down 91.6.
    const float W = game_work.screenSize.x;
    Ombrel::OmbrelRectangleT<float> clip;
    clip.left = m_position.x - W / 2.0f;
    clip.right = m_position.x + W / 2.0f;
    clip.top = m_position.y + 12.0f;
    clip.bottom = clip.top - 93.6f + 2.0f;

    _Vector2<float> at = m_position + m_scroll;
    // Every row is passed to Draw, and the clip decides which ones appear.
    for (UserHighscore* row : m_scores)
    {
        const bool own = row->IsCurrentUser();
        row->Draw(at, own ? LIST_OWN_TEXT : LIST_OTHER_TEXT, own ? LIST_OWN_TEXT : LIST_OTHER_TEXT,
                  game.GetWhiteTexture(), own ? LIST_OWN_ROW : LIST_OTHER_ROW, &clip);
        at.y -= ROW_HEIGHT;
    }
}
