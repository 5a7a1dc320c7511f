/*
 * Checks how InputManager turns action-mapping text into mappers on a device: each line names an
 * action, then keys or axes after ':' and event words after ';', and every mapper records the hash
 * of the file it came from, so ClearActions can drop one file's set. The fixture adds a device
 * that raises no events of its own and destroys the manager after each test. Further tests cover
 * callbacks registered by action name, the UI taking events first, loading the game's own mapping
 * file, refusing files that map nothing, and fuzzed text that the parser must survive.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Input/InputManager.h"
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/UserInterfaceManager.h"

using namespace Ombrel;

namespace
{
    // Raises no events by itself; tests drive it through ButtonPressed and AxisEvent and read the
    // mappers it holds.
    class NullDevice : public InputDevice
    {
    public:
        void Init() override {}
        void Update(float) override {}
        InputDeviceTypes GetDeviceType() override { return INPUTDEVICE_UNKNOWN; }
    };

    class InputMapping : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_device = new NullDevice();
            InputManager::GetInstance().AddDevice(m_device);
        }
        // Destroying the manager singleton after each test means the next test starts from a fresh
        // manager.
        void TearDown() override { InputManager::GetInstance().Destroy(); }

        const std::vector<InputActionMapper*>& Parse(const std::string& text)
        {
            // Every parse uses 77 as the file hash, which each mapper built must then report as
            // its parent hash.
            InputManager::GetInstance().ParseConfig(text.data(), static_cast<u32>(text.size()), 77);
            return m_device->GetActions();
        }

        NullDevice* m_device = nullptr;
    };

    // One mapping line, the number of mappers it should build, and the event flags and the key or
    // axis each mapper must match.
    struct LineCase
    {
        const char* text;
        size_t mappers;
        u32 eventType;
        u32 key;
    };

    class MappingLines : public InputMapping, public ::testing::WithParamInterface<LineCase>
    {
    };
}

TEST_P(MappingLines, BuildPatterns)
{
    const LineCase& c = GetParam();
    const auto& actions = Parse(c.text);
    // ASSERT stops the case on a wrong count, so the loop below never checks the wrong list.
    ASSERT_EQ(actions.size(), c.mappers);
    for (InputActionMapper* m : actions)
    {
        EXPECT_EQ(m->GetPattern().eventType, c.eventType);
        // Button patterns carry a key and axis patterns an axis; the BUTTON flag decides which one
        // to compare.
        if (c.eventType & INPUT_EVENT_BUTTON)
            EXPECT_EQ(m->GetPattern().button.key, c.key);
        else
            EXPECT_EQ(m->GetPattern().axis.axis, c.key);
        EXPECT_EQ(m->GetParentHash(), 77u);
    }
}

// 0x10001 is PRESSED with BUTTON and 0x20022 is DOWN, MOVED and AXIS, as the text test below
// shows; Touch1 maps to key 137 and Touch2 to 138. Spaces, tabs and letter case inside tokens are
// ignored, as are a CR before the newline and a missing final newline; an unknown key builds
// nothing; an unknown event word is dropped; and, per the last two cases, some bad bytes inside a
// word are skipped while others spoil it.
INSTANTIATE_TEST_SUITE_P(
    InputManager, MappingLines,
    ::testing::Values(LineCase{"Jump: Touch1; pressed\n", 1, 0x10001, 137},
                      LineCase{"Drag: Touch1; down, move\n", 1, 0x20022, 137},
                      // ';' assigns: only the key written last counts.
                      LineCase{"Fire: Touch1, Touch2; pressed\n", 1, 0x10001, 138},
                      // An empty line repeats the line before it.
                      LineCase{"Jump: Touch1; pressed\n\n", 2, 0x10001, 137},
                      LineCase{"\nJump: Touch1; pressed\n", 1, 0x10001, 137},
                      LineCase{"Jump: Touch1; pressed\r\n", 1, 0x10001, 137},
                      LineCase{"Jump: Tou ch\t1; PRESSED\n", 1, 0x10001, 137},
                      LineCase{"Jump: Touch99; pressed\n", 0, 0, 0},
                      LineCase{"Jump: Touch1; pressed, hopping\n", 1, 0x10001, 137},
                      LineCase{"Jump: Touch1; pressed", 1, 0x10001, 137},
                      LineCase{"Jump: Touch1; press\xF0\xB5\xFF" "ed\n", 1, 0x10001, 137},
                      LineCase{"Jump: Touch1; pr\xA9" "essed\n", 0, 0, 0}));

TEST_F(InputMapping, TokenLongerThanTheBufferIsCut)
{
    // A 5000-character event word overflows the token buffer, and the cut word matches no event,
    // so nothing is built.
    std::string line = "Jump: Touch1; " + std::string(5000, 'p') + "\n";
    EXPECT_TRUE(Parse(line).empty());
    std::string name(1000, 'n');
    EXPECT_EQ(Parse(name + ": Touch1; pressed\n").size(), 1u);
    // The long name is cut rather than refused: the mapper's hash equals the name hashed with 254
    // as the second argument.
    EXPECT_EQ(m_device->GetActions()[0]->GetHash(), StringHash(name.c_str(), 254));
}

TEST_F(InputMapping, MatchingAndCallbacksByName)
{
    Parse("Tap: Touch1; pressed\nMouseMove: MouseAxisX; move\nSlide: TouchAxisX1; move\n");
    int taps = 0, moves = 0, slides = 0;
    // A local functor: Hit increments the counter it points to and returns true, and it is bound
    // to InputCallback as object and member.
    struct Counter
    {
        int* count;
        bool Hit(InputEvent*)
        {
            ++*count;
            return true;
        }
    } tap{&taps}, move{&moves}, slide{&slides};
    InputManager& input = InputManager::GetInstance();
    // The file says "Tap" but the callback is registered as "tap"; taps still reaches 1, so the
    // name match ignores that difference.
    input.RegisterInputCallback(StringHash("tap"), InputCallback(&tap, &Counter::Hit));
    input.RegisterInputCallback(StringHash("MouseMove"), InputCallback(&move, &Counter::Hit));
    input.RegisterInputCallback(StringHash("Slide"), InputCallback(&slide, &Counter::Hit));
    // A callback for a name that no mapper has is accepted and never called, because it shares the
    // tap counter, which would otherwise climb.
    input.RegisterInputCallback(StringHash("NoSuchAction"), InputCallback(&tap, &Counter::Hit));

    // Of these three events only PRESSED on Touch1 matches: DOWN is a different flag, and Touch1 +
    // 1 is another key.
    m_device->ButtonPressed(TK_Touch1, INPUT_EVENT_PRESSED, 1.0f, 0, 0);
    m_device->ButtonPressed(TK_Touch1, INPUT_EVENT_DOWN, 1.0f, 0, 0);
    m_device->ButtonPressed(TK_Touch1 + 1, INPUT_EVENT_PRESSED, 1.0f, 0, 0);
    EXPECT_EQ(taps, 1);
    // A mouse-axis pattern matches on any shared bit: MouseAxisY too.
    m_device->AxisEvent(MK_AxisY, INPUT_EVENT_MOVED, 5.0f, 0.0f, 0, 0);
    EXPECT_EQ(moves, 1);
    // A touch-axis pattern matches only its own axis.
    m_device->AxisEvent(TK_yAxis1, INPUT_EVENT_MOVED, 5.0f, 0.0f, 0, 0);
    EXPECT_EQ(slides, 0);
    m_device->AxisEvent(TK_xAxis1, INPUT_EVENT_MOVED, 5.0f, 0.0f, 0, 0);
    EXPECT_EQ(slides, 1);

    // The UI is asked first; when it takes the event no mapper sees it. A component of a
    // test screen that holds the input makes the UI take every event.
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    // The UI manager is shared by every test, so its previous root is kept and restored at the
    // end.
    Component* previousRoot = ui->GetRoot();
    Component root;
    Component* screen = new Component();
    root.AttachChild(screen, -1);
    ui->SetRoot(&root);
    // While the screen holds input the press never reaches the mapper and taps stays 1; once the
    // hold is cleared, the next press gets through.
    ui->SetComponentHoldingInput(screen);
    m_device->ButtonPressed(TK_Touch1, INPUT_EVENT_PRESSED, 1.0f, 0, 0);
    EXPECT_EQ(taps, 1);
    ui->SetComponentHoldingInput(nullptr);
    m_device->ButtonPressed(TK_Touch1, INPUT_EVENT_PRESSED, 1.0f, 0, 0);
    EXPECT_EQ(taps, 2);
    // The root is restored before the local root goes out of scope.
    ui->SetRoot(previousRoot);
}

TEST_F(InputMapping, ClearActionsRemovesOneFilesMappers)
{
    InputManager& input = InputManager::GetInstance();
    // Two files are parsed under hashes 1 and 2; 19 is the length of each line including its
    // newline.
    input.ParseConfig("A: Touch1; pressed\n", 19, 1);
    input.ParseConfig("B: Touch2; pressed\n", 19, 2);
    ASSERT_EQ(m_device->GetActions().size(), 2u);
    // Only the mappers whose parent hash is 1 are removed.
    input.ClearActions(1);
    ASSERT_EQ(m_device->GetActions().size(), 1u);
    EXPECT_EQ(m_device->GetActions()[0]->GetParentHash(), 2u);
}

TEST(InputEventText, FlagsAreNamed)
{
    // 65537 is 0x10001; flag names follow the value, listed from the low bits up.
    EXPECT_STREQ(EventType_ToString(0x10001).c_str(), "{ value=65537, PRESSED, BUTTON }");
    EXPECT_STREQ(EventType_ToString(0x20022).c_str(), "{ value=131106, DOWN, MOVED, AXIS }");
    InputEvent e;
    e.eventType = 0x10001;
    e.timeStamp = 7;
    EXPECT_STREQ(e.ToString().c_str(), "InputEvent\n{\n  eventType = { value=65537, PRESSED, BUTTON };\n  timeStamp = 7d;\n}");
}

TEST_F(InputMapping, TheGamesMappingFileDefinesEveryAction)
{
    // Roots are relative to the working directory, as on the device.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // Moving the working directory to OMBREL_SOURCE_DIR makes "assets" below resolve under it; the
    // previous directory is restored at the end.
    ASSERT_EQ(chdir(OMBREL_SOURCE_DIR), 0);
    FileManager::GetInstance().ClearSystems();
    FileSystem_Direct* base = new FileSystem_Direct();
    base->Initialise("assets", true);
    FileManager::GetInstance().AddSystem(base, StringHash("base"), 3);
    InputManager& input = InputManager::GetInstance();
    // A missing file returns false and builds no mappers.
    EXPECT_FALSE(input.LoadConfigFile("xml/NoSuchFile.txt"));
    EXPECT_TRUE(m_device->GetActions().empty());
    ASSERT_TRUE(input.LoadConfigFile("xml/Input.txt"));
    // Fifteen names: three single ones, plus TouchDown_, TouchMove_X and TouchMove_Y for each of 0
    // to 3.
    std::vector<std::string> names = {"OneTouchPressed", "OneTouchMove", "RegressMenu"};
    for (int i = 0; i < 4; ++i)
    {
        names.push_back("TouchDown_" + std::to_string(i));
        names.push_back("TouchMove_X" + std::to_string(i));
        names.push_back("TouchMove_Y" + std::to_string(i));
    }
    for (const std::string& name : names)
    {
        int found = 0;
        for (InputActionMapper* m : m_device->GetActions())
            if (m->GetHash() == StringHash(name.c_str()))
                ++found;
        EXPECT_EQ(found, 1) << name;
    }
    // Each name found exactly once, and a total of 15, together mean the file defines nothing
    // else.
    EXPECT_EQ(m_device->GetActions().size(), names.size());
    FileManager::GetInstance().ClearSystems();
    ASSERT_EQ(chdir(previous), 0);
}

TEST_F(InputMapping, FilesThatMapNothingAreRefusedWithALine)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // A scratch folder under OMBREL_BINARY_DIR, named with the process id so that separate runs
    // use separate folders.
    const std::string folder = std::string(OMBREL_BINARY_DIR) + "/scratch_input_mapping_" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p '" + folder + "/base/xml'").c_str()), 0);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    FileManager::GetInstance().ClearSystems();
    FileSystem_Direct* base = new FileSystem_Direct();
    base->Initialise("base", true);
    FileManager::GetInstance().AddSystem(base, StringHash("base"), 3);

    // The fixed seed makes the 700 noise bytes the same on every run.
    std::mt19937 random(19);
    std::string noise(700, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const struct
    {
        const char* name;
        std::string text;
        size_t mappers;
    } cases[] = {
        {"empty", "", 0},
        {"blank", "\n \r\n\t\n", 0},
        {"noise", noise, 0},
        {"unknown words only", "Jump: Finger1; tapped\nRun: Touch1; sprinting\n", 0},
        {"one good line among damage", "\x01\xFE garbage:\x7F;;,,\nJump: Touch1; pressed\n\xC3\x28 more", 1},
    };
    InputManager& input = InputManager::GetInstance();
    for (const auto& c : cases)
    {
        const std::string name = std::string("xml/") + c.name + ".txt";
        FILE* f = std::fopen(("base/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.text.data(), 1, c.text.size(), f);
        std::fclose(f);
        // Stderr is captured around the load so the refusal line can be compared exactly.
        testing::internal::CaptureStderr();
        const bool loaded = input.LoadConfigFile(name.c_str());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.mappers != 0) << c.name;
        EXPECT_EQ(m_device->GetActions().size(), c.mappers) << c.name;
        // A file that builds no mapper is refused with one line naming it, and a file with one
        // good line loads without any output.
        EXPECT_EQ(err, c.mappers != 0 ? "" : "Input mapping " + name + " is empty or damaged: refused\n") << c.name;
        input.ClearActions(0);
    }
    const char* repeated = "A: Touch1; pressed\nB: Touch2; pressed\n\n";
    // ParseConfig returns the number of mappers built: two lines, plus the blank line that repeats
    // B, makes 3.
    EXPECT_EQ(input.ParseConfig(repeated, static_cast<u32>(std::strlen(repeated)), 3), 3u);

    FileManager::GetInstance().ClearSystems();
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
}

TEST_F(InputMapping, FuzzedMappingFilesNeverBreakTheParser)
{
    // The seed holds valid lines, a line with no ';' and a last line with no newline; each run
    // applies 1 to 20 random edits to it.
    const std::string seed = "OneTouchPressed: MouseButton1; pressed, down\nTouchMove_X0: TouchAxisX1; move\n"
                             "K: Touch1, Touch2, AccelAxisZ\nRegressMenu: Touch16; released";
    const char specials[] = {':', ';', ',', '\n', '\r', ' ', '\t', '\0', '\xFF', 'a'};
    for (u32 run = 0; run < 300; ++run)
    {
        // Seeding with the run number makes each of the 300 texts repeatable.
        std::mt19937 random(run);
        std::string text = seed;
        int edits = 1 + static_cast<int>(random() % 20);
        for (int e = 0; e < edits; ++e)
        {
            // at may equal the size, which appends at the end; erase and overwrite skip that
            // position.
            size_t at = random() % (text.size() + 1);
            switch (random() % 4)
            {
            case 0: text.insert(at, 1, specials[random() % sizeof specials]); break;
            case 1: if (at < text.size()) text.erase(at, 1); break;
            case 2: if (at < text.size()) text[at] = static_cast<char>(random()); break;
            // Runs of up to 599 'x's push tokens past the parser's buffer.
            default: text.insert(at, std::string(random() % 600, 'x')); break;
            }
        }
        Parse(text);
        for (InputActionMapper* m : m_device->GetActions())
            EXPECT_NE(m->GetHash(), 0u);
        InputManager::GetInstance().ClearActions(0);
    }
}
