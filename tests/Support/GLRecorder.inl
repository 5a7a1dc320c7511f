// The recorder's definitions: include from exactly ONE .cpp of a test folder (see
// GLRecorder.h). Every gl* function below records its call instead of drawing.

#include "tests/Support/GLRecorder.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace GLRecorder
{
    const char* const kDefaultExtensions =
        "GL_EXT_blend_minmax GL_EXT_multi_draw_arrays GL_EXT_texture_format_BGRA8888 "
        "GL_OES_draw_texture GL_OES_framebuffer_object GL_OES_point_size_array "
        "GL_OES_point_sprite GL_OES_read_format GL_OES_rgb8_rgba8 GL_OES_stencil8 "
        "GL_OES_texture_npot GL_OES_mapbuffer GL_EXT_texture_compression_dxt1 "
        "GL_OES_element_index_uint GL_OES_packed_depth_stencil";

    namespace Detail
    {
        std::vector<Call>& List()
        {
            static std::vector<Call> s_calls;
            return s_calls;
        }

        State& St()
        {
            static State s_state = [] {
                State s;
                s.extensions = kDefaultExtensions;
                return s;
            }();
            return s_state;
        }

        Call& Record(const char* name, std::initializer_list<Arg> args)
        {
            Call call;
            call.name = name;
            call.args.assign(args.begin(), args.end());
            List().push_back(call);
            return List().back();
        }

        void CopyBytes(Call& call, const void* from, size_t size)
        {
            if (from != nullptr && size > 0)
            {
                const uint8_t* p = static_cast<const uint8_t*>(from);
                call.data.assign(p, p + size);
            }
        }

        GLuint NewName(std::set<GLuint>& kind)
        {
            State& s = St();
            while (kind.count(s.nextName) != 0 || s.nextName == 0)
                ++s.nextName;
            kind.insert(s.nextName);
            return s.nextName++;
        }

        int Components(GLenum format)
        {
            switch (format)
            {
            case GL_ALPHA:
            case GL_LUMINANCE: return 1;
            case GL_LUMINANCE_ALPHA: return 2;
            case GL_RGB: return 3;
            default: return 4;
            }
        }

        // Bytes GL reads for an uncompressed image with the given row alignment.
        size_t ImageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, GLint alignment)
        {
            if (width <= 0 || height <= 0)
                return 0;
            size_t bpp = 0;
            switch (type)
            {
            case GL_UNSIGNED_SHORT_4_4_4_4:
            case GL_UNSIGNED_SHORT_5_5_5_1:
            case GL_UNSIGNED_SHORT_5_6_5: bpp = 2; break;
            default: bpp = (size_t)Components(format); break;
            }
            const size_t a = alignment > 0 ? (size_t)alignment : 1;
            const size_t row = (size_t)width * bpp;
            const size_t stride = (row + a - 1) / a * a;
            return stride * (size_t)(height - 1) + row;
        }

        State::Pointer& PointerOf(GLenum array)
        {
            State& s = St();
            switch (array)
            {
            case GL_VERTEX_ARRAY: return s.vertex;
            case GL_TEXTURE_COORD_ARRAY: return s.texCoord;
            case GL_COLOR_ARRAY: return s.colour;
            default: return s.normal;
            }
        }

        const uint8_t* Resolve(GLuint buffer, const void* pointer)
        {
            if (buffer == 0)
                return static_cast<const uint8_t*>(pointer);
            State& s = St();
            auto it = s.bufferData.find(buffer);
            if (it == s.bufferData.end())
                return nullptr;
            return it->second.data() + reinterpret_cast<uintptr_t>(pointer);
        }

        float ReadComponent(const uint8_t* at, GLenum type)
        {
            switch (type)
            {
            case GL_FLOAT: { float v; std::memcpy(&v, at, 4); return v; }
            case GL_FIXED: { int32_t v; std::memcpy(&v, at, 4); return (float)v / 65536.0f; }
            case GL_SHORT: { int16_t v; std::memcpy(&v, at, 2); return v; }
            case GL_UNSIGNED_SHORT: { uint16_t v; std::memcpy(&v, at, 2); return v; }
            case GL_BYTE: return (float)(int8_t)*at;
            default: return (float)*at;
            }
        }

        size_t TypeBytes(GLenum type)
        {
            switch (type)
            {
            case GL_FLOAT:
            case GL_FIXED: return 4;
            case GL_SHORT:
            case GL_UNSIGNED_SHORT: return 2;
            default: return 1;
            }
        }

        void Gather(GLenum array, const std::vector<uint32_t>& vertices, Call::Array& out)
        {
            State& s = St();
            if (s.clientArrays.count(array) == 0)
                return;
            const State::Pointer& p = PointerOf(array);
            const int size = array == GL_NORMAL_ARRAY ? 3 : p.size;
            const uint8_t* base = Resolve(p.buffer, p.pointer);
            if (base == nullptr)
                return;
            const size_t comp = TypeBytes(p.type);
            const size_t stride = p.stride != 0 ? (size_t)p.stride : comp * (size_t)size;
            out.size = size;
            for (uint32_t v : vertices)
                for (int c = 0; c < size; ++c)
                    out.values.push_back(ReadComponent(base + stride * v + comp * (size_t)c, p.type));
        }

        void Snapshot(Call& call, const std::vector<uint32_t>& vertices)
        {
            State& s = St();
            Gather(GL_VERTEX_ARRAY, vertices, call.positions);
            Gather(GL_TEXTURE_COORD_ARRAY, vertices, call.texCoords);
            Gather(GL_COLOR_ARRAY, vertices, call.colours);
            Gather(GL_NORMAL_ARRAY, vertices, call.normals);
            call.boundTexture = s.boundTexture;
            call.texture2D = s.enabled.count(GL_TEXTURE_2D) != 0;
            call.blend = s.enabled.count(GL_BLEND) != 0;
        }
    }

    std::vector<float> Call::Floats() const
    {
        std::vector<float> out(data.size() / 4);
        if (!out.empty())
            std::memcpy(out.data(), data.data(), out.size() * 4);
        return out;
    }

    std::string Call::ToString() const
    {
        std::string text = name + "(";
        for (size_t n = 0; n < args.size(); ++n)
        {
            char buffer[64];
            if (args[n].kind == Arg::Int)
                std::snprintf(buffer, sizeof buffer, "0x%llx", (long long)args[n].i);
            else if (args[n].kind == Arg::Float)
                std::snprintf(buffer, sizeof buffer, "%g", args[n].f);
            else
                std::snprintf(buffer, sizeof buffer, "%p", args[n].p);
            text += (n ? ", " : "") + std::string(buffer);
        }
        return text + ")";
    }

    const std::vector<Call>& Calls() { return Detail::List(); }

    std::vector<Call> CallsNamed(const char* name)
    {
        std::vector<Call> out;
        for (const Call& c : Detail::List())
            if (c.name == name)
                out.push_back(c);
        return out;
    }

    size_t Count(const char* name)
    {
        size_t n = 0;
        for (const Call& c : Detail::List())
            n += c.name == name ? 1 : 0;
        return n;
    }

    const Call* Last(const char* name)
    {
        const std::vector<Call>& list = Detail::List();
        for (size_t i = list.size(); i-- > 0;)
            if (list[i].name == name)
                return &list[i];
        return nullptr;
    }

    std::string Dump()
    {
        std::string text;
        for (const Call& c : Detail::List())
            text += c.ToString() + "\n";
        return text;
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (const Call& c : Detail::List())
            out.push_back(c.name);
        return out;
    }

    void Reset()
    {
        Detail::List().clear();
        State fresh;
        fresh.extensions = kDefaultExtensions;
        Detail::St() = fresh;
    }

    void ClearCalls() { Detail::List().clear(); }
    void SetExtensions(const char* text) { Detail::St().extensions = text ? text : ""; }
    void SetCompressedFormats(const std::vector<GLint>& formats) { Detail::St().compressedFormats = formats; }
    void SetInteger(GLenum pname, const std::vector<GLint>& values) { Detail::St().integers[pname] = values; }
    void PushError(GLenum error) { Detail::St().errors.push_back(error); }
    void RefuseCompressedUploads(GLenum error) { Detail::St().compressedUploadError = error; }
    void SetNextName(GLuint name) { Detail::St().nextName = name; }
    void SetFramebufferStatus(GLenum status) { Detail::St().framebufferStatus = status; }
    void SetReadPixelsColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        uint8_t* c = Detail::St().readColour;
        c[0] = r;
        c[1] = g;
        c[2] = b;
        c[3] = a;
    }
    const State& GetState() { return Detail::St(); }
}

namespace
{
    inline GLRecorder::Arg RecI(int64_t v) { return GLRecorder::Arg{GLRecorder::Arg::Int, v, (double)v, nullptr}; }
    inline GLRecorder::Arg RecF(double v) { return GLRecorder::Arg{GLRecorder::Arg::Float, (int64_t)v, v, nullptr}; }
    inline GLRecorder::Arg RecP(const void* v) { return GLRecorder::Arg{GLRecorder::Arg::Ptr, 0, 0.0, v}; }
    using GLRecorder::Detail::St;
}

// ---- Names, bindings and queries -------------------------------------------------------

extern "C" GL_API void GL_APIENTRY glGenTextures(GLsizei n, GLuint* textures)
{
    for (GLsizei i = 0; i < n; ++i)
        textures[i] = GLRecorder::Detail::NewName(St().textures);
    GLRecorder::Detail::Record("glGenTextures", {RecI(n), RecP(textures), RecI(n > 0 ? textures[0] : 0)});
}

extern "C" GL_API void GL_APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures)
{
    GLRecorder::Detail::Record("glDeleteTextures", {RecI(n), RecP(textures), RecI(n > 0 ? textures[0] : 0)});
    for (GLsizei i = 0; i < n; ++i)
    {
        St().textures.erase(textures[i]);
        if (St().boundTexture == textures[i])
            St().boundTexture = 0;
    }
}

extern "C" GL_API void GL_APIENTRY glBindTexture(GLenum target, GLuint texture)
{
    GLRecorder::Detail::Record("glBindTexture", {RecI(target), RecI(texture)});
    St().boundTexture = texture;
    if (texture != 0)
        St().textures.insert(texture);
}

extern "C" GL_API GLboolean GL_APIENTRY glIsTexture(GLuint texture)
{
    GLRecorder::Detail::Record("glIsTexture", {RecI(texture)});
    return St().textures.count(texture) ? GL_TRUE : GL_FALSE;
}

extern "C" GL_API void GL_APIENTRY glGenBuffers(GLsizei n, GLuint* buffers)
{
    for (GLsizei i = 0; i < n; ++i)
        buffers[i] = GLRecorder::Detail::NewName(St().buffers);
    GLRecorder::Detail::Record("glGenBuffers", {RecI(n), RecP(buffers), RecI(n > 0 ? buffers[0] : 0)});
}

extern "C" GL_API void GL_APIENTRY glDeleteBuffers(GLsizei n, const GLuint* buffers)
{
    GLRecorder::Detail::Record("glDeleteBuffers", {RecI(n), RecP(buffers), RecI(n > 0 ? buffers[0] : 0)});
    for (GLsizei i = 0; i < n; ++i)
    {
        St().buffers.erase(buffers[i]);
        St().bufferData.erase(buffers[i]);
        if (St().boundArrayBuffer == buffers[i])
            St().boundArrayBuffer = 0;
        if (St().boundElementBuffer == buffers[i])
            St().boundElementBuffer = 0;
    }
}

extern "C" GL_API void GL_APIENTRY glBindBuffer(GLenum target, GLuint buffer)
{
    GLRecorder::Detail::Record("glBindBuffer", {RecI(target), RecI(buffer)});
    if (target == GL_ARRAY_BUFFER)
        St().boundArrayBuffer = buffer;
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        St().boundElementBuffer = buffer;
}

extern "C" GL_API GLboolean GL_APIENTRY glIsBuffer(GLuint buffer)
{
    GLRecorder::Detail::Record("glIsBuffer", {RecI(buffer)});
    return St().buffers.count(buffer) ? GL_TRUE : GL_FALSE;
}

extern "C" GL_API void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    GLRecorder::Call& call = GLRecorder::Detail::Record("glBufferData", {RecI(target), RecI(size), RecP(data), RecI(usage)});
    GLRecorder::Detail::CopyBytes(call, data, size > 0 ? (size_t)size : 0);
    const GLuint bound = target == GL_ARRAY_BUFFER ? St().boundArrayBuffer : St().boundElementBuffer;
    if (bound != 0)
    {
        std::vector<uint8_t>& store = St().bufferData[bound];
        store.assign(size > 0 ? (size_t)size : 0, 0);
        if (data != nullptr && size > 0)
            std::memcpy(store.data(), data, (size_t)size);
    }
}

extern "C" GL_API void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    GLRecorder::Call& call = GLRecorder::Detail::Record("glBufferSubData", {RecI(target), RecI(offset), RecI(size), RecP(data)});
    GLRecorder::Detail::CopyBytes(call, data, size > 0 ? (size_t)size : 0);
    const GLuint bound = target == GL_ARRAY_BUFFER ? St().boundArrayBuffer : St().boundElementBuffer;
    std::vector<uint8_t>& store = St().bufferData[bound];
    if (bound != 0 && data != nullptr && offset >= 0 && size > 0 && (size_t)(offset + size) <= store.size())
        std::memcpy(store.data() + offset, data, (size_t)size);
}

extern "C" GL_API GLenum GL_APIENTRY glGetError(void)
{
    GLenum error = GL_NO_ERROR;
    if (!St().errors.empty())
    {
        error = St().errors.front();
        St().errors.erase(St().errors.begin());
    }
    GLRecorder::Detail::Record("glGetError", {RecI(error)});
    return error;
}

extern "C" GL_API const GLubyte* GL_APIENTRY glGetString(GLenum name)
{
    GLRecorder::Detail::Record("glGetString", {RecI(name)});
    switch (name)
    {
    case GL_EXTENSIONS: return reinterpret_cast<const GLubyte*>(St().extensions.c_str());
    case GL_VENDOR: return reinterpret_cast<const GLubyte*>("GLRecorder");
    case GL_RENDERER: return reinterpret_cast<const GLubyte*>("GLRecorder");
    case GL_VERSION: return reinterpret_cast<const GLubyte*>("OpenGL ES-CM 1.1 GLRecorder");
    default: return nullptr;
    }
}

extern "C" GL_API void GL_APIENTRY glGetIntegerv(GLenum pname, GLint* data)
{
    GLRecorder::Detail::Record("glGetIntegerv", {RecI(pname), RecP(data)});
    GLRecorder::State& s = St();
    auto fixed = s.integers.find(pname);
    if (fixed != s.integers.end())
    {
        for (size_t i = 0; i < fixed->second.size(); ++i)
            data[i] = fixed->second[i];
        return;
    }
    switch (pname)
    {
    case GL_NUM_COMPRESSED_TEXTURE_FORMATS: data[0] = (GLint)s.compressedFormats.size(); break;
    case GL_COMPRESSED_TEXTURE_FORMATS:
        for (size_t i = 0; i < s.compressedFormats.size(); ++i)
            data[i] = s.compressedFormats[i];
        break;
    case GL_FRAMEBUFFER_BINDING_OES: data[0] = (GLint)s.boundFramebuffer; break;
    case GL_RENDERBUFFER_BINDING_OES: data[0] = (GLint)s.boundRenderbuffer; break;
    case GL_TEXTURE_BINDING_2D: data[0] = (GLint)s.boundTexture; break;
    case GL_ARRAY_BUFFER_BINDING: data[0] = (GLint)s.boundArrayBuffer; break;
    case GL_ELEMENT_ARRAY_BUFFER_BINDING: data[0] = (GLint)s.boundElementBuffer; break;
    case GL_VIEWPORT:
        for (int i = 0; i < 4; ++i)
            data[i] = s.viewport[i];
        break;
    case GL_UNPACK_ALIGNMENT: data[0] = s.unpackAlignment; break;
    case GL_PACK_ALIGNMENT: data[0] = s.packAlignment; break;
    case GL_MAX_TEXTURE_SIZE: data[0] = 4096; break;
    case GL_MAX_TEXTURE_UNITS: data[0] = 2; break;
    case GL_MAX_MODELVIEW_STACK_DEPTH: data[0] = 32; break;
    default: data[0] = 0; break;
    }
}

extern "C" GL_API void GL_APIENTRY glGetBooleanv(GLenum pname, GLboolean* data)
{
    GLRecorder::Detail::Record("glGetBooleanv", {RecI(pname), RecP(data)});
    data[0] = St().enabled.count(pname) ? GL_TRUE : GL_FALSE;
}

extern "C" GL_API void GL_APIENTRY glGetFloatv(GLenum pname, GLfloat* data)
{
    GLRecorder::Detail::Record("glGetFloatv", {RecI(pname), RecP(data)});
    data[0] = 0.0f;
}

extern "C" GL_API GLboolean GL_APIENTRY glIsEnabled(GLenum cap)
{
    GLRecorder::Detail::Record("glIsEnabled", {RecI(cap)});
    return (St().enabled.count(cap) || St().clientArrays.count(cap)) ? GL_TRUE : GL_FALSE;
}

extern "C" GL_API void GL_APIENTRY glEnable(GLenum cap)
{
    GLRecorder::Detail::Record("glEnable", {RecI(cap)});
    St().enabled.insert(cap);
}

extern "C" GL_API void GL_APIENTRY glDisable(GLenum cap)
{
    GLRecorder::Detail::Record("glDisable", {RecI(cap)});
    St().enabled.erase(cap);
}

extern "C" GL_API void GL_APIENTRY glEnableClientState(GLenum array)
{
    GLRecorder::Detail::Record("glEnableClientState", {RecI(array)});
    St().clientArrays.insert(array);
}

extern "C" GL_API void GL_APIENTRY glDisableClientState(GLenum array)
{
    GLRecorder::Detail::Record("glDisableClientState", {RecI(array)});
    St().clientArrays.erase(array);
}

extern "C" GL_API void GL_APIENTRY glActiveTexture(GLenum texture)
{
    GLRecorder::Detail::Record("glActiveTexture", {RecI(texture)});
    St().activeTexture = texture;
}

extern "C" GL_API void GL_APIENTRY glClientActiveTexture(GLenum texture)
{
    GLRecorder::Detail::Record("glClientActiveTexture", {RecI(texture)});
    St().clientActiveTexture = texture;
}

extern "C" GL_API void GL_APIENTRY glPixelStorei(GLenum pname, GLint param)
{
    GLRecorder::Detail::Record("glPixelStorei", {RecI(pname), RecI(param)});
    if (pname == GL_UNPACK_ALIGNMENT)
        St().unpackAlignment = param;
    else if (pname == GL_PACK_ALIGNMENT)
        St().packAlignment = param;
}

extern "C" GL_API void GL_APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    GLRecorder::Detail::Record("glViewport", {RecI(x), RecI(y), RecI(width), RecI(height)});
    GLint* v = St().viewport;
    v[0] = x;
    v[1] = y;
    v[2] = width;
    v[3] = height;
}

// ---- Textures ---------------------------------------------------------------------------

extern "C" GL_API void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                                                GLsizei height, GLint border, GLenum format, GLenum type,
                                                const void* pixels)
{
    GLRecorder::Call& call = GLRecorder::Detail::Record(
        "glTexImage2D", {RecI(target), RecI(level), RecI(internalformat), RecI(width), RecI(height), RecI(border),
                         RecI(format), RecI(type), RecP(pixels)});
    GLRecorder::Detail::CopyBytes(call, pixels,
                                  GLRecorder::Detail::ImageBytes(width, height, format, type, St().unpackAlignment));
}

extern "C" GL_API void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                                   GLsizei width, GLsizei height, GLenum format, GLenum type,
                                                   const void* pixels)
{
    GLRecorder::Call& call = GLRecorder::Detail::Record(
        "glTexSubImage2D", {RecI(target), RecI(level), RecI(xoffset), RecI(yoffset), RecI(width), RecI(height),
                            RecI(format), RecI(type), RecP(pixels)});
    GLRecorder::Detail::CopyBytes(call, pixels,
                                  GLRecorder::Detail::ImageBytes(width, height, format, type, St().unpackAlignment));
}

extern "C" GL_API void GL_APIENTRY glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat,
                                                          GLsizei width, GLsizei height, GLint border,
                                                          GLsizei imageSize, const void* data)
{
    GLRecorder::Call& call = GLRecorder::Detail::Record(
        "glCompressedTexImage2D", {RecI(target), RecI(level), RecI(internalformat), RecI(width), RecI(height),
                                   RecI(border), RecI(imageSize), RecP(data)});
    GLRecorder::Detail::CopyBytes(call, data, imageSize > 0 ? (size_t)imageSize : 0);
    if (St().compressedUploadError != GL_NO_ERROR)
        St().errors.push_back(St().compressedUploadError);
}

extern "C" GL_API void GL_APIENTRY glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset,
                                                             GLint yoffset, GLsizei width, GLsizei height,
                                                             GLenum format, GLsizei imageSize, const void* data)
{
    GLRecorder::Call& call = GLRecorder::Detail::Record(
        "glCompressedTexSubImage2D", {RecI(target), RecI(level), RecI(xoffset), RecI(yoffset), RecI(width),
                                      RecI(height), RecI(format), RecI(imageSize), RecP(data)});
    GLRecorder::Detail::CopyBytes(call, data, imageSize > 0 ? (size_t)imageSize : 0);
}

extern "C" GL_API void GL_APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                                                GLenum type, void* pixels)
{
    GLRecorder::Detail::Record("glReadPixels", {RecI(x), RecI(y), RecI(width), RecI(height), RecI(format),
                                                RecI(type), RecP(pixels)});
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    const size_t a = St().packAlignment > 0 ? (size_t)St().packAlignment : 1;
    const int comps = format == GL_RGBA ? 4 : GLRecorder::Detail::Components(format);
    const size_t row = (size_t)width * comps;
    const size_t stride = (row + a - 1) / a * a;
    uint8_t* out = static_cast<uint8_t*>(pixels);
    for (GLsizei r = 0; r < height; ++r)
        for (size_t p = 0; p < (size_t)width; ++p)
            std::memcpy(out + stride * r + p * comps, St().readColour, comps);
}

// ---- Matrices ---------------------------------------------------------------------------

extern "C" GL_API void GL_APIENTRY glLoadMatrixf(const GLfloat* m)
{
    GLRecorder::Call& call = GLRecorder::Detail::Record("glLoadMatrixf", {RecP(m)});
    GLRecorder::Detail::CopyBytes(call, m, 16 * sizeof(GLfloat));
}

extern "C" GL_API void GL_APIENTRY glMultMatrixf(const GLfloat* m)
{
    GLRecorder::Call& call = GLRecorder::Detail::Record("glMultMatrixf", {RecP(m)});
    GLRecorder::Detail::CopyBytes(call, m, 16 * sizeof(GLfloat));
}

// ---- Vertex arrays and drawing ----------------------------------------------------------

extern "C" GL_API void GL_APIENTRY glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    GLRecorder::Detail::Record("glVertexPointer", {RecI(size), RecI(type), RecI(stride), RecP(pointer)});
    St().vertex = GLRecorder::State::Pointer{size, type, stride, pointer, St().boundArrayBuffer};
}

extern "C" GL_API void GL_APIENTRY glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    GLRecorder::Detail::Record("glTexCoordPointer", {RecI(size), RecI(type), RecI(stride), RecP(pointer)});
    St().texCoord = GLRecorder::State::Pointer{size, type, stride, pointer, St().boundArrayBuffer};
}

extern "C" GL_API void GL_APIENTRY glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    GLRecorder::Detail::Record("glColorPointer", {RecI(size), RecI(type), RecI(stride), RecP(pointer)});
    St().colour = GLRecorder::State::Pointer{size, type, stride, pointer, St().boundArrayBuffer};
}

extern "C" GL_API void GL_APIENTRY glNormalPointer(GLenum type, GLsizei stride, const void* pointer)
{
    GLRecorder::Detail::Record("glNormalPointer", {RecI(type), RecI(stride), RecP(pointer)});
    St().normal = GLRecorder::State::Pointer{3, type, stride, pointer, St().boundArrayBuffer};
}

extern "C" GL_API void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    GLRecorder::Call& call = GLRecorder::Detail::Record("glDrawArrays", {RecI(mode), RecI(first), RecI(count)});
    std::vector<uint32_t> vertices;
    for (GLsizei i = 0; i < count; ++i)
        vertices.push_back((uint32_t)(first + i));
    GLRecorder::Detail::Snapshot(call, vertices);
}

extern "C" GL_API void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    GLRecorder::Call& call =
        GLRecorder::Detail::Record("glDrawElements", {RecI(mode), RecI(count), RecI(type), RecP(indices)});
    const uint8_t* base = GLRecorder::Detail::Resolve(St().boundElementBuffer, indices);
    if (base == nullptr)
        return;
    const size_t size = GLRecorder::Detail::TypeBytes(type == GL_UNSIGNED_INT ? GL_FLOAT : type);
    for (GLsizei i = 0; i < count; ++i)
    {
        uint32_t index = 0;
        if (size == 1)
            index = base[i];
        else if (size == 2)
        {
            uint16_t v;
            std::memcpy(&v, base + 2 * i, 2);
            index = v;
        }
        else
            std::memcpy(&index, base + 4 * i, 4);
        call.indices.push_back(index);
    }
    GLRecorder::Detail::Snapshot(call, call.indices);
}

// ---- Framebuffer objects ----------------------------------------------------------------

extern "C" GL_API void GL_APIENTRY glGenFramebuffersOES(GLsizei n, GLuint* framebuffers)
{
    for (GLsizei i = 0; i < n; ++i)
        framebuffers[i] = GLRecorder::Detail::NewName(St().framebuffers);
    GLRecorder::Detail::Record("glGenFramebuffersOES", {RecI(n), RecP(framebuffers), RecI(n > 0 ? framebuffers[0] : 0)});
}

extern "C" GL_API void GL_APIENTRY glDeleteFramebuffersOES(GLsizei n, const GLuint* framebuffers)
{
    GLRecorder::Detail::Record("glDeleteFramebuffersOES", {RecI(n), RecP(framebuffers), RecI(n > 0 ? framebuffers[0] : 0)});
    for (GLsizei i = 0; i < n; ++i)
    {
        St().framebuffers.erase(framebuffers[i]);
        if (St().boundFramebuffer == framebuffers[i])
            St().boundFramebuffer = 0;
    }
}

extern "C" GL_API void GL_APIENTRY glBindFramebufferOES(GLenum target, GLuint framebuffer)
{
    GLRecorder::Detail::Record("glBindFramebufferOES", {RecI(target), RecI(framebuffer)});
    St().boundFramebuffer = framebuffer;
}

extern "C" GL_API GLboolean GL_APIENTRY glIsFramebufferOES(GLuint framebuffer)
{
    GLRecorder::Detail::Record("glIsFramebufferOES", {RecI(framebuffer)});
    return St().framebuffers.count(framebuffer) ? GL_TRUE : GL_FALSE;
}

extern "C" GL_API GLenum GL_APIENTRY glCheckFramebufferStatusOES(GLenum target)
{
    GLRecorder::Detail::Record("glCheckFramebufferStatusOES", {RecI(target)});
    return St().framebufferStatus;
}

extern "C" GL_API void GL_APIENTRY glGenRenderbuffersOES(GLsizei n, GLuint* renderbuffers)
{
    for (GLsizei i = 0; i < n; ++i)
        renderbuffers[i] = GLRecorder::Detail::NewName(St().renderbuffers);
    GLRecorder::Detail::Record("glGenRenderbuffersOES", {RecI(n), RecP(renderbuffers), RecI(n > 0 ? renderbuffers[0] : 0)});
}

extern "C" GL_API void GL_APIENTRY glDeleteRenderbuffersOES(GLsizei n, const GLuint* renderbuffers)
{
    GLRecorder::Detail::Record("glDeleteRenderbuffersOES", {RecI(n), RecP(renderbuffers), RecI(n > 0 ? renderbuffers[0] : 0)});
    for (GLsizei i = 0; i < n; ++i)
        St().renderbuffers.erase(renderbuffers[i]);
}

extern "C" GL_API void GL_APIENTRY glBindRenderbufferOES(GLenum target, GLuint renderbuffer)
{
    GLRecorder::Detail::Record("glBindRenderbufferOES", {RecI(target), RecI(renderbuffer)});
    St().boundRenderbuffer = renderbuffer;
}

extern "C" GL_API GLboolean GL_APIENTRY glIsRenderbufferOES(GLuint renderbuffer)
{
    GLRecorder::Detail::Record("glIsRenderbufferOES", {RecI(renderbuffer)});
    return St().renderbuffers.count(renderbuffer) ? GL_TRUE : GL_FALSE;
}

// ---- Everything else: recorded only -----------------------------------------------------

extern "C" GL_API void GL_APIENTRY glAlphaFunc(GLenum func, GLfloat ref)
{
    GLRecorder::Detail::Record("glAlphaFunc", {RecI(func), RecF(ref)});
}

extern "C" GL_API void GL_APIENTRY glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    GLRecorder::Detail::Record("glClearColor", {RecF(red), RecF(green), RecF(blue), RecF(alpha)});
}

extern "C" GL_API void GL_APIENTRY glClearDepthf(GLfloat d)
{
    GLRecorder::Detail::Record("glClearDepthf", {RecF(d)});
}

extern "C" GL_API void GL_APIENTRY glClipPlanef(GLenum p, const GLfloat *eqn)
{
    GLRecorder::Detail::Record("glClipPlanef", {RecI(p), RecP(eqn)});
}

extern "C" GL_API void GL_APIENTRY glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    GLRecorder::Detail::Record("glColor4f", {RecF(red), RecF(green), RecF(blue), RecF(alpha)});
}

extern "C" GL_API void GL_APIENTRY glDepthRangef(GLfloat n, GLfloat f)
{
    GLRecorder::Detail::Record("glDepthRangef", {RecF(n), RecF(f)});
}

extern "C" GL_API void GL_APIENTRY glFogf(GLenum pname, GLfloat param)
{
    GLRecorder::Detail::Record("glFogf", {RecI(pname), RecF(param)});
}

extern "C" GL_API void GL_APIENTRY glFogfv(GLenum pname, const GLfloat *params)
{
    GLRecorder::Detail::Record("glFogfv", {RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glFrustumf(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f)
{
    GLRecorder::Detail::Record("glFrustumf", {RecF(l), RecF(r), RecF(b), RecF(t), RecF(n), RecF(f)});
}

extern "C" GL_API void GL_APIENTRY glGetClipPlanef(GLenum plane, GLfloat *equation)
{
    GLRecorder::Detail::Record("glGetClipPlanef", {RecI(plane), RecP(equation)});
}

extern "C" GL_API void GL_APIENTRY glGetLightfv(GLenum light, GLenum pname, GLfloat *params)
{
    GLRecorder::Detail::Record("glGetLightfv", {RecI(light), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGetMaterialfv(GLenum face, GLenum pname, GLfloat *params)
{
    GLRecorder::Detail::Record("glGetMaterialfv", {RecI(face), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGetTexEnvfv(GLenum target, GLenum pname, GLfloat *params)
{
    GLRecorder::Detail::Record("glGetTexEnvfv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGetTexParameterfv(GLenum target, GLenum pname, GLfloat *params)
{
    GLRecorder::Detail::Record("glGetTexParameterfv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glLightModelf(GLenum pname, GLfloat param)
{
    GLRecorder::Detail::Record("glLightModelf", {RecI(pname), RecF(param)});
}

extern "C" GL_API void GL_APIENTRY glLightModelfv(GLenum pname, const GLfloat *params)
{
    GLRecorder::Detail::Record("glLightModelfv", {RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glLightf(GLenum light, GLenum pname, GLfloat param)
{
    GLRecorder::Detail::Record("glLightf", {RecI(light), RecI(pname), RecF(param)});
}

extern "C" GL_API void GL_APIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat *params)
{
    GLRecorder::Detail::Record("glLightfv", {RecI(light), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glLineWidth(GLfloat width)
{
    GLRecorder::Detail::Record("glLineWidth", {RecF(width)});
}

extern "C" GL_API void GL_APIENTRY glMaterialf(GLenum face, GLenum pname, GLfloat param)
{
    GLRecorder::Detail::Record("glMaterialf", {RecI(face), RecI(pname), RecF(param)});
}

extern "C" GL_API void GL_APIENTRY glMaterialfv(GLenum face, GLenum pname, const GLfloat *params)
{
    GLRecorder::Detail::Record("glMaterialfv", {RecI(face), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glMultiTexCoord4f(GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q)
{
    GLRecorder::Detail::Record("glMultiTexCoord4f", {RecI(target), RecF(s), RecF(t), RecF(r), RecF(q)});
}

extern "C" GL_API void GL_APIENTRY glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz)
{
    GLRecorder::Detail::Record("glNormal3f", {RecF(nx), RecF(ny), RecF(nz)});
}

extern "C" GL_API void GL_APIENTRY glOrthof(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f)
{
    GLRecorder::Detail::Record("glOrthof", {RecF(l), RecF(r), RecF(b), RecF(t), RecF(n), RecF(f)});
}

extern "C" GL_API void GL_APIENTRY glPointParameterf(GLenum pname, GLfloat param)
{
    GLRecorder::Detail::Record("glPointParameterf", {RecI(pname), RecF(param)});
}

extern "C" GL_API void GL_APIENTRY glPointParameterfv(GLenum pname, const GLfloat *params)
{
    GLRecorder::Detail::Record("glPointParameterfv", {RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glPointSize(GLfloat size)
{
    GLRecorder::Detail::Record("glPointSize", {RecF(size)});
}

extern "C" GL_API void GL_APIENTRY glPolygonOffset(GLfloat factor, GLfloat units)
{
    GLRecorder::Detail::Record("glPolygonOffset", {RecF(factor), RecF(units)});
}

extern "C" GL_API void GL_APIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    GLRecorder::Detail::Record("glRotatef", {RecF(angle), RecF(x), RecF(y), RecF(z)});
}

extern "C" GL_API void GL_APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    GLRecorder::Detail::Record("glScalef", {RecF(x), RecF(y), RecF(z)});
}

extern "C" GL_API void GL_APIENTRY glTexEnvf(GLenum target, GLenum pname, GLfloat param)
{
    GLRecorder::Detail::Record("glTexEnvf", {RecI(target), RecI(pname), RecF(param)});
}

extern "C" GL_API void GL_APIENTRY glTexEnvfv(GLenum target, GLenum pname, const GLfloat *params)
{
    GLRecorder::Detail::Record("glTexEnvfv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glTexParameterf(GLenum target, GLenum pname, GLfloat param)
{
    GLRecorder::Detail::Record("glTexParameterf", {RecI(target), RecI(pname), RecF(param)});
}

extern "C" GL_API void GL_APIENTRY glTexParameterfv(GLenum target, GLenum pname, const GLfloat *params)
{
    GLRecorder::Detail::Record("glTexParameterfv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    GLRecorder::Detail::Record("glTranslatef", {RecF(x), RecF(y), RecF(z)});
}

extern "C" GL_API void GL_APIENTRY glAlphaFuncx(GLenum func, GLfixed ref)
{
    GLRecorder::Detail::Record("glAlphaFuncx", {RecI(func), RecI(ref)});
}

extern "C" GL_API void GL_APIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor)
{
    GLRecorder::Detail::Record("glBlendFunc", {RecI(sfactor), RecI(dfactor)});
}

extern "C" GL_API void GL_APIENTRY glClear(GLbitfield mask)
{
    GLRecorder::Detail::Record("glClear", {RecI(mask)});
}

extern "C" GL_API void GL_APIENTRY glClearColorx(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha)
{
    GLRecorder::Detail::Record("glClearColorx", {RecI(red), RecI(green), RecI(blue), RecI(alpha)});
}

extern "C" GL_API void GL_APIENTRY glClearDepthx(GLfixed depth)
{
    GLRecorder::Detail::Record("glClearDepthx", {RecI(depth)});
}

extern "C" GL_API void GL_APIENTRY glClearStencil(GLint s)
{
    GLRecorder::Detail::Record("glClearStencil", {RecI(s)});
}

extern "C" GL_API void GL_APIENTRY glClipPlanex(GLenum plane, const GLfixed *equation)
{
    GLRecorder::Detail::Record("glClipPlanex", {RecI(plane), RecP(equation)});
}

extern "C" GL_API void GL_APIENTRY glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha)
{
    GLRecorder::Detail::Record("glColor4ub", {RecI(red), RecI(green), RecI(blue), RecI(alpha)});
}

extern "C" GL_API void GL_APIENTRY glColor4x(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha)
{
    GLRecorder::Detail::Record("glColor4x", {RecI(red), RecI(green), RecI(blue), RecI(alpha)});
}

extern "C" GL_API void GL_APIENTRY glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    GLRecorder::Detail::Record("glColorMask", {RecI(red), RecI(green), RecI(blue), RecI(alpha)});
}

extern "C" GL_API void GL_APIENTRY glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border)
{
    GLRecorder::Detail::Record("glCopyTexImage2D", {RecI(target), RecI(level), RecI(internalformat), RecI(x), RecI(y), RecI(width), RecI(height), RecI(border)});
}

extern "C" GL_API void GL_APIENTRY glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height)
{
    GLRecorder::Detail::Record("glCopyTexSubImage2D", {RecI(target), RecI(level), RecI(xoffset), RecI(yoffset), RecI(x), RecI(y), RecI(width), RecI(height)});
}

extern "C" GL_API void GL_APIENTRY glCullFace(GLenum mode)
{
    GLRecorder::Detail::Record("glCullFace", {RecI(mode)});
}

extern "C" GL_API void GL_APIENTRY glDepthFunc(GLenum func)
{
    GLRecorder::Detail::Record("glDepthFunc", {RecI(func)});
}

extern "C" GL_API void GL_APIENTRY glDepthMask(GLboolean flag)
{
    GLRecorder::Detail::Record("glDepthMask", {RecI(flag)});
}

extern "C" GL_API void GL_APIENTRY glDepthRangex(GLfixed n, GLfixed f)
{
    GLRecorder::Detail::Record("glDepthRangex", {RecI(n), RecI(f)});
}

extern "C" GL_API void GL_APIENTRY glFinish(void)
{
    GLRecorder::Detail::Record("glFinish", {});
}

extern "C" GL_API void GL_APIENTRY glFlush(void)
{
    GLRecorder::Detail::Record("glFlush", {});
}

extern "C" GL_API void GL_APIENTRY glFogx(GLenum pname, GLfixed param)
{
    GLRecorder::Detail::Record("glFogx", {RecI(pname), RecI(param)});
}

extern "C" GL_API void GL_APIENTRY glFogxv(GLenum pname, const GLfixed *param)
{
    GLRecorder::Detail::Record("glFogxv", {RecI(pname), RecP(param)});
}

extern "C" GL_API void GL_APIENTRY glFrontFace(GLenum mode)
{
    GLRecorder::Detail::Record("glFrontFace", {RecI(mode)});
}

extern "C" GL_API void GL_APIENTRY glFrustumx(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f)
{
    GLRecorder::Detail::Record("glFrustumx", {RecI(l), RecI(r), RecI(b), RecI(t), RecI(n), RecI(f)});
}

extern "C" GL_API void GL_APIENTRY glGetBufferParameteriv(GLenum target, GLenum pname, GLint *params)
{
    GLRecorder::Detail::Record("glGetBufferParameteriv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGetClipPlanex(GLenum plane, GLfixed *equation)
{
    GLRecorder::Detail::Record("glGetClipPlanex", {RecI(plane), RecP(equation)});
}

extern "C" GL_API void GL_APIENTRY glGetFixedv(GLenum pname, GLfixed *params)
{
    GLRecorder::Detail::Record("glGetFixedv", {RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGetLightxv(GLenum light, GLenum pname, GLfixed *params)
{
    GLRecorder::Detail::Record("glGetLightxv", {RecI(light), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGetMaterialxv(GLenum face, GLenum pname, GLfixed *params)
{
    GLRecorder::Detail::Record("glGetMaterialxv", {RecI(face), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGetPointerv(GLenum pname, void **params)
{
    GLRecorder::Detail::Record("glGetPointerv", {RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGetTexEnviv(GLenum target, GLenum pname, GLint *params)
{
    GLRecorder::Detail::Record("glGetTexEnviv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGetTexEnvxv(GLenum target, GLenum pname, GLfixed *params)
{
    GLRecorder::Detail::Record("glGetTexEnvxv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGetTexParameteriv(GLenum target, GLenum pname, GLint *params)
{
    GLRecorder::Detail::Record("glGetTexParameteriv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGetTexParameterxv(GLenum target, GLenum pname, GLfixed *params)
{
    GLRecorder::Detail::Record("glGetTexParameterxv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glHint(GLenum target, GLenum mode)
{
    GLRecorder::Detail::Record("glHint", {RecI(target), RecI(mode)});
}

extern "C" GL_API void GL_APIENTRY glLightModelx(GLenum pname, GLfixed param)
{
    GLRecorder::Detail::Record("glLightModelx", {RecI(pname), RecI(param)});
}

extern "C" GL_API void GL_APIENTRY glLightModelxv(GLenum pname, const GLfixed *param)
{
    GLRecorder::Detail::Record("glLightModelxv", {RecI(pname), RecP(param)});
}

extern "C" GL_API void GL_APIENTRY glLightx(GLenum light, GLenum pname, GLfixed param)
{
    GLRecorder::Detail::Record("glLightx", {RecI(light), RecI(pname), RecI(param)});
}

extern "C" GL_API void GL_APIENTRY glLightxv(GLenum light, GLenum pname, const GLfixed *params)
{
    GLRecorder::Detail::Record("glLightxv", {RecI(light), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glLineWidthx(GLfixed width)
{
    GLRecorder::Detail::Record("glLineWidthx", {RecI(width)});
}

extern "C" GL_API void GL_APIENTRY glLoadIdentity(void)
{
    GLRecorder::Detail::Record("glLoadIdentity", {});
}

extern "C" GL_API void GL_APIENTRY glLoadMatrixx(const GLfixed *m)
{
    GLRecorder::Detail::Record("glLoadMatrixx", {RecP(m)});
}

extern "C" GL_API void GL_APIENTRY glLogicOp(GLenum opcode)
{
    GLRecorder::Detail::Record("glLogicOp", {RecI(opcode)});
}

extern "C" GL_API void GL_APIENTRY glMaterialx(GLenum face, GLenum pname, GLfixed param)
{
    GLRecorder::Detail::Record("glMaterialx", {RecI(face), RecI(pname), RecI(param)});
}

extern "C" GL_API void GL_APIENTRY glMaterialxv(GLenum face, GLenum pname, const GLfixed *param)
{
    GLRecorder::Detail::Record("glMaterialxv", {RecI(face), RecI(pname), RecP(param)});
}

extern "C" GL_API void GL_APIENTRY glMatrixMode(GLenum mode)
{
    GLRecorder::Detail::Record("glMatrixMode", {RecI(mode)});
}

extern "C" GL_API void GL_APIENTRY glMultMatrixx(const GLfixed *m)
{
    GLRecorder::Detail::Record("glMultMatrixx", {RecP(m)});
}

extern "C" GL_API void GL_APIENTRY glMultiTexCoord4x(GLenum texture, GLfixed s, GLfixed t, GLfixed r, GLfixed q)
{
    GLRecorder::Detail::Record("glMultiTexCoord4x", {RecI(texture), RecI(s), RecI(t), RecI(r), RecI(q)});
}

extern "C" GL_API void GL_APIENTRY glNormal3x(GLfixed nx, GLfixed ny, GLfixed nz)
{
    GLRecorder::Detail::Record("glNormal3x", {RecI(nx), RecI(ny), RecI(nz)});
}

extern "C" GL_API void GL_APIENTRY glOrthox(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f)
{
    GLRecorder::Detail::Record("glOrthox", {RecI(l), RecI(r), RecI(b), RecI(t), RecI(n), RecI(f)});
}

extern "C" GL_API void GL_APIENTRY glPointParameterx(GLenum pname, GLfixed param)
{
    GLRecorder::Detail::Record("glPointParameterx", {RecI(pname), RecI(param)});
}

extern "C" GL_API void GL_APIENTRY glPointParameterxv(GLenum pname, const GLfixed *params)
{
    GLRecorder::Detail::Record("glPointParameterxv", {RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glPointSizex(GLfixed size)
{
    GLRecorder::Detail::Record("glPointSizex", {RecI(size)});
}

extern "C" GL_API void GL_APIENTRY glPolygonOffsetx(GLfixed factor, GLfixed units)
{
    GLRecorder::Detail::Record("glPolygonOffsetx", {RecI(factor), RecI(units)});
}

extern "C" GL_API void GL_APIENTRY glPopMatrix(void)
{
    GLRecorder::Detail::Record("glPopMatrix", {});
}

extern "C" GL_API void GL_APIENTRY glPushMatrix(void)
{
    GLRecorder::Detail::Record("glPushMatrix", {});
}

extern "C" GL_API void GL_APIENTRY glRotatex(GLfixed angle, GLfixed x, GLfixed y, GLfixed z)
{
    GLRecorder::Detail::Record("glRotatex", {RecI(angle), RecI(x), RecI(y), RecI(z)});
}

extern "C" GL_API void GL_APIENTRY glSampleCoverage(GLfloat value, GLboolean invert)
{
    GLRecorder::Detail::Record("glSampleCoverage", {RecF(value), RecI(invert)});
}

extern "C" GL_API void GL_APIENTRY glSampleCoveragex(GLclampx value, GLboolean invert)
{
    GLRecorder::Detail::Record("glSampleCoveragex", {RecI(value), RecI(invert)});
}

extern "C" GL_API void GL_APIENTRY glScalex(GLfixed x, GLfixed y, GLfixed z)
{
    GLRecorder::Detail::Record("glScalex", {RecI(x), RecI(y), RecI(z)});
}

extern "C" GL_API void GL_APIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    GLRecorder::Detail::Record("glScissor", {RecI(x), RecI(y), RecI(width), RecI(height)});
}

extern "C" GL_API void GL_APIENTRY glShadeModel(GLenum mode)
{
    GLRecorder::Detail::Record("glShadeModel", {RecI(mode)});
}

extern "C" GL_API void GL_APIENTRY glStencilFunc(GLenum func, GLint ref, GLuint mask)
{
    GLRecorder::Detail::Record("glStencilFunc", {RecI(func), RecI(ref), RecI(mask)});
}

extern "C" GL_API void GL_APIENTRY glStencilMask(GLuint mask)
{
    GLRecorder::Detail::Record("glStencilMask", {RecI(mask)});
}

extern "C" GL_API void GL_APIENTRY glStencilOp(GLenum fail, GLenum zfail, GLenum zpass)
{
    GLRecorder::Detail::Record("glStencilOp", {RecI(fail), RecI(zfail), RecI(zpass)});
}

extern "C" GL_API void GL_APIENTRY glTexEnvi(GLenum target, GLenum pname, GLint param)
{
    GLRecorder::Detail::Record("glTexEnvi", {RecI(target), RecI(pname), RecI(param)});
}

extern "C" GL_API void GL_APIENTRY glTexEnvx(GLenum target, GLenum pname, GLfixed param)
{
    GLRecorder::Detail::Record("glTexEnvx", {RecI(target), RecI(pname), RecI(param)});
}

extern "C" GL_API void GL_APIENTRY glTexEnviv(GLenum target, GLenum pname, const GLint *params)
{
    GLRecorder::Detail::Record("glTexEnviv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glTexEnvxv(GLenum target, GLenum pname, const GLfixed *params)
{
    GLRecorder::Detail::Record("glTexEnvxv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    GLRecorder::Detail::Record("glTexParameteri", {RecI(target), RecI(pname), RecI(param)});
}

extern "C" GL_API void GL_APIENTRY glTexParameterx(GLenum target, GLenum pname, GLfixed param)
{
    GLRecorder::Detail::Record("glTexParameterx", {RecI(target), RecI(pname), RecI(param)});
}

extern "C" GL_API void GL_APIENTRY glTexParameteriv(GLenum target, GLenum pname, const GLint *params)
{
    GLRecorder::Detail::Record("glTexParameteriv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glTexParameterxv(GLenum target, GLenum pname, const GLfixed *params)
{
    GLRecorder::Detail::Record("glTexParameterxv", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glTranslatex(GLfixed x, GLfixed y, GLfixed z)
{
    GLRecorder::Detail::Record("glTranslatex", {RecI(x), RecI(y), RecI(z)});
}

extern "C" GL_API void GL_APIENTRY glPointSizePointerOES(GLenum type, GLsizei stride, const void *pointer)
{
    GLRecorder::Detail::Record("glPointSizePointerOES", {RecI(type), RecI(stride), RecP(pointer)});
}

extern "C" GL_API void GL_APIENTRY glEGLImageTargetRenderbufferStorageOES(GLenum target, GLeglImageOES image)
{
    GLRecorder::Detail::Record("glEGLImageTargetRenderbufferStorageOES", {RecI(target), RecP(image)});
}

extern "C" GL_API void GL_APIENTRY glRenderbufferStorageOES(GLenum target, GLenum internalformat, GLsizei width, GLsizei height)
{
    GLRecorder::Detail::Record("glRenderbufferStorageOES", {RecI(target), RecI(internalformat), RecI(width), RecI(height)});
}

extern "C" GL_API void GL_APIENTRY glGetRenderbufferParameterivOES(GLenum target, GLenum pname, GLint *params)
{
    GLRecorder::Detail::Record("glGetRenderbufferParameterivOES", {RecI(target), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glFramebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)
{
    GLRecorder::Detail::Record("glFramebufferRenderbufferOES", {RecI(target), RecI(attachment), RecI(renderbuffertarget), RecI(renderbuffer)});
}

extern "C" GL_API void GL_APIENTRY glFramebufferTexture2DOES(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
    GLRecorder::Detail::Record("glFramebufferTexture2DOES", {RecI(target), RecI(attachment), RecI(textarget), RecI(texture), RecI(level)});
}

extern "C" GL_API void GL_APIENTRY glGetFramebufferAttachmentParameterivOES(GLenum target, GLenum attachment, GLenum pname, GLint *params)
{
    GLRecorder::Detail::Record("glGetFramebufferAttachmentParameterivOES", {RecI(target), RecI(attachment), RecI(pname), RecP(params)});
}

extern "C" GL_API void GL_APIENTRY glGenerateMipmapOES(GLenum target)
{
    GLRecorder::Detail::Record("glGenerateMipmapOES", {RecI(target)});
}

// ---- Entry points looked up at run time -------------------------------------------------

extern "C" __eglMustCastToProperFunctionPointerType eglGetProcAddress(const char* procname)
{
    struct ProcEntry
    {
        const char* name;
        void (*function)();
    };
    static const ProcEntry kProcs[] = {
        {"glAlphaFunc", reinterpret_cast<void (*)()>(&::glAlphaFunc)},
        {"glClearColor", reinterpret_cast<void (*)()>(&::glClearColor)},
        {"glClearDepthf", reinterpret_cast<void (*)()>(&::glClearDepthf)},
        {"glClipPlanef", reinterpret_cast<void (*)()>(&::glClipPlanef)},
        {"glColor4f", reinterpret_cast<void (*)()>(&::glColor4f)},
        {"glDepthRangef", reinterpret_cast<void (*)()>(&::glDepthRangef)},
        {"glFogf", reinterpret_cast<void (*)()>(&::glFogf)},
        {"glFogfv", reinterpret_cast<void (*)()>(&::glFogfv)},
        {"glFrustumf", reinterpret_cast<void (*)()>(&::glFrustumf)},
        {"glGetClipPlanef", reinterpret_cast<void (*)()>(&::glGetClipPlanef)},
        {"glGetFloatv", reinterpret_cast<void (*)()>(&::glGetFloatv)},
        {"glGetLightfv", reinterpret_cast<void (*)()>(&::glGetLightfv)},
        {"glGetMaterialfv", reinterpret_cast<void (*)()>(&::glGetMaterialfv)},
        {"glGetTexEnvfv", reinterpret_cast<void (*)()>(&::glGetTexEnvfv)},
        {"glGetTexParameterfv", reinterpret_cast<void (*)()>(&::glGetTexParameterfv)},
        {"glLightModelf", reinterpret_cast<void (*)()>(&::glLightModelf)},
        {"glLightModelfv", reinterpret_cast<void (*)()>(&::glLightModelfv)},
        {"glLightf", reinterpret_cast<void (*)()>(&::glLightf)},
        {"glLightfv", reinterpret_cast<void (*)()>(&::glLightfv)},
        {"glLineWidth", reinterpret_cast<void (*)()>(&::glLineWidth)},
        {"glLoadMatrixf", reinterpret_cast<void (*)()>(&::glLoadMatrixf)},
        {"glMaterialf", reinterpret_cast<void (*)()>(&::glMaterialf)},
        {"glMaterialfv", reinterpret_cast<void (*)()>(&::glMaterialfv)},
        {"glMultMatrixf", reinterpret_cast<void (*)()>(&::glMultMatrixf)},
        {"glMultiTexCoord4f", reinterpret_cast<void (*)()>(&::glMultiTexCoord4f)},
        {"glNormal3f", reinterpret_cast<void (*)()>(&::glNormal3f)},
        {"glOrthof", reinterpret_cast<void (*)()>(&::glOrthof)},
        {"glPointParameterf", reinterpret_cast<void (*)()>(&::glPointParameterf)},
        {"glPointParameterfv", reinterpret_cast<void (*)()>(&::glPointParameterfv)},
        {"glPointSize", reinterpret_cast<void (*)()>(&::glPointSize)},
        {"glPolygonOffset", reinterpret_cast<void (*)()>(&::glPolygonOffset)},
        {"glRotatef", reinterpret_cast<void (*)()>(&::glRotatef)},
        {"glScalef", reinterpret_cast<void (*)()>(&::glScalef)},
        {"glTexEnvf", reinterpret_cast<void (*)()>(&::glTexEnvf)},
        {"glTexEnvfv", reinterpret_cast<void (*)()>(&::glTexEnvfv)},
        {"glTexParameterf", reinterpret_cast<void (*)()>(&::glTexParameterf)},
        {"glTexParameterfv", reinterpret_cast<void (*)()>(&::glTexParameterfv)},
        {"glTranslatef", reinterpret_cast<void (*)()>(&::glTranslatef)},
        {"glActiveTexture", reinterpret_cast<void (*)()>(&::glActiveTexture)},
        {"glAlphaFuncx", reinterpret_cast<void (*)()>(&::glAlphaFuncx)},
        {"glBindBuffer", reinterpret_cast<void (*)()>(&::glBindBuffer)},
        {"glBindTexture", reinterpret_cast<void (*)()>(&::glBindTexture)},
        {"glBlendFunc", reinterpret_cast<void (*)()>(&::glBlendFunc)},
        {"glBufferData", reinterpret_cast<void (*)()>(&::glBufferData)},
        {"glBufferSubData", reinterpret_cast<void (*)()>(&::glBufferSubData)},
        {"glClear", reinterpret_cast<void (*)()>(&::glClear)},
        {"glClearColorx", reinterpret_cast<void (*)()>(&::glClearColorx)},
        {"glClearDepthx", reinterpret_cast<void (*)()>(&::glClearDepthx)},
        {"glClearStencil", reinterpret_cast<void (*)()>(&::glClearStencil)},
        {"glClientActiveTexture", reinterpret_cast<void (*)()>(&::glClientActiveTexture)},
        {"glClipPlanex", reinterpret_cast<void (*)()>(&::glClipPlanex)},
        {"glColor4ub", reinterpret_cast<void (*)()>(&::glColor4ub)},
        {"glColor4x", reinterpret_cast<void (*)()>(&::glColor4x)},
        {"glColorMask", reinterpret_cast<void (*)()>(&::glColorMask)},
        {"glColorPointer", reinterpret_cast<void (*)()>(&::glColorPointer)},
        {"glCompressedTexImage2D", reinterpret_cast<void (*)()>(&::glCompressedTexImage2D)},
        {"glCompressedTexSubImage2D", reinterpret_cast<void (*)()>(&::glCompressedTexSubImage2D)},
        {"glCopyTexImage2D", reinterpret_cast<void (*)()>(&::glCopyTexImage2D)},
        {"glCopyTexSubImage2D", reinterpret_cast<void (*)()>(&::glCopyTexSubImage2D)},
        {"glCullFace", reinterpret_cast<void (*)()>(&::glCullFace)},
        {"glDeleteBuffers", reinterpret_cast<void (*)()>(&::glDeleteBuffers)},
        {"glDeleteTextures", reinterpret_cast<void (*)()>(&::glDeleteTextures)},
        {"glDepthFunc", reinterpret_cast<void (*)()>(&::glDepthFunc)},
        {"glDepthMask", reinterpret_cast<void (*)()>(&::glDepthMask)},
        {"glDepthRangex", reinterpret_cast<void (*)()>(&::glDepthRangex)},
        {"glDisable", reinterpret_cast<void (*)()>(&::glDisable)},
        {"glDisableClientState", reinterpret_cast<void (*)()>(&::glDisableClientState)},
        {"glDrawArrays", reinterpret_cast<void (*)()>(&::glDrawArrays)},
        {"glDrawElements", reinterpret_cast<void (*)()>(&::glDrawElements)},
        {"glEnable", reinterpret_cast<void (*)()>(&::glEnable)},
        {"glEnableClientState", reinterpret_cast<void (*)()>(&::glEnableClientState)},
        {"glFinish", reinterpret_cast<void (*)()>(&::glFinish)},
        {"glFlush", reinterpret_cast<void (*)()>(&::glFlush)},
        {"glFogx", reinterpret_cast<void (*)()>(&::glFogx)},
        {"glFogxv", reinterpret_cast<void (*)()>(&::glFogxv)},
        {"glFrontFace", reinterpret_cast<void (*)()>(&::glFrontFace)},
        {"glFrustumx", reinterpret_cast<void (*)()>(&::glFrustumx)},
        {"glGetBooleanv", reinterpret_cast<void (*)()>(&::glGetBooleanv)},
        {"glGetBufferParameteriv", reinterpret_cast<void (*)()>(&::glGetBufferParameteriv)},
        {"glGetClipPlanex", reinterpret_cast<void (*)()>(&::glGetClipPlanex)},
        {"glGenBuffers", reinterpret_cast<void (*)()>(&::glGenBuffers)},
        {"glGenTextures", reinterpret_cast<void (*)()>(&::glGenTextures)},
        {"glGetError", reinterpret_cast<void (*)()>(&::glGetError)},
        {"glGetFixedv", reinterpret_cast<void (*)()>(&::glGetFixedv)},
        {"glGetIntegerv", reinterpret_cast<void (*)()>(&::glGetIntegerv)},
        {"glGetLightxv", reinterpret_cast<void (*)()>(&::glGetLightxv)},
        {"glGetMaterialxv", reinterpret_cast<void (*)()>(&::glGetMaterialxv)},
        {"glGetPointerv", reinterpret_cast<void (*)()>(&::glGetPointerv)},
        {"glGetString", reinterpret_cast<void (*)()>(&::glGetString)},
        {"glGetTexEnviv", reinterpret_cast<void (*)()>(&::glGetTexEnviv)},
        {"glGetTexEnvxv", reinterpret_cast<void (*)()>(&::glGetTexEnvxv)},
        {"glGetTexParameteriv", reinterpret_cast<void (*)()>(&::glGetTexParameteriv)},
        {"glGetTexParameterxv", reinterpret_cast<void (*)()>(&::glGetTexParameterxv)},
        {"glHint", reinterpret_cast<void (*)()>(&::glHint)},
        {"glIsBuffer", reinterpret_cast<void (*)()>(&::glIsBuffer)},
        {"glIsEnabled", reinterpret_cast<void (*)()>(&::glIsEnabled)},
        {"glIsTexture", reinterpret_cast<void (*)()>(&::glIsTexture)},
        {"glLightModelx", reinterpret_cast<void (*)()>(&::glLightModelx)},
        {"glLightModelxv", reinterpret_cast<void (*)()>(&::glLightModelxv)},
        {"glLightx", reinterpret_cast<void (*)()>(&::glLightx)},
        {"glLightxv", reinterpret_cast<void (*)()>(&::glLightxv)},
        {"glLineWidthx", reinterpret_cast<void (*)()>(&::glLineWidthx)},
        {"glLoadIdentity", reinterpret_cast<void (*)()>(&::glLoadIdentity)},
        {"glLoadMatrixx", reinterpret_cast<void (*)()>(&::glLoadMatrixx)},
        {"glLogicOp", reinterpret_cast<void (*)()>(&::glLogicOp)},
        {"glMaterialx", reinterpret_cast<void (*)()>(&::glMaterialx)},
        {"glMaterialxv", reinterpret_cast<void (*)()>(&::glMaterialxv)},
        {"glMatrixMode", reinterpret_cast<void (*)()>(&::glMatrixMode)},
        {"glMultMatrixx", reinterpret_cast<void (*)()>(&::glMultMatrixx)},
        {"glMultiTexCoord4x", reinterpret_cast<void (*)()>(&::glMultiTexCoord4x)},
        {"glNormal3x", reinterpret_cast<void (*)()>(&::glNormal3x)},
        {"glNormalPointer", reinterpret_cast<void (*)()>(&::glNormalPointer)},
        {"glOrthox", reinterpret_cast<void (*)()>(&::glOrthox)},
        {"glPixelStorei", reinterpret_cast<void (*)()>(&::glPixelStorei)},
        {"glPointParameterx", reinterpret_cast<void (*)()>(&::glPointParameterx)},
        {"glPointParameterxv", reinterpret_cast<void (*)()>(&::glPointParameterxv)},
        {"glPointSizex", reinterpret_cast<void (*)()>(&::glPointSizex)},
        {"glPolygonOffsetx", reinterpret_cast<void (*)()>(&::glPolygonOffsetx)},
        {"glPopMatrix", reinterpret_cast<void (*)()>(&::glPopMatrix)},
        {"glPushMatrix", reinterpret_cast<void (*)()>(&::glPushMatrix)},
        {"glReadPixels", reinterpret_cast<void (*)()>(&::glReadPixels)},
        {"glRotatex", reinterpret_cast<void (*)()>(&::glRotatex)},
        {"glSampleCoverage", reinterpret_cast<void (*)()>(&::glSampleCoverage)},
        {"glSampleCoveragex", reinterpret_cast<void (*)()>(&::glSampleCoveragex)},
        {"glScalex", reinterpret_cast<void (*)()>(&::glScalex)},
        {"glScissor", reinterpret_cast<void (*)()>(&::glScissor)},
        {"glShadeModel", reinterpret_cast<void (*)()>(&::glShadeModel)},
        {"glStencilFunc", reinterpret_cast<void (*)()>(&::glStencilFunc)},
        {"glStencilMask", reinterpret_cast<void (*)()>(&::glStencilMask)},
        {"glStencilOp", reinterpret_cast<void (*)()>(&::glStencilOp)},
        {"glTexCoordPointer", reinterpret_cast<void (*)()>(&::glTexCoordPointer)},
        {"glTexEnvi", reinterpret_cast<void (*)()>(&::glTexEnvi)},
        {"glTexEnvx", reinterpret_cast<void (*)()>(&::glTexEnvx)},
        {"glTexEnviv", reinterpret_cast<void (*)()>(&::glTexEnviv)},
        {"glTexEnvxv", reinterpret_cast<void (*)()>(&::glTexEnvxv)},
        {"glTexImage2D", reinterpret_cast<void (*)()>(&::glTexImage2D)},
        {"glTexParameteri", reinterpret_cast<void (*)()>(&::glTexParameteri)},
        {"glTexParameterx", reinterpret_cast<void (*)()>(&::glTexParameterx)},
        {"glTexParameteriv", reinterpret_cast<void (*)()>(&::glTexParameteriv)},
        {"glTexParameterxv", reinterpret_cast<void (*)()>(&::glTexParameterxv)},
        {"glTexSubImage2D", reinterpret_cast<void (*)()>(&::glTexSubImage2D)},
        {"glTranslatex", reinterpret_cast<void (*)()>(&::glTranslatex)},
        {"glVertexPointer", reinterpret_cast<void (*)()>(&::glVertexPointer)},
        {"glViewport", reinterpret_cast<void (*)()>(&::glViewport)},
        {"glPointSizePointerOES", reinterpret_cast<void (*)()>(&::glPointSizePointerOES)},
        {"glEGLImageTargetRenderbufferStorageOES", reinterpret_cast<void (*)()>(&::glEGLImageTargetRenderbufferStorageOES)},
        {"glIsRenderbufferOES", reinterpret_cast<void (*)()>(&::glIsRenderbufferOES)},
        {"glBindRenderbufferOES", reinterpret_cast<void (*)()>(&::glBindRenderbufferOES)},
        {"glDeleteRenderbuffersOES", reinterpret_cast<void (*)()>(&::glDeleteRenderbuffersOES)},
        {"glGenRenderbuffersOES", reinterpret_cast<void (*)()>(&::glGenRenderbuffersOES)},
        {"glRenderbufferStorageOES", reinterpret_cast<void (*)()>(&::glRenderbufferStorageOES)},
        {"glGetRenderbufferParameterivOES", reinterpret_cast<void (*)()>(&::glGetRenderbufferParameterivOES)},
        {"glIsFramebufferOES", reinterpret_cast<void (*)()>(&::glIsFramebufferOES)},
        {"glBindFramebufferOES", reinterpret_cast<void (*)()>(&::glBindFramebufferOES)},
        {"glDeleteFramebuffersOES", reinterpret_cast<void (*)()>(&::glDeleteFramebuffersOES)},
        {"glGenFramebuffersOES", reinterpret_cast<void (*)()>(&::glGenFramebuffersOES)},
        {"glCheckFramebufferStatusOES", reinterpret_cast<void (*)()>(&::glCheckFramebufferStatusOES)},
        {"glFramebufferRenderbufferOES", reinterpret_cast<void (*)()>(&::glFramebufferRenderbufferOES)},
        {"glFramebufferTexture2DOES", reinterpret_cast<void (*)()>(&::glFramebufferTexture2DOES)},
        {"glGetFramebufferAttachmentParameterivOES", reinterpret_cast<void (*)()>(&::glGetFramebufferAttachmentParameterivOES)},
        {"glGenerateMipmapOES", reinterpret_cast<void (*)()>(&::glGenerateMipmapOES)},
    };
    if (procname != nullptr)
        for (const ProcEntry& entry : kProcs)
            if (std::strcmp(entry.name, procname) == 0)
                return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(entry.function);
    typedef __eglMustCastToProperFunctionPointerType (*Lookup)(const char*);
    static Lookup real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "eglGetProcAddress"));
    return real != nullptr ? real(procname) : nullptr;
}
