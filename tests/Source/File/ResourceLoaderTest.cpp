// The resource container: parsing the nested tree, typed reads from a payload, 1-based
// sub-container lookups, the loader registry, the file byte source, and refusal of trees
// whose lengths, counts or nesting the bytes do not back.

#include <gtest/gtest.h>

#include "Source/File/FileDataReader.h"
#include "Source/File/ResourceLoader.h"
#include "tests/Source/File/TempFolderFixture.h"
#include "tests/Support/ResourceContainerBuilder.h"

using namespace Ombrel;
using ContainerBytes::Bytes;
using ContainerBytes::Container;

namespace
{
    // Carries the one word a registered loader read, so each test can tell which loader ran and
    // which offset it read from.
    struct Thing : public ReferenceCounter
    {
        explicit Thing(u32 v) : value(v) {}
        u32 value;
    };

    SmartPtr<Thing> LoadFirstWord(ResourceLoader& loader)
    {
        return SmartPtr<Thing>(new Thing(loader.Read<u32>()));
    }
    // Skips the first word, so a result of 20 rather than 10 shows that this loader, and not
    // LoadFirstWord, was registered last.
    SmartPtr<Thing> LoadSecondWord(ResourceLoader& loader)
    {
        loader.Read<u32>();
        return SmartPtr<Thing>(new Thing(loader.Read<u32>()));
    }
    // No loader is ever registered for this type, so Load of it must come back empty.
    struct Unregistered : public ReferenceCounter
    {
    };

    // The reader is destroyed on return, yet the tests read payloads afterwards, so they depend on
    // the loader taking everything it needs during construction.
    ResourceLoader Parse(const std::vector<uint8_t>& bytes)
    {
        VectorDataReader reader(bytes);
        return ResourceLoader(reader, AsciiString("base"));
    }
}

TEST(ResourceLoader, SixteenZeroBytesAreAnEmptyContainer)
{
    // A header whose words are all zero declares no sub-containers, no extra words and an empty
    // payload, and is still a valid tree.
    const ResourceLoader loader = Parse(std::vector<uint8_t>(16, 0));
    EXPECT_TRUE(loader.IsValid());
    EXPECT_EQ(loader.SubResourceCount(), 0u);
    EXPECT_EQ(loader.PayloadSize(), 0u);
}

TEST(ResourceLoader, PayloadReadsInOrderWithStringsAndIgnoredWords)
{
    Bytes payload;
    // Text16 writes a 16-bit length before the characters. The empty string is therefore just a
    // zero length.
    payload.U8(7).U16(0x1234).U32(0xDEADBEEF).S32(-5).F32(2.5f).Text16("abc").Text16("");
    payload.F32(1).F32(2).F32(3);
    ResourceLoader loader = Parse(Container({}, payload.data, {9, 9, 9}));
    ASSERT_TRUE(loader.IsValid());
    EXPECT_EQ(loader.Read<u8>(), 7);
    EXPECT_EQ(loader.Read<u16>(), 0x1234);
    EXPECT_EQ(loader.Read<u32>(), 0xDEADBEEFu);
    EXPECT_EQ(loader.Read<s32>(), -5);
    EXPECT_EQ(loader.Read<f32>(), 2.5f);
    EXPECT_STREQ(loader.ReadString().c_str(), "abc");
    EXPECT_EQ(loader.ReadString().Length(), 0u);
    float v[3];
    // Reading into a three-float array takes the next twelve bytes, which empties the payload.
    loader.Read(v);
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_FALSE(loader.ReadError());
    // Zero remaining bytes shows that the {9, 9, 9} list is not part of the payload.
    EXPECT_EQ(loader.RemainingBytes(), 0u);
    EXPECT_EQ(loader.BasePathGet(), AsciiString("base"));
}

TEST(ResourceLoader, LookupsAreOneBasedAndRestartTheCursor)
{
    Bytes a, b;
    a.U32(111);
    b.U32(222);
    Bytes lookups;
    // Lookup words 1 and 2 pick the two children. 0 and 3 fall outside 1..2 and give null. The
    // final 1 returns the first child again.
    lookups.U32(1).U32(2).U32(0).U32(3).U32(1);
    ResourceLoader loader = Parse(Container({Container({}, a.data), Container({}, b.data)}, lookups.data));
    ASSERT_TRUE(loader.IsValid());
    ASSERT_EQ(loader.SubResourceCount(), 2u);
    ResourceLoader* first = loader.ReadSubResourceLookup();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Read<u32>(), 111u);
    ResourceLoader* second = loader.ReadSubResourceLookup();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Read<u32>(), 222u);
    EXPECT_EQ(loader.ReadSubResourceLookup(), nullptr);
    EXPECT_EQ(loader.ReadSubResourceLookup(), nullptr);
    // Looked up again, the first reads the same bytes from its start.
    ResourceLoader* again = loader.ReadSubResourceLookup();
    ASSERT_EQ(again, first);
    EXPECT_EQ(again->Read<u32>(), 111u);
}

TEST(ResourceLoader, SubContainersInheritTheBasePathAndCopyDeeply)
{
    Bytes inner;
    inner.U32(5);
    ResourceLoader loader = Parse(Container({Container({}, inner.data)}, Bytes().U32(1).data));
    // The lookup runs on the copy, and the original's lookup gives a different pointer, so copying
    // duplicates the sub-containers instead of sharing them.
    ResourceLoader copy(loader);
    ResourceLoader* sub = copy.ReadSubResourceLookup();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->BasePathGet(), AsciiString("base"));
    EXPECT_EQ(sub->Read<u32>(), 5u);
    EXPECT_NE(sub, loader.ReadSubResourceLookup());
}

TEST(ResourceLoader, ReadsPastThePayloadGiveZeroAndAStickyError)
{
    // The string claims three bytes but only one follows, so ReadString returns empty and sets the
    // error. Every later read then returns zero.
    ResourceLoader loader = Parse(Container({}, Bytes().U16(3).U8('a').data));
    EXPECT_EQ(loader.ReadString().Length(), 0u);
    EXPECT_TRUE(loader.ReadError());
    EXPECT_EQ(loader.Read<u32>(), 0u);
    std::vector<u32> values;
    // The count word asks for 1000000 values while only one follows, so the read fails and leaves
    // the vector empty.
    ResourceLoader counted = Parse(Container({}, Bytes().U32(1000000).U32(1).data));
    counted.Read(values);
    EXPECT_TRUE(counted.ReadError());
    EXPECT_TRUE(values.empty());
}

TEST(ResourceLoader, TreesTheBytesDoNotBackAreRefused)
{
    // This tree is small and valid: one child with payload {1, 2} and a top payload of {3, 4, 5}.
    // Each case below damages or replaces it.
    const std::vector<uint8_t> good = Container({Container({}, {1, 2})}, {3, 4, 5});
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"short header", {1, 0, 0}});
    std::vector<uint8_t> longSub = good;
    longSub[8] = 0xFF;
    cases.push_back({"sub-container longer than the data", longSub});
    // Each of these three is a bare 16-byte header with nothing after it, so any nonzero count or
    // size in it claims bytes that do not exist.
    cases.push_back({"more sub-containers than bytes", Bytes().U32(1).U32(0xFFFFFFFF).U32(0).U32(0).data});
    cases.push_back({"ignored words beyond the data", Bytes().U32(1).U32(0).U32(0x40000000).U32(0).data});
    cases.push_back({"payload beyond the data", Bytes().U32(1).U32(0).U32(0).U32(100).data});
    for (const Case& c : cases)
        EXPECT_FALSE(Parse(c.bytes).IsValid()) << c.what;
    EXPECT_TRUE(Parse(good).IsValid());
}

TEST(ResourceLoader, NestingIsBounded)
{
    std::vector<uint8_t> bytes = Container({}, {});
    // Starting from one empty container and wrapping it MaxNestingDepth times is accepted. One
    // more wrap is refused.
    for (u32 depth = 0; depth < ResourceLoader::MaxNestingDepth; ++depth)
        bytes = Container({bytes}, {});
    EXPECT_TRUE(Parse(bytes).IsValid());
    bytes = Container({bytes}, {});
    EXPECT_FALSE(Parse(bytes).IsValid());
}

TEST(ResourceLoader, RegistryUsesTheLastLoaderAndAnswersEmptyWithoutOne)
{
    const std::vector<uint8_t> bytes = Container({}, Bytes().U32(10).U32(20).data);
    // Registration is per type. Load with a reader parses the bytes and hands the tree to the
    // registered delegate.
    ResourceLoader::RegisterLoader<Thing>(Delegate1<SmartPtr<Thing>, ResourceLoader&>(&LoadFirstWord));
    VectorDataReader first(bytes);
    SmartPtr<Thing> a = ResourceLoader::Load<Thing>(first, AsciiString());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->value, 10u);
    // Registering again for the same type replaces the first loader, so the next load reads the
    // second word.
    ResourceLoader::RegisterLoader<Thing>(Delegate1<SmartPtr<Thing>, ResourceLoader&>(&LoadSecondWord));
    ResourceLoader tree = Parse(bytes);
    SmartPtr<Thing> b = tree.Load<Thing>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->value, 20u);

    VectorDataReader second(bytes);
    // With no loader registered, both the static form and the tree form return an empty pointer
    // instead of failing.
    EXPECT_FALSE(ResourceLoader::Load<Unregistered>(second, AsciiString()));
    EXPECT_FALSE(tree.Load<Unregistered>());
    // Dropping the last two bytes makes the parse fail. Load then returns empty even though Thing
    // has a loader.
    VectorDataReader damaged(std::vector<uint8_t>(bytes.begin(), bytes.end() - 2));
    EXPECT_FALSE(ResourceLoader::Load<Thing>(damaged, AsciiString()));
}

TEST(ConstFreeAutoPtr, CopyingMovesOwnership)
{
    const ConstFreeAutoPtr<int> a(new int(3));
    // Copying moves the pointer even out of a const source, which leaves a empty.
    ConstFreeAutoPtr<int> b(a);
    EXPECT_EQ(a.Get(), nullptr);
    ASSERT_NE(b.Get(), nullptr);
    EXPECT_EQ(*b.Get(), 3);
    // Release empties b and returns the pointer. Assigning the raw pointer puts it back, and Reset
    // leaves b empty again.
    int* raw = b.Release();
    EXPECT_EQ(b.Get(), nullptr);
    b = raw;
    EXPECT_EQ(b.Get(), raw);
    b.Reset();
    EXPECT_EQ(b.Get(), nullptr);
}

class FileDataReaderTest : public TempFolderTest
{
};

TEST_F(FileDataReaderTest, MissingFileIsInvalidAndShortReadsAreZeroFilled)
{
    AddDirect("base", nullptr, true, 0);
    FileDataReader missing("nothere.mdl");
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(ResourceLoader::Load<Thing>(AsciiString("nothere.mdl")));

    // This file is eleven bytes long. The first 8-byte read takes "abcdefgh", and the second gets
    // the remaining three bytes followed by five zeros.
    WriteDiskFile("eleven.bin", std::string("abcdefgh123", 11));
    FileDataReader reader("eleven.bin");
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.ReadByteVector(8).size(), 8u);
    const std::vector<u8> tail = reader.ReadByteVector(8);
    const std::vector<u8> expected = {'1', '2', '3', 0, 0, 0, 0, 0};
    EXPECT_EQ(tail, expected);
    // No more than the whole file could give is allocated.
    EXPECT_TRUE(reader.ReadByteVector(0xFFFFFFFFu).empty());
}

TEST_F(FileDataReaderTest, FileLoadTakesTheParentFolderAsBasePath)
{
    AddDirect("base", nullptr, false, 0);
    MakeFolder("models");
    const std::vector<uint8_t> bytes = Container({}, Bytes().U32(77).data);
    WriteDiskFile("models/thing.rc", std::string(bytes.begin(), bytes.end()));
    // Built from a path, the loader takes the folder part of that path as its base path.
    ResourceLoader tree(AsciiString("models/thing.rc"));
    ASSERT_TRUE(tree.IsValid());
    EXPECT_EQ(tree.BasePathGet(), AsciiString("models"));
    // The registry outlives each test, so LoadFirstWord is registered again here to make the
    // result 77 whatever ran before.
    ResourceLoader::RegisterLoader<Thing>(Delegate1<SmartPtr<Thing>, ResourceLoader&>(&LoadFirstWord));
    SmartPtr<Thing> thing = ResourceLoader::Load<Thing>(AsciiString("models/thing.rc"));
    ASSERT_TRUE(thing);
    EXPECT_EQ(thing->value, 77u);
}
