// The flying pig: its tuning file, its height by the four bands, its bob and fall, the
// ceiling, the tilt, the burst by a touch or a shot with its coin shower, wreck and
// statistic, Kill giving nothing, a manager without room, the sparkle and the 16 + 72-byte
// record, damaged records included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/FlyingPig.h"
#include "Game/Actors/Missile.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // The tuning asset that WriteTuning fills and LoadContent reads; TearDown removes it so the
    // next test starts without one.
    const char* const PIG_TEST_FILE = "xml/flyingpigs.xml";

    // The draws of Init for a seed: bob amplitude, the range, the uniform height and the
    // band percentage.
    struct PigDraws
    {
        float amplitude;
        int range;
        int uniform;
        long percentage;
    };

    // Replays Init's draws from a seed, in the same order, so a test can predict a pig's height.
    // genrand_real1 returns 0 to 1 inclusive, so the amplitude lies in 36 to 70 and the range from
    // 224 - 140 = 84 to 224 - 72 = 152. For example, amplitude 50 gives range 124 and a uniform
    // height from -62 to 61.
    PigDraws PigDrawsFor(u32 seed)
    {
        MersenneTwister m(seed);
        PigDraws d;
        d.amplitude = 36.0f + 34.0f * static_cast<float>(m.genrand_real1());
        d.range = static_cast<int>(d.amplitude * -2.0f + 224.0f);
        // The modulo gives 0 to range - 1, shifted down by half the range, so an odd range such as
        // 151 gives -75 to 75.
        d.uniform = static_cast<int>(m.genrand_int31() % d.range) - d.range / 2;
        d.percentage = MathHelper::Percentage(m.genrand_int31(), 0x7FFFFFFF);
        return d;
    }

    // Returns the first seed from 1 upward whose band percentage is p, so a case can force a band.
    u32 PigSeedForPercentage(long p)
    {
        for (u32 seed = 1;; ++seed)
            if (PigDrawsFor(seed).percentage == p)
                return seed;
    }

    class FlyingPigTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A table of numbered effects lets TakeStartedEffects report the ids of started
            // sounds, which are compared against FlyingPig::SFX_SMASH.
            delete game_work.pSound;
            game_work.pSound = new GameSound(SpriteTest::NumberedSoundTable());
            // The pig's sprite: eight cells in one row of the 384-wide texture, played once at
            // speed 12.
            SpriteTest::WriteAsset("textures/powerups/flyingpig/flyingpig.xml",
                                   "<sprite><texture filename='textures/powerups/flyingpig/flyingpig.tex' upres='false'>"
                                   "<frames x='8' y='1'/></texture>"
                                   "<animation name='anim' animSpeed='12' frames='1,2,3,4,5,6,7,8' loop='false'/>"
                                   "</sprite>");
            m_textures = {SpriteTest::RegisterTexture("textures/powerups/flyingpig/flyingpig.tex", 384, 40),
                          SpriteTest::RegisterTexture("textures/entities/coincollect.tex", 64, 16)};
            // Written before LoadContent, which reads the tuning file; tests needing other tuning
            // rewrite it and call LoadContent again.
            WriteTuning("<flying_pig_file><probability value='5'/></flying_pig_file>");
            FlyingPig::LoadContent();
            Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
            m_flyer.reset(new SceneFlyer());
            // Placed at y 900, away from the pigs' heights, so that only OntoPlayer brings a
            // touch.
            m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
            game_work.pPlayer = m_flyer.get();
            PerkSystemManager* perks = PerkSystemManager::GetInstance();
            // The gadget in slot 0 with value 7; the touch test shows that the shower's coin count
            // equals this value.
            perks->SetPerkInSlot(0, PerkSystemManager::PERK_FLYING_PIG);
            perks->GetPerk(PerkSystemManager::PERK_FLYING_PIG)->value = 7.0f;
        }
        // Resets the globals the tests change (statics set by LoadContent, settings and the gadget
        // slot), since they outlive the fixture and would carry into the next test.
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            game_work.pPlayer = nullptr;
            m_flyer.reset();
            FlyingPig::UnloadContent();
            FlyingPig::TopWeight = FlyingPig::BottomWeight = FlyingPig::TopHalfWeight = FlyingPig::BottomHalfWeight = 0;
            FlyingPig::MAX_Y_MOVE_SPEED = 2.0f;
            Settings::FLYING_PIG_PROBABILITY = 0.0f;
            Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            PerkSystemManager::GetInstance()->GetPerk(PerkSystemManager::PERK_FLYING_PIG)->value = 0.0f;
            SpriteTest::RemoveAsset(PIG_TEST_FILE);
        }

        static void WriteTuning(const std::string& body)
        {
            // Wraps the body in a root element; LoadContent finds flying_pig_file wherever it is
            // nested.
            SpriteTest::WriteAsset(PIG_TEST_FILE, "<pigs>" + body + "</pigs>");
        }

        // Made through the manager and placed as the spawner places it, at the level x given.
        FlyingPig* Make(float x, u32 seed = 7)
        {
            // Seeding the shared generator first makes Init's draws equal PigDrawsFor(seed); the
            // pig is spawned as type 32 at the level x given.
            MathHelper::mt.init_genrand(seed);
            FlyingPig* pig = SpawnActor<FlyingPig>(32, x);
            EXPECT_NE(pig, nullptr);
            return pig;
        }

        // Moves the pig's flight path and the pig onto the player.
        void OntoPlayer(FlyingPig* pig)
        {
            m_flyer->Put(_Vector2<float>(-150.0f, 0.0f));
            // UpdatePosition takes a displacement. Subtracting the pig's position and the level
            // offset makes the pig's position plus offset equal the player's.
            pig->UpdatePosition(m_flyer->GetPosition() - pig->GetPosition() - m_scene.level.GetOffset());
        }

        ActorScene m_scene;
        std::vector<Ombrel::Texture2DPtr> m_textures;
        std::unique_ptr<SceneFlyer> m_flyer;
    };
}

TEST_F(FlyingPigTest, TheTuningFileSetsTheLastOfEachValueAndOnlyReadableGuarantees)
{
    // These are Settings globals that TearDown does not reset, so they are saved here and the
    // changed ones put back below.
    const float firstMax = Settings::FLYING_PIG_FIRST_PIG_MAX, perKm = Settings::FLYING_PIG_MAX_PIGS_PER_KILOMETER;
    const float maxDist = Settings::FLYING_PIG_MAX_DIST_WITHOUT_PIG, firstMin = Settings::FLYING_PIG_FIRST_PIG_MIN;
    const float km = Settings::FLYING_PIG_LENGTH_OF_KILOMETER;
    // Nested anywhere; the last element of a name wins and one without a value sets 0; of
    // the guarantees (spelled so) only the first element counts, unreadable attributes keep theirs.
    WriteTuning("<a><flying_pig_file>"
                "<probability value='12.5'/><probability/><TopWeight value='10'/><BottomWeight value='10'/>"
                "<TopHalfWeight value='9x'/><MAX_Y_MOVE_SPEED value='3.5'/>"
                "<slotGaurantees FLYING_PIG_FIRST_PIG_MIN='150' FLYING_PIG_FIRST_PIG_MAX='many'"
                " FLYING_PIG_LENGTH_OF_KILOMETER='800'/>"
                "<slotGaurantees FLYING_PIG_MAX_DIST_WITHOUT_PIG='5'/><slotGuarantees FLYING_PIG_MAX_PIGS_PER_KILOMETER='9'/>"
                "</flying_pig_file></a>");
    FlyingPig::LoadContent();
    EXPECT_EQ(Settings::FLYING_PIG_PROBABILITY, 0.0f) << "a probability without a value";
    EXPECT_EQ(FlyingPig::TopWeight, 10);
    EXPECT_EQ(FlyingPig::BottomWeight, 10);
    // '9x' reads as 9: its leading digits count.
    EXPECT_EQ(FlyingPig::TopHalfWeight, 9);
    EXPECT_FLOAT_EQ(FlyingPig::MAX_Y_MOVE_SPEED, 3.5f);
    EXPECT_FLOAT_EQ(Settings::FLYING_PIG_FIRST_PIG_MIN, 150.0f);
    // 'many' cannot be read, so FIRST_PIG_MAX keeps the value saved before loading.
    EXPECT_EQ(Settings::FLYING_PIG_FIRST_PIG_MAX, firstMax);
    EXPECT_FLOAT_EQ(Settings::FLYING_PIG_LENGTH_OF_KILOMETER, 800.0f);
    // MAX_DIST is set only in the second slotGaurantees element, which is ignored;
    // MAX_PIGS_PER_KILOMETER only in an element spelled slotGuarantees, which is not read.
    EXPECT_EQ(Settings::FLYING_PIG_MAX_DIST_WITHOUT_PIG, maxDist);
    EXPECT_EQ(Settings::FLYING_PIG_MAX_PIGS_PER_KILOMETER, perKm);
    // Only MIN and LENGTH changed, so only they are restored.
    Settings::FLYING_PIG_FIRST_PIG_MIN = firstMin;
    Settings::FLYING_PIG_LENGTH_OF_KILOMETER = km;

    // Two probabilities: the later wins. A missing file changes nothing.
    WriteTuning("<flying_pig_file><probability value='3'/><TopWeight value='1'/><probability value='6'/>"
                "</flying_pig_file>");
    FlyingPig::LoadContent();
    EXPECT_FLOAT_EQ(Settings::FLYING_PIG_PROBABILITY, 6.0f);
    SpriteTest::RemoveAsset(PIG_TEST_FILE);
    // With the file gone, LoadContent leaves probability 6 and TopWeight 1 from the previous load.
    FlyingPig::LoadContent();
    EXPECT_FLOAT_EQ(Settings::FLYING_PIG_PROBABILITY, 6.0f);
    EXPECT_EQ(FlyingPig::TopWeight, 1);
}

TEST_F(FlyingPigTest, ItsHeightComesFromTheFirstBandWhoseInclusiveRangeHoldsThePercentage)
{
    enum
    {
        UNIFORM,
        TOP,
        BOTTOM
    };
    struct Case
    {
        long p;
        int band;
    } const cases[] = {{0, TOP}, {10, TOP}, {11, BOTTOM}, {20, BOTTOM}, {21, UNIFORM}, {64, UNIFORM}};
    // With both weights 10 the bands are inclusive: 0 to 10 is top, 11 to 20 bottom, 21 upward
    // uniform. Each pair of cases sits at a band edge.
    FlyingPig::TopWeight = 10;
    FlyingPig::BottomWeight = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.p);
        const u32 seed = PigSeedForPercentage(c.p);
        const PigDraws d = PigDrawsFor(seed);
        const float y = Make(0.0f, seed)->GetPosition().y;
        // Top puts the pig at +range/2, bottom at -range/2 and uniform at the drawn height,
        // indexed by the enum above. With range 124 these are 62, -62, or anything from -62 to 61.
        const float expected[] = {static_cast<float>(d.uniform), d.range / 2.0f, -d.range / 2.0f};
        EXPECT_EQ(y, expected[c.band]);
        ActorManager::Instance()->Clear();
    }

    // With every weight 0 a whole height from -range/2 to range/2 - 1; the bob turns 4 or -1.
    FlyingPig::TopWeight = FlyingPig::BottomWeight = 0;
    bool up = false, down = false;
    for (u32 seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE(seed);
        FlyingPig* pig = Make(600.0f, seed);
        const PigDraws d = PigDrawsFor(seed);
        EXPECT_EQ(pig->GetPosition().y, static_cast<float>(d.uniform));
        // The bounds 84 and 152 follow from the amplitude bounds in PigDrawsFor.
        EXPECT_GE(d.range, 84);
        EXPECT_LE(d.range, 152);
        EXPECT_TRUE(pig->GetBobSpeed() == 4.0f || pig->GetBobSpeed() == -1.0f) << pig->GetBobSpeed();
        // Across the 40 seeds both bob speeds must appear, checked after the loop.
        up = up || pig->GetBobSpeed() == 4.0f;
        down = down || pig->GetBobSpeed() == -1.0f;
        // The anchor keeps the spawn x of 600.
        EXPECT_EQ(pig->GetAnchor().x, 600.0f);
        EXPECT_EQ(pig->GetSpawnPosition().y, pig->GetPosition().y);
        EXPECT_FALSE(pig->IsOnScreen()) << "a new pig starts off screen";
        ActorManager::Instance()->Clear();
    }
    EXPECT_TRUE(up && down);
}

TEST_F(FlyingPigTest, ItFallsByTheTunedGravityAndFlapsOnlyAfterItsCooldown)
{
    // The expected velocity below uses the literal -9.599999f, not -9.6f.
    static_assert(FlyingPig::GRAVITY != -9.6f, "the pig's gravity is the float above -9.6");
    FlyingPig* pig = Make(0.0f);
    const float dt = game_work.frameTime;
    int checked = 0;
    for (int i = 0; i < 200 && checked < 10; ++i)
    {
        const float cooldown = pig->GetFlapCooldown();
        const float vy = pig->GetFlightVelocity().y;
        const float y = pig->GetPosition().y;
        StepActor(pig, 1);
        // A cooldown of two frames or less could end within this update and let a wing beat change
        // the velocity, so only updates well inside the cooldown are checked.
        if (cooldown <= 2.0f * dt)
            continue;
        // No wing beat while the cooldown runs: only friction and gravity.
        ++checked;
        // Exact equality: friction multiplies the old speed first, then dt times gravity is added.
        EXPECT_EQ(pig->GetFlightVelocity().y, vy * GetFrictionValue(0.98f, dt) + dt * -9.599999f);
        // The position moves by the speed read before the update, times 60 dt.
        EXPECT_FLOAT_EQ(pig->GetPosition().y, y + vy * 60.0f * dt);
    }
    // Ten such updates must come within 200, or the check proves too little.
    EXPECT_EQ(checked, 10);
}

TEST_F(FlyingPigTest, ARisingPigAboveTheCeilingIsPutBackAndTheTiltFollowsTheVerticalSpeed)
{
    FlyingPig* pig = Make(0.0f);
    // Raised to y 200 with an upward speed of 5, the pig passes the ceiling in one update. It is
    // set back to CEILING with vertical speed 0 and target tilt 0.
    pig->UpdatePosition(_Vector2<float>(0.0f, 200.0f - pig->GetPosition().y));
    pig->SetFlightVelocity(_Vector2<float>(0.0f, 5.0f));
    StepActor(pig, 1);
    EXPECT_EQ(pig->GetPosition().y, FlyingPig::CEILING);
    EXPECT_EQ(pig->GetFlightVelocity().y, 0.0f);
    EXPECT_EQ(pig->GetTargetTilt(), 0.0f);

    // Target tilt by vertical speed (after this update's friction, gravity and no beat).
    struct Case
    {
        // Small downward speeds such as -1.5 give no tilt, while speeds of 8 up and 7 down reach
        // 15 and -15.
        float vy, tilt;
    } const cases[] = {{2.0f, 7.5f}, {8.0f, 15.0f}, {0.0f, 0.0f}, {-1.5f, 0.0f}, {-4.0f, -7.5f}, {-7.0f, -15.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vy);
        FlyingPig* p = Make(0.0f);
        // High above its bob so that no wing beat comes.
        p->UpdatePosition(_Vector2<float>(0.0f, 110.0f - p->GetPosition().y));
        p->UpdatePosition(_Vector2<float>(0.0f, -200.0f));
        p->UpdatePosition(_Vector2<float>(0.0f, 0.0f));
        const float dt = game_work.frameTime;
        // Solves c.vy = v * friction + dt * GRAVITY for v, so that after this update's friction
        // and gravity the speed is exactly c.vy.
        const float undo = (c.vy - dt * FlyingPig::GRAVITY) / GetFrictionValue(0.98f, dt);
        // The zero case starts from rest; after gravity its speed is slightly negative, so its
        // tilt is not checked.
        p->SetFlightVelocity(_Vector2<float>(0.0f, c.vy == 0.0f ? 0.0f : undo));
        StepActor(p, 1);
        if (c.vy != 0.0f)
        {
            EXPECT_NEAR(p->GetTargetTilt(), c.tilt, 0.01f);
        }
        ActorManager::Instance()->Clear();
    }
}

TEST_F(FlyingPigTest, ATouchBurstsItIntoTheGadgetsCoinsItsWreckAndAStatistic)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    for (float value : {0.0f, 3.0f, 7.0f})
    {
        SCOPED_TRACE(value);
        PerkSystemManager::GetInstance()->GetPerk(PerkSystemManager::PERK_FLYING_PIG)->value = value;
        const u32 pigs = stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_PIGS);
        FlyingPig* pig = Make(0.0f);
        OntoPlayer(pig);
        const size_t coins = LiveActors(6).size();
        // Drains effects started earlier, so that only the burst's sounds are read after the
        // update.
        SpriteTest::GameParts::TakeStartedEffects();
        const u16 frame = pig->GetSprite().GetFrameIdx();
        StepActor(pig, 1);
        ASSERT_TRUE(pig->IsCollected());
        EXPECT_FALSE(pig->WasCollected());
        // Smasher type 1 marks a touch; shots record their own actor type.
        EXPECT_EQ(pig->GetSmaherType(), 1);
        EXPECT_EQ(LiveActors(6).size() - coins, static_cast<size_t>(value));
        EXPECT_EQ(LiveActors(13).size(), 1u) << "the wreck";
        EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_PIGS) - pigs, 1u);
        const std::vector<int> sounds = SpriteTest::GameParts::TakeStartedEffects();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), FlyingPig::SFX_SMASH), sounds.end());
        // The smashing update skips the sprite's own frame step.
        EXPECT_EQ(pig->GetSprite().GetFrameIdx(), frame) << "no sprite step in the smashing update";
        EXPECT_EQ(std::fabs(pig->GetCollectSize().x), 16.0f) << "a quarter of the sparkle strip";
        EXPECT_EQ(pig->GetAnimCounter(), 0);

        // Touched again: nothing more.
        StepActor(pig, 3);
        EXPECT_TRUE(pig->WasCollected());
        EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_PIGS) - pigs, 1u);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(FlyingPigTest, AShotSmashesItAndNamesItselfAnyOtherActorDoesNothing)
{
    struct Case
    {
        // Types 2, 4 and 5 smash the pig and become its smasher type; 3 and 6 leave it flying with
        // no wreck. Types 5 and 2 use the real Missile and Projectile classes.
        long type;
        bool smashes;
    } const cases[] = {{4, true}, {5, true}, {2, true}, {3, false}, {6, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        FlyingPig* pig = Make(0.0f);
        // One update first, so the pig is in flight.
        StepActor(pig, 1);
        std::unique_ptr<Actor> other;
        if (c.type == 5)
            other.reset(new Missile());
        else if (c.type == 2)
            other.reset(new Projectile());
        else
            other.reset(new SupportActor(c.type));
        pig->CollisionResponse(*Game::GetInstance(), other.get());
        EXPECT_EQ(pig->IsCollected(), c.smashes);
        EXPECT_EQ(pig->GetSmaherType(), c.smashes ? static_cast<s32>(c.type) : 0);
        EXPECT_EQ(LiveActors(13).size(), c.smashes ? 1u : 0u);
        pig->CollisionResponse(*Game::GetInstance(), nullptr);
        other.reset();
        ActorManager::Instance()->Clear();
    }
}

TEST_F(FlyingPigTest, ShotsTestAScreenCornerSquareOfAFlyingPigOnly)
{
    FlyingPig* pig = Make(0.0f);
    pig->UpdatePosition(_Vector2<float>(100.0f - pig->GetPosition().x, 20.0f - pig->GetPosition().y));
    const float screenX = pig->GetPosition().x + m_scene.level.GetOffset().x;
    // Screen-corner edges of the pig's square: left at screen x - 16 + 240, upper at y + 16 + 160,
    // which is 196 for y 20.
    const long left = static_cast<long>(screenX - 16.0f + 240.0f), upper = static_cast<long>(20.0f + 16.0f + 160.0f);
    struct Case
    {
        long l, t, r, b;
        bool hit;
    } const cases[] = {{left + 31, upper - 2, left + 40, upper - 1, true},
                       {left + 33, upper - 2, left + 40, upper - 1, false},
                       {left - 5, upper + 1, left + 2, upper + 5, false},
                       {left, upper - 31, left + 1, upper - 30, true}};
    // The first probe reaches 31 into the square and hits, and the second starts at 33 and misses.
    // The third lies wholly beyond the upper edge. The fourth is a one-unit probe at the left
    // edge, 30 to 31 under the upper edge.
    for (const Case& c : cases)
    {
        GameRect r;
        r.Set(c.b, c.l, c.t, c.r);
        EXPECT_EQ(pig->IsColliding(*Game::GetInstance(), &r), c.hit) << c.l << "," << c.t;
    }
    EXPECT_FALSE(pig->IsColliding(*Game::GetInstance(), nullptr));
    // Kill smashes the pig, and a smashed pig does not collide even with a rectangle covering
    // everything.
    pig->Kill();
    GameRect all;
    all.Set(-10000, -10000, 10000, 10000);
    EXPECT_FALSE(pig->IsColliding(*Game::GetInstance(), &all)) << "a smashed pig";
}

TEST_F(FlyingPigTest, KillGivesNothingAndThePigLeavesOnceOffScreen)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const u32 pigs = stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_PIGS);
    FlyingPig* pig = Make(0.0f);
    StepActor(pig, 1);
    SpriteTest::GameParts::TakeStartedEffects();
    const size_t coins = LiveActors(6).size();
    pig->Kill();
    EXPECT_TRUE(pig->IsCollected());
    EXPECT_FALSE(pig->ShouldDestroy());
    // Kill gives a sideways speed of 8 but no emitter, coins, wreck, statistic or sound.
    EXPECT_EQ(pig->GetFlightVelocity().x, 8.0f);
    EXPECT_FALSE(pig->HasEmitter());
    EXPECT_EQ(LiveActors(6).size(), coins);
    EXPECT_TRUE(LiveActors(13).empty());
    EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_PIGS), pigs);
    EXPECT_TRUE(SpriteTest::GameParts::TakeStartedEffects().empty()) << "no sound";
    const _Vector2<float> size = pig->GetCollectSize();
    pig->Kill();
    EXPECT_EQ(pig->GetCollectSize().x, size.x) << "a second Kill changes nothing";
    EXPECT_EQ(pig->GetSmaherType(), 0);

    // A smashed pig stays where it is; off screen it is removed at its next update.
    const float x = pig->GetPosition().x;
    // Even with level velocity 300, a smashed pig keeps its x and is not removed while on screen.
    StepActor(pig, 2);
    EXPECT_EQ(pig->GetPosition().x, x);
    EXPECT_FALSE(pig->ShouldDestroy());
    // Moved 2000 to the right: removal comes at the second update after the move, not the first.
    pig->UpdatePosition(_Vector2<float>(2000.0f, 0.0f));
    StepActor(pig, 1);
    EXPECT_FALSE(pig->ShouldDestroy()) << "right of the screen: not yet";
    StepActor(pig, 1);
    EXPECT_TRUE(pig->ShouldDestroy());

    // A flying pig is removed past the left margin.
    FlyingPig* gone = Make(-m_scene.level.GetOffset().x - 305.0f);
    StepActor(gone, 1);
    EXPECT_TRUE(gone->ShouldDestroy());
}

TEST_F(FlyingPigTest, WithoutRoomForCoinsOrTheWreckTheBurstStillCounts)
{
    FlyingPig* pig = Make(0.0f);
    OntoPlayer(pig);
    std::vector<SupportActor*> filled;
    // Fills the manager with type-3 actors until construction yields null, so the burst finds no
    // room for coins or the wreck.
    while (SupportActor* more = new SupportActor(3))
        filled.push_back(more);
    const u32 pigs = StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_PIGS);
    StepActor(pig, 1);
    EXPECT_TRUE(pig->IsCollected());
    EXPECT_EQ(StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_PIGS), pigs + 1);
    EXPECT_TRUE(LiveActors(6).empty());
    EXPECT_TRUE(LiveActors(13).empty());
    // Freed only after the pig's update, which needed the manager full.
    for (SupportActor* a : filled)
        delete a;
}

TEST_F(FlyingPigTest, TheSparkleShowsFourCellsThenNothingAndTheHUDFramesTheSprite)
{
    Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
    FlyingPig* pig = Make(0.0f);
    StepActor(pig, 1);
    pig->Kill();
    int drawn = 0;
    // Draws before each of 32 updates. Sparkle quads appear in exactly 16 of them, then none.
    for (int i = 0; i < 32; ++i)
    {
        game_work.pBatch->Begin();
        pig->Draw(*Game::GetInstance());
        if (game_work.pBatch->Quads(FlyingPig::SPARKLE_LAYER).Size())
            ++drawn;
        StepActor(pig, 1);
    }
    EXPECT_EQ(drawn, 16);

    Ombrel::OmbrelRectangleT<float> r;
    FlyingPig* flying = Make(0.0f);
    flying->GetHUDRect(r);
    const _Vector2<float> c = flying->GetPosition() + m_scene.level.GetOffset();
    // The HUD rectangle is 54 wide and 46 tall, centred 3 above the pig's screen position.
    EXPECT_FLOAT_EQ(r.left, c.x - 27.0f);
    EXPECT_FLOAT_EQ(r.right, c.x + 27.0f);
    EXPECT_FLOAT_EQ(r.top, c.y + 3.0f + 23.0f);
    EXPECT_FLOAT_EQ(r.bottom, c.y + 3.0f - 23.0f);
}

TEST_F(FlyingPigTest, TheRecordIsTheSpritesSixteenBytesAndSeventyTwoOfItsOwn)
{
    FlyingPig* pig = Make(90.0f);
    StepActor(pig, 3);
    pig->Kill();
    StepActor(pig, 2);
    ASSERT_TRUE(SpriteTest::SaveRecord("pig.bin", *pig));
    Ombrel::File in("pig.bin", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(in.Open(nullptr));
    // 16 sprite bytes precede RECORD_SIZE bytes of the pig's own (72, per the test name), and the
    // file must hold exactly both.
    std::vector<u8> bytes(16 + FlyingPig::RECORD_SIZE);
    ASSERT_EQ(in.Size(), 16u + FlyingPig::RECORD_SIZE);
    ASSERT_TRUE(in.Read(bytes.data(), static_cast<u32>(bytes.size())));
    in.Close();
    const u8* record = bytes.data() + 16;
    // Reads a 4-byte float at an offset into the pig's own record, through memcpy because the
    // bytes need not be aligned.
    auto f = [record](int at) {
        float v;
        std::memcpy(&v, record + at, 4);
        return v;
    };
    EXPECT_EQ(f(0), pig->GetPosition().x);
    EXPECT_EQ(f(12), pig->GetAnchor().y);
    // Bytes 16 and 17 are 1 and 0, matching what the loaded copy's IsCollected and WasCollected
    // report.
    EXPECT_EQ(record[16], 1);
    EXPECT_EQ(record[17], 0);
    // The animation counter is two bytes, low byte first.
    EXPECT_EQ(record[18] | (record[19] << 8), pig->GetAnimCounter());
    EXPECT_EQ(f(28), pig->GetTilt());
    EXPECT_EQ(f(36), pig->GetBobSpeed());
    EXPECT_EQ(f(44), pig->GetLoopVolume());
    EXPECT_EQ(f(48), 0.0f);
    EXPECT_EQ(f(52), pig->GetSpawnPosition().x);
    // The sideways speed of 8 that Kill set.
    EXPECT_EQ(f(64), 8.0f);

    // A default-constructed pig, so every checked value must come from the record.
    FlyingPig copy;
    ASSERT_TRUE(SpriteTest::LoadRecord("pig.bin", copy));
    EXPECT_EQ(copy.GetPosition().y, pig->GetPosition().y);
    EXPECT_TRUE(copy.IsCollected());
    EXPECT_FALSE(copy.WasCollected());
    EXPECT_FALSE(copy.IsOnScreen());
    EXPECT_EQ(copy.GetAnimCounter(), pig->GetAnimCounter()) << "the sparkle goes on";
    EXPECT_EQ(copy.GetCollectSize().y, pig->GetCollectSize().y);
    EXPECT_EQ(copy.GetBobAmplitude(), pig->GetBobAmplitude());
    EXPECT_EQ(copy.GetFlightVelocity().x, 8.0f);

    // Short records, a position that is no number and a height beyond any run are refused,
    // the pig unchanged.
    ExpectDamagedRecordsRefused<FlyingPig>(bytes, {{"short sprite record", 10, -1, 0.0f},
                                                   {"short own record", 16 + 71, -1, 0.0f},
                                                   {"position x", 88, 0, std::nanf("")},
                                                   {"height", 88, 4, 1.0e30f},
                                                   {"vertical speed", 88, 68, -std::numeric_limits<float>::infinity()}});
}

TEST_F(FlyingPigTest, ItsSparkleOrSplashEndedUnderItIsForgottenAndItsRecordsNextEffectLeftAlone)
{
    const Ombrel::Texture2DPtr dot = SpriteTest::RegisterTexture("particles/pigdot.tex", 32, 16);
    std::string emitters;
    for (const char* name : {"Slot_Token_Sparkle", "Star_Splash"})
        emitters += std::string("<emitter name='") + name +
                    "'><life>0</life><particleSet name='pig_dot'><time start='0' stop='0'/>"
                    "<particleNumber init='1' perSec='2'/><velocity min='0 0' max='0 0'/></particleSet></emitter>";
    SpriteTest::WriteAsset("particles/pigs.xml",
                           "<?xml version='1.0'?>\n<particle_file><body><particleTemplate name='pig_dot' "
                           "useDepth='5'><texture name='pigdot'/><life>60</life><gravity>0 0</gravity>"
                           "</particleTemplate>" +
                               emitters + "</body></particle_file>\n");
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    ASSERT_TRUE(particles->LoadFile("particles", "particles/pigs.xml", nullptr));
    // Saved, set to 1 for these cases and restored after the loop.
    const u8 fast = game_work.fastHardware;
    game_work.fastHardware = 1;
    for (const char* effect : {"Slot_Token_Sparkle", "Star_Splash"})
    {
        SCOPED_TRACE(effect);
        FlyingPig* pig = Make(0.0f);
        // A new pig already runs the sparkle; Star_Splash starts only when SmashPig is called.
        if (std::string(effect) == "Star_Splash")
            pig->SmashPig(_Vector2<float>(1.0f, 1.0f));
        ASSERT_EQ(SpriteTest::RunningEmitters(effect).size(), 1u);
        PSPParticleEmitter* const record = SpriteTest::RunningEmitters(effect)[0];
        // Released by the manager, as at its end; the next effect gets the same record.
        particles->ClearEmitter(record, false);
        PSPParticleEmitter* other = particles->AddEmitter(StringHash("Slot_Token_Sparkle"), nullptr, nullptr);
        ASSERT_EQ(other, record);
        other->m_position = _Vector2<float>(7.0f, 9.0f);
        StepActor(pig, 2);
        pig->Destroy();
        EXPECT_TRUE(particles->EmitterIsValid(other));
        EXPECT_EQ(other->m_position, _Vector2<float>(7.0f, 9.0f));
        ActorManager::Instance()->Clear();
        particles->ClearEmitters();
    }
    game_work.fastHardware = fast;
    particles->Destroy();
}
