#pragma once
// The run's coins below the distance: digit boxes 10 units apart, leading zeros dimmed,
// gold or (with double coins) copper, then a coin icon that pops and flashes white for a
// tenth of a second whenever the count changes. The row follows the distance counter's
// spacing scale down while the player rewinds.

#include "Game/HUD/HUD.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Texture/Texture.h"

class HUDElement_Coin : public HUDElement
{
public:
    explicit HUDElement_Coin(HUD& hud);
    ~HUDElement_Coin() override;

    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Reset() override {}

    // The printed count and how many of its characters show: "%03lu" up to 999, "%04lu"
    // above; wider numbers show their first four characters.
    static int Format(u32 count, char (&text)[16]);

    static const int DIGITS = 4;

private:
    HUDElement_Coin(const HUDElement_Coin&);
    HUDElement_Coin& operator=(const HUDElement_Coin&);

protected:
    Ombrel::Texture2DPtr m_coinTexture;
    Ombrel::Texture2DPtr m_coinWhiteTexture;
    float m_alpha;
    u32 m_count;
    // Seconds since the count last changed.
    float m_popTimer;
    Ombrel::BakedStringBox* m_digits[DIGITS];
};
