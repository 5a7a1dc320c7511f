/*
 * Holds the defaults shared by every display: a black clear colour, a white draw colour, a 640 x
 * 480 window, and texture filter and wrap settings of 1. It also derives the two aspect ratios
 * from the window and gives an all-zero back-buffer format.
 */
#include "Source/Display/DisplayManager.h"

#include <cstring>
#include <type_traits>

#include "Source/Startup/FPU.h"

namespace Ombrel
{
    DisplayManager::DisplayManager()
        : m_clearOnNewFrame(false), m_clearColour(Colour::Black), m_drawColour(Colour::White),
          m_windowRect(0, 0, 640, 480), m_lightDir(0.0f, -10.0f, -5.0f), m_globalAmbience(0xFF000000u),
          m_beginActive(false), m_swappingBuffers(false), m_textureMagFilter(1), m_textureMinFilter(1),
          m_textureWrapS(1), m_textureWrapT(1), m_isFullScreen(false)
    {
        FPU::RoundingModeGet();
    }

    DisplayManager::~DisplayManager() {}

    float DisplayManager::GetAspectWvH()
    {
        // A 640 x 480 window gives 1.333. A zero height divides by zero in float and gives
        // infinity or NaN.
        return static_cast<float>(m_windowRect.Width()) / static_cast<float>(m_windowRect.Height());
    }

    float DisplayManager::GetAspectHvW()
    {
        return static_cast<float>(m_windowRect.Height()) / static_cast<float>(m_windowRect.Width());
    }

    TextureInfo::PixelFormat DisplayManager::GetBackBufferFormat()
    {
        static_assert(std::is_trivially_copyable<TextureInfo::PixelFormat>::value, "copied bytewise");
        // In the union the member can stay unconstructed while memset fills it with zeros, and the
        // empty destructor leaves it alone. The static_assert makes copying those bytes out valid.
        union Zeroed
        {
            Zeroed() { std::memset(static_cast<void*>(&format), 0, sizeof format); }
            ~Zeroed() {}
            TextureInfo::PixelFormat format;
        } zeroed;
        return zeroed.format;
    }
}
