#pragma once
// The least of the game application that the platform shell drives, until the real game
// object lands: it registers the file roots, brings the engine services up, follows the
// four touch slots through the input mapping's callbacks and reports them on standard
// output, and draws the touches over a cleared screen.

#include "Source/Input/InputEvent.h"
#include "Source/Startup/OmbrelGame.h"

// One touch slot fed by the input callbacks; the state is derived once per frame.
class TouchSlot
{
public:
    TouchSlot();

    // Registers the slot's callbacks; -1 registers the single-touch names.
    void Init(long slot);
    // Derives pressed, down and released from the frames with contact.
    void Update();

    bool IsDown() const { return m_down; }
    bool IsPressed() const { return m_pressed; }
    bool IsReleased() const { return m_released; }
    float X() const { return m_x; }
    float Y() const { return m_y; }

    bool _Pressed(InputEvent* e);
    bool _Down(InputEvent* e);
    bool _Moved(InputEvent* e);
    bool _RegressMenu(InputEvent* e);

private:
    long m_slot;
    bool m_initialised;
    u8 m_xAxis;
    u8 m_yAxis;
    // Bit 0: contact this frame; bit 1: contact the frame before.
    u8 m_history;
    float m_pendingX, m_pendingY;
    float m_x, m_y;
    bool m_down, m_pressed, m_released;
};

class Game : public Ombrel::OmbrelGame
{
public:
    Game();
    ~Game() override;

    static Game* GetInstance();

    void CreateFileSystems(const char* assetRoot, const char* saveRoot, const char* unused) override;
    void Init(int argc, const char** argv) override;
    void Update(float dt) override;
    void Draw(float dt) override;
    void End() override;
    void pauseOnSleep() override;
    const char* SelfVersion() override { return "1.3.5"; }

    bool _OneTouchPressed(InputEvent* e);

    int UpdateCount() const { return m_updates; }
    int PauseCalls() const { return m_pauseCalls; }

private:
    TouchSlot m_slots[4];
    int m_updates;
    int m_pauseCalls;
    bool m_backRequested;

    friend class TouchSlot;
};

// Engine start-up and shutdown in the game's order.
void GameInitialise(void*);
void GameDestroy();
