/*
 * Runs one vehicle wreck from its template to its removal. Init resets the state, loads the named
 * piece textures and then throws every piece, because SetupExplosion only sets up pieces already
 * in the list. Each Update plays the explosion cells and the one-time flash. It then moves every
 * piece through FragMotion, plays bounce sounds and marks the actor killed once no piece is on
 * screen. SaveState and LoadState use a fixed header, a piece count and one fixed record per
 * piece. The piece textures are not saved: LoadState loads them again from the saved name.
 */
#include "Game/Actors/VehicleFrags.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/FragMotion.h"
#include "Game/App/Batch.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"

Ombrel::Texture2DPtr VehicleFrags::pExplosion;
Ombrel::Texture2DPtr VehicleFrags::pShadow;

namespace
{
    // A piece record's fields; bytes 34..43 (padding, the trail and the texture) stay 0.
    std::vector<ActorRecordField> VehicleFragsPieceFields(VehicleFrags::AFrag& frag)
    {
        // SaveState and LoadState both use this one list, so packing and unpacking always agree on
        // the layout.
        return {RecordField(0, frag.floorY),     RecordField(4, frag.lane),        RecordField(8, frag.offset.x),
                RecordField(12, frag.offset.y),  RecordField(16, frag.rotation),   RecordField(20, frag.velocity.x),
                RecordField(24, frag.velocity.y), RecordField(28, frag.spin),       RecordFlag(32, frag.onScreen),
                RecordFlag(33, frag.bounced)};
    }
}

// Type 13 is the plain wreck; derived wrecks pass their own type.
VehicleFrags::VehicleFrags() : VehicleFrags(13) {}

VehicleFrags::VehicleFrags(long type)
    : Actor(type), m_explosionPlaying(false), m_explosionFrame(0), m_explosionFrameTimer(0.04f), m_showExplosion(true),
      m_flashDone(false), m_quiet(false), m_alpha(255), m_vehicleName(), m_bounceSoundMin(-1), m_bounceSoundMax(-1),
      m_groundFriction(0.9f), m_knocksScientists(true)
{
}

VehicleFrags::~VehicleFrags()
{
    Destroy();
}

void VehicleFrags::LoadContent()
{
    pExplosion = Ombrel::Simple2DSystem::LoadImage("textures/Effects/effect_genericexplosion.tex");
    pShadow = Ombrel::Simple2DSystem::LoadImage("textures/effect_shadow.tex");
}

void VehicleFrags::UnloadContent()
{
    pExplosion.Clear();
    pShadow.Clear();
}

void VehicleFrags::StartWreck()
{
    m_onScreen = true;
    m_explosionPlaying = false;
    m_flashDone = false;
    m_explosionFrame = 0;
    m_alpha = 255;
    m_explosionFrameTimer = 0.04f;
    m_quiet = false;
}

void VehicleFrags::TakeTemplate(const VehicleFragTemplate& t, float& angle, _Vector2<float>& scale)
{
    // The "%s" copy cuts the name to NAME_SIZE - 1 characters and always ends it. It must come
    // before AddNamedFrags, which builds its paths from the name.
    std::snprintf(m_vehicleName, sizeof m_vehicleName, "%s", t.name);
    AddNamedFrags();
    angle = t.angle;
    scale = t.velocityScale;
    m_showExplosion = t.showExplosion != 0;
    m_bounceSoundMin = t.bounceSoundMin;
    m_bounceSoundMax = t.bounceSoundMax;
    m_groundFriction = t.groundFriction;
    // Template flags count as true when they are any non-zero value.
    m_knocksScientists = t.knocksScientists != 0;
}

// Without a template, or with one that has no name, the wreck is not quiet and uses angle 90,
// spread 90 and scale (3, 1). Those defaults then throw whatever pieces m_frags already holds.
void VehicleFrags::Init(ActorTemplate* tmpl)
{
    StartWreck();
    // These defaults are set before TakeTemplate so that a template can override them.
    m_knocksScientists = true;
    m_groundFriction = 0.9f;
    float angle = 90.0f;
    long spread = 90;
    _Vector2<float> scale(3.0f, 1.0f);
    const VehicleFragTemplate* t = static_cast<VehicleFragTemplate*>(tmpl);
    if (t && t->name)
    {
        m_quiet = t->quiet != 0;
        TakeTemplate(*t, angle, scale);
        spread = t->spread;
    }
    SetupExplosion(angle, scale, spread);
}

Ombrel::Texture2DPtr VehicleFrags::NamedFragTexture(long number) const
{
    char path[128];
    // The path is cut to 128 bytes. The existence check means a missing file gives an empty
    // texture, not a failed load.
    std::snprintf(path, sizeof path, "textures/Frags/%s/Frag%ld.tex", m_vehicleName, number);
    if (!Ombrel::File::Exists(path, 0))
        return Ombrel::Texture2DPtr();
    return Ombrel::Simple2DSystem::LoadImage(path);
}

void VehicleFrags::AddNamedFrags()
{
    // The numbers count up from 1 and stop at the first missing file, so a gap ends the list and a
    // missing Frag1 adds no pieces.
    for (long n = 1;; ++n)
    {
        Ombrel::Texture2DPtr texture = NamedFragTexture(n);
        if (!texture)
            return;
        AFrag frag = AFrag();
        frag.texture = texture;
        m_frags.push_back(frag);
    }
}

void VehicleFrags::AddFrag(const char* path)
{
    AFrag frag = AFrag();
    frag.texture = Ombrel::Simple2DSystem::LoadImage(path);
    m_frags.push_back(frag);
}

void VehicleFrags::SetupExplosion(float angle, _Vector2<float> scale, long spread)
{
    // The explosion plays only when the template allows it; its cells restart from 0.
    m_explosionPlaying = m_showExplosion;
    m_explosionFrame = 0;
    m_explosionFrameTimer = 0.04f;
    if (!m_quiet && game_work.pLevel)
        game_work.pLevel->StartShake(0.48f, 1.0f, 1.5f);
    for (AFrag& frag : m_frags)
    {
        // With spread 90 and angle 90, the modulo gives 0..89 and subtracting 45 gives -45..44, so
        // the angle falls in 45..134 degrees. The sine drives x and the cosine drives y, so near
        // 90 degrees a piece flies mostly sideways.
        const float a = static_cast<float>(mt.genrand_int31() % spread - spread / 2) + angle;
        // Speeds are 100..549 for x and 300..799 for y. Dividing by 60 turns them into per-update
        // steps before the scale is applied.
        const float s1 = static_cast<float>(mt.genrand_int31() % 450 + 100);
        const float s2 = static_cast<float>(mt.genrand_int31() % 500 + 300);
        const float rads = MathHelper::DegreesToRads(a);
        frag.velocity = _Vector2<float>(std::sin(rads) * s1 / 60.0f * scale.x, std::cos(rads) * s2 / 60.0f * scale.y);
        frag.rotation = static_cast<float>(mt.genrand_real1());
        frag.offset = _Vector2<float>(0.0f, 0.0f);
        frag.bounced = false;
        frag.onScreen = true;
        frag.lane = static_cast<s32>(mt.genrand_int31() % 3);
        // Lanes 0, 1 and 2 give floor lines -128, -133 and -138, each drawn on its own layer.
        frag.floorY = static_cast<float>(frag.lane) * -5.0f - 128.0f;
        frag.spin = static_cast<float>(mt.genrand_int31() % 15 + 5);
        // Spin is 5..19. The values 0..74 out of 0..99 flip it, so about three pieces in four turn
        // the negative way.
        if (mt.genrand_int31() % 100 <= 74)
            frag.spin = -frag.spin;
    }
}

bool VehicleFrags::CollidingWithGround(_Vector2<float> point, float floorY, float* correction)
{
    // 128 is the ceiling height that FragMotion tests along with the piece's own floor line.
    return FragMotion::Ground(point, 128.0f, floorY, correction);
}

void VehicleFrags::Update(Game& game)
{
    // Plain-wreck rules: gravity 8, quiet honoured, bounce sound even when coming to rest, every
    // contact stops a slow slide, and angles wrap by 360.
    static const FragRules rules = {8.0f, true, true, true, 360.0f};
    UpdateFrags(game, rules);
}

void VehicleFrags::UpdateFrags(Game& game, const FragRules& rules)
{
    Level* level = game_work.pLevel;
    // While the level is frozen nothing advances: no flash, no motion and no kill check.
    if (level && level->GetFreezeTimer() > 0.0f)
        return;
    const bool quiet = rules.honourQuiet && m_quiet;
    // The flash is tried once. A quiet wreck never sets m_flashDone here, so it never flashes;
    // DisableScreenFlash skips the flash by marking it done.
    if (!m_flashDone && !quiet)
    {
        if (level)
            level->StartFlash(0.32f, Colour(255, 255, 193, 255), 255);
        m_flashDone = true;
    }
    const FragMotion::Frame f = FragMotion::CurrentFrame();
    if (m_explosionPlaying)
    {
        // Each cell lasts until the timer, reduced by 1000 × dt per update, drops below zero.
        // After cell 7 the explosion stops and the frame returns to 0.
        m_explosionFrameTimer -= 1000.0f * f.dt;
        if (m_explosionFrameTimer < 0.0f)
        {
            m_explosionFrameTimer = 0.04f;
            if (++m_explosionFrame > 7)
            {
                m_explosionFrame = 0;
                m_explosionPlaying = false;
            }
        }
    }
    // The motion rules are the wreck rules plus this wreck's own ground friction.
    const FragMotion::Rules motion = {rules.gravity, m_groundFriction, rules.stopSlowOnContact, true, rules.wrap};
    // A bounce sound needs both ids; -1 in either one means no sound.
    const bool sounds = m_bounceSoundMin != -1 && m_bounceSoundMax != -1;
    bool anyOnScreen = false;
    for (AFrag& frag : m_frags)
    {
        const float floorY = frag.floorY;
        const FragMotion::Step step =
            FragMotion::Move(frag, m_position, motion, 0.98f, !quiet, !quiet, f,
                             [this, floorY](_Vector2<float> p, float* push) { return CollidingWithGround(p, floorY, push); });
        if (step.bounce && (!step.rests || rules.soundAtRest) && sounds && game_work.pSound)
            game_work.pSound->PlayEffect(m_bounceSoundMin, m_bounceSoundMax);
        anyOnScreen = anyOnScreen || frag.onScreen;
    }
    // An empty piece list also leaves anyOnScreen false, so a wreck with no pieces is killed on
    // its first update.
    if (!anyOnScreen)
        m_killed = true;
    CollideWithWorkers(game);
}

void VehicleFrags::CollideWithWorkers(Game& game)
{
    if (!m_knocksScientists)
        return;
    // Collision and drawing use the same base position, so the hit boxes match what is shown.
    const _Vector2<float> b = m_position + FragMotion::AllOffsets();
    FragMotion::TestWorkers(m_frags, b, m_rect, [this, &game](GameRect* box) { CollidingWith(game, box); });
}

void VehicleFrags::CollidingWith(Game& game, GameRect* box)
{
    FragMotion::HitWorkers(game, this, box);
}

void VehicleFrags::Draw(Game&)
{
    if (!m_onScreen || !game_work.pBatch)
        return;
    Batch& batch = *game_work.pBatch;
    const _Vector2<float> b = m_position + FragMotion::AllOffsets();
    if (m_explosionPlaying && pExplosion)
    {
        // The explosion sheet holds eight cells side by side, each 0.125 wide; frame 3, for
        // example, reads u from 0.375 to 0.5.
        const float u = static_cast<float>(m_explosionFrame) * 0.125f;
        batch.Add(14, pExplosion, b, Colour::White, 64.0f, 64.0f, u, u + 0.125f, 0.0f, 1.0f, 0.0f);
    }
    // Floor lines follow the level's vertical offset, so the shadows stay on the ground as the
    // level scrolls.
    const float floorShift = game_work.pLevel ? game_work.pLevel->GetOffset().y : 0.0f;
    for (AFrag& frag : m_frags)
        if (frag.onScreen)
            FragMotion::Draw(batch, pShadow, 8, frag.texture, 9 + frag.lane, b + frag.offset, frag.floorY + floorShift,
                             frag.rotation, m_alpha);
}

void VehicleFrags::Destroy()
{
    FragMotion::Release(m_frags);
}

bool VehicleFrags::SaveState(Ombrel::File* file)
{
    // The reserved float at 8 is written as 1200; padding stays 0.
    u8 header[SAVE_HEADER_SIZE] = {};
    float reserved = 1200.0f;
    PackRecord(header, {RecordField(0, m_position.x), RecordField(4, m_position.y), RecordField(8, reserved),
                        RecordFlag(12, m_explosionPlaying), RecordFlag(13, m_showExplosion),
                        RecordField(16, m_explosionFrameTimer), RecordField(20, m_explosionFrame),
                        RecordField(24, m_alpha), RecordFlag(25, m_flashDone), RecordFlag(26, m_quiet),
                        RecordField(27, m_vehicleName), RecordField(92, m_bounceSoundMin),
                        RecordField(96, m_bounceSoundMax)});
    // The name occupies bytes 27..90, and this forces byte 90 to zero so the saved name always
    // ends.
    header[27 + NAME_SIZE - 1] = 0;
    const u32 count = static_cast<u32>(m_frags.size());
    // A write that fails stops the save with false, so the file may hold only part of the record.
    if (!file || !file->Write(header, SAVE_HEADER_SIZE) || !ActorWrite(file, count))
        return false;
    for (AFrag& frag : m_frags)
    {
        u8 record[SAVE_FRAG_SIZE] = {};
        PackRecord(record, VehicleFragsPieceFields(frag));
        if (!file->Write(record, SAVE_FRAG_SIZE))
            return false;
    }
    return true;
}

bool VehicleFrags::LoadState(Ombrel::File* file)
{
    u8 header[SAVE_HEADER_SIZE];
    if (!file || !file->Read(header, SAVE_HEADER_SIZE))
        return false;
    // The reserved float at 8 is not read back. The header fields change before the count is read,
    // so a failure after this point leaves them overwritten.
    UnpackRecord(header, {RecordField(0, m_position.x), RecordField(4, m_position.y), RecordFlag(12, m_explosionPlaying),
                          RecordFlag(13, m_showExplosion), RecordField(16, m_explosionFrameTimer),
                          RecordField(20, m_explosionFrame), RecordField(24, m_alpha), RecordFlag(25, m_flashDone),
                          RecordFlag(26, m_quiet), RecordField(27, m_vehicleName), RecordField(92, m_bounceSoundMin),
                          RecordField(96, m_bounceSoundMax)});
    // The name goes into a path: ended whatever the file holds.
    m_vehicleName[NAME_SIZE - 1] = '\0';
    u32 count = 0;
    if (!ActorRead(file, count))
        return false;
    // The current pieces are released before the saved ones are read in.
    Destroy();
    // The count is only an upper bound: nothing is reserved by it.
    for (u32 i = 0; i < count; ++i)
    {
        u8 record[SAVE_FRAG_SIZE];
        if (!file->Read(record, SAVE_FRAG_SIZE))
            return false;
        AFrag frag = AFrag();
        UnpackRecord(record, VehicleFragsPieceFields(frag));
        // The lane picks a draw layer.
        if (frag.lane < 0 || frag.lane > 2)
            return false;
        // Textures are found again from the loaded name by the piece's index plus one. A missing
        // file gives an empty texture, and the value-initialised piece starts with no trail.
        frag.texture = NamedFragTexture(static_cast<long>(i) + 1);
        m_frags.push_back(frag);
    }
    return true;
}
