// The model loaders' vertex and index sources: the packed legacy declaration with its
// stride and element listing, the record-array source, the raw sources, the index stream
// without indices, and a stream following (and letting go of) its source.

#include <gtest/gtest.h>

#include "Source/BasicGraphics/IndexSourcePSP.h"
#include "Source/BasicGraphics/IndexStreamEmpty.h"
#include "Source/BasicGraphics/LegacyPSPVertexDecl.h"
#include "Source/BasicGraphics/PSPVertexDataSource.h"
#include "Source/BasicGraphics/VertexSourceFromPtr.h"
#include "Source/BasicGraphics/VertexStreamBasic.h"
#include "Source/Mesh/BinModel.h"
#include "tests/Support/HeadlessGL.h"

using namespace Ombrel;

namespace
{
    struct Expected
    {
        const char* name;
        u32 components;
        u32 type;
        u32 offset;
    };

    struct DeclCase
    {
        u32 raw;
        u32 stride;
        std::vector<Expected> elements;
        bool described;
    };
}

TEST(LegacyPSPVertexDecl, StrideAndListingFollowTheWord)
{
    // The three flags ORed together must equal 0x12000, so the colour rows in the table below
    // compare against exactly that combined value.
    const u32 colourType = VertexElement::U8 | VertexElement::Colour_RGBA | VertexElement::Flag_Normalized;
    EXPECT_EQ(colourType, 0x12000u);
    // The row for 0x1FF traces a full listing: a two-float texture coordinate (8 bytes) at 0, a
    // four-byte colour at 8, a float normal (12 bytes) at 12 and a float position at 24, giving a
    // stride of 24 + 12 = 36. A zero word yields no stride and no elements, yet still counts as
    // fully described.
    const DeclCase cases[] = {
        // Texture, colour R8G8B8A8, normal, position.
        {0x1FF, 36, {{"TexCoord0", 2, VertexElement::Float, 0}, {"Diffuse", 4, colourType, 8},
                     {"Normal", 3, VertexElement::Float, 12}, {"Position", 3, VertexElement::Float, 24}}, true},
        // Colour R5G6B5A0: two bytes, no element.
        {(4u << 2) | (3u << 7), 14, {{"Position", 3, VertexElement::Float, 0}}, false},
        // Float weights, four of them: 16 bytes, no element.
        {(3u << 9) | (3u << 13) | (3u << 7), 28, {{"Position", 3, VertexElement::Float, 0}}, false},
        // Binormal and tangent sit before the normal in the listing.
        {(3u << 22) | (3u << 20) | (3u << 5) | (3u << 7), 48,
         {{"Binormal", 3, VertexElement::Float, 0}, {"Tangent", 3, VertexElement::Float, 12},
          {"Normal", 3, VertexElement::Float, 24}, {"Position", 3, VertexElement::Float, 36}}, true},
        // Fixed16 position: 6 bytes nobody lists.
        {2u << 7, 6, {}, false},
        // A float colour is listed as 16 bytes but strided as 4.
        {(3u << 2) | (3u << 7), 16, {{"Diffuse", 4, VertexElement::Float, 0}, {"Position", 3, VertexElement::Float, 16}},
         false},
        {0, 0, {}, true},
    };
    // A fresh declaration per row means no decoded field can leak from one case into the next.
    for (const DeclCase& c : cases)
    {
        LegacyPSPVertexDecl decl;
        decl.SetRaw(c.raw);
        // Streaming the raw word in hex labels any failure with the row that caused it.
        EXPECT_EQ(decl.Stride(), c.stride) << std::hex << c.raw;
        EXPECT_EQ(decl.IsFullyDescribed(), c.described) << std::hex << c.raw;
        const VertexElementListing listing = decl.GenerateElementListing();
        // ASSERT rather than EXPECT stops this row before the loop below indexes past the shorter
        // of the two vectors.
        ASSERT_EQ(listing.size(), c.elements.size()) << std::hex << c.raw;
        for (size_t i = 0; i < listing.size(); ++i)
        {
            EXPECT_EQ(ImmutableText(listing[i].Name), c.elements[i].name);
            EXPECT_EQ(listing[i].ArraySize, c.elements[i].components);
            EXPECT_EQ(listing[i].Type, c.elements[i].type);
            EXPECT_EQ(listing[i].Offset, c.elements[i].offset);
        }
    }
}

// One packed word sets every field at once, so each field is checked against its own bit range;
// the top byte lands in GPU_CMD_0x12.
TEST(LegacyPSPVertexDecl, EveryFieldDecodes)
{
    LegacyPSPVertexDecl decl;
    decl.SetRaw(0xAB000000u | (1u << 23) | (2u << 20) | (1u << 19) | (5u << 16) | (6u << 13) | (2u << 11) |
                (1u << 9) | (2u << 7) | (1u << 5) | (5u << 2) | 2u);
    EXPECT_EQ(decl.TextureCoord, 2u);
    EXPECT_EQ(decl.Colour, 5u);
    EXPECT_EQ(decl.Normal, 1u);
    EXPECT_EQ(decl.Position, 2u);
    EXPECT_EQ(decl.Weight, 1u);
    EXPECT_EQ(decl.Index, 2u);
    EXPECT_EQ(decl.WeightCount, 6u);
    EXPECT_EQ(decl.BlendCount, 5u);
    EXPECT_TRUE(decl.IsThrough);
    EXPECT_EQ(decl.Tangent, 2u);
    EXPECT_EQ(decl.Binormal, 2u);
    EXPECT_EQ(decl.GPU_CMD_0x12, 0xABu);
    // These are the byte widths FormatSize returns for format codes 0 to 7.
    const u32 sizes[8] = {0, 1, 2, 4, 2, 2, 2, 4};
    for (u32 f = 0; f < 8; ++f)
        EXPECT_EQ(LegacyPSPVertexDecl::FormatSize(f), sizes[f]);
}

// The per-vertex stride is reported only for an interlaced source, while the total is 10 × 48 =
// 480 either way. The element listing still describes a 48-byte vertex.
TEST(VertexSourceFromPtr, StrideOnlyWhenInterlacedTotalAlways)
{
    for (bool interlaced : {true, false})
    {
        SmartPtr<VertexSourceFromPtr<BinModelVert> > source(new VertexSourceFromPtr<BinModelVert>(
            BinModelVert::Elems(), new BinModelVert[10], true, 10, false, interlaced));
        EXPECT_EQ(source->VertexStride(), interlaced ? 48u : 0u);
        EXPECT_EQ(source->TotalSize(), 480u);
        EXPECT_EQ(source->VertexCount(), 10u);
        EXPECT_EQ(GetVertexStride(source->StreamElements()), 48u);
    }
}

namespace
{
    // The live-instance count lets the test see exactly when the source deletes an array it was
    // handed.
    struct Counted
    {
        Counted() { ++alive; }
        ~Counted() { --alive; }
        float value[4];
        // This count is shared by every use of Counted and starts at zero, so the source test must
        // leave it back at zero.
        static int alive;
    };
    int Counted::alive = 0;

    // This callee counts how many times OnDataChanged fires.
    struct ChangeCounter
    {
        void OnData(IVertexSource&) { ++changes; }
        int changes = 0;
    };
}

TEST(VertexSourceFromPtr, SetDataFreesTheOwnedArrayAndSignalsOnce)
{
    const VertexElementListing elems = {VertexElement(VertexElement::StdName_Position, 4, VertexElement::Float, 0)};
    SmartPtr<VertexSourceFromPtr<Counted> > source(
        new VertexSourceFromPtr<Counted>(elems, new Counted[3], true, 3, false, true));
    // The three live instances are the ones created by the new[] handed to the constructor.
    EXPECT_EQ(Counted::alive, 3);
    ChangeCounter counter;
    source->OnDataChanged.RegisterCallee(&counter, &ChangeCounter::OnData);
    // Replacing the data destroys the first three elements, leaving the two new ones, and raises
    // exactly one signal. The final flag turns big-endian on.
    source->SetData(new Counted[2], true, 2, true);
    EXPECT_EQ(Counted::alive, 2);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_TRUE(source->IsBigEndian());
    // The same array handed in again is kept, not freed.
    source->SetData(source->Data(), true, 2, false);
    EXPECT_EQ(Counted::alive, 2);
    // Unregistering first means the source holds no pointer to the counter when it is destroyed.
    source->OnDataChanged.UnRegisterCallee(&counter, &ChangeCounter::OnData);
    // Dropping the only SmartPtr destroys the source along with its array, bringing the count to
    // zero.
    source = SmartPtr<VertexSourceFromPtr<Counted> >();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(RawSources, CountsSizesAndCopies)
{
    // With the same word as the first declaration row the stride is 36, so 72 bytes hold two
    // vertices.
    LegacyPSPVertexDecl decl(0x1FF);
    u8* vertexBytes = new u8[72];
    // Each byte holds its own position, so copy[71] being 71 shows ReadStream copied the whole
    // buffer.
    for (int i = 0; i < 72; ++i)
        vertexBytes[i] = (u8)i;
    SmartPtr<PSPVertexDataSource> vertices(new PSPVertexDataSource(vertexBytes, true, 2, decl));
    EXPECT_EQ(vertices->VertexCount(), 2u);
    EXPECT_EQ(vertices->VertexStride(), 36u);
    EXPECT_EQ(vertices->TotalSize(), 72u);
    EXPECT_FALSE(vertices->IsBigEndian());
    EXPECT_EQ(vertices->StreamElements().size(), 4u);
    std::vector<u8> copy(72);
    vertices->ReadStream(copy.data());
    EXPECT_EQ(copy[71], 71);

    // These are six 16-bit little-endian indices, 0, 1, 2, 2, 1, 3; byte 10 is the low byte of the
    // last one.
    u8* indexBytes = new u8[12]{0, 0, 1, 0, 2, 0, 2, 0, 1, 0, 3, 0};
    SmartPtr<IndexSourcePSP> indices(new IndexSourcePSP(indexBytes, 6, 2, IIndexBufferDefinition::PT_TriList));
    EXPECT_EQ(indices->IndexCount(), 6u);
    EXPECT_EQ(indices->IndexSize(), 2u);
    EXPECT_EQ(indices->PrimitiveType(), IIndexBufferDefinition::PT_TriList);
    // The locked stream is the very pointer that was passed in, not a copy.
    EXPECT_EQ(indices->LockDataStream(), indexBytes);
    std::vector<u8> indexCopy(12);
    indices->ReadStream(indexCopy.data());
    EXPECT_EQ(indexCopy[10], 3);

    // An empty index stream carries only its primitive type; its count and size are zero.
    IndexStreamEmpty empty(IIndexBufferDefinition::PT_TriFan);
    EXPECT_EQ(empty.IndexCount(), 0u);
    EXPECT_EQ(empty.IndexSize(), 0u);
    EXPECT_EQ(empty.PrimitiveType(), IIndexBufferDefinition::PT_TriFan);
    EXPECT_FALSE(empty.IsBigEndian());
}

TEST(VertexStreamBasic, AReplacedSourceIsNoLongerFollowed)
{
    // VertexStreamBasic uploads its data, so a GL context must exist before one is built.
    ASSERT_TRUE(HeadlessGL::Ensure());
    SmartPtr<VertexSourceFromPtr<BinModelVert> > first(
        new VertexSourceFromPtr<BinModelVert>(BinModelVert::Elems(), new BinModelVert[4](), true, 4, false, true));
    SmartPtr<VertexSourceFromPtr<BinModelVert> > second(
        new VertexSourceFromPtr<BinModelVert>(BinModelVert::Elems(), new BinModelVert[2](), true, 2, false, true));
    VertexStreamBasicPtr stream(new VertexStreamBasic(first));
    // Four vertices of 48 bytes each give 192 bytes.
    EXPECT_EQ(stream->_DataSize(), 192u);
    stream->SetSource(second);
    // After switching sources the size follows the second source: 2 × 48 = 96.
    EXPECT_EQ(stream->_DataSize(), 96u);
    // The old source's change reaches nobody; the new one's is uploaded.
    first->SetData(new BinModelVert[8](), true, 8, false);
    EXPECT_EQ(stream->_DataSize(), 96u);
    // A change in the current source is uploaded again: 3 × 48 = 144.
    second->SetData(new BinModelVert[3](), true, 3, false);
    EXPECT_EQ(stream->_DataSize(), 144u);
}
