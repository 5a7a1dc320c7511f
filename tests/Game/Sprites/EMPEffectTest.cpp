// The shockwaves: what the clearing front and the boost wave kill and how they measure it,
// the ring's delay and fade, the final zapper sweep, the wave's end, and the records.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Obstacle.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Sprites/EMPEffect.h"
#include "Source/File/File.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // A target of any type that stays where it is put.
    class EmpTarget : public SupportActor
    {
    public:
        // The type goes to SupportActor unchanged, and the position and on-screen flag are set
        // straight on the members. Nothing moves the target afterwards, so the wave's measures see
        // exactly the coordinates in each case table.
        EmpTarget(long type, _Vector2<float> at, bool onScreen = true) : SupportActor(type)
        {
            m_position = at;
            m_onScreen = onScreen;
        }
    };

    // A bare Obstacle placed by hand, without Init, so the test alone decides whether it counts as
    // on screen when the boost wave passes.
    class EmpZapper : public Obstacle
    {
    public:
        EmpZapper(_Vector2<float> at, bool onScreen)
        {
            m_position = at;
            m_onScreen = onScreen;
            // Made on, as Init makes every zapper.
            m_on = true;
        }
    };

    // Every test here shares the actor manager and game_work. SetUp pins a 1/60 s frame, a 480 x
    // 320 screen, a level velocity of 300 and the fixture's own level, and TearDown puts back the
    // level, screen and velocity. The worked numbers in the tests rest on these values.
    class EMPEffectTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            m_savedLevel = game_work.pLevel;
            m_savedScreen = game_work.screenSize;
            m_savedVelocity = Settings::CURRENT_LEVEL_VELOCITY;
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = &m_level;
            Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
            // Empties the manager so actors left by an earlier test are neither killed nor counted
            // here.
            ActorManager::Instance()->Clear();
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            game_work.pLevel = m_savedLevel;
            game_work.screenSize = m_savedScreen;
            Settings::CURRENT_LEVEL_VELOCITY = m_savedVelocity;
        }

        // The waves only find what the manager holds. The manager keeps the actor after Adopt, and
        // the returned pointer is what the tests go on reading.
        static Actor* Place(Actor* actor) { return ActorManager::Instance()->Adopt(actor); }

        // Starts an empty batch before drawing so only this effect's quads are present. The
        // entries are copied out so they stay usable after the next Begin.
        static std::vector<QuadBatchEntry> Queued(Actor& effect)
        {
            game_work.pBatch->Begin();
            effect.Draw(*Game::GetInstance());
            std::vector<QuadBatchEntry> quads;
            // Layer 14 is where the ring's quads are expected; other layers are not looked at.
            const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(14);
            for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
                quads.push_back(**it);
            return quads;
        }

        SpriteTest::GameParts m_parts;
        Level m_level;
        Level* m_savedLevel = nullptr;
        _Vector2<float> m_savedScreen;
        float m_savedVelocity = 0.0f;
    };
}

TEST_F(EMPEffectTest, TheFrontKillsTheFiveKindsWithinHalfItsSizeMissilesWithoutOffsets)
{
    // With the offset at -100, an actor's screen x is its x minus 100. The actor at 154 stands at
    // 54, which is 44 from the wave's centre at 10: the very edge of its reach.
    m_level.SetOffset(_Vector2<float>(-100.0f, 0.0f));
    EMPEffect wave;
    wave.SetPosition(_Vector2<float>(10.0f, 20.0f));
    // Without a template the front starts at 64 and grows 24 per update at this frame time, which
    // is 1440 a second.
    wave.Init(nullptr);
    // One update: the front is 64 + 24 = 88 across, so it reaches 44.
    struct Case
    {
        long type;
        _Vector2<float> at;  // the actor's own position
        bool killed;
    } const cases[] = {
        {3, {154.0f, 20.0f}, true},        // 154 - 100 = 54: 44 from the centre, exactly
        {4, {110.0f, 64.5f}, false},       // 44.5 above
        {11, {110.0f, -24.0f}, true},
        {12, {130.0f, 20.0f}, true},
        {5, {54.0f, 20.0f}, true},         // measured without the offset: 44
        {5, {154.0f, 20.0f}, false},       // with it it would be in reach
        {7, {110.0f, 20.0f}, false},       // not a kind the front clears
    };
    std::vector<Actor*> targets;
    for (const Case& c : cases)
        targets.push_back(Place(new EmpTarget(c.type, c.at)));
    // Exactly one update, so every kill is judged against the grown front of 88. Half of it, 44,
    // is the reach, and 44 itself still counts.
    wave.UpdateEMP();
    EXPECT_FLOAT_EQ(wave.FirstRingSize(), 88.0f);
    // The index is streamed so a failure names its row in the table.
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(targets[i]->ShouldDestroy(), cases[i].killed) << i;
}

TEST_F(EMPEffectTest, WithoutAFrontOnlyTheFinalSweepKillsAndItReachesEveryZapper)
{
    struct Case
    {
        // Which of the two rings the template turns on.
        bool firstRing, secondRing;
    } const cases[] = {{false, true}, {false, false}, {true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.firstRing);
        SCOPED_TRACE(c.secondRing);
        // Each case starts from an empty manager, so targets an earlier case killed cannot satisfy
        // this one.
        ActorManager::Instance()->Clear();
        EMPEffectTemplate t;
        t.useFirstRing = c.firstRing;
        t.useSecondRing = c.secondRing;
        EMPEffect wave;
        wave.Init(&t);
        // near and laser sit on the wave's centre. far, at 5000, lies beyond any ring, so only the
        // final sweep can reach it.
        Actor* near = Place(new EmpTarget(3, {0.0f, 0.0f}));
        Actor* laser = Place(new EmpTarget(4, {0.0f, 0.0f}));
        Actor* far = Place(new EmpTarget(3, {5000.0f, 0.0f}));
        if (!c.firstRing)
        {
            // With no front there is nothing for the second ring to wait on.
            EXPECT_FLOAT_EQ(wave.SecondRingDelay(), 0.0f);
        }
        int updates = 0;
        // The cap of 100 updates turns a wave that never ends into a failure instead of a hang.
        while (!wave.ShouldDestroy() && updates < 100)
        {
            wave.UpdateEMP();
            ++updates;
            // Checked only while the wave lives, because the sweep lands in the same update that
            // ends it.
            if (!wave.ShouldDestroy() && !c.firstRing)
            {
                EXPECT_FALSE(near->ShouldDestroy()) << "no front: nothing by distance";
            }
        }
        EXPECT_TRUE(wave.ShouldDestroy());
        if (!c.secondRing)
        {
            // With neither ring the wave ends in its very first update.
            EXPECT_EQ(updates, 1);
        }
        EXPECT_TRUE(near->ShouldDestroy());
        EXPECT_TRUE(far->ShouldDestroy()) << "the sweep reaches zappers anywhere";
        // Type 4 at distance 0 dies only to the front; the sweep leaves it.
        EXPECT_EQ(laser->ShouldDestroy(), c.firstRing) << "the sweep takes zappers only";
    }
}

TEST_F(EMPEffectTest, TheRingWaitsAnEighthOfASecondThenFadesAsItGrows)
{
    EMPEffect wave;
    wave.SetPosition(_Vector2<float>(30.0f, -10.0f));
    wave.Init(nullptr);
    // Seven updates are 7/60 = 0.117 s, short of the 0.125 s delay, so nothing is drawn yet.
    for (int i = 0; i < 7; ++i)
    {
        wave.UpdateEMP();
        EXPECT_TRUE(Queued(wave).empty()) << i;
    }
    // The eighth update reaches 8/60 = 0.133 s and ends the delay.
    wave.UpdateEMP();
    EXPECT_FLOAT_EQ(wave.SecondRingSize(), 64.0f) << "no growth in the frame the delay ends";
    std::vector<QuadBatchEntry> quads = Queued(wave);
    // The ring is drawn as four quarter quads around its centre.
    ASSERT_EQ(quads.size(), 4u);
    const float h = 32.0f;
    // Each quarter mirrors its neighbour through the signs of its scale. Moving each one half its
    // scale from the centre makes the four meet at the wave's position, e.g. the first quarter at
    // (30 + 16, -10 + 16).
    const _Vector2<float> sizes[4] = {{h, h}, {h, -h}, {-h, -h}, {-h, h}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(quads[i].scale.x, sizes[i].x) << i;
        EXPECT_FLOAT_EQ(quads[i].scale.y, sizes[i].y) << i;
        EXPECT_FLOAT_EQ(quads[i].position.x, 30.0f + sizes[i].x / 2.0f) << i;
        EXPECT_FLOAT_EQ(quads[i].position.y, -10.0f + sizes[i].y / 2.0f) << i;
        // The alpha falls linearly to 0 at 1200, which is 2.5 times the 480 screen width. At 64 it
        // is 255 x 0.947, truncated to 241.
        EXPECT_EQ(quads[i].colour.a, static_cast<u8>(255.0f * (1.0f - 64.0f / 1200.0f))) << i;
    }
    wave.UpdateEMP();
    // The next update grows the ring by 28 to 92, which gives 255 x 0.923, truncated to 235.
    EXPECT_EQ(Queued(wave)[0].colour.a, static_cast<u8>(255.0f * (1.0f - 92.0f / 1200.0f)));
    // There is no cap here: the loop relies on the ring reaching its full size and ending the
    // wave.
    while (!wave.ShouldDestroy())
        wave.UpdateEMP();
    EXPECT_TRUE(Queued(wave).empty()) << "nothing once the ring is full";
}

TEST_F(EMPEffectTest, TheBoostWaveFadesFromHalfAtItsFullHeight)
{
    struct Case
    {
        float size;
        u8 alpha;
    } const cases[] = {{0.0f, 255}, {64.0f, 255}, {192.0f, 191}, {320.0f, 128}, {640.0f, 64}, {960.0f, 0}, {5000.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SmallEMP::GetAlphaForScale(c.size), c.alpha) << c.size;
}

TEST_F(EMPEffectTest, TheBoostWaveKillsByHorizontalDistanceAlone)
{
    // With the offset at -50, an actor's screen x is its x minus 50, and the wave's own x is
    // shifted the same way. Missiles are measured by their own x instead.
    m_level.SetOffset(_Vector2<float>(-50.0f, 0.0f));
    SmallEMP wave;
    wave.SetPosition(_Vector2<float>(0.0f, 0.0f));
    wave.Init(nullptr);
    // After one update the wave stands at x = (300 + 24) / 60 = 5.4, on screen at -44.6.
    struct Case
    {
        long type;
        _Vector2<float> at;
        bool killed;
    } const cases[] = {
        {3, {37.0f, 150.0f}, true},     // on screen at -13: 31.6 away, far above
        {4, {-27.0f, -150.0f}, false},  // at -77: 32.4 away
        {12, {12.0f, 0.0f}, true},
        {12, {100.0f, 0.0f}, false},
        {5, {-13.0f, 0.0f}, true},      // the missile's own x: 31.6 away
        {5, {37.0f, 0.0f}, false},      // with the offset it would be in reach
        {11, {5.0f, 0.0f}, false},      // vehicle tokens stay
    };
    std::vector<Actor*> targets;
    for (const Case& c : cases)
        targets.push_back(Place(new EmpTarget(c.type, c.at)));
    // One update moves the wave. Kills are judged on x alone, whatever the y, so the reach lies
    // between the 31.6 that kills and the 32.4 that does not.
    wave.UpdateEMP();
    EXPECT_NEAR(wave.GetPosition().x, 5.4f, 1e-4f);
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(targets[i]->ShouldDestroy(), cases[i].killed) << i;
}

TEST_F(EMPEffectTest, PastTheRightEdgeTheBoostWaveSwitchesOffZappersBeyondItAndPausesThem)
{
    SmallEMP wave;
    wave.SetPosition(_Vector2<float>(0.0f, 0.0f));
    wave.Init(nullptr);
    // The first zapper is flagged on screen and the second off, whatever their x, so only the flag
    // tells them apart.
    EmpZapper* onScreen = static_cast<EmpZapper*>(Place(new EmpZapper({-1000.0f, 0.0f}, true)));
    EmpZapper* beyond = static_cast<EmpZapper*>(Place(new EmpZapper({1000.0f, 0.0f}, false)));
    int updates = 0;
    // Capped at 200 updates so a wave that never leaves fails rather than hangs.
    while (!wave.ShouldDestroy() && updates < 200)
    {
        wave.UpdateEMP();
        ++updates;
    }
    ASSERT_TRUE(wave.ShouldDestroy());
    // The wave ends only once it is past half the screen width, 240, plus 64.
    EXPECT_GE(wave.GetPosition().x, 240.0f + 64.0f);
    EXPECT_TRUE(onScreen->IsOn());
    // Only the zapper flagged off screen is switched off, and it is switched off rather than
    // destroyed.
    EXPECT_FALSE(beyond->IsOn());
    EXPECT_FALSE(beyond->ShouldDestroy());
    // Obstacle spawning is paused for one second.
    EXPECT_FLOAT_EQ(m_level.GetObstaclesSpawnOffDuration(), 1.0f);
}

TEST_F(EMPEffectTest, TheRecordsAre22And4BytesAndARestoredWaveStillGrows)
{
    SpriteTest::Folder();
    EMPEffectTemplate t;
    t.orange = true;
    t.screenAnchored = false;
    // At 900 a second and 1/60 s per update, the front grows 15 per update; the restored wave must
    // keep that rate.
    t.firstRingSpeed = 900.0f;
    EMPEffect saved;
    saved.Init(&t);
    // One update, so the saved size and delay differ from a fresh wave's.
    saved.UpdateEMP();
    ASSERT_TRUE(SpriteTest::SaveRecord("emp.dat", saved));
    EXPECT_EQ(SoundTest::ReadBytes(SpriteTest::Folder() + "/cache/emp.dat").size(), 22u);
    EMPEffect restored;
    ASSERT_TRUE(SpriteTest::LoadRecord("emp.dat", restored));
    EXPECT_FLOAT_EQ(restored.FirstRingSize(), saved.FirstRingSize());
    EXPECT_FLOAT_EQ(restored.SecondRingDelay(), saved.SecondRingDelay());
    restored.UpdateEMP();
    EXPECT_FLOAT_EQ(restored.FirstRingSize(), saved.FirstRingSize() + 15.0f);

    std::vector<u8> bytes = SoundTest::ReadBytes(SpriteTest::Folder() + "/cache/emp.dat");
    // Rewrites the record one byte short of its 22; the load must refuse it.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("emp.dat", bytes, 21));
    EMPEffect shortened;
    EXPECT_FALSE(SpriteTest::LoadRecord("emp.dat", shortened));

    SmallEMP boost;
    boost.Init(nullptr);
    boost.UpdateEMP();
    ASSERT_TRUE(SpriteTest::SaveRecord("small.dat", boost));
    EXPECT_EQ(SoundTest::ReadBytes(SpriteTest::Folder() + "/cache/small.dat").size(), 4u);
    SmallEMP back;
    ASSERT_TRUE(SpriteTest::LoadRecord("small.dat", back));
    // The 4-byte record holds the size; the growth rate is not in it.
    EXPECT_FLOAT_EQ(back.Size(), boost.Size());
    back.UpdateEMP();
    EXPECT_FLOAT_EQ(back.Size(), boost.Size() + 24.0f) << "grows at 1440 a second though the record lacks it";
    // An empty record must be either unwritable or refused.
    EXPECT_FALSE(SpriteTest::WriteRecordBytes("small.dat", {}, 0) && SpriteTest::LoadRecord("small.dat", back));
}
