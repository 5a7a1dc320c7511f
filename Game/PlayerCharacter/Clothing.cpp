// The costume catalogue file: values are child texts, every "clothing_file" element at any
// depth is a catalogue, its records start at the first "clothing" child.

#include "Game/PlayerCharacter/Clothing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlText.h"
#include "Source/TinyXML/XmlWalk.h"

// Holds the costume catalogue as one vector of ClothingInfo per kind, filled by parsing
// "xml/Clothing.xml" and cleared by both LoadContent and UnloadContent. Each parsed record is
// sorted into its kind's list by its "type" text. Lookups by name hash or by index then hand out
// pointers into those vectors. The counting lookups load a piece's texture on first use and count
// holders; ReleaseClothingInfoPtr drops the texture when the count reaches zero. Pointers into the
// lists stay valid only until the next LoadContent or UnloadContent clears them.
std::vector<ClothingInfo> Clothing::clothingInfo[CLOTHING_KIND_COUNT];

const char* const clothingLocations[CLOTHING_KIND_COUNT] = {"CLOTHING_VORIZUV", "CLOTHING_HEAD", "CLOTHING_BODY"};

namespace
{
    const char* const clothingDefaults[CLOTHING_KIND_COUNT] = {"VORIZUV_DEFAULT", "DEFAULT_HEAD", "DEFAULT_BODY"};

    int ClampClothingKind(int kind)
    {
        // Out-of-range kinds are pulled to the nearest end, so -3 reads the vorizuv list and 7
        // reads the body list, never past the array.
        return kind <= 0 ? 0 : kind >= 2 ? 2 : kind;
    }

    const char* GetCChar(TiXmlElement* element, const char* name)
    {
        return Ombrel::XmlChildText(element, name);
    }

    // The optional texts read an empty element as absent.
    const char* GetClothingOptional(TiXmlElement* element, const char* name)
    {
        const char* text = GetCChar(element, name);
        return text && text[0] ? text : nullptr;
    }

    template <size_t N>
    void CopyClothingText(char (&field)[N], const char* text)
    {
        // Copies at most N - 1 characters and always ends the field with a terminator. For
        // example, a 40-character name put into the 32-byte airTovlosFile keeps only its first 31
        // characters.
        std::snprintf(field, N, "%s", text);
    }

    std::string ClothingTexturePath(const ClothingInfo& piece)
    {
        return std::string("textures/") + piece.texture + ".tex";
    }

    ClothingInfo* FindClothing(int kind, u32 hash)
    {
        for (ClothingInfo& piece : Clothing::clothingInfo[kind])
            if (piece.nameHash == hash)
                return &piece;
        return nullptr;
    }

    ClothingInfo* HoldClothing(ClothingInfo* piece)
    {
        if (!piece)
            return nullptr;
        // Only the first holder loads the texture; later holders just add to refCount.
        if (!piece->pTexture)
            piece->pTexture = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString(ClothingTexturePath(*piece).c_str()));
        ++piece->refCount;
        return piece;
    }
}

ClothingInfo::ClothingInfo()
    : kind(0), priority(0), offset(0.0f, 0.0f), nameHash(0), refCount(0), spawnOnDeath(false)
{
    fragsDir[0] = '\0';
    airTovlosFile[0] = '\0';
    xRayGlassesFile[0] = '\0';
    texture[0] = '\0';
}

ClothingTemplate::ClothingTemplate() : kind(0), velocity(0.0f, 0.0f)
{
    fragsDir[0] = '\0';
}

bool Clothing::LoadContent()
{
    // Clearing first means a second load replaces the catalogue rather than appending duplicate
    // records.
    for (std::vector<ClothingInfo>& list : clothingInfo)
        list.clear();
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument("xml/Clothing.xml");
    const bool loaded = document->LoadFile(TIXML_DEFAULT_ENCODING);
    if (loaded)
        ParseClothingData(document);
    delete document;
    return loaded;
}

void Clothing::UnloadContent()
{
    for (std::vector<ClothingInfo>& list : clothingInfo)
        list.clear();
}

void Clothing::ParseClothingData(TiXmlNode* node)
{
    Ombrel::ForEachElementNamed(node, "clothing_file",
                                [](TiXmlElement* catalogue) { ParseAttribs_ClothingFile(catalogue); });
}

void Clothing::ParseAttribs_ClothingFile(TiXmlElement* catalogue)
{
    for (TiXmlElement* e = catalogue->FirstChildElement("clothing"); e; e = e->NextSiblingElement())
    {
        const char* type = GetCChar(e, "type");
        const char* offsetX = GetCChar(e, "offsetX");
        const char* offsetY = GetCChar(e, "offsetY");
        const char* priority = GetCChar(e, "priority");
        const char* texture = GetCChar(e, "texture");
        const char* name = GetCChar(e, "name");
        const char* fragsDir = GetClothingOptional(e, "fragsDir");
        const char* spawnOnDeath = GetClothingOptional(e, "spawnOnDeath");
        const char* airTovlos = GetClothingOptional(e, "AirTovlos");
        const char* xRayGlasses = GetClothingOptional(e, "XRayGlasses");

        ClothingInfo piece;
        // Kind -1 marks a missing or unknown "type". Such a record is still pre-cached below but
        // is never stored, because of the range check before push_back.
        piece.kind = -1;
        if (type && std::strcmp(type, "VORIZUV") == 0)
            piece.kind = CLOTHING_KIND_VORIZUV;
        else if (type && std::strcmp(type, "HEAD") == 0)
            piece.kind = CLOTHING_KIND_HEAD;
        else if (type && std::strcmp(type, "BODY") == 0)
            piece.kind = CLOTHING_KIND_BODY;
        piece.offset = _Vector2<float>(Ombrel::TextToFloat(offsetX), Ombrel::TextToFloat(offsetY));
        piece.priority = Ombrel::TextToInt(priority);
        // A record without a name text gets hash 0, the same hash the default air-shoe table
        // carries.
        piece.nameHash = name ? StringHash(name) : 0;
        // Only the exact text "true" turns this on; "TRUE" or "1" leave it false.
        piece.spawnOnDeath = spawnOnDeath && std::strcmp(spawnOnDeath, "true") == 0;
        if (airTovlos)
            CopyClothingText(piece.airTovlosFile, airTovlos);
        if (xRayGlasses)
            CopyClothingText(piece.xRayGlassesFile, xRayGlasses);
        if (fragsDir)
            CopyClothingText(piece.fragsDir, fragsDir);
        if (texture && texture[0])
            CopyClothingText(piece.texture, texture);

        UpScaleTextureLoader::PreCache(Ombrel::AsciiString(ClothingTexturePath(piece).c_str()));
        if (piece.kind >= 0 && piece.kind < CLOTHING_KIND_COUNT)
            clothingInfo[piece.kind].push_back(piece);
    }
}

ClothingInfo* Clothing::GetClothingInfoPtr(int kind, unsigned long nameHash)
{
    return HoldClothing(FindClothing(ClampClothingKind(kind), static_cast<u32>(nameHash)));
}

ClothingInfo* Clothing::GetClothingInfoPtr(int kind, bool defaultOnly)
{
    kind = ClampClothingKind(kind);
    u32 hash = StringHash(clothingDefaults[kind]);
    if (!defaultOnly)
    {
        std::string item;
        Ombrel::InventoryManager::GetInstance()->GetItem(clothingLocations[kind], item);
        // An empty inventory slot keeps the default piece's hash.
        if (!item.empty())
            hash = StringHash(item.c_str());
        // The worn vorizuv is the one the player's definition draws, whatever the inventory says.
        if (kind == CLOTHING_KIND_VORIZUV && game_work.pPlayer)
            hash = game_work.pPlayer->GetWeaponInfo()->ClothingVorizuv;
    }
    ClothingInfo* piece = FindClothing(kind, hash);
    if (piece)
        return HoldClothing(piece);
    // A worn name that matches no record falls back to the default piece once. With defaultOnly, a
    // missing default gives null, so the recursion is at most one level deep.
    return defaultOnly ? nullptr : GetClothingInfoPtr(kind, true);
}

void Clothing::ReleaseClothingInfoPtr(ClothingInfo* piece)
{
    if (!piece)
        return;
    // Does nothing while any kind's list is empty, as it is after UnloadContent or a failed load.
    for (const std::vector<ClothingInfo>& list : clothingInfo)
        if (list.empty())
            return;
    if (--piece->refCount <= 0)
    {
        piece->pTexture = Ombrel::Texture2DPtr();
        // Resetting to 0 keeps an extra release from driving the count below zero.
        piece->refCount = 0;
    }
}

ClothingInfo* Clothing::GetClothingInfoPtrFromIdx(int kind, int index)
{
    std::vector<ClothingInfo>& list = clothingInfo[ClampClothingKind(kind)];
    // Returns null for any index outside the list, which is how the air-shoe loader finds the end
    // of the body pieces.
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

int Clothing::Count(int kind)
{
    return static_cast<int>(clothingInfo[ClampClothingKind(kind)].size());
}
