#pragma once
// A recorder of GL calls for tests where the order and the arguments of the calls matter
// more than pixels. Every GLES 1.1 entry point (and the framebuffer-object extension's)
// is defined in GLRecorder.inl; exactly ONE .cpp of a test folder includes it, and that
// folder's test executable then resolves the engine's GL calls to the recorder instead of
// libGLESv1_CM (symbols of the executable come first). Nothing is drawn.
//
// Entry points looked up at run time: the .inl also defines eglGetProcAddress. It answers
// every "gl..." name the recorder defines (the framebuffer-object functions among them)
// with the recorder's function and forwards all other names to the real EGL, so engine
// code that resolves glGenFramebuffersOES and friends through eglGetProcAddress reaches
// the recorder as well, while EGL set-up (eglGetPlatformDisplayEXT ...) keeps working.
//
// Besides the list of calls the recorder keeps the little state that answers queries:
// generated names (textures, buffers, framebuffers, renderbuffers from 1 up), the bound
// texture, framebuffer and buffers, enabled capabilities and client arrays, the viewport,
// the unpack alignment, the extension string, the compressed formats and an error queue.

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace GLRecorder
{
    struct Arg
    {
        enum Kind
        {
            Int,
            Float,
            Ptr
        };
        Kind kind;
        int64_t i;
        double f;
        const void* p;
    };

    struct Call
    {
        std::string name;
        std::vector<Arg> args;

        // Bytes the call read from memory: the pixels of glTexImage2D, glTexSubImage2D and
        // glCompressedTexImage2D (empty for a null pointer), the 16 floats of glLoadMatrixf
        // and glMultMatrixf, the data of glBufferData and glBufferSubData.
        std::vector<uint8_t> data;

        // glDrawArrays and glDrawElements: the enabled client arrays as drawn, one entry per
        // drawn vertex (indices resolved), each vertex `size` floats long. GL_FLOAT values as
        // they are, GL_FIXED divided by 65536, other types as their integer values (colours
        // of GL_UNSIGNED_BYTE stay 0 to 255). An array that is not enabled stays empty.
        struct Array
        {
            int size = 0;
            std::vector<float> values;
        };
        Array positions, texCoords, colours, normals;
        std::vector<uint32_t> indices;
        // State when drawn: the bound texture and whether GL_TEXTURE_2D and GL_BLEND were on.
        GLuint boundTexture = 0;
        bool texture2D = false;
        bool blend = false;

        int64_t I(size_t n) const { return n < args.size() ? args[n].i : 0; }
        double F(size_t n) const { return n < args.size() ? args[n].f : 0.0; }
        const void* P(size_t n) const { return n < args.size() ? args[n].p : nullptr; }
        // data read as floats (matrices).
        std::vector<float> Floats() const;
        // "glName(a, b, c)".
        std::string ToString() const;
    };

    // The calls since the last Reset or ClearCalls, in order.
    const std::vector<Call>& Calls();
    std::vector<Call> CallsNamed(const char* name);
    size_t Count(const char* name);
    // The last call of that name, or null.
    const Call* Last(const char* name);
    // The names of the calls in order, one per line with their arguments (for messages).
    std::string Dump();
    // Only the names, in order.
    std::vector<std::string> Names();

    // Empties the list of calls and puts all state back: names handed out from 1, nothing
    // bound or enabled, viewport 0 0 1024 600, unpack alignment 4, no errors, the default
    // extension string and no compressed formats.
    void Reset();
    // Empties the list of calls only.
    void ClearCalls();

    // The default extension string answers like Mesa's llvmpipe on this machine does for
    // the engine's questions: the framebuffer object and DXT1, not the full S3TC.
    extern const char* const kDefaultExtensions;
    // What glGetString(GL_EXTENSIONS) returns.
    void SetExtensions(const char* text);
    // GL_NUM_COMPRESSED_TEXTURE_FORMATS / GL_COMPRESSED_TEXTURE_FORMATS.
    void SetCompressedFormats(const std::vector<GLint>& formats);
    // A fixed answer of glGetIntegerv for pname (before the recorder's own answers).
    void SetInteger(GLenum pname, const std::vector<GLint>& values);
    // Errors returned by the next glGetError calls, first in first out; then GL_NO_ERROR.
    void PushError(GLenum error);
    // When set, every glCompressedTexImage2D raises this error (0: accepted), as a GL that
    // names a compression extension and still refuses its uploads.
    void RefuseCompressedUploads(GLenum error);
    // The next name that every glGen* hands out (each kind counts on from it).
    void SetNextName(GLuint name);
    // The answer of glCheckFramebufferStatusOES (GL_FRAMEBUFFER_COMPLETE_OES by default).
    void SetFramebufferStatus(GLenum status);
    // The bytes glReadPixels writes for every pixel (RGBA), 0 0 0 0 by default.
    void SetReadPixelsColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    struct State
    {
        std::string extensions;
        std::vector<GLint> compressedFormats;
        std::map<GLenum, std::vector<GLint> > integers;
        std::vector<GLenum> errors;
        GLenum compressedUploadError = GL_NO_ERROR;
        GLuint nextName = 1;
        std::set<GLuint> textures, buffers, framebuffers, renderbuffers;
        GLuint boundTexture = 0;
        GLuint boundFramebuffer = 0;
        GLuint boundRenderbuffer = 0;
        GLuint boundArrayBuffer = 0;
        GLuint boundElementBuffer = 0;
        GLenum activeTexture = GL_TEXTURE0;
        GLenum clientActiveTexture = GL_TEXTURE0;
        GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE_OES;
        std::set<GLenum> enabled;
        std::set<GLenum> clientArrays;
        GLint viewport[4] = {0, 0, 1024, 600};
        GLint unpackAlignment = 4;
        GLint packAlignment = 4;
        uint8_t readColour[4] = {0, 0, 0, 0};
        std::map<GLuint, std::vector<uint8_t> > bufferData;

        struct Pointer
        {
            GLint size = 4;
            GLenum type = GL_FLOAT;
            GLsizei stride = 0;
            const void* pointer = nullptr;
            GLuint buffer = 0;
        };
        Pointer vertex, texCoord, colour, normal;
    };
    const State& GetState();
}
