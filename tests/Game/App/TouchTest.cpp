/*
 * Checks touch slots, the fire and pause logic built on them, and touch mapping loading.
 * TouchSlots fixes a 480 x 320 logical screen, saves the display window rectangle and puts it back
 * afterwards. It also runs three empty updates on every shared `game_work.touch` slot, so one
 * test's contact never reaches the next. TouchMapping works in a per-process scratch folder. It
 * registers only a direct file system rooted at its "base" folder, reads the mapping onto a device
 * of its own, and then restores the working directory.
 */
#include "Game/App/Touch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/HUD/Button.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Input/InputManager.h"

namespace
{
    // Deriving from the BlackBerry display manager is what lets the test name its protected window
    // rectangle.
    struct WindowAccess : Ombrel::DisplayManager_BlackBerry
    {
        // A pointer to a protected member can be formed through the derived class, then applied to
        // any DisplayManager reference, here the singleton.
        static Ombrel::OmbrelRectangleT<long>& Rect(Ombrel::DisplayManager& d) { return d.*(&WindowAccess::m_windowRect); }
    };

    // Only the axis number and absolute position are set; every other field keeps its default.
    InputEvent AxisEvent(u16 axis, float position)
    {
        InputEvent e;
        e.axis.axis = axis;
        e.axis.absolutePos = position;
        return e;
    }

    // One frame of a slot: contact (through the down callback) or none, then the update.
    std::string Frame(Touch& t, bool contact)
    {
        // The down callback comes before Update, as it would within a frame, so Update sees
        // contact in the frame it is made.
        if (contact)
            t._Down(nullptr);
        t.Update();
        std::string s;
        // Three characters per frame: pressed, down, released, with '-' for a flag that is off.
        s += t.IsPressed() ? 'P' : '-';
        s += t.IsDown() ? 'D' : '-';
        s += t.IsReleased() ? 'R' : '-';
        return s;
    }

    class TouchSlots : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The scaling test depends on this size: window coordinates are mapped onto 480 x 320.
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            m_window = WindowAccess::Rect(Ombrel::DisplayManager::GetInstance());
        }
        void TearDown() override
        {
            WindowAccess::Rect(Ombrel::DisplayManager::GetInstance()) = m_window;
            // Three frames without contact take a slot from held back to idle: down, then
            // released, then nothing (see the "x..." case).
            for (Touch& t : game_work.touch)
            {
                t.Update();
                t.Update();
                t.Update();
            }
            // The fire test points this at a local Button, which is gone once that test ends.
            game_work.pPauseButton = nullptr;
        }
        Ombrel::OmbrelRectangleT<long> m_window;
    };
}

TEST_F(TouchSlots, FlagsFollowTheContactHistory)
{
    struct Case
    {
        const char* contact;  // one character per frame: x = contact
        const char* expected; // P pressed, D down, R released per frame
    } cases[] = {
        // One frame of contact: down one frame longer, released the frame after that.
        {"x...", "PD- -D- --R ---"},
        // Held: pressed once, down throughout and one frame after, released once.
        {"xxxx...", "PD- -D- -D- -D- -D- --R ---"},
        // Lifted for one frame: still down, no release, pressed again when contact resumes.
        {"xx.xx...", "PD- -D- -D- PD- -D- -D- --R ---"},
        {"....", "--- --- --- ---"},
    };
    for (const Case& c : cases)
    {
        Touch t;
        std::string got;
        for (const char* p = c.contact; *p; ++p)
        {
            // Frames are joined with single spaces to match the expected strings.
            if (!got.empty())
                got += ' ';
            got += Frame(t, *p == 'x');
        }
        EXPECT_EQ(got, c.expected) << c.contact;
    }
}

TEST_F(TouchSlots, ClearKeepsTheHistory)
{
    Touch t;
    InputEvent none = AxisEvent(0, 5.0f);
    // A move is given before contact, so a pending position exists for the frame after Clear.
    t._Moved(&none);
    Frame(t, true);
    Frame(t, true);
    // Clear drops the down flag and the position (-1, -1) but keeps the contact history, so
    // contact on the next frame counts as continued, not new.
    t.Clear();
    EXPECT_FALSE(t.IsDown());
    EXPECT_EQ(t.GetPosition().x, -1.0f);
    EXPECT_EQ(t.GetPosition().y, -1.0f);
    // Still touching: down again, not pressed, at the pending position.
    EXPECT_EQ(Frame(t, true), "-D-");
    EXPECT_EQ(t.GetPosition().x, t.GetPendingPosition().x);
}

TEST_F(TouchSlots, MovesAreScaledFromTheWindowToTheLogicalScreen)
{
    // The window is twice the logical screen each way, so every move is halved.
    WindowAccess::Rect(Ombrel::DisplayManager::GetInstance()).Set(0, 0, 960, 640);
    Touch slot0, slot1;
    slot0.Init(0);
    slot1.Init(1);
    // Slot 0 takes axes 153 and 169; slot 2, further down, takes 155 and 171.
    EXPECT_EQ(slot0.GetXAxis(), 153);
    EXPECT_EQ(slot0.GetYAxis(), 169);

    InputEvent x = AxisEvent(153, 512.0f);
    InputEvent y = AxisEvent(169, 320.0f);
    slot0._Moved(&x);
    slot0._Moved(&y);
    // Slot 1 gets slot 0's x-axis event and must ignore it.
    slot1._Moved(&x);
    // 512 on a 960-wide window maps to 512 * 480 / 960 = 256; 320 on a 640-high one maps to 320 *
    // 320 / 640 = 160.
    EXPECT_FLOAT_EQ(slot0.GetPendingPosition().x, 256.0f);
    EXPECT_FLOAT_EQ(slot0.GetPendingPosition().y, 160.0f);
    // Another slot's axis leaves a slot unchanged.
    EXPECT_EQ(slot1.GetPendingPosition().x, -1.0f);
    EXPECT_EQ(slot1.GetPendingPosition().y, -1.0f);

    // The pending position becomes the reported position only on a frame with contact.
    Frame(slot0, true);
    EXPECT_FLOAT_EQ(slot0.GetPosition().x, 256.0f);
    EXPECT_FLOAT_EQ(slot0.GetPosition().y, 160.0f);

    // A window without area would divide by zero: the move is not taken.
    WindowAccess::Rect(Ombrel::DisplayManager::GetInstance()).Set(0, 0, 0, 0);
    InputEvent far = AxisEvent(153, 900.0f);
    // With a zero-size window the pending x stays at 256 from the earlier move.
    slot0._Moved(&far);
    EXPECT_FLOAT_EQ(slot0.GetPendingPosition().x, 256.0f);
}

TEST_F(TouchSlots, InitRegistersOnceWithTheSlotsAxes)
{
    // Passing -1 to the constructor sets the slot up at once, on axes 116 and 117.
    Touch single(-1);
    EXPECT_TRUE(single.IsInitialised());
    EXPECT_EQ(single.GetXAxis(), 116);
    EXPECT_EQ(single.GetYAxis(), 117);

    Touch t;
    EXPECT_FALSE(t.IsInitialised());
    t.Init(2);
    EXPECT_EQ(t.GetXAxis(), 155);
    EXPECT_EQ(t.GetYAxis(), 171);
    // A second Init is ignored: the axes stay those of slot 2.
    t.Init(0);
    EXPECT_EQ(t.GetXAxis(), 155);

    game_work.backRequested = false;
    t._RegressMenu(nullptr);
    EXPECT_TRUE(game_work.backRequested);
    // backRequested is shared game state, so it is cleared again for later tests.
    game_work.backRequested = false;
}

TEST_F(TouchSlots, FireIgnoresThePauseButton)
{
    Input input;
    // The same object is handed over as the Game reference these Input queries take.
    Game& game = *reinterpret_cast<Game*>(&input);
    // Slot 0 of `game_work.touch` is the slot the Input queries are expected to read.
    Touch& t = game_work.touch[0];
    InputEvent x = AxisEvent(t.GetXAxis(), 100.0f);
    InputEvent y = AxisEvent(t.GetYAxis(), 100.0f);
    t.Init(0);
    // Init picks the slot's axes, so the events are given those axes after it.
    x.axis.axis = t.GetXAxis();
    y.axis.axis = t.GetYAxis();
    t._Moved(&x);
    t._Moved(&y);
    // One frame of contact at (100, 100): pressed and down, not released.
    t._Down(nullptr);
    t.Update();
    EXPECT_TRUE(input.IsFirePressed(game));
    EXPECT_TRUE(input.IsFireHeld(game));
    EXPECT_FALSE(input.IsFireReleased(game));
    EXPECT_FALSE(input.PausedPressed());

    // A touch that starts on the pause button does not fire, but still counts as held.
    Button pause;
    // The button's rectangle encloses the touch point at (100, 100).
    pause.GetRect()->Set(90, 90, 110, 110);
    game_work.pPauseButton = &pause;
    // Pause is down only while the button is selected.
    EXPECT_FALSE(input.IsPauseDown());
    EXPECT_FALSE(input.IsFirePressed(game));
    EXPECT_TRUE(input.IsFireHeld(game));

    // While the button is selected nothing fires.
    pause.SetSelected(true);
    EXPECT_TRUE(input.IsPauseDown());
    EXPECT_FALSE(input.IsFireHeld(game));
    game_work.pPauseButton = nullptr;

    // The first frame without contact still reports down; the second reports the release.
    t.Update();
    t.Update();
    EXPECT_TRUE(input.IsFireReleased(game));
}

namespace
{
    // The device does nothing itself; it only collects the mappers that loading gives it.
    class TouchMappingDevice : public Ombrel::InputDevice
    {
    public:
        void Init() override {}
        void Update(float) override {}
        Ombrel::InputDeviceTypes GetDeviceType() override { return Ombrel::INPUTDEVICE_UNKNOWN; }
    };

    // The mappers of a device as (name, pattern, key) lines, in order.
    std::string TouchMappingLines(Ombrel::InputDevice& device)
    {
        std::string lines;
        // Each line also carries the mapper's parent hash as a fourth field.
        for (Ombrel::InputActionMapper* m : device.GetActions())
            lines += std::to_string(m->GetHash()) + " " + std::to_string(m->GetPattern().eventType) + " " +
                     std::to_string(m->GetPattern().button.key) + " " + std::to_string(m->GetParentHash()) + "\n";
        return lines;
    }

    // The game's input mapping read from files under a scratch "base" root, on a device
    // of its own; the file manager and the input manager are left empty afterwards.
    class TouchMapping : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The directory is saved here and restored in TearDown.
            ASSERT_NE(getcwd(m_previous, sizeof m_previous), nullptr);
            // The process id keeps scratch folders of runs going at once apart.
            m_folder = std::string(OMBREL_BINARY_DIR) + "/scratch_touch_mapping_" + std::to_string(getpid());
            ASSERT_EQ(std::system(("mkdir -p '" + m_folder + "/base/xml'").c_str()), 0);
            // The relative "base" root given next resolves inside the scratch folder.
            ASSERT_EQ(chdir(m_folder.c_str()), 0);
            // Clearing other systems leaves the scratch root as the only place the mapping can
            // come from.
            FileManager::GetInstance().ClearSystems();
            Ombrel::FileSystem_Direct* base = new Ombrel::FileSystem_Direct();
            base->Initialise("base", true);
            FileManager::GetInstance().AddSystem(base, StringHash("base"), 3);
            m_device = new TouchMappingDevice();
            Ombrel::InputManager::GetInstance().AddDevice(m_device);
        }
        void TearDown() override
        {
            Ombrel::InputManager::GetInstance().Destroy();
            FileManager::GetInstance().ClearSystems();
            // The test leaves the scratch folder before deleting it.
            ASSERT_EQ(chdir(m_previous), 0);
            std::system(("rm -rf '" + m_folder + "'").c_str());
        }
        void WriteMapping(const std::string& bytes)
        {
            // Binary mode writes the bytes unchanged, including zero bytes.
            std::ofstream(m_folder + "/base/xml/input.txt", std::ios::binary) << bytes;
        }
        // LoadInputMapping's mappers and what it printed.
        std::string Load(std::string& printed)
        {
            // Both streams are captured, and the stdout text comes before the stderr text in
            // `printed`.
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            LoadInputMapping();
            printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
            const std::string lines = TouchMappingLines(*m_device);
            // Clearing the mappers after reading them means each Load reports only its own.
            Ombrel::InputManager::GetInstance().ClearActions(0);
            return lines;
        }

        char m_previous[4096];
        std::string m_folder;
        TouchMappingDevice* m_device = nullptr;
    };
}

// A missing, empty or damaged mapping file leaves touch on the built-in mapping, which is
// the shipped file's.
TEST_F(TouchMapping, FallsBackToTheBuiltInMapping)
{
    std::ifstream shipped(std::string(OMBREL_SOURCE_DIR) + "/assets/xml/input.txt", std::ios::binary);
    const std::string shippedText((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    // The shipped file must exist and have content; the other cases are compared with it.
    ASSERT_FALSE(shippedText.empty());
    WriteMapping(shippedText);
    std::string printed;
    const std::string fromFile = Load(printed);
    EXPECT_EQ(printed, "game: input mapping loaded\n");
    // The shipped mapping yields 15 mappers.
    EXPECT_EQ(std::count(fromFile.begin(), fromFile.end(), '\n'), 15);

    std::string noise(512, '\0');
    // The byte pattern is computed, so every run feeds the same bytes.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    const struct
    {
        const char* what;
        const char* bytes;
        size_t length;
        const char* refusal;
    } cases[] = {
        {"missing", nullptr, 0, ""},
        {"empty", "", 0, "Input mapping xml/Input.txt is empty or damaged: refused\n"},
        {"damaged", noise.data(), noise.size(), "Input mapping xml/Input.txt is empty or damaged: refused\n"},
    };
    for (const auto& c : cases)
    {
        // The file is removed first, so the "missing" case, which writes nothing, finds no file.
        std::remove((m_folder + "/base/xml/input.txt").c_str());
        if (c.bytes)
            WriteMapping(std::string(c.bytes, c.length));
        // Every fallback must give exactly the mappers read from the shipped file.
        EXPECT_EQ(Load(printed), fromFile) << c.what;
        // Only the empty and damaged cases add a refusal line after the built-in notice.
        EXPECT_EQ(printed, std::string("game: input mapping built in\n") + c.refusal) << c.what;
    }
}
