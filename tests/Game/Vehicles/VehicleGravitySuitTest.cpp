// The gravity suit: where the floor and the ceiling begin, one flip per new touch whatever
// the frame's steps, landings by the side reached, the animations and sounds of flips,
// landings and steps, the drawing's mirror, the flip's arrows and their limit, the
// rectangles, the step scale without a start speed, the home column, the wreck, the ride's
// time and the base record; and the player building the suit and its assembly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Game/Vehicles/GravityPickupSequence.h"
#include "Game/Vehicles/VehicleGravitySuit.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Types/AsciiString.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Game/Vehicles/VehicleTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Path of the flip-arrow sprite file; Arrows() and the arrow tests match effects to it by
    // comparing its StringHash with each effect's filename hash, so a path spelled differently
    // would not count as an arrow.
    const char* const GRAVITY_TEST_ARROWS = "textures/Effects/gravityArrow.xml";

    // Re-exports protected Vehicle fields with using-declarations so the tests can set the pull,
    // the latch counter, the start distance and the velocity directly, instead of having to reach
    // those states through many frames of play.
    class GravityProbe : public VehicleGravitySuit
    {
    public:
        explicit GravityProbe(VehicleInfo* info) : VehicleGravitySuit(info) {}
        using Vehicle::m_frameCounter;
        using Vehicle::m_gravity;
        using Vehicle::m_startDistance;
        using Vehicle::m_velocity;

        // Both helpers build an Ombrel::AsciiString from the name and pass it to the sprite, so
        // tests can name animations as plain literals.
        bool Playing(const char* name) { return GetSprite().IsPlayingAnim(Ombrel::AsciiString(name)); }
        void Play(const char* name) { GetSprite().PlayAnim(Ombrel::AsciiString(name), 0); }
    };

    class GravityRide : public VehicleRide
    {
    protected:
        // After the base fixture's set-up, fills the vehicle info the suit is built from. The pull
        // of 0.6 is the starting value the tests expect: +0.6 toward the floor at y = -120, and
        // -0.6 after one flip, toward the ceiling at y = 120.
        void SetUp() override
        {
            VehicleRide::SetUp();
            std::strcpy(m_info.vehicleName, "Gravity Suit");
            std::strcpy(m_info.spritePath, "textures/characters/vehicles/gravitysuit.xml");
            std::strcpy(m_info.fragsDir, "gravitysuit");
            std::strcpy(m_info.componentsDir, "gravitysuit");
            m_info.nameHash = StringHash("Gravity Suit");
            m_info.gravity = 0.6f;
            m_info.velocityScalar = 0.5f;
            m_info.friction = 0.985f;
        }

        void TearDown() override
        {
            // Only tests that called Listen() own a GameSound. The global pSound is cleared before
            // the reset so it never points at a freed object, and the singleton is destroyed
            // before the base teardown runs.
            if (m_sound)
            {
                m_sound->KillAll();
                game_work.pSound = nullptr;
                m_sound.reset();
                // Its music files belong to this test's file systems.
                Ombrel::SoundManager::GetInstance()->Destroy();
            }
            VehicleRide::TearDown();
        }

        // The pack's own sound table, its sounds mixed on demand: Sounds() tells by number
        // what was started.
        void Listen()
        {
            // The manager must be initialised before the GameSound is built, since that object
            // loads the sound-file table through it.
            Ombrel::SoundManager::GetInstance()->Initialise("Sound", 0x80000, StringHash("cache"));
            m_sound.reset(new GameSound("xml/soundfiles.xml"));
            game_work.pSound = m_sound.get();
        }

        // The effect numbers started since the last call.
        static std::vector<int> Sounds() { return SpriteTest::GameParts::TakeStartedEffects(); }

        // Each frame sets the contact flag first and then updates the suit once; passing true for
        // many frames models a touch that is held down.
        void Ride(GravityProbe& suit, int frames, bool contact)
        {
            for (int i = 0; i < frames; ++i)
            {
                Touching(contact);
                suit.Update(*m_game);
            }
        }

        // Frames without a touch until the suit stands on a side; false when it never does.
        bool Settle(GravityProbe& suit)
        {
            // At most 240 frames. Success needs both standing on a side and a vertical speed of
            // exactly zero, because a suit that is still moving can already be past the 120 line.
            for (int i = 0; i < 240; ++i)
            {
                Ride(suit, 1, false);
                if (VehicleGravitySuit::IsOnGround(PlayerAt()) && suit.m_velocity.y == 0.0f)
                    return true;
            }
            return false;
        }

        // The live flip arrows whose vertical speed has this sign.
        static int Arrows(int sign)
        {
            int n = 0;
            ActorManager* actors = ActorManager::Instance();
            for (long k = 0; Actor* actor = actors->GetActor(15, k, nullptr); ++k)
            {
                SpriteFileEffect* effect = static_cast<SpriteFileEffect*>(actor);
                const float v = effect->GetVelocity().y;
                if (effect->GetFilenameHash() == StringHash(GRAVITY_TEST_ARROWS) && (v > 0.0f ? 1 : -1) == sign)
                    ++n;
            }
            return n;
        }

        // A one-shot effect of the file flying vertically at v.
        static void Effect(const char* file, float v)
        {
            // The effect is created as actor kind 15 at the origin with velocity (0, v) and a
            // maxDistance of 60. If creation fails, the ASSERT returns from this helper only, so
            // the calling test carries on.
            SpriteFileEffectTemplate t;
            t.spriteFile = file;
            t.velocity = _Vector2<float>(0.0f, v);
            t.maxDistance = 60.0f;
            Actor* effect = ActorManager::Instance()->Create(15);
            ASSERT_NE(effect, nullptr);
            effect->SetPosition(_Vector2<float>(0.0f, 0.0f));
            effect->Init(&t);
        }

        VehicleInfo m_info;
        std::unique_ptr<GameSound> m_sound;
    };
}

// A side starts at |y| = 120, inclusive. In the cases -120 and 120 touch, -119.9 and -119.99 do
// not, and anything beyond the line, such as -135 or 300, still counts. The static point check and
// the member check through the player's position must agree.
TEST_F(GravityRide, TheFloorAndTheCeilingAreEveryHeightFrom120Out)
{
    const struct
    {
        float y;
        bool touching;
    } cases[] = {{-120.0f, true}, {120.0f, true},   {-119.9f, false}, {119.9f, false}, {-119.99f, false},
                 {-135.0f, true}, {300.0f, true},   {0.0f, false},    {-0.5f, false}};
    // One suit serves every case, since both checks read only the position.
    GravityProbe suit(&m_info);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(VehicleGravitySuit::IsOnGround(_Vector2<float>(-150.0f, c.y)), c.touching);
        m_player->SetPosition(_Vector2<float>(-150.0f, c.y));
        EXPECT_EQ(suit.IsTouchingRoofOrGround(), c.touching);
    }
}

TEST_F(GravityRide, ATouchFlipsOnceWhateverTheFrameIsSplitIntoAndHoldingNeverAgain)
{
    Listen();
    // One step, two, and three steps the last of them short.
    for (float frame : {1.0f / 60.0f, 2.0f / 60.0f, 0.04f})
    {
        SCOPED_TRACE(frame);
        // Clearing the actors each round stops arrows from the previous frame time from reducing
        // how many the next flip sends.
        ActorManager::Instance()->Clear();
        game_work.frameTime = frame;
        m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
        GravityProbe suit(&m_info);
        ASSERT_TRUE(Settle(suit));
        // Drains sounds started while settling, so the next check sees only the flip's sound.
        Sounds();
        Ride(suit, 1, true);
        // One touch negates the pull from 0.6 to -0.6, shuts the latch (counter 1), plays flip_up
        // and starts effect 78, and the flip happens exactly once even when the frame is split
        // into two or three steps.
        EXPECT_FLOAT_EQ(suit.m_gravity, -0.6f);
        EXPECT_EQ(suit.m_frameCounter, 1) << "the latch is shut";
        EXPECT_TRUE(suit.Playing("flip_up"));
        EXPECT_EQ(Sounds(), std::vector<int>{78});
        // Held: the latch opens in the next frame's first step, and nothing flips.
        Ride(suit, 30, true);
        EXPECT_FLOAT_EQ(suit.m_gravity, -0.6f);
        EXPECT_EQ(suit.m_frameCounter, 0);
        ASSERT_TRUE(Settle(suit));
        EXPECT_FLOAT_EQ(PlayerAt().y, 120.0f);
        // Lifted and touched again: back down.
        Sounds();
        // A new touch after settling reverses the first flip: the pull returns to 0.6, flip_down
        // plays, effect 77 sounds, and the suit settles back on the floor at -120.
        Ride(suit, 1, true);
        EXPECT_FLOAT_EQ(suit.m_gravity, 0.6f);
        EXPECT_TRUE(suit.Playing("flip_down"));
        EXPECT_EQ(Sounds(), std::vector<int>{77});
        ASSERT_TRUE(Settle(suit));
        EXPECT_FLOAT_EQ(PlayerAt().y, -120.0f);
    }
}

// The landing side comes from the sign of y, not from the pull. A suit at 125 that is pulled down
// still lands at 120, and one at -130 with pull 0.6 lands at -120. Every case ends with zero
// vertical speed after a single update.
TEST_F(GravityRide, ALandingSnapsToTheSideReachedNotTheSidePulledTo)
{
    const struct
    {
        float y, gravity, landed;
    } cases[] = {{125.0f, 0.6f, 120.0f}, {-125.0f, -0.6f, -120.0f}, {121.0f, -0.6f, 120.0f}, {-130.0f, 0.6f, -120.0f}};
    GravityProbe suit(&m_info);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.y);
        SCOPED_TRACE(c.gravity);
        m_player->SetPosition(_Vector2<float>(-150.0f, c.y));
        // The velocity is zeroed each round so a previous landing's state cannot carry into the
        // next case.
        suit.m_velocity.y = 0.0f;
        suit.m_gravity = c.gravity;
        suit.Update(*m_game);
        EXPECT_FLOAT_EQ(PlayerAt().y, c.landed);
        EXPECT_EQ(suit.m_velocity.y, 0.0f);
    }
}

TEST_F(GravityRide, AFallLandsWithItsSoundAFlipLandsSilentlyAndTheRunFollowsEither)
{
    Listen();
    const struct
    {
        const char* playing;
        bool lands;
    } cases[] = {{"fall_down", true}, {"fall_up", true}, {"flip_down", false}, {"flip_up", false}};
    // The suit starts on the floor with the chosen animation already playing. After one untouched
    // frame, only the fall animations turn into land and start effect 83, exactly once. Flips land
    // without the land animation or its sound.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.playing);
        ActorManager::Instance()->Clear();
        m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
        GravityProbe suit(&m_info);
        suit.Play(c.playing);
        Sounds();
        Ride(suit, 1, false);
        EXPECT_EQ(suit.Playing("land"), c.lands);
        const std::vector<int> sounds = Sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 83), c.lands ? 1 : 0);
        // Up to 120 frames are allowed to reach drive. On every check after the first, the sprite
        // must still be animating, so the landing never stalls on a still frame before the run
        // begins.
        for (int i = 0; i < 120 && !suit.Playing("drive"); ++i)
        {
            EXPECT_TRUE(suit.GetSprite().IsAnimating() || i == 0) << i;
            Ride(suit, 1, false);
        }
        EXPECT_TRUE(suit.Playing("drive"));
    }
}

TEST_F(GravityRide, TheRunSoundsAStepOnceEachTimeItReachesPositionZeroOrSeven)
{
    Listen();
    GravityProbe suit(&m_info);
    suit.Play("drive");
    // One frame is ridden and its sounds drained first, so the count starts from the running
    // animation alone.
    Ride(suit, 1, false);
    Sounds();
    std::vector<int> steps;
    int arrivals = 0;
    s32 last = suit.GetSprite().GetFrameIdx();
    for (int i = 0; i < 200; ++i)
    {
        Ride(suit, 1, false);
        const s32 f = suit.GetSprite().GetFrameIdx();
        // An arrival is a change of frame index onto 0 or 7, so a frame that stays on 0 or 7 for
        // several updates counts only once.
        if (f != last && (f == 0 || f == 7))
            ++arrivals;
        last = f;
        for (int effect : Sounds())
            steps.push_back(effect);
    }
    ASSERT_GT(arrivals, 2);
    // Each arrival must produce exactly one sound, and every sound must be a step effect numbered
    // from 79 to 82.
    EXPECT_EQ(static_cast<int>(steps.size()), arrivals);
    for (int effect : steps)
    {
        EXPECT_GE(effect, 79);
        EXPECT_LE(effect, 82);
    }
}

// Expected signs: drive gives +1 on the floor and -1 on the ceiling. flip_up with pull -0.6 still
// shows +1, and flip_down with 0.6 shows -1. fall_down follows the pull, and a zero pull gives 0.
TEST_F(GravityRide, TheSuitIsMirroredOnTheCeilingAndTheFlipShowsTheSideItLeaves)
{
    // Drawn at the player's position, raised by the level's vertical offset and by 5, on
    // layer 10; vertically by the pull's sign, reversed while a flip plays.
    const struct
    {
        float gravity;
        const char* playing;
        float sign;
    } cases[] = {{0.6f, "drive", 1.0f},      {-0.6f, "drive", -1.0f},  {-0.6f, "flip_up", 1.0f},
                 {0.6f, "flip_down", -1.0f}, {0.6f, "fall_down", 1.0f}, {0.0f, "drive", 0.0f}};
    // The global batch is swapped for a local one so the drawn quads can be read back; it is
    // restored at the end.
    Batch* saved = game_work.pBatch;
    Batch batch;
    game_work.pBatch = &batch;
    m_level.SetOffset(_Vector2<float>(70.0f, 4.0f));
    m_player->SetPosition(_Vector2<float>(-150.0f, 120.0f));
    GravityProbe suit(&m_info);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.playing);
        SCOPED_TRACE(c.gravity);
        suit.m_gravity = c.gravity;
        suit.Play(c.playing);
        EXPECT_EQ(suit.DrawScaleY(), c.sign);
        batch.Begin();
        suit.Draw();
        const List<QuadBatchEntry*>& quads = batch.Quads(10);
        ASSERT_EQ(quads.Size(), 1);
        const QuadBatchEntry* e = *quads.Begin();
        EXPECT_FLOAT_EQ(e->position.x, -150.0f);
        // The level offset (70, 4) shifts only y here: 120 + 4 + 5 = 129, while x stays at -150.
        EXPECT_FLOAT_EQ(e->position.y, 120.0f + 4.0f + 5.0f);
        EXPECT_GT(e->scale.x, 0.0f);
        // The vertical scale is the sign times the sprite's aspect ratio applied to the horizontal
        // scale, so mirroring keeps the sprite's proportions.
        EXPECT_FLOAT_EQ(e->scale.y, c.sign * std::fabs(e->scale.x) * suit.GetSprite().GetHeight() /
                                        suit.GetSprite().GetWidth());
    }
    game_work.pBatch = saved;
}

// Limit of 12 arrows on fast hardware and 6 otherwise, less the live arrows already flying the new
// way, never below zero. Examples: fast with 4 down gives 8; slow with 4 down gives 2; 12 or 14
// down give 0. Down arrows do not count against an upward flip, and landDust effects flying the
// same way never count: 0, 5 up, 3 dust with pull -0.6 gives 12 - 5 = 7.
TEST_F(GravityRide, AFlipSendsTwelveArrowsLessThoseStillFlyingTheSameWay)
{
    // Earlier arrows flying down (v < 0) or up, and another effect flying down.
    const struct
    {
        bool fast;
        int down, up, otherDown;
        float newGravity;
        int spawned;
    } cases[] = {
        {true, 0, 0, 0, 0.6f, 12},  {false, 0, 0, 0, 0.6f, 6},  {true, 4, 0, 0, 0.6f, 8},
        {true, 12, 0, 0, 0.6f, 0},  {true, 14, 0, 0, 0.6f, 0},  {true, 12, 0, 0, -0.6f, 12},
        {true, 0, 5, 3, -0.6f, 7},  {true, 0, 5, 3, 0.6f, 12},  {false, 4, 0, 0, 0.6f, 2},
    };
    GravityProbe suit(&m_info);
    for (const auto& c : cases)
    {
        // The trace prints the case's index within the table.
        SCOPED_TRACE(&c - cases);
        ActorManager::Instance()->Clear();
        game_work.fastHardware = c.fast;
        for (int i = 0; i < c.down; ++i)
            Effect(GRAVITY_TEST_ARROWS, -200.0f);
        for (int i = 0; i < c.up; ++i)
            Effect(GRAVITY_TEST_ARROWS, 200.0f);
        for (int i = 0; i < c.otherDown; ++i)
            Effect("textures/Effects/landDust.xml", c.newGravity > 0.0f ? -200.0f : 200.0f);
        suit.m_gravity = c.newGravity;
        const int before = ActorManager::Instance()->Count(15);
        suit.SpawnGravityFX();
        EXPECT_EQ(ActorManager::Instance()->Count(15) - before, c.spawned);
    }
}

TEST_F(GravityRide, ArrowsComeFromTheSideLeftFlyTowardTheSideFallenToAndAreDrawnInTheirColours)
{
    m_player->SetPosition(_Vector2<float>(-150.0f, 120.0f));
    const struct
    {
        float gravity;
        Colour middle;
    } cases[] = {{0.6f, Colour(125, 168, 255, 255)}, {-0.6f, Colour(0, 185, 231, 255)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gravity);
        ActorManager::Instance()->Clear();
        GravityProbe suit(&m_info);
        suit.m_gravity = c.gravity;
        // The global generator and a local one share seed 4321, so the local draws replay the
        // first arrow's values in the same order: travel 48–80, dx and dy from -80 to 79, speed
        // 120–360, and scale 0.3–0.7.
        MathHelper::mt.init_genrand(4321);
        suit.SpawnGravityFX();

        // The draws of the first arrow, in their order.
        MersenneTwister mt(4321);
        const float travel = static_cast<float>(mt.genrand_real1() * 32.0) + 48.0f;
        const float dx = static_cast<float>(static_cast<double>(mt.genrand_int31() % 160) - 80.0);
        const float dy = static_cast<float>(static_cast<double>(mt.genrand_int31() % 160) - 80.0);
        const float speed = static_cast<float>(mt.genrand_real1()) * 240.0f + 120.0f;
        const float scale = static_cast<float>(mt.genrand_real1()) * 0.4f + 0.3f;
        // down is +1 when the pull is toward the floor. The arrow starts travel units toward the
        // side being left, flies at -down × speed toward the side being fallen to, and its scale
        // is flipped vertically when down is +1.
        const float down = c.gravity > 0.0f ? 1.0f : -1.0f;

        ActorManager* actors = ActorManager::Instance();
        ASSERT_EQ(actors->Count(15), 12);
        SpriteFileEffect* first = static_cast<SpriteFileEffect*>(actors->GetActor(15, 0, nullptr));
        EXPECT_FLOAT_EQ(first->GetPosition().x, -150.0f + dx);
        EXPECT_FLOAT_EQ(first->GetPosition().y, 120.0f + dy + down * travel);
        EXPECT_FLOAT_EQ(first->GetVelocity().x, 0.0f);
        EXPECT_FLOAT_EQ(first->GetVelocity().y, -down * speed);
        EXPECT_FLOAT_EQ(first->GetScale().x, scale);
        EXPECT_FLOAT_EQ(first->GetScale().y, down > 0.0f ? -scale : scale) << "the downward ones are mirrored";
        EXPECT_EQ(first->GetFilenameHash(), StringHash(GRAVITY_TEST_ARROWS));
        for (long k = 0; k < 12; ++k)
        {
            SpriteFileEffect* arrow = static_cast<SpriteFileEffect*>(actors->GetActor(15, k, nullptr));
            const float v = arrow->GetVelocity().y * -down;
            EXPECT_GE(v, 120.0f) << k;
            EXPECT_LT(v, 360.0f) << k;
            EXPECT_GE(std::fabs(arrow->GetScale().x), 0.3f) << k;
            EXPECT_LE(std::fabs(arrow->GetScale().x), 0.7f) << k;
        }
        // Halfway along its travel an arrow shows the opaque middle colour.
        game_work.frameTime = travel / 2.0f / speed;
        first->Update(*m_game);
        game_work.frameTime = 1.0f / 60.0f;
        const Colour shown = first->CurrentColour();
        EXPECT_NEAR(shown.r, c.middle.r, 2);
        EXPECT_NEAR(shown.g, c.middle.g, 2);
        EXPECT_NEAR(shown.b, c.middle.b, 2);
        EXPECT_NEAR(shown.a, 255, 2);
    }
}

TEST_F(GravityRide, TheRectangleIsSizedByWhatItMeets)
{
    GravityProbe suit(&m_info);
    // The fractional position behaves as truncated toward zero: -150.7 acts as -150 and 119.6 as
    // 119, which centres every rectangle below.
    m_player->SetPosition(_Vector2<float>(-150.7f, 119.6f));
    SupportActor coin(6), token(14), missile(5), zapper(3);
    const struct
    {
        Actor* other;
        bool pickup;
        // Coin and token, or any pickup check, get the 50 × 36 box. A missile without pickup gets
        // 12 × 14. A zapper, or no other actor, gets 22 × 26.
        long top, left, bottom, right;
    } cases[] = {
        {&coin, false, 101, -175, 137, -125},   {&token, false, 101, -175, 137, -125},
        {&missile, true, 101, -175, 137, -125}, {nullptr, true, 101, -175, 137, -125},
        {&missile, false, 112, -156, 126, -144}, {&zapper, false, 106, -161, 132, -139},
        {nullptr, false, 106, -161, 132, -139},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        GameRect r;
        suit.SetupPlayerRectangle(&r, c.other, c.pickup);
        EXPECT_EQ(r.GetTop(), c.top);
        EXPECT_EQ(r.GetLeft(), c.left);
        EXPECT_EQ(r.GetBottom(), c.bottom);
        EXPECT_EQ(r.GetRight(), c.right);
    }
    // A null rectangle must be handled without a crash; nothing is checked.
    suit.SetupPlayerRectangle(nullptr, &coin, false);
}

TEST_F(GravityRide, TheStepScaleWithoutAStartSpeedIsThePlainTime)
{
    // At the start speed the scale is 60 h whatever the scalar; a start speed of 0 (or none in
    // the pacing file) must fall the same, not divide by it.
    std::vector<float> heights[2];
    // The second run uses a start speed of 0. After one warm-up frame, a touch on the first of 40
    // frames must give heights that stay finite, match the 300 run within 0.001, and end at the
    // ceiling.
    const float starts[2] = {300.0f, 0.0f};
    for (int k = 0; k < 2; ++k)
    {
        ActorManager::Instance()->Clear();
        Settings::START_VELOCITY = Settings::CURRENT_LEVEL_VELOCITY = starts[k];
        m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
        GravityProbe suit(&m_info);
        Ride(suit, 1, false);
        for (int i = 0; i < 40; ++i)
        {
            Ride(suit, 1, i == 0);
            ASSERT_TRUE(std::isfinite(PlayerAt().y));
            heights[k].push_back(PlayerAt().y);
        }
    }
    for (size_t i = 0; i < heights[0].size(); ++i)
        EXPECT_NEAR(heights[1][i], heights[0][i], 0.001f) << i;
    EXPECT_FLOAT_EQ(heights[1].back(), 120.0f);
}

TEST_F(GravityRide, TheRiderEasesToItsHomeColumnAndSnapsWithinOneUnit)
{
    const struct
    {
        float from, to;
    } cases[] = {{-149.0f, -150.0f}, {-151.0f, -150.0f}, {-100.0f, -101.25f}, {-190.0f, -189.0f}};
    GravityProbe suit(&m_info);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from);
        m_player->SetPosition(_Vector2<float>(c.from, -120.0f));
        Ride(suit, 1, false);
        EXPECT_FLOAT_EQ(PlayerAt().x, c.to);
    }
}

TEST_F(GravityRide, TheWreckCountsTheRideSoundsSeventeenAndEndsIt)
{
    Listen();
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    const struct
    {
        s32 ridden;
        u32 best, bestAfter;
    } cases[] = {{40, 5, 40}, {0, 5, 5}, {10, 90, 90}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ridden);
        ActorManager::Instance()->Clear();
        const u32 total = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_GRAVITY);
        statistics->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_GRAVITY, c.best);
        GravityProbe suit(&m_info);
        // The distance ridden is the level's distance ran minus the start distance, so setting the
        // start back by `ridden` fixes the result.
        suit.m_startDistance = m_level.GetDistanceRan() - c.ridden;
        Sounds();
        suit.Explode();
        const std::vector<int> sounds = Sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 17), 1);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 38), 0) << "the other vehicles' wreck sound";
        // The update after Explode must report the ride over and record the statistics; kinds 13
        // and 17 each gain exactly one actor.
        EXPECT_TRUE(suit.Update(*m_game));
        EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_GRAVITY),
                  total + static_cast<u32>(c.ridden));
        EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_GRAVITY), c.bestAfter);
        EXPECT_EQ(ActorManager::Instance()->Count(13), 1);
        EXPECT_EQ(ActorManager::Instance()->Count(17), 1);
    }
}

TEST_F(GravityRide, ATimedRideEndsWhenItsTimeIsUpAndAnUntimedOneNever)
{
    const struct
    {
        float duration;
        int frames;
    } cases[] = {{0.5f, 30}, {0.0f, 0}};
    // A duration of 0.5 ends on the 30th update at the default frame time. A duration of 0 must
    // still be running after the 600-update cap, which the loop stops at.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.duration);
        m_info.duration = c.duration;
        GravityProbe suit(&m_info);
        // The counter starts at 1 so it counts the update that returned true.
        int frames = 1;
        while (!suit.Update(*m_game) && frames < 600)
            ++frames;
        EXPECT_EQ(frames, c.frames ? c.frames : 600);
    }
}

TEST_F(GravityRide, TheRecordIsTheBaseRecordWithThePullAndTheLatch)
{
    GravityProbe suit(&m_info);
    Ride(suit, 1, true);
    ASSERT_FLOAT_EQ(suit.m_gravity, -0.6f);
    ASSERT_EQ(suit.m_frameCounter, 1);
    const std::vector<u8> bytes = Written([&suit](Ombrel::File* f) { return suit.SaveState(f); });
    // The saved data is 16 bytes followed by the vehicle record. Within the record, the pull is
    // the float at offset 12 and the latch is the s32 at offset 40.
    ASSERT_EQ(bytes.size(), 16u + Vehicle::SAVE_RECORD_SIZE);
    float gravity;
    s32 latch;
    std::memcpy(&gravity, &bytes[16 + 12], 4);
    std::memcpy(&latch, &bytes[16 + 40], 4);
    EXPECT_FLOAT_EQ(gravity, -0.6f);
    EXPECT_EQ(latch, 1);

    GravityProbe back(&m_info);
    ASSERT_TRUE(ReadBack(bytes, [&back](Ombrel::File* f) { return back.LoadState(f); }));
    EXPECT_FLOAT_EQ(back.GetGravity(), -0.6f);
    EXPECT_EQ(back.m_frameCounter, 1);
    // Saving the restored suit must reproduce the same bytes, so loading neither drops nor alters
    // any field.
    EXPECT_EQ(Written([&back](Ombrel::File* f) { return back.SaveState(f); }), bytes);
    GravityProbe cut(&m_info);
    // A record one byte short makes LoadState fail, and the suit keeps its starting pull of 0.6.
    EXPECT_FALSE(ReadBack(std::vector<u8>(bytes.begin(), bytes.end() - 1),
                          [&cut](Ombrel::File* f) { return cut.LoadState(f); }));
    EXPECT_FLOAT_EQ(cut.GetGravity(), 0.6f) << "a short record changes nothing";
}

TEST_F(GravityRide, ThePlayerBuildsTheSuitAndItsAssemblyByNameAndCountsItUnlessRestoring)
{
    // The shared helper checks that the suit and its pickup sequence are built by name and counted
    // in the two collected statistics, except when the suit is being restored.
    ExpectBuiltByNameAndCounted<VehicleGravitySuit, GravityPickupSequence>(
        m_info, StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_GRAVITY,
        StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_GRAVITY);
}

TEST_F(GravityRide, AMidRideSnapshotRestoresTheSuitOnItsSideWithItsLatch)
{
    // One touch: the restored suit pulls toward the ceiling and stands there.
    ExpectRestoredMidRide<VehicleGravitySuit>(m_info, 76, StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_GRAVITY,
                                              [](int update) { return update < 1; });
    VehicleGravitySuit* suit = static_cast<VehicleGravitySuit*>(m_player->GetVehicle());
    // The restored suit must keep the negative pull and stand at the ceiling, y = 120.
    EXPECT_LT(suit->GetGravity(), 0.0f);
    EXPECT_FLOAT_EQ(PlayerAt().y, 120.0f);
}
