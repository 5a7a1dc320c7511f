// The mech: its floor and rectangles, the jump of a tap and of a held finger, the air boost
// and its flame, the buffered press, the landing's crash, the step scale without a start
// speed, the wreck, the ride's time and the 92-byte record; and the player building it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameRect.h"
#include "Game/App/Settings.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Vehicles/MechPickupSequence.h"
#include "Game/Vehicles/VehicleMech.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/File/StringHash.h"
#include "Source/Types/AsciiString.h"
#include "tests/Game/Vehicles/VehicleTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    class MechProbe : public VehicleMech
    {
    public:
        explicit MechProbe(VehicleInfo* info) : VehicleMech(info) {}
        using Vehicle::m_boostTime;
        using Vehicle::m_frameCounter;
        using Vehicle::m_jumpCount;
        using Vehicle::m_startDistance;
        using Vehicle::m_velocity;

        bool Playing(const char* name) { return GetSprite().IsPlayingAnim(Ombrel::AsciiString(name)); }
    };

    class MechRide : public VehicleRide
    {
    protected:
        void SetUp() override
        {
            VehicleRide::SetUp();
            std::strcpy(m_info.vehicleName, "Mech");
            std::strcpy(m_info.spritePath, "textures/characters/vehicles/mech.xml");
            std::strcpy(m_info.fragsDir, "mech");
            m_info.nameHash = StringHash("Mech");
            m_info.gravity = 0.45f;
            m_info.initialBoost = 7.0f;
            m_info.boost = 0.55f;
            m_info.finalBoost = 0.4f;
            m_info.boostFrameCount = 12;
            m_info.jumpCount = 1;
            m_info.velocityScalar = 0.5f;
            m_info.friction = 0.985f;
        }

        // Built on the floor: the first step lands it and the walk follows the landing.
        void Walking(MechProbe& mech)
        {
            for (int i = 0; i < 120 && !mech.Playing("drive"); ++i)
                Ride(mech, 1, false);
            ASSERT_TRUE(mech.Playing("drive"));
        }

        VehicleInfo m_info;
    };
}

TEST_F(MechRide, TheFloorIsEveryHeightAtOrBelowMinus120)
{
    const struct
    {
        float y;
        bool ground;
    } cases[] = {{-120.0f, true}, {-119.99f, false}, {-119.0f, false}, {-120.5f, true}, {-200.0f, true}, {0.0f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(VehicleMech::IsOnGround(_Vector2<float>(-150.0f, c.y)), c.ground) << c.y;
}

TEST_F(MechRide, TheRectangleIsSizedByWhatItMeetsAndCentredOffTheRider)
{
    MechProbe mech(&m_info);
    m_player->SetPosition(_Vector2<float>(-150.7f, -120.3f));
    SupportActor coin(6), token(14), missile(5), zapper(3);
    const struct
    {
        Actor* other;
        bool pickup;
        long top, left, bottom, right;
    } cases[] = {
        {&coin, false, -138, -176, -78, -116},   {&token, false, -138, -176, -78, -116},
        {&zapper, true, -138, -176, -78, -116},  {nullptr, true, -138, -176, -78, -116},
        {&missile, false, -115, -152, -101, -140}, {&zapper, false, -121, -157, -95, -135},
        {nullptr, false, -121, -157, -95, -135},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.other ? c.other->Type() : 0);
        SCOPED_TRACE(c.pickup);
        GameRect r;
        mech.SetupPlayerRectangle(&r, c.other, c.pickup);
        EXPECT_EQ(r.GetTop(), c.top);
        EXPECT_EQ(r.GetLeft(), c.left);
        EXPECT_EQ(r.GetBottom(), c.bottom);
        EXPECT_EQ(r.GetRight(), c.right);
    }
    mech.SetupPlayerRectangle(nullptr, &coin, false);
}

TEST_F(MechRide, ATapAndAHeldJumpRiseByTheirStepsOfThrust)
{
    // The rule's own arithmetic at the start velocity (one unit of scale per 1/60 s step):
    // v = (v - GRAVITY + push) x FRICTION, then y += v, from the floor until it falls back.
    auto rise = [this](const std::vector<float>& pushes) {
        float v = 0.0f, y = 0.0f, top = 0.0f;
        for (size_t i = 0; i < 1000; ++i)
        {
            v = (v - m_info.gravity + (i < pushes.size() ? pushes[i] : 0.0f)) * m_info.friction;
            y += v;
            if (v < 0.0f && y <= 0.0f)
                break;
            top = std::max(top, y);
        }
        return top;
    };
    // A touch stays down one frame past its contact. A tap: INITIAL_BOOST, then BOOST in the
    // held frame after. Twelve frames of contact: the jump's BOOST_FRAME_COUNT steps (7 and
    // eleven of 0.55), then the thirteenth frame held in the air pushes FINAL_BOOST.
    std::vector<float> held(1, m_info.initialBoost);
    held.insert(held.end(), 11, m_info.boost);
    held.push_back(m_info.finalBoost);
    const struct
    {
        int contactFrames;
        float rise;
    } cases[] = {{1, rise({m_info.initialBoost, m_info.boost})}, {12, rise(held)}};
    ASSERT_NEAR(cases[0].rise, 50.49f, 0.01f);
    ASSERT_NEAR(cases[1].rise, 119.98f, 0.01f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.contactFrames);
        ActorManager::Instance()->Clear();
        m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
        MechProbe mech(&m_info);
        Walking(mech);
        float top = Ride(mech, c.contactFrames, true);
        ASSERT_EQ(mech.m_jumpCount, 1);
        top = std::max(top, Ride(mech, 200, false));
        EXPECT_NEAR(top + 120.0f, c.rise, 0.01f);
        // Back on the floor, on its home column.
        EXPECT_FLOAT_EQ(PlayerAt().y, -120.0f);
        EXPECT_FLOAT_EQ(PlayerAt().x, -150.0f);
        EXPECT_EQ(mech.m_jumpCount, 0);
    }
}

TEST_F(MechRide, AHeldFingerInTheAirBurnsTheFlameUntilLetGo)
{
    MechProbe mech(&m_info);
    Walking(mech);
    Ride(mech, 12, true);
    EXPECT_TRUE(mech.Playing("jump"));
    EXPECT_FALSE(mech.GetFlame().IsPlayingAnim(Ombrel::AsciiString("idle")));
    Ride(mech, 30, true);
    EXPECT_TRUE(mech.Playing("boost") || mech.Playing("boostFalling"));
    EXPECT_TRUE(mech.GetFlame().IsPlayingAnim(Ombrel::AsciiString("idle")));
    EXPECT_TRUE(mech.GetFlame().IsAnimating());
    // Let go: the flame dies out and is drawn no more; the mech falls.
    Ride(mech, 3, false);
    EXPECT_TRUE(mech.GetFlame().IsPlayingAnim(Ombrel::AsciiString("die")));
    Ride(mech, 30, false);
    EXPECT_FALSE(mech.GetFlame().IsAnimating());
    EXPECT_EQ(mech.m_boostTime, 0.0f);
}

TEST_F(MechRide, APressInTheAirJumpsAtTheLandingOnlyWithinNineteenSteps)
{
    // Dropped from rest at a height, the press comes after a number of frames of the fall.
    const struct
    {
        float height;
        bool jumpsAgain;
    } cases[] = {{-100.0f, true}, {100.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        ActorManager::Instance()->Clear();
        m_player->SetPosition(_Vector2<float>(-150.0f, c.height));
        MechProbe mech(&m_info);
        mech.GetSprite().PlayAnim(Ombrel::AsciiString("fall"), 0);
        Ride(mech, 1, true);
        EXPECT_EQ(mech.m_frameCounter, 0) << "the press is buffered";
        int frames = 0;
        while (PlayerAt().y > -120.0f && frames < 300)
        {
            Ride(mech, 1, false);
            ++frames;
        }
        Ride(mech, 3, false);
        EXPECT_EQ(PlayerAt().y > -120.0f, c.jumpsAgain) << frames;
        EXPECT_EQ(mech.Playing("jump"), c.jumpsAgain);
    }
}

TEST_F(MechRide, WithoutJumpsAPressOnTheFloorIsSpentAndHoldingDoesNothing)
{
    m_info.jumpCount = 0;
    MechProbe mech(&m_info);
    Walking(mech);
    Ride(mech, 60, true);
    EXPECT_FLOAT_EQ(PlayerAt().y, -120.0f);
    EXPECT_EQ(mech.m_jumpCount, 0);
    EXPECT_TRUE(mech.Playing("drive"));
}

TEST_F(MechRide, TheCeilingStopsTheMech)
{
    m_info.finalBoost = 2.0f;
    MechProbe mech(&m_info);
    Walking(mech);
    for (int i = 0; i < 240; ++i)
    {
        Ride(mech, 1, true);
        ASSERT_LE(PlayerAt().y, 120.0f);
    }
    EXPECT_FLOAT_EQ(PlayerAt().y, 120.0f);
    EXPECT_TRUE(mech.IsTouchingRoofOrGround());
    EXPECT_FALSE(mech.IsFalling());
}

TEST_F(MechRide, AFrameOfNoTimeMovesAndPlaysNothing)
{
    m_player->SetPosition(_Vector2<float>(-100.0f, 0.0f));
    MechProbe mech(&m_info);
    mech.m_velocity.y = 3.0f;
    const float timer = mech.GetSprite().GetFrameTimer();
    game_work.frameTime = 0.0f;
    Touching(true);
    EXPECT_FALSE(mech.Update(*m_game));
    EXPECT_FLOAT_EQ(mech.m_velocity.y, 3.0f);
    EXPECT_FLOAT_EQ(PlayerAt().y, 0.0f);
    EXPECT_FLOAT_EQ(mech.GetSprite().GetFrameTimer(), timer);
    EXPECT_EQ(mech.m_frameCounter, 20);
}

TEST_F(MechRide, TheStepScaleWithoutAStartSpeedIsThePlainTime)
{
    ExpectPlainStepScaleWithoutStartSpeed<VehicleMech>(m_info, 5);
}

TEST_F(MechRide, ALandingCrashesShakesSmashesAColumnAndThenWalks)
{
    VehicleTestFitting* fitting = static_cast<VehicleTestFitting*>(ActorManager::Instance()->Adopt(new VehicleTestFitting()));
    ASSERT_NE(fitting, nullptr);
    fitting->SetOnScreen(true);
    m_player->SetPosition(_Vector2<float>(-150.0f, -118.0f));
    MechProbe mech(&m_info);
    mech.GetSprite().PlayAnim(Ombrel::AsciiString("fall"), 0);
    mech.m_velocity.y = -3.0f;
    mech.Update(*m_game);
    EXPECT_TRUE(mech.Playing("land"));
    EXPECT_TRUE(mech.GetLandSparks().IsPlayingAnim(Ombrel::AsciiString("landsparks")));
    EXPECT_TRUE(m_level.IsShaking());
    // The landing's column, then the body striding into it.
    ASSERT_EQ(fitting->hits, 2);
    // The pickup rectangle at the position before the update, in screen-corner coordinates,
    // stretched 500 up and down and 5 to each side.
    EXPECT_EQ(fitting->tested.GetTop(), -136 + 160 - 500);
    EXPECT_EQ(fitting->tested.GetBottom(), -76 + 160 + 500);
    EXPECT_EQ(fitting->tested.GetLeft(), -176 + 240 - 5);
    EXPECT_EQ(fitting->tested.GetRight(), -116 + 240 + 5);
    EXPECT_EQ(ActorManager::Instance()->Count(15), 1) << "the land dust";
    // The walk waits for the landing to play out, and stands it no further.
    int frames = 0;
    while (mech.Playing("land") && frames < 120)
    {
        EXPECT_TRUE(mech.GetSprite().IsAnimating() || frames > 0);
        Ride(mech, 1, false);
        ++frames;
    }
    EXPECT_GT(frames, 1);
    EXPECT_TRUE(mech.Playing("drive"));
    // No second column: after the landing's, only the body's own 60 by 60 box tests it.
    ASSERT_EQ(fitting->all.size(), static_cast<size_t>(fitting->hits));
    for (size_t i = 1; i < fitting->all.size(); ++i)
        EXPECT_EQ(fitting->all[i].GetBottom() - fitting->all[i].GetTop(), 60) << "test " << i;
}

TEST_F(MechRide, TheWreckCountsTheRideAndEndsIt)
{
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    const u32 total = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_MECH);
    statistics->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_MECH, 5);
    MechProbe mech(&m_info);
    mech.m_startDistance = m_level.GetDistanceRan() - 40;
    mech.Explode();
    EXPECT_TRUE(mech.Update(*m_game));
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_MECH), total + 40);
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_MECH), 40u);
    EXPECT_EQ(ActorManager::Instance()->Count(16), 1);
    EXPECT_EQ(ActorManager::Instance()->Count(17), 1);
}

TEST_F(MechRide, ATimedRideEndsWhenItsTimeIsUp)
{
    m_info.duration = 0.5f;
    MechProbe mech(&m_info);
    int frames = 1;
    while (!mech.Update(*m_game) && frames < 100)
        ++frames;
    EXPECT_EQ(frames, 30);
}

TEST_F(MechRide, TheRecordIsTheLandSparksThenTheBaseRecord)
{
    m_player->SetPosition(_Vector2<float>(-150.0f, 30.0f));
    MechProbe mech(&m_info);
    Ride(mech, 20, true);
    const std::vector<u8> bytes = Written([&mech](Ombrel::File* f) { return mech.SaveState(f); });
    ASSERT_EQ(bytes.size(), size_t(VehicleMech::SAVE_SIZE));
    ASSERT_EQ(bytes.size(), 92u);
    const std::vector<u8> base = Written([&mech](Ombrel::File* f) { return mech.Vehicle::SaveState(f); });
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 16, bytes.end()), base);

    MechProbe back(&m_info);
    ASSERT_TRUE(ReadBack(bytes, [&back](Ombrel::File* f) { return back.LoadState(f); }));
    EXPECT_EQ(Written([&back](Ombrel::File* f) { return back.SaveState(f); }), bytes);
    EXPECT_FLOAT_EQ(back.m_velocity.y, mech.m_velocity.y);
    MechProbe cut(&m_info);
    EXPECT_FALSE(ReadBack(std::vector<u8>(bytes.begin(), bytes.end() - 1),
                          [&cut](Ombrel::File* f) { return cut.LoadState(f); }));
}

TEST_F(MechRide, ThePlayerBuildsTheMechByNameAndCountsItUnlessRestoring)
{
    ExpectBuiltByNameAndCounted<VehicleMech, MechPickupSequence>(
        m_info, StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_MECH,
        StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_MECH);
}

TEST_F(MechRide, AMidRideSnapshotRestoresTheMechWithItsRecord)
{
    ExpectRestoredMidRide<VehicleMech>(m_info, 92, StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_MECH,
                                       [](int update) { return update < 10; });
}

TEST_F(MechRide, AFootstepPuffsDustThatAJumpEarlyInTheStepBlowsAway)
{
    // A jump while the walk is in positions 0 to 4 or 7 to 11 takes the last footstep's puff
    // away; at 5 and 6 it stays.
    const struct
    {
        int position;
        bool blown;
    } cases[] = {{0, true}, {4, true}, {5, false}, {6, false}, {9, true}};
    ActorManager* actors = ActorManager::Instance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        actors->Clear();
        m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
        MechProbe mech(&m_info);
        Walking(mech);
        const int before = actors->Count(15);
        Ride(mech, 1, false);
        ASSERT_EQ(actors->Count(15), before + 1) << "the first footstep's puff";
        for (int i = 0; i < 200 && mech.GetSprite().GetFrameIdx() != c.position; ++i)
            Ride(mech, 1, false);
        ASSERT_EQ(mech.GetSprite().GetFrameIdx(), c.position);
        Actor* last = actors->GetActor(15, actors->Count(15) - 1, nullptr);
        Ride(mech, 1, true);
        ASSERT_EQ(mech.m_jumpCount, 1);
        EXPECT_EQ(last->ShouldDestroy(), c.blown);
    }
}
