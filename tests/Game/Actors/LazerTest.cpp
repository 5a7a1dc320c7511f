// The laser: the slide in at its distance and out at its end, the first warm-up, the rhythm
// with its warnings, the flash, hits on even frames only, the wait after the end for a
// rewind, and its 128-byte record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/Lazer.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // One laser: pattern time, on and off intervals in frames, and its path.
    struct LazerSetUp
    {
        int patternTime;
        int on, off;
        // The path is raw XML of position elements, pasted inside the lazer element.
        std::string path;
    };

    class LazerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_textures = {SpriteTest::RegisterTexture("lazer_test_power", 128, 64),
                          SpriteTest::RegisterTexture("lazer_test_emitter", 128, 128),
                          SpriteTest::RegisterTexture("lazer_test_energy", 128, 128),
                          SpriteTest::RegisterTexture("lazer_test_blank", 4, 4),
                          SpriteTest::RegisterTexture("lazer_test_warning", 16, 4)};
            // The laser's textures are static. These handles in m_textures keep them registered
            // for the whole test.
            Lazer::pTexture = m_textures[0];
            Lazer::pLaser = m_textures[1];
            Lazer::pLaserEnergy = m_textures[2];
            Lazer::pBlank = m_textures[3];
            Lazer::pWarning = m_textures[4];
            // The flash amount is static and is read by Draw, so it starts at 0 to keep earlier
            // tests from leaking a flash. framePhase 0 is an even frame.
            Lazer::onceScreenFlashPercent = 0.0f;
            game_work.framePhase = 0;
            game_work.frameTime = 0.25f;
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            m_lasers.clear();
            // The player pointer is cleared before the flyer is freed, so the globals never point
            // at a freed flyer. Every global changed by the tests goes back to its default here.
            game_work.pPlayer = nullptr;
            m_flyer.reset();
            Lazer::UnloadContent();
            LevelPacingSystem::GetInstance()->UnloadContent();
            SpriteTest::RemoveAsset("xml/levelpacing.xml");
            SpriteTest::RemoveAsset("xml/lazers_unit.xml");
            game_work.framePhase = 0;
            game_work.frameTime = 1.0f / 60.0f;
            PerkSystemManager::GetInstance()->GetPerk(PerkSystemManager::PERK_REWIND)->value = 0.0f;
            Settings::DISTANCE_DIVISOR = 0.0f;
        }

        // A table of one pattern of one laser, then that laser, initialised.
        Lazer* Make(const LazerSetUp& s, const std::string& extra = "initialWaitDelay='0'")
        {
            // The default extra, initialWaitDelay='0', leaves out any start delay, so the counts
            // below begin at the first update.
            SpriteTest::WriteAsset("xml/lazers_unit.xml",
                                   "<l><lazer_pattern_file><lazer_pattern patternTime='" +
                                       std::to_string(s.patternTime) + "'><lazer onInterval='" + std::to_string(s.on) +
                                       "' offInterval='" + std::to_string(s.off) + "' " + extra + ">" + s.path +
                                       "</lazer></lazer_pattern></lazer_pattern_file></l>");
            // The pacing file names the pattern table as its LASER file.
            SpriteTest::WriteAsset("xml/levelpacing.xml", "<p><level_sequencing><Default><File type='LASER' "
                                                          "filename='lazers_unit.xml'/></Default></level_sequencing></p>");
            // The pacing system is a singleton. Unloading first makes it read the files just
            // written instead of keeping the previous test's table.
            LevelPacingSystem::GetInstance()->UnloadContent();
            EXPECT_TRUE(LevelPacingSystem::GetInstance()->LoadContent());
            return Spawn(0);
        }

        Lazer* Spawn(int laser)
        {
            // The lasers are owned by m_lasers, not by the actor manager. Clearing that vector
            // destroys them.
            m_lasers.emplace_back(new Lazer());
            ActorTemplate t;
            t.value = 0;
            // value picks pattern 0 and value2 the laser within it. An index past the pattern's
            // lasers is tried in the path test.
            t.value2 = laser;
            m_lasers.back()->Init(&t);
            return m_lasers.back().get();
        }

        // Updates until the state, at most limit; the number of updates it took.
        int StepUntil(Lazer* laser, s32 state, int limit = 400)
        {
            // Returns the number of the update that reached the state, from 1 to limit. It returns
            // 0 if the state never came, and callers assert on that.
            for (int n = 1; n <= limit; ++n)
            {
                laser->Update(*Game::GetInstance());
                if (laser->GetState() == state)
                    return n;
            }
            return 0;
        }

        // The slide in at distance 0 and the first warm-up.
        void ToFirstFiring(Lazer* laser)
        {
            // The slide runs at 1/60 s a step, then 0.25 s steps put the warm-up of 1.5 s into 6
            // updates.
            game_work.frameTime = 1.0f / 60.0f;
            ASSERT_GT(StepUntil(laser, Lazer::STATE_WARM_UP), 0);
            game_work.frameTime = 0.25f;
            ASSERT_GT(StepUntil(laser, Lazer::STATE_HOLDING), 0);
        }

        SceneFlyer* Flyer(_Vector2<float> at)
        {
            // Any earlier flyer is replaced. game_work.pPlayer points at the new one so that the
            // beam tests hit it.
            m_flyer.reset(new SceneFlyer());
            game_work.pPlayer = m_flyer.get();
            m_flyer->Put(at);
            return m_flyer.get();
        }

        // The screen flash is drawn on layer 15.
        const List<QuadBatchEntry*>& FlashQuads() { return game_work.pBatch->Quads(15); }

        ActorScene m_scene;
        std::vector<Ombrel::Texture2DPtr> m_textures;
        std::vector<std::unique_ptr<Lazer>> m_lasers;
        std::unique_ptr<SceneFlyer> m_flyer;
    };

    // Held longer than any pattern here, and held for 1 s.
    const char* const LAZER_HOLD = "<position y='0' holdTime='6000'/>";
    const char* const LAZER_SHORT = "<position y='0' holdTime='60'/>";
}

TEST_F(LazerTest, ItWaitsForItsDistanceSlidesInOver30UpdatesAndOutOver15)
{
    // The laser waits for level distance 100. While it waits, the slide and the pattern clock both
    // stay still.
    Lazer* laser = Make({600, 60, 60, LAZER_HOLD});
    laser->SetDisplayDistance(100.0f);
    game_work.frameTime = 1.0f / 60.0f;
    const float patternTime = laser->GetPatternTimeLeft();
    StepActor(laser, 10);
    EXPECT_EQ(laser->GetState(), Lazer::STATE_WAITING);
    EXPECT_EQ(laser->GetSlide(), 0.0f);
    EXPECT_EQ(laser->GetPatternTimeLeft(), patternTime) << "the pattern clock waits too";
    m_scene.level.MoveLevel(100.0f);
    // After the level reaches 100, the slide needs 30 updates: 29 leave it waiting and the 30th
    // enters warm-up with the slide full.
    StepActor(laser, 29);
    EXPECT_EQ(laser->GetState(), Lazer::STATE_WAITING);
    StepActor(laser, 1);
    EXPECT_EQ(laser->GetState(), Lazer::STATE_WARM_UP) << "30 updates";
    EXPECT_EQ(laser->GetSlide(), 1.0f);

    // Kill makes the laser inactive at once. It stays on screen for 14 more updates and is off
    // screen after the 15th.
    laser->Kill();
    EXPECT_FALSE(laser->IsActive());
    StepActor(laser, 14);
    EXPECT_TRUE(laser->IsOnScreen());
    StepActor(laser, 1);
    EXPECT_FALSE(laser->IsOnScreen()) << "15 updates";
    EXPECT_EQ(laser->GetSlide(), 0.0f);
}

TEST_F(LazerTest, TheFirstWarmUpLastsOneAndAHalfSecondsWhateverTheOffInterval)
{
    // An off interval of 30 and one of 600 both give the same first warm-up, so that warm-up does
    // not depend on it.
    for (int off : {30, 600})
    {
        SCOPED_TRACE(off);
        Lazer* laser = Make({2400, 120, off, LAZER_HOLD});
        game_work.frameTime = 1.0f / 60.0f;
        ASSERT_GT(StepUntil(laser, Lazer::STATE_WARM_UP), 0);
        game_work.frameTime = 0.25f;
        StepActor(laser, 5);
        EXPECT_FALSE(laser->IsOn());
        EXPECT_EQ(laser->GetAnim(), Lazer::ANIM_CHARGE);
        StepActor(laser, 1);
        EXPECT_TRUE(laser->IsOn()) << "6 updates of 0.25 s";
        EXPECT_EQ(laser->GetState(), Lazer::STATE_HOLDING);
    }
}

TEST_F(LazerTest, TheBeamFiresAsTheChargePlaysOutWithAFlashThatFades)
{
    Lazer* laser = Make({2400, 120, 60, LAZER_HOLD});
    ToFirstFiring(laser);
    int n = 0;
    // At most 10 updates are allowed for the charge to give way to the fire animation.
    while (laser->GetAnim() != Lazer::ANIM_FIRE && n++ < 10)
        StepActor(laser, 1);
    ASSERT_EQ(laser->GetAnim(), Lazer::ANIM_FIRE);
    std::vector<int> alphas;
    for (int frame = 0; frame < 3; ++frame)
    {
        if (frame > 0)
            StepActor(laser, 1);
        game_work.pBatch->Begin();
        laser->Draw(*Game::GetInstance());
        ASSERT_EQ(FlashQuads().Size(), 1);
        alphas.push_back((*FlashQuads().Begin())->colour.a);
    }
    // 255 times 0.80, 0.75 and 0.70 gives 204, 191.25 and 178.5, cut to 204, 191 and 178.
    EXPECT_EQ(alphas, (std::vector<int>{204, 191, 178})) << "0.85 less 0.05 each update";
}

TEST_F(LazerTest, TheFlashIsDrawnOnceAFrameByTheFirstLaserDrawn)
{
    Lazer* a = Make({600, 60, 60, LAZER_HOLD});
    Lazer* b = Spawn(0);
    // 0.5 x 255 = 127.5, drawn as 127. The first Draw uses the flash and resets it to 0, so b adds
    // no second quad.
    Lazer::onceScreenFlashPercent = 0.5f;
    a->Draw(*Game::GetInstance());
    b->Draw(*Game::GetInstance());
    ASSERT_EQ(FlashQuads().Size(), 1);
    EXPECT_EQ((*FlashQuads().Begin())->colour.a, 127);
    EXPECT_EQ(Lazer::onceScreenFlashPercent, 0.0f);
}

TEST_F(LazerTest, TheRhythmFollowsTheIntervalsAndWarnsOnlyWhenTheBeamWillComeOn)
{
    struct Case
    {
        const char* what;
        LazerSetUp setUp;
        bool everOn, offAgain, warnsAgain;
    } const cases[] = {
        {"off interval 0: on until the end", {480, 60, 0, LAZER_SHORT}, true, false, false},
        {"on interval 0: never deadly", {480, 0, 60, LAZER_SHORT}, false, false, false},
        {"switch-on inside the pattern", {600, 30, 120, LAZER_SHORT}, true, true, true},
        {"switch-on after the pattern's end", {220, 30, 120, LAZER_SHORT}, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Lazer* laser = Make(c.setUp);
        game_work.frameTime = 1.0f / 60.0f;
        ASSERT_GT(StepUntil(laser, Lazer::STATE_WARM_UP), 0);
        game_work.frameTime = 0.25f;
        bool everOn = false, offAgain = false, warnsAgain = false;
        for (int n = 0; n < 200 && laser->GetState() != Lazer::STATE_FINISHED; ++n)
        {
            StepActor(laser, 1);
            if (laser->GetState() == Lazer::STATE_FINISHED)
                break;
            // offAgain is worked out before everOn is updated, so the update that first turns the
            // beam on never counts as off again.
            offAgain = offAgain || (everOn && !laser->IsOn());
            warnsAgain = warnsAgain || (offAgain && laser->GetAnim() == Lazer::ANIM_CHARGE);
            everOn = everOn || laser->IsOn();
        }
        EXPECT_EQ(laser->GetState(), Lazer::STATE_FINISHED);
        EXPECT_EQ(everOn, c.everOn);
        EXPECT_EQ(offAgain, c.offAgain);
        EXPECT_EQ(warnsAgain, c.warnsAgain);
    }
}

TEST_F(LazerTest, TheBeamHurtsOnEvenFramesOutsideARewindAndThenRestsFor256Milliseconds)
{
    struct Case
    {
        float playerY;
        u8 parity;
        u8 rewinding;
        bool hurt;
    } const cases[] = {
        {0.0f, 0, 0, true},
        {9.0f, 0, 0, true},   // the player's 2 x 2 box touches the band's top edge at 8
        {10.0f, 0, 0, false},
        {0.0f, 1, 0, false},  // odd frame
        {0.0f, 0, 1, false},  // rewinding
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playerY);
        SCOPED_TRACE(static_cast<int>(c.parity));
        Lazer* laser = Make({2400, 600, 60, LAZER_HOLD});
        ToFirstFiring(laser);
        SceneFlyer* flyer = Flyer(_Vector2<float>(0.0f, c.playerY));
        game_work.framePhase = c.parity;
        game_work.rewinding = c.rewinding;
        StepActor(laser, 1);
        // Phase and rewind are reset after the single step, so the next case and TearDown start
        // from an even frame with no rewind.
        game_work.rewinding = 0;
        game_work.framePhase = 0;
        EXPECT_EQ(flyer->IsDead(), c.hurt);
    }
}

TEST_F(LazerTest, AFinishedLaserWaitsUnseenARewindLengthAndARewindBeforeItsDistanceRestartsIt)
{
    // With divisor 10 and rewind perk 50, a finished laser is kept until the level passes 100 + 50
    // x 10 = 600.
    Settings::DISTANCE_DIVISOR = 10.0f;
    PerkSystemManager::GetInstance()->GetPerk(PerkSystemManager::PERK_REWIND)->value = 50.0f;
    Lazer* laser = Make({600, 60, 60, LAZER_HOLD});
    laser->SetDisplayDistance(100.0f);
    m_scene.level.MoveLevel(100.0f);
    game_work.frameTime = 1.0f / 60.0f;
    StepUntil(laser, Lazer::STATE_WARM_UP);
    laser->Kill();
    StepActor(laser, 16);
    EXPECT_FALSE(laser->IsOnScreen());
    EXPECT_FALSE(laser->ShouldDestroy());
    m_scene.level.MoveLevel(499.0f);
    StepActor(laser, 1);
    EXPECT_FALSE(laser->ShouldDestroy()) << "599 < 100 + 50 x 10";

    game_work.rewinding = 1;
    // 599 - 520 = 79 is short of the laser's distance of 100. The rewind therefore restarts the
    // laser: it is waiting, on screen and active again.
    m_scene.level.MoveLevel(-520.0f);
    StepActor(laser, 1);
    game_work.rewinding = 0;
    EXPECT_EQ(laser->GetState(), Lazer::STATE_WAITING) << "restarted";
    EXPECT_TRUE(laser->IsOnScreen());
    EXPECT_TRUE(laser->IsActive());

    laser->Kill();
    StepActor(laser, 16);
    // 79 + 600 = 679 reaches 600, so the finished laser is now removed.
    m_scene.level.MoveLevel(600.0f);
    StepActor(laser, 1);
    EXPECT_TRUE(laser->ShouldDestroy());
}

TEST_F(LazerTest, ALaserWithoutAPathEndsWithItsPatternTime)
{
    Lazer* laser = Make({60, 60, 60, LAZER_HOLD});
    // Index 3 is past the pattern's single laser. With no path it stands at y 0 and finishes on
    // its pattern time of 60 frames, while laser 0 stays active.
    Lazer* beyond = Spawn(3);
    StepActor(beyond, 1);
    EXPECT_EQ(beyond->GetState(), Lazer::STATE_LAST_POSITION);
    EXPECT_EQ(beyond->GetPosition().y, 0.0f);
    StepActor(beyond, 4);
    EXPECT_EQ(beyond->GetState(), Lazer::STATE_FINISHED) << "1 s of pattern time in 0.25 s updates";
    EXPECT_TRUE(laser->IsActive());
}

TEST_F(LazerTest, TheRecordIs128BytesAndALaserIndexOrStateOutOfRangeFailsItsLoad)
{
    Lazer* laser = Make({2400, 120, 60, "<position y='40' holdTime='6000'/>"});
    ToFirstFiring(laser);
    laser->SetDisplayDistance(30.0f);
    ASSERT_TRUE(SpriteTest::SaveRecord("lazer.rec", *laser));
    Ombrel::File in("lazer.rec", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(in.Open(nullptr));
    std::vector<u8> bytes(Lazer::RECORD_SIZE + 1);
    // Asking for 129 bytes fails, so the file holds no more than 128. The second read shows it
    // holds all 128.
    EXPECT_EQ(in.Read(bytes.data(), Lazer::RECORD_SIZE + 1), false) << "exactly 128 bytes";
    in.Close();
    Ombrel::File again("lazer.rec", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(again.Open(nullptr));
    ASSERT_TRUE(again.Read(bytes.data(), Lazer::RECORD_SIZE));
    again.Close();

    Lazer loaded;
    ASSERT_TRUE(SpriteTest::LoadRecord("lazer.rec", loaded));
    EXPECT_EQ(loaded.GetState(), laser->GetState());
    EXPECT_EQ(loaded.GetPosition().y, 40.0f);
    EXPECT_EQ(loaded.IsOn(), laser->IsOn());
    EXPECT_EQ(loaded.GetSlide(), 1.0f);
    // The display distance is not written, so a loaded laser has 0 until it is set.
    EXPECT_EQ(loaded.GetDisplayDistance(), 0.0f) << "not saved";
    std::unique_ptr<Lazer> copy(new Lazer());
    ASSERT_TRUE(SpriteTest::LoadRecord("lazer.rec", *copy));
    ASSERT_TRUE(SpriteTest::SaveRecord("lazer2.rec", *copy));
    Ombrel::File second("lazer2.rec", Ombrel::File::READ, StringHash("cache"));
    std::vector<u8> resaved(Lazer::RECORD_SIZE);
    ASSERT_TRUE(second.Open(nullptr) && second.Read(resaved.data(), Lazer::RECORD_SIZE));
    second.Close();
    bytes.resize(Lazer::RECORD_SIZE);
    // The 129-byte buffer is trimmed to 128 before the compare. Load and save together must then
    // reproduce the file exactly.
    EXPECT_EQ(resaved, bytes) << "written back byte for byte";

    struct Damage
    {
        int offset;
        s32 value;
    } const damaged[] = {{60, 8}, {60, -1}, {60, 0x7FFFFFFF}, {52, 6}, {52, -1}};
    for (const Damage& d : damaged)
    {
        std::vector<u8> bad = bytes;
        std::memcpy(bad.data() + d.offset, &d.value, 4);
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("lazer_bad.rec", bad, bad.size()));
        Lazer fresh;
        EXPECT_FALSE(SpriteTest::LoadRecord("lazer_bad.rec", fresh)) << d.offset << ": " << d.value;
        EXPECT_EQ(fresh.GetState(), 0) << "unchanged";
        EXPECT_EQ(fresh.GetSlide(), 0.0f);
    }
    // A file one byte short also fails to load and changes nothing.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("lazer_short.rec", bytes, 127));
    Lazer shortRead;
    EXPECT_FALSE(SpriteTest::LoadRecord("lazer_short.rec", shortRead));
    EXPECT_EQ(shortRead.GetSlide(), 0.0f);
}

TEST_F(LazerTest, TheChargeEmittersRunThroughTheFirstWarmUpAndGoWithTheLaser)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    const Ombrel::Texture2DPtr dot = SpriteTest::RegisterTexture("particles/dot.tex", 32, 16);
    SpriteTest::WriteAsset("particles/lazer_unit.xml",
                           "<particle_file><body><particleTemplate name='dot' useDepth='5'><texture name='dot'/>"
                           "<life>60</life></particleTemplate><emitter name='laser_charge'><life>0</life>"
                           "<particleSet name='dot'><time start='0' stop='0'/><particleNumber init='1' perSec='10'/>"
                           "</particleSet></emitter></body></particle_file>");
    ASSERT_TRUE(particles->LoadFile("particles", "particles/lazer_unit.xml", nullptr));
    const int before = particles->GetEmittersRunning();
    Lazer* laser = Make({2400, 120, 60, LAZER_HOLD});
    game_work.frameTime = 1.0f / 60.0f;
    ASSERT_GT(StepUntil(laser, Lazer::STATE_WARM_UP), 0);
    game_work.frameTime = 0.25f;
    StepActor(laser, 1);
    EXPECT_TRUE(laser->HasChargeEmitters());
    StepActor(laser, 1);
    // One charge emitter runs on each side. They are started once, not again on each warm-up
    // update.
    EXPECT_EQ(particles->GetEmittersRunning(), before + 2) << "one a side, started once";
    ASSERT_GT(StepUntil(laser, Lazer::STATE_HOLDING), 0);
    EXPECT_FALSE(laser->HasChargeEmitters());
    EXPECT_EQ(particles->GetEmittersRunning(), before);

    // A laser that goes in its warm-up takes its emitters along.
    Lazer* other = Spawn(0);
    game_work.frameTime = 1.0f / 60.0f;
    ASSERT_GT(StepUntil(other, Lazer::STATE_WARM_UP), 0);
    StepActor(other, 1);
    ASSERT_TRUE(other->HasChargeEmitters());
    // Destroying the lasers frees the one still in warm-up, and its two emitters stop with it.
    m_lasers.clear();
    EXPECT_EQ(particles->GetEmittersRunning(), before);
    // The particle manager is a singleton, so it is emptied here for the tests that follow.
    particles->ClearEmitters();
    particles->Destroy();
    SpriteTest::RemoveAsset("particles/lazer_unit.xml");
}

TEST_F(LazerTest, TheWarningsNineDashesFillTheBeamAndCreepLeft)
{
    Lazer* laser = Make({2400, 120, 60, "<position y='20' holdTime='6000'/>"});
    game_work.frameTime = 1.0f / 60.0f;
    ASSERT_GT(StepUntil(laser, Lazer::STATE_WARM_UP), 0);
    StepActor(laser, 1);
    ASSERT_EQ(laser->GetAnim(), Lazer::ANIM_CHARGE);
    // Beam length L = 480 - 3 x 32 = 384, split into 8 steps of s = 48.
    const float L = 480.0f - 3.0f * 32.0f, s = L / 8.0f;
    for (u32 k : {0u, 4u, 10u, 17u})
    {
        SCOPED_TRACE(k);
        game_work.randomSeedCounter = k;
        game_work.pBatch->Begin();
        laser->Draw(*Game::GetInstance());
        std::vector<const QuadBatchEntry*> dashes;
        for (List<QuadBatchEntry*>::Iterator it = game_work.pBatch->Quads(11).Begin(); it.Okay(); ++it)
            if ((*it)->texture == Lazer::pWarning.GetPtr())
                dashes.push_back(*it);
        ASSERT_EQ(dashes.size(), 9u);
        // The scroll is the fraction of k x 0.05: 0, 0.2, 0.5 and 0.85. The first dash is (1 -
        // scroll) x s wide, the ninth scroll x s, and the seven between are full. Together they
        // make 8s = L, and at k 0 the ninth dash is 0 wide.
        const float scroll = std::fmod(k * 0.05f, 1.0f);
        float edge = -L / 2.0f;
        for (const QuadBatchEntry* dash : dashes)
        {
            // position.x is a dash's centre, so centre minus half its width is its left edge. Each
            // left edge must meet the last right edge, starting from -L/2.
            EXPECT_NEAR(dash->position.x - dash->scale.x / 2.0f, edge, 1e-3f) << "each starts where the last ended";
            EXPECT_EQ(dash->position.y, 20.0f);
            EXPECT_EQ(dash->scale.y, 3.0f);
            edge += dash->scale.x;
        }
        EXPECT_NEAR(edge, L / 2.0f, 1e-3f) << "the beam's length exactly";
        EXPECT_NEAR(dashes[0]->scale.x, (1.0f - scroll) * s, 1e-3f);
        EXPECT_NEAR(dashes[8]->scale.x, scroll * s, 1e-3f);
        if (k == 0)
        {
            // Pulse 0.5: halfway between the two colours.
            EXPECT_EQ(dashes[0]->colour.g, 130);
            EXPECT_EQ(dashes[0]->colour.a, 223);
        }
    }
}

namespace
{
    // A scientist or tumbleweed that every box touches, counting what hits it.
    class LazerBystander : public SupportActor
    {
    public:
        explicit LazerBystander(long type) : SupportActor(type) {}
        bool IsColliding(Game&, GameRect*) override { return true; }
        // A null hitter is recorded as type 0, so the entries still line up with the hits.
        void CollisionResponse(Game&, Actor* other) override { hitBy.push_back(other ? other->Type() : 0); }
        std::vector<long> hitBy;
    };
}

TEST_F(LazerTest, AFiringBeamKnocksOverTheFirstScientistOnScreenBelowMinus80OrWeedsWithTheGadget)
{
    struct Case
    {
        float y;
        bool gadget;
        long hitType;
    } const cases[] = {
        {-100.0f, false, 12},
        {-60.0f, false, 0},
        {-60.0f, true, 29},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        SCOPED_TRACE(c.gadget);
        PerkSystemManager::GetInstance()->SetPerkInSlot(0, c.gadget ? PerkSystemManager::PERK_NO_SCIENTISTS : 0);
        ActorManager* actors = ActorManager::Instance();
        // The hidden bystander is always of the type that will be hit. Its empty list therefore
        // shows that off-screen actors are skipped, not just the wrong type.
        LazerBystander* hidden = new LazerBystander(c.gadget ? 29 : 12);
        hidden->SetOnScreen(false);
        LazerBystander* first = new LazerBystander(12);
        LazerBystander* second = new LazerBystander(12);
        LazerBystander* weed = new LazerBystander(29);
        for (Actor* a : std::vector<Actor*>{hidden, first, second, weed})
            actors->Adopt(a);
        Lazer* laser = Make({2400, 600, 60, "<position y='" + std::to_string(c.y) + "' holdTime='6000'/>"});
        ToFirstFiring(laser);
        StepActor(laser, 1);
        EXPECT_TRUE(hidden->hitBy.empty()) << "off screen";
        LazerBystander* hit = c.hitType == 12 ? first : (c.hitType == 29 ? weed : nullptr);
        for (LazerBystander* b : {first, second, weed})
            EXPECT_EQ(b->hitBy.size(), b == hit ? 2u : 0u) << "once each update while firing, the first only";
        actors->Clear();
        m_lasers.clear();
    }
    // The perk slot is reset so that later tests run without the gadget.
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
}

TEST_F(LazerTest, AKilledLaserIdlesAtOnceAndHarmsNobodyWhileItIsStillOn)
{
    Lazer* laser = Make({2400, 600, 60, LAZER_HOLD});
    ToFirstFiring(laser);
    // Kill switches to the idle animation at once but leaves the beam on. The flyer in its band
    // still survives the next 4 updates.
    laser->Kill();
    EXPECT_EQ(laser->GetAnim(), Lazer::ANIM_IDLE);
    EXPECT_TRUE(laser->IsOn()) << "kept";
    EXPECT_FALSE(laser->IsActive());
    SceneFlyer* flyer = Flyer(_Vector2<float>(0.0f, 0.0f));
    StepActor(laser, 4);
    EXPECT_FALSE(flyer->IsDead());
}
