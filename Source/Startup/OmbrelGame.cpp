/*
 * Implements the game base class's defaults and its version, hardware and language state. The
 * constructor fills fixed-size text buffers, parses the base version, and takes the device
 * language from the property table, creating that table when needed. Every text goes through one
 * bounded copy helper, and SetVersion derives the numeric and padded forms from the version text.
 */
#include "Source/Startup/OmbrelGame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Source/Startup/DeviceProperties.h"
#include "Source/Startup/SystemManager.h"

namespace Ombrel
{
    namespace
    {
        void CopyText(char* dest, size_t size, const char* text)
        {
            // As strncpy: the text, then zeros up to the last byte, which ends it.
            const char* from = text ? text : "";
            // At most size - 1 bytes are taken: with a 32-byte buffer a 40-character text keeps
            // 31, and byte 31 stays zero.
            const size_t length = strnlen(from, size - 1);
            std::memcpy(dest, from, length);
            std::memset(dest + length, 0, size - length);
        }
    }

    OmbrelGame::OmbrelGame()
        : totalVersion(0), majorVersion(0), minorVersion(0), patchVersion(0), fast_hardware(false)
    {
        std::memset(versionString, 0, sizeof versionString);
        std::memset(formattedVersionString, 0, sizeof formattedVersionString);
        std::memset(hardwareString, 0, sizeof hardwareString);
        std::memset(deviceLanguage, 0, sizeof deviceLanguage);
        // The derived class is not in place yet: this takes the base's own "1.0.0".
        SetVersion(SelfVersion());
        CopyText(deviceLanguage, sizeof deviceLanguage, "en");
        // The table may be built here first; SystemManager::Init makes the same check, so
        // whichever runs first creates it.
        if (!DeviceProperties::IsInitialized())
            DeviceProperties::Init();
        // With no LANGUAGE entry the language stays "en"; the qualified call uses the base class's
        // copy.
        if (const char* language = DeviceProperties::GetInstance()->GetProperty(LANGUAGE))
            OmbrelGame::SetLanguage(language);
    }

    OmbrelGame::~OmbrelGame() {}

    // The virtual members below are defaults a derived game may override: no half-frame rendering,
    // scale 1, a 60 Hz rate, landscape right with no turning, and no service keys.
    const char* OmbrelGame::GetHardwareString() { return versionString; }
    bool OmbrelGame::IsFastHardware() { return fast_hardware; }
    bool OmbrelGame::RenderAtHalfFrames(const char*, const char*) { return false; }
    float OmbrelGame::GetHighResolutionScale() { return 1.0f; }
    bool OmbrelGame::UsePresentFrameBufferOptimisation() { return true; }
    const char* OmbrelGame::GetOpenFeintProductKey() { return nullptr; }
    const char* OmbrelGame::GetOpenFeintSecret() { return nullptr; }
    const char* OmbrelGame::GetOpenDisplayName() { return nullptr; }
    const char* OmbrelGame::GetPlayhavenToken() { return nullptr; }
    double OmbrelGame::GetHurtzRate(const char*, const char*) { return 60.0; }
    bool OmbrelGame::GetCacheDataArchive() { return false; }
    void OmbrelGame::CreateFileSystems(const char*, const char*, const char*) {}
    void OmbrelGame::TellGameToStart(int) {}
    void OmbrelGame::Update(float) {}
    void OmbrelGame::Draw(float) {}
    void OmbrelGame::Init(int, const char**) {}
    void OmbrelGame::End() {}
    void OmbrelGame::pauseOnSleep() {}
    void OmbrelGame::Paused() {}
    void OmbrelGame::UnPaused() {}
    const char* OmbrelGame::SelfVersion() { return "1.0.0"; }
    void OmbrelGame::SaveOnExit() {}

    void OmbrelGame::SetLanguage(const char* language)
    {
        CopyText(deviceLanguage, sizeof deviceLanguage, language);
    }

    Orientation OmbrelGame::DefaultOrientation() { return OrientationLandscapeRight; }
    bool OmbrelGame::AllowOrientationChange(int) { return false; }
    void OmbrelGame::OrientationDidChange(int) {}

#if OMBREL_GAME_HAS_STARTUP_TEXTURE
    void OmbrelGame::SetStartupTexture(SmartPtr<Texture> texture) { startUpTexture = texture; }
    SmartPtr<Texture> OmbrelGame::GetStartupTexture() { return startUpTexture; }
#endif

    void OmbrelGame::KeyboardProcessCharacter(int) {}
    void OmbrelGame::KeyboardProcessDelete() {}
    bool OmbrelGame::KeyboardProcessDone() { return false; }
    void OmbrelGame::KeyboardProcessCancelled() {}

    // Example: "2.10" gives major 2 and minor 10 (two digits, so no scaling) with patch 0,
    // formatted "0002.10.00" and total 21000.
    void OmbrelGame::SetVersion(const char* version)
    {
        CopyText(versionString, sizeof versionString, version);
        const char* text = versionString;
        majorVersion = std::atoi(text);
        minorVersion = 0;
        patchVersion = 0;
        if (const char* dot = std::strchr(text, '.'))
        {
            const char* minor = dot + 1;
            minorVersion = std::atoi(minor);
            const char* second = std::strchr(minor, '.');
            size_t minorLength = second ? static_cast<size_t>(second - minor) : std::strlen(minor);
            if (minorLength == 1)
                minorVersion *= 10;
            if (second)
            {
                const char* patch = second + 1;
                patchVersion = std::atoi(patch);
                // Scaling looks at the whole remaining text, so "1.2.3b" keeps patch 3.
                if (std::strlen(patch) == 1)
                    patchVersion *= 10;
            }
        }
        std::snprintf(formattedVersionString, sizeof formattedVersionString, "%04i.%02i.%02i", majorVersion,
                      minorVersion, patchVersion);
        totalVersion = majorVersion * 10000 + minorVersion * 100 + patchVersion;
        // Each call resets the hardware text to "QNX6" and the fast flag, so SetHardware must come
        // after SetVersion for its values to hold.
        fast_hardware = false;
        CopyText(hardwareString, sizeof hardwareString, "QNX6");
    }

    void OmbrelGame::SetHardware(const char* version, bool fast)
    {
        CopyText(hardwareString, sizeof hardwareString, version);
        fast_hardware = fast;
    }

    void OmbrelGame::TellGameToQuit()
    {
        // Clears the main loop's running flag; SystemManager::Update returns false from then on.
        SystemManager::GetInstance().QuitGame();
    }
}
