#pragma once
// The sector sign on the laboratory wall (type 10): one held frame of a sprite, chosen by
// the sector number and tinted with the sector's colour.

#include "Game/Actors/Actor.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Types/Types.h"

class SectorNumbers : public Actor
{
public:
    static constexpr u32 RECORD_SIZE = 20;

    SectorNumbers();
    ~SectorNumbers() override;

    // The template's first integer is the priority, its second the sector and its pointer
    // the sign's definition; the position is set afterwards.
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    // A sign whose sprite is no longer loaded comes back killed.
    bool LoadState(Ombrel::File* file) override;

    u8 GetSectorNumber() const { return m_sectorNumber; }
    // The sprite's frame shown for a sector: sector - 1, from 0 to 15.
    static u8 FrameForSector(u8 sector);
    const SpriteFile& GetSprite() const { return m_file; }

protected:
    void ShowSector();

    SpriteFile m_file;
    u8 m_idleFrameCount;
    u8 m_priority;
    u8 m_sectorNumber;
    s32 m_width;
    u32 m_textureHash;
};
