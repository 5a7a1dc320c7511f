// The missile: the warning that follows the player's height and keeps 32 from another, its
// clock by the level's speed, the flight's hit and explosion, the count of those flown past,
// the duds, a start velocity of 0, rewinds, and its 32-byte record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/Missile.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Tests the missile through its states: warning, alert, flight and exploding. Each missile is
    // stepped with StepActor against a SceneFlyer set as game_work.pPlayer. SetUp puts four
    // textures into the static Missile slots, writes a pacing file whose MISSILE entry names a
    // missile file with chaseSpeed 3 and missileSpeed 8, loads it, sets both level velocities to
    // 300 and places the flyer at x -150. Missiles come from Make, so they sit in the manager's
    // list where warnings find each other. TearDown clears the actors first and then puts back the
    // perks, velocities, flags and frame time that tests change.
    class MissileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The body strip is 256 wide, and the fly-past test measures a quarter of it, 64,
            // beyond the screen half.
            m_textures = {SpriteTest::RegisterTexture("missile_test_body", 256, 32),
                          SpriteTest::RegisterTexture("missile_test_cruisy", 256, 32),
                          SpriteTest::RegisterTexture("missile_test_effects", 128, 128),
                          SpriteTest::RegisterTexture("missile_test_explosion", 512, 64)};
            Missile::pTexture = m_textures[0];
            Missile::pCruisyTexture = m_textures[1];
            Missile::pEffectTexture = m_textures[2];
            Missile::pExplosion = m_textures[3];
            // At the default 1/60 s frame these become the steps the tests expect: at most 3
            // toward the player's height per warning update and 8 to the left per flight update.
            SpriteTest::WriteAsset("xml/missiles_unit.xml",
                                   "<m><missile_file><chaseSpeed value='3'/><missileSpeed value='8'/></missile_file></m>");
            SpriteTest::WriteAsset("xml/levelpacing.xml", "<p><level_sequencing><Default><File type='MISSILE' "
                                                          "filename='missiles_unit.xml'/></Default></level_sequencing></p>");
            // Unloading first drops content left by an earlier test, so LoadContent reads the
            // files just written.
            LevelPacingSystem::GetInstance()->UnloadContent();
            ASSERT_TRUE(LevelPacingSystem::GetInstance()->LoadContent());
            // Equal start and current velocities give a speed ratio of 1, so an unboosted clock
            // runs at the plain rate.
            Settings::START_VELOCITY = 300.0f;
            Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
            // A clear flag keeps Make from producing a dud unless a test sets it.
            game_work.forceDudMissile = 0;
            game_work.runStats.clear();
            // Tests can call Flyer again to replace this player with one at another point.
            Flyer(_Vector2<float>(-150.0f, 0.0f));
        }
        void TearDown() override
        {
            // The actors go first, while pPlayer still points at a live flyer.
            ActorManager::Instance()->Clear();
            game_work.pPlayer = nullptr;
            m_flyer.reset();
            Missile::UnloadContent();
            LevelPacingSystem::GetInstance()->UnloadContent();
            SpriteTest::RemoveAsset("xml/levelpacing.xml");
            SpriteTest::RemoveAsset("xml/missiles_unit.xml");
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            PerkSystemManager::GetInstance()->SetPerkInSlot(1, 0);
            Settings::START_VELOCITY = 0.0f;
            Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
            game_work.forceDudMissile = 0;
            game_work.rewinding = 0;
            game_work.frameTime = 1.0f / 60.0f;
        }

        SceneFlyer* Flyer(_Vector2<float> at)
        {
            // Resetting frees the previous flyer, so pPlayer must be pointed at the new one
            // straight away.
            m_flyer.reset(new SceneFlyer());
            game_work.pPlayer = m_flyer.get();
            m_flyer->Put(at);
            return m_flyer.get();
        }

        // Made through the manager: the warnings find each other in its list.
        Missile* Make()
        {
            Missile* missile = static_cast<Missile*>(ActorManager::Instance()->Create(5));
            EXPECT_NE(missile, nullptr);
            missile->Init(nullptr);
            return missile;
        }

        // Through the warning and the alert to the first update of the flight.
        static void Launch(Missile* missile)
        {
            // The cap of 400 updates bounds the wait through the warning and the alert.
            for (int n = 0; n < 400 && missile->GetState() != Missile::STATE_FLIGHT; ++n)
                StepActor(missile, 1);
            ASSERT_EQ(missile->GetState(), Missile::STATE_FLIGHT);
        }

        ActorScene m_scene;
        std::vector<Ombrel::Texture2DPtr> m_textures;
        std::unique_ptr<SceneFlyer> m_flyer;
    };
}

TEST_F(MissileTest, TheWarningFollowsThePlayersHeightAtTheChaseSpeedWithoutPassingIt)
{
    for (float target : {10.0f, -7.5f, 2.0f})
    {
        SCOPED_TRACE(target);
        // Each target gets a fresh flyer and a missile set to y 0, so every climb starts from the
        // same height.
        Flyer(_Vector2<float>(-150.0f, target));
        Missile* missile = Make();
        missile->SetPosition(_Vector2<float>(missile->GetPosition().x, 0.0f));
        float y = 0.0f;
        for (int n = 0; n < 8; ++n)
        {
            StepActor(missile, 1);
            const float now = missile->GetPosition().y;
            // With a chase step of 3, target 10 takes 4 updates, -7.5 takes 3 and 2 takes 1. Eight
            // updates are enough for all of them.
            EXPECT_LE(std::fabs(now - y), 3.0f + 1e-4f) << "at most 3 per 1/60 s";
            EXPECT_LE(std::fabs(now), std::fabs(target) + 1e-4f) << "never past the player";
            y = now;
        }
        EXPECT_NEAR(y, target, 1e-4f);
        // Clearing removes this warning so the next case's warning does not keep a 32 gap from it.
        ActorManager::Instance()->Clear();
    }
}

TEST_F(MissileTest, TwoWarningsAtOneHeightEnd32Apart)
{
    LevelPacingSystem::GetInstance()->UnloadContent();
    Missile* a = Make();
    Missile* b = Make();
    ASSERT_EQ(a->GetPosition().y, b->GetPosition().y);
    for (int n = 0; n < 100; ++n)
    {
        StepActor(a, 1);
        StepActor(b, 1);
    }
    // After 100 updates a is still in its warning, so the gap is measured while both are tracking.
    ASSERT_EQ(a->GetState(), Missile::STATE_WARNING);
    EXPECT_NEAR(std::fabs(a->GetPosition().y - b->GetPosition().y), 32.0f, 1e-3f);
}

TEST_F(MissileTest, ItsClockRunsFasterByTheRatioOfTheLevelsBoostedSpeed)
{
    struct Case
    {
        float boost;
        int updates;
    } const cases[] = {{0.0f, 8}, {300.0f, 4}};
    // With 0.25 s frames and no boost, 8 updates (2 s) reach the alert. A boost of 300 on a start
    // of 300 gives a ratio of 600/300 = 2, which halves the wait to 4 updates.
    game_work.frameTime = 0.25f;
    for (const Case& c : cases)
    {
        m_scene.level.IncreaseSpeed(c.boost, true);
        Missile* missile = Make();
        // One update short must still show the warning and the next one the alert, which pins the
        // exact update of the change.
        StepActor(missile, c.updates - 1);
        EXPECT_EQ(missile->GetState(), Missile::STATE_WARNING) << c.boost;
        StepActor(missile, 1);
        EXPECT_EQ(missile->GetState(), Missile::STATE_ALERT) << c.boost;
        // The speed is put back and the actors cleared, so the next case starts at the base speed
        // with no warnings.
        m_scene.level.IncreaseSpeed(0.0f, true);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(MissileTest, AHitHurtsThePlayerAndExplodesInPlaceOnce)
{
    Missile* missile = Make();
    Launch(missile);
    SceneFlyer* flyer = m_flyer.get();
    const float y = missile->GetPosition().y;
    // Where this update's flight ends up.
    flyer->Put(_Vector2<float>(missile->GetPosition().x, y));
    // This single update moves the missile onto the flyer, and the hit must happen within it.
    StepActor(missile, 1);
    ASSERT_EQ(missile->GetState(), Missile::STATE_EXPLODING);
    EXPECT_TRUE(flyer->IsDead());
    EXPECT_FALSE(missile->CanHit());
    EXPECT_EQ(missile->GetDriftSpeed(), 0.0f) << "an explosion on the player stays where it happened";
    const float x = missile->GetPosition().x;
    // Ten updates later x has not moved, because the drift is 0, and a missile that hit is not
    // counted as passed.
    StepActor(missile, 10);
    EXPECT_EQ(missile->GetPosition().x, x);
    EXPECT_EQ(game_work.runStats.missilesPassed, 0);
    // After 28 updates past the hit (0.47 s) the missile stays. After 31 (0.52 s) it is marked for
    // removal, so the explosion lasts 0.5 s.
    StepActor(missile, 18);
    EXPECT_FALSE(missile->ShouldDestroy());
    StepActor(missile, 3);
    EXPECT_TRUE(missile->ShouldDestroy()) << "0.5 s";
}

TEST_F(MissileTest, TheHitBoxCoversOneUpdatesFlight)
{
    Flyer(_Vector2<float>(-150.0f, 200.0f));
    Missile* missile = Make();
    Launch(missile);
    StepActor(missile, 1);
    // At dt 1/60, 720 x 1/60 = 12, the distance covered in one update, and the height is 32.
    EXPECT_EQ(missile->GetCollisionRect().GetWidth(), 12) << "trunc(dt x 720)";
    EXPECT_EQ(missile->GetCollisionRect().GetHeight(), 32);
    // Without a player, below -80, the scientists' box is the last one made.
    game_work.pPlayer = nullptr;
    missile->SetPosition(_Vector2<float>(missile->GetPosition().x, -100.0f));
    StepActor(missile, 1);
    EXPECT_EQ(missile->GetCollisionRect().GetWidth(), 6);
    EXPECT_EQ(missile->GetCollisionRect().GetHeight(), 6);
}

TEST_F(MissileTest, OneFlownPastCountsOnce)
{
    Missile* missile = Make();
    Launch(missile);
    // The flyer moves to y 120, off the missile's line, so the missile flies past without a hit.
    m_flyer->Put(_Vector2<float>(-150.0f, 120.0f));
    int n = 0;
    // The post-increment caps the run at 400 updates, and the ASSERT that follows tells a missile
    // that never left from one that did.
    while (!missile->ShouldDestroy() && n++ < 400)
        StepActor(missile, 1);
    ASSERT_TRUE(missile->ShouldDestroy());
    EXPECT_FALSE(missile->IsOnScreen());
    EXPECT_EQ(game_work.runStats.missilesPassed, 1);
    // 240 + 64 = 304, so the missile is removed only once it is more than a quarter body past the
    // screen half.
    EXPECT_LT(missile->GetPosition().x, -(240.0f + 256.0f / 4.0f)) << "past the left edge by a quarter body";
}

TEST_F(MissileTest, AStartVelocityOfZeroFliesAsOne)
{
    // A start velocity of 0 and one equal to the level's 300 must both give the plain missileSpeed
    // step of 8 per update.
    for (float start : {0.0f, 300.0f})
    {
        Settings::START_VELOCITY = start;
        Missile* missile = Make();
        Launch(missile);
        const float x = missile->GetPosition().x;
        StepActor(missile, 1);
        EXPECT_NEAR(missile->GetPosition().x - x, -8.0f, 1e-3f) << start;
        ActorManager::Instance()->Clear();
    }
}

TEST_F(MissileTest, TheFirstMissileOfARunIsADudWhileTheGadgetIsEquipped)
{
    struct Case
    {
        bool gadget, first, dud;
    } const cases[] = {{true, true, true}, {false, true, false}};
    for (const Case& c : cases)
    {
        PerkSystemManager::GetInstance()->SetPerkInSlot(0, c.gadget ? PerkSystemManager::PERK_DUD_MISSILES : 0);
        game_work.forceDudMissile = c.first;
        Missile* missile = Make();
        EXPECT_EQ(missile->IsDud(), c.dud) << c.gadget;
        EXPECT_EQ(game_work.forceDudMissile, 0) << "used up by the first";
        ActorManager::Instance()->Clear();
    }
}

TEST_F(MissileTest, ADudDetonatesAheadOfThePlayerAndItsExplosionDriftsWithFriction)
{
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_DUD_MISSILES);
    game_work.forceDudMissile = 1;
    StatisticsManager* stats = StatisticsManager::GetInstance();
    // The statistic is read first so that one dud can be checked to add exactly 1.
    const u32 jammed = stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_MISSILES);
    Missile* missile = Make();
    ASSERT_TRUE(missile->IsDud());
    Launch(missile);
    const float px = m_flyer->GetPosition().x;
    // The missile is stepped until its flight ends. A dud must explode between 50 and 120 ahead of
    // the player's x while the player lives.
    for (int n = 0; n < 400 && missile->GetState() == Missile::STATE_FLIGHT; ++n)
        StepActor(missile, 1);
    ASSERT_EQ(missile->GetState(), Missile::STATE_EXPLODING);
    EXPECT_FALSE(m_flyer->IsDead());
    EXPECT_GT(missile->GetPosition().x, px + 50.0f);
    EXPECT_LT(missile->GetPosition().x, px + 120.0f);
    EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_MISSILES), jammed + 1);
    const float drift = missile->GetDriftSpeed();
    // 8 x 0.8 x 60 = 384 is the missileSpeed step, cut once by the 0.8 friction and given per
    // second.
    EXPECT_NEAR(drift, 8.0f * 0.8f * 60.0f, 1e-3f);
    const float x = missile->GetPosition().x;
    StepActor(missile, 1);
    // One update moves x by 384/60 = 6.4, and the drift falls to 384 x 0.8 = 307.2.
    EXPECT_NEAR(missile->GetPosition().x, x - drift / 60.0f, 1e-3f);
    EXPECT_NEAR(missile->GetDriftSpeed(), drift * 0.8f, 1e-3f) << "0.8 per 1/60 s";
}

TEST_F(MissileTest, ARewindRemovesWarningsAndAlertsAndDetonatesFlights)
{
    Missile* warning = Make();
    Missile* flight = Make();
    flight->SetPosition(_Vector2<float>(flight->GetPosition().x, 100.0f));
    Launch(flight);
    // In one rewinding update a warning is removed outright, while a flight detonates and drifts
    // instead of hitting.
    game_work.rewinding = 1;
    StepActor(warning, 1);
    StepActor(flight, 1);
    EXPECT_TRUE(warning->ShouldDestroy());
    EXPECT_EQ(flight->GetState(), Missile::STATE_EXPLODING);
    EXPECT_GT(flight->GetDriftSpeed(), 0.0f) << "harmless: it drifts";
}

TEST_F(MissileTest, TheRecordIs32BytesAndAStateBeyondTheExplosionFailsItsLoad)
{
    Missile* missile = Make();
    Launch(missile);
    ASSERT_TRUE(SpriteTest::SaveRecord("missile.rec", *missile));
    Ombrel::File in("missile.rec", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(in.Open(nullptr));
    std::vector<u8> bytes(Missile::RECORD_SIZE + 1);
    // Asking for one byte more than RECORD_SIZE must fail, which shows the file holds exactly 32
    // bytes.
    EXPECT_FALSE(in.Read(bytes.data(), Missile::RECORD_SIZE + 1)) << "exactly 32 bytes";
    in.Close();
    bytes.resize(Missile::RECORD_SIZE);
    Ombrel::File again("missile.rec", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(again.Open(nullptr) && again.Read(bytes.data(), Missile::RECORD_SIZE));
    again.Close();
    // Byte 12 holds the state, and byte 15 is 0 in this record.
    EXPECT_EQ(bytes[12], Missile::STATE_FLIGHT);
    EXPECT_EQ(bytes[15], 0);

    Missile loaded;
    ASSERT_TRUE(SpriteTest::LoadRecord("missile.rec", loaded));
    EXPECT_EQ(loaded.GetState(), Missile::STATE_FLIGHT);
    EXPECT_EQ(loaded.GetPosition().x, missile->GetPosition().x);
    EXPECT_EQ(loaded.GetMissileYPos(), missile->GetMissileYPos());
    EXPECT_FALSE(loaded.HasTrail()) << "started again by the next flight update";

    std::vector<u8> bad = bytes;
    // State 4 lies beyond the explosion. The load must refuse it and leave the fresh missile's
    // state at 0.
    bad[12] = 4;
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("missile_bad.rec", bad, bad.size()));
    Missile refused;
    EXPECT_FALSE(SpriteTest::LoadRecord("missile_bad.rec", refused));
    EXPECT_EQ(refused.GetState(), 0);
    // With 31 of the 32 bytes the load fails and leaves position x at 0.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("missile_short.rec", bytes, 31));
    Missile shortRead;
    EXPECT_FALSE(SpriteTest::LoadRecord("missile_short.rec", shortRead));
    EXPECT_EQ(shortRead.GetPosition().x, 0.0f);
}

TEST_F(MissileTest, TheTrailRunsWhileItFliesAndGoesWithTheExplosionOrTheMissile)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    const Ombrel::Texture2DPtr dot = SpriteTest::RegisterTexture("particles/dot.tex", 32, 16);
    // The missile_Trail emitter defined here uses the dot template, so the dot texture registered
    // above must exist before LoadFile.
    SpriteTest::WriteAsset("particles/missile_unit.xml",
                           "<particle_file><body><particleTemplate name='dot' useDepth='5'><texture name='dot'/>"
                           "<life>60</life></particleTemplate><emitter name='missile_Trail'><life>0</life>"
                           "<particleSet name='dot'><time start='0' stop='0'/><particleNumber init='1' perSec='10'/>"
                           "</particleSet></emitter></body></particle_file>");
    ASSERT_TRUE(particles->LoadFile("particles", "particles/missile_unit.xml", nullptr));
    // Counting from this number isolates the one emitter that the flight starts.
    const int before = particles->GetEmittersRunning();
    Missile* exploding = Make();
    Launch(exploding);
    StepActor(exploding, 1);
    EXPECT_TRUE(exploding->HasTrail());
    EXPECT_EQ(particles->GetEmittersRunning(), before + 1) << "started once";
    // Kill must stop the trail and bring the running count back to where it began.
    exploding->Kill();
    EXPECT_FALSE(exploding->HasTrail());
    EXPECT_EQ(particles->GetEmittersRunning(), before);

    Missile* removed = Make();
    Launch(removed);
    StepActor(removed, 1);
    ASSERT_TRUE(removed->HasTrail());
    // Removing a flying missile through Clear must also stop its trail.
    ActorManager::Instance()->Clear();
    EXPECT_EQ(particles->GetEmittersRunning(), before);
    // Clearing and destroying the particle manager leaves it empty for later tests.
    particles->ClearEmitters();
    particles->Destroy();
    SpriteTest::RemoveAsset("particles/missile_unit.xml");
}

TEST_F(MissileTest, WhileThePlayerBoostsAFlyingMissilePassesThrough)
{
    Missile* missile = Make();
    Launch(missile);
    // With a boost of 300, IsPlayerBoosting is true, and a flyer standing on the missile survives
    // while the flight goes on.
    m_scene.level.IncreaseSpeed(300.0f, true);
    ASSERT_TRUE(m_scene.level.IsPlayerBoosting());
    m_flyer->Put(_Vector2<float>(missile->GetPosition().x, missile->GetPosition().y));
    StepActor(missile, 1);
    EXPECT_EQ(missile->GetState(), Missile::STATE_FLIGHT);
    EXPECT_FALSE(m_flyer->IsDead());
    // The speed is put back so the boost does not carry over to later tests.
    m_scene.level.IncreaseSpeed(0.0f, true);
}
