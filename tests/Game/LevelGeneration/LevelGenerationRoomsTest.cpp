// Laying the laboratory: the room choice, the places of the transition and ordinary
// strips, the width that ends a room, the rooms that could never end, and the sector
// colours.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/MathHelper.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"

namespace
{
// A room of the type with a way in (256 wide), a way out (128) and two ordinary chunks of
// types 1 and 2, 256 wide each.
std::string RoomsTestRoom(int type, int maxSize)
{
    // The chunks carry only types 1 and 2, so the `type='0'` that TypeZeroRoomsBeginNewSectors
    // searches for in this text can only come from the room's own attributes.
    return LevelTest::RoomFile("chunkMaxSize='" + std::to_string(maxSize) + "' type='" + std::to_string(type) + "'",
                               "<background bgTexture='rt/none'/>" +
                                   LevelTest::Chunk("transitionIn='true'", "rt/in.tex", 256, 0, 256) +
                                   LevelTest::Chunk("transitionOut='true'", "rt/out.tex", 128, 0, 128) +
                                   LevelTest::Chunk("type='1' probability='1'", "rt/f1.tex", 256, 0, 256) +
                                   LevelTest::Chunk("type='2' probability='1'", "rt/f2.tex", 256, 0, 256));
}

// Each test registers its images, writes and loads its room files through m_parts, and starts from
// a fixed seed, so every room draw it makes is repeatable.
class LevelGenerationRoomsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Images are registered under the `textures/` path of each name the chunks use, with
        // widths matching the chunk widths. images[0] is the way-in image, which
        // WayOutIsLaidOnLayerFourAndCountsTwice uses to spot where each room begins.
        m_parts.Image("textures/rt/in.tex", 256, 320);
        m_parts.Image("textures/rt/out.tex", 128, 320);
        m_parts.Image("textures/rt/f1.tex", 256, 96);
        m_parts.Image("textures/rt/f2.tex", 256, 96);
        // The fixed seed is what lets RoomChoiceDrawsAmongRoomsOfAnotherType copy MathHelper::mt
        // and predict the draw GetNewChunk is about to make.
        MathHelper::RandomSeed(1234);
    }

    // Walks to the i-th loaded room in load order; i must be below chunks.size(), as nothing here
    // checks it.
    roomInfo* Room(size_t i)
    {
        auto it = LevelGeneration::chunks.begin();
        std::advance(it, static_cast<long>(i));
        return &*it;
    }

    // The level as a run starts it: cursor and offset at 128, generator reset.
    void StartRun()
    {
        // Cursor and offset are both 128, which is why the expected positions in
        // FirstRoomIsLaidFromTheCursorWithItsLayers carry a + 128.
        m_parts.level->GenerationCursor() = _Vector2<float>(128.0f, 0.0f);
        m_parts.level->SetOffset(_Vector2<float>(128.0f, 0.0f));
        LevelGeneration::Reset();
    }

    // Scrolls by the step and lets the level lay (and drop) strips; returns the rooms begun.
    std::vector<roomInfo*> Scroll(int frames, float step, bool drop = true)
    {
        // A room is recorded only when currentChunk differs from the last one recorded. A room
        // spanning many frames appears once, frames with no current room are skipped, and the same
        // room returning straight after a null gap is not recorded again.
        std::vector<roomInfo*> rooms;
        Game& game = *Game::GetInstance();
        for (int i = 0; i < frames; ++i)
        {
            m_parts.level->MoveLevel(step);
            // With drop false, every laid strip stays in the level, so the whole run can be walked
            // afterwards.
            if (drop)
                m_parts.level->UpdateChunks(game);
            m_parts.level->GenerateLevelChunks(game);
            roomInfo* now = LevelGeneration::currentChunk;
            if (now && (rooms.empty() || rooms.back() != now))
                rooms.push_back(now);
        }
        return rooms;
    }

    LevelTest::Parts m_parts;
};

TEST_F(LevelGenerationRoomsTest, RoomChoiceDrawsAmongRoomsOfAnotherType)
{
    LevelTest::Parts::Room("rt_x.xml", RoomsTestRoom(0, 600));
    LevelTest::Parts::Room("rt_y.xml", RoomsTestRoom(1, 600));
    LevelTest::Parts::Room("rt_z.xml", RoomsTestRoom(1, 600));
    m_parts.Load({{"rt_x.xml", "10"}, {"rt_y.xml", "20"}, {"rt_z.xml", "30"}});
    ASSERT_EQ(LevelGeneration::chunks.size(), 3u);

    // A previous type of 1 rules out both type-1 rooms, leaving only the type-0 room, so every
    // call must return it.
    LevelGeneration::previousChunkType = 1;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(LevelGeneration::GetNewChunk(), Room(0));

    LevelGeneration::previousChunkType = 0;
    int second = 0, third = 0;
    for (int i = 0; i < 200; ++i)
    {
        // The copy replays the draw GetNewChunk will make. The two type-1 rooms weigh 20 + 30 =
        // 50, so d = 20 goes to the second room and d = 21 to the third.
        MersenneTwister copy = MathHelper::mt;
        const long d = copy.genrand_int31() % 50;
        roomInfo* chosen = LevelGeneration::GetNewChunk();
        // Inclusive at both ends: a draw of 20 is still the second room's.
        EXPECT_EQ(chosen, d <= 20 ? Room(1) : Room(2)) << d;
        (chosen == Room(1) ? second : third) += 1;
    }
    EXPECT_GT(second, 0);
    EXPECT_GT(third, 0);
}

TEST_F(LevelGenerationRoomsTest, WeightsBelowOneGiveTheFirstRoomWithoutADraw)
{
    LevelTest::Parts::Room("rt_p.xml", RoomsTestRoom(1, 600));
    LevelTest::Parts::Room("rt_q.xml", RoomsTestRoom(2, 600));
    m_parts.Load({{"rt_p.xml", "0.4"}, {"rt_q.xml", "0.5"}});
    // Room(0) has type 1, the same as the previous type, yet it is still expected. With weights
    // below one the first room comes back whatever its type.
    LevelGeneration::previousChunkType = 1;
    MersenneTwister before = MathHelper::mt;
    EXPECT_EQ(LevelGeneration::GetNewChunk(), Room(0));
    // The live generator and its earlier copy give the same next value only if GetNewChunk drew
    // nothing.
    EXPECT_EQ(MathHelper::mt.genrand_int31(), before.genrand_int31());
}

TEST_F(LevelGenerationRoomsTest, FirstRoomIsLaidFromTheCursorWithItsLayers)
{
    LevelTest::Parts::Room("rt_a.xml", RoomsTestRoom(0, 600));
    LevelTest::Parts::Room("rt_b.xml", RoomsTestRoom(1, 600));
    m_parts.Load({{"rt_a.xml", "1"}, {"rt_b.xml", "1"}});
    StartRun();
    m_parts.level->GenerateLevelChunks(*Game::GetInstance());

    // The way in covers X - 65 to X - 65 + 256 with X = 128; no way out before it.
    List<LevelChunk*>::Iterator it = m_parts.level->Chunks().Begin();
    ASSERT_TRUE(it.Okay());
    // GetPos is the strip's centre: the way in's left edge 63, plus half its width 128, plus the
    // offset 128.
    EXPECT_FLOAT_EQ((*it)->GetPos().x, 63.0f + 128.0f);
    EXPECT_EQ((*it)->GetLayer(), 3);
    ++it;
    ASSERT_TRUE(it.Okay());
    // The first ordinary strip starts where the way in ends (63 + 256) and, being 256 wide too, is
    // centred 128 further on.
    EXPECT_FLOAT_EQ((*it)->GetPos().x, 63.0f + 256.0f + 128.0f);
    // The one background tag in the room file gives the one background.
    EXPECT_EQ(m_parts.level->BackgroundCount(), 1);
    // The newest strip lies wholly right of the screen.
    EXPECT_GE(m_parts.level->GetLastChunk()->GetPos().x + 128.0f, 240.0f + 128.0f);
}

TEST_F(LevelGenerationRoomsTest, WayOutIsLaidOnLayerFourAndCountsTwice)
{
    LevelTest::Parts::Room("rt_a.xml", RoomsTestRoom(0, 600));
    LevelTest::Parts::Room("rt_b.xml", RoomsTestRoom(1, 600));
    m_parts.Load({{"rt_a.xml", "1"}, {"rt_b.xml", "1"}});
    StartRun();
    // 400 frames of 10 units each lay several rooms; nothing is dropped.
    Scroll(400, 10.0f, false);

    // Ordinary strips per room, in laying order, and the way out and in between rooms.
    std::vector<int> ordinaryPerRoom;
    float wayOutLeft = 0.0f;
    bool wayInChecked = false;
    u32 room = 0;
    for (List<LevelChunk*>::Iterator it = m_parts.level->Chunks().Begin(); it.Okay(); ++it)
    {
        LevelChunk* c = *it;
        if (c->GetLayer() == 4)
        {
            // The way out is 128 wide, so its left edge is its centre minus 64.
            wayOutLeft = c->GetPos().x - 64.0f;
            continue;
        }
        if (c->GetTexture() == m_parts.images[0])
        {
            // Only the first way in after a way out is checked. wayOutLeft stays 0 until a layer-4
            // strip is seen, so the first room's way in is skipped.
            if (wayOutLeft != 0.0f && !wayInChecked)
            {
                // The way in starts 129 left of the way out's end.
                EXPECT_FLOAT_EQ(c->GetPos().x - 128.0f, wayOutLeft + 128.0f - 129.0f);
                wayInChecked = true;
            }
            ordinaryPerRoom.push_back(0);
            // Ordinary strips are credited to the open room by matching the hash its way in
            // carries; layer-4 strips were already skipped above.
            room = c->GetHash();
            continue;
        }
        if (!ordinaryPerRoom.empty() && c->GetHash() == room)
            ++ordinaryPerRoom.back();
    }
    EXPECT_TRUE(wayInChecked);
    // 256-wide chunks against 600: three in a room after a 128-wide way out counted
    // twice (256 + 3 x 256 > 600 after the second already: 768), two.
    ASSERT_GE(ordinaryPerRoom.size(), 3u);
    // Room 0 is laid from the cursor with no way out before it, and the last room may still be
    // open when scrolling stops. So only the rooms in between are held to two ordinary strips.
    for (size_t i = 1; i + 1 < ordinaryPerRoom.size(); ++i)
        EXPECT_EQ(ordinaryPerRoom[i], 2) << i;
}

TEST_F(LevelGenerationRoomsTest, ConsecutiveRoomsNeverShareATypeAndDeadRoomsEnd)
{
    LevelTest::Parts::Room("rt_a.xml", RoomsTestRoom(0, 600));
    LevelTest::Parts::Room("rt_b.xml", RoomsTestRoom(1, 900));
    LevelTest::Parts::Room("rt_c.xml", RoomsTestRoom(2, 700));
    // Only one ordinary type: after its first chunk nothing is left to offer.
    LevelTest::Parts::Room("rt_dead.xml",
                           LevelTest::RoomFile("chunkMaxSize='100000' type='3'",
                                               LevelTest::Chunk("transitionIn='true'", "rt/in.tex", 256, 0, 256) +
                                                   LevelTest::Chunk("type='4' probability='5'", "rt/f1.tex", 256, 0,
                                                                    256)));
    // The dead room weighs 30 of 60, so it is drawn often. Its width limit of 100000 is never
    // reached, so it ends only because no strip is left to offer.
    m_parts.Load({{"rt_a.xml", "10"}, {"rt_b.xml", "10"}, {"rt_c.xml", "10"}, {"rt_dead.xml", "30"}});
    StartRun();
    // Strips are dropped as they scroll off (drop defaults to true), which keeps ChunkCount
    // bounded below.
    std::vector<roomInfo*> rooms = Scroll(3000, 12.0f);
    ASSERT_GT(rooms.size(), 10u);
    bool deadSeen = false;
    for (size_t i = 1; i < rooms.size(); ++i)
    {
        // Because Scroll collapses repeats of one room, this compares each pair of neighbouring
        // recorded rooms.
        EXPECT_NE(rooms[i]->type, rooms[i - 1]->type) << i;
        deadSeen = deadSeen || rooms[i]->type == 3;
    }
    EXPECT_TRUE(deadSeen);
    // However long the dead room would run, the strips alive at the end stay at 150 or fewer.
    EXPECT_LE(m_parts.level->ChunkCount(), 150);
}

TEST_F(LevelGenerationRoomsTest, RoomsThatLayNothingEndOneAFrame)
{
    // Neither room has any chunk, so every frame starts a room that lays nothing.
    LevelTest::Parts::Room("rt_e0.xml", LevelTest::RoomFile("chunkMaxSize='10' type='0'", ""));
    LevelTest::Parts::Room("rt_e1.xml", LevelTest::RoomFile("chunkMaxSize='10' type='1'", ""));
    m_parts.Load({{"rt_e0.xml", "1"}, {"rt_e1.xml", "1"}});
    StartRun();
    for (int frame = 0; frame < 4; ++frame)
    {
        roomInfo* before = LevelGeneration::currentChunk;
        m_parts.level->GenerateLevelChunks(*Game::GetInstance());
        EXPECT_EQ(m_parts.level->ChunkCount(), 0);
        EXPECT_NE(LevelGeneration::lastChunk, nullptr);
        // A room current before the call must be ended by it, leaving currentChunk null. lastChunk
        // is set on every frame.
        if (before)
        {
            EXPECT_EQ(LevelGeneration::currentChunk, nullptr);
        }
    }
}

TEST_F(LevelGenerationRoomsTest, ChunksAreNotBuiltWhenThePoolIsFull)
{
    LevelTest::Parts::Room("rt_a.xml", RoomsTestRoom(0, 600));
    m_parts.Load({{"rt_a.xml", "1"}});
    std::vector<LevelChunk*> held;
    // Takes every pool slot directly, so the next CreateChunk returns null.
    for (int i = 0; i < LevelChunk::POOL_SIZE; ++i)
        held.push_back(m_parts.level->CreateChunk(LevelGeneration::chunks.front().nameHash, 2, 0, 3));
    EXPECT_NE(held.back(), nullptr);
    EXPECT_EQ(m_parts.level->CreateChunk(LevelGeneration::chunks.front().nameHash, 2, 0, 3), nullptr);
    // Nothing can be laid, and laying does not loop on it.
    StartRun();
    m_parts.level->GenerateLevelChunks(*Game::GetInstance());
    EXPECT_EQ(m_parts.level->ChunkCount(), 0);
    for (LevelChunk* c : held)
        delete c;
}

TEST_F(LevelGenerationRoomsTest, SectorColoursFromTheTableAndTheRainbow)
{
    struct Case
    {
        u8 sector;
        u8 r, g, b;
    } fixed[] = {{0, 255, 255, 255}, {3, 33, 255, 248}, {9, 174, 20, 255}, {12, 255, 255, 255}, {255, 255, 255, 255}};
    for (const Case& c : fixed)
    {
        SCOPED_TRACE(c.sector);
        Colour colour = LevelGeneration::GetSectorColour(c.sector);
        EXPECT_EQ(colour.r, c.r);
        EXPECT_EQ(colour.g, c.g);
        EXPECT_EQ(colour.b, c.b);
    }
    LevelGeneration::sectorColourInc = 7;
    LevelGeneration::timer = 0.0f;
    // With the rainbow at step 7 and the timer at 0, sector 10 takes its colour from the rainbow.
    // Sector 3 still gives its table blue of 248.
    Colour step7 = LevelGeneration::GetSectorLerpColour(10);
    EXPECT_EQ(step7.r, 255);
    EXPECT_EQ(step7.g, 0);
    EXPECT_EQ(step7.b, 223);
    EXPECT_EQ(LevelGeneration::GetSectorLerpColour(3).b, 248);
    Colour blend = LevelGeneration::GetSectorLerpColour(11, 2, 0.5f);
    EXPECT_EQ(blend.r, 104);
    EXPECT_EQ(blend.g, 255);
    EXPECT_EQ(blend.b, 26);

    // The cycle advances by level time and wraps after eight steps.
    game_work.frameTime = 0.14f;
    LevelGeneration::AdvanceSectorColourCycle();
    EXPECT_EQ(LevelGeneration::sectorColourInc, 0);
    EXPECT_FLOAT_EQ(LevelGeneration::timer, 0.0f);
    // With the velocity modifier at 0 the level time is 0, so the timer stays put.
    m_parts.level->SetVelocityModifier(0.0f);
    LevelGeneration::AdvanceSectorColourCycle();
    EXPECT_FLOAT_EQ(LevelGeneration::timer, 0.0f);
}

TEST_F(LevelGenerationRoomsTest, LevelSongReplacesTheTitleSongAtOnceAndAnotherByCrossFade)
{
    Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
    struct Case
    {
        const char* playing;
        float fadeBefore;
        float fadeAfter;
    } cases[] = {{"menu_amb_lp", 0.5f, 0.5f}, {"Music_Dubstep", 0.25f, 3.0f}, {"Music_Level", 0.75f, 0.75f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playing);
        sounds->SongSwitchCrossFade(c.playing, c.fadeBefore);
        LevelGeneration::startSongChange = 500.0f;
        LevelGeneration::PlayCurrentSong(3.0f);
        EXPECT_EQ(sounds->GetCurrentSong(), StringHash("Music_Level"));
        EXPECT_FLOAT_EQ(sounds->GetCrossFadeDuration(), c.fadeAfter);
        // Every case clears startSongChange from 500 to 0.
        EXPECT_FLOAT_EQ(LevelGeneration::startSongChange, 0.0f);
    }
    // Nothing playing: at once.
    sounds->SongStop();
    // No song is playing, so the level song starts at once and the 0.1 fade set here is untouched.
    sounds->SongSwitchCrossFade(nullptr, 0.1f);
    LevelGeneration::PlayCurrentSong(3.0f);
    EXPECT_FLOAT_EQ(sounds->GetCrossFadeDuration(), 0.1f);
    sounds->SongStop();
}

TEST_F(LevelGenerationRoomsTest, TypeZeroRoomsBeginNewSectors)
{
    struct Case
    {
        const char* defer;
        int firstSector;
    } cases[] = {{"false", 1}, {"true", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.defer);
        const std::string zero = RoomsTestRoom(0, 300);
        // 8 is the length of `type='0'`, so deferSectorChange is inserted right after the room's
        // type and the rest of the text follows unchanged.
        LevelTest::Parts::Room("rt_s0.xml", zero.substr(0, zero.find("type='0'")) + "type='0' deferSectorChange='" +
                                                c.defer + "'" + zero.substr(zero.find("type='0'") + 8));
        LevelTest::Parts::Room("rt_s1.xml", RoomsTestRoom(1, 300));
        m_parts.Load({{"rt_s0.xml", "1"}, {"rt_s1.xml", "1"}});
        StartRun();
        m_parts.level->GenerateLevelChunks(*Game::GetInstance());
        EXPECT_EQ(LevelGeneration::sectorIdx, c.firstSector);
        // Rooms alternate: every second room is a new sector.
        std::vector<roomInfo*> rooms = Scroll(600, 12.0f);
        int zeros = 0;
        for (size_t i = 1; i < rooms.size(); ++i)
            zeros += rooms[i]->type == 0;
        EXPECT_GT(zeros, 2);
        // Each later type-0 room adds exactly one sector to the first.
        EXPECT_EQ(LevelGeneration::sectorIdx, c.firstSector + zeros);
        // Unloading between cases lets the second case load its rewritten rt_s0.xml afresh.
        LevelGeneration::UnloadContent();
        m_parts.level->Unload();
    }
}
}
