#pragma once
// The least of the scientists and the companion that the game application and the player
// need until they land: the robot dog (type 35) with its run off screen and the actor slots
// the player calls, the scientist (type 12) that only remembers being scared, and the shared
// content of the scientists' classes, which have nothing to load yet.

#include <cstdio>

#include "Game/Actors/Actor.h"

class RobotDog : public Actor
{
public:
    RobotDog() : Actor(35), m_runningOff(false) {}
    // Said in the log until the companion is drawn.
    void Init(ActorTemplate*) override { std::printf("robot dog: comes along\n"); }
    void RunOffScreen() { m_runningOff = true; }
    bool IsRunningOff() const { return m_runningOff; }

    static void LoadContent() {}
    static void UnloadContent() {}

private:
    bool m_runningOff;
};

class Worker : public Actor
{
public:
    Worker() : Actor(12), m_scares(0) {}
    // A scientist that is not down reacts to a scare; here it only counts them.
    void Scare(bool) { ++m_scares; }
    int Scares() const { return m_scares; }

    static void LoadContent() {}
    static void UnloadContent() {}

private:
    int m_scares;
};

class TumbleWeed
{
public:
    static void LoadContent() {}
    static void UnloadContent() {}
};
