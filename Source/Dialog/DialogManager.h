#pragma once
// Native message dialogs, queued so that one shows at a time. On this platform the
// factory makes no dialog, so every request gives none and the game carries on.

#include <list>

#include "Source/Dialog/Dialog.h"

namespace Ombrel
{
    class DialogManager
    {
    public:
        static DialogManager& GetInstance();
        // Puts another manager (a platform's own) in place of the default one; null restores it.
        static void SetInstance(DialogManager* manager);

        virtual ~DialogManager() {}

        // The platform's factory; null on this platform.
        virtual Dialog* NewDialog();
        // With addToStack the manager keeps the dialog and null is returned.
        virtual Dialog* NewDialogWithText(const char* title, const char* text, bool addToStack);
        virtual Dialog* NewDialogWithText(const char* title, const char* text, const char* button,
                                          Delegate1<void, int> callback, bool addToStack);
        virtual Dialog* NewDialogWithText(const char* title, const char* text, const char* button1,
                                          Delegate1<void, int> callback1, const char* button2,
                                          Delegate1<void, int> callback2, bool addToStack);
        virtual Dialog* NewDialogWithText(const char* title, const char* text, const char* button1,
                                          Delegate1<void, int> callback1, const char* button2,
                                          Delegate1<void, int> callback2, const char* button3,
                                          Delegate1<void, int> callback3, bool addToStack);
        virtual void AddDialog(Dialog* dialog);
        // Never deletes the dialog.
        virtual void RemoveDialog(Dialog* dialog);

        const std::list<Dialog*>& GetDialogs() const { return m_dialogs; }

    protected:
        DialogManager() {}

    private:
        DialogManager(const DialogManager&) = delete;
        DialogManager& operator=(const DialogManager&) = delete;

        std::list<Dialog*> m_dialogs;
    };
}
