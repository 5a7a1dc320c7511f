#pragma once
// The least of the title menu that the game application needs until the title screens land:
// its entry and retry (both request task 1), the active flag, and a title scene on which a
// tap (released outside the fade corner of the top right) starts the player's intro; a
// retry starts it at the first update. The room stands at (300, 0), so its vorizuv stand
// lies right of the player's start; collecting the vorizuv, the level's scroll delay and the
// player's start offset are only recorded. It owns the button column, which takes the
// touches on its buttons and panels before a tap can start the run. The run leaves through
// the room's wall, which bursts into debris in a cloud of dust. A shop button in the bottom
// left corner opens the shop instead.

#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Screens/ButtonFrame.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/VehicleTeleporter.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Types/Types.h"

class TitleMenu
{
public:
    TitleMenu()
        : m_active(false), m_retry(false), m_titleTexture(false), m_vorizuvCollected(false), m_wallBroken(false),
          m_levelScrollDelay(0.0f), m_position(300.0f, 0.0f), m_playerStartOffset(0.0f, 0.0f),
          m_buttonFrame(new ButtonFrame())
    {
        for (bool& held : m_heldByFrame)
            held = false;
    }
    ~TitleMenu() { delete m_buttonFrame; }

    void Enter(Game&)
    {
        m_active = true;
        m_retry = false;
        m_vorizuvCollected = false;
        m_wallBroken = false;
        if (m_buttonFrame)
            m_buttonFrame->Reset();
        if (game_work.pTaskManager)
            game_work.pTaskManager->SetTask(1);
    }
    void Retry(Game& game)
    {
        Enter(game);
        m_retry = true;
    }
    bool IsActive() const { return m_active; }
    bool IsFocus() const { return m_active; }
    // True once the wall has burst at the start of a run from the title.
    bool IsWallBroken() const { return m_wallBroken; }
    // True while the button column is opening or open; false without one.
    bool IsMenuOut() const { return m_buttonFrame && m_buttonFrame->IsMenuOut(); }
    void Draw(Game&)
    {
        if (m_active && m_buttonFrame)
            m_buttonFrame->Draw();
    }
    bool IsCollidingWithFrame(_Vector2<float> point) const
    {
        return m_buttonFrame && m_buttonFrame->IsCollidingWithFrame(point);
    }
    ButtonFrame* GetButtonFrame() const { return m_buttonFrame; }
    void Close() { m_active = false; }
    void LoadTitleTexture() { m_titleTexture = true; }
    void UnloadTitleTexture() { m_titleTexture = false; }
    bool HasTitleTexture() const { return m_titleTexture; }

    // The view position of the vorizuv stand: the room's position plus the level's offsets
    // with shake, plus (-160, -128).
    _Vector2<float> GetVorizuvPos() const;
    void CollectVorizuv() { m_vorizuvCollected = true; }
    bool IsVorizuvCollected() const { return m_vorizuvCollected; }
    void SetLevelScrollDelay(float seconds) { m_levelScrollDelay = seconds; }
    float GetLevelScrollDelay() const { return m_levelScrollDelay; }
    void SetPlayerStartOffset(_Vector2<float> offset) { m_playerStartOffset = offset; }
    _Vector2<float> GetPlayerStartOffset() const { return m_playerStartOffset; }

    // The do-not-touch sign's centre, relative to the screen centre with y up: the room's
    // position plus the level's offsets with shake, plus (-208, -120); far off screen once
    // the wall is broken.
    _Vector2<float> GetTouchSignPos() const;
    // The sign texture's size, (0, 0) without it; loaded on first need, as the stand-in
    // draws no sign.
    _Vector2<float> GetTouchSignScale()
    {
        if (!m_touchSignLoaded)
        {
            m_touchSignLoaded = true;
            m_touchSign = Ombrel::Simple2DSystem::LoadImage("textures/levels/Title/Objects/doNotTouchSign.tex");
        }
        if (!m_touchSign)
            return _Vector2<float>(0.0f, 0.0f);
        return _Vector2<float>(static_cast<float>(m_touchSign->GetWidth()), static_cast<float>(m_touchSign->GetHeight()));
    }

    // The title's record in the run's snapshot: 46 bytes, packed, one write or read per
    // field. The stand-in holds the room's position, the active flag (its on-screen and focus
    // flags too), the wall and the vorizuv flags; the scene's other fields are written at their
    // starting values and skipped on reading.
    bool SaveState(Ombrel::File* file)
    {
        if (!file)
            return false;
        const u8 active = m_active ? 1 : 0;
        const u8 collected = m_vorizuvCollected ? 1 : 0;
        const u8 wall = m_wallBroken ? 1 : 0;
        const u8 clear = 0;
        const u8 flickerAlpha = 255;
        const float zero = 0.0f;
        const float titleY = 16.0f;
        // Position, on-screen, focus, active; prompt, idle and launch timers; wall, alarm,
        // vorizuv and launching flags; title speed and height, music delay; alarm touched,
        // flicker on, flicker timer and alpha.
        const void* fields[RECORD_FIELDS] = {&m_position.x, &m_position.y, &active, &active,    &active,
                                             &zero,         &zero,         &zero,   &wall,      &clear,
                                             &collected,    &clear,        &zero,   &titleY,    &zero,
                                             &clear,        &clear,        &zero,   &flickerAlpha};
        for (int i = 0; i < RECORD_FIELDS; ++i)
            if (!file->Write(fields[i], FieldSize(i)))
                return false;
        return true;
    }
    // Fields read before a short read keep their new values.
    bool LoadState(Ombrel::File* file, Game&)
    {
        if (!file)
            return false;
        for (int i = 0; i < RECORD_FIELDS; ++i)
        {
            u8 bytes[4] = {0, 0, 0, 0};
            if (!file->Read(bytes, FieldSize(i)))
                return false;
            if (i == 0)
                std::memcpy(&m_position.x, bytes, 4);
            else if (i == 1)
                std::memcpy(&m_position.y, bytes, 4);
            else if (i == 4)
                m_active = bytes[0] != 0;
            else if (i == 8)
                m_wallBroken = bytes[0] != 0;
            else if (i == 10)
                m_vorizuvCollected = bytes[0] != 0;
        }
        return true;
    }

    void Update(Game&)
    {
        if (!m_active || !game_work.pTaskManager || game_work.pTaskManager->GetTask() != 1)
            return;
        bool start = m_retry;
        const GameRect corner(0, 440, 40, 480);
        // A touch that went down on the column or while a panel was out belongs to them.
        const bool frameBusy = m_buttonFrame && m_buttonFrame->IsFrameOut();
        // The column claims the touches on it, its tab and its closing (and a while after).
        const bool claimed = m_buttonFrame && m_buttonFrame->Update();
        // The shop button, 64 x 40 around (40, 290): a touch that goes down on it opens the shop
        // when it is released there, and never starts the run.
        const GameRect shopButton(270, 8, 310, 72);
        bool openShop = false;
        for (int i = 0; i < 4; ++i)
        {
            const Touch& t = game_work.touch[i];
            _Vector2<float> p = t.GetPosition();
            const bool onShop = shopButton.PointInside(static_cast<long>(p.x), static_cast<long>(p.y));
            if (t.IsPressed())
            {
                m_heldByFrame[i] =
                    claimed || frameBusy || IsCollidingWithFrame(_Vector2<float>(p.x - game_work.screenSize.x / 2.0f,
                                                                      game_work.screenSize.y / 2.0f - p.y));
                m_heldByShop[i] = !m_heldByFrame[i] && onShop;
            }
            if (t.IsReleased() && m_heldByShop[i])
                openShop = openShop || onShop;
            else if (t.IsReleased() && !claimed && !m_heldByFrame[i] &&
                     !corner.PointInside(static_cast<long>(p.x), static_cast<long>(p.y)))
                start = true;
            if (t.IsReleased())
                m_heldByFrame[i] = m_heldByShop[i] = false;
        }
        if (openShop && !m_retry)
        {
            game_work.pTaskManager->SetTask(7);
            return;
        }
        if (!start)
            return;
        game_work.cameFromTitle = !m_retry;
        m_retry = false;
        m_active = false;
        m_wallBroken = true;
        if (game_work.pPlayer)
        {
            game_work.pPlayer->StartIntroSequence();
            // A free ride on the teleporter: the rider, already placed, arrives by teleporting
            // in and the wall stays whole.
            if (VehicleTeleporter* teleporter = dynamic_cast<VehicleTeleporter*>(game_work.pPlayer->GetVehicle()))
            {
                teleporter->VehicleStartTeleportIn();
                m_wallBroken = false;
            }
        }
        else
            game_work.pTaskManager->SetTask(2);
        if (m_wallBroken)
            BreakWall();
    }

    // The wall's debris and its dust, placed from the room.
    void BreakWall()
    {
        m_wallBroken = true;
        if (PSPParticleEmitter* dust =
                PSPParticleManager::GetInstance()->AddEmitter(StringHash("Dust_cloud"), nullptr, nullptr))
            dust->m_position = m_position + _Vector2<float>(-256.0f, -106.0f);
        if (Actor* wall = ActorManager::Instance()->Create(19))
        {
            wall->SetPosition(m_position + _Vector2<float>(-224.0f, -89.0f));
            wall->Init(nullptr);
        }
    }

private:
    enum
    {
        RECORD_FIELDS = 19
    };
    // The record's fields in order: floats and flags, 46 bytes in all.
    static u32 FieldSize(int field)
    {
        static const u8 sizes[RECORD_FIELDS] = {4, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 4, 4, 4, 1, 1, 4, 1};
        return sizes[field];
    }

    bool m_active;
    bool m_retry;
    bool m_titleTexture;
    bool m_vorizuvCollected;
    bool m_wallBroken;
    float m_levelScrollDelay;
    _Vector2<float> m_position;
    _Vector2<float> m_playerStartOffset;
    ButtonFrame* m_buttonFrame;
    bool m_heldByFrame[4];
    bool m_heldByShop[4] = {false, false, false, false};
    bool m_touchSignLoaded = false;
    Ombrel::Texture2DPtr m_touchSign;
};
