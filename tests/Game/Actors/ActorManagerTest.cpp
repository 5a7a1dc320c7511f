// The actor base and its heap, the factory's type codes and the manager: creation order,
// the update pass and its removals, typed lookups, the clear operations and the actors'
// section of the in-run snapshot.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Memory/LinkedHeap.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // An actor whose update runs the test's step; it records each of its updates.
    class ManagerScriptActor : public SupportActor
    {
    public:
        // The log is optional and not owned; when given, it must outlive every update of this
        // actor, because each update appends the actor's own pointer to it.
        explicit ManagerScriptActor(long type, std::vector<ManagerScriptActor*>* log = nullptr)
            : SupportActor(type), m_log(log)
        {
        }
        // Every deletion of any script actor bumps the shared counter, so tests can tell how many
        // actors the manager actually deleted, and that none was deleted twice.
        ~ManagerScriptActor() override { ++s_deleted; }
        // The actor is logged before the step runs, so an actor that kills itself or clears the
        // manager in its step still shows in the update order.
        void Update(Game&) override
        {
            ++updates;
            if (m_log)
                m_log->push_back(this);
            if (step)
                step();
        }
        // Destroy only counts; it deletes nothing, so a test can check which actors a clear told
        // to destroy without changing what the manager frees.
        void Destroy() override { ++destroys; }
        using Actor::m_killed;

        std::function<void()> step;
        int updates = 0;
        int destroys = 0;
        // Shared by all script actors across tests, hence reset to 0 in every SetUp.
        static int s_deleted;

    private:
        std::vector<ManagerScriptActor*>* m_log;
    };
    int ManagerScriptActor::s_deleted = 0;

    // Works on the manager singleton, emptied before and after each test so actors never leak from
    // one test into the next.
    class ActorManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            m_manager = ActorManager::Instance();
            m_manager->Clear();
            game_work.frameTime = 1.0f / 60.0f;
            ManagerScriptActor::s_deleted = 0;
        }
        // Init after Clear restores a usable manager even when a test called Deinit, as the
        // creation test does.
        void TearDown() override
        {
            m_manager->Clear();
            ActorManager::Instance()->Init();
        }

        // Adopt may answer null when no list node is left, and then it has already deleted the
        // actor; the cast is only meaningful on a non-null result.
        ManagerScriptActor* Add(long type, std::vector<ManagerScriptActor*>* log = nullptr)
        {
            return static_cast<ManagerScriptActor*>(m_manager->Adopt(new ManagerScriptActor(type, log)));
        }

        // GetActor(n) indexes the list from its head; the walk stops at the first null, so this
        // returns every listed actor in list order.
        std::vector<Actor*> Listed()
        {
            std::vector<Actor*> all;
            for (long n = 0; Actor* a = m_manager->GetActor(n); ++n)
                all.push_back(a);
            return all;
        }

        ActorManager* m_manager = nullptr;
    };
}

TEST(ActorBase, ANewActorIsOnScreenUnkilledAtTheOriginAndKillIsIdempotent)
{
    SupportActor actor(17);
    EXPECT_EQ(actor.Type(), 17);
    EXPECT_TRUE(actor.IsOnScreen());
    EXPECT_TRUE(actor.IsVisible());
    EXPECT_FALSE(actor.ShouldDestroy());
    EXPECT_EQ(actor.GetPosition(), _Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(actor.m_listNode, nullptr);
    actor.Kill();
    EXPECT_TRUE(actor.ShouldDestroy());
    actor.Kill();
    EXPECT_TRUE(actor.ShouldDestroy());
}

// Traced: position x 100 plus level offset -20 gives screen x 80, so left 72 and right 88; y 50
// gives top 58 and bottom 42, top the larger value. The test's level is unhooked before the checks
// so game_work never keeps a pointer to the local.
TEST(ActorBase, HUDRectIsASixteenSquareAroundTheScreenPositionTopAbove)
{
    Level level;
    level.SetLevelOffset(-20.0f);
    Level* saved = game_work.pLevel;
    game_work.pLevel = &level;
    SupportActor actor(6);
    _Vector2<float> at(100.0f, 50.0f);
    actor.SetPosition(at);
    Ombrel::OmbrelRectangleT<float> rect;
    actor.GetHUDRect(rect);
    game_work.pLevel = saved;
    EXPECT_FLOAT_EQ(rect.left, 72.0f);
    EXPECT_FLOAT_EQ(rect.top, 58.0f);
    EXPECT_FLOAT_EQ(rect.right, 88.0f);
    EXPECT_FLOAT_EQ(rect.bottom, 42.0f);
}

// The base record is empty: saving writes 0 bytes and loading that empty file still succeeds.
TEST(ActorBase, BaseRecordsWriteAndReadNothing)
{
    SpriteTest::Folder();
    SupportActor actor(8);
    ASSERT_TRUE(SpriteTest::SaveRecord("actor_base.dat", actor));
    Ombrel::File in("actor_base.dat", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(in.Open(nullptr));
    EXPECT_EQ(in.Size(), 0u);
    EXPECT_TRUE(actor.LoadState(&in));
    in.Close();
}

// Destroying the heap twice is accepted; with no heap, new answers null rather than throwing, and
// deleting null does nothing.
TEST(ActorHeap, DeletingReturnsTheBlockAndAFullHeapConstructsNothing)
{
    EnsureSupportActors();
    Actor::HeapDestroy();
    Actor::HeapDestroy();
    EXPECT_EQ(new SupportActor(3), nullptr) << "no heap, no actor";
    Actor::operator delete(nullptr);

    // With a fresh 4096-byte heap, one actor takes more than its sizeof, so each block carries
    // some overhead.
    Actor::HeapCreate(4096);
    EXPECT_EQ(Actor::HeapUsed(), 0u);
    SupportActor* first = new SupportActor(3);
    ASSERT_NE(first, nullptr);
    const unsigned long one = Actor::HeapUsed();
    EXPECT_GT(one, sizeof(SupportActor));
    std::vector<SupportActor*> filled{first};
    // This relies on new answering null, not throwing, once the heap is full.
    while (SupportActor* more = new SupportActor(3))
        filled.push_back(more);
    EXPECT_GT(filled.size(), 4u);
    EXPECT_EQ(CreateActor(22), nullptr) << "a full heap: the factory answers null";

    // The released block fits an actor of the same size again, in the same place.
    SupportActor* middle = filled[filled.size() / 2];
    // The address is taken before the delete, since the pointer dangles afterwards.
    void* block = middle;
    delete middle;
    SupportActor* again = new SupportActor(4);
    EXPECT_EQ(static_cast<void*>(again), block);
    filled[filled.size() / 2] = again;
    // Deleting every block, the replacement included, must bring usage back to exactly 0; the heap
    // is then dropped and support actors restored for later tests.
    for (SupportActor* a : filled)
        delete a;
    EXPECT_EQ(Actor::HeapUsed(), 0u);
    Actor::HeapDestroy();
    EnsureSupportActors();
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer cannot see inside the heap's block on its own: the heap keeps all but the
// live actors poisoned, so a write past an actor's end or into a deleted one is reported.
TEST(ActorHeapDeathTest, WritesOutsideLiveActorsAreReported)
{
    // The threadsafe style runs each death statement in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EnsureSupportActors();
    // One byte just past the live actor's end.
    EXPECT_DEATH(
        {
            SupportActor* actor = new SupportActor(22);
            reinterpret_cast<volatile char*>(actor)[sizeof(SupportActor)] = 1;
        },
        "AddressSanitizer");
    // A write eight bytes into an actor that has already been deleted.
    EXPECT_DEATH(
        {
            SupportActor* actor = new SupportActor(22);
            volatile char* bytes = reinterpret_cast<volatile char*>(actor);
            delete actor;
            bytes[8] = 1;
        },
        "AddressSanitizer");
}
#endif

// These codes have no class: the message goes to stdout exactly, with no newline, and the factory
// answers null.
TEST(ActorFactory, CodesWithoutAClassPrintTheMessageAndGiveNull)
{
    EnsureSupportActors();
    for (long code : {24L, 31L, 0L, 37L, -5L})
    {
        testing::internal::CaptureStdout();
        Actor* actor = CreateActor(code);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(actor, nullptr) << code;
        EXPECT_EQ(out, "Attempted to create an unknown actor type: " + std::to_string(code)) << code;
    }
}

// Stdout is captured only to silence unknown-code messages; each built actor must grow heap usage
// and give back exactly what it took once deleted.
TEST(ActorFactory, EachBuiltClassCarriesItsCodeAndLivesOnTheActorHeap)
{
    EnsureSupportActors();
    int built = 0;
    for (long code = 1; code <= 36; ++code)
    {
        const unsigned long before = Actor::HeapUsed();
        testing::internal::CaptureStdout();
        Actor* actor = CreateActor(code);
        testing::internal::GetCapturedStdout();
        if (!actor)
            continue;
        ++built;
        EXPECT_EQ(actor->Type(), code);
        EXPECT_GT(Actor::HeapUsed(), before) << code;
        delete actor;
        EXPECT_EQ(Actor::HeapUsed(), before) << code;
    }
    EXPECT_GE(built, 10);
}

// Deinit twice is accepted; while deinitialised, Create answers null. After Init, each new actor's
// node becomes the tail and points back at its actor.
TEST_F(ActorManagerTest, CreateNeedsInitAndAppendsOnTheTailNode)
{
    m_manager->Deinit();
    m_manager->Deinit();
    EXPECT_EQ(m_manager->Create(22), nullptr);
    m_manager->Init();
    Actor* first = m_manager->Create(22);
    Actor* second = m_manager->Create(36);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ActorManager::actors->Tail(), second->m_listNode);
    EXPECT_EQ(second->m_listNode->item, second);
    EXPECT_EQ(Listed(), (std::vector<Actor*>{first, second}));
    // An unknown code adds nothing, so the count stays 2.
    EXPECT_EQ(m_manager->Create(31), nullptr) << "no class carries the code";
    EXPECT_EQ(m_manager->Count(), 2);
}

// Traced pass one: a, b, c updated, then born, appended by b and reached by the same pass. a,
// killed in its own update, is removed this pass; b, killed by c after its update, waits. Pass two
// removes b.
TEST_F(ActorManagerTest, ThePassUpdatesNewcomersRemovesTheKilledAndLateKillsWaitAFrame)
{
    std::vector<ManagerScriptActor*> order;
    ManagerScriptActor* a = Add(22, &order);
    ManagerScriptActor* b = Add(22, &order);
    ManagerScriptActor* c = Add(22, &order);
    ManagerScriptActor* born = nullptr;
    // a kills itself, b spawns an actor, c kills b (already updated this pass).
    a->step = [a]() { a->Kill(); };
    // The guard makes b spawn only on the first pass, though b updates again on the second.
    b->step = [&]() {
        if (!born)
            born = Add(15, &order);
    };
    c->step = [b]() { b->Kill(); };
    m_manager->Update(*Game::GetInstance());
    ASSERT_NE(born, nullptr);
    EXPECT_EQ(order, (std::vector<ManagerScriptActor*>{a, b, c, born}));
    EXPECT_FALSE(m_manager->IsValidActor(a)) << "gone after its own pass";
    EXPECT_TRUE(m_manager->IsValidActor(b)) << "killed by a later actor: one more update";
    EXPECT_EQ(ManagerScriptActor::s_deleted, 1);

    order.clear();
    // Clearing c's step means the second pass adds no kill; it only finishes the one left waiting.
    c->step = nullptr;
    m_manager->Update(*Game::GetInstance());
    EXPECT_EQ(order, (std::vector<ManagerScriptActor*>{b, c, born}));
    EXPECT_FALSE(m_manager->IsValidActor(b));
    EXPECT_EQ(ManagerScriptActor::s_deleted, 2) << "each killed actor deleted once";
    EXPECT_EQ(Listed(), (std::vector<Actor*>{c, born}));
}

// MAX_ACTORS actors all killing themselves: the single pass must delete every one and return every
// list node to the pool.
TEST_F(ActorManagerTest, AllEightHundredMayGoInOnePass)
{
    std::vector<ManagerScriptActor*> all;
    for (int i = 0; i < ActorManager::MAX_ACTORS; ++i)
    {
        ManagerScriptActor* actor = Add(22);
        ASSERT_NE(actor, nullptr) << i;
        actor->step = [actor]() { actor->Kill(); };
        all.push_back(actor);
    }
    m_manager->Update(*Game::GetInstance());
    EXPECT_EQ(m_manager->Count(), 0);
    EXPECT_EQ(ManagerScriptActor::s_deleted, ActorManager::MAX_ACTORS);
    EXPECT_EQ(ActorManager::pool->GetUsed(), 0);
}

// With the list full, Create still builds the actor, then gives its block back and answers null;
// Adopt deletes the actor handed to it.
TEST_F(ActorManagerTest, BeyondTheNodePoolTheActorIsDeletedAndNullReturned)
{
    for (int i = 0; i < ActorManager::MAX_ACTORS; ++i)
        ASSERT_NE(m_manager->Create(i % 2 ? 22 : 36), nullptr) << i;
    const unsigned long used = Actor::HeapUsed();
    EXPECT_EQ(m_manager->Create(22), nullptr);
    EXPECT_EQ(Actor::HeapUsed(), used) << "its block went back";
    EXPECT_EQ(m_manager->Adopt(new ManagerScriptActor(22)), nullptr);
    EXPECT_EQ(ManagerScriptActor::s_deleted, 1);
    EXPECT_EQ(m_manager->Count(), ActorManager::MAX_ACTORS);
}

// The player empties the manager in its own update: after and the fourth actor are never updated.
// Three deletions: before, already queued for removal, is deleted once, not again by the clear.
// The player's node is now the head.
TEST_F(ActorManagerTest, TheLevelResetInsideThePlayersUpdateLeavesThePassOnThePlayersNewNode)
{
    std::vector<ManagerScriptActor*> order;
    ManagerScriptActor* before = Add(22, &order);
    ManagerScriptActor* player = Add(1, &order);
    ManagerScriptActor* after = Add(22, &order);
    Add(22, &order);
    before->step = [before]() { before->Kill(); };
    player->step = [&]() { m_manager->ClearExcludingPlayer(); };
    (void)after;
    m_manager->Update(*Game::GetInstance());
    EXPECT_EQ(order, (std::vector<ManagerScriptActor*>{before, player}));
    EXPECT_EQ(Listed(), (std::vector<Actor*>{player}));
    EXPECT_EQ(ManagerScriptActor::s_deleted, 3) << "the queued actor was not deleted twice";
    EXPECT_EQ(ActorManager::pool->GetUsed(), 1);
    EXPECT_EQ(player->m_listNode, ActorManager::actors->Head());
}

// Removing type 12 keeps the others in their order. ClearExcludingPlayer never calls the player's
// Destroy and leaves one node in use; Clear then empties everything, actor heap included.
TEST_F(ActorManagerTest, ClearsDestroyBeforeDeletingOrLeaveTheOthersInOrder)
{
    ManagerScriptActor* a = Add(12);
    ManagerScriptActor* player = Add(1);
    ManagerScriptActor* b = Add(12);
    ManagerScriptActor* c = Add(22);
    m_manager->ClearEntityType(12);
    EXPECT_EQ(Listed(), (std::vector<Actor*>{player, c}));
    EXPECT_EQ(ManagerScriptActor::s_deleted, 2);
    (void)a;
    (void)b;

    Add(22);
    m_manager->ClearExcludingPlayer();
    EXPECT_EQ(Listed(), (std::vector<Actor*>{player}));
    EXPECT_EQ(player->destroys, 0);
    EXPECT_EQ(ActorManager::pool->GetUsed(), 1) << "the pool was refilled";

    m_manager->Clear();
    EXPECT_EQ(m_manager->Count(), 0);
    EXPECT_EQ(ActorManager::pool->GetUsed(), 0);
    EXPECT_EQ(Actor::HeapUsed(), 0u);
}

// Coins (type 6) are interleaved with type 22 actors so the lookup must skip other types.
TEST_F(ActorManagerTest, TypedLookupWalksOneTypeWithOneIterator)
{
    std::vector<Actor*> coins;
    for (int i = 0; i < 5; ++i)
    {
        Add(22);
        coins.push_back(Add(6));
    }
    Add(22);
    List<Actor*>::Iterator it;
    std::vector<Actor*> walked;
    // The same iterator is passed on every call; after the null answer it is left not Okay.
    for (long n = 0; Actor* coin = m_manager->GetActor(6, n, &it); ++n)
        walked.push_back(coin);
    EXPECT_EQ(walked, coins);
    EXPECT_FALSE(it.Okay()) << "left at the end";
    // With a null iterator, GetActor(type, n) answers the nth actor of that type, null past the
    // last or for an absent type.
    for (long n = 0; n < 5; ++n)
        EXPECT_EQ(m_manager->GetActor(6, n, nullptr), coins[n]);
    EXPECT_EQ(m_manager->GetActor(6, 5, nullptr), nullptr);
    EXPECT_EQ(m_manager->GetActor(9, 0, nullptr), nullptr);
    EXPECT_EQ(m_manager->Count(6), 5);
}

// Only the target that is on screen and colliding answers: it gets a once from each sweep, the
// rect sweep passing 9 through, and a gets the hit target back both times.
TEST_F(ActorManagerTest, SweepsRespondBothWaysForOnScreenActorsThatCollide)
{
    struct SweepTarget : SupportActor
    {
        SweepTarget(bool on, bool hit) : SupportActor(7), hit(hit) { m_onScreen = on; }
        bool IsColliding(Game&, GameRect*) override { return hit; }
        void CollisionResponse(Game&, Actor* other) override { responses.push_back(other); }
        void CollisionResponseRect(Game&, Actor* other, int k) override
        {
            responses.push_back(other);
            ks.push_back(k);
        }
        bool hit;
        std::vector<Actor*> responses;
        std::vector<int> ks;
    };
    SweepTarget* hit = static_cast<SweepTarget*>(m_manager->Adopt(new SweepTarget(true, true)));
    SweepTarget* off = static_cast<SweepTarget*>(m_manager->Adopt(new SweepTarget(false, true)));
    SweepTarget* miss = static_cast<SweepTarget*>(m_manager->Adopt(new SweepTarget(true, false)));
    // a stays off the list; as the sweeping actor it need not be adopted.
    SweepTarget a(false, false);
    GameRect rect;
    m_manager->CollidingWith(*Game::GetInstance(), &a, &rect);
    m_manager->CollidingWithRect(*Game::GetInstance(), &a, &rect, 9);
    EXPECT_EQ(hit->responses, (std::vector<Actor*>{&a, &a}));
    EXPECT_EQ(hit->ks, std::vector<int>{9});
    EXPECT_EQ(a.responses, (std::vector<Actor*>{hit, hit}));
    EXPECT_TRUE(off->responses.empty());
    EXPECT_TRUE(miss->responses.empty());
}

namespace
{
    // Adds the sprite folder and game parts that saving and loading the actor section need.
    class ActorSectionTest : public ActorManagerTest
    {
    protected:
        void SetUp() override
        {
            ActorManagerTest::SetUp();
            SpriteTest::Folder();
            m_parts = new SpriteTest::GameParts();
        }
        // The manager is emptied while the game parts still exist, and only then are the parts
        // deleted.
        void TearDown() override
        {
            ActorManagerTest::TearDown();
            delete m_parts;
        }

        // Close runs whether or not Open or SaveState failed.
        bool Save(const char* name)
        {
            Ombrel::File out(name, Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                             StringHash("cache"));
            const bool saved = out.Open(nullptr) && m_manager->SaveState(&out);
            out.Close();
            return saved;
        }
        bool Load(const char* name)
        {
            Ombrel::File in(name, Ombrel::File::READ, StringHash("cache"));
            const bool loaded = in.Open(nullptr) && m_manager->LoadState(&in, *Game::GetInstance());
            in.Close();
            return loaded;
        }
        static std::vector<u8> Bytes(const char* name)
        {
            std::ifstream in(SpriteTest::Folder() + "/cache/" + name, std::ios::binary);
            return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        // The words are copied in host byte order; memcpy is skipped when empty, since data() may
        // then be null.
        static void WriteWords(const char* name, const std::vector<s32>& words)
        {
            std::vector<u8> bytes(words.size() * 4);
            if (!words.empty())
                std::memcpy(bytes.data(), words.data(), bytes.size());
            // bytes.size() is passed as the record size, so the whole buffer is written.
            SpriteTest::WriteRecordBytes(name, bytes, bytes.size());
        }

        SpriteTest::GameParts* m_parts = nullptr;
    };
}

// Traced: eight code-only entries give a 4-byte count plus 8 × 4 bytes, 36 in all; byte 0 is the
// count's low byte, 8, and byte 16 starts the fourth entry, code 27. Loading restores no actor and
// no player.
TEST_F(ActorSectionTest, CodeOnlyEntriesAreFourBytesAndRestoreNothing)
{
    for (long code : {19L, 21L, 24L, 27L, 28L, 30L, 31L, 35L})
        Add(code);
    ASSERT_TRUE(Save("actors_codes.dat"));
    const std::vector<u8> bytes = Bytes("actors_codes.dat");
    ASSERT_EQ(bytes.size(), 4u + 8u * 4u);
    EXPECT_EQ(bytes[0], 8);
    EXPECT_EQ(bytes[4 + 3 * 4], 27);
    ASSERT_TRUE(Load("actors_codes.dat"));
    EXPECT_EQ(m_manager->Count(), 0);
    EXPECT_EQ(game_work.pPlayer, nullptr);
}

// Each record is refused: negative or oversized counts, codes outside 1 to 36, a code with no
// class, too few entries, or no count at all.
TEST_F(ActorSectionTest, SectionsNoSaveWritesAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<s32> words;
    };
    const Case cases[] = {
        {"count below 0", {-1}},
        {"count above 800", {801}},
        {"code 0", {1, 0}},
        {"code 37", {2, 27, 37}},
        {"a code with no class yet", {1, 4}},
        {"fewer entries than counted", {2, 27}},
        {"no count", {}},
    };
    for (const Case& c : cases)
    {
        WriteWords("actors_bad.dat", c.words);
        EXPECT_FALSE(Load("actors_bad.dat")) << c.what;
    }
    // A count of 0 alone is a valid, empty section.
    WriteWords("actors_bad.dat", {0});
    EXPECT_TRUE(Load("actors_bad.dat"));
}

// The shares add up to 1 + 300 + 60 + 40 + 4 + 20 + 150 + 100 + 5 + 20 + 50 + 50 = 800, a full
// list, and all must fit under HEAP_SIZE; the heap's usage is recorded as a test property.
TEST_F(ActorManagerTest, AFullRunsActorsFitTheHeapWithSixtyFourBitSizes)
{
    struct Share
    {
        long type;
        int count;
    };
    // The player, a screen's worth of coin patterns, the hazards' and scenery's stand-ins
    // and a burst of effects: 800 actors at once.
    const Share shares[] = {{1, 1},   {6, 300}, {7, 60},  {12, 40}, {27, 4},  {3, 20},
                            {22, 150}, {15, 100}, {17, 5}, {36, 20}, {21, 50}, {29, 50}};
    int made = 0;
    for (const Share& share : shares)
        for (int i = 0; i < share.count; ++i)
        {
            ASSERT_NE(m_manager->Create(share.type), nullptr) << share.type << " #" << i;
            ++made;
        }
    EXPECT_EQ(made, ActorManager::MAX_ACTORS);
    EXPECT_LT(Actor::HeapUsed(), Actor::HEAP_SIZE);
    RecordProperty("actor_heap_used", std::to_string(Actor::HeapUsed()));
}
