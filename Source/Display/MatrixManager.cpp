#include "Source/Display/MatrixManager.h"

#include "Source/Math/EngineMath.h"

#include <GLES/gl.h>

MatrixManager MatrixManager::s_instance;

MatrixManager& MatrixManager::GetInstance()
{
    return s_instance;
}

void MatrixManager::Reset(MatrixStackTypes type)
{
    Matrix44f::Identity44(m_current[type]);
    m_changed[type] = true;
}

void MatrixManager::Scale(Vector3 const& amount, MatrixStackTypes type)
{
    m_current[type].Scale44(amount);
    m_changed[type] = true;
}

void MatrixManager::RotZ(float amount, MatrixStackTypes type)
{
    // The factor is 182, not 65536 / 360; angles wrap modulo 65536.
    float units = amount * 182.0f;
    u16 idx = 0;
    if (units == units && units > -2147483648.0f && units < 2147483648.0f)
        idx = static_cast<u16>(static_cast<s64>(units) & 0xFFFF);
    m_current[type].RotZ44(Math::SinIdx(idx), Math::CosIdx(idx));
    m_changed[type] = true;
}

void MatrixManager::TranslateGlobal(Vector3 const& amount, MatrixStackTypes type)
{
    m_current[type].GlobalTranslate44(amount);
    m_changed[type] = true;
}

void MatrixManager::UploadCurrentMatrices(bool ignoreViewProj)
{
    // The display's top matrix joins the projection once the display layer lands.
    if (!ignoreViewProj)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(m_current[MATRIXSTACK_PROJECTION].PlatformMatrix());
        m_changed[MATRIXSTACK_PROJECTION] = false;
    }
    if (m_changed[MATRIXSTACK_TEXTURE])
    {
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(m_current[MATRIXSTACK_TEXTURE].PlatformMatrix());
        m_changed[MATRIXSTACK_TEXTURE] = false;
    }
    if (m_changed[MATRIXSTACK_VIEW] || m_changed[MATRIXSTACK_WORLD])
    {
        // Points are row vectors: the world transform applies first, then the view.
        Matrix44f modelView;
        Matrix44f::Mul44(m_current[MATRIXSTACK_WORLD], m_current[MATRIXSTACK_VIEW], modelView);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelView.PlatformMatrix());
        m_changed[MATRIXSTACK_VIEW] = false;
        m_changed[MATRIXSTACK_WORLD] = false;
    }
}
