/*
 * Wraps a texture source in a GL texture object for fixed-function GLES. Texture2D::Load builds a
 * Texture2D_OpenGL, which wraps the source so its sides become powers of two and then caches it.
 * Cache locks that source, finds a GL format and converts the pixels if needed, then uploads level
 * 0. If the GL refuses a compressed upload, Cache decodes the image and uploads it raw instead.
 * Set and UnSet bind the texture and change or restore the blend and texture-environment state of
 * its blend mode, and record the bound texture in two globals. DeviceLost drops the GL object and
 * DeviceReset rebuilds it from the kept source.
 */
#include "Source/Texture/OpenGL/Texture2D_OpenGL.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Texture/TextureDataBuffer.h"
#include "Source/Texture/OpenGL/GLFormatFinder.h"
#include "Source/Texture/Utils/TextureConverter.h"
#include "Source/Texture/Utils/TextureCrop.h"
#include "Source/Texture/Utils/TextureSourceScaler.h"

namespace Ombrel
{

// Cleared by UnSet and by the destructor, so it never keeps pointing at a destroyed texture.
QNX6::Texture2D_OpenGL* g_CurrentlySetOpenGLTexture = nullptr;

bool DefragVRamNeeded()
{
    return false;
}

void DefragVRam() {}

// A null source gives an empty pointer. Otherwise the constructor caches at once, so the texture
// may still have no GL storage if locking, format lookup or conversion failed.
SmartPtr<Texture2D> Texture2D::Load(const SmartPtr<TextureSource>& source, u32 mipmapLevels, Pow2RescaleMethod method)
{
    SmartPtr<Texture2D> texture;
    if (source)
        texture = new QNX6::Texture2D_OpenGL(source, mipmapLevels, method);
    return texture;
}

namespace QNX6
{

Texture2D* g__CurrentlySetTexture = nullptr;

namespace
{
// GL keeps one error flag per kind; more than this many in a row means no context.
const int MAX_PENDING_GL_ERRORS = 16;

// TB_None: colour from the texture times the vertex colour, alpha from the vertex colour only.
void SetOpaqueCombine()
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // Only the alpha path of the combiner is set here; the RGB combine keeps whatever the texture
    // environment already holds.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
}
}  // namespace

Texture2D_OpenGL::Texture2D_OpenGL(const SmartPtr<TextureSource>& source, u32 mipmapLevels, Pow2RescaleMethod method)
    : m_texIdx(0)
{
    // At construction m_texIdx is 0, so the ReleaseCache inside SetSource asks GL to delete
    // nothing.
    SetSource(source, mipmapLevels, method);
}

Texture2D_OpenGL::~Texture2D_OpenGL()
{
    ReleaseCache();
    m_source = nullptr;
    if (g__CurrentlySetTexture == this)
        g__CurrentlySetTexture = nullptr;
    if (g_CurrentlySetOpenGLTexture == this)
        g_CurrentlySetOpenGLTexture = nullptr;
}

void Texture2D_OpenGL::SetSource(const SmartPtr<TextureSource>& source, u32 mipmapLevels, Pow2RescaleMethod method)
{
    // The old GL texture goes first, so if Cache then fails, m_texIdx is 0 rather than a name
    // still holding the previous source's pixels.
    ReleaseCache();
    // P2RM_SCALE resamples the image; any other method goes to TextureCrop. Both are given
    // RM_NEXT_POW2.
    if (method == P2RM_SCALE)
        m_source = new TextureSourceScaler(source, TextureSourceScaler::RM_NEXT_POW2);
    else
        m_source = new TextureCrop(source, TextureCrop::RM_NEXT_POW2);
    Cache();
}

void Texture2D_OpenGL::Cache()
{
    if (!m_source)
        return;
    // The lock keeps the source data valid until the function returns. If locking fails, nothing
    // changes.
    TextureSource::AutoLock lock(m_source);
    if (!lock)
        return;
    const TextureSource::Data& data = *lock;
    const GLFormatFinder::PixelFormatMapping* entry = GLFormatFinder::GetInstance().FindBestFormat(data.format);
    if (entry == nullptr)
        return;

    // The pixel format comes from the GL-side entry and the sizes from the source. mipmaps is 1
    // because only level 0 is uploaded.
    m_basicInfo = entry->ombrelFormat;
    m_basicInfo.type = TT_2D;
    m_basicInfo.width = data.format.width;
    m_basicInfo.height = data.format.height;
    m_basicInfo.layers = data.format.layers;
    m_basicInfo.mipmaps = 1;
    m_basicInfo.apparentWidth = data.format.apparentWidth;
    m_basicInfo.apparentHeight = data.format.apparentHeight;
    // Without an alpha channel the mode is TB_None, which Set turns into the opaque combine.
    m_blendMode = data.format.HasChannel(ChannelDescription::Alpha) ? TB_Blended : TB_None;
    m_uvs = data.uvs;
    m_uvTriList = data.uvTriList;
    m_opaqueStartIndex = data.opaqueStartIndex;

    // converted is owned here. Each path after a successful conversion passes it to
    // TryConvertCleanup.
    const TextureSource::Data* upload = &data;
    const TextureSource::Data* converted = nullptr;
    // Pixels already in the upload's bytes go as they are, without a converted copy.
    if (PixelFormat::Compare(entry->ombrelFormat, data.format) != 0 &&
        !SamePixelBytes(data.format, entry->ombrelFormat))
    {
        converted = TextureConverter::TryConvert(&data, entry->ombrelFormat);
        if (converted == nullptr)
            return;
        upload = converted;
    }
    // The GL reads the whole of level 0: an image that is missing or short is not uploaded.
    if (!HasCompleteImages(*upload, 1))
    {
        TextureConverter::TryConvertCleanup(converted);
        return;
    }
    u32 size = 0;
    const void* pixels = upload->GetLayer(0, 0, size);

    DisplayManager& display = DisplayManager::GetInstance();
    // Every path from here on reaches LeaveCriticalSection; the early returns all come before this
    // line.
    display.EnterCriticalSection();
    // On a re-cache without ReleaseCache the existing name is reused, so the upload replaces its
    // storage.
    if (m_texIdx == 0)
        glGenTextures(1, &m_texIdx);
    glBindTexture(GL_TEXTURE_2D, m_texIdx);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, display.GetPlatformMagFilter());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, display.GetPlatformMinFilter());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, display.GetPlatformWrapS());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, display.GetPlatformWrapT());
    m_bTextureWrapModesDirty = false;
    // Entries with glType 0 are uploaded as compressed data of size bytes; the others as pixels of
    // that GL type.
    if (entry->glType == 0)
    {
        // Only this upload's own refusal may lead to the raw fallback below.
        for (int i = 0; i < MAX_PENDING_GL_ERRORS && glGetError() != GL_NO_ERROR; ++i)
        {
        }
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, entry->glFormat, m_basicInfo.width, m_basicInfo.height, 0,
                               (GLsizei)size, pixels);
        // Some GLs name a compression extension and still refuse its uploads (Mesa's
        // GLES 1 does for DXT): decode and upload raw rather than keep a blank texture.
        if (glGetError() != GL_NO_ERROR)
        {
            const GLFormatFinder::PixelFormatMapping* raw = GLFormatFinder::GetInstance().FindBestRawFormat(data.format);
            // The fallback decodes the source's own data, not the converted copy, into the
            // finder's best raw format.
            const TextureSource::Data* decoded = raw ? TextureConverter::TryConvert(&data, raw->ombrelFormat) : nullptr;
            if (decoded != nullptr)
            {
                // Only the pixel-format part of m_basicInfo changes; the sides, layers and
                // apparent sizes stay.
                static_cast<PixelFormat&>(m_basicInfo) = raw->ombrelFormat;
                u32 rawSize = 0;
                glTexImage2D(GL_TEXTURE_2D, 0, raw->glFormat, m_basicInfo.width, m_basicInfo.height, 0, raw->glFormat,
                             raw->glType, decoded->GetLayer(0, 0, rawSize));
                TextureConverter::TryConvertCleanup(decoded);
            }
        }
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, entry->glFormat, m_basicInfo.width, m_basicInfo.height, 0, entry->glFormat,
                     entry->glType, pixels);
    }
    if (converted != nullptr)
        TextureConverter::TryConvertCleanup(converted);
    display.LeaveCriticalSection();
}

void Texture2D_OpenGL::ReleaseCache()
{
    // GL ignores name 0, so with no texture this does nothing on the GL side.
    glDeleteTextures(1, &m_texIdx);
    m_texIdx = 0;
}

void Texture2D_OpenGL::DeviceLost(DisplayManager*)
{
    ReleaseCache();
}

void Texture2D_OpenGL::DeviceReset(DisplayManager*)
{
    // m_source survives DeviceLost, so the whole upload can be redone from it.
    Cache();
}

u32 Texture2D_OpenGL::GetHash()
{
    return m_source ? m_source->GetHash() : 0;
}

AsciiString Texture2D_OpenGL::Debug_ToString()
{
    AsciiString text("Texture2D(");
    if (m_source)
        text += m_source->Debug_ToString();
    text += ')';
    return text;
}

void Texture2D_OpenGL::Set()
{
    // Both globals are set even when there is no GL storage.
    g__CurrentlySetTexture = this;
    g_CurrentlySetOpenGLTexture = this;
    if (m_texIdx == 0)
    {
        glState<GL_TEXTURE_2D, false>();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, m_texIdx);
    glState<GL_TEXTURE_2D, true>();
    // Set and UnSet must see the same blend mode. UnSet restores glBlendFunc(GL_SRC_ALPHA,
    // GL_ONE_MINUS_SRC_ALPHA) after Additive or Premultiplied, and GL_MODULATE after the opaque
    // combine. TB_Blended touches neither.
    switch (GetBlendMode())
    {
    case TB_Blended: break;
    case TB_Additive: glBlendFunc(GL_ONE, GL_ONE); break;
    case TB_Premultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    default: SetOpaqueCombine(); break;
    }
    // Cache clears this flag after setting the wrap modes itself, so this only runs after the flag
    // is set again.
    if (m_bTextureWrapModesDirty)
    {
        DisplayManager& display = DisplayManager::GetInstance();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, display.GetPlatformWrapS());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, display.GetPlatformWrapT());
        m_bTextureWrapModesDirty = false;
    }
}

void Texture2D_OpenGL::UnSet(bool disableTextureState)
{
    g__CurrentlySetTexture = nullptr;
    g_CurrentlySetOpenGLTexture = nullptr;
    if (disableTextureState)
        glState<GL_TEXTURE_2D, false>();
    // This undoes what Set changed for the blend mode, even when Set returned early because there
    // was no GL storage.
    switch (GetBlendMode())
    {
    case TB_Blended: break;
    case TB_Additive:
    case TB_Premultiplied: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    default: glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); break;
    }
}

}  // namespace QNX6
}  // namespace Ombrel
