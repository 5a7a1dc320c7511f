// The lightning bolt: how a path's length decides its nodes and quads, the per-frame wobble,
// the scroll of the strike point, the retraction from a kill and the regrowth after it, the
// robot dog's bolt, and a strike point that is not a number.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/LevelChunk.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/OffsetXMLData.h"
#include "Game/Vehicles/CFTLightning.h"
#include "Game/Vehicles/VehicleTeleporter.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Vehicles/TeleporterTestSupport.h"

namespace
{
    // Exposes the bolt's protected state so that tests can set the strike point and timers and
    // read the nodes.
    class BoltProbe : public CFTLightning
    {
    public:
        BoltProbe(Vehicle* owner, _Vector2<float> direction) : CFTLightning(owner, direction) {}
        using CFTLightning::m_endPos;
        using CFTLightning::m_growTimer;
        using CFTLightning::m_killTimer;
        using CFTLightning::m_nodes;
        using CFTLightning::m_respawnTimer;

        // Holds the path: no respawn for a long while.
        void Hold() { m_respawnTimer = 1000.0f; }
        // Counts the nodes currently marked active, i.e. those that form the bolt.
        int Active() const
        {
            int n = 0;
            for (const LightningStruct& node : m_nodes)
                n += node.isActive ? 1 : 0;
            return n;
        }
    };

    class BoltTest : public TeleporterRide
    {
    protected:
        void SetUp() override
        {
            TeleporterRide::SetUp();
            // Each test gets a fresh teleporter owner built over the ride fixture's vehicle info.
            m_owner.reset(new VehicleTeleporter(&m_info));
        }

        void TearDown() override
        {
            // The owner is released before the base fixture tears down the state it was built
            // over.
            m_owner.reset();
            TeleporterRide::TearDown();
        }

        // A bolt straight ahead of its corner, length away, that keeps its path.
        std::unique_ptr<BoltProbe> Bolt(float length, _Vector2<float> direction = _Vector2<float>(1.0f, 1.0f))
        {
            std::unique_ptr<BoltProbe> bolt(new BoltProbe(m_owner.get(), direction));
            // Holding before setting the end point keeps a respawn from replacing it during the
            // test's updates.
            bolt->Hold();
            // The strike point is set straight along +x from the corner, so its distance from the
            // corner is exactly length.
            bolt->m_endPos = bolt->Corner() + _Vector2<float>(length, 0.0f);
            return bolt;
        }

        std::unique_ptr<VehicleTeleporter> m_owner;
    };
}

TEST_F(BoltTest, APathsLengthDecidesItsNodesItsQuadsAndWhereTheSparkStands)
{
    // A node is part of the bolt when 32 x (its index + 2) is short of the path's length.
    struct Case
    {
        float length;
        int active;
        // Nodes are active while 32 x (i + 2) < length: 64.5 makes node 0 active (64 < 64.5) but
        // not node 1 (96); 300 stops at node 8 (320); 544 stops at node 15 (544 is not below 544);
        // 544.5 makes all 16 active, and the quad count stays at 16 because nothing follows node
        // 15.
        int segments;  // quads on layer 8: the root and one per segment after an active node
    } const cases[] = {
        {50.0f, 0, 1}, {64.0f, 0, 1}, {64.5f, 1, 2}, {300.0f, 8, 9}, {544.0f, 15, 16}, {544.5f, 16, 16}, {900.0f, 16, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        std::unique_ptr<BoltProbe> bolt = Bolt(c.length);
        bolt->Update();
        EXPECT_EQ(bolt->Active(), c.active);
        EXPECT_EQ(Queued(*bolt, 8).size(), static_cast<size_t>(c.segments));
        if (c.active < CFTLightning::NODE_COUNT)
        {
            // The terminating node holds the strike point.
            EXPECT_EQ(bolt->Node(c.active).drawPos, bolt->GetEndPos());
            EXPECT_EQ(bolt->Node(c.active).linePos, bolt->GetEndPos());
        }
        else
            EXPECT_NE(bolt->Node(15).drawPos, bolt->GetEndPos()) << "the bolt ends at node 15";
        // Layer 9 holds the spark: one 8 x 8 quad at the strike point, drawn from the strip's 0.5
        // to 0.75 band.
        const std::vector<QuadBatchEntry> spark = Queued(*bolt, 9);
        ASSERT_EQ(spark.size(), 1u);
        EXPECT_EQ(spark[0].position, bolt->GetEndPos());
        EXPECT_EQ(spark[0].scale, _Vector2<float>(8.0f, 8.0f));
        EXPECT_FLOAT_EQ(spark[0].u0, 0.5f);
        EXPECT_FLOAT_EQ(spark[0].u1, 0.75f);
    }
}

TEST_F(BoltTest, TheRootRunsFromTheCornerTo16BeyondItsNodeInTheStripsHalf)
{
    struct Case
    {
        _Vector2<float> to;
        float rotation;
    } const cases[] = {{{50.0f, 0.0f}, 0.0f}, {{0.0f, 50.0f}, 90.0f}, {{-30.0f, -40.0f}, 233.13f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        std::unique_ptr<BoltProbe> bolt = Bolt(0.0f);
        bolt->m_endPos = bolt->Corner() + c.to;
        bolt->Update();
        const std::vector<QuadBatchEntry> root = Queued(*bolt, 8);
        ASSERT_EQ(root.size(), 1u);
        const _Vector2<float> along = c.to * (66.0f / 50.0f);
        EXPECT_NEAR(root[0].position.x, bolt->Corner().x + along.x / 2.0f, 0.01f);
        EXPECT_NEAR(root[0].position.y, bolt->Corner().y + along.y / 2.0f, 0.01f);
        EXPECT_FLOAT_EQ(root[0].scale.x, 66.0f);
        EXPECT_FLOAT_EQ(root[0].scale.y, static_cast<float>(bolt->GetTexture()->GetHeight()));
        EXPECT_NEAR(root[0].rotation, c.rotation, 0.1f);
        EXPECT_FLOAT_EQ(root[0].u0, 0.0f);
        EXPECT_FLOAT_EQ(root[0].u1, 0.5f);
    }
}

TEST_F(BoltTest, TheWobbleStepsOncePerFrameWhateverTheFrameTime)
{
    std::unique_ptr<BoltProbe> bolt = Bolt(300.0f);
    bolt->Update();
    // Includes a zero frame time to show that the step does not scale with time.
    for (float dt : {1.0f / 60.0f, 1.0f / 20.0f, 0.0f})
    {
        SCOPED_TRACE(dt);
        game_work.frameTime = dt;
        const CFTLightning::LightningStruct before = bolt->Node(3);
        bolt->Update();
        // Node 3 steps 108 degrees in X and 72 in Y on every update.
        EXPECT_FLOAT_EQ(bolt->Node(3).wobbleAngleX - before.wobbleAngleX, 108.0f);
        EXPECT_FLOAT_EQ(bolt->Node(3).wobbleAngleY - before.wobbleAngleY, 72.0f);
        // Drawn where the wobble put it before this frame's step.
        EXPECT_NEAR(bolt->Node(3).drawPos.x - bolt->Node(3).linePos.x,
                    10.0f * std::sin(before.wobbleAngleX * 0.017453292f), 0.001f);
        EXPECT_NEAR(bolt->Node(3).drawPos.y - bolt->Node(3).linePos.y,
                    10.0f * std::sin(before.wobbleAngleY * 0.017453292f), 0.001f);
    }
}

TEST_F(BoltTest, TheStrikePointScrollsWithTheLevelUpTo480ButNotUnderTheTitle)
{
    TitleMenu title;
    struct Case
    {
        float velocity;
        bool titleActive;
        float moved;
    } const cases[] = {{300.0f, false, 5.0f}, {479.0f, false, 479.0f / 60.0f}, {480.0f, false, 8.0f},
                       {900.0f, false, 8.0f}, {300.0f, true, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.velocity);
        Settings::CURRENT_LEVEL_VELOCITY = c.velocity;
        if (c.titleActive)
            title.Enter(*m_game);
        else
            title.Close();
        game_work.pTitleMenu = &title;
        std::unique_ptr<BoltProbe> bolt = Bolt(300.0f);
        const float x = bolt->GetEndPos().x;
        bolt->Update();
        EXPECT_NEAR(x - bolt->GetEndPos().x, c.moved, 0.0005f);
    }
    // The title is local to this test, so the global pointer is cleared before the title goes out
    // of scope.
    game_work.pTitleMenu = nullptr;
}

TEST_F(BoltTest, AKilledBoltLosesItsSparkThenANodeATickFromTheTipThenItsRootAndStaysFrozen)
{
    std::unique_ptr<BoltProbe> bolt = Bolt(200.0f);
    bolt->Update();
    // Length 200 makes nodes 0 to 4 active: 32 x 6 = 192 < 200, but 224 is not.
    ASSERT_EQ(bolt->Active(), 5);
    // A velocity is set so that any scroll after the kill would show in the frozen check.
    Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
    const _Vector2<float> end = bolt->GetEndPos();
    const float angle = bolt->Node(0).wobbleAngleX;
    bolt->Kill();

    bolt->Update();
    EXPECT_FALSE(bolt->IsComplete()) << "the first tick hides the spark";
    EXPECT_EQ(bolt->Active(), 5);
    // After the spark tick, each update drops the highest active node: 5 becomes 4, 3, 2, 1, 0.
    for (int shown = 4; shown >= 0; --shown)
    {
        bolt->Update();
        EXPECT_EQ(bolt->Active(), shown);
        if (shown > 0)
        {
            EXPECT_TRUE(bolt->Node(shown - 1).isActive) << "from the tip";
        }
        EXPECT_FALSE(bolt->Node(shown).isActive);
        EXPECT_TRUE(bolt->IsDrawingRoot());
    }
    bolt->Update();
    EXPECT_FALSE(bolt->IsDrawingRoot());
    bolt->Update();
    EXPECT_TRUE(Queued(*bolt, 8).empty());
    EXPECT_TRUE(Queued(*bolt, 9).empty());
    EXPECT_GT(bolt->m_killTimer, 0.0f) << "it keeps retracting until a new path";
    EXPECT_EQ(bolt->GetEndPos(), end) << "frozen: no scroll";
    EXPECT_EQ(bolt->Node(0).wobbleAngleX, angle) << "frozen: no wobble";
}

TEST_F(BoltTest, ANewPathAfterAKillGrowsBackANodeATickWithoutItsSparkUntilTheNextRespawn)
{
    std::unique_ptr<BoltProbe> bolt = Bolt(200.0f);
    bolt->Update();
    bolt->Kill();
    bolt->Update();
    bolt->SpawnNewNodes();
    EXPECT_GT(bolt->m_growTimer, 0.0f);
    EXPECT_FALSE(bolt->IsComplete());
    bolt->Hold();
    bolt->m_endPos = bolt->Corner() + _Vector2<float>(400.0f, 0.0f);
    // A 400 path allows 11 nodes (32 x 12 = 384 < 400), and regrowth adds one per update up to
    // that.
    for (int shown = 1; shown <= 11; ++shown)
    {
        bolt->Update();
        EXPECT_EQ(bolt->Active(), shown);
        EXPECT_TRUE(Queued(*bolt, 9).empty()) << "no spark while it grows";
    }
    bolt->Update();
    EXPECT_EQ(bolt->Active(), 11) << "all the path has";
    EXPECT_GT(bolt->m_growTimer, 0.0f) << "still growing";

    // The respawn timer's next path makes it whole.
    bolt->m_respawnTimer = 0.0f;
    bolt->Update();
    EXPECT_TRUE(bolt->IsComplete());
    EXPECT_EQ(bolt->m_growTimer, 0.0f);
    EXPECT_EQ(Queued(*bolt, 9).size(), 1u);
}

TEST_F(BoltTest, KillingABoltThatGrowsBackHidesANodeOnTheFirstTick)
{
    std::unique_ptr<BoltProbe> bolt = Bolt(200.0f);
    bolt->Update();
    bolt->Kill();
    bolt->Update();
    bolt->SpawnNewNodes();
    bolt->Hold();
    bolt->m_endPos = bolt->Corner() + _Vector2<float>(400.0f, 0.0f);
    for (int frame = 0; frame < 3; ++frame)
        bolt->Update();
    // After three growth updates, three nodes are shown; because the spark is already hidden, the
    // kill's first tick removes a node.
    ASSERT_EQ(bolt->Active(), 3);
    bolt->Kill();
    bolt->Update();
    EXPECT_EQ(bolt->Active(), 2);
}

TEST_F(BoltTest, ANewPathStrikesAheadOfTheCornerAtItsSideAndComesWithinASecond)
{
    for (const _Vector2<float>& direction : VehicleTeleporter::lightningDirections)
    {
        // Folds the direction into one traced number, e.g. (1, -1) gives -9.
        SCOPED_TRACE(direction.x + 10.0f * direction.y);
        std::unique_ptr<BoltProbe> bolt(new BoltProbe(m_owner.get(), direction));
        // Fifty paths sample the random spawn, and each one must stay inside the ranges below.
        for (int path = 0; path < 50; ++path)
        {
            bolt->SpawnNewNodes();
            const float ahead = bolt->GetEndPos().x - bolt->Corner().x;
            const float height = bolt->GetEndPos().y * direction.y;
            // Right-pointing bolts strike 16 to 192 ahead of the corner and left-pointing ones 8
            // to 96; the height along the direction's y is 128 to 152.
            EXPECT_GE(ahead, direction.x > 0.0f ? 16.0f : 8.0f);
            EXPECT_LE(ahead, direction.x > 0.0f ? 192.0f : 96.0f);
            EXPECT_GE(height, 128.0f);
            EXPECT_LE(height, 152.0f);
            EXPECT_GE(bolt->m_respawnTimer, 0.1f);
            EXPECT_LE(bolt->m_respawnTimer, 1.0f);
            for (const CFTLightning::LightningStruct& node : bolt->m_nodes)
            {
                EXPECT_EQ(node.wobbleAngleX, std::floor(node.wobbleAngleX));
                EXPECT_LT(node.wobbleAngleX, 360.0f);
                EXPECT_LT(node.wobbleAngleY, 360.0f);
            }
        }
    }
}

TEST_F(BoltTest, TheDogsBoltEndsAtTheHelmetWobblesSlowerDrawsThickerAndRetractsFromTheRoot)
{
    WithDog(_Vector2<float>(-50.0f, 20.0f));
    m_dog.m_rotation = 90.0f;
    const RobotDogTest::MountEntry visor(RobotDog::sVisorXmlData, m_cache, RobotDog::m_sprite.GetSpriteFrame(), "6, 0",
                                         0.0f);
    m_level.SetOffset(_Vector2<float>(40.0f, 3.0f));
    Settings::CURRENT_LEVEL_VELOCITY = 300.0f;

    // A bolt pointing (-1, 1) is not the dog's, while one pointing (1, -1) is.
    std::unique_ptr<BoltProbe> other = Bolt(300.0f, _Vector2<float>(-1.0f, 1.0f));
    EXPECT_FALSE(other->IsDogBolt());
    BoltProbe bolt(m_owner.get(), _Vector2<float>(1.0f, -1.0f));
    ASSERT_TRUE(bolt.IsDogBolt());
    EXPECT_EQ(bolt.GetEndPos(), m_dog.GetPosition() + _Vector2<float>(40.0f, 3.0f)) << "a new path";
    bolt.Hold();
    bolt.Update();
    // The dog hands the mount (6, 0) turned with it by 90 degrees, (0, 6); (0, 16) turned by
    // 90 degrees is (-16, 0) at the angle tables' resolution; then 4 up and one frame's
    // scroll on.
    EXPECT_NEAR(bolt.GetEndPos().x, -50.0f - 16.0f + 40.0f + 5.0f, 0.1f);
    EXPECT_NEAR(bolt.GetEndPos().y, 20.0f + 0.0f + 3.0f + 4.0f, 0.1f);

    ASSERT_TRUE(bolt.Node(0).isActive);
    bolt.m_nodes[0].wobbleAngleX = bolt.m_nodes[0].wobbleAngleY = 0.0f;
    bolt.Update();
    // The dog's steps are 0.7 of the usual ones: 108 x 0.7 = 75.6 and 72 x 0.7 = 50.4.
    EXPECT_EQ(bolt.Node(0).wobbleAngleX, 75.6f);
    // One single-precision step below 50.4.
    EXPECT_EQ(bolt.Node(0).wobbleAngleY, 50.39999771f);
    EXPECT_NE(50.39999771f, 50.4f);

    const std::vector<QuadBatchEntry> quads = Queued(bolt, 8);
    ASSERT_FALSE(quads.empty());
    // The dog's bolt is drawn 1.4 times the texture's height thick.
    EXPECT_FLOAT_EQ(quads[0].scale.y, 1.4f * static_cast<float>(bolt.GetTexture()->GetHeight()));
    EXPECT_TRUE(Queued(bolt, 9).empty()) << "no spark";

    const int active = bolt.Active();
    ASSERT_GE(active, 2);
    bolt.Kill();
    // Two updates after the kill remove one node, and node 0 goes first while the tip node stays.
    bolt.Update();
    bolt.Update();
    EXPECT_EQ(bolt.Active(), active - 1);
    EXPECT_FALSE(bolt.Node(0).isActive) << "from the root";
    EXPECT_TRUE(bolt.Node(active - 1).isActive);
}

TEST_F(BoltTest, APointThatIsNotANumberIsDrawnAtZero)
{
    EXPECT_TRUE(_mtIsNan(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(_mtIsNan(std::numeric_limits<float>::infinity()));
    std::unique_ptr<BoltProbe> bolt = Bolt(100.0f);
    // Only x is NaN, so y must come through as 10 while x is drawn as 0.
    bolt->m_endPos = _Vector2<float>(std::numeric_limits<float>::quiet_NaN(), 10.0f);
    bolt->Update();
    EXPECT_EQ(bolt->Node(0).drawPos, _Vector2<float>(0.0f, 10.0f));
    // The segment after node 0 must not take on the NaN.
    EXPECT_FALSE(std::isnan(bolt->Node(1).segmentLength));
}

TEST_F(BoltTest, StrikePointsComeLowerOverTheSecondChunksGroundOfTheHardwaresKind)
{
    // Ground types 6 on fast hardware and 2 on slow bring the strike points 32 lower.
    struct Case
    {
        bool fast;
        s32 ground;
        float low;
    } const cases[] = {{true, 6, 96.0f}, {true, 2, 128.0f}, {false, 2, 96.0f}, {false, 6, 128.0f}, {true, 0, 128.0f}};
    const u32 plainRoom = StringHash("bolt_plain_room"), groundRoom = StringHash("bolt_ground_room");
    // The chunk heap exists only for this test and is destroyed after the loop.
    LevelChunk::HeapCreate();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fast << " " << c.ground);
        roomInfo plain, ground;
        plain.nameHash = plainRoom;
        ground.nameHash = groundRoom;
        ground.type = c.ground;
        LevelGeneration::chunks.push_back(plain);
        LevelGeneration::chunks.push_back(ground);
        // The first chunk's ground does not count, the second's does.
        m_level.AddChunk(m_level.CreateChunk(plainRoom, 0, 0, 3));
        m_level.AddChunk(m_level.CreateChunk(groundRoom, 0, 0, 3));
        game_work.fastHardware = c.fast;
        std::unique_ptr<BoltProbe> bolt = Bolt(0.0f);
        float lowest = 1000.0f;
        // Over 80 paths the lowest point must land within 4 of the floor, showing the floor is
        // actually reached.
        for (int path = 0; path < 80; ++path)
        {
            bolt->SpawnNewNodes();
            lowest = std::min(lowest, bolt->GetEndPos().y);
            EXPECT_LE(bolt->GetEndPos().y, c.low + 24.0f);
        }
        EXPECT_GE(lowest, c.low);
        EXPECT_LT(lowest, c.low + 4.0f);
        // Unloading the level and dropping the two pushed rooms returns the chunk list to its
        // earlier state before the next case.
        m_level.Unload();
        LevelGeneration::chunks.resize(LevelGeneration::chunks.size() - 2);
    }
    LevelChunk::HeapDestroy();
}
