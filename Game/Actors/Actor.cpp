#include "Game/Actors/Actor.h"

#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Source/Memory/LinkedHeap.h"

#if defined(__SANITIZE_ADDRESS__)
#define SKARVEL_ACTOR_HEAP_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKARVEL_ACTOR_HEAP_POISON 1
#endif
#endif

#ifdef SKARVEL_ACTOR_HEAP_POISON
#include <sanitizer/asan_interface.h>
#endif

LinkedHeap* Actor::heap = nullptr;

namespace
{
#ifdef SKARVEL_ACTOR_HEAP_POISON
    // The address sanitizer cannot see inside the actor heap, so in that build everything of
    // the heap but the live actors themselves is kept poisoned: an actor that runs past its
    // end, or one used after deletion, is reported. Opened around every call into the heap.
    struct ActorHeapLiveBlock
    {
        void* p;
        std::size_t size;
    };
    // More blocks than the 0x40000-byte heap can hold at its smallest block size.
    constexpr int ACTOR_HEAP_MAX_TRACKED = 8192;
    ActorHeapLiveBlock s_actorHeapLive[ACTOR_HEAP_MAX_TRACKED];
    int s_actorHeapLiveCount = 0;
    // Past the table's size poisoning stops for good rather than hide a live actor.
    bool s_actorHeapPoisonOff = false;

    void ActorHeapOpen()
    {
        if (Actor::heap && Actor::heap->GetBase())
            __asan_unpoison_memory_region(Actor::heap->GetBase(), Actor::heap->GetSize());
    }

    void ActorHeapClose()
    {
        if (!Actor::heap || !Actor::heap->GetBase() || s_actorHeapPoisonOff)
            return;
        __asan_poison_memory_region(Actor::heap->GetBase(), Actor::heap->GetSize());
        for (int i = 0; i < s_actorHeapLiveCount; ++i)
            __asan_unpoison_memory_region(s_actorHeapLive[i].p, s_actorHeapLive[i].size);
    }

    void ActorHeapTrack(void* p, std::size_t size)
    {
        if (s_actorHeapLiveCount == ACTOR_HEAP_MAX_TRACKED)
        {
            s_actorHeapPoisonOff = true;
            return;
        }
        s_actorHeapLive[s_actorHeapLiveCount++] = ActorHeapLiveBlock{p, size};
    }

    void ActorHeapUntrack(void* p)
    {
        for (int i = 0; i < s_actorHeapLiveCount; ++i)
            if (s_actorHeapLive[i].p == p)
            {
                s_actorHeapLive[i] = s_actorHeapLive[--s_actorHeapLiveCount];
                return;
            }
    }
#else
    void ActorHeapOpen() {}
    void ActorHeapClose() {}
    void ActorHeapTrack(void*, std::size_t) {}
    void ActorHeapUntrack(void*) {}
#endif
}

Actor::Actor(long type)
    : m_listNode(nullptr), m_type(type), m_visible(true), m_onScreen(true), m_killed(false), m_position(0.0f, 0.0f)
{
}

Actor::~Actor() {}

void Actor::GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect)
{
    const float ox = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    rect.Set(m_position.x - 8.0f + ox, m_position.y + 8.0f, m_position.x + 8.0f + ox, m_position.y - 8.0f);
}

LinkedHeap* Actor::HeapCreate(unsigned long bytes)
{
    HeapDestroy();
    heap = new LinkedHeap(bytes);
    ActorHeapClose();
    return heap;
}

void Actor::HeapDestroy()
{
    if (!heap)
        return;
    ActorHeapOpen();
#ifdef SKARVEL_ACTOR_HEAP_POISON
    s_actorHeapLiveCount = 0;
    s_actorHeapPoisonOff = false;
#endif
    delete heap;
    heap = nullptr;
}

unsigned long Actor::HeapUsed()
{
    if (!heap)
        return 0;
    ActorHeapOpen();
    const unsigned long used = heap->GetSizeOfUsedBlocks();
    ActorHeapClose();
    return used;
}

void* Actor::operator new(std::size_t size) noexcept
{
    if (!heap)
        return nullptr;
    ActorHeapOpen();
    void* p = heap->Allocate(size, nullptr);
    if (p)
        ActorHeapTrack(p, size);
    ActorHeapClose();
    return p;
}

void Actor::operator delete(void* p) noexcept
{
    if (!p || !heap)
        return;
    ActorHeapOpen();
    ActorHeapUntrack(p);
    heap->Release(p, false);
    ActorHeapClose();
}
