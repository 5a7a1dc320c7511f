#include "Game/Actors/VehicleFrags.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"

Ombrel::Texture2DPtr VehicleFrags::pExplosion;
Ombrel::Texture2DPtr VehicleFrags::pShadow;

namespace
{
    _Vector2<float> FragsAllOffsets()
    {
        return game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
    }

    template <typename T>
    void FragsPut(u8* bytes, int offset, const T& value)
    {
        std::memcpy(bytes + offset, &value, sizeof(T));
    }
    void FragsPut(u8* bytes, int offset, const bool& value)
    {
        bytes[offset] = value ? 1 : 0;
    }

    template <typename T>
    void FragsTake(const u8* bytes, int offset, T& value)
    {
        std::memcpy(&value, bytes + offset, sizeof(T));
    }
    void FragsTake(const u8* bytes, int offset, bool& value)
    {
        value = bytes[offset] != 0;
    }

    // Each field of a piece record at its offset; the trail and texture are not saved.
    template <class Field>
    void FragsRecordFields(VehicleFrags::AFrag& frag, Field field)
    {
        field(0, frag.floorY);
        field(4, frag.depth);
        field(8, frag.offset.x);
        field(12, frag.offset.y);
        field(16, frag.angle);
        field(20, frag.velocity.x);
        field(24, frag.velocity.y);
        field(28, frag.spin);
        field(32, frag.alive);
        field(33, frag.landed);
    }

    float FragsSign(float v)
    {
        return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    }
}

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
    std::snprintf(m_vehicleName, sizeof m_vehicleName, "%s", t.name);
    AddNamedFrags();
    angle = t.angle;
    scale = t.velocityScale;
    m_showExplosion = t.showExplosion != 0;
    m_bounceSoundMin = t.bounceSoundMin;
    m_bounceSoundMax = t.bounceSoundMax;
    m_groundFriction = t.groundFriction;
    m_knocksScientists = t.knocksScientists != 0;
}

void VehicleFrags::Init(ActorTemplate* tmpl)
{
    StartWreck();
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
    std::snprintf(path, sizeof path, "textures/Frags/%s/Frag%ld.tex", m_vehicleName, number);
    if (!Ombrel::File::Exists(path, 0))
        return Ombrel::Texture2DPtr();
    return Ombrel::Simple2DSystem::LoadImage(path);
}

void VehicleFrags::AddNamedFrags()
{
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
    m_explosionPlaying = m_showExplosion;
    m_explosionFrame = 0;
    m_explosionFrameTimer = 0.04f;
    if (!m_quiet && game_work.pLevel)
        game_work.pLevel->StartShake(0.48f, 1.0f, 1.5f);
    for (AFrag& frag : m_frags)
    {
        const float a = static_cast<float>(mt.genrand_int31() % spread - spread / 2) + angle;
        const float s1 = static_cast<float>(mt.genrand_int31() % 450 + 100);
        const float s2 = static_cast<float>(mt.genrand_int31() % 500 + 300);
        const float rads = MathHelper::DegreesToRads(a);
        frag.velocity = _Vector2<float>(std::sin(rads) * s1 / 60.0f * scale.x, std::cos(rads) * s2 / 60.0f * scale.y);
        frag.angle = static_cast<float>(mt.genrand_real1());
        frag.offset = _Vector2<float>(0.0f, 0.0f);
        frag.landed = false;
        frag.alive = true;
        frag.depth = static_cast<s32>(mt.genrand_int31() % 3);
        frag.floorY = static_cast<float>(frag.depth) * -5.0f - 128.0f;
        frag.spin = static_cast<float>(mt.genrand_int31() % 15 + 5);
        if (mt.genrand_int31() % 100 <= 74)
            frag.spin = -frag.spin;
    }
}

bool VehicleFrags::CollidingWithGround(_Vector2<float> point, float floorY, float* correction)
{
    float c = 0.0f;
    bool touching = true;
    if (point.y >= 128.0f)
        c = 128.0f - point.y;
    else if (point.y <= floorY)
        c = floorY - point.y;
    else
        touching = false;
    if (correction)
        *correction = c;
    return touching;
}

void VehicleFrags::ReleaseTrail(AFrag& frag, bool keepParticles)
{
    if (!frag.trail)
        return;
    PSPParticleManager::GetInstance()->ClearEmitter(frag.trail, keepParticles);
    frag.trail = nullptr;
}

void VehicleFrags::Update(Game& game)
{
    static const FragRules rules = {8.0f, true, true, false, 360.0f};
    UpdateFrags(game, rules);
}

void VehicleFrags::UpdateFrags(Game& game, const FragRules& rules)
{
    Level* level = game_work.pLevel;
    if (level && level->GetFreezeTimer() > 0.0f)
        return;
    const float dt = game_work.frameTime;
    const bool quiet = rules.honourQuiet && m_quiet;
    if (!m_flashDone && !quiet)
    {
        if (level)
            level->StartFlash(0.32f, Colour(255, 255, 193, 255), 255);
        m_flashDone = true;
    }
    if (m_explosionPlaying)
    {
        m_explosionFrameTimer -= 1000.0f * dt;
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
    const float left = -(game_work.screenSize.x / 2.0f + 64.0f);
    const float modifier = level ? level->VelocityModifier() : 1.0f;
    const float offsetX = FragsAllOffsets().x;
    bool anyAlive = false;
    for (AFrag& frag : m_frags)
    {
        frag.offset += frag.velocity;
        const _Vector2<float> p = m_position + frag.offset;
        if (!CollidingWithGround(p, frag.floorY, nullptr) || p.y >= 0.0f)
            frag.velocity.y -= rules.gravity * dt;
        float c = 0.0f;
        const bool touching = CollidingWithGround(p, frag.floorY, &c);
        if (touching)
        {
            frag.offset.y += c;
            frag.velocity.x *= GetFrictionValue(m_groundFriction, dt);
            if (frag.velocity.y != 0.0f)
            {
                frag.landed = true;
                if (frag.velocity.x >= -0.5f && frag.velocity.x <= 0.5f)
                    frag.velocity.x = 0.0f;
                frag.velocity.y *= GetFrictionValue(p.y > 0.0f ? 1.0f : 0.99f, dt);
                frag.velocity.y *= FragsSign(p.y);
                frag.spin = static_cast<float>(mt.genrand_real1()) * -10.0f - 8.0f;
                const bool rests = frag.velocity.y >= -4.0f && frag.velocity.y <= 4.0f && p.y < 0.0f;
                if (rests)
                {
                    frag.spin = 0.0f;
                    frag.velocity.y = 0.0f;
                    if (!quiet)
                        frag.angle = 0.0f;
                }
                if ((!rests || rules.soundAtRest) && m_bounceSoundMin != -1 && m_bounceSoundMax != -1 &&
                    game_work.pSound)
                    game_work.pSound->PlayEffect(m_bounceSoundMin, m_bounceSoundMax);
                if (p.y > 0.0f && frag.velocity.y > 0.0f)
                    frag.velocity.y = 0.0f;
                ReleaseTrail(frag, rules.keepTrailParticles);
            }
        }
        frag.alive = p.x + offsetX >= left;
        anyAlive = anyAlive || frag.alive;
        frag.velocity *= GetFrictionValue(0.98f, dt);
        if (dt != 0.0f)
            frag.spin *= GetFrictionValue(0.99f, dt);
        const float a = frag.angle + frag.spin * modifier * 60.0f * dt;
        frag.angle = a > 360.0f ? a - rules.wrap : (a < 0.0f ? a + rules.wrap : a);
        if (!frag.trail && !touching && !frag.landed && !quiet)
        {
            static const u32 trail = StringHash("Frag_Trail");
            frag.trail = PSPParticleManager::GetInstance()->AddEmitter(trail, nullptr, nullptr);
        }
        if (frag.trail)
            frag.trail->m_position = p;
    }
    if (!anyAlive)
        m_killed = true;
    CollideWithWorkers(game);
}

void VehicleFrags::CollideWithWorkers(Game& game)
{
    if (!m_knocksScientists)
        return;
    const _Vector2<float> b = m_position + FragsAllOffsets();
    const size_t n = m_frags.size();
    const size_t from = game_work.framePhase == 0 ? 0 : n / 2;
    const size_t to = game_work.framePhase == 0 ? n / 2 : n;
    ActorManager* actors = ActorManager::Instance();
    for (size_t i = from; i < to; ++i)
    {
        const AFrag& frag = m_frags[i];
        if (!frag.alive || std::fabs(frag.velocity.x) <= 0.5f || std::fabs(frag.velocity.y) <= 0.5f)
            continue;
        const _Vector2<float> q = b + frag.offset;
        const long w = (frag.texture ? static_cast<long>(frag.texture->GetWidth()) : 0) + 32;
        const long h = (frag.texture ? static_cast<long>(frag.texture->GetHeight()) : 0) + 32;
        const long left = static_cast<long>(q.x - static_cast<float>(w / 2)) +
                          static_cast<long>(game_work.screenSize.x / 2.0f);
        const long lower = static_cast<long>(q.y - static_cast<float>(h / 2)) +
                           static_cast<long>(game_work.screenSize.y / 2.0f);
        m_rect.Set(lower, left, lower + h + 4, left + w);
        for (long k = 0;; ++k)
        {
            Actor* scientist = actors->GetActor(12, k, nullptr);
            if (!scientist)
                break;
            if (scientist->IsOnScreen() && scientist->IsColliding(game, &m_rect))
                scientist->CollisionResponse(game, this);
        }
    }
}

void VehicleFrags::Draw(Game&)
{
    if (!m_onScreen || !game_work.pBatch)
        return;
    Batch& batch = *game_work.pBatch;
    const _Vector2<float> b = m_position + FragsAllOffsets();
    if (m_explosionPlaying && pExplosion)
    {
        const float u = static_cast<float>(m_explosionFrame) * 0.125f;
        batch.Add(14, pExplosion, b, Colour::White, 64.0f, 64.0f, u, u + 0.125f, 0.0f, 1.0f, 0.0f);
    }
    const float floorShift = game_work.pLevel ? game_work.pLevel->GetOffset().y : 0.0f;
    const float screenH = game_work.screenSize.y;
    for (AFrag& frag : m_frags)
    {
        if (!frag.alive || !frag.texture)
            continue;
        const float w = static_cast<float>(frag.texture->GetWidth());
        const float h = static_cast<float>(frag.texture->GetHeight());
        const _Vector2<float> q = b + frag.offset;
        _Vector2<float> s(q.x, frag.floorY + floorShift);
        const float d = q.y - s.y;
        const _Vector2<float> shadow(w - w / screenH * d, 24.0f - 24.0f / screenH * d);
        s.y -= shadow.y / 4.0f;
        if (pShadow)
            batch.Add(8, pShadow, s, Colour(255, 255, 255, 104), shadow.x, shadow.y, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
        batch.Add(9 + frag.depth, frag.texture, q, Colour(255, 255, 255, m_alpha), w, h, 0.0f, 1.0f, 0.0f, 1.0f,
                  frag.angle);
    }
}

void VehicleFrags::Destroy()
{
    for (AFrag& frag : m_frags)
    {
        ReleaseTrail(frag, false);
        frag.texture.Clear();
    }
    m_frags.clear();
}

bool VehicleFrags::SaveState(Ombrel::File* file)
{
    u8 header[SAVE_HEADER_SIZE] = {};
    FragsPut(header, 0, m_position.x);
    FragsPut(header, 4, m_position.y);
    FragsPut(header, 8, 1200.0f);
    header[12] = m_explosionPlaying ? 1 : 0;
    header[13] = m_showExplosion ? 1 : 0;
    FragsPut(header, 16, m_explosionFrameTimer);
    FragsPut(header, 20, m_explosionFrame);
    header[24] = m_alpha;
    header[25] = m_flashDone ? 1 : 0;
    header[26] = m_quiet ? 1 : 0;
    std::memcpy(header + 27, m_vehicleName, NAME_SIZE);
    header[27 + NAME_SIZE - 1] = 0;
    FragsPut(header, 92, m_bounceSoundMin);
    FragsPut(header, 96, m_bounceSoundMax);
    const u32 count = static_cast<u32>(m_frags.size());
    if (!file || !file->Write(header, SAVE_HEADER_SIZE) || !file->Write(&count, 4))
        return false;
    for (AFrag& frag : m_frags)
    {
        u8 record[SAVE_FRAG_SIZE] = {};
        FragsRecordFields(frag, [&record](int offset, auto& value) { FragsPut(record, offset, value); });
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
    FragsTake(header, 0, m_position.x);
    FragsTake(header, 4, m_position.y);
    m_explosionPlaying = header[12] != 0;
    m_showExplosion = header[13] != 0;
    FragsTake(header, 16, m_explosionFrameTimer);
    FragsTake(header, 20, m_explosionFrame);
    m_alpha = header[24];
    m_flashDone = header[25] != 0;
    m_quiet = header[26] != 0;
    // The name comes from the file: it is ended whatever the file holds.
    std::memcpy(m_vehicleName, header + 27, NAME_SIZE);
    m_vehicleName[NAME_SIZE - 1] = '\0';
    FragsTake(header, 92, m_bounceSoundMin);
    FragsTake(header, 96, m_bounceSoundMax);
    u32 count = 0;
    if (!file->Read(&count, 4))
        return false;
    // A count the rest of the file cannot hold is a damaged record.
    const u32 position = file->GetPosition();
    const u32 left = file->Size() > position ? file->Size() - position : 0;
    if (count > left / SAVE_FRAG_SIZE)
        return false;
    Destroy();
    for (u32 i = 0; i < count; ++i)
    {
        u8 record[SAVE_FRAG_SIZE];
        if (!file->Read(record, SAVE_FRAG_SIZE))
            return false;
        AFrag frag = AFrag();
        FragsRecordFields(frag, [&record](int offset, auto& value) { FragsTake(record, offset, value); });
        // The depth picks a draw layer.
        if (frag.depth < 0 || frag.depth > 2)
            return false;
        frag.texture = NamedFragTexture(static_cast<long>(i) + 1);
        m_frags.push_back(frag);
    }
    return true;
}
