#pragma once
// Shared set-up of the slot-machine tests: the sprite tests' scratch asset root and sound
// player, a weight list and strip length of the test's own (the real ones are put back
// afterwards), stand-in pictures for the 13 symbols and the lucky picture, and a reel with
// its inner state open to the tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Touch.h"
#include "Game/Slots/Slot.h"
#include "Source/Display/DisplayManager.h"
#include "Source/File/StringHash.h"
#include "Source/Input/InputEvent.h"
#include <tinyxml.h>
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace SlotTest
{
    class Reel : public Slot
    {
    public:
        explicit Reel(int reel) : Slot(reel) {}
        using Slot::m_covered;
        using Slot::m_displayedStrip;
        using Slot::m_index;
        using Slot::m_landingBias;
        using Slot::m_lucky;
        using Slot::m_previousStrip;
        using Slot::m_speed;
        using Slot::m_startDelay;
        using Slot::m_stepsRemaining;
        using Slot::m_stepsTotal;
        using Slot::m_stopDelay;
        using Slot::m_stopPhase;
        using Slot::m_strip;
        using Slot::m_stripOffset;
        using Slot::m_targetIndex;
        using Slot::m_uncoverTimer;
        using Slot::Nearest;
        using Slot::Wrap;

        void SetStrip(const std::vector<int>& types)
        {
            for (size_t i = 0; i < types.size(); ++i)
                m_strip[i] = types[i];
            m_displayedStrip = m_strip;
        }
        // Runs updates until the start delay has passed.
        void UpdatePastStartDelay()
        {
            while (m_startDelay > 0.0f)
                Update();
        }
    };

    inline Slot::PROB_TYPE Entry(int type, int weight, float factor = 1.0f, int intensity = 0)
    {
        Slot::PROB_TYPE entry = {weight, weight, intensity, factor, static_cast<u32>(Slot::GetSlotHashFromType(type))};
        return entry;
    }

    // Reads an XML text with the reader of "xml/slots.xml".
    inline void LoadSlotsText(const std::string& text)
    {
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_FALSE(document.Error()) << text;
        Slot::LoadXML(&document);
    }

    // The number the next MathHelper::RandomProbability() will give, without drawing it.
    inline long PeekProbability()
    {
        const MersenneTwister saved(mt);
        const long p = MathHelper::RandomProbability();
        mt = saved;
        return p;
    }

    // Seeds mt with the first seed whose next RandomProbability() lies in lo .. hi.
    inline void SeedForProbability(long lo, long hi)
    {
        for (unsigned long seed = 1; seed < 100000; ++seed)
        {
            mt.init_genrand(seed);
            const long p = PeekProbability();
            if (p >= lo && p <= hi)
                return;
        }
        FAIL() << "no seed gives " << lo << " .. " << hi;
    }

    // One frame of a touch slot at a centred, y-up point, held or not.
    inline void Touching(int slot, float x, float y, bool contact)
    {
        Touch& touch = game_work.touch[slot];
        const Ombrel::OmbrelRectangleT<long> window = Ombrel::DisplayManager::GetInstance().GetWindowSize();
        const float width = static_cast<float>(window.right - window.left);
        const float height = static_cast<float>(window.bottom - window.top);
        InputEvent ex;
        ex.axis.axis = touch.GetXAxis();
        ex.axis.absolutePos = (x + 240.0f) * width / 480.0f;
        InputEvent ey;
        ey.axis.axis = touch.GetYAxis();
        ey.axis.absolutePos = (160.0f - y) * height / 320.0f;
        touch._Moved(&ex);
        touch._Moved(&ey);
        if (contact)
            touch._Down(nullptr);
        touch.Update();
    }

    // Every touch slot initialised and let go of.
    inline void ReleaseTouches()
    {
        for (int slot = 0; slot < 4; ++slot)
        {
            if (!game_work.touch[slot].IsInitialised())
                game_work.touch[slot].Init(slot);
            for (int n = 0; n < 3; ++n)
                game_work.touch[slot].Update();
        }
    }

    // Per test: the weights, strip length, frame time and screen size of the test's own,
    // the symbol data marked loaded so that reels do not read the pack, and stand-in
    // pictures 160 texels square.
    class SlotFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Another test of the program may have put the pack's files in their place.
            SoundTest::RegisterFileSystems(SpriteTest::Folder());
            m_savedProbabilities = Slot::probabilities;
            m_savedPieces = Slot::m_maxSlotItems;
            m_savedInitialised = Slot::m_initialised;
            m_savedFrameTime = game_work.frameTime;
            m_savedScreen = game_work.screenSize;
            Slot::probabilities.clear();
            Slot::m_maxSlotItems = 8;
            Slot::m_initialised = true;
            Slot::m_spinningCount = 0;
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            mt.init_genrand(5489);
            for (int type = 0; type < NUM_SLOT_TYPES; ++type)
                m_pictures.push_back(SpriteTest::RegisterTexture(slotInformation[type].texturePath, 160, 160));
            m_pictures.push_back(
                SpriteTest::RegisterTexture("textures/menus/slotMachine/slotImages/slotLucky.tex", 160, 160));
            Slot::LoadPictures();
        }
        void TearDown() override
        {
            for (Ombrel::Texture2DPtr& picture : Slot::m_slotTexture)
                picture = Ombrel::Texture2DPtr();
            Slot::m_luckyTexture = Ombrel::Texture2DPtr();
            Slot::probabilities = m_savedProbabilities;
            Slot::m_maxSlotItems = m_savedPieces;
            Slot::m_initialised = m_savedInitialised;
            Slot::m_spinningCount = 0;
            game_work.frameTime = m_savedFrameTime;
            game_work.screenSize = m_savedScreen;
        }

        std::vector<Ombrel::Texture2DPtr> m_pictures;

    private:
        std::vector<Slot::PROB_TYPE> m_savedProbabilities;
        s32 m_savedPieces = 8;
        bool m_savedInitialised = false;
        float m_savedFrameTime = 0.0f;
        _Vector2<float> m_savedScreen;
    };
}
