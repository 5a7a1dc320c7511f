#pragma once
// The least of the actor manager that the game application needs until the actors land: an
// owning list of live actors, of which only the player (type 1), the stand-in zapper (3),
// the one-shot sprite effect (15), the shockwave (17), the costume debris (21), the marker
// pop (22), the robot dog (35) and the small shockwave (36) can be created yet (others can be handed over), an update pass that
// deletes the actors it killed and a draw pass, and the shared content of the actor
// classes, with nothing to load.

#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Actors/Obstacle.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/EMPEffect.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Game/Sprites/TouchedEffect.h"

class ActorManager
{
public:
    static ActorManager* Instance()
    {
        static ActorManager s_instance;
        return &s_instance;
    }

    void Init() { m_initialised = true; }
    void Deinit()
    {
        Clear();
        m_initialised = false;
    }
    void Clear()
    {
        for (Actor* a : m_actors)
            delete a;
        m_actors.clear();
    }
    // Every actor but the player.
    void ClearExcludingPlayer()
    {
        for (size_t i = 0; i < m_actors.size();)
        {
            if (m_actors[i]->GetType() != 1)
            {
                delete m_actors[i];
                m_actors.erase(m_actors.begin() + static_cast<long>(i));
            }
            else
                ++i;
        }
    }
    // Null for a type code without an actor class.
    Actor* Create(long type)
    {
        Actor* actor = nullptr;
        if (type == 1)
            actor = new Player();
        else if (type == 3)
            actor = new Obstacle();
        else if (type == 15)
            actor = new SpriteFileEffect();
        else if (type == 17)
            actor = new EMPEffect();
        else if (type == 21)
            actor = new ClothingFrag();
        else if (type == 22)
            actor = new TouchedEffect();
        else if (type == 35)
            actor = new RobotDog();
        else if (type == 36)
            actor = new SmallEMP();
        if (actor)
            m_actors.push_back(actor);
        return actor;
    }
    // Takes over an actor of a class the factory does not build yet.
    Actor* Adopt(Actor* actor)
    {
        if (actor)
            m_actors.push_back(actor);
        return actor;
    }
    // Actors created during the pass are updated in it; killed ones are deleted after it.
    void Update(Game& game)
    {
        for (size_t i = 0; i < m_actors.size(); ++i)
            m_actors[i]->Update(game);
        for (size_t i = 0; i < m_actors.size();)
        {
            if (m_actors[i]->IsKilled())
            {
                Actor* killed = m_actors[i];
                m_actors.erase(m_actors.begin() + static_cast<long>(i));
                delete killed;
            }
            else
                ++i;
        }
    }
    void Draw(Game& game)
    {
        for (size_t i = 0; i < m_actors.size(); ++i)
            if (m_actors[i]->IsDrawn())
                m_actors[i]->Draw(game);
    }
    Actor* GetActor(long type, long n, void*)
    {
        for (Actor* a : m_actors)
            if (a->GetType() == type && n-- == 0)
                return a;
        return nullptr;
    }
    void KillLoopingSFX()
    {
        for (Actor* a : m_actors)
            a->KillLoopingSFX();
    }
    void ClearEntityType(long type)
    {
        for (size_t i = 0; i < m_actors.size();)
        {
            if (m_actors[i]->GetType() == type)
            {
                delete m_actors[i];
                m_actors.erase(m_actors.begin() + static_cast<long>(i));
            }
            else
                ++i;
        }
    }
    size_t Count() const { return m_actors.size(); }
    bool IsInitialised() const { return m_initialised; }

private:
    bool m_initialised = false;
    std::vector<Actor*> m_actors;
};

#define SKARVEL_CONTENT_CLASS(name)          \
    class name                               \
    {                                        \
    public:                                  \
        static void LoadContent() {}         \
        static void UnloadContent() {}       \
    };

SKARVEL_CONTENT_CLASS(Lazer)
SKARVEL_CONTENT_CLASS(Missile)
// No coin exists yet: there are none to draw.
class Coin
{
public:
    static void LoadContent() {}
    static void UnloadContent() {}
    static void DrawAllCoins() {}
};
SKARVEL_CONTENT_CLASS(VehiclePickup)
SKARVEL_CONTENT_CLASS(VehicleFrags)
SKARVEL_CONTENT_CLASS(SlotToken)
SKARVEL_CONTENT_CLASS(WallFrags)
SKARVEL_CONTENT_CLASS(FriendMarker)
SKARVEL_CONTENT_CLASS(BoostRingGenerator)
SKARVEL_CONTENT_CLASS(BoostRing)
SKARVEL_CONTENT_CLASS(FlyingPig)
