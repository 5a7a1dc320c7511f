// The vorizuv shot: spread steps shared by all vorizuvs, landing lines and depths, the fade by
// age, the floor damage tests and what each kind of shot may hit, the ricochet's cells, the
// screen margin, the bounce, and the record.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <set>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/PlayerCharacter/Weapon.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/DirectFiles.h"

namespace
{
    // Opens the protected state of Projectile to the tests, so a case can set age, depth, position
    // or velocity directly and read back what Init, Update and the draw calls computed.
    class ShotProbe : public Projectile
    {
    public:
        using Projectile::m_age;
        using Projectile::m_angle;
        using Projectile::m_damageTests;
        using Projectile::m_deathTime;
        using Projectile::m_depth;
        using Projectile::m_fruitIndex;
        using Projectile::m_groundOffset;
        using Projectile::m_life;
        using Projectile::m_position;
        using Projectile::m_ricochetTime;
        using Projectile::m_scale;
        using Projectile::m_splash;
        using Projectile::m_velocity;
        using Projectile::m_alive;
        using Projectile::m_acceleration;
    };

    // A target of a type that answers IsColliding from its own box (collision units) and
    // counts what hit it.
    class ShotTarget : public SupportActor
    {
    public:
        // The type number chooses which kind of target the shot sees; in the cases below 12 stands
        // for a scientist, 9 for a light, 7 for an object and 32 for a flying pig. The on-screen
        // flag lets a case place a target the shot must ignore.
        ShotTarget(long type, _Vector2<float> at, bool onScreen = true) : SupportActor(type)
        {
            m_position = at;
            m_onScreen = onScreen;
        }
        // Keeps the rectangle the shot asked about, so a case can check the band in collision
        // units, and answers with the collides flag.
        bool IsColliding(Game&, GameRect* rect) override
        {
            tested = *rect;
            return collides;
        }
        // Counts every hit and remembers who made the last one, so a case can tell one hit from
        // several and check that the shot itself was the hitter.
        void CollisionResponse(Game&, Actor* other) override
        {
            ++hits;
            lastOther = other;
        }
        // A case sets this to false to make the target refuse every test.
        bool collides = true;
        int hits = 0;
        Actor* lastOther = nullptr;
        GameRect tested;
    };

    // SetUp replaces the shared game_work globals and the static Projectile images with known
    // values, and TearDown restores them. Shots are therefore drawn against a 480 by 320 screen at
    // 1/60 s a frame, whatever an earlier test left behind.
    class ProjectileUnit : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_game = Game::GetInstance();
            // Saved before anything is overwritten, because TearDown writes these values back for
            // the tests that run after this one.
            m_saved = {game_work.frameTime, game_work.screenSize, game_work.pLevel, game_work.pBatch, game_work.pSound};
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = &m_level;
            game_work.pSound = nullptr;
            // Draw calls queue their quads into this batch, and Queued reads them back from it.
            m_batch.reset(new Batch());
            m_batch->Begin();
            game_work.pBatch = m_batch.get();
            // Removes actors left over from other tests, so a shot only meets the targets its own
            // case places.
            ActorManager::Instance()->Clear();
            // Fake textures with fixed sizes: the 16-wide shot image gives the drawn width of 16,
            // and the 128-wide effect strip split into 4 cells gives 32 per cell.
            m_shotImage = Ombrel::Texture2DPtr(new FakeTexture(901, 16, 16, true));
            m_stripImage = Ombrel::Texture2DPtr(new FakeTexture(902, 128, 32, true));
            // Static images shared by all shots; UnloadContent in TearDown drops them again.
            Projectile::pRicochetGround = Ombrel::Texture2DPtr(new FakeTexture(903, 64, 16, true));
            for (int i = 0; i < 4; ++i)
            {
                Projectile::pFruit[i] = Ombrel::Texture2DPtr(new FakeTexture(910 + i, 16, 16, true));
                Projectile::pDecoration[i] = Projectile::pFruit[i];
            }
            // The default vorizuv's shot, straight down, without a death image.
            m_info.type = VORIZUV_DEFAULT;
            // An angle of 180 sends the shot straight down, and the spread cases measure their
            // offsets from it.
            m_info.initialVelocity = 9.0f;
            m_info.initialAngle = 180.0f;
            m_info.life = 1000.0f;
            m_info.effectDisplayLife = 100.0f;
            m_info.frameCount = 4;
            m_info.effectFrameCount = 4;
            // With a duration of 2, the near-floor case expects damage tests at 2, 1 and 0, so
            // three hits.
            m_info.damageDuration = 2.0f;
            m_info.scale = 1.0f;
            // Every draw in these cases is read back from layer 12, the layer this priority gives.
            m_info.priority = 12;
            m_info.killOnCollide = true;
            m_info.projectileColour = Colour(255, 240, 200, 255);
            m_info.projectileEndColour = Colour(255, 120, 0, 255);
            m_info.projectile = m_shotImage;
            m_info.effect = m_stripImage;
            // The spread state is static and shared by all shots, so it is reset here and a
            // sequence drawn in one test cannot steer the next.
            Projectile::lastSpreadDiff = 0.0f;
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            Projectile::UnloadContent();
            game_work.frameTime = m_saved.frameTime;
            game_work.screenSize = m_saved.screen;
            game_work.pLevel = m_saved.level;
            game_work.pBatch = m_saved.batch;
            game_work.pSound = m_saved.sound;
        }

        // A shot of the definition fired at the point with the angle offset.
        std::unique_ptr<ShotProbe> Fire(const WeaponInfo& info, _Vector2<float> at, int angleOffset = 0)
        {
            // The template carries the angle offset in value and the definition in pointer. The
            // position is set before Init because Init reads the start height, which decides the
            // depth and the landing line.
            std::unique_ptr<ShotProbe> shot(new ShotProbe());
            ActorTemplate t;
            t.value = angleOffset;
            t.pointer = const_cast<WeaponInfo*>(&info);
            shot->SetPosition(at);
            shot->Init(&t);
            return shot;
        }

        // Copies the default definition and changes only the kind of vorizuv, so any difference a
        // case sees comes from the type alone.
        WeaponInfo Of(s32 type) const
        {
            WeaponInfo info = m_info;
            info.type = type;
            return info;
        }

        // Copies the quads out of the layer's list and then calls Begin again, so the next read
        // sees only the quads drawn after this one.
        std::vector<QuadBatchEntry> Queued(int layer)
        {
            std::vector<QuadBatchEntry> quads;
            const List<QuadBatchEntry*>& list = m_batch->Quads(layer);
            for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
                quads.push_back(**it);
            m_batch->Begin();
            return quads;
        }

        // Hands the target to the actor manager, which then owns it; the case keeps only a raw
        // pointer for checking hits, and Clear disposes of the target.
        static ShotTarget* Place(ShotTarget* target)
        {
            ActorManager::Instance()->Adopt(target);
            return target;
        }

        struct Saved
        {
            float frameTime;
            _Vector2<float> screen;
            Level* level;
            Batch* batch;
            GameSound* sound;
        } m_saved = {};
        Game* m_game = nullptr;
        Level m_level;
        std::unique_ptr<Batch> m_batch;
        Ombrel::Texture2DPtr m_shotImage, m_stripImage;
        WeaponInfo m_info;
    };
}

// Each case lists the allowed offsets, which run in whole steps from minus half the spread. For
// spread 8 these are -4 to 3, and for spread 5 they are -2.5 to 1.5. A negative spread behaves
// like its absolute value.
TEST_F(ProjectileUnit, SpreadOffsetsAreWholeStepsAndConsecutiveShotsOfAnyVorizuvKeepAQuarterApart)
{
    struct Case
    {
        float spread;
        std::set<float> offsets;
    } const cases[] = {
        {8.0f, {-4.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f}},
        {-8.0f, {-4.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f}},
        {5.0f, {-2.5f, -1.5f, -0.5f, 0.5f, 1.5f}},
        {2.0f, {-1.0f, 0.0f}},
        // Below 2 no offset could keep its distance: no spread, and no endless redraw.
        {1.0f, {0.0f}},
        {0.5f, {0.0f}},
        {0.0f, {0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.spread);
        WeaponInfo a = Of(VORIZUV_DEFAULT), b = Of(SHARK_VORIZUV);
        a.spreadAngle = b.spreadAngle = c.spread;
        std::set<float> seen;
        float last = 0.0f;
        for (int i = 0; i < 200; ++i)
        {
            // Alternates the default and shark definitions, which checks that the quarter-spread
            // distance is kept across different vorizuvs. For spread 8, consecutive offsets must
            // be at least 2 apart.
            std::unique_ptr<ShotProbe> shot = Fire(i % 2 ? b : a, _Vector2<float>(0.0f, 0.0f), 10);
            // 190 is the initial angle of 180 plus the angle offset of 10 passed to Fire.
            const float offset = shot->m_angle - 190.0f;
            EXPECT_EQ(c.offsets.count(offset), 1u) << offset;
            // Below a spread of 2 only 0 is drawn, so there is no distance to check.
            if (i > 0 && std::fabs(c.spread) >= 2.0f)
            {
                EXPECT_GE(std::fabs(offset - last), std::fabs(c.spread) / 4.0f) << i;
            }
            seen.insert(offset);
            last = offset;
        }
        // Only from a spread of 4 upward are 200 shots expected to draw every allowed step.
        if (std::fabs(c.spread) >= 4.0f)
        {
            EXPECT_EQ(seen, c.offsets) << "every step is drawn";
        }
    }
}

// The cases fit a shot landing once trunc(y - 9) reaches depth - groundOffset. For the default
// shot at depth 5 and y -122: trunc(-131) = -131 = 5 - 136, so it lands. The traditional shot's
// line is 144, so -127 gives -136, which is still above it.
TEST_F(ProjectileUnit, AShotLandsWhereItsTruncatedHeightMeetsItsLine)
{
    struct Case
    {
        s32 type;
        s32 depth;
        float y;
        bool landed;
    } const cases[] = {
        {VORIZUV_DEFAULT, 0, -126.5f, false},   // trunc(-135.5) = -135 > -136
        {VORIZUV_DEFAULT, 0, -127.0f, true},    // seven below the player's floor
        {VORIZUV_DEFAULT, 5, -122.0f, true},
        {VORIZUV_DEFAULT, -8, -134.5f, false},
        {TRADITIONAL_VORIZUV, 0, -127.0f, false},  // eight lower: 144
        {TRADITIONAL_VORIZUV, 0, -135.0f, true},
        {AFTERBURNER_VORIZUV, 0, -135.0f, true},
        {SHARK_VORIZUV, 0, -127.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        SCOPED_TRACE(c.type);
        std::unique_ptr<ShotProbe> shot = Fire(Of(c.type), _Vector2<float>(0.0f, 0.0f));
        shot->m_depth = c.depth;
        shot->m_position.y = c.y;
        EXPECT_EQ(shot->HasEntityCollidedWithWall(), c.landed);
    }
}

// Each case makes 300 shots and checks the lowest and highest depth drawn. The ground offset is
// checked on every shot. By the comment's formula, the default shot from the floor tops out at 32
// * 0.2 - 9 = -2.6, which gives -3, and from up high at 23.
TEST_F(ProjectileUnit, DepthsAndLinesFollowTheHeightTheShotStartsFrom)
{
    // From the floor the height factor is 0.2: fruit gets a depth of 0 or 1 and its line one
    // lower; from up high 0..11 and six lower. Other shots take -8 .. 32 h - 9.
    struct Case
    {
        s32 type;
        float y;
        s32 depthLow, depthHigh;
        float groundOffset;
    } const cases[] = {
        {FRUIT_VORIZUV, -120.0f, 0, 1, 137.0f},
        {FRUIT_VORIZUV, 100.0f, 0, 11, 142.0f},
        {CHRISTMAS_TREE_VORIZUV, -120.0f, 0, 1, 137.0f},
        {VORIZUV_DEFAULT, -120.0f, -8, -3, 136.0f},
        {VORIZUV_DEFAULT, 100.0f, -8, 23, 136.0f},
        {AFTERBURNER_VORIZUV, -120.0f, -8, 23, 144.0f},  // the full band whatever the height
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        SCOPED_TRACE(c.type);
        std::set<s32> depths;
        for (int i = 0; i < 300; ++i)
        {
            std::unique_ptr<ShotProbe> shot = Fire(Of(c.type), _Vector2<float>(0.0f, c.y));
            depths.insert(shot->m_depth);
            EXPECT_FLOAT_EQ(shot->m_groundOffset, c.groundOffset);
            if (c.type == FRUIT_VORIZUV)
            {
                // The fruit index selects one of the four pFruit images set up in SetUp.
                EXPECT_TRUE(shot->m_fruitIndex >= 0 && shot->m_fruitIndex <= 3);
            }
        }
        EXPECT_EQ(*depths.begin(), c.depthLow);
        EXPECT_EQ(*depths.rbegin(), c.depthHigh);
    }
}

// By the comment inside the loop, the first of six shots fired from up high takes 139 or 145 and
// the lines then alternate. The test accepts either starting line because the turn carries over
// from earlier shots.
TEST_F(ProjectileUnit, SnowballsTakeTwoLinesSixApartInTurn)
{
    const WeaponInfo snow = Of(SNOW_VORIZUV);
    std::vector<float> lines;
    for (int i = 0; i < 6; ++i)
    {
        std::unique_ptr<ShotProbe> shot = Fire(snow, _Vector2<float>(0.0f, 100.0f));
        // From up high: k = 6, three below the usual line, and six more every second shot.
        lines.push_back(shot->m_groundOffset);
        EXPECT_GE(shot->m_scale, 0.75f);
        EXPECT_LE(shot->m_scale, 1.0f);
        EXPECT_GE(shot->m_depth, 0);
        EXPECT_LE(shot->m_depth, 5);
    }
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_FLOAT_EQ(lines[i], lines[0] == 145.0f ? (i % 2 ? 139.0f : 145.0f) : (i % 2 ? 145.0f : 139.0f)) << i;
}

// The end colour is set to the start colour, so the alpha is the only thing that changes. A life
// of 0 leaves the shot fully opaque at any age.
TEST_F(ProjectileUnit, TheFadeFollowsTheAgeNotTheTimeLeft)
{
    m_info.projectileEndColour = m_info.projectileColour;
    struct Case
    {
        float life, age;
        int alpha;
    } const cases[] = {
        {1200.0f, 100.0f, 255}, {1200.0f, 699.0f, 255}, {1200.0f, 700.0f, 0}, {1200.0f, 1100.0f, 0},
        {400.0f, 100.0f, 204},  {400.0f, 390.0f, 56},   {0.0f, 5000.0f, 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.age);
        SCOPED_TRACE(c.life);
        m_info.life = c.life;
        std::unique_ptr<ShotProbe> shot = Fire(m_info, _Vector2<float>(0.0f, 0.0f));
        shot->m_age = c.age;
        shot->DrawProjectile(*m_game);
        std::vector<QuadBatchEntry> quads = Queued(12);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].colour.a, c.alpha);
    }
}

// Age 250 of a life of 1000 is a quarter of the way from start to end: green 240 - 0.25 * 120 =
// 210 and blue 200 - 0.25 * 200 = 150. The drawn rotation is the initial 180 degrees minus 90
// less, which gives -90.
TEST_F(ProjectileUnit, TheColourRunsFromStartToEndOverTheLifeAndTheDrawnAngleIsNinetyLess)
{
    std::unique_ptr<ShotProbe> shot = Fire(m_info, _Vector2<float>(10.0f, 20.0f));
    m_level.SetOffset(_Vector2<float>(-500.0f, 0.0f));
    shot->m_age = 250.0f;
    shot->DrawProjectile(*m_game);
    std::vector<QuadBatchEntry> quads = Queued(12);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].colour.r, 255);
    EXPECT_EQ(quads[0].colour.g, 210);
    EXPECT_EQ(quads[0].colour.b, 150);
    EXPECT_FLOAT_EQ(quads[0].rotation, 90.0f - 180.0f);
    // The pop-in is over: the image at its own size.
    EXPECT_FLOAT_EQ(std::fabs(quads[0].scale.x), 16.0f);
}

// Four cells on the 128-wide strip draw one 32-wide cell covering a quarter of the texture. A cell
// count of 1, 0 or below draws the whole strip as a single cell.
TEST_F(ProjectileUnit, AnEffectStripWithoutCellsIsDrawnAsOneWholeCell)
{
    struct Case
    {
        s32 cells;
        float width, u1;
    } const cases[] = {{4, 32.0f, 0.25f}, {1, 128.0f, 1.0f}, {0, 128.0f, 1.0f}, {-3, 128.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cells);
        m_info.effectFrameCount = c.cells;
        std::unique_ptr<ShotProbe> shot = Fire(m_info, _Vector2<float>(0.0f, 0.0f));
        shot->Update(*m_game);
        shot->DrawEffect(*m_game);
        std::vector<QuadBatchEntry> quads = Queued(12);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].scale.x, c.width);
        EXPECT_FLOAT_EQ(quads[0].u1 - quads[0].u0, c.u1);
    }
}

// With the 480 by 320 screen, collision units measure from the top-left corner with y pointing
// down. The landing line at -136 becomes 160 - 136 = 24, and the band runs from 24 - 16 to 24 +
// 16. Across, the shot at -40 becomes 240 - 40 - 8 = 192, and the band is 16 wide.
TEST_F(ProjectileUnit, NearTheFloorAShotMakesItsDamageTestsAndNoMore)
{
    ShotTarget* scientist = Place(new ShotTarget(12, _Vector2<float>(0.0f, -120.0f)));
    std::unique_ptr<ShotProbe> shot = Fire(m_info, _Vector2<float>(-40.0f, -110.0f));
    for (int i = 0; i < 6; ++i)
        shot->UpdateWeaponDamage(*m_game);
    // damageDuration 2: at 2, 1 and 0.
    EXPECT_EQ(scientist->hits, 3);
    EXPECT_EQ(scientist->lastOther, shot.get());
    // The band around the landing line in collision units: 160 - 136 -/+ 16, from x 240 - 40 - 8.
    EXPECT_EQ(scientist->tested.GetTop(), 8);
    EXPECT_EQ(scientist->tested.GetBottom(), 40);
    EXPECT_EQ(scientist->tested.GetLeft(), 192);
    EXPECT_EQ(scientist->tested.GetRight(), 208);

    // Higher up no test is made.
    ShotTarget* other = Place(new ShotTarget(12, _Vector2<float>(0.0f, -120.0f)));
    // The first target now refuses, so a damage test made by the higher shot would reach the
    // second target; its hit count of 0 therefore shows that no test was made at all.
    scientist->collides = false;
    std::unique_ptr<ShotProbe> high = Fire(m_info, _Vector2<float>(-40.0f, -103.0f));
    high->UpdateWeaponDamage(*m_game);
    EXPECT_EQ(other->hits, 0);
}

TEST_F(ProjectileUnit, SoftShotsKnockScientistsOverButSpareLightsAndObjects)
{
    struct Case
    {
        s32 type;
        long target;
        float targetY;
        s32 depth;
        bool hit;
    } const cases[] = {
        {VORIZUV_DEFAULT, 12, -120.0f, 0, true},    {VORIZUV_DEFAULT, 9, -120.0f, 0, true},
        {VORIZUV_DEFAULT, 7, -120.0f, 0, true},     {VORIZUV_DEFAULT, 9, 100.0f, 0, false},
        {VORIZUV_DEFAULT, 9, 100.0f, 16, true},     // a deep line reaches up
        {FRUIT_VORIZUV, 12, -120.0f, 0, true},      {FRUIT_VORIZUV, 9, -120.0f, 0, false},
        {FRUIT_VORIZUV, 7, -120.0f, 0, false},      {CHRISTMAS_TREE_VORIZUV, 7, -120.0f, 0, false},
        {SNOW_VORIZUV, 9, -120.0f, 0, false},       {SNOW_VORIZUV, 12, -120.0f, 0, true},
    };
    // Shots from just above the floor, at -115, against one target per case. The cases expect the
    // default shot to hit every kind of target near the floor, fruit to hit only scientists, and
    // snow to hit scientists but not lights. A light high up at y 100 is reached only from a deep
    // line (depth 16), not from depth 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        SCOPED_TRACE(c.type);
        ShotTarget* target = Place(new ShotTarget(c.target, _Vector2<float>(0.0f, c.targetY)));
        std::unique_ptr<ShotProbe> shot = Fire(Of(c.type), _Vector2<float>(0.0f, -115.0f));
        shot->m_depth = c.depth;
        shot->m_position.y = -115.0f;
        shot->UpdateWeaponDamage(*m_game);
        EXPECT_EQ(target->hits, c.hit ? 1 : 0);
        // Clears the target so it cannot answer the next case's shot.
        ActorManager::Instance()->Clear();
    }

    // The first hit ends the test: a scientist before a light.
    ShotTarget* scientist = Place(new ShotTarget(12, _Vector2<float>(0.0f, -120.0f)));
    ShotTarget* light = Place(new ShotTarget(9, _Vector2<float>(0.0f, -120.0f)));
    ShotTarget* hidden = Place(new ShotTarget(7, _Vector2<float>(0.0f, -120.0f), false));
    // Three targets stand at the same point; the single expected hit lands on the scientist, which
    // was placed first, and never on the off-screen one.
    std::unique_ptr<ShotProbe> shot = Fire(m_info, _Vector2<float>(0.0f, -115.0f));
    shot->UpdateWeaponDamage(*m_game);
    EXPECT_EQ(scientist->hits + light->hits + hidden->hits, 1);
    EXPECT_EQ(scientist->hits, 1);
}

TEST_F(ProjectileUnit, SomeVorizuvsPassThroughFlyingPigsTheRestSmashTheFirstTheyTouch)
{
    struct Case
    {
        s32 type;
        bool hit;
    } const cases[] = {{VORIZUV_DEFAULT, true},  {SHARK_VORIZUV, true},     {FRUIT_VORIZUV, true},
                       {MONEY_VORIZUV, false},   {BUBBLE_VORIZUV, false},   {TRADITIONAL_VORIZUV, false},
                       {STEAM_VORIZUV, false},   {AFTERBURNER_VORIZUV, false}};
    // The three pigs stand at the shot's own position. Kinds that smash a pig hit only the first
    // on-screen one, and kinds that pass through hit none; the off-screen pig is never hit.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        ShotTarget* offScreen = Place(new ShotTarget(32, _Vector2<float>(0.0f, 50.0f), false));
        ShotTarget* first = Place(new ShotTarget(32, _Vector2<float>(0.0f, 50.0f)));
        ShotTarget* second = Place(new ShotTarget(32, _Vector2<float>(0.0f, 50.0f)));
        std::unique_ptr<ShotProbe> shot = Fire(Of(c.type), _Vector2<float>(0.0f, 50.0f));
        shot->UpdateWeaponDamage(*m_game);
        EXPECT_EQ(offScreen->hits, 0);
        EXPECT_EQ(first->hits, c.hit ? 1 : 0);
        EXPECT_EQ(second->hits, 0);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(ProjectileUnit, TheRicochetShowsCellsZeroTwoAndThreeMirroredForAShotMovingLeft)
{
    struct Case
    {
        float time, u0;
    } const cases[] = {{0.06f, 0.0f}, {0.05f, 0.0f}, {0.03f, 0.5f}, {0.01f, 0.75f}, {0.001f, 0.75f}};
    for (float vx : {-2.0f, 3.0f})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.time);
            SCOPED_TRACE(vx);
            std::unique_ptr<ShotProbe> shot = Fire(m_info, _Vector2<float>(0.0f, -127.0f));
            shot->m_velocity = _Vector2<float>(vx, -5.0f);
            shot->m_depth = 0;
            shot->Update(*m_game);
            ASSERT_FALSE(shot->m_alive) << "landed";
            EXPECT_EQ(shot->m_splash, 1);
            shot->m_ricochetTime = c.time;
            shot->DrawRicochet(*m_game);
            std::vector<QuadBatchEntry> quads = Queued(12);
            ASSERT_EQ(quads.size(), 1u);
            EXPECT_FLOAT_EQ(quads[0].u0, c.u0);
            // A shot moving left draws its splash with a negative width, which mirrors the cell.
            EXPECT_FLOAT_EQ(quads[0].scale.x, vx < 0.0f ? -16.0f : 16.0f);
        }
}

// With zero velocity the shot stays where it was placed. The cases fit limits 16 past either side
// (240 + 16 = 256) and 64 above the top (160 + 64 = 224), with no limit below. A shot past a limit
// reports itself off screen and due for destruction after one Update.
TEST_F(ProjectileUnit, AShotLeavingTheScreenGoesAtOnce)
{
    m_info.initialVelocity = 0.0f;
    struct Case
    {
        _Vector2<float> at;
        bool kept;
    } const cases[] = {
        {{256.0f, 0.0f}, true},  {{-256.0f, 0.0f}, true}, {{256.5f, 0.0f}, false},
        {{0.0f, 223.5f}, true},  {{0.0f, 224.0f}, false}, {{0.0f, -5000.0f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at.x);
        SCOPED_TRACE(c.at.y);
        std::unique_ptr<ShotProbe> shot = Fire(m_info, c.at);
        shot->Update(*m_game);
        EXPECT_EQ(shot->IsOnScreen(), c.kept);
        EXPECT_EQ(shot->ShouldDestroy(), !c.kept);
    }
}

TEST_F(ProjectileUnit, ABouncingShotSlidesOnItsLineForHalfASecondOfItsAge)
{
    m_info.killOnCollide = false;
    m_info.life = 0.0f;
    struct Case
    {
        s32 type;
        float age;
        int updatesLeft;
    } const cases[] = {{VORIZUV_DEFAULT, 600.0f, 1}, {STEAM_VORIZUV, 600.0f, 31}, {VORIZUV_DEFAULT, 100.0f, 25}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.age);
        WeaponInfo info = Of(c.type);
        info.additiveVelocity = 1.0f;
        info.additiveAngle = 90.0f;
        std::unique_ptr<ShotProbe> shot = Fire(info, _Vector2<float>(0.0f, -126.0f));
        shot->m_velocity = _Vector2<float>(2.0f, -5.0f);
        shot->m_depth = 0;
        shot->m_age = c.age;
        shot->Update(*m_game);
        EXPECT_TRUE(shot->m_alive);
        EXPECT_FLOAT_EQ(shot->m_position.y, 9.0f - 136.0f);
        EXPECT_FLOAT_EQ(shot->m_velocity.y, 0.0f);
        EXPECT_FLOAT_EQ(shot->m_acceleration.x, -0.5f) << "half the push, against the motion";
        EXPECT_FLOAT_EQ(shot->m_life, 500.0f);
        int updates = 0;
        while (!shot->ShouldDestroy() && updates < 100)
        {
            shot->Update(*m_game);
            ++updates;
        }
        EXPECT_NEAR(updates, c.updatesLeft, 1);
    }
}

TEST_F(ProjectileUnit, TheRecordIs88BytesAndASharkShotHitsForThreeAfterALoad)
{
    // The process id keeps the folder of one run apart from that of a run in parallel.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("skarvel-shot-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    {
        // Scoped so the file support is released before the folder is removed at the end.
        TestFiles::DirectFiles files(folder);
        TestFiles::AddCacheFolder(folder + "/cache");
        auto open = [](const char* name, int mode) {
            return std::unique_ptr<Ombrel::File>(new Ombrel::File(name, mode, StringHash("cache")));
        };
        const WeaponInfo shark = Of(SHARK_VORIZUV);
        std::unique_ptr<ShotProbe> shot = Fire(shark, _Vector2<float>(-30.0f, 40.0f));
        // The shark shot does a damage of 3 both when fired and after a load.
        EXPECT_EQ(shot->GetDamage(), 3);
        shot->Update(*m_game);
        shot->Update(*m_game);
        {
            auto out = open("shot.bin", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE);
            ASSERT_TRUE(out->Open(nullptr));
            ASSERT_TRUE(shot->SaveState(out.get()));
            out->Close();
        }
        // The record always has SAVE_SIZE bytes, 88 according to the test name.
        EXPECT_EQ(std::filesystem::file_size(folder + "/cache/shot.bin"), Projectile::SAVE_SIZE);

        // Restored as the actor manager does: made from the definition at (0, 0), then the record.
        std::unique_ptr<ShotProbe> loaded = Fire(shark, _Vector2<float>(0.0f, 0.0f));
        {
            auto in = open("shot.bin", Ombrel::File::READ);
            ASSERT_TRUE(in->Open(nullptr));
            ASSERT_TRUE(loaded->LoadState(in.get()));
            in->Close();
        }
        EXPECT_EQ(loaded->GetDamage(), 3);
        EXPECT_FLOAT_EQ(loaded->m_age, shot->m_age);
        EXPECT_FLOAT_EQ(loaded->GetPosition().x, shot->GetPosition().x);
        EXPECT_FLOAT_EQ(loaded->GetPosition().y, shot->GetPosition().y);
        EXPECT_FLOAT_EQ(loaded->GetVelocity().y, shot->GetVelocity().y);
        EXPECT_EQ(loaded->m_depth, shot->m_depth);
        EXPECT_FLOAT_EQ(loaded->m_damageTests, shot->m_damageTests);
        // Both shots are drawn from the same state, so matching colours show that the age and
        // definition came back from the record.
        loaded->DrawProjectile(*m_game);
        shot->DrawProjectile(*m_game);
        std::vector<QuadBatchEntry> quads = Queued(12);
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(quads[0].colour.r, quads[1].colour.r);
        EXPECT_EQ(quads[0].colour.g, quads[1].colour.g);
        EXPECT_EQ(quads[0].colour.b, quads[1].colour.b);

        // A record cut short is refused and changes nothing.
        std::filesystem::resize_file(folder + "/cache/shot.bin", Projectile::SAVE_SIZE - 1);
        std::unique_ptr<ShotProbe> fresh = Fire(shark, _Vector2<float>(5.0f, 6.0f));
        {
            auto in = open("shot.bin", Ombrel::File::READ);
            ASSERT_TRUE(in->Open(nullptr));
            EXPECT_FALSE(fresh->LoadState(in.get()));
            in->Close();
        }
        EXPECT_FLOAT_EQ(fresh->GetPosition().x, 5.0f);
        EXPECT_FLOAT_EQ(fresh->m_age, 0.0f);
    }
    std::filesystem::remove_all(folder);
}

// The factory number 2 gives an actor that reports type 2.
TEST_F(ProjectileUnit, TheActorFactoryMakesShots)
{
    Actor* shot = ActorManager::Instance()->Create(2);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Type(), 2);
}
