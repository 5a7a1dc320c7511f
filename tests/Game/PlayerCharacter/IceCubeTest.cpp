// The ice cube: when its slide begins, its cracks and the shatter at the end or at any stop,
// the stage it keeps without its sprite, its record, the water trail's points, and a trail
// ended under it that it forgets.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/IceCube.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/ActorSupport.h"

// Every statistic back to 0, so each test counts from nothing.
static void ZeroStatisticsForIceCube()
{
    // Walks every key in StatisticsManager::KEYS, so the slid-distance statistic counts only this
    // test's slides.
    for (u32 key : StatisticsManager::KEYS)
        StatisticsManager::GetInstance()->SetValue(key, 0);
}


namespace
{
    // Makes Player's protected position, state and velocity public here, so tests can place the
    // body and set its state directly.
    class IceCubeBody : public Player
    {
    public:
        using Player::m_position;
        using Player::m_state;
        using Player::m_velocity;
    };

    // A dead body lying on the floor in the death bounce, the gadget at 5 s.
    class IceCubeUnit : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The support actors are set up first. Then each global the tests touch is saved, to
            // be restored in TearDown.
            EnsureSupportActors();
            m_savedFrameTime = game_work.frameTime;
            m_savedLevel = game_work.pLevel;
            m_savedPlayer = game_work.pPlayer;
            m_savedSound = game_work.pSound;
            m_savedMinBounce = Settings::MIN_BOUNCE_VELOCITY;
            m_savedDivisor = Settings::DISTANCE_DIVISOR;
            // With a divisor of 10, one metre of distance is 10 units of level movement, which
            // RunTo relies on.
            Settings::DISTANCE_DIVISOR = 10.0f;
            m_savedScreen = game_work.screenSize;
            // The 480x320 screen sets the edges that the trail's on-screen check measures against.
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            // At 60 updates a second, the five-second slide lasts 300 updates, as the first test
            // expects.
            game_work.frameTime = 1.0f / 60.0f;
            game_work.pLevel = &m_level;
            game_work.pSound = nullptr;
            // Bounce sets a vertical speed of 3, which is above this minimum of 2.
            Settings::MIN_BOUNCE_VELOCITY = 2.0f;
            PerkSystemManager* perks = PerkSystemManager::GetInstance();
            m_savedValue = perks->GetPerkValue(PerkSystemManager::PERK_ICY_EXTERIOR);
            // Perk value 5 is what a fresh cube's Remaining reads.
            perks->GetPerk(PerkSystemManager::PERK_ICY_EXTERIOR)->value = 5.0f;
            // Puts the perk in slot 0 for the test; TearDown empties that slot again with 0.
            perks->SetPerkInSlot(0, PerkSystemManager::PERK_ICY_EXTERIOR);
            ZeroStatisticsForIceCube();
            m_body.reset(new IceCubeBody());
            // The death-bounce state, with the body lying still, is the condition the cube waits
            // for.
            m_body->m_state = Player::STATE_DEATH_BOUNCE;
            Lie();
            game_work.pPlayer = m_body.get();
        }
        void TearDown() override
        {
            PerkSystemManager* perks = PerkSystemManager::GetInstance();
            perks->GetPerk(PerkSystemManager::PERK_ICY_EXTERIOR)->value = m_savedValue;
            perks->SetPerkInSlot(0, 0);
            ZeroStatisticsForIceCube();
            game_work.pPlayer = m_savedPlayer;
            m_body.reset();
            game_work.frameTime = m_savedFrameTime;
            game_work.screenSize = m_savedScreen;
            game_work.pLevel = m_savedLevel;
            game_work.pSound = m_savedSound;
            Settings::MIN_BOUNCE_VELOCITY = m_savedMinBounce;
            Settings::DISTANCE_DIVISOR = m_savedDivisor;
        }

        void Lie()
        {
            // The body rests at y -124 with no velocity, the lying position that every test starts
            // from.
            m_body->m_position = _Vector2<float>(-40.0f, -124.0f);
            m_body->m_velocity = _Vector2<float>(0.0f, 0.0f);
        }
        void Bounce() { m_body->m_velocity.y = 3.0f; }
        // Moves the level on to the distance, in whole metres.
        void RunTo(s32 metres)
        {
            // Moves by the metres still to go times the divisor. For example, RunTo(13) from 10
            // moves 3 × 10 = 30 units.
            m_level.MoveLevel(static_cast<float>(metres - m_level.GetDistanceRan()) * Settings::DISTANCE_DIVISOR);
        }

        Level m_level;
        std::unique_ptr<IceCubeBody> m_body;
        float m_savedFrameTime = 0.0f, m_savedValue = 0.0f, m_savedMinBounce = 0.0f, m_savedDivisor = 0.0f;
        _Vector2<float> m_savedScreen;
        Level* m_savedLevel = nullptr;
        Player* m_savedPlayer = nullptr;
        GameSound* m_savedSound = nullptr;
    };
}

TEST_F(IceCubeUnit, AnUnbrokenSlideCracksInTurnAndShattersAfterItsTime)
{
    IceCube cube;
    EXPECT_EQ(cube.CrackStage(), 0);
    // Starting at 100 m lets the slid-distance statistic be checked as the metres run since then.
    RunTo(100);
    int firstCrack = -1, updates = 0;
    while (cube.Remaining() > 0.0f && updates < 400)
    {
        ASSERT_TRUE(cube.IsSliding()) << updates;
        // Moving on a metre every six updates keeps the slide unbroken until its time runs out.
        if (updates > 0 && updates % 6 == 0)
            RunTo(m_level.GetDistanceRan() + 1);
        cube.Update();
        ++updates;
        if (firstCrack < 0 && cube.CrackStage() == 1)
            firstCrack = updates;
    }
    // 0.15 and 0.35 of 300 updates are 45 and 105. The count is taken after the update, so the
    // upper bound is 106.
    EXPECT_GE(firstCrack, 45) << "at least 0.15 of 5 s";
    EXPECT_LE(firstCrack, 106) << "at most 0.35 of 5 s";
    EXPECT_NEAR(updates, 300, 1) << "five seconds of sliding";
    EXPECT_FALSE(cube.IsSliding());
    EXPECT_EQ(StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_DISTANCE_SLID),
              static_cast<unsigned long>(m_level.GetDistanceRan() - 100));
}

TEST_F(IceCubeUnit, TheSlideWaitsForTheFloorAndAnyStopShattersTheBlock)
{
    IceCube cube;
    // At y 40 the body is above the floor, so the slide's time does not start.
    m_body->m_position.y = 40.0f;
    for (int i = 0; i < 30; ++i)
        cube.Update();
    EXPECT_FLOAT_EQ(cube.Remaining(), 5.0f) << "nothing before the body lies on the floor";
    Bounce();
    m_body->m_position.y = -124.0f;
    cube.Update();
    EXPECT_FLOAT_EQ(cube.Remaining(), 5.0f) << "nor while it bounces";

    Lie();
    // At 10 m and lying still, ten updates start the slide.
    RunTo(10);
    for (int i = 0; i < 10; ++i)
        cube.Update();
    EXPECT_LT(cube.Remaining(), 5.0f);
    // The slide began at 10 m and a bounce at 13 m stops it, so the statistic records 3 metres.
    RunTo(13);
    Bounce();
    cube.Update();
    EXPECT_FLOAT_EQ(cube.Remaining(), 0.0f) << "the stop shatters it in that update";
    EXPECT_EQ(StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_DISTANCE_SLID), 3u);

    // For each state, the cube starts in the death bounce for one update and then sees the state
    // change.
    for (s32 state : {Player::STATE_DEAD, Player::STATE_REVIVE})
    {
        SCOPED_TRACE(state);
        IceCube other;
        Lie();
        m_body->m_state = Player::STATE_DEATH_BOUNCE;
        other.Update();
        m_body->m_state = state;
        other.Update();
        EXPECT_FLOAT_EQ(other.Remaining(), 0.0f) << "leaving the death bounce stops the slide";
    }
}

TEST_F(IceCubeUnit, ATrailEndedUnderTheCubeIsForgottenAndItsRecordsNextEffectLeftAlone)
{
    TestFiles::DirectFiles files(TestFiles::AssetPack());
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // With the particle file loaded, the cube's first update makes its water trail emitter.
    ASSERT_TRUE(particles->LoadFile("particles", "particles/particles.xml", nullptr));
    IceCube cube;
    cube.Update();
    PSPParticleEmitter* const trail = particles->GetEmitters();
    ASSERT_NE(trail, nullptr);
    ASSERT_EQ(trail->m_template->m_nameHash, StringHash("Icy_Skin_Trail"));
    // Released by the manager; the next effect gets the same record.
    particles->ClearEmitter(trail, false);
    PSPParticleEmitter* other = particles->AddEmitter(StringHash("Vent_Steam"), nullptr, nullptr);
    ASSERT_EQ(other, trail);
    // A marked position shows whether the cube writes into the reused record afterwards.
    other->m_position = _Vector2<float>(7.0f, 9.0f);
    // The slide goes on, then a bounce stops it.
    cube.Update();
    Bounce();
    cube.Update();
    // When the bounce stops the slide, the cube neither clears nor moves the record it had lost.
    EXPECT_TRUE(particles->EmitterIsValid(other));
    EXPECT_FLOAT_EQ(other->m_position.x, 7.0f);
    EXPECT_FLOAT_EQ(other->m_position.y, 9.0f);
    particles->ClearEmitters();
    particles->Destroy();
}

TEST_F(IceCubeUnit, ACrackShakesOnceEvenWhenTheSpriteCannotShowTheStage)
{
    // No sprite file is loaded here: the shared sprite shows no frame of any stage.
    IceCube cube;
    int cracks = 0;
    float lastShake = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        cube.Update();
        // A rise in CrackShakeTime marks a new shake, so counting the rises counts the cracks.
        if (cube.CrackShakeTime() > lastShake)
            ++cracks;
        lastShake = cube.CrackShakeTime();
    }
    // 200 updates reach at least stage 2, even though the sprite shows no frame.
    EXPECT_GE(cube.CrackStage(), 2);
    EXPECT_EQ(cracks, cube.CrackStage()) << "each stage once";
}

TEST_F(IceCubeUnit, TheRecordIs36BytesAndAShortOneLeavesTheCubeAlone)
{
    // The process id keeps parallel runs from sharing the folder.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("skarvel-ice-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    {
        TestFiles::DirectFiles files(folder);
        TestFiles::AddCacheFolder(folder + "/cache");
        IceCube cube;
        // 120 updates bring the cube into its slide, so the saved values differ from a fresh
        // cube's.
        for (int i = 0; i < 120; ++i)
            cube.Update();
        {
            Ombrel::File out("cube.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                             StringHash("cache"));
            ASSERT_TRUE(out.Open(nullptr));
            ASSERT_TRUE(cube.SaveState(&out));
            out.Close();
        }
        EXPECT_EQ(std::filesystem::file_size(folder + "/cache/cube.dat"), 36u);

        IceCube restored;
        {
            Ombrel::File in("cube.dat", Ombrel::File::READ, StringHash("cache"));
            ASSERT_TRUE(in.Open(nullptr));
            ASSERT_TRUE(restored.LoadState(&in));
            in.Close();
        }
        EXPECT_FLOAT_EQ(restored.Remaining(), cube.Remaining());
        EXPECT_EQ(restored.CrackStage(), cube.CrackStage());

        // One byte short of the record: LoadState fails and leaves the fresh values 5.0 and stage
        // 0.
        std::filesystem::resize_file(folder + "/cache/cube.dat", 35);
        IceCube fresh;
        Ombrel::File in("cube.dat", Ombrel::File::READ, StringHash("cache"));
        ASSERT_TRUE(in.Open(nullptr));
        EXPECT_FALSE(fresh.LoadState(&in));
        in.Close();
        EXPECT_FLOAT_EQ(fresh.Remaining(), 5.0f);
        EXPECT_EQ(fresh.CrackStage(), 0);
    }
    // Removed after the file source's scope has ended.
    std::filesystem::remove_all(folder);
}

TEST_F(IceCubeUnit, TheTrailStepsBy32AndGetsTwoPointsMoreWhenClosed)
{
    IceCubeTrail trail;
    EXPECT_FALSE(trail.HasPoint());
    EXPECT_TRUE(trail.IsOnScreen());
    struct Step
    {
        float x;
        float lastX;
    } const steps[] = {{100.0f, 100.0f}, {120.0f, 100.0f}, {131.9f, 100.0f}, {132.0f, 132.0f}, {400.0f, 164.0f}};
    // Points are laid 32 units apart from the first, at 100. 120 and 131.9 keep 100, 132 adds a
    // point, and the jump to 400 adds only one more, at 164.
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.x);
        _Vector2<float> point(s.x, -136.0f);
        trail.Update(&point);
        EXPECT_FLOAT_EQ(trail.LastPoint().x, s.lastX);
        EXPECT_FLOAT_EQ(trail.LastPoint().y, -136.0f) << "at the first point's height";
    }
    // The vertex count before closing, to compare with after.
    const s32 before = trail.m_vertexCount;
    // Null closes the trail: it adds two pairs, one more point at 196 (164 + 32). A second null
    // adds nothing.
    trail.Update(nullptr);
    EXPECT_TRUE(trail.IsFinished());
    EXPECT_FLOAT_EQ(trail.LastPoint().x, 196.0f);
    EXPECT_EQ(trail.m_vertexCount, before + 4) << "two more pairs";
    trail.Update(nullptr);
    EXPECT_EQ(trail.m_vertexCount, before + 4);
    EXPECT_FLOAT_EQ(trail.LastPoint().x, 196.0f);

    m_level.SetOffset(_Vector2<float>(-435.0f, 0.0f));
    EXPECT_TRUE(trail.IsOnScreen()) << "196 - 435 = -239, inside the left edge";
    // At -437 the point sits at -241, past the edge that -239 was inside.
    m_level.SetOffset(_Vector2<float>(-437.0f, 0.0f));
    EXPECT_FALSE(trail.IsOnScreen());
}
