/*
 * Draws the component as one untextured quad: Draw builds a world matrix from the absolute
 * position, scale, origin and z rotation, uploads it, and hands the absolute colour to the mesh
 * layer. The colour handler only mirrors "colour" into a field.
 */
#include "Source/UserInterface/ComponentQuad.h"

#include "Source/Display/MatrixManager.h"
#include "Source/Mesh/Mesh.h"

namespace Ombrel
{

void ComponentQuad::PropertyChangedHandler(Component*, const AsciiString& propertyName, bool&)
{
    if (propertyName == AsciiString(Colour_Property))
        m_colour = GetColour();
}

void ComponentQuad::Draw()
{
    Vector3 p = GetAbsolutePosition();
    const Vector3 s = GetAbsoluteScale();
    const Vector3 size(GetWidth() * s.x, GetHeight() * s.y, 1);
    // Moves the corner back by the scaled origin. For example, origin x 10 with scale 2 moves x
    // back 20.
    p.x -= GetOrigin().x * s.x;
    p.y -= GetOrigin().y * s.y;

    MatrixManager& matrices = MatrixManager::GetInstance();
    matrices.Reset(MatrixManager::MATRIXSTACK_WORLD);
    matrices.Scale(size, MatrixManager::MATRIXSTACK_WORLD);
    matrices.RotZ(-GetRotation().z, MatrixManager::MATRIXSTACK_WORLD);
    matrices.Translate(p + size * 0.5f, MatrixManager::MATRIXSTACK_WORLD);
    matrices.UploadCurrentMatrices(false);
    Mesh::DrawQuad(GetAbsoluteColour(), nullptr);
}

} // namespace Ombrel
