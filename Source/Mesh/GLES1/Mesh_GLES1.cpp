// The immediate shape drawing of Mesh on the GLES 1.1 fixed-function pipeline.

#include <GLES/gl.h>

#include <vector>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Mesh/Mesh.h"
#include "Source/Texture/OpenGL/Texture2D_OpenGL.h"
#include "Source/Texture/TextureAtlas.h"

namespace Ombrel
{

namespace
{
    // False when no texture is set.
    bool CurrentTextureHasAlpha()
    {
        return QNX6::g__CurrentlySetTexture && QNX6::g__CurrentlySetTexture->HasAlpha();
    }

    // Line vertices recorded into a 2D frame are read at EndFrame: each lives in the slot
    // of the triangle record it takes, which no other list of the same frame can take.
    QUADCUSTOMVERTEX* FrameLineSlot()
    {
        // Shared across calls and frames; it holds two vertices for each triangle record.
        static std::vector<QUADCUSTOMVERTEX> s_lineVertices;
        const Simple2DSystem& system = Simple2DSystem::GetInstance();
        // The count of records already used is the index of the next free record, which this line
        // claims.
        const int slot = system.TriRecordsUsed();
        if (slot < 0 || slot >= system.TriRecordCount())
            return nullptr;
        const size_t needed = (size_t)system.TriRecordCount() * 2;
        // Only Init changes the record count, and never inside a frame.
        if (s_lineVertices.size() != needed)
            s_lineVertices.assign(needed, QUADCUSTOMVERTEX());
        // For example, with 3 records used the line takes elements 6 and 7.
        return &s_lineVertices[(size_t)slot * 2];
    }
}

void Mesh::DrawCube(float width, float height, float depth, Colour col, DrawEffectContainer* effect)
{
}

void Mesh::DrawSphere(float radius, Colour col, DrawEffectContainer* effect)
{
}

void Mesh::DrawQuad(Colour col, DrawEffectContainer* effect)
{
    // Draws immediately through the uncached path, as the other overload does.
    DrawQuadUnCached(col, effect);
}

void Mesh::DrawQuad(Colour col, float u0, float u1, float v0, float v1, DrawEffectContainer* effect)
{
    DrawQuadUnCached(col, u0, u1, v0, v1, effect);
}

void Mesh::DrawQuad(Colour col, TexturePtr texture, const Vector3& translation, const Vector3& scale, float rotation,
                    float u0, float u1, float v0, float v1, DrawEffectContainer* effect)
{
    MatrixManager& matrices = MatrixManager::GetInstance();
    // Each step applies after the previous ones: the rotation turns the moved quad about
    // the origin.
    matrices.Reset(MatrixManager::MATRIXSTACK_WORLD);
    matrices.Scale(scale, MatrixManager::MATRIXSTACK_WORLD);
    matrices.Translate(translation, MatrixManager::MATRIXSTACK_WORLD);
    matrices.RotZ(rotation, MatrixManager::MATRIXSTACK_WORLD);
    // Uploads the world matrix before the quad's vertices are submitted.
    matrices.UploadCurrentMatrices(true);
    // The texture is set only around this draw and unset afterward; without one, whatever texture
    // is current stays in use.
    if (texture)
        texture->Set();
    DrawQuadUnCached(col, u0, u1, v0, v1, effect);
    if (texture)
        texture->UnSet(true);
}

void Mesh::DrawQuadUnCached(Colour col, DrawEffectContainer* effect)
{
    // Uses the whole texture: u and v both run from 0 to 1.
    DrawQuadUnCached(col, 0.0f, 1.0f, 0.0f, 1.0f, effect);
}

void Mesh::DrawQuadUnCached(Colour col, float u0, float u1, float v0, float v1, DrawEffectContainer* effect)
{
    // x, y, z, u, v per corner: a strip with v0 on the +y edge and u0 on the -x edge.
    const float corners[4][5] = {{-0.5f, 0.5f, 0.0f, u0, v0},
                                 {-0.5f, -0.5f, 0.0f, u0, v1},
                                 {0.5f, 0.5f, 0.0f, u1, v0},
                                 {0.5f, -0.5f, 0.0f, u1, v1}};
    // Culling is off, so the quad shows from either side.
    glState<GL_CULL_FACE, false>();
    // A translucent colour or an alpha texture turns blending on.
    if (col.a != 255 || CurrentTextureHasAlpha())
        glState<GL_BLEND, true>();
    else
        glState<GL_BLEND, false>();
    // The arrays are client memory: no buffer object may be bound under them.
    glBindBuffer<GL_ARRAY_BUFFER>(0);
    ::glVertexPointer(3, GL_FLOAT, sizeof(corners[0]), &corners[0][0]);
    glClientState<GL_VERTEX_ARRAY, true>();
    ::glTexCoordPointer(2, GL_FLOAT, sizeof(corners[0]), &corners[0][3]);
    glClientState<GL_TEXTURE_COORD_ARRAY, true>();
    glClientState<GL_COLOR_ARRAY, false>();
    glClientState<GL_NORMAL_ARRAY, false>();
    // The colour array is off, so this single colour tints every corner.
    DisplayManager::GetInstance().SetDrawColour(col);
    ::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // After a VRAM defragment the same strip is drawn again.
    if (DefragVRamNeeded())
    {
        DefragVRam();
        ::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
}

void Mesh::DrawLine(const Vector3& pos1, const Vector3& pos2, const float& thickness, const Colour& col,
                    DrawEffectContainer* effect)
{
    // The line is viewed along +z.
    DrawLine(pos1, pos2, thickness, col, Vector3(0.0f, 0.0f, 1.0f), effect);
}

void Mesh::DrawLine(const Vector3& pos1, const Vector3& pos2, const float& thickness, const Colour& col,
                    const Vector3& lookFrom, DrawEffectContainer* effect)
{
    // Outside a frame the vertices are drawn at once, so stack storage is enough; inside one they
    // must outlive this call.
    QUADCUSTOMVERTEX local[2];
    QUADCUSTOMVERTEX* vertices = local;
    if (Simple2DSystem::InStartEndFrameBlock())
    {
        vertices = FrameLineSlot();
        // The frame's triangle records are all taken: the 2D system would drop it too.
        if (!vertices)
            return;
    }
    const Vector3* ends[2] = {&pos1, &pos2};
    for (int i = 0; i < 2; ++i)
    {
        QUADCUSTOMVERTEX& v = vertices[i];
        v.x = ends[i]->x;
        v.y = ends[i]->y;
        v.z = ends[i]->z;
        // Normals and texture coordinates are zero; only position and colour carry data.
        v.nx = v.ny = v.nz = 0.0f;
        v.color = col.PlatformColour();
        v.u = v.v = 0.0f;
    }
    // Drawn as a two-point line strip, with no effect or atlas page.
    DrawTris(vertices, 2, IIndexBufferDefinition::PT_LineStrip, false, nullptr, nullptr);
}

void Mesh::DrawTriList(const QUADCUSTOMVERTEX* data, long numPoints, bool hasAlpha, DrawEffectContainer* effect,
                       TextureAtlasPage* page)
{
    // Forwards with the list primitive; DrawTriStrip differs only in the strip type.
    DrawTris(data, numPoints, IIndexBufferDefinition::PT_TriList, hasAlpha, effect, page);
}

void Mesh::DrawTriStrip(const QUADCUSTOMVERTEX* data, long numPoints, bool hasAlpha, DrawEffectContainer* effect,
                        TextureAtlasPage* page)
{
    DrawTris(data, numPoints, IIndexBufferDefinition::PT_TriStrip, hasAlpha, effect, page);
}

void Mesh::DrawTris(const QUADCUSTOMVERTEX* data, long numPoints, IIndexBufferDefinition::PrimType primType,
                    bool hasAlpha, DrawEffectContainer* effect, TextureAtlasPage* page)
{
    glState<GL_CULL_FACE, false>();
    // Inside a frame the 2D system records the vertices for EndFrame instead of drawing them, and
    // an atlas page takes precedence over the current texture.
    if (Simple2DSystem::InStartEndFrameBlock())
    {
        const Simple2DSystem::AlphaType alphaType =
            hasAlpha ? Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA : Simple2DSystem::ALPHA_TYPE_NORMAL;
        if (page)
        {
            Simple2DSystem::DrawTris(page, data, numPoints, primType, alphaType);
        }
        else
        {
            Texture2DPtr current(QNX6::g__CurrentlySetTexture);
            Simple2DSystem::DrawTris(current, data, numPoints, primType, alphaType);
        }
        return;
    }

    // A count GL cannot take draws nothing.
    if (!data || numPoints <= 0 || numPoints > 0x7FFFFFFF)
        return;
    glState<GL_CULL_FACE, false>();
    ::glDisable(GL_LIGHTING);
    Texture2DPtr pageTexture;
    // A page without a texture leaves the current texture in place.
    if (page && page->GetTexture())
    {
        pageTexture = page->GetTexture();
        pageTexture->Set();
    }
    if (hasAlpha || CurrentTextureHasAlpha())
        glState<GL_BLEND, true>();
    else
        glState<GL_BLEND, false>();
    ::glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindBuffer<GL_ARRAY_BUFFER>(0);
    // The offsets follow QUADCUSTOMVERTEX as DrawLine fills it: three position floats from 0,
    // three normal floats up to byte 24, the packed colour at 24, and u and v at 28.
    const u8* bytes = reinterpret_cast<const u8*>(data);
    ::glVertexPointer(3, GL_FLOAT, sizeof(QUADCUSTOMVERTEX), bytes);
    glClientState<GL_VERTEX_ARRAY, true>();
    ::glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(QUADCUSTOMVERTEX), bytes + 24);
    glClientState<GL_COLOR_ARRAY, true>();
    ::glTexCoordPointer(2, GL_FLOAT, sizeof(QUADCUSTOMVERTEX), bytes + 28);
    glClientState<GL_TEXTURE_COORD_ARRAY, true>();
    glClientState<GL_NORMAL_ARRAY, false>();
    DisplayManager::GetInstance().SetDrawColour(Colour(255, 255, 255, 255));

    GLenum mode;
    switch (primType)
    {
    case IIndexBufferDefinition::PT_TriList:
        mode = GL_TRIANGLES;
        break;
    case IIndexBufferDefinition::PT_TriStrip:
        mode = GL_TRIANGLE_STRIP;
        break;
    // DrawLine is what reaches this case.
    case IIndexBufferDefinition::PT_LineStrip:
        mode = GL_LINE_STRIP;
        break;
    default:
        // The page texture stays set, as callers of other types have always found it.
        return;
    }
    ::glDrawArrays(mode, 0, (GLsizei)numPoints);
    if (DefragVRamNeeded())
    {
        DefragVRam();
        ::glDrawArrays(mode, 0, (GLsizei)numPoints);
    }
    // Only a texture this call set is unset here.
    if (pageTexture)
        pageTexture->UnSet(true);
}

} // namespace Ombrel
