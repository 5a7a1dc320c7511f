#pragma once
// The air shoes: a back and a front shoe drawn on the character's feet while the
// ground-boost gadget is equipped, placed per frame of the character's animation by a
// table of the worn body piece (or the default table).

#include <vector>

#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class TiXmlElement;
class TiXmlNode;
struct ClothingInfo;

class AirTovlos
{
public:
    struct AIR_TOVLO_SHOE_INFO
    {
        AIR_TOVLO_SHOE_INFO() : offset(800.0f, 800.0f), rotation(0.0f) {}

        _Vector2<float> offset;  // (800, 800): off the screen
        float rotation;  // degrees
    };

    struct AIR_TOVLOS_INFO
    {
        AIR_TOVLOS_INFO() : nameHash(0) {}

        u32 nameHash;  // of the body piece; 0 for the default table
        AIR_TOVLO_SHOE_INFO shoes[16][2];  // per frame: back shoe, front shoe
    };

    AirTovlos() : m_current(nullptr), m_clothing(nullptr) {}

    static void LoadContent();
    static void UnloadContent();
    // Every "airTovloOffsets" element at or below the node makes one table.
    static void ParseFile(u32 nameHash, TiXmlNode* node);
    static void ParseAttribs_File(u32 nameHash, TiXmlElement* element);

    // Chooses the table of the body piece; nothing while the gadget is not equipped.
    void Load(ClothingInfo* bodyPiece);
    // frame: animation x 4 + frame of that animation, 0..15; rotation in degrees.
    void Draw(const _Vector2<float>& position, int frame, bool immediate, float rotation);

    AIR_TOVLOS_INFO* GetCurrent() const { return m_current; }

    static Ombrel::Texture2DPtr pBack;
    static Ombrel::Texture2DPtr pFront;
    static std::vector<AIR_TOVLOS_INFO> m_airInfo;

private:
    AIR_TOVLOS_INFO* m_current;
    ClothingInfo* m_clothing;
};
