#pragma once
// The launcher's test scene (--demo-scene), drawn by the title task over the title room:
// the fixed 2D test scene (sprites, a triangle list and a text
// box in the game font), the test sprite file playing through the draw queue, a particle
// fountain started every second, a bar that grows with the frames, a white square at every
// down touch, a marker pop and a one-shot puff (textures/test/puff.xml) at every pressed
// touch, the touch slots' pressed, moved and released reported on standard output, and a
// fade corner: a touch pressed in the top-right corner fades the screen to black (84 ms),
// its release fades it back.

class Game;

class DemoScene
{
public:
    // Switched on by the launcher before the game starts; off, every call but LogTouches
    // does nothing.
    static void Enable() { s_enabled = true; }
    static bool IsEnabled() { return s_enabled; }
    static void Load();
    static void Unload();
    // Reports the four touch slots after their update of this frame.
    static void LogTouches(int update);
    static void Update(Game& game);
    // On the draw queue, before the title draws it.
    static void Queue(Game& game);
    // Inside the game's 2D frame (origin at the screen's centre, y up).
    static void Draw(Game& game);

private:
    static bool s_enabled;
};
