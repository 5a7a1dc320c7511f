// The vehicle wrecks: the mech's throw from the game's generator onto its three floor lines,
// its shake, sound and flash whatever the quiet flag, its bounces and rests, the 361-degree
// wrap; the dragon's six segments, their offsets and golden textures across a save; and the
// wreck record's damaged names, counts and lanes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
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
#include "Game/Sprites/DragonFrags.h"
#include "Game/Sprites/MechFrags.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // The count of piece files SetUp writes for the wreck named "wreck"; a wreck built from that
    // template gets one piece per file.
    const int WRECK_PIECES = 6;

    // Lifts the protected piece list and quiet flag into public view, so tests can read and set
    // pieces between updates.
    template <class Base>
    class WreckProbe : public Base
    {
    public:
        using Base::m_frags;
        using Base::m_quiet;
    };
    typedef WreckProbe<MechFrags> MechProbe;
    typedef WreckProbe<VehicleFrags> BaseProbe;
    typedef WreckProbe<DragonFrags> DragonProbe;

    class VehicleDebrisTest : public ::testing::Test
    {
    protected:
        // Swaps in a fresh level, a 480 by 320 screen and a 1/60 s frame, remembering the old
        // level and screen for TearDown; the actor manager is cleared both before and after, so no
        // actor carries across tests.
        void SetUp() override
        {
            EnsureSupportActors();
            ActorManager::Instance()->Clear();
            m_savedLevel = game_work.pLevel;
            m_savedScreen = game_work.screenSize;
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = &m_level;
            // The pieces of "wreck": files the wreck finds, textures the manager hands out.
            for (int n = 1; n <= WRECK_PIECES; ++n)
            {
                const std::string name = "textures/Frags/wreck/Frag" + std::to_string(n) + ".tex";
                // The written path and the registered texture name differ only in letter case; the
                // dragon test expects its seventh piece to get the first texture registered here.
                SpriteTest::WriteAsset("textures/frags/wreck/frag" + std::to_string(n) + ".tex", "piece");
                m_textures.push_back(SpriteTest::RegisterTexture(name.c_str(), 8, 8));
            }
            // Only the first two names of each dragon segment list get textures registered here.
            for (const char* segment : {DragonFrags::normalFrags[0], DragonFrags::normalFrags[1],
                                        DragonFrags::goldenFrags[0], DragonFrags::goldenFrags[1]})
                m_textures.push_back(SpriteTest::RegisterTexture(segment, 32, 32));
            // Drains the effects started during setup, so each test's first TakeStartedEffects
            // sees only its own.
            SpriteTest::GameParts::TakeStartedEffects();
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            game_work.pLevel = m_savedLevel;
            game_work.screenSize = m_savedScreen;
        }

        // Builds a template naming the piece set; every other field keeps its default, and each
        // test overrides the fields it needs.
        static VehicleFragTemplate Template(const char* name)
        {
            VehicleFragTemplate t;
            t.name = name;
            return t;
        }

        // The started effects are compared as plain numbers such as 17, 40 and 41 in the tests
        // below.
        SpriteTest::GameParts m_parts{SpriteTest::NumberedSoundTable()};
        Level m_level;
        Level* m_savedLevel = nullptr;
        _Vector2<float> m_savedScreen;
        std::vector<Ombrel::Texture2DPtr> m_textures;
    };
}

TEST_F(VehicleDebrisTest, TheMechThrowsEachPieceFromTheGeneratorOntoOneOfItsThreeFloorLines)
{
    VehicleFragTemplate t = Template("wreck");
    t.angle = 77.0f;
    t.spread = 114;
    t.velocityScale = _Vector2<float>(1.5f, 0.5f);
    // Seeding the game's generator and a second one alike lets the test replay Init's draws: for
    // each piece, direction, x speed, y speed, rotation, lane and spin, in that order, with
    // nothing else drawing from the generator between them.
    mt.init_genrand(99);
    MersenneTwister same(99);
    std::unique_ptr<MechProbe> mech(new MechProbe());
    mech->Init(&t);
    ASSERT_EQ(mech->m_frags.size(), static_cast<size_t>(WRECK_PIECES));
    for (const VehicleFrags::AFrag& frag : mech->m_frags)
    {
        const long r = same.genrand_int31();
        // With a spread of 114, the term r % 114 - 57 runs from -57 to 56, so directions span 20
        // to 133 degrees about the template's 77.
        const float direction = MathHelper::DegreesToRads(static_cast<float>(r % 114 - 57) + 77.0f);
        // Speeds are per second and are divided by 60 for one frame, then scaled per axis: x from
        // 100 to 774 and y from 300 to 799 before scaling, with sine feeding x and cosine feeding
        // y.
        const float sx = static_cast<float>(same.genrand_int31() % 675 + 100);
        const float sy = static_cast<float>(same.genrand_int31() % 500 + 300);
        EXPECT_FLOAT_EQ(frag.velocity.x, std::sin(direction) * sx / 60.0f * 1.5f);
        EXPECT_FLOAT_EQ(frag.velocity.y, std::cos(direction) * sy / 60.0f * 0.5f);
        EXPECT_FLOAT_EQ(frag.rotation, static_cast<float>(same.genrand_real1()));
        const s32 lane = static_cast<s32>(same.genrand_int31() % 3);
        EXPECT_EQ(frag.lane, lane);
        // The mech's three floor lines are -118, -123 and -128 for lanes 0, 1 and 2.
        EXPECT_FLOAT_EQ(frag.floorY, -118.0f - 5.0f * lane);
        // A draw from 0 to 1 maps the spin into -4 to 4.
        EXPECT_FLOAT_EQ(frag.spin, static_cast<float>(same.genrand_real1()) * -8.0f + 4.0f);
        EXPECT_TRUE(frag.onScreen);
        EXPECT_FALSE(frag.bounced);
    }
}

TEST_F(VehicleDebrisTest, TheMechShakesSoundsAndFlashesEvenWhenQuiet)
{
    struct Case
    {
        u8 quiet;
        bool flashDisabled;
    } const cases[] = {{0, false}, {1, false}, {1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.quiet) + " " + std::to_string(c.flashDisabled));
        // A new level for each case, so shake and flash state cannot carry from one case into the
        // next.
        Level level;
        game_work.pLevel = &level;
        VehicleFragTemplate t = Template("wreck");
        t.quiet = c.quiet;
        std::unique_ptr<MechProbe> mech(new MechProbe());
        mech->Init(&t);
        EXPECT_TRUE(level.IsShaking());
        EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{17});
        if (c.flashDisabled)
            mech->DisableScreenFlash();
        mech->Update(*Game::GetInstance());
        EXPECT_EQ(level.IsScreenFlashing(), !c.flashDisabled);
    }
    // The local level died with its loop pass, so the global pointer is set back to the fixture's
    // level before the test ends.
    game_work.pLevel = &m_level;
}

TEST_F(VehicleDebrisTest, AMechPieceOnItsFloorRestsWhenSlowAndBouncesBackWhenFast)
{
    VehicleFragTemplate t = Template("wreck");
    // Quiet, with the bounce sound range pinned to 40, so a bounce can start only effect 40.
    t.quiet = 1;
    t.bounceSoundMin = 40;
    t.bounceSoundMax = 40;
    std::unique_ptr<MechProbe> mech(new MechProbe());
    mech->Init(&t);
    mech->SetPosition(_Vector2<float>(0.0f, 0.0f));
    SpriteTest::GameParts::TakeStartedEffects();
    struct Case
    {
        float velocityY;  // per update, arriving at the floor
        bool rests;
    } const cases[] = {{-3.0f, true}, {-4.0f, true}, {-8.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.velocityY);
        VehicleFrags::AFrag& frag = mech->m_frags[0];
        frag.lane = 1;
        frag.floorY = -123.0f;
        // The piece starts 0.5 above where one update's fall takes it, so it ends 0.5 below the
        // floor and is put back on it: at -3 it goes from -120.5 to -123.5 and is set to -123.
        frag.offset = _Vector2<float>(0.0f, -123.0f - c.velocityY - 0.5f);
        frag.velocity = _Vector2<float>(2.0f, c.velocityY);
        frag.rotation = 45.0f;
        frag.spin = 3.0f;
        mech->Update(*Game::GetInstance());
        EXPECT_FLOAT_EQ(frag.offset.y, -123.0f);
        EXPECT_TRUE(frag.bounced);
        const std::vector<int> sounds = SpriteTest::GameParts::TakeStartedEffects();
        // At 4 per update or slower, the mech's piece rests silently with its speed, spin and
        // angle cleared; at 8 it bounces up faster than 3.92, with its spin of 3 turned below
        // -7.92.
        if (c.rests)
        {
            EXPECT_FLOAT_EQ(frag.velocity.y, 0.0f);
            EXPECT_FLOAT_EQ(frag.spin, 0.0f);
            EXPECT_FLOAT_EQ(frag.rotation, 0.0f) << "the quiet flag keeps no angle for the mech";
            EXPECT_TRUE(sounds.empty());
        }
        else
        {
            EXPECT_GT(frag.velocity.y, 4.0f * 0.98f);
            EXPECT_LT(frag.spin, -8.0f * 0.99f + 1e-3f);
            EXPECT_EQ(sounds, std::vector<int>{40});
        }
    }
}

TEST_F(VehicleDebrisTest, TheBaseSoundsEveryBounceAndStopsSlowSlidesTheMechOnlyBounces)
{
    std::unique_ptr<BaseProbe> base(new BaseProbe());
    std::unique_ptr<MechProbe> mech(new MechProbe());
    struct Case
    {
        const char* what;
        VehicleFrags* wreck;
        std::vector<VehicleFrags::AFrag>* frags;
        float velocityY;  // arriving at the floor; 0: lying on it
        bool sounds;
        bool slideStops;
    } const cases[] = {
        {"the base's rest", base.get(), &base->m_frags, -3.0f, true, false},
        {"the base's bounce", base.get(), &base->m_frags, -8.0f, true, false},
        {"the base's slide", base.get(), &base->m_frags, 0.0f, false, true},
        {"the mech's rest", mech.get(), &mech->m_frags, -3.0f, false, false},
        {"the mech's bounce", mech.get(), &mech->m_frags, -8.0f, true, false},
        {"the mech's slide", mech.get(), &mech->m_frags, 0.0f, false, false},
    };
    // Both wrecks are built from a template that is not quiet and whose bounce sound range is
    // pinned to 41.
    for (VehicleFrags* wreck : {static_cast<VehicleFrags*>(base.get()), static_cast<VehicleFrags*>(mech.get())})
    {
        VehicleFragTemplate t = Template("wreck");
        t.bounceSoundMin = 41;
        t.bounceSoundMax = 41;
        wreck->Init(&t);
        wreck->SetPosition(_Vector2<float>(0.0f, 0.0f));
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpriteTest::GameParts::TakeStartedEffects();
        VehicleFrags::AFrag& frag = (*c.frags)[0];
        frag.floorY = -128.0f;
        // A falling piece starts 0.5 above its fall, as in the mech test; a lying piece, with
        // velocity 0, sits exactly on the floor at -128.
        frag.offset = _Vector2<float>(0.0f, -128.0f - c.velocityY - (c.velocityY != 0.0f ? 0.5f : 0.0f));
        // Slow enough to stop on the floor's friction of 0.9.
        frag.velocity = _Vector2<float>(0.45f, c.velocityY);
        c.wreck->Update(*Game::GetInstance());
        // The base starts effect 41 for rests and bounces alike, the mech only for bounces, and
        // neither does for a piece lying still.
        EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), c.sounds ? std::vector<int>{41} : std::vector<int>());
        // Only the lying cases check the slide: the base stops an x speed of 0.45, while the mech
        // keeps it moving.
        if (c.velocityY == 0.0f)
        {
            EXPECT_EQ(frag.velocity.x == 0.0f, c.slideStops);
        }
    }
}

TEST_F(VehicleDebrisTest, AnAngleComesBackBy361)
{
    struct Case
    {
        float start, spin, wrapped;
    } const cases[] = {{364.01f, 1.0f, 4.0f}, {-4.01f, -1.0f, 356.0f}, {180.0f, 1.0f, 180.99f}};
    std::unique_ptr<MechProbe> mech(new MechProbe());
    VehicleFragTemplate t = Template("wreck");
    mech->Init(&t);
    mech->SetPosition(_Vector2<float>(0.0f, 0.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        VehicleFrags::AFrag& frag = mech->m_frags[0];
        // Offset and velocity are zeroed so that only the turn changes the piece.
        frag.offset = _Vector2<float>(0.0f, 0.0f);
        frag.velocity = _Vector2<float>(0.0f, 0.0f);
        frag.rotation = c.start;
        // Turned by the spin after its friction of 0.99 for the frame.
        frag.spin = c.spin;
        mech->Update(*Game::GetInstance());
        EXPECT_NEAR(frag.rotation, c.wrapped, 2e-3f);
    }
}

TEST_F(VehicleDebrisTest, TheDragonsSegmentsComeFirstAreOffsetAndKeepTheirGoldAcrossASave)
{
    for (u8 golden : {0, 1})
    {
        SCOPED_TRACE(static_cast<int>(golden));
        VehicleFragTemplate t = Template("wreck");
        t.golden = golden;
        // The spread of 10 is set only to show that the dragon ignores it.
        t.spread = 10;
        std::unique_ptr<DragonProbe> dragon(new DragonProbe());
        dragon->Init(&t);
        // The six segments come first and the wreck's six pieces follow, so index 6 holds the
        // first wreck piece.
        ASSERT_EQ(dragon->m_frags.size(), static_cast<size_t>(DragonFrags::SEGMENTS + WRECK_PIECES));
        const char* const* segments = golden ? DragonFrags::goldenFrags : DragonFrags::normalFrags;
        EXPECT_EQ(dragon->m_frags[0].texture.GetPtr(), Ombrel::Simple2DSystem::LoadImage(segments[0]).GetPtr());
        EXPECT_EQ(dragon->m_frags[5].texture.GetPtr(), Ombrel::Simple2DSystem::LoadImage(segments[5]).GetPtr());
        EXPECT_EQ(dragon->m_frags[6].texture.GetPtr(), m_textures[0].GetPtr());
        // The base's throw with a spread of 90 about 90 degrees, whatever the template's spread:
        // every piece forward, some far off the centre.
        float widest = 0.0f;
        for (const VehicleFrags::AFrag& frag : dragon->m_frags)
        {
            EXPECT_GT(frag.velocity.x, 0.0f);
            widest = std::fmax(widest, std::fabs(frag.velocity.y));
            // Unlike the mech, the dragon uses floor lines -128, -133 and -138.
            EXPECT_FLOAT_EQ(frag.floorY, -128.0f - 5.0f * frag.lane);
        }
        EXPECT_GT(widest, 0.5f);

        // Segment offsets: a valid index moves that piece; the count and -1 change nothing.
        const _Vector2<float> before = dragon->m_frags.back().offset;
        dragon->OffsetFrag(2, _Vector2<float>(-12.0f, 5.0f));
        EXPECT_FLOAT_EQ(dragon->m_frags[2].offset.x, -12.0f);
        EXPECT_FLOAT_EQ(dragon->m_frags[2].offset.y, 5.0f);
        // An index equal to the size and an index of -1 are both ignored, so the last piece and
        // the first keep their offsets.
        for (int index : {static_cast<int>(dragon->m_frags.size()), -1})
            dragon->OffsetFrag(index, _Vector2<float>(100.0f, 100.0f));
        EXPECT_FLOAT_EQ(dragon->m_frags.back().offset.x, before.x);
        EXPECT_FLOAT_EQ(dragon->m_frags[0].offset.x, 0.0f);

        ASSERT_TRUE(SpriteTest::SaveRecord("dragon.dat", *dragon));
        // The dragon's record holds a header, a 4-byte piece count, every piece, and one byte
        // more.
        EXPECT_EQ(std::filesystem::file_size(SpriteTest::Folder() + "/cache/dragon.dat"),
                  VehicleFrags::SAVE_HEADER_SIZE + 4u + VehicleFrags::SAVE_FRAG_SIZE * dragon->m_frags.size() + 1u);
        std::unique_ptr<DragonProbe> restored(new DragonProbe());
        ASSERT_TRUE(SpriteTest::LoadRecord("dragon.dat", *restored));
        // The restored dragon has the same golden flag, the same texture and offset for each
        // piece, and the same wreck name.
        EXPECT_EQ(restored->IsGolden(), golden != 0);
        ASSERT_EQ(restored->m_frags.size(), dragon->m_frags.size());
        for (size_t i = 0; i < restored->m_frags.size(); ++i)
        {
            EXPECT_EQ(restored->m_frags[i].texture.GetPtr(), dragon->m_frags[i].texture.GetPtr()) << i;
            EXPECT_FLOAT_EQ(restored->m_frags[i].offset.x, dragon->m_frags[i].offset.x) << i;
        }
        EXPECT_STREQ(restored->VehicleName(), "wreck");
    }
}

TEST_F(VehicleDebrisTest, ADamagedWreckRecordIsRefusedOrItsNameEnded)
{
    VehicleFragTemplate t = Template("wreck");
    std::unique_ptr<MechProbe> mech(new MechProbe());
    mech->Init(&t);
    ASSERT_TRUE(SpriteTest::SaveRecord("wreck.dat", *mech));
    std::vector<u8> good;
    {
        std::FILE* f = std::fopen((SpriteTest::Folder() + "/cache/wreck.dat").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // Reads the mech's record up to its last piece, which is the layout the damage offsets
        // below refer to.
        good.resize(VehicleFrags::SAVE_HEADER_SIZE + 4 + VehicleFrags::SAVE_FRAG_SIZE * WRECK_PIECES);
        ASSERT_EQ(std::fread(good.data(), 1, good.size(), f), good.size());
        std::fclose(f);
    }
    // The piece count sits right after the header, and the lane sits 4 bytes into each piece
    // record, which begins after the 4-byte count; the third piece's lane lies two records further
    // on.
    const size_t count = VehicleFrags::SAVE_HEADER_SIZE, firstLane = count + 4 + 4;
    const size_t thirdLane = firstLane + 2 * VehicleFrags::SAVE_FRAG_SIZE;
    struct Damage
    {
        const char* what;
        size_t offset;
        std::vector<u8> bytes;
        bool loads;
        size_t pieces;  // kept after the load: those read before it stopped
    } const damages[] = {
        {"a name filling all 64 bytes", 27, std::vector<u8>(64, 'n'), true, WRECK_PIECES},
        {"one piece more than the file holds", count, {WRECK_PIECES + 1, 0, 0, 0}, false, WRECK_PIECES},
        {"a count near 2^32, reserving nothing by it", count, {0xff, 0xff, 0xff, 0xff}, false, WRECK_PIECES},
        {"a lane past the three lanes", firstLane, {7, 0, 0, 0}, false, 0},
        {"a negative lane on the third piece", thirdLane, {0xff, 0xff, 0xff, 0xff}, false, 2},
    };
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(d.what);
        std::vector<u8> bytes = good;
        // Each case damages a fresh copy of the good record.
        std::memcpy(bytes.data() + d.offset, d.bytes.data(), d.bytes.size());
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("wreck.dat", bytes, bytes.size()));
        // A fresh mech, so the pieces it keeps come only from this load.
        std::unique_ptr<MechProbe> restored(new MechProbe());
        EXPECT_EQ(SpriteTest::LoadRecord("wreck.dat", *restored), d.loads);
        // Whatever the damage, the name stays shorter than NAME_SIZE; with all 64 bytes filled,
        // the loaded name is cut to 63.
        EXPECT_LT(std::strlen(restored->VehicleName()), static_cast<size_t>(VehicleFrags::NAME_SIZE));
        // A failed load keeps the pieces read before it stopped: six for either bad count, none
        // for a bad first lane, and two for a bad third lane.
        EXPECT_EQ(restored->m_frags.size(), d.pieces);
        if (d.loads)
        {
            EXPECT_EQ(std::string(restored->VehicleName()), std::string(63, 'n'));
            // No piece file has that name: the pieces move but are not drawn.
            EXPECT_FALSE(restored->m_frags[0].texture);
        }
    }
}

TEST_F(VehicleDebrisTest, AFrozenLevelHoldsTheWreckWhichGoesOnceEveryPieceIsPastTheLeftEdge)
{
    VehicleFragTemplate t = Template("wreck");
    std::unique_ptr<MechProbe> mech(new MechProbe());
    mech->Init(&t);
    mech->SetPosition(_Vector2<float>(-290.0f, 50.0f));
    // With the level frozen by FreezeGame(1, 0), one update leaves the first piece where it was
    // and the wreck alive.
    m_level.FreezeGame(1.0f, 0.0f);
    const _Vector2<float> held = mech->m_frags[0].offset;
    mech->Update(*Game::GetInstance());
    EXPECT_FLOAT_EQ(mech->m_frags[0].offset.x, held.x);
    EXPECT_FALSE(mech->ShouldDestroy());
    m_level.FreezeGame(0.0f, 1.0f);
    // Every piece thrown left, far past -(240 + 64) within one update.
    for (VehicleFrags::AFrag& frag : mech->m_frags)
        frag.velocity = _Vector2<float>(-40.0f, 0.0f);
    // 240 is half the 480-wide screen set in SetUp, and 64 beyond it gives the edge of -304 that
    // every piece must pass.
    mech->Update(*Game::GetInstance());
    EXPECT_TRUE(mech->ShouldDestroy());
}
