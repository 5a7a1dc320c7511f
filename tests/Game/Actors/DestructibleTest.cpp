// Destructible level objects: losing life to shots and all of it to a body, the intact
// loop and the destruction frames played once, collisions in screen-corner coordinates,
// removal past the left edge and the 64-byte record.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/Destructible.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/PlayerCharacter/Player.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Derives from Destructible only to reach its protected fields: each constant below is a
    // pointer to a member, read as object->*DestructibleFields::life and so on. No instance of
    // this struct is ever made.
    struct DestructibleFields : Destructible
    {
        // Taking the address of a member declared in Destructible gives a pointer to a member of
        // Destructible itself, so it applies to a plain Destructible* without a cast.
        static constexpr auto life = &DestructibleFields::m_life;
        static constexpr auto frame = &DestructibleFields::m_frame;
        static constexpr auto frameTimer = &DestructibleFields::m_frameTimer;
        static constexpr auto sector = &DestructibleFields::m_sector;
        static constexpr auto flip = &DestructibleFields::m_flip;
        static constexpr auto rect = &DestructibleFields::m_rect;
    };

    // A shot of a given damage, as a vorizuv's definition would make it.
    class DestructibleTestShot : public Projectile
    {
    public:
        // Writes the protected damage field directly, so a hit carries exactly the damage the case
        // chooses.
        explicit DestructibleTestShot(s32 damage) { m_damage = damage; }
    };

    class DestructibleTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A non-null texture in the definition makes the object collide as a box in
            // screen-corner coordinates. The collision test clears it to show that an object drawn
            // as a sprite reports no hit.
            m_texture = SpriteTest::RegisterTexture("textures/test/destructible_strip.tex", 256, 32);
            m_def.textureInfo.texture = m_texture;
            m_def.textureInfo.textureHash = 0x1234;
            // Intact frames are 0 to 3 and destruction frames follow from 4, so the three
            // destruction frames are 4, 5 and 6, as the frame tests expect.
            m_def.idleFrameCount = 4;
            m_def.destroyFrameCount = 3;
            m_def.life = 3;
            m_def.width = 32;
            // Box corners relative to the position, 20 wide and 24 tall: the numbers the
            // screen-corner collision case traces.
            m_def.bottomLeftCol = _Vector2<float>(-10.0f, -12.0f);
            m_def.topRightCol = _Vector2<float>(10.0f, 12.0f);
            m_def.frameTime = 4;
        }

        // Every object uses type 7, the type the record test later asks ActorManager to create.
        // Each object reads the shared m_def, so a change to m_def shows in objects made after it.
        Destructible* NewObject(float x, float y, s32 sector = -1)
        {
            return PlaceActor<Destructible>(7, 2, sector, &m_def, _Vector2<float>(x, y));
        }

        // The frames shown over the updates, each change once.
        static std::vector<int> Frames(Destructible* object, int updates)
        {
            // Starts with the frame before any update and appends only on a change, so a frame
            // held over several updates is listed once.
            std::vector<int> shown{object->*DestructibleFields::frame};
            for (int i = 0; i < updates; ++i)
            {
                object->Update(*Game::GetInstance());
                if (shown.back() != object->*DestructibleFields::frame)
                    shown.push_back(object->*DestructibleFields::frame);
            }
            return shown;
        }

        // Declared before m_level because members are initialised in declaration order and the
        // reference binds into m_scene.level.
        ActorScene m_scene;
        Level& m_level = m_scene.level;
        Ombrel::Texture2DPtr m_texture;
        objectInfo m_def;
    };
}

TEST_F(DestructibleTest, ShotsTakeTheirDamageAndTheLastOneDestroys)
{
    Destructible* object = NewObject(0.0f, 0.0f);
    DestructibleTestShot small(1);
    DestructibleTestShot big(5);
    object->CollisionResponse(*Game::GetInstance(), &small);
    EXPECT_EQ(object->*DestructibleFields::life, 2);
    EXPECT_EQ(object->*DestructibleFields::frame, 0) << "damaged keeps its frame";
    // Damage 5 against life 2 leaves 0, not -3, and the destroyed object jumps to frame 4, the
    // first past the four idle frames.
    object->CollisionResponse(*Game::GetInstance(), &big);
    EXPECT_EQ(object->*DestructibleFields::life, 0);
    EXPECT_EQ(object->*DestructibleFields::frame, 4) << "the first destruction frame";
    object->CollisionResponse(*Game::GetInstance(), &small);
    EXPECT_EQ(object->*DestructibleFields::frame, 4) << "a destroyed object ignores hits";
    GameRect everywhere;
    everywhere.Set(-1000, -1000, 1000, 1000);
    // A probe from -1000 to 1000 on both axes overlaps any box, so the false result shows that a
    // destroyed object stops colliding.
    EXPECT_FALSE(object->IsColliding(*Game::GetInstance(), &everywhere));
}

TEST_F(DestructibleTest, ABodyDestroysOutrightAndOtherActorsDoNothing)
{
    Destructible* object = NewObject(0.0f, 0.0f);
    SupportActor zapper(3);
    // A type-3 actor is neither a shot nor a body, so life stays at its full 3.
    object->CollisionResponse(*Game::GetInstance(), &zapper);
    EXPECT_EQ(object->*DestructibleFields::life, 3);
    // A null other is the body contact of the test's name: it takes the whole life at once,
    // whatever is left.
    object->CollisionResponse(*Game::GetInstance(), nullptr);
    EXPECT_EQ(object->*DestructibleFields::life, 0);
}

TEST_F(DestructibleTest, IntactFramesLoopAndDestructionFramesPlayOnceThenHold)
{
    Destructible* object = NewObject(0.0f, 0.0f);
    // A frame holds 4/60 s: four or five updates, as the float timer's residue falls.
    std::vector<int> intact = Frames(object, 5 * 5);
    intact.resize(6);
    EXPECT_EQ(intact, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    object->CollisionResponse(*Game::GetInstance(), nullptr);
    // 32 updates cover the two changes 4 to 5 and 5 to 6 with room to spare. Only changes are
    // recorded, so a list ending at 6 shows that the last frame holds instead of looping.
    EXPECT_EQ(Frames(object, 4 * 8), (std::vector<int>{4, 5, 6}));

    struct Case
    {
        int frameWhenDestroyed;
        int jumpsTo;
    };
    // The first, a middle and the last intact frame all switch to frame 4 on destruction, not to
    // an offset within the loop.
    for (const Case c : {Case{2, 4}, Case{0, 4}, Case{3, 4}})
    {
        Destructible* other = NewObject(0.0f, 0.0f);
        // Updates a fresh object until it shows the wanted frame; for frame 0 the body never runs.
        while (other->*DestructibleFields::frame != c.frameWhenDestroyed)
            other->Update(*Game::GetInstance());
        other->CollisionResponse(*Game::GetInstance(), nullptr);
        EXPECT_EQ(other->*DestructibleFields::frame, c.jumpsTo) << c.frameWhenDestroyed;
    }
}

TEST_F(DestructibleTest, CollidesInScreenCornerCoordinatesUnlessDrawnAsASprite)
{
    m_level.SetLevelOffset(-40.0f);
    Destructible* object = NewObject(100.0f, 20.0f);
    GameRect probe;
    // The box runs from x 60 - 10 + 240 = 290 to 310 and y 20 - 12 + 160 = 168 to 192.
    struct Case
    {
        long left;
        long top;
        bool hit;
    };
    // Each probe is 8 by 8 from its left and top. The first touches the box's corner at 310, 192
    // and hits, so edges count. The second starts one past the right edge. The third ends at x
    // 288, short of 290. The fourth spans x 285 to 293 and y 160 to 168, meeting the box at y 168.
    const Case cases[] = {{310, 192, true}, {311, 192, false}, {280, 150, false}, {285, 160, true}};
    for (const Case& c : cases)
    {
        probe.Set(c.top, c.left, c.top + 8, c.left + 8);
        EXPECT_EQ(object->IsColliding(*Game::GetInstance(), &probe), c.hit) << c.left << " " << c.top;
    }
    // After the probes the stored rectangle holds the box derived from position, level offset and
    // collision corners.
    const GameRect own = object->*DestructibleFields::rect;
    EXPECT_EQ(own.GetLeft(), 290);
    EXPECT_EQ(own.GetRight(), 310);
    EXPECT_FALSE(object->IsColliding(*Game::GetInstance(), nullptr));

    m_def.textureInfo.texture = nullptr;
    Destructible* sprite = NewObject(100.0f, 20.0f);
    probe.Set(150, 280, 200, 320);
    EXPECT_FALSE(sprite->IsColliding(*Game::GetInstance(), &probe));
}

TEST_F(DestructibleTest, GoesPastTheLeftEdgeUnlessRewinding)
{
    for (bool rewinding : {false, true})
    {
        // Set before the updates: while rewinding, an object past the edge still goes off screen
        // but is not marked for destruction.
        game_work.rewinding = rewinding;
        // The two positions lie 2 apart around the 64 margin the message names: the nearer stays
        // on screen, the farther leaves it.
        Destructible* near = NewObject(-303.0f, 0.0f);
        Destructible* far = NewObject(-305.0f, 0.0f);
        near->Update(*Game::GetInstance());
        far->Update(*Game::GetInstance());
        EXPECT_TRUE(near->IsOnScreen()) << "within 64 of the edge";
        EXPECT_FALSE(near->ShouldDestroy());
        EXPECT_FALSE(far->IsOnScreen());
        EXPECT_EQ(far->ShouldDestroy(), !rewinding);
    }
}

TEST_F(DestructibleTest, TheRecordRestoresFrameLifeTimerSectorAndFlips)
{
    // Read when the object is placed; after loading it shows as a flip of (-1, 1).
    m_def.xFlip = true;
    Destructible* object = NewObject(30.0f, -50.0f, 6);
    DestructibleTestShot small(1);
    // One update and a shot of 1 move the frame timer and life off their fresh values, so
    // restoring them is visible.
    object->Update(*Game::GetInstance());
    object->CollisionResponse(*Game::GetInstance(), &small);
    ASSERT_TRUE(SpriteTest::SaveRecord("destructible.dat", *object));
    std::ifstream in(SpriteTest::Folder() + "/cache/destructible.dat", std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The record is a fixed 64 bytes; the single bytes checked below hold the values their
    // messages name.
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[2], 2) << "life";
    EXPECT_EQ(bytes[3], 3) << "max life";
    EXPECT_EQ(bytes[5], 2) << "layer";
    EXPECT_EQ(bytes[6], 6) << "sector";

    // Created empty through the manager with the same type 7, so every restored field comes from
    // the record.
    Destructible* loaded = static_cast<Destructible*>(ActorManager::Instance()->Create(7));
    ASSERT_TRUE(SpriteTest::LoadRecord("destructible.dat", *loaded));
    EXPECT_EQ(loaded->*DestructibleFields::life, 2);
    EXPECT_EQ(loaded->*DestructibleFields::frame, object->*DestructibleFields::frame);
    EXPECT_FLOAT_EQ(loaded->*DestructibleFields::frameTimer, object->*DestructibleFields::frameTimer);
    EXPECT_EQ(loaded->*DestructibleFields::sector, 6);
    EXPECT_EQ(loaded->*DestructibleFields::flip, _Vector2<float>(-1.0f, 1.0f));
    EXPECT_EQ(loaded->GetPosition(), _Vector2<float>(30.0f, -50.0f));

    std::vector<u8> shortRecord(bytes.begin(), bytes.begin() + 63);
    // One byte short of 64: the load fails and leaves life at the 2 restored before.
    SpriteTest::WriteRecordBytes("destructible_short.dat", shortRecord, shortRecord.size());
    EXPECT_FALSE(SpriteTest::LoadRecord("destructible_short.dat", *loaded));
    EXPECT_EQ(loaded->*DestructibleFields::life, 2);
}
