// The symbol data the reels share: the weighted draw, the lowering of won types and its
// reset, the reading of the slot-machine file and the layout of strips from the pool.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/App/MersenneTwister.h"
#include "Game/Slots/Slot.h"
#include "tests/Game/Slots/SlotTestSupport.h"

using SlotTest::Entry;

namespace
{
    // Uses the base fixture unchanged: empty weights, eight pieces, the generator seeded with 5489
    // and the symbol data marked loaded.
    class SlotSymbols : public SlotTest::SlotFixture
    {
    };
}

TEST_F(SlotSymbols, TheDrawGivesEachEntryExactlyItsShareOfTheRange)
{
    Slot::probabilities = {Entry(COINS_100, 50), Entry(TOKENS, 50)};
    bool sawLow = false;
    bool sawHigh = false;
    for (int n = 0; n < 200; ++n)
    {
        // The generator is copied so the prediction does not advance mt. The expected symbol comes
        // from the same genrand_int31() % 100 that the draw is expected to take. With weights 50
        // and 50, r from 0 to 49 gives COINS_100 and r from 50 to 99 gives TOKENS.
        const MersenneTwister before(mt);
        MersenneTwister peek(before);
        const long r = peek.genrand_int31() % 100;
        EXPECT_EQ(Slot::GetNewSlotType(), r < 50 ? COINS_100 : TOKENS) << "r " << r;
        sawLow = sawLow || r < 50;
        sawHigh = sawHigh || r >= 50;
    }
    // Over 200 draws both halves of the range must have come up, so both branches of the
    // comparison are exercised.
    EXPECT_TRUE(sawLow && sawHigh);

    // A weight of 0 first in the list is never drawn.
    Slot::probabilities = {Entry(REVIVE, 0), Entry(COINS_500, 1), Entry(TOKENS, 3)};
    // REVIVE's share of the range is empty, so none of 500 draws may return it.
    for (int n = 0; n < 500; ++n)
        EXPECT_NE(Slot::GetNewSlotType(), REVIVE);
}

TEST_F(SlotSymbols, DrawsFollowTheWeightsUnderChiSquare)
{
    // The weights total 108. Type 0, for example, should take 30/108 of the draws, about 27778 of
    // 100000.
    const int weights[NUM_SLOT_TYPES] = {30, 15, 8, 8, 5, 3, 4, 10, 5, 5, 6, 4, 5};
    int total = 0;
    for (int type = 0; type < NUM_SLOT_TYPES; ++type)
    {
        Slot::probabilities.push_back(Entry(type, weights[type]));
        total += weights[type];
    }
    mt.init_genrand(5489);
    {
        MersenneTwister peek(mt);
        // Fails early if the generator's first output for seed 5489 is not the known one. The
        // chi-square bound below only means anything for that generator.
        ASSERT_EQ(peek.genrand_int31(), 1749605806) << "the reference generator";
    }
    const int draws = 100000;
    int counts[NUM_SLOT_TYPES] = {};
    for (int n = 0; n < draws; ++n)
    {
        const int type = Slot::GetNewSlotType();
        ASSERT_GE(type, 0);
        ASSERT_LT(type, NUM_SLOT_TYPES);
        ++counts[type];
    }
    double chi = 0.0;
    for (int type = 0; type < NUM_SLOT_TYPES; ++type)
    {
        // This is the count the weights predict for the type. The squared gap, scaled by it, adds
        // to the statistic compared against 32.91.
        const double expected = static_cast<double>(draws) * weights[type] / total;
        chi += (counts[type] - expected) * (counts[type] - expected) / expected;
    }
    // 12 degrees of freedom, 0.1 % level.
    EXPECT_LT(chi, 32.91);
}

TEST_F(SlotSymbols, NoWeightAtAllDrawsTheFirstTypeInsteadOfDividingByZero)
{
    // With no entries the total weight is 0. The draw must fall back to type 0 instead of taking a
    // remainder modulo zero.
    EXPECT_EQ(Slot::GetNewSlotType(), COINS_100) << "empty list";
    Slot::probabilities = {Entry(TOKENS, 0), Entry(REVIVE, 0)};
    EXPECT_EQ(Slot::GetNewSlotType(), COINS_100) << "all weights 0";
    // The first reel's constructor draws the pool from such a list.
    SlotTest::Reel reel(0);
    // Reel 0's constructor fills the whole pool of m_maxSlotItems symbols from that fallback.
    for (int i = 0; i < Slot::m_maxSlotItems; ++i)
        EXPECT_EQ(Slot::DICT_currentSlotTypes[i], COINS_100);
}

TEST_F(SlotSymbols, AWinLowersTheWeightFromTheLoadedOneUntilTheReset)
{
    struct Case
    {
        int weight;
        float factor;
        int lowered;
    };
    // Each case's lowered value is the weight times the factor, truncated: 10 × 0.33 = 3.3 gives
    // 3, 50 × 0.5 = 25, 7 × 1.0 = 7, and 9 × 0.0 = 0.
    const Case cases[] = {{10, 0.33f, 3}, {50, 0.5f, 25}, {7, 1.0f, 7}, {9, 0.0f, 0}};
    for (const Case& c : cases)
    {
        Slot::probabilities = {Entry(COINS_100, 5), Entry(TOKENS, c.weight, c.factor)};
        Slot::SlotTypeWin(TOKENS);
        EXPECT_EQ(Slot::GetSlotTypeProbability(TOKENS), c.lowered) << c.weight << " x " << c.factor;
        // A second win is computed from the loaded weight again, not from the already lowered one.
        // 50 × 0.5 stays 25 instead of becoming 12.
        Slot::SlotTypeWin(TOKENS);
        EXPECT_EQ(Slot::GetSlotTypeProbability(TOKENS), c.lowered) << "a second win does not compound";
        EXPECT_EQ(Slot::GetSlotTypeProbability(COINS_100), 5) << "other types keep theirs";
        // The reset restores each entry's baseProbability, which Entry sets equal to the weight.
        Slot::ResetProbabilities();
        EXPECT_EQ(Slot::GetSlotTypeProbability(TOKENS), c.weight);
    }

    // Two entries of one type are both lowered; the queries report the first.
    Slot::probabilities = {Entry(REVIVE, 20, 0.5f, 3), Entry(REVIVE, 40, 0.5f, 5)};
    // Both REVIVE entries are halved, 20 to 10 and 40 to 20. The queries by type read only the
    // first entry, so they see 10 and intensity 3.
    Slot::SlotTypeWin(REVIVE);
    EXPECT_EQ(Slot::probabilities[0].probability, 10);
    EXPECT_EQ(Slot::probabilities[1].probability, 20);
    EXPECT_EQ(Slot::GetSlotTypeProbability(REVIVE), 10);
    EXPECT_EQ(Slot::GetSlowdownIntensity(REVIVE), 3);
    EXPECT_EQ(Slot::GetSlotTypeProbability(TOKENS), 0) << "absent type";
    EXPECT_EQ(Slot::GetSlowdownIntensity(TOKENS), 0);
}

TEST_F(SlotSymbols, TheFileGivesEntriesInOrderWithTheirDefaults)
{
    // The first slot has two probability elements. The second slot names an unknown type and has
    // empty value-less elements. The stray other element must be skipped, and the third slot gives
    // only a type written in lower case.
    SlotTest::LoadSlotsText("<root><slot_file>"
                            "<slot><type value='TOKENS'/><probability value='3'/><probability value='12'/>"
                            "<afterWinProbPercent value='0.25'/><intensity value='4'/></slot>"
                            "<slot><type value='NO_SUCH_SYMBOL'/><probability value='6'/>"
                            "<afterWinProbPercent/><intensity/></slot>"
                            "<other/><slot><type value='revive'/></slot>"
                            "</slot_file></root>");
    // The other element is skipped, so only the three slot elements produce entries, in file
    // order.
    ASSERT_EQ(Slot::probabilities.size(), 3u);
    const Slot::PROB_TYPE& first = Slot::probabilities[0];
    EXPECT_EQ(first.baseProbability, 12) << "the last probability counts";
    EXPECT_EQ(first.probability, 12);
    EXPECT_FLOAT_EQ(first.afterWinProbPercent, 0.25f);
    EXPECT_EQ(first.intensity, 4);
    EXPECT_EQ(Slot::GetSlotTypeFromHash(first.typeHash), TOKENS);
    const Slot::PROB_TYPE& second = Slot::probabilities[1];
    EXPECT_EQ(Slot::GetSlotTypeFromHash(second.typeHash), COINS_100) << "an unknown name counts as type 0";
    // Empty afterWinProbPercent and intensity elements fall back to 1.0 and 0.
    EXPECT_FLOAT_EQ(second.afterWinProbPercent, 1.0f);
    EXPECT_EQ(second.intensity, 0);
    const Slot::PROB_TYPE& third = Slot::probabilities[2];
    EXPECT_EQ(Slot::GetSlotTypeFromHash(third.typeHash), REVIVE) << "names hash without case";
    // A slot without any probability element gets weight 0.
    EXPECT_EQ(third.probability, 0);
    EXPECT_EQ(Slot::m_maxSlotItems, 8) << "no max_slot_pieces keeps 8";

    // Type 13 is one past the last symbol, since the 13 weights above cover the types. It has no
    // hash and no icon, and neither does -1.
    EXPECT_EQ(Slot::GetSlotHashFromType(13), 0u);
    EXPECT_FALSE(Slot::GetIcon(13));
    EXPECT_FALSE(Slot::GetIcon(-1));
    EXPECT_TRUE(Slot::GetIcon(SLOT_SHOP_ITEM_HEAD_START));
    // Two symbol types share one win text index, while the bomb's win index is 0.
    EXPECT_EQ(Slot::GetSlotWinStringIdxFromType(START_500M), Slot::GetSlotWinStringIdxFromType(SLOT_SHOP_ITEM_HEAD_START));
    EXPECT_EQ(Slot::GetSlotWinStringIdxFromType(SLOT_SHOP_ITEM_BOMB), 0) << "the bomb's texts are named ones";
    EXPECT_EQ(Slot::GetSlotLegendStringIdxFromType(START_500M), 846);
    EXPECT_EQ(Slot::GetSlotLegendStringIdxFromType(13), 0);
}

TEST_F(SlotSymbols, TheStripLengthIsTheLastValueKeptWithinTheArrays)
{
    struct Case
    {
        const char* pieces;
        int expected;
    };
    // The cases are: the last valid value wins; an element without a value keeps the value read
    // before it; values below 1 clamp to 1; and values above 32 clamp to 32.
    const Case cases[] = {{"<max_slot_pieces value='5'/><max_slot_pieces value='12'/>", 12},
                          {"<max_slot_pieces value='9'/><max_slot_pieces/>", 9},
                          {"<max_slot_pieces value='0'/>", 1},
                          {"<max_slot_pieces value='-4'/>", 1},
                          {"<max_slot_pieces value='33'/>", 32},
                          {"<max_slot_pieces value='100000'/>", 32}};
    for (const Case& c : cases)
    {
        // The length is reset before each load, so a file that sets nothing valid has a known
        // starting value.
        Slot::m_maxSlotItems = 8;
        SlotTest::LoadSlotsText(std::string("<slot_file>") + c.pieces + "</slot_file>");
        EXPECT_EQ(Slot::m_maxSlotItems, c.expected) << c.pieces;
    }
    // Any of these lengths builds and spins a reel within its arrays.
    Slot::probabilities = {Entry(COINS_100, 1), Entry(TOKENS, 1)};
    // Both ends of the clamped range must build, randomise, spin and come to rest within 120
    // updates after the stop.
    for (int pieces : {1, 32})
    {
        Slot::m_maxSlotItems = pieces;
        SlotTest::Reel reel(0);
        reel.Randomise(false);
        reel.Start();
        for (int n = 0; n < 30; ++n)
            reel.Update();
        reel.Stop(false, TOKENS, false);
        for (int n = 0; n < 120; ++n)
            reel.Update();
        EXPECT_TRUE(reel.IsStopped()) << pieces;
    }
}

TEST_F(SlotSymbols, StripsTakeTheMostFrequentRemainingTypeAwayFromTheirNeighbour)
{
    // The pool has four 0s, two 7s, one 1 and one 2. The strip takes 0 first, the most frequent.
    // Next comes 7, since 0 may not follow itself, then 0 again. This holds for every seed tried.
    const int pool[8] = {0, 0, 0, 0, 7, 7, 1, 2};
    for (unsigned long seed : {1ul, 2ul, 3ul, 77ul})
    {
        mt.init_genrand(seed);
        std::copy(pool, pool + 8, Slot::DICT_currentSlotTypes);
        // Reels other than 0 lay out their strip from the existing pool without redrawing it.
        SlotTest::Reel reel(1);
        EXPECT_TRUE(std::equal(pool, pool + 8, Slot::DICT_currentSlotTypes)) << "only reel 0 draws the pool";
        EXPECT_EQ(reel.m_strip[0], 0);
        EXPECT_EQ(reel.m_strip[1], 7);
        EXPECT_EQ(reel.m_strip[2], 0);
        std::vector<int> strip(reel.m_strip, reel.m_strip + 8);
        std::sort(strip.begin(), strip.end());
        EXPECT_EQ(strip, std::vector<int>({0, 0, 0, 0, 1, 2, 7, 7})) << "the pool's symbols, each once";
    }
    // Only the excluded type left: the first untaken entry repeats it.
    const int same[8] = {5, 5, 5, 5, 5, 5, 3, 5};
    // After 5 then 3, only 5s remain, so the rule against repeating a neighbour cannot be met and
    // 5 repeats. The strip keeps seven 5s and one 3.
    std::copy(same, same + 8, Slot::DICT_currentSlotTypes);
    SlotTest::Reel reel(2);
    EXPECT_EQ(std::count(reel.m_strip, reel.m_strip + 8, 5), 7);
    EXPECT_EQ(std::count(reel.m_strip, reel.m_strip + 8, 3), 1);
}

TEST_F(SlotSymbols, ThreeReelsLaidOutInOrderShareOnePool)
{
    Slot::probabilities = {Entry(COINS_100, 5), Entry(TOKENS, 3), Entry(REVIVE, 2), Entry(EXPLOSION1, 1)};
    SlotTest::Reel first(0);
    SlotTest::Reel second(1);
    SlotTest::Reel third(2);
    for (int spin = 0; spin < 5; ++spin)
    {
        // Reel 0's Randomise redraws the shared pool, and reels 1 and 2 lay out from it
        // afterwards. This order is why each strip, once sorted, equals the pool.
        first.Randomise(false);
        second.Randomise(false);
        third.Randomise(false);
        std::vector<int> pool(Slot::DICT_currentSlotTypes, Slot::DICT_currentSlotTypes + 8);
        std::sort(pool.begin(), pool.end());
        for (SlotTest::Reel* reel : {&first, &second, &third})
        {
            std::vector<int> strip(reel->m_strip, reel->m_strip + 8);
            std::sort(strip.begin(), strip.end());
            EXPECT_EQ(strip, pool);
        }
    }
}
