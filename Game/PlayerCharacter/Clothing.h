#pragma once
// The costume catalogue: every piece the character can wear, by kind (0 vorizuv, 1 head,
// 2 body), read once from "xml/Clothing.xml". A piece's texture is loaded by its first
// lookup and dropped when the last holder gives it back.

#include <vector>

#include "Game/Actors/ActorTemplate.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class TiXmlElement;
class TiXmlNode;

enum
{
    CLOTHING_KIND_VORIZUV = 0,
    CLOTHING_KIND_HEAD = 1,
    CLOTHING_KIND_BODY = 2,
    CLOTHING_KIND_COUNT = 3
};

struct ClothingInfo
{
    ClothingInfo();

    s32 kind;
    s32 priority;  // worn pieces are drawn in ascending priority
    _Vector2<float> offset;  // from the character's drawing position, y up
    u32 nameHash;  // StringHash of the item name; 0 without one
    char fragsDir[64];  // under "textures/Frags/"; empty: the piece never breaks
    char airTovlosFile[32];  // "xml/powerups/AirTovlos/%s.xml"
    char xRayGlassesFile[32];  // "xml/powerups/XRay/%s.xml"
    Ombrel::Texture2DPtr pTexture;  // while refCount > 0
    char texture[128];  // "textures/%s.tex"
    s32 refCount;
    bool spawnOnDeath;  // breaks at death, else at the first landing
};

// Asks for one costume-debris actor (type 21), through its Init.
struct ClothingTemplate : public ActorTemplate
{
    ClothingTemplate();

    u8 kind;
    char fragsDir[64];
    _Vector2<float> velocity;
};

template <class T>
void SWAP(T& a, T& b)
{
    T t = a;
    a = b;
    b = t;
}

// The table (any record with a nameHash) of the piece, else the first one (the default
// table, when it loaded); null when there are none.
template <class T>
T* FindPieceTable(std::vector<T>& tables, const ClothingInfo& piece)
{
    for (T& table : tables)
        if (table.nameHash == piece.nameHash)
            return &table;
    return tables.empty() ? nullptr : &tables[0];
}

class Clothing
{
public:
    // False when the file does not load; the lists are then empty.
    static bool LoadContent();
    static void UnloadContent();
    static void ParseClothingData(TiXmlNode* node);
    static void ParseAttribs_ClothingFile(TiXmlElement* catalogue);

    // Each kind is clamped to 0..2. Both counting lookups load the piece's texture and add
    // one reference; ReleaseClothingInfoPtr gives it back.
    static ClothingInfo* GetClothingInfoPtr(int kind, unsigned long nameHash);
    // The piece worn now (or, with defaultOnly, the kind's default piece).
    static ClothingInfo* GetClothingInfoPtr(int kind, bool defaultOnly);
    static void ReleaseClothingInfoPtr(ClothingInfo* piece);
    // No reference, no texture.
    static ClothingInfo* GetClothingInfoPtrFromIdx(int kind, int index);

    static int Count(int kind);

    static std::vector<ClothingInfo> clothingInfo[CLOTHING_KIND_COUNT];
};

// The inventory location of each kind's equipped item.
extern const char* const clothingLocations[CLOTHING_KIND_COUNT];
