#pragma once
// A line segment shape: centre is its first end, endPoint its second. The pair tests of
// the other shapes read it; it tests nothing itself.

#include "Source/Collision/ColSphere.h"

class ColLine : public Col
{
public:
    ColLine();
    ColLine(Vector3 start, Vector3 end);

    int GetType() const override { return COL_LINE; }
    // Every kind is handed to obj2, whose own test answers (with a vector from obj2
    // toward the line). Two segments have no test: they never collide.
    bool Collide(Col* obj2, Vector3* proj) override;
    // A segment has no debug mesh.
    void DrawDebug() override {}

    Vector3 endPoint;
};
