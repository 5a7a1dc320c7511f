#pragma once
// A native message dialog: a title, a text and buttons with callbacks. This platform has
// none; other platforms derive their dialogs from it.

#include "Source/Types/Delegates.h"

namespace Ombrel
{
    class Dialog
    {
    public:
        virtual ~Dialog() {}
        virtual void SetTitleAndText(const char* title, const char* text) = 0;
        // The callback is called with the chosen button.
        virtual void AddButton(const char* label, Delegate1<void, int> callback) = 0;
        virtual void Show() = 0;
    };
}
