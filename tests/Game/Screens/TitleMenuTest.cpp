// The title room: its record in the in-run save (46 packed bytes, flags read as bytes, a short
// file keeps what was read), the best-distance text, the monitors' brightness, the lost
// poster's choice, the alarm's rectangle, the logo's scale and the prompt's pulse, the logo's
// bloom, the launch's timing from a tap and from a retry, a start in the teleporter that keeps
// the wall, the alarm counted once per visit, no lost poster while the robot dog is along,
// and the vorizuv stand's box.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/FadeManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "Game/Missions/MissionInformation.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Vehicles/VehicleTeleporter.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "tests/Game/HUD/HUDTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActiveMission.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // A real player whose ride and robot dog a test hands it (the player deletes the ride).
    class TitlePlayer : public Player
    {
    public:
        using Player::m_petDog;
        using Player::m_vehicle;
    };

    class TitleMenuTest : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            m_parts.reset(new SpriteTest::GameParts());
            // Keeps the globals this fixture overwrites so that TearDown can restore them. The
            // lost-dog counter is kept but not reset here, so tests that need it set it
            // themselves.
            m_saved = {game_work.pTitleMenu, game_work.pLevel, game_work.pPlayer, game_work.pTaskManager,
                       game_work.bestDistance, game_work.lostDogCounter};
            // The title menu is built with no level, player or task manager. Tests that need a
            // player point pPlayer at a local one and clear it again before it goes out of scope.
            game_work.pLevel = nullptr;
            game_work.pPlayer = nullptr;
            game_work.pTaskManager = nullptr;
            game_work.bestDistance = 0;
            // The menu is built only after the sprite parts exist, then published in game_work.
            // Menu code reached through the global sees this instance.
            m_title.reset(new TitleMenu());
            game_work.pTitleMenu = m_title.get();
        }
        // Undoes SetUp in reverse: the menu, then the globals, then the sprite parts, then the
        // base fixture.
        void TearDown() override
        {
            m_title.reset();
            game_work.pTitleMenu = m_saved.title;
            game_work.pLevel = m_saved.level;
            game_work.pPlayer = m_saved.player;
            game_work.pTaskManager = m_saved.tasks;
            game_work.bestDistance = m_saved.best;
            game_work.lostDogCounter = m_saved.dogCounter;
            m_parts.reset();
            HUDTest::Fixture::TearDown();
        }

        // Each frame runs one fixture step and then one title update, so input set by Hold or Lift
        // is in place before the menu reads it.
        void Updates(int n)
        {
            for (int i = 0; i < n; ++i)
            {
                Step();
                m_title->Update(*Game::GetInstance());
            }
        }
        // A tap in the middle of the screen: down for one update, then lifted.
        void Tap()
        {
            Hold(0, 240.0f, 160.0f);
            Updates(1);
            // The lift happens after the update, so the press is seen for exactly one frame and
            // the release only on the next Updates call.
            Lift(0);
        }

        // Round trip through a file: SpriteTest::SaveRecord writes the menu's record, and the
        // bytes are read back exactly as stored.
        std::vector<u8> Saved()
        {
            EXPECT_TRUE(SpriteTest::SaveRecord("title_record.dat", *m_title));
            return ReadBytes("title_record.dat");
        }
        static std::vector<u8> ReadBytes(const char* name)
        {
            Ombrel::File in(name, Ombrel::File::READ, StringHash("cache"));
            std::vector<u8> bytes;
            // A file that fails to open gives an empty vector, which fails any size or content
            // comparison.
            if (!in.Open(nullptr))
                return bytes;
            u8 byte = 0;
            while (in.Read(&byte, 1))
                bytes.push_back(byte);
            in.Close();
            return bytes;
        }
        bool Load(const std::vector<u8>& bytes)
        {
            EXPECT_TRUE(SpriteTest::WriteRecordBytes("title_load.dat", bytes, bytes.size()));
            Ombrel::File in("title_load.dat", Ombrel::File::READ, StringHash("cache"));
            // The && short-circuits, so LoadState is never called on a file that did not open. A
            // failed open and a rejected record both return false.
            const bool loaded = in.Open(nullptr) && m_title->LoadState(&in, *Game::GetInstance());
            in.Close();
            return loaded;
        }
        static void PutFloat(std::vector<u8>& bytes, size_t at, float value)
        {
            // Copies the host's in-memory float bytes. The offsets in the record are unaligned
            // (11, 15, 19 …), so memcpy is used rather than a float store.
            std::memcpy(&bytes[at], &value, 4);
        }

        std::unique_ptr<SpriteTest::GameParts> m_parts;
        std::unique_ptr<TitleMenu> m_title;
        struct
        {
            TitleMenu* title;
            Level* level;
            Player* player;
            TaskManager* tasks;
            u32 best;
            u8 dogCounter;
        } m_saved;
    };
}

TEST_F(TitleMenuTest, TheRecordIsFortySixPackedBytesInTableOrder)
{
    std::vector<u8> bytes(TitleMenu::SAVE_RECORD_SIZE, 0);
    PutFloat(bytes, 0, -128.0f); // x
    PutFloat(bytes, 4, 2.0f);    // y
    bytes[8] = 1;                // on screen
    PutFloat(bytes, 11, 42.0f);  // prompt angle
    PutFloat(bytes, 15, 9.0f);   // idle angle
    PutFloat(bytes, 19, 1.0f);   // launch timer
    bytes[23] = 1;               // wall broken
    bytes[24] = 1;               // alarm ringing
    bytes[26] = 0;               // launching
    PutFloat(bytes, 27, 3.5f);   // logo speed
    PutFloat(bytes, 31, 272.0f); // logo y
    PutFloat(bytes, 35, 1.5f);   // music delay
    bytes[40] = 1;               // flicker on
    PutFloat(bytes, 41, 0.125f); // flicker timer
    bytes[45] = 140;             // flicker alpha
    // Offsets 10, 25 and 39 are left at zero. The expectations below read back each field set
    // here, plus focus, which stays false from byte 9 being zero.
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(m_title->GetPosition(), _Vector2<float>(-128.0f, 2.0f));
    EXPECT_TRUE(m_title->IsOnScreen());
    EXPECT_FALSE(m_title->IsFocus());
    EXPECT_TRUE(m_title->IsWallBroken());
    EXPECT_TRUE(m_title->IsAlarmRinging());
    EXPECT_EQ(m_title->GetTitleY(), 272.0f);
    EXPECT_EQ(m_title->GetTitleSpeed(), 3.5f);
    EXPECT_EQ(m_title->GetMusicDelay(), 1.5f);
    EXPECT_EQ(m_title->GetFlickerAlpha(), 140);
    EXPECT_TRUE(m_title->IsFlickerOn());
    // The saved record must equal the input exactly, including the bytes this test left at zero.
    EXPECT_EQ(Saved(), bytes) << "written back byte for byte";
    // These two checks look at the input vector, not at the saved one. They hold only when
    // PutFloat lays floats down as little-endian IEEE-754, which is the layout the record is read
    // in.
    EXPECT_EQ(std::vector<u8>(bytes.begin(), bytes.begin() + 4), (std::vector<u8>{0x00, 0x00, 0x00, 0xc3}));
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 31, bytes.begin() + 35), (std::vector<u8>{0x00, 0x00, 0x88, 0x43}));
}

TEST_F(TitleMenuTest, ADamagedFlagByteReadsAsTrueAndIsWrittenBackAsOne)
{
    std::vector<u8> bytes(TitleMenu::SAVE_RECORD_SIZE, 0);
    // Any nonzero flag byte must read as true. Saving then normalises it, so 0x7f and 0xff both
    // come back as 1.
    bytes[23] = 0x7f; // wall broken
    bytes[9] = 0xff;  // focus
    ASSERT_TRUE(Load(bytes));
    EXPECT_TRUE(m_title->IsWallBroken());
    EXPECT_TRUE(m_title->IsFocus());
    const std::vector<u8> saved = Saved();
    ASSERT_EQ(saved.size(), TitleMenu::SAVE_RECORD_SIZE);
    EXPECT_EQ(saved[23], 1);
    EXPECT_EQ(saved[9], 1);
}

TEST_F(TitleMenuTest, AShortRecordFailsAndKeepsWhatWasReadBeforeIt)
{
    // One byte short of SAVE_RECORD_SIZE, so the final single-byte field cannot be read and
    // LoadState must return false.
    std::vector<u8> bytes(TitleMenu::SAVE_RECORD_SIZE - 1, 0);
    PutFloat(bytes, 0, 64.0f);
    PutFloat(bytes, 31, 100.0f);
    bytes[45 - 1] = 0; // the last byte missing: the flicker alpha
    EXPECT_FALSE(Load(bytes));
    // Fields read before the failure stay applied, so a failed load can leave the menu partly
    // updated.
    EXPECT_EQ(m_title->GetPosition().x, 64.0f);
    EXPECT_EQ(m_title->GetTitleY(), 100.0f);
    // 255 is the freshly built menu's flicker alpha, untouched because its byte was never reached.
    EXPECT_EQ(m_title->GetFlickerAlpha(), 255) << "the field not read keeps its value";
    // A null file is rejected by both directions without touching the menu.
    EXPECT_FALSE(m_title->SaveState(nullptr));
    EXPECT_FALSE(m_title->LoadState(nullptr, *Game::GetInstance()));
}

TEST_F(TitleMenuTest, TheBestDistanceTextWaitsForAFirstBest)
{
    // With bestDistance at 0 no text is built, either by a direct call or by updates.
    m_title->UpdateBestString();
    EXPECT_EQ(m_title->GetBestText(), nullptr) << "no best yet";
    Updates(2);
    EXPECT_EQ(m_title->GetBestText(), nullptr);
    game_work.bestDistance = 1234;
    Updates(1);
    Ombrel::BakedStringBox* text = m_title->GetBestText();
    ASSERT_NE(text, nullptr) << "rebuilt every frame until a best exists";
    // The distance gets a thousands separator: 1234 becomes "1,234" under the "BEST" line.
    EXPECT_STREQ(text->m_text, "BEST\n1,234\xEE\x80\x85");
    // A three-stop vertical gradient whose outer stops are equal, all at alpha 160.
    const Colour gradient[3] = {Colour(112, 149, 186, 160), Colour(133, 162, 191, 160), Colour(112, 149, 186, 160)};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(text->m_colours[i] == gradient[i]) << i;
    // Once built, the text object is kept by pointer even when the best later changes, here to 5.
    game_work.bestDistance = 5;
    Updates(1);
    EXPECT_EQ(m_title->GetBestText(), text) << "kept once built";
}

TEST_F(TitleMenuTest, MonitorBrightnessFollowsTheSpriteFrame)
{
    // Only frames 1 to 4 set a brightness (35, 45, 60, 45). Any other frame, such as 0 or 5,
    // leaves the previous value in place.
    struct Case
    {
        u32 frame;
        u8 before, after;
    } const cases[] = {{1, 0, 35}, {2, 0, 45}, {3, 0, 60}, {4, 0, 45}, {0, 7, 7}, {5, 9, 9}};
    for (const Case& c : cases)
    {
        TitleMenu::PERK_MONITORS monitor;
        monitor.brightness = c.before;
        TitleMenu::ApplyMonitorBrightness(monitor, c.frame);
        EXPECT_EQ(monitor.brightness, c.after) << c.frame;
    }
    // IconAlpha adds 128 in eight bits: 35 gives 163, 127 gives 255, and 200 gives 328, which
    // wraps to 72.
    EXPECT_EQ(TitleMenu::IconAlpha(35), 163);
    EXPECT_EQ(TitleMenu::IconAlpha(127), 255);
    EXPECT_EQ(TitleMenu::IconAlpha(200), 72) << "wraps past 255";
}

TEST_F(TitleMenuTest, TheLostPosterFollowsTheCounter)
{
    // Both poster textures are registered up front so that LoadLostPoster can find whichever file
    // the counter picks.
    Ombrel::Texture2DPtr posters[2] = {
        SpriteTest::RegisterTexture("textures/levels/Title/Objects/LostPosterNew.tex", 32, 48),
        SpriteTest::RegisterTexture("textures/levels/Title/Objects/LostPosterOld.tex", 32, 48)};
    struct Case
    {
        u8 counter;
        const char* file;
    } const cases[] = {{0, ""},
                       {1, ""},
                       {2, "textures/levels/Title/Objects/LostPosterNew.tex"},
                       {3, "textures/levels/Title/Objects/LostPosterOld.tex"},
                       {4, "textures/levels/Title/Objects/LostPosterOld.tex"},
                       {5, ""}};
    for (const Case& c : cases)
    {
        // Counter 2 picks the new poster, 3 and 4 the old one. Counters 0, 1 and 5 give an empty
        // name, meaning no poster.
        EXPECT_STREQ(TitleMenu::LostPosterFile(c.counter), c.file) << int(c.counter);
        game_work.lostDogCounter = c.counter;
        m_title->LoadLostPoster();
        // A poster is loaded exactly when LostPosterFile returns a nonempty name.
        EXPECT_EQ(m_title->HasLostPoster(), c.file[0] != 0) << int(c.counter);
    }
}

TEST_F(TitleMenuTest, TheVorizuvStandComparesNamesExactly)
{
    EXPECT_STREQ(TitleMenu::VorizuvStandFile("VORIZUV_SHARK"), "textures/levels/Title/Objects/VorizuvStandShark.tex");
    EXPECT_STREQ(TitleMenu::VorizuvStandFile("VORIZUV_AFTERBURNER"),
                 "textures/levels/Title/Objects/VorizuvStandJetEngine.tex");
    // Matching is case-sensitive: a lowercase name, like any unknown one, falls back to the
    // default stand texture.
    EXPECT_STREQ(TitleMenu::VorizuvStandFile("vorizuv_shark"), "textures/levels/Title/Objects/VorizuvStand.tex");
    EXPECT_STREQ(TitleMenu::VorizuvStandFile("VORIZUV_DEFAULT"), "textures/levels/Title/Objects/VorizuvStand.tex");
}

TEST_F(TitleMenuTest, TheVorizuvStandsBoxIsHalfItsTextureWide)
{
    // Before any stand texture is loaded the box is zero in both axes.
    EXPECT_EQ(m_title->GetVorizuvScale(), _Vector2<float>(0.0f, 0.0f)) << "no stand texture yet";
    // The stand of the equipped vorizuv, the default one here.
    const Ombrel::Texture2DPtr stand =
        SpriteTest::RegisterTexture(TitleMenu::VorizuvStandFile("VORIZUV_DEFAULT"), 96, 128);
    m_title->LoadVorizuv();
    // The box is half the texture's width and its full height: a 96×128 texture gives 48×128.
    EXPECT_EQ(m_title->GetVorizuvScale(), _Vector2<float>(48.0f, 128.0f));
}

TEST_F(TitleMenuTest, TheAlarmRectangleIsTruncatedAndTouchingCounts)
{
    std::vector<u8> bytes(TitleMenu::SAVE_RECORD_SIZE, 0);
    // The alarm sits at a fixed offset (160, 64) from the room's position, so (10.7, −0.5) puts
    // its centre at (170.7, 63.5).
    PutFloat(bytes, 0, 10.7f);
    PutFloat(bytes, 4, -0.5f);
    ASSERT_TRUE(Load(bytes));
    // Centre (170.7, 63.5): left trunc(154.7), bottom trunc(79.5).
    const GameRect alarm = m_title->GetAlarmRect();
    // The 32-pixel box is truncated toward zero, not rounded: 170.7 − 16 = 154.7 gives left 154,
    // and right = 154 + 32 = 186.
    EXPECT_EQ(alarm.GetLeft(), 154);
    EXPECT_EQ(alarm.GetRight(), 186);
    // Y grows downward here: bottom = trunc(63.5 + 16) = 79 and top = 79 − 32 = 47.
    EXPECT_EQ(alarm.GetBottom(), 79);
    EXPECT_EQ(alarm.GetTop(), 47);
    // Intersection is inclusive: a rectangle whose edge value is exactly 186 meets the alarm's
    // right edge, while 187 misses.
    EXPECT_TRUE(alarm.Intersect(GameRect(50, 186, 60, 200))) << "an edge that touches counts";
    EXPECT_FALSE(alarm.Intersect(GameRect(50, 187, 60, 200)));
}

TEST_F(TitleMenuTest, TheLogoGrowsWithTheRoomsScrollOnANarrowScreenAndThePromptPulses)
{
    EXPECT_FLOAT_EQ(TitleMenu::TitleScale(0.0f), 1.0f);
    // On a 480-wide screen the scale is 1 + scroll/1800: 180 gives 1.1 and −90 gives 0.95.
    EXPECT_FLOAT_EQ(TitleMenu::TitleScale(180.0f), 1.1f);
    EXPECT_FLOAT_EQ(TitleMenu::TitleScale(-90.0f), 0.95f);
    // At a width of 512 the logo no longer grows with the scroll.
    game_work.screenSize.x = 512.0f;
    EXPECT_FLOAT_EQ(TitleMenu::TitleScale(180.0f), 1.0f);
    // The fixture does not restore the screen width, so the test puts back 480 itself.
    game_work.screenSize.x = 480.0f;

    // The prompt's alpha over one 60-frame pulse: 192 + 192 sin, clamped.
    m_title->Enter(*Game::GetInstance());
    // Sixty frames cover a whole pulse, so both clamps must be hit: 192 + 192 = 384 clamps to 255,
    // and 192 − 192 reaches 0.
    int highest = 0, lowest = 255;
    for (int frame = 0; frame < 60; ++frame)
    {
        Updates(1);
        highest = std::max<int>(highest, m_title->GetPromptAlpha());
        lowest = std::min<int>(lowest, m_title->GetPromptAlpha());
        // The angle is wrapped each frame and never passes 360.
        EXPECT_LE(m_title->GetPromptAngle(), 360.0f);
    }
    EXPECT_EQ(highest, 255);
    EXPECT_EQ(lowest, 0);
}

TEST_F(TitleMenuTest, TheLogoFadesInAfterHalfASecondAndItsGlowPulses)
{
    m_title->Enter(*Game::GetInstance());
    // Twenty-nine frames is just under half a second at 60 frames a second, so the logo must still
    // be fully transparent.
    Updates(29);
    EXPECT_EQ(m_title->GetTitleAlpha(), 0) << "hidden for the first half second";
    // After one second in total the fade-in is well under way, with alpha above 200.
    Updates(31);
    EXPECT_GT(m_title->GetTitleAlpha(), 200);
    Updates(60);
    int high = 0, low = 255;
    for (int frame = 0; frame < 150; ++frame)
    {
        Updates(1);
        // Two hundred seventy frames after Enter the bloom has reached state 2 and stays there
        // while the glow pulses, here between about 25 and 77.
        EXPECT_EQ(m_title->GetBloomState(), 2);
        high = std::max<int>(high, m_title->GetGlowAlpha());
        low = std::min<int>(low, m_title->GetGlowAlpha());
    }
    EXPECT_NEAR(high, 77, 1);
    EXPECT_NEAR(low, 25, 1);
}

TEST_F(TitleMenuTest, ATapLaunchesAndTheRunStartsOneSecondLater)
{
    m_title->Enter(*Game::GetInstance());
    // Two frames after Enter touches are accepted. The tap's own update then starts the launch.
    Updates(2);
    EXPECT_TRUE(m_title->IsTouchAllowed());
    Tap();
    ASSERT_TRUE(m_title->IsLaunching());
    // The count starts at 1 for the tap's update. The 100-frame cap ends the loop if the launch
    // never finishes.
    int frames = 1;
    while (m_title->IsLaunching() && frames < 100)
    {
        Updates(1);
        ++frames;
    }
    // About 61 frames at 60 frames a second is the one-second launch, which ends with the timer at
    // 1.0.
    EXPECT_NEAR(frames, 61, 1) << "one second of launch time";
    EXPECT_FALSE(m_title->IsFocus());
    EXPECT_TRUE(m_title->IsWallBroken());
    EXPECT_TRUE(m_title->IsAlarmRinging());
    EXPECT_EQ(m_title->GetLaunchTimer(), 1.0f);
    // After the launch the logo has left the screen at y = 272, its texture is released and the
    // touch sign is parked off screen at (−480, −320).
    EXPECT_EQ(m_title->GetTitleY(), 272.0f) << "flown off";
    EXPECT_FLOAT_EQ(m_title->GetMusicDelay(), 1.8f);
    EXPECT_FALSE(m_title->HasTitleTexture());
    EXPECT_EQ(m_title->GetTouchSignPos(), _Vector2<float>(-480.0f, -320.0f)) << "the sign leaves with the wall";
}

TEST_F(TitleMenuTest, ARetryStartsAfterAQuarterSecondWithoutTheLogo)
{
    m_title->Retry(*Game::GetInstance());
    EXPECT_TRUE(m_title->IsLaunching());
    EXPECT_EQ(m_title->GetTitleY(), 272.0f);
    // A retry starts the launch timer at 0.75 with the logo already off screen, so only about 15
    // frames (a quarter second) remain before the run.
    EXPECT_EQ(m_title->GetLaunchTimer(), 0.75f);
    int frames = 0;
    while (m_title->IsLaunching() && frames < 100)
    {
        Updates(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 15, 1);
    EXPECT_TRUE(m_title->IsWallBroken());
}

TEST_F(TitleMenuTest, NoTouchLaunchesBeforeTheFadeDelayHasRunOut)
{
    // Updating the fade by 10 seconds finishes a one-second fade to black, leaving it fully
    // visible as Enter runs.
    game_work.fades.FadeToBlack(1.0f);
    game_work.fades.Update(10.0f);
    ASSERT_TRUE(game_work.fades.IsFadeVisible());
    m_title->Enter(*Game::GetInstance());
    // Entering during a visible fade sets a quarter-second delay, and a tap made within it is
    // ignored.
    EXPECT_FLOAT_EQ(m_title->GetFadeDelay(), 0.25f);
    Tap();
    EXPECT_FALSE(m_title->IsLaunching());
    // Sixteen frames passes the 15-frame (0.25 s) delay, so the next tap launches.
    Updates(16);
    Tap();
    EXPECT_TRUE(m_title->IsLaunching());
    // The fade state is global and the fixture does not restore it, so it is reset here.
    game_work.fades = FadeManager();
}

TEST_F(TitleMenuTest, AStartInTheTeleporterKeepsTheWallAndTheSignAndMakesNoDebris)
{
    EnsureSupportActors();
    VehicleInfo teleporter;
    std::strcpy(teleporter.vehicleName, "Teleporter");
    teleporter.nameHash = StringHash("Teleporter");
    for (bool riding : {false, true})
    {
        SCOPED_TRACE(riding ? "in the teleporter" : "on foot");
        ActorManager::Instance()->Clear();
        // A fresh player for each pass. When riding, the teleporter it is given is deleted by the
        // player.
        TitlePlayer player;
        if (riding)
            player.m_vehicle = new VehicleTeleporter(&teleporter);
        game_work.pPlayer = &player;
        m_title->Retry(*Game::GetInstance());
        // The sign's position is taken after the first update, so the riding case can check that
        // it never moves afterwards.
        Updates(1);
        const _Vector2<float> sign = m_title->GetTouchSignPos();
        int frames = 0;
        while (m_title->IsLaunching() && frames < 100)
        {
            Updates(1);
            ++frames;
        }
        ASSERT_FALSE(m_title->IsLaunching());
        EXPECT_EQ(player.State(), Player::STATE_INTRO) << "the intro starts either way";
        EXPECT_TRUE(m_title->IsAlarmRinging());
        // Riding the teleporter leaves the wall standing, spawns no debris and leaves the sign in
        // place. On foot the wall breaks, one debris actor appears and the sign goes off screen.
        EXPECT_EQ(m_title->IsWallBroken(), !riding);
        EXPECT_EQ(ActorManager::Instance()->Count(19), riding ? 0 : 1) << "wall debris";
        if (riding)
            EXPECT_EQ(m_title->GetTouchSignPos(), sign) << "the sign stays where it was";
        else
            EXPECT_EQ(m_title->GetTouchSignPos(), _Vector2<float>(-480.0f, -320.0f));
        ActorManager::Instance()->Clear();
        game_work.pPlayer = nullptr;
    }
}

TEST_F(TitleMenuTest, TheAlarmCountsOncePerVisit)
{
    EnsureSupportActors();
    ActorManager::Instance()->Clear();
    ActiveMission mission(OBJECTIVE_TOUCH_ALARM);
    Player player;
    game_work.pPlayer = &player;
    const _Vector2<float> atAlarm(160.0f, 64.0f), away(-200.0f, -120.0f);
    const s32 touchedBefore = game_work.alarmsTouched;
    // The global count is set to a known 3 and restored at the end, so each visit must add exactly
    // one.
    game_work.alarmsTouched = 3;
    for (int visit = 1; visit <= 2; ++visit)
    {
        SCOPED_TRACE(visit);
        player.SetPosition(away);
        // Each Enter starts a new visit, which is why the second visit counts again after the
        // first was already counted.
        m_title->Enter(*Game::GetInstance());
        Updates(1);
        // Once the room has lost focus, the alarm is still checked against the player while it
        // stays on screen.
        m_title->Close(); // the run has taken the focus; the room is still on screen
        Updates(2);
        EXPECT_EQ(game_work.alarmsTouched, 3 + visit - 1) << "not touched yet";
        // Three separate entries into the alarm's box within one visit must not add more than one
        // touch.
        for (int pass = 0; pass < 3; ++pass)
        {
            player.SetPosition(atAlarm);
            Updates(2);
            player.SetPosition(away);
            Updates(2);
        }
        EXPECT_EQ(game_work.alarmsTouched, 3 + visit) << "touched three times, counted once";
        EXPECT_TRUE(m_title->IsAlarmTouched());
        // Each counted touch also spawns one marker actor, so the total grows by one per visit.
        EXPECT_EQ(ActorManager::Instance()->Count(22), visit) << "one marker per visit";
    }
    ActorManager::Instance()->Clear();
    game_work.pPlayer = nullptr;
    game_work.alarmsTouched = touchedBefore;
}

TEST_F(TitleMenuTest, NoLostPosterWhileTheRobotDogIsAlong)
{
    const Ombrel::Texture2DPtr posters[2] = {
        SpriteTest::RegisterTexture("textures/levels/Title/Objects/LostPosterNew.tex", 32, 48),
        SpriteTest::RegisterTexture("textures/levels/Title/Objects/LostPosterOld.tex", 32, 48)};
    TitlePlayer player;
    RobotDog dog;
    game_work.pPlayer = &player;
    // Counters 2 to 4 are exactly those for which LostPosterFile names a poster, so the first
    // Enter must show one.
    for (u8 counter : {2, 3, 4})
    {
        SCOPED_TRACE(int(counter));
        game_work.lostDogCounter = counter;
        player.m_petDog = nullptr;
        m_title->Enter(*Game::GetInstance());
        EXPECT_TRUE(m_title->HasLostPoster()) << "without the dog";
        // With a pet dog set, both Enter and Retry drop the poster, whatever the counter says.
        player.m_petDog = &dog;
        m_title->Enter(*Game::GetInstance());
        EXPECT_FALSE(m_title->HasLostPoster());
        m_title->Retry(*Game::GetInstance());
        EXPECT_FALSE(m_title->HasLostPoster());
    }
    player.m_petDog = nullptr;
    game_work.pPlayer = nullptr;
}
