// The achievements tab's rows: their order, their texts, their visibility and height, and
// the fill of their progress bar.

#include <gtest/gtest.h>

#include <string>
#include <tinyxml.h>

#include "Game/App/GameHelpers.h"
#include "Game/Progress/GameAchievement.h"
#include "Game/ShopScreens/AchievementItem.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    // An achievement of ten steps, done of them taken.
    struct ProgressedAchievement : GameAchievement
    {
        // Every instance is built from the one shared element with a total of 10, so
        // SetProgress(5) gives a half bar, 1 a tenth and 10 a full bar.
        explicit ProgressedAchievement(int done) : GameAchievement(Ten(), 0) { SetProgress(done); }
        static TiXmlElement* Ten()
        {
            // Static so the element outlives each call and the achievements built from it; the
            // attribute is set again on every call, always to 10.
            static TiXmlElement element("achievement");
            element.SetAttribute("total", 10);
            return &element;
        }
    };

    class AchievementRows : public ShopTest::Fixture
    {
    };
}

TEST_F(AchievementRows, UnlockedFirstThenByProgressThenInTheFilesOrder)
{
    ProgressedAchievement half(5), tenth(1), halfToo(5), done(10);
    AchievementItem a(&half), b(&tenth), c(&halfToo), d(&done);
    // The original sort index is the last tie-breaker: half and halfToo both stand at 5 of 10, so
    // index 0 must come before index 2.
    a.SetOriginalSortIdx(0);
    b.SetOriginalSortIdx(1);
    c.SetOriginalSortIdx(2);
    d.SetOriginalSortIdx(3);
    // Reaching 10 of 10 through SetProgress fills the bar but leaves d unpurchased.
    EXPECT_FLOAT_EQ(d.GetProgress(), 1.0f) << "a full bar of a locked achievement";
    EXPECT_FALSE(d.IsPurchased());
    EXPECT_TRUE(AchievementItem::SortAchievements(&a, &b));
    EXPECT_FALSE(AchievementItem::SortAchievements(&b, &a));
    EXPECT_TRUE(AchievementItem::SortAchievements(&a, &c)) << "equal progress keeps the file's order";
    EXPECT_FALSE(AchievementItem::SortAchievements(&c, &a));
    EXPECT_TRUE(AchievementItem::SortAchievements(&d, &a));
    halfToo.UnlockAchievement();
    EXPECT_TRUE(c.IsPurchased());
    EXPECT_TRUE(AchievementItem::SortAchievements(&c, &a)) << "unlocked before every locked one";
    EXPECT_FALSE(AchievementItem::SortAchievements(&d, &c)) << "ties at 1 go by the file's order";
}

TEST_F(AchievementRows, TextsOfTheRowAndOfASecretAchievement)
{
    // Two distance achievements of total 1000, the first marked secret; At(0) and At(1) follow the
    // definition order.
    Define(Element("distance", "ACH_SECRET", 1000, "secret='true'") + Element("distance", "ACH_OPEN", 1000));
    AchievementItem secret(At(0)), open(At(1)), none(nullptr);
    // The points text, the cost string and the deliverable identifier are one and the same string.
    EXPECT_EQ(open.GetPointsText(), "\xEE\x80\x88 10");
    EXPECT_STREQ(open.GetCostString(), "\xEE\x80\x88 10");
    EXPECT_STREQ(open.GetDeliverableIdentifier(), "\xEE\x80\x88 10");
    // A locked secret row shows string-table entry 74 in place of its description; the open one
    // shows its own.
    EXPECT_STREQ(secret.GetDescription(), GETSTRING(&game_work.stringTable, 74));
    EXPECT_STRNE(open.GetDescription(), GETSTRING(&game_work.stringTable, 74));
    At(0)->UnlockAchievement();
    EXPECT_STREQ(secret.GetDescription(), At(0)->GetDescription()) << "its own text once unlocked";
    EXPECT_STREQ(secret.GetTitle(), At(0)->GetName());
    // A row without an achievement gives empty texts and counts as equipped, not purchased and not
    // skipped.
    EXPECT_EQ(none.GetPointsText(), "");
    EXPECT_STREQ(none.GetTitle(), "");
    EXPECT_STREQ(none.GetDescription(), "");
    EXPECT_FALSE(none.IsPurchased());
    EXPECT_TRUE(none.IsEquiped());
    EXPECT_FALSE(none.ShouldSkip());
}

TEST_F(AchievementRows, TheRowIsVisibleUpTo164AndOpensByHalves)
{
    AchievementItem row(nullptr);
    Game& game = *Game::GetInstance();
    struct
    {
        float y;
        bool visible;
    } const places[] = {{164.0f, true}, {164.01f, false}, {-196.0f, true}, {-196.01f, false}, {0.0f, true}};
    // Visibility holds from -196 up to 164 inclusive; 0.01 past either end hides the row, while it
    // stays active at every place.
    for (const auto& p : places)
    {
        _Vector2<float> at(0.0f, p.y);
        row.Update(game, nullptr, 0, &at);
        EXPECT_EQ(row.IsVisible(), p.visible) << p.y;
        EXPECT_TRUE(row.IsActive());
    }
    row.SetHighlighted(true, false);
    std::vector<float> heights;
    _Vector2<float> at(0.0f, 0.0f);
    for (int i = 0; i < 7; ++i)
    {
        row.Update(game, nullptr, 0, &at);
        heights.push_back(row.GetHeight());
    }
    // Each update closes half the remaining gap to 112: 84, then 98 = 84 + 28/2, then 105, and the
    // seventh lands on 112 exactly instead of 111.5625.
    EXPECT_EQ(heights, (std::vector<float>{84.0f, 98.0f, 105.0f, 108.5f, 110.25f, 111.125f, 112.0f}));
}

TEST_F(AchievementRows, TheFillRisesFromTheBarsBottomInOneOrThreePieces)
{
    AchievementItem::FillPiece pieces[3];
    EXPECT_EQ(AchievementItem::FillPieces(0.0f, -212.7f, 0.0f, 32.0f, pieces), 0) << "the backing only";

    ASSERT_EQ(AchievementItem::FillPieces(0.05f, -212.7f, 0.0f, 32.0f, pieces), 1);
    // The bar spans 44.5 from -22.25 to 22.25; 0.05 of it is 2.225, centred 1.1125 above the
    // bottom, and the width 32 is halved to 16.
    EXPECT_FLOAT_EQ(pieces[0].size.y, 4.45f / 2.0f) << "F = 4.45 at half scale";
    EXPECT_FLOAT_EQ(pieces[0].centre.y, -22.25f + 4.45f / 4.0f);
    EXPECT_FLOAT_EQ(pieces[0].size.x, 16.0f);

    ASSERT_EQ(AchievementItem::FillPieces(1.0f, -212.7f, 0.0f, 32.0f, pieces), 3);
    // Bottom cap, stretched middle, top cap, touching, from y - 22.25 up to y + 22.25.
    EXPECT_FLOAT_EQ(pieces[0].centre.y - pieces[0].size.y / 2.0f, -22.25f);
    EXPECT_FLOAT_EQ(pieces[0].centre.y + pieces[0].size.y / 2.0f, pieces[1].centre.y - pieces[1].size.y / 2.0f);
    EXPECT_FLOAT_EQ(pieces[1].centre.y + pieces[1].size.y / 2.0f, pieces[2].centre.y - pieces[2].size.y / 2.0f);
    EXPECT_FLOAT_EQ(pieces[2].centre.y + pieces[2].size.y / 2.0f, 22.25f);
    // Each cap takes half the texture's v range, the bottom from 0.5 and the top up to 0.5, and
    // the middle the band from 0.25 to 0.75.
    EXPECT_EQ(pieces[0].v0, 0.5f);
    EXPECT_EQ(pieces[1].v0, 0.25f);
    EXPECT_EQ(pieces[1].v1, 0.75f);
    EXPECT_EQ(pieces[2].v1, 0.5f);
    for (const auto& piece : pieces)
        EXPECT_FLOAT_EQ(piece.centre.x, -212.7f);
}
