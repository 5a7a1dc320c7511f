#pragma once
// Shared set-up of the HUD tests: the logical 480 x 320 screen, a 1/60 s frame, a font that
// needs no file, a window of the logical size so the four touch slots take positions as
// given, fingers driven through the slots' own callbacks one frame at a time, and the 2D
// system's sprites of a frame read back.

#include <gtest/gtest.h>

#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Touch.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Input/InputEvent.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"
#include "tests/Source/Font/FakeFont.h"

namespace HUDTest
{
    struct WindowAccess : Ombrel::DisplayManager_BlackBerry
    {
        static Ombrel::OmbrelRectangleT<long>& Rect(Ombrel::DisplayManager& d)
        {
            return d.*(&WindowAccess::m_windowRect);
        }
    };

    struct DrawnSprite
    {
        const Ombrel::Texture2D* texture;
        Ombrel::QuadDrawingCache quad;
    };

    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Game::GetInstance();
            m_screen = game_work.screenSize;
            m_frameTime = game_work.frameTime;
            m_font = game_work.pFont;
            m_back = game_work.backRequested;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.frameTime = 1.0f / 60.0f;
            game_work.pFont = &m_fakeFont;
            game_work.backRequested = false;
            Ombrel::OmbrelRectangleT<long>& window = WindowAccess::Rect(Ombrel::DisplayManager::GetInstance());
            m_window = window;
            window = Ombrel::OmbrelRectangleT<long>(0, 0, 480, 320);
            for (int i = 0; i < 4; ++i)
            {
                game_work.touch[i].Init(i);
                m_held[i] = false;
            }
            Settle();
            int sizes[2] = {256, 256};
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
            Ombrel::Simple2DSystem::Init(2, sizes);
        }
        void TearDown() override
        {
            for (bool& held : m_held)
                held = false;
            Settle();
            Ombrel::Simple2DSystem::StartFrame();
            Ombrel::Simple2DSystem::Destroy();
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
            WindowAccess::Rect(Ombrel::DisplayManager::GetInstance()) = m_window;
            game_work.screenSize = m_screen;
            game_work.frameTime = m_frameTime;
            game_work.pFont = m_font;
            game_work.backRequested = m_back;
        }

        // A finger on slot i at (x, y), top-left origin, y down, from the next frame on.
        void Hold(int i, float x, float y)
        {
            m_held[i] = true;
            m_x[i] = x;
            m_y[i] = y;
        }
        void Lift(int i) { m_held[i] = false; }

        // One frame of the four slots: the contacts, then each slot's update.
        void Step()
        {
            for (int i = 0; i < 4; ++i)
            {
                Touch& t = game_work.touch[i];
                if (!m_held[i])
                    continue;
                InputEvent x, y;
                x.axis.axis = t.GetXAxis();
                x.axis.absolutePos = m_x[i];
                y.axis.axis = t.GetYAxis();
                y.axis.absolutePos = m_y[i];
                t._Moved(&x);
                t._Moved(&y);
                t._Down(nullptr);
            }
            for (Touch& t : game_work.touch)
                t.Update();
        }

        // Frames until every slot without a finger is up and neither pressed nor released.
        void Settle()
        {
            for (int n = 0; n < 4; ++n)
                Step();
        }

        static std::vector<DrawnSprite> Sprites()
        {
            std::vector<DrawnSprite> sprites;
            const Ombrel::Simple2DSystem::TransformGroup& group = Ombrel::Simple2DSystem::GetInstance().Groups()[0];
            for (const Ombrel::Simple2DSystem::DrawCacheList* list : {&group.drawCache, &group.opaqueCache})
                for (const Ombrel::Simple2DSystem::DrawCache* c = list->Begin(); c != list->End(); ++c)
                    sprites.push_back(DrawnSprite{c->tex.GetPtr(), *c->quadData});
            return sprites;
        }

        FakeFont m_fakeFont;

    private:
        bool m_held[4];
        float m_x[4], m_y[4];
        _Vector2<float> m_screen;
        float m_frameTime;
        Ombrel::FontCacheObjectTTF* m_font;
        u8 m_back;
        Ombrel::OmbrelRectangleT<long> m_window;
    };
}
