// The zapper: its pattern, length and height from the pacing set with the order of its
// draws, the camping rule, hurting and being switched off, the on/off cycle, turning and
// growing, the dud's pop, leaving the screen, the orb end points and the 96-byte record.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Obstacle.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActiveMission.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // The zapper's own fields, reached through pointers to its members.
    struct ObstacleFields : Obstacle
    {
        // Each pointer names a member declared in Obstacle, so its type is a pointer to a member
        // of Obstacle. That lets tests apply it with ->* to any Obstacle, including plain local
        // ones, without ever making an ObstacleFields.
        static constexpr auto size = &ObstacleFields::m_size;
        static constexpr auto growing = &ObstacleFields::m_growing;
        static constexpr auto active = &ObstacleFields::m_active;
        static constexpr auto angle = &ObstacleFields::m_angle;
        static constexpr auto animRow = &ObstacleFields::m_animRow;
        static constexpr auto onInterval = &ObstacleFields::m_onInterval;
        static constexpr auto dudType = &ObstacleFields::m_dudType;
        static constexpr auto orbTexture = &ObstacleFields::m_orbTexture;
        static constexpr auto powerTexture = &ObstacleFields::m_powerTexture;
    };

    // A player the tests can place directly, without running its own movement.
    class ObstacleFlyer : public Player
    {
    public:
        void Put(s32 state, _Vector2<float> at, float boost = 0.0f)
        {
            // Setting the previous state to the same value means no state change is pending. Zero
            // immunity lets a beam hurt it at once. A non-zero boost time is what the hurt test
            // uses to make the player switch a beam off instead.
            m_state = m_prevState = state;
            m_position = at;
            m_immunityTime = 0.0f;
            m_boostTime = boost;
        }
    };

    // A scientist or tumbleweed that counts what hit it.
    class ObstacleWalker : public SupportActor
    {
    public:
        explicit ObstacleWalker(long type) : SupportActor(type) {}
        // Adding the comparison adds 1 only when the other actor is of type 3, the type NewZapper
        // creates. A null other adds nothing.
        void CollisionResponse(Game&, Actor* other) override { hits += other && other->Type() == 3; }
        int hits = 0;
    };

    class ObstacleTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Made first: constructing the game object resets the game record.
            Game::GetInstance();
            m_scene.reset(new ActorScene());
            // Set before any zapper is made; every test runs with this flag at 1.
            game_work.fastHardware = 1;
            // Registered under fixed names so tests can compare a zapper's orb and power textures
            // with these pointers.
            Obstacle::pOrbYellow = SpriteTest::RegisterTexture("zt/orb.tex", 128, 128);
            Obstacle::pOrbBlue = SpriteTest::RegisterTexture("zt/orbblue.tex", 128, 128);
            Obstacle::pOrbPowerNormal = SpriteTest::RegisterTexture("zt/orbpower.tex", 128, 128);
            Obstacle::pOrbPowerRotating = SpriteTest::RegisterTexture("zt/orbpowerrotating.tex", 128, 128);
            Obstacle::pOrbPowerDud = SpriteTest::RegisterTexture("zt/orbpowerdud.tex", 128, 128);
            Obstacle::pOrbEnergy = SpriteTest::RegisterTexture("zt/orbenergy.tex", 128, 128);
            // A player must exist for the game record's player pointer. It starts at height 140,
            // and only the camping test moves it to meet a zapper.
            m_flyer.reset(new ObstacleFlyer());
            game_work.pPlayer = m_flyer.get();
            m_flyer->Put(Player::STATE_VORIZUV, _Vector2<float>(-150.0f, 140.0f));
        }
        void TearDown() override
        {
            // Everything a test may have changed is shared for the program's life, so each piece
            // is put back here. This includes the dud odds of 1 in 100 and the spawn intervals
            // that Init copies from a pattern.
            ActorManager::Instance()->Clear();
            LevelPacingSystem::GetInstance()->UnloadContent();
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            Obstacle::s_dudProbability.SetProbabilityXInY(1, 100);
            Obstacle::UnloadContent();
            game_work.pPlayer = nullptr;
            m_flyer.reset();
            m_scene.reset();
            SpriteTest::RemoveAsset("xml/zapper_unit.xml");
            Settings::MIN_SPAWN_INTERVAL = Settings::MAX_SPAWN_INTERVAL = 0.0f;
        }

        static std::string Pattern(const std::string& children)
        {
            // Wraps one pattern's settings in the element the table reader expects.
            return "<obstacle_pattern>" + children + "</obstacle_pattern>";
        }

        // The pacing system with this zapper table in a Default set and, when asked, a streak
        // that holds the same table and is made the active set.
        void UseTable(const std::string& body, bool inStreak = false)
        {
            // The table is written as an asset and read back by its short name, so each call
            // replaces what the previous test loaded.
            SpriteTest::WriteAsset("xml/zapper_unit.xml",
                                   "<z><obstacle_pattern_file>" + body + "</obstacle_pattern_file></z>");
            Ombrel::SmartPtr<ObstaclePatterns> table(new ObstaclePatterns("zapper_unit.xml"));
            LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
            pacing->UnloadContent();
            // One set, or two in a streak, and every set shares the same table.
            pacing->managers.resize(inStreak ? 2 : 1);
            for (LevelPacingSystem::PacingManager& set : pacing->managers)
                set.obstaclePatterns = table;
            pacing->Reset();
            if (inStreak)
            {
                // With odds of 100 and an interval count of 3, a single Update moves the pacing
                // system to set 1. The assertion ends only this helper on failure, not the calling
                // test.
                pacing->managers[1].probability = 100.0f;
                pacing->managers[1].minIntervalCount = pacing->managers[1].maxIntervalCount = 3;
                pacing->Update();
                ASSERT_EQ(pacing->GetCurrentManager(), 1u);
            }
        }

        // The camping count is shared by every zapper for the program's life: a zapper made
        // now takes its turn of the rule, if due, so the next one is placed by the bands.
        static void SettleCamping()
        {
            // Init with no parent and no position step; the manager is cleared at once, so only
            // the shared count is changed.
            Actor* zapper = ActorManager::Instance()->Create(3);
            zapper->Init(nullptr);
            ActorManager::Instance()->Clear();
        }

        Obstacle* NewZapper(float x = 0.0f)
        {
            // Create(3) gives a zapper, which the static_cast relies on.
            Obstacle* zapper = static_cast<Obstacle*>(ActorManager::Instance()->Create(3));
            zapper->Init(nullptr);
            // Only x is given here. Tests still read the height that Init chose, so Init's height
            // outlives this call.
            zapper->UpdatePosition(_Vector2<float>(x, 0.0f));
            return zapper;
        }

        std::unique_ptr<ActorScene> m_scene;
        std::unique_ptr<ObstacleFlyer> m_flyer;
    };
}

TEST_F(ObstacleTest, InitTakesItsPatternLengthAndHeightInTheOrderOfItsDraws)
{
    UseTable("<TopWeight value='10'/><BottomWeight value='10'/>" +
             Pattern("<minScale value='96'/><maxScale value='160'/><scaleTime value='0'/><minInterval value='222'/>"
                     "<maxInterval value='333'/><probability value='10'/>"));
    SettleCamping();
    // A fixed seed makes every draw repeatable, both the expected length of 153.97 and the band.
    MathHelper::mt.init_genrand(5489);
    Obstacle* zapper = NewZapper();
    // A scale time of 0 leaves the zapper at its drawn length.
    EXPECT_FALSE(zapper->*ObstacleFields::growing);
    EXPECT_NEAR((zapper->*ObstacleFields::size).y, 153.97f, 0.01f);
    // The width is fixed at 32, and that 32 is subtracted from the length when the height range is
    // worked out.
    EXPECT_FLOAT_EQ((zapper->*ObstacleFields::size).x, 32.0f);
    // Range 256 - (160 - 32) = 128, drawn -4; percentage 12 takes the bottom band.
    EXPECT_FLOAT_EQ(zapper->GetPosition().y, -64.0f);
    EXPECT_TRUE(zapper->IsBottomAligned());
    EXPECT_TRUE(zapper->IsOn());
    EXPECT_FALSE(zapper->IsRotating());
    EXPECT_EQ(zapper->*ObstacleFields::orbTexture, Obstacle::pOrbYellow);
    // Row 2 is the row an on beam shows, as the cycle test also expects.
    EXPECT_EQ(zapper->*ObstacleFields::animRow, 2);
    // Init copies the pattern's spawn intervals into the shared settings, which TearDown resets.
    EXPECT_FLOAT_EQ(Settings::MIN_SPAWN_INTERVAL, 222.0f);
    EXPECT_FLOAT_EQ(Settings::MAX_SPAWN_INTERVAL, 333.0f);
    // Pattern, parity, length, height, percentage: five draws and no more.
    MersenneTwister after(5489);
    for (int i = 0; i < 5; ++i)
        after.genrand_int31();
    EXPECT_EQ(MathHelper::mt.genrand_int31(), after.genrand_int31());
}

TEST_F(ObstacleTest, HeightsFollowTheBandsTheRangeAndTheSet)
{
    struct Case
    {
        const char* what;
        std::string pattern;
        std::string weights;
        bool inStreak;
        float y;
        bool bottomAligned;
    } const cases[] = {
        // Range 128: the top band, then the snap to the end of the range.
        {"top band", "<maxScale value='160'/>", "<TopWeight value='100'/>", false, 64.0f, false},
        // A flat zapper spans next to nothing: the range is the corridor's 256.
        {"flat, bottom", "<maxScale value='160'/><startAngle value='90'/>", "<BottomWeight value='100'/>", false,
         -128.0f, true},
        {"flat, bottom, in a streak", "<maxScale value='160'/><startAngle value='90'/>",
         "<BottomWeight value='100'/>", true, -118.0f, true},
        // A turning zapper spans its whole length; one of 300 leaves no range.
        {"no range", "<maxScale value='300'/><rotateTime value='60'/>", "<TopHalfWeight value='100'/>", false,
         0.0f, false},
        // Range 1: no half band to draw in; its lower end is 7.5 above the bottom.
        {"range of one", "<maxScale value='255'/><rotateTime value='60'/>", "<TopHalfWeight value='100'/>", false,
         0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case loads its own table and settles the camping count, so the bands alone decide
        // the height.
        UseTable(c.weights + Pattern(c.pattern + "<probability value='1'/>"), c.inStreak);
        SettleCamping();
        Obstacle* zapper = NewZapper();
        EXPECT_FLOAT_EQ(zapper->GetPosition().y, c.y);
        EXPECT_EQ(zapper->IsBottomAligned(), c.bottomAligned);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(ObstacleTest, WhileASlalomRunsZappersKeep64InsideTheEndsOfTheirRange)
{
    struct Case
    {
        const char* what;
        std::string weights;
        float plain;
        float slalom;
    } const cases[] = {
        // Flat zappers: the range is the corridor's 256.
        {"top", "<TopWeight value='100'/>", 128.0f, 64.0f},
        {"bottom", "<BottomWeight value='100'/>", -128.0f, -64.0f},
    };
    for (const Case& c : cases)
    {
        for (bool slalom : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (slalom ? ", slalom" : ""));
            // The mission object exists only in slalom cases and is destroyed at the end of each
            // pass, so the plain case that follows runs without it.
            std::unique_ptr<ActiveMission> mission(slalom ? new ActiveMission(OBJECTIVE_SLALOM_ZAPPERS) : nullptr);
            UseTable(c.weights + Pattern("<maxScale value='160'/><startAngle value='90'/><probability value='1'/>"));
            SettleCamping();
            EXPECT_FLOAT_EQ(NewZapper()->GetPosition().y, slalom ? c.slalom : c.plain);
            ActorManager::Instance()->Clear();
        }
    }
}

TEST_F(ObstacleTest, APlayerKeepingItsHeightForThreeZappersMeetsTheNextAtThatHeight)
{
    UseTable("<TopWeight value='100'/>" + Pattern("<maxScale value='96'/><probability value='1'/>"));
    SettleCamping();
    std::vector<Obstacle*> zappers;
    // Four zappers ahead of the player are enough for the rule: one check records the height and
    // three more find the player still there.
    for (int i = 0; i < 4; ++i)
        zappers.push_back(NewZapper(600.0f));
    // The first check records the height, the next three find the player there.
    m_flyer->Put(Player::STATE_VORIZUV, _Vector2<float>(-150.0f, 40.0f));
    for (Obstacle* zapper : zappers)
        StepActor(zapper, 1);
    // The fifth zapper is placed at the player's height of 40 instead of its band.
    EXPECT_FLOAT_EQ(NewZapper()->GetPosition().y, 40.0f);
    // The count started afresh: the next goes to its band again (range 256 - 64, top).
    EXPECT_FLOAT_EQ(NewZapper()->GetPosition().y, 96.0f);
}

TEST_F(ObstacleTest, TheBeamHurtsOnceAndABoostedPlayerSwitchesItOffInstead)
{
    struct Case
    {
        const char* what;
        float boost;
        bool dud;
        s32 state;
        bool on;
    } const cases[] = {
        {"on foot", 0.0f, false, Player::STATE_DEATH_BOUNCE, true},
        {"boosted", 5.0f, false, Player::STATE_VORIZUV, false},
        {"a dud", 0.0f, true, Player::STATE_VORIZUV, true},
    };
    UseTable(Pattern("<maxScale value='160'/><probability value='1'/>"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The perk together with odds of 1 in 1 makes every new zapper a dud; with no perk none
        // is.
        PerkSystemManager::GetInstance()->SetPerkInSlot(0, c.dud ? PerkSystemManager::PERK_DUD_ZAPPERS : 0);
        Obstacle::s_dudProbability.SetProbabilityXInY(1, 1);
        // Subtracting the level offset puts the zapper at screen x 100, where the player is placed
        // below.
        Obstacle* zapper = NewZapper(100.0f - m_scene->level.GetOffset().x);
        EXPECT_EQ(zapper->*ObstacleFields::dudType, c.dud ? 1u : 0u);
        // A fresh player for each case, so a death state from the case before does not carry over.
        m_flyer.reset(new ObstacleFlyer());
        game_work.pPlayer = m_flyer.get();
        m_flyer->Put(Player::STATE_VORIZUV, _Vector2<float>(100.0f, zapper->GetPosition().y), c.boost);
        StepActor(zapper, 1);
        EXPECT_EQ(m_flyer->State(), c.state);
        EXPECT_EQ(zapper->IsOn(), c.on);
        // The expected value is false only for the on-foot case. A plain beam that has hurt the
        // player is no longer active, while a boosted player's and a dud's beam stay active.
        EXPECT_EQ(zapper->*ObstacleFields::active, c.dud || c.boost == 0.0f ? c.dud : true);
        // No close call without a close-call objective for zappers.
        EXPECT_EQ(m_flyer->GetCloseCallCount(3), 0);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(ObstacleTest, TheBeamCyclesOnAndOffByItsIntervals)
{
    struct Case
    {
        const char* what;
        int onInterval, offInterval;
        // Frames after which on and the orb row are checked.
        int frames;
        bool on;
        int row;
    } const cases[] = {
        {"never off", 30, 0, 200, true, 2},
        {"off at once, for good", 0, 60, 1, false, 3},
        {"off at once, for good, later", 0, 60, 200, false, 0},
        {"on for half a second", 30, 60, 29, true, 2},
        {"then switching off", 30, 60, 31, false, 3},
        {"off, idle", 30, 60, 45, false, 0},
        // 0.5 s before the beam is back the orbs power up.
        {"powering up", 30, 60, 62, false, 1},
        {"back on", 30, 60, 92, true, 2},
        // An off time shorter than the power-up powers up at once.
        {"short off time", 30, 20, 32, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UseTable(Pattern("<maxScale value='160'/><onInterval value='" + std::to_string(c.onInterval) +
                         "'/><offInterval value='" + std::to_string(c.offInterval) + "'/><probability value='1'/>"));
        Obstacle* zapper = NewZapper(100.0f);
        StepActor(zapper, c.frames);
        EXPECT_EQ(zapper->IsOn(), c.on);
        EXPECT_EQ(zapper->*ObstacleFields::animRow, c.row);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(ObstacleTest, SwitchedOffForGoodItNeverComesBack)
{
    UseTable(Pattern("<maxScale value='160'/><onInterval value='10'/><offInterval value='10'/>"
                     "<probability value='1'/>"));
    struct Case
    {
        const char* what;
        float x;
        bool kill;
        int row;
        bool killed;
    } const cases[] = {
        {"forced off on screen", 100.0f, false, 3, false},
        {"forced off off screen", 1000.0f, false, 0, false},
        {"killed on screen", 100.0f, true, 3, false},
        {"killed off screen", 1000.0f, true, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Obstacle* zapper = NewZapper(c.x);
        StepActor(zapper, 1);
        if (c.kill)
            zapper->Kill();
        else
            zapper->ForceOff();
        EXPECT_EQ(zapper->*ObstacleFields::animRow, c.row);
        EXPECT_EQ(zapper->ShouldDestroy(), c.killed);
        // Off screen a kill only removes it.
        EXPECT_EQ(zapper->IsOn(), c.killed);
        // Switching off for good clears the on interval, which is why the 300 frames that follow
        // never bring the beam back.
        EXPECT_EQ(zapper->*ObstacleFields::onInterval, c.killed ? 10 : 0);
        if (!c.killed)
        {
            StepActor(zapper, 300);
            EXPECT_FALSE(zapper->IsOn());
        }
        ActorManager::Instance()->Clear();
    }
}

TEST_F(ObstacleTest, ItTurnsPastTheFullCircleAndGrowsFromItsShortestLength)
{
    // A rotate time of 720 turns it 360 / 720 = 0.5 a frame, starting from 359.
    UseTable(Pattern("<maxScale value='160'/><startAngle value='359'/><rotateTime value='720'/>"
                     "<probability value='1'/>"));
    Obstacle* turning = NewZapper(100.0f);
    StepActor(turning, 1);
    EXPECT_FLOAT_EQ(turning->*ObstacleFields::angle, -0.5f) << "359.5 is stored as -0.5";
    StepActor(turning, 1);
    // 359.5 + 0.5 comes back to 0, so the angle wraps with no jump.
    EXPECT_NEAR(turning->*ObstacleFields::angle, 0.0f, 1e-4f);
    // A turning zapper uses the blue orbs.
    EXPECT_EQ(turning->*ObstacleFields::orbTexture, Obstacle::pOrbBlue);
    ActorManager::Instance()->Clear();

    // A scale time of 60 changes the length by 128 / 60 per frame between 64 and 192.
    UseTable(Pattern("<minScale value='64'/><maxScale value='192'/><scaleTime value='60'/><probability value='1'/>"));
    // Init decides the direction, so several zappers are made and each is checked against its own.
    for (int i = 0; i < 6; ++i)
    {
        Obstacle* zapper = NewZapper(100.0f);
        const bool growing = zapper->*ObstacleFields::growing;
        EXPECT_FLOAT_EQ((zapper->*ObstacleFields::size).y, growing ? 64.0f : 192.0f);
        StepActor(zapper, 1);
        // One that starts shrinking jumps to the shortest length and grows from there.
        EXPECT_NEAR((zapper->*ObstacleFields::size).y, growing ? 64.0f + 128.0f / 60.0f : 64.0f, 1e-3f);
        StepActor(zapper, 29);
        // A growing one reaches 64 + 128 × 30 / 60 = 128 after 30 frames. One that started
        // shrinking has grown 29 frames from 64.
        EXPECT_NEAR((zapper->*ObstacleFields::size).y, growing ? 128.0f : 64.0f + 128.0f * 29.0f / 60.0f, 1e-3f);
    }
}

TEST_F(ObstacleTest, ADudBuzzesHarmlesslyAndPopsAtTheMiddleOfTheScreen)
{
    UseTable(Pattern("<maxScale value='160'/><probability value='1'/>"));
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_DUD_ZAPPERS);
    Obstacle::s_dudProbability.SetProbabilityXInY(1, 1);
    StatisticsManager* stats = StatisticsManager::GetInstance();
    // The statistic is shared across tests, so only its increase is checked.
    const u32 popped = stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_ZAPPERS_POPPED);
    const float offset = m_scene->level.GetOffset().x;
    // Screen x 120, which after one step shows half its dud life left.
    Obstacle* zapper = NewZapper(120.0f - offset);
    StepActor(zapper, 1);
    EXPECT_NEAR(zapper->GetDudZapperLifeAsPercent(), 0.5f, 1e-5f);
    EXPECT_TRUE(zapper->IsOn());
    // Moving the level by 121 carries the dud past the point where it pops.
    m_scene->level.MoveLevel(121.0f);
    StepActor(zapper, 1);
    EXPECT_FALSE(zapper->IsOn()) << "popped";
    // Popping clears the dud type, so it counts once; the 60 further frames below add nothing.
    EXPECT_EQ(zapper->*ObstacleFields::dudType, 0u);
    EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_ZAPPERS_POPPED), popped + 1);
    StepActor(zapper, 60);
    EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_ZAPPERS_POPPED), popped + 1) << "once";
}

TEST_F(ObstacleTest, ADudsSparksEndedUnderItAreForgottenAndTheirRecordsNextEffectLeftAlone)
{
    const Ombrel::Texture2DPtr dot = SpriteTest::RegisterTexture("particles/dud_dot.tex", 32, 16);
    std::string emitters;
    // Both effects a dud uses get an emitter with one lasting particle, so their records stay
    // running while the test looks.
    for (const char* name : {"Dud_Zapper_Sparks", "Dud_Zapper_Die"})
        emitters += std::string("<emitter name='") + name +
                    "'><life>0</life><particleSet name='dud_dot'><time start='0' stop='0'/>"
                    "<particleNumber init='1' perSec='2'/><velocity min='0 0' max='0 0'/></particleSet></emitter>";
    SpriteTest::WriteAsset("particles/dud.xml",
                           "<?xml version='1.0'?>\n<particle_file><body><particleTemplate name='dud_dot' "
                           "useDepth='5'><texture name='dud_dot'/><life>60</life><gravity>0 0</gravity>"
                           "</particleTemplate>" +
                               emitters + "</body></particle_file>\n");
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    ASSERT_TRUE(particles->LoadFile("particles", "particles/dud.xml", nullptr));
    UseTable(Pattern("<maxScale value='160'/><probability value='1'/>"));
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_DUD_ZAPPERS);
    Obstacle::s_dudProbability.SetProbabilityXInY(1, 1);
    Obstacle* zapper = NewZapper(120.0f - m_scene->level.GetOffset().x);
    StepActor(zapper, 1);
    ASSERT_EQ(SpriteTest::RunningEmitters("Dud_Zapper_Sparks").size(), 1u);
    PSPParticleEmitter* const record = SpriteTest::RunningEmitters("Dud_Zapper_Sparks")[0];
    // Released by the manager, as at a run's end; the next effect gets the same record.
    particles->ClearEmitter(record, false);
    PSPParticleEmitter* other = particles->AddEmitter(StringHash("Dud_Zapper_Sparks"), nullptr, nullptr);
    ASSERT_EQ(other, record);
    // A marker position shows later whether the zapper wrote to a record it no longer owns.
    other->m_position = _Vector2<float>(7.0f, 9.0f);
    // The dud buzzes on and pops; its burst outlives the zapper, which goes.
    StepActor(zapper, 1);
    m_scene->level.MoveLevel(121.0f);
    StepActor(zapper, 1);
    EXPECT_FALSE(zapper->IsOn()) << "popped";
    EXPECT_EQ(SpriteTest::RunningEmitters("Dud_Zapper_Die").size(), 1u);
    // The pop's burst keeps running after the zappers are cleared.
    ActorManager::Instance()->Clear();
    EXPECT_EQ(SpriteTest::RunningEmitters("Dud_Zapper_Die").size(), 1u);
    // Not released and taken again by the burst either.
    EXPECT_TRUE(particles->EmitterIsValid(other));
    // The record still has its new owner's template and position, so neither the buzzing, the pop
    // nor the burst took it over.
    EXPECT_EQ(other->m_template->m_nameHash, StringHash("Dud_Zapper_Sparks"));
    EXPECT_EQ(other->m_position, _Vector2<float>(7.0f, 9.0f));
    particles->ClearEmitters();
    particles->Destroy();
}

TEST_F(ObstacleTest, ItGoesPastTheFarEdgeCountingTheZappersPassed)
{
    UseTable(Pattern("<maxScale value='160'/><probability value='1'/>"));
    struct Case
    {
        float x;
        bool rewinding, killed, counted;
    } const cases[] = {
        {-290.0f, false, false, false}, // its upper orb is still in reach
        {-400.0f, false, true, true},
        {-400.0f, true, false, false},
        {400.0f, true, true, false},
        {400.0f, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        SCOPED_TRACE(c.rewinding);
        const s32 passed = game_work.runStats.zappersPassed;
        Obstacle* zapper = NewZapper(c.x - m_scene->level.GetOffset().x);
        game_work.rewinding = c.rewinding;
        StepActor(zapper, 1);
        // Reset at once so the flag does not leak into the next case or the next test.
        game_work.rewinding = 0;
        EXPECT_EQ(zapper->ShouldDestroy(), c.killed);
        EXPECT_EQ(game_work.runStats.zappersPassed, passed + (c.counted ? 1 : 0));
        ActorManager::Instance()->Clear();
    }
}

TEST_F(ObstacleTest, TheOrbsSitAtTheEndsOfTheBeamAndFrameTheHUDMark)
{
    UseTable(Pattern("<minScale value='160'/><maxScale value='160'/><probability value='1'/>"));
    Obstacle* zapper = NewZapper(100.0f);
    _Vector2<float> first(0.0f, 0.0f), second(0.0f, 0.0f);
    zapper->GetEndPoints(&first, &second);
    const float y = zapper->GetPosition().y;
    // The orbs sit at ±(160 - 32) / 2 = ±64 from the centre, with the first one above.
    EXPECT_FLOAT_EQ(first.x, 100.0f);
    EXPECT_FLOAT_EQ(first.y, y + 64.0f);
    EXPECT_FLOAT_EQ(second.y, y - 64.0f);
    Ombrel::OmbrelRectangleT<float> rect;
    zapper->GetHUDRect(rect);
    // The HUD rectangle is in screen space, so the level offset is added, and it reaches 26 beyond
    // each orb. Its top is the larger y.
    const float sx = 100.0f + m_scene->level.GetOffset().x;
    EXPECT_FLOAT_EQ(rect.left, sx - 26.0f);
    EXPECT_FLOAT_EQ(rect.right, sx + 26.0f);
    EXPECT_FLOAT_EQ(rect.top, y + 64.0f + 26.0f);
    EXPECT_FLOAT_EQ(rect.bottom, y - 64.0f - 26.0f);

    // Drawn on screen: beam pieces and caps on layer 11, the two orbs on 12.
    StepActor(zapper, 1);
    game_work.pBatch->Begin();
    zapper->Draw(*Game::GetInstance());
    // Begin empties the batch, so only this draw is counted.
    EXPECT_EQ(game_work.pBatch->Quads(12).Size(), 2);
    // 160 - 32 of beam in pieces of 32, and two caps.
    EXPECT_EQ(game_work.pBatch->Quads(11).Size(), 4 + 2);
    // A full rewind tint draws three trailing shadows.
    m_scene->level.SetRewindTintAlpha(255);
    game_work.pBatch->Begin();
    zapper->Draw(*Game::GetInstance());
    // Two orbs plus three shadows of two orbs each: 2 + 3 × 2 = 8.
    EXPECT_EQ(game_work.pBatch->Quads(12).Size(), 8);
    // Put back so later draws are untinted.
    m_scene->level.SetRewindTintAlpha(0);
}

TEST_F(ObstacleTest, TheRecordRestoresTheZapperAndAShortOneChangesNothing)
{
    UseTable(Pattern("<maxScale value='160'/><rotateTime value='120'/><probability value='1'/>"));
    Obstacle* zapper = NewZapper(100.0f);
    // Seven steps make the angle, and so the record, differ from the starting values.
    StepActor(zapper, 7);
    ASSERT_TRUE(SpriteTest::SaveRecord("zapper_record.dat", *zapper));
    Obstacle restored;
    ASSERT_TRUE(SpriteTest::LoadRecord("zapper_record.dat", restored));
    EXPECT_EQ(restored.GetPosition().x, zapper->GetPosition().x);
    EXPECT_EQ(restored.GetPosition().y, zapper->GetPosition().y);
    EXPECT_EQ(restored.*ObstacleFields::angle, zapper->*ObstacleFields::angle);
    EXPECT_EQ((restored.*ObstacleFields::size).y, (zapper->*ObstacleFields::size).y);
    EXPECT_TRUE(restored.IsOnScreen());
    EXPECT_TRUE(restored.IsRotating());
    // The textures come back to match a turning zapper: the blue orb and the rotating power
    // texture.
    EXPECT_EQ(restored.*ObstacleFields::orbTexture, Obstacle::pOrbBlue);
    EXPECT_EQ(restored.*ObstacleFields::powerTexture, Obstacle::pOrbPowerRotating);

    // One byte short of a full record, filled with 1s.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("zapper_short.dat", std::vector<u8>(Obstacle::SAVE_INFO_SIZE, 1),
                                              Obstacle::SAVE_INFO_SIZE - 1));
    Obstacle untouched;
    EXPECT_FALSE(SpriteTest::LoadRecord("zapper_short.dat", untouched));
    // A failed load leaves the defaults: not on, at x 0, with no orb texture.
    EXPECT_FALSE(untouched.IsOn());
    EXPECT_EQ(untouched.GetPosition().x, 0.0f);
    EXPECT_FALSE(untouched.*ObstacleFields::orbTexture);
}

TEST_F(ObstacleTest, ASetWithoutZapperPatternsLendsTheDefaultSetsOrTheZapperRemovesItself)
{
    UseTable("<TopWeight value='100'/>" + Pattern("<maxScale value='96'/><probability value='1'/>"), true);
    // The streak's table is read from a file that was never written.
    LevelPacingSystem::GetInstance()->managers[1].obstaclePatterns =
        Ombrel::SmartPtr<ObstaclePatterns>(new ObstaclePatterns("missing_zappers.xml"));
    SettleCamping();
    Obstacle* lent = NewZapper(100.0f);
    EXPECT_FALSE(lent->ShouldDestroy());
    // The Default set's pattern, placed as in the Default set: not raised.
    EXPECT_FLOAT_EQ(lent->GetPosition().y, 96.0f);
    ActorManager::Instance()->Clear();

    // An empty table leaves no pattern anywhere, and the zapper marks itself for removal.
    UseTable("");
    Obstacle* zapper = NewZapper(100.0f);
    EXPECT_TRUE(zapper->ShouldDestroy());
}

TEST_F(ObstacleTest, OnlyABottomAlignedBeamReachesScientistsWhileTumbleweedsMeetEveryBeam)
{
    struct Case
    {
        const char* what;
        const char* weights;
        bool noScientists;
        int hits;
    } const cases[] = {
        {"bottom-aligned", "<BottomWeight value='100'/>", false, 1},
        {"at the top", "<TopWeight value='100'/>", false, 0},
        {"tumbleweeds, at the top", "<TopWeight value='100'/>", true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UseTable(std::string(c.weights) + Pattern("<maxScale value='160'/><probability value='1'/>"));
        // The perk decides which kind is expected to be hit.
        PerkSystemManager::GetInstance()->SetPerkInSlot(0, c.noScientists ? PerkSystemManager::PERK_NO_SCIENTISTS : 0);
        SettleCamping();
        Obstacle* zapper = NewZapper(100.0f);
        // Two of the kind in the beam's middle, and one of the other kind: one is hit.
        ObstacleWalker* first = new ObstacleWalker(c.noScientists ? 29 : 12);
        ObstacleWalker* second = new ObstacleWalker(c.noScientists ? 29 : 12);
        ObstacleWalker* other = new ObstacleWalker(c.noScientists ? 12 : 29);
        for (ObstacleWalker* walker : {first, second, other})
        {
            walker->SetPosition(zapper->GetPosition());
            // Adopted into the manager so that the zapper's step meets them.
            ActorManager::Instance()->Adopt(walker);
        }
        StepActor(zapper, 1);
        EXPECT_EQ(first->hits + second->hits, c.hits);
        // All hits land on the first walker, so the beam stops at one.
        EXPECT_EQ(first->hits, c.hits);
        EXPECT_EQ(other->hits, 0);
        ActorManager::Instance()->Clear();
    }
}
