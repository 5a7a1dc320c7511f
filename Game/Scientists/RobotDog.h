#pragma once
// The least of the scientists and the companion that the game application needs until they
// land: the robot dog (type 35) with its run off screen, and the shared content of the
// scientists' classes, which have nothing to load yet.

#include "Game/Actors/Actor.h"

class RobotDog : public Actor
{
public:
    RobotDog() : Actor(35), m_runningOff(false) {}
    void RunOffScreen() { m_runningOff = true; }
    bool IsRunningOff() const { return m_runningOff; }

    static void LoadContent() {}
    static void UnloadContent() {}

private:
    bool m_runningOff;
};

class Worker
{
public:
    static void LoadContent() {}
    static void UnloadContent() {}
};

class TumbleWeed
{
public:
    static void LoadContent() {}
    static void UnloadContent() {}
};
