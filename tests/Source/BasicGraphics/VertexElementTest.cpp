/*
 * Tests the vertex element description types and their GLES1 form: component byte sizes, the GL
 * type and component count chosen for each data type, when data must be converted before GL can
 * read it, element ordering, name equality, the standard names and conversion of whole listings.
 * Each case table is checked in a loop, with the type printed in hex when an expectation fails.
 */
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <algorithm>

#include "Source/BasicGraphics/GLES1/VertexElement_GLES1.h"
#include "Source/BasicGraphics/VertexElement.h"

using namespace Ombrel;

namespace
{
    ImmutableString Name(const char* text)
    {
        return ImmutableString(std::string(text));
    }
}

// Colour and normalized flags leave the size unchanged, and InvalidType and NUM_TYPES both give 4
// bytes.
TEST(VertexElement, ComponentSizesFollowTheComponentTypeBitsOnly)
{
    struct Case
    {
        u32 type;
        u32 bytes;
    } cases[] = {
        {VertexElement::U8, 1},
        {VertexElement::S8, 1},
        {VertexElement::U16, 2},
        {VertexElement::S16, 2},
        {VertexElement::Half, 2},
        {VertexElement::Float, 4},
        {VertexElement::Colour_RGBA | VertexElement::U8, 1},
        {VertexElement::Flag_Normalized | VertexElement::S16, 2},
        {VertexElement::InvalidType, 4},
        {VertexElement::NUM_TYPES, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VertexElement::DataTypeStride(c.type), c.bytes) << std::hex << c.type;
    // Element size is count times component size: 3 × 4 = 12 for the float position, 4 × 1 = 4 for
    // the byte colour.
    EXPECT_EQ(VertexElement(Name("Position"), 3, VertexElement::Float, 0).ElementSize(), 12u);
    EXPECT_EQ(VertexElement(Name("Diffuse"), 4, VertexElement::Colour_BGRA | VertexElement::U8, 0).ElementSize(), 4u);
}

// GetGLType takes the count by reference and may rewrite it, so both the returned type and the
// count are checked.
TEST(VertexElement, GLTypeAndComponentCountForEachDataType)
{
    struct Case
    {
        u32 type;
        u32 countIn;
        u32 glType;
        u32 countOut;
    } cases[] = {
        {VertexElement::Colour_BGRA | VertexElement::U8, 1, GL_UNSIGNED_BYTE, 4},
        {VertexElement::Colour_ARGB | VertexElement::S8, 7, GL_UNSIGNED_BYTE, 4},
        {VertexElement::Colour_RGBA | VertexElement::Float, 3, GL_FLOAT, 4},
        {VertexElement::Colour_ABGR | VertexElement::Half, 3, GL_FLOAT, 4},
        {VertexElement::Colour_RGBA | VertexElement::U16, 3, GL_SHORT, 4},
        {VertexElement::Colour_RGBA | 0x7FF, 2, GL_UNSIGNED_BYTE, 4},
        {VertexElement::Flag_Normalized | VertexElement::S16, 6, GL_FLOAT, 4},
        {VertexElement::Flag_Normalized | VertexElement::S16, 2, GL_FLOAT, 2},
        {VertexElement::Flag_Normalized | VertexElement::U8, 4, GL_FLOAT, 4},
        {VertexElement::U16, 3, GL_SHORT, 3},
        {VertexElement::S16, 2, GL_SHORT, 2},
        {VertexElement::U8, 3, GL_BYTE, 3},
        {VertexElement::S8, 3, GL_BYTE, 3},
        {VertexElement::Half, 2, GL_FLOAT, 2},
        {VertexElement::Float, 3, GL_FLOAT, 3},
        {0x7FF, 3, GL_UNSIGNED_BYTE, 3},
        // Its colour bits are set.
        {VertexElement::InvalidType, 3, GL_UNSIGNED_BYTE, 4},
    };
    for (const Case& c : cases)
    {
        // Copied because GetGLType overwrites it.
        u32 count = c.countIn;
        EXPECT_EQ(GetGLType(c.type, count), c.glType) << std::hex << c.type;
        EXPECT_EQ(count, c.countOut) << std::hex << c.type;
    }
}

// Unsigned 16-bit and 8-bit sources map to signed GL types, so they need conversion, while S16 and
// S8 map as they are; Half needs widening to float, and a signed-byte colour differs from the
// unsigned-byte colour GL is given.
TEST(VertexElement, ConversionIsNeededUnlessGLReadsTheSourceTypeAsItIs)
{
    struct Case
    {
        u32 sourceType;
        bool needed;
    } cases[] = {
        {VertexElement::U16, true},
        {VertexElement::S16, false},
        {VertexElement::U8, true},
        {VertexElement::S8, false},
        {VertexElement::Half, true},
        {VertexElement::Float, false},
        {VertexElement::Colour_RGBA | VertexElement::U8, false},
        {VertexElement::Colour_RGBA | VertexElement::S8, true},
        {VertexElement::Flag_Normalized | VertexElement::S16, true},
    };
    for (const Case& c : cases)
    {
        VertexElement source(Name("E"), 2, c.sourceType, 0);
        VertexElement_GLES1 gl;
        // Assigning the source fills in the GL type and count chosen for it.
        gl = source;
        EXPECT_EQ(gl.TypeConversionNeeded(source), c.needed) << std::hex << c.sourceType;
    }
    // These set the GL type by hand: GL_FIXED against a float source needs conversion, while
    // GL_UNSIGNED_SHORT against a U16 source does not.
    VertexElement_GLES1 odd;
    odd._GLType = GL_FIXED;
    EXPECT_TRUE(odd.TypeConversionNeeded(VertexElement(Name("E"), 2, VertexElement::Float, 0)));
    odd._GLType = GL_UNSIGNED_SHORT;
    EXPECT_FALSE(odd.TypeConversionNeeded(VertexElement(Name("E"), 2, VertexElement::U16, 0)));
}

TEST(VertexElement, OrderIsOffsetThenTypeThenCount)
{
    const VertexElement a(Name("A"), 4, VertexElement::Float, 0);
    const VertexElement b(Name("B"), 1, VertexElement::U8, 12);
    // a comes first by its smaller offset, although it has more components.
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_FALSE(b < a);
    const VertexElement c(Name("C"), 4, VertexElement::U8, 12);
    const VertexElement d(Name("D"), 2, VertexElement::S8, 12);
    EXPECT_TRUE(b < c);
    // c precedes d although d has fewer components, so type is compared before count.
    EXPECT_TRUE(c < d);
    EXPECT_FALSE(c < c);
    std::vector<VertexElement> listing = {d, c, b, a};
    // Sorting the reversed listing must restore the order A, B, C, D.
    std::sort(listing.begin(), listing.end());
    EXPECT_EQ(ImmutableText(listing[0].Name), "A");
    EXPECT_EQ(ImmutableText(listing[1].Name), "B");
    EXPECT_EQ(ImmutableText(listing[2].Name), "C");
    EXPECT_EQ(ImmutableText(listing[3].Name), "D");
}

TEST(VertexElement, BaseEqualityTreatsCountZeroAsAny)
{
    const VertexElementBase normal3(Name("Normal"), 3);
    // Count 0 matches any count, from either side of ==.
    EXPECT_TRUE(normal3 == VertexElementBase(Name("Normal"), 0));
    EXPECT_TRUE(VertexElementBase(Name("Normal"), 0) == normal3);
    EXPECT_FALSE(normal3 == VertexElementBase(Name("Normal"), 4));
    EXPECT_FALSE(normal3 == VertexElementBase(Name("Position"), 3));
    const VertexElementBase tex(Name("TexCoord0"), 2);
    // A standard name equals a name built from the same text.
    EXPECT_TRUE(tex == VertexElementBase(VertexElement::StdName_TexCoord0, 0));
    EXPECT_TRUE(tex == VertexElementBase(VertexElement::StdName_TexCoord0, 2));
    EXPECT_FALSE(tex == VertexElementBase(Name("TexCoord0"), 3));
    EXPECT_FALSE(tex == VertexElementBase(Name("TexCoord1"), 2));
    // A never-named element and one named "" are the same empty name.
    EXPECT_TRUE(VertexElementBase() == VertexElementBase(Name(""), 0));
}

TEST(VertexElement, StandardNames)
{
    EXPECT_EQ(ImmutableText(VertexElement::StdName_Position), "Position");
    EXPECT_EQ(ImmutableText(VertexElement::StdName_Normal), "Normal");
    EXPECT_EQ(ImmutableText(VertexElement::StdName_Tangent), "Tangent");
    EXPECT_EQ(ImmutableText(VertexElement::StdName_Binormal), "Binormal");
    EXPECT_EQ(ImmutableText(VertexElement::StdName_TexCoord0), "TexCoord0");
    EXPECT_EQ(ImmutableText(VertexElement::StdName_BoneIndices), "BoneIndices");
    EXPECT_EQ(ImmutableText(VertexElement::StdName_BoneWeights), "BoneWeights");
    EXPECT_EQ(ImmutableText(VertexElement::StdName_Ambient), "Ambient");
    EXPECT_EQ(ImmutableText(VertexElement::StdName_Diffuse), "Diffuse");
}

TEST(VertexElement, ConvertingAListingKeepsOrderAndComparesElementByElement)
{
    // dest starts with three elements; converting an empty listing must leave it empty, so
    // conversion replaces and does not append.
    VertexElementListing_GLES1 dest(3);
    ConvertElementListing(dest, VertexElementListing());
    EXPECT_TRUE(dest.empty());

    VertexElementListing source;
    source.push_back(VertexElement(VertexElement::StdName_Position, 3, VertexElement::Float, 0));
    source.push_back(VertexElement(VertexElement::StdName_Diffuse, 1, VertexElement::Colour_RGBA | VertexElement::U8, 12));
    source.push_back(VertexElement(VertexElement::StdName_TexCoord0, 2, VertexElement::U16, 16));
    ConvertElementListing(dest, source);
    ASSERT_EQ(dest.size(), 3u);
    EXPECT_EQ(dest[0]._GLType, (u32)GL_FLOAT);
    EXPECT_EQ(dest[1]._GLType, (u32)GL_UNSIGNED_BYTE);
    // The packed colour's count of 1 became 4, and its offset of 12 is kept.
    EXPECT_EQ(dest[1].ArraySize, 4u);
    EXPECT_EQ(dest[1]._Offset, 12u);
    EXPECT_EQ(dest[2]._GLType, (u32)GL_SHORT);
    // The name is shared, not copied.
    EXPECT_TRUE(dest[0].Name == source[0].Name);

    ElementConversionCompare compare;
    // Only the float position, whose GL form matches its source, compares true; the U16 coordinate
    // was changed to GL_SHORT, and an element compared with a different element's source fails.
    EXPECT_TRUE(compare(dest[0], source[0]));
    // The packed colour widened its count to 4.
    EXPECT_FALSE(compare(dest[1], source[1]));
    EXPECT_FALSE(compare(dest[2], source[2]));
    EXPECT_FALSE(compare(dest[0], source[2]));
}
