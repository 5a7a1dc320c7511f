/*
 * Tests how vertex and index streams move data into GL buffer objects, with each GL call captured
 * by GLRecorder and checked by name and argument. The fixture clears both the shared client-state
 * binding cache and the recorder before every test, so cached bindings and recorded calls from one
 * test never leak into the next. Data reaches the streams in four ways here: direct _UpdateBuffer
 * calls, change notifications from a memory source, PrepareStream, and the device lost and reset
 * triggers. Vertex streams are expected to upload as soon as their source changes, while index
 * streams only mark themselves dirty and upload when prepared.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Source/BasicGraphics/IndexStreamBasic.h"
#include "Source/BasicGraphics/VertexStreamBasic.h"
#include "Source/Display/GlClientStates.h"
#include "tests/Support/GLRecorder.h"
#include "tests/Support/GLRecorder.inl"
#include "tests/Support/MemoryStreamSources.h"

using namespace Ombrel;
using namespace TestSources;

namespace
{
    class StreamUpload : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // g_clientState remembers the last buffer bound per target; a stale entry left by an
            // earlier test could let a stream skip a glBindBuffer that these tests count.
            g_clientState.Reset();
            GLRecorder::Reset();
        }
    };

    // Builds a source of count vertices, each a single 3-float position at offset 0 with a 12-byte
    // stride, filled with 0, 1, 2 and so on; for count 4 that is 12 floats, or 48 bytes.
    SmartPtr<MemoryVertexSource> PositionSource(u32 count)
    {
        VertexElementListing elements;
        elements.push_back(VertexElement(VertexElement::StdName_Position, 3, VertexElement::Float, 0));
        SmartPtr<MemoryVertexSource> source(new MemoryVertexSource(elements, 12, count));
        std::vector<float> values(count * 3);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = (float)i;
        source->SetBytes(values.data(), count);
        return source;
    }

    // Uploads through either stream kind's _UpdateBuffer.
    struct Target
    {
        // The binding point both recorded glBindBuffer calls of an upload are checked against.
        GLenum target;
        std::function<void(const void*, u32)> upload;
        std::function<u32()> bufferSize;
        std::function<u32()> dataSize;
        std::function<u32()> name;
    };
}

TEST_F(StreamUpload, BuffersGrowToTheDataAndShrinkOnlyBelowHalf)
{
    // The extra parentheses keep this from parsing as a function declaration; with null sources
    // the streams receive data only through the _UpdateBuffer calls below.
    VertexStreamBasic vertices((SmartPtr<IVertexSource>()));
    IndexStreamBasic indices((SmartPtr<IIndexSource>()));
    const Target targets[] = {
        {GL_ARRAY_BUFFER, [&](const void* d, u32 s) { vertices._UpdateBuffer(d, s); },
         [&] { return vertices._BufferSize(); }, [&] { return vertices._DataSize(); }, [&] { return vertices._BufferObject(); }},
        {GL_ELEMENT_ARRAY_BUFFER, [&](const void* d, u32 s) { indices._UpdateBuffer(d, s); },
         [&] { return indices._BufferSize(); }, [&] { return indices._DataSize(); }, [&] { return indices._BufferObject(); }},
    };
    std::vector<u8> bytes(1200, 7);
    for (const Target& t : targets)
    {
        GLRecorder::ClearCalls();
        // Worked through: 1000 allocates 1000 bytes; 600 fits and is at least half of 1000, so it
        // is written in place; 400 is below 500, so the buffer shrinks to 400; 1200 exceeds 400
        // and grows it; 800 fits 1200 and, with no data, issues no data call.
        struct Step
        {
            u32 size;
            bool withData;
            const char* call;
            u32 bufferSize;
        } steps[] = {
            {1000, true, "glBufferData", 1000},
            {600, true, "glBufferSubData", 1000},
            {400, true, "glBufferData", 400},
            {1200, true, "glBufferData", 1200},
            // Fits: only the data size changes.
            {800, false, nullptr, 1200},
        };
        for (const Step& s : steps)
        {
            GLRecorder::ClearCalls();
            // With withData false a null pointer is passed, so only the size bookkeeping may
            // change.
            t.upload(s.withData ? bytes.data() : nullptr, s.size);
            EXPECT_EQ(t.bufferSize(), s.bufferSize) << s.size;
            EXPECT_EQ(t.dataSize(), s.size);
            const u32 name = t.name();
            // Every upload, even one with no data call, is expected to be wrapped in a bind of the
            // stream's buffer and an unbind.
            std::vector<std::string> expected = {"glBindBuffer"};
            if (s.call)
                expected.push_back(s.call);
            expected.push_back("glBindBuffer");
            std::vector<std::string> names = GLRecorder::Names();
            // Only the first step has no buffer yet, so only it begins with glGenBuffers, which is
            // dropped before comparing.
            if (s.size == 1000)
                names.erase(names.begin());  // glGenBuffers
            EXPECT_EQ(names, expected) << GLRecorder::Dump();
            const std::vector<GLRecorder::Call> binds = GLRecorder::CallsNamed("glBindBuffer");
            ASSERT_EQ(binds.size(), 2u);
            EXPECT_EQ(binds[0].I(0), (int64_t)t.target);
            EXPECT_EQ(binds[0].I(1), (int64_t)name);
            // The second bind passes name 0, so the upload leaves no buffer bound.
            EXPECT_EQ(binds[1].I(1), 0);
            if (s.call && std::string(s.call) == "glBufferData")
            {
                // Argument 1 of glBufferData is the byte size and argument 3 the usage hint.
                EXPECT_EQ(GLRecorder::Last("glBufferData")->I(1), (int64_t)s.size);
                EXPECT_EQ(GLRecorder::Last("glBufferData")->I(3), GL_STATIC_DRAW);
            }
            if (s.call && std::string(s.call) == "glBufferSubData")
            {
                // glBufferSubData writes from offset 0, so argument 1 is 0 and argument 2 the byte
                // count.
                EXPECT_EQ(GLRecorder::Last("glBufferSubData")->I(1), 0);
                EXPECT_EQ(GLRecorder::Last("glBufferSubData")->I(2), (int64_t)s.size);
            }
        }
        const u32 name = t.name();
        GLRecorder::ClearCalls();
        // A zero-size upload releases the buffer: the name returns to 0 and the name held just
        // before is the one recorded as deleted.
        t.upload(nullptr, 0);
        EXPECT_EQ(t.name(), 0u);
        ASSERT_EQ(GLRecorder::Count("glDeleteBuffers"), 1u);
        EXPECT_EQ(GLRecorder::Last("glDeleteBuffers")->I(2), (int64_t)name);
    }
}

TEST_F(StreamUpload, ADeletedBufferIsForgottenByTheBindingCache)
{
    {
        VertexStreamBasic stream(PositionSource(4));
        stream._BindBuffer();
        // Binding updates the cache to the stream's own buffer name.
        EXPECT_EQ(g_clientState.m_bind_GL_ARRAY_BUFFER, stream._BufferObject());
    }
    // The stream was destroyed at the end of the block above, and the cache must no longer hold
    // its deleted name.
    EXPECT_EQ(g_clientState.m_bind_GL_ARRAY_BUFFER, 0u);
    // Restarting the recorder's names at 1 lets the new stream get a name the deleted one may have
    // had; since the cache forgot it, exactly one glBindBuffer must still be issued.
    GLRecorder::SetNextName(1);
    VertexStreamBasic again(PositionSource(4));
    GLRecorder::ClearCalls();
    again._BindBuffer();
    EXPECT_EQ(GLRecorder::Count("glBindBuffer"), 1u);
    EXPECT_EQ(GLRecorder::GetState().boundArrayBuffer, again._BufferObject());
}

TEST_F(StreamUpload, VertexStreamsUploadEagerly)
{
    // Declared before the stream, so that it outlives the stream's last announcement.
    int definitionEvents = 0;
    struct Counter
    {
        int* count;
        void On(IVertexStream&) { ++*count; }
    } counter{&definitionEvents};
    SmartPtr<MemoryVertexSource> source = PositionSource(4);
    VertexStreamBasic stream(source);
    ASSERT_NE(stream._BufferObject(), 0u);
    // Construction alone uploads: 4 vertices of 12 bytes give 48 bytes.
    EXPECT_EQ(GLRecorder::GetState().bufferData.at(stream._BufferObject()).size(), 48u);
    EXPECT_FALSE(stream.NeedsConversion());
    ASSERT_EQ(stream.StreamElements().size(), 1u);
    EXPECT_EQ(stream.VertexCount(), 4u);
    EXPECT_EQ(stream.VertexStride(), 12u);

    // New data: uploaded at once.
    GLRecorder::ClearCalls();
    std::vector<float> more(18, 1.0f);
    // 18 floats as 6 vertices of 12 bytes give the 72-byte upload checked below.
    source->SetBytes(more.data(), 6);
    EXPECT_EQ(GLRecorder::Count("glBufferData"), 1u);
    EXPECT_EQ(GLRecorder::Last("glBufferData")->I(1), 72);

    // Registered only after the data change, so the counter sees only definition announcements.
    stream.OnDefinitionChanged.RegisterCallee(&counter, &Counter::On);

    // The same listing again: announced, nothing uploaded.
    GLRecorder::ClearCalls();
    source->SetElements(source->StreamElements());
    EXPECT_EQ(definitionEvents, 1);
    EXPECT_EQ(GLRecorder::Count("glBufferData") + GLRecorder::Count("glBufferSubData"), 0u);

    // Another listing: uploaded again, and the 16-bit element is marked for conversion.
    VertexElementListing changed;
    changed.push_back(VertexElement(VertexElement::StdName_Position, 3, VertexElement::U16, 0));
    source->SetElements(changed);
    EXPECT_EQ(definitionEvents, 2);
    EXPECT_EQ(GLRecorder::Count("glBufferData") + GLRecorder::Count("glBufferSubData"), 1u);
    EXPECT_TRUE(stream.NeedsConversion());
    // The U16 source type is sent to GL as GL_SHORT, which is why conversion is now needed.
    EXPECT_EQ(stream.StreamElements()[0]._GLType, (u32)GL_SHORT);

    // A source the stream no longer holds is not listened to.
    stream.SetSource(PositionSource(2));
    GLRecorder::ClearCalls();
    source->SetBytes(more.data(), 6);
    EXPECT_EQ(GLRecorder::Calls().size(), 0u);
}

TEST_F(StreamUpload, IndexStreamsUploadLazilyWhenPrepared)
{
    // Six 16-bit indices, so the first upload is 12 bytes.
    SmartPtr<MemoryIndexSource> source(new MemoryIndexSource({0, 1, 2, 2, 1, 3}, IIndexBufferDefinition::PT_TriList));
    IndexStreamBasic stream(source);
    // Construction only marks the stream dirty; no GL call is made until PrepareStream.
    EXPECT_TRUE(stream.IsDirty());
    EXPECT_EQ(GLRecorder::Calls().size(), 0u);

    stream.PrepareStream();
    EXPECT_FALSE(stream.IsDirty());
    ASSERT_EQ(GLRecorder::Count("glBufferData"), 1u);
    EXPECT_EQ(GLRecorder::Last("glBufferData")->I(0), GL_ELEMENT_ARRAY_BUFFER);
    EXPECT_EQ(GLRecorder::Last("glBufferData")->I(1), 12);

    GLRecorder::ClearCalls();
    // A clean stream issues nothing when prepared again.
    stream.PrepareStream();
    EXPECT_EQ(GLRecorder::Calls().size(), 0u);

    // Several changes cost one upload.
    source->SetIndices({0, 1, 2});
    source->SetIndices({2, 1, 0});
    EXPECT_TRUE(stream.IsDirty());
    EXPECT_EQ(GLRecorder::Calls().size(), 0u);
    stream.PrepareStream();
    EXPECT_EQ(GLRecorder::Count("glBufferData") + GLRecorder::Count("glBufferSubData"), 1u);

    // Setting the source the stream already holds does not mark it dirty.
    stream.SetSource(source);
    EXPECT_FALSE(stream.IsDirty());
    stream.SetSource(SmartPtr<IIndexSource>(new MemoryIndexSource({0}, IIndexBufferDefinition::PT_PointList)));
    EXPECT_TRUE(stream.IsDirty());
    // The old source is no longer observed, so this change is ignored; the upload below carries
    // the new source's single index, 2 bytes.
    source->SetIndices({1, 1, 1});
    stream.PrepareStream();
    EXPECT_EQ(stream._DataSize(), 2u);
}

TEST_F(StreamUpload, PrimitiveTypesMapToGLModes)
{
    struct Case
    {
        IIndexBufferDefinition::PrimType type;
        GLenum mode;
    } cases[] = {
        {IIndexBufferDefinition::PT_PointList, GL_POINTS},   {IIndexBufferDefinition::PT_LineList, GL_LINES},
        {IIndexBufferDefinition::PT_LineStrip, GL_LINE_STRIP}, {IIndexBufferDefinition::PT_TriList, GL_TRIANGLES},
        {IIndexBufferDefinition::PT_TriStrip, GL_TRIANGLE_STRIP}, {IIndexBufferDefinition::PT_TriFan, GL_TRIANGLE_FAN},
        {(IIndexBufferDefinition::PrimType)7, GL_POINTS},
    };
    for (const Case& c : cases)
    {
        IndexStreamBasic stream(SmartPtr<IIndexSource>(new MemoryIndexSource({0}, c.type)));
        EXPECT_EQ(stream._NativePrimitiveType(), (u32)c.mode) << c.type;
    }
}

TEST_F(StreamUpload, DeviceResetReuploadsVerticesAndMarksIndices)
{
    SmartPtr<MemoryVertexSource> vertexSource = PositionSource(3);
    VertexStreamBasic vertices(vertexSource);
    IndexStreamBasic indices(SmartPtr<IIndexSource>(new MemoryIndexSource({0, 1, 2}, IIndexBufferDefinition::PT_TriList)));
    indices.PrepareStream();
    const u32 vertexName = vertices._BufferObject();
    GLRecorder::ClearCalls();

    // Losing the device issues no GL call.
    DeviceResource<DisplayManager>::TriggerDeviceLost(nullptr);
    EXPECT_EQ(GLRecorder::Calls().size(), 0u);

    DeviceResource<DisplayManager>::TriggerDeviceReset(nullptr);
    // On reset the vertex stream uploads again at once, binding GL_ARRAY_BUFFER first and keeping
    // its buffer name, while the index stream only becomes dirty and waits for its next
    // PrepareStream.
    EXPECT_EQ(GLRecorder::Count("glBufferData") + GLRecorder::Count("glBufferSubData"), 1u);
    EXPECT_EQ(GLRecorder::CallsNamed("glBindBuffer")[0].I(0), GL_ARRAY_BUFFER);
    EXPECT_EQ(vertices._BufferObject(), vertexName);
    EXPECT_TRUE(indices.IsDirty());
}
