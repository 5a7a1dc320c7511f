// Furnishing the chunks: the room objects' rhythm and gates, the chunk objects' two-draw
// chance, the weighted random placements, the tables a name reaches, where things are
// placed, and the scientist and tumbleweed that come now and then.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/SectorNumbers.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Source/File/StringHash.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // This fixture fixes the random seed, turns the worker and tumbleweed chances off, clears both
    // perk slots and the dog counter, and puts two definitions in levelObjects: DECO with life 0
    // and CRATE with life 2. The tests then find these as actors of type 8 and type 7.
    class LevelGenerationObjectsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            ActorManager::Instance()->Clear();
            // Seed 77 makes every draw in a test repeatable.
            MathHelper::RandomSeed(77);
            game_work.lostDogCounter = 0;
            Settings::SPAWN_WORKER = 0.0f;
            Settings::TUMBLE_WEED_PROBABILITY = 0.0f;
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            PerkSystemManager::GetInstance()->SetPerkInSlot(1, 0);
            m_decoration.life = 0;
            m_destructible.life = 2;
            LevelGeneration::levelObjects[StringHash("DECO")] = m_decoration;
            LevelGeneration::levelObjects[StringHash("CRATE")] = m_destructible;
            // Room objects come from currentChunk, so this fixture's m_room supplies them.
            LevelGeneration::currentChunk = &m_room;
            // With the cursor at 1000 and m_chunk 512 wide, anything placed at a chunk's middle
            // lands at x 1256.
            m_parts.level->GenerationCursor() = _Vector2<float>(1000.0f, 0.0f);
            m_chunk.width = 512;
        }
        // These globals are static and outlive the test. currentChunk is nulled because it points
        // at this fixture's m_room.
        void TearDown() override
        {
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            game_work.lostDogCounter = 0;
            Settings::SPAWN_WORKER = 0.0f;
            Settings::TUMBLE_WEED_PROBABILITY = 0.0f;
            LevelGeneration::currentChunk = nullptr;
        }

        // Builds a placement with only its name hash and offset set; every other field keeps its
        // default.
        static roomObjectInfo Placement(const char* name, _Vector2<float> offset = _Vector2<float>(0.0f, 0.0f))
        {
            roomObjectInfo o;
            o.nameHash = StringHash(name);
            o.offset = offset;
            return o;
        }

        // Passes the chunk to AddChunkObjects; room objects, their counters and their gates come
        // from currentChunk.
        void Furnish(ChunkInfo& chunk) { LevelGeneration::AddChunkObjects(*Game::GetInstance(), &chunk); }

        // The live actors of the type, in creation order.
        static std::vector<Actor*> Live(long type)
        {
            std::vector<Actor*> found;
            List<Actor*>::Iterator it;
            // Asks for the n-th actor of the type until GetActor returns null, reusing one
            // iterator across the calls.
            for (long n = 0;; ++n)
            {
                Actor* a = ActorManager::Instance()->GetActor(type, n, &it);
                if (!a)
                    return found;
                found.push_back(a);
            }
        }

        // The two percentage draws the next chance test takes, the generator left as it was.
        static long SecondDrawAhead()
        {
            // Copies the generator, takes both draws, then restores it, so the prediction uses up
            // nothing.
            MersenneTwister saved = MathHelper::mt;
            MathHelper::RandomProbability();
            const long second = MathHelper::RandomProbability();
            MathHelper::mt = saved;
            return second;
        }

        LevelTest::Parts m_parts;
        objectInfo m_decoration;
        objectInfo m_destructible;
        roomInfo m_room;
        ChunkInfo m_chunk;
    };
}

// With two chunks placed and one skipped, the pattern over counted chunks is place, place, skip.
// So counts 1 and 2 place, 3 skips, 4 and 5 place, 6 skips, and 7 places. The in chunk counts as
// the first.
TEST_F(LevelGenerationObjectsTest, RoomObjectFollowsItsRhythmAcrossTransitionInAndOrdinaryChunks)
{
    roomObjectInfo o = Placement("DECO");
    o.frequencySpawn = 2;
    o.frequencyNotSpawn = 1;
    m_room.objects.push_back(o);
    ChunkInfo in, out, ordinary;
    in.transitionIn = true;
    out.transitionOut = true;
    // The previous room's way out comes first and does not count.
    std::vector<ChunkInfo*> laid = {&out, &in, &ordinary, &ordinary, &ordinary, &ordinary, &ordinary, &ordinary};
    std::vector<int> placedOn;
    int counted = 0;
    for (ChunkInfo* c : laid)
    {
        const size_t before = Live(8).size();
        Furnish(*c);
        if (c != &out)
            ++counted;
        if (Live(8).size() > before)
            placedOn.push_back(counted);
    }
    EXPECT_EQ(placedOn, (std::vector<int>{1, 2, 4, 5, 7}));

    // The counter is the room's: a new run goes on where the last one stopped.
    EXPECT_EQ(m_room.objects[0].spawnCounter, 1);
    // Reset leaves the room's counter at 1, so the next ordinary chunk is the second placed one
    // and the counter moves to 2.
    LevelGeneration::Reset();
    LevelGeneration::currentChunk = &m_room;
    const size_t before = Live(8).size();
    Furnish(ordinary);
    EXPECT_EQ(Live(8).size(), before + 1) << "the second of the two placed chunks";
    EXPECT_EQ(m_room.objects[0].spawnCounter, 2);
}

// Each case sets one room object and one chunk object with the same gates. When the gates pass,
// both are placed and the room counter moves to 1; when they fail, neither is placed and the
// counter stays 0. Ghost 0 always passes, 1 only with the perk, 2 only without it, and 3 never.
// newLostDog passes at 1 or 2 dog runs and oldLostDog at 3 or 4.
TEST_F(LevelGenerationObjectsTest, GatesChooseByTheGadgetAndThePetDogRunsAndAFailedGateKeepsTheCounter)
{
    struct Case
    {
        u8 ghost;
        bool newDog, oldDog;
        bool gadget;
        u8 dogRuns;
        bool placed;
    };
    const Case cases[] = {
        {0, false, false, false, 0, true},  {0, false, false, true, 0, true},  {1, false, false, false, 0, false},
        {1, false, false, true, 0, true},   {2, false, false, false, 0, true}, {2, false, false, true, 0, false},
        {3, false, false, false, 0, false}, {3, false, false, true, 0, false}, {0, true, false, false, 0, false},
        {0, true, false, false, 1, true},   {0, true, false, false, 2, true},  {0, true, false, false, 3, false},
        {0, false, true, false, 2, false},  {0, false, true, false, 3, true},  {0, false, true, false, 4, true},
        {0, false, true, false, 5, false},  {0, true, true, false, 2, false},  {0, true, true, false, 3, false},
    };
    for (const Case& c : cases)
    {
        ActorManager::Instance()->Clear();
        // Slot 1 holds PERK_NO_SCIENTISTS when the case calls for the gadget.
        PerkSystemManager::GetInstance()->SetPerkInSlot(1, c.gadget ? PerkSystemManager::PERK_NO_SCIENTISTS : 0);
        game_work.lostDogCounter = c.dogRuns;
        roomObjectInfo o = Placement("DECO");
        o.frequencySpawn = 5;
        o.ghostModeVisible = c.ghost;
        o.newLostDog = c.newDog;
        o.oldLostDog = c.oldDog;
        m_room.objects.assign(1, o);
        // The chunk copy has probability 100, so only the gates decide whether it is placed.
        roomObjectInfo chance = o;
        chance.probability = 100;
        m_chunk.objects.assign(1, chance);
        Furnish(m_chunk);
        const std::string what = std::to_string(c.ghost) + " " + std::to_string(c.newDog) + std::to_string(c.oldDog) +
                                 " gadget " + std::to_string(c.gadget) + " runs " + std::to_string(c.dogRuns);
        EXPECT_EQ(Live(8).size(), c.placed ? 2u : 0u) << what;
        EXPECT_EQ(m_room.objects[0].spawnCounter, c.placed ? 1 : 0) << what;
    }
}

// Each chunk object takes two percentage draws and is placed when the second is at most its
// probability. So probability 0 still places on a second draw of 0, and 50 places on 0 to 50.
TEST_F(LevelGenerationObjectsTest, AChanceTakesTwoDrawsAndTheSecondDecides)
{
    roomObjectInfo never = Placement("DECO");
    never.probability = 0;
    roomObjectInfo half = Placement("CRATE");
    half.probability = 50;
    m_chunk.objects = {never, half};
    bool zeroSeen = false;
    // Runs until a zero second draw has been seen and more than 400 rounds have passed, stopping
    // at 3000 at most.
    for (int i = 0; i < 3000 && !(zeroSeen && i > 400); ++i)
    {
        ActorManager::Instance()->Clear();
        const long neverDraw = SecondDrawAhead();
        MersenneTwister saved = MathHelper::mt;
        // Steps past the never object's two draws to predict the half object's second draw, then
        // restores the generator before furnishing.
        for (int d = 0; d < 2; ++d)
            MathHelper::mt.genrand_int31();
        const long halfDraw = SecondDrawAhead();
        MathHelper::mt = saved;

        Furnish(m_chunk);
        EXPECT_EQ(Live(8).size(), neverDraw == 0 ? 1u : 0u) << i;
        EXPECT_EQ(Live(7).size(), halfDraw <= 50 ? 1u : 0u) << i;
        zeroSeen = zeroSeen || neverDraw == 0;
    }
    EXPECT_TRUE(zeroSeen) << "probability 0 still places when the second draw is 0";
}

// With weights 50 and 50, a third draw mod 100, taken after the group's two chance draws, picks
// DECO for 0 to 50 and CRATE for 51 to 99. The first candidate's bound is therefore inclusive. The
// loop runs until both 50 and 51 have been drawn.
TEST_F(LevelGenerationObjectsTest, CandidatesAreTakenByTheirWeightsInclusively)
{
    randomObjInfo r;
    r.probability = 100;
    r.objects = {{StringHash("DECO"), 50}, {StringHash("CRATE"), 50}};
    m_chunk.randomObjects = {r};
    bool fifty = false, fiftyOne = false;
    for (int i = 0; i < 5000 && !(fifty && fiftyOne); ++i)
    {
        ActorManager::Instance()->Clear();
        MersenneTwister ahead = MathHelper::mt;
        for (int d = 0; d < 2; ++d)
            ahead.genrand_int31();
        const long k = ahead.genrand_int31() % 100;
        Furnish(m_chunk);
        EXPECT_EQ(Live(8).size(), k <= 50 ? 1u : 0u) << k;
        EXPECT_EQ(Live(7).size(), k <= 50 ? 0u : 1u) << k;
        fifty = fifty || k == 50;
        fiftyOne = fiftyOne || k == 51;
    }
    EXPECT_TRUE(fifty && fiftyOne);
}

// A group whose weights are all zero, and a group with no candidates, place nothing over 50 tries,
// even at probability 100.
TEST_F(LevelGenerationObjectsTest, APlacementWithoutWeightPlacesNothing)
{
    randomObjInfo zero;
    zero.probability = 100;
    zero.objects = {{StringHash("DECO"), 0}, {StringHash("CRATE"), 0}};
    randomObjInfo none;
    none.probability = 100;
    m_chunk.randomObjects = {zero, none};
    for (int i = 0; i < 50; ++i)
        Furnish(m_chunk);
    EXPECT_TRUE(Live(8).empty());
    EXPECT_TRUE(Live(7).empty());
}

// A name listed in several tables spawns once from each. TWIN gives a decoration and a light,
// SECTOR_NUMBERS gives a plain object and a sign showing sectorIdx 4, and DRIFT gives a parallax
// object, a sector object and a sector light.
TEST_F(LevelGenerationObjectsTest, ANameActsInEveryTableThatHoldsIt)
{
    lightInfo lamp;
    objectInfo sign;
    objectSpriteInfo drift;
    LevelGeneration::levelObjects[StringHash("TWIN")] = m_decoration;
    LevelGeneration::levelLights[StringHash("TWIN")] = lamp;
    LevelGeneration::sectorLevelObjects[StringHash("SECTOR_NUMBERS")] = sign;
    LevelGeneration::levelObjects[StringHash("SECTOR_NUMBERS")] = m_decoration;
    LevelGeneration::sectorLevelObjects[StringHash("DRIFT")] = m_destructible;
    LevelGeneration::levelParalaxObjects[StringHash("DRIFT")] = drift;
    LevelGeneration::sectorLevelLights[StringHash("DRIFT")] = lamp;
    LevelGeneration::sectorIdx = 4;
    m_parts.level->SetOffset(_Vector2<float>(-300.0f, 0.0f));

    m_chunk.objects = {Placement("TWIN", _Vector2<float>(10.0f, 20.0f)),
                       Placement("SECTOR_NUMBERS", _Vector2<float>(-30.0f, 0.0f)),
                       Placement("DRIFT", _Vector2<float>(0.0f, -40.0f))};
    for (roomObjectInfo& o : m_chunk.objects)
        o.probability = 100;
    Furnish(m_chunk);

    // The middle of the 512-wide chunk laid from the cursor at 1000.
    const float px = 1256.0f;
    ASSERT_EQ(Live(8).size(), 2u) << "the twin's decoration and the plain sign object";
    // Positions add the placement offset to the middle, 1256 + 10 = 1266 and 1256 - 30 = 1226,
    // with actors in placement order.
    EXPECT_EQ(Live(8)[0]->GetPosition().x, px + 10.0f);
    EXPECT_EQ(Live(8)[0]->GetPosition().y, 20.0f);
    EXPECT_EQ(Live(8)[1]->GetPosition().x, px - 30.0f);
    ASSERT_EQ(Live(9).size(), 2u) << "the twin's light and the sector light";
    EXPECT_EQ(Live(9)[0]->GetPosition().x, px + 10.0f);
    ASSERT_EQ(Live(10).size(), 1u);
    EXPECT_EQ(static_cast<SectorNumbers*>(Live(10)[0])->GetSectorNumber(), 4);
    EXPECT_EQ(Live(10)[0]->GetPosition().x, px - 30.0f);
    // The parallax object's shift into screen coordinates carries over to the later tables.
    ASSERT_EQ(Live(18).size(), 1u);
    // DRIFT lands at 1256 - 300 = 956 with its y offset of -40.
    EXPECT_EQ(Live(18)[0]->GetPosition().x, px - 300.0f);
    EXPECT_EQ(Live(18)[0]->GetPosition().y, -40.0f);
    ASSERT_EQ(Live(7).size(), 1u);
    EXPECT_EQ(Live(7)[0]->GetPosition().x, px - 300.0f);
    EXPECT_EQ(Live(9)[1]->GetPosition().x, px - 300.0f);

    ActorManager::Instance()->Clear();
    // A name that is in no table spawns nothing.
    LevelGeneration::SpawnObject(StringHash("NOBODY"), _Vector2<float>(0.0f, 0.0f), 0, 0.0f,
                                 _Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(ActorManager::Instance()->Count(), 0);
    // Puts the static sectorIdx back to 1 for the tests that follow.
    LevelGeneration::sectorIdx = 1;
}

// With both chances at 100 and no perk, a scientist stands at the chunk's middle, 1256, and no
// tumbleweed comes. A live type-4 actor keeps the scientist away. PERK_NO_SCIENTISTS in slot 0
// swaps the scientist for a tumbleweed at the same x.
TEST_F(LevelGenerationObjectsTest, ScientistsKeepAwayFromLasersAndTheGadgetBringsTumbleweeds)
{
    Settings::SPAWN_WORKER = 100.0f;
    Settings::TUMBLE_WEED_PROBABILITY = 100.0f;
    Furnish(m_chunk);
    ASSERT_EQ(Live(12).size(), 1u);
    EXPECT_EQ(Live(12)[0]->GetPosition().x, 1256.0f);
    EXPECT_TRUE(Live(29).empty());

    ActorManager::Instance()->Clear();
    ActorManager::Instance()->Adopt(new SupportActor(4));
    Furnish(m_chunk);
    EXPECT_TRUE(Live(12).empty()) << "a laser is alive";

    ActorManager::Instance()->Clear();
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_NO_SCIENTISTS);
    Furnish(m_chunk);
    EXPECT_TRUE(Live(12).empty());
    ASSERT_EQ(Live(29).size(), 1u);
    EXPECT_EQ(Live(29)[0]->GetPosition().x, 1256.0f);
}

TEST_F(LevelGenerationObjectsTest, TheStartRoomsSignStandsInTheMiddleOfItsWayIn)
{
    // Cleared so that furnishing comes only from the laid rooms, not from the fixture's m_room.
    LevelGeneration::currentChunk = nullptr;
    m_parts.Image("textures/lo/in.tex", 256, 320);
    m_parts.Image("textures/lo/floor.tex", 512, 96);
    const std::string body =
        "<chunk transitionIn='true'><texture name='lo/in.tex' width='256' u0='0' u1='256'/>"
        "<object name='SECTOR_NUMBERS' offset='0,100' probability='100'/></chunk>" +
        LevelTest::Chunk("transitionOut='true'", "lo/in.tex", 256, 0, 128) +
        LevelTest::Chunk("type='1' probability='1'", "lo/floor.tex", 512, 0, 512);
    // Both rooms share one body; the first room's transition-in chunk carries the sign placement.
    LevelTest::Parts::Room("lo_start.xml", LevelTest::RoomFile("chunkMaxSize='4000' type='0'", body));
    LevelTest::Parts::Room("lo_other.xml", LevelTest::RoomFile("chunkMaxSize='4000' type='1'", body));
    m_parts.Load({{"lo_start.xml", "1"}, {"lo_other.xml", "1"}},
                 "<sector_object name='SECTOR_NUMBERS' texture='lo/sign.xml' IdleFrameCount='16' width='64'/>");
    // Lays from a cursor and offset of 128. The sign lands in the middle of the 256-wide way in,
    // 63 + 128 = 191, at y 100 from offset '0,100', and shows sector 1.
    m_parts.level->GenerationCursor() = _Vector2<float>(128.0f, 0.0f);
    m_parts.level->SetOffset(_Vector2<float>(128.0f, 0.0f));
    LevelGeneration::Reset();
    m_parts.level->GenerateLevelChunks(*Game::GetInstance());
    // The first room's way in covers 63 to 319.
    ASSERT_EQ(Live(10).size(), 1u);
    EXPECT_EQ(Live(10)[0]->GetPosition().x, 191.0f);
    EXPECT_EQ(Live(10)[0]->GetPosition().y, 100.0f);
    EXPECT_EQ(static_cast<SectorNumbers*>(Live(10)[0])->GetSectorNumber(), 1);
}
