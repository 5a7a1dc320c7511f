#pragma once
// The single owner of all live actors: one list in creation order whose nodes come from a
// fixed pool, an update pass that removes the actors that asked to go at its end, the draw
// pass, lookups by type, collision sweeps, the clear operations and the actors' section of
// the in-run snapshot.

#include "Game/Actors/Actor.h"
#include "Game/App/List.h"
#include "Game/App/MemoryPool.h"

// The actor classes that the game application reaches through the manager.
#include "Game/Actors/Coin.h"
#include "Game/Actors/FriendMarker.h"
#include "Game/Actors/Obstacle.h"
#include "Game/Actors/VehicleFrags.h"
#include "Game/Actors/WallFrags.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/EMPEffect.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Game/Sprites/TouchedEffect.h"

class Game;

namespace Ombrel
{
    class File;
}

// Built from the actor heap; null (after printing a message for a code no class carries)
// when the code has no class yet or the heap is full.
Actor* CreateActor(long type);

class ActorManager
{
public:
    // The pool's size: at most this many actors live at once.
    static constexpr int MAX_ACTORS = 800;
    // Every live actor may ask to go in one pass.
    static constexpr int KILL_LIST_SIZE = MAX_ACTORS;

    ActorManager();
    ~ActorManager();

    static ActorManager* Instance() { return &instance; }

    void Init();
    void Deinit();
    // Null before Init, for a code without a class, on a full heap and past MAX_ACTORS.
    Actor* Create(long type);
    // Takes over an actor of a class the factory does not build yet, on a node of the pool;
    // deletes it and answers null when the pool is empty.
    Actor* Adopt(Actor* actor);
    void Release(Actor*) {}
    void Update(Game& game);
    void UpdateKillList();
    void Draw(Game& game);
    Actor* GetActor(long n);
    // The n-th actor of the type; with an iterator standing on the (n-1)-th match a walk over
    // n = 0, 1, 2, ... costs one pass over the list.
    Actor* GetActor(long type, long n, List<Actor*>::Iterator* it);
    bool IsValidActor(Actor* actor);
    void ClearEntityType(long type);
    void ClearExcludingPlayer();
    void Clear();
    void CollidingWith(Game& game, Actor* a, GameRect* rect);
    void CollidingWithRect(Game& game, Actor* a, GameRect* rect, int k);
    void KillLoopingSFX();
    bool SaveState(Ombrel::File* file);
    // False on a short read and on a section no save of this game writes: a count outside
    // 0..MAX_ACTORS, a code outside 1..36 or an entry whose actor cannot be created.
    bool LoadState(Ombrel::File* file, Game& game);

    // Live actors, and those of one type code.
    int Count() const;
    int Count(long type) const;

    static ActorManager instance;
    static List<Actor*>* actors;
    static MemoryPool<List<Actor*>::Node>* pool;

private:
    // Appends the actor on a node of the pool; false (nothing changed) when the pool is empty.
    bool Append(Actor* actor);

    List<Actor*>::Node* m_killList[KILL_LIST_SIZE];
    s32 m_killCount;
};
