/*
 * Builds the start wall's debris from images loaded once: one piece per image, thrown with random
 * speed, spin and floor lane, then moved each update by FragMotion against a ceiling and the
 * piece's own floor. The first unfrozen update starts one flash, and the flash flag is saved so a
 * restored actor does not flash again. Saving writes a 16-byte header, a 32-bit count and one
 * 48-byte record per piece; loading needs the same count and keeps each piece's trail and texture.
 */
#include "Game/Actors/WallFrags.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/FragMotion.h"
#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"

Ombrel::Texture2DPtr WallFrags::pShadow;
std::vector<Ombrel::Texture2DPtr> WallFrags::pFragTextures;
u8 WallFrags::gramaFragsStart = 0;

namespace
{
    // Appends "<pattern>" with n = 1, 2, ... while that file exists.
    void WallFragsAddNumbered(const char* pattern)
    {
        // Stops at the first missing number: with Frag1..Frag4 present and Frag5 absent, four
        // images load even if Frag6 exists.
        for (int n = 1;; ++n)
        {
            char path[128];
            std::snprintf(path, sizeof path, pattern, n);
            if (!Ombrel::File::Exists(path, 0))
                return;
            WallFrags::pFragTextures.push_back(Ombrel::Simple2DSystem::LoadImage(path));
        }
    }

    // A piece record's fields; bytes 39..47 (padding, the trail and the texture) stay 0.
    std::vector<ActorRecordField> WallFragsPieceFields(WallFrags::AFrag& frag)
    {
        // Takes the piece by reference, so one list both packs a live piece and unpacks into a
        // fresh one.
        return {RecordField(0, frag.floorY),      RecordField(4, frag.lane),       RecordField(8, frag.offset.x),
                RecordField(12, frag.offset.y),   RecordField(16, frag.rotation),  RecordField(20, frag.velocity.x),
                RecordField(24, frag.velocity.y), RecordField(28, frag.drag),      RecordField(32, frag.spin),
                RecordFlag(36, frag.onScreen),    RecordFlag(37, frag.bounced),    RecordFlag(38, frag.isWall)};
    }
}

WallFrags::WallFrags() : Actor(19), m_alpha(255), m_flashDone(false) {}

WallFrags::~WallFrags()
{
    Destroy();
}

void WallFrags::LoadContent()
{
    pShadow = Ombrel::Simple2DSystem::LoadImage("textures/effect_shadow.tex");
    // Cleared first so a second load doesn't append a second copy of each image.
    pFragTextures.clear();
    WallFragsAddNumbered("textures/Frags/StartWall/Frag%i.tex");
    pFragTextures.push_back(Ombrel::Simple2DSystem::LoadImage("textures/levels/Title/Objects/doNotTouchSign.tex"));
    // With four wall pieces the sign lands at index 4 and gramaFragsStart is 5.
    gramaFragsStart = static_cast<u8>(pFragTextures.size());
    WallFragsAddNumbered("textures/Frags/Gramophone/Frag%i.tex");
}

void WallFrags::UnloadContent()
{
    pShadow.Clear();
    pFragTextures.clear();
}

void WallFrags::Init(ActorTemplate*)
{
    m_onScreen = true;
    m_flashDone = false;
    m_alpha = 255;
    for (size_t i = 0; i < pFragTextures.size(); ++i)
    {
        AFrag frag = AFrag();
        frag.texture = pFragTextures[i];
        // With gramaFragsStart 5 this marks 0..3 as wall and leaves the sign at 4; comparing i + 1
        // rather than subtracting 1 keeps the test false for every piece when gramaFragsStart is
        // 0.
        frag.isWall = i + 1 < gramaFragsStart;
        m_frags.push_back(frag);
    }
    SetupExplosion();
}

void WallFrags::SetupExplosion()
{
    if (game_work.pLevel)
        game_work.pLevel->StartShake(240.0f, 2.0f, 1.5f);
    for (size_t i = 0; i < m_frags.size(); ++i)
    {
        AFrag& frag = m_frags[i];
        const bool gramophone = IsGramophone(i);
        // The angle runs 45..134 degrees, so sin stays above 0.7 and every piece flies right,
        // while cos runs from about 0.71 to -0.69, up or down. At 90 degrees with s1 300 the
        // velocity is (300 / 20, 0) = (15, 0).
        const float a = MathHelper::DegreesToRads(static_cast<float>(mt.genrand_int31() % 90 + 45));
        const float s1 = static_cast<float>(mt.genrand_int31() % 450 + 100);
        const float s2 = static_cast<float>(mt.genrand_int31() % 500 + 300);
        frag.velocity = _Vector2<float>(std::sin(a) * s1 / 60.0f * 3.0f, std::cos(a) * s2 / 60.0f * 1.0f);
        // Gramophone pieces fly at 40% speed, start 30 higher and share one floor at -102.
        if (gramophone)
            frag.velocity = frag.velocity / 2.5f;
        frag.rotation = static_cast<float>(mt.genrand_real1());
        frag.offset = _Vector2<float>(0.0f, gramophone ? 30.0f : 0.0f);
        frag.drag = 0.98f;
        frag.bounced = false;
        frag.onScreen = true;
        frag.lane = static_cast<s32>(mt.genrand_int31() % 3);
        // Lanes 0, 1 and 2 give floors -132, -137 and -142.
        frag.floorY = static_cast<float>(frag.lane) * -5.0f - 132.0f;
        if (gramophone)
        {
            frag.lane = 0;
            frag.floorY = -102.0f;
        }
        frag.spin = static_cast<float>(mt.genrand_int31() % 15 + 5);
        // Of the draws 0..99, 75 make the spin negative; its size is 5..19.
        if (mt.genrand_int31() % 100 <= 74)
            frag.spin = -frag.spin;
    }
}

bool WallFrags::CollidingWithGround(_Vector2<float> point, int index, float* push)
{
    return FragMotion::Ground(point, 132.0f, m_frags[static_cast<size_t>(index)].floorY, push);
}

void WallFrags::Update(Game& game)
{
    Level* level = game_work.pLevel;
    // While the level is frozen nothing moves and the flash waits.
    if (level && level->GetFreezeTimer() > 0.0f)
        return;
    if (!m_flashDone)
    {
        if (level)
            level->StartFlash(0.32f, Colour(255, 255, 193, 128), 128);
        // Set even without a level, so the flash is tried only once.
        m_flashDone = true;
    }
    // No bounce sound, and a piece pressing into the ceiling is left to gravity.
    static const FragMotion::Rules rules = {8.0f, 0.9f, true, false, 360.0f};
    const FragMotion::Frame f = FragMotion::CurrentFrame();
    bool anyOnScreen = false;
    for (size_t i = 0; i < m_frags.size(); ++i)
    {
        AFrag& frag = m_frags[i];
        const int index = static_cast<int>(i);
        // The lambda binds this piece's index, so the ground test uses its own floor.
        FragMotion::Move(frag, m_position, rules, frag.drag, frag.isWall, frag.isWall, f,
                         [this, index](_Vector2<float> p, float* push) { return CollidingWithGround(p, index, push); });
        anyOnScreen = anyOnScreen || frag.onScreen;
    }
    // With no pieces at all the actor is killed on its first unfrozen update.
    if (!anyOnScreen)
        m_killed = true;
    CollideWithWorkers(game);
}

void WallFrags::CollideWithWorkers(Game& game)
{
    const _Vector2<float> b = m_position + FragMotion::AllOffsets();
    FragMotion::TestWorkers(m_frags, b, m_rect, [this, &game](GameRect* box) { CollidingWith(game, box); });
}

void WallFrags::CollidingWith(Game& game, GameRect* box)
{
    FragMotion::HitWorkers(game, this, box);
}

void WallFrags::Draw(Game&)
{
    if (!m_onScreen || !game_work.pBatch)
        return;
    const _Vector2<float> b = m_position + FragMotion::AllOffsets();
    const float floorShift = game_work.pLevel ? game_work.pLevel->GetOffset().y : 0.0f;
    for (size_t i = 0; i < m_frags.size(); ++i)
    {
        AFrag& frag = m_frags[i];
        if (!frag.onScreen)
            continue;
        // The gramophone's pieces lie behind the wall's and the sign.
        const int layer = IsGramophone(i) ? 7 : 9;
        // Each shadow sits one layer under its piece: wall and sign pieces use 9..11 by lane with
        // shadows on 8, gramophone pieces 7 with shadows on 6.
        FragMotion::Draw(*game_work.pBatch, pShadow, layer - 1, frag.texture, layer + frag.lane, b + frag.offset,
                         frag.floorY + floorShift, frag.rotation, m_alpha);
    }
}

void WallFrags::Destroy()
{
    FragMotion::Release(m_frags);
}

bool WallFrags::SaveState(Ombrel::File* file)
{
    // The reserved float at 8 is written as 1200; padding stays 0.
    u8 header[SAVE_HEADER_SIZE] = {};
    float reserved = 1200.0f;
    PackRecord(header, {RecordField(0, m_position.x), RecordField(4, m_position.y), RecordField(8, reserved),
                        RecordFlag(14, m_flashDone)});
    const u32 count = static_cast<u32>(m_frags.size());
    if (!file || !file->Write(header, SAVE_HEADER_SIZE) || !ActorWrite(file, count))
        return false;
    for (AFrag& frag : m_frags)
    {
        u8 record[SAVE_FRAG_SIZE] = {};
        PackRecord(record, WallFragsPieceFields(frag));
        if (!file->Write(record, SAVE_FRAG_SIZE))
            return false;
    }
    return true;
}

bool WallFrags::LoadState(Ombrel::File* file)
{
    u8 header[SAVE_HEADER_SIZE];
    u32 count = 0;
    if (!file || !file->Read(header, SAVE_HEADER_SIZE) || !ActorRead(file, count))
        return false;
    // The reserved float is skipped; position and flash flag are set before the count is checked,
    // so a mismatch still leaves them changed.
    UnpackRecord(header, {RecordField(0, m_position.x), RecordField(4, m_position.y), RecordFlag(14, m_flashDone)});
    if (count != m_frags.size())
        return false;
    for (AFrag& frag : m_frags)
    {
        u8 record[SAVE_FRAG_SIZE];
        if (!file->Read(record, SAVE_FRAG_SIZE))
            return false;
        // Each piece is rebuilt from zero and copied in only after its lane checks out; pieces
        // already copied stay when a later one fails.
        AFrag saved = AFrag();
        UnpackRecord(record, WallFragsPieceFields(saved));
        // The lane picks a draw layer.
        if (saved.lane < 0 || saved.lane > 2)
            return false;
        // Trail and texture are not in the record, so the live piece's are carried over.
        saved.trail = frag.trail;
        saved.texture = frag.texture;
        frag = saved;
    }
    return true;
}
