#pragma once
// One screen of the game's task machine. Exactly one task is current; the task manager
// runs its Update and Draw every frame and switches tasks only at the end of the draw.

namespace Ombrel
{
    class File;
}

class Game;

class Task
{
public:
    virtual ~Task() {}

    // Once when the task becomes current.
    virtual void Enter(Game& game) = 0;
    // Every frame while current and the game is not paused.
    virtual void Update(Game& game) = 0;
    virtual void Draw(Game& game) = 0;
    // Once when the task stops being current, and at shutdown.
    virtual void Exit(Game& game) = 0;
    virtual bool SaveState(Ombrel::File*) { return true; }
    virtual bool LoadState(Ombrel::File*) { return true; }
};
