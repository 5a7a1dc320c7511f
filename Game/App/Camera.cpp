/*
 * Sets up the game's orthographic view and projection, rebuilding them only when the rebuild flag
 * is set or the window's width or height has changed, and otherwise restoring the cached matrices.
 * It always resets the world stack.
 */
#include "Game/App/Camera.h"

#include "Game/App/GameWork.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"

void Camera::SetupOrtho()
{
    MatrixManager& mm = MatrixManager::GetInstance();
    float w = game_work.screenSize.x;
    float h = game_work.screenSize.y;
    Ombrel::OmbrelRectangleT<long> r = Ombrel::DisplayManager::GetInstance().GetWindowSize();
    // Only the window's size is compared, so moving the window does not cause a rebuild.
    if (m_recalc_ortho || r.bottom - r.top != m_oldwnd.bottom - m_oldwnd.top ||
        r.right - r.left != m_oldwnd.right - m_oldwnd.left)
    {
        mm.SetupLookAt(Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), nullptr);
        mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW).Copy44To43(m_ortho_view_mtx);
        // For a 960 by 640 logical screen, x runs from -480 to 480 and y from -320 to 320.
        mm.SetupOrtho(h / 2.0f, -h / 2.0f, -w / 2.0f, w / 2.0f, -1.0f, 1000.0f, nullptr);
        m_ortho_mtx = mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
        m_recalc_ortho = false;
    }
    else
    {
        // The cached copies are written back into the manager, so this path leaves the same view
        // and projection as a rebuild.
        Matrix44f view;
        m_ortho_view_mtx.Copy43To44(view);
        mm.SetMatrix(view, MatrixManager::MATRIXSTACK_VIEW);
        mm.SetMatrix(m_ortho_mtx, MatrixManager::MATRIXSTACK_PROJECTION);
    }
    // This is the window size the next call compares against.
    m_oldwnd = r;
    mm.Reset(MatrixManager::MATRIXSTACK_WORLD);
}
