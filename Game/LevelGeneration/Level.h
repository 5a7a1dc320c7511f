#pragma once
// The least of level generation that the game application and the particles need until it
// lands: a level whose run covers 60 units a second while task 2 runs, drawn as a floor
// strip in the game's white texture during the run, that neither scrolls nor shakes nor
// speeds up, and that updates and draws the actors and the particles where the level does;
// its load reseeds the generator, clears the action-shot flags and enters the title menu;
// the chunk and background pools, the pacing system without vehicle sets, and the level's
// song.

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/TaskManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Types/Types.h"

class Level
{
public:
    Level()
        : m_distanceRan(0), m_distance(0.0f), m_loaded(false), m_exit(false), m_offset(0.0f, 0.0f),
          m_velocityModifier(1.0f)
    {
    }
    virtual ~Level() {}

    s32 GetDistanceRan() const { return m_distanceRan; }
    void SetDistanceRan(s32 distance)
    {
        m_distanceRan = distance;
        m_distance = static_cast<float>(distance);
    }

    void Load(Game& game)
    {
        m_loaded = true;
        m_exit = false;
        SetDistanceRan(0);
        MathHelper::RandomSeed(game_work.randomSeedCounter);
        for (ACTION_SHOTS& shot : game_work.actionShots)
            shot.taken = false;
        game_work.shotCaptureRequest = 1;
        ++game_work.levelLoads;
        if (game_work.pTitleMenu)
        {
            if (game_work.startAtTitle)
                game_work.pTitleMenu->Enter(game);
            else
                game_work.pTitleMenu->Retry(game);
        }
    }
    void Unload()
    {
        m_loaded = false;
        SetDistanceRan(0);
    }
    bool IsLoaded() const { return m_loaded; }
    void Update(Game& game)
    {
        if (game_work.pTaskManager && game_work.pTaskManager->GetTask() == 2)
        {
            m_distance += 60.0f * game_work.frameTime;
            m_distanceRan = static_cast<s32>(m_distance);
        }
        ActorManager::Instance()->Update(game);
        PSPParticleManager::GetInstance()->Update(game, game_work.paused != 0);
    }
    void Draw(Game& game)
    {
        // The title keeps the platform shell's scene on screen; the run shows the floor.
        Ombrel::Texture2DPtr& white = game.GetWhiteTexture();
        if (white && game_work.pTaskManager && game_work.pTaskManager->GetTask() == 2)
        {
            float w = game_work.screenSize.x;
            float h = game_work.screenSize.y;
            Ombrel::Simple2DSystem::DrawSprite(white, _Vector2<float>(0.0f, -h / 2.0f + 20.0f),
                                               _Vector2<float>(w, 40.0f), Colour(60, 70, 90, 255));
        }
        ActorManager::Instance()->Draw(game);
        PSPParticleManager::GetInstance()->Draw(game_work.paused != 0);
    }

    // Level position + offset = view position.
    _Vector2<float> GetOffset() const { return m_offset; }
    void SetOffset(_Vector2<float> offset) { m_offset = offset; }
    _Vector2<float> ShakeOffset() const { return _Vector2<float>(0.0f, 0.0f); }
    _Vector2<float> GetAllOffsets() const { return m_offset + ShakeOffset(); }
    // The slow-motion factor, 1 in normal play.
    float VelocityModifier() const { return m_velocityModifier; }
    void SetVelocityModifier(float modifier) { m_velocityModifier = modifier; }
    // No boost and no vehicle add speed yet.
    float LevelSpeedModifiers() const { return 0.0f; }
    void PostDraw(Game&) {}
    void SetExit(Game&) { m_exit = true; }
    bool IsExiting() const { return m_exit; }

    static void LoadContent() {}
    static void UnloadContent() {}

private:
    s32 m_distanceRan;
    float m_distance;
    bool m_loaded;
    bool m_exit;
    _Vector2<float> m_offset;
    float m_velocityModifier;
};

class LevelChunk
{
public:
    static void HeapCreate() { Pool() = 150; }
    static void HeapDestroy() { Pool() = 0; }
    static int& Pool()
    {
        static int s_blocks = 0;
        return s_blocks;
    }
};

class LevelBG
{
public:
    static void HeapCreate() { Pool() = 32; }
    static void HeapDestroy() { Pool() = 0; }
    static int& Pool()
    {
        static int s_blocks = 0;
        return s_blocks;
    }
};

struct VehicleInfo
{
    const char* spriteFile;
    const char* goldenSpriteFile;
};

class LevelPacingSystem
{
public:
    static LevelPacingSystem* GetInstance()
    {
        static LevelPacingSystem s_instance;
        return &s_instance;
    }
    void LoadContent() {}
    // No pacing set has a vehicle file yet.
    long GetVehicleType(unsigned long, bool) { return 0; }
    VehicleInfo* GetVehicleInfoPtr(unsigned long, int) { return nullptr; }
};

class LevelGeneration
{
public:
    static void PlayCurrentSong(float) { ++SongRequests(); }
    static int& SongRequests()
    {
        static int s_requests = 0;
        return s_requests;
    }
};
