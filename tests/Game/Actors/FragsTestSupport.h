#pragma once
// Shared by the tests of thrown pieces (the vehicle wreck and the wall's debris): a particle
// file with a "Frag_Trail" effect, numbered piece files the actors find with textures the
// texture manager hands out for them, and a scientist stand-in that records the boxes it is
// asked about and who hit it.

#include <string>
#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/App/GameRect.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace FragsTest
{
    // A particle file whose "Frag_Trail" streams one dot a second.
    inline void LoadTrailParticles()
    {
        static Ombrel::Texture2DPtr s_dot = SpriteTest::RegisterTexture("particles/fragdot.tex", 4, 4);
        SpriteTest::WriteAsset("particles/frags.xml",
                               "<?xml version='1.0'?>\n<particle_file><body><particleTemplate name='frag_dot' "
                               "useDepth='5'><texture name='fragdot'/><life>60</life><gravity>0 0</gravity>"
                               "<SourceBlend>SourceAlpha</SourceBlend><DestinationBlend>One</DestinationBlend>"
                               "</particleTemplate><emitter name='Frag_Trail'><life>0</life><particleSet "
                               "name='frag_dot'><time start='0' stop='0'/><particleNumber init='1' perSec='1'/>"
                               "<velocity min='0 0' max='0 0'/></particleSet></emitter></body></particle_file>\n");
        PSPParticleManager::GetInstance()->LoadFile("particles", "particles/frags.xml", nullptr);
    }

    inline void UnloadParticles()
    {
        PSPParticleManager::GetInstance()->ClearEmitters();
        PSPParticleManager::GetInstance()->Destroy();
    }

    // Files "<folder>/frag1.tex" .. "frag<count>.tex" (lower case, as the pack holds them) and
    // textures of that size under the names the game asks for, "<Folder>/Frag<n>.tex"; the
    // files after count are removed. The handles keep the textures registered.
    inline std::vector<Ombrel::Texture2DPtr> WritePieces(const std::string& folder, const std::string& asked,
                                                         int count, u32 width, u32 height)
    {
        std::vector<Ombrel::Texture2DPtr> textures;
        for (int n = 1; n <= count; ++n)
        {
            SpriteTest::WriteAsset(folder + "/frag" + std::to_string(n) + ".tex", "piece");
            textures.push_back(
                SpriteTest::RegisterTexture((asked + "/Frag" + std::to_string(n) + ".tex").c_str(), width, height));
        }
        for (int n = count + 1; n <= count + 8; ++n)
            SpriteTest::RemoveAsset(folder + "/frag" + std::to_string(n) + ".tex");
        return textures;
    }

    // The spin a throw draws next from the generator: 5 to 19, turning the negative way three
    // times in four.
    inline float NextSpin(MersenneTwister& generator)
    {
        const float spin = static_cast<float>(generator.genrand_int31() % 15 + 5);
        return generator.genrand_int31() % 100 <= 74 ? -spin : spin;
    }

    // A scientist in the manager's list that accepts every box it is shown.
    class ScientistProbe : public Actor
    {
    public:
        ScientistProbe() : Actor(12) { m_onScreen = true; }
        void Init(ActorTemplate*) override {}
        void Destroy() override {}
        void Update(Game&) override {}
        void Draw(Game&) override {}
        bool IsColliding(Game&, GameRect* box) override
        {
            boxes.push_back(*box);
            return true;
        }
        void CollisionResponse(Game&, Actor* other) override { hitBy.push_back(other); }

        std::vector<GameRect> boxes;
        std::vector<Actor*> hitBy;
    };
}
