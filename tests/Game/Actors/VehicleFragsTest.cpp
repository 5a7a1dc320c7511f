// The vehicle wreck: its throw from the game's generator, the pieces' landings, rests,
// slides and the ceiling, their trails, the scientists tested by frame half, the drawing with
// shadows and the explosion strip, and its record of 100 + 4 + 44 bytes a piece.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/VehicleFrags.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Sprites/MechFrags.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Actors/FragsTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace
{
    // The number of piece images SetUp writes; a wreck named wreckBase loads one piece for each.
    const int WRECK_FRAGS_PIECES = 6;

    // Exposes the wreck's protected pieces and flags so the tests can set up and inspect
    // individual pieces.
    template <class Base>
    class WreckFragsProbe : public Base
    {
    public:
        using Base::m_frags;
        using Base::m_quiet;
        using Base::m_flashDone;
    };
    typedef WreckFragsProbe<VehicleFrags> WreckProbe;

    class VehicleFragsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Writes six 8 x 8 piece images for the wreckBase name; the restore test compares the
            // pointers it keeps against the ones the pieces reload.
            m_pieces = FragsTest::WritePieces("textures/frags/wreckbase", "textures/Frags/wreckBase",
                                              WRECK_FRAGS_PIECES, 8, 8);
            // Loads the Frag_Trail emitter that flying pieces start.
            FragsTest::LoadTrailParticles();
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            FragsTest::UnloadParticles();
            // The scientist test changes the frame phase, and other tests must not inherit it.
            game_work.framePhase = 0;
        }

        // A wreck of the named pieces at the level's origin, thrown by the template.
        std::unique_ptr<WreckProbe> Wreck(VehicleFragTemplate t)
        {
            // Init throws the pieces using the global generator and the current level; the
            // position is set afterwards, at the origin.
            t.name = "wreckBase";
            std::unique_ptr<WreckProbe> wreck(new WreckProbe());
            wreck->Init(&t);
            wreck->SetPosition(_Vector2<float>(0.0f, 0.0f));
            return wreck;
        }

        ActorScene m_scene;
        Level& m_level = m_scene.level;
        std::vector<Ombrel::Texture2DPtr> m_pieces;
    };
}

TEST_F(VehicleFragsTest, EachPieceIsThrownFromTheGeneratorInItsOrder)
{
    struct Case
    {
        float angle;
        s32 spread;
        _Vector2<float> scale;
        u8 quiet;
    } const cases[] = {{90.0f, 90, {3.0f, 1.0f}, 0}, {0.0f, 135, {1.2325f, 0.85f}, 1}, {2578.31f, 45, {0.9f, 0.5f}, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.spread);
        VehicleFragTemplate t;
        t.angle = c.angle;
        t.spread = c.spread;
        t.velocityScale = c.scale;
        t.quiet = c.quiet;
        // A fresh level receives this wreck's shake alone; game_work.pLevel is pointed back at the
        // fixture's level once Init has run.
        Level level;
        game_work.pLevel = &level;
        // Seeds the global generator and a twin copy identically, so the twin replays each of
        // Init's draws.
        mt.init_genrand(7);
        MersenneTwister same(7);
        std::unique_ptr<WreckProbe> wreck = Wreck(t);
        game_work.pLevel = &m_level;
        ASSERT_EQ(wreck->m_frags.size(), static_cast<size_t>(WRECK_FRAGS_PIECES));
        // A wreck that is not quiet shakes the level.
        EXPECT_EQ(level.IsShaking(), c.quiet == 0);
        for (const VehicleFrags::AFrag& frag : wreck->m_frags)
        {
            const long r = same.genrand_int31();
            // The throw angle is the template angle plus an offset in -spread/2..spread/2-1, in
            // degrees. Spread 90 around 90 gives 45..134.
            const float a = MathHelper::DegreesToRads(static_cast<float>(r % c.spread - c.spread / 2) + c.angle);
            // A horizontal speed of 100..549 and a vertical speed of 300..799 per second; dividing
            // by 60 gives the speed per update, and each axis is scaled by the template.
            const float s1 = static_cast<float>(same.genrand_int31() % 450 + 100);
            const float s2 = static_cast<float>(same.genrand_int31() % 500 + 300);
            EXPECT_FLOAT_EQ(frag.velocity.x, std::sin(a) * s1 / 60.0f * c.scale.x);
            EXPECT_FLOAT_EQ(frag.velocity.y, std::cos(a) * s2 / 60.0f * c.scale.y);
            EXPECT_FLOAT_EQ(frag.rotation, static_cast<float>(same.genrand_real1()));
            // The lane, 0..2, sets the floor: -128, -133 or -138.
            const s32 lane = static_cast<s32>(same.genrand_int31() % 3);
            EXPECT_EQ(frag.lane, lane);
            EXPECT_FLOAT_EQ(frag.floorY, -128.0f - 5.0f * lane);
            EXPECT_FLOAT_EQ(frag.spin, FragsTest::NextSpin(same));
            EXPECT_TRUE(frag.onScreen);
            EXPECT_FALSE(frag.bounced);
            EXPECT_EQ(frag.offset, _Vector2<float>(0.0f, 0.0f));
        }
        // After the last piece both generators give the same next draw, so Init takes exactly
        // these draws and no others.
        EXPECT_EQ(mt.genrand_int31(), same.genrand_int31()) << "no draw more or less";
    }
}

TEST_F(VehicleFragsTest, TheDefaultThrowSendsEveryPieceForwardBetween45And134Degrees)
{
    for (unsigned long seed = 1; seed <= 40; ++seed)
    {
        mt.init_genrand(seed);
        // The default template throws at 90 degrees with a spread of 90 and scales x by 3, which
        // is where the bounds below come from.
        std::unique_ptr<WreckProbe> wreck = Wreck(VehicleFragTemplate());
        for (const VehicleFrags::AFrag& frag : wreck->m_frags)
        {
            // sin(45..134) x (100..549) / 60 x 3 and cos(45..134) x (300..799) / 60.
            EXPECT_GE(frag.velocity.x, 3.535f);
            EXPECT_LE(frag.velocity.x, 27.45f);
            EXPECT_LE(std::fabs(frag.velocity.y), 9.42f);
            // The spin's magnitude lies in 5..19; squaring it checks the lower bound for either
            // sign.
            EXPECT_GE(frag.spin * frag.spin, 25.0f);
            EXPECT_LE(std::fabs(frag.spin), 19.0f);
        }
    }
}

TEST_F(VehicleFragsTest, APieceTouchingItsFloorOrTheCeiling)
{
    struct Case
    {
        const char* what;
        u8 quiet;
        float y;  // where the piece arrives, from the wreck's position
        _Vector2<float> velocity;
        float expectedY;
        bool rests;
        bool bounced;
        float vx;  // after the update; -1: only slowed, not stopped
    } const cases[] = {
        {"a slow landing rests flat", 0, -128.5f, {2.0f, -3.0f}, -128.0f, true, true, -1.0f},
        {"|vy| of 4 after the bounce rests", 0, -128.5f, {2.0f, -4.0f}, -128.0f, true, true, -1.0f},
        {"a quiet piece rests at its angle", 1, -128.5f, {2.0f, -3.0f}, -128.0f, true, true, -1.0f},
        {"a fast landing bounces back", 0, -128.5f, {2.0f, -8.0f}, -128.0f, false, true, -1.0f},
        {"a slow slide stops on any contact", 0, -128.0f, {0.45f, 0.0f}, -128.0f, false, false, 0.0f},
        {"a slow bounce stops its slide too", 0, -128.5f, {0.4f, -8.0f}, -128.0f, false, true, 0.0f},
        {"the ceiling holds a piece pressing into it", 0, 130.0f, {1.0f, 3.0f}, 128.0f, false, true, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VehicleFragTemplate t;
        t.quiet = c.quiet;
        std::unique_ptr<WreckProbe> wreck = Wreck(t);
        VehicleFrags::AFrag& frag = wreck->m_frags[0];
        frag.lane = 0;
        frag.floorY = -128.0f;
        // Backing the piece off by one update's velocity makes it arrive at y after a single
        // update.
        frag.offset = _Vector2<float>(0.0f, c.y) - c.velocity;
        frag.velocity = c.velocity;
        frag.rotation = 45.0f;
        frag.spin = 3.0f;
        wreck->Update(*Game::GetInstance());
        EXPECT_FLOAT_EQ(frag.offset.y, c.expectedY);
        EXPECT_EQ(frag.bounced, c.bounced);
        // A piece that does not stop keeps vx x 0.9 x 0.98: 2 becomes 1.764.
        if (c.vx == 0.0f)
            EXPECT_EQ(frag.velocity.x, 0.0f);
        else
            EXPECT_NEAR(frag.velocity.x, c.velocity.x * 0.9f * 0.98f, 1e-4f);
        if (c.rests)
        {
            EXPECT_EQ(frag.velocity.y, 0.0f);
            EXPECT_EQ(frag.spin, 0.0f);
            // A resting piece lies flat at rotation 0, except a quiet one, which keeps its 45.
            EXPECT_FLOAT_EQ(frag.rotation, c.quiet ? 45.0f : 0.0f);
        }
        else if (c.y > 0.0f)
        {
            EXPECT_EQ(frag.velocity.y, 0.0f) << "stopped, not reflected";
            wreck->Update(*Game::GetInstance());
            EXPECT_LT(frag.velocity.y, 0.0f) << "gravity takes it down again";
        }
        else if (c.bounced)
        {
            // A bounce reverses vy and keeps 0.99 x 0.98 of it: -8 becomes about 7.76. The spin
            // flips to between -18 and about -7.92.
            EXPECT_NEAR(frag.velocity.y, -c.velocity.y * 0.99f * 0.98f, 1e-4f);
            EXPECT_LE(frag.spin, -8.0f * 0.99f + 1e-4f);
            EXPECT_GE(frag.spin, -18.0f);
        }
    }
}

TEST_F(VehicleFragsTest, OnlyPiecesInFlightThatNeverTouchedTrailSmoke)
{
    for (u8 quiet : {0, 1})
    {
        SCOPED_TRACE(static_cast<int>(quiet));
        VehicleFragTemplate t;
        t.quiet = quiet;
        std::unique_ptr<WreckProbe> wreck = Wreck(t);
        wreck->SetPosition(_Vector2<float>(10.0f, 20.0f));
        // One update starts a trail for each piece of a wreck that is not quiet.
        wreck->Update(*Game::GetInstance());
        std::vector<PSPParticleEmitter*> trails = SpriteTest::RunningEmitters("Frag_Trail");
        if (quiet)
        {
            EXPECT_TRUE(trails.empty());
            continue;
        }
        ASSERT_EQ(trails.size(), wreck->m_frags.size());
        VehicleFrags::AFrag& frag = wreck->m_frags[0];
        ASSERT_NE(frag.trail, nullptr);
        EXPECT_EQ(frag.trail->m_position, wreck->GetPosition() + frag.offset) << "level coordinates";
        // Landing ends its trail for good.
        frag.offset = _Vector2<float>(frag.offset.x, frag.floorY - 20.0f - 1.0f);
        frag.velocity = _Vector2<float>(frag.velocity.x, -8.0f);
        wreck->Update(*Game::GetInstance());
        EXPECT_EQ(frag.trail, nullptr);
        // A piece that is flying upward again still gets no trail once it has bounced.
        frag.velocity = _Vector2<float>(3.0f, 6.0f);
        wreck->Update(*Game::GetInstance());
        EXPECT_EQ(frag.trail, nullptr) << "a piece that bounced never trails again";
        // Destroying the wreck ends every trail it started.
        wreck->Destroy();
        EXPECT_TRUE(SpriteTest::RunningEmitters("Frag_Trail").empty());
    }
}

TEST_F(VehicleFragsTest, ScientistsAreTestedAgainstHalfThePiecesByFrameParity)
{
    FragsTest::ScientistProbe* scientist =
        static_cast<FragsTest::ScientistProbe*>(ActorManager::Instance()->Adopt(new FragsTest::ScientistProbe()));
    ASSERT_NE(scientist, nullptr);
    // Quiet: no shake moves the view.
    VehicleFragTemplate quiet;
    quiet.quiet = 1;
    std::unique_ptr<WreckProbe> wreck = Wreck(quiet);
    // Three pieces, the last without an image, so both box widths can be checked.
    wreck->m_frags.resize(3);
    wreck->m_frags[2].texture.Clear();
    // The level offset of -10 enters each box's left edge.
    m_level.SetLevelOffset(-10.0f);
    struct Case
    {
        u8 parity;
        std::vector<long> lefts;  // of the boxes asked about, in piece order
    } const cases[] = {
        // Piece i flies at x = 100 i: its box is its image + 32 wide, from q.x - w/2 + 240.
        {0, {(0 - 10 - 20) + 240}},
        {1, {(100 - 10 - 20) + 240, (200 - 10 - 16) + 240}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.parity));
        for (size_t i = 0; i < wreck->m_frags.size(); ++i)
        {
            wreck->m_frags[i].offset = _Vector2<float>(100.0f * static_cast<float>(i), 30.0f);
            wreck->m_frags[i].velocity = _Vector2<float>(2.0f, -2.0f);
            wreck->m_frags[i].onScreen = true;
        }
        scientist->boxes.clear();
        scientist->hitBy.clear();
        game_work.framePhase = c.parity;
        wreck->CollideWithWorkers(*Game::GetInstance());
        ASSERT_EQ(scientist->boxes.size(), c.lefts.size());
        for (size_t k = 0; k < c.lefts.size(); ++k)
            EXPECT_EQ(scientist->boxes[k].GetLeft(), c.lefts[k]);
        // Each scientist asked about is reported hit by this wreck.
        EXPECT_EQ(scientist->hitBy, std::vector<Actor*>(c.lefts.size(), wreck.get()));
    }
    // An 8 x 8 piece's box is 40 wide and 44 high; one without its image 32 x 36.
    EXPECT_EQ(scientist->boxes[0].GetWidth(), 40);
    EXPECT_EQ(scientist->boxes[0].GetHeight(), 44);
    EXPECT_EQ(scientist->boxes[0].GetBottom() - 44, (30 - 20) + 160);
    EXPECT_EQ(scientist->boxes[1].GetWidth(), 32);
    EXPECT_EQ(scientist->boxes[1].GetHeight(), 36);

    // Sliding, resting or off-screen pieces hit no one; nor does a wreck told not to.
    struct Quiet
    {
        const char* what;
        _Vector2<float> velocity;
        bool onScreen;
        u8 knocks;
    } const quiets[] = {{"sliding", {3.0f, 0.5f}, true, 1},
                        {"falling straight", {0.5f, -3.0f}, true, 1},
                        {"off screen", {3.0f, 3.0f}, false, 1},
                        {"a wreck that knocks no one", {3.0f, 3.0f}, true, 0}};
    for (const Quiet& q : quiets)
    {
        SCOPED_TRACE(q.what);
        VehicleFragTemplate t;
        t.quiet = 1;
        t.knocksScientists = q.knocks;
        std::unique_ptr<WreckProbe> other = Wreck(t);
        for (VehicleFrags::AFrag& frag : other->m_frags)
        {
            frag.velocity = q.velocity;
            frag.onScreen = q.onScreen;
        }
        scientist->boxes.clear();
        for (u8 parity : {0, 1})
        {
            game_work.framePhase = parity;
            other->CollideWithWorkers(*Game::GetInstance());
        }
        EXPECT_TRUE(scientist->boxes.empty());
    }
}

TEST_F(VehicleFragsTest, DrawsTheExplosionCellAndEachPieceOverItsShadow)
{
    // The explosion strip is 512 wide with 64-pixel cells, so cell 3 spans u 0.375..0.5.
    VehicleFrags::pExplosion = SpriteTest::RegisterTexture("textures/Effects/effect_genericexplosion.tex", 512, 64);
    VehicleFrags::pShadow = SpriteTest::RegisterTexture("textures/effect_shadow.tex", 64, 32);
    VehicleFragTemplate quiet;
    quiet.quiet = 1;
    std::unique_ptr<WreckProbe> wreck = Wreck(quiet);
    wreck->SetPosition(_Vector2<float>(40.0f, 10.0f));
    wreck->m_frags.resize(3);
    m_level.SetLevelOffset(-30.0f);
    VehicleFrags::AFrag& flying = wreck->m_frags[0];
    flying.lane = 2;
    flying.floorY = -138.0f;
    flying.offset = _Vector2<float>(5.0f, 20.0f);
    flying.rotation = 33.0f;
    wreck->m_frags[1].texture.Clear();
    // Three updates advance the explosion to cell 3 and also move the flying piece; its offset is
    // then set back for the draw.
    for (int frame = 0; frame < 3; ++frame)
        wreck->Update(*Game::GetInstance());
    // The cell advances once an update.
    ASSERT_EQ(wreck->ExplosionFrame(), 3);
    flying.offset = _Vector2<float>(5.0f, 20.0f);
    wreck->m_frags[1].onScreen = true;
    wreck->m_frags[2].onScreen = false;
    Batch& batch = *game_work.pBatch;
    batch.Begin();
    wreck->Draw(*Game::GetInstance());
    ASSERT_EQ(batch.Quads(14).Size(), 1);
    const QuadBatchEntry* cell = batch.Quads(14).Head()->item;
    EXPECT_FLOAT_EQ(cell->u0, 0.375f);
    EXPECT_FLOAT_EQ(cell->u1, 0.5f);
    // The explosion is drawn at the wreck's x 40 plus the level offset -30, and y 10.
    EXPECT_EQ(cell->position, _Vector2<float>(10.0f, 10.0f));
    EXPECT_EQ(cell->scale, _Vector2<float>(64.0f, 64.0f));
    // Only the piece with its image on screen: on layer 9 + lane, its shadow on layer 8.
    ASSERT_EQ(batch.Quads(11).Size(), 1);
    EXPECT_EQ(batch.Quads(9).Size() + batch.Quads(10).Size(), 0);
    const QuadBatchEntry* piece = batch.Quads(11).Head()->item;
    // The piece is drawn at 40 + 5 - 30 = 15 and 10 + 20 = 30, on layer 9 + its lane 2 = 11. The
    // piece without an image and the off-screen piece draw nothing.
    EXPECT_EQ(piece->position, _Vector2<float>(15.0f, 30.0f));
    EXPECT_EQ(piece->scale, _Vector2<float>(8.0f, 8.0f));
    EXPECT_FLOAT_EQ(piece->rotation, flying.rotation);
    ASSERT_EQ(batch.Quads(8).Size(), 1);
    const QuadBatchEntry* shadow = batch.Quads(8).Head()->item;
    // 168 above its floor of a 320-high screen: the shadow keeps 1 - 168/320 of its size.
    const float keep = 1.0f - 168.0f / 320.0f;
    EXPECT_FLOAT_EQ(shadow->scale.x, 8.0f * keep);
    EXPECT_FLOAT_EQ(shadow->scale.y, 24.0f * keep);
    EXPECT_FLOAT_EQ(shadow->position.x, 15.0f);
    EXPECT_FLOAT_EQ(shadow->position.y, -138.0f - 24.0f * keep / 4.0f);
    EXPECT_EQ(shadow->colour.a, 104);
    // Releases the static explosion and shadow textures that this test set.
    VehicleFrags::UnloadContent();
}

TEST_F(VehicleFragsTest, TheRecordHolds100BytesThenTheCountThen44BytesAPiece)
{
    VehicleFragTemplate t;
    // The bounce sound range is stored at bytes 92 and 96.
    t.bounceSoundMin = 230;
    t.bounceSoundMax = 231;
    std::unique_ptr<WreckProbe> wreck = Wreck(t);
    wreck->SetPosition(_Vector2<float>(-12.5f, 40.0f));
    // One update completes the flash and starts the trails, so the record shows state after a real
    // update.
    wreck->Update(*Game::GetInstance());
    ASSERT_TRUE(wreck->IsFlashDone());
    // Piece 1 has a live trail, yet its stored bytes after 34 are zero, so trails are not written.
    ASSERT_NE(wreck->m_frags[1].trail, nullptr);
    wreck->m_frags[1].lane = 2;
    wreck->m_frags[1].bounced = true;
    ASSERT_TRUE(SpriteTest::SaveRecord("wreckbase.dat", *wreck));
    std::vector<u8> bytes(VehicleFrags::SAVE_HEADER_SIZE + 4 + VehicleFrags::SAVE_FRAG_SIZE * WRECK_FRAGS_PIECES + 1);
    {
        std::FILE* f = std::fopen((SpriteTest::Folder() + "/cache/wreckbase.dat").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // Asking for one byte more and getting one byte less shows the file is exactly 100 + 4 + 6
        // x 44 bytes.
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size() - 1) << "100 + 4 + 44 n bytes";
        std::fclose(f);
    }
    auto at = [&bytes](size_t offset, auto value) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(at(0, 0.0f), -12.5f);
    EXPECT_EQ(at(4, 0.0f), 40.0f);
    EXPECT_EQ(at(8, 0.0f), 1200.0f);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[13], 1);
    EXPECT_EQ(at(20, s32()), 1);
    EXPECT_EQ(bytes[24], 255);
    EXPECT_EQ(bytes[25], 1);
    EXPECT_EQ(bytes[26], 0);
    // The template name is stored as text ending in a zero byte, starting at byte 27.
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 27), "wreckBase");
    EXPECT_EQ(at(92, s32()), 230);
    EXPECT_EQ(at(96, s32()), 231);
    EXPECT_EQ(at(100, u32()), static_cast<u32>(WRECK_FRAGS_PIECES));
    const size_t second = 104 + VehicleFrags::SAVE_FRAG_SIZE;
    EXPECT_EQ(at(second + 4, s32()), 2);
    EXPECT_EQ(at(second + 8, 0.0f), wreck->m_frags[1].offset.x);
    EXPECT_EQ(at(second + 16, 0.0f), wreck->m_frags[1].rotation);
    EXPECT_EQ(at(second + 28, 0.0f), wreck->m_frags[1].spin);
    EXPECT_EQ(bytes[second + 32], 1);
    EXPECT_EQ(bytes[second + 33], 1);
    for (size_t b = 34; b < VehicleFrags::SAVE_FRAG_SIZE; ++b)
        EXPECT_EQ(bytes[second + b], 0) << "no trail, no texture: " << b;

    // Restored without Init: the same pieces and images, no trails and no second flash.
    std::unique_ptr<WreckProbe> restored(new WreckProbe());
    ASSERT_TRUE(SpriteTest::LoadRecord("wreckbase.dat", *restored));
    ASSERT_EQ(restored->m_frags.size(), wreck->m_frags.size());
    for (size_t i = 0; i < restored->m_frags.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The images are looked up again by name and match the pointers SetUp kept.
        EXPECT_EQ(restored->m_frags[i].texture.GetPtr(), m_pieces[i].GetPtr());
        EXPECT_EQ(restored->m_frags[i].trail, nullptr);
        EXPECT_EQ(restored->m_frags[i].offset, wreck->m_frags[i].offset);
        EXPECT_EQ(restored->m_frags[i].lane, wreck->m_frags[i].lane);
    }
    EXPECT_EQ(restored->GetPosition(), wreck->GetPosition());
    EXPECT_EQ(restored->ExplosionFrame(), wreck->ExplosionFrame());
    // Ground friction comes from the constructor, not from the record.
    EXPECT_FLOAT_EQ(restored->GroundFriction(), 0.9f) << "not in the record: the constructor's";
    Level level;
    game_work.pLevel = &level;
    // The flash was recorded as done, so updating the restored wreck does not flash a fresh level.
    restored->Update(*Game::GetInstance());
    EXPECT_FALSE(level.IsScreenFlashing());
    game_work.pLevel = &m_level;
}
