#pragma once
// The robot dog's fields and handlers for the tests, and a mount table of one entry put in
// place of one of the dog's shared offset tables.

#include <fstream>
#include <string>

#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/OffsetXMLData.h"

class RobotDogProbe : public RobotDog
{
public:
    using RobotDog::Bark;
    using RobotDog::GravitySwitched;
    using RobotDog::m_birdSprite;
    using RobotDog::m_boardDelay;
    using RobotDog::m_flapTimer;
    using RobotDog::m_flightHeight;
    using RobotDog::m_flightPhase;
    using RobotDog::m_flightPhaseStep;
    using RobotDog::m_gravity;
    using RobotDog::m_hasHelmet;
    using RobotDog::m_hasRocket;
    using RobotDog::m_helmetSprite;
    using RobotDog::m_lerpStart;
    using RobotDog::m_lerpTimer;
    using RobotDog::m_rocketSprite;
    using RobotDog::m_suitGravity;
    using RobotDog::m_teleportJump;
    using RobotDog::m_teleportTarget;
    using RobotDog::m_teleportTimer;
    using RobotDog::m_tumbleSpin;
    using RobotDog::m_tumbleSpinTarget;
    using RobotDog::m_vehicleHash;
    using RobotDog::SpawnGravityFX;
    using RobotDog::SpawnVehicleFrags;
    using RobotDog::UpdateFlap;
    using RobotDog::UpdateRocketBooster;
    using RobotDog::VehicleBird_Exit;
    using RobotDog::GetDesiredXPosition;
    using RobotDog::JumpingCollideWithWorkers;
    using RobotDog::m_barkTimer;
    using RobotDog::m_chaseTarget;
    using RobotDog::m_emitter;
    using RobotDog::m_finTexture;
    using RobotDog::m_followDelay;
    using RobotDog::m_followMaxX;
    using RobotDog::m_followMinX;
    using RobotDog::m_frameAngle;
    using RobotDog::m_groundY;
    using RobotDog::m_hasFin;
    using RobotDog::m_idleBarkTimer;
    using RobotDog::m_jumpCooldown;
    using RobotDog::m_nextState;
    using RobotDog::m_onScreen;
    using RobotDog::m_prevState;
    using RobotDog::m_rotation;
    using RobotDog::m_scale;
    using RobotDog::m_sleepTime;
    using RobotDog::m_state;
    using RobotDog::m_stateTimer;
    using RobotDog::m_targetPos;
    using RobotDog::m_targetRotation;
    using RobotDog::m_velocity;
    using RobotDog::m_visible;
    using RobotDog::RunBob;
    using RobotDog::ShouldChaseWorker;
    using RobotDog::UpdateCoinLogic;

    // Puts the dog in a state as if the frame had switched to it, without its Enter.
    void In(int s) { m_state = m_nextState = m_prevState = s; }
    void Enter(int s)
    {
        m_nextState = s;
        const auto enter = states[s].enter;
        (this->*enter)();
        m_prevState = m_state;
        m_state = s;
    }
    void Tick(int s)
    {
        const auto update = states[s].update;
        (this->*update)();
    }
    void FollowVelocity() { UpdateFollowVelocity(); }
    void Step(float d) { ChaseStep(d); }
    void Clamp() { ScreenClamp(); }
};

namespace RobotDogTest
{
    // The table holds only the entry for the body frame, read from a file written into the
    // asset root folder, until the scope ends.
    class MountEntry
    {
    public:
        MountEntry(OffsetXMLData& table, const std::string& root, u32 frame, const char* offset, float rotation,
                   int renderFrame = 1)
            : m_table(table), m_saved(table)
        {
            std::ofstream(root + "/dogmounttest.xml")
                << "<mounts><frame value=\"" << frame << "\" offset=\"" << offset << "\" rotation=\"" << rotation
                << "\" renderFrame=\"" << renderFrame << "\" priority=\"0\"/></mounts>";
            m_table = OffsetXMLData();
            m_table.Initialise("dogmounttest.xml");
        }
        ~MountEntry() { m_table = m_saved; }

    private:
        MountEntry(const MountEntry&);
        MountEntry& operator=(const MountEntry&);
        OffsetXMLData& m_table;
        OffsetXMLData m_saved;
    };
}
