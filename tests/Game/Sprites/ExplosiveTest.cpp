// The falling explosive: it hangs while the shared flash plays, falls from the frame the flash
// ends, explodes once on the floor (sound by kind, an orange shockwave, the player blasted),
// draws flash, body or explosion by phase, and keeps a 56-byte record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Sprites/EMPEffect.h"
#include "Game/Sprites/Explosive.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Matches the four cells of the flash animation written in SetUp.
    const int EXPLOSIVE_FLASH_FRAMES = 4;

    // Exposes the player's velocity so tests can zero it before a blast and read what the blast
    // set.
    class ExplosivePlayer : public Player
    {
    public:
        using Player::m_velocity;
    };

    class ExplosiveTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            ActorManager::Instance()->Clear();
            // The six values TearDown puts back.
            m_saved = {game_work.frameTime, game_work.pLevel, game_work.pPlayer, game_work.screenSize,
                       Settings::CURRENT_LEVEL_VELOCITY, Settings::EXPLODE_VELOCITY_Y};
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = &m_level;
            // A blast sets the player's upward velocity to (strength + 1) times this value, so 2
            // gives 4 for kind 1 and 8 for the nuke.
            Settings::EXPLODE_VELOCITY_Y = 2.0f;
            m_player.reset(new ExplosivePlayer());
            // The explosive is placed relative to the player: 15 to its left, in level
            // coordinates.
            m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
            game_work.pPlayer = m_player.get();
            // The body textures' sizes reappear as the drawn body's scale, e.g. 32 x 48 for the
            // nuke.
            Explosive::m_dynamiteTexture = SpriteTest::RegisterTexture("textures/explosive/dynamite.tex", 16, 32);
            Explosive::m_bombTexture = SpriteTest::RegisterTexture("textures/explosive/bomb.tex", 32, 32);
            Explosive::m_nukeTexture = SpriteTest::RegisterTexture("textures/explosive/nuke.tex", 32, 48);
            EMPEffect::m_texture = SpriteTest::RegisterTexture("textures/explosive/ring.tex", 64, 64);
            EMPEffect::m_orangeTexture = SpriteTest::RegisterTexture("textures/explosive/orange.tex", 64, 64);
            m_flashSheet = SpriteTest::RegisterTexture("textures/explosive/flash.tex", 64, 16);
            m_explosionSheet = SpriteTest::RegisterTexture("textures/explosive/boom.tex", 32, 16);
            // One frame of 1/60 s per cell: the flash for four updates, the explosion two.
            SpriteTest::WriteAsset("textures/explosive/flash.xml",
                                   "<sprite><texture filename='textures/explosive/flash.tex'><frames x='4' y='1'/>"
                                   "</texture><animation name='flash' animSpeed='1' frames='1,2,3,4'/></sprite>");
            SpriteTest::WriteAsset("textures/explosive/boom.xml",
                                   "<sprite><texture filename='textures/explosive/boom.tex'><frames x='2' y='1'/>"
                                   "</texture><animation name='boom' animSpeed='1' frames='1,2'/></sprite>");
            // The flash and explosion animations are static and shared by all explosives.
            Explosive::m_flash.Init("textures/explosive/flash.xml", 12);
            Explosive::m_explosion.Init("textures/explosive/boom.xml", 12);
            // Shared by every explosive: an earlier test's may still play.
            Explosive::m_flash.StopAnimation();
            Explosive::m_explosion.StopAnimation();
            // Drains the sounds started during setup so each test sees only its own.
            SpriteTest::GameParts::TakeStartedEffects();
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            // Paired with the texture registrations in SetUp.
            Explosive::UnloadContent();
            EMPEffect::UnloadContent();
            m_player.reset();
            game_work.frameTime = m_saved.frameTime;
            game_work.pLevel = m_saved.pLevel;
            game_work.pPlayer = m_saved.pPlayer;
            game_work.screenSize = m_saved.screenSize;
            Settings::CURRENT_LEVEL_VELOCITY = m_saved.velocity;
            Settings::EXPLODE_VELOCITY_Y = m_saved.explodeY;
        }

        // An explosive of the manager, initialised with the kind (none: no template).
        Explosive* Make(int kind)
        {
            // Made through the manager, so it is updated with the rest, counted by Count(20) and
            // removed by Clear.
            Explosive* e = static_cast<Explosive*>(ActorManager::Instance()->Create(20));
            ActorTemplate t;
            t.value = kind;
            // A negative kind passes no template at all.
            e->Init(kind < 0 ? nullptr : &t);
            return e;
        }

        // Updates until the shockwave appears; the number of updates, 0 past the limit.
        int UpdatesUntilShockwave(Explosive& e, int limit)
        {
            // n counts from 1, so the result includes the update that made the shockwave.
            for (int n = 1; n <= limit; ++n)
            {
                e.Update(*Game::GetInstance());
                // Any type 17 actor in the manager is what this helper takes as the shockwave.
                if (ActorManager::Instance()->Count(17) > 0)
                    return n;
            }
            return 0;
        }

        // Like the EMP tests' helper, but for any layer: 12 for the flash and explosion, 8 for the
        // body and 14 for the ring.
        static std::vector<QuadBatchEntry> Queued(Actor& actor, int layer)
        {
            game_work.pBatch->Begin();
            actor.Draw(*Game::GetInstance());
            std::vector<QuadBatchEntry> quads;
            const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(layer);
            for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
                quads.push_back(**it);
            return quads;
        }

        struct Saved
        {
            float frameTime;
            Level* pLevel;
            Player* pPlayer;
            _Vector2<float> screenSize;
            float velocity, explodeY;
        };

        // The numbered sound table lets TakeStartedEffects report sounds by number.
        SpriteTest::GameParts m_parts{SpriteTest::NumberedSoundTable()};
        Saved m_saved = {};
        Level m_level;
        std::unique_ptr<ExplosivePlayer> m_player;
        Ombrel::Texture2DPtr m_flashSheet, m_explosionSheet;
    };
}

TEST_F(ExplosiveTest, ItHangsWhileTheFlashPlaysThenFallsToTheFloorIn62Frames)
{
    m_level.SetOffset(_Vector2<float>(-40.0f, 0.0f));
    Explosive& e = *Make(Explosive::KIND_BOMB);
    // Beside the body, level-relative, half-way up the screen.
    EXPECT_FLOAT_EQ(e.GetPosition().x, -150.0f - 15.0f + 40.0f);
    EXPECT_FLOAT_EQ(e.GetPosition().y, 0.0f);
    // Sound 119 starts at Init.
    EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{119});

    // The flash's last update ends it (one more than its cells).
    for (int frame = 1; frame <= EXPLOSIVE_FLASH_FRAMES; ++frame)
    {
        e.Update(*Game::GetInstance());
        // Each of the four updates leaves the flash running and the explosive where it is.
        ASSERT_TRUE(Explosive::m_flash.IsAnimating()) << frame;
        EXPECT_FLOAT_EQ(e.GetPosition().y, 0.0f) << frame;
        EXPECT_TRUE(SpriteTest::GameParts::TakeStartedEffects().empty()) << frame;
    }
    // The flash ends: sound 117 and the first step of the fall in the same update.
    e.Update(*Game::GetInstance());
    EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{117});
    // The first fall step is 3.75 x 1/60 = 0.0625, and each further step moves 0.0625 more than
    // the one before.
    EXPECT_NEAR(e.GetPosition().y, -0.0625f, 1e-5f);
    // y = -0.0625 n (n + 1) / 2 after n steps: the floor at -120 is reached by the 62nd.
    int steps = 1;
    // Stops at the first shockwave, capped at 200 updates.
    while (ActorManager::Instance()->Count(17) == 0 && steps < 200)
    {
        const float y = e.GetPosition().y;
        EXPECT_NEAR(y, -0.0625f * steps * (steps + 1) / 2.0f, 1e-3f) << steps;
        e.Update(*Game::GetInstance());
        ++steps;
    }
    // After 61 steps y is -0.0625 x 61 x 62 / 2 = -118.2, still above -120. The 62nd step reaches
    // -122.1 and explodes.
    EXPECT_EQ(steps, 62);
    // The spin runs at -240 degrees a second, so 62 steps give -248.
    EXPECT_NEAR(e.Spin(), -240.0f * steps / 60.0f, 1e-2f);
}

TEST_F(ExplosiveTest, TheFlashTurnsSixDegreesAFrameWhateverTheFrameTimeWhileTheFallFollowsIt)
{
    // Half-length frames.
    game_work.frameTime = 1.0f / 120.0f;
    Explosive& e = *Make(Explosive::KIND_DYNAMITE);
    // Half-length frames: the flash's cells last twice as many updates.
    int updates = 0;
    while (Explosive::m_flash.IsAnimating() && updates < 50)
    {
        e.Update(*Game::GetInstance());
        ++updates;
    }
    EXPECT_GE(updates, 2 * EXPLOSIVE_FLASH_FRAMES);
    // Six degrees per update at any frame time: the flash turns by updates, not by seconds.
    EXPECT_FLOAT_EQ(e.FlashRotation(), -6.0f * updates);
    // The first fall step is the frame time's share.
    EXPECT_NEAR(e.Velocity().y, -3.75f / 120.0f, 1e-6f);
    // -240 x 1/120 = -2 after one fall step.
    EXPECT_NEAR(e.Spin(), -2.0f, 1e-5f);
}

TEST_F(ExplosiveTest, EachKindLooksAndSoundsItsOwnAndBlastsThePlayerByItsNumber)
{
    struct Case
    {
        int kind;  // -1: no template
        Ombrel::Texture2DPtr* texture;
        int sound;
        // The expected blast strength: the kind itself, or 0 without a template.
        int strength;
    } const cases[] = {{-1, &Explosive::m_dynamiteTexture, 116, 0},
                       {1, &Explosive::m_dynamiteTexture, 116, 1},
                       {2, &Explosive::m_bombTexture, 115, 2},
                       {3, &Explosive::m_nukeTexture, 118, 3},
                       {7, &Explosive::m_dynamiteTexture, 116, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ActorManager::Instance()->Clear();
        // Zeroed so each case reads only its own blast.
        m_player->m_velocity = _Vector2<float>(0.0f, 0.0f);
        Explosive& e = *Make(c.kind);
        EXPECT_EQ(e.Texture().GetPtr(), c.texture->GetPtr());
        ASSERT_GT(UpdatesUntilShockwave(e, 200), 0);
        std::vector<int> started = SpriteTest::GameParts::TakeStartedEffects();
        // Exactly once: a second explosion would start the sound again.
        EXPECT_EQ(std::count(started.begin(), started.end(), c.sound), 1);
        EXPECT_EQ(m_player->State(), Player::STATE_DEATH_BOUNCE);
        // For the nuke, e.g., (3 + 1) x 2 = 8.
        EXPECT_FLOAT_EQ(m_player->m_velocity.y, (c.strength + 1) * Settings::EXPLODE_VELOCITY_Y);
    }
}

TEST_F(ExplosiveTest, ItExplodesOnceIntoAnOrangeShockwaveThatClearsNothingByDistance)
{
    m_level.SetOffset(_Vector2<float>(-40.0f, 0.0f));
    Explosive& e = *Make(Explosive::KIND_NUKE);
    ASSERT_GT(UpdatesUntilShockwave(e, 200), 0);
    EMPEffect* wave = static_cast<EMPEffect*>(ActorManager::Instance()->GetActor(17, 0, nullptr));
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->GetPosition().x, e.GetPosition().x);
    EXPECT_FLOAT_EQ(wave->GetPosition().y, e.GetPosition().y);
    // No clearing front: it starts full.
    EXPECT_FLOAT_EQ(wave->FirstRingSize(), 2.5f * 480.0f);
    // With no front the second ring has no delay, so one update is enough for it to draw.
    wave->Update(*Game::GetInstance());
    std::vector<QuadBatchEntry> ring = Queued(*wave, 14);
    ASSERT_FALSE(ring.empty());
    EXPECT_EQ(ring[0].texture, EMPEffect::m_orangeTexture.GetPtr());

    // The explosion plays out; nothing explodes again meanwhile, and then the explosive goes.
    m_player->m_velocity = _Vector2<float>(0.0f, 0.0f);
    EXPECT_GT(SpriteTest::UpdatesUntilKilled(e, 10), 0);
    EXPECT_FALSE(e.IsOnScreen());
    // Still the one shockwave, and the zero velocity shows there was no second blast.
    EXPECT_EQ(ActorManager::Instance()->Count(17), 1);
    EXPECT_FLOAT_EQ(m_player->m_velocity.y, 0.0f);
}

TEST_F(ExplosiveTest, WithoutAnExplosionAnimationItStillExplodesOnlyOnce)
{
    // With the explosion animation gone, the explosive must still be removed and explode only
    // once.
    Explosive::m_explosion.Destroy();
    Make(Explosive::KIND_BOMB);
    ActorManager* actors = ActorManager::Instance();
    int updates = 0;
    while (actors->Count(17) == 0 && updates < 200)
    {
        // Updated through the manager, so the explosive's removal shows in Count(20).
        actors->Update(*Game::GetInstance());
        ++updates;
    }
    ASSERT_EQ(actors->Count(17), 1);
    m_player->m_velocity = _Vector2<float>(0.0f, 0.0f);
    for (int i = 0; i < 5; ++i)
        actors->Update(*Game::GetInstance());
    EXPECT_EQ(actors->Count(20), 0);
    EXPECT_EQ(actors->Count(17), 1);
    EXPECT_FLOAT_EQ(m_player->m_velocity.y, 0.0f);
}

TEST_F(ExplosiveTest, ItDrawsTheFlashAndItsBodyThenOnlyTheExplosionThenNothing)
{
    m_level.SetOffset(_Vector2<float>(-40.0f, 0.0f));
    Explosive& e = *Make(Explosive::KIND_NUKE);
    // One update in, so the flash is playing.
    e.Update(*Game::GetInstance());
    std::vector<QuadBatchEntry> flash = Queued(e, 12);
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_EQ(flash[0].texture, Explosive::m_flash.GetCurrentTexture()->texture.GetPtr());
    std::vector<QuadBatchEntry> body = Queued(e, 8);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].texture, Explosive::m_nukeTexture.GetPtr());
    // The screen x is the level x plus the offset of -40.
    EXPECT_FLOAT_EQ(body[0].position.x, e.GetPosition().x - 40.0f);
    EXPECT_FLOAT_EQ(body[0].position.y, 0.0f);
    // The scale equals the nuke texture's size.
    EXPECT_FLOAT_EQ(body[0].scale.x, 32.0f);
    EXPECT_FLOAT_EQ(body[0].scale.y, 48.0f);

    ASSERT_GT(UpdatesUntilShockwave(e, 200), 0);
    // Once exploded, the body is no longer drawn; only the explosion on layer 12 is.
    EXPECT_TRUE(Queued(e, 8).empty());
    std::vector<QuadBatchEntry> boom = Queued(e, 12);
    ASSERT_EQ(boom.size(), 1u);
    EXPECT_EQ(boom[0].texture, Explosive::m_explosion.GetCurrentTexture()->texture.GetPtr());
    // Once the explosive is killed, nothing is drawn on either layer.
    SpriteTest::UpdatesUntilKilled(e, 10);
    EXPECT_TRUE(Queued(e, 12).empty());
    EXPECT_TRUE(Queued(e, 8).empty());
}

TEST_F(ExplosiveTest, TheRecordIs56BytesRestoresThePhaseAndRefusesAnUnknownKind)
{
    const std::string cache = SpriteTest::Folder() + "/cache/";
    Explosive& e = *Make(Explosive::KIND_BOMB);
    // Fourteen updates: the four of the flash, then ten fall steps, the first of them in the
    // update that ends the flash.
    for (int i = 0; i < EXPLOSIVE_FLASH_FRAMES + 10; ++i)
        e.Update(*Game::GetInstance());
    ASSERT_TRUE(SpriteTest::SaveRecord("explosive.dat", e));
    // The file must be exactly SAVE_RECORD_SIZE bytes.
    ASSERT_EQ(std::filesystem::file_size(cache + "explosive.dat"), Explosive::SAVE_RECORD_SIZE);

    // A restore in the middle of the fall, after the flash was started again elsewhere.
    Explosive::m_flash.PlayFirstAnim();
    std::unique_ptr<Explosive> restored(new Explosive());
    ASSERT_TRUE(SpriteTest::LoadRecord("explosive.dat", *restored));
    EXPECT_FALSE(Explosive::m_flash.IsAnimating());
    EXPECT_EQ(restored->Kind(), Explosive::KIND_BOMB);
    EXPECT_EQ(restored->Texture().GetPtr(), Explosive::m_bombTexture.GetPtr());
    EXPECT_FLOAT_EQ(restored->GetPosition().y, e.GetPosition().y);
    EXPECT_FLOAT_EQ(restored->Velocity().y, e.Velocity().y);
    EXPECT_FLOAT_EQ(restored->Spin(), e.Spin());
    const float before = restored->GetPosition().y;
    restored->Update(*Game::GetInstance());
    // The restored explosive keeps falling.
    EXPECT_LT(restored->GetPosition().y, before);

    // A kind past the nuke's, and a record cut short.
    std::vector<u8> bytes(Explosive::SAVE_RECORD_SIZE);
    {
        std::FILE* f = std::fopen((cache + "explosive.dat").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    }
    // Byte 32 + 20 holds the kind. 4 is one past the nuke's 3 and must be refused.
    bytes[32 + 20] = 4;
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("explosive.dat", bytes, bytes.size()));
    std::unique_ptr<Explosive> unknown(new Explosive());
    EXPECT_FALSE(SpriteTest::LoadRecord("explosive.dat", *unknown));
    bytes[32 + 20] = Explosive::KIND_NUKE;
    // The kind goes back to the nuke, but the record is written one byte short.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("explosive.dat", bytes, bytes.size() - 1));
    std::unique_ptr<Explosive> cut(new Explosive());
    EXPECT_FALSE(SpriteTest::LoadRecord("explosive.dat", *cut));
}
