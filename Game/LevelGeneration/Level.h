#pragma once
// The least of the level that the game object needs until level generation lands: the
// distance covered in the current run.

#include "Source/Types/Types.h"

class Level
{
public:
    Level() : m_distanceRan(0) {}
    virtual ~Level() {}

    s32 GetDistanceRan() const { return m_distanceRan; }
    void SetDistanceRan(s32 distance) { m_distanceRan = distance; }

private:
    s32 m_distanceRan;
};
