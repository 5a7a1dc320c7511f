// The achievements' saved record: a count, then per achievement its size, its identifier
// hash and its state (the 8-byte base state, then the kind's own fields). A record is read
// by its identifier and by exactly its stated size, so a record of another size or of an
// unknown achievement never shifts the records after it.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include "tests/Game/Progress/AchievementTestSupport.h"

using AchievementTest::Bytes;
using AchievementTest::PutBase;
using AchievementTest::PutWord;

namespace
{
    class AchievementRecord : public AchievementTest::Fixture
    {
    };
}

TEST_F(AchievementRecord, AnUnlockedDistanceAchievementWritesItsBaseStateAndStyleFlag)
{
    // Pins the identifier's hash so the bytes below can spell it: 0x4F11C999 in little-endian
    // order is 99 C9 11 4F.
    EXPECT_EQ(StringHash("ACH_TEST_1"), 0x4F11C999u);
    Define(Element("DISTANCE", "ACH_TEST_1", 50));
    ASSERT_EQ(Manager().GetAchievementCount(), 1);
    At(0)->UnlockAchievement();
    // Count 1, size 9, the hash, then the base state (flag 1, three padding bytes, percent 0.0f as
    // four zero bytes) and one byte of the distance kind's own, 21 bytes in all.
    const Bytes expected = {0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x99, 0xc9, 0x11,
                            0x4f, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Saved(), expected);
}

TEST_F(AchievementRecord, EachTypeMakesItsKindWithItsSaveSize)
{
    struct Case
    {
        const char* type;
        u32 size;
    } const cases[] = {
        {"DISTANCE", 9},         {"DISTANCE_TOTAL", 9},      {"PURCHASE", 8},
        {"COINS", 20},           {"DEVELOPER", 24},          {"VEHICLE", 16},
        {"MISSION_COMPLETE", 8}, {"OPEN_CLOSE", 20},         {"DEATH", 20},
        {"VEHICLE_DISTANCE_TOTAL", 16}, {"FINAL_SPIN", 20},  {"WORKERS", 16},
        {"SPEND_COINS", 20},     {"VORIZUV_NO_COINS", 16},   {"DISTANCE_EXACT", 9},
        {"VORIZUV_TOTAL", 16},   {"VEHICLE_DISTANCE", 16},   {"VEHICLE_COLLECT_GAME", 16},
        {"PRESTIGE", 8},         {"DISTANCE_STYLE", 9},      {"DISTANCE_NOT_TOUCH", 9},
        {"ACTIONSHOT", 8},       {"VORIZUV_WITH_VEHICLE", 16}, {"CRACKLING", 12},
        {"MISS_FREE_TOKEN", 20}, {"START_IN_VEHICLE", 16},   {"UNIQUE_GADGET_COMBOS", 8},
        {"DOG_DISTANCE", 9},
    };
    // The table must list every type in type-index order, since At(i) is checked against cases[i].
    ASSERT_EQ(sizeof cases / sizeof cases[0], size_t(AchievementManager::TYPE_COUNT));
    std::string elements;
    for (const Case& c : cases)
        elements += Element(c.type, c.type, 1);
    // Letter case does not matter; an unknown type or a missing one makes nothing.
    elements += Element("Distance_Exact", "LOWER", 1) + Element("NO_SUCH_TYPE", "NONE", 1) +
                "<achievement id='UNTYPED' total='1'/>";
    Define(elements);
    // TYPE_COUNT + 1 achievements: the lower-case Distance_Exact is made, while the unknown type
    // and the untyped element add none.
    ASSERT_EQ(Manager().GetAchievementCount(), AchievementManager::TYPE_COUNT + 1);
    for (int i = 0; i < AchievementManager::TYPE_COUNT; ++i)
    {
        EXPECT_EQ(At(i)->GetType(), i) << cases[i].type;
        EXPECT_EQ(At(i)->GetSaveSize(), cases[i].size) << cases[i].type;
        EXPECT_STREQ(At(i)->GetID(), cases[i].type);
    }
    // The lower-case element takes DISTANCE_EXACT's index, 14 in the table above, and is a
    // distance achievement.
    EXPECT_EQ(At(AchievementManager::TYPE_COUNT)->GetType(), 14);
    EXPECT_NE(dynamic_cast<DistanceAchievement*>(At(AchievementManager::TYPE_COUNT)), nullptr);
    // Indices below 0 or at the count give null.
    EXPECT_EQ(At(-1), nullptr);
    EXPECT_EQ(At(Manager().GetAchievementCount()), nullptr);
}

TEST_F(AchievementRecord, EveryKindReadsBackWhatItWrote)
{
    std::string elements;
    for (int i = 0; i < AchievementManager::TYPE_COUNT; ++i)
        elements += Element(AchievementManager::TYPE_NAMES[i], AchievementManager::TYPE_NAMES[i], 1000);
    Define(elements);
    // A record with a distinct byte pattern in every field (flags 1, padding 0).
    Bytes record;
    PutWord(record, AchievementManager::TYPE_COUNT);
    for (int i = 0; i < AchievementManager::TYPE_COUNT; ++i)
    {
        GameAchievement* a = At(i);
        PutWord(record, a->GetSaveSize());
        PutWord(record, a->GetIDHash());
        // Even-indexed achievements unlocked, and each percent distinct: 12.5 plus the index.
        PutBase(record, i % 2 == 0, 12.5f + static_cast<float>(i));
        // The kind's own bytes follow the 8-byte base, for example 12 for COINS with its save size
        // 20; each gets 0x10 + i + b, rising within the record.
        const u32 own = a->GetSaveSize() - 8;
        for (u32 b = 0; b < own; ++b)
            record.push_back(static_cast<u8>(0x10 + i + b));
    }
    ASSERT_TRUE(Load(record));
    const Bytes again = Saved();
    // The saved form keeps every record's size.
    ASSERT_EQ(again.size(), record.size());
    // Flags read back as 1 or 0 and padding as 0: compare field by field through a second
    // round, which must be stable.
    ASSERT_TRUE(Load(again));
    EXPECT_EQ(Saved(), again);
    for (int i = 0; i < AchievementManager::TYPE_COUNT; ++i)
    {
        // The base's flag and percent survive the round trip for every kind.
        EXPECT_EQ(At(i)->IsUnlocked(), i % 2 == 0) << i;
        EXPECT_FLOAT_EQ(At(i)->GetProgressPercent(), 12.5f + static_cast<float>(i)) << i;
    }
}

TEST_F(AchievementRecord, TheBaseStateIsTheFlagPaddingAndPercent)
{
    Define(Element("PURCHASE", "BASE", 1));
    Bytes record;
    PutWord(record, 1);
    PutWord(record, 8);
    PutWord(record, StringHash("BASE"));
    PutBase(record, true, 37.5f);
    // Byte 12 is the flag, after the count, size and hash; byte 13 is the first padding byte.
    record[12 + 1] = 0xAA;  // padding is not read back
    ASSERT_TRUE(Load(record));
    EXPECT_TRUE(At(0)->IsUnlocked());
    EXPECT_FLOAT_EQ(At(0)->GetProgressPercent(), 37.5f);
    // Saving writes 0 there, so the record matches once the padding is cleared.
    record[12 + 1] = 0;
    EXPECT_EQ(Saved(), record);
}

TEST_F(AchievementRecord, RecordsOfARemovedAchievementAreSkipped)
{
    const std::string a = Element("DEATH", "A", 5, "subtype='TOTAL'");
    const std::string b = Element("CRACKLING", "B", 5);
    const std::string c = Element("WORKERS", "C", 5000);
    Define(a + b + c);
    Bytes record;
    // A's own fields are three words, 20 bytes with the base; B's one word, 12; C's two words, 16.
    PutWord(record, 3);
    PutWord(record, 20);
    PutWord(record, StringHash("A"));
    PutBase(record, false, 40.0f);
    PutWord(record, 2);
    PutWord(record, 0);
    PutWord(record, 1);
    PutWord(record, 12);
    PutWord(record, StringHash("B"));
    PutBase(record, true, 0.0f);
    PutWord(record, 4);
    PutWord(record, 16);
    PutWord(record, StringHash("C"));
    PutBase(record, false, 20.0f);
    PutWord(record, 7);
    PutWord(record, 1000);
    ASSERT_TRUE(Load(record));
    const Bytes full = Saved();
    ASSERT_EQ(full, record);

    // Without B the loader meets a record of an unknown identifier and steps over its 12 bytes, so
    // A and C still read theirs.
    Define(a + c);
    ASSERT_TRUE(Load(full));
    EXPECT_EQ(static_cast<DeadAchievement*>(At(0))->GetCount(), 2);
    EXPECT_FLOAT_EQ(At(0)->GetProgressPercent(), 40.0f);
    EXPECT_FLOAT_EQ(At(1)->GetProgressPercent(), 20.0f);
    const Bytes kept = Saved();
    // A's record, then C's, as they were.
    Bytes expected;
    PutWord(expected, 2);
    // A's record is its size, hash and 20 bytes, 28 after the count; C's is the last 24 bytes, 4 +
    // 4 + 16.
    expected.insert(expected.end(), full.begin() + 4, full.begin() + 4 + 28);
    expected.insert(expected.end(), full.end() - 24, full.end());
    EXPECT_EQ(kept, expected);
}

TEST_F(AchievementRecord, AnUnknownRecordOfAnyLengthIsSkippedInPieces)
{
    Define(Element("CRACKLING", "KEPT", 50));
    // After each length the kept record still reads count length + 1 and percent 2 + length, so
    // exactly length bytes were skipped, whether 0, either side of 512 or several times it.
    for (u32 length : {0u, 8u, 511u, 512u, 513u, 1500u, 4096u})
    {
        SCOPED_TRACE(length);
        Bytes record;
        PutWord(record, 2);
        PutWord(record, length);
        PutWord(record, StringHash("GONE"));
        for (u32 i = 0; i < length; ++i)
            record.push_back(static_cast<u8>(i * 7));
        PutWord(record, 12);
        PutWord(record, StringHash("KEPT"));
        PutBase(record, false, 2.0f + static_cast<float>(length));
        PutWord(record, length + 1);
        ASSERT_TRUE(Load(record));
        EXPECT_EQ(static_cast<FlyingPigAchievement*>(At(0))->GetCount(), static_cast<s32>(length + 1));
        EXPECT_FLOAT_EQ(At(0)->GetProgressPercent(), 2.0f + static_cast<float>(length));
    }
}

TEST_F(AchievementRecord, ARecordOfAnotherSizeGivesItsFirstBytesAndKeepsTheNextRecordInStep)
{
    Define(Element("DEATH", "DEAD", 50, "subtype='TOTAL'") + Element("CRACKLING", "NEXT", 50));
    struct Case
    {
        u32 size;
        s32 count, lastMissile;
        bool armed;
    } const cases[] = {
        // Longer (a later build): the extra bytes are dropped.
        {28, 3, 4, true},
        {20, 3, 4, true},
        // Shorter (an older build or a damaged file): the fields it holds, the rest kept.
        {16, 3, 4, false},
        {12, 3, 0, false},
        {4, 0, 0, false},
        {0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        // Redefined each case so the fields a short record lacks keep their defaults (count 0,
        // lastMissile 0, unarmed) instead of the last case's.
        Define(Element("DEATH", "DEAD", 50, "subtype='TOTAL'") + Element("CRACKLING", "NEXT", 50));
        // DEATH's full own state: base with percent 6, count 3, lastMissile 4, the armed byte and
        // three padding bytes, 20 bytes, then filler 0xEE up to 28.
        Bytes own;
        PutBase(own, false, 6.0f);
        PutWord(own, 3);
        PutWord(own, 4);
        own.push_back(1);
        own.insert(own.end(), 3, 0);
        own.resize(28, 0xEE);
        Bytes record;
        PutWord(record, 2);
        PutWord(record, c.size);
        PutWord(record, StringHash("DEAD"));
        record.insert(record.end(), own.begin(), own.begin() + c.size);
        PutWord(record, 12);
        PutWord(record, StringHash("NEXT"));
        PutBase(record, true, 9.0f);
        PutWord(record, 21);
        ASSERT_TRUE(Load(record));
        DeadAchievement* dead = static_cast<DeadAchievement*>(At(0));
        EXPECT_EQ(dead->GetCount(), c.count);
        // The percent is read only when the record holds the whole 8-byte base.
        EXPECT_FLOAT_EQ(dead->GetProgressPercent(), c.size >= 8 ? 6.0f : 0.0f);
        const Bytes saved = Saved();
        u32 lastMissile;
        // Saving always writes the 20-byte form: lastMissile follows the count word, size, hash,
        // base and count, at offset 24, and the armed byte sits at 28.
        std::memcpy(&lastMissile, saved.data() + 4 + 8 + 8 + 4, 4);
        EXPECT_EQ(static_cast<s32>(lastMissile), c.lastMissile);
        EXPECT_EQ(saved[4 + 8 + 8 + 8] != 0, c.armed);
        // NEXT reads in every case, so the reader advances by the stated size whether it is longer
        // or shorter than the kind's own.
        EXPECT_TRUE(At(1)->IsUnlocked());
        EXPECT_EQ(static_cast<FlyingPigAchievement*>(At(1))->GetCount(), 21);
    }
}

TEST_F(AchievementRecord, TheCoinKindTakesItsOlderFormAndItsCurrentOne)
{
    Define(Element("COINS", "COIN", 100, "subtype='DEAD'") + Element("CRACKLING", "NEXT", 50));
    struct Case
    {
        u32 size;
        bool storedFlag;
        bool flag;
    } const cases[] = {{16, true, false}, {20, true, true}, {20, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        Bytes record;
        PutWord(record, 2);
        PutWord(record, c.size);
        PutWord(record, StringHash("COIN"));
        PutBase(record, false, 0.0f);
        PutWord(record, 70);
        // Count 70, last amount 12; only the 20-byte form goes on to the flag byte and its
        // padding.
        PutWord(record, 12);
        if (c.size == 20)
        {
            record.push_back(c.storedFlag ? 1 : 0);
            record.insert(record.end(), 3, 0);
        }
        PutWord(record, 12);
        PutWord(record, StringHash("NEXT"));
        PutBase(record, false, 0.0f);
        PutWord(record, 5);
        // The flag is set before the older form is read: that form clears it.
        Bytes flagged;
        // Loading a current-form record with the flag set first makes the 16-byte case show that
        // the older form clears the flag rather than leaving it.
        PutWord(flagged, 1);
        PutWord(flagged, 20);
        PutWord(flagged, StringHash("COIN"));
        PutBase(flagged, false, 0.0f);
        PutWord(flagged, 0);
        PutWord(flagged, 0);
        flagged.push_back(1);
        flagged.insert(flagged.end(), 3, 0);
        ASSERT_TRUE(Load(flagged));
        ASSERT_TRUE(Load(record));
        CoinAchievement* coin = static_cast<CoinAchievement*>(At(0));
        EXPECT_EQ(coin->GetCount(), 70);
        EXPECT_EQ(coin->GetLastAmount(), 12);
        // The flag is false after the 16-byte form, and as stored after the 20-byte one.
        EXPECT_EQ(coin->GetTokenMissed(), c.flag);
        EXPECT_EQ(static_cast<FlyingPigAchievement*>(At(1))->GetCount(), 5);
    }
}

TEST_F(AchievementRecord, BadRecordsFailWithoutHarmAndKeepWhatWasRead)
{
    Define(Element("CRACKLING", "FIRST", 50) + Element("CRACKLING", "SECOND", 50));
    // Count 2 and two records of 20 bytes each (size, hash, base, count): 44 bytes, the first
    // record ending at byte 24.
    Bytes good;
    PutWord(good, 2);
    PutWord(good, 12);
    PutWord(good, StringHash("FIRST"));
    PutBase(good, false, 0.0f);
    PutWord(good, 3);
    PutWord(good, 12);
    PutWord(good, StringHash("SECOND"));
    PutBase(good, false, 0.0f);
    PutWord(good, 4);
    // Every cut of the record fails once the cut reaches into it, and the records read
    // before the cut stay applied.
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        Define(Element("CRACKLING", "FIRST", 50) + Element("CRACKLING", "SECOND", 50));
        EXPECT_FALSE(Load(Bytes(good.begin(), good.begin() + static_cast<long>(cut))));
        // A cut at 24 or beyond has FIRST's count 3 applied before the failure; SECOND's record is
        // never whole.
        EXPECT_EQ(static_cast<FlyingPigAchievement*>(At(0))->GetCount(), cut >= 24 ? 3 : 0);
        EXPECT_EQ(static_cast<FlyingPigAchievement*>(At(1))->GetCount(), 0);
    }
    // A count far beyond the records, and an unknown record claiming 4 GiB.
    Bytes hostile = good;
    // Bytes 0 and 3 at 0xFF make the little-endian count 0xFF0000FF, far more records than follow.
    hostile[0] = 0xFF;
    hostile[3] = 0xFF;
    EXPECT_FALSE(Load(hostile));
    // A size of 0xFFFFFFFF with only 2000 bytes present fails whether the identifier is unknown or
    // known.
    Bytes huge;
    PutWord(huge, 1);
    PutWord(huge, 0xFFFFFFFFu);
    PutWord(huge, StringHash("UNKNOWN"));
    huge.resize(2000, 0);
    EXPECT_FALSE(Load(huge));
    Bytes hugeKnown;
    PutWord(hugeKnown, 1);
    PutWord(hugeKnown, 0xFFFFFFFFu);
    PutWord(hugeKnown, StringHash("FIRST"));
    hugeKnown.resize(2000, 0);
    EXPECT_FALSE(Load(hugeKnown));
}

TEST_F(AchievementRecord, AnEmptyListAndDuplicateIdentifiers)
{
    Define("");
    // An empty list saves only its zero count, and that count loads back.
    EXPECT_EQ(Saved(), Bytes({0, 0, 0, 0}));
    EXPECT_TRUE(Load(Bytes({0, 0, 0, 0})));

    // Both records of one identifier go to the first achievement of it.
    Define(Element("CRACKLING", "SAME", 50) + Element("CRACKLING", "SAME", 50));
    Bytes record;
    PutWord(record, 2);
    for (u32 count : {6u, 9u})
    {
        PutWord(record, 12);
        PutWord(record, StringHash("SAME"));
        PutBase(record, false, 0.0f);
        PutWord(record, count);
    }
    ASSERT_TRUE(Load(record));
    EXPECT_EQ(static_cast<FlyingPigAchievement*>(At(0))->GetCount(), 9);
    EXPECT_EQ(static_cast<FlyingPigAchievement*>(At(1))->GetCount(), 0);
}

TEST_F(AchievementRecord, AMissingDefinitionFileOrRootMakesNoAchievements)
{
    // Unloaded first so earlier definitions do not remain; each bad file then leaves the count at
    // 0: a missing file, another root element, or XML cut off inside an attribute.
    Manager().UnLoadAchievementInfo();
    Manager().LoadAchievementFile("no_such_file.xml");
    EXPECT_EQ(Manager().GetAchievementCount(), 0);
    std::ofstream(m_folder + "/wrong_root.xml") << "<other>" << Element("DISTANCE", "X", 1) << "</other>";
    Manager().LoadAchievementFile("wrong_root.xml");
    EXPECT_EQ(Manager().GetAchievementCount(), 0);
    std::ofstream(m_folder + "/broken.xml") << "<achievementManagerFile><achievement type='DIST";
    Manager().LoadAchievementFile("broken.xml");
    EXPECT_EQ(Manager().GetAchievementCount(), 0);
}
