// A scientist's start and its save record: the draws of Init in their order from the
// gameplay generator, the bodies the x-ray visor allows, the title's walkers, and the
// 72-byte record with both playback records, refused when damaged.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Screens/TitleMenu.h"
#include "tests/Game/Scientists/WorkerTestSupport.h"

namespace
{
    // Every test here may change perk slot 0 and game_work.pTitleMenu, both of them global, so
    // TearDown puts them back; otherwise the visor or a title menu left on a test's stack would
    // leak into later tests.
    class WorkerStart : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            game_work.pTitleMenu = m_savedTitle;
        }

        ActorScene m_scene;
        WorkerTest::Content m_content{WorkerTest::Tuning(WorkerTest::Row(0.0f, "<minWalkSpeed>0.5</minWalkSpeed>"
                                                                                  "<maxWalkSpeed>1</maxWalkSpeed>"))};
        // Captured when the fixture is built, before any test body points the global at a
        // TitleMenu of its own.
        TitleMenu* m_savedTitle = game_work.pTitleMenu;
    };

    // What Init must draw, in its order, from a generator seeded the same.
    struct WorkerExpectedStart
    {
        // Lane 0 to 2; the tests expect a floor of -120 - 4 * depth and a draw priority of 9 +
        // depth, so lane 2 sits at -128 with priority 11.
        int depth;
        bool changesDepth;
        int head;
        int body;
    };

    // Reseeds and makes the draws in the order Init is expected to make them, so a reordering
    // inside Init changes the values and fails the test.
    WorkerExpectedStart WorkerDrawsFor(unsigned long seed, bool visor)
    {
        mt.init_genrand(seed);
        WorkerExpectedStart e;
        e.depth = static_cast<int>(mt.genrand_int31() % 3);
        e.changesDepth = MathHelper::RandomProbability() < 60;
        e.head = static_cast<int>(mt.genrand_int31() % 2);
        // Maps a draw of 0 to 5 onto bodies: 0 and 1 give -2 and -1 (body 0), 2 and 3 give 0 and 1
        // (body 1), 4 gives 2 and 5 gives 3; a raw draw of 10 is 4 after % 6, so body 2.
        const long b = mt.genrand_int31() % 6 - 2;
        e.body = b == 0 ? 1 : b < 0 ? 0 : static_cast<int>(b);
        // With the visor a fifth draw replaces the body with 0 or 1, which is why visor runs never
        // count a body 2 or 3.
        if (visor)
            e.body = static_cast<int>(mt.genrand_int31() % 2);
        return e;
    }
}

// For seeds 1 to 60, with and without the visor perk, Init must keep x, move the scientist onto
// its lane's floor and make the same picks as WorkerDrawsFor; the tally by body then shows which
// bodies each mode can produce.
TEST_F(WorkerStart, InitDrawsDepthSwayHeadAndBodyInThatOrder)
{
    for (bool visor : {false, true})
    {
        PerkSystemManager::GetInstance()->SetPerkInSlot(0, visor ? PerkSystemManager::PERK_IDENTIFY_VEHICLES : 0);
        int bodies[4] = {0, 0, 0, 0};
        for (unsigned long seed = 1; seed <= 60; ++seed)
        {
            const WorkerExpectedStart e = WorkerDrawsFor(seed, visor);
            mt.init_genrand(seed);
            WorkerProbe w;
            // The y of 500 is there to show that Init overwrites it with the lane's floor while
            // leaving x alone.
            w.SetPosition(_Vector2<float>(33.0f, 500.0f));
            w.Init(nullptr);
            EXPECT_FLOAT_EQ(w.GetPosition().x, 33.0f);
            EXPECT_FLOAT_EQ(w.GetPosition().y, -120.0f - 4.0f * e.depth) << seed;
            EXPECT_FLOAT_EQ(w.groundY, -120.0f - 4.0f * e.depth) << seed;
            EXPECT_EQ(w.headSprite.GetDrawPriority(), 9 + e.depth) << seed;
            EXPECT_EQ(w.bodySprite.GetDrawPriority(), 9 + e.depth) << seed;
            EXPECT_EQ(w.changesDepth, e.changesDepth) << seed;
            EXPECT_EQ(w.headIdx, e.head) << seed;
            EXPECT_EQ(w.bodyIdx, e.body) << seed;
            ++bodies[w.bodyIdx];
        }
        // The product is above zero only when bodies 2 and 3 each turn up at least once in the 60
        // seeds.
        if (visor)
            EXPECT_EQ(bodies[2] + bodies[3], 0) << "the visor shows no fat or tall body";
        else
            EXPECT_GT(bodies[2] * bodies[3], 0);
    }
}

// Row 0 is set so that every scientist it covers starts running, yet the title must still get a
// walker whose resumeState is RUN.
TEST_F(WorkerStart, AScientistStartsRunningByItsRowButNeverOnTheTitle)
{
    Worker::behaviourProbabilities[0].probabilityToStartRunning = 100;
    Worker::behaviourProbabilities[0].minRunSpeed = 2.0f;
    Worker::behaviourProbabilities[0].maxRunSpeed = 3.0f;
    TitleMenu title;
    for (bool onTitle : {false, true})
    {
        // The first pass points the global at a title that was never entered, so only after Enter
        // does the scientist count as being on the title.
        if (onTitle)
            title.Enter(*Game::GetInstance());
        game_work.pTitleMenu = &title;
        WorkerProbe w;
        w.Init(nullptr);
        EXPECT_EQ(w.state, onTitle ? Worker::STATE_WALK : Worker::STATE_RUN);
        EXPECT_EQ(w.enteredState, w.state) << "the Enter ran at once";
        EXPECT_TRUE(w.headSprite.IsPlayingAnim(onTitle ? "walk" : "run"));
        EXPECT_EQ(w.resumeState, Worker::STATE_RUN);
    }
}

namespace
{
    // Fill gives every saved field a value of its own, so a field read from the wrong offset shows
    // up as a mismatch; each float is an exact binary fraction and survives the round trip bit for
    // bit.
    class WorkerRecord : public WorkerStart
    {
    protected:
        // A scientist with a value of its own in every saved field.
        static void Fill(WorkerProbe& w)
        {
            w.SetPosition(_Vector2<float>(123.5f, -121.25f));
            w.rotation = 47.0f;
            w.targetSpeed = -2.5f;
            w.headIdx = 1;
            w.bodyIdx = 3;
            w.tripTimer = 0.75f;
            w.fetalTimer = 1.5f;
            w.state = Worker::STATE_FETAL;
            w.resumeState = Worker::STATE_WALK;
            w.enteredState = Worker::STATE_RUN;
            w.stateTimer = 0.125f;
            w.groundY = -126.0f;
            w.velocity = _Vector2<float>(-1.75f, 0.5f);
            w.isKilled = true;
            w.alertDistance = 150.0f;
            w.rotationSpeed = 7.5f;
            w.depthAngle = 92.0f;
            w.changesDepth = true;
            w.cowersAtMissiles = true;
            w.highFived = true;
            w.isBurning = true;
        }

        // Reads the whole saved file from the cache folder as raw bytes; a missing file gives an
        // empty vector.
        static std::vector<u8> Bytes(const std::string& name)
        {
            std::ifstream in(SpriteTest::Folder() + "/cache/" + name, std::ios::binary);
            return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    };
}

TEST_F(WorkerRecord, EverySavedFieldComesBackAndTheSpritesResume)
{
    WorkerProbe saved;
    saved.Init(nullptr);
    Fill(saved);
    // isNude is set before saving but expected false after loading, so it is not part of the
    // record; clothActive likewise comes back false.
    saved.isNude = true;
    saved.PlayAnim("fetal");
    saved.UpdateAnimation();
    // Set by hand to 11 rather than by lane, to show that the draw priority is stored and not
    // worked out again from groundY.
    saved.headSprite.SetDrawPriority(11);
    saved.bodySprite.SetDrawPriority(11);
    ASSERT_TRUE(SpriteTest::SaveRecord("worker.dat", saved));

    const std::vector<u8> bytes = Bytes("worker.dat");
    // The 72-byte worker record is followed by two 16-byte playback records, head and body, 104
    // bytes in all.
    ASSERT_EQ(bytes.size(), 72u + 16u + 16u);
    // Known offsets in the worker record: headIdx s32 at 16, bodyIdx s32 at 20, state byte at 32,
    // groundY float at 40, each read in host byte order.
    EXPECT_EQ(bytes[32], Worker::STATE_FETAL) << "the state byte";
    float ground;
    std::memcpy(&ground, &bytes[40], 4);
    EXPECT_FLOAT_EQ(ground, -126.0f);
    s32 body;
    std::memcpy(&body, &bytes[20], 4);
    EXPECT_EQ(body, 3);

    WorkerProbe loaded;
    ASSERT_TRUE(SpriteTest::LoadRecord("worker.dat", loaded));
    EXPECT_FLOAT_EQ(loaded.GetPosition().x, 123.5f);
    EXPECT_FLOAT_EQ(loaded.GetPosition().y, -121.25f);
    EXPECT_FLOAT_EQ(loaded.rotation, 47.0f);
    EXPECT_FLOAT_EQ(loaded.targetSpeed, -2.5f);
    EXPECT_EQ(loaded.headIdx, 1);
    EXPECT_EQ(loaded.bodyIdx, 3);
    EXPECT_FLOAT_EQ(loaded.tripTimer, 0.75f);
    EXPECT_FLOAT_EQ(loaded.fetalTimer, 1.5f);
    EXPECT_EQ(loaded.state, Worker::STATE_FETAL);
    EXPECT_EQ(loaded.resumeState, Worker::STATE_WALK);
    EXPECT_EQ(loaded.enteredState, Worker::STATE_RUN);
    EXPECT_FLOAT_EQ(loaded.stateTimer, 0.125f);
    EXPECT_FLOAT_EQ(loaded.groundY, -126.0f);
    EXPECT_FLOAT_EQ(loaded.velocity.x, -1.75f);
    EXPECT_FLOAT_EQ(loaded.velocity.y, 0.5f);
    EXPECT_TRUE(loaded.isKilled);
    EXPECT_FLOAT_EQ(loaded.alertDistance, 150.0f);
    EXPECT_FLOAT_EQ(loaded.rotationSpeed, 7.5f);
    EXPECT_FLOAT_EQ(loaded.depthAngle, 92.0f);
    EXPECT_TRUE(loaded.changesDepth);
    EXPECT_TRUE(loaded.cowersAtMissiles);
    EXPECT_TRUE(loaded.highFived);
    EXPECT_TRUE(loaded.isBurning);
    EXPECT_FALSE(loaded.isNude);
    EXPECT_FALSE(loaded.clothActive);
    EXPECT_TRUE(loaded.headSprite.IsPlayingAnim("fetal"));
    EXPECT_TRUE(loaded.bodySprite.IsPlayingAnim("fetal"));
    // Comparing against the saved frame index shows the body animation resumes mid-sequence
    // instead of restarting.
    EXPECT_EQ(loaded.bodySprite.GetFrameIdx(), saved.bodySprite.GetFrameIdx());
    EXPECT_EQ(loaded.bodySprite.GetDrawPriority(), 11);
    EXPECT_EQ(loaded.bodySprite.GetAnimations(), Worker::pBodyInfo[3].sprite.GetAnimations())
        << "the body shares the tall body's data";
}

TEST_F(WorkerRecord, ADamagedOrShortRecordIsRefused)
{
    WorkerProbe saved;
    saved.Init(nullptr);
    Fill(saved);
    ASSERT_TRUE(SpriteTest::SaveRecord("worker.dat", saved));
    const std::vector<u8> good = Bytes("worker.dat");
    ASSERT_EQ(good.size(), 104u);

    struct Damage
    {
        const char* what;
        size_t offset;
        s32 value;
        size_t width;
    };
    // Each entry writes a value just past its field's accepted range; a width of 1 copies only the
    // first byte of the s32, its low byte on a little-endian host, into a one-byte state field.
    const Damage damages[] = {
        {"head 2", 16, 2, 4},         {"head -1", 16, -1, 4},       {"body 4", 20, 4, 4},
        {"body -3", 20, -3, 4},       {"state 11", 32, 11, 1},      {"resume state 200", 33, 200, 1},
        {"entered state 11", 34, 11, 1},
    };
    for (const Damage& d : damages)
    {
        std::vector<u8> bytes = good;
        std::memcpy(&bytes[d.offset], &d.value, d.width);
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("bad.dat", bytes, bytes.size()));
        WorkerProbe loaded;
        EXPECT_FALSE(SpriteTest::LoadRecord("bad.dat", loaded)) << d.what;
        // Fill set headIdx to 1, so a 0 here shows that no field of the refused record was applied
        // to the probe.
        EXPECT_EQ(loaded.headIdx, 0) << d.what << ": nothing of a refused record is taken";
    }
    // Lengths cut inside the worker record (1, 40, 71), inside the first playback record (80) and
    // one byte before the end (103).
    for (size_t size : {size_t(1), size_t(40), size_t(71), size_t(80), size_t(103)})
    {
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("short.dat", good, size));
        WorkerProbe loaded;
        EXPECT_FALSE(SpriteTest::LoadRecord("short.dat", loaded)) << size << " bytes";
    }
    // The reserved bytes are not read.
    std::vector<u8> padded = good;
    // Bytes 35 and 53 to 55 are reserved, so scribbling over them must still load.
    padded[35] = 0xAB;
    padded[53] = padded[54] = padded[55] = 0xCD;
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("padded.dat", padded, padded.size()));
    WorkerProbe loaded;
    EXPECT_TRUE(SpriteTest::LoadRecord("padded.dat", loaded));
}
