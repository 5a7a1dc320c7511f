/*
 * Keeps the one process-wide font state: the FreeType library, the shared glyph atlas, a scratch
 * pixel buffer, the last error and the baked strings registered against the atlas. Two locks split
 * the work. m_lock guards the atlas, the string list and initialisation, and m_freeTypeLock guards
 * the library and the pixel buffer. Initialize must succeed before fonts render. Refresh and
 * SetGlobalScalar replace the atlas and make every registered string Release, and Shutdown or
 * destruction frees everything.
 */
#include "Source/Font/FontInterface.h"

#include <cstdlib>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Source/Font/BakedStringTTF.h"
#include "Source/Texture/TextureAtlas.h"

namespace Ombrel
{

FontInterface* FontInterface::GetInstance()
{
    static FontInterface s_instance;
    return &s_instance;
}

FontInterface::FontInterface()
    : m_centreByPointSize(false), m_library(nullptr), m_resolution(100), m_globalScalar(1.0f),
      m_inverseGlobalScalar(1.0f), m_pointSizeScalar(1.0f), m_lowMemory(false), m_reverseLineOrder(false),
      m_initialised(false), m_textureMode(ATLAS_TEXTURE_MODE_A8L8), m_defaultHorizontalLineSpacing(0),
      m_horizontalLineSpacingModifier(0), m_pixelBuffer(nullptr), m_pixelBufferSize(0), m_atlas(nullptr),
      m_atlasWidth(256), m_atlasHeight(256), m_nextFontUID(0), m_windingOrder(1), m_yDirection(1.0f)
{
    m_error[0] = 0;
}

FontInterface::~FontInterface()
{
    Shutdown();
}

// The atlas is created even if FreeType then fails. The scalars stay at 1 on failure and take the
// requested values only on success, and a repeated call first frees the old library.
bool FontInterface::Initialize(float globalScalar, float pointSizeScalar, int textureMode, bool lowMemory)
{
    m_textureMode = textureMode;
    m_lowMemory = lowMemory;
    CreateAtlas();
    m_globalScalar = 1.0f;
    m_inverseGlobalScalar = 1.0f;
    m_pointSizeScalar = 1.0f;

    CriticalSectionLock lock(m_lock);
    FT_Error error;
    {
        CriticalSectionLock freeTypeLock(m_freeTypeLock);
        if (m_library != nullptr)
        {
            FT_Done_FreeType(m_library);
            m_library = nullptr;
        }
        error = FT_Init_FreeType(&m_library);
        if (error != 0)
            m_library = nullptr;
    }
    if (error != 0)
    {
        SetError("Freetype failed to initialize");
        return false;
    }
    m_initialised = true;
    m_globalScalar = globalScalar;
    m_inverseGlobalScalar = 1.0f / globalScalar;
    m_pointSizeScalar = pointSizeScalar;
    return true;
}

// Does nothing unless Initialize succeeded. Registered strings are forgotten, not released.
void FontInterface::Shutdown()
{
    CriticalSectionLock lock(m_lock);
    if (!m_initialised)
        return;
    delete m_atlas;
    m_atlas = nullptr;
    {
        CriticalSectionLock freeTypeLock(m_freeTypeLock);
        if (m_library != nullptr)
        {
            FT_Done_FreeType(m_library);
            m_library = nullptr;
        }
        std::free(m_pixelBuffer);
        m_pixelBuffer = nullptr;
        m_pixelBufferSize = 0;
    }
    m_initialised = false;
    m_strings.clear();
}

void FontInterface::CreateAtlas()
{
    CriticalSectionLock lock(m_lock);
    // Deletes the old atlas before making one of the current size, texture mode and memory
    // setting.
    delete m_atlas;
    m_atlas = new TextureAtlas(m_atlasWidth, m_atlasHeight, 1, m_textureMode, m_lowMemory);
}

// Runs with m_lock held while CreateAtlas takes m_lock again on the same thread. The strings are
// released because their glyphs refer to the atlas that was just replaced.
void FontInterface::Refresh()
{
    CriticalSectionLock lock(m_lock);
    if (m_atlas != nullptr)
        CreateAtlas();
    for (BakedStringTTF* string : m_strings)
        string->Release();
}

void FontInterface::Release()
{
    CriticalSectionLock lock(m_lock);
    if (m_atlas != nullptr)
        m_atlas->Release();
}

void FontInterface::BuildPendingTextures()
{
    CriticalSectionLock lock(m_lock);
    if (m_atlas != nullptr)
        m_atlas->BuildPendingTextures();
}

// The scalars are written without m_lock, and every cached glyph is then dropped through Refresh.
void FontInterface::SetGlobalScalar(float globalScalar)
{
    m_globalScalar = globalScalar;
    m_inverseGlobalScalar = 1.0f / globalScalar;
    Refresh();
}

void FontInterface::AddStringRef(BakedStringTTF* string)
{
    CriticalSectionLock lock(m_lock);
    m_strings.push_back(string);
}

// Removes the first match only; a string that is not in the list is ignored.
void FontInterface::RemoveStringRef(BakedStringTTF* string)
{
    CriticalSectionLock lock(m_lock);
    for (auto it = m_strings.begin(); it != m_strings.end(); ++it)
    {
        if (*it == string)
        {
            m_strings.erase(it);
            return;
        }
    }
}

// size is in bytes. The buffer only grows, its old contents are not kept, and after a failed
// allocation it is null with size 0.
unsigned short* FontInterface::ResizePixelBuffer(unsigned long size)
{
    CriticalSectionLock lock(m_freeTypeLock);
    if (m_pixelBufferSize < size)
    {
        std::free(m_pixelBuffer);
        m_pixelBuffer = static_cast<unsigned short*>(std::malloc(size));
        m_pixelBufferSize = m_pixelBuffer != nullptr ? size : 0;
    }
    return m_pixelBuffer;
}

// Longer messages are cut to fit m_error, which always ends in a terminator; a null message is
// ignored.
void FontInterface::SetError(const char* error)
{
    if (error == nullptr)
        return;
    std::strncpy(m_error, error, sizeof(m_error) - 1);
    m_error[sizeof(m_error) - 1] = 0;
}

const char* FontInterface::CheckError() const
{
    // Returns null while no error has been set.
    return m_error[0] != 0 ? m_error : nullptr;
}

} // namespace Ombrel
