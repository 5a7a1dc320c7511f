/*
 * Builds the dragon's pickup sequence around the dragon the player already rides. The constructor
 * adds a saddle and six body segments after the base's pieces, gives each one a rotation from the
 * dragon, and GetDestinationPos lands each one on the dragon's head or body positions. During the
 * flying phase, Update first counts down the rider's delay and then advances his glide time and
 * the vorizuv countdown, before the base update runs. DrawComponents places the rider between the
 * head and the saddle in either draw order. The state record adds five rider fields after the
 * base's record.
 */
#include "Game/Vehicles/DragonPickupSequence.h"

#include <vector>

#include "Game/Actors/ActorRecord.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "Game/Missions/Interpolation.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Upscale/Upscaler.h"
#include "Game/Vehicles/VehicleDragon.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"

namespace
{
    const char* const SaddleTex = "textures/Characters/Vehicles/dragon/dragonBodySattle.tex";
    const char* const GoldSaddleTex = "textures/Characters/Vehicles/dragonGold/dragonBodySattle.tex";
    const char* const BodyTex = "textures/Characters/Vehicles/dragon/dragonBody.tex";
    const char* const GoldBodyTex = "textures/Characters/Vehicles/dragonGold/dragonBody.tex";
    // The rider waits this long into the flight, then glides to the seat in as long again.
    const float DRAGON_SEQUENCE_RIDER_TIME = 0.13333334f;
    // Counted down only once the rider's delay has run out. While it is above zero, DrawRider
    // passes true as the last argument of DrawTovlo.
    const float DRAGON_SEQUENCE_VORIZUV_TIME = 0.083333336f;

    // Binds the five rider members by reference at byte offsets 0 to 20, four bytes apart.
    // SaveState and LoadState therefore pack and unpack the same 24-byte layout.
    std::vector<ActorRecordField> DragonSequenceFields(_Vector2<float>& position, float& rotation, float& moveTime,
                                                       float& delay, float& vorizuvTime)
    {
        return {RecordField(0, position.x), RecordField(4, position.y), RecordField(8, rotation),
                RecordField(12, moveTime), RecordField(16, delay), RecordField(20, vorizuvTime)};
    }
}

DragonPickupSequence::DragonPickupSequence(VehicleInfo* info)
    : VehiclePickupSequence(info), m_riderPosition(0.0f, 0.0f), m_riderRotation(0.0f), m_riderMoveTime(0.0f),
      m_riderDelay(0.0f), m_vorizuvTime(0.0f), m_golden(false)
{
    // Without a dragon there is nothing to assemble along: the rider fields stay 0.
    VehicleDragon* dragon = RiddenDragon();
    if (!dragon)
        return;
    // Index 0 is the head, and its rotation follows the dragon's head.
    if (!m_components.empty())
        m_components[0].m_rotation = dragon->GetHeadRotation();
    // Golden only when the info names a gold item and the inventory has that item enabled. This
    // one flag picks the gold saddle and body textures here and again in LoadState.
    m_golden = info && info->goldInventoryName[0] &&
               Ombrel::InventoryManager::GetInstance()->IsItemEnabled(info->goldInventoryName);
    VEHICLE_COMPONENT saddle;
    saddle.m_texture = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString(m_golden ? GoldSaddleTex : SaddleTex));
    // The saddle takes the rotation of body piece 0, and later lands on body position 0.
    saddle.m_rotation = dragon->GetBodyPieceRotation(0);
    m_components.push_back(saddle);
    const Ombrel::Texture2DPtr body = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString(m_golden ? GoldBodyTex : BodyTex));
    // k runs from 1 to 6, so the segment at component index k+1 has the rotation of body piece k.
    // It lands on body position k, because GetDestinationPos subtracts one from the index. All six
    // segments share one loaded texture.
    for (int k = 1; k <= BODY_PIECES; ++k)
    {
        VEHICLE_COMPONENT piece;
        piece.m_texture = body;
        piece.m_rotation = dragon->GetBodyPieceRotation(k);
        m_components.push_back(piece);
    }
    // The seat is read once, here. DrawRider glides the rider from the player's live position
    // toward this point.
    m_riderPosition = dragon->GetPlayerPosition();
    m_riderRotation = dragon->GetPlayerRotation();
    m_riderMoveTime = 0.0f;
    // At 60 frames a second the delay, 0.1333 s, runs out after about eight frames. The glide then
    // takes as long again.
    m_riderDelay = DRAGON_SEQUENCE_RIDER_TIME;
    m_vorizuvTime = DRAGON_SEQUENCE_VORIZUV_TIME;
}

DragonPickupSequence::~DragonPickupSequence()
{
    Destroy();
}

VehicleDragon* DragonPickupSequence::RiddenDragon()
{
    // The cast yields null when the player rides any other kind of vehicle.
    return game_work.pPlayer ? dynamic_cast<VehicleDragon*>(game_work.pPlayer->GetVehicle()) : nullptr;
}

void DragonPickupSequence::Update()
{
    // The rider's timers move only while the pieces fly. Once the delay reaches zero, move time
    // grows and the vorizuv time shrinks by the same frame time each update.
    if (m_phase == PHASE_PIECES_FLYING)
    {
        m_riderDelay -= game_work.frameTime;
        if (m_riderDelay <= 0.0f)
        {
            m_riderMoveTime += game_work.frameTime;
            m_vorizuvTime -= game_work.frameTime;
        }
    }
    VehiclePickupSequence::Update();
}

_Vector2<float> DragonPickupSequence::GetDestinationPos(int i)
{
    VehicleDragon* dragon = RiddenDragon();
    // Without a ridden dragon, every piece lands where the base puts it.
    if (!dragon)
        return VehiclePickupSequence::GetDestinationPos(i);
    // Piece 1, the saddle, lands on body position 0, the segments on 1 to 6.
    return i == 0 ? dragon->GetHeadPosition() : dragon->GetBodyPiecePosition(i - 1);
}

void DragonPickupSequence::DrawComponents()
{
    if (IsDrawingComponents())
    {
        // The sequence draws the rider itself: the player shows none of his pieces.
        m_renderFlags = 0;
        // The pieces get both the screen offset and the build offset. The rider gets only the
        // screen offset.
        const _Vector2<float> o = PieceScreenOffset();
        const _Vector2<float> b = PieceBuildOffset();
        const int count = static_cast<int>(m_components.size());
        for (int k = 0; k < count; ++k)
        {
            // With eight components, the reversed order visits indices 7 down to 0. The rider is
            // therefore drawn just after the saddle and before the head. In the forward order he
            // is drawn after the head and before the saddle.
            const int i = m_firstInFront ? count - 1 - k : k;
            // The rider lies between the head (piece 0) and the saddle (piece 1) either way.
            if (i == 1 && !m_firstInFront)
                DrawRider(o);
            DrawPiece(m_components[static_cast<size_t>(i)], m_components[static_cast<size_t>(i)].m_position + b + o);
            if (i == 1 && m_firstInFront)
                DrawRider(o);
        }
    }
    // The flash starts as the last piece lands, so it is drawn after the pieces have gone.
    if (m_flash.IsAnimating())
    {
        // The angle falls by 6 on each drawn frame, so the flash turns at the draw rate. Without a
        // player, the flash is drawn at the origin.
        m_flashAngle -= 6.0f;
        m_flash.Draw(game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f), m_flashAngle,
                     Colour::White, _Vector2<float>(1.0f, 1.0f), false);
    }
}

void DragonPickupSequence::DrawRider(_Vector2<float> o)
{
    Player* player = game_work.pPlayer;
    // Needs the saddle at index 1, because the rider's tilt is taken from it.
    if (!player || m_components.size() < 2)
        return;
    // p is the glide's progress through RIDER_TIME, taken from the move time.
    const float p = GetProgressBetween(m_riderMoveTime, 0.0f, DRAGON_SEQUENCE_RIDER_TIME, true);
    const _Vector2<float> q = player->GetPosition();
    // At p = 0.5 the rider is halfway from the player's position to the seat. He is at half his
    // seat rotation and tilted by a quarter of the saddle's rotation.
    player->DrawTovlo(q.Lerp(m_riderPosition, p) + o, m_riderRotation * p, m_components[1].m_rotation / 2.0f * p,
                      true, m_vorizuvTime > 0.0f);
}

bool DragonPickupSequence::SaveState(Ombrel::File* file)
{
    if (!VehiclePickupSequence::SaveState(file))
        return false;
    // Zero-filled so that any bytes the fields do not cover are written as 0.
    unsigned char record[DRAGON_SAVE_SIZE] = {};
    PackRecord(record,
               DragonSequenceFields(m_riderPosition, m_riderRotation, m_riderMoveTime, m_riderDelay, m_vorizuvTime));
    return file->Write(record, DRAGON_SAVE_SIZE);
}

bool DragonPickupSequence::LoadState(Ombrel::File* file)
{
    // The base's record comes first in the file, so it must be read back before the rider record.
    if (!VehiclePickupSequence::LoadState(file))
        return false;
    unsigned char record[DRAGON_SAVE_SIZE];
    if (!file->Read(record, DRAGON_SAVE_SIZE))
        return false;
    // Overwrites all five rider timers and the seat. m_golden is not in the record, so the
    // reloaded textures follow the value the constructor set.
    UnpackRecord(record,
                 DragonSequenceFields(m_riderPosition, m_riderRotation, m_riderMoveTime, m_riderDelay, m_vorizuvTime));
    // The head keeps the texture the base gave it back.
    for (size_t i = 1; i < m_components.size(); ++i)
        m_components[i].m_texture =
            Ombrel::Simple2DSystem::LoadImage(i == 1 ? (m_golden ? GoldSaddleTex : SaddleTex) : (m_golden ? GoldBodyTex : BodyTex));
    return true;
}
