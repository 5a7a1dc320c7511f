/*
 * Draws the run's distance in metres at the top left and holds the digit routine that the coin
 * counter also uses. Update eases a spacing scale toward 48 while the player is in either rewind
 * state, and back toward 24 otherwise. Draw spaces the digits by that scale. A file-level pointer
 * to the live element lets GetScale hand the scale to other code without a reference.
 */
#include "Game/HUD/HUDElement_Distance.h"

#include <cstdio>

#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"

namespace
{
    // Set by the newest constructor and cleared only by that element's own destructor, so
    // destroying an older element leaves it alone.
    HUDElement_Distance* distHud = nullptr;

    const float DISTANCE_REST_SCALE = 24.0f;
    const float DISTANCE_REWIND_SCALE = 48.0f;
    const s32 PLAYER_STATE_REWIND_CHARGE = 9;
    const s32 PLAYER_STATE_REWIND = 10;
    // The unit stands this far past the last digit's step: closer, the "M"'s outline met the
    // widest figures' outlines and the two read as one black band.
    const float UNIT_GAP = 6.0f;
}

void DrawHUDDigits(Ombrel::BakedStringBox* const* boxes, int count, const char* text, _Vector3<float>& P, float step,
                   const Colour (&colours)[3], const Colour (&dim)[3])
{
    // Leading zeros use the dim colours until the first character above '0'; from then on every
    // character, zeros included, uses the full colours: "0042" draws two dim and two bright.
    bool significant = false;
    for (int i = 0; i < count; ++i)
    {
        const char c = text[i];
        // Stops at the end of the string, even when count is larger.
        if (c == '\0')
            break;
        if (c - '0' > 0)
            significant = true;
        const Colour(&use)[3] = significant ? colours : dim;
        const char one[2] = {c, '\0'};
        boxes[i]->SetText(one);
        boxes[i]->SetGradient(use[0], use[1], use[2], false);
        boxes[i]->SetTranslation(P, false);
        boxes[i]->Draw(1.0f, 0.0f, true);
        // P is left after the last digit, so the caller can carry on from there.
        P.x += step;
    }
}

HUDElement_Distance::HUDElement_Distance(HUD& hud) : HUDElement(hud), m_scale(DISTANCE_REST_SCALE)
{
    m_visible = true;
    // Makes DIGITS + 1 boxes; the one at index DIGITS holds the unit "M" in the smaller font.
    for (int i = 0; i <= DIGITS; ++i)
    {
        const bool unit = i == DIGITS;
        m_digits[i] = new Ombrel::BakedStringBox(game_work.pFont, unit ? 12.0f : 16.0f, 16, 32, Ombrel::ALIGN_CENTRE,
                                                 1, 0);
        m_digits[i]->SetStroke(2, Colour::Black);
        m_digits[i]->SetText(unit ? "M" : "0");
    }
    distHud = this;
}

HUDElement_Distance::~HUDElement_Distance()
{
    if (distHud == this)
        distHud = nullptr;
    for (Ombrel::BakedStringBox* box : m_digits)
        delete box;
}

int HUDElement_Distance::Format(s32 metres, char (&text)[16])
{
    // Four digits below 10000, five from there on: 523 gives "0523" and 4, 12345 gives "12345" and
    // 5.
    const bool wide = metres >= 10000;
    std::snprintf(text, sizeof text, wide ? "%05i" : "%04i", static_cast<int>(metres));
    return wide ? 5 : 4;
}

float HUDElement_Distance::GetScale()
{
    return distHud ? distHud->Scale() : 0.0f;
}

void HUDElement_Distance::Update(Game&)
{
    // Easing from 24 toward 48 gives 28.8 after one update and 32.64 after the next.
    float target = DISTANCE_REST_SCALE;
    if (game_work.pPlayer)
    {
        const s32 state = game_work.pPlayer->State();
        if (state == PLAYER_STATE_REWIND || state == PLAYER_STATE_REWIND_CHARGE)
            target = DISTANCE_REWIND_SCALE;
    }
    // A fifth of the remaining difference per update, whatever the frame time.
    m_scale += (target - m_scale) * 0.2f;
}

void HUDElement_Distance::Draw(Game&)
{
    if (!m_visible)
        return;
    static const Colour colours[3] = {Colour(199, 200, 213, 255) * 0.75f, Colour(232, 232, 232, 255),
                                      Colour(179, 185, 197, 255) * 0.75f};
    static const Colour dim[3] = {colours[0] * 0.5f, colours[1] * 0.5f, colours[2] * 0.5f};
    char text[16];
    // With no level the counter reads 0000.
    const int count = Format(game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0, text);
    _Vector3<float> P(2.0f - game_work.screenSize.x / 2.0f, game_work.screenSize.y / 2.0f + 3.0f, 0.0f);
    // The step is half the scale: 12 units per digit at rest and 24 during rewind.
    DrawHUDDigits(m_digits, count, text, P, (m_scale / 24.0f) * 12.0f, colours, dim);
    P.x += UNIT_GAP;
    // The smaller "M" sits 2 units lower than the digits.
    P.y -= 2.0f;
    m_digits[DIGITS]->SetGradient(colours[0], colours[1], colours[2], false);
    m_digits[DIGITS]->SetTranslation(P, false);
    m_digits[DIGITS]->Draw(1.0f, 0.0f, true);
}
