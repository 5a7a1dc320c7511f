/*
 * Builds and draws one legend entry. The constructor places the key in the two-column grid and
 * fetches its icon; LoadText builds the prize text with the amount filled in; Update tracks the
 * panel offset and re-clips the text when the panel moves; Draw cuts the icon to the list window
 * and draws the text beside it. The text exists only between LoadText and UnloadText, and Draw
 * does nothing without it.
 */
#include "Game/Slots/SlotLegendKey.h"

#include <cmath>
#include <cstdio>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/Slots/Slot.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"

namespace
{
    // The amount formatted into the prize text: the coins for the coin prizes, 3 for tokens and 0
    // for every other type.
    s32 SlotLegendAmount(long type)
    {
        switch (type)
        {
        case COINS_100:
            return 100;
        case COINS_500:
            return 500;
        case COINS_1000:
            return 1000;
        case TOKENS:
            return 3;
        default:
            return 0;
        }
    }
}

// Column 0 sits at x -180 and column 1 at x 44. Row r is centred at 42 - 24 - 50r, so row 3 spans
// -108 to -156 and ends on LIST_BOTTOM.
SlotLegendKey::SlotLegendKey(long type, long column, long row)
    : m_position(static_cast<float>(column) * 224.0f - 180.0f,
                 LIST_TOP - (ROW_PITCH - ROW_GAP) / 2.0f - static_cast<float>(row) * ROW_PITCH),
      m_legendOffset(0.0f, 0.0f), m_scrollOffset(0.0f, 0.0f), m_amount(SlotLegendAmount(type)),
      m_type(static_cast<s32>(type)), m_text(nullptr)
{
    m_icon = Slot::GetIcon(type);
    LoadText();
    // The key starts with no text, and Draw skips it until the legend's opening calls LoadText.
    UnloadText();
}

SlotLegendKey::~SlotLegendKey()
{
    m_icon = Ombrel::Texture2DPtr();
    UnloadText();
}

// Worked: "Win %i coins, 100%%" with 500 gives "Win 500 coins, 100%". A null format gives an empty
// string, and a number that does not fit is cut off digit by digit.
void SlotLegendKey::FormatAmount(const char* format, int amount, char* out, size_t size)
{
    if (size == 0)
        return;
    size_t n = 0;
    bool used = false;
    for (const char* p = format ? format : ""; *p && n + 1 < size; ++p)
    {
        if (p[0] == '%' && p[1] == '%')
        {
            out[n++] = '%';
            ++p;
            continue;
        }
        if (!used && p[0] == '%' && (p[1] == 'i' || p[1] == 'd'))
        {
            char number[16];
            std::snprintf(number, sizeof(number), "%d", amount);
            for (const char* d = number; *d && n + 1 < size; ++d)
                out[n++] = *d;
            used = true;
            ++p;
            continue;
        }
        out[n++] = *p;
    }
    out[n] = '\0';
}

void SlotLegendKey::LoadText()
{
    m_text = new Ombrel::BakedStringBox(game_work.pFont, 12, 170, 24, Ombrel::ALIGN_LEFT_CENTRE, 2, 6);
    m_text->SetShadow(2.0f, Colour(128, 128, 128, 255), _Vector3<float>(1.0f, -1.0f, 0.0f), 0);
    m_text->SetGradient(Colour::Black, Colour::Black, false);
    // The strings are data: only the amount is formatted into them, never read as a
    // format of their own.
    char text[512];
    FormatAmount(Slot::GetSlotLegendText(m_type), m_amount, text, sizeof(text));
    m_text->SetText(text);
    SetTextClipping();
    m_text->Update();
}

void SlotLegendKey::UnloadText()
{
    delete m_text;
    m_text = nullptr;
}

// The clip spans the full screen width and the list window's height, 42 - (-156) = 198, about the
// panel offset.
void SlotLegendKey::SetTextClipping()
{
    const float w = game_work.screenSize.x;
    const float left = m_legendOffset.x - w / 2.0f;
    const float top = m_legendOffset.y + LIST_TOP;
    const float right = m_legendOffset.x + w / 2.0f;
    const float bottom = m_legendOffset.y + LIST_BOTTOM;
    m_text->SetWorldspaceClipping(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                                  static_cast<int>(top - bottom));
}

void SlotLegendKey::Update(_Vector2<float> legendOffset, _Vector2<float> scrollOffset)
{
    m_scrollOffset = scrollOffset;
    // The text is re-clipped only when the panel moves and the text exists.
    if (m_text && legendOffset != m_legendOffset)
    {
        m_legendOffset = legendOffset;
        SetTextClipping();
    }
}

void SlotLegendKey::Draw()
{
    if (m_text == nullptr || !m_icon)
        return;
    const _Vector2<float> q = m_position + m_legendOffset + m_scrollOffset;
    const float w = game_work.screenSize.x;
    const float h = game_work.screenSize.y;
    // The clip's top and bottom are raised so they are never below the screen's bottom edge.
    Ombrel::OmbrelRectangleT<float> clip(m_legendOffset.x - w / 2.0f, std::fmax(m_legendOffset.y + LIST_TOP, -h / 2.0f),
                                         m_legendOffset.x + w / 2.0f,
                                         std::fmax(m_legendOffset.y + LIST_BOTTOM, -h / 2.0f));
    _Vector2<float> size(static_cast<float>(m_icon->GetWidth()) * 0.3f, static_cast<float>(m_icon->GetHeight()) * 0.3f);
    _Vector2<float> centre = q + _Vector2<float>(-16.0f, 0.0f);
    float v0 = 0.0f;
    float v1 = 1.0f;
    // An icon wholly outside the window also hides its text.
    if (!UpdateTextureData(&centre, &size, &v0, &v1, &clip))
        return;
    Ombrel::Simple2DSystem::DrawSprite(m_icon, centre, size, 0.0f, 1.0f, v0, v1, Colour::White);
    m_text->SetTranslation(_Vector3<float>(q.x + 8.0f, q.y + 10.2f, 0.0f), false);
    m_text->Draw(1.0f, 0.0f, true);
}

bool SlotLegendKey::UpdateTextureData(_Vector2<float>* position, _Vector2<float>* size, float* v0, float* v1,
                                      Ombrel::OmbrelRectangleT<float>* clip)
{
    // The framed buttons clip their pieces the same way.
    return GameButton::UpdateTextureData(position, size, v0, v1, clip);
}
