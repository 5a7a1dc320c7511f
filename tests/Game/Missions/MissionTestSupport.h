#pragma once
// Shared set-up of the mission tests: the logical 480 x 320 screen on a 1/60 s frame, a font
// that needs no file, a string table of the missions' texts, a sound player whose effects
// are told apart by number, a task manager whose current task a test sets, mission files
// written into the scratch asset root, and a player whose close-call counts a test sets.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Source/Font/FakeFont.h"
#include "tests/Support/VehicleSupport.h"
#include "tools/strtab/StringTableCompiler.h"

namespace MissionTest
{
    // Makes the task current in the manager, the one before it the last, entering and leaving
    // no task.
    inline void SwitchTaskQuietly(TaskManager& manager, long task)
    {
        Task* instances[TASK_COUNT];
        for (int i = 0; i < TASK_COUNT; ++i)
        {
            instances[i] = tasks[i].instance;
            tasks[i].instance = nullptr;
        }
        manager.SetTask(task);
        manager.SwitchUpdate(*Game::GetInstance());
        for (int i = 0; i < TASK_COUNT; ++i)
            tasks[i].instance = instances[i];
    }

    const char* const STRINGS = "TEXT_0546 546 No mission in this slot\n"
                                "TEXT_0583 583 NEW\n"
                                "TEXT_0604 604 to go\n"
                                "COINS_RUN - Collect %i coins in one run\n"
                                "COINS_PAIR - %i then %i\n"
                                "CLOSE_GATES - Pass %i zappers closely\n"
                                "PERCENT_TEXT - 100%% sure %\n"
                                "FLY_TEXT - Fly %i\n";

    // A player whose close-call counts the test sets.
    class CountingPlayer : public Player
    {
    public:
        void SetCloseCalls(s32 zappers, s32 lasers, s32 missiles)
        {
            m_closeCallsZapper = zappers;
            m_closeCallsLaser = lasers;
            m_closeCallsMissile = missiles;
        }
        // Holds the vehicle (null: none, the stored type then being `storedType`).
        void Ride(Vehicle* vehicle, s32 storedType = -1)
        {
            m_vehicle = vehicle;
            m_vehicleIdx = storedType;
            m_state = vehicle ? STATE_VEHICLE : STATE_VORIZUV;
        }
        // In the vorizuv state at that height, on animation `anim`, touching the ceiling or
        // the floor as its last update left it.
        void Fly(float height, s32 anim = 1, bool touching = false)
        {
            m_state = STATE_VORIZUV;
            m_position.y = height;
            m_anim = anim;
            m_touchingRoof = touching;
            m_touchingGround = false;
        }
        void SetFired(bool fired) { m_firedWeapon = fired; }
        void SetWeaponType(s32 type) { m_weaponInfo.type = type; }
    };

    // A ridden vehicle of a given type index of set 0.
    class TypedVehicle : public SupportVehicle
    {
    public:
        explicit TypedVehicle(s32 type) { m_typeIdx = type; }
    };

    // Puts the player on a vehicle of a type of set 0, or on foot (-1); on foot again at the end.
    class Rider
    {
    public:
        explicit Rider(CountingPlayer& player) : m_player(player) {}
        ~Rider() { m_player.Ride(nullptr); }
        void Board(s32 type)
        {
            m_player.Ride(nullptr);
            m_vehicle.reset(type >= 0 ? new TypedVehicle(type) : nullptr);
            m_player.Ride(m_vehicle.get());
        }

    private:
        Rider(const Rider&) = delete;
        Rider& operator=(const Rider&) = delete;
        CountingPlayer& m_player;
        std::unique_ptr<TypedVehicle> m_vehicle;
    };

    // The run distance: a level of its own, the divisor 1.
    class RunDistance
    {
    public:
        RunDistance() : m_divisor(Settings::DISTANCE_DIVISOR), m_before(game_work.pLevel)
        {
            Settings::DISTANCE_DIVISOR = 1.0f;
            game_work.pLevel = &m_level;
        }
        ~RunDistance()
        {
            game_work.pLevel = m_before;
            Settings::DISTANCE_DIVISOR = m_divisor;
        }
        // Also makes this level the game's again (the fixture's set-up clears it).
        void Set(s32 d)
        {
            game_work.pLevel = &m_level;
            m_level.MoveLevel(static_cast<float>(d) - m_level.GetTravel());
        }

    private:
        RunDistance(const RunDistance&) = delete;
        RunDistance& operator=(const RunDistance&) = delete;
        float m_divisor;
        Level* m_before;
        Level m_level;
    };

    // A definition as the mission files give it.
    inline MISSION_INFORMATION Definition(const char* type, const char* param1 = "", const char* param2 = "",
                                          const char* description = "COINS_RUN", bool showProgress = false)
    {
        MISSION_INFORMATION info;
        info.missionHash = StringHash(type);
        std::snprintf(info.param1, sizeof info.param1, "%s", param1);
        std::snprintf(info.param2, sizeof info.param2, "%s", param2);
        std::snprintf(info.descriptionString, sizeof info.descriptionString, "%s", description);
        info.showProgress = showProgress;
        return info;
    }

    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            SpriteTest::Folder();
            // Made before any test writes mission files: the manager that hazards ask holds no
            // missions of its own, so only the objectives a test makes raise its flags.
            MissionManager::GetInstance();
            m_parts.reset(new SpriteTest::GameParts(SpriteTest::NumberedSoundTable()));
            m_saved = {game_work.screenSize, game_work.frameTime, game_work.pFont, game_work.pTaskManager,
                       game_work.pPlayer, game_work.pLevel, game_work.achievementShowing};
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.frameTime = 1.0f / 60.0f;
            game_work.pFont = &m_font;
            game_work.pTaskManager = &m_tasks;
            game_work.pPlayer = &m_player;
            game_work.pLevel = nullptr;
            game_work.achievementShowing = false;
            game_work.SetCoinCount(0);
            MissionObjective::showingObjectiveComplete = nullptr;
            UseStrings(STRINGS);
            SetTask(2);
        }
        void TearDown() override
        {
            SpriteTest::RemoveAsset("xml/missionsystem/missions.xml");
            SpriteTest::RemoveAsset("xml/missionsystem/missionlevelsystem.xml");
            MissionObjective::showingObjectiveComplete = nullptr;
            MissionObjective::UnloadContent();
            game_work.stringTable.Clear();
            game_work.screenSize = m_saved.screenSize;
            game_work.frameTime = m_saved.frameTime;
            game_work.pFont = m_saved.pFont;
            game_work.pTaskManager = m_saved.pTaskManager;
            game_work.pPlayer = m_saved.pPlayer;
            game_work.pLevel = m_saved.pLevel;
            game_work.achievementShowing = m_saved.achievementShowing;
            game_work.SetCoinCount(0);
            m_parts.reset();
        }

        // The game's string table from the lines of a string file.
        static void UseStrings(const char* lines)
        {
            std::string header, language, error;
            ASSERT_TRUE(StringTableCompiler::Compile(lines, header, language, error)) << error;
            SpriteTest::WriteAsset("stringtables/mission_header.str", header);
            SpriteTest::WriteAsset("stringtables/mission_english.str", language);
            game_work.stringTable.Clear();
            ASSERT_TRUE(game_work.stringTable.LoadHeader("stringtables/mission_header.str"));
            ASSERT_TRUE(game_work.stringTable.LoadLanguage("stringtables/mission_english.str", false));
        }

        // The current task from now on, without entering or leaving any task.
        void SetTask(long task)
        {
            SwitchTaskQuietly(m_tasks, task);
        }

        // The mission files of the next manager made (<MissionFile> and <MissionLevelFile> bodies).
        static void WriteMissionFiles(const std::string& missions, const std::string& levels)
        {
            SpriteTest::WriteAsset("xml/missionsystem/missions.xml", "<MissionFile>" + missions + "</MissionFile>");
            SpriteTest::WriteAsset("xml/missionsystem/missionlevelsystem.xml",
                                   "<MissionLevelFile>" + levels + "</MissionLevelFile>");
        }

        // Effects started since the last call, in voice order.
        static std::vector<int> Sounds() { return SpriteTest::GameParts::TakeStartedEffects(); }

        // Bytes an object's SaveState writes.
        template <typename T> static std::vector<u8> SavedBytes(T& object, const char* name)
        {
            EXPECT_TRUE(SpriteTest::SaveRecord(name, object));
            Ombrel::File in(name, Ombrel::File::READ, StringHash("cache"));
            std::vector<u8> bytes;
            if (!in.Open(nullptr))
                return bytes;
            bytes.resize(in.Size());
            if (!bytes.empty())
            {
                EXPECT_TRUE(in.Read(bytes.data(), static_cast<u32>(bytes.size())));
            }
            in.Close();
            return bytes;
        }

        FakeFont m_font;
        TaskManager m_tasks;
        CountingPlayer m_player;

    private:
        std::unique_ptr<SpriteTest::GameParts> m_parts;
        struct Saved
        {
            _Vector2<float> screenSize;
            float frameTime;
            Ombrel::FontCacheObjectTTF* pFont;
            TaskManager* pTaskManager;
            Player* pPlayer;
            Level* pLevel;
            u8 achievementShowing;
        } m_saved;
    };

    // The shared manager, which the empty objectives and the missions panel ask, read from
    // the test's files: 15 one-star levels and no missions; two badges collected. Put back
    // afterwards as the first test found it, with no definitions.
    class SharedManagerFixture : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            std::string levels;
            for (int i = 0; i < 15; ++i)
                levels += "<Level AdvanceStars='1' CoinReward='10'/>";
            WriteMissionFiles("", levels);
            Manager()->Destroy();
            Manager()->LoadXML();
            TiXmlDocument document;
            document.Parse("<badgelist><badge id='1' fill='a' border='b' icon='c'/>"
                           "<badge id='2' fill='a' border='b' icon='c'/><badge id='3' fill='a' border='b' icon='c'/>"
                           "</badgelist>");
            MissionBadgeManager badges;
            badges.LoadXML(&document);
            *MissionBadgeManager::GetInstance() = badges;
            MissionBadgeManager::GetInstance()->CollectNewBadge();
            MissionBadgeManager::GetInstance()->CollectNewBadge();
        }
        void TearDown() override
        {
            Manager()->RestartMissionSystem();
            Manager()->Destroy();
            GameSaveSystem::GetInstance()->SetLoadVersionStamp(0);
            *MissionBadgeManager::GetInstance() = MissionBadgeManager();
            Fixture::TearDown();
            // No mission files now: the manager is left without definitions.
            Manager()->LoadXML();
        }

        static MissionManager* Manager() { return MissionManager::GetInstance(); }

        static void ReachLastLevel()
        {
            Manager()->LevelUp(15);
            for (int i = 0; i < 15; ++i)
                Manager()->LevelUpLevel();
            ASSERT_TRUE(Manager()->ReachedMaxLevel());
            ASSERT_EQ(Manager()->GetMissionLevel(), 15);
        }

        // The slots' placeholders, as the manager deals them when no mission is left.
        static void DealPlaceholders()
        {
            for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
                Manager()->SetupMissionObjective(nullptr, i);
        }
    };
}
