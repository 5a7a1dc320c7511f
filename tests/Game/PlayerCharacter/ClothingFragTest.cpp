// Costume debris: the burst's draws, the floor and ceiling contacts of each kind, the angle's
// wrap, the freeze, removal off screen, the baubles' one landing and the flight back.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/PlayerCharacter/ClothingFrag.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Saves and restores every game_work field it overrides, so fragments update against a fixed
    // 1/60 step, a 480 by 320 view, this fixture's own level, and no player or sound.
    class ClothingFragUnit : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            m_game = Game::GetInstance();
            m_savedFrameTime = game_work.frameTime;
            m_savedScreen = game_work.screenSize;
            m_savedLevel = game_work.pLevel;
            m_savedPlayer = game_work.pPlayer;
            m_savedSound = game_work.pSound;
            // One step of 1/60 s. The per-step figures in the tests (drag 0.995, spin kept at
            // 0.99) are traced at this step.
            game_work.frameTime = 1.0f / 60.0f;
            // 480 wide puts the left edge at -240, so "64 past the edge" means x -304.
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = &m_level;
            // With no player, the re-attach target is 6 left of the view's origin.
            game_work.pPlayer = nullptr;
            game_work.pSound = nullptr;
        }
        void TearDown() override
        {
            game_work.frameTime = m_savedFrameTime;
            game_work.screenSize = m_savedScreen;
            game_work.pLevel = m_savedLevel;
            game_work.pPlayer = m_savedPlayer;
            game_work.pSound = m_savedSound;
        }

        // Debris of the kind with one untextured fragment at the actor's position.
        std::unique_ptr<ClothingFrag> OneFrag(u8 kind, _Vector2<float> at, _Vector2<float> velocity,
                                              unsigned long burst = 0)
        {
            // Builds one fragment, runs the burst, then overwrites the burst's random velocity,
            // layer, floor, angle and spin. The tests then start from known values: floor line
            // -132, layer 0, no turn.
            std::unique_ptr<ClothingFrag> debris(new ClothingFrag());
            ClothingTemplate t;
            t.kind = kind;
            debris->SetPosition(at);
            debris->Init(&t);
            debris->AddFrag(Ombrel::Texture2DPtr(), 139, 141, burst);
            debris->SetupExplosion(_Vector2<float>(0.0f, 0.0f));
            ClothingFrag::AFrag& f = debris->Frags()[0];
            f.velocity = velocity;
            f.layer = 0;
            f.groundY = -132.0f;
            f.angle = 0.0f;
            f.spin = 0.0f;
            return debris;
        }

        Game* m_game = nullptr;
        Level m_level;
        float m_savedFrameTime = 0.0f;
        _Vector2<float> m_savedScreen;
        Level* m_savedLevel = nullptr;
        Player* m_savedPlayer = nullptr;
        GameSound* m_savedSound = nullptr;
    };
}

TEST_F(ClothingFragUnit, TheBurstDrawsItsRandomsInAFixedOrderPerFragment)
{
    std::unique_ptr<ClothingFrag> debris(new ClothingFrag());
    for (int i = 0; i < 4; ++i)
        debris->AddFrag(Ombrel::Texture2DPtr(), -1, -1, 0);
    const _Vector2<float> v(2.0f, 0.5f);
    // Seeded, then reseeded to the same value, so the loop below replays the exact draws
    // SetupExplosion made, in its order per fragment.
    MathHelper::RandomSeed(1234);
    debris->SetupExplosion(v);
    MathHelper::RandomSeed(1234);
    for (const ClothingFrag::AFrag& f : debris->Frags())
    {
        const float a = (45.0f + static_cast<float>(mt.genrand_int31() % 90)) * 3.14159265f / 180.0f;
        const float r2 = static_cast<float>(mt.genrand_int31() % 25);
        const float r3 = static_cast<float>(mt.genrand_int31() % 80);
        // Horizontal speed is sin(a) × (r2 + 10) / 60 × 3 with a between 45° and 134°. The least
        // is sin 45° × 10 / 20 ≈ 0.354, above the 0.34 checked below.
        EXPECT_NEAR(f.velocity.x, v.x + std::sin(a) * (r2 + 10.0f) / 60.0f * 3.0f, 1e-5f);
        EXPECT_NEAR(f.velocity.y, v.y + std::cos(a) * (r3 + 80.0f) / 60.0f, 1e-5f);
        EXPECT_FLOAT_EQ(f.angle, static_cast<float>(mt.genrand_real1()));
        const s32 layer = static_cast<s32>(mt.genrand_int31() % 3);
        EXPECT_EQ(f.layer, layer);
        // Each of layers 0 to 2 lowers the floor line by 5 from -132.
        EXPECT_FLOAT_EQ(f.groundY, -132.0f - 5.0f * static_cast<float>(layer));
        float spin = static_cast<float>(mt.genrand_int31() % 2) + 2.0f;
        // The spin of 2 or 3 is reversed when the draw mod 100 is 74 or less, which is 75 of the
        // 100 values.
        if (mt.genrand_int31() % 100 <= 74)
            spin = -spin;
        EXPECT_FLOAT_EQ(f.spin, spin);
        EXPECT_GT(f.velocity.x - v.x, 0.34f) << "every fragment flies to the right";
        EXPECT_FLOAT_EQ(f.drag, 0.995f);
        EXPECT_TRUE(f.visible);
    }
}

TEST_F(ClothingFragUnit, AFloorContactBouncesByKindAndRestsBelowItsLeastSpeed)
{
    struct Case
    {
        u8 kind;
        float vy;
        // From -130 at speed -5 the fragment crosses -132. A VORIZUV piece keeps 3 of 5 (0.6) and
        // rests at 3, while a HEAD piece keeps 4.95 (0.99). A speed of 3 is below the least for
        // both VORIZUV and BODY, so those stop and lose their spin.
        float bounced;  // before the drag
    } const cases[] = {
        {CLOTHING_KIND_VORIZUV, -5.0f, 3.0f},
        {CLOTHING_KIND_VORIZUV, -3.0f, 0.0f},
        {CLOTHING_KIND_HEAD, -5.0f, 4.95f},
        {CLOTHING_KIND_BODY, -3.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vy);
        SCOPED_TRACE(static_cast<int>(c.kind));
        std::unique_ptr<ClothingFrag> debris =
            OneFrag(c.kind, _Vector2<float>(0.0f, -130.0f), _Vector2<float>(0.0f, c.vy));
        debris->Update(*m_game);
        const ClothingFrag::AFrag& f = debris->Frags()[0];
        EXPECT_FLOAT_EQ(f.velocity.y, c.bounced * 0.995f);
        EXPECT_FLOAT_EQ(debris->GetPosition().y + f.offset.y, -132.0f) << "put back on its floor line";
        if (c.bounced == 0.0f)
            EXPECT_FLOAT_EQ(f.spin, 0.0f);
        else
            EXPECT_LE(f.spin, -8.0f * 0.99f);
    }
}

TEST_F(ClothingFragUnit, TheCeilingHoldsAFragmentAt132AndStopsItsRise)
{
    std::unique_ptr<ClothingFrag> debris =
        OneFrag(CLOTHING_KIND_HEAD, _Vector2<float>(0.0f, 130.0f), _Vector2<float>(0.0f, 4.0f));
    debris->Update(*m_game);
    const ClothingFrag::AFrag& f = debris->Frags()[0];
    EXPECT_FLOAT_EQ(debris->GetPosition().y + f.offset.y, 132.0f);
    EXPECT_FLOAT_EQ(f.velocity.y, 0.0f);
}

TEST_F(ClothingFragUnit, AnglesWrapBy361)
{
    struct Case
    {
        float angle, step, expected;
    } const cases[] = {{359.0f, 3.0f, 1.0f}, {1.0f, -3.0f, 359.0f}, {100.0f, 3.0f, 103.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        std::unique_ptr<ClothingFrag> debris =
            OneFrag(CLOTHING_KIND_HEAD, _Vector2<float>(0.0f, 0.0f), _Vector2<float>(0.0f, 0.0f));
        ClothingFrag::AFrag& f = debris->Frags()[0];
        f.angle = c.angle;
        // The spin loses 1 % per 1/60 s step before it turns the piece.
        f.spin = c.step / 0.99f;
        debris->Update(*m_game);
        EXPECT_NEAR(f.angle, c.expected, 1e-3f);
    }
}

TEST_F(ClothingFragUnit, AFrozenLevelHoldsEveryFragment)
{
    std::unique_ptr<ClothingFrag> debris =
        OneFrag(CLOTHING_KIND_HEAD, _Vector2<float>(0.0f, 0.0f), _Vector2<float>(1.0f, 1.0f));
    debris->Frags()[0].spin = 5.0f;
    // After FreezeGame, the velocity of (1, 1) and spin of 5 leave the offset and angle unchanged.
    m_level.FreezeGame(0.25f, 0.0f);
    debris->Update(*m_game);
    const ClothingFrag::AFrag& f = debris->Frags()[0];
    EXPECT_FLOAT_EQ(f.offset.x, 0.0f);
    EXPECT_FLOAT_EQ(f.offset.y, 0.0f);
    EXPECT_FLOAT_EQ(f.angle, 0.0f);
}

TEST_F(ClothingFragUnit, OnlyHeadAndBodyDebrisGoOnceAllOfItIsPastTheLeftEdge)
{
    for (u8 kind : {CLOTHING_KIND_VORIZUV, CLOTHING_KIND_HEAD, CLOTHING_KIND_BODY})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        std::unique_ptr<ClothingFrag> debris =
            OneFrag(kind, _Vector2<float>(-305.0f, 0.0f), _Vector2<float>(0.0f, 0.0f));
        debris->Update(*m_game);
        EXPECT_FALSE(debris->Frags()[0].visible) << "more than 64 past the left edge";
        EXPECT_EQ(debris->ShouldDestroy(), kind != CLOTHING_KIND_VORIZUV);

        std::unique_ptr<ClothingFrag> near = OneFrag(kind, _Vector2<float>(-311.0f, 0.0f), _Vector2<float>(0.0f, 0.0f));
        // -311 + 7 = -304, exactly 64 past the edge, so the fragment stays visible and nothing is
        // destroyed.
        near->Frags()[0].offset.x = 7.0f;
        near->Update(*m_game);
        EXPECT_TRUE(near->Frags()[0].visible) << "exactly 64 past the edge";
        EXPECT_FALSE(near->ShouldDestroy());
    }
    std::unique_ptr<ClothingFrag> empty(new ClothingFrag());
    ClothingTemplate t;
    t.kind = CLOTHING_KIND_HEAD;
    // A fragments folder that is not there leaves the debris empty, and empty HEAD debris is
    // destroyed at its first Update.
    std::snprintf(t.fragsDir, sizeof t.fragsDir, "%s", "no such folder");
    empty->Init(&t);
    EXPECT_TRUE(empty->Frags().empty());
    empty->Update(*m_game);
    EXPECT_TRUE(empty->ShouldDestroy()) << "no fragments, none visible";
}

TEST_F(ClothingFragUnit, ABaubleShattersAtItsFirstLandingAndIsGone)
{
    TestFiles::DirectFiles files(TestFiles::AssetPack());
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    ASSERT_TRUE(particles->LoadFile("particles", "particles/particles.xml", nullptr));
    std::unique_ptr<ClothingFrag> debris = OneFrag(CLOTHING_KIND_VORIZUV, _Vector2<float>(0.0f, -130.0f),
                                                   _Vector2<float>(0.0f, -5.0f), StringHash("Bauble_Smash_2"));
    const int before = particles->GetEmittersRunning();
    debris->Update(*m_game);
    const ClothingFrag::AFrag& f = debris->Frags()[0];
    EXPECT_TRUE(f.smashed);
    EXPECT_FALSE(f.visible);
    EXPECT_EQ(particles->GetEmittersRunning(), before + 1);
    // Thrown down at the floor again, the smashed bauble starts no second emitter.
    debris->Frags()[0].velocity.y = -5.0f;
    debris->Update(*m_game);
    EXPECT_EQ(particles->GetEmittersRunning(), before + 1) << "one burst only";
    EXPECT_FALSE(debris->ShouldDestroy()) << "vorizuv debris stays";
    // The particle manager is shared, so its emitters are cleared before the next test.
    particles->Destroy();
}

TEST_F(ClothingFragUnit, ReattachingFliesEveryFragmentBesideTheCharacterInItsDuration)
{
    std::unique_ptr<ClothingFrag> debris =
        OneFrag(CLOTHING_KIND_VORIZUV, _Vector2<float>(40.0f, -130.0f), _Vector2<float>(1.0f, 0.0f));
    debris->AddFrag(Ombrel::Texture2DPtr(), -1, -1, 0);
    debris->Frags()[1].offset = _Vector2<float>(30.0f, 5.0f);
    debris->Frags()[1].angle = 10.0f;
    // With no re-attach started there is nothing to wait for.
    EXPECT_TRUE(debris->IsReattachFinished()) << "nothing to wait for before a re-attach";
    debris->ReAttach(1.0f);
    EXPECT_FALSE(debris->IsReattachFinished());
    // A second ReAttach during the flight does not replace the 1 s duration, so the flight ends
    // within 61 steps.
    debris->ReAttach(5.0f);
    // Sixty steps of 1/60 summed in float fall just short of 1: the sixty-first arrives.
    for (int frame = 0; frame < 61; ++frame)
        debris->Update(*m_game);
    EXPECT_TRUE(debris->IsReattachFinished()) << "the first duration holds";
    // No player: the target is 6 left of the view's origin.
    for (const ClothingFrag::AFrag& f : debris->Frags())
    {
        EXPECT_NEAR(debris->GetPosition().x + f.offset.x, -6.0f, 1e-3f);
        EXPECT_NEAR(debris->GetPosition().y + f.offset.y, 0.0f, 1e-3f);
        // Every fragment ends at the same point, 6 left of the origin at height 0, turned to 270.
        EXPECT_NEAR(f.angle, 270.0f, 1e-3f);
    }
}
