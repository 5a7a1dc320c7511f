#pragma once
// The x-ray glasses worn on the head while the identify-vehicles gadget is equipped, placed
// per frame of the character's animation by an offset table of the worn head piece (or the
// default table).

#include <vector>

#include "Source/Types/Types.h"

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

    X_RAY_GLASSES_INFO* GetCurrent() const { return m_current; }

    static std::vector<X_RAY_GLASSES_INFO> m_glassInfo;

private:
    X_RAY_GLASSES_INFO* m_current;
    ClothingInfo* m_clothing;
};
