#pragma once
// The least of the companion until it lands: the robot dog (type 35) with its run off
// screen and its body rectangle, and the tumbleweed (29); both collide with nothing and
// save no record of their own. The scientist (type 12) is Worker.h.

#include <cstdio>

#include "Game/Actors/Actor.h"
#include "Game/Scientists/Worker.h"
#include "Game/Sprites/OffsetXMLData.h"

class RobotDog : public Actor
{
public:
    // Until the companion is drawn its frame is this size.
    static constexpr int FRAME_SIZE = 32;

    RobotDog()
        : Actor(35), m_runningOff(false), m_rocketEntry(nullptr), m_visorEntry(nullptr), m_sequencesStarted(0),
          m_sequencesFinished(0), m_teleportAsked(false), m_teleportTarget(0.0f, 0.0f), m_rotation(0.0f)
    {
    }
    // Said in the log until the companion is drawn.
    void Init(ActorTemplate*) override { std::printf("robot dog: comes along\n"); }
    void Destroy() override {}
    void Update(Game&) override {}
    void Draw(Game&) override {}
    void RunOffScreen() { m_runningOff = true; }
    bool IsRunningOff() const { return m_runningOff; }
    // The body around the frame: left from the screen x with half the width in whole units.
    void SetupPlayerRectangle(GameRect* rect);

    // A vehicle assembly began or ended: counted until the companion rides along.
    void VehiclePickupSequenceStarted() { ++m_sequencesStarted; }
    void VehiclePickupSequenceFinished() { ++m_sequencesFinished; }
    int SequencesStarted() const { return m_sequencesStarted; }
    int SequencesFinished() const { return m_sequencesFinished; }
    // Unturned until the companion is drawn, unless a turn is given.
    float GetRotation() const { return m_rotation; }
    void SetRotation(float degrees) { m_rotation = degrees; }
    // The mech rocket's mount of the current frame: none until the companion's attachment
    // tables load, unless one is given.
    OffsetXMLData::OFFSET_XML_INFO* GetRocketOffsetInformation() { return m_rocketEntry; }
    void SetRocketOffsetInformation(OffsetXMLData::OFFSET_XML_INFO* entry) { m_rocketEntry = entry; }
    // The teleporter helmet's mount, likewise.
    OffsetXMLData::OFFSET_XML_INFO* GetVisorOffsetInformation() { return m_visorEntry; }
    void SetVisorOffsetInformation(OffsetXMLData::OFFSET_XML_INFO* entry) { m_visorEntry = entry; }
    // A teleporter's jump asks the dog along: the point is only remembered until the dog can go.
    void Teleport(_Vector2<float> target)
    {
        m_teleportAsked = true;
        m_teleportTarget = target;
    }
    bool TeleportAsked() const { return m_teleportAsked; }
    _Vector2<float> TeleportTarget() const { return m_teleportTarget; }

    static void LoadContent() {}
    static void UnloadContent() {}

private:
    bool m_runningOff;
    OffsetXMLData::OFFSET_XML_INFO* m_rocketEntry;
    OffsetXMLData::OFFSET_XML_INFO* m_visorEntry;
    int m_sequencesStarted;
    int m_sequencesFinished;
    bool m_teleportAsked;
    _Vector2<float> m_teleportTarget;
    float m_rotation;
};

class TumbleWeed : public Actor
{
public:
    TumbleWeed() : Actor(29) {}
    void Init(ActorTemplate*) override {}
    void Destroy() override {}
    void Update(Game&) override {}
    void Draw(Game&) override {}

    static void LoadContent() {}
    static void UnloadContent() {}
};
