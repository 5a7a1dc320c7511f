/*
 * Keeps a sector sign at its level position, marks it visible while its x plus the level offset is
 * within reach of the screen, and kills it once it is past the left edge. Init and LoadState both
 * end in ShowSector, which picks the held frame from the sector number. The 20-byte record holds
 * the sign's own fields and position but not the sprite's playback state; ShowSector rebuilds
 * that.
 */
#include "Game/Actors/SectorNumbers.h"

#include <cstddef>

#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"

namespace
{
    // Four one-byte fields come first, putting width at 4, the hash at 8 and x at 12, as the
    // assertions check.
    struct SECTOR_NUMBERS_SAVE_INFO
    {
        u8 idleFrameCount;
        u8 priority;
        u8 sectorNumber;
        u8 pad;
        s32 width;
        u32 textureHash;
        float x, y;
    };
    static_assert(sizeof(SECTOR_NUMBERS_SAVE_INFO) == SectorNumbers::RECORD_SIZE, "the sign's record is 20 bytes");
    static_assert(offsetof(SECTOR_NUMBERS_SAVE_INFO, x) == 12, "the sign's record keeps its layout");
}

SectorNumbers::SectorNumbers()
    : Actor(10), m_idleFrameCount(0), m_priority(0), m_sectorNumber(0), m_width(0), m_textureHash(0)
{
}

SectorNumbers::~SectorNumbers()
{
    Destroy();
}

// Sectors 0 and 1 both show frame 0, sector 5 shows frame 4, and every sector from 16 on shows
// frame 15.
u8 SectorNumbers::FrameForSector(u8 sector)
{
    if (sector <= 1)
        return 0;
    return sector - 1 <= 15 ? static_cast<u8>(sector - 1) : 15;
}

void SectorNumbers::ShowSector()
{
    // Drawn five above its template priority.
    m_file.SetDrawPriority(m_priority + 5);
    m_file.PlayAnim(0, FrameForSector(m_sectorNumber));
}

void SectorNumbers::Init(ActorTemplate* tmpl)
{
    m_sectorNumber = 0;
    const objectInfo* def = tmpl ? static_cast<const objectInfo*>(tmpl->pointer) : nullptr;
    if (!def)
        return;
    m_textureHash = def->textureInfo.textureHash;
    m_file.Init(def->textureInfo.spriteFile);
    m_idleFrameCount = def->idleFrameCount;
    m_width = def->width;
    m_priority = static_cast<u8>(tmpl->value);
    // A negative sector becomes 0; larger values are narrowed to a byte.
    m_sectorNumber = tmpl->value2 < 0 ? 0 : static_cast<u8>(tmpl->value2);
    ShowSector();
}

void SectorNumbers::Destroy()
{
    m_file.Destroy();
}

void SectorNumbers::Update(Game&)
{
    const float w = game_work.screenSize.x;
    const float x = m_position.x + (game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f);
    // Half of the screen width plus the sign's width, truncated, e.g. (480 + 64) / 2 = 272.
    const float reach = static_cast<float>(static_cast<int>((w + static_cast<float>(m_width)) / 2.0f));
    m_onScreen = -reach <= x && x <= reach;
    if (!m_onScreen && x < -(w / 2.0f + 64.0f) && !game_work.rewinding)
        m_killed = true;
}

void SectorNumbers::Draw(Game&)
{
    if (!m_onScreen)
        return;
    const _Vector2<float> p =
        m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    m_file.Draw(p, 0.0f, LevelGeneration::GetSectorColour(m_sectorNumber), _Vector2<float>(1.0f, 1.0f), false);
}

bool SectorNumbers::SaveState(Ombrel::File* file)
{
    SECTOR_NUMBERS_SAVE_INFO info = {};
    info.idleFrameCount = m_idleFrameCount;
    info.priority = m_priority;
    info.sectorNumber = m_sectorNumber;
    info.width = m_width;
    info.textureHash = m_textureHash;
    info.x = m_position.x;
    info.y = m_position.y;
    return ActorWrite(file, info);
}

bool SectorNumbers::LoadState(Ombrel::File* file)
{
    SECTOR_NUMBERS_SAVE_INFO info;
    if (!ActorRead(file, info))
        return false;
    m_idleFrameCount = info.idleFrameCount;
    m_priority = info.priority;
    m_sectorNumber = info.sectorNumber;
    m_width = info.width;
    m_textureHash = info.textureHash;
    m_position = _Vector2<float>(info.x, info.y);
    // The sprite is found again by its saved hash, and a sign without one is killed. The record
    // has been read in full either way, so the load still returns true.
    if (SpriteFile* sprite = LevelGeneration::GetObjectSpriteFile(m_textureHash))
    {
        m_file.Init(sprite);
        ShowSector();
    }
    else
        m_killed = true;
    return true;
}
