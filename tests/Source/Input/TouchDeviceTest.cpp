/*
 * Feeds platform touch reports into the Touch singleton and checks what InputDeviceBlackberryTouch
 * hands to the UI each frame: mouse X, Y and button events, then the same for touch slot 1. A
 * recorder listens for the UI's HandleInput messages, so every event the device posts is seen in
 * order. The fixture installs a root with an empty screen and restores the previous root
 * afterwards. Further tests check that several presses and releases within one frame are all
 * reported, and check Touch's own slot ids, positions and deltas.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Input/Blackberry/InputDeviceBlackberryTouch.h"
#include "Source/Input/Touch.h"
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/UserInterfaceManager.h"

using namespace Ombrel;

namespace
{
    // What the recorder keeps of one event: its flags, its key or axis, and the axis's absolute
    // position, which is 0 for buttons.
    struct Seen
    {
        u32 type;
        u32 key;
        float absolute;
    };

    // Watches every event the device hands to the UI, through the message the UI posts
    // for it; an empty test screen lets every event through.
    struct Recorder
    {
        std::vector<Seen> events;
        void Record(InputEvent* e)
        {
            bool button = (e->eventType & INPUT_EVENT_BUTTON) != 0;
            events.push_back({e->eventType, button ? e->button.key : e->axis.axis, button ? 0.0f : e->axis.absolutePos});
        }
        // OnMessage is static, so it reaches the fixture's recorder through this pointer, which
        // SetUp sets.
        static Recorder* s_current;
        static void OnMessage(const UIMessage& message, UIMessageResponse&, bool&)
        {
            // The cast to the HandleInput data type relies on the listener's filter, which admits
            // only UIMT_HandleInput messages.
            s_current->Record(static_cast<const UIMessageDataHandleInput*>(message.pMessageData)->inputEvent);
        }
    };
    Recorder* Recorder::s_current = nullptr;

    class TouchDevice : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
            m_previousRoot = ui->GetRoot();
            m_root.AttachChild(new Component(), -1);
            ui->SetRoot(&m_root);
            Recorder::s_current = &m_recorder;
            ui->AddMessageListener(&m_listener);
        }
        void TearDown() override
        {
            UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
            ui->RemoveMessageListener(&m_listener);
            ui->SetRoot(m_previousRoot);
        }

        std::vector<Seen> Frame()
        {
            m_recorder.events.clear();
            // One 16 ms frame: the record is cleared, the device posts its events, and what the UI
            // saw is returned.
            m_device.Update(0.016f);
            return m_recorder.events;
        }

        Recorder m_recorder;
        InputDeviceBlackberryTouch m_device;
        Component m_root;
        Component* m_previousRoot = nullptr;
        UIMessageListener m_listener{"touch device test", &Recorder::OnMessage,
                                     UIMessageFilter(UIMF_All, UIMT_HandleInput)};
    };

    void ExpectEvent(const Seen& s, u32 type, u32 key, float absolute = 0.0f)
    {
        EXPECT_EQ(s.type, type);
        EXPECT_EQ(s.key, key);
        EXPECT_EQ(s.absolute, absolute);
    }
}

TEST_F(TouchDevice, PressHoldAndReleaseGiveTheMouseAndSlotEvents)
{
    Touch& touch = Touch::GetInstance();
    // Positions 100.7 and 50.2 come out as 100 and 50, so the device reports whole numbers.
    touch.__UpdateInternal(1, true, 100.7f, 50.2f, 0.0f);
    std::vector<Seen> press = Frame();
    // The press frame has seven events: mouse X, mouse Y, mouse PRESSED, touch X, touch Y, Touch1
    // PRESSED, and a Touch1 DOWN (0x10002) that the mouse button does not get.
    ASSERT_EQ(press.size(), 7u);
    ExpectEvent(press[0], 0x20020, MK_AxisX, 100.0f);
    ExpectEvent(press[1], 0x20020, MK_AxisY, 50.0f);
    ExpectEvent(press[2], 0x10001, MK_Button1);
    ExpectEvent(press[3], 0x20020, TK_xAxis1, 100.0f);
    ExpectEvent(press[4], 0x20020, TK_yAxis1, 50.0f);
    ExpectEvent(press[5], 0x10001, TK_Touch1);
    ExpectEvent(press[6], 0x10002, TK_Touch1);

    // Held without new platform events: DOWN, not PRESSED again.
    std::vector<Seen> held = Frame();
    // Held, six events: the mouse button and Touch1 each report DOWN, at indexes 2 and 5.
    ASSERT_EQ(held.size(), 6u);
    ExpectEvent(held[2], 0x10002, MK_Button1);
    ExpectEvent(held[5], 0x10002, TK_Touch1);

    touch.__UpdateInternal(1, true, 120.0f, 50.0f, 0.0f);
    std::vector<Seen> moved = Frame();
    ASSERT_EQ(moved.size(), 6u);
    // The move to x 120 shows on the mouse X axis in the next frame.
    ExpectEvent(moved[0], 0x20020, MK_AxisX, 120.0f);

    touch.__UpdateInternal(1, false, 120.0f, 50.0f, 0.0f);
    std::vector<Seen> released = Frame();
    // The release frame has four button events, two for the mouse button and two for Touch1, and
    // no axis events.
    ASSERT_EQ(released.size(), 4u);
    ExpectEvent(released[0], 0x10004, MK_Button1);
    ExpectEvent(released[1], 0x10008, MK_Button1);
    ExpectEvent(released[2], 0x10004, TK_Touch1);
    ExpectEvent(released[3], 0x10008, TK_Touch1);

    // After the release, both keys still report the 0x10008 event in every frame while the finger
    // stays up.
    std::vector<Seen> idle = Frame();
    ASSERT_EQ(idle.size(), 2u);
    ExpectEvent(idle[0], 0x10008, MK_Button1);
    ExpectEvent(idle[1], 0x10008, TK_Touch1);
    EXPECT_EQ(m_device.GetDeviceType(), INPUTDEVICE_BLACKBERRY);
}

namespace
{
    // One platform report: touch id, down or up, and x; the test always passes y as 20.
    struct PlatformTouch
    {
        u32 id;
        bool down;
        float x;
    };

    // The platform touches each frame's pump delivers, and Touch1 as the device then reports
    // it frame by frame: P pressed, D held, R released, . up.
    struct SameFrameCase
    {
        const char* what;
        std::vector<std::vector<PlatformTouch>> frames;
        const char* slot;
    };

    // Two taps in one frame read "PRPR." over five frames, so the second tap is reported in later
    // frames instead of being lost.
    const SameFrameCase SAME_FRAME_CASES[] = {
        {"a tap within one frame", {{{1, true, 10.0f}, {1, false, 10.0f}}, {}, {}}, "PR."},
        {"a tap with moves within one frame",
         {{{1, true, 10.0f}, {1, true, 30.0f}, {1, true, 50.0f}, {1, false, 50.0f}}, {}, {}},
         "PR."},
        {"two taps within one frame", {{{1, true, 10.0f}, {1, false, 10.0f}, {1, true, 40.0f}, {1, false, 40.0f}}, {}, {}, {}, {}},
         "PRPR."},
        {"a lift and the next press within one frame",
         {{{1, true, 10.0f}}, {}, {{1, false, 10.0f}, {1, true, 40.0f}}, {}, {{1, false, 40.0f}}, {}},
         "PDRPR."},
        {"a press, then its release a frame later", {{{1, true, 10.0f}}, {{1, false, 10.0f}}, {}}, "PR."},
    };
}

TEST_F(TouchDevice, EveryPressAndReleaseIsReportedWhenSeveralArriveInOneFrame)
{
    Touch& touch = Touch::GetInstance();
    for (const SameFrameCase& c : SAME_FRAME_CASES)
    {
        std::string slot;
        bool mousePressed = false;
        float pressedAt = -1.0f;
        for (const std::vector<PlatformTouch>& frame : c.frames)
        {
            // Every report for the frame reaches Touch before the device updates once.
            for (const PlatformTouch& t : frame)
                touch.__UpdateInternal(t.id, t.down, t.x, 20.0f, 0.0f);
            char state = '.';
            for (const Seen& e : Frame())
            {
                const bool button = (e.type & INPUT_EVENT_BUTTON) != 0;
                if (button && e.key == MK_Button1 && (e.type & INPUT_EVENT_PRESSED))
                    mousePressed = true;
                // pressedAt keeps only the first touch X value of each case, which must be 10,
                // where the finger came down, even when it moved within the same frame.
                if (!button && e.key == TK_xAxis1 && pressedAt < 0.0f)
                    pressedAt = e.absolute;
                if (!button || e.key != TK_Touch1)
                    continue;
                // PRESSED takes priority over a DOWN in the same frame, since a press frame also
                // carries a DOWN for Touch1.
                if (e.type & INPUT_EVENT_PRESSED)
                    state = 'P';
                else if ((e.type & INPUT_EVENT_DOWN) && state != 'P')
                    state = 'D';
                else if (e.type & INPUT_EVENT_RELEASED)
                    state = 'R';
            }
            slot += state;
        }
        EXPECT_EQ(slot, c.slot) << c.what;
        EXPECT_TRUE(mousePressed) << c.what;
        EXPECT_EQ(pressedAt, 10.0f) << c.what << ": the press where the finger came down";
    }
}

TEST(Touch, OneSlotIdsCountFromOneAndDeltas)
{
    Touch touch;
    // Platform id 7 is given slot id 1: ids count from one whatever the platform id is.
    touch.__UpdateInternal(7, true, 10.0f, 20.0f, 0.0f);
    u32 first = touch.GetAnyTouch();
    EXPECT_EQ(first, 1u);
    float dx = 5.0f, dy = 5.0f;
    // The first report gives a zero delta.
    EXPECT_TRUE(touch.GetTouchDelta(first, dx, dy));
    EXPECT_EQ(dx, 0.0f);
    EXPECT_EQ(dy, 0.0f);
    // A second finger is ignored while the first is down.
    touch.__UpdateInternal(8, true, 300.0f, 300.0f, 0.0f);
    float x = 0.0f, y = 0.0f;
    EXPECT_TRUE(touch.GetTouchPos(first, x, y));
    EXPECT_EQ(x, 10.0f);
    // The touch at (10, 20) lies on the edge of the first region and is found; the region starting
    // at x 11 misses it and returns 0.
    EXPECT_EQ(touch.GetTouchInReigion(0.0f, 0.0f, 10.0f, 20.0f), first);
    EXPECT_EQ(touch.GetTouchInReigion(11.0f, 0.0f, 10.0f, 20.0f), 0u);
    // A frame's step after the press was read: the touch is held from here on.
    touch.Update(0.0f);
    touch.__UpdateInternal(7, true, 14.0f, 23.0f, 0.0f);
    EXPECT_TRUE(touch.GetTouchDelta(first, dx, dy));
    // After the Update step, moving from (10, 20) to (14, 23) gives a delta of 4 and 3.
    EXPECT_EQ(dx, 4.0f);
    EXPECT_EQ(dy, 3.0f);
    touch.__UpdateInternal(7, false, 14.0f, 23.0f, 0.0f);
    // Once released, the slot gives no position.
    EXPECT_FALSE(touch.GetTouchPos(first, x, y));
    touch.Update(0.0f);
    touch.__UpdateInternal(8, true, 1.0f, 1.0f, 0.0f);
    // After the next Update, a new finger gets slot 2 instead of reusing slot 1.
    EXPECT_EQ(touch.GetMostRecentTouch(), 2u);
}

TEST(Touch, FullQueueKeepsTheEvent)
{
    Touch touch;
    // Forty reports for one finger arrive with no Update in between, and the last position, 39,
    // must still be readable.
    for (int i = 0; i < 40; ++i)
        touch.__UpdateInternal(1, true, static_cast<float>(i), 0.0f, 0.0f);
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(touch.GetTouchPos(touch.GetAnyTouch(), x, y));
    EXPECT_EQ(x, 39.0f);
}
