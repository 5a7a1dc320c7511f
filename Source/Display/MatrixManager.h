#pragma once
// The projection, view, world and texture matrices of the fixed-function pipeline, each
// the top of its own stack, and their upload to GL. A version counter per stack lets the
// upload skip the view, world and texture matrices that have not changed since they were
// last sent. Global namespace, like the callers expect.

#include "Source/Containers/Matrix.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector3.h"

#define IDENTITY_ Matrix44f(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)
#define IDENTITY4_ IDENTITY_, IDENTITY_, IDENTITY_, IDENTITY_
#define IDENTITY32_ IDENTITY4_, IDENTITY4_, IDENTITY4_, IDENTITY4_, IDENTITY4_, IDENTITY4_, IDENTITY4_, IDENTITY4_

// The 32 entries are shared by Push/Pop and by the numbered slots of Store/Restore: a
// push that reaches a stored slot overwrites it.
class MatrixStack
{
public:
    enum
    {
        STACK_DEPTH = 32
    };

    // Constant-initialised, so the manager is usable from any static initialiser.
    constexpr MatrixStack()
        : m_mtxStack{IDENTITY32_}, m_currentMtx(IDENTITY_), m_currentStackIndex(0), version(1)
    {
    }

    void Reset();
    // Beyond 32 entries the push is dropped.
    void Push();
    // Never below the bottom: popping more than was pushed stops at entry 0.
    void Pop(u8 num);
    // Slots of 32 or more are ignored.
    void Store(u8 num);
    void Restore(u8 num);

    const Matrix44f& GetCurrentMatrix() const { return m_currentMtx; }
    void SetCurrentMatrix(const Matrix44f& mtx);

    // current := current x T: amount joins the translation row.
    void Translate(const Vector3& amount);
    // current := T x current: a move along the matrix's own axes.
    void TranslateLocal(const Vector3& amount);
    // current := current x S; column 3 is untouched.
    void Scale(const Vector3& amount);
    // Degrees x 182 (not 65536 / 360), truncated, low 16 bits: 360 turns by 65520 units.
    void RotZ(float amount);

    u8 GetStackIndex() const { return m_currentStackIndex; }
    u32 GetVersion() const { return version; }

private:
    Matrix44f m_mtxStack[STACK_DEPTH];
    Matrix44f m_currentMtx;
    u8 m_currentStackIndex;

public:
    u32 version;
};

class MatrixManager
{
public:
    enum MatrixStackTypes
    {
        MATRIXSTACK_PROJECTION = 0,
        MATRIXSTACK_VIEW = 1,
        MATRIXSTACK_WORLD = 2,
        MATRIXSTACK_TEXTURE = 3,
        MATRIXSTACK_MAX = 4
    };

    // A class static, constant-initialised: usable at any time, also before main.
    static MatrixManager& GetInstance();

    constexpr MatrixManager() : m_stacks{}, m_stack_versions{0, 0, 0, 0} {}
    virtual ~MatrixManager() {}

    void Init();
    void ResetAllStacks();

    // A stack type of MATRIXSTACK_MAX or beyond is ignored (GetMatrix answers identity).
    void Reset(MatrixStackTypes type);
    void Push(MatrixStackTypes type);
    void Pop(u8 num, MatrixStackTypes type);
    void Store(u8 num, MatrixStackTypes type);
    void Restore(u8 num, MatrixStackTypes type);

    const Matrix44f& GetMatrix(MatrixStackTypes type) const;
    const Matrix44f& GetCurrentMatrix(MatrixStackTypes type) const { return GetMatrix(type); }
    void SetMatrix(const Matrix44f& mtx, MatrixStackTypes type);

    // Translate and TranslateGlobal are the same operation.
    void Translate(const Vector3& amount, MatrixStackTypes type);
    void TranslateGlobal(const Vector3& amount, MatrixStackTypes type);
    void TranslateLocal(const Vector3& amount, MatrixStackTypes type);
    void Scale(const Vector3& amount, MatrixStackTypes type);
    void RotZ(float amount, MatrixStackTypes type);

    // Each builds into mtx (or a local matrix), makes it the projection and uploads
    // everything with the projection. The ortho depth maps near .. far to 0 .. 1.
    void SetupPerspective(float fovySin, float fovyCos, float aspect, float n, float f, Matrix44f* mtx);
    void SetupOrtho(float t, float b, float l, float r, float n, float f, Matrix44f* mtx);
    // Makes the look-at matrix the view; uploads nothing.
    void SetupLookAt(const Vector3& camPos, const Vector3& camUp, const Vector3& target, _Matrix43<float>* mtx);

    // ignoreViewProj skips only the projection: a changed view is still sent.
    void UploadCurrentMatrices(bool ignoreViewProj);

    // Whether the next upload would send the stack's matrix (the projection always goes).
    bool HasChanged(MatrixStackTypes type) const;
    const MatrixStack& GetStack(MatrixStackTypes type) const { return m_stacks[type]; }

private:
    void _UploadCurrentMatrices(bool ignoreViewProj);
    MatrixStack* Stack(MatrixStackTypes type)
    {
        return static_cast<unsigned>(type) < MATRIXSTACK_MAX ? &m_stacks[type] : nullptr;
    }

    static MatrixManager m_instance;

    MatrixStack m_stacks[MATRIXSTACK_MAX];
    // The versions last sent for view, world and texture; the projection entry is unused.
    u32 m_stack_versions[MATRIXSTACK_MAX];
};

#undef IDENTITY32_
#undef IDENTITY4_
#undef IDENTITY_
