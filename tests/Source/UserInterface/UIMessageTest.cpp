/*
 * Tests of UI message types: how type numbers fall into flag classes, filters by class, single
 * type or predicate, dispatch through the manager's listener list, the list's growth and ordering,
 * and the text forms of message data. Listeners are instances of one template whose arguments fix
 * a tag, the handled answer and whether it aborts. Each call appends "tag:type" to a shared static
 * log that tests clear before posting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Input/InputEvent.h"
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/UIMessage.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace
{
using namespace Ombrel;

// Which listener saw which message type, and what each answers.
struct MessageScript
{
    // Listener callbacks are plain functions with no user data, so the record is static.
    static std::vector<std::string> seen;
};
std::vector<std::string> MessageScript::seen;

// Tag, Handled and Abort are fixed per instance, so each listener's behaviour is chosen by its
// template arguments.
template <int Tag, bool Handled, bool Abort> void MessageScriptListen(const UIMessage& m, UIMessageResponse& r, bool& h)
{
    MessageScript::seen.push_back(std::to_string(Tag) + ":" + std::to_string(m.mt));
    h = Handled;
    if (Abort)
        r = UIMR_Abort;
}

bool MessageScriptRejectAll(const UIMessage&) { return false; }

TEST(UIMessages, TypeClassesAndFilters)
{
    EXPECT_EQ(GetUIMessageTypeFlag(0), UIMF_None);
    for (u32 mt : {1u, 2u, 3u, 4u})
        EXPECT_EQ(GetUIMessageTypeFlag(mt), UIMF_Realtime) << mt;
    for (u32 mt : {5u, 6u, 7u})
        EXPECT_EQ(GetUIMessageTypeFlag(mt), UIMF_Input) << mt;
    EXPECT_EQ(GetUIMessageTypeFlag(8), UIMF_Custom);

    // The second filter argument narrows to one type, and the third is a predicate that rejects
    // everything here. Types 8 and 9 both count as custom.
    struct
    {
        UIMessageFilter filter;
        std::vector<u32> passing;
    } cases[] = {
        {UIMessageFilter(UIMF_All, UIMT_Update), {3}},
        {UIMessageFilter(UIMF_Input), {5, 6, 7}},
        {UIMessageFilter(UIMF_Realtime), {1, 2, 3, 4}},
        {UIMessageFilter(UIMF_All, UIMT_None, MessageScriptRejectAll), {}},
        {UIMessageFilter(UIMF_Custom), {8, 9}},
    };
    for (const auto& k : cases)
    {
        std::vector<u32> passing;
        for (u32 mt = 0; mt < 10; ++mt)
        {
            if (k.filter.Pass(UIMessage(mt, 0, nullptr, nullptr)))
                passing.push_back(mt);
        }
        EXPECT_EQ(passing, k.passing);
    }
}

// PostMessage returns false only when a listener aborts. A handled listener stops the chain but
// still yields true. "skipped" filters for input and never sees an update. Adding "quiet" twice
// lists it once, so it is called once.
TEST(UIMessages, DispatchStopsAtHandledOrAbort)
{
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    const UIMessage update(UIMT_Update, 0, nullptr, nullptr);
    MessageScript::seen.clear();
    EXPECT_TRUE(ui->PostMessage(update)) << "no listener";

    UIMessageListener skipped("skipped", MessageScriptListen<0, true, true>, UIMessageFilter(UIMF_Input));
    UIMessageListener quiet("quiet", MessageScriptListen<1, false, false>);
    UIMessageListener handles("handles", MessageScriptListen<2, true, false>);
    UIMessageListener aborts("aborts", MessageScriptListen<3, false, true>);
    UIMessageListener handlesAndAborts("both", MessageScriptListen<4, true, true>);
    struct
    {
        std::vector<UIMessageListener*> listeners;
        bool answer;
        std::vector<std::string> seen;
    } cases[] = {
        {{&skipped, &quiet, &handles, &aborts}, true, {"1:3", "2:3"}},
        {{&skipped, &aborts, &handles}, false, {"3:3"}},
        {{&handlesAndAborts, &quiet}, false, {"4:3"}},
        {{&quiet, &quiet}, true, {"1:3"}},
    };
    for (const auto& k : cases)
    {
        for (UIMessageListener* l : k.listeners)
            ui->AddMessageListener(l);
        MessageScript::seen.clear();
        EXPECT_EQ(ui->PostMessage(update), k.answer);
        EXPECT_EQ(MessageScript::seen, k.seen);
        for (UIMessageListener* l : k.listeners)
            ui->RemoveMessageListener(l);
        EXPECT_EQ(ui->GetMessageListeners().Size(), 0u);
    }
}

// Capacity starts at 16 and grows by half plus one: 16 + 8 + 1 = 25, and EnsureCapacity(30) gives
// 25 + 12 + 1 = 38. A duplicate add is refused. Removal shifts later entries down, so listener 16
// sits at index 15. The modified count counts the 17 successful adds and 1 removal.
TEST(UIMessages, ListenerListGrowsAndKeepsOrder)
{
    UIMessageListenerList list;
    std::vector<UIMessageListener> listeners;
    for (int i = 0; i < 17; ++i)
        listeners.emplace_back(std::to_string(i).c_str(), MessageScriptListen<0, false, false>);
    EXPECT_EQ(list.Capacity(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(list.Add(&listeners[static_cast<size_t>(i)]));
    EXPECT_FALSE(list.Add(&listeners[3]));
    EXPECT_EQ(list.Capacity(), 16u);
    EXPECT_TRUE(list.Add(&listeners[16]));
    EXPECT_EQ(list.Capacity(), 25u);
    EXPECT_EQ(list.Size(), 17u);
    EXPECT_EQ(list.GetModifiedCount(), 17u);
    EXPECT_TRUE(list.Remove(&listeners[1]));
    EXPECT_FALSE(list.Remove(&listeners[1]));
    EXPECT_EQ(list[0], &listeners[0]);
    EXPECT_EQ(list[1], &listeners[2]);
    EXPECT_EQ(list.IndexOf(&listeners[16]), 15);
    EXPECT_EQ(list.GetModifiedCount(), 18u);
    list.EnsureCapacity(30);
    EXPECT_EQ(list.Capacity(), 38u);
}

// toString is a function pointer taking the data itself, and plain UIMessageData has none. The
// input event's middle text is not fixed, so only its start and end are checked.
TEST(UIMessages, DataTexts)
{
    UIMessageDataDraw draw(0);
    EXPECT_STREQ(draw.toString(&draw).c_str(), "UIMessageDataDraw {layer = 0; }");
    UIMessageDataUpdate update(0.016f);
    EXPECT_STREQ(update.toString(&update).c_str(), "UIMessageDataUpdate {dt = 0.016000; }");
    UIMessageDataDrawComponent component(1337, -1, true);
    EXPECT_STREQ(component.toString(&component).c_str(),
                 "UIMessageDataDrawComponent\n{\n  layer = 1337;\n  parentLayer = -1;\n  parentSelected = 1;\n }");
    InputEvent event;
    event.eventType = INPUT_EVENT_PRESSED | INPUT_EVENT_BUTTON;
    UIMessageDataHandleInput input(&event);
    const std::string text = input.toString(&input).c_str();
    EXPECT_EQ(text.rfind("UIMessageDataHandleInput\n{\n  inputEvent = \n  ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 4), ";\n }");
    int value = 12;
    UIMessageSetProperty set("ok", "count", UIPT_int, &value);
    EXPECT_STREQ(set.toString(&set).c_str(), "UIMessageSetProperty\n{\n  id = \"ok\";\n  propertyName = \"count\";\n"
                                             "  propertyType = UIPT_int;\n  pPropertyValue = 12;\n}");
    UIMessageData bare;
    EXPECT_EQ(bare.toString, nullptr);
}

} // namespace
