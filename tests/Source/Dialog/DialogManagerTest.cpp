/*
 * Tests DialogManager's queue, using a subclass whose NewDialog makes FakeDialogs that log each
 * call. NewDialogWithText sets title and text, then adds each button in argument order. With its
 * last argument false the dialog is returned; with true the call returns null and the dialog is
 * queued. The queue shows only its front dialog, and removing that one shows the next. The
 * singleton's manager makes no dialog at all here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/AppEvents/AppEvents.h"
#include "Source/Dialog/DialogManager.h"

using namespace Ombrel;

namespace
{
    // Logs each call as its name plus what was done, so the tests can check the order of calls.
    struct FakeDialog : Dialog
    {
        std::vector<std::string>* log;
        std::string name;
        FakeDialog(std::vector<std::string>* l, std::string n) : log(l), name(n) {}
        void SetTitleAndText(const char* title, const char*) override { log->push_back(name + " text " + title); }
        void AddButton(const char* label, Delegate1<void, int>) override { log->push_back(name + " button " + label); }
        void Show() override { log->push_back(name + " show"); }
    };

    // Names dialogs d0, d1 and so on in creation order, and deletes them all when destroyed.
    struct MakingDialogs : DialogManager
    {
        std::vector<std::string> log;
        std::vector<FakeDialog*> made;
        Dialog* NewDialog() override
        {
            made.push_back(new FakeDialog(&log, "d" + std::to_string(made.size())));
            return made.back();
        }
        ~MakingDialogs() override
        {
            for (FakeDialog* d : made)
                delete d;
        }
    };
}

TEST(DialogManager, ThisPlatformMakesNoDialog)
{
    DialogManager& dialogs = DialogManager::GetInstance();
    // The singleton's manager gets no dialog from NewDialog, so the call returns null and nothing
    // is queued.
    EXPECT_EQ(dialogs.NewDialogWithText("t", "x", false), nullptr);
    EXPECT_EQ(dialogs.NewDialogWithText("t", "x", "ok", Delegate1<void, int>(), true), nullptr);
    EXPECT_TRUE(dialogs.GetDialogs().empty());
}

TEST(DialogManager, QueueShowsOneAtATime)
{
    MakingDialogs dialogs;
    Dialog* a = dialogs.NewDialogWithText("A", "x", "yes", Delegate1<void, int>(), "no", Delegate1<void, int>(), false);
    ASSERT_NE(a, nullptr);
    // With true the new dialog d1 is queued rather than returned.
    EXPECT_EQ(dialogs.NewDialogWithText("B", "x", true), nullptr);
    ASSERT_EQ(dialogs.GetDialogs().size(), 1u);
    Dialog* b = dialogs.GetDialogs().front();
    dialogs.RemoveDialog(b);
    dialogs.log.clear();
    dialogs.AddDialog(a);
    dialogs.AddDialog(b);
    // Only a, the first queued, is shown; b waits and null is ignored.
    dialogs.AddDialog(nullptr);
    EXPECT_EQ(dialogs.log, std::vector<std::string>({"d0 show"}));
    dialogs.RemoveDialog(a);
    // Removing the shown dialog shows the next one.
    EXPECT_EQ(dialogs.log.back(), "d1 show");
    dialogs.RemoveDialog(a);
    dialogs.RemoveDialog(b);
    EXPECT_TRUE(dialogs.GetDialogs().empty());
    // Removing dialogs that are no longer queued shows nothing more.
    EXPECT_EQ(dialogs.log.size(), 2u);
}

TEST(DialogManager, ButtonsAreAddedInArgumentOrder)
{
    MakingDialogs dialogs;
    dialogs.NewDialogWithText("T", "x", "1", Delegate1<void, int>(), "2", Delegate1<void, int>(), "3",
                              Delegate1<void, int>(), false);
    // The title is set before the buttons are added.
    EXPECT_EQ(dialogs.log, std::vector<std::string>({"d0 text T", "d0 button 1", "d0 button 2", "d0 button 3"}));
}
