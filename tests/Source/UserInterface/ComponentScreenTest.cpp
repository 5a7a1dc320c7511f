// Screens stand under the UI root in ascending priority; a new one follows those of
// equal priority.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/UserInterface/ComponentScreen.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

// Adds nothing to UITest::ManagerFixture; the test uses the manager ui and WriteScreen from it.
struct ScreenOrderFixture : public UITest::ManagerFixture
{
};

TEST_F(ScreenOrderFixture, ScreensOfEqualPriorityKeepTheirDisplayOrder)
{
    // Three screens of priority 0 are shown in turn, then one of priority -1; the last one shown
    // must still stand first because its priority is lowest.
    const struct
    {
        const char* name;
        int priority;
    } screens[] = {{"a", 0}, {"b", 0}, {"c", 0}, {"d", -1}};
    for (const auto& s : screens)
    {
        WriteScreen(s.name, std::string("<screen Id=\"") + s.name + "\"><property name=\"screenPriority\" value=\"" +
                                std::to_string(s.priority) + "\"/></screen>");
        ASSERT_NE(ui->DisplayScreen(s.name, 0, nullptr), nullptr);
    }
    std::vector<std::string> order;
    // Walks the root's direct children in order and collects their ids.
    for (Component::TNLocalChildrenEnumerator e(ui->GetRoot()); e; ++e)
        order.push_back((*e)->GetId().c_str());
    EXPECT_EQ(order, (std::vector<std::string>{"d", "a", "b", "c"}));
    // The priority is read back from the screenPriority property written into the screen's XML.
    EXPECT_EQ(static_cast<ComponentScreen*>(ui->FindComponent(".d"))->GetScreenPriority(), -1);
}

} // namespace
