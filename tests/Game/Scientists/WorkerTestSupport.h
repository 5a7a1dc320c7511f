#pragma once
// Scientists for the tests: a probe that reaches the scientist's fields, the shipped sprite
// files copied into the scratch asset root with textures of their sheet sizes registered,
// tuning files written there, and the class statics put back to their start values.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Game/Actors/ActorManager.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/Scientists/Worker.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

class WorkerProbe : public Worker
{
public:
    using Worker::alertDistance;
    using Worker::bodyIdx;
    using Worker::bodySprite;
    using Worker::changesDepth;
    using Worker::clothActive;
    using Worker::clothPos;
    using Worker::clothTexture;
    using Worker::clothTimer;
    using Worker::cowersAtMissiles;
    using Worker::depthAngle;
    using Worker::enteredState;
    using Worker::fetalTimer;
    using Worker::GateRule;
    using Worker::groundY;
    using Worker::headIdx;
    using Worker::headSprite;
    using Worker::highFived;
    using Worker::isBurning;
    using Worker::isKilled;
    using Worker::isNude;
    using Worker::m_onScreen;
    using Worker::m_rect;
    using Worker::resumeState;
    using Worker::rotation;
    using Worker::rotationSpeed;
    using Worker::state;
    using Worker::stateTimer;
    using Worker::targetSpeed;
    using Worker::tripTimer;
    using Worker::velocity;
    using Worker::wasNude;

    void Walk_EnterForTest() { Walk_Enter(); }

    // Puts the scientist in a state as if its Enter had run.
    void In(u8 s)
    {
        state = enteredState = s;
    }
};

namespace WorkerTest
{
    // The sheets of the shipped sprite files (textures.manifest), by file.
    struct WorkerTestSheet
    {
        const char* name;
        u32 width, height;
    };
    const WorkerTestSheet SHEETS[] = {{"worker1body", 256, 128},     {"worker2body", 256, 128},
                                      {"workerfatbody", 320, 128},   {"workertallbody", 256, 160},
                                      {"worker1head", 128, 64},      {"worker2head", 128, 64},
                                      {"worker1bodyxray", 256, 128}};

    inline std::string ReadSource(const std::string& rel)
    {
        std::ifstream in(std::string(OMBREL_SOURCE_DIR) + "/" + rel, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Every tuning static and the row list at program start.
    inline void ResetStatics()
    {
        Worker::behaviourProbabilities.clear();
        Worker::currentBehaviourIdx = 0;
        for (float* f : {&Worker::DeathBounce_MinX_Velocity, &Worker::DeathBounce_MaxX_Velocity,
                         &Worker::DeathBounce_MinY_Velocity, &Worker::DeathBounce_MaxY_Velocity,
                         &Worker::DeathBounce_Gravity, &Worker::DeathBounce_Y_Friction, &Worker::DeathBounce_Y_Dampening,
                         &Worker::DeathBounce_Min_Velocity, &Worker::Death_X_Ground_Friction, &Worker::minMenuWalkSpeed,
                         &Worker::maxMenuWalkSpeed, &Worker::KnockDeath_Min_Velocity, &Worker::KnockDeath_Max_Velocity,
                         &Worker::KnockDeath_Min_Angle, &Worker::KnockDeath_Max_Angle, &Worker::KnockDeath_Gravity,
                         &Worker::KnockDeath_Y_Friction, &Worker::KnockDeath_Min_Spin, &Worker::KnockDeath_Max_Spin})
            *f = 0.0f;
        Worker::CowerWithMissilesProbability = 0;
        Worker::FetalFriction = 0.98f;
    }

    // The shipped sprite files and a tuning file (none when empty) in the scratch root, the
    // sheets' textures registered, then the shared content loaded.
    class Content
    {
    public:
        explicit Content(const std::string& tuning = "")
        {
            SpriteTest::Folder();
            for (const WorkerTestSheet& sheet : SHEETS)
            {
                const std::string rel = std::string("textures/characters/workers/") + sheet.name;
                SpriteTest::WriteAsset(rel + ".xml", ReadSource("assets/" + rel + ".xml"));
                m_textures.push_back(SpriteTest::RegisterTexture((rel + ".tex").c_str(), sheet.width, sheet.height));
            }
            m_textures.push_back(SpriteTest::RegisterTexture("textures/effect_shadow.tex", 32, 32));
            m_textures.push_back(SpriteTest::RegisterTexture("textures/powerups/icyskin/iceblockworker.tex", 32, 48));
            if (tuning.empty())
                SpriteTest::RemoveAsset("xml/workerinfo.xml");
            else
                SpriteTest::WriteAsset("xml/workerinfo.xml", tuning);
            ResetStatics();
            Worker::LoadContent();
        }
        ~Content()
        {
            Worker::UnloadContent();
            ResetStatics();
        }

    private:
        Content(const Content&);
        Content& operator=(const Content&);
        std::vector<Ombrel::Texture2DPtr> m_textures;
    };

    // A scientist in the manager's list on the floor at level x, in that state as if entered.
    inline WorkerProbe* Adopt(float x, u8 state)
    {
        WorkerProbe* w = static_cast<WorkerProbe*>(ActorManager::Instance()->Adopt(new WorkerProbe()));
        w->Init(nullptr);
        w->SetPosition(_Vector2<float>(x, -120.0f));
        w->groundY = -120.0f;
        w->In(state);
        return w;
    }

    // A tuning file of one worker_file with these rows (inner XML) and file-wide keys.
    inline std::string Tuning(const std::string& rows, const std::string& keys = "")
    {
        return "<worker_file>" + rows + keys + "</worker_file>";
    }

    inline std::string Row(float startDistance, const std::string& keys = "")
    {
        return "<BehaviourProbabilities startDistance=\"" + std::to_string(startDistance) + "\">" + keys +
               "</BehaviourProbabilities>";
    }
}
