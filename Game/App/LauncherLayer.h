#pragma once
// What the launcher adds to the game's frame: its report of the touch slots and its engine
// test scene (--demo-scene). The launcher fills the slots before the game starts; a game
// started any other way (the tests' own programs) leaves them empty and the frame calls none.

class Game;

struct LauncherLayer
{
    // After the touch slots' update, every frame.
    void (*touchesUpdated)(Game& game) = nullptr;
    // After the current task's update (not while the pause screen runs).
    void (*updated)(Game& game) = nullptr;
    // After the current task's draw, inside the game's 2D frame.
    void (*drawn)(Game& game) = nullptr;
    // At the game's end, before the game font is deleted.
    void (*ending)() = nullptr;

    static LauncherLayer& Get()
    {
        static LauncherLayer layer;
        return layer;
    }
};
