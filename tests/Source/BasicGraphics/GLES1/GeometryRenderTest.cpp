/*
 * Renders geometry with the embedded default effect through the GLES1 path and checks the GL calls
 * captured by GLRecorder. Each test in the fixture resets the client-state cache and the recorder,
 * loads the default effect group, builds shared camera properties, and attaches a GeometryBinding
 * to the group. Vertex streams come from in-memory sources of 48-byte ModelVertex records, and
 * index streams from in-memory index lists. A Geometry built over the binding and properties is
 * then rendered. The tests cover array pointers and draws, matrix setup, draw-array fallback,
 * client-state switching, binding caches, effect and group changes, texture set and unset, and
 * refused index sizes.
 */
#include <gtest/gtest.h>

#include "Source/BasicGraphics/EffectGroup.h"
#include "Source/BasicGraphics/EmbededResource.h"
#include "Source/BasicGraphics/Geometry.h"
#include "Source/BasicGraphics/IndexStreamBasic.h"
#include "Source/BasicGraphics/VertexStreamBasic.h"
#include "Source/Display/Blackberry/DisplayManager_BlackBerry.h"
#include "Source/Display/GlClientStates.h"
#include "tests/Support/GLRecorder.h"
#include "tests/Support/MemoryStreamSources.h"

using namespace Ombrel;
using namespace TestSources;

namespace
{
    class CountingTexture : public Texture2D
    {
    public:
        // Counts Set and UnSet calls and records the last disable flag, so a test can check that a
        // texture was set for a draw and unset after it.
        void Set() override { ++sets; }
        void UnSet(bool disable) override
        {
            ++unsets;
            lastDisable = disable;
        }
        u32 GetHash() override { return 1; }
        void DeviceLost(DisplayManager*) override {}
        void DeviceReset(DisplayManager*) override {}

        int sets = 0;
        int unsets = 0;
        bool lastDisable = false;
    };

    Matrix44f Scale(float x, float y, float z)
    {
        // A diagonal scale matrix, so each product below shows up as a single distinct number.
        return Matrix44f(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    }

    EffectGroupPtr DefaultGroup()
    {
        return Effect::LoadEffects(EmbededResource::DefaultMeshEffect, EmbededResource::DefaultMeshEffectSize);
    }

    SharedEffectPropertiesPtr CameraProperties()
    {
        // Each matrix uses a different axis and factor (World x2, View y3, Projection z5). Their
        // products can then be traced in the loaded matrices.
        const EffectPropertyDefinition defs[] = {
            EffectPropertyDefinition(ImmutableString(std::string("World")), EffectDataTypes::Matrix4x4, 1),
            EffectPropertyDefinition(ImmutableString(std::string("SceneCamera.View")), EffectDataTypes::Matrix4x4, 1),
            EffectPropertyDefinition(ImmutableString(std::string("SceneCamera.Projection")), EffectDataTypes::Matrix4x4, 1),
            EffectPropertyDefinition(ImmutableString(std::string("DiffuseMap")), EffectDataTypes::Texture2D, 1)};
        SharedEffectPropertiesPtr props(new SharedEffectProperties(defs, SharedEffectPropertiesPtr()));
        props->SetValue("World", Scale(2, 1, 1));
        props->SetValue("SceneCamera.View", Scale(1, 3, 1));
        props->SetValue("SceneCamera.Projection", Scale(1, 1, 5));
        return props;
    }

    std::vector<ModelVertex> Quad()
    {
        // Each vertex is 12 floats: position 3, normal 3, texture coordinate 2, colour 4. That is
        // 48 bytes, matching the stride and offsets checked below.
        return {{-1, -1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1},
                {1, -1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1},
                {-1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1},
                {1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}};
    }

    SmartPtr<MemoryVertexSource> Source(const VertexElementListing& elements, u32 stride, const std::vector<ModelVertex>& verts)
    {
        SmartPtr<MemoryVertexSource> source(new MemoryVertexSource(elements, stride, 0));
        // Called with the vertex count, not a byte count.
        source->SetBytes(verts.data(), (u32)verts.size());
        return source;
    }

    IIndexStreamPtr Indices(const std::vector<u16>& indices, IIndexBufferDefinition::PrimType type = IIndexBufferDefinition::PT_TriList)
    {
        return IIndexStreamPtr(new IndexStreamBasic(SmartPtr<IIndexSource>(new MemoryIndexSource(indices, type))));
    }

    class GeometryRender : public ::testing::Test
    {
    protected:
        // Creates the display singleton once before any test renders.
        static void SetUpTestSuite() { DisplayManager_BlackBerry::GetInstance(); }

        void SetUp() override
        {
            // The client-state cache and the recorder are both shared across tests. Resetting them
            // makes each test's counts and enabled arrays start empty.
            g_clientState.Reset();
            GLRecorder::Reset();
            group = DefaultGroup();
            ASSERT_TRUE(group);
            props = CameraProperties();
            binding = GeometryBindingPtr(new GeometryBinding());
            binding->EffectGroupSet(group);
        }

        IVertexStreamPtr AddModelStream(u32 count = 4)
        {
            std::vector<ModelVertex> verts = Quad();
            // Any extra vertices are copies of the first, and a count below 4 drops the later
            // ones.
            verts.resize(count, verts[0]);
            IVertexStreamPtr stream(new VertexStreamBasic(Source(ModelVertexElements(), sizeof(ModelVertex), verts)));
            binding->VertexStreamAdd(stream);
            return stream;
        }

        EffectGroupPtr group;
        SharedEffectPropertiesPtr props;
        GeometryBindingPtr binding;
    };
}

TEST_F(GeometryRender, TheDefaultEffectBindsAllFourArraysAndDrawsTheIndices)
{
    IVertexStreamPtr stream = AddModelStream();
    binding->IndexStreamSet(Indices({0, 1, 2, 2, 1, 3}), "");
    GeometryPtr geometry(new Geometry(binding, props));
    ASSERT_TRUE(geometry->SetActiveEffect(0));
    // The index stream is prepared before the recorder is cleared, so its setup calls are not
    // counted in the checks below.
    binding->DefaultIndices()->PrepareStream();
    GLRecorder::ClearCalls();
    geometry->Render();

    struct Pointer
    {
        const char* call;
        int64_t size;
        intptr_t offset;
    } pointers[] = {{"glVertexPointer", 3, 0}, {"glColorPointer", 4, 32}, {"glTexCoordPointer", 2, 24}};
    for (const Pointer& p : pointers)
    {
        const GLRecorder::Call* call = GLRecorder::Last(p.call);
        ASSERT_NE(call, nullptr) << p.call;
        EXPECT_EQ(call->I(0), p.size) << p.call;
        EXPECT_EQ(call->I(1), GL_FLOAT) << p.call;
        EXPECT_EQ(call->I(2), 48) << p.call;
        EXPECT_EQ((intptr_t)call->P(3), p.offset) << p.call;
    }
    const GLRecorder::Call* normal = GLRecorder::Last("glNormalPointer");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->I(0), GL_FLOAT);
    EXPECT_EQ(normal->I(1), 48);
    EXPECT_EQ((intptr_t)normal->P(2), 12);
    EXPECT_EQ(GLRecorder::Count("glEnableClientState"), 4u);
    ASSERT_EQ(GLRecorder::Count("glClientActiveTexture"), 1u);
    EXPECT_EQ(GLRecorder::Last("glClientActiveTexture")->I(0), GL_TEXTURE0);
    // One stream: its buffer is bound once for all four arrays.
    EXPECT_EQ(GLRecorder::Count("glBindBuffer"), 4u) << GLRecorder::Dump();

    ASSERT_EQ(GLRecorder::Count("glDrawElements"), 1u);
    const GLRecorder::Call* draw = GLRecorder::Last("glDrawElements");
    EXPECT_EQ(draw->I(0), GL_TRIANGLES);
    EXPECT_EQ(draw->I(1), 6);
    EXPECT_EQ(draw->I(2), GL_UNSIGNED_SHORT);
    EXPECT_EQ(draw->P(3), nullptr);
    EXPECT_EQ(draw->indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    ASSERT_EQ(draw->positions.size, 3);
    // Positions are 3 floats per vertex. Element 3 is the second vertex's x (1), and element 10 is
    // the fourth vertex's y (1).
    EXPECT_EQ(draw->positions.values[3], 1.0f);
    EXPECT_EQ(draw->positions.values[10], 1.0f);
    EXPECT_EQ(draw->colours.values[0], 1.0f);
    EXPECT_EQ(GLRecorder::Count("glDrawArrays"), 0u);

    // After the draw, both buffer bindings are back at 0 in the cache and in the recorded GL
    // state.
    EXPECT_EQ(g_clientState.m_bind_GL_ARRAY_BUFFER, 0u);
    EXPECT_EQ(g_clientState.m_bind_GL_ELEMENT_ARRAY_BUFFER, 0u);
    EXPECT_EQ(GLRecorder::GetState().boundArrayBuffer, 0u);
    EXPECT_EQ(GLRecorder::GetState().boundElementBuffer, 0u);
    EXPECT_TRUE(GLRecorder::GetState().enabled.count(GL_CULL_FACE));
}

TEST_F(GeometryRender, MatricesAreLoadedAsProjectionTimesTopAndWorldTimesView)
{
    AddModelStream();
    binding->IndexStreamSet(Indices({0, 1, 2}), "");
    GeometryPtr geometry(new Geometry(binding, props));
    // The top matrix lives on a shared singleton, so it is put back to identity after this render
    // so later tests are not affected.
    DisplayManager_BlackBerry::GetInstance().GetTopMatrix() = Scale(7, 1, 1);
    GLRecorder::ClearCalls();
    geometry->Render();
    DisplayManager_BlackBerry::GetInstance().GetTopMatrix() = Matrix44f::Identity;

    std::vector<std::string> expected = {"glMatrixMode", "glPushMatrix", "glLoadMatrixf",
                                         "glMatrixMode", "glPushMatrix", "glLoadMatrixf"};
    std::vector<std::string> names = GLRecorder::Names();
    // Only the first six calls are compared: projection first, then model-view, each pushed and
    // loaded.
    names.resize(6);
    EXPECT_EQ(names, expected);
    const std::vector<GLRecorder::Call> modes = GLRecorder::CallsNamed("glMatrixMode");
    ASSERT_EQ(modes.size(), 4u);
    EXPECT_EQ(modes[0].I(0), GL_PROJECTION);
    EXPECT_EQ(modes[1].I(0), GL_MODELVIEW);
    EXPECT_EQ(modes[2].I(0), GL_PROJECTION);
    EXPECT_EQ(modes[3].I(0), GL_MODELVIEW);
    EXPECT_EQ(GLRecorder::Count("glPopMatrix"), 2u);
    const std::vector<GLRecorder::Call> loads = GLRecorder::CallsNamed("glLoadMatrixf");
    const std::vector<float> projection = loads[0].Floats();
    const std::vector<float> modelView = loads[1].Floats();
    // Projection is loaded as Projection times Top: the 7 on x comes from the top matrix and the 5
    // on z from Projection. Model-view is World times View, giving 2 on x and 3 on y.
    EXPECT_EQ(projection[0], 7.0f);
    EXPECT_EQ(projection[10], 5.0f);
    EXPECT_EQ(modelView[0], 2.0f);
    EXPECT_EQ(modelView[5], 3.0f);
}

TEST_F(GeometryRender, AnEmptyIndexStreamDrawsArraysOfTheSmallestStream)
{
    VertexElementListing positions;
    positions.push_back(VertexElement(VertexElement::StdName_Position, 3, VertexElement::Float, 0));
    VertexElementListing colours;
    colours.push_back(VertexElement(VertexElement::StdName_Diffuse, 4, VertexElement::Float, 32));
    std::vector<ModelVertex> six = Quad();
    six.resize(6, six[0]);
    // The position stream has 6 vertices and the colour stream has 4. With no indices, the draw
    // covers the smaller count, 4.
    binding->VertexStreamAdd(IVertexStreamPtr(new VertexStreamBasic(Source(positions, 48, six))));
    binding->VertexStreamAdd(IVertexStreamPtr(new VertexStreamBasic(Source(colours, 48, Quad()))));
    binding->IndexStreamSet(Indices({}, IIndexBufferDefinition::PT_TriStrip), "");
    GeometryPtr geometry(new Geometry(binding, props));
    GLRecorder::ClearCalls();
    geometry->Render();
    ASSERT_EQ(GLRecorder::Count("glDrawArrays"), 1u);
    const GLRecorder::Call* draw = GLRecorder::Last("glDrawArrays");
    // The strip primitive type of the empty index stream carries over to the array draw.
    EXPECT_EQ(draw->I(0), GL_TRIANGLE_STRIP);
    EXPECT_EQ(draw->I(1), 0);
    EXPECT_EQ(draw->I(2), 4);
    // No normals and no texture coordinates in either stream.
    EXPECT_EQ(GLRecorder::Count("glNormalPointer"), 0u);
    EXPECT_EQ(GLRecorder::Count("glClientActiveTexture"), 0u);
    EXPECT_FALSE(GLRecorder::GetState().clientArrays.count(GL_NORMAL_ARRAY));
}

TEST_F(GeometryRender, AnElementNoStreamProvidesSwitchesItsArrayOff)
{
    AddModelStream();
    binding->IndexStreamSet(Indices({0, 1, 2}), "");
    GeometryPtr withNormals(new Geometry(binding, props));
    withNormals->Render();
    ASSERT_TRUE(GLRecorder::GetState().clientArrays.count(GL_NORMAL_ARRAY));

    VertexElementListing noNormal = ModelVertexElements();
    // Removing the second listed element takes away the normal, as the disabled array below
    // confirms.
    noNormal.erase(noNormal.begin() + 1);
    GeometryBindingPtr other(new GeometryBinding());
    other->EffectGroupSet(group);
    other->VertexStreamAdd(IVertexStreamPtr(new VertexStreamBasic(Source(noNormal, 48, Quad()))));
    other->IndexStreamSet(Indices({0, 1, 2}), "");
    GeometryPtr geometry(new Geometry(other, props));
    GLRecorder::ClearCalls();
    geometry->Render();
    // Only the normal array is switched off. Arrays still in use stay enabled with no repeated
    // enable calls.
    EXPECT_EQ(GLRecorder::Count("glDisableClientState"), 1u);
    EXPECT_EQ(GLRecorder::Last("glDisableClientState")->I(0), GL_NORMAL_ARRAY);
    EXPECT_TRUE(GLRecorder::GetState().clientArrays.count(GL_VERTEX_ARRAY));
    EXPECT_TRUE(GLRecorder::GetState().clientArrays.count(GL_COLOR_ARRAY));
    EXPECT_EQ(GLRecorder::Count("glDrawElements"), 1u);

    // Drawing the same layout again switches nothing.
    GLRecorder::ClearCalls();
    geometry->Render();
    // A second render with the same layout makes no client-state or enable calls.
    EXPECT_EQ(GLRecorder::Count("glEnableClientState") + GLRecorder::Count("glDisableClientState"), 0u);
    EXPECT_EQ(GLRecorder::Count("glEnable"), 0u);
}

TEST_F(GeometryRender, StreamsAndIndexStreamsChangeTheCachedBindings)
{
    IVertexStreamPtr stream = AddModelStream();
    binding->IndexStreamSet(Indices({0, 1, 2}), "");
    // GetBindings builds the cache that the following checks inspect.
    ASSERT_EQ(binding->GetBindings().size(), 1u);
    EXPECT_TRUE(binding->HasCachedBindings());

    // Adding a stream that is already bound changes neither the stream list nor the cache.
    binding->VertexStreamAdd(stream);
    EXPECT_EQ(binding->Streams().size(), 1u);
    EXPECT_TRUE(binding->HasCachedBindings());
    // Removing a stream that was never added returns false and keeps the cache.
    EXPECT_FALSE(binding->VertexStreamRemove(IVertexStreamPtr(new VertexStreamBasic(SmartPtr<IVertexSource>()))));
    EXPECT_TRUE(binding->HasCachedBindings());

    // A named index stream is kept but empties the cache; passes still draw the default.
    binding->IndexStreamSet(Indices({0, 0, 0}), "RigidBody");
    EXPECT_FALSE(binding->HasCachedBindings());
    GeometryPtr geometry(new Geometry(binding, props));
    GLRecorder::ClearCalls();
    geometry->Render();
    // The draw uses the default indices 0, 1, 2, not the named stream's 0, 0, 0.
    EXPECT_EQ(GLRecorder::Last("glDrawElements")->indices, (std::vector<uint32_t>{0, 1, 2}));

    const IIndexStreamPtr same = binding->DefaultIndices();
    binding->GetBindings();
    // Setting the current default index stream again, after rebuilding the cache, keeps the cache.
    binding->IndexStreamSet(same, "");
    EXPECT_TRUE(binding->HasCachedBindings());

    EXPECT_TRUE(binding->VertexStreamRemove(stream));
    EXPECT_FALSE(binding->HasCachedBindings());
    GLRecorder::ClearCalls();
    geometry->Render();
    // With the only vertex stream removed, neither a draw of elements nor a draw of arrays is
    // made.
    EXPECT_EQ(GLRecorder::Count("glDrawElements") + GLRecorder::Count("glDrawArrays"), 0u);
}

TEST_F(GeometryRender, ActiveEffectAndGroupChanges)
{
    AddModelStream();
    binding->IndexStreamSet(Indices({0, 1, 2}), "");
    GeometryPtr geometry(new Geometry(binding, props));
    EXPECT_TRUE(geometry->HasActiveEffect());
    // The default group holds one effect, so index 1 is refused and the active index stays 0.
    EXPECT_FALSE(geometry->SetActiveEffect(1));
    EXPECT_EQ(geometry->ActiveEffectIndex(), 0u);
    EXPECT_TRUE(geometry->SetActiveEffect(0));
    EXPECT_EQ(geometry->GetEffectIndex("RigidBody"), 0u);
    EXPECT_EQ(geometry->GetEffectIndex("Skinned"), 0xFFFFFFFFu);

    struct Listener
    {
        int bindingEvents = 0;
        int groupEvents = 0;
        void OnBinding(GeometryBinding&) { ++bindingEvents; }
        void OnGroup(EffectGroup&) { ++groupEvents; }
    } listener;
    binding->NewEffectGroupSet.RegisterCallee(&listener, &Listener::OnBinding);
    group->OnEffectAdded.RegisterCallee(&listener, &Listener::OnGroup);
    binding->GetBindings();
    // Setting the group the binding already has raises no event and keeps the cache.
    binding->EffectGroupSet(group);
    EXPECT_EQ(listener.bindingEvents, 0);
    EXPECT_TRUE(binding->HasCachedBindings());

    // A newly loaded group raises one binding event and one event from the listener registered on
    // the old group's OnEffectAdded, and it empties the cache.
    binding->EffectGroupSet(DefaultGroup());
    EXPECT_EQ(listener.bindingEvents, 1);
    EXPECT_EQ(listener.groupEvents, 1);
    EXPECT_FALSE(binding->HasCachedBindings());

    // Without a group nothing is drawn and no effect can be made active.
    binding->EffectGroupSet(EffectGroupPtr());
    EXPECT_EQ(listener.bindingEvents, 2);
    EXPECT_FALSE(geometry->HasActiveEffect());
    EXPECT_FALSE(geometry->SetActiveEffect(0));
    EXPECT_EQ(geometry->GetEffectIndex("RigidBody"), 0xFFFFFFFFu);
    GLRecorder::ClearCalls();
    geometry->Render();
    // With no group, Render issues no GL calls at all.
    EXPECT_TRUE(GLRecorder::Calls().empty());
}

TEST_F(GeometryRender, TheDiffuseMapIsSetForTheDrawAndUnsetAfter)
{
    AddModelStream();
    binding->IndexStreamSet(Indices({0, 1, 2}), "");
    SmartPtr<CountingTexture> texture(new CountingTexture());
    // The texture is given to the shared properties that the geometry reads DiffuseMap from.
    props->SetValue("DiffuseMap", SmartPtr<Texture2D>(texture.GetPtr()));
    GeometryPtr geometry(new Geometry(binding, props));
    geometry->Render();
    EXPECT_EQ(texture->sets, 1);
    EXPECT_EQ(texture->unsets, 1);
    // UnSet is called with disable set to true.
    EXPECT_TRUE(texture->lastDisable);
    // Clears the slot so the shared properties release their reference to the test's texture.
    props->SetValue("DiffuseMap", SmartPtr<Texture2D>());
}

TEST_F(GeometryRender, IndicesThatAreNot16BitAreNotDrawn)
{
    AddModelStream();
    SmartPtr<MemoryIndexSource> source(new MemoryIndexSource({0, 1, 2, 3}, IIndexBufferDefinition::PT_TriList));
    // One-byte indices are refused at draw time, so nothing is drawn. The matrix pushes are still
    // matched by pops.
    source->m_indexSize = 1;
    binding->IndexStreamSet(IIndexStreamPtr(new IndexStreamBasic(source)), "");
    GeometryPtr geometry(new Geometry(binding, props));
    GLRecorder::ClearCalls();
    geometry->Render();
    EXPECT_EQ(GLRecorder::Count("glDrawElements"), 0u);
    // The stack is still restored.
    EXPECT_EQ(GLRecorder::Count("glPopMatrix"), 2u);
}
