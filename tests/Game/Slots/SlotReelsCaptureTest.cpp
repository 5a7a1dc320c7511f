// Three reels of the shipped pack drawn on a real GL context: after a spin their windows
// show the stopped centre symbols and nothing spills above or below; a lucky spin shows
// only the lucky picture until the reveal turns each centre over in turn. The pack's slot
// file drives the reels; the symbols' pictures are plain colours of the test's own, so that
// a captured point names the symbol whatever the pack's pictures look like.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Slots/Slot.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/MemoryBlockTextureSource.h"
#include "Source/Texture/Texture.h"
#include "Source/Texture/TextureManager.h"
#include "tests/Game/Slots/SlotTestSupport.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/HeadlessGL.h"
#include "tests/Support/LogicalCapture.h"

namespace
{
    // The plain colour of each symbol's picture (red, green, blue); the lucky one is white.
    const uint8_t SLOT_PICTURE_COLOURS[NUM_SLOT_TYPES][3] = {
        {255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0}, {255, 0, 255}, {0, 255, 255},   {255, 128, 0},
        {128, 0, 255}, {0, 128, 255}, {128, 255, 0}, {255, 0, 128}, {0, 255, 128}, {128, 128, 128}};

    class SlotReelsCapture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(HeadlessGL::Ensure());
            m_files.reset(new TestFiles::DirectFiles(TestFiles::AssetPack()));
            m_savedProbabilities = Slot::probabilities;
            m_savedFrameTime = game_work.frameTime;
            m_savedScreen = game_work.screenSize;
            Slot::probabilities.clear();
            Slot::m_initialised = false;
            Slot::m_spinningCount = 0;
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            mt.init_genrand(20261214);
            int sizes[2] = {256, 256};
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
            Ombrel::Simple2DSystem::Init(2, sizes);
            // Found by name before the reels load the pack's pictures.
            for (int type = 0; type < NUM_SLOT_TYPES; ++type)
                AddPlainPicture(slotInformation[type].texturePath, SLOT_PICTURE_COLOURS[type]);
            const uint8_t white[3] = {255, 255, 255};
            AddPlainPicture("textures/menus/slotMachine/slotImages/slotLucky.tex", white);
            m_reels[0].reset(new SlotTest::Reel(0));
            m_reels[1].reset(new SlotTest::Reel(1));
            m_reels[2].reset(new SlotTest::Reel(2));
        }
        void TearDown() override
        {
            for (std::unique_ptr<SlotTest::Reel>& reel : m_reels)
                reel.reset();
            Ombrel::Simple2DSystem::Destroy();
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
            Slot::probabilities = m_savedProbabilities;
            Slot::m_initialised = true;
            Slot::m_spinningCount = 0;
            game_work.frameTime = m_savedFrameTime;
            game_work.screenSize = m_savedScreen;
            m_pictures.clear();
            m_files.reset();
        }

        // A 160 x 160 picture of one colour, known to the texture manager under the name.
        void AddPlainPicture(const char* name, const uint8_t (&colour)[3])
        {
            typedef Ombrel::TextureInfo::ChannelDescription CD;
            const Ombrel::TextureInfo::PixelFormat rgba(Ombrel::TextureInfo::Compression::Raw, 0, CD(8, CD::Red),
                                                        CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha),
                                                        Ombrel::TextureInfo::NumberFormat::MakeIntFormat(1, 1));
            std::vector<u8> bytes(160 * 160 * 4, 255);
            for (size_t i = 0; i < bytes.size(); i += 4)
                std::copy(colour, colour + 3, bytes.begin() + i);
            const Ombrel::TextureInfo::DataInfo info(Ombrel::TextureInfo::TT_2D, rgba, 160, 160, 1, 1);
            Ombrel::Texture2DPtr picture = Ombrel::Texture2D::Load(
                Ombrel::TextureSourcePtr(
                    new Ombrel::MemoryBlockTextureSource(info, bytes.data(), (u32)bytes.size(), true, name)),
                0, Ombrel::Texture::P2RM_SCALE);
            ASSERT_TRUE(picture) << name;
            Ombrel::TextureManager::GetInstance().Add(name, picture.Cast<Ombrel::Texture>());
            m_pictures.push_back(picture);
        }

        // One frame of the three reels on black, the logical screen's centre as origin.
        void DrawFrame()
        {
            LogicalCapture::BeginFrame();
            for (std::unique_ptr<SlotTest::Reel>& reel : m_reels)
                reel->Draw(_Vector2<float>(0.0f, 0.0f));
            m_pixels = LogicalCapture::EndFrame();
        }
        // The captured colour at a logical point.
        const uint8_t* At(float x, float y) const { return LogicalCapture::At(m_pixels, x, y); }
        static bool Is(const uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b)
        {
            return LogicalCapture::Is(pixel, r, g, b);
        }

        void Spin(bool lucky)
        {
            for (std::unique_ptr<SlotTest::Reel>& reel : m_reels)
                reel->Randomise(lucky);
            for (std::unique_ptr<SlotTest::Reel>& reel : m_reels)
                reel->Start();
            Run(90);
            m_reels[0]->Stop(false, 0, false);
            for (int n = 0; n < 300 && !m_reels[0]->IsStopped(); ++n)
                Run(1);
            ASSERT_TRUE(m_reels[0]->IsStopped());
            const int type = m_reels[0]->GetSlotType();
            m_reels[1]->Stop(false, type, true);
            m_reels[2]->Stop(true, type, true);
            for (int n = 0; n < 2000 && !(m_reels[1]->IsStopped() && m_reels[2]->IsStopped()); ++n)
                Run(1);
            ASSERT_TRUE(m_reels[1]->IsStopped());
            ASSERT_TRUE(m_reels[2]->IsStopped());
        }
        void Run(int frames)
        {
            for (int n = 0; n < frames; ++n)
            {
                for (std::unique_ptr<SlotTest::Reel>& reel : m_reels)
                    reel->Update();
                DrawFrame();
            }
        }

        std::unique_ptr<TestFiles::DirectFiles> m_files;
        std::unique_ptr<SlotTest::Reel> m_reels[3];
        std::vector<uint8_t> m_pixels;
        // Held while the test runs: the manager keeps only weak references.
        std::vector<Ombrel::Texture2DPtr> m_pictures;

    private:
        std::vector<Slot::PROB_TYPE> m_savedProbabilities;
        float m_savedFrameTime = 0.0f;
        _Vector2<float> m_savedScreen;
    };
}

TEST_F(SlotReelsCapture, StoppedReelsShowTheirCentreSymbolsInsideTheWindowsOnly)
{
    ASSERT_EQ(Slot::probabilities.size(), 13u) << "the pack's slot file";
    ASSERT_TRUE(Slot::m_luckyTexture);
    Spin(false);
    const int type = m_reels[0]->GetSlotType();
    EXPECT_EQ(m_reels[1]->GetSlotType(), type);
    EXPECT_EQ(m_reels[2]->GetSlotType(), type);
    DrawFrame();
    for (std::unique_ptr<SlotTest::Reel>& reel : m_reels)
    {
        const _Vector2<float> window = reel->GetPosition();
        const uint8_t* colour = SLOT_PICTURE_COLOURS[reel->GetSlotType()];
        for (float dx : {-30.0f, 0.0f, 30.0f})
            for (float dy : {-30.0f, 0.0f, 30.0f})
                EXPECT_TRUE(Is(At(window.x + dx, window.y + dy), colour[0], colour[1], colour[2]))
                    << "reel at " << window.x << " + (" << dx << ", " << dy << ")";
        // The neighbours reach the window's edges and not a row beyond.
        EXPECT_FALSE(Is(At(window.x, 62.0f), 0, 0, 0)) << "inside the top edge";
        EXPECT_FALSE(Is(At(window.x, -110.0f), 0, 0, 0)) << "inside the bottom edge";
        for (float y : {67.0f, 80.0f, 120.0f, -115.0f, -130.0f, -155.0f})
            EXPECT_TRUE(Is(At(window.x, y), 0, 0, 0)) << "reel at " << window.x << ", y " << y;
    }
}

TEST_F(SlotReelsCapture, ALuckySpinShowsOnlyTheLuckyPictureUntilEachCentreTurnsInTurn)
{
    // A first spin leaves symbols in the windows; the lucky spin covers them as they leave.
    Spin(false);
    Spin(true);
    DrawFrame();
    for (std::unique_ptr<SlotTest::Reel>& reel : m_reels)
    {
        const _Vector2<float> window = reel->GetPosition();
        for (float y : {60.0f, 30.0f, 0.0f, -24.0f, -60.0f, -108.0f})
            EXPECT_TRUE(Is(At(window.x + 30.0f, y), 255, 255, 255)) << "reel at " << window.x << ", y " << y;
    }
    for (std::unique_ptr<SlotTest::Reel>& reel : m_reels)
        reel->Uncover();
    // The right part of each centre darkens once its flip has narrowed it, and shows the
    // symbol once the flip is over.
    int narrowed[3] = {-1, -1, -1};
    for (int frame = 1; frame <= 60; ++frame)
    {
        DrawFrame();
        for (int r = 0; r < 3; ++r)
        {
            const _Vector2<float> window = m_reels[r]->GetPosition();
            if (narrowed[r] < 0 && Is(At(window.x + 30.0f, window.y), 0, 0, 0))
                narrowed[r] = frame;
        }
    }
    // The flips start at 0.2667, 0.4 and 0.5333 s: frames 16, 24 and 32, and need about two
    // frames more to narrow the picture to less than 60 of its 80 units.
    const int starts[3] = {16, 24, 32};
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_GE(narrowed[r], starts[r] + 1) << "reel " << r;
        EXPECT_LE(narrowed[r], starts[r] + 3) << "reel " << r;
        const _Vector2<float> window = m_reels[r]->GetPosition();
        const uint8_t* colour = SLOT_PICTURE_COLOURS[m_reels[r]->GetSlotType()];
        EXPECT_TRUE(Is(At(window.x + 30.0f, window.y), colour[0], colour[1], colour[2])) << "reel " << r;
        EXPECT_TRUE(Is(At(window.x + 30.0f, window.y + 70.0f), 255, 255, 255)) << "the neighbour stays covered";
        EXPECT_FALSE(m_reels[r]->IsUncovering());
    }
}
