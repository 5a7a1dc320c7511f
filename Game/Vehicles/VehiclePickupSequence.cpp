/*
 * Plays the vehicle pickup cutscene and keeps its state. A bar opens at m_barY, and the vehicle's
 * icon and name slide in from opposite sides. Then each piece flies from a random point on an
 * ellipse around the origin to the player's head position, each launched one interval after the
 * one before. Each landing bumps the screen, may change m_renderFlags and may seat the player.
 * When the last piece lands, a flash and a shockwave actor start, any pet dog is told, the titles
 * slide out and the bar closes, after which the sequence goes inactive. Update drives the phases,
 * Draw only reads them, and the static streaks and flash are shared by every sequence.
 */
#include "Game/Vehicles/VehiclePickupSequence.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/Interpolation.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/EMPEffect.h"
#include "Game/Upscale/Upscaler.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Math/EngineMath.h"

// Shared by every sequence. LoadContent fills them and UnloadContent empties them, and DrawStreak
// skips an empty streak.
Ombrel::Texture2DPtr VehiclePickupSequence::m_streak1;
Ombrel::Texture2DPtr VehiclePickupSequence::m_streak2;
SpriteFile VehiclePickupSequence::m_flash;

namespace
{
    // Set to 16 on a landing, the bump loses 2.6666667 on each Update, unscaled by time: 13.3,
    // 10.7, 8, 5.3, 2.7, then 0 on the sixth Update, when the offset is cleared.
    const float SEQUENCE_BUMP_SIZE = 16.0f;
    const float SEQUENCE_BUMP_DECAY = 2.6666667f;
    // Phase lengths in seconds, counted down by frameTime in TickPhaseTimer.
    const float SEQUENCE_BAR_TIME = 0.1f;
    const float SEQUENCE_TITLES_TIME = 0.2f;

    // An empty handle measures 0 instead of being dereferenced.
    float SequenceWidth(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    }

    float SequenceHeight(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    }

    _Vector2<float> SequencePlayerPosition()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    }

    // Only a player with a pet dog counts. The dog notifications and the Bird's landing threshold
    // both go through this check.
    bool SequenceHasDog()
    {
        return game_work.pPlayer && game_work.pPlayer->GetPetDog();
    }

    // Copies at most size - 1 bytes and always terminates.
    void SequenceCopyText(char* to, size_t size, const char* from)
    {
        std::snprintf(to, size, "%s", from ? from : "");
    }

    // "<n>" and "<N>" become line breaks; every other byte is kept.
    void SequenceBreakLines(char* to, size_t size, const char* from)
    {
        // Reading from[i + 1] and from[i + 2] never passes the terminator: a terminator at i + 1
        // fails the 'n' test and the && stops there. "A<n>B" becomes "A", a line break and "B".
        // The output stops at size - 1 bytes and is then terminated.
        size_t o = 0;
        for (size_t i = 0; from[i] && o + 1 < size; ++i)
        {
            if (from[i] == '<' && (from[i + 1] == 'n' || from[i + 1] == 'N') && from[i + 2] == '>')
            {
                to[o++] = '\n';
                i += 2;
            }
            else
                to[o++] = from[i];
        }
        to[o] = '\0';
    }

    // Golden: the record names an inventory item and the inventory has it enabled.
    bool SequenceIsGolden(const VehicleInfo* info)
    {
        // An empty name makes the sequence plain without asking the inventory.
        return info && info->goldInventoryName[0] &&
               Ombrel::InventoryManager::GetInstance()->IsItemEnabled(info->goldInventoryName);
    }

    // The build offset of the ridden vehicle, less its head placement for the current frame.
    // The vehicle was built from the same record as the sequence, so its offset is the
    // record's.
    _Vector2<float> SequenceBuildOffset(const VehicleInfo* info)
    {
        Vehicle* vehicle = game_work.pPlayer ? game_work.pPlayer->GetVehicle() : nullptr;
        // With no ridden vehicle, the back pieces get no build offset.
        if (!vehicle)
            return _Vector2<float>(0.0f, 0.0f);
        _Vector2<float> b = info ? info->componentsOffset : _Vector2<float>(0.0f, 0.0f);
        if (HEAD_DATA* head = vehicle->GetHeadData())
            b = b - (head->offset + game_work.pPlayer->GetCurrentHeadOffset());
        return b;
    }

    // The sequence's record, in file order; fillers stay zero.
    std::vector<ActorRecordField> SequenceRecordFields(bool& active, s32& renderFlags, u8& phase, float& phaseTimer,
                                                       char* componentsDir, Colour& streak1, Colour& streak2,
                                                       float& iconX, float& nameX, _Vector2<float>& bumpOffset,
                                                       u16& bumpAngle, float& bumpSize, char* bannerText,
                                                       char* vehicleName, bool& firstInFront, float& scroll1,
                                                       float& scroll2, float& flashAngle, float& barY)
    {
        // SaveState and LoadState both build this list, so a field moved here moves in both. Byte
        // 8 holds the phase, which LoadState checks in the raw record before unpacking. The three
        // texts take 64, 128 and 128 bytes, at offsets 16, 112 and 240.
        return {RecordFlag(0, active),
                RecordField(4, renderFlags),
                RecordField(8, phase),
                RecordField(12, phaseTimer),
                ActorRecordField{16, componentsDir, 64, false},
                RecordField(80, streak1),
                RecordField(84, streak2),
                RecordField(88, iconX),
                RecordField(92, nameX),
                RecordField(96, bumpOffset.x),
                RecordField(100, bumpOffset.y),
                RecordField(104, bumpAngle),
                RecordField(108, bumpSize),
                ActorRecordField{112, bannerText, 128, false},
                ActorRecordField{240, vehicleName, 128, false},
                RecordFlag(368, firstInFront),
                RecordField(372, scroll1),
                RecordField(376, scroll2),
                RecordField(380, flashAngle),
                RecordField(384, barY)};
    }

    // One piece's record; its texture slot (offset 0) is written as 0.
    std::vector<ActorRecordField> SequenceComponentFields(VehiclePickupSequence::VEHICLE_COMPONENT& c)
    {
        // Offsets run from 4 to 52 in steps of 4. The textures are not part of the record, and
        // LoadState reloads them by path.
        return {RecordField(4, c.m_start.x),       RecordField(8, c.m_start.y),     RecordField(12, c.m_destination.x),
                RecordField(16, c.m_destination.y), RecordField(20, c.m_position.x), RecordField(24, c.m_position.y),
                RecordField(28, c.m_rotation),      RecordField(32, c.m_flightTime), RecordFlag(36, c.m_inFront),
                RecordField(40, c.m_u0),            RecordField(44, c.m_u1),         RecordField(48, c.m_v0),
                RecordField(52, c.m_v1)};
    }
}

VehiclePickupSequence::VehiclePickupSequence(VehicleInfo* info)
    : m_streak1Colour(Colour::Red), m_streak2Colour(Colour::Red), m_iconX(0.0f), m_nameX(0.0f), m_streak1Scroll(0.0f),
      m_streak2Scroll(0.0f), m_flashAngle(0.0f), m_barY(-64.0f), m_bumpOffset(0.0f, 0.0f), m_bumpAngle(0),
      m_bumpSize(0.0f), m_bannerText(), m_vehicleName(), m_banner(nullptr), m_landedCount(0), m_active(true),
      m_renderFlags(7), m_firstInFront(false), m_phase(PHASE_BAR_OPENING), m_phaseTimer(SEQUENCE_BAR_TIME),
      m_componentsDir(), m_info(info)
{
    // Both titles start 64 pixels beyond the half-screen edge. With a screen 480 wide, the icon
    // starts at -304 and the name at 304.
    const float w = game_work.screenSize.x;
    m_iconX = -(w / 2.0f + 64.0f);
    m_nameX = w / 2.0f + 64.0f;

    char iconDir[64];
    const char* bannerSource = "'DIR OVIDOVO";
    if (info)
    {
        // Golden pieces come from the gold directory, while the icon is read from the plain one.
        SequenceCopyText(m_componentsDir, sizeof m_componentsDir,
                         SequenceIsGolden(info) ? info->goldComponentsDir : info->componentsDir);
        SequenceCopyText(iconDir, sizeof iconDir, info->componentsDir);
        bannerSource = info->displayName;
        SequenceCopyText(m_vehicleName, sizeof m_vehicleName, info->vehicleName);
        m_streak1Colour = info->streak1Colour;
        m_streak2Colour = info->streak2Colour;
        m_firstInFront = info->sequenceFirstFront;
        // Only a record supplies a bar texture. Without one, Draw returns at once and nothing of
        // the sequence is shown, though Update still runs the phases.
        m_barTexture = Ombrel::Simple2DSystem::LoadImage(info->sequenceBarPath);
    }
    else
    {
        // Without a record, the sequence falls back to the mech's pieces and name.
        SequenceCopyText(m_componentsDir, sizeof m_componentsDir, "mech");
        SequenceCopyText(iconDir, sizeof iconDir, "mech");
        SequenceCopyText(m_vehicleName, sizeof m_vehicleName, "Mech");
    }

    // The bar goes below the player when it fits there, else to the top half.
    if (m_barTexture && game_work.pPlayer)
    {
        const float h = SequenceHeight(m_barTexture);
        const float y = game_work.pPlayer->GetPosition().y;
        // Worked with a bar 80 high, from the starting m_barY of -64. A player at y 0 gives 64,
        // under 80, so the bar moves to -80. A player at y -120 gives -56; the bar would go to
        // -200, which is under -100, so it goes to 64 instead. A player at y 50 gives 114 and
        // leaves it at -64.
        if (y - m_barY < h)
        {
            m_barY = y - h;
            if (m_barY < -100.0f)
                m_barY = 64.0f;
        }
    }

    // Line-break markers are resolved before the banner text is set. Without a record, the fixed
    // fallback text is used.
    SequenceBreakLines(m_bannerText, sizeof m_bannerText, bannerSource);
    m_banner = new Ombrel::BakedStringBox(game_work.pFont, 26.0f, static_cast<int>(w / 2.0f), 65, Ombrel::ALIGN_CENTRE,
                                          2, 13);
    m_banner->SetStroke(2.0f, Colour::Black);
    m_banner->SetGradient(Colour(218, 218, 218, 255), Colour(181, 186, 198, 255), false);
    m_banner->SetText(m_bannerText);

    char path[160];
    std::snprintf(path, sizeof path, "textures/Characters/Vehicles/Components/%s/Icon.tex", iconDir);
    m_iconTexture = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString(path));

    // Pieces are loaded here before any saved state is known, and LoadState later replaces this
    // list.
    m_components = NumberedPieces("Component");

    // The shared flash is stopped so that one left playing from an earlier sequence does not show,
    // since DrawComponents draws it only while it animates.
    m_flash.StopAnimation();
    if (SequenceHasDog())
        game_work.pPlayer->GetPetDog()->VehiclePickupSequenceStarted();
}

VehiclePickupSequence::~VehiclePickupSequence()
{
    Destroy();
}

void VehiclePickupSequence::Destroy()
{
    // Drops this sequence's texture handles. The banner is nulled after the delete, so a later
    // call from the destructor deletes nothing a second time.
    m_barTexture = nullptr;
    m_iconTexture = nullptr;
    m_components.clear();
    delete m_banner;
    m_banner = nullptr;
}

void VehiclePickupSequence::LoadContent()
{
    m_streak1 = Ombrel::Simple2DSystem::LoadImage("textures/Vehicles/bar_streek01.tex");
    m_streak2 = Ombrel::Simple2DSystem::LoadImage("textures/Vehicles/bar_streek02.tex");
    m_flash.Init("textures/Effects/flash.xml", 0);
}

void VehiclePickupSequence::UnloadContent()
{
    m_streak1 = nullptr;
    m_streak2 = nullptr;
    m_flash.Destroy();
}

std::vector<VehiclePickupSequence::VEHICLE_COMPONENT> VehiclePickupSequence::NumberedPieces(const char* name) const
{
    std::vector<VEHICLE_COMPONENT> pieces;
    char path[160];
    // Numbers count from 1 and stop at the first missing file. Component1, Component2 and
    // Component4 yield two pieces, and no Component1 yields none.
    for (long k = 1;; ++k)
    {
        ComponentPath(path, sizeof path, name, k);
        if (!Ombrel::File::Exists(path, 0))
            return pieces;
        VEHICLE_COMPONENT piece;
        piece.m_texture = Ombrel::Simple2DSystem::LoadImage(path);
        pieces.push_back(piece);
    }
}

void VehiclePickupSequence::ReloadPetPieces()
{
    char path[160];
    long n = 0;
    // Only front pieces are reloaded, numbered by their order among front pieces: the second front
    // piece takes PetComponent2 whatever its index in the list.
    for (VEHICLE_COMPONENT& piece : m_components)
        if (piece.m_inFront)
        {
            ComponentPath(path, sizeof path, "PetComponent", ++n);
            piece.m_texture = Ombrel::Simple2DSystem::LoadImage(path);
        }
}

void VehiclePickupSequence::ComponentPath(char* path, size_t size, const char* name, long n) const
{
    // For the directory mech, the name Component and n 3, the path ends in
    // Components/mech/Component3.tex.
    std::snprintf(path, size, "textures/Characters/Vehicles/Components/%s/%s%ld.tex", m_componentsDir, name, n);
}

float VehiclePickupSequence::WrapStreak(float x, float width)
{
    // Keeps a strip position between -1.5 and 1.5 widths, carrying the overshoot to the other end
    // plus one pixel. With width 100, 160 becomes -141 and -160 becomes 141.
    const float lo = -1.5f * width;
    const float hi = 1.5f * width;
    if (x > hi)
        return lo + (x - (hi + 1.0f));
    if (x < lo)
        return (hi + 1.0f) - (lo - x);
    return x;
}

bool VehiclePickupSequence::TickPhaseTimer()
{
    // The timer may go below zero. Each phase that sees it end sets a new one, while PIECES_FLYING
    // ignores the result and ends on its pieces instead.
    m_phaseTimer -= game_work.frameTime;
    return m_phaseTimer <= 0.0f;
}

void VehiclePickupSequence::Update()
{
    if (!m_active)
        return;
    Player* player = game_work.pPlayer;
    if (player && player->GetVorizuvEffect())
        player->GetVorizuvEffect()->Update(player, false);
    m_flash.Update(0.0f);
    // The streaks scroll a fixed 4 and 20 pixels per Update, not per second.
    m_streak1Scroll = WrapStreak(m_streak1Scroll + 4.0f, SequenceWidth(m_streak1));
    m_streak2Scroll = WrapStreak(m_streak2Scroll + 20.0f, SequenceWidth(m_streak2));
    BumpUpdate();

    const float w = game_work.screenSize.x;
    const float h = game_work.screenSize.y;
    const float edge = w / 2.0f + 64.0f;
    const float n = static_cast<float>(m_components.size());
    switch (m_phase)
    {
    case PHASE_BAR_OPENING:
        if (TickPhaseTimer())
        {
            m_phase = PHASE_TITLES_IN;
            m_phaseTimer = SEQUENCE_TITLES_TIME;
        }
        break;
    case PHASE_TITLES_IN:
    {
        const bool over = TickPhaseTimer();
        // p runs from 0 to 1 as the timer counts down. With edge 304, the icon moves from -304 to
        // -128 and the name from 304 to 90.
        const float p = 1.0f - GetProgressBetween(m_phaseTimer, 0.0f, SEQUENCE_TITLES_TIME, true);
        m_iconX = (edge - 128.0f) * p - edge;
        m_nameX = edge + (90.0f - edge) * p;
        if (!over)
            break;
        m_phase = PHASE_PIECES_FLYING;
        // The timer covers the last launch plus one flight. It only paces the title drift, because
        // the phase ends when every piece has landed.
        m_phaseTimer = n * LAUNCH_INTERVAL + FLIGHT_TIME;
        for (size_t j = 0; j < m_components.size(); ++j)
        {
            // A negative flight time is the wait before launch. Piece 2 sits out two intervals and
            // stays at its start point until its time passes 0.
            m_components[j].m_flightTime = static_cast<float>(j) * -LAUNCH_INTERVAL;
            const _Vector2<float> destination = GetDestinationPos(static_cast<int>(j));
            VEHICLE_COMPONENT& piece = m_components[j];
            piece.m_destination = destination;
            // Each start lies on an ellipse with radii w and h around the origin, at a
            // whole-degree angle from 0 to 359.
            const float a = MathHelper::DegreesToRads(static_cast<float>(MathHelper::mt.genrand_int31() % 360));
            piece.m_start = _Vector2<float>(std::sin(a) * w, std::cos(a) * h);
            piece.m_position = piece.m_start;
        }
        break;
    }
    case PHASE_PIECES_FLYING:
    {
        TickPhaseTimer();
        const float p = 1.0f - GetProgressBetween(m_phaseTimer, 0.0f, n * LAUNCH_INTERVAL + FLIGHT_TIME, true);
        // The titles drift 32 pixels toward each other over the flights: the icon from -128 to -96
        // and the name from 90 to 58.
        m_iconX = p * 32.0f - 128.0f;
        m_nameX = p * -32.0f + 90.0f;
        bool all = true;
        for (VEHICLE_COMPONENT& piece : m_components)
        {
            // Comparing progress before and after this frame's advance finds the landing frame, so
            // a piece counts as landed only on the frame it reaches 1.
            const float before = GetProgressBetween(piece.m_flightTime, 0.0f, FLIGHT_TIME, true);
            const float t = piece.m_flightTime + game_work.frameTime;
            // Clamped to exactly FLIGHT_TIME, the value LoadState looks for when it recounts
            // landed pieces.
            piece.m_flightTime = t < FLIGHT_TIME ? t : FLIGHT_TIME;
            const float after = GetProgressBetween(piece.m_flightTime, 0.0f, FLIGHT_TIME, true);
            piece.m_position = piece.m_start + (piece.m_destination - piece.m_start) * after;
            if (after < 1.0f)
                all = false;
            else if (before < 1.0f)
            {
                ++m_landedCount;
                BumpScreen(piece.m_destination - piece.m_start);
                // While IsDrawingComponents holds, the player stays put. After it turns false,
                // each landing moves the player into the seat.
                if (!IsDrawingComponents())
                    TeleportPlayer();
            }
        }
        // With no pieces every check passes, so the phase ends on its first Update.
        if (!all)
            break;
        m_phase = PHASE_TITLES_OUT;
        m_phaseTimer = SEQUENCE_TITLES_TIME;
        m_flash.PlayFirstAnim();
        // The shockwave actor is placed at the player and advanced by the loop at the end of
        // Update. A failed Create only skips it.
        if (Actor* wave = ActorManager::Instance()->Create(17))
        {
            wave->Init(nullptr);
            wave->SetPosition(SequencePlayerPosition());
        }
        if (SequenceHasDog())
            player->GetPetDog()->VehiclePickupSequenceFinished();
        break;
    }
    case PHASE_TITLES_OUT:
    {
        // p is taken before the tick, so the first frame of this phase uses the full timer. The
        // icon leaves from -96 out to edge, and the name from 58 out to -edge.
        const float p = 1.0f - GetProgressBetween(m_phaseTimer, 0.0f, SEQUENCE_TITLES_TIME, true);
        m_iconX = (edge + 96.0f) * p - 96.0f;
        m_nameX = (-58.0f - edge) * p + 58.0f;
        if (TickPhaseTimer())
        {
            m_phase = PHASE_BAR_CLOSING;
            m_phaseTimer = SEQUENCE_BAR_TIME;
        }
        break;
    }
    case PHASE_BAR_CLOSING:
        if (TickPhaseTimer())
        {
            m_phase = PHASE_FINISHED;
            m_phaseTimer = 0.0f;
            // From here on, Update returns at once and Draw draws nothing.
            m_active = false;
        }
        break;
    default:
        break;
    }

    // The level does not run during the sequence, so its shockwave is moved on here.
    List<Actor*>::Iterator it;
    for (long i = 0; Actor* wave = ActorManager::Instance()->GetActor(17, i, &it); ++i)
        static_cast<EMPEffect*>(wave)->UpdateEMP();
}

void VehiclePickupSequence::BumpUpdate()
{
    m_bumpSize -= SEQUENCE_BUMP_DECAY;
    if (m_bumpSize > 0.0f)
        m_bumpOffset = _Vector2<float>(Math::SinIdx(m_bumpAngle) * m_bumpSize, Math::CosIdx(m_bumpAngle) * m_bumpSize);
    else
        m_bumpOffset = _Vector2<float>(0.0f, 0.0f);
}

void VehiclePickupSequence::BumpScreen(_Vector2<float> direction)
{
    m_bumpSize = SEQUENCE_BUMP_SIZE;
    m_bumpAngle = Math::Atan2Idx(direction.x, direction.y);

    const s32 c = m_landedCount;
    const s32 n = static_cast<s32>(m_components.size());
    // Each named vehicle shows or hides parts through m_renderFlags as pieces land, and other
    // names keep their flags. Gravity Suit clears one step per landing: starting from 7, bit 2
    // goes first, then bits 4 and 1 together, leaving 0.
    if (!std::strcmp(m_vehicleName, "Gravity Suit"))
    {
        if (m_renderFlags & 2)
            m_renderFlags &= ~2;
        else if (m_renderFlags & 4)
            m_renderFlags &= ~5;
        else if (m_renderFlags & 1)
            m_renderFlags &= ~1;
    }
    else if (!std::strcmp(m_vehicleName, "Mech"))
        m_renderFlags = c > 1 ? 2 : 7;
    else if (!std::strcmp(m_vehicleName, "Roz Ari Red"))
        m_renderFlags = c > 1 ? 2 : 6;
    else if (!std::strcmp(m_vehicleName, "Teleporter"))
    {
        // The Teleporter clears bit 1 only when the landed count reaches the piece count.
        if (c == n)
            m_renderFlags &= ~1;
    }
    else if (!std::strcmp(m_vehicleName, "Dragon"))
        m_renderFlags = 0;
    else if (!std::strcmp(m_vehicleName, "Bird"))
        m_renderFlags = c >= (SequenceHasDog() ? 4 : 2) ? 2 : 7;

    // Runs after the landing piece's time is clamped, so the last landing sees every piece done
    // and plays the finishing sound.
    bool allLanded = true;
    for (const VEHICLE_COMPONENT& piece : m_components)
        if (GetProgressBetween(piece.m_flightTime, 0.0f, FLIGHT_TIME, true) < 1.0f)
            allLanded = false;
    if (game_work.pSound)
    {
        if (allLanded)
            game_work.pSound->PlayEffect(51);
        else
            game_work.pSound->PlayEffect(48, 50);
    }
}

_Vector2<float> VehiclePickupSequence::GetDestinationPos(int)
{
    if (!game_work.pPlayer)
        return _Vector2<float>(0.0f, 0.0f);
    // Every piece gets the same destination, the player's position less the head offset. The index
    // is not used, and without a player the destination is the origin.
    return game_work.pPlayer->GetPosition() - game_work.pPlayer->GetCurrentHeadOffset();
}

void VehiclePickupSequence::InsertBeforeLast(const VEHICLE_COMPONENT& piece)
{
    // On an empty list the piece is appended.
    m_components.insert(m_components.empty() ? m_components.end() : m_components.end() - 1, piece);
}

const OffsetXMLData::OFFSET_XML_INFO* VehiclePickupSequence::LandOnDogMount(
    int i, OffsetXMLData::OFFSET_XML_INFO* (RobotDog::*mount)(), _Vector2<float>& at)
{
    RobotDog* dog = game_work.pPlayer ? game_work.pPlayer->GetPetDog() : nullptr;
    // An index out of range, a piece not in front, or a missing dog returns null before the member
    // pointer is called on the dog.
    if (i < 0 || static_cast<size_t>(i) >= m_components.size() || !m_components[static_cast<size_t>(i)].m_inFront ||
        !dog)
        return nullptr;
    return LandOnDogMount(i, (dog->*mount)(), at);
}

const OffsetXMLData::OFFSET_XML_INFO* VehiclePickupSequence::LandOnDogMount(
    int i, const OffsetXMLData::OFFSET_XML_INFO* entry, _Vector2<float>& at)
{
    RobotDog* dog = game_work.pPlayer ? game_work.pPlayer->GetPetDog() : nullptr;
    if (i < 0 || static_cast<size_t>(i) >= m_components.size() || !m_components[static_cast<size_t>(i)].m_inFront ||
        !dog || !entry)
        return nullptr;
    // The rotation is the dog's less the mount's, and the position written through at is the dog's
    // plus the mount offset and the level offset. Every null return leaves both untouched.
    m_components[static_cast<size_t>(i)].m_rotation = dog->GetRotation() - entry->current.rotation;
    const _Vector2<float> level = game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    at = dog->GetPosition() + entry->current.offset + level;
    return entry;
}

void VehiclePickupSequence::TeleportPlayer()
{
    Player* player = game_work.pPlayer;
    Vehicle* vehicle = player ? player->GetVehicle() : nullptr;
    // Nothing to seat the player in.
    if (!vehicle)
        return;
    const _Vector2<float> head = player->GetCurrentHeadOffset();
    // When head data exists, the two head terms cancel, leaving the position less the render
    // offset less the head data's offset. Without head data, the current head offset is added.
    _Vector2<float> p = player->GetPosition() - vehicle->GetRenderOffset() + head;
    if (HEAD_DATA* data = vehicle->GetHeadData())
        p = p - (data->offset + head);
    if (!std::strcmp(m_vehicleName, "Teleporter"))
        p = p + _Vector2<float>(0.0f, -8.0f);
    player->SetPosition(p);
}

void VehiclePickupSequence::DrawStreak(Ombrel::Texture2DPtr& texture, float scroll, Colour colour, float height)
{
    if (!texture)
        return;
    const float w = SequenceWidth(texture);
    float x = scroll;
    // Draws three copies, each placed one width on from the last and wrapped by the same rule as
    // the scroll.
    for (int i = 0; i < 3; ++i)
    {
        // height is the bar's current height, so the streaks open and close with it.
        Ombrel::Simple2DSystem::DrawSprite(texture, _Vector2<float>(x, m_barY), _Vector2<float>(w, height), 0.0f, 1.0f,
                                           0.0f, 1.0f, colour);
        x = WrapStreak(x + w, w);
    }
}

void VehiclePickupSequence::DrawStreak1(float height)
{
    DrawStreak(m_streak1, m_streak1Scroll, m_streak1Colour, height);
}

void VehiclePickupSequence::DrawStreak2(float height)
{
    DrawStreak(m_streak2, m_streak2Scroll, m_streak2Colour, height);
}

void VehiclePickupSequence::Draw()
{
    if (!m_active || !m_barTexture)
        return;
    const float w = game_work.screenSize.x;
    const float bar = SequenceHeight(m_barTexture);
    float b = bar;
    // The bar grows from 0 to full height while opening and shrinks back while closing. Icon and
    // banner are drawn only in the phases in between.
    if (m_phase == PHASE_BAR_OPENING)
        b = bar * (1.0f - GetProgressBetween(m_phaseTimer, 0.0f, SEQUENCE_BAR_TIME, true));
    else if (m_phase == PHASE_BAR_CLOSING)
    {
        // Pieces are drawn before the bar, so the bar and titles cover them.
        DrawComponents();
        b = bar * GetProgressBetween(m_phaseTimer, 0.0f, SEQUENCE_BAR_TIME, true);
    }
    else if (m_phase == PHASE_PIECES_FLYING || m_phase == PHASE_TITLES_OUT)
        DrawComponents();
    else if (m_phase != PHASE_TITLES_IN)
        return;

    Ombrel::Simple2DSystem::DrawSprite(m_barTexture, _Vector2<float>(0.0f, m_barY), _Vector2<float>(w, b));
    DrawStreak1(b);
    DrawStreak2(b);
    if (m_phase == PHASE_BAR_OPENING || m_phase == PHASE_BAR_CLOSING)
        return;

    // A missing icon is left out rather than drawn from an empty handle.
    if (m_iconTexture)
    {
        const _Vector2<float> size(SequenceWidth(m_iconTexture), SequenceHeight(m_iconTexture));
        // An icon 128 wide is not shifted, and one 160 wide is moved 24 pixels left.
        const float iconX = m_iconX + (size.x - 128.0f) * -0.75f;
        Ombrel::Simple2DSystem::DrawSprite(m_iconTexture, _Vector2<float>(iconX, m_barY), size);
    }
    if (m_banner)
    {
        // The banner goes a quarter screen to the left of m_nameX, 31.2 from m_barY.
        m_banner->SetTranslation(_Vector3<float>(m_nameX - w / 4.0f, m_barY + 31.2f, 0.0f), false);
        m_banner->Draw(1.0f, 0.0f, true);
    }
}

void VehiclePickupSequence::DrawComponents()
{
    // The flash starts as the last piece lands, so it is drawn after the pieces have gone.
    if (IsDrawingComponents())
        DrawFlyingPieces();
    if (m_flash.IsAnimating())
    {
        // Turns by 6 per Draw call, unscaled by time.
        m_flashAngle -= 6.0f;
        m_flash.Draw(SequencePlayerPosition(), m_flashAngle, Colour::White, _Vector2<float>(1.0f, 1.0f), false);
    }
}

_Vector2<float> VehiclePickupSequence::PieceScreenOffset()
{
    Level* level = game_work.pLevel;
    const _Vector2<float> shake = level ? level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    // The level shake plus only the vertical level offset.
    return _Vector2<float>(shake.x, shake.y + (level ? level->GetOffset().y : 0.0f));
}

_Vector2<float> VehiclePickupSequence::PieceBuildOffset() const
{
    return SequenceBuildOffset(m_info);
}

void VehiclePickupSequence::DrawPiece(const VEHICLE_COMPONENT& piece, _Vector2<float> at)
{
    // Skipped rather than drawn from an empty handle.
    if (!piece.m_texture)
        return;
    Ombrel::Texture2DPtr texture = piece.m_texture;
    // The drawn size follows the texture range: a piece using half the width of a 64-wide texture
    // draws 32 wide.
    const _Vector2<float> size(SequenceWidth(texture) * (piece.m_u1 - piece.m_u0),
                               SequenceHeight(texture) * (piece.m_v1 - piece.m_v0));
    Ombrel::Simple2DSystem::DrawSprite(texture, at, size, piece.m_rotation, piece.m_u0, piece.m_u1, piece.m_v0,
                                       piece.m_v1);
}

void VehiclePickupSequence::DrawFlyingPieces()
{
    const _Vector2<float> o = PieceScreenOffset();
    const _Vector2<float> b = PieceBuildOffset();

    const int count = static_cast<int>(m_components.size());
    // Back pieces go first, so front pieces draw over them, and m_firstInFront reverses the order
    // within each pass. Only back pieces take the build offset.
    for (const bool inFront : {false, true})
        for (int k = 0; k < count; ++k)
        {
            VEHICLE_COMPONENT& piece = m_components[static_cast<size_t>(m_firstInFront ? count - 1 - k : k)];
            if (piece.m_inFront == inFront)
                DrawPiece(piece, piece.m_position + o + (inFront ? _Vector2<float>(0.0f, 0.0f) : b));
        }
}

bool VehiclePickupSequence::SaveState(Ombrel::File* file)
{
    // Zeroed so the filler bytes between fields are written as 0.
    unsigned char record[SAVE_RECORD_SIZE] = {};
    PackRecord(record, SequenceRecordFields(m_active, m_renderFlags, m_phase, m_phaseTimer, m_componentsDir,
                                            m_streak1Colour, m_streak2Colour, m_iconX, m_nameX, m_bumpOffset,
                                            m_bumpAngle, m_bumpSize, m_bannerText, m_vehicleName, m_firstInFront,
                                            m_streak1Scroll, m_streak2Scroll, m_flashAngle, m_barY));
    if (!file || !file->Write(record, SAVE_RECORD_SIZE))
        return false;
    // The layout is the fixed record, a piece count, then one record per piece. A failed write
    // stops at once and leaves what was already written.
    const u32 count = static_cast<u32>(m_components.size());
    if (!ActorWrite(file, count))
        return false;
    for (const VEHICLE_COMPONENT& piece : m_components)
    {
        // The texture range is always saved whole.
        VEHICLE_COMPONENT saved;
        saved.m_start = piece.m_start;
        saved.m_destination = piece.m_destination;
        saved.m_position = piece.m_position;
        saved.m_rotation = piece.m_rotation;
        saved.m_flightTime = piece.m_flightTime;
        saved.m_inFront = piece.m_inFront;
        unsigned char bytes[COMPONENT_RECORD_SIZE] = {};
        PackRecord(bytes, SequenceComponentFields(saved));
        if (!file->Write(bytes, COMPONENT_RECORD_SIZE))
            return false;
    }
    return true;
}

bool VehiclePickupSequence::LoadState(Ombrel::File* file)
{
    // Everything is read before anything is taken, so a failed restore changes nothing.
    unsigned char record[SAVE_RECORD_SIZE];
    u32 count = 0;
    // A count above MAX_SAVED_COMPONENTS is refused before any vector is sized from it.
    if (!file || !file->Read(record, SAVE_RECORD_SIZE) || !ActorRead(file, count) || count > MAX_SAVED_COMPONENTS)
        return false;
    std::vector<VEHICLE_COMPONENT> pieces(count);
    for (VEHICLE_COMPONENT& piece : pieces)
    {
        unsigned char bytes[COMPONENT_RECORD_SIZE];
        if (!file->Read(bytes, COMPONENT_RECORD_SIZE))
            return false;
        UnpackRecord(bytes, SequenceComponentFields(piece));
    }
    // A phase the timeline does not know would never end the task.
    if (record[8] > PHASE_BAR_CLOSING)
        return false;

    // m_active and m_renderFlags come back from the record, so a restored sequence shows the same
    // parts in the same phase.
    UnpackRecord(record, SequenceRecordFields(m_active, m_renderFlags, m_phase, m_phaseTimer, m_componentsDir,
                                              m_streak1Colour, m_streak2Colour, m_iconX, m_nameX, m_bumpOffset,
                                              m_bumpAngle, m_bumpSize, m_bannerText, m_vehicleName, m_firstInFront,
                                              m_streak1Scroll, m_streak2Scroll, m_flashAngle, m_barY));
    // Saved texts may lack their terminator.
    m_componentsDir[sizeof m_componentsDir - 1] = '\0';
    m_bannerText[sizeof m_bannerText - 1] = '\0';
    m_vehicleName[sizeof m_vehicleName - 1] = '\0';
    if (m_banner)
        m_banner->SetText(m_bannerText);

    long fileNumber = 0;
    char path[160];
    // Only back pieces get their textures back, numbered by their order among back pieces. Front
    // pieces and missing files stay empty, and DrawPiece skips them.
    for (VEHICLE_COMPONENT& piece : pieces)
    {
        if (piece.m_inFront)
            continue;
        ComponentPath(path, sizeof path, "Component", ++fileNumber);
        if (Ombrel::File::Exists(path, 0))
            piece.m_texture = Ombrel::Simple2DSystem::LoadImage(path);
    }
    // The old pieces are dropped only after every read has succeeded.
    m_components.swap(pieces);

    // The landed count is not saved: the pieces that had landed are counted again, so that
    // a sequence saved after a landing still seats the rider.
    m_landedCount = 0;
    for (const VEHICLE_COMPONENT& piece : m_components)
        if (piece.m_flightTime == FLIGHT_TIME)
            ++m_landedCount;
    return true;
}
