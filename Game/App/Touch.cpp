/*
 * Touch input: the input mapping is loaded from a file or a built-in text, and each Touch slot
 * registers named callbacks with the input manager. The callbacks run as events arrive and only
 * record contact bits in history and a pending position; Update, once per frame, turns history
 * into down, pressed and released and copies the pending position. The callbacks and Update share
 * history, so Update must follow the frame's event handling for the contact to be seen.
 */
#include "Game/App/Touch.h"

#include <cstdio>
#include <cstring>

#include "Game/App/GameWork.h"
#include "Source/Display/DisplayManager.h"
#include "Source/File/StringHash.h"
#include "Source/Input/InputManager.h"

// Each line binds an action name to an input source and the events that fire it; the names match
// those Init registers.
const char* const DEFAULT_INPUT_MAPPING = "OneTouchPressed: MouseButton1; pressed, down\n"
                                          "OneTouchMove: MouseAxisX; move\n"
                                          "TouchDown_0: Touch1; pressed, down\n"
                                          "TouchDown_1: Touch2; pressed, down\n"
                                          "TouchDown_2: Touch3; pressed, down\n"
                                          "TouchDown_3: Touch4; pressed, down\n"
                                          "TouchMove_X0: TouchAxisX1; move\n"
                                          "TouchMove_Y0: TouchAxisY1; move\n"
                                          "TouchMove_X1: TouchAxisX2; move\n"
                                          "TouchMove_Y1: TouchAxisY2; move\n"
                                          "TouchMove_X2: TouchAxisX3; move\n"
                                          "TouchMove_Y2: TouchAxisY3; move\n"
                                          "TouchMove_X3: TouchAxisX4; move\n"
                                          "TouchMove_Y3: TouchAxisY4; move\n"
                                          "RegressMenu: Touch16; released\n";

void LoadInputMapping()
{
    const char* const fileName = "xml/Input.txt";
    Ombrel::InputManager& input = Ombrel::InputManager::GetInstance();
    if (input.LoadConfigFile(fileName))
    {
        std::printf("game: input mapping loaded\n");
        return;
    }
    // The built-in text is parsed with its explicit length, under the hash of the same file name
    // the file would have used.
    input.ParseConfig(DEFAULT_INPUT_MAPPING, static_cast<u32>(std::strlen(DEFAULT_INPUT_MAPPING)), StringHash(fileName));
    std::printf("game: input mapping built in\n");
}

// The pending position starts at (-1, -1) until the first move event.
Touch::Touch()
    : x(0.0f), y(0.0f), down(false), pressed(false), released(false), initialised(false), xAxis(0), yAxis(0),
      history(0), pendingX(-1.0f), pendingY(-1.0f)
{
}

Touch::Touch(long slot) : Touch()
{
    Init(slot);
}

void Touch::Init(long slot)
{
    // Guards against registering the same callbacks twice when Init is called again.
    if (initialised)
        return;
    Ombrel::InputManager& input = Ombrel::InputManager::GetInstance();
    // The mouse axes are the default; only the numbered slots replace them below.
    xAxis = Ombrel::MK_AxisX;
    yAxis = Ombrel::MK_AxisY;
    if (slot == -1)
    {
        input.RegisterInputCallback(StringHash("OneTouchMove"), InputCallback(this, &Touch::_Moved));
        input.RegisterInputCallback(StringHash("OneTouchPressed"), InputCallback(this, &Touch::_Pressed));
    }
    else
    {
        char xName[32], yName[32], downName[32];
        // Slot 2, for example, gives "TouchMove_X2", "TouchMove_Y2" and "TouchDown_2", matching
        // the mapping lines.
        std::snprintf(xName, sizeof xName, "TouchMove_X%ld", slot);
        std::snprintf(yName, sizeof yName, "TouchMove_Y%ld", slot);
        std::snprintf(downName, sizeof downName, "TouchDown_%ld", slot);
        input.RegisterInputCallback(StringHash(xName), InputCallback(this, &Touch::_Moved));
        // Both axis actions go to _Moved, which tells them apart by comparing the event's axis
        // with xAxis and yAxis.
        input.RegisterInputCallback(StringHash(yName), InputCallback(this, &Touch::_Moved));
        input.RegisterInputCallback(StringHash(downName), InputCallback(this, &Touch::_Down));
        // The slot's axes are offset from the first touch axis; the mask keeps the sum inside a
        // u8.
        xAxis = static_cast<u8>((Ombrel::TK_xAxis1 + slot) & 0xFF);
        yAxis = static_cast<u8>((Ombrel::TK_yAxis1 + slot) & 0xFF);
    }
    // Every initialised slot registers this action, so any of them sets the back request.
    input.RegisterInputCallback(StringHash("RegressMenu"), InputCallback(this, &Touch::_RegressMenu));
    initialised = true;
}

bool Touch::_Pressed(InputEvent*)
{
    // Press and hold both count as contact in this frame; Update decides whether it is new.
    history |= 1;
    return true;
}

bool Touch::_Down(InputEvent*)
{
    history |= 1;
    return true;
}

bool Touch::_Moved(InputEvent* e)
{
    Ombrel::OmbrelRectangleT<long> window = Ombrel::DisplayManager::GetInstance().GetWindowSize();
    float width = static_cast<float>(window.right - window.left);
    float height = static_cast<float>(window.bottom - window.top);
    // A window without area would give infinities: such a move is not taken.
    if (e->axis.axis == xAxis && width != 0.0f)
        pendingX = e->axis.absolutePos * game_work.screenSize.x / width;
    if (e->axis.axis == yAxis && height != 0.0f)
        pendingY = e->axis.absolutePos * game_work.screenSize.y / height;
    return true;
}

bool Touch::_RegressMenu(InputEvent*)
{
    game_work.backRequested = true;
    return true;
}

void Touch::Update()
{
    // history 1 means contact now but not in the previous frame, a new press; 3 means a held
    // touch, down but not pressed.
    pressed = history == 1;
    released = down && history == 0;
    down = history != 0;
    if (down)
    {
        // Only while down, so after release x and y keep the last touched position.
        x = pendingX;
        y = pendingY;
    }
    // This frame's bit moves to bit 1 and bit 0 is cleared for the next frame's callbacks; 1
    // becomes 2, and 2 becomes 0.
    history = static_cast<u8>((history << 1) & 3);
}

void Touch::Clear()
{
    down = false;
    pressed = false;
    released = false;
    x = -1.0f;
    y = -1.0f;
}
