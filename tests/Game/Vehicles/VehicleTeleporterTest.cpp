// The teleporter: the reticle's sweep and its turns, the jump to where the reticle stood at
// the tap and the drift back, the presses it ignores, the shapes that keep hazards off a
// rider in mid-jump, the bolts it shows and moves, the robot dog asked along, the wreck's
// statistics, the 88-byte record, and the player building it and its assembly by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameRect.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Vehicles/CFTLightning.h"
#include "Game/Vehicles/TeleporterPickupSequence.h"
#include "Game/Vehicles/VehicleTeleporter.h"
#include "Source/Collision/ColAABB.h"
#include "Source/Types/AsciiString.h"
#include "tests/Game/Vehicles/TeleporterTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Opens the vehicle's protected state to the tests, so they can plant a reticle, thrust,
    // lightning mask, flicker timer or start distance and read them back; Playing reports whether
    // the sprite is in the named animation.
    class TeleporterProbe : public VehicleTeleporter
    {
    public:
        explicit TeleporterProbe(VehicleInfo* info) : VehicleTeleporter(info) {}
        using Vehicle::m_startDistance;
        using Vehicle::m_thrust;
        using VehicleTeleporter::m_flickerTimer;
        using VehicleTeleporter::m_lightningMask;
        using VehicleTeleporter::m_reticleAngle;
        using VehicleTeleporter::m_reticlePos;

        bool Playing(const char* name) { return GetSprite().IsPlayingAnim(Ombrel::AsciiString(name)); }
    };

    // An actor of a type code, for the shapes built against it.
    class TeleporterOther : public SupportActor
    {
    public:
        explicit TeleporterOther(long type) : SupportActor(type) {}
    };

    // The base fixture supplies the objects these tests use: the game, the vehicle info, the
    // player, the level, the dog, touch control, the player's position, the queued quads and the
    // record helpers.
    class TeleporterTest : public TeleporterRide
    {
    protected:
        // One frame with the finger down or not.
        void Frame(TeleporterProbe& t, bool contact)
        {
            // The touch state is set before Update, so the frame's Update sees this frame's
            // finger.
            Touching(contact);
            t.Update(*m_game);
        }

        // Taps (a touch in one frame, released the next) until the jump starts.
        void Tap(TeleporterProbe& t)
        {
            // One pressed frame must already start the jump. ASSERT_TRUE inside a void helper
            // returns only from the helper, so the calling test keeps running after a failure.
            Frame(t, true);
            ASSERT_TRUE(t.Playing("teleport_out"));
        }

        // Frames until the named animation ends; how many.
        int Through(TeleporterProbe& t, const char* name)
        {
            // Counts the frames run while the animation lasts. The cap stops an animation that
            // never ends from hanging the test; then the result is 601.
            int frames = 0;
            while (t.Playing(name))
            {
                Frame(t, false);
                ++frames;
                if (frames > 600)
                    break;
            }
            return frames;
        }
    };
}

TEST_F(TeleporterTest, TheReticleTravelsItsSpeedAheadOfTheRiderAndTurnsOnArcsToTheRoofAndBack)
{
    TeleporterProbe t(&m_info);
    t.Update(*m_game);
    // The first frame puts the reticle 150 ahead of the rider's column at -150, so x is 0, and
    // lifts it 3.
    EXPECT_FLOAT_EQ(t.GetReticlePos().x, -150.0f + 150.0f);
    EXPECT_FLOAT_EQ(t.GetReticlePos().y, 3.0f) << "B per 1/60 s";
    // At twice the frame time the step doubles: 3 + 6 = 9. The frame time is restored so the rest
    // of the test runs on 1/60 s frames.
    game_work.frameTime = 1.0f / 30.0f;
    t.Update(*m_game);
    EXPECT_FLOAT_EQ(t.GetReticlePos().y, 9.0f);
    game_work.frameTime = 1.0f / 60.0f;

    // While it travels straight below 88, the reticle does not turn.
    while (t.GetReticlePos().y <= 88.0f)
    {
        EXPECT_EQ(t.GetReticleAngle(), 0.0f);
        t.Update(*m_game);
    }
    // The first frame above 88 only travelled there; the next starts the arc.
    t.Update(*m_game);
    // The arc turns 3 degrees a frame on a radius of 32 about y 88, so y = 88 + 32·sin(angle). The
    // thrust has already turned negative for the way back down.
    EXPECT_FLOAT_EQ(t.GetReticleAngle(), 3.0f);
    EXPECT_NEAR(t.GetReticlePos().y, 88.0f + 32.0f * std::sin(3.0f * 0.017453292f), 0.0001f);
    EXPECT_LT(t.m_thrust, 0.0f);
    float top = t.GetReticlePos().y;
    while (t.GetReticleAngle() < 90.0f)
    {
        t.Update(*m_game);
        top = std::max(top, t.GetReticlePos().y);
    }
    EXPECT_FLOAT_EQ(t.GetReticleAngle(), 90.0f);
    // At 90 degrees the reticle is at 88 + 32 = 120. Tracking top over the arc shows it never
    // climbs past this.
    EXPECT_FLOAT_EQ(t.GetReticlePos().y, 120.0f) << "the peak";
    // The loop runs until the reticle has finished the arc at 180 and stands at or below 88. The
    // next frame must then be straight travel downward.
    while (t.GetReticleAngle() != 180.0f || t.GetReticlePos().y > 88.0f)
        t.Update(*m_game);
    const float y = t.GetReticlePos().y;
    t.Update(*m_game);
    EXPECT_EQ(t.GetReticleAngle(), 180.0f);
    EXPECT_FLOAT_EQ(t.GetReticlePos().y, y - 3.0f) << "travels back at -B";
    EXPECT_LE(top, 120.0f);
}

TEST_F(TeleporterTest, TheArcAngleWrapsAbove359AndTheBottomTurnHandsBackToTravelUp)
{
    struct Case
    {
        float in, out;
    } const cases[] = {{359.5f, -0.5f}, {359.0f, 359.0f}, {360.0f, 0.0f}, {0.0f, 0.0f}, {-1.0f, 359.0f}, {180.0f, 180.0f}};
    // These cases pin the wrap's edges: only angles above 359 lose 360, so 359.5 becomes -0.5 and
    // 360 becomes 0; 359 stays; -1 becomes 359.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VehicleTeleporter::WrapReticleAngle(c.in), c.out) << c.in;

    TeleporterProbe t(&m_info);
    // A reticle below the floor, 3.5 degrees short of closing the bottom arc, with downward
    // thrust. One step gives 359.5, which wraps to -0.5.
    t.m_reticlePos = _Vector2<float>(0.0f, -100.0f);
    t.m_reticleAngle = 356.5f;
    t.m_thrust = -3.0f;
    t.Update(*m_game);
    EXPECT_FLOAT_EQ(t.GetReticleAngle(), -0.5f);
    // The bottom arc is centred on y -88 with the same radius of 32.
    EXPECT_NEAR(t.GetReticlePos().y, 32.0f * std::sin(-0.5f * 0.017453292f) - 88.0f, 0.0001f);
    // Closing the bottom arc flips the thrust upward, and the next frame travels straight up at
    // +3.
    EXPECT_GT(t.m_thrust, 0.0f);
    const float y = t.GetReticlePos().y;
    t.Update(*m_game);
    EXPECT_EQ(t.GetReticleAngle(), 0.0f);
    EXPECT_FLOAT_EQ(t.GetReticlePos().y, y + 3.0f);
}

TEST_F(TeleporterTest, ATapJumpsTheRiderToTheReticleOfItsFrameThenItDriftsBackAFifthOfATenth)
{
    TeleporterProbe t(&m_info);
    for (int frame = 0; frame < 10; ++frame)
        Frame(t, false);
    Frame(t, false);
    Tap(t);
    // The target is the reticle of the tap's frame; the reticle stays frozen there for the whole
    // vanishing.
    const _Vector2<float> target = t.GetReticlePos();
    const _Vector2<float> before = PlayerAt();
    while (t.Playing("teleport_out"))
    {
        EXPECT_EQ(t.GetReticlePos(), target) << "frozen for the jump";
        EXPECT_EQ(PlayerAt(), before) << "the rider moves only when the vanishing ends";
        Frame(t, false);
    }
    EXPECT_TRUE(t.Playing("teleport_in"));
    // Placed at the target, then this frame's drift: 5 % of the gap to the column at -150.
    EXPECT_FLOAT_EQ(PlayerAt().y, target.y);
    // Each frame of the return the rider's x closes 5% of its gap to -150. A target at x 0 would
    // land at 0 + (-150 - 0)·0.05 = -7.5.
    EXPECT_FLOAT_EQ(PlayerAt().x, target.x + (-150.0f - target.x) * 0.05f);
    float x = PlayerAt().x;
    // The loop runs while the rider is more than one unit right of the column.
    while (x - -150.0f > 1.0f)
    {
        Frame(t, false);
        EXPECT_FLOAT_EQ(PlayerAt().x, x + (-150.0f - x) * 0.05f);
        x = PlayerAt().x;
    }
    // Once the rider is within one unit, the next frame sets x exactly to -150 rather than easing
    // further.
    Frame(t, false);
    EXPECT_EQ(PlayerAt().x, -150.0f) << "snaps within one unit";
}

TEST_F(TeleporterTest, PressesDuringEitherAnimationOrInAFrameOfNoTimeStartNothing)
{
    TeleporterProbe t(&m_info);
    // With a frame time of zero, neither the press nor the release starts a jump.
    game_work.frameTime = 0.0f;
    Frame(t, true);
    Frame(t, false);
    EXPECT_TRUE(t.Playing("idle")) << "no time, no jump";
    game_work.frameTime = 1.0f / 60.0f;
    Tap(t);
    // One frame into the vanishing, with the reticle already frozen at the jump's target.
    Frame(t, false);
    const _Vector2<float> target = t.GetReticlePos();
    // A press in mid-vanishing neither restarts the animation nor moves the target.
    Frame(t, true);
    EXPECT_TRUE(t.Playing("teleport_out"));
    Through(t, "teleport_out");
    ASSERT_TRUE(t.Playing("teleport_in"));
    EXPECT_FLOAT_EQ(PlayerAt().y, target.y) << "the second press did not move the target";
    Frame(t, false);
    // A press while reappearing leaves the teleport_in animation running to its end.
    Frame(t, true);
    EXPECT_TRUE(t.Playing("teleport_in"));
    EXPECT_GT(Through(t, "teleport_in"), 0);
    EXPECT_TRUE(t.Playing("idle"));
    // The released frame before the press makes it a new touch once the vehicle is idle.
    Frame(t, false);
    Frame(t, true);
    EXPECT_TRUE(t.Playing("teleport_out")) << "idle again, a press jumps";
}

TEST_F(TeleporterTest, InMidJumpHazardsMeetARectangleFarAboveWhilePickupsStillCount)
{
    // The fractional position shows the rectangle truncating to whole units while the collision
    // box keeps the exact coordinates.
    m_player->SetPosition(_Vector2<float>(-150.7f, -60.2f));
    struct Case
    {
        long type;  // 0: no other actor
        bool pickup, jumping;
        // The expected edges of the rectangle. Idle without an actor it is 26 by 22, against type
        // 5 it is 14 by 12, and for a pickup or types 6 and 14 it is 54 by 36.
        long top, left, bottom, right;
    } const cases[] = {
        // Truncated to -150, -60; the collision offset (0, 12) on top.
        {0, false, false, -60 - 13 + 12, -150 - 11, -60 + 13 + 12, -150 + 11},
        {5, false, false, -60 - 7 + 12, -150 - 6, -60 + 7 + 12, -150 + 6},
        {0, true, false, -60 - 27 + 12, -150 - 18, -60 + 27 + 12, -150 + 18},
        {6, false, false, -60 - 27 + 12, -150 - 18, -60 + 27 + 12, -150 + 18},
        {14, false, false, -60 - 27 + 12, -150 - 18, -60 + 27 + 12, -150 + 18},
        {0, false, true, 9987 + 12, -150 - 11, 10013 + 12, -150 + 11},
        {5, false, true, 9987 + 12, -150 - 11, 10013 + 12, -150 + 11},
        {4, false, true, 9987 + 12, -150 - 11, 10013 + 12, -150 + 11},
        {6, false, true, -60 - 27 + 12, -150 - 18, -60 + 27 + 12, -150 + 18},
        {14, false, true, -60 - 27 + 12, -150 - 18, -60 + 27 + 12, -150 + 18},
        {0, true, true, -60 - 27 + 12, -150 - 18, -60 + 27 + 12, -150 + 18},
    };
    // One probe stays idle. The other is put straight into teleport_out to stand for a rider in
    // mid-jump.
    TeleporterProbe idle(&m_info);
    TeleporterProbe jumping(&m_info);
    jumping.GetSprite().PlayAnim(Ombrel::AsciiString("teleport_out"), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << (c.pickup ? " pickup" : "") << (c.jumping ? " jumping" : ""));
        TeleporterOther other(c.type);
        TeleporterProbe& t = c.jumping ? jumping : idle;
        GameRect r;
        // In mid-jump, no actor, type 4 and type 5 all get the 26 by 22 rectangle centred at y
        // 10000, 9987 to 10013 plus the offset 12. Type 5 thus loses its smaller idle shape.
        // Pickups and types 6 and 14 keep the rectangle at the rider.
        t.SetupPlayerRectangle(&r, c.type ? &other : nullptr, c.pickup);
        EXPECT_EQ(r.GetTop(), c.top);
        EXPECT_EQ(r.GetLeft(), c.left);
        EXPECT_EQ(r.GetBottom(), c.bottom);
        EXPECT_EQ(r.GetRight(), c.right);

        ColAABB box;
        // The box takes no pickup flag. It leaves for y 10000 whenever the rider is jumping and
        // the actor is not of type 6 or 14, and its x is never moved.
        t.SetupPlayerColAABB(&box, c.type ? &other : nullptr);
        const bool away = c.jumping && c.type != 6 && c.type != 14;
        EXPECT_FLOAT_EQ(box.centre.y, away ? 10000.0f : -60.2f + 12.0f);
        EXPECT_FLOAT_EQ(box.centre.x, -150.7f);
    }
    // With no rectangle to fill, the call has to return without writing anything.
    idle.SetupPlayerRectangle(nullptr, nullptr, false);
}

TEST_F(TeleporterTest, AJumpKillsEveryBoltAndItsEndLaysThemNewPathsFromWhereTheRiderStood)
{
    TeleporterProbe t(&m_info);
    Frame(t, false);
    Tap(t);
    // One frame after the tap, every bolt has begun retracting, so none is complete.
    Frame(t, false);
    for (int i = 0; i < VehicleTeleporter::BOLT_COUNT; ++i)
        EXPECT_FALSE(t.GetLightning(i)->IsComplete()) << "retracting: " << i;
    while (t.Playing("teleport_out"))
        Frame(t, false);
    for (int i = 0; i < VehicleTeleporter::BOLT_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        const CFTLightning* bolt = t.GetLightning(i);
        EXPECT_TRUE(bolt->IsDrawingRoot());
        // Grown back one node at most in the frame of the landing.
        int active = 0;
        for (int k = 0; k < CFTLightning::NODE_COUNT; ++k)
            active += bolt->Node(k).isActive ? 1 : 0;
        EXPECT_LE(active, 1);
    }
}

TEST_F(TeleporterTest, SlowHardwareShowsANewPairNowAndThenWhileAllFourMove)
{
    // Slow hardware starts with only bolts 0 and 1 shown, mask 3.
    game_work.fastHardware = false;
    TeleporterProbe t(&m_info);
    EXPECT_EQ(t.GetLightningMask(), 3);
    struct Case
    {
        u8 from;
        std::vector<int> to;
    } const cases[] = {{3, {5, 6, 12}}, {12, {3, 5, 6}}, {15, {15}}};
    // The new pair is drawn at random, so each case runs 20 times. The table lists every allowed
    // result: a different pair each time, and a full mask of 15 is left unchanged.
    for (const Case& c : cases)
        for (int draw = 0; draw < 20; ++draw)
        {
            SCOPED_TRACE(int(c.from));
            // A flicker timer at 0 is due, so this Update picks a new pair and resets the timer to
            // somewhere in [0, 0.5].
            t.m_lightningMask = c.from;
            t.m_flickerTimer = 0.0f;
            t.Update(*m_game);
            EXPECT_NE(std::find(c.to.begin(), c.to.end(), int(t.GetLightningMask())), c.to.end())
                << int(t.GetLightningMask());
            EXPECT_GE(t.m_flickerTimer, 0.0f);
            EXPECT_LE(t.m_flickerTimer, 0.5f);
        }

    t.m_lightningMask = 3;
    // A timer of 10 is far from due, so the mask must stay at 3.
    t.m_flickerTimer = 10.0f;
    // A nonzero level velocity makes the bolt ends move this frame.
    Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
    float ends[VehicleTeleporter::BOLT_COUNT];
    for (int i = 0; i < VehicleTeleporter::BOLT_COUNT; ++i)
        ends[i] = t.GetLightning(i)->GetEndPos().x;
    t.Update(*m_game);
    EXPECT_EQ(t.GetLightningMask(), 3) << "not before its time";
    for (int i = 0; i < VehicleTeleporter::BOLT_COUNT; ++i)
        EXPECT_NE(t.GetLightning(i)->GetEndPos().x, ends[i]) << "bolt " << i << " moves, shown or not";

    game_work.fastHardware = true;
    TeleporterProbe fast(&m_info);
    // Fast hardware shows all four bolts from the start.
    EXPECT_EQ(fast.GetLightningMask(), 15);
}

TEST_F(TeleporterTest, TheRobotDogGetsItsBoltWhateverTheMaskAndIsAskedAlongToTheReticle)
{
    game_work.fastHardware = false;
    TeleporterProbe alone(&m_info);
    // Without a dog and with only bolt 0 shown, queue 9 holds exactly one quad.
    alone.m_lightningMask = 1;
    std::vector<QuadBatchEntry> quads = Queued(alone, 9);
    EXPECT_EQ(quads.size(), 1u) << "only bolt 0's spark";

    WithDog(_Vector2<float>(-200.0f, -120.0f));
    TeleporterProbe t(&m_info);
    t.m_lightningMask = 1;
    // With a dog present, bolt 1 is the dog's bolt.
    ASSERT_TRUE(t.GetLightning(1)->IsDogBolt());
    const std::vector<QuadBatchEntry> sparks = Queued(t, 9);
    EXPECT_EQ(sparks.size(), 1u) << "the dog's bolt has no spark";
    const size_t withDog = Queued(t, 8).size();
    // Mask 0 hides every ordinary bolt, yet queue 8 still has quads, because the dog's bolt is
    // drawn whatever the mask.
    t.m_lightningMask = 0;
    const size_t without = Queued(t, 8).size();
    EXPECT_GT(without, 0u) << "bolt 1 still drawn";
    EXPECT_GT(withDog, without);

    Frame(t, false);
    const _Vector2<float> target = t.GetReticlePos();
    Tap(t);
    // The tap hands the dog a 0.15 timer and a target offset (50, 12) from the reticle of the
    // frame before the tap.
    EXPECT_FLOAT_EQ(m_dog.m_teleportTimer, 0.15f);
    EXPECT_EQ(m_dog.m_teleportTarget, target + _Vector2<float>(50.0f, 12.0f));
}

TEST_F(TeleporterTest, AWhilePickupSequenceRunsOnlyTheVehicleIsDrawn)
{
    TeleporterProbe t(&m_info);
    // At least five quads, since the five arrows are among them.
    const size_t arrowsAndBolts = Queued(t, 8).size();
    EXPECT_GE(arrowsAndBolts, 5u);
    VehiclePickupSequence sequence(&m_info);
    game_work.pVehiclePickup = &sequence;
    EXPECT_TRUE(Queued(t, 8).empty());
    EXPECT_TRUE(Queued(t, 9).empty());
    // The sequence is a local, so the global pointer must be cleared before it goes out of scope.
    game_work.pVehiclePickup = nullptr;
}

TEST_F(TeleporterTest, FiveArrowsPointFromTheVehicleToTheReticleAtSixthsOfTheWay)
{
    TeleporterProbe t(&m_info);
    // The gap from the drawn rider to this reticle is (180, 180), so every arrow points at 45
    // degrees.
    t.m_reticlePos = _Vector2<float>(30.0f, 72.0f);
    // The rider is drawn from (-150, -120) + (0, 12).
    const _Vector2<float> from(-150.0f, -108.0f);
    const _Vector2<float> d = t.GetReticlePos() - from;
    std::vector<QuadBatchEntry> arrows;
    // An arrow is told apart from a bolt's quad by its u1 of 1.
    for (const QuadBatchEntry& q : Queued(t, 8))
        if (q.u1 == 1.0f)
            arrows.push_back(q);
    ASSERT_EQ(arrows.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        // Arrow i sits at (i + 1)/6 of the way, so the first is at (-150 + 30, -108 + 30) = (-120,
        // -78).
        EXPECT_NEAR(arrows[i].position.x, from.x + d.x * (i + 1) / 6.0f, 0.01f);
        EXPECT_NEAR(arrows[i].position.y, from.y + d.y * (i + 1) / 6.0f, 0.01f);
        EXPECT_NEAR(arrows[i].rotation, 45.0f, 0.1f);
    }
}

TEST_F(TeleporterTest, TheWreckAddsTheRideToTheTotalAndRaisesOnlyALowerBest)
{
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    struct Case
    {
        u32 best;
        s32 ridden;
        u32 bestAfter;
    } const cases[] = {{100, 40, 100}, {40, 40, 40}, {5, 40, 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.best);
        statistics->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_TELEPORTER, c.best);
        const u32 total = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_TELEPORTER);
        TeleporterProbe t(&m_info);
        // A start distance 40 short of the level's distance makes the ride 40 long.
        t.m_startDistance = m_level.GetDistanceRan() - c.ridden;
        t.Explode();
        EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_TELEPORTER),
                  total + static_cast<u32>(c.ridden));
        // A best of 100 or 40 survives a ride of 40; a best of 5 becomes 40.
        EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_TELEPORTER), c.bestAfter);
        // After the wreck, Update reports the vehicle finished.
        EXPECT_TRUE(t.Update(*m_game)) << "the ride is over";
        // The wreck leaves actors in the manager, so each case clears them before the next.
        ActorManager::Instance()->Clear();
    }
}

TEST_F(TeleporterTest, TheRecordIsTheBaseRecordsThenTheReticlesPositionAndAngle)
{
    TeleporterProbe t(&m_info);
    t.m_reticlePos = _Vector2<float>(12.5f, -77.25f);
    t.m_reticleAngle = 271.0f;
    const std::vector<u8> bytes = Written([&t](Ombrel::File* f) { return t.SaveState(f); });
    // 16 + 60 + 12 = 88 bytes: the sprite state, the base record, then three floats.
    ASSERT_EQ(bytes.size(), 16u + Vehicle::SAVE_RECORD_SIZE + 12u);
    const std::vector<u8> base = Written([&t](Ombrel::File* f) { return t.Vehicle::SaveState(f); });
    // The base record is a byte-for-byte prefix of the teleporter's record.
    EXPECT_TRUE(std::equal(base.begin(), base.end(), bytes.begin()));
    float tail[3];
    // The tail starts at offset 16 + 60 = 76 and holds x, y and angle as raw floats.
    std::memcpy(tail, bytes.data() + 76, 12);
    EXPECT_EQ(tail[0], 12.5f);
    EXPECT_EQ(tail[1], -77.25f);
    EXPECT_EQ(tail[2], 271.0f);

    TeleporterProbe back(&m_info);
    ASSERT_TRUE(ReadBack(bytes, [&back](Ombrel::File* f) { return back.LoadState(f); }));
    EXPECT_EQ(back.GetReticlePos(), t.GetReticlePos());
    EXPECT_EQ(back.GetReticleAngle(), 271.0f);

    // A short record of its own fails and leaves the reticle as it was.
    TeleporterProbe shortRead(&m_info);
    shortRead.m_reticlePos = _Vector2<float>(1.0f, 2.0f);
    // One byte short of the tail fails and leaves the position that was set. The angle stays at
    // its construction value of 0.
    EXPECT_FALSE(ReadBack(std::vector<u8>(bytes.begin(), bytes.end() - 1),
                          [&shortRead](Ombrel::File* f) { return shortRead.LoadState(f); }));
    EXPECT_EQ(shortRead.GetReticlePos(), _Vector2<float>(1.0f, 2.0f));
    EXPECT_EQ(shortRead.GetReticleAngle(), 0.0f);
    // A record cut inside the base part fails as well.
    EXPECT_FALSE(ReadBack(std::vector<u8>(bytes.begin(), bytes.begin() + 40),
                          [&shortRead](Ombrel::File* f) { return shortRead.LoadState(f); }));
}

TEST_F(TeleporterTest, ThePlayerBuildsTheTeleporterAndItsAssemblyByNameAndCountsItUnlessRestoring)
{
    HoldInSetZero(m_info);
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    struct Case
    {
        bool loading, repeat;
        // total and game are the expected increases of the lifetime and per-game counts.
        u32 total, game;
    } const cases[] = {{false, false, 1, 1}, {false, true, 0, 1}, {true, false, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.loading << c.repeat);
        game_work.loadingSave = c.loading;
        game_work.repeatFreeRide = c.repeat;
        const u32 total = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_TELEPORTER);
        const u32 game = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_TELEPORTER);
        // A normal pickup adds one to both counts, a repeat free ride adds only to the per-game
        // count, and restoring a save adds to neither.
        m_player->GiveVehicle(0, 0, false);
        EXPECT_NE(dynamic_cast<VehicleTeleporter*>(m_player->GetVehicle()), nullptr);
        EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_TELEPORTER),
                  total + c.total);
        EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_TELEPORTER),
                  game + c.game);
        // Only a pickup that is not a restore starts a teleporter pickup sequence.
        if (!c.loading)
        {
            EXPECT_NE(dynamic_cast<TeleporterPickupSequence*>(game_work.pVehiclePickup), nullptr);
        }
        // The sequence is freed in each case, so the next GiveVehicle starts from none. The flags
        // are reset after the loop so later tests are not affected.
        delete game_work.pVehiclePickup;
        game_work.pVehiclePickup = nullptr;
    }
    game_work.loadingSave = 0;
    game_work.repeatFreeRide = 0;
}

TEST_F(TeleporterTest, AFreeRideArrivesByTeleportingInThenIdles)
{
    TeleporterProbe t(&m_info);
    t.VehicleStartTeleportIn();
    EXPECT_TRUE(t.Playing("teleport_in"));
    for (int i = 0; i < VehicleTeleporter::BOLT_COUNT; ++i)
        EXPECT_TRUE(t.GetLightning(i)->IsComplete()) << "fresh paths";
    EXPECT_GT(Through(t, "teleport_in"), 0);
    EXPECT_TRUE(t.Playing("idle"));
}
