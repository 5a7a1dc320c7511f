/*
 * MatrixStack keeps a current matrix and a 32-entry array that serves both as a push stack and as
 * numbered slots, and every change to the current matrix bumps its version. MatrixManager owns one
 * stack per type and forwards each call after a range check on the type. Its upload sends the
 * projection, multiplied by the display's top matrix, unless told to skip it. It sends texture,
 * view and world only when their version differs from the one last sent. The setup functions build
 * matrices with the matrix helpers and store them in the projection or view stack.
 */
#include "Source/Display/MatrixManager.h"

#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Math/EngineMath.h"

#include <GLES/gl.h>

// Bumps the version even when the matrix was already identity, so the next upload resends it.
void MatrixStack::Reset()
{
    m_currentStackIndex = 0;
    Matrix44f::Identity44(m_mtxStack[0]);
    Matrix44f::Identity44(m_currentMtx);
    ++version;
}

// Copies the current matrix to the entry at the index, then advances. The current matrix is
// unchanged, so the version is not bumped.
void MatrixStack::Push()
{
    if (m_currentStackIndex >= STACK_DEPTH)
        return;
    m_mtxStack[m_currentStackIndex] = m_currentMtx;
    ++m_currentStackIndex;
}

// With index 3, Pop(1) gives index 2 and current = entry 2, which is the matrix the last Push
// saved. Pop(5) from index 3 stops at 0. The version is bumped even when the restored matrix
// equals the old one.
void MatrixStack::Pop(u8 num)
{
    m_currentStackIndex = num > m_currentStackIndex ? 0 : static_cast<u8>(m_currentStackIndex - num);
    // The index is 32 only after 32 pushes followed by Pop(0), which reads entry 31.
    m_currentMtx = m_mtxStack[m_currentStackIndex < STACK_DEPTH ? m_currentStackIndex : STACK_DEPTH - 1];
    ++version;
}

// Changes neither the current matrix, the index nor the version, so nothing is resent.
void MatrixStack::Store(u8 num)
{
    if (num < STACK_DEPTH)
        m_mtxStack[num] = m_currentMtx;
}

// The slot is the same array entry that Push writes at that index.
void MatrixStack::Restore(u8 num)
{
    if (num >= STACK_DEPTH)
        return;
    m_currentMtx = m_mtxStack[num];
    ++version;
}

void MatrixStack::SetCurrentMatrix(const Matrix44f& mtx)
{
    m_currentMtx = mtx;
    ++version;
}

void MatrixStack::Translate(const Vector3& amount)
{
    m_currentMtx.GlobalTranslate44(amount);
    ++version;
}

void MatrixStack::TranslateLocal(const Vector3& amount)
{
    m_currentMtx.LocalTranslate44(amount.x, amount.y, amount.z);
    ++version;
}

void MatrixStack::Scale(const Vector3& amount)
{
    m_currentMtx.Scale44(amount);
    ++version;
}

void MatrixStack::RotZ(float amount)
{
    // Truncated toward zero; a value outside the integer range (or NaN) turns by 0.
    float units = amount * 182.0f;
    u16 angle = 0;
    if (units > -2147483648.0f && units < 2147483648.0f)
        angle = static_cast<u16>(static_cast<s64>(units) & 0xFFFF);
    m_currentMtx.RotZ44(Math::SinIdx(angle), Math::CosIdx(angle));
    ++version;
}

MatrixManager MatrixManager::m_instance;

MatrixManager& MatrixManager::GetInstance()
{
    return m_instance;
}

// Each Reset bumps its stack's version, so the next upload sends texture, view and world.
void MatrixManager::Init()
{
    ResetAllStacks();
}

void MatrixManager::ResetAllStacks()
{
    for (int i = 0; i < MATRIXSTACK_MAX; ++i)
        m_stacks[i].Reset();
}

void MatrixManager::Reset(MatrixStackTypes type)
{
    if (MatrixStack* s = Stack(type))
        s->Reset();
}

void MatrixManager::Push(MatrixStackTypes type)
{
    if (MatrixStack* s = Stack(type))
        s->Push();
}

void MatrixManager::Pop(u8 num, MatrixStackTypes type)
{
    if (MatrixStack* s = Stack(type))
        s->Pop(num);
}

void MatrixManager::Store(u8 num, MatrixStackTypes type)
{
    if (MatrixStack* s = Stack(type))
        s->Store(num);
}

void MatrixManager::Restore(u8 num, MatrixStackTypes type)
{
    if (MatrixStack* s = Stack(type))
        s->Restore(num);
}

// An out-of-range type returns the shared identity constant rather than null, so the result can
// always be used.
const Matrix44f& MatrixManager::GetMatrix(MatrixStackTypes type) const
{
    if (static_cast<unsigned>(type) >= MATRIXSTACK_MAX)
        return Matrix44f::Identity;
    return m_stacks[type].GetCurrentMatrix();
}

void MatrixManager::SetMatrix(const Matrix44f& mtx, MatrixStackTypes type)
{
    if (MatrixStack* s = Stack(type))
        s->SetCurrentMatrix(mtx);
}

void MatrixManager::Translate(const Vector3& amount, MatrixStackTypes type)
{
    if (MatrixStack* s = Stack(type))
        s->Translate(amount);
}

void MatrixManager::TranslateGlobal(const Vector3& amount, MatrixStackTypes type)
{
    Translate(amount, type);
}

void MatrixManager::TranslateLocal(const Vector3& amount, MatrixStackTypes type)
{
    if (MatrixStack* s = Stack(type))
        s->TranslateLocal(amount);
}

void MatrixManager::Scale(const Vector3& amount, MatrixStackTypes type)
{
    if (MatrixStack* s = Stack(type))
        s->Scale(amount);
}

void MatrixManager::RotZ(float amount, MatrixStackTypes type)
{
    if (MatrixStack* s = Stack(type))
        s->RotZ(amount);
}

// The caller passes the sine and cosine of the angle. Uploading with false sends the projection
// and any changed texture, view or world, so a view set earlier by SetupLookAt reaches GL here.
void MatrixManager::SetupPerspective(float fovySin, float fovyCos, float aspect, float n, float f, Matrix44f* mtx)
{
    Matrix44f local;
    Matrix44f& out = mtx ? *mtx : local;
    Matrix44f::PerspectiveW(fovySin, fovyCos, aspect, n, f, 1.0f, out);
    SetMatrix(out, MATRIXSTACK_PROJECTION);
    UploadCurrentMatrices(false);
}

void MatrixManager::SetupOrtho(float t, float b, float l, float r, float n, float f, Matrix44f* mtx)
{
    Matrix44f local;
    Matrix44f& out = mtx ? *mtx : local;
    Matrix44f::OrthoW(t, b, l, r, n, f, 1.0f, out);
    SetMatrix(out, MATRIXSTACK_PROJECTION);
    UploadCurrentMatrices(false);
}

// The 4x3 look-at is widened to 4x4. SetMatrix bumps the view version, so the next upload reloads
// the view.
void MatrixManager::SetupLookAt(const Vector3& camPos, const Vector3& camUp, const Vector3& target,
                                _Matrix43<float>* mtx)
{
    _Matrix43<float> local;
    _Matrix43<float>& out = mtx ? *mtx : local;
    _Matrix43<float>::LookAt43(camPos, camUp, target, out);
    Matrix44f view;
    out.Copy43To44(view);
    SetMatrix(view, MATRIXSTACK_VIEW);
}

void MatrixManager::UploadCurrentMatrices(bool ignoreViewProj)
{
    _UploadCurrentMatrices(ignoreViewProj);
}

// The projection answers true because the upload sends it whenever it is not skipped, whatever its
// version. The range check comes before indexing the arrays.
bool MatrixManager::HasChanged(MatrixStackTypes type) const
{
    if (type == MATRIXSTACK_PROJECTION)
        return true;
    if (static_cast<unsigned>(type) >= MATRIXSTACK_MAX)
        return false;
    return m_stacks[type].version != m_stack_versions[type];
}

// The matrix mode is set before each load and is not restored afterwards, so GL is left in the
// last mode chosen here.
void MatrixManager::_UploadCurrentMatrices(bool ignoreViewProj)
{
    if (!ignoreViewProj)
    {
        Matrix44f proj;
        Matrix44f::Mul44(m_stacks[MATRIXSTACK_PROJECTION].GetCurrentMatrix(),
                         Ombrel::DisplayManager_BlackBerry::GetInstance().GetTopMatrix(), proj);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(proj.PlatformMatrix());
    }

    const MatrixStack& texture = m_stacks[MATRIXSTACK_TEXTURE];
    if (texture.version != m_stack_versions[MATRIXSTACK_TEXTURE])
    {
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(texture.GetCurrentMatrix().PlatformMatrix());
        m_stack_versions[MATRIXSTACK_TEXTURE] = texture.version;
    }

    // GL's model-view stack is kept two deep: the view below, view x world on top, so that a
    // world change re-derives the top from the untouched view.
    const MatrixStack& view = m_stacks[MATRIXSTACK_VIEW];
    const MatrixStack& world = m_stacks[MATRIXSTACK_WORLD];
    // A new view invalidates the top entry too, so world is resent and its version recorded. The
    // steps are: pop the old view x world, load the view into the entry below, push a copy of it,
    // then multiply world onto the copy.
    if (view.version != m_stack_versions[MATRIXSTACK_VIEW])
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glLoadMatrixf(view.GetCurrentMatrix().PlatformMatrix());
        glPushMatrix();
        glMultMatrixf(world.GetCurrentMatrix().PlatformMatrix());
        m_stack_versions[MATRIXSTACK_WORLD] = world.version;
        m_stack_versions[MATRIXSTACK_VIEW] = view.version;
    }
    else if (world.version != m_stack_versions[MATRIXSTACK_WORLD])
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPushMatrix();
        glMultMatrixf(world.GetCurrentMatrix().PlatformMatrix());
        m_stack_versions[MATRIXSTACK_WORLD] = world.version;
    }
}
