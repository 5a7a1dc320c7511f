// The particle effects of the rooms' furniture: a decoration's and a lamp's constant effect
// following them in level coordinates, a lamp's hit and break effects where it hangs and its
// constant effect stopped when it breaks, a parallax object's effect only while it is on
// screen, placed back into level coordinates, and an effect the particle system ended under
// any of them forgotten, its record's next effect left alone.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/Destructible.h"
#include "Game/Actors/LevelObj.h"
#include "Game/Actors/ObjLight.h"
#include "Game/Actors/ParalaxObject.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace
{
    class SceneryEffectsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Registers the 32 by 16 texture that the particle template names as "dot".
            m_dot = SpriteTest::RegisterTexture("particles/dot.tex", 32, 16);
            std::string body;
            // The three emitters are identical apart from their names, so each test can tell its
            // effects apart only by which name is running.
            for (const char* name : {"Scenery_Steam", "Scenery_Hit", "Scenery_Break"})
                body += std::string("<emitter name='") + name +
                        "'><life>0</life><particleSet name='scenery_dot'><time start='0' stop='0'/>"
                        "<particleNumber init='1' perSec='2'/><velocity min='0 0' max='0 0'/></particleSet>"
                        "</emitter>";
            SpriteTest::WriteAsset("particles/scenery.xml",
                                   "<?xml version='1.0'?>\n<particle_file><body><particleTemplate name='scenery_dot' "
                                   "useDepth='5'><texture name='dot'/><life>60</life><gravity>0 0</gravity>"
                                   "<SourceBlend>SourceAlpha</SourceBlend><DestinationBlend>One</DestinationBlend>"
                                   "</particleTemplate>" +
                                       body + "</body></particle_file>\n");
            // All three effects must load, or every test below would find nothing running.
            ASSERT_TRUE(PSPParticleManager::GetInstance()->LoadFile("particles", "particles/scenery.xml", nullptr));
            Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
        }
        void TearDown() override
        {
            // Actors are cleared before the emitters and the manager, so any effects they still
            // hold are stopped while the manager is alive.
            ActorManager::Instance()->Clear();
            PSPParticleManager::GetInstance()->ClearEmitters();
            PSPParticleManager::GetInstance()->Destroy();
            Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
        }


        ActorScene m_scene;
        Level& m_level = m_scene.level;
        Ombrel::Texture2DPtr m_dot;
    };
}

TEST_F(SceneryEffectsTest, ADecorationsEffectFollowsItAndEndsWithIt)
{
    objectInfo def;
    def.constFX = StringHash("Scenery_Steam");
    def.width = 64;
    LevelObj* vent = static_cast<LevelObj*>(ActorManager::Instance()->Create(8));
    ActorTemplate t;
    t.pointer = &def;
    vent->Init(&t);
    vent->SetPosition(_Vector2<float>(50.0f, 30.0f));
    // The level offset is moved, yet the emitter stays at the decoration's own position: the
    // effect runs in level coordinates.
    m_level.SetLevelOffset(-20.0f);
    vent->Update(*Game::GetInstance());
    ASSERT_EQ(SpriteTest::RunningEmitters("Scenery_Steam").size(), 1u);
    EXPECT_EQ(SpriteTest::RunningEmitters("Scenery_Steam")[0]->m_position, _Vector2<float>(50.0f, 30.0f))
        << "level coordinates";
    // Destroying the decoration ends its constant effect.
    vent->Destroy();
    EXPECT_TRUE(SpriteTest::RunningEmitters("Scenery_Steam").empty());

    // A hash that names no loaded effect starts nothing, so no emitter at all is running.
    def.constFX = StringHash("No_Such_Effect");
    LevelObj* quiet = static_cast<LevelObj*>(ActorManager::Instance()->Create(8));
    quiet->Init(&t);
    quiet->Update(*Game::GetInstance());
    EXPECT_EQ(PSPParticleManager::GetInstance()->GetEmittersRunning(), 0);
}

TEST_F(SceneryEffectsTest, ALampsEffectsStartWhereItHangsAndItsConstantOneStopsWhenItBreaks)
{
    lightInfo def;
    // A life of 2 is set here, yet the single CollisionResponse below is enough to break the lamp.
    def.tex1.life = 2;
    def.tex1.constFX = StringHash("Scenery_Steam");
    def.tex1.hitFX = StringHash("Scenery_Hit");
    def.tex1.deathFX = StringHash("Scenery_Break");
    ObjLight* lamp = static_cast<ObjLight*>(ActorManager::Instance()->Create(9));
    ObjLightTemplate t;
    t.definition = &def;
    lamp->SetPosition(_Vector2<float>(-30.0f, 120.0f));
    lamp->Init(&t);
    lamp->Update(*Game::GetInstance());
    ASSERT_EQ(SpriteTest::RunningEmitters("Scenery_Steam").size(), 1u);
    EXPECT_EQ(SpriteTest::RunningEmitters("Scenery_Steam")[0]->m_position, _Vector2<float>(-30.0f, 120.0f));

    // A collision with no other actor breaks the lamp. It stops the constant effect and starts the
    // break effect at the lamp's position, and no hit effect runs.
    lamp->CollisionResponse(*Game::GetInstance(), nullptr);
    EXPECT_TRUE(SpriteTest::RunningEmitters("Scenery_Steam").empty());
    ASSERT_EQ(SpriteTest::RunningEmitters("Scenery_Break").size(), 1u);
    EXPECT_EQ(SpriteTest::RunningEmitters("Scenery_Break")[0]->m_position, _Vector2<float>(-30.0f, 120.0f));
    EXPECT_TRUE(SpriteTest::RunningEmitters("Scenery_Hit").empty());
    // A later Update leaves the constant effect stopped once the lamp is broken.
    lamp->Update(*Game::GetInstance());
    EXPECT_TRUE(SpriteTest::RunningEmitters("Scenery_Steam").empty()) << "a broken lamp does not start it again";
}

TEST_F(SceneryEffectsTest, AParallaxEffectRunsOnlyOnScreenInLevelCoordinates)
{
    objectSpriteInfo def;
    def.constFX = StringHash("Scenery_Steam");
    ParalaxObject* drift = static_cast<ParalaxObject*>(ActorManager::Instance()->Create(18));
    ParalaxObjectTemplate t;
    t.sprite = &def;
    t.paralaxSpeed = 0.0f;
    // With a speed of 0 the object stays put, and its emitter is placed at position minus offset:
    // 100 - (-500) = 600.
    m_level.SetLevelOffset(-500.0f);
    drift->SetPosition(_Vector2<float>(100.0f, 40.0f));
    drift->Init(&t);
    drift->Update(*Game::GetInstance());
    ASSERT_EQ(SpriteTest::RunningEmitters("Scenery_Steam").size(), 1u);
    EXPECT_EQ(SpriteTest::RunningEmitters("Scenery_Steam")[0]->m_position, _Vector2<float>(600.0f, 40.0f));

    // Off the right edge the effect stops and the object stays.
    drift->SetPosition(_Vector2<float>(400.0f, 40.0f));
    // Moving the object this far right stops its effect without removing it; removal happens only
    // on the left.
    drift->Update(*Game::GetInstance());
    EXPECT_TRUE(SpriteTest::RunningEmitters("Scenery_Steam").empty());
    EXPECT_FALSE(drift->ShouldDestroy());
    drift->SetPosition(_Vector2<float>(0.0f, 40.0f));
    drift->Update(*Game::GetInstance());
    EXPECT_EQ(SpriteTest::RunningEmitters("Scenery_Steam").size(), 1u) << "back on screen, started again";
}

TEST_F(SceneryEffectsTest, AnEffectEndedUnderItsObjectIsForgottenAndItsRecordsNextEffectLeftAlone)
{
    objectInfo object;
    object.constFX = StringHash("Scenery_Steam");
    object.width = 64;
    object.life = 2;
    ActorTemplate objectTemplate;
    objectTemplate.pointer = &object;
    lightInfo light;
    light.tex1.life = 2;
    light.tex1.constFX = StringHash("Scenery_Steam");
    ObjLightTemplate lightTemplate;
    lightTemplate.definition = &light;
    objectSpriteInfo sprite;
    sprite.constFX = StringHash("Scenery_Steam");
    ParalaxObjectTemplate spriteTemplate;
    spriteTemplate.sprite = &sprite;
    spriteTemplate.paralaxSpeed = 0.0f;
    // All four holders use the same Steam effect at (50, 30). Both the decoration and the
    // destructible are built from the same object template.
    const struct
    {
        const char* holder;
        long type;
        ActorTemplate* tmpl;
    } cases[] = {{"decoration", 8, &objectTemplate},
                 {"destructible", 7, &objectTemplate},
                 {"lamp", 9, &lightTemplate},
                 {"parallax object", 18, &spriteTemplate}};
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.holder);
        Actor* holder = ActorManager::Instance()->Create(c.type);
        ASSERT_NE(holder, nullptr);
        holder->SetPosition(_Vector2<float>(50.0f, 30.0f));
        holder->Init(c.tmpl);
        holder->Update(*Game::GetInstance());
        ASSERT_EQ(SpriteTest::RunningEmitters("Scenery_Steam").size(), 1u);
        PSPParticleEmitter* const record = SpriteTest::RunningEmitters("Scenery_Steam")[0];
        // Released by the manager, as at a run's end; the next effect gets the same record.
        particles->ClearEmitter(record, false);
        PSPParticleEmitter* other = particles->AddEmitter(StringHash("Scenery_Hit"), nullptr, nullptr);
        ASSERT_EQ(other, record);
        other->m_position = _Vector2<float>(7.0f, 9.0f);
        // The object moves on, then goes.
        holder->SetPosition(_Vector2<float>(40.0f, 30.0f));
        // The holder moves and is then destroyed. Neither step may move or end the reused record,
        // which now belongs to the Hit effect.
        holder->Update(*Game::GetInstance());
        holder->Destroy();
        EXPECT_TRUE(particles->EmitterIsValid(other));
        EXPECT_EQ(other->m_position, _Vector2<float>(7.0f, 9.0f));
        // Each case ends with no actors and no emitters, so the next case's count of one running
        // Steam emitter holds.
        ActorManager::Instance()->Clear();
        particles->ClearEmitters();
    }
}
