// The button manager: buttons update and draw in the order added, a button added twice
// runs twice but is deleted once, Remove takes out every entry without deleting, and a
// null button is refused instead of crashing the next update.

#include <gtest/gtest.h>

#include <string>

#include "Game/HUD/ButtonManager.h"
#include "tests/Game/HUD/HUDTestSupport.h"

namespace
{
    std::string managerTestLog;
    int managerTestDeleted = 0;

    class ManagerTestButton : public Button
    {
    public:
        explicit ManagerTestButton(char name) : m_name(name) {}
        ~ManagerTestButton() override { ++managerTestDeleted; }
        void Update() override { managerTestLog += m_name; }
        void Draw(bool immediate, _Vector2<float> scale) override
        {
            managerTestLog += immediate && scale.x == 1.0f && scale.y == 1.0f ? static_cast<char>(m_name - 32) : '?';
        }

    private:
        char m_name;
    };

    class ButtonManagerOwnership : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            managerTestLog.clear();
            managerTestDeleted = 0;
        }
    };
}

TEST_F(ButtonManagerOwnership, WalksInOrderAndDeletesATwiceAddedButtonOnce)
{
    ButtonManager manager;
    ManagerTestButton* a = new ManagerTestButton('a');
    ManagerTestButton* b = new ManagerTestButton('b');
    manager.Add(a);
    manager.Add(b);
    manager.Add(a);
    manager.Update();
    manager.Draw(true);
    EXPECT_EQ(managerTestLog, "abaABA");
    EXPECT_TRUE(manager.Exists(b));
    manager.Clear();
    EXPECT_EQ(managerTestDeleted, 2);
    EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(ButtonManagerOwnership, RemoveTakesEveryEntryWithoutDeleting)
{
    ManagerTestButton outside('x');
    {
        ButtonManager manager;
        ManagerTestButton* a = new ManagerTestButton('a');
        manager.Add(a);
        manager.Add(&outside);
        manager.Add(a);
        manager.Add(&outside);
        manager.Remove(&outside);
        EXPECT_FALSE(manager.Exists(&outside));
        manager.Remove(&outside);
        manager.Update();
        EXPECT_EQ(managerTestLog, "aa");
    }
    // The destructor deleted only the button it still held.
    EXPECT_EQ(managerTestDeleted, 1);
}

TEST_F(ButtonManagerOwnership, ANullButtonIsRefused)
{
    ButtonManager manager;
    manager.Add(nullptr);
    manager.Add(new ManagerTestButton('a'));
    manager.Add(nullptr);
    EXPECT_EQ(manager.Count(), 1u);
    manager.Update();
    manager.Draw(true);
    EXPECT_EQ(managerTestLog, "aA");
}

TEST_F(ButtonManagerOwnership, DeletingThroughAButtonPointerDestroysTheWholeButton)
{
    Button* b = new ManagerTestButton('a');
    delete b;
    EXPECT_EQ(managerTestDeleted, 1);
}
