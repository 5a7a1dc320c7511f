// The scientist's behaviour: a state written in one frame is entered at the next, the
// per-frame easing and sway against the frame-time-scaled motion, trip and cowering delays,
// scares, the gate rule, the left limit, the death bounce coming to rest, the angle wrap,
// Kill, Trip and the removal off screen.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/App/Game.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "tests/Game/Scientists/WorkerTestSupport.h"

namespace
{
    // SetUp fixes the rotation speed bounds and the death physics constants so the expected
    // numbers below can be worked out by hand; TearDown puts back the rotation settings and a 1/60
    // s frame time, because several tests change game_work.frameTime.
    class WorkerBehaviour : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_savedMin = Settings::MIN_ROTATION_SPEED;
            m_savedMax = Settings::MAX_ROTATION_SPEED;
            Settings::MIN_ROTATION_SPEED = 2.0f;
            Settings::MAX_ROTATION_SPEED = 6.0f;
            Worker::DeathBounce_Gravity = 0.35f;
            Worker::DeathBounce_Y_Friction = 0.99f;
            Worker::DeathBounce_Y_Dampening = 0.5f;
            Worker::DeathBounce_Min_Velocity = 1.0f;
            Worker::Death_X_Ground_Friction = 0.9f;
            Worker::DeathBounce_MinY_Velocity = 5.0f;
            Worker::DeathBounce_MaxY_Velocity = 6.0f;
            Worker::KnockDeath_Gravity = 0.3f;
            Worker::KnockDeath_Y_Friction = 0.99f;
            Worker::KnockDeath_Min_Velocity = 4.0f;
            Worker::KnockDeath_Max_Velocity = 6.0f;
            Worker::KnockDeath_Min_Angle = 330.0f;
            Worker::KnockDeath_Max_Angle = 60.0f;
        }
        void TearDown() override
        {
            Settings::MIN_ROTATION_SPEED = m_savedMin;
            Settings::MAX_ROTATION_SPEED = m_savedMax;
            game_work.frameTime = 1.0f / 60.0f;
        }

        // A walking scientist on the floor at level x, facing right at speed 1.
        void Place(WorkerProbe& w, float x)
        {
            w.Init(nullptr);
            w.SetPosition(_Vector2<float>(x, -120.0f));
            w.groundY = -120.0f;
            w.velocity = _Vector2<float>(0.0f, 0.0f);
            w.In(Worker::STATE_WALK);
            w.PlayAnim("walk");
        }

        // One Update against the game singleton, i.e. one frame of game_work.frameTime.
        void Frame(Worker& w) { w.Update(*Game::GetInstance()); }

        ActorScene m_scene;
        WorkerTest::Content m_content{WorkerTest::Tuning(WorkerTest::Row(
            0.0f, "<minWalkSpeed>0.5</minWalkSpeed><maxWalkSpeed>1</maxWalkSpeed><minRunSpeed>2</minRunSpeed>"
                  "<maxRunSpeed>3</maxRunSpeed><minDistanceFromTovloToAlert>100</minDistanceFromTovloToAlert>"
                  "<maxDistanceFromTovloToAlert>150</maxDistanceFromTovloToAlert>"
                  "<AlertFetalProbability>20</AlertFetalProbability><AlertRunProbability>50</AlertRunProbability>"))};
        float m_savedMin = 0.0f;
        float m_savedMax = 0.0f;
    };
}

// Assigning state only records the request; Update runs the new state's Enter, so until then the
// old state and its animation stay in place.
TEST_F(WorkerBehaviour, AStateWrittenInAFrameIsEnteredAtTheNext)
{
    WorkerProbe w;
    Place(w, 0.0f);
    w.targetSpeed = 1.0f;
    w.state = Worker::STATE_FETAL;
    EXPECT_EQ(w.enteredState, Worker::STATE_WALK) << "nothing runs before the next update";
    EXPECT_TRUE(w.headSprite.IsPlayingAnim("walk"));
    Frame(w);
    EXPECT_EQ(w.enteredState, Worker::STATE_FETAL);
    EXPECT_TRUE(w.headSprite.IsPlayingAnim("fetal"));
    EXPECT_TRUE(w.bodySprite.IsPlayingAnim("fetal"));

    // The Enter of the death bounce still sees the state it leaves: from a trip it slides on
    // at its speed with rotation 90, from anything else it is launched.
    for (u8 from : {Worker::STATE_TRIP, Worker::STATE_FETAL})
    {
        // The 1.5 horizontal speed is what the trip case is expected to keep as its slide speed.
        WorkerProbe t;
        Place(t, 0.0f);
        t.In(from);
        t.velocity = _Vector2<float>(1.5f, 0.0f);
        t.state = Worker::STATE_DEATH_BOUNCE;
        Frame(t);
        if (from == Worker::STATE_TRIP)
        {
            EXPECT_FLOAT_EQ(t.rotation, 90.0f);
            EXPECT_FLOAT_EQ(t.rotationSpeed, 0.0f);
            EXPECT_FLOAT_EQ(t.velocity.y, 0.0f) << "no launch";
            EXPECT_TRUE(t.headSprite.IsPlayingAnim("death_slide_stomach") || t.headSprite.IsPlayingAnim("death_slide_face"));
        }
        else
        {
            EXPECT_GT(t.velocity.y, 3.0f) << "launched upwards";
            // The lower bound is MIN_ROTATION_SPEED 2 after one frame of the 0.9 spin friction;
            // SetUp's launch bounds of 5 to 6 leave room above 3 for a frame of gravity.
            EXPECT_GE(t.rotationSpeed, 2.0f * 0.9f);
        }
    }
}

// At 1/60 s and at 1/30 s the speed easing and the depth sway change by the same amount per
// update, while the distance moved scales with the frame time.
TEST_F(WorkerBehaviour, EasingAndSwayStepPerFrameWhileMotionFollowsTheFrameTime)
{
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f})
    {
        game_work.frameTime = dt;
        WorkerProbe w;
        Place(w, 0.0f);
        w.changesDepth = false;
        w.targetSpeed = 1.0f;
        w.velocity.x = 0.5f;
        Frame(w);
        // Easing toward the target of 1 adds 0.05 per update whatever dt is: 0.5 becomes 0.55.
        EXPECT_FLOAT_EQ(w.velocity.x, 0.55f) << dt;
        // Distance is velocity * 60 * dt, so 0.55 at 1/60 s and 1.1 at 1/30 s.
        EXPECT_NEAR(w.GetPosition().x, 0.55f * 60.0f * dt, 1e-5f) << dt;
        // Turning round uses the walk's reverse step.
        w.targetSpeed = -1.0f;
        Frame(w);
        // Against the current speed the step is 0.2: 0.55 falls to 0.35 in one update.
        EXPECT_FLOAT_EQ(w.velocity.x, 0.35f) << dt;

        WorkerProbe r;
        Place(r, 0.0f);
        r.In(Worker::STATE_RUN);
        r.changesDepth = true;
        // A sway step of 2 takes 358.5 past 360, and the angle wraps to 0.5.
        r.depthAngle = 358.5f;
        r.targetSpeed = -2.0f;
        Frame(r);
        EXPECT_FLOAT_EQ(r.depthAngle, 0.5f) << dt;
        // sin(0.5 degrees) is about 0.0087, so the depth is about 1.51; that falls in lane 1 and
        // gives priority 9 + 1.
        const float depth = (std::sin(MathHelper::DegreesToRads(0.5f)) + 1.0f) * 1.5f;
        EXPECT_NEAR(r.groundY, -120.0f - 4.0f * depth, 1e-4f) << dt;
        EXPECT_EQ(r.headSprite.GetDrawPriority(), 10) << "the middle lane";
        EXPECT_EQ(r.bodySprite.GetDrawPriority(), 10);
    }
}

// Covers a normal range, equal bounds and bounds in reverse order; a probability of 100 always
// fires and -1 never does, so each case tests exactly one of the two delays.
TEST_F(WorkerBehaviour, TripAndCoweringDelaysTakeWholeFramesAndSurviveEqualBounds)
{
    struct Case
    {
        s32 min, max;
    };
    const Case cases[] = {{30, 90}, {40, 40}, {50, 10}};
    for (const Case& c : cases)
        for (bool trip : {true, false})
        {
            Worker::BEHAVIOUR_PROBABILITIES& row = Worker::behaviourProbabilities[0];
            row.RunningTripProbability = trip ? 100 : -1;
            row.RunningFetalProbability = trip ? -1 : 100;
            row.RunningTripMinTime = row.RunningFetalMinTime = c.min;
            row.RunningTripMaxTime = row.RunningFetalMaxTime = c.max;
            WorkerProbe w;
            Place(w, 0.0f);
            w.state = Worker::STATE_RUN;
            // Replays the draws that Frame makes before the delay draw (one genrand_real1 and one
            // probability roll), then reseeds so the worker sees the same sequence.
            mt.init_genrand(77);
            mt.genrand_real1();
            MathHelper::RandomProbability();
            long frames = c.min;
            // The modulo is used only when max is above min: equal bounds would divide by zero,
            // and reversed bounds fall back to min, e.g. 50 frames for {50, 10}.
            if (c.max > c.min)
                frames += mt.genrand_int31() % (c.max - c.min);
            mt.init_genrand(77);
            Frame(w);
            // The delay in frames times 1/60 s, less the frame that Update has already counted
            // down; for {40, 40}, 40/60 - 1/60 = 0.65 s.
            const float expected = static_cast<float>(frames) * 0.016666668f - game_work.frameTime;
            EXPECT_NEAR(trip ? w.tripTimer : w.fetalTimer, expected, 1e-5f) << c.min << ".." << c.max;
            EXPECT_FLOAT_EQ(trip ? w.fetalTimer : w.tripTimer, 0.0f);
        }
}

TEST_F(WorkerBehaviour, ScaresFollowTheirBands)
{
    // The first draw p: an unforced scare runs for 0 to 33, cowers for 34 to 66 and shocks
    // for 67 to 100; a forced one always shocks, going back to what it did when a second
    // draw is above 20, else running.
    auto seedFor = [](long first, long second) {
        // Scans seeds for one whose first probability draw is first and whose second is second, or
        // any second when second is negative; 0 means none was found, and ASSERT_NE stops the
        // case.
        for (unsigned long seed = 1; seed < 2000000; ++seed)
        {
            mt.init_genrand(seed);
            if (MathHelper::RandomProbability() != first)
                continue;
            if (second < 0 || MathHelper::RandomProbability() == second)
                return seed;
        }
        return 0ul;
    };
    const u8 WALK = Worker::STATE_WALK, RUN = Worker::STATE_RUN, FETAL = Worker::STATE_FETAL;
    const u8 SHOCK = Worker::STATE_SHOCK;
    const struct
    {
        long first, second;
        bool force;
        u8 from, state, resume;
    } cases[] = {
        {0, -1, false, WALK, RUN, RUN},     {33, -1, false, WALK, RUN, RUN},      {34, -1, false, WALK, FETAL, RUN},
        {66, -1, false, RUN, FETAL, RUN},   {67, -1, false, WALK, SHOCK, RUN},    {99, -1, false, FETAL, SHOCK, RUN},
        {10, 20, true, WALK, SHOCK, RUN},   {10, 21, true, WALK, SHOCK, WALK},    {90, 99, true, FETAL, SHOCK, FETAL},
        {50, 0, true, RUN, SHOCK, RUN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second << (c.force ? " forced" : ""));
        const unsigned long seed = seedFor(c.first, c.second);
        ASSERT_NE(seed, 0ul);
        WorkerProbe w;
        Place(w, 0.0f);
        w.In(c.from);
        mt.init_genrand(seed);
        w.Scare(c.force);
        EXPECT_EQ(w.state, c.state);
        EXPECT_EQ(w.resumeState, c.resume);
    }
    // A scientist who is tripped, dying, fragged or frozen ignores even a forced scare, and his
    // resumeState is left as it was.
    for (u8 down : {Worker::STATE_TRIP, Worker::STATE_DEATH_BOUNCE, Worker::STATE_FRAG, Worker::STATE_KNOCK_DEATH,
                    Worker::STATE_FROZEN})
    {
        WorkerProbe w;
        Place(w, 0.0f);
        w.In(down);
        w.resumeState = Worker::STATE_WALK;
        w.Scare(true);
        EXPECT_EQ(w.state, down);
        EXPECT_EQ(w.resumeState, Worker::STATE_WALK);
    }
}

TEST_F(WorkerBehaviour, AShockFacesTheCharacterAndReturnsAfterItsTime)
{
    struct Case
    {
        u8 state;
        int frames;
    };
    // 1/3 s and 0.25 s of frames of 1/60 s.
    for (const Case c : {Case{Worker::STATE_SHOCK, 20}, Case{Worker::STATE_SHOCK_BURNING, 15}})
    {
        WorkerProbe w;
        Place(w, 100.0f);
        w.targetSpeed = 1.0f;
        w.isBurning = c.state == Worker::STATE_SHOCK_BURNING;
        w.resumeState = Worker::STATE_FETAL;
        w.state = c.state;
        Frame(w);
        // The first update jumps him 8 units above the floor at -120 and turns him to face the
        // character at x 0, i.e. leftwards from x 100.
        EXPECT_FLOAT_EQ(w.GetPosition().y, -112.0f) << "a jump";
        EXPECT_FLOAT_EQ(w.targetSpeed, -1.0f) << "turned to the character at 0";
        // After this loop c.frames - 1 updates have run and the shock still holds; two more bring
        // the total past its time, and he drops back to the floor in resumeState with the fire put
        // out.
        for (int i = 1; i < c.frames - 1; ++i)
            Frame(w);
        EXPECT_EQ(w.state, c.state);
        for (int i = 0; i < 2; ++i)
            Frame(w);
        EXPECT_EQ(w.state, Worker::STATE_FETAL);
        EXPECT_FLOAT_EQ(w.GetPosition().y, -120.0f);
        EXPECT_FALSE(w.isBurning);
    }
}

TEST_F(WorkerBehaviour, TheGateRuleLimitsOnlyItsFirstCaseTo32Units)
{
    struct Case
    {
        float x;
        float speed;
        bool reverses;
    };
    const float gate = 500.0f;
    // Moving left within 32 units to the right of the gate reverses (20 and 32 do, 33 does not);
    // the far-left walker heading right reverses at any distance, and the other directions are
    // left alone.
    const Case cases[] = {
        {gate + 20.0f, -1.0f, true},   {gate + 32.0f, -1.0f, true},   {gate + 33.0f, -1.0f, false},
        {gate - 200.0f, 1.0f, true},   {gate + 200.0f, -1.0f, false}, {gate + 20.0f, 1.0f, false},
        {gate - 20.0f, -1.0f, false},
    };
    for (const Case& c : cases)
    {
        WorkerProbe w;
        Place(w, c.x);
        w.targetSpeed = c.speed;
        w.GateRule(gate);
        EXPECT_FLOAT_EQ(w.targetSpeed, c.reverses ? -c.speed : c.speed) << c.x - gate << " " << c.speed;
    }
}

TEST_F(WorkerBehaviour, AtTheLeftLimitWalkersTurnAndRunnersCower)
{
    m_scene.level.SetOffset(_Vector2<float>(-100.0f, 0.0f));
    // The left limit is the level's x offset minus 328, here -428, so -429 is just past it.
    const float limit = -100.0f - 328.0f;
    WorkerProbe walker;
    Place(walker, limit - 1.0f);
    walker.targetSpeed = -1.0f;
    walker.velocity.x = -1.0f;
    Frame(walker);
    EXPECT_FLOAT_EQ(walker.targetSpeed, 1.0f);
    EXPECT_EQ(walker.state, Worker::STATE_WALK);

    WorkerProbe runner;
    Place(runner, limit - 1.0f);
    runner.In(Worker::STATE_RUN);
    runner.changesDepth = false;
    // The character stands to the right, so the runner keeps running left.
    game_work.pPlayer = nullptr;
    runner.SetPosition(_Vector2<float>(limit - 1.0f, -120.0f));
    runner.targetSpeed = -2.0f;
    runner.velocity.x = -2.0f;
    Frame(runner);
    EXPECT_EQ(runner.state, Worker::STATE_FETAL);
}

TEST_F(WorkerBehaviour, ADeathBounceComesToRestByItsAngle)
{
    struct Case
    {
        float rotation;
        const char* anim;
        float rests;
    };
    // Below 180 degrees the body rests at 90 (45 and 90 on the stomach, 135 on the face); at 180
    // and above, or at 0, it rests at 270, on the back or the feet.
    const Case cases[] = {{45.0f, "death_slide_stomach", 90.0f}, {90.0f, "death_slide_stomach", 90.0f},
                          {135.0f, "death_slide_face", 90.0f},   {200.0f, "death_slide_back", 270.0f},
                          {0.0f, "death_slide_feet", 270.0f},    {300.0f, "death_slide_feet", 270.0f}};
    for (const Case& c : cases)
        for (u8 s : {Worker::STATE_DEATH_BOUNCE, Worker::STATE_KNOCK_DEATH})
        {
            WorkerProbe w;
            Place(w, 0.0f);
            w.In(s);
            w.rotation = c.rotation;
            w.rotationSpeed = 0.0f;
            // A landing whose rebound is below the least bounce.
            w.velocity = _Vector2<float>(2.0f, -1.0f);
            Frame(w);
            EXPECT_TRUE(w.headSprite.IsPlayingAnim(c.anim)) << c.rotation;
            EXPECT_FLOAT_EQ(w.rotation, c.rests) << c.rotation;
            EXPECT_FLOAT_EQ(w.velocity.y, 0.0f);
            EXPECT_FLOAT_EQ(w.rotationSpeed, 0.0f);
            EXPECT_FLOAT_EQ(w.GetPosition().y, -120.0f);
            // Only the landing's ground friction acts on the horizontal speed: 2 * 0.9 = 1.8.
            EXPECT_FLOAT_EQ(w.velocity.x, 2.0f * 0.9f) << "ground friction";
        }
    // A harder landing bounces.
    WorkerProbe w;
    Place(w, 0.0f);
    w.In(Worker::STATE_DEATH_BOUNCE);
    // A fall at -6 with a dampening of 0.5 rebounds at about 3, above DeathBounce_Min_Velocity 1,
    // so he bounces and spins instead of resting.
    w.velocity = _Vector2<float>(0.0f, -6.0f);
    Frame(w);
    EXPECT_GT(w.velocity.y, 1.0f);
    EXPECT_GT(w.rotationSpeed, 0.0f);
}

TEST_F(WorkerBehaviour, DeathAnglesWrapBy361Once)
{
    struct Case
    {
        float rotation, speed, wrapped;
    };
    // The spin first loses its friction share: x 0.9 a frame.
    const Case cases[] = {{350.0f, 20.0f, 350.0f + 18.0f - 361.0f},
                          {10.0f, -20.0f, 10.0f - 18.0f + 361.0f},
                          {100.0f, 10.0f, 109.0f}};
    for (const Case& c : cases)
    {
        WorkerProbe w;
        Place(w, 0.0f);
        w.In(Worker::STATE_DEATH_BOUNCE);
        // At y 50 he is well above the floor, so there is no landing and only the spin and the
        // wrap act.
        w.SetPosition(_Vector2<float>(0.0f, 50.0f));
        w.rotation = c.rotation;
        w.rotationSpeed = c.speed;
        Frame(w);
        EXPECT_NEAR(w.rotation, c.wrapped, 1e-3f) << c.rotation;
    }
}

TEST_F(WorkerBehaviour, KillSendsTheScientistFlyingAwayFromTheCharacter)
{
    for (float x : {-50.0f, 50.0f})
    {
        WorkerProbe w;
        Place(w, x);
        // Kill only writes the state; the bounce's Enter runs at the next update, which launches
        // him with an x speed of the same sign as his position, away from x 0.
        w.Kill();
        EXPECT_TRUE(w.isKilled);
        EXPECT_FALSE(w.ShouldDestroy()) << "removed only once off screen";
        EXPECT_EQ(w.state, Worker::STATE_DEATH_BOUNCE);
        Frame(w);
        EXPECT_EQ(w.enteredState, Worker::STATE_DEATH_BOUNCE);
        EXPECT_GT(w.velocity.x * x, 0.0f) << x;
        // A second Kill on an already killed scientist leaves the death bounce in place.
        w.Kill();
        EXPECT_EQ(w.state, Worker::STATE_DEATH_BOUNCE);
    }
}

TEST_F(WorkerBehaviour, TripHopsOnlyFromTheFloorAndNotInTheClothingBurst)
{
    struct Case
    {
        u8 state;
        float y;
        float vy;
    };
    // Only a walker or runner standing on the floor hops up at 2; at y -100 he is already off the
    // floor, and in STATE_FRAG Trip is ignored; no case changes the state.
    const Case cases[] = {{Worker::STATE_WALK, -120.0f, 2.0f},
                          {Worker::STATE_RUN, -120.0f, 2.0f},
                          {Worker::STATE_WALK, -100.0f, 0.0f},
                          {Worker::STATE_FRAG, -120.0f, 0.0f}};
    for (const Case& c : cases)
    {
        WorkerProbe w;
        Place(w, 0.0f);
        w.In(c.state);
        w.SetPosition(_Vector2<float>(0.0f, c.y));
        w.Trip();
        EXPECT_FLOAT_EQ(w.velocity.y, c.vy);
        EXPECT_EQ(w.state, c.state);
    }
}

TEST_F(WorkerBehaviour, RemovalHappensOnlyOffScreen)
{
    struct Case
    {
        float x;
        u8 state;
        float vx;
        bool killed;
        bool onScreen;
        bool removed;
    };
    // The screen edge lies between 304 and 305 units from 0. Off screen a walker or a runner
    // heading outward is removed, a cowering scientist is kept unless killed, and a runner heading
    // back in is kept.
    const Case cases[] = {
        {-305.0f, Worker::STATE_WALK, 0.5f, false, false, true},
        {-304.0f, Worker::STATE_WALK, 0.5f, false, true, false},
        {305.0f, Worker::STATE_FETAL, 0.0f, false, false, false},
        {305.0f, Worker::STATE_RUN, 2.0f, false, false, true},
        {305.0f, Worker::STATE_RUN, -2.0f, false, false, false},
        {305.0f, Worker::STATE_FETAL, 0.0f, true, false, true},
        {0.0f, Worker::STATE_FETAL, 0.0f, true, true, false},
    };
    for (const Case& c : cases)
    {
        WorkerProbe w;
        Place(w, c.x);
        w.In(c.state);
        w.isKilled = c.killed;
        w.velocity.x = c.vx;
        w.targetSpeed = c.vx;
        // A zero frame time keeps the update from moving him off the case's x before the screen
        // check.
        game_work.frameTime = 0.0f;
        Frame(w);
        game_work.frameTime = 1.0f / 60.0f;
        EXPECT_EQ(w.IsOnScreen(), c.onScreen) << c.x << " state " << int(c.state);
        EXPECT_EQ(w.ShouldDestroy(), c.removed) << c.x << " state " << int(c.state);
    }
}
