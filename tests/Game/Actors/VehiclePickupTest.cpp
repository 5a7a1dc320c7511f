// The vehicle pickup: its height by the vehicle table's weights, the vehicle it holds (the
// weighted choice, a waiting mission's vehicle, the one build's dragon), being collected,
// leaving the screen, drawing with the identifying gadget, and its 20-byte record.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/VehiclePickup.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Support/ActiveMission.h"
#include "tests/Support/VehicleTableSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Table settings with a 500 spawn range and no placement weights. SetUp loads them, and the
    // height test reloads them for its unweighted case.
    const char* const PICKUP_TEST_TABLE = "<spawnRange value='500'/>";

    // Every test starts from the same shared state: a numbered sound table, the 640 by 32 icon
    // strip, a 64-high box, the plain table, no start prize, no pickup seen and zeroed mission
    // counts. These live in globals and singletons, so TearDown resets each of them again.
    class VehiclePickupTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Deletes whatever sound object game_work held before putting in one built on the
            // numbered table, so repeated SetUps do not pile up sound objects.
            delete game_work.pSound;
            game_work.pSound = new GameSound(SpriteTest::NumberedSoundTable());
            // The gadget draw test reads this strip as ten equal cells, one per vehicle type.
            m_icons = SpriteTest::RegisterTexture("textures/powerups/xray/vehiclepickupicons.tex", 640, 32);
            UseBox(64);
            UseTable(PICKUP_TEST_TABLE);
            // The start-with-vehicle prize and the seen flag change where pickups sit and which
            // vehicle they hold, so each test starts with both off.
            game_work.vehicleStartPending = 0;
            game_work.vehiclePickupSeen = 0;
            Settings::VEHICLE_MISSION_CURRENT_COUNT = Settings::VEHICLE_MISSION_OVERRIDE_COUNT = 0.0f;
        }
        void TearDown() override
        {
            // Actors made through Make belong to the actor manager and go first. Then the player
            // pointer is nulled before the flyer it points at is freed, so game_work never keeps a
            // pointer to a freed player.
            ActorManager::Instance()->Clear();
            game_work.pPlayer = nullptr;
            m_flyer.reset();
            // Collecting a pickup leaves an assembly sequence in game_work.pVehiclePickup, and it
            // is freed here.
            delete game_work.pVehiclePickup;
            game_work.pVehiclePickup = nullptr;
            m_table.reset();
            VehiclePickup::UnloadContent();
            // The gadget test sets a perk in slot 0 and the dragon test changes the game version;
            // both are restored for later tests.
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            Game::GetInstance()->SetVersion(Game::GetInstance()->SelfVersion());
            Settings::VEHICLE_MISSION_CURRENT_COUNT = Settings::VEHICLE_MISSION_OVERRIDE_COUNT = 0.0f;
            game_work.vehicleStartPending = 0;
            game_work.vehiclePickupSeen = 0;
            // Removes the sprite description that UseBox wrote.
            SpriteTest::RemoveAsset("textures/vehicles/pickup.xml");
        }

        // The closed box's sprite, cells of that height (and 64 wide), loaded as the class's.
        void UseBox(u32 height)
        {
            // The sheet name carries the height, so each height gets its own texture. At 256 wide
            // with 4 frames across, each cell is 64 wide.
            const std::string sheet = "textures/vehicles/pickup_test_" + std::to_string(height) + ".tex";
            m_box = SpriteTest::RegisterTexture(sheet.c_str(), 256, height);
            SpriteTest::WriteAsset("textures/vehicles/pickup.xml", "<sprite><texture filename='" + sheet +
                                                                       "'><frames x='4' y='1'/></texture>"
                                                                       "<animation name='idle' frames='1,2'/></sprite>");
            // Reloads the class's content so later Make calls place pickups by this box's height.
            VehiclePickup::LoadContent();
        }

        // Set 0's table with these settings over Mech, Bird and Dragon (probabilities 10, 10, 0).
        void UseTable(const std::string& settings)
        {
            // The old table is released before the new one loads, so the two never exist at once.
            m_table.reset();
            m_table.reset(new VehicleTableTest::Loaded(SpriteTest::Folder() + "/base",
                                                       {"<vehicleName value='Mech'/><probability value='10'/>",
                                                        "<vehicleName value='Bird'/><probability value='10'/>",
                                                        "<vehicleName value='Dragon'/><probability value='0'/>"},
                                                       settings));
            // An ASSERT inside a helper only returns from the helper, and the calling test goes on
            // after a failure.
            ASSERT_TRUE(m_table->loaded);
        }

        // Made as the spawner makes it, at x.
        VehiclePickup* Make(float x = 0.0f)
        {
            // Type 11 is the id that the end-to-end trace counts and that Create(11) turns into a
            // VehiclePickup below.
            VehiclePickup* pickup = SpawnActor<VehiclePickup>(11, x);
            EXPECT_NE(pickup, nullptr);
            return pickup;
        }

        // Replaces any earlier flyer and makes it the game's player. Tests put it at a pickup's
        // position to make the two touch.
        SceneFlyer* Flyer(_Vector2<float> at)
        {
            m_flyer.reset(new SceneFlyer());
            game_work.pPlayer = m_flyer.get();
            m_flyer->Put(at);
            return m_flyer.get();
        }

        // A seed under which Init's second draw, the placement percentage, is p (0 to 99: 100
        // takes the one largest draw).
        static void SeedForPercentage(long p)
        {
            // Tries seeds in order. For each one, a copy of the twister skips Init's first draw,
            // the height, and scales the second draw the way Init does. For example, a draw of
            // 1073741823 gives 49.99…, which truncates to 49. The real generator is then reseeded
            // so Init sees those same draws.
            for (u32 seed = 1; seed < 100000; ++seed)
            {
                MathHelper::RandomSeed(seed);
                MersenneTwister probe = MathHelper::mt;
                probe.genrand_int31();
                if (static_cast<long>(static_cast<double>(probe.genrand_int31()) / 2147483647.0 * 100.0) == p)
                {
                    MathHelper::RandomSeed(seed);
                    return;
                }
            }
            // FAIL returns only from this helper, so the test carries on with whatever seed is
            // current.
            FAIL() << "no seed gives " << p;
        }

        // Held for the fixture's whole life. The flyer owns the player that game_work.pPlayer
        // points at.
        ActorScene m_scene;
        Ombrel::Texture2DPtr m_box;
        Ombrel::Texture2DPtr m_icons;
        std::unique_ptr<VehicleTableTest::Loaded> m_table;
        std::unique_ptr<SceneFlyer> m_flyer;
    };
}

// The weights add up to 100 with running totals of 10, 20, 60 and 100. A percentage equal to a
// total stays in the earlier band, so 10 lands at 96, 20 at -96, 21 starts the 0..95 range and 61
// starts -95..0.
TEST_F(VehiclePickupTest, TheWeightsOfSetZeroChooseTheHeight)
{
    UseTable("<spawnRange value='500'/><TopWeight value='10'/><BottomWeight value='10'/>"
             "<TopHalfWeight value='40'/><BottomHalfWeight value='40'/>");
    // A 64-high box leaves 192 of the 256-unit band.
    struct Case
    {
        long p;
        float low, high;
    } const cases[] = {{0, 96.0f, 96.0f},  {10, 96.0f, 96.0f},  {20, -96.0f, -96.0f},
                       {21, 0.0f, 95.0f},  {60, 0.0f, 95.0f},   {61, -95.0f, 0.0f},
                       {99, -95.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SeedForPercentage(c.p);
        const float y = Make()->GetPosition().y;
        EXPECT_GE(y, c.low) << "p " << c.p;
        EXPECT_LE(y, c.high) << "p " << c.p;
    }

    // Without weights the first draw's height stays: anywhere in -96..95.
    UseTable(PICKUP_TEST_TABLE);
    MathHelper::RandomSeed(7);
    MersenneTwister probe = MathHelper::mt;
    // With no weights, the height is the first draw mod 192, minus 96. For example, a draw of 200
    // gives 8 - 96 = -88.
    const float expected = static_cast<float>(static_cast<int>(probe.genrand_int31() % 192) - 96);
    EXPECT_EQ(Make()->GetPosition().y, expected);

    // The start-with-vehicle prize puts its pickup in the middle, once.
    game_work.vehicleStartPending = 1;
    // The pending prize centres this pickup and is cleared by it (checked next). The following
    // pickup keeps its x but is no longer forced to the middle.
    EXPECT_EQ(Make(250.0f)->GetPosition().y, 0.0f);
    EXPECT_EQ(game_work.vehicleStartPending, 0);
    EXPECT_EQ(Make(250.0f)->GetPosition().x, 250.0f);
}

// Boxes 256, 300 and 255 high leave 0, a negative amount and 1 unit of the 256 band. Across the
// seeds, all three come out at 0 even with half-band weights.
TEST_F(VehiclePickupTest, ABoxWithoutRoomInTheBandSitsInTheMiddle)
{
    UseTable("<spawnRange value='500'/><TopHalfWeight value='50'/><BottomHalfWeight value='50'/>");
    // The 255 box leaves a single unit of room and is still expected in the middle.
    for (u32 height : {256u, 300u, 255u})
    {
        UseBox(height);
        for (u32 seed = 1; seed < 20; ++seed)
        {
            MathHelper::RandomSeed(seed);
            EXPECT_EQ(Make()->GetPosition().y, 0.0f) << "box " << height << " seed " << seed;
        }
    }
}

// With Mech and Bird at 10 and Dragon at 0, the first choice is type 0 or 1. Giving a type sets
// its recency to 0.25, and on the next draw that type has no weight, so the other one comes.
TEST_F(VehiclePickupTest, EachPickupTakesTheWeightedChoiceWithTheRecencyUpdate)
{
    const int first = Make()->GetVehicleType();
    ASSERT_LT(first, 2);
    EXPECT_EQ(Make()->GetVehicleType(), 1 - first) << "the type just given has no weight";
    EXPECT_EQ(LevelPacingSystem::GetInstance()->GetVehicleInfoPtr(0, first)->recency, 0.25f);
    // Pickups are expected to report pacing set 0, the set whose table UseTable loads.
    EXPECT_EQ(Make()->GetPacingSet(), 0);
}

TEST_F(VehiclePickupTest, TheDragonBuildGivesTheDragonUntilOneIsCollected)
{
    // Version 1.1.0 totals 11000. Under that build every pickup holds type 2, even though Dragon's
    // probability is 0.
    Game::GetInstance()->SetVersion("1.1.0");
    ASSERT_EQ(Game::GetInstance()->GetTotalVersion(), 11000);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Make()->GetVehicleType(), 2);
    // The choice and its recency update still happened underneath.
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    // Checks that the weighted choice still updated recencies while the dragon build overrode the
    // result.
    EXPECT_EQ(pacing->GetVehicleInfoPtr(0, 0)->recency + pacing->GetVehicleInfoPtr(0, 1)->recency, 0.25f);

    // Once a pickup is collected, vehiclePickupSeen is 1 and the 1.1.0 build stops handing out the
    // dragon.
    VehiclePickup* pickup = Make();
    Flyer(pickup->GetPosition());
    pickup->Update(*Game::GetInstance());
    ASSERT_TRUE(pickup->ShouldDestroy());
    EXPECT_EQ(game_work.vehiclePickupSeen, 1);
    EXPECT_NE(Make()->GetVehicleType(), 2);

    // The game's own version totals 13050 and gives no dragon even with the seen flag cleared
    // again.
    Game::GetInstance()->SetVersion(Game::GetInstance()->SelfVersion());
    EXPECT_EQ(Game::GetInstance()->GetTotalVersion(), 13050);
    game_work.vehiclePickupSeen = 0;
    EXPECT_NE(Make()->GetVehicleType(), 2);
}

TEST_F(VehiclePickupTest, TouchingItGivesTheVehicleWithItsSoundShardsAndCount)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const u32 before = stats->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED);
    VehiclePickup* pickup = Make(100.0f);
    const int type = pickup->GetVehicleType();
    SceneFlyer* player = Flyer(pickup->GetPosition());
    // Drains the effects started so far, so the check below sees only those that the collection
    // starts.
    SpriteTest::GameParts::TakeStartedEffects();
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    const Ombrel::Texture2DPtr dot = SpriteTest::RegisterTexture("particles/dot.tex", 32, 16);
    // A one-emitter particle file named VehiclePickup_Shards, so the collection's shard burst can
    // be counted.
    SpriteTest::WriteAsset("particles/pickup_unit.xml",
                           "<particle_file><body><particleTemplate name='dot' useDepth='5'><texture name='dot'/>"
                           "<life>60</life></particleTemplate><emitter name='VehiclePickup_Shards'><life>0</life>"
                           "<particleSet name='dot'><time start='0' stop='0'/><particleNumber init='4' perSec='0'/>"
                           "</particleSet></emitter></body></particle_file>");
    ASSERT_TRUE(particles->LoadFile("particles", "particles/pickup_unit.xml", nullptr));
    // The baseline count, so exactly one new emitter can be checked.
    const int running = particles->GetEmittersRunning();
    pickup->Update(*Game::GetInstance());

    EXPECT_TRUE(pickup->ShouldDestroy());
    EXPECT_EQ(game_work.vehiclePickupSeen, 1);
    // The collection starts exactly this one effect.
    EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{29});
    EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED), before + 1);
    EXPECT_EQ(player->GetVehicleIdx(), type);
    ASSERT_NE(game_work.pVehiclePickup, nullptr) << "the assembly sequence of the vehicle";
    // The sequence points at the table entry for the collected type in set 0.
    EXPECT_EQ(game_work.pVehiclePickup->GetInfo(), LevelPacingSystem::GetInstance()->GetVehicleInfoPtr(0, type));
    EXPECT_EQ(particles->GetEmittersRunning(), running + 1);
    bool found = false;
    // Looks for an active emitter at the box's position. A later match overwrites an earlier one's
    // result.
    for (PSPParticleEmitter* e = particles->GetEmitters(); e; e = e->m_next)
        if (e->m_active && e->m_position.x == pickup->GetPosition().x && e->m_position.y == pickup->GetPosition().y)
            found = e->m_runWhilePaused == 1;
    EXPECT_TRUE(found) << "at the box, running while the game's time stands still";
    // Clears the particle manager and the asset so later tests start without them.
    particles->ClearEmitters();
    particles->Destroy();
    SpriteTest::RemoveAsset("particles/pickup_unit.xml");

    // A dead player or a box off screen collects nothing.
    struct Case
    {
        // One case has a dead player on the box; the other has the box at x 400, beyond the 304
        // that the rewind test still counts as on screen.
        float x;
        bool dead;
    } const cases[] = {{100.0f, true}, {400.0f, false}};
    for (const Case& c : cases)
    {
        VehiclePickup* missed = Make(c.x);
        SceneFlyer* flyer = Flyer(missed->GetPosition());
        if (c.dead)
            flyer->KillPlayer();
        missed->Update(*Game::GetInstance());
        EXPECT_FALSE(missed->ShouldDestroy()) << c.x;
        // The total stays at the one collection above.
        EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED), before + 1);
    }
}

TEST_F(VehiclePickupTest, AWaitingMissionGetsItsVehicleAfterTheOverrideCount)
{
    // The table's third vehicle, type 2.
    ActiveMission mission(OBJECTIVE_VEHICLE_COLLECT, "Dragon");
    // With an override count of 2, two collections without the mission's vehicle must happen
    // before a pickup holds it.
    Settings::VEHICLE_MISSION_OVERRIDE_COUNT = 2.0f;
    Settings::VEHICLE_MISSION_CURRENT_COUNT = 0.0f;
    const auto collect = [this](VehiclePickup* pickup) {
        Flyer(pickup->GetPosition());
        pickup->Update(*Game::GetInstance());
        ASSERT_TRUE(pickup->ShouldDestroy());
    };
    for (float count : {1.0f, 2.0f})
    {
        VehiclePickup* pickup = Make();
        // Each of the first two holds Mech or Bird, and each collection raises the current count
        // by one.
        EXPECT_NE(pickup->GetVehicleType(), 2);
        collect(pickup);
        EXPECT_EQ(Settings::VEHICLE_MISSION_CURRENT_COUNT, count);
    }
    VehiclePickup* wanted = Make();
    // The third pickup holds Dragon despite its zero weight. Collecting it sets the count back to
    // 0.
    EXPECT_EQ(wanted->GetVehicleType(), 2);
    collect(wanted);
    EXPECT_EQ(Settings::VEHICLE_MISSION_CURRENT_COUNT, 0.0f);
}

TEST_F(VehiclePickupTest, ItLeavesPastTheLeftEdgeExceptDuringARewind)
{
    struct Case
    {
        float x;
        bool rewinding, killed, onScreen;
    } const cases[] = {
        {-303.0f, false, false, true}, {-304.5f, false, true, false}, {-400.0f, true, false, false},
        {304.0f, false, false, true},  {305.0f, false, false, false},
    };
    for (const Case& c : cases)
    {
        VehiclePickup* pickup = Make();
        pickup->SetPosition(_Vector2<float>(c.x, 0.0f));
        game_work.rewinding = c.rewinding ? 1 : 0;
        pickup->Update(*Game::GetInstance());
        EXPECT_EQ(pickup->ShouldDestroy(), c.killed) << c.x;
        EXPECT_EQ(pickup->IsOnScreen(), c.onScreen) << c.x;
    }
    // rewinding is a global, so it is switched off for later tests.
    game_work.rewinding = 0;
}

TEST_F(VehiclePickupTest, TheIdentifyingGadgetShowsTheVehiclesTenthOfTheIconStrip)
{
    VehiclePickup* pickup = static_cast<VehiclePickup*>(ActorManager::Instance()->Create(11));
    // A record of zeros except the type field, an s32 at byte offset 8. Type 3 has no table entry,
    // yet it still draws its icon.
    std::vector<u8> record(VehiclePickup::RECORD_SIZE, 0);
    const s32 type = 3;
    std::memcpy(record.data() + 8, &type, 4);
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("pickup_type3.rec", record, record.size()));
    ASSERT_TRUE(SpriteTest::LoadRecord("pickup_type3.rec", *pickup));

    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_IDENTIFY_VEHICLES);
    // Begin empties the batch, so each Draw's quads are counted alone.
    game_work.pBatch->Begin();
    pickup->Draw(*Game::GetInstance());
    ASSERT_EQ(game_work.pBatch->Quads(8).Size(), 1);
    const QuadBatchEntry* icon = *game_work.pBatch->Quads(8).Begin();
    // Type 3 takes u 0.3 to 0.4, the fourth tenth of the strip.
    EXPECT_FLOAT_EQ(icon->u0, 0.3f);
    EXPECT_FLOAT_EQ(icon->u1, 0.4f);
    EXPECT_EQ(icon->scale.x, 51.0f);
    EXPECT_EQ(icon->scale.y, 32.0f);
    // Layer 8 holds the gadget's icon and layer 11 the closed box; only one of the two is drawn.
    EXPECT_EQ(game_work.pBatch->Quads(11).Size(), 0) << "not the closed box";

    PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
    game_work.pBatch->Begin();
    pickup->Draw(*Game::GetInstance());
    EXPECT_EQ(game_work.pBatch->Quads(8).Size(), 0);
    EXPECT_EQ(game_work.pBatch->Quads(11).Size(), 1);
}

TEST_F(VehiclePickupTest, TheRecordIs20BytesAndAShortOneLoadsNothing)
{
    VehiclePickup* pickup = Make(120.0f);
    ASSERT_TRUE(SpriteTest::SaveRecord("pickup.rec", *pickup));
    Ombrel::File in("pickup.rec", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(in.Open(nullptr));
    // The buffer is one byte too large, so a Read of 21 bytes fails only if the file holds exactly
    // 20.
    std::vector<u8> bytes(VehiclePickup::RECORD_SIZE + 1);
    EXPECT_FALSE(in.Read(bytes.data(), bytes.size())) << "exactly 20 bytes";
    in.Close();

    VehiclePickup loaded;
    ASSERT_TRUE(SpriteTest::LoadRecord("pickup.rec", loaded));
    EXPECT_EQ(loaded.GetPosition().x, pickup->GetPosition().x);
    EXPECT_EQ(loaded.GetPosition().y, pickup->GetPosition().y);
    EXPECT_EQ(loaded.GetVehicleType(), pickup->GetVehicleType());
    EXPECT_STREQ(loaded.GetVehicleName(), pickup->GetVehicleName());

    bytes.resize(VehiclePickup::RECORD_SIZE);
    ASSERT_TRUE(SpriteTest::SaveRecord("pickup.rec", *pickup));
    Ombrel::File again("pickup.rec", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(again.Open(nullptr) && again.Read(bytes.data(), VehiclePickup::RECORD_SIZE));
    again.Close();
    // Writes only the first 19 bytes. The load must fail and leave the object at its defaults,
    // position 0 and type 0.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("pickup_short.rec", bytes, 19));
    VehiclePickup shortRead;
    EXPECT_FALSE(SpriteTest::LoadRecord("pickup_short.rec", shortRead));
    EXPECT_EQ(shortRead.GetPosition().x, 0.0f);
    EXPECT_EQ(shortRead.GetVehicleType(), 0);

    // The HUD frames it 57 wide round its screen position; a type without a definition has no name.
    Ombrel::OmbrelRectangleT<float> rect(0, 0, 0, 0);
    loaded.GetHUDRect(rect);
    // The rect's x follows the level offset, while its top uses the raw y plus half of 57.
    const float cx = loaded.GetPosition().x + game_work.pLevel->GetOffset().x;
    EXPECT_FLOAT_EQ(rect.left, cx - 28.5f);
    EXPECT_FLOAT_EQ(rect.right, cx + 28.5f);
    EXPECT_FLOAT_EQ(rect.top, loaded.GetPosition().y + 28.5f);
    // Writes 9 into the type field's first byte. The saved type is 0 or 1, so its other bytes are
    // zero, and on a little-endian host the record reads back as type 9.
    bytes[8] = 9;
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("pickup_nine.rec", bytes, bytes.size()));
    VehiclePickup unknown;
    ASSERT_TRUE(SpriteTest::LoadRecord("pickup_nine.rec", unknown));
    // Type 9 has no definition in the table, so the pickup has no name.
    EXPECT_EQ(unknown.GetVehicleName(), nullptr);
}
