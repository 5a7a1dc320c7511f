// The air shoes' tables come from attributes of "frame" elements inside "airTovloOffsets".

#include "Game/PlayerCharacter/AirTovlos.h"

#include <string>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/OffsetXMLData.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlText.h"
#include "Source/TinyXML/XmlWalk.h"

// Keeps placement tables for the two shoe sprites, one per body piece, and draws the shoes from
// the table chosen for the worn piece. LoadContent loads both textures. It then loads the default
// file under hash 0 and one file for each body piece that names one. Each "airTovloOffsets"
// element found becomes one AIR_TOVLOS_INFO, appended to the shared m_airInfo. Load picks the
// current table through FindPieceTable, and Draw reads that table's entry for the animation frame.
// Load has to follow LoadContent: before it, m_airInfo is empty and the textures are unset, so
// m_current stays null and Draw does nothing.
Ombrel::Texture2DPtr AirTovlos::pBack;
Ombrel::Texture2DPtr AirTovlos::pFront;
std::vector<AirTovlos::AIR_TOVLOS_INFO> AirTovlos::m_airInfo;

namespace
{
    void LoadAirTovlosFile(u32 nameHash, const std::string& path)
    {
        Ombrel::XmlDocument* document = new Ombrel::XmlDocument(path.c_str());
        if (document->LoadFile(TIXML_DEFAULT_ENCODING))
            AirTovlos::ParseFile(nameHash, document);
        delete document;
    }
}

void AirTovlos::LoadContent()
{
    pBack = Ombrel::Simple2DSystem::LoadImage("textures/powerups/AirTovlos/shoeBack.tex");
    pFront = Ombrel::Simple2DSystem::LoadImage("textures/powerups/AirTovlos/shoeFront.tex");
    // The default goes first so that, when it loads, it becomes m_airInfo[0], the table
    // FindPieceTable falls back to for a piece without a table of its own.
    LoadAirTovlosFile(0, "xml/powerups/AirTovlos/Default.xml");
    // Walks the body pieces by index until GetClothingInfoPtrFromIdx answers null past the end of
    // the list; that lookup adds no reference and loads no texture.
    for (int n = 0;; ++n)
    {
        ClothingInfo* piece = Clothing::GetClothingInfoPtrFromIdx(CLOTHING_KIND_BODY, n);
        if (!piece)
            break;
        if (piece->airTovlosFile[0])
            LoadAirTovlosFile(piece->nameHash, std::string("xml/powerups/AirTovlos/") + piece->airTovlosFile + ".xml");
    }
}

// The tables stay: a later LoadContent appends to them.
void AirTovlos::UnloadContent()
{
    pBack = Ombrel::Texture2DPtr();
    pFront = Ombrel::Texture2DPtr();
}

void AirTovlos::ParseFile(u32 nameHash, TiXmlNode* node)
{
    Ombrel::ForEachElementNamed(node, "airTovloOffsets",
                                [nameHash](TiXmlElement* element) { ParseAttribs_File(nameHash, element); });
}

void AirTovlos::ParseAttribs_File(u32 nameHash, TiXmlElement* element)
{
    AIR_TOVLOS_INFO info;
    info.nameHash = nameHash;
    for (TiXmlElement* e = element->FirstChildElement("frame"); e; e = e->NextSiblingElement())
    {
        const char* value = e->Attribute("value");
        if (!value)
            continue;
        // Frame numbers in the file count from 1, so value "1" fills shoes[0] and "16" fills
        // shoes[15]; any other number is skipped. Frames never named keep the (800, 800) default
        // offset.
        const int index = Ombrel::TextToInt(value) - 1;
        if (index < 0 || index > 15)
            continue;
        AIR_TOVLO_SHOE_INFO& back = info.shoes[index][0];
        AIR_TOVLO_SHOE_INFO& front = info.shoes[index][1];
        ReadOffsetText(e->Attribute("backOffset"), back.offset);
        back.rotation = Ombrel::TextToFloat(e->Attribute("backRotation"));
        ReadOffsetText(e->Attribute("frontOffset"), front.offset);
        front.rotation = Ombrel::TextToFloat(e->Attribute("frontRotation"));
    }
    m_airInfo.push_back(info);
}

void AirTovlos::Load(ClothingInfo* bodyPiece)
{
    m_clothing = bodyPiece;
    m_current = nullptr;
    if (!bodyPiece || !PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_GROUND_BOOST) ||
        !pBack || !pFront)
        return;
    m_current = FindPieceTable(m_airInfo, *bodyPiece);
}

void AirTovlos::Draw(const _Vector2<float>& position, int frame, bool immediate, float rotation)
{
    if (!m_current || frame < 0 || frame > 15 ||
        !PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_GROUND_BOOST))
        return;
    Ombrel::Texture2DPtr* images[2] = {&pBack, &pFront};
    for (int shoe = 0; shoe < 2; ++shoe)
    {
        const AIR_TOVLO_SHOE_INFO& s = m_current->shoes[frame][shoe];
        Ombrel::Texture2DPtr& image = *images[shoe];
        // The sprite angle is the body rotation less the table's angle. Queued draws go to batch
        // layer 10 and are dropped when there is no batch.
        const _Vector2<float> at = position + MathHelper::GetPivotedPoint(s.offset, rotation);
        const _Vector2<float> size(static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight()));
        if (immediate)
            Ombrel::Simple2DSystem::DrawSprite(image, at, size, rotation - s.rotation, 0.0f, 1.0f, 0.0f, 1.0f,
                                               Colour::White);
        else if (game_work.pBatch)
            game_work.pBatch->Add(10, image, at, Colour::White, size.x, size.y, 0.0f, 1.0f, 0.0f, 1.0f,
                                  rotation - s.rotation);
    }
}
