// The desktop keyboard, standing in for the tablet's virtual one: while the launcher's
// client names a field, SDL text input is on, and typed text and backspace edit the
// field's whole text, which goes to the client after each change; Return ends the input.

#include <SDL2/SDL.h>

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/StandInState.h"

namespace StandIn
{
    namespace
    {
        // SDL turns text input on by itself when its video starts, so it is checked each time.
        void SetTextInput(bool on)
        {
            // Windowed runs only: headless ones take their text from the script.
            if (!GetState().sdlEvents || (SDL_IsTextInputActive() == SDL_TRUE) == on)
                return;
            if (on)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        }
    }

    void SetKeyboardClient(KeyboardClient* client)
    {
        State& s = GetState();
        s.keyboardClient = client;
        s.keyboardField = nullptr;
        s.keyboardText.clear();
    }

    // Follows the client's field: a new one starts from its own text.
    bool FollowKeyboardField()
    {
        State& s = GetState();
        std::string text;
        const void* field = s.keyboardClient ? s.keyboardClient->Field(text) : nullptr;
        if (field != s.keyboardField)
        {
            s.keyboardField = field;
            s.keyboardText = field ? text : std::string();
        }
        SetTextInput(field != nullptr);
        return field != nullptr;
    }

    bool KeyboardActive() { return FollowKeyboardField(); }

    bool KeyboardSetText(const std::string& text)
    {
        if (!FollowKeyboardField())
            return false;
        State& s = GetState();
        s.keyboardText = text;
        s.keyboardClient->Deliver(s.keyboardText);
        return true;
    }

    void KeyboardTyped(const char* utf8)
    {
        if (!utf8 || !utf8[0] || !FollowKeyboardField())
            return;
        State& s = GetState();
        s.keyboardText += utf8;
        s.keyboardClient->Deliver(s.keyboardText);
    }

    void KeyboardBackspace()
    {
        State& s = GetState();
        if (!FollowKeyboardField() || s.keyboardText.empty())
            return;
        // One whole character: its continuation bytes (10xxxxxx) and its lead byte.
        size_t end = s.keyboardText.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(s.keyboardText[end]) & 0xC0) == 0x80)
            --end;
        s.keyboardText.erase(end);
        s.keyboardClient->Deliver(s.keyboardText);
    }

    void KeyboardReturn()
    {
        State& s = GetState();
        if (!FollowKeyboardField())
            return;
        s.keyboardClient->Finish();
        s.keyboardField = nullptr;
        s.keyboardText.clear();
        SetTextInput(false);
    }
}
