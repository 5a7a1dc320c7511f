// The mission medal: metal, colour and title by level, the plate gaps of each metal, the
// star slots in one or two rows, the finishing animation's random order and shrinking
// pauses, the swell of the star being locked, the timed moves with their sounds, the landing
// with its shake and particles, the rays' voice, and the saved records old and new.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/MissionMedal.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "tests/Game/Missions/MedalTestSupport.h"

namespace
{
    using MedalTest::Quad;

    // Drawn always draws on this layer. The medal's rays land two layers below it and its backing
    // one below.
    const int MEDAL_TEST_LAYER = 17;

    class MissionMedalTest : public MedalTest::Fixture
    {
    protected:
        // Stars are set before construction, since the medal takes its slot count when it is
        // built.
        std::unique_ptr<MissionMedal> Make(int level, int stars)
        {
            SetStars(level, stars);
            return std::unique_ptr<MissionMedal>(new MissionMedal(level));
        }

        // Begin empties the batch first, so only this draw's quads come back.
        static std::vector<Quad> Drawn(MissionMedal& medal, int layer = MEDAL_TEST_LAYER,
                                       _Vector2<float> offset = _Vector2<float>(0.0f, 0.0f))
        {
            game_work.pBatch->Begin();
            // The layer argument only picks which layer's quads are returned; the draw itself
            // always uses MEDAL_TEST_LAYER and a zero base position.
            medal.Draw(MEDAL_TEST_LAYER, _Vector2<float>(0.0f, 0.0f), offset);
            return MedalTest::QueuedQuads(layer);
        }

        // Keeps draw order, which the tests rely on to tell the left, right and middle pieces
        // apart.
        std::vector<Quad> WithTexture(const std::vector<Quad>& quads, const std::string& name) const
        {
            std::vector<Quad> found;
            for (const Quad& q : quads)
                if (q.texture == Texture(name))
                    found.push_back(q);
            return found;
        }

        // Metal names are capitalised but texture paths are lower case, so Bronze becomes
        // metalbronze.
        static std::string Lower(std::string text)
        {
            for (char& c : text)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        }

        static std::vector<u8> Saved(MissionMedal& medal)
        {
            std::vector<u8> bytes = MedalTest::SavedBytes(medal);
            EXPECT_FALSE(bytes.empty());
            return bytes;
        }

        // The version picks which record layout the medal reads.
        static bool Load(MissionMedal& medal, const std::vector<u8>& bytes, long version)
        {
            EXPECT_TRUE(SpriteTest::WriteRecordBytes("medal_in.dat", bytes, bytes.size()));
            Ombrel::File in("medal_in.dat", Ombrel::File::READ, StringHash("cache"));
            // LoadState runs only if the file opened, and the file is closed either way.
            const bool loaded = in.Open(nullptr) && medal.LoadState(&in, version);
            in.Close();
            return loaded;
        }

        // Writes little-endian byte by byte, whatever the host's byte order.
        static void Put32(std::vector<u8>& bytes, int offset, u32 value)
        {
            for (int i = 0; i < 4; ++i)
                bytes[offset + i] = static_cast<u8>(value >> (8 * i));
        }

        // Stores the float's bit pattern, so values such as 0.5 go in exactly.
        static void PutFloat(std::vector<u8>& bytes, int offset, float value)
        {
            u32 bits;
            std::memcpy(&bits, &value, 4);
            Put32(bytes, offset, bits);
        }

        static u32 Get32(const std::vector<u8>& bytes, int offset)
        {
            // Assembles little-endian bytes, the inverse of Put32.
            return static_cast<u32>(bytes[offset]) | static_cast<u32>(bytes[offset + 1]) << 8 |
                   static_cast<u32>(bytes[offset + 2]) << 16 | static_cast<u32>(bytes[offset + 3]) << 24;
        }

        static float GetFloat(const std::vector<u8>& bytes, int offset)
        {
            const u32 bits = Get32(bytes, offset);
            float value;
            std::memcpy(&value, &bits, 4);
            return value;
        }

        static void Run(MissionMedal& medal, int updates)
        {
            for (int i = 0; i < updates; ++i)
                medal.Update();
        }
    };
}

TEST_F(MissionMedalTest, LevelChoosesMetalColourAndTheirTextures)
{
    struct Case
    {
        int level;
        const char* metal;
        int colour;
    } const cases[] = {{1, "Bronze", 1}, {5, "Bronze", 5}, {6, "Silver", 1}, {10, "Silver", 5},
                       {11, "Gold", 1},  {15, "Gold", 5},  {16, "Gold", 1}};
    // Five levels to a metal, and the colour is the place within those five, (level - 1) % 5 + 1:
    // 6 gives Silver colour 1 and 10 Silver colour 5, while 16 stays Gold with colour 1.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        std::unique_ptr<MissionMedal> medal = Make(c.level, 3);
        EXPECT_STREQ(medal->GetMetalName(), c.metal);
        EXPECT_EQ(medal->GetColourIndex(), c.colour);
        const std::string base = "textures/menus/missions/metal" + Lower(c.metal);
        const std::vector<Quad> quads = Drawn(*medal);
        // With 3 stars there are three edge pieces, three plate pieces and three star slots.
        EXPECT_EQ(WithTexture(quads, base + "edge.tex").size(), 3u);
        EXPECT_EQ(WithTexture(quads, base + "colour" + std::to_string(c.colour) + ".tex").size(), 3u);
        EXPECT_EQ(WithTexture(quads, base + "star.tex").size(), 3u);
    }
}

TEST_F(MissionMedalTest, OnlyTheThirdMetalTakesTheWideGaps)
{
    struct Case
    {
        int level;
        float edgeGap, plateGap;
        const char* metal;
    } const cases[] = {{1, 130, 202, "bronze"}, {6, 130, 202, "silver"}, {11, 180, 220, "gold"},
                       // Still gold textures, but drawn with the narrow gaps.
                       {16, 130, 202, "gold"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        std::unique_ptr<MissionMedal> medal = Make(c.level, 3);
        medal->SetPos(_Vector2<float>(10.0f, 20.0f));
        const std::vector<Quad> quads = Drawn(*medal);
        const std::string base = std::string("textures/menus/missions/metal") + c.metal;
        const std::vector<Quad> edge = WithTexture(quads, base + "edge.tex");
        const std::vector<Quad> plate =
            WithTexture(quads, base + "colour" + std::to_string(medal->GetColourIndex()) + ".tex");
        ASSERT_EQ(edge.size(), 3u);
        ASSERT_EQ(plate.size(), 3u);
        // Left end, right end, then the stretched middle strip with its u running backwards.
        const float edgeSide = c.edgeGap / 2 + MedalTest::EDGE.w / 8.0f;
        EXPECT_FLOAT_EQ(edge[0].position.x, 10 - edgeSide);
        EXPECT_FLOAT_EQ(edge[1].position.x, 10 + edgeSide);
        EXPECT_FLOAT_EQ(edge[2].position.x, 10);
        for (const Quad& q : edge)
            EXPECT_FLOAT_EQ(q.position.y, 20 - 35);
        EXPECT_FLOAT_EQ(edge[0].scale.x, MedalTest::EDGE.w / 4.0f);
        EXPECT_FLOAT_EQ(edge[0].scale.y, MedalTest::EDGE.h / 2.0f);
        EXPECT_FLOAT_EQ(edge[2].scale.x, c.edgeGap);
        // The middle strip samples a narrow band around u = 0.5, 4 / width either side, running
        // from right to left.
        EXPECT_FLOAT_EQ(edge[2].u0, 0.5f + 4.0f / MedalTest::EDGE.w);
        EXPECT_FLOAT_EQ(edge[2].u1, 0.5f - 4.0f / MedalTest::EDGE.w);
        EXPECT_EQ(edge[0].u0, 0.0f);
        EXPECT_EQ(edge[0].u1, 0.5f);
        EXPECT_EQ(edge[1].u0, 0.5f);
        EXPECT_EQ(edge[1].u1, 1.0f);

        const float plateSide = c.plateGap / 2 + MedalTest::COLOUR.w / 8.0f;
        EXPECT_FLOAT_EQ(plate[0].position.x, 10 - plateSide);
        EXPECT_FLOAT_EQ(plate[1].position.x, 10 + plateSide);
        for (const Quad& q : plate)
            EXPECT_FLOAT_EQ(q.position.y, 20 - 35 - 8);
        EXPECT_FLOAT_EQ(plate[2].scale.x, c.plateGap);
        EXPECT_FLOAT_EQ(plate[2].u0, 0.5f + 2.0f / MedalTest::COLOUR.w);
        EXPECT_FLOAT_EQ(plate[2].u1, 0.5f - 2.0f / MedalTest::COLOUR.w);
    }
}

TEST_F(MissionMedalTest, EdgeDrawnByTheBoardTakesItsBrightnessAsAlpha)
{
    std::unique_ptr<MissionMedal> medal = Make(11, 3);
    medal->SetPos(_Vector2<float>(5.0f, 0.0f));
    Ombrel::Texture2DPtr white = SpriteTest::RegisterTexture("textures/menus/missions/metalgoldedgewhite.tex", 256, 96);
    struct Case
    {
        float alpha;
        u8 expected;
    } const cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {2.0f, 255}, {-1.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        game_work.pBatch->Begin();
        medal->DrawEdge(4, white, c.alpha);
        const std::vector<Quad> quads = MedalTest::QueuedQuads(4);
        ASSERT_EQ(quads.size(), 3u);
        for (const Quad& q : quads)
            EXPECT_EQ(q.colour.a, c.expected);
        // Outside Draw only the medal's own position places it.
        EXPECT_FLOAT_EQ(quads[2].position.x, 5);
        // Level 11 is gold with the wide gaps, so the middle strip is 180 wide.
        EXPECT_FLOAT_EQ(quads[2].scale.x, 180);
    }
}

TEST_F(MissionMedalTest, TitleNumbersLevelsAcrossPrestigeCycles)
{
    struct Case
    {
        int managerLevel, levels, badges, medalLevel;
        const char* title;
        float y;
    } const cases[] = {{3, 15, 0, 3, "3: Title 3", -35 + 22 + 9},
                       // The 16th level overall wraps round the 15 titles.
                       {1, 15, 1, 1, "16: Title 1", -35 + 22 + 9},
                       {15, 15, 2, 15, "45: Title 15", -35 + 22 + 12 + 9},
                       // The manager's level, not the medal's, gives the number.
                       {2, 15, 0, 7, "2: Title 2", -35 + 22 + 12 + 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Fifteen levels of five stars each.
        UseLevels(std::vector<int>(c.levels, 5));
        // The number is badges × levels + manager level: 0 × 15 + 3 = 3, 1 × 15 + 1 = 16 and 2 ×
        // 15 + 15 = 45.
        ReachLevel(c.managerLevel);
        SetBadges(c.badges);
        // Built after the level and the badges are set, so the title takes both.
        MissionMedal medal(c.medalLevel);
        ASSERT_NE(medal.GetTitle(), nullptr);
        EXPECT_STREQ(medal.GetTitle()->m_text, c.title);
        game_work.pBatch->Begin();
        medal.Draw(MEDAL_TEST_LAYER, _Vector2<float>(0.0f, 0.0f), _Vector2<float>(0.0f, 0.0f));
        const List<FontBatchEntry*>& texts = game_work.pBatch->Texts(MEDAL_TEST_LAYER);
        // The title is the only text the medal draws, and it sits at x -80 in every case.
        ASSERT_EQ(texts.Size(), 1u);
        EXPECT_FLOAT_EQ((*texts.Begin())->position.x, -80);
        EXPECT_FLOAT_EQ((*texts.Begin())->position.y, c.y);
    }
}

TEST_F(MissionMedalTest, SlideDistanceAndSlotsFollowTheStarCount)
{
    struct Case
    {
        int stars;
        int slots;
        float slide;
    } const cases[] = {{6, 6, 63}, {5, 5, 59}, {0, 0, 59}, {32, 32, 63},
                       // The mask holds 32 slots.
                       {40, 32, 63}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stars);
        std::unique_ptr<MissionMedal> medal = Make(2, c.stars);
        EXPECT_EQ(medal->GetStarCount(), c.slots);
        // Six or more slots slide 63 and five or fewer slide 59, with the count capped at 32.
        EXPECT_EQ(medal->GetSlideDistance(), c.slide);
    }
    // A level given no stars here has no slots.
    MissionMedal outside(99);
    EXPECT_EQ(outside.GetStarCount(), 0);
}

TEST_F(MissionMedalTest, SlotsSitInOneRowOrTwo)
{
    struct Case
    {
        int level, stars, slot;
        float x, y;
    } const cases[] = {
        // Bronze: one row, centred.
        {1, 5, 0, -70, -43},
        {1, 5, 4, 70, -43},
        {1, 5, 5, 105, -43},
        {1, 5, 7, 175, -43},
        {1, 4, 0, -52.5f, -43},
        // Silver with 7: three above, four 30 lower.
        {6, 7, 0, -35, -29},
        {6, 7, 2, 35, -29},
        {6, 7, 3, -52.5f, -59},
        {6, 7, 6, 52.5f, -59},
        // One step past the last slot; the walk stops at the count.
        {6, 7, 7, 87.5f, -59},
        {6, 7, 9, 87.5f, -59},
        // One slot: the row break never comes.
        {6, 1, 0, 17.5f, -29},
        {11, 6, 3, -35, -59},
        {16, 4, 1, 17.5f, -29},
    };
    // Bronze keeps one row at y -43, 35 apart and centred. With 5 slots x = (slot - 2) × 35, so
    // slot 0 is at -70 and slot 4 at 70; slots past the count keep stepping, and 7 gives 175. For
    // the other metals the top row takes half the count rounded down at y -29 and the rest go 30
    // lower. Silver with 7 has 3 above at -35, 0 and 35, and 4 below starting at -52.5.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.stars << " stars, slot " << c.slot);
        std::unique_ptr<MissionMedal> medal = Make(c.level, c.stars);
        const _Vector2<float> at = medal->GetStarDestination(c.slot);
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, c.y);
    }

    // Drawn at the same centres, moved by the position and the draw offset.
    std::unique_ptr<MissionMedal> silver = Make(6, 7);
    silver->SetPos(_Vector2<float>(10.0f, 20.0f));
    const std::vector<Quad> slots =
        WithTexture(Drawn(*silver, MEDAL_TEST_LAYER, _Vector2<float>(1.0f, 2.0f)),
                    "textures/menus/missions/metalsilverstar.tex");
    ASSERT_EQ(slots.size(), 7u);
    for (int j = 0; j < 7; ++j)
    {
        // Position (10, 20) plus offset (1, 2) adds 11 and 22 to each slot centre.
        EXPECT_FLOAT_EQ(slots[j].position.x, silver->GetStarDestination(j).x + 11);
        EXPECT_FLOAT_EQ(slots[j].position.y, silver->GetStarDestination(j).y + 22);
        // Slots are drawn at half the slot texture's width.
        EXPECT_FLOAT_EQ(slots[j].scale.x, MedalTest::SLOT.w / 2.0f);
    }
    // A new star flies to the next free slot.
    SetCompletedStars(6, 4);
    EXPECT_FLOAT_EQ(silver->GetStarDestination().x, silver->GetStarDestination(4).x);
    EXPECT_FLOAT_EQ(silver->GetStarDestination().y, silver->GetStarDestination(4).y);
}

TEST_F(MissionMedalTest, FinishingLocksEverySlotOnceWithShrinkingPauses)
{
    struct Case
    {
        int stars;
    } const cases[] = {{13}, {16}, {1}};
    // 13 slots end their pauses just above 0.05 s, 16 run into that floor, and 1 locks once with
    // no pause.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stars);
        std::unique_ptr<MissionMedal> medal = Make(3, c.stars);
        TakeSounds();
        // Starts the finish at a random slot within the count.
        medal->FinishMedal();
        EXPECT_EQ(medal->GetState(), MissionMedal::MEDAL_STATE_FINISH_MEDAL);
        ASSERT_GE(medal->GetCurrentStar(), 0);
        ASSERT_LT(medal->GetCurrentStar(), c.stars);
        std::vector<int> lockUpdates;
        std::vector<float> pauses;
        u32 locked = 0;
        // 2000 updates bound the loop in case the medal never finishes.
        for (int update = 1; update <= 2000 && !medal->MedalFinished(); ++update)
        {
            const int current = medal->GetCurrentStar();
            medal->Update();
            if (medal->GetLockedStars() != locked)
            {
                // The bits that this update added.
                const u32 added = medal->GetLockedStars() & ~locked;
                EXPECT_EQ(added, 1u << current) << "the slot being locked, and only it";
                EXPECT_EQ(locked & medal->GetLockedStars(), locked) << "a locked slot stays locked";
                locked = medal->GetLockedStars();
                lockUpdates.push_back(update);
                pauses.push_back(medal->GetLockDelay());
            }
        }
        ASSERT_TRUE(medal->MedalFinished());
        EXPECT_EQ(medal->GetState(), MissionMedal::MEDAL_STATE_NONE);
        EXPECT_EQ(medal->GetCurrentStar(), -1);
        ASSERT_EQ(static_cast<int>(lockUpdates.size()), c.stars);
        // Shifting a u32 by 32 is undefined, so a full mask is written as ~0.
        EXPECT_EQ(locked, c.stars == 32 ? ~0u : (1u << c.stars) - 1);
        // 1/15 s to the first lock.
        EXPECT_NEAR(lockUpdates[0], 4, 1);
        for (size_t k = 1; k < lockUpdates.size(); ++k)
        {
            // 0.25 s after the first lock, 1/60 s less after each further one, at least 0.05 s.
            const float pause = std::max(0.25f - static_cast<float>(k - 1) / 60.0f, 0.05f);
            EXPECT_NEAR(pauses[k - 1], pause, 1e-5f) << "after lock " << k;
            // Locks come at 60 updates a second, spaced by the lock time plus the pause: (0.25 +
            // 1/15) × 60 = 19 updates between the first two. The 1.01 allows for rounding to whole
            // updates.
            EXPECT_NEAR(lockUpdates[k] - lockUpdates[k - 1], (pause + 1.0f / 15.0f) * 60.0f, 1.01f)
                << "lock " << k + 1;
        }
        // A splash and sound 135 for every lock, the splash at the slot and running outside game time.
        std::vector<int> sounds = TakeSounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 135), c.stars);
        std::vector<PSPParticleEmitter*> splashes = SpriteTest::RunningEmitters("Star_Splash");
        EXPECT_EQ(static_cast<int>(splashes.size()), c.stars);
        for (PSPParticleEmitter* splash : splashes)
            EXPECT_EQ(splash->m_runWhilePaused, 1);
        // This case's emitters are removed, so the next count starts at 0.
        PSPParticleManager::GetInstance()->ClearEmitters();
    }
}

TEST_F(MissionMedalTest, FinishingAMedalWithoutSlotsEndsAtOnce)
{
    std::unique_ptr<MissionMedal> medal = Make(4, 0);
    medal->FinishMedal();
    // With nothing to lock, the medal is finished at once and has no current slot.
    EXPECT_TRUE(medal->MedalFinished());
    EXPECT_EQ(medal->GetState(), MissionMedal::MEDAL_STATE_NONE);
    EXPECT_EQ(medal->GetCurrentStar(), -1);
    Run(*medal, 10);
    // Later updates lock nothing and start no splash.
    EXPECT_EQ(medal->GetLockedStars(), 0u);
    EXPECT_TRUE(SpriteTest::RunningEmitters("Star_Splash").empty());
}

TEST_F(MissionMedalTest, TheStarBeingLockedSwellsFromNothing)
{
    std::unique_ptr<MissionMedal> medal = Make(2, 3);
    const std::string solid = "textures/menus/missions/metalbronzestarsolid.tex";
    const std::string glow = "textures/menus/missions/metalbronzestarglow.tex";
    medal->FinishMedal();
    // Before the first lock the current slot's solid star has no size; every slot glows.
    std::vector<Quad> quads = Drawn(*medal);
    // Only the slot being locked has a solid star, and it starts at scale 0.
    ASSERT_EQ(WithTexture(quads, solid).size(), 1u);
    EXPECT_EQ(WithTexture(quads, solid)[0].scale.x, 0.0f);
    EXPECT_EQ(WithTexture(quads, glow).size(), 3u);

    // Two thirds into the lock it is at its largest.
    game_work.frameTime = 2.0f / 45.0f;
    // 2/45 s is two thirds of the 1/15 s lock. The pulse there is about √2, so the solid star is
    // 32 × √2.
    medal->Update();
    EXPECT_NEAR(medal->GetStarPulse(), 1.41421f, 0.002f);
    quads = Drawn(*medal);
    EXPECT_NEAR(WithTexture(quads, solid)[0].scale.x, 32 * 1.41421f, 0.1f);

    // Locked: the slot shows solid at full size, the next one starts at 0 during its pause.
    game_work.frameTime = MedalTest::FRAME;
    // Normal frames run until the first slot locks.
    while (medal->GetLockedStars() == 0)
        medal->Update();
    quads = Drawn(*medal);
    const std::vector<Quad> solids = WithTexture(quads, solid);
    ASSERT_EQ(solids.size(), 2u);
    int full = 0, none = 0;
    for (const Quad& q : solids)
    {
        full += q.scale.x == 32.0f;
        none += q.scale.x == 0.0f;
    }
    EXPECT_EQ(full, 1);
    EXPECT_EQ(none, 1);
    // The locked slot no longer glows; the current and the last one do.
    EXPECT_EQ(WithTexture(quads, glow).size(), 2u);

    // A star landing outside the finish pulses the newest earned slot, ending at its full size.
    std::unique_ptr<MissionMedal> landing = Make(2, 3);
    // Two stars are done, so slot 1 is the newest earned.
    SetCompletedStars(2, 2);
    landing->LockStar();
    // Ten updates end the pulse and leave the state at none.
    Run(*landing, 10);
    EXPECT_EQ(landing->GetState(), MissionMedal::MEDAL_STATE_NONE);
    EXPECT_NEAR(landing->GetStarPulse(), 1.0f, 0.005f);
    landing->LockStar();
    // One update two thirds of the way into a second pulse.
    game_work.frameTime = 2.0f / 45.0f;
    landing->Update();
    quads = Drawn(*landing);
    const std::vector<Quad> glows = WithTexture(quads, glow);
    // Two glows: slot 0 at rest at 32, and slot 1 swelling to 32 × √2.
    ASSERT_EQ(glows.size(), 2u);
    EXPECT_FLOAT_EQ(glows[0].scale.x, 32);
    EXPECT_NEAR(glows[1].scale.x, 32 * 1.41421f, 0.1f);
}

TEST_F(MissionMedalTest, MovesRunTheirTimesWithTheirSounds)
{
    // A sixteenth of a second a frame: every step lands on exact fractions.
    game_work.frameTime = 0.0625f;
    // At 1/16 s a frame every step lands on an exact fraction.
    std::unique_ptr<MissionMedal> medal = Make(1, 6);
    TakeSounds();

    // Spawning plays 129 and starts the medal 480 to the right and at 63, the slide distance for
    // six slots.
    medal->Spawn();
    EXPECT_EQ(TakeSounds(), std::vector<int>{129});
    EXPECT_FALSE(medal->HasSpawned());
    EXPECT_EQ(medal->GetSlideOffset().x, 480.0f);
    EXPECT_EQ(medal->GetSlideOffset().y, 63.0f);
    // The spawn slide takes 0.25 s: 2 frames of 1/16 s halve 480 to 240, and 4 bring it to 0.
    Run(*medal, 2);
    EXPECT_EQ(medal->GetSlideOffset().x, 240.0f);
    Run(*medal, 2);
    EXPECT_EQ(medal->GetSlideOffset().x, 0.0f);
    EXPECT_TRUE(medal->HasSpawned());

    // Slides up over 1/8 s, half the way each frame: 25, then 50.
    medal->SlideUp(50.0f);
    EXPECT_EQ(TakeSounds(), std::vector<int>{109});
    medal->Update();
    EXPECT_EQ(medal->GetSlideOffset().y, 25.0f);
    EXPECT_FALSE(medal->IsSlidUp());
    EXPECT_EQ(medal->GetSlideAmount(), 0.5f);
    medal->Update();
    EXPECT_EQ(medal->GetSlideOffset().y, 50.0f);
    EXPECT_TRUE(medal->IsSlidUp());

    // Slides down over 1/8 s as well.
    medal->SlideDown();
    medal->Update();
    EXPECT_EQ(medal->GetSlideOffset().y, 25.0f);
    medal->Update();
    EXPECT_EQ(medal->GetSlideOffset().y, 0.0f);
    EXPECT_TRUE(medal->IsSlidDown());
    // The landing shakes the board, which sounds.
    EXPECT_EQ(TakeSounds(), (std::vector<int>{111, 130, 167}));

    // The rays play 134 and 133 and grow by 1.125 a frame to 2.25.
    medal->SpawnRays();
    EXPECT_EQ(TakeSounds(), (std::vector<int>{134, 133}));
    medal->Update();
    EXPECT_EQ(medal->GetRaysScale(), 1.125f);
    medal->Update();
    EXPECT_EQ(medal->GetRaysScale(), 2.25f);
    // Dying rays shrink at the same rate down to 0.
    medal->KillRays();
    medal->Update();
    EXPECT_EQ(medal->GetRaysScale(), 1.125f);
    medal->Update();
    EXPECT_EQ(medal->GetRaysScale(), 0.0f);

    // Kill slides the medal out to the left over the same 0.25 s, and it then stays dead.
    medal->Kill();
    Run(*medal, 2);
    EXPECT_EQ(medal->GetSlideOffset().x, -240.0f);
    EXPECT_FALSE(medal->IsDead());
    Run(*medal, 2);
    EXPECT_EQ(medal->GetSlideOffset().x, -480.0f);
    EXPECT_TRUE(medal->IsDead());
    Run(*medal, 3);
    EXPECT_TRUE(medal->IsDead());
}

TEST_F(MissionMedalTest, RaysLightUpBehindTheMedalAndTheirVoiceEndsAfterThem)
{
    std::unique_ptr<MissionMedal> medal = Make(1, 3);
    medal->SetPos(_Vector2<float>(0.0f, 10.0f));
    medal->SpawnRays();
    // Starting at scale 0 does not end the voice.
    medal->Update();
    EXPECT_TRUE(medal->HasRaysSound());
    // Ten updates at the normal frame bring the rays to their full 2.25.
    Run(*medal, 10);
    EXPECT_EQ(medal->GetRaysScale(), 2.25f);
    const std::vector<Quad> rays = Drawn(*medal, MEDAL_TEST_LAYER - 2);
    ASSERT_EQ(rays.size(), 2u);
    // The outer quad is 1.2 times the inner's 256 × 2.25, and the inner one is offset -35 in y
    // from the position.
    EXPECT_FLOAT_EQ(rays[0].scale.x, 256 * 2.25f * 1.2f);
    EXPECT_FLOAT_EQ(rays[1].scale.x, 256 * 2.25f);
    EXPECT_FLOAT_EQ(rays[1].position.y, 10 - 35);
    // Only the outer quad is checked for its tint.
    EXPECT_EQ(rays[0].colour.r, 255);
    EXPECT_EQ(rays[0].colour.g, 217);
    EXPECT_EQ(rays[0].colour.b, 21);
    // The two quads turn opposite ways.
    const float outer = rays[0].rotation, inner = rays[1].rotation;
    medal->Update();
    const std::vector<Quad> turned = Drawn(*medal, MEDAL_TEST_LAYER - 2);
    // Each update turns the outer quad by -0.5 and the inner by +1.0.
    EXPECT_FLOAT_EQ(turned[0].rotation, outer - 0.5f);
    EXPECT_FLOAT_EQ(turned[1].rotation, inner + 1.0f);

    medal->KillRays();
    while (medal->GetRaysScale() > 0.0f)
        medal->Update();
    EXPECT_TRUE(medal->HasRaysSound()) << "released on the update after the scale reached 0";
    medal->Update();
    EXPECT_FALSE(medal->HasRaysSound());
    // Once the voice is released, nothing more is drawn on the rays' layer.
    EXPECT_TRUE(Drawn(*medal, MEDAL_TEST_LAYER - 2).empty());
}

TEST_F(MissionMedalTest, BackingStaysBehindWhileTheBodySlides)
{
    std::unique_ptr<MissionMedal> medal = Make(1, 3);
    medal->SetPos(_Vector2<float>(4.0f, 6.0f));
    game_work.pBatch->Begin();
    // The backing follows the second argument plus position and offset: 100 + 4 + 1 = 105 in x and
    // 0 + 6 + 2 = 8 in y.
    medal->Draw(MEDAL_TEST_LAYER, _Vector2<float>(100.0f, 0.0f), _Vector2<float>(1.0f, 2.0f));
    std::vector<Quad> backing = MedalTest::QueuedQuads(MEDAL_TEST_LAYER - 1);
    ASSERT_EQ(backing.size(), 3u);
    // The end pieces sample 24 / width of the texture at each side, and the middle samples the
    // rest.
    const float inset = 24.0f / MedalTest::BACKING.w;
    EXPECT_FLOAT_EQ(backing[0].position.x, 105 - 178);
    EXPECT_FLOAT_EQ(backing[1].position.x, 105 + 178);
    EXPECT_FLOAT_EQ(backing[2].position.x, 105);
    EXPECT_FLOAT_EQ(backing[2].position.y, 8 - 35);
    // Ends are 12 wide at ±178 around a 344-wide middle: 344 / 2 + 12 / 2 = 178.
    EXPECT_FLOAT_EQ(backing[0].scale.x, 12);
    EXPECT_FLOAT_EQ(backing[2].scale.x, 344);
    EXPECT_FLOAT_EQ(backing[2].scale.y, MedalTest::BACKING.h / 2.0f);
    EXPECT_FLOAT_EQ(backing[0].u1, inset);
    EXPECT_FLOAT_EQ(backing[1].u0, 1 - inset);
    EXPECT_FLOAT_EQ(backing[2].u0, inset);

    // Not while spawning, not when turned off.
    medal->Spawn();
    EXPECT_TRUE(Drawn(*medal, MEDAL_TEST_LAYER - 1).empty());
    // Thirty frames finish the spawn, and the backing comes back.
    Run(*medal, 30);
    EXPECT_EQ(Drawn(*medal, MEDAL_TEST_LAYER - 1).size(), 3u);
    medal->SetDrawbacking(false);
    EXPECT_TRUE(Drawn(*medal, MEDAL_TEST_LAYER - 1).empty());
}

TEST_F(MissionMedalTest, LandingShakesTheBoardAndStartsItsMetalsParticles)
{
    struct Case
    {
        int level;
        const char* metal;
    } const cases[] = {{1, "bronze"}, {6, "silver"}, {11, "gold"},
                       // Past the gold levels the table has no pair of its own; nor for a
                       // level below 1, which only a damaged record can bring.
                       {16, "gold"}, {40, "gold"}, {-4, "gold"}};
    // The board is the singleton that landings shake.
    MissionResultsTask* board = Singleton<MissionResultsTask>::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        PSPParticleManager::GetInstance()->ClearEmitters();
        // Non-positive levels are built without setting any stars.
        std::unique_ptr<MissionMedal> medal =
            c.level > 0 ? Make(c.level, 3) : std::unique_ptr<MissionMedal>(new MissionMedal(c.level));
        // A slide up and back down makes the landing; the sounds from the slide up are dropped
        // first.
        medal->SlideUp(40.0f);
        Run(*medal, 20);
        TakeSounds();
        medal->SlideDown();
        Run(*medal, 20);
        // The board plays 167 as it shakes.
        const std::vector<int> sounds = TakeSounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 167), 1);
        // Each landing sets the shake to (0, -4).
        EXPECT_EQ(board->GetShakeAmount().x, 0.0f);
        EXPECT_EQ(board->GetShakeAmount().y, -4.0f);
        // One dust and one sparks emitter for the metal, at the medal's x of 0 and y of -35,
        // running while paused.
        for (const char* kind : {"metal_dust_", "metal_sparks_"})
        {
            const std::vector<PSPParticleEmitter*> running =
                SpriteTest::RunningEmitters((std::string(kind) + c.metal).c_str());
            ASSERT_EQ(running.size(), 1u) << kind;
            EXPECT_EQ(running[0]->m_runWhilePaused, 1);
            EXPECT_EQ(running[0]->m_position.x, 0.0f);
            EXPECT_EQ(running[0]->m_position.y, -35.0f);
        }
    }
}

TEST_F(MissionMedalTest, RecordHoldsEveryFieldAtItsPlace)
{
    std::unique_ptr<MissionMedal> medal = Make(7, 6);
    medal->SetPos(_Vector2<float>(12.5f, -3.0f));
    medal->SetDrawbacking(false);
    medal->SlideUp(40.0f);
    medal->Update();
    medal->FinishMedal();
    // Up to forty updates until the first lock, then one more, so the record is caught mid-finish
    // with a slot locked.
    for (int i = 0; i < 40 && medal->GetLockedStars() == 0; ++i)
        medal->Update();
    medal->Update();
    const std::vector<u8> bytes = Saved(*medal);
    // The 13000 layout holds the level, title level, slot count, finished byte and state byte,
    // then floats and words, then the backing flag and position. The older 48-byte layout has no
    // title level, backing flag or position, so its offsets from 8 on sit 4 lower.
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(Get32(bytes, 0), 7u);
    EXPECT_EQ(static_cast<s32>(Get32(bytes, 4)), medal->GetTitleLevel());
    EXPECT_EQ(Get32(bytes, 8), 6u);
    // The finished flag is clear mid-finish, and byte 52 is the backing flag, which was turned
    // off.
    EXPECT_EQ(bytes[12], 0);
    EXPECT_EQ(bytes[13], MissionMedal::MEDAL_STATE_FINISH_MEDAL);
    EXPECT_EQ(GetFloat(bytes, 16), medal->GetTimer());
    EXPECT_EQ(GetFloat(bytes, 24), medal->GetSlideOffset().x);
    EXPECT_EQ(GetFloat(bytes, 28), medal->GetSlideOffset().y);
    EXPECT_EQ(GetFloat(bytes, 36), medal->GetLockDelay());
    EXPECT_EQ(Get32(bytes, 40), medal->GetLockedStars());
    EXPECT_EQ(static_cast<s32>(Get32(bytes, 44)), medal->GetCurrentStar());
    // The slide distance set by SlideUp(40).
    EXPECT_EQ(GetFloat(bytes, 48), 40.0f);
    EXPECT_EQ(bytes[52], 0);
    EXPECT_EQ(GetFloat(bytes, 56), 12.5f);
    EXPECT_EQ(GetFloat(bytes, 60), -3.0f);

    // Read back whole; the assets are rebuilt, which restarts the timer.
    std::unique_ptr<MissionMedal> loaded = Make(1, 3);
    ASSERT_TRUE(Load(*loaded, bytes, 13000));
    std::vector<u8> expected = bytes;
    PutFloat(expected, 16, 0.0f);
    // Everything but the timer reads back as written.
    EXPECT_EQ(Saved(*loaded), expected);
    EXPECT_STREQ(loaded->GetMetalName(), "Silver");
    EXPECT_EQ(loaded->GetTimer(), 0.0f);
}

TEST_F(MissionMedalTest, OldSavesReadTheShortRecord)
{
    // The 48-byte layout: level 12, 6 slots, finished, state slide-down, then the timer, slide
    // offset (3, 4), rays 1.5, lock delay 0.1, mask 0x5, current slot 2 and slide distance 63.
    std::vector<u8> old(48, 0);
    Put32(old, 0, 12);
    Put32(old, 4, 6);
    old[8] = 1;
    old[9] = MissionMedal::MEDAL_STATE_SLIDE_DOWN;
    PutFloat(old, 12, 0.5f);
    PutFloat(old, 16, 0.25f);
    PutFloat(old, 20, 3.0f);
    PutFloat(old, 24, 4.0f);
    PutFloat(old, 28, 1.5f);
    PutFloat(old, 32, 0.1f);
    Put32(old, 36, 0x5);
    Put32(old, 40, 2);
    PutFloat(old, 44, 63.0f);

    SetStars(1, 3);
    // Reaching level 4 before construction sets the title level, which the old record cannot
    // carry.
    ReachLevel(4);
    std::unique_ptr<MissionMedal> medal(new MissionMedal(1));
    // 12999 reads the 48-byte layout.
    ASSERT_TRUE(Load(*medal, old, 12999));
    EXPECT_EQ(medal->GetMissionLevel(), 12);
    // Level 12 makes the medal gold, and the record's 6 slots replace the 3 set for level 1.
    EXPECT_STREQ(medal->GetMetalName(), "Gold");
    EXPECT_EQ(medal->GetStarCount(), 6);
    EXPECT_TRUE(medal->MedalFinished());
    EXPECT_EQ(medal->GetState(), MissionMedal::MEDAL_STATE_SLIDE_DOWN);
    // The timer reads 0 though the record held 0.5.
    EXPECT_EQ(medal->GetTimer(), 0.0f);
    EXPECT_EQ(medal->GetSlideOffset().x, 3.0f);
    EXPECT_EQ(medal->GetSlideOffset().y, 4.0f);
    EXPECT_EQ(medal->GetRaysScale(), 1.5f);
    EXPECT_EQ(medal->GetLockDelay(), 0.1f);
    EXPECT_EQ(medal->GetLockedStars(), 0x5u);
    EXPECT_EQ(medal->GetCurrentStar(), 2);
    EXPECT_EQ(medal->GetSlideDistance(), 63.0f);
    // What the old record lacks keeps the constructor's values.
    EXPECT_EQ(medal->GetTitleLevel(), 4);
    EXPECT_STREQ(medal->GetTitle()->m_text, "4: Title 4");
    EXPECT_TRUE(medal->DrawsBacking());
    EXPECT_EQ(medal->GetPos().x, 0.0f);
    EXPECT_EQ(medal->GetPos().y, 0.0f);

    // A newer save needs the whole 64 bytes: 48 are a short read and change nothing.
    std::unique_ptr<MissionMedal> other = Make(1, 3);
    const std::vector<u8> before = Saved(*other);
    // 13000 expects the full 64 bytes.
    EXPECT_FALSE(Load(*other, old, 13000));
    EXPECT_EQ(Saved(*other), before);
}

TEST_F(MissionMedalTest, LoadRefusesCountsStatesAndSlotsOutOfRange)
{
    std::unique_ptr<MissionMedal> source = Make(2, 5);
    // A valid 64-byte record for level 2 with five slots; each case changes one field of it.
    const std::vector<u8> valid = Saved(*source);
    struct Case
    {
        const char* what;
        int offset;
        u32 value;
        bool byte;
        bool accepted;
    } const cases[] = {
        {"33 slots", 8, 33, false, false},      {"negative slots", 8, 0xFFFFFFFFu, false, false},
        {"state 10", 13, 10, true, false},      {"state 255", 13, 255, true, false},
        {"slot = count", 44, 5, false, false},  {"slot -2", 44, 0xFFFFFFFEu, false, false},
        {"slot 4 of 5", 44, 4, false, true},    {"no slot", 44, 0xFFFFFFFFu, false, true},
        {"32 slots", 8, 32, false, true},       {"dead", 13, 9, true, true},
    };
    // A count of 32 passes while 33 and -1 fail. State 9 passes while 10 and 255 fail. The current
    // slot passes at 4 of 5 or -1 and fails at 5 or -2.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<u8> bytes = valid;
        if (c.byte)
            bytes[c.offset] = static_cast<u8>(c.value);
        else
            Put32(bytes, c.offset, c.value);
        std::unique_ptr<MissionMedal> medal = Make(9, 4);
        const std::vector<u8> before = Saved(*medal);
        EXPECT_EQ(Load(*medal, bytes, 13000), c.accepted);
        // A refused record changes nothing that the save shows.
        if (!c.accepted)
        {
            EXPECT_EQ(Saved(*medal), before);
        }
    }
    // The old layout is checked the same way.
    std::vector<u8> old(48, 0);
    // 40 slots at the old layout's count offset.
    Put32(old, 4, 40);
    std::unique_ptr<MissionMedal> medal = Make(9, 4);
    EXPECT_FALSE(Load(*medal, old, 12000));
    // The refused load keeps the 4 slots the medal had from construction.
    EXPECT_EQ(medal->GetStarCount(), 4);
}

TEST_F(MissionMedalTest, PackDrawsEveryTextureTheMedalAndTheStarLoad)
{
    // The names the tests stand in for are the ones the medal and the star ask for (a slot or
    // plate missing from the pack would simply not be drawn).
    const std::string manifest = MedalTest::ReadSourceFile("assets/textures.manifest");
    ASSERT_FALSE(manifest.empty());
    // Each texture name the fixture handed out must start a manifest line, followed by a space.
    for (const std::string& name : TextureNames())
        EXPECT_NE(manifest.find("\n" + name + " "), std::string::npos) << name;
    // The white edge was registered by hand, so it is checked on its own.
    EXPECT_NE(manifest.find("\ntextures/menus/missions/metalgoldedgewhite.tex "), std::string::npos);
}
