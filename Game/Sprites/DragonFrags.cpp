/*
 * Builds and restores the dragon's wreck. Init chooses the golden or normal texture table from the
 * template, adds one piece per body segment in table order, then sets up the throw from the
 * template's angle and scale or the defaults. Its record is the base class's followed by one
 * golden byte. On load, the textures are rebuilt: segment pieces from the table and later pieces
 * from NamedFragTexture.
 */
#include "Game/Sprites/DragonFrags.h"

#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
#include "Source/Display/Simple2DSystem.h"

const char* const DragonFrags::normalFrags[SEGMENTS] = {
    "textures/Characters/Vehicles/dragon/dragonBodySattle.tex", "textures/Characters/Vehicles/dragon/dragonBody.tex",
    "textures/Characters/Vehicles/dragon/dragonBody.tex",       "textures/Characters/Vehicles/dragon/dragonBody.tex",
    "textures/Characters/Vehicles/dragon/dragonBody.tex",       "textures/Characters/Vehicles/dragon/dragonBody.tex"};
const char* const DragonFrags::goldenFrags[SEGMENTS] = {
    "textures/Characters/Vehicles/dragonGold/dragonBodySattle.tex",
    "textures/Characters/Vehicles/dragonGold/dragonBody.tex",
    "textures/Characters/Vehicles/dragonGold/dragonBody.tex",
    "textures/Characters/Vehicles/dragonGold/dragonBody.tex",
    "textures/Characters/Vehicles/dragonGold/dragonBody.tex",
    "textures/Characters/Vehicles/dragonGold/dragonBody.tex"};

void DragonFrags::Init(ActorTemplate* tmpl)
{
    StartWreck();
    m_showExplosion = true;
    const VehicleFragTemplate* t = static_cast<VehicleFragTemplate*>(tmpl);
    // A null template gives the normal dragon.
    m_golden = t && t->golden;
    for (const char* segment : m_golden ? goldenFrags : normalFrags)
        AddFrag(segment);
    // Without a name (never in the game) the throw keeps the template's defaults.
    float angle = 90.0f;
    // These angle and scale values are passed on unchanged unless TakeTemplate overwrites them.
    _Vector2<float> scale(3.0f, 1.0f);
    if (t && t->name)
        TakeTemplate(*t, angle, scale);
    SetupExplosion(angle, scale, 90);
}

void DragonFrags::OffsetFrag(int index, _Vector2<float> offset)
{
    // A negative index is rejected before the cast, so it cannot wrap to a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= m_frags.size())
        return;
    m_frags[static_cast<size_t>(index)].offset += offset;
}

bool DragonFrags::SaveState(Ombrel::File* file)
{
    // The golden byte follows the base record, and LoadState reads in that order.
    return VehicleFrags::SaveState(file) && ActorWrite(file, static_cast<u8>(m_golden ? 1 : 0));
}

bool DragonFrags::LoadState(Ombrel::File* file)
{
    u8 golden = 0;
    if (!VehicleFrags::LoadState(file) || !ActorRead(file, golden))
        return false;
    m_golden = golden != 0;
    // Textures are not saved. The first SEGMENTS pieces reload from the table chosen by the loaded
    // flag. Piece i ≥ 6 asks for NamedFragTexture(i - 5), so piece 6 asks for 1 and piece 8 for 3.
    // A null result keeps whatever texture the piece already had.
    for (size_t i = 0; i < m_frags.size(); ++i)
    {
        if (i < SEGMENTS)
            m_frags[i].texture = Ombrel::Simple2DSystem::LoadImage((m_golden ? goldenFrags : normalFrags)[i]);
        else
        {
            Ombrel::Texture2DPtr texture = NamedFragTexture(static_cast<long>(i - SEGMENTS) + 1);
            if (texture)
                m_frags[i].texture = texture;
        }
    }
    return true;
}
