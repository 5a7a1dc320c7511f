// The tumbleweed: its start, roll and hops, the knocks of the character, the dog and shots,
// the burn by hazards and flames with its flare and statistic, the screen bounds, the
// drawing by depth band, the visor's box and the 40-byte record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Scientists/TumbleWeed.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Exposes TumbleWeed's protected fields so tests can set up a state and read the result;
    // Killed reads m_killed.
    class TumbleWeedProbe : public TumbleWeed
    {
    public:
        using TumbleWeed::m_burnTimer;
        using TumbleWeed::m_emitter;
        using TumbleWeed::m_groundY;
        using TumbleWeed::m_layer;
        using TumbleWeed::m_onScreen;
        using TumbleWeed::m_push;
        using TumbleWeed::m_rotation;
        using TumbleWeed::m_velocity;
        bool Killed() const { return m_killed; }
    };

    // A player whose pet dog pointer a test can set. The destructor clears it before the base
    // parts are destroyed, so a dog adopted by the actor manager is not reached through the
    // player.
    class TumbleWeedTestPlayer : public SceneFlyer
    {
    public:
        using Player::m_petDog;
        ~TumbleWeedTestPlayer() override { m_petDog = nullptr; }
    };

    class TumbleWeedTest : public ::testing::Test
    {
    protected:
        // The weed texture is registered at 32 by 30 and the shadow at 64 by 32 before
        // LoadContent. The draw and visor tests rely on those sizes.
        void SetUp() override
        {
            m_weed = SpriteTest::RegisterTexture("textures/powerups/ghosttown/tumbleweed.tex", 32, 30);
            m_shadow = SpriteTest::RegisterTexture("textures/effect_shadow.tex", 64, 32);
            TumbleWeed::LoadContent();
            // Every effect a tone of its own number, so a test can tell which were started.
            delete game_work.pSound;
            game_work.pSound = new GameSound(SpriteTest::NumberedSoundTable());
            // Both values are changed by some tests and restored in TearDown.
            m_savedFast = game_work.fastHardware;
            m_savedSpeed = Settings::CURRENT_LEVEL_VELOCITY;
            // Far from every weed unless a test puts it close.
            m_player.Put(_Vector2<float>(-1000.0f, 200.0f));
            game_work.pPlayer = &m_player;
        }
        void TearDown() override
        {
            // Actors are cleared before the weed content is unloaded.
            ActorManager::Instance()->Clear();
            TumbleWeed::UnloadContent();
            game_work.fastHardware = m_savedFast;
            Settings::CURRENT_LEVEL_VELOCITY = m_savedSpeed;
            game_work.pPlayer = nullptr;
        }

        // Adopts a weed into the actor manager, sets its x with y 0, and runs Init. Init then sets
        // y to the floor value of -120 and draws speed, floor and band, as the first test checks.
        TumbleWeedProbe* NewWeed(float x)
        {
            TumbleWeedProbe* w = static_cast<TumbleWeedProbe*>(ActorManager::Instance()->Adopt(new TumbleWeedProbe()));
            w->SetPosition(_Vector2<float>(x, 0.0f));
            w->Init(nullptr);
            return w;
        }

        // A weed resting on its floor at rest, not hopping, shown on screen.
        TumbleWeedProbe* RestingWeed(float x)
        {
            TumbleWeedProbe* w = NewWeed(x);
            w->m_velocity = _Vector2<float>(0.0f, 0.0f);
            w->m_groundY = -120.0f;
            w->SetPosition(_Vector2<float>(x, -100.0f));
            w->m_onScreen = true;
            return w;
        }

        // Runs one Update against the game instance; one call is one frame.
        static void Frame(TumbleWeed& w) { w.Update(*Game::GetInstance()); }

        // Copies the batch's quad entries for one layer into a vector, so a test can count and
        // index them.
        static std::vector<const QuadBatchEntry*> Quads(int layer)
        {
            std::vector<const QuadBatchEntry*> found;
            const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(layer);
            for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it.Okay(); ++it)
                found.push_back(*it);
            return found;
        }

        ActorScene m_scene;
        Ombrel::Texture2DPtr m_weed;
        Ombrel::Texture2DPtr m_shadow;
        TumbleWeedTestPlayer m_player;
        u8 m_savedFast = 0;
        float m_savedSpeed = 0.0f;
    };
}

// For each seed the expected draws are taken first, then the generator is reseeded so Init makes
// the same draws. One real sets the speed 0.25 + 1.25r, in 0.25 to 1.5. One int31 mod 12 gives b.
// The floor is -120 - b and the band is b / 4; for example, b = 7 gives floor -127 and band 1.
TEST_F(TumbleWeedTest, InitDrawsSpeedThenFloorAndBandFromOneDraw)
{
    for (unsigned long seed : {1ul, 7ul, 4242ul, 99991ul})
    {
        mt.init_genrand(seed);
        const float r = static_cast<float>(mt.genrand_real1());
        const long b = static_cast<long>(mt.genrand_int31() % 12);
        mt.init_genrand(seed);
        TumbleWeedProbe* w = NewWeed(37.0f);
        EXPECT_FLOAT_EQ(w->GetPosition().x, 37.0f) << "the creator's x stays";
        EXPECT_FLOAT_EQ(w->GetPosition().y, -120.0f);
        EXPECT_FLOAT_EQ(w->m_velocity.x, 0.25f + 1.25f * r) << seed;
        EXPECT_FLOAT_EQ(w->m_velocity.y, 0.0f);
        EXPECT_FLOAT_EQ(w->m_groundY, -120.0f - static_cast<float>(b)) << seed;
        EXPECT_EQ(w->m_layer, b / 4) << seed;
        EXPECT_FLOAT_EQ(w->m_burnTimer, 0.0f);
    }
}

// A roll speed of 1 moves x by 1 and turns the weed by -2 degrees. Vertical speed then picks up
// -0.05 in one frame.
TEST_F(TumbleWeedTest, ItRollsBackwardsAndHopsOffItsFloor)
{
    TumbleWeedProbe* w = RestingWeed(0.0f);
    w->m_velocity = _Vector2<float>(1.0f, 0.0f);
    Frame(*w);
    EXPECT_FLOAT_EQ(w->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(w->m_rotation, -2.0f) << "two degrees of roll per unit";
    EXPECT_FLOAT_EQ(w->m_velocity.y, -0.05f);

    // Falling to the floor it lands there and hops up again.
    w->SetPosition(_Vector2<float>(0.0f, -119.0f));
    w->m_velocity.y = -2.0f;
    Frame(*w);
    EXPECT_FLOAT_EQ(w->GetPosition().y, -120.0f);
    EXPECT_GE(w->m_velocity.y, 0.1f);
    EXPECT_LE(w->m_velocity.y, 1.5f);
}

TEST_F(TumbleWeedTest, HazardsAndFlamesBurnItOnceAndCountIt)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    const Ombrel::Texture2DPtr dot = SpriteTest::RegisterTexture("particles/dot.tex", 32, 16);
    // A one-particle file whose emitter is named Tumbleweed_Flame, so the burn has an emitter to
    // start.
    SpriteTest::WriteAsset("particles/weed_unit.xml",
                           "<particle_file><body><particleTemplate name='dot' useDepth='5'><texture name='dot'/>"
                           "<life>60</life></particleTemplate><emitter name='Tumbleweed_Flame'><life>0</life>"
                           "<particleSet name='dot'><time start='0' stop='0'/><particleNumber init='1' perSec='10'/>"
                           "</particleSet></emitter></body></particle_file>");
    ASSERT_TRUE(particles->LoadFile("particles", "particles/weed_unit.xml", nullptr));
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const u32 key = StatisticsManager::STATISTICS_TYPE_GADGETS_WEEDS;

    // Each of codes 3, 4, 5, 24 and 25 burns the weed. The burn timer is set to 1/30, the weed
    // statistic goes up by one, only effect 162 starts, and the emitter is placed at the weed's
    // position.
    for (long burner : {3l, 4l, 5l, 24l, 25l})
    {
        // Drains the started effects first, so only this hit's effects are compared.
        SpriteTest::GameParts::TakeStartedEffects();
        const u32 before = stats->GetValue(key);
        const int running = particles->GetEmittersRunning();
        TumbleWeedProbe* w = RestingWeed(10.0f);
        SupportActor hazard(burner);
        w->CollisionResponse(*Game::GetInstance(), &hazard);
        EXPECT_FLOAT_EQ(w->m_burnTimer, 0.033333335f) << burner;
        EXPECT_EQ(stats->GetValue(key) - before, 1u) << burner;
        EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{162}) << burner;
        ASSERT_NE(w->m_emitter, nullptr) << burner;
        EXPECT_EQ(w->m_emitter->m_position, w->GetPosition());

        // A second hit while it burns changes nothing.
        w->CollisionResponse(*Game::GetInstance(), &hazard);
        EXPECT_EQ(stats->GetValue(key) - before, 1u) << burner;
        EXPECT_TRUE(SpriteTest::GameParts::TakeStartedEffects().empty());

        // Hidden from the next update and gone once 1/30 s has run down.
        Frame(*w);
        EXPECT_FALSE(w->IsOnScreen());
        EXPECT_FALSE(w->Killed());
        Frame(*w);
        EXPECT_TRUE(w->Killed()) << burner;
        EXPECT_EQ(particles->GetEmittersRunning(), running + 1);
        ActorManager::Instance()->Clear();
        EXPECT_EQ(particles->GetEmittersRunning(), running) << "deleting the weed ends its flare";
    }

    // The flare's release clears the weed's hold on it, so its deletion leaves others alone.
    TumbleWeedProbe* w = RestingWeed(10.0f);
    SupportActor laser(4);
    w->CollisionResponse(*Game::GetInstance(), &laser);
    ASSERT_NE(w->m_emitter, nullptr);
    particles->ClearEmitter(w->m_emitter, true);
    EXPECT_EQ(w->m_emitter, nullptr);

    // The particle manager is emptied and destroyed and the file removed, so later tests start
    // without them.
    particles->ClearEmitters();
    particles->Destroy();
    SpriteTest::RemoveAsset("particles/weed_unit.xml");
}

// A null actor and codes 0, 1, 12, 13, 26, 29 and 35 neither burn nor push the weed, and the
// statistic stays unchanged.
TEST_F(TumbleWeedTest, OtherActorsAndCodesAbove25LeaveItAlone)
{
    const u32 before = StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_WEEDS);
    TumbleWeedProbe* w = RestingWeed(10.0f);
    w->CollisionResponse(*Game::GetInstance(), nullptr);
    for (long type : {0l, 1l, 12l, 13l, 26l, 29l, 35l})
    {
        SupportActor other(type);
        other.SetPosition(_Vector2<float>(0.0f, -100.0f));
        w->CollisionResponse(*Game::GetInstance(), &other);
        EXPECT_FLOAT_EQ(w->m_burnTimer, 0.0f) << type;
        EXPECT_EQ(w->m_push, _Vector2<float>(0.0f, 0.0f)) << type;
    }
    EXPECT_EQ(StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_WEEDS), before);
}

TEST_F(TumbleWeedTest, AShotKnocksItDownAndTheFloorSendsItBackUpWithLessPush)
{
    struct Case
    {
        float shotX;
        float sign;
    };
    // Code 2 is a shot. From the left at -14 (24 away) it pushes right; from the right at 58 (48
    // away) it pushes left. The push is scaled by distance / 24 and points down between -3.5 and
    // -5.
    for (const Case c : {Case{-14.0f, 1.0f}, Case{58.0f, -1.0f}})
    {
        TumbleWeedProbe* w = RestingWeed(10.0f);
        SupportActor shot(2);
        shot.SetPosition(_Vector2<float>(c.shotX, -100.0f));
        w->CollisionResponse(*Game::GetInstance(), &shot);
        // |rel| = 24 or 48: f = 1 or 2, so at most 2 or 4 sideways.
        const float f = std::fabs(10.0f - c.shotX) / 24.0f;
        EXPECT_GE(w->m_push.x * c.sign, 0.0f) << c.shotX;
        EXPECT_LE(w->m_push.x * c.sign, 2.0f * f) << c.shotX;
        EXPECT_LE(w->m_push.y, -3.5f);
        EXPECT_GE(w->m_push.y, -5.0f);

        // On the floor the push bounces upward at 0.4 of its damped value. For example, a push of
        // -4 is damped to -3.8 and comes back as 1.52.
        w->SetPosition(_Vector2<float>(w->GetPosition().x, -120.0f));
        const float pushedDown = w->m_push.y * 0.95f;
        Frame(*w);
        EXPECT_FLOAT_EQ(w->GetPosition().y, -120.0f);
        EXPECT_NEAR(w->m_push.y, -0.4f * pushedDown, 1e-4f) << "0.4 of the push, upwards";
    }
}

TEST_F(TumbleWeedTest, TheCharacterKnocksItAwayWithTheLevelSpeedOnlyFromBehind)
{
    Settings::CURRENT_LEVEL_VELOCITY = 600.0f;
    m_scene.level.SetVelocityModifier(1.0f);
    // The level speed per frame is (modifiers + 600) / 60; with no modifiers that is 10.
    const float levelSpeed =
        (m_scene.level.LevelSpeedModifiers() + Settings::CURRENT_LEVEL_VELOCITY) * 0.016666668f;
    struct Case
    {
        float playerX;
        float least, most;
    };
    // From the left the weed also gets the level's speed; from the right only 0 to 2 leftwards.
    for (const Case c : {Case{0.0f, levelSpeed, levelSpeed + 2.0f}, Case{20.0f, -2.0f, 0.0f}})
    {
        TumbleWeedProbe* w = RestingWeed(10.0f);
        w->SetPosition(_Vector2<float>(10.0f, -110.0f));
        m_player.Put(_Vector2<float>(c.playerX, -110.0f));
        Frame(*w);
        EXPECT_GE(w->m_push.x, c.least) << c.playerX;
        EXPECT_LE(w->m_push.x, c.most) << c.playerX;
        EXPECT_GE(w->m_push.y, 3.5f);
        EXPECT_LE(w->m_push.y, 5.0f);
        ActorManager::Instance()->Clear();
    }
}

// The dog sits on the weed, yet the weed gets a vertical push only when fastHardware is 1.
TEST_F(TumbleWeedTest, TheDogTouchesWeedsOnlyOnFastHardware)
{
    RobotDog* dog = static_cast<RobotDog*>(ActorManager::Instance()->Adopt(new RobotDog()));
    dog->SetPosition(_Vector2<float>(10.0f, -110.0f));
    m_player.m_petDog = dog;
    for (u8 fast : {u8(0), u8(1)})
    {
        game_work.fastHardware = fast;
        TumbleWeedProbe* w = RestingWeed(10.0f);
        w->SetPosition(_Vector2<float>(10.0f, -110.0f));
        Frame(*w);
        EXPECT_EQ(w->m_push.y != 0.0f, fast != 0) << int(fast);
    }
    // Cleared before TearDown's Clear deletes the dog, so the player holds no deleted pointer.
    m_player.m_petDog = nullptr;
}

TEST_F(TumbleWeedTest, OffTheRightItIsHiddenOffTheLeftItIsGone)
{
    struct Case
    {
        float x;
        bool onScreen, killed;
    };
    // Up to 303 either side the weed stays shown. At 306 to the right it is hidden but kept; at
    // -306 to the left it is killed.
    const Case cases[] = {{0.0f, true, false}, {303.0f, true, false},   {-303.0f, true, false},
                          {306.0f, false, false}, {-306.0f, false, true}};
    for (const Case& c : cases)
    {
        TumbleWeedProbe* w = RestingWeed(c.x);
        w->m_velocity = _Vector2<float>(0.0f, 0.0f);
        w->SetPosition(_Vector2<float>(c.x - 0.0f, -100.0f));
        Frame(*w);
        EXPECT_EQ(w->IsOnScreen(), c.onScreen) << c.x;
        EXPECT_EQ(w->Killed(), c.killed) << c.x;
    }
}

TEST_F(TumbleWeedTest, LowerFloorsDrawHigherAndBrighterOverAShadow)
{
    struct Case
    {
        s32 layer;
        unsigned char grey;
    };
    // Bands 0, 1 and 2 draw on batch layers 9, 10 and 11, in greys 16 apart: 207, 223 and 239.
    for (const Case c : {Case{0, 207}, Case{1, 223}, Case{2, 239}})
    {
        game_work.pBatch->Begin();
        TumbleWeedProbe* w = RestingWeed(40.0f);
        w->m_layer = c.layer;
        w->m_groundY = -125.0f;
        w->m_rotation = 33.0f;
        w->Draw(*Game::GetInstance());
        const std::vector<const QuadBatchEntry*> body = Quads(9 + c.layer);
        ASSERT_EQ(body.size(), 1u) << c.layer;
        EXPECT_EQ(body[0]->colour, Colour(c.grey, c.grey, c.grey, 255)) << c.layer;
        EXPECT_EQ(body[0]->scale, _Vector2<float>(32.0f, 30.0f));
        EXPECT_FLOAT_EQ(body[0]->rotation, 33.0f);
        EXPECT_EQ(body[0]->position, _Vector2<float>(40.0f, -100.0f));

        const std::vector<const QuadBatchEntry*> shadow = Quads(8);
        ASSERT_EQ(shadow.size(), 1u);
        // The shadow sits half the weed's height under its floor, shrinking with the height.
        const float s = 24.5f - 0.09607843f * (-100.0f - (-125.0f - 15.0f));
        EXPECT_FLOAT_EQ(shadow[0]->position.y, -140.0f + s / 4.0f);
        EXPECT_FLOAT_EQ(shadow[0]->scale.x, s);
        EXPECT_EQ(shadow[0]->colour, Colour(255, 255, 255, 104));
    }

    game_work.pBatch->Begin();
    // A weed off screen adds no shadow quad.
    TumbleWeedProbe* hidden = RestingWeed(40.0f);
    hidden->m_onScreen = false;
    hidden->Draw(*Game::GetInstance());
    EXPECT_TRUE(Quads(8).empty());
}

TEST_F(TumbleWeedTest, TheVisorBoxIsTheTextureAndAMarginAndTheFlamesBoxIs24)
{
    TumbleWeedProbe* w = RestingWeed(50.0f);
    Ombrel::OmbrelRectangleT<float> r;
    w->GetHUDRect(r);
    Ombrel::OmbrelRectangleT<float> expected;
    // Half-width 19 is half the 32-wide texture plus 3, and half-height 18 is half the 30-high
    // texture plus 3, centred on the weed at 50, -100.
    expected.Set(50.0f - 19.0f, -100.0f + 18.0f, 50.0f + 19.0f, -100.0f - 18.0f);
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.bottom, expected.bottom);

    // The flames measure from the bottom-left corner of the screen.
    GameRect inside;
    inside.Set(60 - 1, 290 - 1, 60 + 1, 290 + 1);
    GameRect beside;
    beside.Set(60 - 1, 320, 60 + 1, 322);
    EXPECT_TRUE(w->IsColliding(*Game::GetInstance(), &inside));
    EXPECT_FALSE(w->IsColliding(*Game::GetInstance(), &beside));
    EXPECT_FALSE(w->IsColliding(*Game::GetInstance(), nullptr));
}

namespace
{
    // Reads a whole file from the cache folder; a missing file yields an empty vector.
    std::vector<u8> TumbleWeedBytes(const std::string& name)
    {
        std::ifstream in(SpriteTest::Folder() + "/cache/" + name, std::ios::binary);
        return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
}

// The record is 40 bytes, with the floor as a float at byte 28 and the band as s32 at byte 32;
// memcpy reads them without alignment concerns. Loading restores position, speeds, push, rotation,
// floor and band, but brings the burn timer back as 0 with no emitter.
TEST_F(TumbleWeedTest, TheRecordIs40BytesAndABurningWeedComesBackUnburnt)
{
    TumbleWeedProbe saved;
    saved.Init(nullptr);
    saved.SetPosition(_Vector2<float>(123.5f, -110.25f));
    saved.m_velocity = _Vector2<float>(1.25f, -0.5f);
    saved.m_push = _Vector2<float>(-2.0f, 3.75f);
    saved.m_rotation = -412.0f;
    saved.m_groundY = -129.0f;
    saved.m_layer = 2;
    saved.m_burnTimer = 0.02f;
    ASSERT_TRUE(SpriteTest::SaveRecord("weed.dat", saved));
    const std::vector<u8> bytes = TumbleWeedBytes("weed.dat");
    ASSERT_EQ(bytes.size(), 40u);
    s32 layer;
    std::memcpy(&layer, &bytes[32], 4);
    EXPECT_EQ(layer, 2);
    float ground;
    std::memcpy(&ground, &bytes[28], 4);
    EXPECT_FLOAT_EQ(ground, -129.0f);

    TumbleWeedProbe loaded;
    ASSERT_TRUE(SpriteTest::LoadRecord("weed.dat", loaded));
    EXPECT_EQ(loaded.GetPosition(), saved.GetPosition());
    EXPECT_EQ(loaded.m_velocity, saved.m_velocity);
    EXPECT_EQ(loaded.m_push, saved.m_push);
    EXPECT_FLOAT_EQ(loaded.m_rotation, -412.0f);
    EXPECT_FLOAT_EQ(loaded.m_groundY, -129.0f);
    EXPECT_EQ(loaded.m_layer, 2);
    EXPECT_FLOAT_EQ(loaded.m_burnTimer, 0.0f);
    EXPECT_EQ(loaded.m_emitter, nullptr);
}

// Records cut to 39 or 20 bytes, or with band -1, 3 or 0x7fffffff, are refused. The loaded weed's
// band stays 0, as constructed, so only bands 0 to 2 are accepted.
TEST_F(TumbleWeedTest, ARecordThatIsShortOrHasABandOutsideTheThreeIsRefused)
{
    TumbleWeedProbe saved;
    saved.Init(nullptr);
    saved.m_layer = 1;
    ASSERT_TRUE(SpriteTest::SaveRecord("weed.dat", saved));
    const std::vector<u8> good = TumbleWeedBytes("weed.dat");
    struct Damage
    {
        const char* what;
        size_t size;
        s32 layer;
    };
    const Damage cases[] = {{"short", 39, 1}, {"half", 20, 1}, {"band -1", 40, -1}, {"band 3", 40, 3},
                            {"band huge", 40, 0x7fffffff}};
    for (const Damage& d : cases)
    {
        std::vector<u8> bytes = good;
        // The band is patched into a copy of the good record before d.size bytes are written, so
        // the short cases keep the valid band 1.
        std::memcpy(&bytes[32], &d.layer, 4);
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("bad.dat", bytes, d.size));
        TumbleWeedProbe loaded;
        EXPECT_FALSE(SpriteTest::LoadRecord("bad.dat", loaded)) << d.what;
        EXPECT_EQ(loaded.m_layer, 0) << d.what << ": left as constructed";
    }
}
