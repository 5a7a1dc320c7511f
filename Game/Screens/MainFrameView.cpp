/*
 * Drives a side panel's slide, its touch handling, a finger-scroll shared by its subclasses, and
 * the drawing of its frame. Update turns this frame's touches into centred, y-up coordinates and
 * may start a slide through StartSlide. It then moves the offset linearly from one end to the
 * other as the timer runs down. Centre, the anchor plus that offset, is where every touch test and
 * every piece is placed. DrawBacking and DrawBackingFlipped only fill a BackingLayout for their
 * side and pass it to DrawBackingLayout, which uses DrawSprite to draw at once or queue into the
 * game's batch.
 */
#include "Game/Screens/MainFrameView.h"

#include "Game/App/Batch.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/FancyBakedString.h"

namespace
{
    // Effect numbers passed to the sound system: opening a panel plays the first, closing it plays
    // the second.
    const int PANEL_SOUND_OUT = 110;
    const int PANEL_SOUND_IN = 109;
    // The right-hand panel's caption goes on this layer whatever the panel's own.
    const int PANEL_CAPTION_LAYER = 13;

    // Turns a screen touch (origin top-left, y down) into the panels' coordinates, with the origin
    // at the screen's centre and y up; on a 480 by 320 screen a touch at (0, 0) becomes (-240,
    // 160).
    _Vector2<float> PanelTouchPoint(const Touch& touch)
    {
        const _Vector2<float> at = touch.GetPosition();
        return _Vector2<float>(at.x - game_work.screenSize.x / 2.0f, -(at.y - game_work.screenSize.y / 2.0f));
    }

    void PanelSound(int effect)
    {
        // Without a sound system the slide runs silently.
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    _Vector2<float> PanelHalfSize(const Ombrel::Texture2DPtr& texture)
    {
        // A texture that failed to load measures as zero; DrawSprite skips it anyway.
        if (!texture)
            return _Vector2<float>(0.0f, 0.0f);
        return _Vector2<float>(static_cast<float>(texture->GetWidth()) * 0.5f,
                               static_cast<float>(texture->GetHeight()) * 0.5f);
    }
}

MainFrameView::MainFrameView(bool flipped) : m_position(0.0f, 0.0f), m_title(nullptr)
{
    Initialise(flipped);
}

MainFrameView::~MainFrameView()
{
    Destroy();
}

void MainFrameView::Initialise(bool flipped)
{
    m_layer = DEFAULT_LAYER;
    // Devices with neither iPad resolution nor Retina load the backing scaled down, with the
    // factor 2.
    m_backingTexture = DownScaleTextureLoader::LoadImage("textures/menus/results2/missionsTab.tex",
                                                         !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    m_arrowTexture = Ombrel::Simple2DSystem::LoadImage("textures/menus/main/backingArrow.tex");
    m_arrowGlowTexture = Ombrel::Simple2DSystem::LoadImage("textures/menus/main/backingArrowGlow.tex");
    m_title = nullptr;
    m_flipped = flipped;
    // Every panel starts hidden and still, with no sound; Enter returns it to the same state.
    m_slideOffset = _Vector2<float>(Hidden(), 0.0f);
    m_slideTimer = 0.0f;
    m_isOut = false;
}

void MainFrameView::Destroy()
{
    // Nulling every pointer lets Destroy run twice, as it does when a subclass destructor calls it
    // before ~MainFrameView calls it again.
    m_backingTexture = Ombrel::Texture2DPtr();
    m_arrowTexture = Ombrel::Texture2DPtr();
    m_arrowGlowTexture = Ombrel::Texture2DPtr();
    delete m_title;
    m_title = nullptr;
}

void MainFrameView::Enter()
{
    m_slideOffset = _Vector2<float>(Hidden(), 0.0f);
    m_slideTimer = 0.0f;
    m_isOut = false;
}

void MainFrameView::StartSlide(bool out)
{
    // Update derives the whole path from the timer and m_isOut, so a slide restarted midway jumps
    // back to its starting end.
    m_slideTimer = SLIDE_TIME;
    m_isOut = out;
    PanelSound(out ? PANEL_SOUND_OUT : PANEL_SOUND_IN);
}

void MainFrameView::SlideIn()
{
    // Only an open panel is closed, so no sound plays for one already shut.
    if (m_isOut)
        StartSlide(false);
}

void MainFrameView::SlideOut()
{
    // There is no check here: an already open panel slides out again from the hidden end.
    StartSlide(true);
}

void MainFrameView::Slide()
{
    StartSlide(!m_isOut);
}

void MainFrameView::Update()
{
    const _Vector2<float> f = Centre();
    // Left-hand panel: a press on the panel that no subclass button claims toggles it, at most
    // once a frame.
    if (!m_flipped)
    {
        for (const Touch& touch : game_work.touch)
        {
            if (!touch.IsPressed())
                continue;
            const _Vector2<float> c = PanelTouchPoint(touch);
            // The box reaches 104 left and 136 right of the centre, and 89.6 up and down.
            if (c.x >= f.x - 104.0f && c.x <= f.x + 136.0f && c.y >= f.y - 89.6f && c.y <= f.y + 89.6f &&
                !HasButtonAtPos(c))
            {
                Slide();
                break;
            }
        }
    }
    else if (m_isOut)
    {
        // Right-hand open panel: a press outside its ±135 by ±89.6 box, off every button and off
        // the title menu's frame, closes it; presses on the panel do nothing here.
        for (const Touch& touch : game_work.touch)
        {
            if (!touch.IsPressed())
                continue;
            const _Vector2<float> c = PanelTouchPoint(touch);
            if (c.x >= f.x - 135.0f && c.x <= f.x + 135.0f && c.y >= f.y - 89.6f && c.y <= f.y + 89.6f)
                continue;
            if (HasButtonAtPos(c) || (game_work.pTitleMenu && game_work.pTitleMenu->IsCollidingWithFrame(c)))
                continue;
            StartSlide(false);
            break;
        }
    }

    if (m_slideTimer <= 0.0f)
        return;
    // The timer drops before the offset is set, so the first frame already moves. With SLIDE_TIME
    // 0.075 and a left-hand panel opening, a timer of 0.0375 gives -208 + 208 × 0.5 = -104.
    m_slideTimer -= game_work.frameTime;
    // A slide always starts at the far end of its direction.
    const float from = m_isOut ? Hidden() : 0.0f;
    const float to = m_isOut ? 0.0f : Hidden();
    if (m_slideTimer > 0.0f)
        m_slideOffset.x = from + (to - from) * (1.0f - m_slideTimer / SLIDE_TIME);
    else
    {
        // The last frame lands exactly on the end and zeroes the timer, which IsFrameOut reads.
        m_slideOffset.x = to;
        m_slideTimer = 0.0f;
    }
}

float MainFrameView::DragScroll(int& touchIndex, _Vector2<float>& lastTouch, float& velocity, int& stillFrames,
                                bool& dragged) const
{
    // Still frames after which a held finger's velocity is dropped, so lifting the finger after a
    // pause does not fling the content.
    const int STILL_FRAMES = 8;
    dragged = false;
    _Vector2<float> cur(0.0f, 0.0f);
    if (touchIndex == -1)
    {
        // With no finger held yet, the slot reaches 159 left and 135 right of the centre, which is
        // wider on the left than the panel's own touch box.
        const _Vector2<float> f = Centre();
        // No break: the last touch down gives the position, the last one inside the slot.
        for (int i = 0; i < 4; ++i)
        {
            const Touch& touch = game_work.touch[i];
            if (!touch.IsDown())
                continue;
            cur = touch.GetPosition();
            const _Vector2<float> c = PanelTouchPoint(touch);
            if (c.x >= f.x - 159.0f && c.x <= f.x + 135.0f && c.y >= f.y - 89.6f && c.y <= f.y + 89.6f)
            {
                touchIndex = i;
                dragged = true;
            }
        }
    }
    else if (game_work.touch[touchIndex].IsDown())
    {
        // The held finger keeps the drag wherever it moves, even off the panel.
        cur = game_work.touch[touchIndex].GetPosition();
        dragged = true;
    }
    else
        touchIndex = -1;

    float delta = 0.0f;
    if (dragged)
    {
        // The first frame of a drag moves nothing.
        if (lastTouch.x != 0.0f || lastTouch.y != 0.0f)
        {
            // Screen y grows downwards, so a finger moving up gives a positive delta: moving from
            // y 200 to 190 gives 10.
            delta = lastTouch.y - cur.y;
            if (delta != 0.0f)
            {
                // Velocity is the last frame's move, not an average.
                velocity = delta;
                stillFrames = 0;
            }
            else if (++stillFrames > STILL_FRAMES)
                velocity = 0.0f;
        }
        lastTouch = cur;
    }
    else
    {
        // Coasting: a release at 10 a frame moves 9, then 8.1, and so on, and stops on the 22nd
        // frame, when 10 × 0.9^22 ≈ 0.98 falls under 1.
        velocity *= 0.9f;
        if (velocity > -1.0f && velocity < 1.0f)
            velocity = 0.0f;
        delta = velocity;
        // Clearing the last position marks the next drag's first frame, so a new grab does not
        // jump by the gap since the previous one.
        lastTouch = _Vector2<float>(0.0f, 0.0f);
        stillFrames = 0;
    }
    return delta;
}

void MainFrameView::Draw(bool immediate)
{
    if (m_flipped)
        DrawBackingFlipped(immediate, Centre());
    else
        DrawBacking(immediate, Centre());
}

void MainFrameView::DrawSprite(bool immediate, Ombrel::Texture2DPtr& texture, const _Vector2<float>& position,
                               _Vector2<float> size, float u0, float u1, float v0, float v1, Colour colour)
{
    // Nothing is drawn without a texture, or when queuing without a batch.
    if (!texture)
        return;
    if (immediate)
        Ombrel::Simple2DSystem::DrawSprite(texture, position, size, 0.0f, u0, u1, v0, v1, colour);
    else if (game_work.pBatch)
        game_work.pBatch->Add(m_layer, texture, position, colour, size.x, size.y, u0, u1, v0, v1, 0.0f);
}

// Where the two variants put the backing's pieces: the tab, the body, the arrows and the
// caption.
struct MainFrameView::BackingLayout
{
    // X offsets from the panel's centre; a u pair given as 1 then 0 draws the piece mirrored.
    float tabX, tabU0, tabU1;
    float bodyX, bodyWidth, bodyU0, bodyU1;
    // glowShift moves each glow sideways off its arrow.
    float arrowX, arrowU0, arrowU1, glowShift;
    float captionX, captionRotation;
    // The batch layer for the caption; the pieces themselves go on m_layer.
    int captionLayer;
};

void MainFrameView::DrawBacking(bool immediate, _Vector2<float> p)
{
    float u0 = 0.0f, u1 = 1.0f;
    // An open left-hand panel mirrors its arrows and moves their glow to the other side, so they
    // face the other way once the panel is out.
    if (m_isOut)
        SWAP(u0, u1);
    // Hidden, the screen's edge meets the body's end beside the tab, so the tab shows whole.
    const BackingLayout layout = {116, 0, 1, -9, 190, 0.09375f, 0.1015625f, 120, u0, u1, m_isOut ? 2.0f : -2.0f,
                                  120, -90, m_layer};
    DrawBackingLayout(immediate, p, layout);
}

void MainFrameView::DrawBackingFlipped(bool immediate, _Vector2<float> p)
{
    // Mirrored counterpart: the tab is on the left with u reversed and the body band reversed. The
    // arrows are never mirrored, and the caption is turned the other way and put on
    // PANEL_CAPTION_LAYER.
    const BackingLayout layout = {-144, 1, 0, -5, 218, 0.1015625f, 0.09375f, -146, 0, 1, -2, -148, 90,
                                  PANEL_CAPTION_LAYER};
    DrawBackingLayout(immediate, p, layout);
}

void MainFrameView::DrawBackingLayout(bool immediate, _Vector2<float> p, const BackingLayout& l)
{
    const Colour white(255, 255, 255, 255);
    const _Vector2<float> b = PanelHalfSize(m_backingTexture);
    // s is half the texture's width by a quarter of its height, the size of the top and bottom
    // caps.
    const _Vector2<float> s(b.x, b.y / 2.0f);
    // Vertical three-slices: a 1/128 band of v stretched between the upper and lower parts.
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(l.tabX, 0), _Vector2<float>(s.x, 140), l.tabU0,
               l.tabU1, 0.4921875f, 0.5f, white);
    // The caps sit at ±84 over the stretched strip: v 0 to 0.5 is the top half, 0.5 to 1 the
    // bottom half.
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(l.tabX, 84), s, l.tabU0, l.tabU1, 0, 0.5f, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(l.tabX, -84), s, l.tabU0, l.tabU1, 0.5f, 1, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(l.bodyX, 0), _Vector2<float>(l.bodyWidth, 140),
               l.bodyU0, l.bodyU1, 0.4921875f, 0.5f, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(l.bodyX, 84), _Vector2<float>(l.bodyWidth, s.y),
               l.bodyU0, l.bodyU1, 0, 0.5f, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(l.bodyX, -84), _Vector2<float>(l.bodyWidth, s.y),
               l.bodyU0, l.bodyU1, 0.5f, 1, white);
    const _Vector2<float> arrow = PanelHalfSize(m_arrowTexture);
    const _Vector2<float> glow = PanelHalfSize(m_arrowGlowTexture);
    // One arrow with its glow near the top and one near the bottom, at ±64.
    for (float y : {64.0f, -64.0f})
    {
        const _Vector2<float> at = p + _Vector2<float>(l.arrowX, y);
        DrawSprite(immediate, m_arrowTexture, at, arrow, l.arrowU0, l.arrowU1, 0, 1, white);
        DrawSprite(immediate, m_arrowGlowTexture, at + _Vector2<float>(l.glowShift, 0), glow, l.arrowU0, l.arrowU1,
                   0, 1, white);
    }
    // Panels without a caption stop here.
    if (!m_title)
        return;
    const _Vector3<float> at(p.x + l.captionX, p.y, 0.0f);
    // An immediate draw centres the caption itself; the batch gets only the layer, point, scale
    // and rotation.
    if (immediate)
        m_title->Draw(at, 1.0f, l.captionRotation, Ombrel::ALIGN_CENTRE);
    else if (game_work.pBatch)
        game_work.pBatch->Add(l.captionLayer, m_title, at, 1.0f, l.captionRotation);
}
