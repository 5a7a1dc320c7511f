#pragma once
// Shared by the recorder-based texture tests of this folder.

#include <gtest/gtest.h>

#include <vector>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Texture/MemoryBlockTextureSource.h"
#include "Source/Texture/OpenGL/ExtensionSupportTester.h"
#include "Source/Texture/OpenGL/GLFormatFinder.h"
#include "Source/Texture/OpenGL/Texture2DRenderTarget_OpenGL.h"
#include "tests/Support/GLRecorder.h"

namespace gltest
{

// A fresh recorder answering with these extensions and compressed formats; the finder,
// the extension list and the framebuffer support are read again from it.
inline void UseGL(const char* extensions, const std::vector<GLint>& compressed = std::vector<GLint>())
{
    Ombrel::DisplayManager::GetInstance();
    GLRecorder::Reset();
    // As the display leaves it when it starts.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLRecorder::SetExtensions(extensions);
    GLRecorder::SetCompressedFormats(compressed);
    Ombrel::OpenGL::ExtensionSupportTester::Rebuild();
    Ombrel::QNX6::GLFormatFinder::Rebuild();
    Ombrel::OpenGL::ForgetFrameBufferSupport();
    Ombrel::g_clientState.Reset();
    GLRecorder::ClearCalls();
}

inline Ombrel::TextureSourcePtr MemorySource(const Ombrel::TextureInfo::PixelFormat& format, u16 width, u16 height,
                                             const std::vector<u8>& bytes)
{
    const Ombrel::TextureInfo::DataInfo info(Ombrel::TextureInfo::TT_2D, format, width, height, 1, 1);
    return Ombrel::TextureSourcePtr(
        new Ombrel::MemoryBlockTextureSource(info, bytes.data(), (u32)bytes.size(), true, "test"));
}

// The index of a call in the list, or -1.
inline int IndexOf(const char* name, int64_t firstArg)
{
    const std::vector<GLRecorder::Call>& calls = GLRecorder::Calls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == name && calls[i].I(0) == firstArg)
            return (int)i;
    return -1;
}

}  // namespace gltest
