#pragma once
// The engine's camera: an eye, a point looked at and an up vector with field-of-view and
// clip distances, loaded on request as a perspective or a 2D orthographic setup into the
// view and projection stacks of the matrix manager. Each setup caches what it built.
//
// Neither rebuild flag is ever cleared here: the base camera rebuilds on every call, and a
// derived camera that wants the cached path clears the flag after its own rebuild.

#include "Source/Containers/Matrix.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Vector3.h"

namespace Ombrel
{
    class OmbrelCamera
    {
    public:
        OmbrelCamera();
        virtual ~OmbrelCamera() {}

        // Marks only the orthographic setup for rebuilding.
        virtual void Init(float snear, float sfar, float xFOV, float yFOV);
        virtual void UpdateCamera(float dt) {}
        virtual void SetupPerspective();
        // Origin at the window's centre, y up, depth -1 .. 1000.
        virtual void SetupOrtho();
        // m_fov_x / m_fov_y: undefined until Init gives the fields values.
        virtual float GetAspectRatio() { return m_fov_x / m_fov_y; }
        virtual float GetFOVx() { return m_fov_x; }
        virtual float GetFOVy() { return m_fov_y; }
        virtual void SetLookAt(Vector3 pos);
        virtual Vector3 GetLookAt() { return m_look_at; }
        virtual void SetPos(Vector3 pos);
        virtual Vector3 GetPos() { return m_eye; }
        virtual void SetUp(Vector3 pos);
        virtual Vector3 GetUp() { return m_up; }

    protected:
        _Matrix43<float> m_view_mtx;
        Matrix44f m_proj_mtx;
        _Matrix43<float> m_ortho_view_mtx;
        Matrix44f m_ortho_mtx;
        Vector3 m_eye;
        Vector3 m_look_at;
        Vector3 m_up;
        bool m_changed;
        bool m_recalc_ortho;
        OmbrelRectangleT<long> m_oldwnd;
        float m_fov_x;
        float m_fov_y;
        float m_nearClip;
        float m_farClip;
    };
}
