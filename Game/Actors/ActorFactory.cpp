/*
 * Turns a numeric type code into a newly built actor of the matching class and returns it without
 * calling Init. ActorManager::Create is the caller shown here, and it puts the result on its list.
 * Codes 24 and 31 have no case and fall to the default, as does any code outside 1..36. Actor's
 * operator new is noexcept and answers null when there is no heap or no room, so for a class that
 * inherits it, each new expression here can give null without throwing, and that null is returned
 * as it is.
 */
#include <cstdio>

#include "Game/Actors/ActorManager.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/PlayerCharacter/Tinsel.h"
#include "Game/Actors/BoostRing.h"
#include "Game/Actors/BoostRingGenerator.h"
#include "Game/Actors/Coin.h"
#include "Game/Actors/Destructible.h"
#include "Game/Actors/FlyingPig.h"
#include "Game/Actors/FriendMarker.h"
#include "Game/Actors/Lazer.h"
#include "Game/Actors/LevelObj.h"
#include "Game/Actors/Missile.h"
#include "Game/Actors/ObjLight.h"
#include "Game/Actors/Obstacle.h"
#include "Game/Actors/ParalaxObject.h"
#include "Game/Actors/SectorNumbers.h"
#include "Game/Actors/SlotToken.h"
#include "Game/Actors/VehicleFrags.h"
#include "Game/Actors/VehiclePickup.h"
#include "Game/Actors/WallFrags.h"
#include "Game/PlayerCharacter/ClothingFrag.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Scientists/TumbleWeed.h"
#include "Game/Sprites/DragonBreath.h"
#include "Game/Sprites/DragonFrags.h"
#include "Game/Sprites/EMPEffect.h"
#include "Game/Sprites/Explosive.h"
#include "Game/Sprites/MechFrags.h"
#include "Game/Sprites/Ribbon.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Game/Sprites/TokenCollectEffect.h"
#include "Game/Sprites/TouchedEffect.h"

// The code chosen here has to agree with the code each class passes to the Actor constructor,
// because the snapshot writes Type() and the load feeds it back through this switch. For example,
// a saved 34 comes back as a BoostRing, whose constructor passes 34.
Actor* CreateActor(long type)
{
    switch (type)
    {
    case 1:
        return new Player();
    case 2:
        return new Projectile();
    case 3:
        return new Obstacle();
    case 4:
        return new Lazer();
    case 5:
        return new Missile();
    case 6:
        return new Coin();
    case 7:
        return new Destructible();
    case 8:
        return new LevelObj();
    case 9:
        return new ObjLight();
    case 10:
        return new SectorNumbers();
    case 11:
        return new VehiclePickup();
    case 12:
        return new Worker();
    case 13:
        return new VehicleFrags();
    case 14:
        return new SlotToken();
    case 15:
        return new SpriteFileEffect();
    case 16:
        return new MechFrags();
    case 17:
        return new EMPEffect();
    case 18:
        return new ParalaxObject();
    case 19:
        return new WallFrags();
    case 20:
        return new Explosive();
    case 21:
        return new ClothingFrag();
    case 22:
        return new TouchedEffect();
    case 23:
        return new TokenCollectEffect();
    case 25:
        return new DragonBreath();
    case 26:
        return new DragonFrags();
    case 27:
        return new FriendMarker();
    case 28:
        return new Tinsel();
    case 29:
        return new TumbleWeed();
    case 30:
        return new Ribbon();
    case 32:
        return new FlyingPig();
    case 33:
        return new BoostRingGenerator();
    case 34:
        return new BoostRing();
    case 35:
        return new RobotDog();
    case 36:
        return new SmallEMP();
    default:
        // A snapshot load never reaches this branch. ActorManager::LoadState refuses codes outside
        // 1..36 first, and it skips 24 and 31 as code-only entries before calling Create.
        std::printf("Attempted to create an unknown actor type: %ld", type);
        return nullptr;
    }
}
