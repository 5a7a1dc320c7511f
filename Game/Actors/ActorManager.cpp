/*
 * Keeps every live actor on one static list whose nodes come from a pool of MAX_ACTORS, so
 * creation fails when either the pool or the actor heap is full. Update walks the list in creation
 * order and only queues the actors whose kill flag is set. After the walk it unlinks them, returns
 * their nodes to the pool and deletes them. The clear operations delete actors at once and reset
 * the whole pool. Update survives one that runs inside an actor's update only because it then
 * follows that actor's own m_listNode. Snapshots write a count, then a type code for each actor, a
 * weapon code for shots, and a body for every type that is not code-only.
 */
#include "Game/Actors/ActorManager.h"
#include "Game/PlayerCharacter/Projectile.h"

#include "Game/Actors/ActorRecord.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/Weapon.h"

// The destructor of this static object runs Clear at program exit. That deletes any actors still
// listed if Deinit was never called.
ActorManager ActorManager::instance;
List<Actor*>* ActorManager::actors = nullptr;
MemoryPool<List<Actor*>::Node>* ActorManager::pool = nullptr;

namespace
{
    // Saved as the code alone and not restored: wall and costume fragments, the flame
    // effects' code, friend markers, tinsel, ribbons, the unused 31 and the robot dog (which
    // the player's record restores).
    bool ActorManagerCodeOnly(long type)
    {
        switch (type)
        {
        case 19:
        case 21:
        case 24:
        case 27:
        case 28:
        case 30:
        case 31:
        case 35:
            return true;
        default:
            return false;
        }
    }
}

ActorManager::ActorManager() : m_killList(), m_killCount(0)
{
    actors = nullptr;
    pool = nullptr;
}

ActorManager::~ActorManager()
{
    Clear();
}

// Each object is built only when it is missing, so calling Init a second time keeps the live
// actors and their nodes.
void ActorManager::Init()
{
    if (!actors)
        actors = new List<Actor*>();
    if (!pool)
        pool = new MemoryPool<List<Actor*>::Node>(MAX_ACTORS, "-");
}

// Clear runs first so the actors are deleted while the list and pool still exist. After this,
// Create answers null until Init runs again.
void ActorManager::Deinit()
{
    Clear();
    delete actors;
    actors = nullptr;
    delete pool;
    pool = nullptr;
}

// Callers check actors before calling this. The node records its actor and the actor records its
// node, and Update and removal rely on that pair.
bool ActorManager::Append(Actor* actor)
{
    List<Actor*>::Node* node = pool ? pool->Pop() : nullptr;
    if (!node)
        return false;
    node->item = actor;
    actor->m_listNode = node;
    actors->AddTail(node);
    return true;
}

Actor* ActorManager::Create(long type)
{
    if (!actors)
        return nullptr;
    Actor* actor = CreateActor(type);
    if (!actor)
        return nullptr;
    // A full pool deletes the newly built actor, which returns its block to the heap, so a failed
    // Create leaves nothing allocated.
    if (!Append(actor))
    {
        delete actor;
        return nullptr;
    }
    return actor;
}

Actor* ActorManager::Adopt(Actor* actor)
{
    if (!actor)
        return nullptr;
    // The actor is deleted on this path even when Init has never run. Once passed in, it is never
    // left without an owner.
    if (!actors || !Append(actor))
    {
        delete actor;
        return nullptr;
    }
    return actor;
}

void ActorManager::Update(Game& game)
{
    if (!actors)
        return;
    List<Actor*>::Node* node = actors->Head();
    while (node)
    {
        Actor* actor = node->item;
        actor->Update(game);
        // The update may have cleared the level around the actor and put it on a fresh node
        // (the rewind's reset keeps only the player): its own node leads on.
        node = actor->m_listNode;
        // Only the node is queued; the actor stays listed until UpdateKillList runs. Actors
        // created during the pass go on the tail and are updated in the same pass. The list never
        // holds more than MAX_ACTORS nodes, so the bound cannot drop a request within one pass.
        if (actor->ShouldDestroy() && m_killCount < KILL_LIST_SIZE)
            m_killList[m_killCount++] = node;
        node = node->next;
    }
    UpdateKillList();
}

// Removal does not call Destroy. Deleting an actor runs its class's destructor, and BoostRing's
// destructor, for one, calls Destroy itself.
void ActorManager::UpdateKillList()
{
    for (s32 i = 0; i < m_killCount; ++i)
    {
        List<Actor*>::Node* node = m_killList[i];
        actors->Remove(node);
        pool->Push(node);
        if (node->item)
        {
            // The node is already back in the pool, and its item is nulled so the node keeps no
            // pointer to the freed actor.
            delete node->item;
            node->item = nullptr;
        }
    }
    m_killCount = 0;
}

void ActorManager::Draw(Game& game)
{
    if (!actors)
        return;
    for (List<Actor*>::Node* node = actors->Head(); node; node = node->next)
        node->item->Draw(game);
}

// Counts from 0 in list order, which is creation order, so each call is a linear walk.
Actor* ActorManager::GetActor(long n)
{
    if (!actors || n < 0)
        return nullptr;
    for (List<Actor*>::Node* node = actors->Head(); node; node = node->next)
        if (n-- == 0)
            return node->item;
    return nullptr;
}

Actor* ActorManager::GetActor(long type, long n, List<Actor*>::Iterator* it)
{
    if (!actors)
        return nullptr;
    List<Actor*>::Iterator scan = actors->Begin();
    long count = 0;
    // The iterator stands on match n - 1, which the walk counts again on its way.
    if (it && n != 0)
    {
        // Example: a call with n = 0 returns the first match and leaves the iterator on it. The
        // next call with n = 1 starts there with count 0. It meets that same match first and
        // counts it to 1, then returns the next match.
        scan = *it;
        count = n - 1;
    }
    for (; scan.Okay(); ++scan)
    {
        Actor* actor = *scan;
        if (actor->Type() != type)
            continue;
        if (count == n)
        {
            if (it)
                *it = scan;
            return actor;
        }
        ++count;
    }
    if (it)
        *it = actors->End();
    return nullptr;
}

// This compares addresses only. A freed actor's block can be reused by a later actor on the same
// heap, so true means only that some live actor has this address.
bool ActorManager::IsValidActor(Actor* actor)
{
    if (!actors)
        return false;
    for (List<Actor*>::Node* node = actors->Head(); node; node = node->next)
        if (node->item == actor)
            return true;
    return false;
}

void ActorManager::ClearEntityType(long type)
{
    if (!actors)
        return;
    // Runs outside the update pass, whose queue is empty then.
    for (List<Actor*>::Node* node = actors->Head(); node; node = node->next)
        if (node->item->Type() == type && m_killCount < KILL_LIST_SIZE)
            m_killList[m_killCount++] = node;
    UpdateKillList();
}

void ActorManager::ClearExcludingPlayer()
{
    if (!actors)
        return;
    // The loop ends on the last type-1 actor it met. The reset pool then gives that actor a fresh
    // node, which is the node Update's walk follows when a clear runs inside the player's update.
    Actor* player = nullptr;
    for (List<Actor*>::Node* node = actors->Head(); node;)
    {
        List<Actor*>::Node* next = node->next;
        Actor* actor = node->item;
        if (actor->Type() == 1)
            player = actor;
        else
        {
            actor->Destroy();
            delete actor;
        }
        node = next;
    }
    actors->Clear();
    pool->Reset();
    m_killCount = 0;
    if (player)
        Append(player);
}

void ActorManager::Clear()
{
    if (!actors)
        return;
    for (List<Actor*>::Node* node = actors->Head(); node;)
    {
        List<Actor*>::Node* next = node->next;
        Actor* actor = node->item;
        // The item is nulled first, so an IsValidActor call made from this actor's Destroy or
        // destructor no longer finds it.
        node->item = nullptr;
        actor->Destroy();
        delete actor;
        node = next;
    }
    actors->Clear();
    if (pool)
        pool->Reset();
    m_killCount = 0;
}

void ActorManager::CollidingWith(Game& game, Actor* a, GameRect* rect)
{
    if (!actors)
        return;
    // Only actors flagged on screen are tested, each by its own IsColliding. The base version
    // answers false, so only classes that override it take part. The hit actor b responds first,
    // then a, unless a is null.
    for (List<Actor*>::Node* node = actors->Head(); node; node = node->next)
    {
        Actor* b = node->item;
        if (b->IsOnScreen() && b->IsColliding(game, rect))
        {
            b->CollisionResponse(game, a);
            if (a)
                a->CollisionResponse(game, b);
        }
    }
}

void ActorManager::CollidingWithRect(Game& game, Actor* a, GameRect* rect, int k)
{
    if (!actors)
        return;
    for (List<Actor*>::Node* node = actors->Head(); node; node = node->next)
    {
        Actor* b = node->item;
        if (b->IsOnScreen() && b->IsColliding(game, rect))
        {
            b->CollisionResponseRect(game, a, k);
            if (a)
                a->CollisionResponseRect(game, b, k);
        }
    }
}

void ActorManager::KillLoopingSFX()
{
    if (!actors)
        return;
    for (List<Actor*>::Node* node = actors->Head(); node; node = node->next)
        node->item->KillLoopingSFX();
}

bool ActorManager::SaveState(Ombrel::File* file)
{
    if (!actors)
        return true;
    // The count includes code-only entries, which LoadState reads back and then skips. For
    // example, a shot writes 2, then its weapon code, then its body. A wall fragment, code 19,
    // writes only 19.
    const s32 count = actors->Size();
    if (!ActorWrite(file, count))
        return false;
    for (List<Actor*>::Node* node = actors->Head(); node; node = node->next)
    {
        Actor* actor = node->item;
        const s32 type = static_cast<s32>(actor->Type());
        if (!ActorWrite(file, type))
            return false;
        if (type == 2 && !ActorWrite(file, static_cast<Projectile*>(actor)->GetWeaponType()))
            return false;
        if (ActorManagerCodeOnly(type))
            continue;
        if (!actor->SaveState(file))
            return false;
    }
    return true;
}

bool ActorManager::LoadState(Ombrel::File* file, Game& game)
{
    // Clearing comes before any read, so a failed load leaves a list that is only partly rebuilt.
    // pPlayer is nulled because its actor has just been deleted.
    Clear();
    game_work.pPlayer = nullptr;
    if (!actors)
        return true;
    s32 count = 0;
    if (!ActorRead(file, count) || count < 0 || count > MAX_ACTORS)
        return false;
    for (s32 i = 0; i < count; ++i)
    {
        s32 type = 0;
        if (!ActorRead(file, type) || type < 1 || type > 36)
            return false;
        // Nothing is created for these codes, and nothing more is read for them, matching
        // SaveState.
        if (ActorManagerCodeOnly(type))
            continue;
        if (type == 1)
        {
            // A run has one player: a second entry would be read over the first.
            if (game_work.pPlayer)
                return false;
            Player* player = static_cast<Player*>(Create(1));
            if (!player)
                return false;
            game_work.pPlayer = player;
            // Init runs before LoadState, so the saved state overwrites the defaults Init sets up.
            player->Init(nullptr);
            if (!game_work.pPlayer->LoadState(game, file))
                return false;
            continue;
        }
        if (type == 2)
        {
            s32 weapon = 0;
            if (!ActorRead(file, weapon))
                return false;
            Actor* shot = Create(2);
            if (!shot)
                return false;
            // The template's pointer carries the weapon's info for the shot's Init, and the shot's
            // saved body is read after that.
            WeaponInfo info = Weapon::GetWeaponInfo(weapon);
            ActorTemplate tmpl;
            tmpl.pointer = &info;
            shot->Init(&tmpl);
            if (!shot->LoadState(file))
                return false;
            continue;
        }
        // Other types get no Init before LoadState, which is why Actor's LoadState must leave an
        // actor usable without one.
        Actor* actor = Create(type);
        if (!actor || !actor->LoadState(file))
            return false;
    }
    return true;
}

int ActorManager::Count() const
{
    return actors ? actors->Size() : 0;
}

int ActorManager::Count(long type) const
{
    int n = 0;
    if (actors)
        for (List<Actor*>::Node* node = actors->Head(); node; node = node->next)
            if (node->item->Type() == type)
                ++n;
    return n;
}
