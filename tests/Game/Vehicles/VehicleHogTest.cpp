// The motorbike: its shotgun and the blast's reach, its rectangles, the jump of a tap and the
// buffered press, the step scale without a start speed, the sidecar with a stand-in dog, the
// wreck and the ride's time, the 112-byte record, the engine and the other sounds; and the
// player building it by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/GameRect.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Scientists/Worker.h"
#include "Game/Vehicles/HogCart.h"
#include "Game/Vehicles/HogPickupSequence.h"
#include "Game/Vehicles/VehicleHog.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Types/AsciiString.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Game/Vehicles/VehicleTestSupport.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Opens protected Vehicle fields so tests can seed and read jump count, frame counter, start
    // distance, boost time and velocity directly, and adds two animation probes.
    class HogProbe : public VehicleHog
    {
    public:
        explicit HogProbe(VehicleInfo* info) : VehicleHog(info) {}
        using Vehicle::m_boostTime;
        using Vehicle::m_frameCounter;
        using Vehicle::m_jumpCount;
        using Vehicle::m_startDistance;
        using Vehicle::m_velocity;

        bool Playing(const char* name) { return GetSprite().IsPlayingAnim(Ombrel::AsciiString(name)); }
        // Needs both that the shotgun sprite is still animating and that its clip is "fire", so a
        // fire clip that has run out counts as not blasting.
        bool Blasting() { return GetShotgun().IsAnimating() && GetShotgun().IsPlayingAnim(Ombrel::AsciiString("fire")); }
    };

    // Opens the player's dog, rotation and vehicle so the sidecar test can seat a dog, tilt the
    // rider and make a given bike the ridden one.
    class HogTestPlayer : public Player
    {
    public:
        using Player::m_petDog;
        using Player::m_rotation;
        using Player::m_vehicle;
    };

    class HogTestScientist : public Worker
    {
    public:
        using Worker::state;
    };

    // VehicleRide with a rider whose dog and rotation tests can set, and a VehicleInfo filled with
    // the motorbike's values in SetUp.
    class HogRide : public VehicleRide
    {
    protected:
        void SetUp() override
        {
            VehicleRide::SetUp();
            // The rider the tests turn and give the dog to; the plain one goes first.
            m_player.reset();
            // The base fixture's player is destroyed before the replacement is built, so the two
            // never exist together.
            m_player.reset(new HogTestPlayer());
            m_player->Init(nullptr);
            m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
            // The global must be pointed at the new rider, because the pointer the base set up
            // referred to the player just destroyed.
            game_work.pPlayer = m_player.get();
            std::strcpy(m_info.vehicleName, "Roz Ari Red");
            std::strcpy(m_info.spritePath, "textures/characters/vehicles/hog.xml");
            std::strcpy(m_info.goldSpritePath, "textures/characters/vehicles/hog.xml");
            std::strcpy(m_info.fragsDir, "hog");
            // The hash is taken from the same string as vehicleName so that lookups by name and by
            // hash agree.
            m_info.nameHash = StringHash("Roz Ari Red");
            // The jump, landing and buffered-press tests below depend on these values; changing
            // one can move the heights and step counts they expect.
            m_info.gravity = 0.5f;
            m_info.initialBoost = 6.0f;
            m_info.boost = 0.6f;
            m_info.finalBoost = 0.35f;
            m_info.boostFrameCount = 10;
            m_info.jumpCount = 1;
            m_info.velocityScalar = 0.5f;
            m_info.friction = 0.985f;
        }

        void TearDown() override
        {
            // The sidecar test seats a RobotDog that is a local of its body and gone by now, so
            // the rider must stop pointing at it before the base teardown runs.
            Rider().m_petDog = nullptr;
            VehicleRide::TearDown();
        }

        // The cast holds because SetUp always installs a HogTestPlayer.
        HogTestPlayer& Rider() { return *static_cast<HogTestPlayer*>(m_player.get()); }

        // Mounted and driving on the floor.
        void Driving(HogProbe& hog)
        {
            // The first step must already show the mount; the loop then steps until drive replaces
            // it, giving up after 120 steps so a stuck animation fails the assert instead of
            // hanging.
            Ride(hog, 1, false);
            ASSERT_TRUE(hog.Playing("mount"));
            for (int i = 0; i < 120 && !hog.Playing("drive"); ++i)
                Ride(hog, 1, false);
            ASSERT_TRUE(hog.Playing("drive"));
        }

        // A scientist in the level at that screen x, on its feet or tripped.
        HogTestScientist* Scientist(float screenX, bool onFeet)
        {
            // The test never deletes the scientist; it is left to ActorManager, which the tests
            // clear between cases.
            HogTestScientist* w =
                static_cast<HogTestScientist*>(ActorManager::Instance()->Adopt(new HogTestScientist()));
            w->state = onFeet ? Worker::STATE_WALK : Worker::STATE_TRIP;
            // Screen x is turned into level x by subtracting the level's x offset: in the first
            // test, 160 ahead gives screen x 10, and with offset 37 the scientist stands at level
            // x -27.
            w->SetPosition(_Vector2<float>(screenX - m_level.GetAllOffsets().x, -120.0f));
            return w;
        }

        VehicleInfo m_info;
    };

    // All four edges are compared as whole numbers, so the way the float position is cut to
    // integers shows up in the expectations.
    void HogExpectRect(const GameRect& r, long top, long left, long bottom, long right)
    {
        EXPECT_EQ(r.GetTop(), top);
        EXPECT_EQ(r.GetLeft(), left);
        EXPECT_EQ(r.GetBottom(), bottom);
        EXPECT_EQ(r.GetRight(), right);
    }
}

TEST_F(HogRide, TheShotgunFiresAtAScientistOnItsFeetUpTo160AheadFromTheFloorWhileDriving)
{
    m_level.SetOffset(_Vector2<float>(37.0f, 0.0f));
    // The table brackets the reach. 160 fires and 160.5 does not, 1 fires and 0 does not, so the
    // target must be strictly ahead. A tripped scientist, a rider off the floor at -100, or any
    // clip other than drive holds fire.
    const struct
    {
        float ahead;
        bool onFeet;
        float riderY;
        const char* playing;
        bool fires;
    } cases[] = {
        {160.0f, true, -120.0f, "drive", true},  {160.5f, true, -120.0f, "drive", false},
        {0.0f, true, -120.0f, "drive", false},   {-40.0f, true, -120.0f, "drive", false},
        {100.0f, false, -120.0f, "drive", false}, {100.0f, true, -100.0f, "drive", false},
        {100.0f, true, -120.0f, "land", false},  {100.0f, true, -120.0f, "mount", false},
        {100.0f, true, -120.0f, "jump", false},
        {1.0f, true, -120.0f, "drive", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ahead);
        SCOPED_TRACE(c.playing);
        // Each case starts with an empty actor list, so the one scientist added below is the only
        // target.
        ActorManager::Instance()->Clear();
        m_player->SetPosition(_Vector2<float>(-150.0f, c.riderY));
        // A fresh bike per case keeps one case's blast from carrying into the next.
        HogProbe hog(&m_info);
        // The case's clip is forced onto the sprite directly instead of riding the bike into it.
        hog.GetSprite().PlayAnim(Ombrel::AsciiString(c.playing), 0);
        // Off screen: the shotgun does not ask.
        Scientist(-150.0f + c.ahead, c.onFeet);
        hog.UpdateHogFire();
        EXPECT_EQ(hog.Blasting(), c.fires);
        // A shot also switches the bike's own sprite to its fire clip, not only the shotgun
        // sprite.
        EXPECT_EQ(hog.Playing("fire"), c.fires);
    }
}

TEST_F(HogRide, TheRectangleIsSizedByWhatItMeetsAndTheBlastReachesAheadWhileItPlays)
{
    HogProbe hog(&m_info);
    // The expected boxes below centre on (-150, -120), so the fractions .7 and .3 are dropped
    // toward zero.
    m_player->SetPosition(_Vector2<float>(-150.7f, -120.3f));
    SupportActor coin(6), token(14), missile(5), zapper(3), scientist(12);
    // Three box sizes appear. Coin and token, and any case with pickup set, give 56 by 30; missile
    // gives 12 by 14; zapper, scientist and no actor give 32 by 26. The pickup flag wins over the
    // actor, as the zapper rows show.
    const struct
    {
        Actor* other;
        bool pickup;
        long top, left, bottom, right;
    } cases[] = {
        {&coin, false, -135, -178, -105, -122},     {&token, false, -135, -178, -105, -122},
        {&zapper, true, -135, -178, -105, -122},    {nullptr, true, -135, -178, -105, -122},
        {&missile, false, -127, -156, -113, -144},  {&zapper, false, -133, -166, -107, -134},
        {nullptr, false, -133, -166, -107, -134},   {&scientist, false, -133, -166, -107, -134},
        {&scientist, true, -133, -166, -107, -134},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        GameRect r;
        hog.SetupPlayerRectangle(&r, c.other, c.pickup);
        HogExpectRect(r, c.top, c.left, c.bottom, c.right);
    }
    // A null rectangle must be accepted without being written to.
    hog.SetupPlayerRectangle(nullptr, &coin, false);

    // Fired from the floor: 132 wide from 16 behind at the height of the shot, for exactly as
    // long as the blast plays, wherever the rider goes meanwhile.
    m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
    Driving(hog);
    Scientist(-60.0f, true);
    hog.UpdateHogFire();
    ASSERT_TRUE(hog.Blasting());
    // Clearing the actors leaves nothing for a second shot, so the loop sees only the first blast
    // play out.
    ActorManager::Instance()->Clear();
    // The rider moves 60 up, yet the expected top and bottom stay at -133 and -107 around the
    // shot's height of -120.
    m_player->SetPosition(_Vector2<float>(-150.0f, -60.0f));
    int frames = 0;
    // The box is checked before each step for as long as the shotgun animates, bounded at 300
    // steps.
    for (; hog.GetShotgun().IsAnimating() && frames < 300; ++frames)
    {
        GameRect r;
        hog.SetupPlayerRectangle(&r, &scientist, false);
        HogExpectRect(r, -133, -166, -107, -34);
        Ride(hog, 1, false);
    }
    EXPECT_GT(frames, 1);
    GameRect after;
    hog.SetupPlayerRectangle(&after, &scientist, false);
    // Once the blast has ended, the width falls back to the 32 of the plain driving box.
    EXPECT_EQ(after.GetRight() - after.GetLeft(), 32);
}

TEST_F(HogRide, ATapLeavesTheFloorLandsWithTheLandingAndDrivesOn)
{
    HogProbe hog(&m_info);
    Driving(hog);
    // Ride returns the rider's y after its steps, so the largest value over the loop is the top of
    // the jump; above -120 means up is positive y.
    const float top = Ride(hog, 1, true);
    ASSERT_EQ(hog.m_jumpCount, 1);
    EXPECT_TRUE(hog.Playing("jump"));
    bool landed = false;
    float highest = top;
    for (int i = 0; i < 200 && !landed; ++i)
    {
        highest = std::max(highest, Ride(hog, 1, false));
        landed = hog.Playing("land");
    }
    ASSERT_TRUE(landed);
    EXPECT_GT(highest, -120.0f);
    EXPECT_FLOAT_EQ(PlayerAt().y, -120.0f);
    // Landing returns the jump count to zero, which is what lets the next press jump again.
    EXPECT_EQ(hog.m_jumpCount, 0);
    for (int i = 0; i < 120 && !hog.Playing("drive"); ++i)
        Ride(hog, 1, false);
    EXPECT_TRUE(hog.Playing("drive"));
    // The jump leaves the rider's x where it started.
    EXPECT_FLOAT_EQ(PlayerAt().x, -150.0f);
}

TEST_F(HogRide, APressThatFoundNoJumpIsReplayedOnTheFloorWithin29Steps)
{
    // The counter stands at the steps since that press; the next floor step counts it up.
    const struct
    {
        int counter;
        bool jumps;
    } cases[] = {{28, true}, {29, false}, {0, true}};
    // 28 replays and 29 does not, so a press is remembered for 29 steps, one short of the 30 that
    // stands for no press at all.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.counter);
        ActorManager::Instance()->Clear();
        m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
        HogProbe hog(&m_info);
        Driving(hog);
        hog.m_frameCounter = c.counter;
        Ride(hog, 1, false);
        // A jump count of 1 shows the step jumped with no touch given, from the remembered press
        // alone.
        EXPECT_EQ(hog.m_jumpCount, c.jumps ? 1 : 0);
        EXPECT_EQ(hog.Playing("jump"), c.jumps);
    }

    // A press in the air is spent and starts the count.
    ActorManager::Instance()->Clear();
    // y 40 is above the floor at -120, so this bike starts in the air.
    m_player->SetPosition(_Vector2<float>(-150.0f, 40.0f));
    HogProbe air(&m_info);
    EXPECT_EQ(air.m_frameCounter, 30) << "nothing remembered at first";
    Ride(air, 1, true);
    EXPECT_EQ(air.m_frameCounter, 0);
    // The press resets the counter but no jump is taken in the air.
    EXPECT_EQ(air.m_jumpCount, 0);
}

TEST_F(HogRide, TheStepScaleWithoutAStartSpeedIsThePlainTime)
{
    ExpectPlainStepScaleWithoutStartSpeed<VehicleHog>(m_info, 0);
}

TEST_F(HogRide, TheSidecarRidesOnlyWithTheDogInTheCellOfTheBikesFrame)
{
    Batch batch;
    // The game's batch is swapped for a local one so the drawn quads can be inspected, and it is
    // restored at the end of the test.
    Batch* savedBatch = game_work.pBatch;
    game_work.pBatch = &batch;
    // HogCart's table and textures are static and outlive the test, so the table is saved here and
    // everything is put back at the end.
    const OffsetXMLData savedTable = HogCart::sXmlData;
    HogCart::sXmlData = OffsetXMLData("xml/powerups/flash/hogcartoffsets.xml");
    ASSERT_TRUE(HogCart::sXmlData.IsLoaded());
    // The 64 by 48 sheets split into a 2 by 2 grid of 32 by 24 cells, which is what the scale and
    // texture-coordinate checks below expect.
    HogCart::s_texture = Ombrel::Texture2DPtr(new FakeTexture(901, 64, 48, true));
    HogCart::s_goldTexture = Ombrel::Texture2DPtr(new FakeTexture(902, 64, 48, true));
    // The quads of the sheet and the layers they were queued on.
    std::vector<int> layers;
    // Collects every queued quad that uses the given texture across all layers, and records each
    // one's layer in layers at the same index.
    auto sidecars = [&batch, &layers](const Ombrel::Texture2DPtr& texture) {
        std::vector<const QuadBatchEntry*> found;
        layers.clear();
        for (int layer = 0; layer < Batch::NUM_LAYERS; ++layer)
            for (List<QuadBatchEntry*>::Iterator it = batch.Quads(layer).Begin(); it != batch.Quads(layer).End(); ++it)
                if ((*it)->texture == texture.GetPtr())
                {
                    found.push_back(*it);
                    layers.push_back(layer);
                }
        return found;
    };

    {
        HogProbe alone(&m_info);
        Ride(alone, 1, false);
        // Without a dog the cart never takes a frame, nothing is drawn from its sheet and the pet
        // rotation stays 0.
        EXPECT_EQ(alone.GetCart().GetFrame(), -1) << "not followed without the dog";
        batch.Begin();
        alone.Draw();
        EXPECT_TRUE(sidecars(HogCart::s_texture).empty());
        EXPECT_EQ(alone.GetPetRotation(), 0.0f);
    }

    RobotDog dog;
    Rider().m_petDog = &dog;
    // A rider rotation of -10 gives a cart angle a of 10: the table is looked up with the negated
    // rotation.
    Rider().m_rotation = -10.0f;
    // The bike is drawn at the rider's position plus the level's y offset of 7 and a further 12;
    // the x offset of 50 does not move it.
    m_level.SetOffset(_Vector2<float>(50.0f, 7.0f));
    HogProbe hog(&m_info);
    Ride(hog, 1, false);
    // The cart takes the bike sprite's current frame as its own.
    const int frame = static_cast<int>(hog.GetSprite().GetSpriteFrame());
    EXPECT_EQ(hog.GetCart().GetFrame(), frame);
    const float a = 10.0f;
    const OffsetXMLData::OFFSET_XML_INFO* e = HogCart::sXmlData.GetOffsetInformation(frame, a);
    ASSERT_NE(e, nullptr);
    const _Vector2<float> bike = PlayerAt() + _Vector2<float>(0.0f, 7.0f + 12.0f);
    batch.Begin();
    hog.Draw();
    std::vector<const QuadBatchEntry*> drawn = sidecars(HogCart::s_texture);
    ASSERT_EQ(drawn.size(), 1u);
    // The entry's priority picks the layer counted up from layer 11.
    EXPECT_EQ(layers[0], 11 + e->current.priority);
    EXPECT_NEAR(drawn[0]->position.x, bike.x + e->current.offset.x, 0.001f);
    EXPECT_NEAR(drawn[0]->position.y, bike.y + e->current.offset.y, 0.001f);
    EXPECT_FLOAT_EQ(drawn[0]->scale.x, 32.0f);
    EXPECT_FLOAT_EQ(drawn[0]->scale.y, 24.0f);
    const s32 c = e->current.renderFrame;
    EXPECT_FLOAT_EQ(drawn[0]->u0, (c % 2) * 0.5f);
    EXPECT_FLOAT_EQ(drawn[0]->u1, (c % 2) * 0.5f + 0.5f);
    // The cell index fills rows of two: renderFrame 3 gives column 1 and row 1, so u and v both
    // run from 0.5 to 1.
    EXPECT_FLOAT_EQ(drawn[0]->v0, (c / 2) * 0.5f);
    EXPECT_FLOAT_EQ(drawn[0]->v1, (c / 2) * 0.5f + 0.5f);
    // The sidecar turns by the cart angle less the entry's own rotation, and the dog below is
    // turned by the same amount.
    EXPECT_FLOAT_EQ(drawn[0]->rotation, a - e->current.rotation);
    // The dog sits 11 up and 3 back in the sidecar, turned with it.
    const _Vector2<float> seat =
        bike + e->current.offset + MathHelper::GetPivotedPoint(_Vector2<float>(-3.0f, 11.0f), a - e->current.rotation);
    EXPECT_NEAR(hog.GetPetPosition().x, seat.x, 0.001f);
    EXPECT_NEAR(hog.GetPetPosition().y, seat.y, 0.001f);
    EXPECT_FLOAT_EQ(hog.GetPetRotation(), a - e->current.rotation);

    // A frame without an entry shows no sidecar and seats the dog on the bike.
    hog.GetCart().Update(999);
    batch.Begin();
    hog.Draw();
    EXPECT_TRUE(sidecars(HogCart::s_texture).empty());
    EXPECT_FLOAT_EQ(hog.GetCart().GetPetOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(hog.GetPetRotation(), a);

    // The golden motorbike, ridden, draws the golden sheet.
    std::strcpy(m_info.goldInventoryName, "hog_gold_test");
    // Enabling the gold item in the inventory is what makes a newly built bike report IsGolden.
    Ombrel::InventoryManager::GetInstance()->EnableItem("hog_gold_test");
    HogProbe gold(&m_info);
    ASSERT_TRUE(gold.IsGolden());
    // This bike becomes the rider's vehicle for the draw and is cleared again before it goes out
    // of scope.
    Rider().m_vehicle = &gold;
    Ride(gold, 1, false);
    batch.Begin();
    gold.Draw();
    EXPECT_TRUE(sidecars(HogCart::s_texture).empty());
    EXPECT_EQ(sidecars(HogCart::s_goldTexture).size(), 1u);
    Rider().m_vehicle = nullptr;
    Ombrel::InventoryManager::GetInstance()->DisableItem("hog_gold_test");

    // The static textures are released and the saved table put back so later tests start as
    // before.
    HogCart::s_texture = nullptr;
    HogCart::s_goldTexture = nullptr;
    HogCart::sXmlData = savedTable;
    game_work.pBatch = savedBatch;
}

TEST_F(HogRide, TheWreckCountsTheRideAndATimedRideEnds)
{
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    // The running total is read first because it may already hold distance from earlier tests.
    const u32 total = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_HOG);
    // A best of 5 sits below the 40 ridden here, so the check below shows the best being raised.
    statistics->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_HOG, 5);
    {
        HogProbe hog(&m_info);
        // Setting the start 40 short of the distance already run makes this ride exactly 40 long.
        hog.m_startDistance = m_level.GetDistanceRan() - 40;
        hog.Explode();
        // The update after Explode reports the bike finished.
        EXPECT_TRUE(hog.Update(*m_game));
    }
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_HOG), total + 40);
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_HOG), 40u);
    EXPECT_EQ(ActorManager::Instance()->Count(13), 1) << "the wreck";
    EXPECT_EQ(ActorManager::Instance()->Count(17), 1) << "the shockwave";

    m_info.duration = 0.5f;
    HogProbe timed(&m_info);
    int frames = 1;
    while (!timed.Update(*m_game) && frames < 100)
        ++frames;
    // A duration of 0.5 ends the ride on the 30th update counting from 1, so each update adds a
    // 60th of a second.
    EXPECT_EQ(frames, 30);
}

TEST_F(HogRide, TheRecordIsTheBlastTheSmokeTheBaseRecordAndTheFireHeight)
{
    HogProbe hog(&m_info);
    Driving(hog);
    Scientist(-100.0f, true);
    hog.UpdateHogFire();
    ASSERT_TRUE(hog.Blasting());
    ActorManager::Instance()->Clear();
    m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
    // Two touched steps change the bike's base state after the shot, so the saved record carries
    // more than a fresh bike's.
    Ride(hog, 2, true);
    const std::vector<u8> bytes = Written([&hog](Ombrel::File* f) { return hog.SaveState(f); });
    ASSERT_EQ(bytes.size(), size_t(VehicleHog::SAVE_SIZE));
    ASSERT_EQ(bytes.size(), 112u);
    const std::vector<u8> base = Written([&hog](Ombrel::File* f) { return hog.Vehicle::SaveState(f); });
    // Bytes 32 to 108 are exactly the base Vehicle record (76 bytes). The 32 before them hold the
    // blast and smoke, and the last 4 hold the fire height.
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 32, bytes.begin() + 108), base);
    float fireHeight = 0.0f;
    // The float is copied out rather than read in place, in the host's byte order.
    std::memcpy(&fireHeight, bytes.data() + 108, 4);
    EXPECT_FLOAT_EQ(fireHeight, -120.0f);

    HogProbe back(&m_info);
    ASSERT_TRUE(ReadBack(bytes, [&back](Ombrel::File* f) { return back.LoadState(f); }));
    // Loading and saving again must give the same 112 bytes, and the blast must be running again
    // after the load.
    EXPECT_EQ(Written([&back](Ombrel::File* f) { return back.SaveState(f); }), bytes);
    EXPECT_TRUE(back.Blasting());
    HogProbe cut(&m_info);
    // A record one byte short must be refused.
    EXPECT_FALSE(ReadBack(std::vector<u8>(bytes.begin(), bytes.end() - 1),
                          [&cut](Ombrel::File* f) { return cut.LoadState(f); }));
}

TEST_F(HogRide, ThePlayerBuildsTheMotorbikeAndItsAssemblyByNameAndItMountsAfterIt)
{
    ExpectBuiltByNameAndCounted<VehicleHog, HogPickupSequence>(m_info,
                                                     StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_HOG,
                                                     StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_HOG);

    // It mounts only once the assembly is gone.
    VehicleHog* hog = dynamic_cast<VehicleHog*>(m_player->GetVehicle());
    ASSERT_NE(hog, nullptr);
    game_work.pVehiclePickup = new HogPickupSequence(&m_info);
    // While a pickup sequence is present in the game state, an update does not start the mount.
    hog->Update(*m_game);
    EXPECT_FALSE(hog->GetSprite().IsPlayingAnim(Ombrel::AsciiString("mount")));
    // The test made the sequence and frees it, and the global is cleared so nothing is left
    // pointing at it.
    delete game_work.pVehiclePickup;
    game_work.pVehiclePickup = nullptr;
    hog->Update(*m_game);
    EXPECT_TRUE(hog->GetSprite().IsPlayingAnim(Ombrel::AsciiString("mount")));
}

namespace
{
    // The motorbike with a sound player whose every effect is a long tone, so the started
    // effects tell what the bike played; its sheets are stand-ins of their sizes.
    class HogSounds : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            ActorManager::Instance()->Clear();
            // Every game_work field SetUp changes is saved first and put back in TearDown.
            m_saved = {game_work.frameTime, game_work.screenSize, game_work.pLevel,    game_work.pPlayer,
                       game_work.pInput,    game_work.pVehiclePickup, game_work.fastHardware};
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = &m_level;
            game_work.pInput = &m_input;
            game_work.pVehiclePickup = nullptr;
            game_work.fastHardware = true;
            // All touches are reset so a press left by an earlier test cannot reach the bike.
            for (Touch& t : game_work.touch)
                t = Touch();
            for (const char* file : {"textures/characters/vehicles/hog.xml", "textures/effects/effect_bikeshotgun.xml",
                                     "textures/effects/effect_skitsmoke.xml"})
            {
                // The real asset files are read from the source tree and written into the test
                // asset store under the same names.
                std::ifstream in(std::string(OMBREL_SOURCE_DIR) + "/assets/" + file, std::ios::binary);
                SpriteTest::WriteAsset(file, std::string(std::istreambuf_iterator<char>(in), {}));
            }
            // The sheets are kept in the fixture so the registered textures live for the whole
            // test.
            m_sheets = {SpriteTest::RegisterTexture("textures/characters/vehicles/hog.tex", 512, 96),
                        SpriteTest::RegisterTexture("textures/effects/effect_bikeshotgun.tex", 512, 32),
                        SpriteTest::RegisterTexture("textures/effects/effect_skitsmoke.tex", 128, 32)};
            m_player.reset(new Player());
            m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
            game_work.pPlayer = m_player.get();
            std::strcpy(m_info.vehicleName, "Roz Ari Red");
            std::strcpy(m_info.spritePath, "textures/characters/vehicles/hog.xml");
            m_info.gravity = 0.5f;
            m_info.initialBoost = 6.0f;
            m_info.boost = 0.6f;
            m_info.boostFrameCount = 10;
            m_info.jumpCount = 1;
            m_info.friction = 0.985f;
            // Draining the list here means each test sees only effects started after setup.
            SpriteTest::GameParts::TakeStartedEffects();
        }

        void TearDown() override
        {
            m_player.reset();
            ActorManager::Instance()->Clear();
            game_work.frameTime = m_saved.frameTime;
            game_work.screenSize = m_saved.screenSize;
            game_work.pLevel = m_saved.pLevel;
            game_work.pPlayer = m_saved.pPlayer;
            game_work.pInput = m_saved.pInput;
            game_work.pVehiclePickup = m_saved.pVehiclePickup;
            game_work.fastHardware = m_saved.fastHardware;
        }

        // With contact, touch 0 goes down before the touch update; then the bike gets exactly one
        // update.
        void Frame(VehicleHog& hog, bool contact)
        {
            if (contact)
                game_work.touch[0]._Down(nullptr);
            game_work.touch[0].Update();
            hog.Update(*Game::GetInstance());
        }

        // The effect numbers that hold a voice now, in voice order, without freeing them.
        static std::vector<int> Sounding()
        {
            std::vector<int> effects;
            for (int i = 0; i < GameSound::NUM_VOICES; ++i)
            {
                const GameSound::Voice& voice = game_work.pSound->GetVoice(i);
                // Free voices and voices with a negative effect number are skipped.
                if (!voice.free && voice.effect >= 0)
                    effects.push_back(voice.effect);
            }
            return effects;
        }

        static bool Has(const std::vector<int>& effects, int effect)
        {
            return std::count(effects.begin(), effects.end(), effect) > 0;
        }

        struct Saved
        {
            float frameTime;
            _Vector2<float> screenSize;
            Level* pLevel;
            Player* pPlayer;
            Input* pInput;
            VehiclePickupSequence* pVehiclePickup;
            u8 fastHardware;
        } m_saved;
        // Members are built in declaration order, so the sound table is in place before the level,
        // input and player exist.
        SpriteTest::GameParts m_parts{SpriteTest::NumberedSoundTable()};
        std::vector<Ombrel::Texture2DPtr> m_sheets;
        Level m_level;
        Input m_input;
        std::unique_ptr<Player> m_player;
        VehicleInfo m_info;
    };
}

TEST_F(HogSounds, TheEngineRunsWhileDrivingRestartsWhenSilentAndAJumpCutsIt)
{
    VehicleHog hog(&m_info);
    // The first frame starts the mount.
    Frame(hog, false);
    std::vector<int> started = SpriteTest::GameParts::TakeStartedEffects();
    EXPECT_TRUE(Has(started, 39)) << "the mount";
    EXPECT_FALSE(Has(started, 40)) << "no engine while mounting";
    for (int i = 0; i < 120 && !hog.GetSprite().IsPlayingAnim(Ombrel::AsciiString("drive")); ++i)
        Frame(hog, false);
    ASSERT_TRUE(hog.GetSprite().IsPlayingAnim(Ombrel::AsciiString("drive")));
    Frame(hog, false);
    Frame(hog, false);
    const std::vector<int> driving = Sounding();
    // After two more driving frames the engine holds one voice, so it is not started again on each
    // frame while it still sounds.
    EXPECT_EQ(std::count(driving.begin(), driving.end(), 40), 1) << "one engine, kept while it sounds";

    // Silenced from outside, it starts again at the next frame.
    SpriteTest::GameParts::TakeStartedEffects();
    Frame(hog, false);
    EXPECT_TRUE(Has(Sounding(), 40));

    // The jump releases it, and it stays off in the air.
    Frame(hog, true);
    EXPECT_TRUE(Has(Sounding(), 41));
    EXPECT_FALSE(Has(Sounding(), 40));
    for (int i = 0; i < 5; ++i)
        Frame(hog, false);
    EXPECT_FALSE(Has(Sounding(), 40));
    for (int i = 0; i < 200 && !hog.GetSprite().IsPlayingAnim(Ombrel::AsciiString("land")); ++i)
        Frame(hog, false);
    ASSERT_TRUE(hog.GetSprite().IsPlayingAnim(Ombrel::AsciiString("land")));
    EXPECT_TRUE(Has(Sounding(), 42)) << "the touchdown";
    // One frame after the land clip starts, the engine is sounding again.
    Frame(hog, false);
    EXPECT_TRUE(Has(Sounding(), 40)) << "the landing runs the engine again";

    // A shot sounds both of its effects.
    SpriteTest::GameParts::TakeStartedEffects();
    for (int i = 0; i < 120 && !hog.GetSprite().IsPlayingAnim(Ombrel::AsciiString("drive")); ++i)
        Frame(hog, false);
    HogTestScientist* scientist =
        static_cast<HogTestScientist*>(ActorManager::Instance()->Adopt(new HogTestScientist()));
    ASSERT_NE(scientist, nullptr);
    scientist->state = Worker::STATE_WALK;
    // The scientist stands 100 ahead of the rider's x of -150, on the floor height and on its
    // feet.
    scientist->SetPosition(_Vector2<float>(-50.0f, -120.0f));
    hog.UpdateHogFire();
    EXPECT_TRUE(Has(Sounding(), 43));
    EXPECT_TRUE(Has(Sounding(), 44));
}
