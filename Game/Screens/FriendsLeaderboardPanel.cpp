/*
 * Runs the friends leaderboard panel as a small state machine driven by the preferred social
 * network's status and one LeaderboardList. Enter picks the first state. Update advances the spin
 * timer and moves between states through UpdateLeaderboard, and Draw renders what the current
 * state calls for. Both handle the button only in the no-friends and offline states, and only
 * while it is flagged as shown. The button's actions are plain functions, so the constructor
 * records the panel in a file-wide pointer, and ConnectPressed reaches the panel through it.
 */
#include "Game/Screens/FriendsLeaderboardPanel.h"

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace
{
    // Holds the most recently constructed panel. The destructor clears it only if it still names
    // that panel, so destroying an older panel leaves a newer one reachable.
    FriendsLeaderboard* pLeaderboard = nullptr;

    const u32 PANEL_STRING_FIND_FRIENDS = 481;
    const u32 PANEL_STRING_CONNECT = 482;
    const u32 PANEL_STRING_CONNECTING = 483;
    const u32 PANEL_STRING_OFFLINE = 487;
    const u32 PANEL_STRING_LOADING = 488;
    const u32 PANEL_STRING_FAILED = 492;
    const u32 PANEL_STRING_NO_FRIENDS = 496;
    const u32 PANEL_STRING_NOT_CONNECTED = 500;
    const int PANEL_SOUND_BUTTON = 71;
    const Colour PANEL_MESSAGE_COLOUR(79, 159, 0, 255);
    // The message's top, as high as the caption's: the messages are worded to one line, which
    // ends above the button's frame (that reaches 24 above its centre, 44 below the anchor).
    const float MESSAGE_TOP = 16.0f - 12.0f;

    const char* PanelText(u32 id)
    {
        return GETSTRING(&game_work.stringTable, id);
    }

    Ombrel::SocialNetworkManager* SocialManager()
    {
        return Ombrel::SocialNetworkManager::GetInstance();
    }
}

bool IsPreferredGameCenter()
{
    return false;
}

FriendsLeaderboard::FriendsLeaderboard(bool weekly)
    : m_showButton(false), m_position(0.0f, 0.0f), m_state(FRIENDS_PANEL_OFFLINE), m_button(nullptr), m_timeout(0.0f),
      m_spinTimer(0.0f), m_startDelay(0.0f), m_messageText(nullptr), m_titleText(nullptr)
{
    // A second panel takes over this slot, and the connect button then acts on the newer one.
    pLeaderboard = this;
    m_loadingTexture = Ombrel::Simple2DSystem::LoadImage("textures/loading.tex");
    m_leaderboard.SetWeekly(weekly);

    m_titleText = new Ombrel::BakedStringBox(game_work.pFont, 11.0f, 228, 16, Ombrel::ALIGN_CENTRE, 1, 5);
    m_titleText->SetStroke(1.0f, Colour::Black);
    m_titleText->SetColour(Colour::White, false);
    m_titleText->SetText(PanelText(PANEL_STRING_CONNECTING));

    m_messageText = new Ombrel::BakedStringBox(game_work.pFont, 10.0f, 228, 15, Ombrel::ALIGN_TOP_CENTRE, 3, 5);
    m_messageText->SetStroke(1.0f, Colour::Black);
    m_messageText->SetColour(Colour::White, false);

    m_button = new GameButton(LoadScreenImage("textures/menus/buttonBacking.tex"), 0.0f, 0.0f, &ConnectPressed,
                              _Vector2<float>(140.0f, 40.0f), 0.5f);
    m_button->SetupText(PanelText(PANEL_STRING_CONNECT), 10.0f, Colour::White, _Vector2<float>(0.0f, 0.0f), 0, 0, 0.0f);
}

FriendsLeaderboard::~FriendsLeaderboard()
{
    if (pLeaderboard == this)
        pLeaderboard = nullptr;
    delete m_titleText;
    m_titleText = nullptr;
    delete m_messageText;
    m_messageText = nullptr;
    delete m_button;
    m_button = nullptr;
    m_loadingTexture = Ombrel::Texture2DPtr();
}

void FriendsLeaderboard::Enter()
{
    // Each entry restarts the start delay, so the list is asked to load only after the panel has
    // been open and online for START_DELAY seconds.
    m_timeout = 0.0f;
    m_startDelay = START_DELAY;
    m_state = SocialManager()->IsPreferredOnline() ? FRIENDS_PANEL_LOADING : FRIENDS_PANEL_OFFLINE;
}

void FriendsLeaderboard::Exit()
{
    m_leaderboard.Exit();
}

void FriendsLeaderboard::Update()
{
    // Wraps once a second, which is the period SpinAngle divides into eight steps.
    m_spinTimer += game_work.frameTime;
    if (m_spinTimer >= 1.0f)
        m_spinTimer = 0.0f;
    UpdateLeaderboard();
    if ((m_state == FRIENDS_PANEL_NO_FRIENDS || m_state == FRIENDS_PANEL_OFFLINE) && m_showButton)
        m_button->Update();
}

void FriendsLeaderboard::SetButton(u32 caption, bool (*callback)())
{
    m_showButton = true;
    m_button->SetupText(PanelText(caption), 10.0f, Colour::White, _Vector2<float>(0.0f, 0.0f), 0, 0, 0.0f);
    m_button->SetCallback(callback);
}

void FriendsLeaderboard::UpdateLeaderboard()
{
    const float dt = game_work.frameTime;
    // The list and button are placed from m_position on every frame, so SetPosition may be called
    // at any time.
    m_leaderboard.SetPosition(m_position + _Vector2<float>(0.0f, 10.0f));
    if (m_state == FRIENDS_PANEL_NO_FRIENDS || m_state == FRIENDS_PANEL_OFFLINE)
        m_button->SetPos(m_position.x, m_position.y - 44.0f);

    switch (m_state)
    {
    case FRIENDS_PANEL_NO_FRIENDS:
        // The find-friends action is offered only where the network has an add-friends dashboard
        // page; otherwise the no-friends message stands alone.
        if (SocialManager()->PreferredHasCapability(Ombrel::SOCIAL_NETWORK_DASHBOARD_PAGE_ADD_FRIENDS))
            SetButton(PANEL_STRING_FIND_FRIENDS, &FindFriends);
        else
            m_showButton = false;
        break;
    case FRIENDS_PANEL_OFFLINE:
        // IsGameCenterOnline() never holds here, so the connect invitation is
        // always shown.
        SetButton(PANEL_STRING_CONNECT, &ConnectPressed);
        // The start delay is left as it is, so the list is asked to load only if that delay has
        // not yet run out.
        if (SocialManager()->IsPreferredOnline())
        {
            m_state = FRIENDS_PANEL_LOADING;
            m_timeout = 0.0f;
        }
        break;
    case FRIENDS_PANEL_LOADING:
        // The connection is not checked while the delay counts down. From a delay of 2 with frames
        // of 0.5 s, the load is requested on the fourth frame, when the delay reaches 0.
        if (m_startDelay > 0.0f)
        {
            m_startDelay -= dt;
            if (m_startDelay <= 0.0f)
                m_leaderboard.LoadLeaderboards();
        }
        else if (!SocialManager()->IsPreferredOnline())
            m_state = FRIENDS_PANEL_OFFLINE;
        else
        {
            // The timeout grows only after the load was requested and only while online. Past 30 s
            // without a full answer, the panel shows the failure message.
            m_timeout += dt;
            if (m_timeout > TIMEOUT)
                m_state = FRIENDS_PANEL_FAILED;
            else if (m_leaderboard.IsDataFullyLoaded())
            {
                // A single row can be the player's own, which the list adds before the download,
                // so fewer than two rows counts as no friends.
                if (m_leaderboard.HasErrors())
                    m_state = FRIENDS_PANEL_FAILED;
                else if (m_leaderboard.Count() < 2)
                    m_state = FRIENDS_PANEL_NO_FRIENDS;
                else
                    m_state = FRIENDS_PANEL_LIST;
            }
        }
        break;
    case FRIENDS_PANEL_LIST:
        m_leaderboard.Update();
        break;
    case FRIENDS_PANEL_FAILED:
        // Nothing here leaves FAILED; only Enter starts over.
        m_showButton = false;
        break;
    default:
        break;
    }
}

void FriendsLeaderboard::Draw(Game& game)
{
    DrawLeaderboard(game);
    if ((m_state == FRIENDS_PANEL_NO_FRIENDS || m_state == FRIENDS_PANEL_OFFLINE) && m_showButton)
        m_button->Draw(true, _Vector2<float>(1.0f, 1.0f));
}

void FriendsLeaderboard::DrawMessage(u32 text)
{
    m_messageText->SetText(PanelText(text));
    m_messageText->SetColour(PANEL_MESSAGE_COLOUR, false);
    // The message box is 228 wide, so putting its left edge 114 left of the panel centres it.
    m_messageText->SetTranslation(_Vector3<float>(m_position.x - 114.0f, m_position.y + MESSAGE_TOP, 0.0f), false);
    m_messageText->Draw(1.0f, 0.0f, true);
}

void FriendsLeaderboard::DrawCaption(u32 text)
{
    // The icon is drawn with every caption, so both the connecting and the loading caption show it
    // spinning.
    DrawDownloadIcon();
    m_titleText->SetText(PanelText(text));
    m_titleText->SetTranslation(_Vector3<float>(m_position.x - 114.0f, m_position.y + 16.5f - 12.0f, 0.0f), false);
    m_titleText->Draw(1.0f, 0.0f, true);
}

void FriendsLeaderboard::DrawLeaderboard(Game& game)
{
    switch (m_state)
    {
    case FRIENDS_PANEL_NO_FRIENDS:
        DrawMessage(PANEL_STRING_NO_FRIENDS);
        break;
    case FRIENDS_PANEL_OFFLINE:
        // The connecting caption needs the texture because it draws the icon. The not-connected
        // message shows when the network already reports online but the state is still offline,
        // which lasts until the next update switches to loading.
        if (SocialManager()->IsPreferredConnecting() && m_loadingTexture)
            DrawCaption(PANEL_STRING_CONNECTING);
        else
            DrawMessage(SocialManager()->IsPreferredOnline() ? PANEL_STRING_NOT_CONNECTED : PANEL_STRING_OFFLINE);
        break;
    case FRIENDS_PANEL_LOADING:
        // Without the loading texture, the loading state draws nothing.
        if (m_loadingTexture)
            DrawCaption(PANEL_STRING_LOADING);
        break;
    case FRIENDS_PANEL_LIST:
        m_leaderboard.Draw(game);
        break;
    case FRIENDS_PANEL_FAILED:
        DrawMessage(PANEL_STRING_FAILED);
        break;
    default:
        break;
    }
}

float FriendsLeaderboard::SpinAngle(float spinTimer)
{
    // Example: a timer of 0.3 gives 0.3 × 8 = 2.4, truncated to 2, so the angle is −90 + 360 =
    // 270. The angle changes only at each eighth of a second.
    return static_cast<float>(static_cast<int>(spinTimer * 8.0f)) * -45.0f + 360.0f;
}

void FriendsLeaderboard::DrawDownloadIcon()
{
    // The icon is drawn at three quarters of the texture's size, offset by −38 in y from the
    // panel.
    const _Vector2<float> size = TextureSize(m_loadingTexture) * 0.75f;
    Ombrel::Simple2DSystem::DrawSprite(m_loadingTexture, m_position + _Vector2<float>(0.0f, -38.0f), size,
                                       SpinAngle(m_spinTimer), 0.0f, 1.0f, 0.0f, 1.0f);
}

bool FriendsLeaderboard::ConnectPressed()
{
    // The sound plays even when no panel is registered.
    if (pLeaderboard)
        pLeaderboard->ConnectionPressed();
    PlayScreenSound(PANEL_SOUND_BUTTON);
    return false;
}

void FriendsLeaderboard::ConnectionPressed()
{
    // This only asks for the connection. The panel leaves the offline state when a later update
    // finds the network online.
    SocialManager()->ConnectProvider(SocialManager()->GetPreferredProvider());
}

bool FriendsLeaderboard::FindFriends()
{
    // Opens the network's add-friends page and leaves the panel's state unchanged.
    SocialManager()->LaunchDashboardPage(Ombrel::SOCIAL_NETWORK_DASHBOARD_PAGE_ADD_FRIENDS, nullptr);
    return false;
}
