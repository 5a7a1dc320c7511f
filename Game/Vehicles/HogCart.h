#pragma once
// The motorbike's sidecar, drawn beside the bike when the player has the robot dog, who rides
// in it. A per-frame table of the bike's sheet places it; the sheets and the table are shared
// by every motorbike.

#include "Game/Sprites/OffsetXMLData.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class HogCart
{
public:
    HogCart() : m_frame(-1) {}
    ~HogCart() {}

    static void LoadContent();
    static void UnloadContent();

    // The bike's sheet frame now shown.
    void Update(int frame) { m_frame = frame; }
    // One cell of the sheet at the bike's draw position; nothing when the frame has no entry.
    void Draw(_Vector2<float> pos);
    // The dog's seat from the bike's draw position; (0, 0) when the frame has no entry.
    _Vector2<float> GetPetOffset();
    float GetPetRotation();

    s32 GetFrame() const { return m_frame; }

    static Ombrel::Texture2DPtr s_texture;
    static Ombrel::Texture2DPtr s_goldTexture;
    static OffsetXMLData sXmlData;

private:
    // The player's turn, negated: the angle the sidecar turns with.
    static float Angle();
    // The entry of the bike's frame, its offset turned by the angle; null when none.
    OffsetXMLData::OFFSET_XML_INFO* Entry();

    s32 m_frame;
};
