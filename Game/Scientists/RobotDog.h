#pragma once
// The least of the companion until it lands: the robot dog (type 35) with its run off
// screen and its body rectangle; it collides with nothing and saves no record of its own. The scientist (type 12) is Worker.h.

#include <cstdio>

#include "Game/Actors/Actor.h"
#include "Game/Scientists/Worker.h"
#include "Game/Sprites/OffsetXMLData.h"

class RobotDog : public Actor
{
public:
    // Until the companion is drawn its frame is this size.
    static constexpr int FRAME_SIZE = 32;

    RobotDog() : Actor(35), m_runningOff(false), m_rocketEntry(nullptr), m_sequencesStarted(0), m_sequencesFinished(0)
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
    // Unturned until the companion is drawn.
    float GetRotation() const { return 0.0f; }
    // The mech rocket's mount of the current frame: none until the companion's attachment
    // tables load, unless one is given.
    OffsetXMLData::OFFSET_XML_INFO* GetRocketOffsetInformation() { return m_rocketEntry; }
    void SetRocketOffsetInformation(OffsetXMLData::OFFSET_XML_INFO* entry) { m_rocketEntry = entry; }

    static void LoadContent() {}
    static void UnloadContent() {}

private:
    bool m_runningOff;
    OffsetXMLData::OFFSET_XML_INFO* m_rocketEntry;
    int m_sequencesStarted;
    int m_sequencesFinished;
};
