#pragma once
// The run's distance at the top left: whole metres in digit boxes 12 units apart (spread
// toward 24 while the player rewinds), leading zeros dimmed, then the unit "M".

#include "Game/HUD/HUD.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Types/Colour.h"

class HUDElement_Distance : public HUDElement
{
public:
    explicit HUDElement_Distance(HUD& hud);
    ~HUDElement_Distance() override;

    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Reset() override {}

    float Scale() const { return m_scale; }
    // The printed distance and how many of its characters show: "%04i" below 10000 m,
    // "%05i" from there; wider numbers show their first five characters.
    static int Format(s32 metres, char (&text)[16]);
    // The live counter's spacing scale, 0 when there is none.
    static float GetScale();

    static const int DIGITS = 5;

private:
    HUDElement_Distance(const HUDElement_Distance&);
    HUDElement_Distance& operator=(const HUDElement_Distance&);

protected:
    float m_scale;
    // Boxes 0 to 4 hold one digit each, box 5 the unit.
    Ombrel::BakedStringBox* m_digits[DIGITS + 1];
};

// The counters' shared drawing: the first `count` characters of the printed number, one per
// box from P on by the step, those before the first significant digit in the dim gradient.
// P is left after the last box.
void DrawHUDDigits(Ombrel::BakedStringBox* const* boxes, int count, const char* text, _Vector3<float>& P, float step,
                   const Colour (&colours)[3], const Colour (&dim)[3]);
