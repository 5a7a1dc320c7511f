// The robot dog: the frame's state switch and its wrap and screen limit, the body box and
// the 244-byte save block with its refusals, the shadow and the fin's sheet cell and what an
// off-screen or hidden dog draws, the follow and chase steering, the run bob, the leap
// speeds, the choice of a scientist to chase and of a pickup to leap at, the bark's scare
// and the idle rules on and off the title.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Scientists/RobotDogTestSupport.h"
#include "tests/Game/Scientists/WorkerTestSupport.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/TextMutation.h"

namespace
{
    // Exposes the player's state and whistle effect, so the tests can set a death and watch the
    // whistle.
    class RobotDogTestPlayer : public SceneFlyer
    {
    public:
        using Player::m_state;
        using Player::m_whistleEffect;
    };

    // Saves the generator, the music setting and the level velocity, then restores them, because
    // the tests change all three. Each test starts with the player at (-100, -100), no title menu
    // and no dog coins.
    class RobotDogUnit : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_savedGenerator = mt;
            m_savedMusic = Settings::MUSIC_ENABLED;
            m_savedVelocity = Settings::CURRENT_LEVEL_VELOCITY;
            game_work.pPlayer = &m_player;
            game_work.pTitleMenu = nullptr;
            m_player.Put(_Vector2<float>(-100.0f, -100.0f));
            game_work.dogCoins = 0;
        }
        void TearDown() override
        {
            Settings::MUSIC_ENABLED = m_savedMusic;
            Settings::CURRENT_LEVEL_VELOCITY = m_savedVelocity;
            game_work.pPlayer = nullptr;
            game_work.pTitleMenu = nullptr;
            game_work.dogCoins = 0;
            // The tests reseed the game's generator: the tests after them see it as it was.
            mt = m_savedGenerator;
        }

        RobotDogProbe* NewDog()
        {
            // The actor manager adopts each dog, so tests never delete the dogs they make.
            RobotDogProbe* dog = static_cast<RobotDogProbe*>(ActorManager::Instance()->Adopt(new RobotDogProbe()));
            dog->Init(nullptr);
            return dog;
        }

        static WorkerProbe* NewWorker(float x, u8 state)
        {
            WorkerProbe* w = WorkerTest::Adopt(x, state);
            // Marked on screen, so the worker passes the dog's on-screen checks.
            w->m_onScreen = true;
            return w;
        }

        Actor* NewPickup(long type, _Vector2<float> at)
        {
            Actor* pickup = ActorManager::Instance()->Adopt(new SupportActor(type));
            pickup->SetPosition(at);
            return pickup;
        }

        // The next genrand_real1 of the game's generator at most p per cent, or above it.
        static void NextChance(bool pass, double p)
        {
            // Tries seeds from 1 upward until the first draw lands on the wanted side of p. It
            // then reseeds with that seed, so the dog's next draw is that same value. For example,
            // with pass true and p 10 it keeps the first seed whose draw times 100 is at most 10.
            for (unsigned long seed = 1;; ++seed)
            {
                mt.init_genrand(seed);
                const bool passes = mt.genrand_real1() * 100.0 <= p;
                if (passes == pass)
                {
                    mt.init_genrand(seed);
                    return;
                }
            }
        }

        void Frame(RobotDog& dog) { dog.Update(*Game::GetInstance()); }

        // The dog's block through a file of the cache folder.
        static std::vector<u8> Save(RobotDog& dog)
        {
            {
                // Writes through the game's File into the cache folder. The inner scope closes the
                // file before the raw bytes are read back.
                Ombrel::File out("dog.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                                 StringHash("cache"));
                EXPECT_TRUE(out.Open(nullptr));
                EXPECT_TRUE(dog.SaveState(&out));
                out.Close();
            }
            std::ifstream in(SpriteTest::Folder() + "/cache/dog.dat", std::ios::binary);
            return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        static bool Load(RobotDog& dog, const std::vector<u8>& bytes)
        {
            // Writes the bytes straight to disk and then reads them through the game's File. A
            // failed open skips LoadState, so it counts as a refusal.
            std::ofstream(SpriteTest::Folder() + "/cache/dog.dat", std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            Ombrel::File in("dog.dat", Ombrel::File::READ, StringHash("cache"));
            const bool loaded = in.Open(nullptr) && dog.LoadState(&in);
            in.Close();
            return loaded;
        }

        // The scene, the worker content and the dog content are members, so their loaded state
        // lasts for the whole test.
        ActorScene m_scene;
        WorkerTest::Content m_workers{WorkerTest::Tuning(WorkerTest::Row(0.0f))};
        RobotDogTest::Content m_content;
        RobotDogTestPlayer m_player;
        MersenneTwister m_savedGenerator{0};
        bool m_savedMusic = false;
        float m_savedVelocity = 0.0f;
    };
}

TEST_F(RobotDogUnit, TheFirstFrameEntersWaggingAndARequestWaitsForTheNextFrame)
{
    RobotDogProbe* dog = NewDog();
    // A new dog sits in state 0 with state 7 requested, and nothing is entered until the first
    // frame.
    EXPECT_EQ(dog->m_state, 0);
    EXPECT_EQ(dog->m_nextState, 7);
    Frame(*dog);
    EXPECT_EQ(dog->m_state, 7);
    // The switch records the state it left as the previous state.
    EXPECT_EQ(dog->m_prevState, 0);
    EXPECT_TRUE(RobotDog::m_sprite.IsPlayingAnim("idleWagTail"));
    // Off the title its Update, run in the same frame, asks to stand up: entered a frame later.
    EXPECT_EQ(dog->m_nextState, 8);
    EXPECT_TRUE(RobotDog::m_sprite.IsPlayingAnim("idleWagTail"));
    Frame(*dog);
    EXPECT_EQ(dog->m_state, 8);
    EXPECT_TRUE(RobotDog::m_sprite.IsPlayingAnim("standUp"));
    EXPECT_EQ(dog->m_nextState, 3) << "behind the character it turns to look back";

    // A request from outside waits for the next frame's switch.
    dog->RunOffScreen();
    EXPECT_EQ(dog->m_state, 8);
    Frame(*dog);
    EXPECT_EQ(dog->m_state, 16);
    EXPECT_FLOAT_EQ(dog->GetPosition().x, -250.0f) << "back in the title room";
}

TEST_F(RobotDogUnit, AnglesWrapBy361Once)
{
    const struct
    {
        float in, out;
    } cases[] = {{365.0f, 4.0f}, {-5.0f, 356.0f}, {360.0f, 360.0f}, {0.0f, 0.0f}, {800.0f, 439.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(RobotDog::WrapAngle(c.in), c.out) << c.in;
}

TEST_F(RobotDogUnit, TheDogIsOnScreenUpTo272UnitsFromTheCentre)
{
    // With the offset at -1000, level x is screen x plus 1000. Each position needs a frame before
    // IsOnScreen reflects it.
    m_scene.level.SetLevelOffset(-1000.0f);
    const struct
    {
        float screenX;
        bool on;
    } cases[] = {{272.0f, true}, {272.5f, false}, {-272.0f, true}, {-272.5f, false}, {0.0f, true}};
    RobotDogProbe* dog = NewDog();
    Frame(*dog);
    for (const auto& c : cases)
    {
        dog->SetPosition(_Vector2<float>(c.screenX + 1000.0f, -97.0f));
        Frame(*dog);
        EXPECT_EQ(dog->IsOnScreen(), c.on) << c.screenX;
    }
}

TEST_F(RobotDogUnit, TheBodyBoxIsTheSpriteCellAroundTheScreenPosition)
{
    m_scene.level.SetLevelOffset(-3.0f);
    RobotDogProbe* dog = NewDog();
    dog->SetPosition(_Vector2<float>(10.6f, -100.4f));
    GameRect box;
    dog->SetupPlayerRectangle(&box);
    // The cell is 32 x 32: left = int(10.6 - 16 - 3), upper = int(-100.4 + 16).
    EXPECT_EQ(box.GetLeft(), -8);
    EXPECT_EQ(box.GetRight(), 24);
    EXPECT_EQ(box.GetBottom(), -84);
    EXPECT_EQ(box.GetTop(), -116);
    dog->SetupPlayerRectangle(nullptr);

    Game& game = *Game::GetInstance();
    EXPECT_FALSE(dog->IsColliding(game, nullptr));
    GameRect touching;
    touching.Set(-84, 24, -60, 40);
    EXPECT_TRUE(dog->IsColliding(game, &touching)) << "edges touching count";
    GameRect apart;
    // Moving the rectangle one unit on each side breaks the contact.
    apart.Set(-83, 25, -60, 40);
    EXPECT_FALSE(dog->IsColliding(game, &apart));

    Ombrel::OmbrelRectangleT<float> hud;
    dog->GetHUDRect(hud);
    // The HUD rectangle spans 18 either side of the screen x of 7.6, which is 10.6 less the offset
    // 3.
    EXPECT_FLOAT_EQ(hud.left, 7.6f - 18.0f);
    EXPECT_FLOAT_EQ(hud.top, -97.4f + 18.0f);
}

TEST_F(RobotDogUnit, TheSaveBlockIs244BytesAndLoadsBackOntoAnExistingDog)
{
    RobotDogProbe* dog = NewDog();
    for (int f = 0; f < 5; ++f)
        Frame(*dog);
    dog->m_rotation = 12.5f;
    dog->m_followDelay = 0.25f;
    game_work.dogCoins = 77;
    const std::vector<u8> bytes = Save(*dog);
    ASSERT_EQ(bytes.size(), 244u);
    s32 coins = 0;
    // The coin count is stored at byte 92 of the part that starts at byte 48, and it is read here
    // straight from the file.
    std::memcpy(&coins, &bytes[48 + 92], sizeof coins);
    EXPECT_EQ(coins, 77);

    game_work.dogCoins = 0;
    RobotDogProbe* other = NewDog();
    ASSERT_TRUE(Load(*other, bytes));
    EXPECT_EQ(game_work.dogCoins, 77);
    EXPECT_EQ(other->m_state, dog->m_state);
    EXPECT_FLOAT_EQ(other->m_rotation, 12.5f);
    EXPECT_FLOAT_EQ(other->m_followDelay, 0.25f);
    // Saving the loaded dog gives back the same bytes, so every saved field survives the round
    // trip.
    EXPECT_EQ(Save(*other), bytes);

    // A short block, or a state number outside the table, is refused; the state stays.
    for (size_t length : {size_t(0), size_t(47), size_t(48 + 179), size_t(243)})
    {
        std::vector<u8> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
        EXPECT_FALSE(Load(*other, cut)) << length;
    }
    // A value of -1, 22 or the largest s32 at offset 36, 40 or 44 of the same part is refused. The
    // dog stays in state 10, and a frame still runs afterwards.
    for (int offset : {36, 40, 44})
        for (s32 number : {-1, 22, 0x7fffffff})
        {
            std::vector<u8> bad = bytes;
            std::memcpy(&bad[48 + offset], &number, sizeof number);
            other->In(10);
            EXPECT_FALSE(Load(*other, bad)) << offset << " " << number;
            EXPECT_EQ(other->m_state, 10);
            Frame(*other);
        }
}

TEST_F(RobotDogUnit, TheShadowShrinksWithHeightAndTheFinTakesItsSheetCell)
{
    // The shadow is 24.5 at 14 above the ground and 0 at 255 higher, and it goes negative past
    // that.
    EXPECT_FLOAT_EQ(RobotDog::ShadowScale(-97.0f - 14.0f, -97.0f), 24.5f);
    EXPECT_NEAR(RobotDog::ShadowScale(-128.0f - 14.0f + 255.0f, -128.0f), 0.0f, 1e-4f);
    EXPECT_LT(RobotDog::ShadowScale(-128.0f - 14.0f + 300.0f, -128.0f), 0.0f) << "no clamp above";

    const struct
    {
        int frame;
        float u0, u1, v0, v1;
    } cells[] = {{0, 0.0f, 0.25f, 0.0f, 0.5f}, {5, 0.25f, 0.5f, 0.5f, 1.0f}, {3, 0.75f, 1.0f, 0.0f, 0.5f},
                 {7, 0.75f, 1.0f, 0.5f, 1.0f}};
    for (const auto& c : cells)
    {
        float uv[4];
        RobotDog::FinCell(c.frame, uv);
        EXPECT_FLOAT_EQ(uv[0], c.u0) << c.frame;
        EXPECT_FLOAT_EQ(uv[1], c.u1) << c.frame;
        EXPECT_FLOAT_EQ(uv[2], c.v0) << c.frame;
        EXPECT_FLOAT_EQ(uv[3], c.v1) << c.frame;
    }
}

TEST_F(RobotDogUnit, AnOffScreenDogDrawsNothingAndAHiddenOneOnlyItsShadow)
{
    RobotDogProbe* dog = NewDog();
    Frame(*dog);
    const struct
    {
        bool onScreen, visible;
        size_t shadows, bodies;
    } cases[] = {{false, true, 0, 0}, {true, false, 1, 0}, {true, true, 1, 1}};
    for (const auto& c : cases)
    {
        // Begin empties the batch before each case, so the counts are this draw's alone. The final
        // Begin leaves the batch empty for later tests.
        game_work.pBatch->Begin();
        dog->m_onScreen = c.onScreen;
        dog->m_visible = c.visible;
        dog->Draw(*Game::GetInstance());
        // Shadows are counted on batch layer 8 and bodies on layer 9.
        EXPECT_EQ(game_work.pBatch->TextureKeys(8), c.shadows) << c.onScreen << c.visible;
        EXPECT_EQ(game_work.pBatch->TextureKeys(9), c.bodies) << c.onScreen << c.visible;
    }
    game_work.pBatch->Begin();
}

TEST_F(RobotDogUnit, FollowClosesOnTheWholeSpeedAndTheChaseOnASixtieth)
{
    RobotDogProbe* dog = NewDog();
    dog->In(10);
    Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
    // Twenty units short: Follow takes the distance as its speed, the chase steps on by 30.
    const struct
    {
        float vx, d;
        float follow, chase;
    } cases[] = {{0.0f, 20.0f, 20.0f, 30.0f},   {140.0f, 1000.0f, 150.0f, 150.0f},
                 {-140.0f, -1000.0f, -150.0f, -150.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
                 {0.0f, 0.4f, 0.4f, 0.4f}};
    for (const auto& c : cases)
    {
        dog->SetPosition(_Vector2<float>(0.0f, -128.0f));
        dog->m_targetPos = _Vector2<float>(c.d, -128.0f);
        dog->m_followMinX = -1000.0f;
        dog->m_followMaxX = 1000.0f;
        dog->m_velocity.x = c.vx;
        dog->FollowVelocity();
        EXPECT_FLOAT_EQ(dog->m_velocity.x, c.follow) << c.vx << " " << c.d;
        dog->m_velocity.x = c.vx;
        dog->Step(c.d);
        EXPECT_FLOAT_EQ(dog->m_velocity.x, c.chase) << c.vx << " " << c.d;
    }
    // The goal is clamped into the follow range.
    dog->m_followMinX = dog->m_followMaxX = -64.0f;
    dog->m_targetPos.x = 500.0f;
    dog->m_velocity.x = 0.0f;
    dog->FollowVelocity();
    EXPECT_FLOAT_EQ(dog->m_velocity.x, -30.0f);

    // The screen clamp holds the dog within 304 units of the centre.
    m_scene.level.SetLevelOffset(-100.0f);
    for (float x : {1000.0f, -1000.0f})
    {
        dog->SetPosition(_Vector2<float>(x, -128.0f));
        dog->Clamp();
        EXPECT_FLOAT_EQ(dog->GetPosition().x - 100.0f, x > 0.0f ? 304.0f : -304.0f);
    }
}

TEST_F(RobotDogUnit, TheRunBobNeedsThreeFramesAndCompletesAStrideOnTheLast)
{
    // A run of four frames at its last, and runs of two and one frames that have no stride.
    const struct
    {
        const char* frames;
        int at;
        bool stride;
    } cases[] = {{"(1,2,3,4)", 3, true}, {"(1,2,3,4)", 2, false}, {"(1,2)", 1, false}, {"1", 0, false}};
    for (const auto& c : cases)
    {
        // Writes a run animation with the case's frames. The real sprite is copied and put back
        // after each case, so later tests keep the shipped one.
        SpriteTest::WriteAsset("textures/characters/robotdog/testrun.xml",
                               std::string("<sprite><texture filename=\"textures/characters/robotdog/robodog.tex\">"
                                           "<frames x=\"8\" y=\"4\"/></texture><animation name=\"run\" "
                                           "animSpeed=\"5\" frames=\"") +
                                   c.frames + "\"/></sprite>");
        SpriteFile saved(RobotDog::m_sprite);
        RobotDog::m_sprite.Init("textures/characters/robotdog/testrun.xml", 9);
        RobotDog::m_sprite.PlayAnim("run", static_cast<unsigned char>(c.at));
        RobotDogProbe* dog = NewDog();
        // The stride flag starts as the opposite of what is expected, so the check proves RunBob
        // wrote it.
        float phi = -1.0f;
        bool stride = !c.stride;
        const float lift = dog->RunBob(phi, stride);
        EXPECT_EQ(stride, c.stride) << c.frames << " at " << c.at;
        EXPECT_TRUE(std::isfinite(lift)) << c.frames;
        EXPECT_GE(lift, 0.0f);
        EXPECT_LE(lift, 4.0f);
        if (!c.stride && c.at == 0)
        {
            EXPECT_EQ(lift, 0.0f);
        }
        RobotDog::m_sprite.Destroy();
        RobotDog::m_sprite = saved;
    }
}

TEST_F(RobotDogUnit, ALeapLaunchesWithTheHeightOfThePickup)
{
    const struct
    {
        float y, speed;
    } cases[] = {{-88.0f, 243.75f}, {-48.0f, 390.0f}, {100.0f, 390.0f}, {-200.0f, 97.5f}, {-128.0f, 97.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(RobotDog::JumpLaunchSpeed(c.y), c.speed) << c.y;
    const float top = RobotDog::JumpLaunchSpeed(-48.0f);
    // 390 squared over twice 720 is 152100 over 1440, which gives a rise of 105.625.
    EXPECT_FLOAT_EQ(top * top / (2.0f * 720.0f), 105.625f) << "the apex under the dog's gravity";
}

TEST_F(RobotDogUnit, OnlyANearerRunningScientistMoreThan92AheadIsChased)
{
    RobotDogProbe* dog = NewDog();
    dog->SetPosition(_Vector2<float>(0.0f, -128.0f));
    auto runner = [](float x) {
        WorkerProbe* w = NewWorker(x, Worker::STATE_RUN);
        w->targetSpeed = 2.0f;
        return w;
    };
    const struct
    {
        float x;
        bool chased;
    } cases[] = {{92.0f, false}, {92.5f, true}, {359.5f, true}, {360.0f, false}, {-100.0f, false}};
    for (const auto& c : cases)
    {
        ActorManager::Instance()->ClearEntityType(12);
        WorkerProbe* w = runner(c.x);
        // Sets up a passing ten per cent draw, so only the distance decides the chase.
        NextChance(true, 10.0);
        EXPECT_EQ(dog->ShouldChaseWorker(), c.chased) << c.x;
        EXPECT_EQ(dog->m_chaseTarget, c.chased ? w : nullptr);
    }

    // Walking, off screen, or a failed ten per cent: none.
    ActorManager::Instance()->ClearEntityType(12);
    WorkerProbe* walker = NewWorker(200.0f, Worker::STATE_WALK);
    WorkerProbe* hidden = runner(150.0f);
    hidden->m_onScreen = false;
    NextChance(true, 10.0);
    EXPECT_FALSE(dog->ShouldChaseWorker());
    WorkerProbe* far = runner(300.0f);
    WorkerProbe* near = runner(120.0f);
    // A failed draw refuses the chase even when runners are in range. A passing one takes the
    // nearer runner at 120, not the one at 300.
    NextChance(false, 10.0);
    EXPECT_FALSE(dog->ShouldChaseWorker());
    NextChance(true, 10.0);
    EXPECT_TRUE(dog->ShouldChaseWorker());
    EXPECT_EQ(dog->m_chaseTarget, near) << "the nearest";
    (void)walker;
    (void)far;
}

TEST_F(RobotDogUnit, ABarkScaresScientistsOnTheirFeetWithin128)
{
    RobotDogProbe* dog = NewDog();
    dog->SetPosition(_Vector2<float>(10.0f, -128.0f));
    const struct
    {
        u8 state;
        float x;
        bool scared;
    } cases[] = {{Worker::STATE_WALK, 138.0f, true},         {Worker::STATE_WALK, -118.0f, true},
                 {Worker::STATE_RUN, 138.0f, true},          {Worker::STATE_FETAL, 138.0f, true},
                 {Worker::STATE_WALK, 138.5f, false},        {Worker::STATE_TRIP, 10.0f, false},
                 {Worker::STATE_DEATH_BOUNCE, 10.0f, false}, {Worker::STATE_KNOCK_DEATH, 10.0f, false},
                 {Worker::STATE_FRAG, 10.0f, false},         {Worker::STATE_FROZEN, 10.0f, false}};
    for (const auto& c : cases)
    {
        ActorManager::Instance()->ClearEntityType(12);
        WorkerProbe* w = NewWorker(c.x, c.state);
        dog->Bark();
        EXPECT_EQ(w->state == Worker::STATE_SHOCK, c.scared) << int(c.state) << " at " << c.x;
    }

    // The bubble follows the state being entered; the squash lasts 0.14 s.
    const struct
    {
        int next;
        const char* bubble;
    } bubbles[] = {{14, "bark_jump"}, {15, "bark_jump"}, {11, "bark_chase"}, {10, "bark"}, {4, "bark"}};
    for (const auto& b : bubbles)
    {
        dog->m_nextState = b.next;
        // The timer is zeroed before each bark, so the 0.14 seen afterwards comes from this bark
        // alone.
        dog->m_barkTimer = 0.0f;
        dog->Bark();
        EXPECT_TRUE(RobotDog::m_barkSprite.IsPlayingAnim(b.bubble)) << b.next;
        EXPECT_FLOAT_EQ(dog->m_barkTimer, 0.14f);
    }
}

TEST_F(RobotDogUnit, ThePickupsInReachAndHighEnoughAreLeaptAt)
{
    RobotDogProbe* dog = NewDog();
    m_player.Put(_Vector2<float>(0.0f, -50.0f));
    // Coins 40 units up (h = 0.5, reach 32) and 24 up (h = 0.3: never leapt at).
    const struct
    {
        long type;
        float ahead, height, cooldown;
        bool leap;
    } cases[] = {{6, 32.0f, 40.0f, 0.0f, true},   {6, 32.5f, 40.0f, 0.0f, false}, {6, 10.0f, 24.0f, 0.0f, false},
                 {6, 10.0f, 40.0f, 0.5f, false},  {14, 20.0f, 80.0f, 0.0f, true}, {32, 60.0f, 200.0f, 0.0f, true},
                 {32, 64.5f, 200.0f, 0.0f, false}};
    for (const auto& c : cases)
    {
        // Clears the type before and after each case, so only the one pickup of each case can be
        // chosen.
        ActorManager::Instance()->ClearEntityType(c.type);
        dog->In(10);
        dog->SetPosition(_Vector2<float>(-100.0f, -128.0f));
        dog->m_groundY = -128.0f;
        dog->m_jumpCooldown = c.cooldown;
        Actor* pickup = NewPickup(c.type, _Vector2<float>(-100.0f + c.ahead, -128.0f + c.height));
        dog->UpdateCoinLogic();
        EXPECT_EQ(dog->m_nextState == 14, c.leap) << c.type << " " << c.ahead << " " << c.height;
        if (c.leap)
        {
            EXPECT_EQ(dog->m_targetPos.x, pickup->GetPosition().x);
        }
        ActorManager::Instance()->ClearEntityType(c.type);
    }

    // Nothing ahead of the character: the resting point, 64 behind it in a short run.
    dog->In(10);
    dog->m_followMinX = dog->m_followMaxX = -64.0f;
    dog->UpdateCoinLogic();
    EXPECT_FLOAT_EQ(dog->m_targetPos.x, -64.0f);
    EXPECT_FLOAT_EQ(dog->m_targetPos.y, -128.0f);

    // A slot token and a coin side by side in reach: the token's pass comes first.
    NewPickup(6, _Vector2<float>(-80.0f, -48.0f));
    Actor* token = NewPickup(14, _Vector2<float>(-80.0f, -48.0f));
    dog->UpdateCoinLogic();
    EXPECT_EQ(dog->m_nextState, 14);
    EXPECT_EQ(dog->m_targetPos.x, token->GetPosition().x);
}

TEST_F(RobotDogUnit, OnTheTitleWithMusicOffTheDogNeverBarks)
{
    TitleMenu title;
    title.Enter(*Game::GetInstance());
    game_work.pTitleMenu = &title;
    for (bool music : {false, true})
    {
        Settings::MUSIC_ENABLED = music;
        RobotDogProbe* dog = NewDog();
        Frame(*dog);
        // The timer is nearly spent and the state timer is large, so the next frame is due for an
        // idle bark. With music off, the timer is not even spent.
        dog->m_idleBarkTimer = 0.01f;
        dog->m_stateTimer = 100.0f;
        RobotDog::m_barkSprite.StopAnimation();
        Frame(*dog);
        EXPECT_EQ(RobotDog::m_barkSprite.IsAnimating(), music);
        if (music)
            EXPECT_GE(dog->m_idleBarkTimer, 5.0f);
        else
            EXPECT_FLOAT_EQ(dog->m_idleBarkTimer, 0.01f);
    }
    game_work.pTitleMenu = nullptr;
}

TEST_F(RobotDogUnit, LookingForwardTurnsTheDogEveryTimeAndTheEdgeWalkStaysPut)
{
    TitleMenu title;
    title.Enter(*Game::GetInstance());
    game_work.pTitleMenu = &title;
    RobotDogProbe* dog = NewDog();
    const float facing = dog->m_scale.x;
    // Each entry of state 4 flips the facing, so two entries, with state 3 between them, bring it
    // back to where it started.
    dog->Enter(4);
    EXPECT_EQ(dog->m_scale.x, -facing);
    dog->Enter(3);
    dog->Enter(4);
    EXPECT_EQ(dog->m_scale.x, facing);

    // Five units from the left end, facing left: the walk's goal is where the dog stands,
    // and the walk ends in the frame it starts.
    dog->m_scale.x = -1.0f;
    dog->SetPosition(_Vector2<float>(-245.0f, -97.0f));
    dog->m_velocity.x = 0.0f;
    dog->Enter(9);
    EXPECT_FLOAT_EQ(dog->m_targetPos.x, -245.0f);
    dog->Tick(9);
    EXPECT_NE(dog->m_nextState, 9);
    EXPECT_FLOAT_EQ(dog->GetPosition().x, -245.0f);
    game_work.pTitleMenu = nullptr;
}

TEST_F(RobotDogUnit, AfterTheRunStartsTheFollowDelayWhistlesOnceThenTheDogFollows)
{
    SpriteTest::WriteAsset("textures/characters/robotdog/whistle.xml",
                           WorkerTest::ReadSource("assets/textures/characters/robotdog/whistle.xml"));
    Ombrel::Texture2DPtr notes = SpriteTest::RegisterTexture("textures/characters/robotdog/whistle.tex", 128, 32);
    // The whistle effect is loaded from the shipped asset with its own texture, so IsAnimating can
    // show when the whistle plays.
    m_player.m_whistleEffect.Init("textures/characters/robotdog/whistle.xml", 13);
    RobotDogProbe* dog = NewDog();
    // Frames of 1/16 s from 0.25 s: the delay crosses 0.09999996 in the third and reaches 0
    // in the fourth; in the second frame the look is still playing.
    game_work.frameTime = 0.0625f;
    dog->In(4);
    dog->m_followDelay = 0.25f;
    std::vector<int> whistles, follows;
    // Stops once the dog leaves state 4. The whistle is stopped before each tick, so a playing
    // effect marks the frame that started it.
    for (int f = 1; f <= 6 && dog->m_nextState == 4; ++f)
    {
        if (f == 2)
            RobotDog::m_sprite.PlayAnim("lookForward", 0);
        else
            RobotDog::m_sprite.StopAnimation();
        m_player.m_whistleEffect.StopAnimation();
        dog->Tick(4);
        if (m_player.m_whistleEffect.IsAnimating())
            whistles.push_back(f);
        if (dog->m_nextState == 10)
            follows.push_back(f);
    }
    game_work.frameTime = 1.0f / 60.0f;
    EXPECT_EQ(whistles, std::vector<int>{3});
    EXPECT_EQ(follows, std::vector<int>{4});
    EXPECT_TRUE(RobotDog::m_barkSprite.IsAnimating()) << "it answers with a bark";

    // Had the look still played while the delay crossed, there is no whistle at all.
    dog->In(4);
    // With a delay of 0.125, the first tick passes the whistle point while the look is still
    // playing. The second tick then starts no whistle.
    dog->m_followDelay = 0.125f;
    game_work.frameTime = 0.0625f;
    RobotDog::m_sprite.PlayAnim("lookForward", 0);
    m_player.m_whistleEffect.StopAnimation();
    dog->Tick(4);
    RobotDog::m_sprite.StopAnimation();
    dog->Tick(4);
    game_work.frameTime = 1.0f / 60.0f;
    EXPECT_FALSE(m_player.m_whistleEffect.IsAnimating());
    m_player.m_whistleEffect.Destroy();

    // A sleeping dog wakes the frame after the run starts.
    dog->In(6);
    // State 6 leaves for state 2 in its first tick.
    dog->Tick(6);
    EXPECT_EQ(dog->m_nextState, 2);
}

TEST_F(RobotDogUnit, TheSlideDustIsHeldThroughItsHandleAndNeverClearedForAnotherOwner)
{
    SpriteTest::WriteAsset("particles/particles.xml", WorkerTest::ReadSource("assets/particles/particles.xml"));
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    ASSERT_TRUE(particles->LoadFile("particles", "particles/particles.xml", nullptr));
    RobotDogProbe* dog = NewDog();
    dog->SetPosition(_Vector2<float>(30.0f, -128.0f));
    const int before = particles->GetEmittersRunning();

    // A second skid replaces the first dust: the old emitter goes, one runs.
    dog->Enter(12);
    ASSERT_NE(dog->m_emitter, nullptr);
    EXPECT_FLOAT_EQ(dog->m_emitter->m_position.x, 30.0f);
    dog->Enter(12);
    EXPECT_EQ(particles->GetEmittersRunning(), before + 1);

    // Ended by the particle system, the emitter is forgotten by the dog, and a record reused
    // by another owner survives the dog's end.
    particles->ClearEmitters();
    // The dog's handle notices that the particle system cleared the emitter, and becomes null.
    EXPECT_EQ(dog->m_emitter, nullptr);
    PSPParticleEmitter* other = particles->AddEmitter(StringHash("dog_slide_dust"), nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    const int running = particles->GetEmittersRunning();
    // The record is now owned by another emitter. Destroying the dog leaves it running and valid.
    dog->Destroy();
    EXPECT_EQ(particles->GetEmittersRunning(), running);
    EXPECT_TRUE(particles->EmitterIsValid(other));
    particles->Destroy();
}

TEST_F(RobotDogUnit, OnlyPast65MetresAndOnItsFeetDoesTheDogDecideOnAStride)
{
    const float savedDivisor = Settings::DISTANCE_DIVISOR;
    Settings::DISTANCE_DIVISOR = 10.0f;
    Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
    const struct
    {
        float travel;
        float scaleY;
        int next;
    } cases[] = {{660.0f, 1.0f, 12}, {650.0f, 1.0f, 10}, {660.0f, -1.0f, 10}};
    for (const auto& c : cases)
    {
        Level& level = m_scene.level;
        level.SetLevelOffset(0.0f);
        level.MoveLevel(c.travel - level.GetTravel());
        ASSERT_EQ(level.GetDistanceRan(), static_cast<s32>(c.travel / 10.0f));
        RobotDogProbe* dog = NewDog();
        dog->In(10);
        dog->m_scale = _Vector2<float>(1.0f, c.scaleY);
        dog->m_groundY = -128.0f;
        // In the sniff window, 150 units right of the centre, at the last frame of its stride.
        dog->SetPosition(_Vector2<float>(150.0f - level.GetOffset().x, -128.0f));
        RobotDog::m_sprite.PlayAnim("run", 3);
        // Sets up a passing 65 per cent draw, so the distance and the dog's uprightness decide the
        // stride.
        NextChance(true, 65.0);
        dog->Tick(10);
        EXPECT_EQ(dog->m_nextState, c.next) << c.travel << " " << c.scaleY;
    }
    Settings::DISTANCE_DIVISOR = savedDivisor;
}

TEST_F(RobotDogUnit, BesideADeadCharacterTheDogSettlesAndARevivalSendsItBack)
{
    Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
    m_player.Put(_Vector2<float>(0.0f, -128.0f));
    m_player.m_state = Player::STATE_DEAD;
    RobotDogProbe* dog = NewDog();
    dog->In(10);
    dog->m_scale = _Vector2<float>(-1.0f, 1.0f);
    dog->m_groundY = -128.0f;

    // Ahead of the character it skids first; behind it, it runs to it.
    dog->SetPosition(_Vector2<float>(40.0f, -128.0f));
    dog->Tick(10);
    EXPECT_EQ(dog->m_nextState, 12);
    dog->SetPosition(_Vector2<float>(-70.0f, -128.0f));
    dog->m_nextState = 10;
    dog->Tick(10);
    EXPECT_EQ(dog->m_nextState, 13);

    // Within 8 of its spot 64 short of the character with the level at rest: it stops, faces
    // the character and plays one of its three endings.
    dog->Enter(13);
    // The spot is 64 short of the character at 0. The dog at -70 is 6 from it, which is within 8.
    EXPECT_FLOAT_EQ(dog->m_targetPos.x, -64.0f);
    dog->m_velocity.x = 50.0f;
    dog->Tick(13);
    EXPECT_FLOAT_EQ(dog->m_velocity.x, 0.0f);
    EXPECT_GT(dog->m_scale.x, 0.0f);
    EXPECT_TRUE(RobotDog::m_sprite.IsPlayingAnim("lookBackNoPant") || RobotDog::m_sprite.IsPlayingAnim("howl") ||
                RobotDog::m_sprite.IsPlayingAnim("fallAsleep"));

    // Once the character is out of the dead state, the next tick sends the dog back to 10.
    m_player.m_state = Player::STATE_VORIZUV;
    dog->Tick(13);
    EXPECT_EQ(dog->m_nextState, 10);
}

TEST_F(RobotDogUnit, ADamagedBlockLoadsOrIsRefusedAndTheDogRunsOnInsideItsTable)
{
    RobotDogProbe* dog = NewDog();
    for (int f = 0; f < 3; ++f)
        Frame(*dog);
    const std::vector<u8> good = Save(*dog);
    const std::string seed(good.begin(), good.end());
    std::string alphabet;
    for (int b = 0; b < 256; ++b)
        alphabet += static_cast<char>(b);
    // Fixed seeds make the 60 damaged blocks the same on every run. Each block draws from all 256
    // byte values.
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round)
    {
        const std::string damaged = TextMutation::Mutate(seed, rng, alphabet, 4, 8);
        RobotDogProbe* restored = NewDog();
        // The load's result is ignored. Whether the block is refused or taken, all three state
        // numbers must stay in the table, and a frame must run.
        Load(*restored, std::vector<u8>(damaged.begin(), damaged.end()));
        for (int s : {restored->m_state, restored->m_nextState, restored->m_prevState})
        {
            EXPECT_GE(s, 0) << round;
            EXPECT_LT(s, static_cast<int>(RobotDog::STATE_COUNT)) << round;
        }
        Frame(*restored);
        ActorManager::Instance()->ClearEntityType(35);
    }
}

TEST_F(RobotDogUnit, ABarkSquashKeepsTheFacingAndSetsTheDogUpright)
{
    RobotDogProbe* dog = NewDog();
    Frame(*dog);
    const struct
    {
        float sx, sy, timer;
        float wantX, wantY;
    } cases[] = {{-1.0f, -1.0f, 0.07f + 1.0f / 60.0f, -1.15f, 1.15f},
                 {1.0f, 1.0f, 0.14f + 1.0f / 60.0f, 1.0f, 1.0f},
                 {1.0f, -1.0f, 1.0f / 60.0f, 1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        dog->m_scale = _Vector2<float>(c.sx, c.sy);
        dog->m_barkTimer = c.timer;
        Frame(*dog);
        EXPECT_NEAR(dog->m_scale.x, c.wantX, 1e-4f) << c.timer;
        EXPECT_NEAR(dog->m_scale.y, c.wantY, 1e-4f) << c.timer;
    }
}
