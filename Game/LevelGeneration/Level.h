#pragma once
// The least of level generation that the game application, the particles and the player
// need until it lands: a level that scrolls at its velocity (ramped by the distance covered
// from the pacing file's start to end velocity) unless the title menu is active, with the
// speed increase of boosts, the freeze, the vertical shake and the screen flash; drawn as a
// floor strip in the game's white texture during the run; it updates and draws the actors
// and the particles where the level does; its load reseeds the generator, clears the
// action-shot flags and enters the title menu; the chunk and background pools, the pacing
// system (its velocity settings; no vehicle sets are read), and the level's song.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/App/Batch.h"
#include "Game/App/TaskManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"
#include "Source/Types/Types.h"

class Level
{
public:
    Level() {}
    virtual ~Level() {}

    // |travel| / DISTANCE_DIVISOR, truncated.
    s32 GetDistanceRan() const { return static_cast<s32>(std::fabs(m_travel) / Divisor()); }
    void SetDistanceRan(s32 distance) { m_travel = static_cast<float>(distance) * Divisor(); }

    void Load(Game& game)
    {
        m_loaded = true;
        m_exit = false;
        m_travel = 0.0f;
        m_offset = _Vector2<float>(0.0f, 0.0f);
        m_speedIncrease = m_targetSpeedIncrease = 0.0f;
        boostRingBoost = false;
        m_movementKilled = false;
        m_freezeTimer = m_freezeFactor = 0.0f;
        m_shaking = m_flashing = false;
        m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
        Settings::CURRENT_LEVEL_VELOCITY = Settings::START_VELOCITY;
        game_work.runDistanceOnFoot = 0;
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
        UpdateShake();
        UpdateFlashing();
        const float restore = game_work.frameTime;
        if (m_freezeTimer > 0.0f)
        {
            m_freezeTimer -= game_work.frameTime;
            game_work.frameTime *= m_freezeFactor;
        }
        const bool boosted = game_work.pPlayer && game_work.pPlayer->IsBoosted();
        if (boosted && m_speedIncrease != m_targetSpeedIncrease)
        {
            if (std::fabs(m_targetSpeedIncrease - m_speedIncrease) < 35.0f)
                m_speedIncrease = m_targetSpeedIncrease;
            else
                m_speedIncrease += (m_targetSpeedIncrease > m_speedIncrease ? 1.0f : -1.0f) * 35.0f * 60.0f *
                                   game_work.frameTime;
        }
        else if (!boosted)
        {
            if (m_speedIncrease <= 1.0f)
                m_speedIncrease = 0.0f;
            else
                m_speedIncrease *= boostRingBoost ? 0.98f : 0.9f;
        }
        if (!game_work.pTitleMenu || !game_work.pTitleMenu->IsActive())
        {
            m_velocityModifier = 1.0f;
            float step = (m_speedIncrease + Settings::CURRENT_LEVEL_VELOCITY) * m_velocityModifier * game_work.frameTime;
            m_offset.x -= step;
            m_travel += step;
            if (!m_movementKilled)
            {
                float ratio = Settings::SafeDivide(static_cast<float>(GetDistanceRan()), Settings::VELOCITY_STOP_DISTANCE);
                ratio = ratio <= 0.0f ? 0.0f : (ratio >= 1.0f ? 1.0f : ratio);
                Settings::CURRENT_LEVEL_VELOCITY =
                    Settings::START_VELOCITY + ratio * (Settings::END_VELOCITY - Settings::START_VELOCITY);
            }
        }
        ActorManager::Instance()->Update(game);
        game_work.frameTime = restore;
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
        DrawFlash(game);
    }

    // Level position + offset = view position.
    _Vector2<float> GetOffset() const { return m_offset; }
    void SetOffset(_Vector2<float> offset) { m_offset = offset; }
    _Vector2<float> ShakeOffset() const { return m_shakeOffset; }
    bool IsShaking() const { return m_shaking; }
    _Vector2<float> GetAllOffsets() const { return IsShaking() ? m_offset + ShakeOffset() : m_offset; }
    // The slow-motion factor, 1 in normal play.
    float VelocityModifier() const { return m_velocityModifier; }
    void SetVelocityModifier(float modifier) { m_velocityModifier = modifier; }
    float Velocity() const { return m_velocityModifier * Settings::CURRENT_LEVEL_VELOCITY; }
    // No vehicle adds speed yet.
    float LevelSpeedModifiers() const { return m_speedIncrease; }
    void IncreaseSpeed(float value, bool immediately)
    {
        m_targetSpeedIncrease = value;
        if (immediately)
            m_speedIncrease = value;
    }
    float GetSpeedIncreaseValue() const { return m_speedIncrease; }
    float GetTargetSpeedIncreaseValue() const { return m_targetSpeedIncrease; }
    bool IsPlayerBoosting() const { return boostRingBoost ? m_speedIncrease > 200.0f : m_speedIncrease > 0.0f; }
    void KillMovement(bool kill) { m_movementKilled = kill; }
    bool IsMovementKilled() const { return m_movementKilled; }
    void FreezeGame(float seconds, float factor)
    {
        m_freezeTimer = seconds;
        m_freezeFactor = factor;
    }
    float GetFreezeTimer() const { return m_freezeTimer; }
    // No rewind yet.
    bool IsReversing() const { return false; }

    void StartShake(float durationMs, float amplitude, float phaseStep)
    {
        m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
        m_shakeTimeLeft = m_shakeDuration = durationMs;
        m_shakeAmplitude = amplitude;
        m_shakePhase = 0.0f;
        m_shakePhaseStep = phaseStep;
        m_shaking = true;
    }
    void StopShake() { m_shaking = false; }
    void UpdateShake()
    {
        if (!m_shaking)
            return;
        m_shakeTimeLeft -= game_work.frameTime * 1000.0f;
        if (m_shakeTimeLeft < 0.0f)
        {
            m_shaking = false;
            m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
            return;
        }
        m_shakeOffset.y = std::cos(m_shakePhase) *
                          ((m_shakeAmplitude - 1.0f) * Settings::SafeDivide(m_shakeTimeLeft, m_shakeDuration) + 1.0f);
        m_shakePhase += m_shakePhaseStep;
    }

    void StartFlash(float seconds, Colour colour, unsigned char peakAlpha)
    {
        m_flashTimeLeft = m_flashDuration = seconds;
        m_flashing = true;
        m_flashColour = colour;
        m_flashPeakAlpha = peakAlpha;
    }
    bool IsScreenFlashing() const { return m_flashing; }
    void UpdateFlashing()
    {
        if (!m_flashing)
            return;
        m_flashTimeLeft -= game_work.frameTime;
        if (m_flashTimeLeft < 0.0f)
            m_flashing = false;
    }
    void DrawFlash(Game& game)
    {
        if (!m_flashing || !game_work.pBatch)
            return;
        Colour c = m_flashColour;
        c.a = static_cast<u8>(m_flashPeakAlpha * Settings::SafeDivide(m_flashTimeLeft, m_flashDuration));
        game_work.pBatch->Add(15, game.GetWhiteTexture(), _Vector2<float>(0.0f, 0.0f), c, game_work.screenSize.x,
                              game_work.screenSize.y, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    }

    void PostDraw(Game&) {}
    void SetExit(Game&) { m_exit = true; }
    bool IsExiting() const { return m_exit; }

    static void LoadContent() {}
    static void UnloadContent() {}

    // The current speed increase comes from a boost ring; cleared by Load.
    bool boostRingBoost = false;

private:
    // A settings file without the divisor counts units.
    static float Divisor() { return Settings::DISTANCE_DIVISOR > 0.0f ? Settings::DISTANCE_DIVISOR : 1.0f; }

    float m_travel = 0.0f;
    bool m_loaded = false;
    bool m_exit = false;
    _Vector2<float> m_offset = _Vector2<float>(0.0f, 0.0f);
    float m_velocityModifier = 1.0f;
    float m_speedIncrease = 0.0f;
    float m_targetSpeedIncrease = 0.0f;
    bool m_movementKilled = false;
    float m_freezeTimer = 0.0f;
    float m_freezeFactor = 0.0f;
    bool m_shaking = false;
    _Vector2<float> m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
    float m_shakeTimeLeft = 0.0f;
    float m_shakeDuration = 0.0f;
    float m_shakeAmplitude = 0.0f;
    float m_shakePhase = 0.0f;
    float m_shakePhaseStep = 0.0f;
    bool m_flashing = false;
    float m_flashTimeLeft = 0.0f;
    float m_flashDuration = 0.0f;
    Colour m_flashColour;
    u8 m_flashPeakAlpha = 0;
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
    // StringHash of the vehicle's name.
    u32 nameHash;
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
    // Only the velocity settings of "xml/LevelPacing.xml" ("setting" children of every
    // "level_sequencing" element); false when the document does not load.
    bool LoadContent()
    {
        Ombrel::XmlDocument document("xml/LevelPacing.xml");
        if (!document.LoadFile(TIXML_DEFAULT_ENCODING))
            return false;
        Ombrel::ForEachElementNamed(&document, "level_sequencing", [](TiXmlElement* sequencing) {
            for (TiXmlElement* e = sequencing->FirstChildElement("setting"); e; e = e->NextSiblingElement("setting"))
            {
                const char* name = e->Attribute("name");
                const char* value = e->Attribute("value");
                float v = value ? static_cast<float>(std::atof(value)) : 0.0f;
                if (!name)
                    continue;
                if (std::strcmp(name, "START_VELOCITY") == 0)
                    Settings::START_VELOCITY = v;
                else if (std::strcmp(name, "END_VELOCITY") == 0)
                    Settings::END_VELOCITY = v;
                else if (std::strcmp(name, "VELOCITY_STOP_DISTANCE") == 0)
                    Settings::VELOCITY_STOP_DISTANCE = v;
            }
        });
        return true;
    }
    // No pacing set has a vehicle file yet.
    long GetVehicleType(unsigned long, bool) { return 0; }
    // Definition idx of manager 0 among those held; none are read yet, tests hold their own.
    VehicleInfo* GetVehicleInfoPtr(unsigned long manager, int idx)
    {
        if (manager != 0 || idx < 0 || static_cast<size_t>(idx) >= vehicleInfos.size())
            return nullptr;
        return &vehicleInfos[static_cast<size_t>(idx)];
    }
    std::vector<VehicleInfo> vehicleInfos;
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

inline _Vector2<float> TitleMenu::GetVorizuvPos() const
{
    _Vector2<float> offsets = game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
    return m_position + offsets + _Vector2<float>(-160.0f, -128.0f);
}
