#include "Source/UserInterface/IsNullOrEmpty.h"
#include "Source/UserInterface/Lerp.h"
#include "Source/UserInterface/UIPropertyType.h"

#include <gtest/gtest.h>

TEST(UIPropertyTypeVectors, DefaultsAreZero)
{
    EXPECT_EQ(Ombrel::UIPropertyType_DefaultValue<_Vector2<float> >(), Vector2(0, 0));
    EXPECT_EQ(Ombrel::UIPropertyType_DefaultValue<_Vector3<float> >(), Vector3(0, 0, 0));
}

TEST(UIPropertyTypeVectors, DeserializeVectors)
{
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

    EXPECT_EQ(Ombrel::Deserialize<_Vector3<float> >("1,2,3"), Vector3(1, 2, 3));
    EXPECT_EQ(Ombrel::Deserialize<_Vector3<float> >("1,2"), Vector3(1, 2, 0));
    EXPECT_EQ(Ombrel::Deserialize<_Vector3<float> >(nullptr), Vector3(0, 0, 0));
}

TEST(UIPropertyTypeVectors, IsNullOrEmpty)
{
    EXPECT_TRUE(Ombrel::IsNullOrEmpty(nullptr));
    EXPECT_TRUE(Ombrel::IsNullOrEmpty(""));
    EXPECT_FALSE(Ombrel::IsNullOrEmpty(" "));
    EXPECT_FALSE(Ombrel::IsNullOrEmpty("a"));
}

TEST(UIPropertyTypeVectors, LerpIsUnclampedAndLeavesArgumentsAlone)
{
    float a = 10, b = 20;
    EXPECT_EQ(lerp<float>(a, b, 1.5f), 25.0f);
    EXPECT_EQ(lerp<float>(a, b, -1), 0.0f);
    EXPECT_EQ(a, 10.0f);

    Vector2 v0(0, 10), v1(10, 30);
    EXPECT_EQ(lerp<_Vector2<float> >(v0, v1, 0.5f), Vector2(5, 20));
    EXPECT_EQ(lerp<_Vector2<float> >(v0, v1, 2), Vector2(20, 50));
    EXPECT_EQ(v0, Vector2(0, 10));
    Vector3 w0(0, 0, 0), w1(2, 4, 8);
    EXPECT_EQ(lerp<_Vector3<float> >(w0, w1, 0.25f), Vector3(0.5f, 1, 2));
}
