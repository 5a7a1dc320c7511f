#pragma once
// Actors for tests: one of any type code that does nothing of its own (the other side of a
// collision, a hazard in the manager's list), and the actor heap the game's load stage
// would have created, which every actor made with new lives on.

#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"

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
