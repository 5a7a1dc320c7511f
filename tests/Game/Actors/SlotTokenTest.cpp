// The slot token: its tuning file, its height by the four bands, its drift and bob and the
// magnet's homing, removal off the left, the collection by the player or the robot dog
// counted once (and the free token's ribbon), Kill counting nothing, the collect flash, the
// rising hum, the sparkle, the HUD box and the 16 + 72-byte record, damaged records included.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/SlotToken.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Scientists/RobotDog.h"
#include "tests/Game/Scientists/RobotDogTestSupport.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // The tuning file that WriteTuning writes and SlotToken::LoadContent reads; TearDown removes
    // it so no test sees another test's tuning.
    const char* const TOKEN_TEST_FILE = "xml/slottokens.xml";

    // A player that a test puts where it likes, with a companion and a death of its own.
    class TokenFlyer : public SceneFlyer
    {
    public:
        // The collection test points this at a RobotDog so that a touch by the dog, not by the
        // player, collects the token.
        void SetDog(RobotDog* dog) { m_petDog = dog; }
        // Sets both the state and the previous state, so the player counts as dying on the next
        // token update; the collection test then expects STATISTICS_TYPE_DEATH_TOKENS_COLLECTED to
        // rise by one.
        void Die() { m_state = m_prevState = STATE_DEATH_BOUNCE; }
    };

    // The draws of Init for a seed: bob amplitude, the corridor c, the uniform height, the
    // band percentage and the draw a half band would take.
    struct TokenDraws
    {
        float amplitude;
        int c;
        int uniform;
        long percentage;
        u32 half;
    };

    // Replays, from the same seed, the draws that SlotToken's Init makes, and in the same order,
    // so the tests can predict a token's height exactly. Amplitude 60 gives c = 224 - 120 = 104,
    // and a uniform height in -52..51. If Init drew in another order, every expected height would
    // be off.
    TokenDraws TokenDrawsFor(u32 seed)
    {
        MersenneTwister m(seed);
        TokenDraws d;
        d.amplitude = 53.0f + 27.0f * static_cast<float>(m.genrand_real1());
        // The bob's free band: the corridor shrinks by twice the amplitude so the bob never leaves
        // it. The cast truncates, so amplitude 53.4 gives 224 - 106.8 = 117.2, which becomes 117.
        d.c = static_cast<int>(224.0f - 2.0f * d.amplitude);
        // The remainder lies in 0..c-1; subtracting c/2 (integer halving) centres it, so c = 117
        // gives -58..58.
        d.uniform = static_cast<int>(m.genrand_int31() % d.c) - d.c / 2;
        // Maps a 31-bit draw onto 0..100, with 0x7FFFFFFF as the largest value genrand_int31 can
        // return; the band test picks its band through this value.
        d.percentage = MathHelper::Percentage(m.genrand_int31(), 0x7FFFFFFF);
        d.half = m.genrand_int31();
        return d;
    }

    // Tries seeds upward from 1 and returns the first whose percentage draw equals p, so each band
    // case can steer Init into the band it wants.
    u32 TokenSeedForPercentage(long p)
    {
        for (u32 seed = 1;; ++seed)
            if (TokenDrawsFor(seed).percentage == p)
                return seed;
    }

    class SlotTokenTest : public ::testing::Test
    {
    protected:
        // The sound table is replaced with a numbered one so TakeStartedEffects reports sound ids.
        // The token strip is 128 x 32 with four frames, so a 32 x 32 cell. The gift strip is 96 x
        // 48 with two frames, so a 48 x 48 cell. The collect strip is 64 wide. The HUD and
        // collect-size checks depend on these sizes.
        void SetUp() override
        {
            delete game_work.pSound;
            game_work.pSound = new GameSound(SpriteTest::NumberedSoundTable());
            SpriteTest::WriteAsset("textures/entities/slottoken.xml",
                                   "<sprite><texture filename='textures/entities/slottoken.tex' upres='false'>"
                                   "<frames x='4' y='1'/></texture>"
                                   "<animation name='spin' animSpeed='6' frames='1,2,3,4' loop='true'/></sprite>");
            SpriteTest::WriteAsset("textures/entities/slottokengift.xml",
                                   "<sprite><texture filename='textures/entities/slottokengift.tex' upres='false'>"
                                   "<frames x='2' y='1'/></texture>"
                                   "<animation name='wobble' animSpeed='6' frames='1,2' loop='true'/></sprite>");
            m_textures = {SpriteTest::RegisterTexture("textures/entities/slottoken.tex", 128, 32),
                          SpriteTest::RegisterTexture("textures/entities/slottokengift.tex", 96, 48),
                          SpriteTest::RegisterTexture("textures/entities/coincollect.tex", 64, 16)};
            // A baseline tuning with only a probability, so SetUp's LoadContent leaves the band
            // weights at zero and every token draws a uniform height unless a test sets weights.
            WriteTuning("<slot_token_file><probability value='5'/></slot_token_file>");
            // Saved here and restored in TearDown. Setting it to 1 gives each token a sparkle by
            // default, which the collection and Kill tests expect to see removed.
            m_savedFastHardware = game_work.fastHardware;
            game_work.fastHardware = 1;
            SlotToken::LoadContent();
            // The level speed the drift test's first case uses; the other tests either keep it or
            // set it to 0 to hold tokens still.
            Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
            // The counters start at 0 so that any increment the token makes is visible.
            game_work.slotTokens = 0;
            game_work.tokensCollected = 0;
            m_flyer.reset(new TokenFlyer());
            // Puts the player at the origin's height to the left of the spawn point; tests that
            // must avoid a touch move the player up to y 900.
            m_flyer->Put(_Vector2<float>(-150.0f, 0.0f));
            game_work.pPlayer = m_flyer.get();
        }
        void TearDown() override
        {
            // Actors are cleared while the player still exists, before pPlayer is nulled and the
            // flyer freed.
            ActorManager::Instance()->Clear();
            game_work.pPlayer = nullptr;
            game_work.pTaskManager = nullptr;
            m_flyer.reset();
            SlotToken::UnloadContent();
            // LoadContent writes into these statics and into Settings. They outlive the fixture,
            // so they are zeroed here to keep one test's tuning out of the next.
            SlotToken::TopWeight = SlotToken::BottomWeight = SlotToken::TopHalfWeight = SlotToken::BottomHalfWeight = 0;
            Settings::SLOT_TOKEN_PROBABILITY = 0.0f;
            Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
            // Clears the magnet perk that the homing test puts in slot 0.
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            SpriteTest::RemoveAsset(TOKEN_TEST_FILE);
            game_work.slotTokens = 0;
            game_work.tokensCollected = 0;
            game_work.fastHardware = m_savedFastHardware;
        }

        static void WriteTuning(const std::string& body)
        {
            // The slot_token_file element is wrapped in another root; the tuning test shows it is
            // found however deeply it is nested.
            SpriteTest::WriteAsset(TOKEN_TEST_FILE, "<tokens>" + body + "</tokens>");
        }

        // Made through the manager, as the spawner makes it, at the level x given.
        SlotToken* Make(float x, u32 seed = 7)
        {
            // Seeding the shared generator right before the spawn makes Init's draws equal
            // TokenDrawsFor(seed).
            MathHelper::mt.init_genrand(seed);
            SlotToken* token = SpawnActor<SlotToken>(14, x);
            EXPECT_NE(token, nullptr);
            return token;
        }

        // Moves the token's bob centre and the token onto the player.
        void OntoPlayer(SlotToken* token)
        {
            const _Vector2<float> at = m_flyer->GetPosition();
            // UpdatePosition shifts the token by a delta, so the bob centre and the drawn position
            // move together and the bob phase is kept; the level offset is taken off the delta, as
            // in the dog case.
            token->UpdatePosition(at - token->GetPosition() - m_scene.level.GetOffset());
        }

        ActorScene m_scene;
        std::vector<Ombrel::Texture2DPtr> m_textures;
        std::unique_ptr<TokenFlyer> m_flyer;
        u8 m_savedFastHardware = 0;
    };
}

TEST_F(SlotTokenTest, TheTuningFileSetsTheLastOfEachValueAndOnlyReadableGuarantees)
{
    // The guarantees are captured before loading so the test can show which ones the file left
    // alone.
    const float defaults[5] = {Settings::SLOT_MAX_DIST_WITHOUT_SLOT, Settings::SLOT_FIRST_SLOT_MIN,
                               Settings::SLOT_FIRST_SLOT_MAX, Settings::SLOT_MAX_SLOTS_PER_KILOMETER,
                               Settings::SLOT_LENGTH_OF_KILOMETER};
    // Nested anywhere; the last element of a name wins and one without a value sets 0; of
    // the guarantees only the first element counts, and unreadable attributes keep theirs.
    WriteTuning("<a><b><slot_token_file>"
                "<probability value='12.5'/><TopWeight value='30'/><TopWeight value='40'/>"
                "<BottomWeight value='7'/><BottomWeight/><TopHalfWeight value='9x'/>"
                "<BottomHalfWeight value='x'/><MAX_Y_MOVE_SPEED value='3.5'/>"
                "<slotGaurantees SLOT_FIRST_SLOT_MIN='150' SLOT_FIRST_SLOT_MAX='many' SLOT_LENGTH_OF_KILOMETER='800'/>"
                "<slotGaurantees SLOT_MAX_DIST_WITHOUT_SLOT='5'/>"
                "</slot_token_file></b></a>");
    // Reads the nested file: the later TopWeight 40 overrides 30, and a BottomWeight element with
    // no value sets 0.
    SlotToken::LoadContent();
    EXPECT_FLOAT_EQ(Settings::SLOT_TOKEN_PROBABILITY, 12.5f);
    EXPECT_EQ(SlotToken::TopWeight, 40);
    EXPECT_EQ(SlotToken::BottomWeight, 0);
    // Only the leading digits of '9x' are read; 'x' has none and gives 0.
    EXPECT_EQ(SlotToken::TopHalfWeight, 9);
    EXPECT_EQ(SlotToken::BottomHalfWeight, 0);
    EXPECT_FLOAT_EQ(SlotToken::MAX_Y_MOVE_SPEED, 3.5f);
    // The second slotGaurantees element is ignored, so its value of 5 never lands.
    EXPECT_EQ(Settings::SLOT_MAX_DIST_WITHOUT_SLOT, defaults[0]);
    EXPECT_FLOAT_EQ(Settings::SLOT_FIRST_SLOT_MIN, 150.0f);
    // 'many' cannot be read, so the default is kept, while 150 and 800 from the same element
    // apply.
    EXPECT_EQ(Settings::SLOT_FIRST_SLOT_MAX, defaults[2]);
    EXPECT_EQ(Settings::SLOT_MAX_SLOTS_PER_KILOMETER, defaults[3]);
    EXPECT_FLOAT_EQ(Settings::SLOT_LENGTH_OF_KILOMETER, 800.0f);

    // A missing file changes nothing.
    Settings::SLOT_FIRST_SLOT_MIN = defaults[1];
    // Restores the two guarantees the file changed, so the missing-file check below compares them
    // against their defaults.
    Settings::SLOT_LENGTH_OF_KILOMETER = defaults[4];
    SpriteTest::RemoveAsset(TOKEN_TEST_FILE);
    SlotToken::LoadContent();
    // With no file present, the weight loaded earlier stays at 40; nothing is reset.
    EXPECT_EQ(SlotToken::TopWeight, 40);
    EXPECT_EQ(Settings::SLOT_FIRST_SLOT_MIN, defaults[1]);
}

// Weights stack in the order top, bottom, upper half, lower half, and any percentage beyond their
// sum falls to uniform. With 30, 30, 40: top takes 0..30, bottom 31..60 (30 stays with top), upper
// half 61..100. With 10 each the sum is 40, so 41 is uniform.
TEST_F(SlotTokenTest, ItsHeightComesFromTheFirstBandWhoseInclusiveRangeHoldsThePercentage)
{
    enum
    {
        UNIFORM,
        TOP,
        BOTTOM,
        UPPER_HALF,
        LOWER_HALF
    };
    struct Case
    {
        s32 top, bottom, upperHalf, lowerHalf;
        long p;
        int band;
    } const cases[] = {
        {0, 0, 0, 0, 50, UNIFORM},
        {100, 0, 0, 0, 99, TOP},
        // A shared boundary goes to the earlier band.
        {30, 30, 40, 0, 60, BOTTOM},
        {30, 30, 40, 0, 61, UPPER_HALF},
        // A band of weight 0 is never taken, even at its start.
        {0, 50, 0, 50, 0, BOTTOM},
        {0, 0, 0, 100, 20, LOWER_HALF},
        {10, 10, 10, 10, 41, UNIFORM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.p);
        SCOPED_TRACE(c.band);
        SlotToken::TopWeight = c.top;
        SlotToken::BottomWeight = c.bottom;
        SlotToken::TopHalfWeight = c.upperHalf;
        SlotToken::BottomHalfWeight = c.lowerHalf;
        // Picks the seed whose percentage is c.p and replays its draws to build every band's
        // expected height.
        const u32 seed = TokenSeedForPercentage(c.p);
        const TokenDraws d = TokenDrawsFor(seed);
        const float y = Make(0.0f, seed)->GetPosition().y;
        // Top is c/2 and bottom -(c/2), both using integer halving. The half bands take the extra
        // draw modulo c/2, up or down. For example, c = 104 puts a top token at y 52.
        const float expected[] = {static_cast<float>(d.uniform), static_cast<float>(d.c / 2),
                                  static_cast<float>(-(d.c / 2)), static_cast<float>(d.half % (d.c / 2)),
                                  -static_cast<float>(d.half % (d.c / 2))};
        EXPECT_EQ(y, expected[c.band]);
        // Each case's token is removed before the next Make, which reseeds the generator.
        ActorManager::Instance()->Clear();
    }
}

TEST_F(SlotTokenTest, ItsBobStaysInTheCorridorAndTurnsOneOfTwoWays)
{
    // A top weight of 100 covers every percentage, so each token sits at y = c/2 and its bob's top
    // can be checked against the corridor's edge.
    SlotToken::TopWeight = 100;
    for (u32 seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE(seed);
        SlotToken* token = Make(0.0f, seed);
        const float amplitude = token->GetBobAmplitude();
        // The amplitude is 53 + 27 x genrand_real1, which stays in 53..80.
        EXPECT_GE(amplitude, 53.0f);
        EXPECT_LE(amplitude, 80.0f);
        // The top of the bob at most 112 and less than a unit below (two truncations).
        const float top = token->GetPosition().y + amplitude;
        EXPECT_LE(top, 112.0f);
        EXPECT_GT(top, 111.0f);
        // The bob turns by one of only two speeds, 4 or -1 degrees per update.
        EXPECT_TRUE(token->GetBobSpeed() == 4.0f || token->GetBobSpeed() == -1.0f) << token->GetBobSpeed();
        // Before any update, the drawn position and the bob centre share a height.
        EXPECT_EQ(token->GetBasePosition().y, token->GetPosition().y);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(SlotTokenTest, ItDriftsTowardsThePlayerOnItsBobAtAFloorOf125UnitsASecond)
{
    struct Case
    {
        float velocity, boost, perSecond;
    } const cases[] = {{300.0f, 0.0f, 175.0f}, {200.0f, 0.0f, 125.0f}, {300.0f, 100.0f, 275.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.velocity + c.boost);
        Settings::CURRENT_LEVEL_VELOCITY = c.velocity;
        m_scene.level.IncreaseSpeed(c.boost, true);
        // The player is far above, so the token drifts without being collected.
        m_flyer->Put(_Vector2<float>(-150.0f, 300.0f));
        SlotToken* token = Make(100.0f);
        const _Vector2<float> base = token->GetBasePosition();
        const float phase = token->GetBobPhase();
        // Six updates are a tenth of a second at 60 updates a second, so 300 travels 17.5. The
        // three cases fit max(speed - 125, 125) per second: 175, then 75 raised to 125, then 275.
        StepActor(token, 6);
        EXPECT_NEAR(token->GetBasePosition().x - base.x, c.perSecond * 0.1f, 1e-3f);
        EXPECT_EQ(token->GetBasePosition().y, base.y) << "no magnet: the centre keeps its height";
        // The phase grows by the bob speed on each update, so six updates add six times the speed.
        const float turned = phase + token->GetBobSpeed() * 60.0f * 0.1f;
        EXPECT_NEAR(token->GetBobPhase(), turned, 1e-3f);
        // The drawn height is the centre plus cos(phase) times the amplitude, with the phase in
        // degrees (0.017453292 is pi/180).
        EXPECT_NEAR(token->GetPosition().y, base.y + std::cos(turned * 0.017453292f) * token->GetBobAmplitude(), 1e-3f);
        m_scene.level.IncreaseSpeed(0.0f, true);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(SlotTokenTest, WithTheMagnetItLosesItsBobAtThePlayerAndIsPulledToItsHeight)
{
    // The magnet perk is set before the spawn; the token checks for it when it is made and reports
    // it through IsMagnetActive.
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_TOKEN_MAGNET);
    m_flyer->Put(_Vector2<float>(100.0f, 300.0f));
    SlotToken* token = Make(100.0f);
    ASSERT_TRUE(token->IsMagnetActive());
    EXPECT_TRUE(token->GetSprite().IsAnimating()) << "the magnet's tokens spin";
    // The bob's centre held where the player is.
    m_scene.level.SetVelocityModifier(0.0f);
    // The distance from the bob centre up to the player's height of 300.
    const float gap = 300.0f - token->GetBasePosition().y;
    token->Update(*Game::GetInstance());
    // t = 0 at the player: the full 2.5 % of the gap, no bob.
    EXPECT_NEAR(token->GetBasePosition().y, 300.0f - gap * 0.975f, 1e-2f);
    // Under the magnet the bob is dropped, so the drawn height equals the centre.
    EXPECT_EQ(token->GetPosition().y, token->GetBasePosition().y);

    // Without the magnet: a still frame.
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
    // A second token made after the perk is cleared shows a still frame; TearDown clears both
    // tokens.
    EXPECT_FALSE(Make(100.0f)->GetSprite().IsAnimating());
    // Restores normal level movement for later tests.
    m_scene.level.SetVelocityModifier(1.0f);
}

TEST_F(SlotTokenTest, ItIsRemovedPastTheLeftMarginAndACollectedOneOnceOffScreen)
{
    struct Case
    {
        float x;
        bool collected;
        bool onScreen, killed;
    } const cases[] = {{-304.0f, false, true, false},
                       {-305.0f, false, false, true},
                       {310.0f, false, false, false},
                       {310.0f, true, false, false}};
    // With no level speed, tokens stay where they are made; the player at y 900 never touches
    // them.
    Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
    m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
    // -304 stays on screen and -305 is removed, so the left margin lies between them. A token at
    // 310 is off screen on the right but is kept unless it has been collected.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        SCOPED_TRACE(c.collected);
        SlotToken* token = Make(c.x);
        if (c.collected)
            token->Kill();
        token->Update(*Game::GetInstance());
        EXPECT_EQ(token->IsOnScreen(), c.onScreen);
        EXPECT_EQ(token->ShouldDestroy(), c.killed);
        if (c.collected)
        {
            // The update after it found itself off screen.
            token->Update(*Game::GetInstance());
            EXPECT_TRUE(token->ShouldDestroy());
        }
        ActorManager::Instance()->Clear();
    }
}

TEST_F(SlotTokenTest, ATouchByThePlayerOrTheDogCountsOnceWithSoundSplashAndFlash)
{
    // The dog's body box is its sprite's cell.
    RobotDogTest::Content dogContent;
    RobotDog dog;
    struct Case
    {
        const char* who;
        bool byDog, free, dying;
    } const cases[] = {
        {"the player", false, false, false},
        {"the robot dog", true, false, false},
        {"the player, a free token", false, true, false},
        {"the dying player", false, false, true},
    };
    StatisticsManager* stats = StatisticsManager::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.who);
        // Each case resets the player to a fresh position near the token; cases that must not
        // touch it move the player away further down.
        m_flyer->Put(_Vector2<float>(-150.0f, 0.0f));
        if (c.dying)
            m_flyer->Die();
        m_flyer->SetDog(&dog);
        dog.SetPosition(_Vector2<float>(120.0f, -100.0f));
        // Counters start at 2 and 5 so a single increment shows as 3 and 6, and a double count
        // would show.
        game_work.slotTokens = 2;
        game_work.tokensCollected = 5;
        // The statistics are singletons that persist across tests, so only the change during this
        // case is checked.
        const u32 gifts = stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_TOKENS);
        const u32 deaths = stats->GetValue(StatisticsManager::STATISTICS_TYPE_DEATH_TOKENS_COLLECTED);
        // No level speed, so the token does not drift between being placed and being touched.
        Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
        SlotToken* token = Make(0.0f);
        if (c.free)
            token->GiveFreeToken();
        if (c.byDog)
        {
            // Moves the token onto the dog, then lifts the player away, so only the dog can
            // collect it.
            token->UpdatePosition(dog.GetPosition() - token->GetPosition() - m_scene.level.GetOffset());
            m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
        }
        else
            OntoPlayer(token);
        // Drains earlier effects so that only this update's sounds are compared.
        SpriteTest::GameParts::TakeStartedEffects();
        token->Update(*Game::GetInstance());
        ASSERT_TRUE(token->IsCollected());
        EXPECT_EQ(game_work.slotTokens, 3);
        EXPECT_EQ(game_work.tokensCollected, 6);
        EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{SlotToken::SFX_COLLECT});
        EXPECT_EQ(LiveActors(23).size(), 1u) << "the splash";
        EXPECT_EQ(LiveActors(30).size(), c.free ? 1u : 0u) << "the ribbon";
        EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_TOKENS) - gifts, c.free ? 1u : 0u);
        EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_DEATH_TOKENS_COLLECTED) - deaths,
                  c.dying ? 1u : 0u);
        // Collection removes the sparkle that SetUp's fast-hardware flag gave the token.
        EXPECT_FALSE(token->HasSparkle());
        // fabs is used because only the magnitude is checked: 64 / 4 = 16.
        EXPECT_EQ(std::fabs(token->GetCollectSize().x), 16.0f) << "a quarter of the strip";
        EXPECT_EQ(std::fabs(token->GetCollectSize().y), 16.0f);

        // Touched again on later updates: never counted again.
        StepActor(token, 5);
        EXPECT_EQ(game_work.slotTokens, 3);
        // The dog is unhooked before the flyer is replaced, and the fresh flyer clears the dying
        // state for the next case.
        m_flyer->SetDog(nullptr);
        m_flyer.reset(new TokenFlyer());
        game_work.pPlayer = m_flyer.get();
        ActorManager::Instance()->Clear();
    }
}

TEST_F(SlotTokenTest, KillCountsNothingAndSlidesTheTokenForwardEightAnUpdate)
{
    m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
    SlotToken* token = Make(0.0f);
    SpriteTest::GameParts::TakeStartedEffects();
    // Kill marks the token collected and drops the sparkle, but leaves it alive with its flash
    // counter at 0.
    token->Kill();
    EXPECT_TRUE(token->IsCollected());
    EXPECT_FALSE(token->ShouldDestroy());
    EXPECT_FALSE(token->HasSparkle());
    EXPECT_EQ(token->GetCollectFrame(), 0);
    const float x = token->GetPosition().x;
    StepActor(token, 3);
    // Three updates at 8 each add 24, even with SetUp's level speed of 300, so a collected token
    // ignores the drift.
    EXPECT_FLOAT_EQ(token->GetPosition().x, x + 24.0f);
    // Kill adds nothing to the count.
    EXPECT_EQ(game_work.slotTokens, 0);
    EXPECT_TRUE(SpriteTest::GameParts::TakeStartedEffects().empty()) << "no sound";
    EXPECT_TRUE(LiveActors(23).empty());

    // A second Kill changes nothing.
    token->Kill();
    StepActor(token, 1);
    EXPECT_FLOAT_EQ(token->GetPosition().x, x + 32.0f);
    EXPECT_EQ(token->GetCollectFrame(), 4);
}

TEST_F(SlotTokenTest, TheCollectFlashShowsFourCellsThenNothingAndRepeatsEvery32Updates)
{
    m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
    Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
    SlotToken* token = Make(0.0f);
    token->Kill();
    // Moves the token to x -300, which is still inside the left margin, so all 40 updates run on a
    // live token.
    token->UpdatePosition(_Vector2<float>(-300.0f, 0.0f));
    std::vector<float> cells;
    for (int n = 0; n < 40; ++n)
    {
        token->Update(*Game::GetInstance());
        // Begin empties the batch, so the quads read back belong only to this Draw.
        game_work.pBatch->Begin();
        token->Draw(*Game::GetInstance());
        const List<QuadBatchEntry*>& quads = game_work.pBatch->Quads(SlotToken::DRAW_LAYER);
        // Records the first quad's left texture coordinate, or -1 when nothing was drawn.
        cells.push_back(quads.Size() ? (*quads.Begin())->u0 : -1.0f);
    }
    // The counter runs 1, 2, ... after the Kill.
    std::vector<float> expected;
    for (int n = 0; n < 40; ++n)
    {
        // Counter values 0..15 show cells 0..3, each for four updates, at u0 0, 0.25, 0.5 and
        // 0.75; values 16..31 show nothing. For example, n = 4 gives counter 5 and cell 1 (0.25),
        // n = 15 gives counter 16 and nothing, and n = 31 wraps to 0 and cell 0.
        const int frame = (n + 1) % 32;
        expected.push_back(frame < 16 ? static_cast<float>(frame / 4) * 0.25f : -1.0f);
    }
    EXPECT_EQ(cells, expected);
}

TEST_F(SlotTokenTest, TheHumJumpsToThreeQuartersRisesAheadOfThePlayerFallsBehindAndStopsOutsidePlay)
{
    TaskManager tasks;
    // The hum depends on the current task; TearDown nulls this pointer again.
    game_work.pTaskManager = &tasks;
    // Task 2 is the one in which the hum plays; SwitchUpdate makes the change current.
    tasks.SetTask(2);
    tasks.SwitchUpdate(*Game::GetInstance());
    ASSERT_EQ(tasks.GetTask(), 2);
    // The token held where it is put.
    m_scene.level.SetVelocityModifier(0.0f);
    m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
    // At x -100 the token is ahead of the player at -150, so the volume rises.
    SlotToken* token = Make(-100.0f);
    SpriteTest::GameParts::TakeStartedEffects();
    // The first update starts the loop at volume 0; the second sets it straight to 0.75.
    token->Update(*Game::GetInstance());
    ASSERT_NE(token->GetLoopSound(), nullptr);
    EXPECT_EQ(token->GetLoopVolume(), 0.0f) << "started, no volume applied yet";
    token->Update(*Game::GetInstance());
    EXPECT_FLOAT_EQ(token->GetLoopVolume(), 0.75f);
    StepActor(token, 10);
    // Ten updates add 0.05, so the volume rises by 0.005 an update and reaches 1.0 in fifty.
    EXPECT_NEAR(token->GetLoopVolume(), 0.80f, 1e-4f);
    // A hundred more updates hold it at its cap of 1.0.
    StepActor(token, 100);
    EXPECT_FLOAT_EQ(token->GetLoopVolume(), 1.0f);

    // 64 behind the player it falls back, to no less than 0.75.
    token->UpdatePosition(_Vector2<float>(-150.0f - 64.0f - token->GetPosition().x - 3.0f, 0.0f));
    StepActor(token, 1);
    // One update behind the player takes 0.005 off: 1.0 becomes 0.995.
    EXPECT_NEAR(token->GetLoopVolume(), 0.995f, 1e-4f);
    StepActor(token, 100);
    EXPECT_FLOAT_EQ(token->GetLoopVolume(), 0.75f);

    // Another task releases it; play again starts it from 0.
    tasks.SetTask(6);
    tasks.SwitchUpdate(*Game::GetInstance());
    StepActor(token, 1);
    EXPECT_EQ(token->GetLoopSound(), nullptr);
    EXPECT_FALSE(game_work.pSound->IsPlaying(SlotToken::SFX_HUM));
    tasks.SetTask(2);
    tasks.SwitchUpdate(*Game::GetInstance());
    // Back in task 2 the loop starts again, at volume 0, as on the first update.
    StepActor(token, 1);
    EXPECT_NE(token->GetLoopSound(), nullptr);
    EXPECT_EQ(token->GetLoopVolume(), 0.0f);

    // Destroyed, it stops the hum.
    token->Destroy();
    EXPECT_EQ(token->GetLoopSound(), nullptr);
    EXPECT_FALSE(game_work.pSound->IsPlaying(SlotToken::SFX_HUM));
    // Restores the task so later tests do not run inside task 2.
    tasks.SetTask(0);
    tasks.SwitchUpdate(*Game::GetInstance());
    m_scene.level.SetVelocityModifier(1.0f);
}

TEST_F(SlotTokenTest, TheHUDFramesTheSpriteOrTheSmallerGift)
{
    SlotToken* token = Make(40.0f);
    token->SetPosition(_Vector2<float>(40.0f, 10.0f));
    // The HUD box lies at the level position plus the level offset.
    const float x = 40.0f + m_scene.level.GetOffset().x;
    Ombrel::OmbrelRectangleT<float> rect;
    token->GetHUDRect(rect);
    // A 32 x 32 cell: half of it and 3.
    EXPECT_FLOAT_EQ(rect.left, x - 19.0f);
    EXPECT_FLOAT_EQ(rect.right, x + 19.0f);
    EXPECT_FLOAT_EQ(rect.top, 29.0f);
    EXPECT_FLOAT_EQ(rect.bottom, -9.0f);
    // The gift's 48 x 48 cell: a third of it and 3.
    token->GiveFreeToken();
    token->GetHUDRect(rect);
    EXPECT_FLOAT_EQ(rect.left, x - 19.0f);
    EXPECT_FLOAT_EQ(rect.top, 29.0f);
}

TEST_F(SlotTokenTest, TheRecordIsTheSpritesSixteenBytesAndSeventyTwoOfItsOwn)
{
    m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
    SlotToken* token = Make(90.0f);
    // A free, collected token partway through its flash, so the flags, the counter and the drift
    // are all set.
    token->GiveFreeToken();
    StepActor(token, 3);
    token->Kill();
    StepActor(token, 2);
    ASSERT_TRUE(SpriteTest::SaveRecord("token.bin", *token));
    Ombrel::File in("token.bin", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(in.Open(nullptr));
    // The buffer has one spare byte so that reading the whole file shows it is exactly 16 + 72
    // bytes long.
    std::vector<u8> bytes(16 + SlotToken::RECORD_SIZE + 1);
    const u32 size = in.Size();
    ASSERT_EQ(size, 16u + SlotToken::RECORD_SIZE);
    ASSERT_TRUE(in.Read(bytes.data(), size));
    in.Close();
    const u8* record = bytes.data() + 16;
    // Reads a float stored at a byte offset into the token's own 72 bytes.
    auto f = [record](int at) {
        float v;
        std::memcpy(&v, record + at, 4);
        return v;
    };
    EXPECT_EQ(f(0), token->GetPosition().x);
    EXPECT_EQ(f(8), token->GetBasePosition().x);
    // The collected flag and the free-token flag, each stored as one byte.
    EXPECT_EQ(record[16], 1);
    EXPECT_EQ(record[17], 1);
    EXPECT_EQ(record[18], 0);
    EXPECT_EQ(record[19], 0);
    // The collect counter is stored as two bytes, low byte first.
    EXPECT_EQ(record[20] | (record[21] << 8), token->GetCollectFrame());
    EXPECT_EQ(f(24), token->GetCollectSize().x);
    EXPECT_EQ(f(36), token->GetBobPhase());
    EXPECT_EQ(f(44), token->GetBobAmplitude());
    EXPECT_EQ(f(52), 0.0f);
    EXPECT_EQ(f(56), token->GetTrailAnchor().x);
    // The stored drift is Kill's slide of 8 an update.
    EXPECT_EQ(f(64), 8.0f) << "the drift";

    // A token made with the default constructor and filled only from the record.
    SlotToken copy;
    ASSERT_TRUE(SpriteTest::LoadRecord("token.bin", copy));
    EXPECT_EQ(copy.GetPosition().x, token->GetPosition().x);
    EXPECT_EQ(copy.GetBasePosition().y, token->GetBasePosition().y);
    EXPECT_TRUE(copy.IsCollected());
    EXPECT_TRUE(copy.IsFreeToken());
    EXPECT_EQ(copy.GetCollectFrame(), token->GetCollectFrame());
    EXPECT_EQ(copy.GetBobSpeed(), token->GetBobSpeed());
    EXPECT_EQ(copy.GetDrift().x, 8.0f);
    EXPECT_EQ(copy.GetTrail().m_width, 15.0f) << "20 after Init";
    // The animation, sparkle and hum are not restored from the record; the copy has none of them.
    EXPECT_EQ(copy.GetSprite().GetAnimationIdx(), 0);
    EXPECT_FALSE(copy.HasSparkle());
    EXPECT_EQ(copy.GetLoopSound(), nullptr);

    // Short records, a position that is no number and a height beyond any run (its collision
    // box would overflow) are refused, the token unchanged.
    ExpectDamagedRecordsRefused<SlotToken>(bytes, {{"short sprite record", 10, -1, 0.0f},
                                                   {"short own record", 16 + 71, -1, 0.0f},
                                                   {"position x", 88, 0, std::nanf("")},
                                                   {"height", 88, 4, 1.0e30f},
                                                   {"drift", 88, 64, -std::numeric_limits<float>::infinity()}});
}

TEST_F(SlotTokenTest, DamagedRecordsLoadOrAreRefusedAndWhatLoadsUpdatesAndDraws)
{
    m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
    SlotToken* token = Make(60.0f);
    StepActor(token, 4);
    ASSERT_TRUE(SpriteTest::SaveRecord("token_fuzz.bin", *token));
    std::vector<u8> good(16 + SlotToken::RECORD_SIZE);
    {
        Ombrel::File in("token_fuzz.bin", Ombrel::File::READ, StringHash("cache"));
        ASSERT_TRUE(in.Open(nullptr));
        ASSERT_TRUE(in.Read(good.data(), static_cast<u32>(good.size())));
        in.Close();
    }
    // Fixed seed, bounded rounds: a few bytes overwritten at random, or the record cut short.
    std::mt19937 rng(14);
    int loaded = 0;
    for (int round = 0; round < 120; ++round)
    {
        std::vector<u8> damaged = good;
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e)
            damaged[rng() % damaged.size()] = static_cast<u8>(rng());
        // One round in eight is cut to a random length shorter than the full record.
        const size_t size = rng() % 8 == 0 ? rng() % damaged.size() : damaged.size();
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("token_fuzz.bin", damaged, size));
        std::unique_ptr<SlotToken> copy(new SlotToken());
        // A refused record is acceptable here; only records that load are checked further.
        if (!SpriteTest::LoadRecord("token_fuzz.bin", *copy))
            continue;
        ++loaded;
        // A record that loads must give a finite position; it is then updated and drawn to show
        // that it runs.
        EXPECT_TRUE(std::isfinite(copy->GetPosition().x) && std::isfinite(copy->GetPosition().y)) << round;
        StepActor(copy.get(), 2);
        game_work.pBatch->Begin();
        copy->Draw(*Game::GetInstance());
    }
    // At least one round must load, so the checks above are not left unexercised.
    EXPECT_GT(loaded, 0);
}

TEST_F(SlotTokenTest, TheSparkleFollowsAnUncollectedTokenOnFastHardwareOnly)
{
    // The particle file defines the Slot_Token_Sparkle emitter that a token starts on fast
    // hardware.
    m_textures.push_back(SpriteTest::RegisterTexture("particles/tokendot.tex", 32, 16));
    SpriteTest::WriteAsset("particles/tokens.xml",
                           "<?xml version='1.0'?>\n<particle_file><body><particleTemplate name='token_dot' "
                           "useDepth='5'><texture name='tokendot'/><life>60</life><gravity>0 0</gravity>"
                           "<SourceBlend>SourceAlpha</SourceBlend><DestinationBlend>One</DestinationBlend>"
                           "</particleTemplate><emitter name='Slot_Token_Sparkle'><life>0</life>"
                           "<particleSet name='token_dot'><time start='0' stop='0'/>"
                           "<particleNumber init='1' perSec='2'/><velocity min='0 0' max='0 0'/></particleSet>"
                           "</emitter></body></particle_file>\n");
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    ASSERT_TRUE(particles->LoadFile("particles", "particles/tokens.xml", nullptr));
    m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
    for (u8 fast : {0, 1})
    {
        SCOPED_TRACE(static_cast<int>(fast));
        // The flag is read when the token is made, so it is set before Make.
        game_work.fastHardware = fast;
        SlotToken* token = Make(50.0f);
        EXPECT_EQ(token->HasSparkle(), fast == 1);
        EXPECT_EQ(SpriteTest::RunningEmitters("Slot_Token_Sparkle").size(), fast ? 1u : 0u);
        if (fast)
        {
            StepActor(token, 2);
            // After updates the emitter's position equals the token's.
            EXPECT_EQ(SpriteTest::RunningEmitters("Slot_Token_Sparkle")[0]->m_position, token->GetPosition());
            token->Kill();
            // Collecting the token ends its sparkle.
            EXPECT_TRUE(SpriteTest::RunningEmitters("Slot_Token_Sparkle").empty());
        }
        ActorManager::Instance()->Clear();
    }

    // Released by the manager, as at a run's end, its record taken by another effect: the
    // token moves on and is collected without touching that effect.
    SlotToken* token = Make(50.0f);
    ASSERT_EQ(SpriteTest::RunningEmitters("Slot_Token_Sparkle").size(), 1u);
    PSPParticleEmitter* const record = SpriteTest::RunningEmitters("Slot_Token_Sparkle")[0];
    // Clears the emitter as the manager does at a run's end; AddEmitter then reuses the same
    // record for a new effect, as the ASSERT_EQ below confirms.
    particles->ClearEmitter(record, false);
    PSPParticleEmitter* other = particles->AddEmitter(StringHash("Slot_Token_Sparkle"), nullptr, nullptr);
    ASSERT_EQ(other, record);
    other->m_position = _Vector2<float>(7.0f, 9.0f);
    StepActor(token, 2);
    token->Kill();
    // The token must not move or end an effect it no longer owns: the other effect stays valid at
    // (7, 9).
    EXPECT_TRUE(particles->EmitterIsValid(other));
    EXPECT_EQ(other->m_position, _Vector2<float>(7.0f, 9.0f));
    ActorManager::Instance()->Clear();
    // Clears and destroys the particle manager so the loaded file does not reach later tests.
    particles->ClearEmitters();
    particles->Destroy();
}
