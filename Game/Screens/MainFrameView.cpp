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
    const int PANEL_SOUND_OUT = 110;
    const int PANEL_SOUND_IN = 109;
    // The right-hand panel's caption goes on this layer whatever the panel's own.
    const int PANEL_CAPTION_LAYER = 13;

    _Vector2<float> PanelTouchPoint(const Touch& touch)
    {
        const _Vector2<float> at = touch.GetPosition();
        return _Vector2<float>(at.x - game_work.screenSize.x / 2.0f, -(at.y - game_work.screenSize.y / 2.0f));
    }

    void PanelSound(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    _Vector2<float> PanelHalfSize(const Ombrel::Texture2DPtr& texture)
    {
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
    m_backingTexture = DownScaleTextureLoader::LoadImage("textures/menus/results2/missionsTab.tex",
                                                         !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    m_arrowTexture = Ombrel::Simple2DSystem::LoadImage("textures/menus/main/backingArrow.tex");
    m_arrowGlowTexture = Ombrel::Simple2DSystem::LoadImage("textures/menus/main/backingArrowGlow.tex");
    m_title = nullptr;
    m_flipped = flipped;
    m_slideOffset = _Vector2<float>(Hidden(), 0.0f);
    m_slideTimer = 0.0f;
    m_isOut = false;
}

void MainFrameView::Destroy()
{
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
    m_slideTimer = SLIDE_TIME;
    m_isOut = out;
    PanelSound(out ? PANEL_SOUND_OUT : PANEL_SOUND_IN);
}

void MainFrameView::SlideIn()
{
    if (m_isOut)
        StartSlide(false);
}

void MainFrameView::SlideOut()
{
    StartSlide(true);
}

void MainFrameView::Slide()
{
    StartSlide(!m_isOut);
}

void MainFrameView::Update()
{
    const _Vector2<float> f = Centre();
    if (!m_flipped)
    {
        for (const Touch& touch : game_work.touch)
        {
            if (!touch.IsPressed())
                continue;
            const _Vector2<float> c = PanelTouchPoint(touch);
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
    m_slideTimer -= game_work.frameTime;
    // A slide always starts at the far end of its direction.
    const float from = m_isOut ? Hidden() : 0.0f;
    const float to = m_isOut ? 0.0f : Hidden();
    if (m_slideTimer > 0.0f)
        m_slideOffset.x = from + (to - from) * (1.0f - m_slideTimer / SLIDE_TIME);
    else
    {
        m_slideOffset.x = to;
        m_slideTimer = 0.0f;
    }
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
    if (!texture)
        return;
    if (immediate)
        Ombrel::Simple2DSystem::DrawSprite(texture, position, size, 0.0f, u0, u1, v0, v1, colour);
    else if (game_work.pBatch)
        game_work.pBatch->Add(m_layer, texture, position, colour, size.x, size.y, u0, u1, v0, v1, 0.0f);
}

void MainFrameView::DrawBacking(bool immediate, _Vector2<float> p)
{
    const Colour white(255, 255, 255, 255);
    const _Vector2<float> b = PanelHalfSize(m_backingTexture);
    const _Vector2<float> s(b.x, b.y / 2.0f);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(112, 0), _Vector2<float>(s.x, 140), 0, 1, 0.4921875f,
               0.5f, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(112, 84), s, 0, 1, 0, 0.5f, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(112, -84), s, 0, 1, 0.5f, 1, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(-11, 0), _Vector2<float>(186, 140), 0.09375f,
               0.1015625f, 0.4921875f, 0.5f, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(-11, 84), _Vector2<float>(186, s.y), 0.09375f,
               0.1015625f, 0, 0.5f, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(-11, -84), _Vector2<float>(186, s.y), 0.09375f,
               0.1015625f, 0.5f, 1, white);
    float u0 = 0.0f, u1 = 1.0f;
    if (m_isOut)
        SWAP(u0, u1);
    const float glowShift = m_isOut ? 2.0f : -2.0f;
    const _Vector2<float> arrow = PanelHalfSize(m_arrowTexture);
    const _Vector2<float> glow = PanelHalfSize(m_arrowGlowTexture);
    for (float y : {64.0f, -64.0f})
    {
        const _Vector2<float> at = p + _Vector2<float>(116, y);
        DrawSprite(immediate, m_arrowTexture, at, arrow, u0, u1, 0, 1, white);
        DrawSprite(immediate, m_arrowGlowTexture, at + _Vector2<float>(glowShift, 0), glow, u0, u1, 0, 1, white);
    }
    if (!m_title)
        return;
    const _Vector3<float> at(p.x + 116.0f, p.y, 0.0f);
    if (immediate)
        m_title->Draw(at, 1.0f, -90.0f, Ombrel::ALIGN_CENTRE);
    else if (game_work.pBatch)
        game_work.pBatch->Add(m_layer, m_title, at, 1.0f, -90.0f);
}

void MainFrameView::DrawBackingFlipped(bool immediate, _Vector2<float> p)
{
    const Colour white(255, 255, 255, 255);
    const _Vector2<float> b = PanelHalfSize(m_backingTexture);
    const _Vector2<float> s(b.x, b.y / 2.0f);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(-144, 0), _Vector2<float>(s.x, 140), 1, 0,
               0.4921875f, 0.5f, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(-144, 84), s, 1, 0, 0, 0.5f, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(-144, -84), s, 1, 0, 0.5f, 1, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(-5, 0), _Vector2<float>(218, 140), 0.1015625f,
               0.09375f, 0.4921875f, 0.5f, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(-5, 84), _Vector2<float>(218, s.y), 0.1015625f,
               0.09375f, 0, 0.5f, white);
    DrawSprite(immediate, m_backingTexture, p + _Vector2<float>(-5, -84), _Vector2<float>(218, s.y), 0.1015625f,
               0.09375f, 0.5f, 1, white);
    const _Vector2<float> arrow = PanelHalfSize(m_arrowTexture);
    const _Vector2<float> glow = PanelHalfSize(m_arrowGlowTexture);
    for (float y : {64.0f, -64.0f})
    {
        const _Vector2<float> at = p + _Vector2<float>(-146, y);
        DrawSprite(immediate, m_arrowTexture, at, arrow, 0, 1, 0, 1, white);
        DrawSprite(immediate, m_arrowGlowTexture, at + _Vector2<float>(-2, 0), glow, 0, 1, 0, 1, white);
    }
    if (!m_title)
        return;
    const _Vector3<float> at(p.x - 148.0f, p.y, 0.0f);
    if (immediate)
        m_title->Draw(at, 1.0f, 90.0f, Ombrel::ALIGN_CENTRE);
    else if (game_work.pBatch)
        game_work.pBatch->Add(PANEL_CAPTION_LAYER, m_title, at, 1.0f, 90.0f);
}
