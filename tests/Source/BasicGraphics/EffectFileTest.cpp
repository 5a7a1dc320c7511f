/*
 * Checks how Effect::LoadEffects reads effect files, using the embedded default effect and files
 * built with EffectFileBuilder. It covers byte order, refusal of bad headers and short or hostile
 * data, sorting and de-duplication of effects by name, skipping of unknown blocks, and recovery
 * from a cut pass list. Some tests call the free Read functions directly on a DataStreamReader to
 * check single records. The last test checks EffectGroup::MergeProperties.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Source/BasicGraphics/Effect.h"
#include "Source/BasicGraphics/EffectGroup.h"
#include "Source/BasicGraphics/EmbededResource.h"
#include "Source/File/DataStreamReader.h"
#include "tests/Source/BasicGraphics/EffectFileBuilder.h"

using namespace Ombrel;
using namespace EffectFileBuilder;

namespace
{
    EffectGroupPtr Load(const std::vector<uint8_t>& bytes)
    {
        return Effect::LoadEffects(bytes.data(), (u32)bytes.size());
    }

    std::string Text(const ImmutableString& name)
    {
        return ImmutableText(name);
    }

    void ExpectElement(const VertexElementBase& e, const char* name, u32 size)
    {
        EXPECT_EQ(Text(e.Name), name);
        EXPECT_EQ(e.ArraySize, size);
    }

    void ExpectSimplePass(const Effect_GLES1::Pass& pass)
    {
        ExpectElement(pass.m_position, "Position", 3);
        ExpectElement(pass.m_normal, "Normal", 3);
        ExpectElement(pass.m_colour, "Diffuse", 4);
        ExpectElement(pass.m_texture[0], "TexCoord0", 2);
        ExpectElement(pass.m_texture[1], "", 0);
    }

    u32 LittleU32(const u8* p)
    {
        // Assembles a u32 from four bytes with the least significant byte first, matching the
        // embedded file's byte order.
        return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
    }
}

TEST(EmbeddedDefaultEffect, LayoutMatchesItsDescription)
{
    const u8* f = EmbededResource::DefaultMeshEffect;
    // The offsets below trace the whole file. The header is 8 bytes and the effect count is at 8.
    // The 9-byte name runs from 16 to 24 and the block count is at 25. The PCDX block's size is at
    // 33 and its data runs 37 to 6120. The iES1 tag is at 6121, its size at 6125, and its 74 bytes
    // run 6129 to 6202. The debug count is at 6203. The "PC-DX9" record ends with two zero counts
    // at 6217 to 6224, and the second record's name and zeros finish exactly at 6259.
    ASSERT_EQ(EmbededResource::DefaultMeshEffectSize, 6259u);
    EXPECT_EQ(std::memcmp(f, "EFCT\x01\x02\x03\x04", 8), 0);
    EXPECT_EQ(LittleU32(f + 8), 1u);
    EXPECT_EQ(LittleU32(f + 12), 9u);
    EXPECT_EQ(std::memcmp(f + 16, "RigidBody", 9), 0);
    EXPECT_EQ(LittleU32(f + 25), 2u);
    EXPECT_EQ(std::memcmp(f + 29, "PCDX", 4), 0);
    EXPECT_EQ(LittleU32(f + 33), 6084u);
    EXPECT_EQ(std::memcmp(f + 6121, "iES1", 4), 0);
    EXPECT_EQ(LittleU32(f + 6125), 74u);
    EXPECT_EQ(LittleU32(f + 6203), 2u);
    EXPECT_EQ(LittleU32(f + 6207), 6u);
    EXPECT_EQ(std::memcmp(f + 6211, "PC-DX9", 6), 0);
    EXPECT_EQ(LittleU32(f + 6225), 22u);
    EXPECT_EQ(std::memcmp(f + 6229, "iPhone (OpenGL ES 1.1)", 22), 0);
}

TEST(EmbeddedDefaultEffect, LoadsToOneRigidBodyEffectWithOnePass)
{
    EffectGroupPtr group =
        Effect::LoadEffects(EmbededResource::DefaultMeshEffect, EmbededResource::DefaultMeshEffectSize);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->EffectCount(), 1u);
    EXPECT_EQ(group->GetEffectIndex("RigidBody"), 0u);
    const EffectPtr& effect = group->GetEffect(0);
    EXPECT_EQ(effect->Name(), "RigidBody");
    ASSERT_EQ(effect->_GetPasses().size(), 1u);
    ExpectSimplePass(effect->_GetPasses()[0]);
    // The embedded file carries no property records, so neither the effect nor the group has any
    // properties.
    EXPECT_TRUE(effect->Properties().empty());
    EXPECT_TRUE(group->AllProperties().empty());
    ASSERT_EQ(effect->DebugData().size(), 2u);
    EXPECT_EQ(effect->DebugData()[0].PlatformName, "PC-DX9");
    EXPECT_EQ(effect->DebugData()[1].PlatformName, "iPhone (OpenGL ES 1.1)");
    for (const Effect::DebugInfo& info : effect->DebugData())
    {
        EXPECT_TRUE(info.Properties.empty());
        EXPECT_TRUE(info.Elements.empty());
    }
}

TEST(EffectFile, BigEndianTwinLoadsTheSameEffects)
{
    for (bool big : {false, true})
    {
        EffectDesc a = SimpleEffect("Alpha", big);
        // The second pass sets only its position. Its other four elements are empty with size 0.
        EffectDesc b{"Beta", {{"iES1", PassBlock({SimplePass(), Pass{{"P", 2}, {}, {}, {}, {}}}, big)}}, {}};
        // Beta is written before Alpha. The group is still expected to list them sorted by name.
        EffectGroupPtr group = Load(EffectFile({b, a}, big));
        ASSERT_TRUE(group) << big;
        ASSERT_EQ(group->EffectCount(), 2u);
        EXPECT_EQ(group->GetEffect(0)->Name(), "Alpha");
        EXPECT_EQ(group->GetEffect(1)->Name(), "Beta");
        ASSERT_EQ(group->GetEffect(1)->_GetPasses().size(), 2u);
        ExpectSimplePass(group->GetEffect(1)->_GetPasses()[0]);
        ExpectElement(group->GetEffect(1)->_GetPasses()[1].m_position, "P", 2);
        // Only Alpha has a debug record. Beta's debug list is empty.
        ASSERT_EQ(group->GetEffect(0)->DebugData().size(), 1u);
    }
}

TEST(EffectFile, AnyWrongMagicByteOrTooShortDataGivesNoGroup)
{
    const std::vector<uint8_t> good = EffectFile({SimpleEffect("A", false)}, false);
    ASSERT_TRUE(Load(good));
    for (size_t i = 0; i < 4; ++i)
    {
        std::vector<uint8_t> bad = good;
        // Flipping bit 0x20 changes the case of one of the four magic letters, so only the magic
        // is damaged, never the token or the count.
        bad[i] ^= 0x20;
        EXPECT_FALSE(Load(bad)) << i;
    }
    // Every length tried is shorter than the 12 bytes of header plus effect count.
    for (u32 length : {0u, 3u, 4u, 7u, 8u, 11u})
        EXPECT_FALSE(Effect::LoadEffects(good.data(), length)) << length;
    // A null pointer with a non-zero length must also be refused.
    EXPECT_FALSE(Effect::LoadEffects(nullptr, 100));
}

TEST(EffectFile, ZeroEffectsGiveNoGroup)
{
    // A well-formed file that declares zero effects still yields no group.
    EXPECT_FALSE(Load(EffectFile({}, false)));
}

TEST(EffectFile, EffectsAreSortedByNameAndTheFirstOfANameIsKept)
{
    EffectDesc b1 = SimpleEffect("B", false);
    EffectDesc a = SimpleEffect("A", false);
    // The second "B" has no blocks, so its pass count distinguishes it from the first "B".
    EffectDesc b2{"B", {}, {}};
    EffectGroupPtr group = Load(EffectFile({b1, a, b2}, false));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->EffectCount(), 2u);
    EXPECT_EQ(group->GetEffectIndex("A"), 0u);
    EXPECT_EQ(group->GetEffectIndex(std::string("B")), 1u);
    // A name that is not found returns 0xFFFFFFFF, and so does an empty name.
    EXPECT_EQ(group->GetEffectIndex("C"), 0xFFFFFFFFu);
    EXPECT_EQ(group->GetEffectIndex(""), 0xFFFFFFFFu);
    // The B that was read first, with its pass, not the empty later one.
    EXPECT_EQ(group->GetEffect(1)->_GetPasses().size(), 1u);
}

TEST(EffectFile, OtherBlocksAreSkippedByTheirSizeAndTrailingBytesIgnored)
{
    // The 100-byte PCDX block, the 13 filler bytes inside iES1, and the unknown XYZW block must
    // all be passed over by their declared sizes. Only then does the debug record after them read
    // correctly.
    EffectDesc e{"E",
                 {{"PCDX", std::vector<uint8_t>(100, 0x55)},
                  {"iES1", PassBlock({SimplePass()}, false, 13)},
                  {"XYZW", std::vector<uint8_t>(7, 0x01)}},
                 {"PC-DX9", "other"}};
    EffectGroupPtr group = Load(EffectFile({e}, false));
    ASSERT_TRUE(group);
    const EffectPtr& effect = group->GetEffect(0);
    ASSERT_EQ(effect->_GetPasses().size(), 1u);
    ExpectSimplePass(effect->_GetPasses()[0]);
    ASSERT_EQ(effect->DebugData().size(), 2u);
    EXPECT_EQ(effect->DebugData()[1].PlatformName, "other");
}

TEST(EffectFile, AnEffectWithoutItsPlatformBlockHasNoPasses)
{
    // Only a PCDX block is present. The effect still loads, but it has no passes.
    EffectGroupPtr group = Load(EffectFile({EffectDesc{"NoGL", {{"PCDX", {1, 2, 3}}}, {}}}, false));
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->GetEffect(0)->_GetPasses().empty());
}

TEST(EffectFile, DataCutInTheSecondOfThreeEffectsKeepsTheFirst)
{
    const std::vector<uint8_t> one = EffectFile({SimpleEffect("A", false)}, false);
    std::vector<uint8_t> three = EffectFile({SimpleEffect("A", false), SimpleEffect("B", false), SimpleEffect("C", false)}, false);
    // The second effect starts where the single-effect file's effect ends.
    for (size_t cut = one.size() + 1; cut < one.size() + (one.size() - 12); ++cut)
    {
        // Each SimpleEffect is 129 bytes, so the single-effect file is 141 bytes and the second
        // effect occupies 141 to 269. Every cut from 142 to 269 ends inside it, and only "A"
        // survives.
        EffectGroupPtr group = Effect::LoadEffects(three.data(), (u32)cut);
        ASSERT_TRUE(group) << cut;
        ASSERT_EQ(group->EffectCount(), 1u) << cut;
        EXPECT_EQ(group->GetEffect(0)->Name(), "A");
    }
}

TEST(EffectFile, AFirstEffectThatFailsToReadGivesNoGroup)
{
    const std::vector<uint8_t> file = EffectFile({SimpleEffect("A", false)}, false);
    // Cuts start one byte past the effect count, so every length from 13 up to one short of the
    // full file ends inside the only effect.
    for (size_t cut = 13; cut < file.size(); ++cut)
        EXPECT_FALSE(Effect::LoadEffects(file.data(), (u32)cut)) << cut;
}

TEST(EffectFile, ACutPassListKeepsTheWholePassesAndResetsTheTextureElements)
{
    // A block whose second pass ends inside its texture-unit-1 element.
    std::vector<uint8_t> block = PassBlock({SimplePass(), SimplePass()}, false);
    // The two-pass block is 4 + 70 + 70 = 144 bytes. Removing 3 leaves 141, which cuts the last
    // element's array size after its first byte.
    block.resize(block.size() - 3);
    EffectGroupPtr group = Load(EffectFile({EffectDesc{"A", {{"iES1", block}}, {"dbg"}}}, false));
    ASSERT_TRUE(group);
    const EffectPtr& effect = group->GetEffect(0);
    EXPECT_EQ(effect->_GetPasses().size(), 1u);
    // The main reader goes on after the block.
    ASSERT_EQ(effect->DebugData().size(), 1u);

    // The second pass starts after the count and the first pass's 70 bytes.
    DataStreamReader reader(block.data() + 74, (u32)(block.size() - 74), Endian::END_Little);
    Effect_GLES1::Pass pass;
    Read(reader, pass);
    EXPECT_TRUE(reader.ReadError());
    // After the failed read, texture 0 still holds what was read, and texture 1 has been reset to
    // an empty name and size 0.
    ExpectElement(pass.m_texture[0], "TexCoord0", 2);
    ExpectElement(pass.m_texture[1], "", 0);
}

TEST(EffectFile, PropertyRecordsStoreTheArraySizeBeforeTheType)
{
    // Records a big-endian property: the name, then array size 2, then type value 3. The reader
    // has to use big-endian order too.
    Writer w(true);
    w.String("World");
    w.U32(2);
    w.U32(3);
    DataStreamReader reader(w.m_bytes.data(), (u32)w.m_bytes.size(), Endian::END_Big);
    EffectPropertyDefinition def;
    Read(reader, def);
    EXPECT_FALSE(reader.ReadError());
    EXPECT_EQ(Text(def.Name), "World");
    EXPECT_EQ(def.ArraySize, 2u);
    // The third number is the type. Value 3 is expected to read as Matrix4x4.
    EXPECT_EQ(def.Type, EffectDataTypes::Matrix4x4);
}

TEST(EffectFile, TagsAreReadRawInBothByteOrders)
{
    // A big-endian file whose tag bytes were swapped like a number is not this platform's.
    EffectDesc swapped{"S", {{"1SEi", PassBlock({SimplePass()}, true)}}, {}};
    EffectGroupPtr group = Load(EffectFile({swapped}, true));
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->GetEffect(0)->_GetPasses().empty());
}

TEST(EffectFile, HostileCountsAndSizesAreRefusedWithoutHugeWork)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        Writer w(false);
        w.Header();
        // Each case ends right after its hostile number, so the data can never hold the count or
        // size it claims.
        w.U32(0xFFFFFFFF);
        cases.push_back({"effect count", w.m_bytes});
    }
    {
        Writer w(false);
        w.Header();
        w.U32(1);
        w.U32(0x7FFFFFFF);
        cases.push_back({"name length", w.m_bytes});
    }
    {
        Writer w(false);
        w.Header();
        w.U32(1);
        w.String("A");
        w.U32(0xFFFFFFFF);
        cases.push_back({"platform count", w.m_bytes});
    }
    {
        Writer w(false);
        w.Header();
        w.U32(1);
        w.String("A");
        w.U32(1);
        w.Raw("iES1");
        // The block claims 0xFFFFFFF0 bytes, but only 4 bytes follow the size field.
        w.U32(0xFFFFFFF0);
        w.U32(1);
        cases.push_back({"block size", w.m_bytes});
    }
    {
        Writer w(false);
        w.Header();
        w.U32(1);
        w.String("A");
        w.U32(1);
        w.Raw("iES1");
        // A 4-byte block holding a pass count of 0xFFFFFFFF, followed by a debug count of
        // 0xFFFFFFFF.
        w.U32(4);
        w.U32(0xFFFFFFFF);
        w.U32(0xFFFFFFFF);
        cases.push_back({"pass count, debug count", w.m_bytes});
    }
    for (const Case& c : cases)
        EXPECT_FALSE(Load(c.bytes)) << c.what;
}

TEST(EffectGroup, MergingKeepsDefinitionsSortedAndStopsAtAConflict)
{
    EffectGroup group;
    std::vector<EffectPropertyDefinition_GLES1> first(2), second(3);
    first[0] = EffectPropertyDefinition(ImmutableString(std::string("b")), EffectDataTypes::Float, 1);
    first[1] = EffectPropertyDefinition(ImmutableString(std::string("a")), EffectDataTypes::Integer, 2);
    // The first merge into an empty group succeeds.
    EXPECT_TRUE(group.MergeProperties(first));
    second[0] = EffectPropertyDefinition(ImmutableString(std::string("a")), EffectDataTypes::Integer, 2);
    second[1] = EffectPropertyDefinition(ImmutableString(std::string("c")), EffectDataTypes::Float, 1);
    // "b" is defined again with array size 3 against the stored 1. That disagreement makes this
    // merge return false.
    second[2] = EffectPropertyDefinition(ImmutableString(std::string("b")), EffectDataTypes::Float, 3);
    EXPECT_FALSE(group.MergeProperties(second));
    ASSERT_EQ(group.AllProperties().size(), 3u);
    EXPECT_EQ(Text(group.AllProperties()[0].Name), "a");
    EXPECT_EQ(Text(group.AllProperties()[1].Name), "b");
    // The group ends sorted as a, b, c. The stored "b" keeps its array size of 1, and "c" from the
    // failed merge is still present.
    EXPECT_EQ(group.AllProperties()[1].ArraySize, 1u);
    EXPECT_EQ(Text(group.AllProperties()[2].Name), "c");
}
