/*
 * Tests Colour's byte layout, packed integer forms, string output, and float and per-channel
 * arithmetic. In memory a Colour stores b, g, r, a. The tests show that arithmetic is not clamped:
 * results truncate toward zero, wrap modulo 256, or end as 0 when the value cannot be represented.
 */
#include "Source/Types/Colour.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{

void ExpectRgba(const Colour& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

} // namespace

TEST(Colour, MemoryOrderAndPackedForms)
{
    Colour c(1, 2, 3, 4);
    u8 bytes[4];
    // Copying the raw bytes shows the memory order b, g, r, a.
    memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 3); // b
    EXPECT_EQ(bytes[1], 2); // g
    EXPECT_EQ(bytes[2], 1); // r
    EXPECT_EQ(bytes[3], 4); // a
    // element reads those four bytes as one value with alpha on top (0x04010203 on a little-endian
    // host). PlatformColour packs them in a different order, a, b, g, r.
    EXPECT_EQ(c.element, 0x04010203u);
    EXPECT_EQ(c.PlatformColour(), 0x04030201u);

    // The packed constructor takes PlatformColour's order, so 0x80FF8040 gives r 0x40, g 0x80, b
    // 0xFF, a 0x80 and round-trips unchanged.
    Colour packed(0x80FF8040u);
    ExpectRgba(packed, 0x40, 0x80, 0xFF, 0x80);
    EXPECT_EQ(packed.PlatformColour(), 0x80FF8040u);

    ExpectRgba(Colour(), 0, 0, 0, 255);
    EXPECT_EQ(Colour(), Colour::Black);
    ExpectRgba(Colour::White, 255, 255, 255, 255);
    ExpectRgba(Colour::Red, 255, 0, 0, 255);
    ExpectRgba(Colour::Green, 0, 255, 0, 255);
    ExpectRgba(Colour::Blue, 0, 0, 255, 255);
    ExpectRgba(Colour::Yellow, 255, 255, 0, 255);
    EXPECT_NE(Colour::Red, Colour::Blue);
}

TEST(Colour, ToStringIsArgb)
{
    EXPECT_STREQ(Colour(10, 20, 30, 40).ToString(), "40, 10, 20, 30 (argb)");
    // ToString writes into one shared buffer, so the later Black call overwrites White's text and
    // both pointers show the same string.
    const char* first = Colour::White.ToString();
    EXPECT_EQ(Colour::Black.ToString(), first) << "one shared buffer";
    EXPECT_STREQ(first, "255, 0, 0, 0 (argb)");
}

TEST(Colour, LerpTruncatesAndRunsFromRhsToLhs)
{
    const Colour zero(0, 0, 0, 0);
    const Colour full(255, 255, 255, 255);
    // t weights rhs at 0 and lhs at 1, so each channel is 255 - 0.25*255 = 191.25, truncated to
    // 191.
    ExpectRgba(Colour::Lerp(zero, full, 0.25f), 191, 191, 191, 191);
    EXPECT_EQ(Colour::Lerp(zero, full, 0.0f), full);
    EXPECT_EQ(Colour::Lerp(zero, full, 1.0f), zero);
    EXPECT_EQ(zero.Lerp(full, 0.25f), Colour::Lerp(zero, full, 0.25f));
    // Not clamped: beyond the ends the result wraps or floors at 0.
    ExpectRgba(Colour::Lerp(Colour(100, 0, 0, 0), Colour(0, 0, 0, 0), 2.0f), 200, 0, 0, 0);
    ExpectRgba(Colour::Lerp(Colour(0, 0, 0, 0), Colour(100, 0, 0, 0), 2.0f), 0, 0, 0, 0);
}

TEST(Colour, FloatArithmeticTruncatesAndWraps)
{
    const Colour c(200, 100, 50, 255);
    // Alpha is unchanged. 200*2 = 400 wraps to 144, and 50/3 = 16.67 truncates to 16.
    ExpectRgba(c * 2.0f, 144, 200, 100, 255);
    ExpectRgba(c / 3.0f, 66, 33, 16, 255);
    Colour d(c);
    d /= 0.5f;
    ExpectRgba(d, 144, 200, 100, 255);
    ExpectRgba(c * -1.0f, 0, 0, 0, 255);
    // Out-of-range and undefined results end as 0 instead of an undefined conversion.
    ExpectRgba(c / 0.0f, 0, 0, 0, 255);
    ExpectRgba(c * std::numeric_limits<f32>::quiet_NaN(), 0, 0, 0, 255);
    ExpectRgba(c * 1e30f, 0, 0, 0, 255);
}

TEST(Colour, ModulateAndSubtract)
{
    // Modulation scales each channel by the other over 255, so 100*128/255 = 50.2 gives 50. Alpha
    // is modulated too.
    ExpectRgba(Colour(100, 100, 100, 100) * Colour(255, 128, 0, 255), 100, 50, 0, 100);
    Colour m(100, 100, 100, 100);
    m *= Colour(255, 128, 0, 255);
    ExpectRgba(m, 100, 50, 0, 100);

    Colour s(10, 10, 10, 10);
    s -= Colour(20, 0, 0, 0);
    // Subtraction wraps per channel: 10-20 gives 246, and later 10-11 gives 255.
    ExpectRgba(s, 246, 10, 10, 10);
    s -= Colour(0, 5, 11, 200);
    ExpectRgba(s, 246, 5, 255, 10);
}
