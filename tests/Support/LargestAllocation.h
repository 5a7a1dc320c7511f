#pragma once
// The largest single heap allocation made while a watch is alive, for tests that hold a
// reader of outside data to allocating no more than the data present justifies. The
// sanitizer's allocator reports every allocation; without the sanitizer nothing is seen
// and Available() is false.

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

class LargestAllocation
{
public:
    LargestAllocation()
    {
        Largest().store(0);
        Watching().store(Install());
    }
    ~LargestAllocation() { Watching().store(false); }

    static bool Available() { return Install(); }
    size_t Bytes() const { return Largest().load(); }

private:
    static std::atomic<size_t>& Largest()
    {
        static std::atomic<size_t> s_largest(0);
        return s_largest;
    }
    static std::atomic<bool>& Watching()
    {
        static std::atomic<bool> s_watching(false);
        return s_watching;
    }
    static void OnAllocation(const volatile void*, size_t size)
    {
        if (!Watching().load())
            return;
        size_t seen = Largest().load();
        while (size > seen && !Largest().compare_exchange_weak(seen, size))
        {
        }
    }
    static void OnFree(const volatile void*) {}
    // The sanitizer takes a few hook pairs for the life of the process: install once.
    static bool Install()
    {
#if defined(__SANITIZE_ADDRESS__)
        static const bool s_installed = __sanitizer_install_malloc_and_free_hooks(&OnAllocation, &OnFree) != 0;
        return s_installed;
#else
        return false;
#endif
    }
};
