/*
 * Feeds thousands of randomly damaged effect files to Effect::LoadEffects. Each result must be
 * either no group or a group with at least one effect. Seeds are the embedded default effect plus
 * one little-endian and one big-endian file built with EffectFileBuilder. Mutate applies one to
 * eight random byte edits to a copy. Touch then reads names, passes and debug data from any group
 * that loaded, so partly damaged data is also read back. Fixed generator seeds make every run
 * replay the same inputs.
 */
#include <gtest/gtest.h>

#include <random>

#include "Source/BasicGraphics/Effect.h"
#include "Source/BasicGraphics/EffectGroup.h"
#include "Source/BasicGraphics/EmbededResource.h"
#include "tests/Source/BasicGraphics/EffectFileBuilder.h"

using namespace Ombrel;

namespace
{
    // Walks whatever loaded, so that a damaged group is also used, not only built.
    size_t Touch(const EffectGroupPtr& group)
    {
        // A refused file gives a null group. Returning early lets every input pass through Touch.
        if (!group)
            return 0;
        size_t total = group->AllProperties().size();
        for (u32 i = 0; i < group->EffectCount(); ++i)
        {
            const EffectPtr& effect = group->GetEffect(i);
            // Looking up each effect by its own name must give back its own index. This checks
            // that lookup and the stored order agree even for damaged input.
            EXPECT_EQ(group->GetEffectIndex(effect->Name()), i);
            for (const Effect_GLES1::Pass& pass : effect->_GetPasses())
                total += ImmutableText(pass.m_position.Name).size() + ImmutableText(pass.m_texture[1].Name).size();
            for (const Effect::DebugInfo& info : effect->DebugData())
                total += info.PlatformName.size() + info.Properties.size() + info.Elements.size();
        }
        return total;
    }

    std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, std::mt19937& rng)
    {
        std::vector<uint8_t> data = seed;
        // The edit count is between 1 and 8.
        const int edits = 1 + (int)(rng() % 8);
        // The loop stops once truncation or erasure has emptied the data, because `at` needs a
        // non-zero size.
        for (int e = 0; e < edits && !data.empty(); ++e)
        {
            const size_t at = rng() % data.size();
            switch (rng() % 6)
            {
            case 0:
                data[at] ^= (uint8_t)(1u << (rng() % 8));
                break;
            case 1:
                data[at] = (uint8_t)rng();
                break;
            case 2:
                // A number made huge or zero, where counts and sizes live.
                for (size_t i = at; i < at + 4 && i < data.size(); ++i)
                    data[i] = (rng() & 1) ? 0xFF : 0x00;
                break;
            case 3:
                // Truncation keeps only the first `at` bytes. It can therefore cut anywhere,
                // including inside the header.
                data.resize(at);
                break;
            case 4:
                data.insert(data.begin() + at, (uint8_t)rng());
                break;
            default:
                data.erase(data.begin() + at);
                break;
            }
        }
        return data;
    }
}

TEST(EffectFileFuzz, MutatedFilesLoadOrAreRefusedCleanly)
{
    using namespace EffectFileBuilder;
    std::vector<std::vector<uint8_t> > seeds;
    // The embedded default effect is the only seed longer than the 6100-byte prefix below, since
    // it is 6259 bytes.
    seeds.push_back(std::vector<uint8_t>(EmbededResource::DefaultMeshEffect,
                                         EmbededResource::DefaultMeshEffect + EmbededResource::DefaultMeshEffectSize));
    for (bool big : {false, true})
    {
        // This effect adds cases the simple effects lack: a 9-byte block with an unused tag, a
        // two-pass block with 5 trailing filler bytes, and a one-letter debug name.
        EffectDesc odd{"Odd",
                       {{"PCDX", std::vector<uint8_t>(9, 1)}, {"iES1", PassBlock({SimplePass(), SimplePass()}, big, 5)}},
                       {"PC-DX9", "x"}};
        // The names go out of order (B, Odd, A), so loading also has to sort.
        seeds.push_back(EffectFile({SimpleEffect("B", big), odd, SimpleEffect("A", big)}, big));
    }
    // The embedded file is mostly a skipped block: mutate its readable tail more often.
    const size_t tail = 6100;

    size_t loaded = 0;
    // There are three fixed seeds of 1500 runs each, so the 4500 inputs are the same on every run.
    for (u32 seed = 1; seed <= 3; ++seed)
    {
        std::mt19937 rng(seed);
        for (int i = 0; i < 1500; ++i)
        {
            const std::vector<uint8_t>& base = seeds[rng() % seeds.size()];
            std::vector<uint8_t> input;
            // For the embedded file, half the time the first 6100 bytes are kept intact and only
            // the rest is mutated. Its first block runs from byte 37 to 6120, so edits land in
            // that block's last 21 bytes, the pass block, and the debug records.
            if (base.size() > tail && (rng() & 1))
            {
                std::vector<uint8_t> mutated = Mutate(std::vector<uint8_t>(base.begin() + tail, base.end()), rng);
                input.assign(base.begin(), base.begin() + tail);
                input.insert(input.end(), mutated.begin(), mutated.end());
            }
            else
            {
                input = Mutate(base, rng);
            }
            // The exact mutated length is passed, so truncation is seen by the loader as shorter
            // data.
            EffectGroupPtr group = Effect::LoadEffects(input.data(), (u32)input.size());
            if (group)
            {
                ++loaded;
                // A group is only expected to exist when it holds at least one effect.
                EXPECT_GT(group->EffectCount(), 0u);
            }
            Touch(group);
        }
    }
    // Many mutations leave a file that still loads: the readers are exercised past the header.
    EXPECT_GT(loaded, 100u);
}
