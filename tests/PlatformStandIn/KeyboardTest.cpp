// The stand-in keyboard: the field's whole text built from typed text and backspaces,
// handed over after each change, following the field the client names, ended by Return.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformStandIn/StandIn.h"

namespace
{
    // A client whose field is one of two slots (or none), recording what it is handed.
    class KeyboardTestClient : public StandIn::KeyboardClient
    {
    public:
        const void* Field(std::string& text) override
        {
            if (field < 0)
                return nullptr;
            text = texts[field];
            return &texts[field];
        }
        // Every hand-over is recorded and, when a slot is chosen, stored back into it. The slot
        // therefore keeps the edited text, which AnotherFieldStartsFromItsOwnText and
        // ReturnEndsTheInput rely on.
        void Deliver(const std::string& text) override
        {
            delivered.push_back(text);
            if (field >= 0)
                texts[field] = text;
        }
        // Dropping the slot makes Field return null, so the keyboard stays inactive until a test
        // picks a slot again.
        void Finish() override
        {
            ++finished;
            field = -1;
        }

        // Slot 0 is the field by default, so the fixture's tests type into texts[0] without
        // choosing it first.
        int field = 0;
        std::string texts[2];
        std::vector<std::string> delivered;
        int finished = 0;
    };

    class StandInKeyboard : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Resetting before registering keeps any client or text from an earlier test out;
            // TearDown resets again.
            StandIn::Reset();
            StandIn::SetKeyboardClient(&client);
        }
        void TearDown() override { StandIn::Reset(); }

        KeyboardTestClient client;
    };

    // One key: text typed ("" is a backspace).
    struct KeyboardTestCase
    {
        const char* name;
        std::string start;
        std::vector<std::string> keys;
        std::vector<std::string> delivered;
    };
}

TEST_F(StandInKeyboard, TypedTextAndBackspacesEditTheWholeText)
{
    const KeyboardTestCase cases[] = {
        {"typed pieces add up", "", {"hun", "ter2"}, {"hun", "hunter2"}},
        {"typing continues the field's own text", "pass", {"word"}, {"password"}},
        {"backspace removes the last character", "abc", {""}, {"ab"}},
        {"backspace removes a two-byte character whole", "a\xc3\xa9", {""}, {"a"}},
        {"backspace removes a four-byte character whole", "\xf0\x9f\x98\x80", {""}, {""}},
        {"backspace on an empty text hands nothing over", "", {"", "x"}, {"x"}},
    };
    for (const KeyboardTestCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts on slot 0 holding its start text, with nothing recorded, so `delivered`
        // shows only that case's keys.
        StandIn::SetKeyboardClient(&client);
        client.field = 0;
        client.texts[0] = c.start;
        client.delivered.clear();
        for (const std::string& key : c.keys)
        {
            // An empty key stands for a backspace. In the last case the backspace on "" hands
            // nothing over, so only "x" is recorded.
            if (key.empty())
                StandIn::KeyboardBackspace();
            else
                StandIn::KeyboardTyped(key.c_str());
        }
        EXPECT_EQ(client.delivered, c.delivered);
    }
}

TEST_F(StandInKeyboard, WithoutAFieldNothingIsHandedOver)
{
    // With no slot, Field returns null, so typing, backspace and Return are ignored, Finish is
    // never called and setting a whole text fails. With no client at all, setting fails as well.
    client.field = -1;
    EXPECT_FALSE(StandIn::KeyboardActive());
    StandIn::KeyboardTyped("x");
    StandIn::KeyboardBackspace();
    StandIn::KeyboardReturn();
    EXPECT_FALSE(StandIn::KeyboardSetText("hunter2"));
    EXPECT_TRUE(client.delivered.empty());
    EXPECT_EQ(client.finished, 0);

    StandIn::SetKeyboardClient(nullptr);
    EXPECT_FALSE(StandIn::KeyboardSetText("hunter2"));
}

TEST_F(StandInKeyboard, AnotherFieldStartsFromItsOwnText)
{
    client.texts[0] = "first";
    client.texts[1] = "second";
    // "!" lands on slot 0 as "first!". Slot 1 is then chosen, and the backspace edits its own
    // "second" into "secon".
    StandIn::KeyboardTyped("!");
    client.field = 1;
    StandIn::KeyboardBackspace();
    EXPECT_EQ(client.delivered, (std::vector<std::string>{"first!", "secon"}));
}

TEST_F(StandInKeyboard, AWholeTextReplacesTheTypedOneAndTypingGoesOnFromIt)
{
    // The set text is handed over like typing, and the backspace then works on "hunter2", giving
    // "hunter".
    StandIn::KeyboardTyped("abc");
    ASSERT_TRUE(StandIn::KeyboardSetText("hunter2"));
    StandIn::KeyboardBackspace();
    EXPECT_EQ(client.delivered, (std::vector<std::string>{"abc", "hunter2", "hunter"}));
}

TEST_F(StandInKeyboard, ReturnEndsTheInput)
{
    // Return calls Finish once, which clears the slot, so "b" is dropped.
    StandIn::KeyboardTyped("a");
    StandIn::KeyboardReturn();
    EXPECT_EQ(client.finished, 1);
    EXPECT_FALSE(StandIn::KeyboardActive());
    StandIn::KeyboardTyped("b");
    EXPECT_EQ(client.delivered, (std::vector<std::string>{"a"}));

    // Touched again, the field is edited from its kept text.
    client.field = 0;
    // Slot 0 kept "a" from Deliver, so "c" typed after choosing it again is handed over as "ac".
    StandIn::KeyboardTyped("c");
    EXPECT_EQ(client.delivered.back(), "ac");
}
