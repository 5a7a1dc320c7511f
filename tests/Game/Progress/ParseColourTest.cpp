// The colour reader of the data files: components in order red, green, blue, alpha, the
// missing ones 255, each kept to its low 8 bits; no text changes nothing.

#include <gtest/gtest.h>

#include "Game/Progress/ParseColour.h"

TEST(ParseColour, ReadsUpToFourComponents)
{
    struct Case
    {
        const char* text;
        Colour colour;
    } cases[] = {
        {"255,0,0", Colour(255, 0, 0, 255)},     {"0,0,0,128", Colour(0, 0, 0, 128)},
        {"12", Colour(12, 255, 255, 255)},       {"10,20", Colour(10, 20, 255, 255)},
        {"1, 2 ,3,4,5", Colour(1, 2, 3, 4)},     {"300,-1,256,x", Colour(44, 255, 0, 0)},
        {"99999999999999999999,0", Colour(255, 0, 255, 255)},
    };
    for (const Case& c : cases)
    {
        Colour colour(7, 7, 7, 7);
        ParseColour(colour, c.text);
        EXPECT_EQ(colour, c.colour) << c.text;
    }
}

TEST(ParseColour, NoTextLeavesTheColour)
{
    Colour colour(7, 8, 9, 10);
    ParseColour(colour, nullptr);
    EXPECT_EQ(colour, Colour(7, 8, 9, 10));
    ParseColour(colour, "");
    EXPECT_EQ(colour, Colour(7, 8, 9, 10));
}
