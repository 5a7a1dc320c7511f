/*
 * Holds the sidecar's plain and gold sheets and its offset table, shared by every instance. Each
 * query looks up the table entry for the stored bike frame at the player's negated rotation. Draw
 * picks the gold or plain sheet by whether the ridden vehicle is golden. GetPetOffset and
 * GetPetRotation seat the dog from that same entry. LoadContent has to run before anything draws.
 * After UnloadContent, Draw draws nothing.
 */
#include "Game/Vehicles/HogCart.h"

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Upscale/Upscaler.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"

Ombrel::Texture2DPtr HogCart::s_texture;
Ombrel::Texture2DPtr HogCart::s_goldTexture;
OffsetXMLData HogCart::sXmlData;

void HogCart::LoadContent()
{
    s_texture = UpScaleTextureLoader::LoadImage(
        Ombrel::AsciiString("textures/Characters/RobotDog/Vehicles/vehicleHogSidecar.tex"));
    s_goldTexture = UpScaleTextureLoader::LoadImage(
        Ombrel::AsciiString("textures/Characters/RobotDog/Vehicles/vehicleHogSidecarGold.tex"));
    sXmlData.Initialise("xml/powerups/Flash/HogCartOffsets.xml");
}

void HogCart::UnloadContent()
{
    // Draw returns early while the sheet it picks is null.
    s_texture = nullptr;
    s_goldTexture = nullptr;
}

float HogCart::Angle()
{
    return game_work.pPlayer ? -game_work.pPlayer->GetRotation() : 0.0f;
}

OffsetXMLData::OFFSET_XML_INFO* HogCart::Entry()
{
    // The table is keyed by the frame Update stored; it starts at -1.
    return sXmlData.GetOffsetInformation(m_frame, Angle());
}

void HogCart::Draw(_Vector2<float> pos)
{
    const OffsetXMLData::OFFSET_XML_INFO* e = Entry();
    if (!e || !game_work.pBatch)
        return;
    Vehicle* vehicle = game_work.pPlayer ? game_work.pPlayer->GetVehicle() : nullptr;
    Ombrel::Texture2DPtr& texture = vehicle && vehicle->IsGolden() ? s_goldTexture : s_texture;
    if (!texture)
        return;
    // The render frame picks one quarter of the sheet, two cells across. Frame 2 gives u 0 to 0.5
    // and v 0.5 to 1, and frame 3 gives u 0.5 to 1 and v 0.5 to 1.
    const s32 c = e->current.renderFrame;
    const float u0 = static_cast<float>(c % 2) * 0.5f;
    const float v0 = static_cast<float>(c / 2) * 0.5f;
    // The origin is half the whole texture's width and height. The cell turns by the player's
    // negated rotation minus the entry's rotation.
    game_work.pBatch->Add(11 + e->current.priority, texture, pos + e->current.offset, Colour::White,
                          static_cast<float>(texture->GetWidth()) * 0.5f, static_cast<float>(texture->GetHeight()) * 0.5f,
                          u0, u0 + 0.5f, v0, v0 + 0.5f, Angle() - e->current.rotation);
}

_Vector2<float> HogCart::GetPetOffset()
{
    const OffsetXMLData::OFFSET_XML_INFO* e = Entry();
    if (!e)
        return _Vector2<float>(0.0f, 0.0f);
    // The seat is the point (-3, 11) turned by the same angle as the drawn cell, then added to the
    // entry's offset. The dog therefore moves with the sidecar.
    return e->current.offset + MathHelper::GetPivotedPoint(_Vector2<float>(-3.0f, 11.0f), Angle() - e->current.rotation);
}

float HogCart::GetPetRotation()
{
    const OffsetXMLData::OFFSET_XML_INFO* e = Entry();
    // Without an entry, the dog turns with the player alone.
    return e ? Angle() - e->current.rotation : Angle();
}
