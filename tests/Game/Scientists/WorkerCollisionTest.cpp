// What touches a scientist and how it is drawn: the visor's screen box, the hit box and the
// contact box, the responses by the other actor's type code (which count as harm), the
// character's vehicles, the visor's nude switch, the drawing of shadow, sprites and ice
// block, and the clothing burst with its fragments.

#include <gtest/gtest.h>

#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/MathHelper.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Scientists/WorkerTestSupport.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/VehicleSupport.h"

namespace
{
    // Test player that exposes the protected state and vehicle fields, so cases can set the
    // character's state and ridden vehicle directly.
    class WorkerTestPlayer : public Player
    {
    public:
        using Player::m_state;
        using Player::m_vehicle;
        // Tests point m_vehicle at vehicles on their own stack, so it is cleared here and the
        // Player base is left holding no pointer to an object it does not own.
        ~WorkerTestPlayer() override { m_vehicle = nullptr; }
    };

    // A ridden vehicle whose body covers the whole screen.
    class WorkerTestVehicle : public SupportVehicle
    {
    public:
        // The falling flag is returned unchanged by IsFalling; the vehicle table below uses a
        // falling mech to reach a different outcome than a standing one.
        WorkerTestVehicle(VehicleInfo* info, bool falling) : SupportVehicle(info), m_falling(falling) {}
        bool IsFalling() override { return m_falling; }
        // The rectangle from -1000 to 1000 overlaps any scientist placed near the origin, so every
        // scientist touches the vehicle on its first frame.
        void SetupPlayerRectangle(GameRect* rect, Actor*, bool) override { rect->Set(-1000, -1000, 1000, 1000); }

    private:
        bool m_falling;
    };

    // Fixture that installs a test player and task manager into the global game_work and clears
    // the clean-run flags and run statistics; TearDown puts every saved global back so later tests
    // see the original state.
    class WorkerContact : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The globals are captured before any of them is overwritten below; saving after the
            // writes would make TearDown restore the test values.
            m_saved = {game_work.pPlayer, game_work.pTaskManager, game_work.cleanRunBroken,
                       game_work.cleanRunAchievementPending, game_work.runStats};
            game_work.runStats.clear();
            game_work.cleanRunBroken = 0;
            game_work.cleanRunAchievementPending = 0;
            game_work.pPlayer = &m_player;
            // Task 2 is the task under which on-foot contact can count; the on-foot table shows
            // that task 1 gives no contact. Each task change in these tests calls SetTask and then
            // SwitchUpdate.
            m_tasks.SetTask(2);
            m_tasks.SwitchUpdate(*Game::GetInstance());
            game_work.pTaskManager = &m_tasks;
        }
        void TearDown() override
        {
            game_work.pPlayer = m_saved.player;
            game_work.pTaskManager = m_saved.tasks;
            game_work.cleanRunBroken = m_saved.broken;
            game_work.cleanRunAchievementPending = m_saved.pending;
            game_work.runStats = m_saved.stats;
        }

        // Adopts a scientist at level x in the given state and starts the fetal animation for
        // fetal scientists, walk otherwise, so the head sprite begins in a known animation that
        // later checks compare against.
        WorkerProbe* NewWorker(float x, u8 state)
        {
            WorkerProbe* w = WorkerTest::Adopt(x, state);
            w->PlayAnim(state == Worker::STATE_FETAL ? "fetal" : "walk");
            return w;
        }

        void Frame(Worker& w) { w.Update(*Game::GetInstance()); }

        // Harm in these tests means the knocked-over counter in the run statistics. Everything
        // else a hit may change is checked separately.
        int Harmed() const { return game_work.runStats.scientistsKnockedOver; }

        struct Saved
        {
            Player* player;
            TaskManager* tasks;
            u8 broken, pending;
            GAME_STATS stats;
        };

        ActorScene m_scene;
        // Content built from tuning row 0, held for the fixture's lifetime so every scientist
        // created in a test can use it.
        WorkerTest::Content m_content{WorkerTest::Tuning(WorkerTest::Row(0.0f))};
        WorkerTestPlayer m_player;
        TaskManager m_tasks;
        Saved m_saved = {};
    };
}

TEST_F(WorkerContact, TheVisorBoxStandsThreeUnitsAboveTheScientist)
{
    // The screen x is the level x plus the offset, so 100 - 50 puts the scientist at 50. The box
    // spans 38..62, which is 12 on each side of 50. It runs from -137 to -97, centred on -117,
    // three units above the scientist's y of -120.
    m_scene.level.SetOffset(_Vector2<float>(-50.0f, 0.0f));
    WorkerProbe* w = NewWorker(100.0f, Worker::STATE_WALK);
    Ombrel::OmbrelRectangleT<float> rect(0.0f, 0.0f, 0.0f, 0.0f);
    w->GetHUDRect(rect);
    EXPECT_FLOAT_EQ(rect.left, 38.0f);
    EXPECT_FLOAT_EQ(rect.top, -97.0f);
    EXPECT_FLOAT_EQ(rect.right, 62.0f);
    EXPECT_FLOAT_EQ(rect.bottom, -137.0f);
}

TEST_F(WorkerContact, TheHitBoxIsCornerBasedAndTheContactBoxCentred)
{
    m_scene.level.SetOffset(_Vector2<float>(-25.0f, 0.0f));
    WorkerProbe* w = NewWorker(75.0f, Worker::STATE_WALK);
    // A one-unit rect at the origin is far from the scientist. The call is still made because
    // IsColliding fills m_rect, and the hit box is read back from it.
    GameRect far;
    far.Set(0, 0, 1, 1);
    EXPECT_FALSE(w->IsColliding(*Game::GetInstance(), &far));
    EXPECT_EQ(w->m_rect.GetLeft(), 288);
    EXPECT_EQ(w->m_rect.GetRight(), 292);
    EXPECT_EQ(w->m_rect.GetBottom(), 48);
    EXPECT_EQ(w->m_rect.GetTop(), 32);
    GameRect touching;
    // This rect shares 48 with the hit box's bottom and 292 with its right, so only the edges
    // meet. The expectation shows that equal edges count as overlap.
    touching.Set(48, 292, 60, 300);
    EXPECT_TRUE(w->IsColliding(*Game::GetInstance(), &touching)) << "touching edges count";
    EXPECT_FALSE(w->IsColliding(*Game::GetInstance(), nullptr));
    // A bursting scientist takes no hits even where its box overlaps.
    w->In(Worker::STATE_FRAG);
    EXPECT_FALSE(w->IsColliding(*Game::GetInstance(), &touching));

    w->In(Worker::STATE_WALK);
    // Contact with the character on foot is tested only while a clean run is pending; the on-foot
    // table covers the other flag combinations.
    game_work.cleanRunAchievementPending = 1;
    // Screen x is 75 - 25 = 50. The contact box is centred there, 34..66, and reaches from -136 to
    // -104 around y -120. A character at 82, sixteen past the right edge 66, still touches; at 83
    // it does not.
    m_player.SetPosition(_Vector2<float>(50.0f + 16.0f + 16.0f, -120.0f));
    EXPECT_TRUE(w->CollidingWithPlayer(*Game::GetInstance()));
    EXPECT_EQ(w->m_rect.GetLeft(), 34);
    EXPECT_EQ(w->m_rect.GetRight(), 66);
    EXPECT_EQ(w->m_rect.GetBottom(), -104);
    EXPECT_EQ(w->m_rect.GetTop(), -136);
    m_player.SetPosition(_Vector2<float>(50.0f + 16.0f + 17.0f, -120.0f));
    EXPECT_FALSE(w->CollidingWithPlayer(*Game::GetInstance()));
}

TEST_F(WorkerContact, OnFootOnlyAPendingCleanRunIsTouchedAndOnlyItsFlagChanges)
{
    struct Case
    {
        u8 pending, broken;
        s32 playerState;
        long task;
        bool touches;
    };
    // Exactly one row touches: a pending clean run that is not yet broken, the character in
    // STATE_VORIZUV and task 2. Changing any one of these four removes the contact.
    const Case cases[] = {
        {1, 0, Player::STATE_VORIZUV, 2, true},
        {0, 0, Player::STATE_VORIZUV, 2, false},
        {1, 1, Player::STATE_VORIZUV, 2, false},
        {1, 0, Player::STATE_DEAD, 2, false},
        {1, 0, Player::STATE_VORIZUV, 1, false},
    };
    for (const Case& c : cases)
    {
        // Clearing the actors gives each case a lone scientist, so earlier cases cannot add
        // contacts or counts.
        ActorManager::Instance()->Clear();
        game_work.cleanRunAchievementPending = c.pending;
        game_work.cleanRunBroken = c.broken;
        m_player.m_state = c.playerState;
        m_tasks.SetTask(c.task);
        m_tasks.SwitchUpdate(*Game::GetInstance());
        m_player.SetPosition(_Vector2<float>(0.0f, -120.0f));
        WorkerProbe* w = NewWorker(0.0f, Worker::STATE_WALK);
        EXPECT_EQ(w->CollidingWithPlayer(*Game::GetInstance()), c.touches) << int(c.pending) << int(c.broken);
        // The frame after a contact only marks the clean run broken. The scientist keeps walking
        // and nothing is counted as harm.
        Frame(*w);
        if (c.touches)
        {
            EXPECT_EQ(game_work.cleanRunBroken, 1);
        }
        EXPECT_EQ(w->state, Worker::STATE_WALK);
        EXPECT_EQ(Harmed(), 0);
    }
}

TEST_F(WorkerContact, VehiclesBurstClothesOrKnockScientistsDown)
{
    VehicleInfo red;
    red.nameHash = StringHash("Roz Ari Red");
    VehicleInfo mech;
    mech.nameHash = StringHash("Mech");
    struct Case
    {
        VehicleInfo* vehicle;
        bool falling;
        u8 from;
        bool burning;
        u8 to;
        int harmed;
    };
    // A vehicle hashed from the red name bursts the clothes. A mech knocks a walker into a death
    // bounce, but bursts the clothes of a fetal scientist and, while falling, those of a runner. A
    // burning scientist is knocked down without counting harm.
    const Case cases[] = {
        {&red, false, Worker::STATE_WALK, false, Worker::STATE_FRAG, 1},
        {&mech, false, Worker::STATE_WALK, false, Worker::STATE_DEATH_BOUNCE, 1},
        {&mech, false, Worker::STATE_FETAL, false, Worker::STATE_FRAG, 1},
        {&mech, true, Worker::STATE_RUN, false, Worker::STATE_FRAG, 1},
        {&mech, false, Worker::STATE_SHOCK_BURNING, true, Worker::STATE_DEATH_BOUNCE, 0},
    };
    for (const Case& c : cases)
    {
        ActorManager::Instance()->Clear();
        game_work.runStats.clear();
        WorkerTestVehicle vehicle(c.vehicle, c.falling);
        // The player's vehicle pointer refers to this stack vehicle only for the current case; it
        // is reset at the end of the loop before the vehicle is destroyed.
        m_player.m_vehicle = &vehicle;
        m_player.m_state = Player::STATE_VORIZUV;
        WorkerProbe* w = NewWorker(0.0f, c.from);
        w->isBurning = c.burning;
        w->stateTimer = -10.0f;
        Frame(*w);
        EXPECT_EQ(w->state, c.to) << int(c.from);
        EXPECT_EQ(Harmed(), c.harmed) << int(c.from);
        // Down, it is touched no more.
        Frame(*w);
        // The second frame still overlaps the screen-sized vehicle, and the unchanged count shows
        // that a downed scientist is not counted twice.
        EXPECT_EQ(Harmed(), c.harmed);
        m_player.m_vehicle = nullptr;
    }
}

TEST_F(WorkerContact, HitsRespondByTheOtherActorsType)
{
    struct Case
    {
        long type;
        u8 from;
        bool burning;
        u8 to;
        int harmed;
        const char* anim;
    };
    // Types 2, 13, 16 and 19 knock any standing or fetal scientist down and count harm, unless it
    // already burns. Type 35 knocks down without harm. Type 6 has no effect. A scientist in a
    // death bounce ignores every type except 3.
    const Case cases[] = {
        {2, Worker::STATE_WALK, false, Worker::STATE_KNOCK_DEATH, 1, "walk"},
        {2, Worker::STATE_WALK, true, Worker::STATE_KNOCK_DEATH, 0, "walk"},
        {2, Worker::STATE_DEATH_BOUNCE, false, Worker::STATE_DEATH_BOUNCE, 0, "walk"},
        {13, Worker::STATE_RUN, false, Worker::STATE_KNOCK_DEATH, 1, "walk"},
        {16, Worker::STATE_FETAL, false, Worker::STATE_KNOCK_DEATH, 1, "fetal"},
        {19, Worker::STATE_TRIP, false, Worker::STATE_KNOCK_DEATH, 1, "walk"},
        // A zapper knocks down without harm; lasers and missiles harm and burn.
        {3, Worker::STATE_WALK, false, Worker::STATE_KNOCK_DEATH, 0, "elec_shock"},
        {3, Worker::STATE_DEATH_BOUNCE, false, Worker::STATE_KNOCK_DEATH, 0, "elec_shock"},
        {4, Worker::STATE_RUN, false, Worker::STATE_KNOCK_DEATH, 1, "burn"},
        {5, Worker::STATE_RUN, false, Worker::STATE_KNOCK_DEATH, 1, "burn"},
        // Flames act on scientists on their feet that do not burn yet.
        {24, Worker::STATE_WALK, false, Worker::STATE_SHOCK_BURNING, 1, "burn"},
        {25, Worker::STATE_MONEY, false, Worker::STATE_SHOCK_BURNING, 1, "burn"},
        {24, Worker::STATE_SHOCK_BURNING, true, Worker::STATE_SHOCK_BURNING, 0, "walk"},
        {24, Worker::STATE_TRIP, false, Worker::STATE_TRIP, 0, "walk"},
        {24, Worker::STATE_DEATH_BOUNCE, false, Worker::STATE_DEATH_BOUNCE, 0, "walk"},
        {35, Worker::STATE_WALK, false, Worker::STATE_KNOCK_DEATH, 0, "walk"},
        {35, Worker::STATE_DEATH_BOUNCE, false, Worker::STATE_DEATH_BOUNCE, 0, "walk"},
        {6, Worker::STATE_WALK, false, Worker::STATE_WALK, 0, "walk"},
        // Down, frozen or bursting, nothing more reaches it.
        {4, Worker::STATE_KNOCK_DEATH, false, Worker::STATE_KNOCK_DEATH, 0, "walk"},
        {4, Worker::STATE_FROZEN, false, Worker::STATE_FROZEN, 0, "walk"},
        {4, Worker::STATE_FRAG, false, Worker::STATE_FRAG, 0, "walk"},
    };
    for (const Case& c : cases)
    {
        game_work.runStats.clear();
        WorkerProbe* w = NewWorker(0.0f, c.from);
        // Every case starts from the walk animation, and a fetal scientist also from the fetal
        // one. An unchanged animation in the table therefore means the hit did not change it.
        w->PlayAnim("walk");
        if (c.from == Worker::STATE_FETAL)
            w->PlayAnim("fetal");
        w->isBurning = c.burning;
        SupportActor other(c.type);
        w->CollisionResponse(*Game::GetInstance(), &other);
        EXPECT_EQ(w->state, c.to) << "type " << c.type << " from " << int(c.from);
        EXPECT_EQ(Harmed(), c.harmed) << "type " << c.type << " from " << int(c.from);
        EXPECT_TRUE(w->headSprite.IsPlayingAnim(c.anim)) << "type " << c.type << " from " << int(c.from);
        // A flame that counts harm also leaves the scientist burning, and that burning is what
        // spares it from harm in later hits.
        if (c.type == 24 && c.harmed)
        {
            EXPECT_TRUE(w->isBurning);
        }
    }
    WorkerProbe* killed = NewWorker(0.0f, Worker::STATE_WALK);
    // A killed scientist hit by a laser lands in the death bounce rather than the knock-down.
    // Passing a null other actor is only required to return.
    killed->Kill();
    SupportActor laser(4);
    killed->CollisionResponse(*Game::GetInstance(), &laser);
    EXPECT_EQ(killed->state, Worker::STATE_DEATH_BOUNCE);
    killed->CollisionResponse(*Game::GetInstance(), nullptr);
}

TEST_F(WorkerContact, AKnockDownFliesSpinningAndComesToRestOnLanding)
{
    // Fixed ranges for speed, angle, gravity, friction and spin, so that the flight and landing
    // below do not depend on earlier tuning.
    Worker::KnockDeath_Min_Velocity = 4.0f;
    Worker::KnockDeath_Max_Velocity = 6.0f;
    Worker::KnockDeath_Min_Angle = 10.0f;
    Worker::KnockDeath_Max_Angle = 40.0f;
    Worker::KnockDeath_Gravity = 0.3f;
    Worker::KnockDeath_Y_Friction = 0.99f;
    Worker::KnockDeath_Min_Spin = 4.0f;
    Worker::KnockDeath_Max_Spin = 8.0f;
    Worker::Death_X_Ground_Friction = 0.9f;
    WorkerProbe* w = NewWorker(0.0f, Worker::STATE_WALK);
    SupportActor zapper(3);
    w->CollisionResponse(*Game::GetInstance(), &zapper);
    Frame(*w);
    // The zapper leaves the scientist unburnt, so it is thrown to the right. Speed, horizontal
    // velocity and spin are all positive.
    EXPECT_FLOAT_EQ(w->targetSpeed, 1.0f) << "thrown right, not burning";
    EXPECT_GT(w->velocity.x, 0.0f);
    EXPECT_GT(w->rotationSpeed, 0.0f);
    int frames = 0;
    // Spin reaching zero marks the landing. The loop is capped at 600 frames so that a scientist
    // which never lands fails the test instead of hanging it.
    while (w->rotationSpeed != 0.0f && frames < 600)
    {
        Frame(*w);
        ++frames;
    }
    EXPECT_GT(frames, 5) << "it flew before landing";
    // After landing it rests on the floor at y -120, lying on its side at 90 or 270 degrees.
    EXPECT_FLOAT_EQ(w->GetPosition().y, -120.0f);
    EXPECT_TRUE(w->rotation == 90.0f || w->rotation == 270.0f);
    EXPECT_EQ(Harmed(), 0);

    // A burning scientist is thrown the other way.
    WorkerProbe* b = NewWorker(0.0f, Worker::STATE_WALK);
    SupportActor laser(4);
    b->CollisionResponse(*Game::GetInstance(), &laser);
    Frame(*b);
    // The laser sets it burning, so the throw reverses: the speed is -1 and the spin is negative.
    EXPECT_FLOAT_EQ(b->targetSpeed, -1.0f);
    EXPECT_LT(b->rotationSpeed, 0.0f);
}

TEST_F(WorkerContact, TheVisorCountsEachScientistOnce)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const u32 key = StatisticsManager::STATISTICS_TYPE_GADGETS_NAKED;
    struct Case
    {
        std::vector<bool> calls;
        u32 counted;
    };
    // Each list is a sequence of nude switches on one scientist. The count rises by one at most
    // per scientist, whether the switch is repeated or interrupted, and never rises if it stays
    // off.
    const Case cases[] = {{{true}, 1}, {{true, true}, 1}, {{true, false, true}, 1}, {{false, false}, 0}};
    for (const Case& c : cases)
    {
        // Statistics persist across tests, so only the difference from the starting value is
        // checked.
        const u32 before = stats->GetValue(key);
        WorkerProbe* w = NewWorker(0.0f, Worker::STATE_WALK);
        for (bool nude : c.calls)
            w->SetIsNude(nude);
        EXPECT_EQ(stats->GetValue(key) - before, c.counted);
        EXPECT_EQ(w->isNude, c.calls.back());
    }
}

namespace
{
    // Adds helpers that read back the quads a Draw call queued in the global batch.
    class WorkerDrawing : public WorkerContact
    {
    protected:
        // The queued quads of a layer.
        static std::vector<const QuadBatchEntry*> Quads(int layer)
        {
            std::vector<const QuadBatchEntry*> found;
            // The batch list is copied into a vector so tests can take its size and index entries.
            const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(layer);
            for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it.Okay(); ++it)
                found.push_back(*it);
            return found;
        }

        static int QueuedQuads()
        {
            int n = 0;
            // Only layers 0 to 19 are summed, which covers the layers 8, 9, 11 and 12 used by
            // these tests.
            for (int layer = 0; layer < 20; ++layer)
                n += static_cast<int>(Quads(layer).size());
            return n;
        }
    };
}

TEST_F(WorkerDrawing, ShadowHeadAndBodyAreQueuedFacingTheSpeed)
{
    struct Case
    {
        float speed;
        float width;
    };
    // A positive speed faces right with a width of 32, a negative speed mirrors the width to -32,
    // and zero speed gives a width of 0.
    for (const Case c : {Case{1.0f, 32.0f}, Case{-1.0f, -32.0f}, Case{0.0f, 0.0f}})
    {
        // The batch is restarted before each draw, so the layer queries see only this scientist's
        // quads.
        game_work.pBatch->Begin();
        WorkerProbe* w = NewWorker(40.0f, Worker::STATE_WALK);
        w->headIdx = 0;
        w->bodyIdx = 0;
        w->headSprite.Init(&Worker::pHeadInfo[0].sprite);
        w->bodySprite.Init(&Worker::pBodyInfo[0].sprite);
        // A draw priority of 9 puts both sprites on batch layer 9; the ice and burst tests
        // likewise find quads on the layer that matches the priority.
        w->headSprite.SetDrawPriority(9);
        w->bodySprite.SetDrawPriority(9);
        w->PlayAnim("walk");
        w->targetSpeed = c.speed;
        w->Draw(*Game::GetInstance());
        const std::vector<const QuadBatchEntry*> shadow = Quads(8);
        ASSERT_EQ(shadow.size(), 1u);
        EXPECT_FLOAT_EQ(shadow[0]->position.x, 40.0f);
        // The shadow lies on layer 8, 12 units below the scientist's -120, at 24.5 - 0.09607843 *
        // 12, roughly 23.35, wide and with alpha 104.
        EXPECT_FLOAT_EQ(shadow[0]->position.y, -132.0f);
        EXPECT_FLOAT_EQ(shadow[0]->scale.x, 24.5f - 0.09607843f * 12.0f);
        EXPECT_EQ(shadow[0]->colour.a, 104);
        const std::vector<const QuadBatchEntry*> sprites = Quads(9);
        ASSERT_EQ(sprites.size(), 2u) << c.speed;
        // The body is the larger cell, the head 11 units up.
        const QuadBatchEntry* body = sprites[0]->position.y == -120.0f ? sprites[0] : sprites[1];
        const QuadBatchEntry* head = body == sprites[0] ? sprites[1] : sprites[0];
        EXPECT_FLOAT_EQ(body->scale.x, c.width) << c.speed;
        EXPECT_FLOAT_EQ(head->position.y, -109.0f);
        EXPECT_FLOAT_EQ(head->scale.x, c.width / 2.0f) << c.speed;
    }
}

TEST_F(WorkerDrawing, AFrozenScientistHasALargerLowerShadowAndItsIceBlock)
{
    WorkerProbe* w = NewWorker(0.0f, Worker::STATE_WALK);
    w->targetSpeed = 1.0f;
    w->bodySprite.SetDrawPriority(11);
    w->In(Worker::STATE_FROZEN);
    game_work.pBatch->Begin();
    w->Draw(*Game::GetInstance());
    const std::vector<const QuadBatchEntry*> shadow = Quads(8);
    ASSERT_EQ(shadow.size(), 1u);
    // Frozen, the shadow drops to -136 and is 1.5 times the standing width, about 35.0.
    EXPECT_FLOAT_EQ(shadow[0]->position.y, -136.0f);
    EXPECT_FLOAT_EQ(shadow[0]->scale.x, (24.5f - 0.09607843f * 12.0f) * 1.5f);
    bool ice = false;
    // The ice block is found on layer 11, the body's priority, as a 32 by 48 quad at the
    // scientist's y.
    for (const QuadBatchEntry* q : Quads(11))
        ice = ice || (q->scale.x == 32.0f && q->scale.y == 48.0f && q->position.y == -120.0f);
    EXPECT_TRUE(ice);
}

TEST_F(WorkerDrawing, TheXRayBodyShowsTheClothedBodysFrame)
{
    WorkerProbe* w = NewWorker(0.0f, Worker::STATE_WALK);
    w->targetSpeed = 1.0f;
    w->PlayAnim("run");
    // Twelve animation steps move the run animation off its first frame, so a matching frame index
    // shows the x-ray body copies the frame instead of starting over.
    for (int i = 0; i < 12; ++i)
        w->UpdateAnimation();
    w->SetIsNude(true);
    game_work.pBatch->Begin();
    w->Draw(*Game::GetInstance());
    EXPECT_EQ(Worker::pNude.sprite.GetAnimationIdx(), w->bodySprite.GetAnimationIdx());
    EXPECT_EQ(Worker::pNude.sprite.GetFrameIdx(), w->bodySprite.GetFrameIdx());
    EXPECT_EQ(Worker::pNude.sprite.GetDrawPriority(), w->bodySprite.GetDrawPriority());
}

TEST_F(WorkerDrawing, ClothesBurstIntoFragmentsThatFadeAndRemoveTheScientist)
{
    // The head's fragment set is left empty and the body's set gets three 16 by 8 textures, so
    // only body fragments can be drawn.
    Worker::pFragTextures[0].clear();
    Worker::pFragTextures[1].clear();
    for (int i = 0; i < 3; ++i)
        Worker::pFragTextures[1].push_back(SpriteTest::RegisterTexture("textures/test/workerfrag.tex", 16, 8));
    WorkerProbe* w = NewWorker(30.0f, Worker::STATE_WALK);
    w->headIdx = 0;
    w->bodyIdx = 3;
    w->velocity.x = 0.0f;
    // The state is set directly with no horizontal velocity, and the first frame starts the burst
    // of eight fragments.
    w->state = Worker::STATE_FRAG;
    Frame(*w);
    EXPECT_TRUE(w->clothActive);
    EXPECT_FALSE(w->ShouldDestroy());
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(w->clothTexture[i], i);
        // Every fragment starts above the floor at -120, flying up.
        EXPECT_GT(w->clothPos[i].y, -120.0f) << "flying up";
    }
    m_scene.level.SetOffset(_Vector2<float>(-10.0f, 0.0f));
    game_work.pBatch->Begin();
    w->Draw(*Game::GetInstance());
    // The head's set is empty; of the body set's three textures fragments 1 and 2 are drawn.
    const std::vector<const QuadBatchEntry*> frags = Quads(12);
    ASSERT_EQ(frags.size(), 2u);
    for (const QuadBatchEntry* q : frags)
    {
        // Fresh fragments are fully opaque and drawn at their texture's size of 16 by 8.
        EXPECT_EQ(q->colour.a, 255);
        EXPECT_FLOAT_EQ(q->scale.x, 16.0f);
        EXPECT_FLOAT_EQ(q->scale.y, 8.0f);
    }
    EXPECT_EQ(QueuedQuads(), 2) << "no shadow or sprites while bursting";
    // The first queued fragment is number 1, shifted by the offset -10 from its level x.
    EXPECT_FLOAT_EQ(frags[0]->position.x, w->clothPos[1].x - 10.0f);

    int frames = 0;
    bool faded = false;
    // The loop is capped at 2000 frames so that a burst which never settles fails instead of
    // hanging.
    while (!w->ShouldDestroy() && frames < 2000)
    {
        Frame(*w);
        ++frames;
        // The draw is repeated once, on the first frame the burst timer falls below 0.125, to
        // check that the fragments have faded below half alpha by then.
        if (w->clothActive && w->clothTimer < 0.125f && !faded)
        {
            faded = true;
            game_work.pBatch->Begin();
            w->Draw(*Game::GetInstance());
            const std::vector<const QuadBatchEntry*> dim = Quads(12);
            ASSERT_FALSE(dim.empty());
            EXPECT_LT(dim[0]->colour.a, 128);
        }
    }
    EXPECT_TRUE(faded);
    EXPECT_TRUE(w->ShouldDestroy()) << "removed once the fragments settled";
    // Once the scientist is due for removal, all eight fragments lie on the floor at -120.
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(w->clothPos[i].y, -120.0f);
    // The registered textures are removed so that scientists in later tests do not burst into
    // them.
    Worker::pFragTextures[1].clear();
}

namespace
{
    // A ridden vehicle far from every scientist: it scares them without touching them.
    class WorkerTestFarVehicle : public SupportVehicle
    {
    public:
        // The rectangle at 5000 touches no scientist, so only the alarm path runs.
        void SetupPlayerRectangle(GameRect* rect, Actor*, bool) override { rect->Set(5000, 5000, 5001, 5001); }
    };
}

TEST_F(WorkerContact, AnAlarmedWalkerTakesItsBandOrChasesTheMoney)
{
    // Both alert distances are 100, so the walker at 60 is alarmed and the one at 150 is not. A
    // roll of 1 to 20 curls up, 21 to 70 runs, and anything higher gives the shock.
    Worker::behaviourProbabilities[0].minDistanceFromTovloToAlert = 100.0f;
    Worker::behaviourProbabilities[0].maxDistanceFromTovloToAlert = 100.0f;
    Worker::behaviourProbabilities[0].AlertFetalProbability = 20;
    Worker::behaviourProbabilities[0].AlertRunProbability = 50;
    Worker::behaviourProbabilities[0].minRunSpeed = 2.0f;
    Worker::behaviourProbabilities[0].maxRunSpeed = 3.0f;
    WorkerTestFarVehicle vehicle;
    m_player.m_vehicle = &vehicle;
    m_player.SetPosition(_Vector2<float>(0.0f, -120.0f));
    for (bool money : {false, true})
    {
        // Weapon type 10 makes every alarmed walker chase the money instead of taking a band.
        m_player.GetWeaponInfo()->type = money ? 10 : 0;
        for (unsigned long seed = 1; seed <= 30; ++seed)
            for (float x : {60.0f, 150.0f})
            {
                ActorManager::Instance()->Clear();
                WorkerProbe* w = NewWorker(x, Worker::STATE_WALK);
                w->Walk_EnterForTest();
                // The resume state is seeded with fetal so the check below shows the alarm
                // replaced it with run.
                w->resumeState = Worker::STATE_FETAL;
                // Seeding, drawing and reseeding gives the test the same probability the scientist
                // draws in its frame. For example, a roll of 35 falls in the 21 to 70 band and
                // expects a run.
                mt.init_genrand(seed);
                const long p = MathHelper::RandomProbability();
                mt.init_genrand(seed);
                Frame(*w);
                if (x > 100.0f)
                {
                    EXPECT_EQ(w->state, Worker::STATE_WALK) << "beyond the alert distance";
                    continue;
                }
                const u8 expected = money ? Worker::STATE_MONEY
                                          : p <= 20 ? Worker::STATE_FETAL : p <= 70 ? Worker::STATE_RUN : Worker::STATE_SHOCK;
                EXPECT_EQ(w->state, expected) << seed << " p " << p;
                EXPECT_EQ(w->resumeState, Worker::STATE_RUN);
            }
    }
    // The chase runs to the character's level x and follows it while it scares.
    ActorManager::Instance()->Clear();
    // With the offset -40 the character at level x 40 stands to the left of the chaser at 300.
    // After the character moves to 400, the chaser turns right.
    m_scene.level.SetOffset(_Vector2<float>(-40.0f, 0.0f));
    WorkerProbe* chaser = NewWorker(300.0f, Worker::STATE_WALK);
    chaser->state = Worker::STATE_MONEY;
    Frame(*chaser);
    EXPECT_LT(chaser->targetSpeed, 0.0f) << "towards level x 40, to its left";
    m_player.SetPosition(_Vector2<float>(400.0f, -120.0f));
    Frame(*chaser);
    EXPECT_GT(chaser->targetSpeed, 0.0f) << "the character moved past it";
    // The weapon type and vehicle pointer are reset so that later tests start unarmed and on foot,
    // and the stack vehicle is not referenced after this test.
    m_player.GetWeaponInfo()->type = 0;
    m_player.m_vehicle = nullptr;
}

TEST_F(WorkerContact, FreezingCountsTheScientistAndLiftsIt)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const u32 key = StatisticsManager::STATISTICS_TYPE_GADGETS_FROZEN_SCIENTISTS;
    const u32 before = stats->GetValue(key);
    WorkerProbe* w = NewWorker(0.0f, Worker::STATE_WALK);
    // The state is set directly, and the first frame both counts the frozen scientist and starts
    // the lift.
    w->state = Worker::STATE_FROZEN;
    Frame(*w);
    EXPECT_EQ(stats->GetValue(key) - before, 1u);
    EXPECT_GT(w->GetPosition().y, -120.0f) << "lifted off the floor";
    EXPECT_FALSE(w->IsOnFeet());
    // Any one of the four death-bounce animations is accepted.
    const bool bounce = w->headSprite.IsPlayingAnim("death_bounce_1") || w->headSprite.IsPlayingAnim("death_bounce_2") ||
                        w->headSprite.IsPlayingAnim("death_bounce_3") || w->headSprite.IsPlayingAnim("death_bounce_4");
    EXPECT_TRUE(bounce);
    // Frozen, contact and hits reach it no more.
    SupportActor laser(4);
    w->CollisionResponse(*Game::GetInstance(), &laser);
    EXPECT_EQ(w->state, Worker::STATE_FROZEN);
}
