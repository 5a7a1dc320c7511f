// The pack's first prestige badge drawn on a real GL context through the draw queue: the
// large award with its rays and heading, and a small grid badge with its number, each as
// its edge, fill and icon artwork nested around its centre.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Missions/MissionBadge.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/TextureManager.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/HeadlessGL.h"
#include "tests/Support/LogicalCapture.h"

namespace
{
    // The pack's colours of badge 4's artwork and of the rays.
    const uint8_t BADGE_EDGE_BRONZE[3] = {0xa0, 0x60, 0x30};
    const uint8_t BADGE_FILL_ORANGE[3] = {0xf0, 0x88, 0x20};
    const uint8_t BADGE_ICON_COIN[3] = {0x00, 0xe0, 0xe0};
    const uint8_t BADGE_RAYS[3] = {0xff, 0xf8, 0xb0};
    const uint8_t BADGE_BLACK[3] = {0, 0, 0};

    class MissionBadgeCapture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(HeadlessGL::Ensure());
            Game::GetInstance();
            m_files.reset(new TestFiles::DirectFiles(TestFiles::AssetPack()));
            TestFiles::AddCacheFolder(testing::TempDir() + "mission_badge_capture_cache");
            // The rays in one plain colour in place of the pack's turning, fading ones, so that
            // a reading at a fixed point beside the award finds them; held for the test only.
            m_rays = Ombrel::TextureManager::GetInstance().Load("textures/test/missionrays.tex");
            ASSERT_TRUE(m_rays);
            Ombrel::TextureManager::GetInstance().Add("textures/effects/mission/missionrays.tex", m_rays);
            m_saved.screenSize = game_work.screenSize;
            m_saved.pFont = game_work.pFont;
            m_saved.pBatch = game_work.pBatch;
            m_saved.fastHardware = game_work.fastHardware;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.fastHardware = 1;
            ASSERT_TRUE(StringTableUtilLoadStringsTable(&game_work.stringTable, "translations"));
            Ombrel::FontInterface* fonts = Ombrel::FontInterface::GetInstance();
            ASSERT_TRUE(fonts->Initialize(1.0f, 1.0f, Ombrel::ATLAS_TEXTURE_MODE_A8, false));
            m_font.reset(new Ombrel::FontCacheObjectTTF("fonts/rurezorirovev.ttf", fonts, 256, 256));
            m_font->m_upperCaseOnly = true;
            game_work.pFont = m_font.get();
            game_work.pBatch = new Batch();
            int sizes[2] = {256, 256};
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
            Ombrel::Simple2DSystem::Init(2, sizes);
            *MissionBadgeManager::GetInstance() = MissionBadgeManager();
            MissionBadgeManager::GetInstance()->Load();
            mt.init_genrand(44);
        }
        void TearDown() override
        {
            *MissionBadgeManager::GetInstance() = MissionBadgeManager();
            Ombrel::Simple2DSystem::Destroy();
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
            delete game_work.pBatch;
            game_work.pBatch = m_saved.pBatch;
            game_work.pFont = m_saved.pFont;
            m_font.reset();
            Ombrel::FontInterface::GetInstance()->Shutdown();
            game_work.stringTable.Clear();
            game_work.screenSize = m_saved.screenSize;
            game_work.fastHardware = m_saved.fastHardware;
            m_rays = Ombrel::SmartPtr<Ombrel::Texture>();
            m_files.reset();
        }

        // One frame on black of what the badges queue, the logical screen's centre as origin.
        void DrawFrame(MissionBadge& large, MissionBadge& small)
        {
            LogicalCapture::BeginFrame();
            game_work.pBatch->Begin();
            large.Draw(18, _Vector2<float>(0.0f, 0.0f));
            small.Draw(7, _Vector2<float>(0.0f, 0.0f));
            game_work.pBatch->Draw();
            m_pixels = LogicalCapture::EndFrame();
        }
        const uint8_t* At(float x, float y) const { return LogicalCapture::At(m_pixels, x, y); }
        bool Is(float x, float y, const uint8_t (&colour)[3]) const
        {
            return LogicalCapture::Is(At(x, y), colour[0], colour[1], colour[2]);
        }
        // Light pixels (text) in a logical rectangle.
        int LightPixels(float left, float bottom, float right, float top) const
        {
            int n = 0;
            for (float y = bottom; y < top; y += 0.5f)
                for (float x = left; x < right; x += 0.5f)
                {
                    const uint8_t* p = At(x, y);
                    n += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
                }
            return n;
        }

        std::unique_ptr<TestFiles::DirectFiles> m_files;
        Ombrel::SmartPtr<Ombrel::Texture> m_rays;
        std::unique_ptr<Ombrel::FontCacheObjectTTF> m_font;
        std::vector<uint8_t> m_pixels;

    private:
        struct
        {
            _Vector2<float> screenSize;
            Ombrel::FontCacheObjectTTF* pFont;
            Batch* pBatch;
            u8 fastHardware;
        } m_saved;
    };
}

TEST_F(MissionBadgeCapture, TheAwardAndAGridBadgeShowTheirArtworkRaysAndTexts)
{
    BADGE_INFO* info = MissionBadgeManager::GetInstance()->CollectNewBadge();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->id, 4u) << "the one badge the pack allows first";
    MissionBadge large(info, false);
    MissionBadge small(info, true);
    small.SetPosition(_Vector2<float>(170.0f, -110.0f));
    DrawFrame(large, small);

    // The award at (0, 8): icon 56 units across, fill 104, edge 128, rays 192 and 230.
    struct Probe
    {
        float x, y;
        const uint8_t (&colour)[3];
        const char* what;
    } const probes[] = {
        {0.0f, 8.0f, BADGE_ICON_COIN, "award icon"},
        {20.0f, 8.0f, BADGE_ICON_COIN, "award icon"},
        {40.0f, 8.0f, BADGE_FILL_ORANGE, "award fill"},
        {0.0f, -32.0f, BADGE_FILL_ORANGE, "award fill"},
        {58.0f, 8.0f, BADGE_EDGE_BRONZE, "award edge"},
        {-58.0f, 8.0f, BADGE_EDGE_BRONZE, "award edge"},
        {80.0f, 8.0f, BADGE_RAYS, "rays"},
        {-80.0f, 8.0f, BADGE_RAYS, "rays"},
        {140.0f, 8.0f, BADGE_BLACK, "past the rays"},
        // The grid badge at (170, -110): icon 28, fill 52, edge 64 units across.
        {170.0f, -110.0f, BADGE_ICON_COIN, "grid icon"},
        {190.0f, -110.0f, BADGE_FILL_ORANGE, "grid fill"},
        {199.0f, -110.0f, BADGE_EDGE_BRONZE, "grid edge"},
        {205.0f, -110.0f, BADGE_BLACK, "beside the grid badge"},
    };
    for (const Probe& p : probes)
    {
        const uint8_t* got = At(p.x, p.y);
        EXPECT_TRUE(Is(p.x, p.y, p.colour)) << p.what << " at (" << p.x << ", " << p.y << "): " << int(got[0]) << ", "
                                            << int(got[1]) << ", " << int(got[2]);
    }
    // The heading and the identification line above the award, the prompt below it, the
    // number under the grid badge; nothing light beside them.
    EXPECT_GT(LightPixels(-160.0f, 100.0f, 160.0f, 143.0f), 50) << "heading";
    EXPECT_GT(LightPixels(-160.0f, 70.0f, 160.0f, 92.0f), 20) << "identification line";
    EXPECT_GT(LightPixels(-120.0f, -100.0f, 120.0f, -64.0f), 20) << "prompt";
    EXPECT_GT(LightPixels(150.0f, -160.0f, 190.0f, -142.0f), 5) << "number";
    EXPECT_EQ(LightPixels(-230.0f, -60.0f, -180.0f, 60.0f), 0);
}
