#pragma once
// The least of the actor base that the game application and the effect actors need until
// the actors land: a type code, the drawn, on-screen and killed flags, a position and a
// collision rectangle, the virtual operations every actor class fills in, and the private
// heap of all actors, which is only sized here.

#include "Game/App/GameRect.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;
class ActorTemplate;
class ColAABB;

namespace Ombrel
{
    class File;
}

class Actor
{
public:
    // Drawn and on screen, not killed, at (0, 0); the creator registers it.
    explicit Actor(long type)
        : m_type(type), m_drawn(true), m_onScreen(true), m_killed(false), m_position(0.0f, 0.0f)
    {
    }
    virtual ~Actor() {}

    // Null where there is no template.
    virtual void Init(ActorTemplate*) {}
    virtual void Destroy() {}
    virtual void KillLoopingSFX() {}
    virtual void Update(Game&) {}
    virtual void Draw(Game&) {}
    // The actor manager deletes a killed actor after its update pass.
    virtual void Kill() { m_killed = true; }
    virtual void CollisionResponse(Game&, Actor*) {}
    virtual void CollisionResponseRect(Game&, Actor*, int) {}
    // Collision coordinates: view position plus half the logical screen.
    virtual bool IsColliding(Game&, GameRect*) { return false; }
    virtual bool IsColliding(ColAABB*) { return false; }
    virtual bool SaveState(Ombrel::File*) { return true; }
    virtual bool LoadState(Ombrel::File*) { return true; }
    virtual void GetHUDRect(Ombrel::OmbrelRectangleT<float>&) {}

    long Type() const { return m_type; }
    long GetType() const { return m_type; }
    const _Vector2<float>& GetPosition() const { return m_position; }
    void SetPosition(const _Vector2<float>& position) { m_position = position; }
    bool IsOnScreen() const { return m_onScreen; }
    bool IsDrawn() const { return m_drawn; }
    bool IsKilled() const { return m_killed; }

    static void HeapCreate(unsigned long bytes) { HeapBytes() = bytes; }
    static void HeapDestroy() { HeapBytes() = 0; }
    static unsigned long& HeapBytes()
    {
        static unsigned long s_bytes = 0;
        return s_bytes;
    }

protected:
    long m_type;
    bool m_drawn;
    bool m_onScreen;
    bool m_killed;
    _Vector2<float> m_position;
    GameRect m_rect;
};
