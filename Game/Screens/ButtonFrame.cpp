/*
 * Runs the title screen's slide-out menu column. Each Update takes a level anchor once, then runs
 * the tab state machine in UpdateTabState, which eases the level's scroll offset towards an open
 * or a closed target. It then re-places and updates every button and the three side panels from
 * GetCentre, which is home plus the level's displacement since the anchor. Draw queues the panels
 * first, then the backing, the tab arrow, the icons, the network marks, the news badge and the
 * sound lamps onto the shared batch in two layers. The panels are static and shared: the static
 * callbacks slide them, and the constructor and destructor create and delete them.
 */
#include "Game/Screens/ButtonFrame.h"

#include <cmath>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/CreditsView.h"
#include "Game/HUD/GameButton.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Screens/MissionList.h"
#include "Game/Screens/NewsFeedView.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/Upscale/Downscaler.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Math/EngineMath.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Startup/SystemManager.h"

// Shared by every ButtonFrame. The constructor replaces them and the destructor deletes and nulls
// them, so the static getters return null before the first frame is built and after one is
// destroyed.
MissionList* ButtonFrame::m_missions = nullptr;
CreditsView* ButtonFrame::m_credits = nullptr;
NewsFeedView* ButtonFrame::m_news = nullptr;

namespace
{
    const int FRAME_SOUND_CLICK = 71;
    const int FRAME_SOUND_OPEN = 110;
    const int FRAME_SOUND_CLOSE = 109;
    const int FRAME_SHOP_TASK = 7;
    // Vertical distance between the large buttons' centres.
    const float FRAME_BUTTON_STEP = 45.6f;
    // Horizontal distance between the small buttons on the column's bottom row.
    const float FRAME_SMALL_STEP = 44.0f;
    // Layers of the draw queue: under the buttons' frames and labels, and over them.
    const int FRAME_LAYER_BACK = 14;
    const int FRAME_LAYER_FRONT = 19;
    const float FRAME_TAB_WIDTH = 98.0f;
    // 98 / 2 + 12 = 61 units wide.
    const float FRAME_MIDDLE_WIDTH = FRAME_TAB_WIDTH / 2.0f + 12.0f;
    // The backing's strips repeat its top 11 of 128 rows.
    const float FRAME_STRIP_V = 11.0f / 128.0f;
    const float FRAME_HIGHLIGHT_SHRINK = 0.9f;
    const Colour FRAME_GREY(128, 128, 128, 255);

    // Low resolution means neither an iPad resolution nor a Retina display; this flag goes to the
    // downscaling loader and also picks the news badge's file and scale.
    bool FrameLowResolution()
    {
        return !IsiPadResolution() && !IsDeviceRetinaDisplay();
    }

    Ombrel::Texture2DPtr FrameTexture(const char* path)
    {
        return DownScaleTextureLoader::LoadImage(path, FrameLowResolution(), 2);
    }

    // Silent while no sound system exists.
    void FrameSound(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    // A texture's texel size times a factor; (0, 0) for one that did not load.
    _Vector2<float> FrameSize(const Ombrel::Texture2DPtr& texture, float factor)
    {
        if (!texture)
            return _Vector2<float>(0.0f, 0.0f);
        return _Vector2<float>(static_cast<float>(texture->GetWidth()) * factor,
                               static_cast<float>(texture->GetHeight()) * factor);
    }

    // Queues one quad; a texture that did not load draws nothing.
    void FrameQuad(int layer, Ombrel::Texture2DPtr& texture, _Vector2<float> centre, _Vector2<float> size,
                   Colour colour, float u0, float u1, float v0, float v1)
    {
        if (!texture || !game_work.pBatch)
            return;
        game_work.pBatch->Add(layer, texture, centre, colour, size.x, size.y, u0, u1, v0, v1, 0.0f);
    }

    // When the platform's Game Center is supported, the network toggle is updated and drawn;
    // otherwise the dashboard button takes its slot.
    bool GameCenterSupported()
    {
        return Ombrel::SocialNetworkManager::GetInstance()->IsProviderSupported(
            Ombrel::SOCIAL_NETWORK_PROVIDER_GAMECENTER);
    }

    // False while the online service was never created, or while its GUI is null.
    bool ServiceScreenUp()
    {
        if (!Ombrel::SNP_CorvixNet::HasInstance())
            return false;
        const Ombrel::CorvixNet_GUI* gui = Ombrel::SNP_CorvixNet::GetInstance()->GetGui();
        return gui && (gui->IsDashboardOpen() || gui->IsNoteOpen());
    }

    // Half a screen plus 73 to the right of centre, so at rest the column is off the right edge;
    // on a 480-wide screen home is (313, 0).
    _Vector2<float> FrameHome()
    {
        return _Vector2<float>(game_work.screenSize.x / 2.0f + 73.0f, 0.0f);
    }
}

ButtonFrame::ButtonFrame()
    : m_quitButton(nullptr), m_missionsButton(nullptr), m_creditsButton(nullptr), m_newsButton(nullptr),
      m_networkButton(nullptr), m_sfxButton(nullptr), m_musicButton(nullptr), m_shopButton(nullptr),
      m_dashboardButton(nullptr), m_homePosition(FrameHome()), m_anchored(false), m_tabHeld(false), m_tabTouch(-1), m_closeDelay(0.0f),
      m_levelAnchor(0.0f, 0.0f), m_tabState(TAB_CLOSED), m_glowPhase(0.0f)
{
    // With home at (313, 0), the panels start at (142, 0).
    const _Vector2<float> panelAt = m_homePosition + _Vector2<float>(PANEL_OFFSET, 0.0f);
    // The panels are static, so any set left by an earlier frame is deleted before being replaced.
    delete m_missions;
    m_missions = new MissionList(true);
    m_missions->SetPosition(panelAt);
    delete m_credits;
    m_credits = new CreditsView(true);
    m_credits->SetPosition(panelAt);
    delete m_news;
    m_news = new NewsFeedView(true);
    m_news->SetPosition(panelAt);

    // A texture that fails to load stays null; FrameSize and FrameQuad then treat it as zero-sized
    // and draw nothing.
    m_backing = FrameTexture("textures/menus/main/backing.tex");
    m_creditsIcon = FrameTexture("textures/menus/main/buttonSmallYellow.tex");
    m_shopIcon = FrameTexture("textures/menus/main/ButtonSmallBlue.tex");
    m_newsIcon = FrameTexture("textures/menus/main/ButtonSmallMagenta.tex");
    m_quitIcon = FrameTexture("textures/menus/main/ButtonSmallOrange.tex");
    m_missionsIcon = FrameTexture("textures/menus/main/ButtonSmallPurple.tex");
    m_soundGlow = FrameTexture("textures/menus/paused/buttonGlowSound.tex");
    m_musicGlow = FrameTexture("textures/menus/paused/buttonGlowMusic.tex");
    m_gameCentreGlow = FrameTexture("textures/menus/paused/buttonGlowGameCentre.tex");
    m_openFeintGlow = FrameTexture("textures/menus/paused/buttonGlowOpenfeint.tex");
    m_gameCentreLogo = FrameTexture("textures/menus/main/logoGameCentre.tex");
    m_openFeintLogo = FrameTexture("textures/menus/main/logoOpenfeint.tex");
    m_tabArrow = FrameTexture("textures/menus/main/backingArrow.tex");
    m_tabArrowGlow = FrameTexture("textures/menus/main/backingArrowGlow.tex");
    // The badge is not downscaled; it has its own low and high files, and Draw scales it by 1 on
    // low resolution and by 0.5 otherwise.
    m_newsBadge = Ombrel::Simple2DSystem::LoadImage(FrameLowResolution() ? "textures/menus/main/notification_lo.tex"
                                                                         : "textures/menus/main/notification_hi.tex");
    m_toggleLight = FrameTexture("textures/menus/paused/buttonLightMusic.tex");

    Ombrel::Texture2DPtr frame = FrameTexture("textures/menus/buttonBacking.tex");
    const _Vector2<float> large(124.0f, 37.6f), small(38.0f, 38.0f);
    // Each entry pairs a member to fill with its slot, its static callback and a string-table id
    // for its label.
    struct LargeButton
    {
        Button** member;
        ButtonSlot slot;
        bool (*callback)();
        int label;
    } const larges[] = {
        {&m_shopButton, SLOT_SHOP, &ButtonFrame::ShopCallback, 966},
        {&m_quitButton, SLOT_QUIT, &ButtonFrame::QuitCallback, 647},
        {&m_missionsButton, SLOT_MISSIONS, &ButtonFrame::MissionCallback, 962},
        {&m_creditsButton, SLOT_CREDITS, &ButtonFrame::CreditsCallback, 960},
        {&m_newsButton, SLOT_NEWS, &ButtonFrame::NewsGamesCallback, 964},
    };
    for (const LargeButton& b : larges)
    {
        // These are only starting positions; Update re-places every button each frame from its
        // slot.
        const _Vector2<float> at = ButtonCentre(b.slot);
        *b.member = new GameButton(frame, at.x, at.y, b.callback, large, 0.5f);
        (*b.member)->SetupText(GETSTRING(&game_work.stringTable, b.label), 11.0f, Colour::White,
                               _Vector2<float>(0.0f, 0.0f), 0, 0, 8.0f);
    }
    // The device's back button presses quit.
    m_quitButton->SetRespondsToBackButton(true);

    struct SmallButton
    {
        Button** member;
        ButtonSlot slot;
        bool (*callback)();
        const char* label;
    } const smalls[] = {
        {&m_networkButton, SLOT_NETWORK, &ButtonFrame::GCOFSwitchCallback, nullptr},
        {&m_musicButton, SLOT_MUSIC, &ButtonFrame::MusicCallback, "\xEE\x80\x86"},
        {&m_sfxButton, SLOT_SFX, &ButtonFrame::SFXCallback, "\xEE\x80\x87"},
        {&m_dashboardButton, SLOT_DASHBOARD, &ButtonFrame::DashboardCallback, "CX"},
    };
    for (const SmallButton& b : smalls)
    {
        const _Vector2<float> at = ButtonCentre(b.slot);
        *b.member = new GameButton(frame, at.x, at.y, b.callback, small, 0.5f);
        if (b.label)
            (*b.member)->SetupText(b.label, 18.0f, Colour::White, _Vector2<float>(0.0f, 2.0f), 0, 0, 0.0f);
        (*b.member)->SetCollidedTimer(0.0f);
    }
    m_tabState = TAB_CLOSED;
}

ButtonFrame::~ButtonFrame()
{
    // Each texture reference is released by assigning an empty pointer.
    for (Ombrel::Texture2DPtr* texture :
         {&m_backing, &m_creditsIcon, &m_shopIcon, &m_newsIcon, &m_quitIcon, &m_missionsIcon, &m_soundGlow,
          &m_musicGlow, &m_gameCentreGlow, &m_openFeintGlow, &m_gameCentreLogo, &m_openFeintLogo, &m_tabArrow,
          &m_tabArrowGlow, &m_newsBadge, &m_toggleLight})
        *texture = Ombrel::Texture2DPtr();
    // Through their own types: the panel base has no virtual destructor.
    delete m_missions;
    m_missions = nullptr;
    delete m_credits;
    m_credits = nullptr;
    delete m_news;
    m_news = nullptr;
    // Every button is deleted and nulled, including whichever of network or dashboard went unused
    // on this platform.
    for (Button** button : {&m_quitButton, &m_missionsButton, &m_creditsButton, &m_newsButton, &m_networkButton,
                            &m_sfxButton, &m_musicButton, &m_shopButton, &m_dashboardButton})
    {
        delete *button;
        *button = nullptr;
    }
}

void ButtonFrame::Reset()
{
    // m_anchored goes false, so the next Update takes a fresh anchor from the level's offset.
    m_homePosition = FrameHome();
    m_tabState = TAB_CLOSED;
    m_tabTouch = -1;
    m_tabHeld = false;
    m_levelAnchor = _Vector2<float>(0.0f, 0.0f);
    m_anchored = false;
    m_closeDelay = 0.0f;
    if (m_missions)
        m_missions->Enter();
    if (m_credits)
        m_credits->Enter();
    if (m_news)
        m_news->Enter();
}

// Update sets the anchor to minus the offset at the time, so this is the offset's change since
// then; for example, an offset of 30 at anchoring and -80 now gives -110.
_Vector2<float> ButtonFrame::GetDisplacement() const
{
    if (!game_work.pLevel)
        return _Vector2<float>(0.0f, 0.0f);
    return m_levelAnchor + game_work.pLevel->GetOffset();
}

_Vector2<float> ButtonFrame::GetTabPoint() const
{
    const _Vector2<float> o = GetDisplacement();
    // With home (313, 0) on a 480×320 screen and no displacement, the tab point is (231, 145),
    // near the top-right corner. The left boundary is then 255, which is off screen.
    return _Vector2<float>(m_homePosition.x - 82.0f + o.x, m_homePosition.y + game_work.screenSize.y / 2.0f - 15.0f + o.y);
}

_Vector2<float> ButtonFrame::ButtonCentre(ButtonSlot slot) const
{
    const _Vector2<float> f = GetCentre();
    const float H = game_work.screenSize.y;
    // The top is 25 below the screen's top edge and the foot is 22 above its bottom; on a 320-high
    // screen these are 135 and -138 about the centre.
    const float x = f.x + 2.0f;
    const float top = f.y + H / 2.0f - 25.0f;
    const float foot = f.y - H / 2.0f + 22.0f;
    switch (slot)
    {
    // Network and dashboard share a position; only one of them is ever updated or drawn.
    case SLOT_NETWORK:
    case SLOT_DASHBOARD:
        return _Vector2<float>(x - FRAME_SMALL_STEP, foot);
    case SLOT_SFX:
        return _Vector2<float>(x, foot);
    case SLOT_MUSIC:
        return _Vector2<float>(x + FRAME_SMALL_STEP, foot);
    // This relies on SLOT_SHOP to SLOT_QUIT being 0 to 4. With top at 135 they give 135, 89.4,
    // 43.8, -1.8 and -47.4.
    default:
        // The large buttons in their column order, shop at the top.
        return _Vector2<float>(x, top - static_cast<float>(slot) * FRAME_BUTTON_STEP);
    }
}

_Vector2<float> ButtonFrame::TouchPoint(int slot)
{
    // This turns screen coordinates (origin top-left, y down) into centred, y-up ones; a touch at
    // (470, 10) on 480×320 becomes (230, 150), inside the closed tab's square around (231, 145).
    const _Vector2<float> at = game_work.touch[slot].GetPosition();
    return _Vector2<float>(at.x - game_work.screenSize.x / 2.0f, game_work.screenSize.y / 2.0f - at.y);
}

bool ButtonFrame::NearTab(_Vector2<float> point, float reach) const
{
    const _Vector2<float> t = GetTabPoint();
    // The square has side 2 × reach and inclusive edges.
    return point.x >= t.x - reach && point.x <= t.x + reach && point.y >= t.y - reach && point.y <= t.y + reach;
}

void ButtonFrame::SlideAllIn()
{
    if (m_missions)
        m_missions->SlideIn();
    if (m_credits)
        m_credits->SlideIn();
    if (m_news)
        m_news->SlideIn();
}

bool ButtonFrame::Update()
{
    // The anchor is taken once per Reset, at the first update, because the level's offset may have
    // changed since the constructor ran.
    if (!m_anchored)
    {
        if (game_work.pLevel)
            m_levelAnchor -= game_work.pLevel->GetOffset();
        m_anchored = true;
    }
    // The delay may go below zero; only a positive value claims touches.
    if (m_closeDelay > 0.0f)
        m_closeDelay -= game_work.frameTime;
    m_glowPhase += game_work.frameTime;
    // The phase wraps by whole seconds, so 1.25 becomes 0.25; exactly 1 is kept.
    while (m_glowPhase > 1.0f)
        m_glowPhase -= 1.0f;

    // The platform hands the title every touch, also those the UI takes: while the service's
    // dashboard or one of its notes is up, their touches are not the title's.
    if (ServiceScreenUp())
        return true;
    // This is reached only while no service screen is up; otherwise the frame returns true early,
    // and the buttons and panels are neither moved nor updated.
    bool claimed = UpdateTabState();
    auto update = [this](Button* button, ButtonSlot slot) {
        const _Vector2<float> at = ButtonCentre(slot);
        return UpdateButton(button, at.x, at.y);
    };
    // Only the shop button's answer counts: the others' presses are claimed by the tab logic.
    claimed = update(m_shopButton, SLOT_SHOP) || claimed;
    update(m_quitButton, SLOT_QUIT);
    update(m_missionsButton, SLOT_MISSIONS);
    update(m_creditsButton, SLOT_CREDITS);
    update(m_newsButton, SLOT_NEWS);
    // Update and Draw make the same choice, so the button being pressed is always the one on
    // screen.
    if (GameCenterSupported())
        update(m_networkButton, SLOT_NETWORK);
    else
        update(m_dashboardButton, SLOT_DASHBOARD);
    update(m_sfxButton, SLOT_SFX);
    update(m_musicButton, SLOT_MUSIC);

    // The panels are re-placed every frame so they follow the column as the level scrolls.
    const _Vector2<float> panelAt = GetCentre() + _Vector2<float>(PANEL_OFFSET, 0.0f);
    if (m_missions)
    {
        m_missions->SetPosition(panelAt);
        m_missions->Update();
    }
    if (m_credits)
    {
        m_credits->SetPosition(panelAt);
        m_credits->Update();
    }
    if (m_news)
    {
        m_news->SetPosition(panelAt);
        m_news->Update();
    }
    return claimed;
}

// Position is set before Update, so hit tests in the button use this frame's place.
bool ButtonFrame::UpdateButton(Button* button, float x, float y)
{
    if (!button)
        return false;
    button->SetPos(x, y);
    button->Update();
    return button->IsSelected();
}

bool ButtonFrame::UpdateTabState()
{
    bool consumed = false;
    // This is the previous frame's hold. Outside the animations m_tabHeld is cleared, so a touch
    // must be found on the tab again each frame to keep it held.
    const bool held = m_tabHeld;
    if (m_tabState != TAB_OPENING && m_tabState != TAB_CLOSING)
        m_tabHeld = false;
    Level* level = game_work.pLevel;

    switch (m_tabState)
    {
    case TAB_CLOSED:
        // With no tracked touch, the four slots are scanned for a fresh press, or a touch still
        // down after last frame's hold, inside the tab's square; the last matching slot wins.
        if (m_tabTouch == -1)
        {
            for (int i = 0; i < 4; ++i)
            {
                const Touch& touch = game_work.touch[i];
                if ((touch.IsPressed() || (touch.IsDown() && held)) && NearTab(TouchPoint(i), TAB_REACH_CLOSED))
                {
                    m_tabHeld = true;
                    m_tabTouch = static_cast<s8>(i);
                }
            }
        }
        else
        {
            const Touch& touch = game_work.touch[m_tabTouch];
            if (touch.IsReleased())
            {
                // The column opens only if the touch was still on the tab in the previous frame; a
                // release after sliding off just drops tracking.
                if (held)
                {
                    m_tabState = TAB_OPENING;
                    FrameSound(FRAME_SOUND_OPEN);
                }
                m_tabTouch = -1;
            }
            else if (touch.IsPressed() || (held && touch.IsDown()))
            {
                // Off the square the slot stays followed without holding, and is dropped next.
                if (NearTab(TouchPoint(m_tabTouch), TAB_REACH_CLOSED))
                    m_tabHeld = true;
            }
            else
                m_tabTouch = -1;
        }
        break;

    case TAB_OPENING:
    {
        // Without a level the animation stays where it is and the state does not change.
        if (!level)
            break;
        const float target = m_levelAnchor.x + OPEN_SCROLL;
        // Each frame covers half the remaining distance until it is within 1 unit, then snaps.
        // From offset 0 with an anchor of 0 the steps are 55, 82.5, 96.25 and so on, reaching
        // about 109.14 after seven frames and snapping to 110 on the eighth.
        const float d = target - level->GetOffset().x;
        if (d < -1.0f || d > 1.0f)
            level->SetLevelOffset(level->GetOffset().x + d / 2.0f);
        else
        {
            level->SetLevelOffset(target);
            m_tabState = TAB_OPEN;
        }
        break;
    }

    case TAB_OPEN:
        if (m_tabTouch == -1)
        {
            // While a panel is out, fresh presses are ignored and only a touch held since the last
            // frame counts.
            const bool panelOut = IsFrameOut();
            for (int i = 0; i < 4; ++i)
            {
                const Touch& touch = game_work.touch[i];
                if (!((touch.IsPressed() && !panelOut) || (touch.IsDown() && held)))
                    continue;
                const _Vector2<float> c = TouchPoint(i);
                // A touch left of the open column closes it at once, remembers the touch and
                // slides every panel in.
                if (c.x < GetLeftBoundary())
                {
                    m_tabState = TAB_CLOSING;
                    FrameSound(FRAME_SOUND_CLOSE);
                    m_tabTouch = static_cast<s8>(i);
                    SlideAllIn();
                }
                else if (NearTab(c, TAB_REACH_OPEN))
                {
                    m_tabHeld = true;
                    m_tabTouch = static_cast<s8>(i);
                }
                else
                    consumed = true;
            }
        }
        else
        {
            const Touch& touch = game_work.touch[m_tabTouch];
            if (touch.IsReleased())
            {
                // Releasing a touch that held the tab closes the column; a release elsewhere only
                // stops tracking.
                if (held)
                {
                    m_tabState = TAB_CLOSING;
                    FrameSound(FRAME_SOUND_CLOSE);
                }
                m_tabTouch = -1;
            }
            else if ((touch.IsPressed() && !IsFrameOut()) || (held && touch.IsDown()))
            {
                if (NearTab(TouchPoint(m_tabTouch), TAB_REACH_OPEN))
                    m_tabHeld = true;
            }
            else
                m_tabTouch = -1;
        }
        break;

    case TAB_CLOSING:
    {
        if (!level)
            break;
        // The target is minus the anchor, that is the offset captured at anchoring, which brings
        // the displacement back to 0.
        const float target = -m_levelAnchor.x;
        const float d = target - level->GetOffset().x;
        if (d < -1.0f || d > 1.0f)
        {
            level->SetLevelOffset(level->GetOffset().x + d / 2.0f);
            break;
        }
        level->SetLevelOffset(target);
        // The touch that closed the column keeps it here, at rest, until it lifts.
        if (m_tabTouch != -1 && !game_work.touch[m_tabTouch].IsDown())
            m_tabTouch = -1;
        // Once settled and free of touches, the column counts as closed, but it keeps claiming
        // touches for CLOSE_DELAY seconds.
        if (m_tabTouch == -1)
        {
            m_tabState = TAB_CLOSED;
            m_closeDelay = CLOSE_DELAY;
        }
        break;
    }

    default:
        break;
    }
    // Touches are claimed while the tab is not closed, while it is held, when a press landed on
    // the open column, or during the close delay.
    return m_tabState != TAB_CLOSED || m_tabHeld || consumed || m_closeDelay > 0.0f;
}

bool ButtonFrame::IsFrameOut()
{
    // Null panels count as not out.
    return (m_missions && m_missions->IsFrameOut()) || (m_credits && m_credits->IsFrameOut()) ||
           (m_news && m_news->IsFrameOut());
}

bool ButtonFrame::IsCollidingWithFrame(_Vector2<float> point) const
{
    // This is true for any point at or right of the left boundary, in every tab state.
    return point.x >= GetLeftBoundary();
}

_Vector2<float> ButtonFrame::GetTitleOffset() const
{
    float g = 0.0f;
    for (const MainFrameView* panel : {static_cast<const MainFrameView*>(m_missions),
                                       static_cast<const MainFrameView*>(m_credits),
                                       static_cast<const MainFrameView*>(m_news)})
    {
        if (!panel)
            continue;
        // The distance is twice how far each panel's offset lies from its hidden position; a panel
        // 40 units out gives 80, and the result is (-80, 0).
        const float distance = std::fabs(2.0f * (panel->GetOffset().x - MainFrameView::HIDDEN_RIGHT));
        if (distance > g)
            g = distance;
    }
    return _Vector2<float>(-g, 0.0f);
}

void ButtonFrame::Draw()
{
    // The panels are queued before the column so they sit under it.
    if (m_missions)
        m_missions->Draw(false);
    if (m_credits)
        m_credits->Draw(false);
    if (m_news)
        m_news->Draw(false);

    const _Vector2<float> f = GetCentre();
    const float H = game_work.screenSize.y;
    // Half the backing's texel size; a texture that failed to load makes it (0, 0).
    const _Vector2<float> s = FrameSize(m_backing, 0.5f);
    // The column greys while the closed tab is pressed.
    const Colour tint = (m_tabHeld && m_tabState == TAB_CLOSED) ? FRAME_GREY : Colour::White;
    // For example, with a 64-high half-size backing on a 320-high screen, the top piece is centred
    // at 135 and the strip at -28 with a height of 264, which fills the rest of the column.
    const float y1 = f.y + (H - s.y) / 2.0f + 7.0f;
    const float y2 = f.y - s.y / 2.0f + 4.0f;
    const float stripHeight = H - s.y + 8.0f;
    struct Column
    {
        float x, width, u0, u1;
    } const columns[] = {
        {f.x - 49.0f - s.x / 4.0f, s.x / 2.0f, 0.0f, 0.5f},
        {f.x - 18.5f, FRAME_MIDDLE_WIDTH, 0.5f, 0.625f},
        {f.x + 12.0f + s.x / 4.0f, s.x / 2.0f, 0.625f, 1.0f},
    };
    for (const Column& c : columns)
    {
        FrameQuad(FRAME_LAYER_BACK, m_backing, _Vector2<float>(c.x, y1), _Vector2<float>(c.width, s.y), tint, c.u0,
                  c.u1, 0.0f, 1.0f);
        FrameQuad(FRAME_LAYER_BACK, m_backing, _Vector2<float>(c.x, y2), _Vector2<float>(c.width, stripHeight), tint,
                  c.u0, c.u1, 0.0f, FRAME_STRIP_V);
    }

    // The tab's arrow points left (mirrored) until the column is open.
    const bool closedSide = m_tabState == TAB_CLOSED || m_tabState == TAB_OPENING;
    // The arrow sits on the left slice's top piece, shifted 6 more units left unless the column is
    // open.
    const _Vector2<float> arrowAt(f.x - 49.0f - s.x / 4.0f + (m_tabState == TAB_OPEN ? 0.0f : -6.0f), y1);
    // Swapping u0 and u1 mirrors the arrow and its glow.
    const float u0 = closedSide ? 1.0f : 0.0f, u1 = closedSide ? 0.0f : 1.0f;
    FrameQuad(FRAME_LAYER_BACK, m_tabArrow, arrowAt, FrameSize(m_tabArrow, 0.5f), Colour::White, u0, u1, 0.0f, 1.0f);
    float pulse = 1.0f;
    // The glow pulses with the phase only while closed; in every other state its alpha stays 255.
    if (m_tabState == TAB_CLOSED)
        pulse = 0.5f + 0.5f * Math::CosIdx(static_cast<u16>(static_cast<int>(m_glowPhase * 360.0f * 182.0f)));
    Colour glow = Colour::White;
    glow.a = static_cast<u8>(static_cast<int>(255.0f * pulse));
    FrameQuad(FRAME_LAYER_BACK, m_tabArrowGlow, arrowAt + _Vector2<float>(closedSide ? 2.0f : -2.0f, 0.0f),
              FrameSize(m_tabArrowGlow, 0.5f), glow, u0, u1, 0.0f, 1.0f);

    // Icons sit 56 units left of a large button's centre; lamps sit 14 below a small button's
    // centre.
    const _Vector2<float> iconOffset(-56.0f, 0.0f), lampOffset(0.0f, -14.0f);
    DrawButton(m_shopButton, m_shopIcon, iconOffset, 0.5f);
    DrawButton(m_quitButton, m_quitIcon, iconOffset, 0.5f);
    DrawButton(m_missionsButton, m_missionsIcon, iconOffset, 0.5f);
    DrawButton(m_creditsButton, m_creditsIcon, iconOffset, 0.5f);
    DrawButton(m_newsButton, m_newsIcon, iconOffset, 0.5f);
    DrawButton(m_sfxButton, m_toggleLight, lampOffset, 0.5f);
    DrawButton(m_musicButton, m_toggleLight, lampOffset, 0.5f);
    const bool network = GameCenterSupported();
    if (network)
        DrawButton(m_networkButton, m_toggleLight, lampOffset, 0.5f);
    else
        DrawButton(m_dashboardButton, Ombrel::Texture2DPtr(), lampOffset, 0.5f);

    // The network marks shrink by the same factor as a pressed icon in DrawButton, and their
    // colours darken while the button is pressed.
    if (network && m_networkButton)
    {
        const bool lit = m_networkButton->IsSelected();
        const float k = lit ? FRAME_HIGHLIGHT_SHRINK : 1.0f;
        const Colour grey = lit ? Colour(64, 64, 64, 255) : FRAME_GREY;
        const Colour white = lit ? Colour(127, 127, 127, 255) : Colour::White;
        struct Mark
        {
            Ombrel::Texture2DPtr* texture;
            _Vector2<float> offset;
            Colour colour;
        } const marks[] = {
            {&m_openFeintGlow, lampOffset, Colour::White},
            {&m_gameCentreLogo, _Vector2<float>(-3.0f, 3.0f), grey},
            {&m_openFeintLogo, _Vector2<float>(3.0f, 3.0f), white},
        };
        for (const Mark& m : marks)
            FrameQuad(FRAME_LAYER_FRONT, *m.texture, m_networkButton->GetPos() + m.offset * k,
                      FrameSize(*m.texture, 0.5f) * k, m.colour, 0.0f, 1.0f, 0.0f, 1.0f);
    }

    if (m_news && m_news->IsNewsUnread() && m_newsButton)
    {
        const float badgeScale = FrameLowResolution() ? 1.0f : 0.5f;
        _Vector2<float> at = m_newsButton->GetPos() + _Vector2<float>(58.0f, 16.0f);
        if (m_tabState == TAB_CLOSED)
            at = _Vector2<float>(at.x - 162.0f, arrowAt.y + 14.0f);
        FrameQuad(FRAME_LAYER_FRONT, m_newsBadge, at, FrameSize(m_newsBadge, badgeScale), Colour::White, 0.0f, 1.0f,
                  0.0f, 1.0f);
    }

    struct Lamp
    {
        Button* button;
        Ombrel::Texture2DPtr* texture;
        bool on;
    } const lamps[] = {
        {m_musicButton, &m_musicGlow, Settings::MUSIC_ENABLED},
        {m_sfxButton, &m_soundGlow, Settings::AUDIO_ENABLED},
    };
    for (const Lamp& lamp : lamps)
    {
        // A lamp is drawn only while its setting is enabled.
        if (!lamp.button || !lamp.on)
            continue;
        const float k = lamp.button->IsSelected() ? FRAME_HIGHLIGHT_SHRINK : 1.0f;
        FrameQuad(FRAME_LAYER_FRONT, *lamp.texture, lamp.button->GetPos() + lampOffset * k,
                  FrameSize(*lamp.texture, 0.5f) * k, Colour::White, 0.0f, 1.0f, 0.0f, 1.0f);
    }
}

// The icon is taken by value, so passing an empty pointer is allowed; it skips the icon and still
// draws the button.
void ButtonFrame::DrawButton(Button* button, Ombrel::Texture2DPtr icon, _Vector2<float> offset, float scale)
{
    if (!button)
        return;
    button->Draw(false, _Vector2<float>(1.0f, 1.0f));
    if (!icon)
        return;
    // Icons draw at 94% of the requested scale, then shrink by a further 10% with their offset
    // while the button is pressed.
    _Vector2<float> size = FrameSize(icon, scale * 0.94f);
    if (button->IsSelected())
    {
        offset = offset * FRAME_HIGHLIGHT_SHRINK;
        size = size * FRAME_HIGHLIGHT_SHRINK;
    }
    FrameQuad(FRAME_LAYER_FRONT, icon, button->GetPos() + offset, size, Colour::White, 0.0f, 1.0f, 0.0f, 1.0f);
}

bool ButtonFrame::ShopCallback()
{
    // The click plays before the task switch, even when there is no task manager.
    FrameSound(FRAME_SOUND_CLICK);
    if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(FRAME_SHOP_TASK);
    return false;
}

bool ButtonFrame::MissionCallback()
{
    // Each panel callback slides its own panel and slides the other two in.
    if (m_missions)
        m_missions->Slide();
    if (m_news)
        m_news->SlideIn();
    if (m_credits)
        m_credits->SlideIn();
    return false;
}

bool ButtonFrame::CreditsCallback()
{
    if (m_credits)
        m_credits->Slide();
    if (m_missions)
        m_missions->SlideIn();
    if (m_news)
        m_news->SlideIn();
    return false;
}

bool ButtonFrame::NewsGamesCallback()
{
    if (m_credits)
        m_credits->SlideIn();
    if (m_missions)
        m_missions->SlideIn();
    if (m_news)
        m_news->Slide();
    return false;
}

bool ButtonFrame::QuitCallback()
{
    // This plays the same effect as the tab opening, then asks the system manager to quit.
    FrameSound(FRAME_SOUND_OPEN);
    SystemManager::GetInstance().RequestQuit();
    return false;
}

bool ButtonFrame::GCOFSwitchCallback()
{
    // The network choice is skipped while the results screen is posting; the click still plays.
    if (!ResultsScreen::IsSocialPosting())
        Game::AskUserToChoosePreferredNetwork();
    FrameSound(FRAME_SOUND_CLICK);
    return false;
}

bool ButtonFrame::DashboardCallback()
{
    FrameSound(FRAME_SOUND_CLICK);
    // Nothing opens while the online service was never created.
    if (Ombrel::SNP_CorvixNet::HasInstance())
        Ombrel::SNP_CorvixNet::GetInstance()->LaunchDashboardPage(Ombrel::SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT,
                                                                  nullptr);
    return false;
}

bool ButtonFrame::SFXCallback()
{
    // The pause screen's effects toggle does exactly this: flag, volume, click, music gain.
    return Game::Sound();
}

bool ButtonFrame::MusicCallback()
{
    // This passes on Game::Music's answer unchanged.
    return Game::Music();
}
