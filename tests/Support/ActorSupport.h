#pragma once
// Actors for tests: one of any type code that does nothing of its own (the other side of a
// collision, a hazard in the manager's list), the actor heap the game's load stage would
// have created, which every actor made with new lives on, and actors made and stepped the
// way the game makes and updates them.

#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Game.h"

class SupportActor : public Actor
{
public:
    explicit SupportActor(long type) : Actor(type) {}
    void Init(ActorTemplate*) override {}
    void Destroy() override {}
    void Update(Game&) override {}
    void Draw(Game&) override {}
    void SetOnScreen(bool onScreen) { m_onScreen = onScreen; }
};

// The heap and the manager's list and pool, as after the game's start-up and load stages.
inline void EnsureSupportActors()
{
    if (!Actor::heap)
        Actor::HeapCreate(Actor::HEAP_SIZE);
    ActorManager::Instance()->Init();
}

// The live actors of the type code, in the manager's list order.
inline std::vector<Actor*> LiveActors(long type)
{
    std::vector<Actor*> actors;
    List<Actor*>::Iterator it;
    for (long n = 0; Actor* actor = ActorManager::Instance()->GetActor(type, n, &it); ++n)
        actors.push_back(actor);
    return actors;
}

// The actor's update run that many times, as the manager runs it once a frame.
inline void StepActor(Actor* actor, int updates)
{
    for (int i = 0; i < updates; ++i)
        actor->Update(*Game::GetInstance());
}

// Made through the manager as a spawner makes it: set up without a template, then moved x
// along the level from where its set-up put it. Null when the manager has no room.
template <class T>
T* SpawnActor(long type, float x)
{
    T* actor = static_cast<T*>(ActorManager::Instance()->Create(type));
    if (!actor)
        return nullptr;
    actor->Init(nullptr);
    actor->UpdatePosition(_Vector2<float>(x, 0.0f));
    return actor;
}

// Made through the manager and set up from a plain template (its two integers and its
// pointer) as the level's generator does, then placed.
template <class T>
T* PlaceActor(long type, s32 value, s32 value2, void* pointer, _Vector2<float> at)
{
    T* actor = static_cast<T*>(ActorManager::Instance()->Create(type));
    ActorTemplate t;
    t.value = value;
    t.value2 = value2;
    t.pointer = pointer;
    actor->Init(&t);
    actor->SetPosition(at);
    return actor;
}
