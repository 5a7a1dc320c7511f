/*
 * Builds dialogs through the virtual NewDialog factory and keeps a queue of stacked dialogs, of
 * which only the front one is shown. Each overload with buttons calls the overload with one button
 * fewer, passing addToStack false, then adds its own button and either hands the dialog back or
 * queues it. GetInstance returns the replacement manager when one is set, and otherwise a
 * function-local default. A null dialog from the factory ends every overload before the queue is
 * touched.
 */
#include "Source/Dialog/DialogManager.h"

namespace Ombrel
{
    namespace
    {
        // A stacked dialog belongs to the manager: the caller gets null instead.
        Dialog* StackOrHandBack(DialogManager& manager, Dialog* dialog, bool addToStack)
        {
            // Without stacking, the dialog is returned as built and the caller decides whether to
            // pass it to AddDialog.
            if (!addToStack)
                return dialog;
            manager.AddDialog(dialog);
            return nullptr;
        }
    }

    namespace
    {
        DialogManager* s_replacement = nullptr;
    }

    DialogManager& DialogManager::GetInstance()
    {
        static DialogManager s_instance;
        // The replacement is read on every call, so setting or clearing it takes effect at once.
        // The default instance still exists and is returned again after SetInstance(nullptr).
        return s_replacement ? *s_replacement : s_instance;
    }

    void DialogManager::SetInstance(DialogManager* manager)
    {
        s_replacement = manager;
    }

    Dialog* DialogManager::NewDialog()
    {
        return nullptr;
    }

    Dialog* DialogManager::NewDialogWithText(const char* title, const char* text, bool addToStack)
    {
        Dialog* dialog = NewDialog();
        if (!dialog)
            return nullptr;
        dialog->SetTitleAndText(title, text);
        return StackOrHandBack(*this, dialog, addToStack);
    }

    Dialog* DialogManager::NewDialogWithText(const char* title, const char* text, const char* button,
                                             Delegate1<void, int> callback, bool addToStack)
    {
        // Building with addToStack false keeps the dialog out of the queue until its last button
        // is added, so it is never shown with fewer buttons.
        Dialog* dialog = NewDialogWithText(title, text, false);
        if (!dialog)
            return nullptr;
        dialog->AddButton(button, callback);
        return StackOrHandBack(*this, dialog, addToStack);
    }

    Dialog* DialogManager::NewDialogWithText(const char* title, const char* text, const char* button1,
                                             Delegate1<void, int> callback1, const char* button2,
                                             Delegate1<void, int> callback2, bool addToStack)
    {
        Dialog* dialog = NewDialogWithText(title, text, button1, callback1, false);
        if (!dialog)
            return nullptr;
        dialog->AddButton(button2, callback2);
        return StackOrHandBack(*this, dialog, addToStack);
    }

    Dialog* DialogManager::NewDialogWithText(const char* title, const char* text, const char* button1,
                                             Delegate1<void, int> callback1, const char* button2,
                                             Delegate1<void, int> callback2, const char* button3,
                                             Delegate1<void, int> callback3, bool addToStack)
    {
        Dialog* dialog = NewDialogWithText(title, text, button1, callback1, button2, callback2, false);
        if (!dialog)
            return nullptr;
        dialog->AddButton(button3, callback3);
        return StackOrHandBack(*this, dialog, addToStack);
    }

    void DialogManager::AddDialog(Dialog* dialog)
    {
        if (!dialog)
            return;
        // Only a dialog added to an empty queue is shown at once. Later ones wait until
        // RemoveDialog brings them to the front.
        if (m_dialogs.empty())
            dialog->Show();
        m_dialogs.push_back(dialog);
    }

    void DialogManager::RemoveDialog(Dialog* dialog)
    {
        size_t before = m_dialogs.size();
        // list::remove drops every entry equal to dialog, so a dialog that was added twice leaves
        // the queue entirely.
        m_dialogs.remove(dialog);
        // The size check shows a front only when something was removed. Removing a dialog that is
        // not at the front calls Show again on the current front.
        if (m_dialogs.size() != before && !m_dialogs.empty())
            m_dialogs.front()->Show();
    }
}
