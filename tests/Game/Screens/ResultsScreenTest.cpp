// The results screen: the run booked once on entry (coins doubled by the premium machine,
// distances with unsigned maxima, statistics, nothing again after the shop), the slide and
// the overlay per update, the rate prompt's conditions, the wallet's formats and rebuilds,
// drawing with missing textures, the distances submitted to the leaderboards, and the
// action shot's tap area, timings and saving path with the name it hands the hook.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/HUD/ButtonManager.h"
#include "Game/HUD/GameButton.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/FriendsList.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/Screens/ScreenShot.h"
#include "Source/Dialog/DialogManager.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Texture/TextureManager.h"
#include "tests/Game/HUD/HUDTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tools/strtab/StringTableCompiler.h"
#include "tests/Support/FakeSocialNetworkProvider.h"

namespace
{
    // The file names the screenshot hook was handed, in order.
    std::vector<std::string>& HookedShotNames()
    {
        // A function-local static lets the free hook function below and the tests share one list
        // without a fixture. It lives for the whole program, so the saving test clears it before
        // it reads it.
        static std::vector<std::string> s_names;
        return s_names;
    }
}

// The platform's screenshot hook, recording instead of storing a frame.
bool SSHelperTakeScreenShot(unsigned int, unsigned int, char* fileName)
{
    // A null name is recorded as an empty string, because a std::string cannot be built from a
    // null pointer. Returning true reports the capture as done.
    HookedShotNames().push_back(fileName ? fileName : "");
    return true;
}

namespace
{
    // A leaderboard that adds its id and the score to one log shared by all boards.
    class OrderedBoard : public SocialTest::FakeLeaderboard
    {
    public:
        // The board keeps a reference to a log it does not own, so the log must outlive every
        // board. OrderedBoards passes its own submitted vector.
        OrderedBoard(const char* id, std::vector<std::pair<std::string, s64>>& log) : FakeLeaderboard(id), m_log(log) {}
        Ombrel::SocialNetworkErrorType SubmitScore(s64 scoreValue) override
        {
            // The entry is recorded before the base call, so the log holds the order of
            // SubmitScore calls across all boards.
            m_log.emplace_back(GetID(), scoreValue);
            return FakeLeaderboard::SubmitScore(scoreValue);
        }

    private:
        std::vector<std::pair<std::string, s64>>& m_log;
    };

    // A provider whose every created leaderboard writes into its submitted vector, so one vector
    // shows the order in which separate boards received scores.
    class OrderedBoards : public SocialTest::FakeProvider
    {
    public:
        OrderedBoards() : SocialTest::FakeProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET, "CorvixNet", true) {}
        std::vector<std::pair<std::string, s64>> submitted;

    protected:
        Ombrel::Leaderboard* CreateLeaderboard(const char* id) override { return new OrderedBoard(id, submitted); }
    };

    // The inventory provider: currencies and items by name.
    class Stock : public SocialTest::FakeProvider
    {
    public:
        Stock() : SocialTest::FakeProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT) {}
        // The count check comes before operator[], so reading an unknown id gives zero without
        // inserting it. A null id also gives zero.
        int GetCurrencyQty(const char* id) override { return id && currencies.count(id) ? currencies[id] : 0; }
        int GetItemQty(const char* id) override { return id && items.count(id) ? items[id] : 0; }
        // The delta is narrowed to int. An id not yet in the map starts from zero through
        // operator[], and a null id changes nothing.
        void UpdateCurrency(const char* id, long delta) override
        {
            if (id)
                currencies[id] += static_cast<int>(delta);
        }
        std::map<std::string, int> currencies;
        std::map<std::string, int> items;
    };

    // Records the prompts instead of showing them.
    class PromptLog : public Ombrel::DialogManager
    {
    public:
        Ombrel::Dialog* NewDialogWithText(const char* title, const char* text, const char* button1,
                                          Ombrel::Delegate1<void, int> callback1, const char* button2,
                                          Ombrel::Delegate1<void, int> callback2, bool) override
        {
            // The four strings are joined with '|' so one comparison checks title, text and both
            // buttons. The first callback then runs at once with 0, as if the first button were
            // pressed, and no dialog object is returned.
            shown.push_back(std::string(title) + "|" + text + "|" + button1 + "|" + button2);
            callback1(0);
            return nullptr;
        }
        std::vector<std::string> shown;
    };

    const char* TextOf(const Ombrel::FancyBakedString* text)
    {
        // Gives null when the string or its main layer is missing, so EXPECT_STREQ can expect
        // nullptr for text that was never built.
        return text && text->m_mainLayer ? text->m_mainLayer->GetText() : nullptr;
    }

    class ResultsScreenTest : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            // Snapshot of every global this fixture overwrites. TearDown writes back each field.
            m_saved = {game_work.pLevel, game_work.pButtonManager, game_work.pFriends, game_work.pTaskManager,
                       game_work.pResults, Settings::DISTANCE_DIVISOR};
            // With a divisor of 1 the distances read back equal the metres passed to EndRun: 500
            // in gives lastRunDistance 500.
            Settings::DISTANCE_DIVISOR = 1.0f;
            game_work.pLevel = &m_level;
            game_work.pButtonManager = &m_buttons;
            game_work.pFriends = &m_friends;
            game_work.pTaskManager = nullptr;
            game_work.bestDistance = 0;
            game_work.totalDistance = 0;
            game_work.levelLoads = 0;
            game_work.ratingAnswered = 0;
            game_work.SetCoinCount(0);
            game_work.runStats.clear();
            // The currency info is zeroed apart from its identifier. Registering it makes
            // GetCurrencyPtr(COIN_CURRENCY_ID) exist for the credit checks, and snprintf truncates
            // an over-long id to the field.
            Ombrel::InventoryManager::CURRENCY_INFO coins = {};
            std::snprintf(coins.identifier, sizeof coins.identifier, "%s", COIN_CURRENCY_ID);
            Ombrel::InventoryManager::GetInstance()->UpdateCurrency(coins);
            Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
            // The provider is a function static shared by all tests, so its currency and item maps
            // are emptied each time. Otherwise a premium item or a wallet from an earlier test
            // would carry over.
            social->RegisterProvider(&Provider());
            social->SetInventoryProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT);
            Provider().currencies.clear();
            Provider().items.clear();
            // A fresh screen for each test, also published through game_work.pResults. The
            // previous value is restored in TearDown.
            m_results = new ResultsScreen();
            game_work.pResults = m_results;
        }
        void TearDown() override
        {
            delete m_results;
            m_buttons.Clear();
            // Resetting the inventory provider to type 0 and clearing the dialog instance stops
            // later tests from reaching this file's static Stock or a PromptLog that has gone out
            // of scope.
            Ombrel::SocialNetworkManager::GetInstance()->SetInventoryProvider(Ombrel::SocialNetworkProviderType(0));
            Ombrel::DialogManager::SetInstance(nullptr);
            game_work.pLevel = m_saved.level;
            game_work.pButtonManager = m_saved.buttons;
            game_work.pFriends = m_saved.friends;
            game_work.pTaskManager = m_saved.tasks;
            game_work.pResults = m_saved.results;
            Settings::DISTANCE_DIVISOR = m_saved.divisor;
            HUDTest::Fixture::TearDown();
        }
        static Stock& Provider()
        {
            // A function-local static, so the object registered with the singleton manager
            // outlives every test that registers it.
            static Stock s_stock;
            return s_stock;
        }
        void EndRun(s32 metres, u32 coins)
        {
            // The level moves by the gap between the wanted and the current travel, so a run ends
            // at exactly `metres` whatever an earlier run in the same test left. For example,
            // travel 500 followed by EndRun(10) moves by -490.
            m_level.MoveLevel(static_cast<float>(metres) - m_level.GetTravel());
            // The coins are set before Enter, which books them.
            game_work.SetCoinCount(coins);
            m_results->Enter(*Game::GetInstance());
        }
        void Updates(int n)
        {
            // Each update uses whatever game_work.frameTime holds at that moment.
            for (int i = 0; i < n; ++i)
                m_results->Update(*Game::GetInstance());
        }
        static u32 Stat(u32 key) { return StatisticsManager::GetInstance()->GetValue(key); }

        struct Saved
        {
            Level* level;
            ButtonManager* buttons;
            FriendsList* friends;
            TaskManager* tasks;
            ResultsScreen* results;
            float divisor;
        } m_saved = {};
        Level m_level;
        ButtonManager m_buttons;
        FriendsList m_friends;
        ResultsScreen* m_results = nullptr;
    };
}

TEST_F(ResultsScreenTest, ThePremiumMachineDoublesTheCreditedCoinsAndShowsTheRunsOwnAsBonus)
{
    struct Case
    {
        int premium;
        u32 coins;
        int credited;
        const char* coinsText;
        const char* bonusText;
    } const cases[] = {{1, 12, 24, "=24", "12"}, {0, 12, 12, "12", nullptr}, {1, 0, 0, "0", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.coins);
        Provider().items["PREMIUM_MACHINE"] = c.premium;
        // Measured as a difference, because the inventory quantity keeps growing across the cases.
        const int before = Ombrel::InventoryManager::GetInstance()->GetCurrencyPtr(COIN_CURRENCY_ID)->qty;
        EndRun(100, c.coins);
        EXPECT_EQ(Ombrel::InventoryManager::GetInstance()->GetCurrencyPtr(COIN_CURRENCY_ID)->qty - before, c.credited);
        EXPECT_EQ(m_results->AreCoinsDoubled(), c.premium != 0);
        EXPECT_STREQ(TextOf(m_results->GetCoinsText()), c.coinsText);
        if (c.bonusText)
            EXPECT_STREQ(TextOf(m_results->GetBonusCoinsText()), c.bonusText);
        else
            EXPECT_EQ(m_results->GetBonusCoinsText(), nullptr);
        // The run's own coin count is zeroed once booked.
        EXPECT_EQ(game_work.GetCoinCount(), 0u);
        // Every entry adds buttons, so they are cleared before the next case enters again.
        m_buttons.Clear();
    }
}

TEST_F(ResultsScreenTest, EntryBooksTheRunOnceAndTheShopsReturnBooksNothing)
{
    game_work.bestDistance = 500;
    game_work.totalDistance = 1000;
    game_work.tokensCollected = 3;
    game_work.slotTokens = 2;
    game_work.runStats.scientistsKnockedOver = 4;
    // The statistics manager is a singleton that keeps values across tests, so games played is
    // checked relative to this reading.
    const u32 games = Stat(StatisticsManager::STATISTICS_TYPE_TOTAL_GAMES_PLAYED);
    EndRun(500, 0);
    EXPECT_EQ(game_work.lastRunDistance, 500u);
    EXPECT_EQ(game_work.bestDistance, 500u) << "a tie keeps the best";
    EXPECT_EQ(game_work.totalDistance, 1500u);
    EXPECT_EQ(Stat(StatisticsManager::STATISTICS_TYPE_TOTAL_GAMES_PLAYED), games + 1);
    // The statistic equals game_work's running total of 1000 + 500, not only this run's 500.
    EXPECT_EQ(Stat(StatisticsManager::STATISTICS_TYPE_TOTAL_DISTANCE_COVERED), 1500u);
    EXPECT_EQ(Stat(StatisticsManager::STATISTICS_TYPE_BEST_DISTANCE), 500u);
    // GE, because this statistic keeps a maximum that earlier tests may already have raised above
    // 4.
    EXPECT_GE(Stat(StatisticsManager::STATISTICS_TYPE_BEST_SCIENTISTS_SCATTERED), 4u);
    EXPECT_EQ(game_work.tokensCollected, 0);
    EXPECT_EQ(game_work.slotTokens, 0);
    EXPECT_EQ(game_work.runStats.scientistsKnockedOver, 0) << "cleared after booking";
    // The metres followed by a fixed suffix.
    EXPECT_STREQ(TextOf(m_results->GetDistanceText()), "500\xEE\x80\x85");
    EXPECT_TRUE(m_results->IsActive());
    EXPECT_EQ(m_buttons.Count(), 3u);

    // Reset must not book the run again: the totals, games played and the three buttons stay as
    // they were after entry.
    m_results->Reset();
    EXPECT_EQ(game_work.totalDistance, 1500u);
    EXPECT_EQ(Stat(StatisticsManager::STATISTICS_TYPE_TOTAL_GAMES_PLAYED), games + 1);
    EXPECT_EQ(m_buttons.Count(), 3u);
}

TEST_F(ResultsScreenTest, EntrySubmitsTheTotalDistanceBeforeTheBest)
{
    // The settings name the best first: the order is the screen's, not the file's.
    SoundTest::RegisterFileSystems(SpriteTest::Folder());
    SpriteTest::WriteAsset("xml/results_social.xml",
                           "<socialNetworkProviderSettings><achievements/><leaderboards>"
                           "<leaderboard id=\"BEST_DISTANCE\" displayText=\"Best\"/>"
                           "<leaderboard id=\"TOTAL_DISTANCE\" displayText=\"Total\"/>"
                           "</leaderboards><providers/></socialNetworkProviderSettings>");
    OrderedBoards boards;
    Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
    // Destroying the manager and clearing the preferred provider in a destructor also runs when an
    // ASSERT below returns early.
    struct Unregister
    {
        Ombrel::SocialNetworkManager* social;
        ~Unregister()
        {
            social->Destroy();
            social->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE);
        }
    } unregister{social};
    social->RegisterProvider(&boards);
    social->LoadSettings("xml/results_social.xml", nullptr, nullptr, nullptr);
    // Stops the test here if the settings did not bind the registered provider, since every later
    // expectation depends on it.
    ASSERT_EQ(social->GetSpecificProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET), &boards);
    social->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET);
    game_work.bestDistance = 700;
    game_work.totalDistance = 1000;
    EndRun(300, 0);
    // The total 1000 + 300 = 1300 is sent first. The best stays 700 because 300 is shorter.
    const std::vector<std::pair<std::string, s64>> expected = {{"TOTAL_DISTANCE", 1300}, {"BEST_DISTANCE", 700}};
    EXPECT_EQ(boards.submitted, expected);
}

TEST_F(ResultsScreenTest, TheScreenSlidesInByHalvesAndTheOverlayRisesTo192PerUpdate)
{
    // One start above 192 and one below it. Both read 192 after the first update at this frame
    // time, so the alpha is driven to 192 and not only raised.
    for (u8 handed : {223, 185})
    {
        SCOPED_TRACE(static_cast<int>(handed));
        m_results->SetAlpha(handed);
        EndRun(10, 0);
        EXPECT_EQ(m_results->GetAlpha(), handed) << "not reset by the entry";
        // Each entry starts the slide 320 below rest.
        EXPECT_FLOAT_EQ(m_results->GetOffset().y, 320.0f);
        game_work.frameTime = 0.5f;
        float expected = 320.0f;
        for (int i = 1; i <= 9; ++i)
        {
            Updates(1);
            // At a frame time of 0.5 each update halves the offset: 320, 160, 80 … down to 0.625
            // after nine updates. The tenth snaps it to 0 and switches to idle.
            expected /= 2.0f;
            EXPECT_FLOAT_EQ(m_results->GetOffset().y, expected) << i;
            EXPECT_EQ(m_results->GetAlpha(), 192);
            EXPECT_EQ(m_results->GetState(), ResultsScreen::RESULTS_SLIDE_IN);
        }
        EXPECT_FLOAT_EQ(expected, 0.625f);
        Updates(1);
        EXPECT_FLOAT_EQ(m_results->GetOffset().y, 0.0f);
        EXPECT_EQ(m_results->GetState(), ResultsScreen::RESULTS_IDLE);
        EXPECT_FLOAT_EQ(m_results->GetActionShot()->GetPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(m_results->GetActionShot()->GetPosition().y, 0.0f) << "at rest, panel closed";
        // Entry adds buttons, so they are cleared before the second start value enters.
        m_buttons.Clear();
    }
}

TEST_F(ResultsScreenTest, TheRatePromptFollowsLongRunsAfterSixteenLoadsUntilAnswered)
{
    std::string header, language, error;
    // Four strings, ids 211 to 214, are compiled into header and language files and loaded into
    // game_work's table so that the prompt's title, text and buttons resolve to readable words.
    ASSERT_TRUE(StringTableCompiler::Compile("TEXT_0211 211 Rate us\nTEXT_0212 212 No thanks\n"
                                             "TEXT_0213 213 Enjoying it?\nTEXT_0214 214 Rate now\n",
                                             header, language, error))
        << error;
    SpriteTest::WriteAsset("stringtables/results_header.str", header);
    SpriteTest::WriteAsset("stringtables/results_english.str", language);
    game_work.stringTable.Clear();
    ASSERT_TRUE(game_work.stringTable.LoadHeader("stringtables/results_header.str"));
    ASSERT_TRUE(game_work.stringTable.LoadLanguage("stringtables/results_english.str", false));
    PromptLog prompts;
    Ombrel::DialogManager::SetInstance(&prompts);
    struct Case
    {
        s32 loads;
        s32 metres;
        u8 answered;
        bool shown;
    } const cases[] = {{16, 1001, 0, true}, {15, 1001, 0, false}, {16, 1000, 0, false}, {16, 5000, 1, false}};
    for (const Case& c : cases)
    {
        // Loads and metres folded into one number: 16 and 1001 give 1601001.
        SCOPED_TRACE(c.loads * 100000 + c.metres);
        prompts.shown.clear();
        game_work.levelLoads = c.loads;
        game_work.ratingAnswered = c.answered;
        EndRun(c.metres, 0);
        Updates(9);
        EXPECT_TRUE(prompts.shown.empty()) << "only when the slide comes to rest";
        Updates(1);
        // The prompt appears only on the tenth update, the one that ends the slide, and never more
        // than once.
        ASSERT_EQ(prompts.shown.size(), c.shown ? 1u : 0u);
        if (c.shown)
        {
            // The order is title 211, text 213, first button 212, second button 214. PromptLog
            // fires the first callback, and that is what sets ratingAnswered.
            EXPECT_EQ(prompts.shown[0], "Rate us|Enjoying it?|No thanks|Rate now");
            EXPECT_EQ(game_work.ratingAnswered, 1) << "the first button answers it";
        }
        m_buttons.Clear();
    }
    // Cleared so that later tests do not resolve these strings.
    game_work.stringTable.Clear();
}

TEST_F(ResultsScreenTest, TheWalletIsGroupedByThousandsAndRebuiltOnlyWhenItChanges)
{
    struct Case
    {
        u32 quantity;
        const char* text;
    } const cases[] = {{999, "999"}, {1000, "1,000"}, {999999, "999,999"}, {1000000, "1,000,000"}};
    for (const Case& c : cases)
    {
        char text[64];
        ResultsScreen::FormatWallet(c.quantity, text, sizeof(text));
        EXPECT_STREQ(text, c.text);
    }

    // No texture of the screen exists here: each is skipped.
    EndRun(10, 0);
    Ombrel::FancyBakedString* wallet = m_results->GetBankedCoinsText();
    m_results->Draw(*Game::GetInstance());
    // The same object after Draw means the wallet text was not rebuilt while the quantity stayed
    // put.
    EXPECT_EQ(m_results->GetBankedCoinsText(), wallet) << "unchanged";
    // The inventory reads this map through GetCurrencyQty, so the next Draw sees a wallet of 1000
    // and builds a new text.
    Provider().currencies[COIN_CURRENCY_ID] = 1000;
    m_results->Draw(*Game::GetInstance());
    EXPECT_NE(m_results->GetBankedCoinsText(), wallet);
    EXPECT_STREQ(TextOf(m_results->GetBankedCoinsText()), "1,000");
    EXPECT_EQ(m_results->GetBankedCoins(), 1000u);
}

TEST_F(ResultsScreenTest, DoubledCoinsPopInOneAfterAnotherAndPushTheRowAlong)
{
    Provider().items["PREMIUM_MACHINE"] = 1;
    // With the premium item and 12 coins, the bonus, the multiplier and the doubled total appear
    // in turn.
    EndRun(10, 12);
    struct Case
    {
        float time;
        bool bonus, multiplier, coins;
    } const cases[] = {{0.1f, false, false, false}, {0.3f, true, false, false}, {0.7f, true, true, false},
                       {1.1f, true, true, true},   {1.3f, true, true, true}};
    float length = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        // The frame time is the gap to the target, so one update lands on it: at 0.3 s after 0.1
        // s, the step is 0.2 s.
        game_work.frameTime = c.time - m_results->GetTimeOnScreen();
        Updates(1);
        const ResultsScreen::CoinsRow row = m_results->LayOutCoinsRow();
        EXPECT_EQ(row.bonusScale > 0.0f, c.bonus);
        EXPECT_EQ(row.multiplierScale > 0.0f, c.multiplier);
        EXPECT_EQ(row.coinsScale > 0.0f, c.coins);
        EXPECT_GE(row.length, length) << "each item pushes the row along";
        length = row.length;
    }
    const ResultsScreen::CoinsRow settled = m_results->LayOutCoinsRow();
    // By 1.3 s the coins have reached full scale exactly, and the bonus is within 1e-4 of full.
    EXPECT_FLOAT_EQ(settled.coinsScale, 1.0f);
    EXPECT_NEAR(settled.bonusScale, 1.0f, 1e-4f);
}

namespace
{
    class ActionShotTest : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            // Incremented on each SetUp, so every test's fake texture gets a GL name not used
            // before.
            static GLuint s_name = 7100;
            // A picture frame 300 x 200: the tap area is 100 either side and 60 above and below.
            m_frame = Ombrel::Texture2DPtr(new FakeTexture(++s_name, 300, 200, true));
            // Registered under both the plain and the downscaled path, so the screen finds the
            // frame whichever path it loads.
            for (const char* name : {"textures/menus/results2/pictureFrame.tex",
                                     "downscaled_textures_2/textures/menus/results2/pictureFrame.tex"})
                Ombrel::TextureManager::GetInstance().Add(name, m_frame.Cast<Ombrel::Texture>());
            // Cleared so that no earlier capture is reported for the first slot.
            game_work.actionShots[0].taken = false;
            m_shot = new ScreenShot();
            m_shot->Enter(*Game::GetInstance());
        }
        void TearDown() override
        {
            delete m_shot;
            HUDTest::Fixture::TearDown();
        }
        // A finger down on the logical point (centre origin, y up) for one update, then lifted.
        void Press(float x, float y)
        {
            // Converts to touch coordinates with the origin at the top left: x + 240, 160 - y. The
            // tap (-107, -47) becomes (133, 207).
            Hold(0, x + 240.0f, 160.0f - y);
            Updates(1);
            Lift(0);
        }
        void Updates(int n)
        {
            for (int i = 0; i < n; ++i)
            {
                // Step runs before each Update, so the shot reads the input as just held or
                // lifted.
                Step();
                m_shot->Update(*Game::GetInstance());
            }
        }

        Ombrel::Texture2DPtr m_frame;
        ScreenShot* m_shot = nullptr;
    };
}

TEST_F(ActionShotTest, ATapWithinTheFramesInnerThirdsEnlargesOnlyAtRest)
{
    // Before any capture, the focus holds the no-capture constants.
    EXPECT_FLOAT_EQ(m_shot->GetFocus().x, ScreenShot::NO_CAPTURE_FOCUS_X);
    EXPECT_FLOAT_EQ(m_shot->GetFocus().y, ScreenShot::NO_CAPTURE_FOCUS_Y);
    struct Case
    {
        _Vector2<float> position, tap;
        bool hits;
    } const cases[] = {
        {{0.0f, 0.0f}, {-107.0f, -47.0f}, true},      {{0.0f, 0.0f}, {-7.0f, -47.0f}, true},
        {{0.0f, 0.0f}, {-207.0f, 13.0f}, true},       {{0.0f, 0.0f}, {-6.0f, -47.0f}, false},
        {{0.0f, 0.0f}, {-107.0f, 14.0f}, false},      {{0.0f, 0.0005f}, {-107.0f, -47.0f}, true},
        {{0.0f, 0.002f}, {-107.0f, -47.0f}, false},   {{0.0f, -249.6f}, {-107.0f, -47.0f}, false},
    };
    for (const Case& c : cases)
    {
        // Tap and position folded into one traced number.
        SCOPED_TRACE(c.tap.x * 1000.0f + c.tap.y + c.position.y);
        // Each case re-enters so that the state from the previous tap does not carry over.
        Settle();
        m_shot->Enter(*Game::GetInstance());
        m_shot->SetPosition(c.position);
        Press(c.tap.x, c.tap.y);
        EXPECT_EQ(m_shot->GetState(), c.hits ? ScreenShot::ACTION_SHOT_ZOOM_IN : ScreenShot::ACTION_SHOT_IDLE);
        EXPECT_EQ(m_shot->IsPriority(), c.hits);
    }
}

TEST_F(ActionShotTest, ItGrowsFadesTheFrameAndRaisesTheControlThenAReleaseTakesItBack)
{
    // A frame time of 1/32 s, so the stage lengths below are whole numbers of updates.
    game_work.frameTime = 0.03125f;
    Press(-107.0f, -47.0f);
    // Entered on the tap's update, which already counted no time.
    struct Step
    {
        int updates;
        u8 state;
    } const steps[] = {{3, ScreenShot::ACTION_SHOT_ZOOM_IN},     {1, ScreenShot::ACTION_SHOT_FRAME_OUT},
                       {1, ScreenShot::ACTION_SHOT_CONTROLS_IN}, {4, ScreenShot::ACTION_SHOT_SHOWN}};
    for (const Step& s : steps)
    {
        Updates(s.updates);
        EXPECT_EQ(m_shot->GetState(), s.state);
    }
    // At the end of the way in, the shot is at full zoom with no tilt, the frame is fully faded,
    // and the exit button rests 21 above the bottom edge at -160.
    EXPECT_FLOAT_EQ(m_shot->GetZoom(), 1.0f);
    EXPECT_FLOAT_EQ(m_shot->GetTilt(), 0.0f);
    EXPECT_EQ(m_shot->GetFrameAlpha(), 0);
    EXPECT_FLOAT_EQ(m_shot->GetExitButton()->GetPos().y, -160.0f + 21.0f);

    // A release anywhere starts the way back: it is seen two updates after the last contact.
    Press(200.0f, 100.0f);
    // The update after the lift still shows the shot. The change only starts on the following one.
    Updates(1);
    EXPECT_EQ(m_shot->GetState(), ScreenShot::ACTION_SHOT_SHOWN);
    Updates(1);
    EXPECT_EQ(m_shot->GetState(), ScreenShot::ACTION_SHOT_CONTROLS_OUT);
    const Step back[] = {{3, ScreenShot::ACTION_SHOT_CONTROLS_OUT}, {1, ScreenShot::ACTION_SHOT_FRAME_IN},
                         {1, ScreenShot::ACTION_SHOT_ZOOM_OUT}, {3, ScreenShot::ACTION_SHOT_ZOOM_OUT},
                         {1, ScreenShot::ACTION_SHOT_IDLE}};
    for (const Step& s : back)
    {
        Updates(s.updates);
        EXPECT_EQ(m_shot->GetState(), s.state);
    }
    // The way back restores the starting zoom 0, tilt 5 and frame alpha 255.
    EXPECT_FLOAT_EQ(m_shot->GetZoom(), 0.0f);
    EXPECT_FLOAT_EQ(m_shot->GetTilt(), 5.0f);
    EXPECT_EQ(m_shot->GetFrameAlpha(), 255);
}

TEST_F(ActionShotTest, SavingHandsOneFrameToTheHookAfterAThirtiethAndShowsTheMessageAfterAFifteenth)
{
    // The counter is global and may be non-zero from earlier tests, so the check is relative to
    // this reading.
    const u32 counter = game_work.screenshotCounter;
    HookedShotNames().clear();
    game_work.frameTime = 0.02f;
    m_shot->SaveCalled();
    // Processing before any time has passed saves nothing.
    m_shot->ProcessScreenShot();
    Updates(1);
    m_shot->ProcessScreenShot();
    EXPECT_EQ(game_work.screenshotCounter, counter) << "0.02 s in";
    Updates(1);
    // After 0.04 s, past a thirtieth of a second, the first call saves. The second call saves
    // nothing more.
    m_shot->ProcessScreenShot();
    m_shot->ProcessScreenShot();
    EXPECT_EQ(game_work.screenshotCounter, counter + 1) << "once";
    // The name uses the counter's value from before it was incremented.
    EXPECT_EQ(HookedShotNames(), std::vector<std::string>{"TRVK_" + std::to_string(counter) + ".jpeg"});
    EXPECT_TRUE(m_shot->SavedActionShot());
    EXPECT_EQ(m_shot->GetPopup(), nullptr);
    // Two more updates bring the time since saving to 0.08 s, past a fifteenth, and the message
    // state builds the popup.
    Updates(2);
    EXPECT_EQ(m_shot->GetState(), ScreenShot::ACTION_SHOT_SAVED_MESSAGE);
    EXPECT_NE(m_shot->GetPopup(), nullptr);
    // Entering again clears the saved flag, and Exit removes the popup.
    m_shot->Enter(*Game::GetInstance());
    EXPECT_FALSE(m_shot->SavedActionShot()) << "per visit";
    m_shot->Exit(*Game::GetInstance());
    EXPECT_EQ(m_shot->GetPopup(), nullptr);
}
