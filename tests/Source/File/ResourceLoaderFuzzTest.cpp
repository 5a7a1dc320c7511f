// The resource container parser and its typed reads over randomly damaged trees: fixed
// seeds, bounded rounds; the tree is refused or read, never a crash or a runaway.

#include <gtest/gtest.h>

#include <random>

#include "Source/File/ResourceLoader.h"
#include "tests/Support/ResourceContainerBuilder.h"

using namespace Ombrel;
using ContainerBytes::Bytes;
using ContainerBytes::Container;

namespace
{
    // Seed builds a valid three-level tree for the mutations to start from: the top holds one
    // sub-container that itself holds a leaf, plus a second copy of the leaf. Its payloads mix
    // 32-bit words with Text16 strings, and the inner one adds the extra {7} list.
    std::vector<uint8_t> Seed()
    {
        Bytes leaf;
        leaf.Text16("leaf").U32(42).F32(1.5f);
        Bytes mid;
        mid.U32(1).U32(2).Text16("mid");
        const std::vector<uint8_t> sub = Container({Container({}, leaf.data)}, mid.data, {7});
        Bytes top;
        top.U32(1).U32(2).U32(1).Text16("top");
        return Container({sub, Container({}, leaf.data)}, top.data);
    }

    // Reads the tree the way loaders do, following every lookup once.
    void Walk(ResourceLoader& loader, int depth)
    {
        // The loop runs at most eight times and stops as soon as the loader's sticky read error is
        // set, so a damaged payload cannot keep it reading.
        for (int i = 0; i < 8 && !loader.ReadError(); ++i)
        {
            loader.ReadString();
            loader.Read<u32>();
            std::vector<u16> values;
            loader.Read(values);
            ResourceLoader* sub = loader.ReadSubResourceLookup();
            // The depth check caps recursion at five levels, whatever lookup words a mutated
            // payload holds.
            if (sub && depth < 4)
                Walk(*sub, depth + 1);
        }
    }
}

TEST(ResourceLoaderFuzz, MutatedTreesAreRefusedOrReadSafely)
{
    const std::vector<uint8_t> seed = Seed();
    for (uint32_t s = 1; s <= 4; ++s)
    {
        std::mt19937 rng(s);
        for (int round = 0; round < 1500; ++round)
        {
            std::vector<uint8_t> bytes = seed;
            // Each round applies one to six edits to a fresh copy of the seed, so damage never
            // builds up across rounds.
            const int edits = 1 + (int)(rng() % 6);
            for (int e = 0; e < edits; ++e)
            {
                // The four edit kinds are: overwrite one byte, cut the tail, insert one byte, or
                // write one of two large 32-bit words over four bytes so that a length or count
                // field becomes huge.
                switch (rng() % 4)
                {
                case 0:
                    if (!bytes.empty())
                        bytes[rng() % bytes.size()] = (uint8_t)rng();
                    break;
                case 1:
                    if (!bytes.empty())
                        bytes.resize(rng() % bytes.size());
                    break;
                case 2:
                    bytes.insert(bytes.begin() + (bytes.empty() ? 0 : rng() % bytes.size()), (uint8_t)rng());
                    break;
                default:
                    if (bytes.size() >= 4)
                    {
                        // Taking the offset modulo size - 3 keeps all four written bytes inside
                        // the vector; for 16 bytes the offset is 0..12.
                        const size_t at = rng() % (bytes.size() - 3);
                        const uint32_t big = rng() % 2 ? 0xFFFFFFFFu : 0x7FFFFFF0u;
                        std::memcpy(&bytes[at], &big, 4);
                    }
                    break;
                }
            }
            VectorDataReader reader(bytes);
            ResourceLoader loader(reader, AsciiString("fuzz"));
            // A refused tree ends the round. Only a tree the parser accepted is walked.
            if (loader.IsValid())
                Walk(loader, 0);
        }
    }
}
