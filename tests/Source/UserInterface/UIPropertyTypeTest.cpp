/*
 * Checks the text forms of UI property values: the default value and default text for each type,
 * Deserialize reading numbers, vectors, rotations, bools and colours from null, empty or malformed
 * text, Serialize writing fixed two-decimal text, the unclamped lerp, and the debug names and
 * value dumps keyed by UIPropertyType. Every test calls free functions only, so the tests share no
 * state and need no call order.
 */
#include "Source/UserInterface/IsNullOrEmpty.h"
#include "Source/UserInterface/Lerp.h"
#include "Source/UserInterface/UIPropertyType.h"

#include <gtest/gtest.h>

#include <string>

TEST(UIPropertyTypeVectors, DefaultsAreZero)
{
    EXPECT_EQ(Ombrel::UIPropertyType_DefaultValue<_Vector2<float> >(), Vector2(0, 0));
    EXPECT_EQ(Ombrel::UIPropertyType_DefaultValue<_Vector3<float> >(), Vector3(0, 0, 0));
}

TEST(UIPropertyTypeVectors, DeserializeVectors)
{
    // Each case pairs an input, possibly null, with the vector it must parse to; the input is
    // streamed on failure so the failing case can be seen.
    const struct
    {
        const char* text;
        Vector2 expected;
    } cases2[] = {
        {"1.5,-2", Vector2(1.5f, -2)},
        {"3, 4", Vector2(3, 4)}, // the number conversion skips leading spaces
        {"", Vector2(0, 0)},
        {nullptr, Vector2(0, 0)},
        {"7", Vector2(7, 0)},     // unmatched components are 0
        {"junk", Vector2(0, 0)},
        {"1e3,2.5e-1", Vector2(1000, 0.25f)},
    };
    for (const auto& c : cases2)
        EXPECT_EQ(Ombrel::Deserialize<_Vector2<float> >(c.text), c.expected)
            << (c.text ? c.text : "(null)");

    // The three-component form follows the same rules: a missing third component reads as 0, and
    // null gives the zero vector.
    EXPECT_EQ(Ombrel::Deserialize<_Vector3<float> >("1,2,3"), Vector3(1, 2, 3));
    EXPECT_EQ(Ombrel::Deserialize<_Vector3<float> >("1,2"), Vector3(1, 2, 0));
    EXPECT_EQ(Ombrel::Deserialize<_Vector3<float> >(nullptr), Vector3(0, 0, 0));
}

TEST(UIPropertyTypeVectors, IsNullOrEmpty)
{
    EXPECT_TRUE(Ombrel::IsNullOrEmpty(nullptr));
    EXPECT_TRUE(Ombrel::IsNullOrEmpty(""));
    // A lone space counts as content, so the check does no trimming.
    EXPECT_FALSE(Ombrel::IsNullOrEmpty(" "));
    EXPECT_FALSE(Ombrel::IsNullOrEmpty("a"));
}

TEST(UIPropertyTypeVectors, LerpIsUnclampedAndLeavesArgumentsAlone)
{
    float a = 10, b = 20;
    // The result is a + (b - a) * t with t unclamped: 10 + 10 * 1.5 = 25, and 10 + 10 * -1 = 0.
    EXPECT_EQ(lerp<float>(a, b, 1.5f), 25.0f);
    EXPECT_EQ(lerp<float>(a, b, -1), 0.0f);
    // The arguments are passed by reference but must come back unchanged.
    EXPECT_EQ(a, 10.0f);

    Vector2 v0(0, 10), v1(10, 30);
    EXPECT_EQ(lerp<_Vector2<float> >(v0, v1, 0.5f), Vector2(5, 20));
    // Per component at t = 2: 0 + 10 * 2 = 20 and 10 + 20 * 2 = 50.
    EXPECT_EQ(lerp<_Vector2<float> >(v0, v1, 2), Vector2(20, 50));
    EXPECT_EQ(v0, Vector2(0, 10));
    Vector3 w0(0, 0, 0), w1(2, 4, 8);
    EXPECT_EQ(lerp<_Vector3<float> >(w0, w1, 0.25f), Vector3(0.5f, 1, 2));
}

namespace
{
using namespace Ombrel;

TEST(UIPropertyTypeText, SerializeForms)
{
    // Floats and each float component are written in fixed notation with two decimals, separated
    // by commas with no spaces.
    EXPECT_STREQ(Serialize<Vector3>(Vector3(1, 2.5f, -3)).c_str(), "1.00,2.50,-3.00");
    EXPECT_STREQ(Serialize<Vector2>(Vector2(0, 10)).c_str(), "0.00,10.00");
    EXPECT_STREQ(Serialize<float>(1.5f).c_str(), "1.50");
    // Fixed notation, never an exponent: every integer digit of the float nearest 1e20.
    EXPECT_STREQ(Serialize<float>(1e20f).c_str(), "100000002004087734272.00");
    EXPECT_STREQ(Serialize<ComponentRotation>(ComponentRotation(0, 0, 90)).c_str(), "0.00,0.00,90.00");
    // Ints are written plainly, bools as capitalised words, colours as four integer channels, and
    // strings as is, with quotes neither added nor escaped.
    EXPECT_STREQ(Serialize<int>(-12).c_str(), "-12");
    EXPECT_STREQ(Serialize<bool>(true).c_str(), "True");
    EXPECT_STREQ(Serialize<bool>(false).c_str(), "False");
    EXPECT_STREQ(Serialize<Colour>(Colour::White).c_str(), "255,255,255,255");
    EXPECT_STREQ(Serialize<AsciiString>(AsciiString("a \"b\"")).c_str(), "a \"b\"");
}

TEST(UIPropertyTypeText, DeserializeBoolIsTrueOnlyForTrueInAnyCase)
{
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {{"TRUE", true}, {"tRuE", true}, {"True", true}, {"1", false}, {"yes", false},
                 {" True", false}, {"Truex", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Deserialize<bool>(c.text), c.expected) << (c.text ? c.text : "(null)");
    // The written form and the default text both read back as true.
    EXPECT_TRUE(Deserialize<bool>(Serialize<bool>(true).c_str()));
    EXPECT_TRUE(Deserialize<bool>(UIPropertyType_DefaultValueString<bool>().c_str()));
}

TEST(UIPropertyTypeText, DeserializeNumbersTakeTheLeadingNumber)
{
    EXPECT_EQ(Deserialize<float>("2.5e2"), 250.0f);
    // Parsing stops at the first character that cannot continue the number, so a unit suffix is
    // ignored and text with no leading number gives 0.
    EXPECT_EQ(Deserialize<float>("1.5px"), 1.5f);
    EXPECT_EQ(Deserialize<float>(""), 0.0f);
    EXPECT_EQ(Deserialize<float>("px"), 0.0f);
    EXPECT_EQ(Deserialize<int>(" -42abc"), -42);
    // The int reader stops at the decimal point rather than rounding, and reads no hex prefix, so
    // "0x10" gives 0.
    EXPECT_EQ(Deserialize<int>("12.7"), 12);
    EXPECT_EQ(Deserialize<int>("0x10"), 0);
    EXPECT_EQ(Deserialize<int>("abc"), 0);
    // Out of range saturates rather than overflowing.
    EXPECT_EQ(Deserialize<int>("99999999999999999999"), 2147483647);
    EXPECT_EQ(Deserialize<int>("-99999999999999999999"), -2147483647 - 1);
    const ComponentRotation r = Deserialize<ComponentRotation>("0,0,90");
    EXPECT_EQ(r, ComponentRotation(0, 0, 90));
    // Spaces after a comma are skipped before the next number.
    EXPECT_EQ(Deserialize<ComponentRotation>("1, 2,3"), ComponentRotation(1, 2, 3));
    // A separator must follow the number directly.
    EXPECT_EQ(Deserialize<Vector3>("1 ,2,3"), Vector3(1, 0, 0));
}

TEST(UIPropertyTypeText, DeserializeColourKeepsLowEightBits)
{
    // Each channel keeps its low eight bits: 256 gives 0, -1 gives 255, and 300 - 256 gives 44.
    const Colour c = Deserialize<Colour>("256,-1,300,128");
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.b, 44);
    EXPECT_EQ(c.a, 128);
    const Colour red = Deserialize<Colour>("255,0,0,128");
    EXPECT_EQ(red, Colour(255, 0, 0, 128));
    EXPECT_STREQ(Serialize<Colour>(red).c_str(), "255,0,0,128");
    // Only null or empty text gives white; partial text leaves the missing channels, alpha
    // included, at 0.
    EXPECT_EQ(Deserialize<Colour>(""), Colour::White);
    EXPECT_EQ(Deserialize<Colour>(nullptr), Colour::White);
    // Channels the text does not supply are 0.
    EXPECT_EQ(Deserialize<Colour>("10,20"), Colour(10, 20, 0, 0));
}

TEST(UIPropertyTypeText, DefaultsAndDefaultTexts)
{
    EXPECT_FALSE(UIPropertyType_DefaultValue<bool>());
    EXPECT_TRUE(UIPropertyType_DefaultValue<AsciiString>().IsEmpty());
    EXPECT_EQ(UIPropertyType_DefaultValue<Colour>(), Colour::White);
    EXPECT_EQ(UIPropertyType_DefaultValue<ComponentRotation>(), ComponentRotation(0, 0, 0));
    const struct
    {
        const char* keyword;
        const char* text;
    } cases[] = {{"bool", "true"},   {"string", ""},        {"vector3", "0,0,0"}, {"vector2", "0,0"},
                 {"float", "0.0"},   {"rotation", "0,0,0"}, {"int", "0"},         {"colour", "255,255,255,255"},
                 {"Bool", ""},       {"color", ""},         {"", ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(UIPropertyType_DefaultValueString(AsciiString(c.keyword)).c_str(), c.text) << c.keyword;
    // One shared text per type.
    EXPECT_EQ(&UIPropertyType_DefaultValueString(AsciiString("int")), &UIPropertyType_DefaultValueString<int>());
}

TEST(UIPropertyTypeText, TypeNamesAndDebugTexts)
{
    EXPECT_STREQ(UIPropertyType_ToString(UIPT_bool).c_str(), "UIPT_bool");
    EXPECT_STREQ(UIPropertyType_ToString(UIPT_rotation).c_str(), "UIPT_rotation");
    EXPECT_STREQ(UIPropertyType_ToString(UIPT_colour).c_str(), "UIPT_colour");
    // A value outside the named types is shown as Unknown with its number.
    EXPECT_STREQ(UIPropertyType_ToString(static_cast<UIPropertyType>(8)).c_str(), "Unknown(8)");

    // A null value pointer is written as NULL, without being read.
    EXPECT_STREQ(UIPropertyValue_ToString(UIPT_int, nullptr).c_str(), "NULL");
    bool b = true;
    EXPECT_STREQ(UIPropertyValue_ToString(UIPT_bool, &b).c_str(), "1");
    Vector3 v(1, 2, 3);
    // Unlike Serialize, the debug text uses six decimals and wraps each vector or rotation in its
    // type name.
    EXPECT_STREQ(UIPropertyValue_ToString(UIPT_vector3, &v).c_str(), "Vector3(1.000000, 2.000000, 3.000000)");
    Vector2 v2(1, 2);
    EXPECT_STREQ(UIPropertyValue_ToString(UIPT_vector2, &v2).c_str(), "Vector2(1.000000, 2.000000)");
    float f = 0.25f;
    EXPECT_STREQ(UIPropertyValue_ToString(UIPT_float, &f).c_str(), "0.250000");
    ComponentRotation r(0, 0, 90);
    EXPECT_STREQ(UIPropertyValue_ToString(UIPT_rotation, &r).c_str(),
                 "ComponentRotation(0.000000, 0.000000, 90.000000)");
    Colour c(255, 128, 0, 255);
    EXPECT_STREQ(UIPropertyValue_ToString(UIPT_colour, &c).c_str(), "Colour(255, 128, 0, 255)");
    int i = -7;
    // An unknown type still gives text, starting with "Unknown Type(" and ending with a closing
    // parenthesis.
    EXPECT_TRUE(UIPropertyValue_ToString(static_cast<UIPropertyType>(9), &i).EndsWith(")"));
    EXPECT_EQ(std::string(UIPropertyValue_ToString(static_cast<UIPropertyType>(9), &i).c_str()).rfind("Unknown Type(", 0),
              0u);
}

} // namespace
