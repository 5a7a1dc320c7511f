// The glasses' offset tables, one per head piece that names its own file.

#include "Game/PlayerCharacter/XRayGlasses.h"

#include <string>

#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/OffsetXMLData.h"

// The glasses sprite and the offset tables are shared by every XRayGlasses, and LoadContent fills
// both.
SpriteFile XRayGlasses::pGlasses;
std::vector<XRayGlasses::X_RAY_GLASSES_INFO> XRayGlasses::m_glassInfo;

namespace
{
    // A table file that does not load is deleted and gets no entry; one that loads is owned by
    // m_glassInfo until UnloadContent deletes it.
    void AddGlassesTable(u32 nameHash, const std::string& path)
    {
        OffsetXMLData* table = new OffsetXMLData(path.c_str());
        if (!table->IsLoaded())
        {
            delete table;
            return;
        }
        XRayGlasses::X_RAY_GLASSES_INFO info;
        info.nameHash = nameHash;
        info.offsets = table;
        XRayGlasses::m_glassInfo.push_back(info);
    }
}

void XRayGlasses::LoadContent()
{
    pGlasses.Init("textures/powerups/xRay/glasses.xml", 0);
    pGlasses.PlayFirstAnim();
    // The default table goes first, under hash 0.
    AddGlassesTable(0, "xml/powerups/XRay/Default.xml");
    // Head pieces are visited by index until the clothing list returns null. Only pieces that name
    // a file add a table, so a file name Cap gives xml/powerups/XRay/Cap.xml.
    for (int n = 0;; ++n)
    {
        ClothingInfo* piece = Clothing::GetClothingInfoPtrFromIdx(CLOTHING_KIND_HEAD, n);
        if (!piece)
            break;
        if (piece->xRayGlassesFile[0])
            AddGlassesTable(piece->nameHash, std::string("xml/powerups/XRay/") + piece->xRayGlassesFile + ".xml");
    }
}

void XRayGlasses::UnloadContent()
{
    for (X_RAY_GLASSES_INFO& info : m_glassInfo)
        delete info.offsets;
    m_glassInfo.clear();
    pGlasses.Destroy();
}

void XRayGlasses::Load(ClothingInfo* headPiece)
{
    m_clothing = headPiece;
    // Cleared first, so a null piece or an unequipped gadget leaves no table and Draw returns at
    // once.
    m_current = nullptr;
    if (!headPiece || !PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_IDENTIFY_VEHICLES))
        return;
    m_current = FindPieceTable(m_glassInfo, *headPiece);
}

void XRayGlasses::Update()
{
    pGlasses.Update(game_work.frameTime);
}

void XRayGlasses::Draw(const _Vector2<float>& position, int frame, bool immediate, int layerOffset, float rotation,
                       bool mirrored)
{
    // Nothing is drawn without a table, with a negative frame, or once the gadget is no longer
    // equipped. The tables count frames from 1, so frame 5 reads entry 6.
    if (!m_current || !m_current->offsets || frame < 0 ||
        !PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_IDENTIFY_VEHICLES))
        return;
    // A flipped head's rotation is the upright one negated: the glasses are placed as on the
    // upright head, then flipped with it about the head's centre.
    OffsetXMLData::OFFSET_XML_INFO* entry =
        m_current->offsets->GetOffsetInformation(frame + 1, mirrored ? -rotation : rotation);
    if (!entry)
        return;
    // The entry's priority plus layerOffset sets where the glasses layer against the head.
    pGlasses.SetDrawPriority(entry->current.priority + layerOffset);
    // When mirrored, the offset's y and the vertical scale flip, and the entry's rotation is added
    // instead of subtracted.
    if (mirrored)
        pGlasses.Draw(position + _Vector2<float>(entry->current.offset.x, -entry->current.offset.y),
                      rotation + entry->current.rotation, Colour::White, _Vector2<float>(1.0f, -1.0f), immediate);
    else
        pGlasses.Draw(position + entry->current.offset, rotation - entry->current.rotation, Colour::White,
                      _Vector2<float>(1.0f, 1.0f), immediate);
}

void XRayGlasses::FlashGlasses()
{
    pGlasses.PlayFirstAnim();
}
