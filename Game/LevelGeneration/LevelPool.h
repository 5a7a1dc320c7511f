#pragma once
// A fixed pool of raw slots for one class of the level's scenery: the class's own operator
// new takes a slot (null when the pool is full or not made yet, so nothing may be built)
// and its operator delete gives the slot back.

#include "Game/App/MemoryPool.h"

template <class T, int N> class LevelPool
{
public:
    static void Create(const char* name)
    {
        if (!s_pool)
            s_pool = new MemoryPool<Slot>(N, name);
    }
    static void Destroy()
    {
        delete s_pool;
        s_pool = nullptr;
    }
    static void* Take() { return s_pool ? s_pool->Pop() : nullptr; }
    static void Give(void* block)
    {
        if (block && s_pool)
            s_pool->Push(static_cast<Slot*>(block));
    }
    static int Used() { return s_pool ? s_pool->GetUsed() : 0; }

private:
    struct Slot
    {
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    static inline MemoryPool<Slot>* s_pool = nullptr;
};
