/*
 * Two burners, each an outer and an inner flame, follow the thrust input through a burn time and a
 * frame counter. Update advances these counters, and Draw works out size and colour from the burn
 * time on every draw. Only the active burner sees the input as held, and the active one swaps on
 * release so the other can play its burn-out. Update should run before Draw, since Update's
 * exhaust box uses the flame height left by the previous Draw.
 */
#include "Game/PlayerCharacter/AfterBurnerVorizuvEffect.h"

#include <cmath>

#include "Game/App/Batch.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Source/Display/Simple2DSystem.h"

namespace
{
    const Colour BURNER_COOL(255, 198, 0, 128);
    const Colour BURNER_HOT(134, 71, 219, 128);
    const Colour BURNER_END(222, 117, 80, 0);
}

AfterBurnerFlame::AfterBurnerFlame()
    : m_owner(nullptr), m_frame(4.0f), m_burnTime(0.0f), m_wasHeld(false), m_isSecond(false),
      m_colour(Colour::White), m_size(0.0f, 0.0f)
{
}

void AfterBurnerFlame::Init(Ombrel::Texture2DPtr texture, bool second, Actor* owner)
{
    m_texture = texture;
    m_burnTime = 0.0f;
    m_frame = 4.0f;
    m_wasHeld = false;
    m_owner = owner;
    m_isSecond = second;
    m_colour = Colour::White;
    m_size = _Vector2<float>(0.0f, 0.0f);
}

void AfterBurnerFlame::Update(Player* player, bool held)
{
    const float dt = game_work.frameTime;
    m_frame += dt * 32.0f;
    if (held)
    {
        // A new burst while the burn-out still plays starts white, the inner flame unseen.
        if (!m_wasHeld && m_burnTime > 0.0f)
        {
            m_burnTime = 0.0f;
            m_colour = Colour::White;
            if (m_isSecond)
                m_colour.a = 0;
        }
        // While held, burn time caps at 0.65 s and the four-frame strip loops.
        m_burnTime = m_burnTime + dt >= FULL_BURN ? FULL_BURN : m_burnTime + dt;
        m_frame = MathHelper::Wrap(m_frame, 0.0f, 4.0f);
        if (player)
        {
            const _Vector2<float> f = player->GetFirePos();
            // The box is 40 wide around the nozzle's x and 0.75 of the last drawn flame height
            // tall, or 0 tall before any draw. A hit returns before the projectiles are tinted.
            GameRect box = ExhaustHitBox(f.y - 0.75f * m_size.y, f.x - 20.0f, f.y, f.x + 20.0f);
            if (ExhaustHitScan(&box, m_owner))
                return;
            WeaponInfo* info = player->GetWeaponInfo();
            // Below 0.4 s projectiles keep the cool colour. From 0.4 s to 0.65 s t runs from 0 to
            // 1, so at 0.525 s they blend halfway.
            const float t = (m_burnTime - 0.4f) / (FULL_BURN - 0.4f);
            info->projectileColour =
                m_burnTime < 0.4f ? BURNER_COOL : Colour::Lerp(BURNER_HOT, BURNER_COOL, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
            info->projectileEndColour = BURNER_END;
        }
    }
    else
    {
        // On release the strip restarts at frame 0 and plays four frames, 1/8 s at 32 frames a
        // second, as the burn-out. After that the burn time is zeroed and nothing draws.
        if (m_wasHeld)
        {
            m_frame = 0.0f;
            if (player)
                player->GetWeaponInfo()->projectileColour = BURNER_COOL;
        }
        if (m_burnTime >= FULL_BURN)
            m_burnTime = FULL_BURN;
        if (m_frame >= 4.0f)
        {
            m_frame = 4.0f;
            m_burnTime = 0.0f;
        }
    }
    m_wasHeld = held;
}

void AfterBurnerFlame::Draw(Player* player)
{
    if (m_burnTime <= 0.0f || !player || !game_work.pBatch)
        return;
    const float b = m_burnTime;
    // The sheet has four columns and two rows: the frame picks the column, holding picks the first
    // row and burn-out the second.
    const float u = std::floor(m_frame) / 4.0f;
    const float v = m_wasHeld ? 0.0f : 0.5f;
    const float sheetW = m_texture ? static_cast<float>(m_texture->GetWidth()) : 0.0f;
    const float sheetH = m_texture ? static_cast<float>(m_texture->GetHeight()) : 0.0f;
    m_size = _Vector2<float>(sheetW / 4.0f, sheetH / 2.0f);
    const float shift = m_isSecond ? -4.0f : 0.0f;
    // Ignition covers the first 0.1 s. At b 0.02, k is 0.2, giving width 0.6 and height 0.3 of a
    // cell; at k 0.5 both are 0.75.
    if (b < 0.1f)
    {
        const float k = b / 0.1f;
        m_size.x *= k < 0.5f ? (3.0f * k < 1.0f ? 3.0f * k : 1.0f) : 1.5f * k;
        m_size.y *= 1.5f * k;
        m_colour = Colour::White;
        if (m_isSecond)
            m_colour.a = 0;
    }
    else if (b < 0.4f)
    {
        // From 0.1 s to 0.4 s the inner flame fades in to alpha 128 while shrinking from 1.5 to
        // 0.5 cells. The outer flame loses green from 255 to 155 and narrows from 1.5 to 1 cell.
        // Channels left unset carry over from earlier draws.
        const float k = (b - 0.1f) / 0.3f;
        if (m_isSecond)
        {
            m_colour.a = static_cast<u8>(static_cast<s32>(k * 128.0f));
            m_size = m_size * (1.5f - k);
        }
        else
        {
            m_colour.g = static_cast<u8>(255 - static_cast<s32>(k * 100.0f));
            m_size.x *= 1.5f - 0.5f * k;
            m_size.y *= 1.5f;
        }
    }
    else
    {
        // Over the next 0.25 s the inner alpha rises from 128 to 255, while the outer green drops
        // from 155 to 55 and its alpha from 255 to 51.
        float k = (b - 0.4f) / 0.25f;
        k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
        if (m_isSecond)
            m_colour.a = static_cast<u8>(128 + static_cast<s32>(k * 127.0f));
        else
        {
            m_colour.g = static_cast<u8>(155 - static_cast<s32>(k * 100.0f));
            m_colour.a = static_cast<u8>(255 - static_cast<s32>(k * 204.0f));
            m_size.y *= 1.5f;
        }
    }
    const _Vector2<float> fire = player->GetFirePos();
    const float reach = m_isSecond ? 2.0f * m_size.y : m_size.y;
    // A flame that would reach below -152 is shortened, to nothing with the nozzle there.
    m_size.y *= GetProgressBetween(fire.y, -152.0f, reach - 152.0f, true);
    const float r = player->GetRotation();
    // The flame is offset by half its height toward negative y, with the inner flame 4 further,
    // and the offset is rotated with the player.
    const _Vector2<float> at = fire + GetOffset(_Vector2<float>(0.0f, -m_size.y / 2.0f + shift), r);
    game_work.pBatch->Add(9, m_texture, at, m_colour, m_size.x, m_size.y, u, u + 0.25f, v, v + 0.5f, -r);
}

AfterBurnerVorizuvEffect::AfterBurnerVorizuvEffect() : VorizuvEffectActorPart(24), m_active(0), m_wasHeld(false), m_airAlpha(0) {}

AfterBurnerVorizuvEffect::~AfterBurnerVorizuvEffect()
{
    Destroy();
}

void AfterBurnerVorizuvEffect::Destroy()
{
    m_air.Destroy();
}

void AfterBurnerVorizuvEffect::Init()
{
    for (AfterBurner& burner : m_burners)
    {
        burner.flame.Init(Ombrel::Simple2DSystem::LoadImage("textures/effects/vorizuv/JetFlame.tex"), false, this);
        burner.flame2.Init(Ombrel::Simple2DSystem::LoadImage("textures/effects/vorizuv/JetFlame2.tex"), true, this);
    }
    m_air.Init("textures/effects/vorizuv/JetAir.xml", 11);
    m_air.PlayFirstAnim();
    m_active = 0;
    m_airAlpha = 0;
}

void AfterBurnerVorizuvEffect::Update(Player* player, bool held)
{
    for (int i = 0; i < 2; ++i)
    {
        // Only the active burner sees the input; the other gets false and plays out its burn-out.
        const bool h = i == m_active && held;
        m_burners[i].flame.Update(player, h);
        m_burners[i].flame2.Update(player, h);
    }
    // The burners take turns at every release.
    if (m_wasHeld && !held)
        m_active = 1 - m_active;
    m_air.Update(0.0f);
    m_wasHeld = held;
    // The air sprite fades in over 8 held updates and out over 16 released ones.
    if (held)
        m_airAlpha = static_cast<u8>(m_airAlpha + 32 > 255 ? 255 : m_airAlpha + 32);
    else
        m_airAlpha = static_cast<u8>(m_airAlpha < 16 ? 0 : m_airAlpha - 16);
}

void AfterBurnerVorizuvEffect::Draw(Player* player)
{
    // The idle burner is added first so the active one lies over it, and within each burner the
    // inner flame is added after the outer.
    AfterBurner& idle = m_burners[1 - m_active];
    idle.flame.Draw(player);
    idle.flame2.Draw(player);
    AfterBurner& active = m_burners[m_active];
    active.flame.Draw(player);
    active.flame2.Draw(player);
    if (m_airAlpha > 0 && player)
    {
        const _Vector2<float> fire = player->GetFirePos();
        m_air.Draw(_Vector2<float>(fire.x, fire.y + 33.0f), 0.0f, Colour(255, 255, 255, m_airAlpha),
                   _Vector2<float>(1.0f, 1.0f), false);
    }
}
