#pragma once
// The base of every object that lives in a run: a type code fixed by the constructor, the
// visible, on-screen and kill flags, a level position, a collision rectangle and the node of
// the actor manager's list that holds it. Every actor the factory builds lives on one
// private fixed heap owned by this class, never on the general heap.

#include <cstddef>

#include "Game/App/GameRect.h"
#include "Game/App/List.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;
class ActorTemplate;
class ColAABB;
class LinkedHeap;

namespace Ombrel
{
    class File;
}

class Actor
{
public:
    // The size of the heap the game's heap load stage creates.
    static constexpr unsigned long HEAP_SIZE = 0x40000;

    explicit Actor(long type);
    virtual ~Actor();

    // The template may be null.
    virtual void Init(ActorTemplate* tmpl) = 0;
    // Releases what the actor holds outside itself; runs twice (clear, then destructor).
    virtual void Destroy() = 0;
    virtual void KillLoopingSFX() {}
    virtual void Update(Game& game) = 0;
    // Called for every actor, on screen or not: each class decides itself.
    virtual void Draw(Game& game) = 0;
    virtual void Kill() { m_killed = true; }
    // other may be null: the player's or a vehicle's body.
    virtual void CollisionResponse(Game&, Actor*) {}
    virtual void CollisionResponseRect(Game&, Actor*, int) {}
    virtual bool IsColliding(Game&, GameRect*) { return false; }
    virtual bool IsColliding(ColAABB*) { return false; }
    virtual bool SaveState(Ombrel::File*) { return true; }
    // Must leave the actor usable without Init.
    virtual bool LoadState(Ombrel::File*) { return true; }
    // A 16 x 16 square around the screen position; top is the larger y.
    virtual void GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect);

    long Type() const { return m_type; }
    _Vector2<float> GetPosition() const { return m_position; }
    void SetPosition(const _Vector2<float>& position) { m_position = position; }
    bool IsOnScreen() const { return m_onScreen; }
    bool IsVisible() const { return m_visible; }
    bool ShouldDestroy() const { return m_killed; }

    static LinkedHeap* HeapCreate(unsigned long bytes);
    static void HeapDestroy();
    // Bytes of the heap held by live actors, their block headers included; 0 without a heap.
    static unsigned long HeapUsed();

    // Null when there is no heap or it has no room: new then constructs nothing.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    static LinkedHeap* heap;

    // Set by the manager when it adopts the actor.
    List<Actor*>::Node* m_listNode;

protected:
    long m_type;
    bool m_visible;
    bool m_onScreen;
    bool m_killed;
    _Vector2<float> m_position;
    GameRect m_rect;
};
