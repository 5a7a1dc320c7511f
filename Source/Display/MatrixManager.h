#pragma once
// The projection, view, world and texture matrices and their upload to the fixed-function
// pipeline. The least the math and collision layers need until the full matrix stacks land:
// each stack holds its current matrix only.

#include "Source/Containers/Matrix.h"
#include "Source/Types/Vector3.h"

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

    // A static object, constant-initialised: usable at any time, also before main.
    static MatrixManager& GetInstance();

    // Back to a single identity matrix.
    void Reset(MatrixStackTypes type);
    // current := current x scale: applies after what is already on the stack.
    void Scale(Vector3 const& amount, MatrixStackTypes type);
    // A turn about z of amount degrees, converted to 16-bit angle units as amount * 182
    // truncated and read from the engine's sine table; applies after the stack.
    void RotZ(float amount, MatrixStackTypes type);
    // Adds to the translation row: a move applied after everything else.
    void TranslateGlobal(Vector3 const& amount, MatrixStackTypes type);
    // Sends the projection (unless ignoreViewProj), the texture matrix if it changed and
    // world x view as the model-view matrix if either changed; matrices go as stored.
    void UploadCurrentMatrices(bool ignoreViewProj);

    const Matrix44f& GetCurrentMatrix(MatrixStackTypes type) const { return m_current[type]; }
    bool HasChanged(MatrixStackTypes type) const { return m_changed[type]; }

    constexpr MatrixManager()
        : m_current{Matrix44f(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
                    Matrix44f(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
                    Matrix44f(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
                    Matrix44f(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
          m_changed{true, true, true, true}
    {
    }

private:
    static MatrixManager s_instance;

    Matrix44f m_current[MATRIXSTACK_MAX];
    bool m_changed[MATRIXSTACK_MAX];
};
