#pragma once
// The x-ray glasses worn on the head while the identify-vehicles gadget is equipped, placed
// per frame of the character's animation by an offset table of the worn head piece (or the
// default table).

#include <vector>

#include "Game/Sprites/SpriteFile.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class OffsetXMLData;
struct ClothingInfo;

class XRayGlasses
{
public:
    struct X_RAY_GLASSES_INFO
    {
        u32 nameHash;  // of the head piece; 0 for the default table
        OffsetXMLData* offsets;  // owned
    };

    XRayGlasses() : m_current(nullptr), m_clothing(nullptr) {}

    static void LoadContent();
    static void UnloadContent();

    // Chooses the table of the head piece; nothing while the gadget is not equipped.
    void Load(ClothingInfo* headPiece);
    // Advances the shared glasses sprite by the frame time.
    void Update();
    // frame: animation x 4 + frame of that animation, 0..15 (the tables count from 1);
    // rotation in degrees; layerOffset is added to the entry's priority. mirrored: the head
    // is drawn upside down (flipped about its centre), and the glasses flip with it.
    void Draw(const _Vector2<float>& position, int frame, bool immediate, int layerOffset, float rotation,
              bool mirrored = false);
    // Restarts the glint.
    void FlashGlasses();

    X_RAY_GLASSES_INFO* GetCurrent() const { return m_current; }

    static SpriteFile pGlasses;
    static std::vector<X_RAY_GLASSES_INFO> m_glassInfo;

private:
    X_RAY_GLASSES_INFO* m_current;
    ClothingInfo* m_clothing;
};
