#pragma once
// The least of the actor base that the game application needs until the actors land: a
// type code, a position, the virtual set-up and the private heap of all actors, which is
// only sized here.

#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;

class ActorTemplate;

class Actor
{
public:
    explicit Actor(long type) : m_type(type), m_position(0.0f, 0.0f) {}
    virtual ~Actor() {}

    virtual void Init(ActorTemplate*) {}
    virtual void Update(Game&) {}
    virtual void KillLoopingSFX() {}

    long GetType() const { return m_type; }
    const _Vector2<float>& GetPosition() const { return m_position; }
    void SetPosition(const _Vector2<float>& position) { m_position = position; }

    static void HeapCreate(unsigned long bytes) { HeapBytes() = bytes; }
    static void HeapDestroy() { HeapBytes() = 0; }
    static unsigned long& HeapBytes()
    {
        static unsigned long s_bytes = 0;
        return s_bytes;
    }

protected:
    long m_type;
    _Vector2<float> m_position;
};
