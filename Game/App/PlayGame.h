#pragma once
// Task 2, the running game: the level, the HUD and the title scene that stays visible at
// the start, and the run's action shots, rendered off screen at a few distances, on death
// and during a vehicle ride. Its constructor runs during static initialisation, before the
// game-state record exists, and must not read it.

#include "Game/App/Singleton.h"
#include "Game/App/Task.h"
#include "Source/Types/Types.h"

class PlayGame : public Task, public Singleton<PlayGame>
{
public:
    enum
    {
        SHOT_DISTANCE_COUNT = 6,
        // Six little-endian 32-bit values.
        STATE_BYTES = 24
    };

    PlayGame()
        : m_nextShotDistance(0), m_shotIndex(0), m_vehicleShotDistance(-1), m_shotCooldown(0.0f), m_shotDelay(0.0f),
          m_shotScore(0)
    {
    }
    ~PlayGame() override {}

    void Enter(Game& game) override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Exit(Game& game) override;
    // Draws the next shot distance and a new vehicle-shot distance.
    s32 GetNextDistance();
    bool SaveState(Ombrel::File* file) override;
    // A shot index outside 0 .. 5 in the file is clamped before anything reads the table.
    bool LoadState(Ombrel::File* file) override;

    s32 GetNextShotDistance() const { return m_nextShotDistance; }
    s32 GetShotIndex() const { return m_shotIndex; }
    s32 GetVehicleShotDistance() const { return m_vehicleShotDistance; }
    float GetShotCooldown() const { return m_shotCooldown; }
    float GetShotDelay() const { return m_shotDelay; }
    s32 GetShotScore() const { return m_shotScore; }

private:
    void RestoreScreenFrame(Game& game);

    s32 m_nextShotDistance;
    s32 m_shotIndex;
    s32 m_vehicleShotDistance;
    float m_shotCooldown;
    float m_shotDelay;
    s32 m_shotScore;
};
