#pragma once
// Shared set-up of the medal and star tests: the sprite tests' game parts with the numbered
// sound table, the pack's own particle file, stand-in textures under the names the medal
// and the star load, the level titles, a fixed frame time and screen, and the mission
// levels, stars and prestige badges of the real managers, which the medal reads.

#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Missions/MissionMedal.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Missions/MissionStar.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tools/strtab/StringTableCompiler.h"

namespace MedalTest
{
    const float FRAME = 1.0f / 60.0f;

    struct Sizes
    {
        u32 w, h;
    };
    const Sizes EDGE = {256, 96};
    const Sizes COLOUR = {128, 64};
    const Sizes SLOT = {64, 64};
    const Sizes BACKING = {64, 256};
    const Sizes RAYS = {256, 256};

    // One quad of the draw queue, copied out.
    struct Quad
    {
        Ombrel::Texture2D* texture;
        _Vector2<float> position, scale;
        Colour colour;
        float u0, u1, rotation;
    };

    inline std::vector<Quad> QueuedQuads(int layer)
    {
        std::vector<Quad> quads;
        const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(layer);
        for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
            quads.push_back({(*it)->texture, (*it)->position, (*it)->scale, (*it)->colour, (*it)->u0, (*it)->u1,
                             (*it)->rotation});
        return quads;
    }

    inline std::string ReadSourceFile(const char* rel)
    {
        std::ifstream in(std::string(OMBREL_SOURCE_DIR) + "/" + rel, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The object's saved record as SaveState writes it; empty when the save failed.
    template <typename T> std::vector<u8> SavedBytes(T& object)
    {
        std::vector<u8> bytes;
        if (!SpriteTest::SaveRecord("mission_record.dat", object))
            return bytes;
        Ombrel::File in("mission_record.dat", Ombrel::File::READ, StringHash("cache"));
        if (in.Open(nullptr))
        {
            bytes.resize(in.Size());
            if (!bytes.empty() && !in.Read(bytes.data(), static_cast<u32>(bytes.size())))
                bytes.clear();
            in.Close();
        }
        return bytes;
    }

    class Fixture : public ::testing::Test
    {
    protected:
        Fixture() : m_parts(SpriteTest::NumberedSoundTable()) {}

        void SetUp() override
        {
            m_savedFrameTime = game_work.frameTime;
            m_savedScreen = game_work.screenSize;
            game_work.frameTime = FRAME;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.fastHardware = 1;
            mt.init_genrand(4357);
            for (const char* metal : {"bronze", "silver", "gold"})
            {
                const std::string base = std::string("textures/menus/missions/metal") + metal;
                Register(base + "edge.tex", EDGE);
                for (int i = 1; i <= 5; ++i)
                    Register(base + "colour" + std::to_string(i) + ".tex", COLOUR);
                Register(base + "star.tex", SLOT);
                Register(base + "starglow.tex", SLOT);
                Register(base + "starsolid.tex", SLOT);
            }
            Register("textures/menus/missions/backinglargelight.tex", BACKING);
            Register("textures/effects/mission/missionrays.tex", RAYS);
            Register("textures/menus/missions/missionstar.tex", SLOT);
            MissionMedal::LoadContent();
            MissionStar::LoadContent();
            UseLevelTitles();
            // The pack's own particle file: the effects the medal and the star start must be in it.
            PSPParticleManager::GetInstance()->Destroy();
            SpriteTest::WriteAsset("particles/mission_test.xml", ReadSourceFile("assets/particles/particles.xml"));
            ASSERT_TRUE(PSPParticleManager::GetInstance()->LoadFile("particles", "particles/mission_test.xml",
                                                                    nullptr));
            UseLevels(std::vector<int>(20, 5));
        }

        void TearDown() override
        {
            PSPParticleManager::GetInstance()->Destroy();
            MissionMedal::UnloadContent();
            MissionStar::UnloadContent();
            // Later tests of the program ask a manager without missions or levels.
            SpriteTest::RemoveAsset("xml/missionsystem/missions.xml");
            SpriteTest::RemoveAsset("xml/missionsystem/missionlevelsystem.xml");
            SetBadges(0);
            RebuildManager();
            game_work.stringTable.Clear();
            game_work.frameTime = m_savedFrameTime;
            game_work.screenSize = m_savedScreen;
        }

        const std::vector<std::string>& TextureNames() const { return m_names; }

        // The texture the manager hands out under the name.
        Ombrel::Texture2D* Texture(const std::string& name) const
        {
            for (size_t i = 0; i < m_names.size(); ++i)
                if (m_names[i] == name)
                    return m_textures[i].GetPtr();
            return nullptr;
        }

        // The mission levels, stars to advance and coin reward of each (100 when not given),
        // and the fixed missions (<Mission> elements), in a new manager at level 1 without stars.
        void UseLevels(const std::vector<int>& requirements, const std::vector<int>& rewards = {},
                       const std::string& missions = "")
        {
            m_requirements = requirements;
            std::string levels;
            for (size_t i = 0; i < requirements.size(); ++i)
                levels += "<Level AdvanceStars='" + std::to_string(requirements[i]) + "' CoinReward='" +
                          std::to_string(i < rewards.size() ? rewards[i] : 100) + "'/>";
            SpriteTest::WriteAsset("xml/missionsystem/missions.xml", "<MissionFile>" + missions + "</MissionFile>");
            SpriteTest::WriteAsset("xml/missionsystem/missionlevelsystem.xml",
                                   "<MissionLevelFile>" + levels + "</MissionLevelFile>");
            RebuildManager();
        }

        // One level's stars changed; the manager starts again at level 1.
        void SetStars(int level, int stars)
        {
            std::vector<int> requirements = m_requirements;
            if (static_cast<int>(requirements.size()) < level)
                requirements.resize(level, 5);
            requirements[level - 1] = stars;
            UseLevels(requirements);
        }

        // The levels before it completed one by one, as the results board does.
        void ReachLevel(int level)
        {
            MissionManager* missions = MissionManager::GetInstance();
            for (int l = missions->GetMissionLevel(); l < level; ++l)
            {
                missions->LevelUp(m_requirements[l - 1]);
                missions->LevelUpLevel();
            }
        }

        // Stars collected up to that many inside the level.
        void SetCompletedStars(int level, int completed)
        {
            int before = 0;
            for (int l = 1; l < level; ++l)
                before += m_requirements[l - 1];
            MissionManager* missions = MissionManager::GetInstance();
            missions->LevelUp(before + completed - missions->GetMissionStarsCollected());
        }

        // That many collected badges, read as the badges' progress file gives them.
        static void SetBadges(u32 count)
        {
            std::vector<u32> values(1, count);
            for (u32 i = 0; i < count; ++i)
                values.push_back(1000 + i);
            std::vector<u8> bytes;
            for (u32 value : values)
                for (int b = 0; b < 4; ++b)
                    bytes.push_back(static_cast<u8>(value >> (8 * b)));
            ASSERT_TRUE(SpriteTest::WriteRecordBytes("medal_badges.dat", bytes, bytes.size()));
            Ombrel::File in("medal_badges.dat", Ombrel::File::READ, StringHash("cache"));
            ASSERT_TRUE(in.Open(nullptr));
            EXPECT_TRUE(MissionBadgeManager::GetInstance()->LoadState(&in));
            in.Close();
        }

        // The program's one manager made afresh from the mission files of the scratch root.
        static void RebuildManager()
        {
            MissionManager* missions = MissionManager::GetInstance();
            missions->~MissionManager();
            new (missions) MissionManager();
        }

        static std::vector<int> TakeSounds() { return SpriteTest::GameParts::TakeStartedEffects(); }

    private:
        void Register(const std::string& name, Sizes size)
        {
            m_names.push_back(name);
            m_textures.push_back(SpriteTest::RegisterTexture(name.c_str(), size.w, size.h));
        }

        static void UseLevelTitles()
        {
            std::string lines;
            for (int i = 1; i <= 15; ++i)
                lines += "MISSION_LEVEL_" + std::to_string(i) + " - Title " + std::to_string(i) + "\n";
            std::string header, language, error;
            ASSERT_TRUE(StringTableCompiler::Compile(lines.c_str(), header, language, error)) << error;
            SpriteTest::WriteAsset("stringtables/mission_header.str", header);
            SpriteTest::WriteAsset("stringtables/mission_english.str", language);
            game_work.stringTable.Clear();
            ASSERT_TRUE(game_work.stringTable.LoadHeader("stringtables/mission_header.str"));
            ASSERT_TRUE(game_work.stringTable.LoadLanguage("stringtables/mission_english.str", false));
        }

        SpriteTest::GameParts m_parts;
        std::vector<int> m_requirements;
        std::vector<std::string> m_names;
        std::vector<Ombrel::Texture2DPtr> m_textures;
        float m_savedFrameTime = 0.0f;
        _Vector2<float> m_savedScreen = _Vector2<float>(0.0f, 0.0f);
    };
}
