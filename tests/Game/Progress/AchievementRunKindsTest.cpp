// The kinds that watch the runs, as scripted frames over the fake game-state record: each
// condition is tested only in its own task, counts what it should once, and stops counting
// once the achievement is unlocked.

#include <gtest/gtest.h>

#include "tests/Game/Progress/AchievementTestSupport.h"

using AchievementTest::Frame;

namespace
{
    // Task ids that the frames make current through SetTask. Each kind is expected to count only
    // while its own one of these is current.
    const long RUN_KINDS_TITLE = 1;
    const long RUN_KINDS_PLAY = 2;
    const long RUN_KINDS_MISSION_RESULTS = 4;
    const long RUN_KINDS_RESULTS = 5;
    const long RUN_KINDS_SHOP = 7;

    class AchievementRunKinds : public AchievementTest::Fixture
    {
    protected:
        // Writes a statistic under the hash of its key. The statistic kinds in these tests read
        // their values from there.
        static void Stat(const char* key, u32 value) { StatisticsManager::GetInstance()->SetValue(StringHash(key), value); }
        // Equips the three clothing slots at once. Empty names leave a slot empty, the same way
        // TearDown resets them.
        static void Wear(const char* vorizuv, const char* head, const char* body)
        {
            Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
            inventory->EquipItem(vorizuv, "CLOTHING_VORIZUV");
            inventory->EquipItem(head, "CLOTHING_HEAD");
            inventory->EquipItem(body, "CLOTHING_BODY");
        }
    };
}

// Each DISTANCE-family kind counts only in its own task. The run kind unlocks at 50 in play, but
// not at 60 on results or title. The exact kind needs exactly 1000 on the results task, so 999,
// 1001 and a 1000 in play or mission results all fail. The lifetime and dog kinds read
// totalDistance and a statistic, so they unlock in title or shop.
TEST_F(AchievementRunKinds, DistancesInOneRunExactlyAndOverALifetime)
{
    struct Case
    {
        std::string element;
        std::vector<Frame> frames;
    };
    const std::vector<Case> cases = {
        {Element("DISTANCE", "RUN", 50),
         {{RUN_KINDS_PLAY, 49, nullptr, false},
          {RUN_KINDS_RESULTS, 60, nullptr, false},
          {RUN_KINDS_TITLE, 60, nullptr, false},
          {RUN_KINDS_PLAY, 50, nullptr, true}}},
        {Element("DISTANCE_EXACT", "EXACT", 1000),
         {{RUN_KINDS_RESULTS, 999, nullptr, false},
          {RUN_KINDS_RESULTS, 1001, nullptr, false},
          {RUN_KINDS_PLAY, 1000, nullptr, false},
          {RUN_KINDS_MISSION_RESULTS, 1000, nullptr, false},
          {RUN_KINDS_RESULTS, 1000, nullptr, true}}},
        {Element("DISTANCE_TOTAL", "LIFETIME", 100000),
         {{RUN_KINDS_TITLE, 0, [] { game_work.totalDistance = 99999; }, false},
          {RUN_KINDS_SHOP, 0, [] { game_work.totalDistance = 100000; }, true}}},
        {Element("DOG_DISTANCE", "DOG", 500),
         {{RUN_KINDS_PLAY, 0, [] { Stat("GADGET_DOG_DIST", 499); }, false},
          {RUN_KINDS_TITLE, 0, [] { Stat("GADGET_DOG_DIST", 500); }, true}}},
    };
    // Define replaces the previous case's achievement, so At(0) and Play always refer to this
    // case's one. SCOPED_TRACE labels failures with its element text.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        Define(c.element);
        Play(c.frames);
    }
    // A requested task counts from the frame after the switch.
    Define(Element("DISTANCE_EXACT", "EXACT", 1000));
    SetTask(RUN_KINDS_PLAY);
    Distance(1000);
    // Only requests the switch. SwitchUpdate is not run, so the current task stays play and the
    // update at 71 still sees play.
    m_tasks.SetTask(RUN_KINDS_RESULTS);
    Updates();
    EXPECT_FALSE(At(0)->IsUnlocked());
    // The fixture's SetTask completes the switch, so results is now current and the 1000 m run
    // unlocks.
    SetTask(RUN_KINDS_RESULTS);
    Updates();
    EXPECT_TRUE(At(0)->IsUnlocked());
}

// The subtype matches whatever its case ("classy" unlocks), but item names must match as given
// ("vorizuv_traditional" fails). The body and vorizuv slot also must match (LAB_COAT and
// VORIZUV_STEAM fail), as must the subtype itself (SHABBY fails).
TEST_F(AchievementRunKinds, TheStyleRunCountsTheOutfitWornWhenPlayBegan)
{
    struct Case
    {
        const char* subtype;
        const char* vorizuv;
        const char* head;
        const char* body;
        bool unlocks;
    } const cases[] = {
        {"CLASSY", "VORIZUV_TRADITIONAL", "TOPHAT", "SUIT_UP", true},
        {"classy", "VORIZUV_TRADITIONAL", "TOPHAT", "SUIT_UP", true},
        {"CLASSY", "VORIZUV_TRADITIONAL", "TOPHAT", "LAB_COAT", false},
        {"CLASSY", "VORIZUV_STEAM", "TOPHAT", "SUIT_UP", false},
        {"CLASSY", "vorizuv_traditional", "TOPHAT", "SUIT_UP", false},
        {"SHABBY", "VORIZUV_TRADITIONAL", "TOPHAT", "SUIT_UP", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.subtype) + " " + c.vorizuv + " " + c.body);
        Define(Element("DISTANCE_STYLE", "STYLE", 100, (std::string("subtype='") + c.subtype + "'").c_str()));
        // The outfit that counts is the one seen in the title frame's update. Play runs each
        // change before switching, so undressing in the first play frame's change still leaves the
        // title-frame outfit in force.
        Play({{RUN_KINDS_TITLE, 0, [&c] { Wear(c.vorizuv, c.head, c.body); }, false},
              // Changing clothes during play changes nothing.
              {RUN_KINDS_PLAY, 99, [] { Wear("", "", ""); }, false},
              {RUN_KINDS_PLAY, 100, nullptr, c.unlocks}});
    }
    // An outfit put on after play began does not count.
    Define(Element("DISTANCE_STYLE", "STYLE", 100, "subtype='CLASSY'"));
    // Starts undressed, so the title frame sees no outfit. Dressing in the play frame's change,
    // before its update, comes too late and the 100 m frame stays locked.
    Wear("", "", "");
    Play({{RUN_KINDS_TITLE, 0, nullptr, false},
          {RUN_KINDS_PLAY, 100, [] { Wear("VORIZUV_TRADITIONAL", "TOPHAT", "SUIT_UP"); }, false}});
}

// Each spoiler sets cleanRunBroken, directly or through the update. Zeroing coins and tokens
// afterwards does not repair the run, so 600 m in play and on results stays locked.
TEST_F(AchievementRunKinds, AnUntouchedRunIsSpoiltByOneCoinOrTokenUntilTheNextLevel)
{
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
    } const cases[] = {
        {"coin", [] { game_work.SetCoinCount(1); }},
        {"token", [] { game_work.slotTokens = 1; }},
        {"scientist", [] { game_work.cleanRunBroken = 1; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared first so the check at 127 proves Define itself sets the flag.
        game_work.cleanRunAchievementPending = 0;
        Define(Element("DISTANCE_NOT_TOUCH", "UNTOUCHED", 500));
        EXPECT_TRUE(game_work.cleanRunAchievementPending) << "set as it is made";
        // Cleared again so the check at 132 proves the frame updates set it.
        game_work.cleanRunAchievementPending = 0;
        Play({{RUN_KINDS_PLAY, 10, c.spoil, false},
              {RUN_KINDS_PLAY, 600, [] { game_work.SetCoinCount(0); game_work.slotTokens = 0; }, false},
              {RUN_KINDS_RESULTS, 600, nullptr, false}});
        EXPECT_TRUE(game_work.cleanRunAchievementPending) << "set every frame";
        EXPECT_TRUE(game_work.cleanRunBroken);
        // The next level clears the run's flag.
        Play({{RUN_KINDS_PLAY, 499, [] { game_work.cleanRunBroken = 0; }, false}, {RUN_KINDS_PLAY, 500, nullptr, true}});
        EXPECT_FALSE(game_work.cleanRunAchievementPending) << "cleared by the unlock";
    }
}

// Every case starts from zeroed vehicle statistics. HOG's lifetime statistic is matched by subtype
// 'roz ari red' but not by 'Hog', even at 5000. Best distance unlocks on results at 300. Pickups
// count only in play: 3 on results is ignored, 2 then 3 in play unlocks. Subtype USE_SOME unlocks
// nothing even with all six vehicles at 1.
TEST_F(AchievementRunKinds, VehicleStatisticsByTheVehiclesFullName)
{
    struct Case
    {
        std::string element;
        std::vector<Frame> frames;
    };
    const std::vector<Case> cases = {
        {Element("VEHICLE_DISTANCE_TOTAL", "HOG_TOTAL", 1000, "subtype='roz ari red'"),
         {{RUN_KINDS_TITLE, 0, [] { Stat("VEHICLE_TOTAL_DISTANCE_HOG", 999); }, false},
          {RUN_KINDS_SHOP, 0, [] { Stat("VEHICLE_TOTAL_DISTANCE_HOG", 1000); }, true}}},
        // The short name matches no vehicle.
        {Element("VEHICLE_DISTANCE_TOTAL", "HOG_SHORT", 1000, "subtype='Hog'"),
         {{RUN_KINDS_TITLE, 0, [] { Stat("VEHICLE_TOTAL_DISTANCE_HOG", 5000); }, false}}},
        {Element("VEHICLE_DISTANCE", "BIRD_BEST", 300, "subtype='Bird'"),
         {{RUN_KINDS_PLAY, 0, [] { Stat("VEHICLE_BEST_BIRD", 299); }, false},
          {RUN_KINDS_RESULTS, 0, [] { Stat("VEHICLE_BEST_BIRD", 300); }, true}}},
        {Element("VEHICLE_COLLECT_GAME", "MECH_PICKUPS", 3, "subtype='Mech'"),
         {{RUN_KINDS_RESULTS, 0, [] { Stat("VEHICLE_COLLECTED_GAME_MECH", 3); }, false},
          {RUN_KINDS_PLAY, 0, [] { Stat("VEHICLE_COLLECTED_GAME_MECH", 2); }, false},
          {RUN_KINDS_PLAY, 0, [] { Stat("VEHICLE_COLLECTED_GAME_MECH", 3); }, true}}},
        {Element("VEHICLE", "OTHER_SUBTYPE", 1, "subtype='USE_SOME'"),
         {{RUN_KINDS_TITLE, 0, [] {
               for (const char* v : {"MECH", "HOG", "BIRD", "GRAVITY", "TELEPORTER", "DRAGON"})
                   Stat((std::string("VEHICLE_TOTAL_DISTANCE_") + v).c_str(), 1);
           }, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        // Zeroes the 18 statistics (six vehicles × three prefixes), so no case sees values left by
        // the one before.
        for (const char* v : {"MECH", "HOG", "BIRD", "GRAVITY", "TELEPORTER", "DRAGON"})
            for (const char* key : {"VEHICLE_TOTAL_DISTANCE_", "VEHICLE_BEST_", "VEHICLE_COLLECTED_GAME_"})
                Stat((std::string(key) + v).c_str(), 0);
        Define(c.element);
        Play(c.frames);
    }
    // Every vehicle ridden, in any task, unlocks at the sixth.
    for (const char* v : {"MECH", "HOG", "BIRD", "GRAVITY", "TELEPORTER", "DRAGON"})
        Stat((std::string("VEHICLE_TOTAL_DISTANCE_") + v).c_str(), 0);
    Define(Element("VEHICLE", "ALL", 1, "subtype='USE_ALL'"));
    // Empties the banners left from earlier cases, so the count at 191 covers only the USE_ALL
    // unlock.
    DrainBanners();
    // The order is reversed from the list above. After each of the first five, the check at 185 on
    // the next pass finds it still locked; only the sixth unlocks, in the shop task.
    const char* const vehicles[] = {"DRAGON", "TELEPORTER", "GRAVITY", "BIRD", "HOG", "MECH"};
    for (const char* v : vehicles)
    {
        SCOPED_TRACE(v);
        EXPECT_FALSE(At(0)->IsUnlocked());
        Stat((std::string("VEHICLE_TOTAL_DISTANCE_") + v).c_str(), 1);
        SetTask(RUN_KINDS_SHOP);
        Updates();
    }
    EXPECT_TRUE(At(0)->IsUnlocked());
    EXPECT_EQ(Banners(), 1u);
}

// Lifetime vorizuv distance is added once per mission-results visit, only with the matching
// vorizuv equipped. The lower-case subtype 'vorizuv_steam' still matches VORIZUV_STEAM. 400 from
// three mission-results frames plus 599 gives 999, so 99.9%; the BUBBLE visit adds nothing. One
// more metre reaches 1000 and unlocks.
TEST_F(AchievementRunKinds, VorizuvRunsCountOnceOnTheMissionResults)
{
    Ombrel::InventoryManager::GetInstance()->EquipItem("VORIZUV_STEAM", "CLOTHING_VORIZUV");
    Define(Element("VORIZUV_TOTAL", "STEAM_TOTAL", 1000, "subtype='vorizuv_steam'"));
    // Many frames of one results screen add the run once; another vorizuv adds nothing.
    Play({{RUN_KINDS_PLAY, 400, nullptr, false},
          {RUN_KINDS_MISSION_RESULTS, 400, nullptr, false},
          {RUN_KINDS_MISSION_RESULTS, 400, nullptr, false},
          {RUN_KINDS_MISSION_RESULTS, 400, nullptr, false},
          {RUN_KINDS_RESULTS, 400, nullptr, false},
          {RUN_KINDS_MISSION_RESULTS, 400, [] {
               Ombrel::InventoryManager::GetInstance()->EquipItem("VORIZUV_BUBBLE", "CLOTHING_VORIZUV");
           }, false},
          {RUN_KINDS_PLAY, 599, [] {
               Ombrel::InventoryManager::GetInstance()->EquipItem("VORIZUV_STEAM", "CLOTHING_VORIZUV");
           }, false},
          {RUN_KINDS_MISSION_RESULTS, 599, nullptr, false}});
    EXPECT_FLOAT_EQ(At(0)->GetProgressPercent(), 99.9f);
    Play({{RUN_KINDS_PLAY, 1, nullptr, false}, {RUN_KINDS_MISSION_RESULTS, 1, nullptr, true}});

    // NO_COINS unlocks on a single frame only with VORIZUV_STEAM, zero coins and at least 300 m,
    // and only on mission results. Each row changes one of these from the passing first row.
    struct Case
    {
        const char* vorizuv;
        u32 coins;
        int distance;
        long task;
        bool unlocks;
    } const cases[] = {
        {"VORIZUV_STEAM", 0, 300, RUN_KINDS_MISSION_RESULTS, true},
        {"VORIZUV_STEAM", 1, 300, RUN_KINDS_MISSION_RESULTS, false},
        {"VORIZUV_STEAM", 0, 299, RUN_KINDS_MISSION_RESULTS, false},
        {"VORIZUV_BUBBLE", 0, 300, RUN_KINDS_MISSION_RESULTS, false},
        {"VORIZUV_STEAM", 0, 300, RUN_KINDS_RESULTS, false},
        {"VORIZUV_STEAM", 0, 300, RUN_KINDS_PLAY, false},
    };
    for (const auto& c : cases)
    {
        // The row's index in cases, from pointer subtraction.
        SCOPED_TRACE(&c - cases);
        Define(Element("VORIZUV_NO_COINS", "NO_COINS", 300, "subtype='VORIZUV_STEAM'"));
        // One frame whose change equips and sets coins before the switch, so the first update
        // already sees them.
        Play({{c.task, c.distance, [&c] {
                   Ombrel::InventoryManager::GetInstance()->EquipItem(c.vorizuv, "CLOTHING_VORIZUV");
                   game_work.SetCoinCount(c.coins);
               }, c.unlocks}});
    }
}

// Only rises in the run's count are added. 3 and then 4 add 3+1; the drop to 0 on results adds
// nothing; 5 adds 5. That gives 9 of 10, 90%. Then 6 adds 1 and unlocks, and 9 after the unlock
// still leaves one banner.
TEST_F(AchievementRunKinds, ScientistsCountEveryRiseOfTheRunsCountAcrossRuns)
{
    Define(Element("WORKERS", "WORKERS", 10, "progress='ACH_PROGRESS_GROUPED'"));
    // Returns a change that sets this run's knocked-over count to n.
    auto run = [](s32 n) { return [n] { game_work.runStats.scientistsKnockedOver = n; }; };
    // 4 in one run, the count cleared at the results screen, 5 and 1 in the next.
    Play({{RUN_KINDS_PLAY, 0, run(3), false},
          {RUN_KINDS_PLAY, 0, run(4), false},
          {RUN_KINDS_RESULTS, 0, run(0), false},
          {RUN_KINDS_PLAY, 0, run(5), false}});
    EXPECT_FLOAT_EQ(At(0)->GetProgressPercent(), 90.0f);
    EXPECT_NE(std::string(At(0)->GetDescription()).find("9 of 10"), std::string::npos);
    Play({{RUN_KINDS_PLAY, 0, run(6), true}, {RUN_KINDS_PLAY, 0, run(9), true}});
    EXPECT_EQ(Banners(), 1u);
}

// A run left for the title is not counted, and consecutive results frames count once. That is 1 of
// 2, 50%. Staying on results, then play and a new results screen, makes 2 and unlocks.
TEST_F(AchievementRunKinds, RunsEndedAndStreaksOfMissileDeaths)
{
    Define(Element("DEATH", "RUNS", 2, "subtype='total'"));
    DeadAchievement* runs = static_cast<DeadAchievement*>(At(0));
    // A run left for the title counts nothing; a results screen counts its run once.
    Play({{RUN_KINDS_PLAY, 0, nullptr, false},
          {RUN_KINDS_TITLE, 0, nullptr, false},
          {RUN_KINDS_RESULTS, 0, nullptr, false},
          {RUN_KINDS_RESULTS, 0, nullptr, false}});
    EXPECT_EQ(runs->GetCount(), 1);
    EXPECT_FLOAT_EQ(runs->GetProgressPercent(), 50.0f);
    Play({{RUN_KINDS_RESULTS, 0, nullptr, false}, {RUN_KINDS_PLAY, 0, nullptr, false}, {RUN_KINDS_RESULTS, 0, nullptr, true}});

    Define(Element("DEATH", "STREAK", 3, "subtype='MISSILES_CONSEC'"));
    DeadAchievement* streak = static_cast<DeadAchievement*>(At(0));
    // Zeroed so each run's rise comes only from the increments below.
    StatisticsManager::GetInstance()->SetValue(StatisticsManager::STATISTICS_TYPE_DEATH_MISSILE, 0);
    struct Run
    {
        const char* death;
        s32 count;
    } const ends[] = {{"missile", 1}, {"missile", 2}, {"laser", 0}, {"missile", 1}};
    // Missile deaths give streak counts 1 and 2, the laser death resets it to 0, and the next
    // missile gives 1. Three results updates per run still count each run once.
    for (const Run& r : ends)
    {
        SCOPED_TRACE(&r - ends);
        SetTask(RUN_KINDS_PLAY);
        Updates();
        if (std::string(r.death) == "missile")
            StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_DEATH_MISSILE, 1);
        SetTask(RUN_KINDS_RESULTS);
        Updates(3);
        EXPECT_EQ(streak->GetCount(), r.count);
        EXPECT_FALSE(streak->IsUnlocked());
    }
    // With the count at 1 the streak still reports 0 percent.
    EXPECT_EQ(streak->GetProgressPercent(), 0.0f);
    // A rise of two between results screens adds both.
    SetTask(RUN_KINDS_PLAY);
    Updates();
    // Count 1 plus a rise of 2 reaches the total of 3.
    StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_DEATH_MISSILE, 2);
    SetTask(RUN_KINDS_RESULTS);
    Updates();
    EXPECT_TRUE(streak->IsUnlocked());

    // With subtype FALLS a results screen still leaves a total of 1 locked.
    Define(Element("DEATH", "UNKNOWN", 1, "subtype='FALLS'"));
    Play({{RUN_KINDS_PLAY, 0, nullptr, false}, {RUN_KINDS_RESULTS, 0, nullptr, false}});
}

TEST_F(AchievementRunKinds, TheActionShotAndTheShopIdler)
{
    Define(Element("ACTIONSHOT", "SHOT", 1));
    // Results alone does not unlock. The title frame's change saves the shot before its update,
    // and that update unlocks.
    Play({{RUN_KINDS_RESULTS, 0, nullptr, false},
          {RUN_KINDS_TITLE, 0, [this] { SaveActionShot(); }, true}});
    m_results.GetActionShot()->Enter(*Game::GetInstance());

    const std::string idler = Element("DEVELOPER", "IDLER", 60, "subtype='shop_idle'");
    // Sets the shop category, makes the task current, then runs n updates. The task defaults to
    // shop.
    auto frames = [this](int n, int category, long task = RUN_KINDS_SHOP) {
        m_shop.SetCurrentCategory(category);
        SetTask(task);
        Updates(n);
    };
    // At 0.1 s per frame, 599 frames are 59.9 s, under the total of 60.
    game_work.frameTime = 0.1f;
    Define(idler);
    frames(599, -1);
    // Without a restart, 599 + 1 + 599 frames would pass 60 s. Category 2 and a title frame each
    // restart the count, so after the last 599 frames it stays locked, and it unlocks only after
    // two more shop frames.
    frames(1, 2);
    frames(599, -1);
    frames(1, -1, RUN_KINDS_TITLE);
    frames(599, -1);
    EXPECT_FALSE(At(0)->IsUnlocked());
    frames(1, -1);
    frames(1, -1);
    EXPECT_TRUE(At(0)->IsUnlocked());
}

TEST_F(AchievementRunKinds, NothingCountsOnceUnlockedEvenWithinTheFrame)
{
    Define(Element("WORKERS", "W", 5) + Element("DEATH", "D", 1, "subtype='TOTAL'"));
    // 20 is already past the total of 5, so one update unlocks WORKERS.
    game_work.runStats.scientistsKnockedOver = 20;
    Updates();
    Play({{RUN_KINDS_PLAY, 0, nullptr, true}});
    // Records both achievements' saved state. Raising the count to 40 over five more updates
    // leaves the bytes unchanged and adds no second banner.
    const AchievementTest::Bytes before = Saved();
    game_work.runStats.scientistsKnockedOver = 40;
    Updates(5);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Banners(), 1u);
}
