/*
 * Makes the exhaust effect for a vorizuv type from the general heap and gives the effects their
 * shared helpers. GetOffset turns a draw offset by the player's rotation, and ExhaustHitBox moves
 * a view-space box into collision coordinates. ExhaustHitScan passes the effect's actor part to
 * the first actor of the scanned kind that the box meets.
 */
#include "Game/PlayerCharacter/VorizuvEffect.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/AfterBurnerVorizuvEffect.h"
#include "Game/PlayerCharacter/LaserVorizuvEffect.h"
#include "Game/PlayerCharacter/MoneyVorizuvEffect.h"
#include "Game/PlayerCharacter/RainbowVorizuvEffect.h"
#include "Game/PlayerCharacter/TraditionalVorizuvEffect.h"
#include "Game/PlayerCharacter/Weapon.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Source/Math/EngineMath.h"

void* VorizuvEffect::operator new(std::size_t size)
{
    // Rounds the request up to a multiple of 4: 29 bytes asks for 32, and 32 stays 32.
    void* block = std::malloc((size + 3) & ~static_cast<std::size_t>(3));
    if (!block)
        throw std::bad_alloc();
    return block;
}

void VorizuvEffect::operator delete(void* block)
{
    if (block)
        std::free(block);
}

// Only six types have an effect, and any other type gives null; the caller still has to call Init.
VorizuvEffect* CreateVorizuvEffect(int type)
{
    switch (type)
    {
    case TRADITIONAL_VORIZUV:
        return new TraditionalVorizuvEffect();
    case LASER_VORIZUV:
        return new LaserVorizuvEffect();
    case RAINBOW_VORIZUV:
        return new RainbowVorizuvEffect();
    case FRUIT_VORIZUV:
        return new FruitVorizuvEffect();
    case AFTERBURNER_VORIZUV:
        return new AfterBurnerVorizuvEffect();
    case MONEY_VORIZUV:
        return new MoneyVorizuvEffect();
    default:
        return nullptr;
    }
}

_Vector2<float> GetOffset(_Vector2<float> offset, float rotation)
{
    // A zero offset is returned as is, without taking its angle.
    if (offset.x == 0.0f && offset.y == 0.0f)
        return offset;
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    const u16 theta = Math::Atan2Idx(offset.x, offset.y);
    // Degrees times 182 gives 16-bit angle units, and the sum wraps modulo 65536, so 360 degrees
    // lands back near the offset's own angle.
    const u16 a = static_cast<u16>(static_cast<u16>(static_cast<s32>(rotation * 182.0f)) + theta);
    return _Vector2<float>(Math::SinIdx(a) * length, Math::CosIdx(a) * length);
}

GameRect ExhaustHitBox(float top, float left, float bottom, float right)
{
    // Shifts by half the screen, so a view point at 0,0 lands at the screen centre in collision
    // coordinates.
    const float halfW = game_work.screenSize.x / 2.0f, halfH = game_work.screenSize.y / 2.0f;
    return GameRect(static_cast<long>(top + halfH), static_cast<long>(left + halfW), static_cast<long>(bottom + halfH),
                    static_cast<long>(right + halfW));
}

bool ExhaustHitScan(GameRect* box, Actor* part)
{
    const long kind =
        PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS) ? 29 : 12;
    Game& game = *Game::GetInstance();
    ActorManager* actors = ActorManager::Instance();
    // Walks the actors of the kind by index until the manager returns null; at most one actor is
    // hit per call.
    for (long n = 0;; ++n)
    {
        Actor* actor = actors->GetActor(kind, n, nullptr);
        if (!actor)
            return false;
        if (!actor->IsOnScreen() || !actor->IsColliding(game, box))
            continue;
        actor->CollisionResponse(game, part);
        return true;
    }
}
