#include "Source/Memory/HeapTrim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#endif

namespace Ombrel
{
    namespace
    {
#if defined(__linux__)
        // A heap advised for huge pages (for a cheaper start-up) gets its handed-back holes
        // filled again by the kernel, which collapses partly used ranges into whole huge pages.
        void EndHugePageAdvice()
        {
            FILE* maps = std::fopen("/proc/self/maps", "r");
            if (!maps)
                return;
            // The heap may be listed in parts; they are changed only after the reading, which
            // a change of the list would disturb.
            unsigned long first = 0, last = 0;
            char line[512];
            while (std::fgets(line, sizeof line, maps))
            {
                unsigned long from = 0, to = 0;
                if (std::strstr(line, "[heap]") && std::sscanf(line, "%lx-%lx", &from, &to) == 2 && to > from)
                {
                    first = first ? std::min(first, from) : from;
                    last = std::max(last, to);
                }
            }
            std::fclose(maps);
            if (last > first)
                madvise(reinterpret_cast<void*>(first), last - first, MADV_NOHUGEPAGE);
        }
#endif
    }

    void ReturnFreeHeapPages()
    {
#if defined(__linux__)
        static bool s_adviceEnded = false;
        if (!s_adviceEnded)
        {
            s_adviceEnded = true;
            EndHugePageAdvice();
        }
#endif
#if defined(__GLIBC__)
        // The top's size as the pad: only the holes below it are given back, so the heap
        // does not shrink and grow again at every change.
        malloc_trim(mallinfo2().keepcost);
#endif
    }
}
