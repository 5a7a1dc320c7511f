#pragma once
// The least of the rideable vehicle that the particles need until the vehicles land: its
// velocity, which nothing sets yet.

#include "Source/Types/Vector2.h"

class Vehicle
{
public:
    Vehicle() : m_velocity(0.0f, 0.0f) {}
    virtual ~Vehicle() {}

    _Vector2<float> GetVelocity() const { return m_velocity; }
    void SetVelocity(_Vector2<float> velocity) { m_velocity = velocity; }

private:
    _Vector2<float> m_velocity;
};
