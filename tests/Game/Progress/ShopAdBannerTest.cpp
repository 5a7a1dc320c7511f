// The shop's promotion ticker: which entries its three texts show, when they are built, and
// how the strip scrolls.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Game/App/GameHelpers.h"
#include "Game/App/MersenneTwister.h"
#include "Game/ShopScreens/ShopAdBanner.h"
#include "Source/Font/BakedStringBox.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    class AdBanner : public ShopTest::Fixture
    {
    protected:
        // The gameplay generator is the program's: the tests seed it and give it back.
        void TearDown() override
        {
            mt = m_savedGenerator;
            ShopTest::Fixture::TearDown();
        }
        // The copy is taken when the fixture is built, before any test reseeds mt. TearDown can
        // then give the program's generator back in exactly the state it had, whatever a test drew
        // from it.
        MersenneTwister m_savedGenerator{mt};
        // Returns the first line of a banner text, or "" when the text has no lines. GetText(i) is
        // dereferenced without a check, so call it only while the banner has built its texts,
        // between Enter and Exit.
        static std::string Text(const ShopAdBanner& banner, int i)
        {
            const std::vector<std::string>& lines = banner.GetText(i)->GetLineStrings();
            return lines.empty() ? "" : lines[0];
        }
    };
}

TEST_F(AdBanner, ThreeOrMoreEntriesGiveThreeDifferentTextsFromThreeDraws)
{
    ShopAdBanner banner;
    for (const char* text : {"ONE", "TWO", "THREE", "FOUR", "FIVE"})
        banner.push_back(text);
    // Each seed reseeds mt and a separate reference generator alike, so Enter's draws can be
    // counted against the reference.
    for (int seed : {1, 2, 3, 4})
    {
        mt.init_genrand(static_cast<unsigned long>(seed));
        MersenneTwister expected(static_cast<unsigned long>(seed));
        banner.Enter();
        // Moves the reference generator past three numbers. If mt's next draw then equals the
        // reference's next draw, Enter took exactly three numbers from mt.
        for (int i = 0; i < 3; ++i)
            expected.genrand_int31();
        EXPECT_EQ(mt.genrand_int31(), expected.genrand_int31()) << "three numbers drawn";
        std::set<std::string> shown;
        for (int i = 0; i < 3; ++i)
            shown.insert(Text(banner, i));
        // Five entries and three draws must still give three distinct strings, so no entry fills
        // two of the texts for any of the four seeds.
        EXPECT_EQ(shown.size(), 3u) << seed;
        // Entering again without leaving keeps the texts.
        Ombrel::BakedStringBox* first = banner.GetText(0);
        banner.Enter();
        EXPECT_EQ(banner.GetText(0), first);
        // Leaving releases the texts, so the next seed's Enter builds them afresh and draws again.
        banner.Exit();
        EXPECT_EQ(banner.GetText(0), nullptr);
    }
}

TEST_F(AdBanner, OneEntryFillsAllThreeAndStringKeysAreLookedUp)
{
    ShopAdBanner banner;
    Json::Value sku;
    sku["description"] = "STR_SHOP_MISSION_PURCHASE";
    banner.push_back(sku);
    banner.Enter();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Text(banner, i), GETSTRING(&game_work.stringTable, "SHOP_MISSION_PURCHASE")) << i;
    banner.Exit();

    ShopAdBanner outside;
    // 1 << 30 is far past any store entry; the banner must still build its texts and show an empty
    // first line rather than fail.
    outside.push_back(static_cast<long>(1 << 30));
    outside.Enter();
    EXPECT_EQ(Text(outside, 0), "") << "a store index outside the list";
}

TEST_F(AdBanner, TheTickerMovesOneUnitAFrameAndWrapsAround)
{
    ShopAdBanner banner;
    banner.push_back("TICKER TEXT");
    banner.Enter();
    ASSERT_GT(banner.GetTotalWidth(), 22.0f);
    // The assert makes the width over 22, so H is over 33 and the wrap cannot happen within the
    // first three frames checked below.
    const float H = banner.GetTotalWidth() / 2.0f + 22.0f;
    for (int i = 1; i <= 3; ++i)
    {
        banner.Update();
        EXPECT_FLOAT_EQ(banner.GetScrollPos().x, -static_cast<float>(i));
    }
    int frames = 3;
    float before = banner.GetScrollPos().x;
    // Stops on the first frame whose position is not negative, which is the frame after the wrap;
    // the 10000-frame cap ends the loop if it never wraps.
    while (banner.GetScrollPos().x < 0.0f && frames < 10000)
    {
        before = banner.GetScrollPos().x;
        banner.Update();
        ++frames;
    }
    // Past -H the step of -1 is followed by a jump of 2H + 1.
    EXPECT_LT(before - 1.0f, -H);
    // For example, if before is -H + 0.5, the step reaches -H - 0.5, and the jump of 2H + 1 lands
    // at H + 0.5.
    EXPECT_FLOAT_EQ(banner.GetScrollPos().x, before - 1.0f + 2.0f * H + 1.0f);
}

TEST_F(AdBanner, WithoutEntriesNothingIsBuiltMovedOrDrawn)
{
    ShopAdBanner banner;
    mt.init_genrand(7);
    MersenneTwister expected(7);
    banner.Enter();
    // A generator seeded alike gives the same first number only if the empty banner's Enter drew
    // none.
    EXPECT_EQ(mt.genrand_int31(), expected.genrand_int31()) << "no number drawn";
    EXPECT_EQ(banner.GetText(0), nullptr);
    banner.Update();
    banner.Draw();
    // Update on an empty banner must leave the scroll at 0, and Draw must run without texts.
    EXPECT_EQ(banner.GetScrollPos().x, 0.0f);
}
