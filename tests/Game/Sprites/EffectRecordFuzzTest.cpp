// The effect actors' save records over randomly damaged files: fixed seeds, bounded rounds;
// each record loads or is refused, never a crash or an overrun, and what loads keeps the
// values its drawing relies on (kind, layer, lanes, an ended name) and draws.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Sprites/DragonBreath.h"
#include "Game/Sprites/DragonFrags.h"
#include "Game/Sprites/Explosive.h"
#include "Game/Sprites/MechFrags.h"
#include "Game/Sprites/TokenCollectEffect.h"
#include "Game/Vehicles/DragonBreathTemplate.h"
#include "Source/Font/BakedStringBox.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/TextMutation.h"

namespace
{
    // Damaged copies tried per actor. Because each actor has a fixed seed, every run tries the
    // same copies.
    const int RECORD_FUZZ_ROUNDS = 80;

    // Points game_work at a local level with a 1/60 s frame and registers the textures that the
    // wreck and breath records draw with. TearDown restores the level and unloads the breath's
    // shared textures.
    class EffectRecordFuzz : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            ActorManager::Instance()->Clear();
            m_savedLevel = game_work.pLevel;
            game_work.frameTime = 1.0f / 60.0f;
            game_work.pLevel = &m_level;
            // Three frag pieces for the wreck named fuzzwreck used below. The textures are
            // registered under the same paths in different letter case.
            for (int n = 1; n <= 3; ++n)
            {
                SpriteTest::WriteAsset("textures/frags/fuzzwreck/frag" + std::to_string(n) + ".tex", "piece");
                m_textures.push_back(SpriteTest::RegisterTexture(
                    ("textures/Frags/fuzzwreck/Frag" + std::to_string(n) + ".tex").c_str(), 8, 8));
            }
            // These are static members shared by every DragonBreath, so TearDown unloads them.
            DragonBreath::m_texture = SpriteTest::RegisterTexture("particles/fuzz_flame.tex", 32, 32);
            DragonBreath::m_smokeTexture = SpriteTest::RegisterTexture("particles/fuzz_smoke.tex", 32, 32);
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            DragonBreath::UnloadContent();
            game_work.pLevel = m_savedLevel;
        }

        // Saves the actor, then loads damaged copies of its record into fresh ones; check
        // looks at each one that loaded.
        template <class T>
        void Fuzz(T& original, unsigned seed, const std::function<void(T&)>& check)
        {
            ASSERT_TRUE(SpriteTest::SaveRecord("fuzz.dat", original));
            std::string good;
            {
                // The undamaged record, read whole in 4096-byte chunks.
                std::FILE* f = std::fopen((SpriteTest::Folder() + "/cache/fuzz.dat").c_str(), "rb");
                ASSERT_NE(f, nullptr);
                char buffer[4096];
                size_t n;
                while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                    good.append(buffer, n);
                std::fclose(f);
            }
            // Every byte value from 0 to 255, so mutations can write any byte into the record.
            std::string bytes256;
            for (int b = 0; b < 256; ++b)
                bytes256 += static_cast<char>(b);
            // Seeded per actor, so a failure repeats with the same damage.
            std::mt19937 rng(seed);
            int loaded = 0;
            for (int round = 0; round < RECORD_FUZZ_ROUNDS; ++round)
            {
                const std::string damaged = TextMutation::Mutate(good, rng, bytes256, 4, 8);
                // Opened with trunc, so a copy shorter than the previous one leaves none of the
                // old tail behind.
                std::ofstream(SpriteTest::Folder() + "/cache/fuzz.dat", std::ios::binary | std::ios::trunc) << damaged;
                // A fresh actor each round, so nothing from an earlier load can mask a refused
                // field.
                std::unique_ptr<T> copy(new T());
                // A refusal passes; only copies that load are checked and drawn.
                if (!SpriteTest::LoadRecord("fuzz.dat", *copy))
                    continue;
                ++loaded;
                check(*copy);
                // Each loaded copy is also drawn, so its kept values must be usable for drawing.
                // Begin empties the batch first so quads do not pile up across rounds.
                game_work.pBatch->Begin();
                copy->Draw(*Game::GetInstance());
            }
            // Some damage (a changed value) still loads.
            EXPECT_GT(loaded, 0);
        }

        SpriteTest::GameParts m_parts;
        Level m_level;
        Level* m_savedLevel = nullptr;
        std::vector<Ombrel::Texture2DPtr> m_textures;
    };
}

TEST_F(EffectRecordFuzz, DamagedRecordsLoadOrAreRefused)
{
    {
        SCOPED_TRACE("explosive");
        std::unique_ptr<Explosive> explosive(new Explosive());
        ActorTemplate t;
        t.value = Explosive::KIND_NUKE;
        explosive->Init(&t);
        // A kind past the nuke's must have been refused, never loaded.
        Fuzz<Explosive>(*explosive, 1, [](Explosive& e) { EXPECT_LE(e.Kind(), Explosive::KIND_NUKE); });
    }
    {
        SCOPED_TRACE("token splash");
        std::unique_ptr<TokenCollectEffect> splash(new TokenCollectEffect());
        splash->Init(nullptr);
        // A loaded splash must still have text in its count box.
        Fuzz<TokenCollectEffect>(*splash, 2, [](TokenCollectEffect& e) { EXPECT_NE(e.CountBox()->m_text, nullptr); });
    }
    VehicleFragTemplate wreck;
    wreck.name = "fuzzwreck";
    // Shared by both wrecks: the name must end inside its NAME_SIZE buffer, and every frag lane
    // must be 0, 1 or 2.
    auto lanesAndName = [](VehicleFrags& w) {
        EXPECT_LT(std::strlen(w.VehicleName()), static_cast<size_t>(VehicleFrags::NAME_SIZE));
        for (const VehicleFrags::AFrag& frag : w.Frags())
        {
            EXPECT_GE(frag.lane, 0);
            EXPECT_LE(frag.lane, 2);
        }
    };
    {
        SCOPED_TRACE("mech wreck");
        std::unique_ptr<MechFrags> mech(new MechFrags());
        mech->Init(&wreck);
        Fuzz<MechFrags>(*mech, 3, lanesAndName);
    }
    {
        SCOPED_TRACE("dragon wreck");
        // Set after the mech wreck has run, so only the dragon's record carries it.
        wreck.golden = 1;
        std::unique_ptr<DragonFrags> dragon(new DragonFrags());
        dragon->Init(&wreck);
        Fuzz<DragonFrags>(*dragon, 4, lanesAndName);
    }
    {
        SCOPED_TRACE("breath");
        DragonBreathTemplate t;
        t.life = 0.5f;
        std::unique_ptr<DragonBreath> breath(new DragonBreath());
        breath->Init(&t);
        Fuzz<DragonBreath>(*breath, 5, [](DragonBreath& b) {
            // A loaded breath must sit on one of the two known layers.
            EXPECT_TRUE(b.Layer() == DragonBreath::LAYER_FLAME || b.Layer() == DragonBreath::LAYER_SMOKE);
        });
    }
}
