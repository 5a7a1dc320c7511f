// The dragon: placement and degree wraps, its tuning file, the body chain, the dive, floor and
// climb, the breath, the wreck's bursts and its record; and the player building it by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/GameRect.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/Sprites/DragonBreath.h"
#include "Game/Vehicles/VehicleDragon.h"
#include "Source/File/StringHash.h"
#include "Source/TinyXML/XmlDocument.h"
#include "tests/Game/Vehicles/VehicleTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Every tunable static of VehicleDragon. SetUp saves them and loads dragonTestInitial, and
    // TearDown puts the saved values back. The two arrays must keep the same order and length, 22
    // entries.
    float* const dragonTestStatics[] = {
        &VehicleDragon::MAX_Y_VELOCITY,       &VehicleDragon::DIVE_ADDITIVE,         &VehicleDragon::PULL_UP_ADDITIVE,
        &VehicleDragon::RETURN_ROOF_VELOCITY, &VehicleDragon::RETURN_ROOF_ADDITIVE,  &VehicleDragon::X_VELOCITY,
        &VehicleDragon::X_RETURN_SPEED,       &VehicleDragon::MAX_X_POS,             &VehicleDragon::SINE_SPEED,
        &VehicleDragon::AMPLITUDE,            &VehicleDragon::TEXTURE_SCALE,         &VehicleDragon::ROOF_HEIGHT,
        &VehicleDragon::LEFT_RESTING_POINT,   &VehicleDragon::BREATH_LIFE,           &VehicleDragon::BREATH_FRICTION,
        &VehicleDragon::BREATH_FRICTION_DELAY, &VehicleDragon::BREATH_MIN_VELOCITY,  &VehicleDragon::BREATH_MAX_VELOCITY,
        &VehicleDragon::BREATH_RATE_OF_FIRE,  &VehicleDragon::BREATH_ANGLE_RANDOMNESS, &VehicleDragon::MINIMUM_FIRE_TIME,
        &VehicleDragon::SMOKE_LIFE};
    const size_t DRAGON_TEST_STATICS = sizeof dragonTestStatics / sizeof dragonTestStatics[0];
    // The tuning the dragon starts with, in the order above.
    const float dragonTestInitial[DRAGON_TEST_STATICS] = {8.0f, 0.3f, 0.1f, 2.0f,  0.1f, 2.0f,        1.0f, 0.0f,
                                                          5.7f, 13.0f, 1.0f, 123.0f, 90.0f, 2.0f,       1.0f, 0.0f,
                                                          5.0f, 8.0f, 0.033333335f, 0.0f, 0.0f, 2.0f};

    // Re-exposes protected state of Vehicle and VehicleDragon so tests can preset the path,
    // pieces, timers and angles, and compare drawn quads with the textures.
    class DragonProbe : public VehicleDragon
    {
    public:
        explicit DragonProbe(VehicleInfo* info) : VehicleDragon(info) {}
        using Vehicle::m_startDistance;
        using VehicleDragon::m_bodyAngle;
        using VehicleDragon::m_breathTimer;
        using VehicleDragon::m_explosionTimer;
        using VehicleDragon::m_fireTimer;
        using VehicleDragon::m_history;
        using VehicleDragon::m_inputHeld;
        using VehicleDragon::m_jawAngle;
        using VehicleDragon::m_pieceCount;
        using VehicleDragon::m_pieces;
        using VehicleDragon::m_riderPosition;
        using VehicleDragon::m_sineCentre;
        using VehicleDragon::m_anchor;
        using VehicleDragon::m_previousAnchor;
        using VehicleDragon::m_bodyTexture;
        using VehicleDragon::m_saddleTexture;
        using VehicleDragon::m_headTexture;
        using VehicleDragon::m_hornTexture;
    };

    // The positions of the queued quads of a texture on a layer, in drawing order.
    std::vector<_Vector2<float>> DragonTestQuads(int layer, const Ombrel::Texture2DPtr& texture)
    {
        std::vector<_Vector2<float>> at;
        const List<QuadBatchEntry*>& quads = game_work.pBatch->Quads(layer);
        // Keeps only the quads drawn with this texture, matched by pointer, in the order they were
        // queued.
        for (List<QuadBatchEntry*>::Iterator it = quads.Begin(); it.Okay(); ++it)
            if ((*it)->texture == texture.GetPtr())
                at.push_back((*it)->position);
        return at;
    }

    // A fitting that counts the hits a fast landing gives it.
    class DragonTestFitting : public SupportActor
    {
    public:
        DragonTestFitting() : SupportActor(7) {}
        // Always colliding, so any rectangle a landing tests reaches it, and each response adds
        // one hit.
        bool IsColliding(Game&, GameRect*) override { return true; }
        void CollisionResponse(Game&, Actor*) override { ++hits; }
        int hits = 0;
    };

    class DragonRide : public VehicleRide
    {
    protected:
        void SetUp() override
        {
            VehicleRide::SetUp();
            // Every static is saved before being overwritten, so a test that changes tuning cannot
            // leak it into the next test.
            for (size_t i = 0; i < DRAGON_TEST_STATICS; ++i)
            {
                m_tuning[i] = *dragonTestStatics[i];
                *dragonTestStatics[i] = dragonTestInitial[i];
            }
            m_divisor = Settings::DISTANCE_DIVISOR;
            // Past the first 20 m, in which the dragon breathes by itself.
            Settings::DISTANCE_DIVISOR = 1.0f;
            m_level.MoveLevel(100.0f);
            // Breath draws from MathHelper::mt, so its state is saved here and restored in
            // TearDown.
            m_rng = MathHelper::mt;
            // Puffs need the breath's content, which is unloaded again in TearDown.
            DragonBreath::LoadContent();
            std::strcpy(m_info.vehicleName, "Dragon");
            std::strcpy(m_info.spritePath, "textures/characters/vehicles/dragon.xml");
            std::strcpy(m_info.fragsDir, "dragon");
            m_info.nameHash = StringHash("Dragon");
            m_info.health = 3;
        }

        void TearDown() override
        {
            DragonBreath::UnloadContent();
            MathHelper::mt = m_rng;
            Settings::DISTANCE_DIVISOR = m_divisor;
            for (size_t i = 0; i < DRAGON_TEST_STATICS; ++i)
                *dragonTestStatics[i] = m_tuning[i];
            VehicleRide::TearDown();
        }

        // Frames of the ride with the finger down or not.
        void Ride(VehicleDragon& dragon, int frames, bool contact)
        {
            for (int i = 0; i < frames; ++i)
            {
                // The touch is set before each update, so the dragon reads this frame's contact.
                Touching(contact);
                dragon.Update(*m_game);
            }
        }

        static void Parse(const char* text)
        {
            // Only the parsed text matters. The named file is never read.
            Ombrel::XmlDocument document("no_such_file.xml");
            document.Parse(text);
            VehicleDragon::LoadXML(&document);
        }

        VehicleInfo m_info;
        float m_tuning[DRAGON_TEST_STATICS] = {};
        float m_divisor = 0.0f;
        MersenneTwister m_rng{0};
    };
}

TEST_F(DragonRide, PlacementSubtractsTheRotatedOffsetAndTheWrapsStepOnce)
{
    const struct
    {
        float angle;
        float x, y;
    } places[] = {{0.0f, 39.0f, 4.0f}, {1.5707964f, -4.0f, 39.0f}, {3.1415927f, -39.0f, -4.0f}};
    for (const auto& c : places)
    {
        // The result is the base minus the offset turned counterclockwise by the angle. At π/2,
        // (-39, -4) turns into (4, -39), and subtracting from the origin gives (-4, 39).
        const _Vector2<float> p = VehicleDragon::GetRenderPosition(_Vector2<float>(0.0f, 0.0f),
                                                                   _Vector2<float>(-39.0f, -4.0f), c.angle);
        EXPECT_NEAR(p.x, c.x, 1e-4f) << c.angle;
        EXPECT_NEAR(p.y, c.y, 1e-4f) << c.angle;
    }
    const struct
    {
        bool half;
        float v, wrapped;
    } wraps[] = {{true, 270.0f, -91.0f},   {true, 300.0f, -61.0f}, {true, 180.0f, 180.0f},  {true, -180.0f, -180.0f},
                 {true, -200.0f, 161.0f},  {false, -5.7f, 354.3f}, {false, 359.0f, 359.0f}, {false, 365.0f, 5.0f},
                 {false, 800.0f, 440.0f}};
    // Each wrap adds or takes away a single step and never more, so 800 becomes 440, while 180,
    // -180 and 359 stay as they are.
    for (const auto& c : wraps)
        EXPECT_NEAR(c.half ? VehicleDragon::Wrap180(c.v) : VehicleDragon::Wrap360(c.v), c.wrapped, 1e-4f) << c.v;
}

TEST_F(DragonRide, TheTuningFileSetsEveryKeyMissingOnesToZeroButTheCeilingAndRestingPoint)
{
    Parse("<snuggles_file><AMPLITUDE>20</AMPLITUDE><HEAD_SCALE>3</HEAD_SCALE><BREATH_RATE_OF_FIRE>3"
          "</BREATH_RATE_OF_FIRE><SINE_SPEED></SINE_SPEED><X_VELOCITY>fast</X_VELOCITY></snuggles_file>");
    // Missing keys, an empty element and a non-numeric element all read as 0. TEXTURE_SCALE,
    // ROOF_HEIGHT and LEFT_RESTING_POINT come out as 1, and HEAD_SCALE 3 leaves TEXTURE_SCALE at
    // 1. BREATH_RATE_OF_FIRE is stored times 0.016666668, so 3 becomes 0.05.
    const struct
    {
        float* value;
        float expected;
    } cases[] = {{&VehicleDragon::AMPLITUDE, 20.0f},
                 {&VehicleDragon::TEXTURE_SCALE, 1.0f},
                 {&VehicleDragon::BREATH_RATE_OF_FIRE, 3.0f * 0.016666668f},
                 {&VehicleDragon::SINE_SPEED, 0.0f},
                 {&VehicleDragon::X_VELOCITY, 0.0f},
                 {&VehicleDragon::MAX_X_POS, 0.0f},
                 {&VehicleDragon::MAX_Y_VELOCITY, 0.0f},
                 {&VehicleDragon::SMOKE_LIFE, 0.0f},
                 {&VehicleDragon::ROOF_HEIGHT, 1.0f},
                 {&VehicleDragon::LEFT_RESTING_POINT, 1.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(*c.value, c.expected) << c.value - dragonTestStatics[0];

    // Every such element of the tree counts, the last one last; other trees change nothing.
    Parse("<a><snuggles_file><ROOF_HEIGHT>50</ROOF_HEIGHT></snuggles_file>"
          "<b><snuggles_file><ROOF_HEIGHT>60</ROOF_HEIGHT></snuggles_file></b></a>");
    EXPECT_EQ(VehicleDragon::ROOF_HEIGHT, 60.0f);
    Parse("<dragon><ROOF_HEIGHT>70</ROOF_HEIGHT></dragon>");
    // A tree without snuggles_file elements leaves the value from the previous parse.
    EXPECT_EQ(VehicleDragon::ROOF_HEIGHT, 60.0f);
}

TEST_F(DragonRide, ThePacksTuningFileHoldsTheTuningTheDragonStartsWith)
{
    for (float* value : dragonTestStatics)
        *value = -7.0f;
    VehicleDragon::LoadContent();
    for (size_t i = 0; i < DRAGON_TEST_STATICS; ++i)
        EXPECT_FLOAT_EQ(*dragonTestStatics[i], dragonTestInitial[i]) << i;
}

TEST_F(DragonRide, TheBodyStopsAtSeventeenPiecesAndNeverGivesTheLastLaid)
{
    // A long zigzag path from the right of the screen lays a piece at every sample.
    m_player->SetPosition(_Vector2<float>(200.0f, 0.0f));
    DragonProbe dragon(&m_info);
    for (int k = 0; k < VehicleDragon::HISTORY_SIZE; ++k)
        dragon.m_history[k].position.y = k % 2 ? -100.0f : 100.0f;
    dragon.UpdateRenderPositions();
    ASSERT_EQ(dragon.GetPieceCount(), 17);
    // Indices 15 and above, and -1, all give piece 15, the second to last. Piece 16, the last
    // laid, is never returned.
    for (int n : {15, 16, 17, 40, -1})
    {
        EXPECT_EQ(dragon.GetBodyPiecePosition(n), dragon.m_pieces[15].position) << n;
        EXPECT_EQ(dragon.GetBodyPieceRotation(n), dragon.m_pieces[15].rotation) << n;
    }
    EXPECT_EQ(dragon.GetBodyPiecePosition(3), dragon.m_pieces[3].position);
    EXPECT_NE(dragon.GetBodyPiecePosition(16), dragon.m_pieces[16].position);

    // Beyond the left edge nothing is laid: every piece is the saddle.
    m_player->SetPosition(_Vector2<float>(-400.0f, 0.0f));
    dragon.UpdateRenderPositions();
    // Past the left edge only the saddle, piece 0, is laid, and every index gives it.
    ASSERT_EQ(dragon.GetPieceCount(), 1);
    for (int n : {0, 1, 6})
        EXPECT_EQ(dragon.GetBodyPiecePosition(n), dragon.m_pieces[0].position) << n;
}

TEST_F(DragonRide, TheBodyIsDrawnFromTheFarthestPieceWithoutTheLastLaidAndTheHornBehind)
{
    Batch batch;
    Batch* saved = game_work.pBatch;
    game_work.pBatch = &batch;
    m_player->SetPosition(_Vector2<float>(200.0f, 0.0f));
    DragonProbe dragon(&m_info);
    ASSERT_TRUE(dragon.m_bodyTexture);
    for (int k = 0; k < VehicleDragon::HISTORY_SIZE; ++k)
        dragon.m_history[k].position.y = k % 2 ? -100.0f : 100.0f;
    const struct
    {
        float x;
        s32 pieces;
    } cases[] = {{200.0f, 17}, {-400.0f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pieces);
        m_player->SetPosition(_Vector2<float>(c.x, 0.0f));
        dragon.UpdateRenderPositions();
        ASSERT_EQ(dragon.GetPieceCount(), c.pieces);
        batch.Begin();
        dragon.Draw();
        // Pieces 1 to count - 2, each queued ahead of the last: the farthest comes first.
        const std::vector<_Vector2<float>> body = DragonTestQuads(10, dragon.m_bodyTexture);
        ASSERT_EQ(body.size(), static_cast<size_t>(c.pieces > 1 ? c.pieces - 2 : 0));
        // With 17 pieces there are 15 body quads. Piece 15 is queued first and piece 1 last. With
        // one piece no body quad is drawn, and neither is the saddle.
        for (size_t i = 0; i < body.size(); ++i)
            EXPECT_EQ(body[i], dragon.m_pieces[body.size() - i].position) << i;
        EXPECT_EQ(DragonTestQuads(10, dragon.m_saddleTexture).size(), c.pieces > 1 ? 1u : 0u);
        EXPECT_EQ(DragonTestQuads(10, dragon.m_headTexture).size(), 1u);
        // The horn is queued on layer 9, one below the body's layer 10.
        EXPECT_EQ(DragonTestQuads(9, dragon.m_hornTexture).size(), 1u);
    }
    // The local batch is emptied before the game's batch is put back.
    batch.Begin();
    game_work.pBatch = saved;
}

TEST_F(DragonRide, OffsettingMovesTheWaveBySAndThePathAndAnchorsByHalf)
{
    DragonProbe dragon(&m_info);
    const float centre = dragon.m_sineCentre, history = dragon.m_history[40].position.y;
    const float anchor = dragon.m_anchor.y, previous = dragon.m_previousAnchor.y;
    // The wave's centre moves by the full 6, while the path and both anchors move by 3.
    dragon.OffsetEverything(6.0f);
    EXPECT_FLOAT_EQ(dragon.m_sineCentre, centre + 6.0f);
    EXPECT_FLOAT_EQ(dragon.m_history[40].position.y, history + 3.0f);
    EXPECT_FLOAT_EQ(dragon.m_anchor.y, anchor + 3.0f);
    EXPECT_FLOAT_EQ(dragon.m_previousAnchor.y, previous + 3.0f);
}

TEST_F(DragonRide, APressCarriesOnTheRiseAndPushesForwardPerUpdateWhateverTheFrameTime)
{
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f})
    {
        SCOPED_TRACE(dt);
        game_work.frameTime = dt;
        DragonProbe dragon(&m_info);
        dragon.m_history[1].position.y = dragon.m_history[0].position.y - 2.0f;
        const _Vector2<float> p = dragon.UpdateInputDown(_Vector2<float>(-150.0f, 0.0f));
        // Rising 2 a step, the dive takes 0.3 off; the push is 1 + 2/64, not scaled by time.
        EXPECT_FLOAT_EQ(dragon.GetVelocity().y, 1.7f);
        EXPECT_FLOAT_EQ(p.y, 1.7f * 60.0f * dt);
        // At 1/30 s the rise is 1.7 × 60 × 1/30 = 3.4, while x moves by 1.03125 at either frame
        // time.
        EXPECT_FLOAT_EQ(p.x, -150.0f + 1.0f + 2.0f / 64.0f);
        EXPECT_TRUE(dragon.IsFiring());
    }
}

TEST_F(DragonRide, OnlyAFastDiveShakesAndSmashesTheFloorThenTheWaveRestartsThere)
{
    const struct
    {
        float vy;
        bool impact;
    } cases[] = {{-5.0f, true}, {-0.5f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vy);
        // Actors and shake are reset so each case counts only its own impact.
        ActorManager::Instance()->Clear();
        m_level.StopShake();
        DragonTestFitting* fitting =
            static_cast<DragonTestFitting*>(ActorManager::Instance()->Adopt(new DragonTestFitting()));
        ASSERT_NE(fitting, nullptr);
        fitting->SetOnScreen(true);
        DragonProbe dragon(&m_info);
        dragon.m_inputHeld = true;
        dragon.SetVelocity(_Vector2<float>(0.0f, c.vy));
        // Starting just above the floor line at -126, one step brings the dragon down onto it.
        const _Vector2<float> p = dragon.UpdateInputDown(_Vector2<float>(-150.0f, -125.5f));
        EXPECT_LE(p.y, VehicleDragon::FLOOR_Y);
        EXPECT_EQ(m_level.IsShaking(), c.impact);
        EXPECT_EQ(fitting->hits, c.impact ? 1 : 0);
        EXPECT_EQ(dragon.GetVelocity().y, 0.0f);
        // The wave restarts at phase 270 with its centre one AMPLITUDE (13) above the floor, so
        // the wave's low point is the floor.
        EXPECT_EQ(dragon.GetSinePhase(), 270.0f);
        EXPECT_FLOAT_EQ(dragon.GetSineCentre(), p.y + VehicleDragon::AMPLITUDE);
        EXPECT_EQ(dragon.GetBodyAngle(), 0.0f);
        EXPECT_FLOAT_EQ(dragon.UpdateFinalPosition(p).y, VehicleDragon::FLOOR_Y);
    }
}

TEST_F(DragonRide, HeldItStaysOnTheFloorLineAndReleasedItClimbsBackUnderTheCeiling)
{
    m_player->SetPosition(_Vector2<float>(-150.0f, 100.0f));
    DragonProbe dragon(&m_info);
    // Ninety held frames bring the dragon from 100 down onto the floor line and keep it there.
    Ride(dragon, 90, true);
    EXPECT_EQ(PlayerAt().y, VehicleDragon::FLOOR_Y);
    float top = VehicleDragon::FLOOR_Y, rise = 0.0f;
    for (int i = 0; i < 400; ++i)
    {
        const float centre = dragon.GetSineCentre();
        const bool climbing = dragon.GetVelocity().y >= 0.0f;
        Ride(dragon, 1, false);
        if (climbing)
            rise = std::max(rise, dragon.GetSineCentre() - centre);
        top = std::max(top, PlayerAt().y);
        ASSERT_LE(PlayerAt().y, VehicleDragon::ROOF_HEIGHT) << i;
    }
    // While climbing, the wave's centre rises at most RETURN_ROOF_VELOCITY, 2, in a step.
    EXPECT_LE(rise, VehicleDragon::RETURN_ROOF_VELOCITY + 1e-4f) << "the climb's fastest step";
    // The top passes 123 - 26 = 97, so the climb reaches the ceiling's band and never goes above
    // 123.
    EXPECT_GT(top, VehicleDragon::ROOF_HEIGHT - 2.0f * VehicleDragon::AMPLITUDE);
    // Back at its resting place from the left edge.
    EXPECT_NEAR(PlayerAt().x, -240.0f + VehicleDragon::LEFT_RESTING_POINT, 1.0f);
}

TEST_F(DragonRide, TheRoofAndFloorAreTouchedExactlyAtTheirLines)
{
    DragonProbe dragon(&m_info);
    const struct
    {
        float y;
        bool touching;
    } cases[] = {{-126.0f, true}, {-125.99f, false}, {122.99f, false}, {123.0f, true}, {0.0f, false}};
    for (const auto& c : cases)
    {
        m_player->SetPosition(_Vector2<float>(-150.0f, c.y));
        EXPECT_EQ(dragon.IsTouchingRoofOrGround(), c.touching) << c.y;
    }
    const struct
    {
        float y, finalY;
    } finals[] = {{-130.0f, -126.0f}, {200.0f, 123.0f}, {50.0f, 50.0f}};
    for (const auto& c : finals)
        EXPECT_FLOAT_EQ(dragon.UpdateFinalPosition(_Vector2<float>(-150.0f, c.y)).y, c.finalY) << c.y;
}

TEST_F(DragonRide, TheRectangleSitsOnTheMouthAndWidensForCoinsAndTokens)
{
    m_player->SetPosition(_Vector2<float>(-150.7f, -120.3f));
    DragonProbe dragon(&m_info);
    dragon.m_bodyAngle = 0.0f;
    dragon.m_jawAngle = 0.0f;
    // The mouth is 22 ahead and 5 above the rider: (-128.7, -117.3).
    SupportActor coin(6), token(14), missile(5);
    const struct
    {
        Actor* other;
        bool wide;
        long top, left, bottom, right;
    } cases[] = {{&coin, false, -141, -183, -93, -119},     {&token, false, -141, -183, -93, -119},
                 {nullptr, true, -141, -183, -93, -119},     {&missile, true, -141, -183, -93, -119},
                 {&missile, false, -127, -137, -107, -119},  {nullptr, false, -127, -137, -107, -119}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.other ? c.other->Type() : 0);
        SCOPED_TRACE(c.wide);
        GameRect r;
        dragon.SetupPlayerRectangle(&r, c.other, c.wide);
        EXPECT_EQ(r.GetTop(), c.top);
        EXPECT_EQ(r.GetLeft(), c.left);
        EXPECT_EQ(r.GetBottom(), c.bottom);
        EXPECT_EQ(r.GetRight(), c.right);
    }
    // Called with no rectangle only to show that the call returns.
    dragon.SetupPlayerRectangle(nullptr, &coin, false);
}

TEST_F(DragonRide, EachPuffDrawsItsDirectionThenItsSpeedAndComesInPairsOnFastHardware)
{
    VehicleDragon::BREATH_ANGLE_RANDOMNESS = 30.0f;
    for (bool fast : {true, false})
    {
        SCOPED_TRACE(fast);
        game_work.fastHardware = fast;
        ActorManager::Instance()->Clear();
        DragonProbe dragon(&m_info);
        dragon.m_inputHeld = true;
        dragon.m_jawAngle = 60.0f;
        dragon.m_bodyAngle = 10.0f;
        MathHelper::mt.init_genrand(77);
        // A copy of the generator, taken after seeding, predicts the two draws the breath makes.
        MersenneTwister expected = MathHelper::mt;
        const double r1 = expected.genrand_real1(), r2 = expected.genrand_real1();
        dragon.BreathFire(_Vector2<float>(-150.0f, 0.0f));

        const std::vector<Actor*> puffs = LiveActors(25);
        ASSERT_EQ(puffs.size(), fast ? 2u : 1u);
        // The direction is drawn first: 100 degrees plus a spread of ±30 from r1. The speed comes
        // next, from 5 to 8 by r2. The dragon's own velocity is then added.
        const float angle = MathHelper::DegreesToRads(100.0f + static_cast<float>(r1 * 60.0 - 30.0));
        const float speed = static_cast<float>(5.0 + r2 * 3.0);
        const _Vector2<float> velocity =
            _Vector2<float>(std::sin(angle) * speed, -std::cos(angle) * speed) + dragon.GetVelocity();
        const _Vector2<float> origin = VehicleDragon::GetRenderPosition(
            _Vector2<float>(-150.0f, 0.0f), _Vector2<float>(-28.0f, 0.0f), MathHelper::DegreesToRads(10.0f));
        for (size_t i = 0; i < puffs.size(); ++i)
        {
            const DragonBreath* puff = static_cast<DragonBreath*>(puffs[i]);
            // On fast hardware a smoke puff lasting SMOKE_LIFE follows the flame, with the same
            // velocity and origin.
            EXPECT_EQ(puff->IsFlame(), i == 0) << i;
            EXPECT_FLOAT_EQ(puff->TotalLife(), i == 0 ? VehicleDragon::BREATH_LIFE : VehicleDragon::SMOKE_LIFE);
            EXPECT_NEAR(puff->Velocity().x, velocity.x, 1e-4f) << i;
            EXPECT_NEAR(puff->Velocity().y, velocity.y, 1e-4f) << i;
            EXPECT_EQ(puff->GetPosition(), origin) << i;
        }
        EXPECT_FLOAT_EQ(dragon.GetBreathTimer(), VehicleDragon::BREATH_RATE_OF_FIRE);
    }
}

TEST_F(DragonRide, AShortPressBreathesNothingAndTheFireFadesInFastAndOutSlowly)
{
    game_work.fastHardware = false;
    DragonProbe dragon(&m_info);
    // The jaw needs 8 updates to open fully: a press of 5 breathes nothing.
    Ride(dragon, 5, true);
    Ride(dragon, 1, false);
    EXPECT_EQ(ActorManager::Instance()->Count(25), 0);
    EXPECT_EQ(dragon.GetFireTimer(), 0.0f);
    Ride(dragon, 10, false);
    EXPECT_EQ(dragon.GetJawAngle(), 0.0f);
    EXPECT_FALSE(dragon.IsFiring());

    // Held: the first puff comes with the open jaw, then one every second update.
    int opened = -1;
    for (int i = 0; i < 12; ++i)
    {
        Ride(dragon, 1, true);
        if (opened < 0 && dragon.GetJawAngle() == 60.0f)
        {
            opened = i;
            EXPECT_EQ(ActorManager::Instance()->Count(25), 1) << i;
        }
    }
    ASSERT_GE(opened, 0);
    // One puff comes as the jaw opens, then one for every two later updates. For example, if the
    // jaw opens at update 7, updates 8 to 11 add 2, for 3 in all.
    EXPECT_EQ(ActorManager::Instance()->Count(25), 1 + (12 - 1 - opened) / 2);
    EXPECT_FLOAT_EQ(dragon.GetFireVolume(), 1.0f);

    // Let go (the touch ends a frame after its contact): a 120th a step down.
    for (int i = 0; i < 3 && dragon.m_inputHeld; ++i)
        Ride(dragon, 1, false);
    ASSERT_FALSE(dragon.m_inputHeld);
    // Each step after letting go takes 1/120 off the volume, so 120 steps reach 0 and it stays at
    // 0.
    EXPECT_FLOAT_EQ(dragon.GetFireVolume(), 1.0f - 0.008333334f);
    Ride(dragon, 119, false);
    EXPECT_NEAR(dragon.GetFireVolume(), 0.0f, 1e-4f);
    Ride(dragon, 2, false);
    EXPECT_EQ(dragon.GetFireVolume(), 0.0f);

    // In: 0.40000004 an update, three updates to full.
    dragon.m_jawAngle = 60.0f;
    dragon.m_inputHeld = true;
    const float steps[] = {0.40000004f, 0.8000001f, 1.0f};
    for (float v : steps)
    {
        dragon.BreathFire(_Vector2<float>(-150.0f, 0.0f));
        // Each update with the jaw open adds 0.4 until the volume is held at 1.
        EXPECT_FLOAT_EQ(dragon.GetFireVolume(), v);
    }
}

TEST_F(DragonRide, DuringTheFirstTwentyMetresItBreathesWithoutInput)
{
    for (bool early : {true, false})
    {
        SCOPED_TRACE(early);
        // With a divisor of 1000, the 100 moved counts as 0.1 m, which is inside the first 20.
        Settings::DISTANCE_DIVISOR = early ? 1000.0f : 1.0f;
        ASSERT_EQ(m_level.GetDistanceRan() <= 20, early);
        ActorManager::Instance()->Clear();
        DragonProbe dragon(&m_info);
        Ride(dragon, 20, false);
        EXPECT_EQ(dragon.GetJawAngle(), early ? 60.0f : 0.0f);
        EXPECT_EQ(ActorManager::Instance()->Count(25) > 0, early);
    }
}

TEST_F(DragonRide, TheWreckBurstsOncePerPieceUpToSixInFixedStepsThenLeavesItsDebris)
{
    const struct
    {
        s32 pieces, bursts;
    } cases[] = {{1, 2}, {3, 4}, {5, 6}, {17, 6}};
    for (const auto& c : cases)
    {
        for (float dt : {0.0f, 0.5f})
        {
            SCOPED_TRACE(c.pieces);
            SCOPED_TRACE(dt);
            game_work.frameTime = dt;
            ActorManager::Instance()->Clear();
            DragonProbe dragon(&m_info);
            dragon.m_pieceCount = c.pieces;
            dragon.Explode();
            // The freeze lasts 0.4 s for each piece plus one: 17 pieces give 7.2 s.
            EXPECT_FLOAT_EQ(m_level.GetFreezeTimer(), static_cast<float>(c.pieces + 1) * 0.4f);
            // Three steps of 0.016666668 leave a hair of 0.050000004: a burst every fourth
            // step, the debris four steps after the last.
            int calls = 1;
            while (!dragon.Update(*m_game) && calls < 100)
                ++calls;
            // The bursts number the pieces plus one, up to 6, each 4 calls apart, with the debris
            // after the last. So 3 pieces give 4 bursts and 17 calls. A frame time of 0 or 0.5
            // gives the same count.
            EXPECT_EQ(calls, 4 * c.bursts + 1);
            EXPECT_EQ(dragon.ExplosionsStarted(), c.bursts);
            EXPECT_FALSE(dragon.IsActive());
            EXPECT_EQ(ActorManager::Instance()->Count(26), 1);
            EXPECT_EQ(ActorManager::Instance()->Count(17), 1);
            // Leaving the dragon ends the freeze.
            dragon.Exit();
            EXPECT_EQ(m_level.GetFreezeTimer(), 0.0f);
        }
    }
}

TEST_F(DragonRide, ARecordRoundTripsAndABadPieceOrBurstCountIsRefusedUnchanged)
{
    DragonProbe dragon(&m_info);
    Ride(dragon, 20, true);
    dragon.Explode();
    dragon.Update(*m_game);
    dragon.Update(*m_game);
    const std::vector<u8> bytes = Written([&](Ombrel::File* f) { return dragon.SaveState(f); });
    // The sprite's playback, the base's record, the dragon's, the six bursts'.
    ASSERT_EQ(bytes.size(), 16u + Vehicle::SAVE_RECORD_SIZE + VehicleDragon::SAVE_RECORD_SIZE + 6u * 16u);
    const size_t own = 16 + Vehicle::SAVE_RECORD_SIZE;
    s32 count = 0, started = 0;
    // The piece count sits 800 bytes into the dragon's record, and the bursts started sit at 820.
    std::memcpy(&count, &bytes[own + 800], 4);
    std::memcpy(&started, &bytes[own + 820], 4);
    EXPECT_EQ(count, dragon.GetPieceCount());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(bytes[own + 51], 1) << "exploding";

    DragonProbe back(&m_info);
    ASSERT_TRUE(ReadBack(bytes, [&](Ombrel::File* f) { return back.LoadState(f); }));
    EXPECT_EQ(Written([&](Ombrel::File* f) { return back.SaveState(f); }), bytes);
    EXPECT_TRUE(back.IsExploding());

    const struct
    {
        size_t at;
        s32 value;
    } bad[] = {{800, 0}, {800, 18}, {800, -1}, {820, -1}, {820, 7}};
    for (const auto& c : bad)
    {
        SCOPED_TRACE(c.at);
        SCOPED_TRACE(c.value);
        std::vector<u8> broken = bytes;
        std::memcpy(&broken[own + c.at], &c.value, 4);
        DragonProbe fresh(&m_info);
        const s32 pieces = fresh.GetPieceCount();
        const float centre = fresh.GetSineCentre();
        EXPECT_FALSE(ReadBack(broken, [&](Ombrel::File* f) { return fresh.LoadState(f); }));
        EXPECT_EQ(fresh.GetPieceCount(), pieces);
        EXPECT_EQ(fresh.GetSineCentre(), centre);
        EXPECT_EQ(fresh.ExplosionsStarted(), 0);
        EXPECT_FALSE(fresh.IsExploding());
    }
    // Cut short inside the dragon's record.
    DragonProbe shortRead(&m_info);
    // Cut 400 bytes into the dragon's record, the load fails and the dragon is not left exploding.
    const std::vector<u8> cut(bytes.begin(), bytes.begin() + static_cast<long>(own + 400));
    EXPECT_FALSE(ReadBack(cut, [&](Ombrel::File* f) { return shortRead.LoadState(f); }));
    EXPECT_FALSE(shortRead.IsExploding());
}

TEST_F(DragonRide, ATimedRideEndsWhenItsTimeIsUp)
{
    m_info.duration = 0.5f;
    DragonProbe dragon(&m_info);
    int frames = 1;
    while (!dragon.Update(*m_game) && frames < 100)
        ++frames;
    // 30 updates of 1/60 s use up the 0.5 s duration.
    EXPECT_EQ(frames, 30);
    // A duration of 0 means no time limit: 200 updates leave the ride active.
    m_info.duration = 0.0f;
    DragonProbe endless(&m_info);
    Ride(endless, 200, false);
    EXPECT_TRUE(endless.IsActive());
}

TEST_F(DragonRide, ThePlayerBuildsTheDragonByName)
{
    HoldInSetZero(m_info);
    // The vehicle is chosen from m_info alone, by its name.
    m_player->GiveVehicle(0, 0, true);
    ASSERT_NE(dynamic_cast<VehicleDragon*>(m_player->GetVehicle()), nullptr);
}
