// The boost ring generator: its tuning file, the shipped token's animations, the timing of
// its shots with the built-in values, a ring count of 1 or less, the early aborts (and none
// during a shot's anticipation), the fly-out's length and direction, the trail highlight,
// the looping sound, the warning, a manager without room, and the 64 + 16-byte record
// with a phase it has no handler for.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/BoostRing.h"
#include "Game/Actors/BoostRingGenerator.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/VehicleSupport.h"

namespace
{
    // Path of the tuning file. SetUp and TearDown remove it, so LoadContent falls back to the
    // built-in values unless a test writes the file first.
    const char* const GEN_TEST_FILE = "xml/boostrings.xml";

    // Adds setters that force the player states the generator reacts to: a death bounce, riding a
    // vehicle and a head-start boost.
    class GenFlyer : public SceneFlyer
    {
    public:
        // Sets the current and previous state alike. It also records the velocity that the death
        // drift is measured against: with the level at 400, Die(700) is expected to move the drift
        // by (700 - 400) / 60 = 5 per frame.
        void Die(float velocityAtDeath)
        {
            m_state = m_prevState = STATE_DEATH_BOUNCE;
            m_levelVelocityAtTimeOfDeath = velocityAtDeath;
        }
        // Null detaches the vehicle. Tests detach before the local SupportVehicle goes out of
        // scope and before the flyer is reset.
        void Ride(Vehicle* vehicle) { m_vehicle = vehicle; }
        // Puts the player in the boost state and sets bit 0 of the power-up flags. The head-start
        // test expects this to remove a generator that is still flying in.
        void HeadStart()
        {
            m_state = m_prevState = STATE_BOOST;
            m_powerupFlags |= 1u;
        }
    };

    // The tuning values a test may change, put back afterwards.
    struct GenTuning
    {
        // Each field is initialised from Settings when the fixture is built, before SetUp changes
        // the velocities. Restore therefore puts back the values from before the test.
        float prob = Settings::BOOST_RING_PROB, minAmp = Settings::BOOST_RING_CURVE_MIN_AMP,
              maxAmp = Settings::BOOST_RING_CURVE_MAX_AMP, minFreq = Settings::BOOST_RING_CURVE_MIN_FREQ,
              maxFreq = Settings::BOOST_RING_CURVE_MAX_FREQ, between = Settings::BOOST_RING_TIME_BETWEEN_SPAWNING,
              anticipation = Settings::BOOST_RING_SPAWN_ANTICIPATION, cooldown = Settings::BOOST_RING_SPAWN_COOLDOWN,
              minDist = Settings::BOOST_RING_MIN_SPAWN_DIST, maxDist = Settings::BOOST_RING_MAX_SPAWN_DIST,
              time = Settings::BOOST_RING_BOOST_TIME, speed = Settings::BOOST_RING_BOOST_SPEED,
              immune = Settings::BOOST_RING_BOOST_IMMUNE_TIME, start = Settings::START_VELOCITY,
              end = Settings::END_VELOCITY;
        s32 rings = Settings::BOOST_RING_NUM_RINGS_TO_SPAWN;

        // Writes every snapshot back. The tuning-file test also calls it mid-test, so the shipped
        // file is read over built-in values rather than over the first file's leftovers.
        void Restore() const
        {
            Settings::BOOST_RING_PROB = prob;
            Settings::BOOST_RING_CURVE_MIN_AMP = minAmp;
            Settings::BOOST_RING_CURVE_MAX_AMP = maxAmp;
            Settings::BOOST_RING_CURVE_MIN_FREQ = minFreq;
            Settings::BOOST_RING_CURVE_MAX_FREQ = maxFreq;
            Settings::BOOST_RING_TIME_BETWEEN_SPAWNING = between;
            Settings::BOOST_RING_SPAWN_ANTICIPATION = anticipation;
            Settings::BOOST_RING_SPAWN_COOLDOWN = cooldown;
            Settings::BOOST_RING_MIN_SPAWN_DIST = minDist;
            Settings::BOOST_RING_MAX_SPAWN_DIST = maxDist;
            Settings::BOOST_RING_BOOST_TIME = time;
            Settings::BOOST_RING_BOOST_SPEED = speed;
            Settings::BOOST_RING_BOOST_IMMUNE_TIME = immune;
            Settings::START_VELOCITY = start;
            Settings::END_VELOCITY = end;
            Settings::BOOST_RING_NUM_RINGS_TO_SPAWN = rings;
        }
    };

    // Reads a file of the asset pack as raw bytes. A missing file yields an empty string, which
    // SetUp rejects.
    std::string GenShipped(const std::string& rel)
    {
        std::ifstream in(TestFiles::AssetPack() + "/" + rel, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    class BoostRingGeneratorTest : public ::testing::Test
    {
    protected:
        // Installs a sound table whose validity the loop-sound test can check. Copies the shipped
        // sprite files onto textures of their sizes and loads the content without a tuning file.
        // Sets current = start = 400 and end = 800, so the turn-out factor is (800 / 400 - 1) x
        // 0.4 + 1 = 1.4, and places the player at (-150, 900).
        void SetUp() override
        {
            // The previous sound object is deleted before it is replaced, so each SetUp leaves
            // exactly one.
            delete game_work.pSound;
            game_work.pSound = new GameSound(SpriteTest::NumberedSoundTable());
            // The shipped token and warning, on textures of their sizes.
            for (const char* name : {"textures/powerups/boost/boosttoken.xml", "textures/powerups/boost/boostwarning.xml",
                                     "textures/powerups/boost/boostring.xml"})
            {
                const std::string text = GenShipped(name);
                ASSERT_FALSE(text.empty()) << name;
                SpriteTest::WriteAsset(name, text);
            }
            m_textures = {SpriteTest::RegisterTexture("textures/powerups/boost/boosttoken.tex", 128, 128),
                          SpriteTest::RegisterTexture("textures/powerups/boost/boostwarning.tex", 64, 32),
                          SpriteTest::RegisterTexture("textures/powerups/boost/boostring.tex", 128, 32)};
            // Removing any leftover tuning file before LoadContent makes the built-in values the
            // starting point of every test.
            SpriteTest::RemoveAsset(GEN_TEST_FILE);
            BoostRingGenerator::LoadContent();
            BoostRing::LoadContent();
            Settings::CURRENT_LEVEL_VELOCITY = 400.0f;
            Settings::START_VELOCITY = 400.0f;
            Settings::END_VELOCITY = 800.0f;
            m_flyer.reset(new GenFlyer());
            m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
            // The generator finds the player through game_work.pPlayer, so the flyer must be set
            // there before Make.
            game_work.pPlayer = m_flyer.get();
        }
        // Clears the actors first, so no generator outlives the player it reads. Then the vehicle
        // is detached and the global pointers are nulled before the flyer is freed. Last, the
        // content is unloaded, the tuning restored and the level's speed increase and ring-boost
        // flag cleared.
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            m_flyer->Ride(nullptr);
            game_work.pPlayer = nullptr;
            game_work.pTaskManager = nullptr;
            m_flyer.reset();
            BoostRingGenerator::UnloadContent();
            BoostRing::UnloadContent();
            SpriteTest::RemoveAsset(GEN_TEST_FILE);
            m_tuning.Restore();
            Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
            m_scene.level.IncreaseSpeed(0.0f, true);
            m_scene.level.boostRingBoost = false;
        }

        // Seeds the shared twister so the generator's random values repeat from run to run. Actor
        // type 33 is cast to the generator, so that type must keep creating one.
        BoostRingGenerator* Make(u32 seed = 5)
        {
            MathHelper::mt.init_genrand(seed);
            BoostRingGenerator* g = static_cast<BoostRingGenerator*>(ActorManager::Instance()->Create(33));
            EXPECT_NE(g, nullptr);
            g->Init(nullptr);
            return g;
        }

        // Stops as soon as the actor is flagged for destruction, so a removed actor is never
        // updated again.
        static void Step(Actor* actor, int updates)
        {
            for (int i = 0; i < updates && !actor->ShouldDestroy(); ++i)
                actor->Update(*Game::GetInstance());
        }

        // Updates until the phase is reached; the frames it took, or -1.
        static int StepUntilPhase(BoostRingGenerator* g, u8 phase, int most = 2000)
        {
            // Counts updates from 1. A return of 1 means the first update already reached the
            // phase.
            for (int i = 1; i <= most; ++i)
            {
                g->Update(*Game::GetInstance());
                if (g->GetPhase() == phase)
                    return i;
            }
            return -1;
        }

        // Built with the fixture, before SetUp runs, so TearDown can restore the pre-test tuning.
        GenTuning m_tuning;
        ActorScene m_scene;
        // Holds the registered textures for the fixture's lifetime. The content loaded in SetUp
        // draws on them.
        std::vector<Ombrel::Texture2DPtr> m_textures;
        // Owns the player that game_work.pPlayer points at. Tests that kill or mount it replace it
        // with a fresh one.
        std::unique_ptr<GenFlyer> m_flyer;
    };
}

TEST_F(BoostRingGeneratorTest, TheTuningFileSetsWhatItHoldsAndKeepsTheRest)
{
    // The boost_ring_file element is nested two levels down. It holds a valued probability, an
    // unrelated element, a valueless probability, two generator elements with one non-numeric
    // attribute, and a boost element with a non-numeric attribute.
    SpriteTest::WriteAsset(GEN_TEST_FILE,
                           "<r><x><boost_ring_file><probability value='0.5'/><other/><probability/>"
                           "<generator CURVE_MIN_AMPLITUDE='10' CURVE_MAX_FREQ='x' NUMBER_OF_RINGS_TO_SPAWN='5'"
                           " SPAWN_COOLDOWN='0.25' MAX_SPAWN_DIST='900'/>"
                           "<generator CURVE_MAX_AMPLITUDE='99'/>"
                           "<boost BOOST_SPEED='650' BOOST_IMMUNE_TIME='nope'/></boost_ring_file></x></r>");
    BoostRingGenerator::LoadContent();
    // The later, valueless probability element overrides the earlier 0.5, so the last probability
    // element read decides the value.
    EXPECT_EQ(Settings::BOOST_RING_PROB, 0.0f) << "a probability without a value sets 0";
    EXPECT_EQ(Settings::BOOST_RING_CURVE_MIN_AMP, 10.0f);
    // The second generator's 99 is ignored, and 64 is the built-in maximum amplitude.
    EXPECT_EQ(Settings::BOOST_RING_CURVE_MAX_AMP, 64.0f) << "only the first generator counts";
    // 'x' is not a number, so the built-in 2.5 stays.
    EXPECT_EQ(Settings::BOOST_RING_CURVE_MAX_FREQ, 2.5f);
    EXPECT_EQ(Settings::BOOST_RING_NUM_RINGS_TO_SPAWN, 5);
    EXPECT_EQ(Settings::BOOST_RING_SPAWN_COOLDOWN, 0.25f);
    EXPECT_EQ(Settings::BOOST_RING_MAX_SPAWN_DIST, 900.0f);
    // Attributes the file does not name keep their built-in values, here 300 and later 0.5.
    EXPECT_EQ(Settings::BOOST_RING_MIN_SPAWN_DIST, 300.0f);
    EXPECT_EQ(Settings::BOOST_RING_BOOST_SPEED, 650.0f);
    // 'nope' leaves the built-in immune time of 0.65.
    EXPECT_EQ(Settings::BOOST_RING_BOOST_IMMUNE_TIME, 0.65f);
    EXPECT_EQ(Settings::BOOST_RING_BOOST_TIME, 0.5f);

    // The shipped file holds the built-in values.
    m_tuning.Restore();
    // The shipped tuning file is copied in as the test file, so the values below come from it.
    SpriteTest::WriteAsset(GEN_TEST_FILE, GenShipped(GEN_TEST_FILE));
    BoostRingGenerator::LoadContent();
    EXPECT_EQ(Settings::BOOST_RING_PROB, 1.0f);
    EXPECT_EQ(Settings::BOOST_RING_SPAWN_ANTICIPATION, 1.5f);
    EXPECT_EQ(Settings::BOOST_RING_TIME_BETWEEN_SPAWNING, 1.0f);
    EXPECT_EQ(Settings::BOOST_RING_NUM_RINGS_TO_SPAWN, 3);
    EXPECT_EQ(Settings::BOOST_RING_BOOST_SPEED, 500.0f);
}

TEST_F(BoostRingGeneratorTest, TheShippedTokenLoopsItsFlightAndEndsItsOtherAnimations)
{
    SpriteFile token;
    // The token plays from the generator's shared sprite data.
    token.Init(&BoostRingGenerator::s_sprite);
    struct Case
    {
        const char* name;
        bool loops;
    } const cases[] = {{"fly", true}, {"turnIn", false}, {"shoot", false}, {"cool", false}, {"turnOut", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        token.PlayAnim(Ombrel::AsciiString(c.name), 0);
        ASSERT_TRUE(token.IsPlayingAnim(Ombrel::AsciiString(c.name))) << "the animation exists";
        // 600 updates of 1/60 s give ten seconds. Only a looping animation is still playing after
        // that.
        for (int i = 0; i < 600; ++i)
            token.Update(1.0f / 60.0f);
        EXPECT_EQ(token.IsAnimating(), c.loops);
    }
    SpriteFile warning;
    // The warning comes from the generator's second, effect sprite rather than the token.
    warning.Init(&BoostRingGenerator::s_effectSprite);
    warning.PlayAnim(Ombrel::AsciiString("warning"), 0);
    EXPECT_TRUE(warning.IsPlayingAnim(Ombrel::AsciiString("warning")));
    token.Destroy();
    warning.Destroy();
}

TEST_F(BoostRingGeneratorTest, WithTheBuiltInValuesThreeRingsComeOneAndAHalfSecondsInAndTwoAndAHalfApart)
{
    BoostRingGenerator* g = Make();
    // A new generator starts in the warning phase, off the left edge beyond the -240 screen edge.
    EXPECT_EQ(g->GetPhase(), BoostRingGenerator::BOOST_GEN_WARNING);
    EXPECT_LT(g->GetPosition().x, -240.0f) << "off the left edge";
    const int warning = StepUntilPhase(g, BoostRingGenerator::BOOST_GEN_TRANS_IN);
    // 121 updates: two seconds at 60 per second, plus the update on which the phase changes.
    EXPECT_NEAR(warning, 121, 1) << "two seconds of warning";
    const int flyIn = StepUntilPhase(g, BoostRingGenerator::BOOST_GEN_ACTIVE);
    EXPECT_GE(flyIn, 180) << "at least three seconds";
    EXPECT_LE(flyIn, 182);

    std::vector<int> shots;
    int frame = 0;
    // Compares the ring count before and after each update to record the frame of each shot. It
    // stops once the phase leaves ACTIVE, which happens after the last shot.
    while (!g->ShouldDestroy() && frame < 2000)
    {
        const size_t before = LiveActors(34).size();
        g->Update(*Game::GetInstance());
        ++frame;
        if (LiveActors(34).size() > before)
            shots.push_back(frame);
        if (g->GetPhase() != BoostRingGenerator::BOOST_GEN_ACTIVE)
            break;
    }
    ASSERT_EQ(shots.size(), 3u);
    // 91 frames is the 1.5 s anticipation of the first shot. Each later shot follows 1 s between
    // spawns plus the 1.5 s anticipation, so 60 + 90 = 150 frames apart, plus one.
    EXPECT_NEAR(shots[0], 91, 1);
    EXPECT_NEAR(shots[1] - shots[0], 151, 1);
    EXPECT_NEAR(shots[2] - shots[1], 151, 1);
    EXPECT_EQ(g->GetPhase(), BoostRingGenerator::BOOST_GEN_TRANS_OUT);
    EXPECT_EQ(g->GetRingsLeft(), 0);
    // The rings leave from under the token, in level space.
    const Actor* ring = LiveActors(34).back();
    // The ring's screen x plus the level's scroll offset gives level space. There it should lie
    // within 64 of the generator's anchor.
    EXPECT_NEAR(ring->GetPosition().x + m_scene.level.GetOffset().x, g->GetAnchorX(), 64.0f);

    // The fly-out: to the left, 4 x the turn-out factor ((800 / 400 - 1) x 0.4 + 1 = 1.4).
    EXPECT_FLOAT_EQ(g->GetTurnOutFactor(), 1.4f);
    int out = 0;
    while (!g->ShouldDestroy() && out < 2000)
    {
        g->Update(*Game::GetInstance());
        ++out;
    }
    // The fly-out takes 4 s x 1.4 = 5.6 s, so 5.6 x 60 = 336 updates.
    EXPECT_NEAR(out, 336, 2);
    EXPECT_LT(g->GetPosition().x, -240.0f);
}

TEST_F(BoostRingGeneratorTest, ARingCountOfOneOrLessFiresOneRing)
{
    // 1 gives one ring, 0 and -3 also give one, and 2 gives two. Each case clears the manager so
    // its rings are counted alone.
    for (s32 count : {1, 0, -3, 2})
    {
        SCOPED_TRACE(count);
        Settings::BOOST_RING_NUM_RINGS_TO_SPAWN = count;
        BoostRingGenerator* g = Make();
        // 2000 updates are enough for the whole warning, fly-in, shots and fly-out. Step stops
        // early once the generator is destroyed.
        Step(g, 2000);
        EXPECT_EQ(LiveActors(34).size(), count >= 1 ? static_cast<size_t>(count) : 1u);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(BoostRingGeneratorTest, AVehicleADeathOrAForeignBoostAbortsItARingBoostDoesNot)
{
    SupportVehicle vehicle;
    enum
    {
        RIDE,
        DIE,
        HEADSTART_SPEED,
        RING_BOOST
    };
    struct Case
    {
        const char* what;
        int cause;
        u8 phase;
    } const cases[] = {{"vehicle", RIDE, BoostRingGenerator::BOOST_GEN_TRANS_OUT},
                       {"death", DIE, BoostRingGenerator::BOOST_GEN_TRANS_OUT_DEAD},
                       {"a boost not a ring's", HEADSTART_SPEED, BoostRingGenerator::BOOST_GEN_TRANS_OUT},
                       {"a ring's boost", RING_BOOST, BoostRingGenerator::BOOST_GEN_ACTIVE}};
    // Each case reaches ACTIVE, applies the cause 30 frames into the 90-frame anticipation and
    // checks nothing changes for 30 frames. It then checks the outcome 40 frames later, after the
    // shot at frame 90.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BoostRingGenerator* g = Make();
        ASSERT_GT(StepUntilPhase(g, BoostRingGenerator::BOOST_GEN_ACTIVE), 0);
        // The first shot's anticipation: no abort check until the shot.
        Step(g, 30);
        switch (c.cause)
        {
        case RIDE:
            m_flyer->Ride(&vehicle);
            break;
        case DIE:
            m_flyer->Die(0.0f);
            break;
        case HEADSTART_SPEED:
            // A speed increase without the ring-boost flag counts as a boost that is not a ring's,
            // so it aborts the generator.
            m_scene.level.IncreaseSpeed(300.0f, true);
            break;
        default:
            // The same increase flagged as a ring's boost leaves the generator active, and its one
            // ring is fired.
            m_scene.level.IncreaseSpeed(300.0f, true);
            m_scene.level.boostRingBoost = true;
            break;
        }
        Step(g, 30);
        EXPECT_EQ(g->GetPhase(), BoostRingGenerator::BOOST_GEN_ACTIVE) << "still anticipating";
        Step(g, 40);
        EXPECT_EQ(g->GetPhase(), c.phase);
        // An abort at the moment of the shot fires nothing.
        EXPECT_EQ(LiveActors(34).size(), c.cause == RING_BOOST ? 1u : 0u);
        if (c.phase != BoostRingGenerator::BOOST_GEN_ACTIVE)
        {
            // About ten frames have passed since the shot at frame 90, so a timer below 0.25 s
            // shows the fly-out timer began at zero.
            EXPECT_LT(g->GetPhaseTimer(), 0.25f) << "the fly-out started from 0 at the shot";
            const float x0 = g->GetPosition().x;
            Step(g, 60);
            // A death sends the generator off to the right, and the other aborts send it to the
            // left.
            if (c.phase == BoostRingGenerator::BOOST_GEN_TRANS_OUT_DEAD)
                EXPECT_GT(g->GetPosition().x, x0) << "off to the right";
            else
                EXPECT_LT(g->GetPosition().x, x0) << "off to the left";
        }
        // Resets everything a case changed: the vehicle, the actors, a new live flyer, and the
        // level's speed and boost flag. The next case then starts clean.
        m_flyer->Ride(nullptr);
        ActorManager::Instance()->Clear();
        m_flyer.reset(new GenFlyer());
        m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
        game_work.pPlayer = m_flyer.get();
        m_scene.level.IncreaseSpeed(0.0f, true);
        m_scene.level.boostRingBoost = false;
    }

    // During the warning a rider makes it vanish without flying in.
    BoostRingGenerator* g = Make();
    // Ten frames in, the generator is still warning. Mounting then removes it on the next update,
    // without a fly-in.
    Step(g, 10);
    m_flyer->Ride(&vehicle);
    Step(g, 1);
    EXPECT_TRUE(g->ShouldDestroy());
    m_flyer->Ride(nullptr);
}

// 200 with start 400 expects 1.4, the same as 400, so a current velocity below the start counts as
// the start. With both at 0 the divisor counts as 1, so an end of 800 gives (800 - 1) x 0.4 + 1,
// and an end of 0 gives (0 - 1) x 0.4 + 1 = 0.6.
TEST_F(BoostRingGeneratorTest, TheTurnOutFactorNeverDividesByZero)
{
    struct Case
    {
        float current, start, end, factor;
    } const cases[] = {{400.0f, 400.0f, 800.0f, 1.4f},
                       {800.0f, 400.0f, 800.0f, 1.0f},
                       {200.0f, 400.0f, 800.0f, 1.4f},
                       {0.0f, 0.0f, 800.0f, (800.0f - 1.0f) * 0.4f + 1.0f},
                       {0.0f, 0.0f, 0.0f, 0.6f}};
    SupportVehicle vehicle;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.current);
        SCOPED_TRACE(c.end);
        Settings::CURRENT_LEVEL_VELOCITY = c.current;
        Settings::START_VELOCITY = c.start;
        Settings::END_VELOCITY = c.end;
        BoostRingGenerator* g = Make();
        ASSERT_GT(StepUntilPhase(g, BoostRingGenerator::BOOST_GEN_ACTIVE), 0);
        m_flyer->Ride(&vehicle);
        // The abort comes at the moment of the first shot.
        Step(g, 100);
        ASSERT_EQ(g->GetPhase(), BoostRingGenerator::BOOST_GEN_TRANS_OUT);
        EXPECT_FLOAT_EQ(g->GetTurnOutFactor(), c.factor);
        // With a zero velocity the fly-out must still move the token by a finite amount.
        EXPECT_TRUE(std::isfinite(g->GetPosition().x));
        m_flyer->Ride(nullptr);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(BoostRingGeneratorTest, TheTrailWhitensOverTheAnticipationAndFadesOnTheWayOut)
{
    BoostRingGenerator* g = Make();
    ASSERT_GT(StepUntilPhase(g, BoostRingGenerator::BOOST_GEN_ACTIVE), 0);
    // On entering ACTIVE, the trail still has its original head colour.
    EXPECT_EQ(g->GetTrail().GetStartColour(), BoostRingPolyTrail::GetOriginalStartColour());
    // 45 of the 90 anticipation frames, so the whitening is half done: r goes from 123 toward 255
    // and alpha from 128 toward 255.
    Step(g, 45);
    // Half the anticipation: half-way from the default head colour to white.
    const Colour half = g->GetTrail().GetStartColour();
    EXPECT_NEAR(half.r, 123 + (255 - 123) * 0.5f, 3.0f);
    EXPECT_NEAR(half.a, 128 + (255 - 128) * 0.5f, 3.0f);
    EXPECT_EQ(g->GetTrail().GetEndColour(), BoostRingPolyTrail::GetOriginalEndColour());
    // Past frame 90 the shot has come. The head is white and the middle takes the original head
    // colour.
    Step(g, 50);
    EXPECT_EQ(g->GetTrail().GetStartColour(), Colour(255, 255, 255, 255)) << "white from the shot";
    EXPECT_EQ(g->GetTrail().GetMidColour(), BoostRingPolyTrail::GetOriginalStartColour());

    // Amounts outside 0 to 1 are clamped: -2 gives the original head and 7 gives full white.
    g->UpdatePolyTrailHighlight(-2.0f);
    EXPECT_EQ(g->GetTrail().GetStartColour(), BoostRingPolyTrail::GetOriginalStartColour());
    g->UpdatePolyTrailHighlight(7.0f);
    EXPECT_EQ(g->GetTrail().GetStartColour(), Colour(255, 255, 255, 255));
}

TEST_F(BoostRingGeneratorTest, TheWarningFadesInAtTheLeftEdgeWithTheLoopAndTheLoopStopsOutsideTheRun)
{
    TaskManager tasks;
    // The generator reads the current task through game_work.pTaskManager. SwitchUpdate applies
    // the task set, and the result is checked before going on.
    game_work.pTaskManager = &tasks;
    tasks.SetTask(2);
    tasks.SwitchUpdate(*Game::GetInstance());
    ASSERT_EQ(tasks.GetTask(), 2);
    BoostRingGenerator* g = Make();
    // Drains the effects started before this point, so they do not count toward what follows.
    SpriteTest::GameParts::TakeStartedEffects();
    // 12 frames are 0.2 s, half the 0.4 s fade-in of the warning.
    Step(g, 12);
    ASSERT_NE(g->GetLoopSound(), nullptr);
    EXPECT_TRUE(game_work.pSound->IsValid(g->GetLoopSound(), BoostRingGenerator::SFX_LOOP));
    game_work.pBatch->Begin();
    g->Draw(*Game::GetInstance());
    // During the warning only the warning quad is drawn. It sits 16 units right of the -240 left
    // edge at alpha 0.5 x 255, and no token quad is drawn.
    const List<QuadBatchEntry*>& quads = game_work.pBatch->Quads(BoostRingGenerator::WARNING_LAYER);
    ASSERT_EQ(quads.Size(), 1u);
    const QuadBatchEntry* warning = *quads.Begin();
    EXPECT_FLOAT_EQ(warning->position.x, -240.0f + 16.0f);
    EXPECT_EQ(Colour(warning->colour).a, static_cast<u8>(0.5f * 255.0f)) << "0.2 of 0.4 seconds";
    EXPECT_TRUE(game_work.pBatch->Quads(BoostRingGenerator::TOKEN_LAYER).Size() == 0u);

    // After task 6 is applied, one update is expected to release the looping sound and null its
    // handle.
    tasks.SetTask(6);
    tasks.SwitchUpdate(*Game::GetInstance());
    Step(g, 1);
    EXPECT_EQ(g->GetLoopSound(), nullptr) << "released outside the run";
    // The task manager is a local, so the global pointer is cleared before it goes out of scope.
    game_work.pTaskManager = nullptr;
}

TEST_F(BoostRingGeneratorTest, WithoutRoomForARingTheGeneratorGoesOnAndLeaves)
{
    BoostRingGenerator* g = Make();
    ASSERT_GT(StepUntilPhase(g, BoostRingGenerator::BOOST_GEN_ACTIVE), 0);
    std::vector<SupportActor*> filled;
    // Adds support actors while the loop condition gets one back, leaving the manager no room for
    // a ring.
    while (SupportActor* more = new SupportActor(3))
        filled.push_back(more);
    // With no room, each shot creates no ring, yet the generator still runs through to its own
    // removal.
    Step(g, 2000);
    EXPECT_TRUE(g->ShouldDestroy());
    EXPECT_TRUE(LiveActors(34).empty());
    // The filler actors were made with new here and are deleted here, after the check.
    for (SupportActor* a : filled)
        delete a;
}

TEST_F(BoostRingGeneratorTest, TheRecordIsSixtyFourBytesThenTheTokensSixteenAndAnUnknownPhaseIsRefused)
{
    BoostRingGenerator* g = Make();
    ASSERT_GT(StepUntilPhase(g, BoostRingGenerator::BOOST_GEN_ACTIVE), 0);
    // 20 frames into ACTIVE, inside the first anticipation, so no ring has fired and three are
    // left.
    Step(g, 20);
    ASSERT_TRUE(SpriteTest::SaveRecord("gen.bin", *g));
    Ombrel::File in("gen.bin", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(in.Open(nullptr));
    // The file is the 64-byte generator record followed by 16 bytes of token sprite state.
    std::vector<u8> bytes(BoostRingGenerator::RECORD_SIZE + 16);
    ASSERT_EQ(in.Size(), BoostRingGenerator::RECORD_SIZE + 16u);
    ASSERT_TRUE(in.Read(bytes.data(), static_cast<u32>(bytes.size())));
    in.Close();
    auto f = [&bytes](int at) {
        float v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // Layout checked below: x at 0, phase at byte 8 with bytes 9 to 11 zero, rings left as s32 at
    // 12, and floats at 16, 28, 40, 56 and 60 for the phase timer, shoot timer, curve time,
    // turn-out factor and anchor x.
    EXPECT_EQ(f(0), g->GetPosition().x);
    EXPECT_EQ(bytes[8], BoostRingGenerator::BOOST_GEN_ACTIVE);
    EXPECT_EQ(bytes[9] | bytes[10] | bytes[11], 0);
    s32 rings;
    std::memcpy(&rings, bytes.data() + 12, 4);
    EXPECT_EQ(rings, 3);
    EXPECT_EQ(f(16), g->GetPhaseTimer());
    EXPECT_EQ(f(28), g->GetShootTimer());
    EXPECT_EQ(f(40), g->GetCurveTime());
    EXPECT_EQ(f(56), g->GetTurnOutFactor());
    EXPECT_EQ(f(60), g->GetAnchorX());

    BoostRingGenerator copy;
    // Loading restores the phase, timers, curve and token animation. It does not restore trail
    // points: the copy gets an empty trail with the Init width of 17.
    ASSERT_TRUE(SpriteTest::LoadRecord("gen.bin", copy));
    EXPECT_EQ(copy.GetPhase(), BoostRingGenerator::BOOST_GEN_ACTIVE);
    EXPECT_EQ(copy.GetShootTimer(), g->GetShootTimer());
    EXPECT_EQ(copy.GetCurveAmplitude(), g->GetCurveAmplitude());
    EXPECT_EQ(copy.GetTrail().GetTrail().m_vertexCount, 0) << "a fresh trail";
    EXPECT_EQ(copy.GetTrail().GetTrail().m_width, 17.0f);
    EXPECT_EQ(copy.GetTokenSprite().GetAnimationIdx(), g->GetTokenSprite().GetAnimationIdx());
    // The restored generator goes on to fire.
    Step(&copy, 200);
    EXPECT_GE(LiveActors(34).size(), 1u);

    // A phase above 4 runs no handler and would keep the generator (and the block on
    // pickups and lasers) for the rest of the run; a short record; a timer that is no number.
    struct Case
    {
        const char* what;
        size_t size;
        int at;
        u8 byte;
        float value;
    } const cases[] = {{"phase 5", 80, 8, 5, 0.0f},
                       {"phase 255", 80, 8, 255, 0.0f},
                       {"short record", 63, -1, 0, 0.0f},
                       {"short sprite", 70, -1, 0, 0.0f},
                       {"phase timer", 80, 16, 0, std::nanf("")}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<u8> damaged = bytes;
        // Byte 8 is the phase, so it is patched as a byte. Other offsets take the float value.
        if (c.at == 8)
            damaged[8] = c.byte;
        else if (c.at >= 0)
            std::memcpy(damaged.data() + c.at, &c.value, 4);
        // Writes only the first c.size bytes of the damaged image.
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("damaged.bin", damaged, c.size));
        BoostRingGenerator fresh;
        // Gives the fresh generator a known position, so a load that fails can be seen to have
        // left it untouched.
        fresh.SetPosition(_Vector2<float>(1.0f, 2.0f));
        EXPECT_FALSE(SpriteTest::LoadRecord("damaged.bin", fresh));
        // Only the short 63-byte record is checked for untouched fields. The cases of 64 bytes or
        // more check just the refusal.
        if (c.size >= 64)
            continue;
        // The record that is too short leaves the position and the warning phase as they were.
        EXPECT_EQ(fresh.GetPosition().y, 2.0f);
        EXPECT_EQ(fresh.GetPhase(), BoostRingGenerator::BOOST_GEN_WARNING);
    }
}

TEST_F(BoostRingGeneratorTest, AHeadStartRemovesItLeftOfTheScreenAndADeathMakesItDrift)
{
    // A head start while the token is still left of the screen during its fly-in.
    BoostRingGenerator* g = Make();
    // In TRANS_IN the token is still left of the screen. A head start there is expected to remove
    // it on the next update.
    ASSERT_GT(StepUntilPhase(g, BoostRingGenerator::BOOST_GEN_TRANS_IN), 0);
    m_flyer->HeadStart();
    Step(g, 1);
    EXPECT_TRUE(g->ShouldDestroy());
    ActorManager::Instance()->Clear();
    m_flyer.reset(new GenFlyer());
    m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
    game_work.pPlayer = m_flyer.get();

    // From the death on it drifts by the velocity at death less the level's, and leaves to
    // the right; in the fly-out to the left the drift turns round.
    struct Case
    {
        u8 phase;
        float sign;
    } const cases[] = {{BoostRingGenerator::BOOST_GEN_ACTIVE, 1.0f}, {BoostRingGenerator::BOOST_GEN_WARNING, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.phase));
        BoostRingGenerator* d = Make();
        if (c.phase == BoostRingGenerator::BOOST_GEN_ACTIVE)
        {
            ASSERT_GT(StepUntilPhase(d, BoostRingGenerator::BOOST_GEN_ACTIVE), 0);
        }
        // The level is at 400, so a death at 700 gives a drift of 300 units per second.
        m_flyer->Die(700.0f);
        const float before = d->GetDriftX();
        Step(d, 1);
        EXPECT_NEAR(d->GetDriftX() - before, c.sign * (700.0f - 400.0f) / 60.0f, 1e-3f);
        if (c.phase == BoostRingGenerator::BOOST_GEN_WARNING)
        {
            EXPECT_TRUE(d->ShouldDestroy()) << "gone without showing up";
        }
        ActorManager::Instance()->Clear();
        m_flyer.reset(new GenFlyer());
        m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
        game_work.pPlayer = m_flyer.get();
    }
}

TEST_F(BoostRingGeneratorTest, ItsSparkleEndedUnderItIsForgottenAndItsRecordsNextEffectLeftAlone)
{
    // Registers a texture and writes a particle file whose emitter carries the sparkle name the
    // generator starts.
    m_textures.push_back(SpriteTest::RegisterTexture("particles/gendot.tex", 32, 16));
    SpriteTest::WriteAsset("particles/gen.xml",
                           "<?xml version='1.0'?>\n<particle_file><body><particleTemplate name='gen_dot' "
                           "useDepth='5'><texture name='gendot'/><life>60</life><gravity>0 0</gravity>"
                           "</particleTemplate><emitter name='Boost_Token_Sparkle'><life>0</life>"
                           "<particleSet name='gen_dot'><time start='0' stop='0'/>"
                           "<particleNumber init='1' perSec='2'/><velocity min='0 0' max='0 0'/></particleSet>"
                           "</emitter></body></particle_file>\n");
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    ASSERT_TRUE(particles->LoadFile("particles", "particles/gen.xml", nullptr));
    // The hardware flag is set to 1 for this test and put back afterwards.
    const u8 fast = game_work.fastHardware;
    game_work.fastHardware = 1;
    BoostRingGenerator* g = Make();
    Step(g, 1);
    ASSERT_EQ(SpriteTest::RunningEmitters("Boost_Token_Sparkle").size(), 1u);
    PSPParticleEmitter* const record = SpriteTest::RunningEmitters("Boost_Token_Sparkle")[0];
    // Released by the manager, as at a run's end; the next effect gets the same record.
    particles->ClearEmitter(record, false);
    PSPParticleEmitter* other = particles->AddEmitter(StringHash("Boost_Token_Sparkle"), nullptr, nullptr);
    ASSERT_EQ(other, record);
    // Marks the reused record, so any write by the generator would show.
    other->m_position = _Vector2<float>(7.0f, 9.0f);
    Step(g, 2);
    g->Destroy();
    // After two more updates and Destroy, the reused record is still valid and keeps its marked
    // position. The generator has let go of the emitter the manager released.
    EXPECT_TRUE(particles->EmitterIsValid(other));
    EXPECT_EQ(other->m_position, _Vector2<float>(7.0f, 9.0f));
    game_work.fastHardware = fast;
    ActorManager::Instance()->Clear();
    // Clears the emitters and destroys the particle manager, so later tests start without this
    // file's emitters.
    particles->ClearEmitters();
    particles->Destroy();
}
