// Costume debris: the burst, the fall and floor bounces of each fragment, the flight back on a
// revive, and the drawing with shadows on the fragments' floor lines.

#include "Game/PlayerCharacter/ClothingFrag.h"

#include <cmath>
#include <cstdio>

#include "Game/App/Batch.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/PlayerCharacter/Weapon.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"

// Drives one debris actor made of image fragments of a costume piece. Init loads Frag1, Frag2 and
// so on from the piece's fragment folder until a file is missing. SetupExplosion then gives each
// fragment a random burst, layer and spin. Update moves every fragment as an offset from the
// actor: gravity and drag in the air, and a bounce, skid and landing sound on its floor line.
// After ReAttach, Update instead interpolates each fragment toward the player. Draw queues a
// shrinking shadow on layer 9 and the fragment on layer 10 plus its depth layer.
Ombrel::Texture2DPtr ClothingFrag::pShadow;

ClothingFrag::ClothingFrag()
    : Actor(21), m_reattachTime(1200.0f), m_kind(0), m_reattaching(false), m_reattachDuration(0.0f)
{
    m_fragsDir[0] = '\0';
}

ClothingFrag::~ClothingFrag()
{
    Destroy();
}

void ClothingFrag::LoadContent()
{
    pShadow = Ombrel::Simple2DSystem::LoadImage("textures/effect_shadow.tex");
    // Each piece's debris is magnified here, behind the loading screen, rather than at the
    // first death of a first start.
    for (int kind = 0; kind < CLOTHING_KIND_COUNT; ++kind)
        for (const ClothingInfo& piece : Clothing::clothingInfo[kind])
            for (int n = 1; piece.fragsDir[0] != '\0'; ++n)
            {
                char path[128];
                std::snprintf(path, sizeof path, "textures/Frags/%s/Frag%i.tex", piece.fragsDir, n);
                if (!Ombrel::File::Exists(path, 0))
                    break;
                UpScaleTextureLoader::PreCache(Ombrel::AsciiString(path));
            }
}

void ClothingFrag::UnloadContent()
{
    pShadow.Clear();
}

void ClothingFrag::Init(ActorTemplate* tmpl)
{
    m_onScreen = true;
    m_reattachTime = 1200.0f;
    m_kind = 0;
    m_reattaching = false;
    m_reattachDuration = 0.0f;
    m_fragsDir[0] = '\0';
    const bool tree = game_work.pPlayer && game_work.pPlayer->GetWeaponInfo()->type == CHRISTMAS_TREE_VORIZUV;
    // The Christmas-tree vorizuv lands with effect 195 alone (last is -1); every other piece picks
    // from the range 139..141.
    const int soundFirst = tree ? 195 : 139;
    const int soundLast = tree ? -1 : 141;
    const ClothingTemplate* t = static_cast<const ClothingTemplate*>(tmpl);
    if (!t)
        return;
    m_kind = t->kind;
    std::snprintf(m_fragsDir, sizeof m_fragsDir, "%s", t->fragsDir);
    for (int n = 1;; ++n)
    {
        char path[128];
        std::snprintf(path, sizeof path, "textures/Frags/%s/Frag%i.tex", m_fragsDir, n);
        if (!Ombrel::File::Exists(path, 0))
            break;
        // Burst hash 0 means these fragments start no particle emitter and are never smashed on
        // landing.
        AddFrag(UpScaleTextureLoader::LoadImage(Ombrel::AsciiString(path)), soundFirst, soundLast, 0);
    }
    SetupExplosion(t->velocity);
}

void ClothingFrag::Destroy()
{
    for (AFrag& frag : m_frags)
        frag.pTexture.Clear();
    m_frags.clear();
}

void ClothingFrag::AddFrag(Ombrel::Texture2DPtr texture, int landSoundFirst, int landSoundLast,
                           unsigned long burstHash)
{
    AFrag frag = AFrag();
    frag.pTexture = texture;
    frag.landSoundFirst = landSoundFirst;
    frag.landSoundLast = landSoundLast;
    frag.burstHash = static_cast<u32>(burstHash);
    frag.smashed = false;
    m_frags.push_back(frag);
}

void ClothingFrag::SetupExplosion(_Vector2<float> velocity)
{
    const float toRadians = 3.14159265f / 180.0f;
    m_reattachTime = 1200.0f;
    for (AFrag& frag : m_frags)
    {
        // The angle spans 45..134 degrees. With a = 90 the burst is ((10..34) / 20, 0): 0.5..1.7
        // sideways and nothing vertical. With a = 45 the upward part reaches 0.707 x 159 / 60,
        // about 1.87. Above 90 degrees the vertical part points down.
        const float a = (45.0f + static_cast<float>(mt.genrand_int31() % 90)) * toRadians;
        const float r2 = static_cast<float>(mt.genrand_int31() % 25);
        const float r3 = static_cast<float>(mt.genrand_int31() % 80);
        const _Vector2<float> burst(std::sin(a) * (r2 + 10.0f) / 60.0f * 3.0f, std::cos(a) * (r3 + 80.0f) / 60.0f);
        frag.velocity = velocity + burst;
        frag.angle = static_cast<float>(mt.genrand_real1());
        frag.offset = _Vector2<float>(0.0f, 0.0f);
        frag.drag = 0.995f;
        frag.visible = true;
        frag.layer = static_cast<s32>(mt.genrand_int31() % 3);
        // Layer 0, 1 or 2 puts the floor line at -132, -137 or -142, and the same layer picks draw
        // layer 10, 11 or 12.
        frag.groundY = -5.0f * static_cast<float>(frag.layer) - 132.0f;
        frag.spin = static_cast<float>(mt.genrand_int31() % 2) + 2.0f;
        // Draws of 0..74 out of 0..99 flip the spin, so about three fragments in four turn the
        // negative way, at 2 or 3 degrees per step.
        if (mt.genrand_int31() % 100 <= 74)
            frag.spin = -frag.spin;
    }
}

void ClothingFrag::ReAttach(float duration)
{
    // A second call during the flight back is ignored, so the start pose recorded below is not
    // overwritten mid-flight.
    if (m_reattaching)
        return;
    m_reattaching = true;
    m_reattachDuration = duration;
    m_reattachTime = 0.0f;
    for (AFrag& frag : m_frags)
    {
        frag.velocity = _Vector2<float>(0.0f, 0.0f);
        frag.startAngle = frag.angle;
        frag.startOffset = frag.offset;
    }
}

bool ClothingFrag::CollidingWithGround(_Vector2<float> position, float groundY, float* push)
{
    if (push)
        *push = 0.0f;
    if (position.y >= 132.0f)
    {
        if (push)
            *push = 132.0f - position.y;
        return true;
    }
    if (position.y <= groundY)
    {
        if (push)
            *push = groundY - position.y;
        return true;
    }
    return false;
}

void ClothingFrag::Update(Game&)
{
    Level* level = game_work.pLevel;
    if (level && level->GetFreezeTimer() > 0.0f)
        return;
    const float dt = game_work.frameTime;
    if (m_reattaching)
    {
        // The clock is clamped to the duration, so t stops at 1 and IsReattachFinished turns true;
        // a zero duration snaps straight to the target.
        m_reattachTime = m_reattachTime + dt < m_reattachDuration ? m_reattachTime + dt : m_reattachDuration;
        const float t = m_reattachDuration > 0.0f ? m_reattachTime / m_reattachDuration : 1.0f;
        const _Vector2<float> player = game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0, 0);
        const float offsetX = level ? level->GetOffset().x : 0.0f;
        // The target is the player's position in actor-relative terms: the player position less
        // the level's horizontal offset plus 6, less the actor position. At t = 0.5, a fragment
        // sits halfway between where it lay and that point, with its angle interpolated halfway
        // toward 270.
        const _Vector2<float> target = player - _Vector2<float>(offsetX + 6.0f, 0.0f) - m_position;
        for (AFrag& frag : m_frags)
        {
            frag.offset = frag.startOffset + (target - frag.startOffset) * t;
            frag.angle = MathHelper::LerpAngle(frag.startAngle, 270.0f, t);
        }
        return;
    }
    const bool vorizuv = m_kind == CLOTHING_KIND_VORIZUV;
    const float screenLeft = -(game_work.screenSize.x / 2.0f + 64.0f);
    const float offsetX = level ? level->GetAllOffsets().x : 0.0f;
    const float modifier = level ? level->VelocityModifier() : 1.0f;
    bool anyVisible = false;
    for (AFrag& frag : m_frags)
    {
        frag.offset = frag.offset + frag.velocity;
        const _Vector2<float> p = m_position + frag.offset;
        // Gravity applies unless the fragment rests on its floor line below 0; a fragment pressed
        // against the ceiling still falls.
        if (!(CollidingWithGround(p, frag.groundY, nullptr) && p.y < 0.0f))
        {
            frag.velocity.y -= 12.0f / 8.0f * dt;
            frag.velocity.y *= GetFrictionValue(vorizuv ? 0.999f : 0.98f, dt);
        }
        float push = 0.0f;
        if (CollidingWithGround(p, frag.groundY, &push))
        {
            frag.offset.y += push;
            frag.velocity.x *= GetFrictionValue(0.94f, dt);
            if (std::fabs(frag.velocity.x) <= 0.5f)
                frag.velocity.x = 0.0f;
            if (frag.velocity.y != 0.0f && !frag.smashed)
            {
                if (game_work.pSound)
                {
                    if (frag.landSoundFirst >= 0 && frag.landSoundLast >= 0)
                        game_work.pSound->PlayEffect(frag.landSoundFirst, frag.landSoundLast);
                    else if (frag.landSoundFirst >= 0)
                        game_work.pSound->PlayEffect(frag.landSoundFirst);
                }
                PSPParticleManager* particles = PSPParticleManager::GetInstance();
                if (frag.burstHash != 0 && particles->EmitterExists(frag.burstHash))
                {
                    if (PSPParticleEmitter* burst = particles->AddEmitter(frag.burstHash, nullptr, nullptr))
                        burst->m_position = m_position + frag.offset;
                    frag.smashed = true;
                }
                // Floor hits (p.y below 0) scale and then flip the vertical speed; ceiling hits
                // leave it unchanged. A body fragment landing at -10 becomes -9.9, then 9.9
                // upward; a vorizuv fragment at -10 bounces back at 6. Once the flipped speed is 4
                // or less (2 for the vorizuv), the fragment stops and its spin is zeroed.
                frag.velocity.y *= p.y > 0.0f ? 1.0f : (vorizuv ? 0.6f : 0.99f);
                frag.velocity.y *= p.y > 0.0f ? 1.0f : (p.y < 0.0f ? -1.0f : 0.0f);
                frag.spin = -(8.0f + 10.0f * static_cast<float>(mt.genrand_real1()));
                if (std::fabs(frag.velocity.y) <= (vorizuv ? 2.0f : 4.0f) && p.y < 0.0f)
                {
                    frag.spin = 0.0f;
                    frag.velocity.y = 0.0f;
                }
                if (p.y > 0.0f && frag.velocity.y > 0.0f)
                    frag.velocity.y = 0.0f;
            }
        }
        // A fragment stays visible while its x, after the level's offsets, is no more than 64 left
        // of the screen's left edge; smashed fragments are hidden.
        frag.visible = p.x + offsetX >= screenLeft && !frag.smashed;
        anyVisible = anyVisible || frag.visible;
        frag.velocity = frag.velocity * GetFrictionValue(frag.drag, dt);
        if (dt != 0.0f)
            frag.spin *= GetFrictionValue(0.99f, dt);
        frag.angle = WrapSpinAngle(frag.angle + frag.spin * modifier * 60.0f * dt);
    }
    // Vorizuv debris is never killed here, which keeps its fragments for a later ReAttach. Other
    // debris dies once every fragment has scrolled off or smashed.
    if (!anyVisible && !vorizuv)
        Kill();
}

void ClothingFrag::Draw(Game&)
{
    if (!m_onScreen || !game_work.pBatch)
        return;
    Level* level = game_work.pLevel;
    const _Vector2<float> base = m_position + (level ? level->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    const float floorShift = level ? level->GetOffset().y : 0.0f;
    const float H = game_work.screenSize.y;
    for (AFrag& frag : m_frags)
    {
        if (!frag.visible || !frag.pTexture)
            continue;
        const _Vector2<float> p = base + frag.offset;
        _Vector2<float> shadow(p.x, frag.groundY + floorShift);
        const float h = p.y - shadow.y;
        const float w = static_cast<float>(frag.pTexture->GetWidth());
        // Shadows shrink linearly with height above the floor line. At a height of half the screen
        // height H, the shadow is half the fragment's width and 12 tall; at a height of H, both
        // reach zero.
        const float shadowW = w - w / H * h;
        const float shadowH = 24.0f - 24.0f / H * h;
        shadow.y -= shadowH / 4.0f;
        game_work.pBatch->Add(9, pShadow, shadow, Colour(255, 255, 255, 104), shadowW, shadowH, 0.0f, 1.0f, 0.0f,
                              1.0f, 0.0f);
        game_work.pBatch->Add(10 + frag.layer, frag.pTexture, p, Colour::White, w,
                              static_cast<float>(frag.pTexture->GetHeight()), 0.0f, 1.0f, 0.0f, 1.0f, frag.angle);
    }
}
