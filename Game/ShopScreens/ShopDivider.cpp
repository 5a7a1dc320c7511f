/*
 * Draws one heading in a shop list: a bar 445 units wide, built from three slices of a single
 * backing texture, with a text box centred on it and, if asked for, a down arrow on each side of
 * the text. The constructor loads both textures and creates the text box, which the destructor
 * deletes. The textures are reduced unless the screen is iPad-sized or retina. Draw does nothing
 * until Update has made the heading visible and SetActive has made it active. SetText sets the
 * text colours and the arrow tint together.
 */
#include "Game/ShopScreens/ShopDivider.h"

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"

namespace
{
    const float DIVIDER_HEIGHT = 20.5f;

    void DividerPiece(Ombrel::Texture2DPtr& texture, _Vector2<float> centre, float width, float u0, float u1)
    {
        // The v range keeps only the middle band of the texture's height. Every slice is stretched
        // to the heading's 20.5-unit height.
        Ombrel::Simple2DSystem::DrawSprite(texture, centre, _Vector2<float>(width, DIVIDER_HEIGHT), 0.0f, u0, u1,
                                           0.15625f, 0.84375f, Colour::White);
    }
}

ShopDivider::ShopDivider(int)
    : m_visible(false), m_active(false), m_arrowColour(Colour::White), m_text(nullptr), m_position(0.0f, 0.0f),
      m_downArrowsVisible(false)
{
    // The textures are reduced only when the screen is neither iPad-sized nor retina.
    const bool reduce = !IsiPadResolution() && !IsDeviceRetinaDisplay();
    m_backing = DownScaleTextureLoader::LoadImage("textures/menus/shop/itemsButtonCategory.tex", reduce, 2);
    m_downArrow = DownScaleTextureLoader::LoadImage("textures/powerups/menus/categoryDownArrow.tex", reduce, 2);
    m_text = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 397, 24, Ombrel::ALIGN_CENTRE, 1, 6);
    m_text->SetStroke(1.0f, Colour::Black);
    m_text->SetGradient(Colour::White, Colour::White, false);
    m_text->SetText("");
}

ShopDivider::~ShopDivider()
{
    m_backing = Ombrel::Texture2DPtr();
    m_downArrow = Ombrel::Texture2DPtr();
    delete m_text;
}

void ShopDivider::SetText(const char* text, Colour base, Colour mid, Colour stroke)
{
    m_text->SetText(text);
    m_text->SetGradient(base, mid, base, false);
    m_text->SetStroke(1.0f, stroke);
    m_arrowColour = base;
}

void ShopDivider::UpdateText(const char* text)
{
    m_text->SetText(text);
}

void ShopDivider::Draw()
{
    if (!m_visible || !m_active)
        return;
    // The bar's centre sits 8 units plus half the heading height below the position, which is
    // 18.25 units.
    const _Vector2<float> c = m_position + _Vector2<float>(0.0f, DIVIDER_HEIGHT / 2.0f + 8.0f);
    if (m_backing)
    {
        const float bw = static_cast<float>(m_backing->GetWidth());
        // The middle slice stretches a quarter of the texture, and each end slice is drawn a
        // quarter of the texture wide. For a 64-unit-wide texture, the middle is 445 - 32 = 413
        // wide and spans ±206.5. The ends are 16 wide and centred at ±214.5, so they reach exactly
        // ±222.5 and the whole bar is 445 units.
        DividerPiece(m_backing, c, 445.0f - bw / 2.0f, 0.25f, 0.5f);
        DividerPiece(m_backing, c + _Vector2<float>(bw / 8.0f - 222.5f, 0.0f), bw / 4.0f, 0.0f, 0.5f);
        DividerPiece(m_backing, c + _Vector2<float>(222.5f - bw / 8.0f, 0.0f), bw / 4.0f, 0.5f, 1.0f);
    }
    // Moving left by 198.5, half the 397-unit box width given at construction, centres the text on
    // the bar.
    m_text->SetTranslation(_Vector3<float>(c.x - 198.5f, c.y + 12.0f, 0.0f), false);
    m_text->Draw(1.0f, 0.0f, true);
    if (m_downArrowsVisible && m_downArrow)
    {
        // Each arrow sits 32 units beyond its edge of the measured text, is drawn at half its
        // texture size, and takes the base colour from SetText.
        const float tw = static_cast<float>(m_text->GetBounds().Width());
        const _Vector2<float> size(m_downArrow->GetWidth() / 2.0f, m_downArrow->GetHeight() / 2.0f);
        for (float side : {-1.0f, 1.0f})
            Ombrel::Simple2DSystem::DrawSprite(m_downArrow,
                                               m_position + _Vector2<float>(side * (tw / 2.0f + 32.0f), 17.5f), size,
                                               0.0f, 0.0f, 1.0f, 0.0f, 1.0f, m_arrowColour);
    }
}
