/*
 * Holds the camera parameters and two cached matrix pairs, one for perspective and one for
 * orthographic. Each setup either builds fresh through the matrix manager's setup functions and
 * copies the results back, or reloads its cached pair into the view and projection stacks. Both
 * end by resetting the world stack, so drawing starts from an identity world whose version has
 * changed. The setters for eye, target and up raise m_changed.
 */
#include "Source/Display/OmbrelCamera.h"

#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Math/EngineMath.h"

namespace Ombrel
{
    // The eye starts at z = 1, looking at the origin with +y up. Both flags start true, so the
    // first call of each setup builds its matrices.
    OmbrelCamera::OmbrelCamera()
        : m_eye(0.0f, 0.0f, 1.0f), m_look_at(0.0f, 0.0f, 0.0f), m_up(0.0f, 1.0f, 0.0f), m_changed(true),
          m_recalc_ortho(true), m_fov_x(0.0f), m_fov_y(0.0f), m_nearClip(1.0f), m_farClip(1000.0f)
    {
        _Matrix43<float>::Identity43(m_view_mtx);
        Matrix44f::Identity44(m_proj_mtx);
        _Matrix43<float>::Identity43(m_ortho_view_mtx);
        Matrix44f::Identity44(m_ortho_mtx);
        m_oldwnd.Set(0, 0, 0, 0);
    }

    void OmbrelCamera::Init(float snear, float sfar, float xFOV, float yFOV)
    {
        m_nearClip = snear;
        m_farClip = sfar;
        m_fov_x = xFOV;
        m_fov_y = yFOV;
        m_recalc_ortho = true;
    }

    void OmbrelCamera::SetLookAt(Vector3 pos)
    {
        m_look_at = pos;
        m_changed = true;
    }

    void OmbrelCamera::SetPos(Vector3 pos)
    {
        m_eye = pos;
        m_changed = true;
    }

    void OmbrelCamera::SetUp(Vector3 pos)
    {
        m_up = pos;
        m_changed = true;
    }

    void OmbrelCamera::SetupPerspective()
    {
        MatrixManager& mm = MatrixManager::GetInstance();
        if (m_changed)
        {
            // The look-at must come first, because the manager's SetupPerspective uploads and so
            // sends this view along with the projection.
            mm.SetupLookAt(m_eye, m_up, m_look_at, nullptr);
            mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW).Copy44To43(m_view_mtx);
            // 182 units per degree, as everywhere else angles become table indices.
            float units = m_fov_y * 182.0f;
            u16 angle = 0;
            if (units > -2147483648.0f && units < 2147483648.0f)
                angle = static_cast<u16>(static_cast<s64>(units) & 0xFFFF);
            mm.SetupPerspective(Math::SinIdx(angle), Math::CosIdx(angle), m_fov_x / m_fov_y, m_nearClip,
                                m_farClip, nullptr);
            m_proj_mtx = mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
        }
        else
        {
            // The cached path uploads nothing: SetMatrix only bumps versions, and the view goes to
            // GL on the caller's next upload.
            Matrix44f view;
            m_view_mtx.Copy43To44(view);
            mm.SetMatrix(view, MatrixManager::MATRIXSTACK_VIEW);
            mm.SetMatrix(m_proj_mtx, MatrixManager::MATRIXSTACK_PROJECTION);
        }
        mm.Reset(MatrixManager::MATRIXSTACK_WORLD);
    }

    void OmbrelCamera::SetupOrtho()
    {
        MatrixManager& mm = MatrixManager::GetInstance();
        // Only the width and height are compared, so a window that moves without resizing keeps
        // the cached matrices.
        OmbrelRectangleT<long> wnd = DisplayManager::GetInstance().GetWindowSize();
        if (m_recalc_ortho || wnd.bottom - wnd.top != m_oldwnd.bottom - m_oldwnd.top ||
            wnd.right - wnd.left != m_oldwnd.right - m_oldwnd.left)
        {
            mm.SetupLookAt(Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), nullptr);
            mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW).Copy44To43(m_ortho_view_mtx);
            // Halved by an arithmetic shift: toward minus infinity; left and top are not used.
            long h = wnd.bottom >> 1;
            long w = wnd.right >> 1;
            mm.SetupOrtho(static_cast<float>(h), static_cast<float>(-h), static_cast<float>(-w),
                          static_cast<float>(w), -1.0f, 1000.0f, nullptr);
            m_ortho_mtx = mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
        }
        else
        {
            Matrix44f view;
            m_ortho_view_mtx.Copy43To44(view);
            mm.SetMatrix(view, MatrixManager::MATRIXSTACK_VIEW);
            mm.SetMatrix(m_ortho_mtx, MatrixManager::MATRIXSTACK_PROJECTION);
        }
        // The size is stored on both paths, so only a change between consecutive calls triggers a
        // rebuild.
        m_oldwnd = wnd;
        mm.Reset(MatrixManager::MATRIXSTACK_WORLD);
    }
}
