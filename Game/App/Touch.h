#pragma once
// One touch slot of the game, fed by named input callbacks. Each frame Update turns the
// contact seen during the frame into down, pressed and released and a position in the
// logical screen. down lasts one frame past the last contact, and released comes in the
// frame after that: contact last in frame L gives down through L+1 and released in L+2.

#include "Source/Input/InputEvent.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Touch
{
public:
    Touch();
    explicit Touch(long slot);
    ~Touch() {}

    // Registers the slot's callbacks once; -1 registers the single-touch names.
    void Init(long slot);
    void Update();

    bool IsDown() const { return down; }
    bool IsPressed() const { return pressed; }
    bool IsReleased() const { return released; }
    _Vector2<float> GetPosition() const { return _Vector2<float>(x, y); }
    // Flags off and position (-1, -1); the history and the pending position stay, so a
    // finger still down is seen as down, not pressed, in the next update.
    void Clear();

    bool IsInitialised() const { return initialised; }
    u8 GetXAxis() const { return xAxis; }
    u8 GetYAxis() const { return yAxis; }
    _Vector2<float> GetPendingPosition() const { return _Vector2<float>(pendingX, pendingY); }

    bool _Pressed(InputEvent* e);
    bool _Down(InputEvent* e);
    bool _Moved(InputEvent* e);
    bool _RegressMenu(InputEvent* e);

private:
    float x, y;
    bool down;
    bool pressed;
    bool released;
    bool initialised;
    u8 xAxis;
    u8 yAxis;
    // Bit 0: contact in this frame; bit 1: contact in the previous frame.
    u8 history;
    float pendingX, pendingY;
};

// The touch slots' mapping of "xml/Input.txt" as shipped, built in for when that file is
// missing or refused (empty or damaged), so that touch never goes dead.
extern const char* const DEFAULT_INPUT_MAPPING;

// Loads "xml/Input.txt" or else the built-in mapping, and says which on standard output.
void LoadInputMapping();
