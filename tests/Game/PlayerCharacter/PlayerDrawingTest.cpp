// The player's drawing with the shipped pack: the worn pieces' order, sheet cells, turned
// offsets and hiding, the hurt tint, the muzzle flash, the boost effect's columns, the
// lead boots' streak strength, the shells, and nothing at all while the player is hidden.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/Weapon.h"
#include "Game/Progress/PerkSystemManager.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/HeadlessGL.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Republishes the player's protected members as public, so each test can set animation, state,
    // timers, shells and weapon data directly and then read back what the drawing code changed.
    class DrawingProbe : public Player
    {
    public:
        using Player::m_anim;
        using Player::m_animFrame;
        using Player::m_boostScale;
        using Player::m_boostSpeed;
        using Player::m_clothing;
        using Player::m_visible;
        using Player::m_fastFallAlpha;
        using Player::m_groundBoostTime;
        using Player::m_hurtFrame;
        using Player::m_hurtTimer;
        using Player::m_muzzleFlashTime;
        using Player::m_position;
        using Player::m_powerupFlags;
        using Player::m_prevState;
        using Player::m_rotation;
        using Player::m_shakeOffset;
        using Player::m_shells;
        using Player::m_state;
        using Player::m_velocity;
        using Player::m_weaponInfo;
    };

    // Every test starts from a player freshly made in SetUp with the shipped clothing, on a 480 x
    // 320 screen at a 1/60 s step. The global frame time, screen size, level, batch and the two
    // Settings velocities are saved first and restored in TearDown.
    class PlayerDrawing : public ::testing::Test
    {
    protected:
        // The pack's content, loaded once for all the tests: its textures take a while.
        static void SetUpTestSuite()
        {
            // The steps run in a fixed order: the headless GL context, then the file source over
            // the asset pack, then the weapon, clothing and player content. TearDownTestSuite
            // unloads them in reverse and frees the file source last.
            ASSERT_TRUE(HeadlessGL::Ensure());
            s_files = new TestFiles::DirectFiles(TestFiles::AssetPack());
            ASSERT_TRUE(Weapon::LoadContent());
            ASSERT_TRUE(Clothing::LoadContent());
            Player::LoadContent();
        }
        static void TearDownTestSuite()
        {
            Player::UnloadContent();
            Clothing::UnloadContent();
            Weapon::UnloadContent();
            delete s_files;
            s_files = nullptr;
        }

        void SetUp() override
        {
            EnsureSupportActors();
            m_game = Game::GetInstance();
            // Each game_work and Settings value is saved before it is overwritten, so the same
            // values can be put back in TearDown.
            m_savedFrameTime = game_work.frameTime;
            m_savedScreen = game_work.screenSize;
            m_savedLevel = game_work.pLevel;
            m_savedBatch = game_work.pBatch;
            m_savedStart = Settings::START_VELOCITY;
            m_savedVelocity = Settings::CURRENT_LEVEL_VELOCITY;
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = &m_level;
            // The batch is new for each test and is deleted in TearDown. Begin leaves it empty:
            // the hidden-player test expects zero quads used after drawing into it.
            game_work.pBatch = new Batch();
            game_work.pBatch->Begin();
            Settings::START_VELOCITY = Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
            m_player.reset(new DrawingProbe());
            m_player->Init(nullptr);
            // State and previous state are always set to the same value, here and in every test
            // below.
            m_player->m_state = m_player->m_prevState = Player::STATE_VORIZUV;
            m_player->m_position = _Vector2<float>(-150.0f, 0.0f);
        }
        void TearDown() override
        {
            m_player.reset();
            ActorManager::Instance()->Clear();
            delete game_work.pBatch;
            game_work.pBatch = m_savedBatch;
            game_work.pLevel = m_savedLevel;
            game_work.screenSize = m_savedScreen;
            game_work.frameTime = m_savedFrameTime;
            Settings::START_VELOCITY = m_savedStart;
            Settings::CURRENT_LEVEL_VELOCITY = m_savedVelocity;
            // Perk slot 0 is set back to 0 after every test.
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
        }

        static std::vector<QuadBatchEntry*> Queued(int layer)
        {
            // The layer's list is copied in queue order, so tests can index the quads and check
            // which one is drawn first.
            std::vector<QuadBatchEntry*> quads;
            const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(layer);
            for (auto it = list.Begin(); it != list.End(); ++it)
                quads.push_back(*it);
            return quads;
        }
        // The quad of a worn piece's texture on layer 10, or null.
        QuadBatchEntry* PieceQuad(int kind)
        {
            // Matches quads to the worn piece by texture pointer and returns the first such quad
            // on layer 10. Empty clothing slots are skipped.
            for (ClothingInfo* piece : m_player->m_clothing)
                if (piece && piece->kind == kind)
                    for (QuadBatchEntry* q : Queued(10))
                        if (q->texture == piece->pTexture.GetPtr())
                            return q;
            return nullptr;
        }
        ClothingInfo* Worn(int kind)
        {
            // The first worn piece of that kind, skipping null slots.
            for (ClothingInfo* piece : m_player->m_clothing)
                if (piece && piece->kind == kind)
                    return piece;
            return nullptr;
        }
        void Fresh()
        {
            // Restarts the batch, so a case counts only the quads of its own draw.
            game_work.pBatch->Begin();
        }

        // The clothing records are loaded once and shared by the whole suite, so tests that change
        // a piece's priority or offset put it back themselves.
        static TestFiles::DirectFiles* s_files;
        Game* m_game = nullptr;
        Level m_level;
        std::unique_ptr<DrawingProbe> m_player;
        float m_savedFrameTime = 0.0f, m_savedStart = 0.0f, m_savedVelocity = 0.0f;
        _Vector2<float> m_savedScreen;
        Level* m_savedLevel = nullptr;
        Batch* m_savedBatch = nullptr;
    };

    TestFiles::DirectFiles* PlayerDrawing::s_files = nullptr;
}

// SetupClothingAndWeapons sorts the pieces by ascending priority. Ties fall back to a fixed order
// (vorizuv, head, body), not to whatever order the previous case left behind. {1, 1, 1} comes
// right after {0, 2, 1} had put body before head, yet it still yields vorizuv, head, body.
TEST_F(PlayerDrawing, WornPiecesAreSortedByPriorityKeepingTheirOrderOnTies)
{
    ASSERT_NE(Worn(CLOTHING_KIND_VORIZUV), nullptr);
    ASSERT_NE(Worn(CLOTHING_KIND_HEAD), nullptr);
    ASSERT_NE(Worn(CLOTHING_KIND_BODY), nullptr);
    // The three priorities to give vorizuv, head and body, and the kinds expected in m_clothing
    // after sorting.
    struct Case
    {
        int vorizuv, head, body;
        int order[3];
    } const cases[] = {
        {5, 3, 3, {CLOTHING_KIND_HEAD, CLOTHING_KIND_BODY, CLOTHING_KIND_VORIZUV}},
        {0, 2, 1, {CLOTHING_KIND_VORIZUV, CLOTHING_KIND_BODY, CLOTHING_KIND_HEAD}},
        {1, 1, 1, {CLOTHING_KIND_VORIZUV, CLOTHING_KIND_HEAD, CLOTHING_KIND_BODY}},
        {9, 4, 0, {CLOTHING_KIND_BODY, CLOTHING_KIND_HEAD, CLOTHING_KIND_VORIZUV}},
    };
    ClothingInfo* pieces[3] = {Worn(CLOTHING_KIND_VORIZUV), Worn(CLOTHING_KIND_HEAD), Worn(CLOTHING_KIND_BODY)};
    // The original priorities, written back after the loop because the records are shared content.
    const int saved[3] = {pieces[0]->priority, pieces[1]->priority, pieces[2]->priority};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vorizuv);
        pieces[0]->priority = c.vorizuv;
        pieces[1]->priority = c.head;
        pieces[2]->priority = c.body;
        m_player->SetupClothingAndWeapons();
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_NE(m_player->m_clothing[i], nullptr);
            EXPECT_EQ(m_player->m_clothing[i]->kind, c.order[i]) << i;
        }
        // Drawn in that order, the first underneath.
        Fresh();
        // DrawTovlo queues one layer-10 quad per worn piece, in m_clothing order, so the lowest
        // priority lies underneath.
        m_player->DrawTovlo(m_player->GetPosition());
        std::vector<QuadBatchEntry*> quads = Queued(10);
        ASSERT_EQ(quads.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(quads[i]->texture, m_player->m_clothing[i]->pTexture.GetPtr()) << i;
    }
    for (int i = 0; i < 3; ++i)
        pieces[i]->priority = saved[i];
}

// Every sheet has four columns; the vorizuv sheet has four rows and the head and body sheets have
// eight. For example, frame 2 with animation 1 on the body gives u from 0.5 to 0.75 and v from 1/8
// to 2/8.
TEST_F(PlayerDrawing, EachPieceShowsTheCellOfItsFrameAndAnimation)
{
    struct Case
    {
        int frame, anim;
    } const cases[] = {{0, 0}, {2, 1}, {3, 3}, {1, 2}};
    for (const Case& c : cases)
    {
        // The trace packs frame and animation into one number: 21 means frame 2, animation 1.
        SCOPED_TRACE(c.frame * 10 + c.anim);
        m_player->m_animFrame = c.frame;
        m_player->m_anim = c.anim;
        Fresh();
        m_player->DrawTovlo(m_player->GetPosition());
        for (int kind : {CLOTHING_KIND_VORIZUV, CLOTHING_KIND_HEAD, CLOTHING_KIND_BODY})
        {
            QuadBatchEntry* q = PieceQuad(kind);
            ASSERT_NE(q, nullptr) << kind;
            const float rows = kind == CLOTHING_KIND_VORIZUV ? 4.0f : 8.0f;
            EXPECT_FLOAT_EQ(q->u0, c.frame * 0.25f);
            EXPECT_FLOAT_EQ(q->u1, c.frame * 0.25f + 0.25f);
            EXPECT_FLOAT_EQ(q->v0, c.anim / rows);
            EXPECT_FLOAT_EQ(q->v1, (c.anim + 1) / rows);
            // The quad's scale is one cell in texels: the texture's width over four columns and
            // its height over the row count.
            EXPECT_FLOAT_EQ(q->scale.x, Worn(kind)->pTexture->GetWidth() / 4.0f);
            EXPECT_FLOAT_EQ(q->scale.y, Worn(kind)->pTexture->GetHeight() / rows);
        }
    }
}

TEST_F(PlayerDrawing, AnOffsetTurnsClockwiseWithTheBodyAndTheIntroMirrorsWalkingLeft)
{
    ClothingInfo* body = Worn(CLOTHING_KIND_BODY);
    ASSERT_NE(body, nullptr);
    const _Vector2<float> savedOffset = body->offset;
    body->offset = _Vector2<float>(0.0f, 10.0f);
    // At 90 degrees the body's offset (0, 10) turns clockwise to (10, 0). Adding the shake (1, -1)
    // gives x = -150 + 10 + 1 = -139 and y = -1. The quad's rotation is the negated angle.
    m_player->m_rotation = 90.0f;
    m_player->m_shakeOffset = _Vector2<float>(1.0f, -1.0f);
    Fresh();
    m_player->DrawTovlo(m_player->GetPosition());
    QuadBatchEntry* q = PieceQuad(CLOTHING_KIND_BODY);
    ASSERT_NE(q, nullptr);
    EXPECT_NEAR(q->position.x, -150.0f + 10.0f + 1.0f, 0.05f);
    EXPECT_NEAR(q->position.y, 0.0f - 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(q->rotation, -90.0f);

    // Walking left in the intro: the cell's u bounds swap and the offset's x is reflected.
    body->offset = _Vector2<float>(6.0f, 4.0f);
    m_player->m_rotation = 0.0f;
    m_player->m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
    // In the intro, a negative x velocity mirrors the drawing. Frame 1 then gives u0 = 0.5 and u1
    // = 0.25, and the offset (6, 4) lands at (-156, 4).
    m_player->m_state = m_player->m_prevState = Player::STATE_INTRO;
    m_player->m_velocity.x = -1.0f;
    m_player->m_animFrame = 1;
    Fresh();
    m_player->DrawTovlo(m_player->GetPosition());
    q = PieceQuad(CLOTHING_KIND_BODY);
    ASSERT_NE(q, nullptr);
    EXPECT_NEAR(q->position.x, -156.0f, 0.05f);
    EXPECT_NEAR(q->position.y, 4.0f, 0.05f);
    EXPECT_FLOAT_EQ(q->u0, 0.5f);
    EXPECT_FLOAT_EQ(q->u1, 0.25f);
    // Puts the shared body record's offset back.
    body->offset = savedOffset;
}

TEST_F(PlayerDrawing, TheVorizuvHidesInTheIntroTheVehicleStateAndWhileDead)
{
    // The player's state, the drawVorizuv argument to DrawTovlo, and whether the vorizuv piece is
    // expected to be queued.
    struct Case
    {
        s32 state;
        bool drawVorizuv;
        bool shown;
    } const cases[] = {
        {Player::STATE_VORIZUV, false, true},       {Player::STATE_INTRO, false, false},
        {Player::STATE_VEHICLE, false, false},      {Player::STATE_DEATH_BOUNCE, false, false},
        {Player::STATE_DEAD, false, false},         {Player::STATE_BOOST, false, true},
        {Player::STATE_VEHICLE, true, true},        {Player::STATE_INTRO, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state * 10 + c.drawVorizuv);
        m_player->m_state = m_player->m_prevState = c.state;
        Fresh();
        // With drawVorizuv false, the vorizuv piece is left out in intro, vehicle, death-bounce
        // and dead states. With it true, the piece is drawn even in intro and vehicle. The body is
        // queued in every case.
        m_player->DrawTovlo(m_player->GetPosition(), 0.0f, 0.0f, false, c.drawVorizuv);
        EXPECT_EQ(PieceQuad(CLOTHING_KIND_VORIZUV) != nullptr, c.shown);
        EXPECT_NE(PieceQuad(CLOTHING_KIND_BODY), nullptr);
    }
}

TEST_F(PlayerDrawing, AHiddenPlayerQueuesNothingAndAShownOneIsNotScrolled)
{
    // A hurt timer and an active, visible shell give Draw things it could queue, so zero quads
    // means the hidden flag stopped all of them.
    m_player->m_hurtTimer = 0.1f;
    m_player->m_shells[0].active = m_player->m_shells[0].visible = true;
    m_player->m_visible = false;
    Fresh();
    m_player->Draw(*m_game);
    EXPECT_EQ(game_work.pBatch->QuadsUsed(), 0);
    EXPECT_EQ(game_work.pBatch->VertexArraysUsed(), 0);

    m_player->m_visible = true;
    // The shadow is queued only after UpdateShadow has placed it. The level offset of -500 must
    // not shift the player, who is drawn at -150 plus the body's own offset.
    m_player->UpdateShadow(*m_game);
    m_level.SetOffset(_Vector2<float>(-500.0f, 0.0f));
    Fresh();
    m_player->Draw(*m_game);
    QuadBatchEntry* body = PieceQuad(CLOTHING_KIND_BODY);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->position.x, -150.0f + Worn(CLOTHING_KIND_BODY)->offset.x, 0.01f);
    // The shadow under it, nudged by (-3, -1).
    std::vector<QuadBatchEntry*> shadows = Queued(9);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_FLOAT_EQ(shadows[0]->position.x, -153.0f);
    EXPECT_FLOAT_EQ(shadows[0]->position.y, -137.0f);
    EXPECT_EQ(shadows[0]->colour.a, 104);
    // The shell, at its spawn point plus what it travelled.
    std::vector<QuadBatchEntry*> layer12 = Queued(12);
    ASSERT_EQ(layer12.size(), 1u);
    EXPECT_FLOAT_EQ(layer12[0]->scale.x, 4.0f);
    EXPECT_FLOAT_EQ(layer12[0]->scale.y, 8.0f);
}

TEST_F(PlayerDrawing, TheHurtTintFadesInOverItsFirstPart)
{
    // The hurt timer and the tint alpha expected from it.
    struct Case
    {
        float timer;
        u8 alpha;
    } const cases[] = {{0.0375f, 48}, {0.075f, 96}, {0.15f, 192}, {0.3f, 192}, {0.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.timer);
        m_player->m_hurtTimer = c.timer;
        m_player->m_hurtFrame = 2;
        Fresh();
        m_player->DrawHurt(_Vector2<float>(10.0f, 20.0f));
        std::vector<QuadBatchEntry*> tint = Queued(15);
        if (c.timer <= 0.0f)
        {
            EXPECT_TRUE(tint.empty());
            continue;
        }
        // Two layer-15 quads each cover half of the 320-high screen: the top one at y = 80 and a
        // copy at y = -80 whose scale is negative on both axes.
        ASSERT_EQ(tint.size(), 2u);
        for (QuadBatchEntry* q : tint)
        {
            EXPECT_EQ(q->colour.a, c.alpha);
            EXPECT_EQ(q->colour.r, 239);
        }
        // The bottom half is the same image mirrored both ways.
        EXPECT_FLOAT_EQ(tint[0]->position.y, 80.0f);
        EXPECT_FLOAT_EQ(tint[1]->position.y, -80.0f);
        EXPECT_FLOAT_EQ(tint[1]->scale.x, -480.0f);
        EXPECT_FLOAT_EQ(tint[1]->scale.y, -160.0f);
        std::vector<QuadBatchEntry*> hit = Queued(10);
        ASSERT_EQ(hit.size(), 1u);
        // Hurt frame 2 chooses the third of four columns on layer 10, so u0 = 0.5.
        EXPECT_FLOAT_EQ(hit[0]->u0, 0.5f);
    }
}

TEST_F(PlayerDrawing, TheMuzzleFlashShowsItsColumnInTheProjectileColour)
{
    WeaponInfo& w = m_player->m_weaponInfo;
    // A display life of 100 split over four effect frames makes each column last 25: a time of 60
    // is column 2 (u0 = 0.5), 10 is column 0, and 99 is column 3.
    w.effectDisplayLife = 100.0f;
    w.frameCount = 4;
    w.effectFrameCount = 4;
    w.spawnOffset = _Vector2<float>(-14.0f, -18.0f);
    w.projectileColour = Colour(255, 240, 200, 255);
    // The flash shows only for times strictly between 0 and the display life. It is absent at a
    // ground boost time of 0.3 (0.5 shows it) and absent in the boost state.
    struct Case
    {
        s32 state;
        float groundBoost, time;
        bool shown;
        float u0;
    } const cases[] = {
        {Player::STATE_VORIZUV, 0.5f, 60.0f, true, 0.5f}, {Player::STATE_VORIZUV, 0.5f, 10.0f, true, 0.0f},
        {Player::STATE_VORIZUV, 0.5f, 99.0f, true, 0.75f}, {Player::STATE_VORIZUV, 0.5f, 0.0f, false, 0.0f},
        {Player::STATE_VORIZUV, 0.5f, 100.0f, false, 0.0f}, {Player::STATE_VORIZUV, 0.3f, 60.0f, false, 0.0f},
        {Player::STATE_BOOST, 0.5f, 60.0f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        m_player->m_state = m_player->m_prevState = c.state;
        m_player->m_groundBoostTime = c.groundBoost;
        m_player->m_muzzleFlashTime = c.time;
        Fresh();
        m_player->DrawMuzzleFlash(_Vector2<float>(0.0f, 0.0f));
        std::vector<QuadBatchEntry*> quads = Queued(12);
        // One quad on layer 12 when the flash shows, none otherwise.
        ASSERT_EQ(quads.size(), c.shown ? 1u : 0u);
        if (!c.shown)
            continue;
        EXPECT_FLOAT_EQ(quads[0]->u0, c.u0);
        EXPECT_FLOAT_EQ(quads[0]->u1, c.u0 + 0.25f);
        EXPECT_EQ(quads[0]->colour.r, 255);
        EXPECT_EQ(quads[0]->colour.g, 240);
        EXPECT_EQ(quads[0]->colour.b, 200);
        // The offset goes through the engine's angle tables even unturned.
        EXPECT_NEAR(quads[0]->position.x, -14.0f, 0.1f);
        EXPECT_NEAR(quads[0]->position.y, -18.0f, 0.1f);
    }
}

TEST_F(PlayerDrawing, TheBoostEffectWrapsItsFrameAndKnowsOnlyTheTwoHeadStarts)
{
    // The boost effect's column wraps modulo four in both directions: frame 5 gives column 1 (u0 =
    // 0.25) and frame -1 gives column 3 (u0 = 0.75).
    struct Case
    {
        int frame;
        float speed;
        bool shown;
        float u0;
    } const cases[] = {
        {5, 3000.0f, true, 0.25f}, {-1, 3000.0f, true, 0.75f}, {2, 6000.0f, true, 0.5f}, {2, 4500.0f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        m_player->m_state = m_player->m_prevState = Player::STATE_BOOST;
        // Powerup flag 1 is set in every case. Speeds of 3000 and 6000 draw the effect and 4500
        // does not.
        m_player->m_powerupFlags = 1u;
        m_player->m_boostSpeed = c.speed;
        m_player->m_boostScale = _Vector2<float>(1.0f, 1.0f);
        m_player->m_animFrame = c.frame;
        Fresh();
        m_player->DrawBoost(_Vector2<float>(0.0f, 0.0f));
        std::vector<QuadBatchEntry*> effect = Queued(12);
        ASSERT_EQ(effect.size(), c.shown ? 1u : 0u);
        // When the effect shows, layer 8 also gets two quads; otherwise it stays empty.
        EXPECT_EQ(Queued(8).size(), c.shown ? 2u : 0u);
        if (c.shown)
        {
            EXPECT_FLOAT_EQ(effect[0]->u0, c.u0);
        }
    }
}

TEST_F(PlayerDrawing, TheStreaksStrengthFollowsTheFallAndIsNothingInAFrozenFrame)
{
    // The fall speed, the frame time, and the streak alpha DrawFastFallEffect should leave. For
    // example, -5 gives 255, -3 gives 140 and -0.5 gives 12 at a 1/60 s step.
    struct Case
    {
        float fallSpeed, frameTime;
        u8 alpha;
    } const cases[] = {
        {-5.0f, 1.0f / 60.0f, 255}, {-0.5f, 1.0f / 60.0f, 12}, {-3.0f, 1.0f / 60.0f, 140},
        {0.0f, 1.0f / 60.0f, 0},    {-5.0f, 0.0f, 0},          {0.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fallSpeed * 100.0f + c.frameTime);
        game_work.frameTime = c.frameTime;
        // The alpha starts at 77 in each case, so a result of 0 shows the effect cleared the alpha
        // rather than leaving it. A frozen frame (frame time 0) or no fall gives 0.
        m_player->m_fastFallAlpha = 77;
        Fresh();
        m_player->DrawFastFallEffect(c.fallSpeed, _Vector2<float>(0.0f, 0.0f));
        EXPECT_EQ(m_player->m_fastFallAlpha, c.alpha);
    }
}
