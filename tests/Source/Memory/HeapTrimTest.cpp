#include "Source/Memory/HeapTrim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <sys/mman.h>
#include <unistd.h>

// The C library's own allocator, which the hand-back works on, whatever allocator a checker
// puts in front of malloc.
extern "C" void* __libc_malloc(size_t size);
extern "C" void __libc_free(void* p);

namespace
{
    // Resident pages among the whole pages inside [p, p + size), past a page at the start
    // (the allocator keeps its free-list links there).
    size_t ResidentInside(void* p, size_t size)
    {
        const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        const uintptr_t from = ((reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1)) + page;
        const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + size) & ~(page - 1);
        if (to <= from)
            return 0;
        std::vector<unsigned char> in((to - from) / page);
        if (mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0)
            return 0;
        size_t n = 0;
        for (unsigned char c : in)
            n += c & 1;
        return n;
    }

    // The heap's parts, each with whether it is advised for huge pages.
    std::vector<std::pair<std::string, bool>> HeapParts()
    {
        std::vector<std::pair<std::string, bool>> parts;
        std::ifstream smaps("/proc/self/smaps");
        std::string line;
        bool inHeap = false;
        while (std::getline(smaps, line))
        {
            if (line.find("[heap]") != std::string::npos)
            {
                inHeap = true;
                parts.emplace_back(line.substr(0, line.find(' ')), false);
            }
            else if (line.compare(0, 8, "VmFlags:") == 0)
            {
                if (inHeap)
                    parts.back().second = (line + " ").find(" hg ") != std::string::npos;
                inHeap = false;
            }
        }
        return parts;
    }

    bool AnyAdvisedForHugePages()
    {
        for (const auto& part : HeapParts())
            if (part.second)
                return true;
        return false;
    }

    void AdviseHeapForHugePages()
    {
        for (const auto& part : HeapParts())
        {
            unsigned long from = 0, to = 0;
            if (std::sscanf(part.first.c_str(), "%lx-%lx", &from, &to) == 2)
                madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
        }
    }
}

// A screen's scratch buffers freed between blocks that stay (the lasting object a load makes
// after its buffer): their pages go back to the system, the blocks that stay keep their data,
// and the heap is no longer advised for huge pages, whose collapsing would fill the holes again.
// One test: the advice is ended once, at the first hand-back.
TEST(ReturnFreeHeapPages, GivesBackTheHolesBetweenLastingBlocksForGood)
{
    // Under the default map threshold (128 KiB), so they come from the heap.
    const size_t big = 96 * 1024;
    const int count = 8;
    void* holes[count];
    char* lasting[count];
    for (int i = 0; i < count; ++i)
    {
        holes[i] = __libc_malloc(big);
        ASSERT_NE(holes[i], nullptr);
        std::memset(holes[i], 0x5a, big);
        lasting[i] = static_cast<char*>(__libc_malloc(64));
        ASSERT_NE(lasting[i], nullptr);
        std::memset(lasting[i], i + 1, 64);
    }
    for (int i = 0; i < count; ++i)
        __libc_free(holes[i]);
    size_t residentBefore = 0;
    for (int i = 0; i < count; ++i)
        residentBefore += ResidentInside(holes[i], big);
    ASSERT_GT(residentBefore, 0u) << "the freed buffers should still be resident before the hand-back";
    // As the platform's start-up does; a kernel without huge pages refuses it.
    AdviseHeapForHugePages();
    const bool advised = AnyAdvisedForHugePages();

    Ombrel::ReturnFreeHeapPages();

    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(ResidentInside(holes[i], big), 0u) << "hole " << i;
        for (int b = 0; b < 64; ++b)
            ASSERT_EQ(lasting[i][b], i + 1) << "lasting block " << i;
    }
    if (advised)
    {
        EXPECT_FALSE(AnyAdvisedForHugePages());
    }
    for (int i = 0; i < count; ++i)
        __libc_free(lasting[i]);
}
#endif
