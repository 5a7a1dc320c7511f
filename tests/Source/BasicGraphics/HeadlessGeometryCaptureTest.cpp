/*
 * Draws real geometry through a live headless GL context and reads back pixels to check that the
 * default mesh effect rendered it. Each geometry gets its own memory vertex source, an index
 * stream and a camera whose view and projection are identity, so vertices given in clip space are
 * placed only by the world matrix. Two geometries share one effect group: one drawn from indices
 * and one with an empty index list. After rendering over a blue clear, single pixels along the
 * middle row are compared against the colour expected at fixed fractions of the viewport width,
 * and the array buffer binding must end at 0.
 */
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES/gl.h>

#include "Source/BasicGraphics/EffectGroup.h"
#include "Source/BasicGraphics/EmbededResource.h"
#include "Source/BasicGraphics/Geometry.h"
#include "Source/BasicGraphics/IndexStreamBasic.h"
#include "Source/BasicGraphics/VertexStreamBasic.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Display/GlClientStates.h"
#include "tests/Support/MemoryStreamSources.h"

using namespace Ombrel;
using namespace TestSources;

namespace
{
    // The three matrix properties are declared first and then set; with view and projection at
    // identity, only world moves a vertex.
    SharedEffectPropertiesPtr Camera(const Matrix44f& world)
    {
        const EffectPropertyDefinition defs[] = {
            EffectPropertyDefinition(ImmutableString(std::string("World")), EffectDataTypes::Matrix4x4, 1),
            EffectPropertyDefinition(ImmutableString(std::string("SceneCamera.View")), EffectDataTypes::Matrix4x4, 1),
            EffectPropertyDefinition(ImmutableString(std::string("SceneCamera.Projection")), EffectDataTypes::Matrix4x4, 1)};
        SharedEffectPropertiesPtr props(new SharedEffectProperties(defs, SharedEffectPropertiesPtr()));
        props->SetValue("World", world);
        props->SetValue("SceneCamera.View", Matrix44f::Identity);
        props->SetValue("SceneCamera.Projection", Matrix44f::Identity);
        return props;
    }

    // A quad from x0 to x1 over the full height, in clip space, counter-clockwise.
    std::vector<ModelVertex> Quad(float x0, float x1, float r, float g, float b)
    {
        return {{x0, -1, 0, 0, 0, 1, 0, 0, r, g, b, 1},
                {x1, -1, 0, 0, 0, 1, 1, 0, r, g, b, 1},
                {x0, 1, 0, 0, 0, 1, 0, 1, r, g, b, 1},
                {x1, 1, 0, 0, 0, 1, 1, 1, r, g, b, 1}};
    }

    // The source starts with zero vertices and SetBytes fills it; the binding gets the effect
    // group, the index stream and the vertex stream before the geometry is built, and effect 0 is
    // made active.
    GeometryPtr MakeGeometry(const EffectGroupPtr& group, const std::vector<ModelVertex>& verts,
                             const std::vector<u16>& indices, IIndexBufferDefinition::PrimType type,
                             const Matrix44f& world)
    {
        SmartPtr<MemoryVertexSource> source(new MemoryVertexSource(ModelVertexElements(), sizeof(ModelVertex), 0));
        source->SetBytes(verts.data(), (u32)verts.size());
        GeometryBindingPtr binding(new GeometryBinding());
        binding->EffectGroupSet(group);
        binding->IndexStreamSet(
            IIndexStreamPtr(new IndexStreamBasic(SmartPtr<IIndexSource>(new MemoryIndexSource(indices, type)))), "");
        binding->VertexStreamAdd(IVertexStreamPtr(new VertexStreamBasic(source)));
        GeometryPtr geometry(new Geometry(binding, Camera(world)));
        geometry->SetActiveEffect(0);
        return geometry;
    }

    struct Pixel
    {
        u8 r, g, b, a;
    };

    // Reads one RGBA byte pixel, with x and y counted from the bottom-left; the zeroed start is
    // what remains if the read writes nothing.
    Pixel ReadAt(int x, int y)
    {
        Pixel p = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        return p;
    }
}

TEST(HeadlessGeometryCapture, GeometryDrawnThroughTheDefaultEffectLandsInThePixels)
{
    DisplayManager_BlackBerry& display = DisplayManager_BlackBerry::GetInstance();
    // The context must already be current before Init; otherwise the test stops here.
    ASSERT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT) << "no headless GL context";
    display.Init(nullptr, "capture", false);

    EffectGroupPtr group =
        Effect::LoadEffects(EmbededResource::DefaultMeshEffect, EmbededResource::DefaultMeshEffectSize);
    ASSERT_TRUE(group);

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    ASSERT_GT(viewport[2], 0);
    ASSERT_GT(viewport[3], 0);
    // Uncovered pixels stay (0, 0, 255), which is the colour the 0.62 probe expects.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // Left half red, drawn from indices; a narrow green strip moved by the world matrix
    // from the left edge to the right, drawn as arrays.
    Matrix44f moveRight;
    // Moving by 1.5 takes the green strip from x -1..-0.5 to 0.5..1.0, the rightmost quarter of
    // the viewport; red covers -1..0, the left half, so 0.62 falls in the gap.
    Matrix44f::Translate44(1.5f, 0.0f, 0.0f, moveRight);
    GeometryPtr red = MakeGeometry(group, Quad(-1, 0, 1, 0, 0), {0, 1, 2, 2, 1, 3},
                                   IIndexBufferDefinition::PT_TriList, Matrix44f::Identity);
    GeometryPtr green = MakeGeometry(group, Quad(-1, -0.5f, 0, 1, 0), {}, IIndexBufferDefinition::PT_TriStrip, moveRight);
    red->Render();
    green->Render();
    glFinish();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    const int w = viewport[2];
    const int h = viewport[3];
    struct Probe
    {
        float x;
        Pixel expected;
    } probes[] = {
        {0.10f, {255, 0, 0, 255}},
        {0.45f, {255, 0, 0, 255}},
        {0.62f, {0, 0, 255, 255}},
        {0.90f, {0, 255, 0, 255}},
    };
    for (const Probe& probe : probes)
    {
        // For a 100-pixel-wide viewport at origin 0, probe 0.62 reads column 62 of the middle row.
        const Pixel p = ReadAt(viewport[0] + (int)(probe.x * w), viewport[1] + h / 2);
        // Alpha is not compared.
        EXPECT_EQ(p.r, probe.expected.r) << probe.x;
        EXPECT_EQ(p.g, probe.expected.g) << probe.x;
        EXPECT_EQ(p.b, probe.expected.b) << probe.x;
    }
    // The geometry leaves no buffer bound.
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}
