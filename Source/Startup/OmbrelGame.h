#pragma once
// The engine's game base class: the one interface through which the main loop and the
// platform layer reach the game. The game derives its application class from it.

#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

// The startup-texture slot needs the texture class; it appears once textures are built.
#if __has_include("Source/Texture/Texture.h")
#include "Source/Texture/Texture.h"
#define OMBREL_GAME_HAS_STARTUP_TEXTURE 1
#endif

namespace Ombrel
{
    enum Orientation
    {
        OrientationPortrait = 0,
        OrientationPortraitUpsideDown = 1,
        OrientationLandscapeLeft = 2,
        OrientationLandscapeRight = 3,
    };

    class OmbrelGame
    {
    public:
        OmbrelGame();
        virtual ~OmbrelGame();

        // Returns the version text, not the hardware text: callers print it as the version.
        virtual const char* GetHardwareString();
        virtual bool IsFastHardware();
        virtual bool RenderAtHalfFrames(const char* hardware, const char* system);
        virtual float GetHighResolutionScale();
        virtual bool UsePresentFrameBufferOptimisation();
        virtual const char* GetOpenFeintProductKey();
        virtual const char* GetOpenFeintSecret();
        virtual const char* GetOpenDisplayName();
        virtual const char* GetPlayhavenToken();
        virtual double GetHurtzRate(const char* hardware, const char* system);
        virtual bool GetCacheDataArchive();
        virtual void CreateFileSystems(const char* rootDataDir, const char* rootDocDir, const char* rootCacheDir);
        virtual void TellGameToStart(int mode);
        virtual void Update(float dt);
        virtual void Draw(float dt);
        virtual void Init(int argc, const char** argv);
        virtual void End();
        virtual void pauseOnSleep();
        virtual void Paused();
        virtual void UnPaused();
        virtual const char* SelfVersion();
        virtual void SaveOnExit();
        virtual void SetLanguage(const char* language);
        virtual Orientation DefaultOrientation();
        virtual bool AllowOrientationChange(int orientation);
        virtual void OrientationDidChange(int orientation);
#if OMBREL_GAME_HAS_STARTUP_TEXTURE
        virtual void SetStartupTexture(SmartPtr<Texture> texture);
        virtual SmartPtr<Texture> GetStartupTexture();
#endif
        virtual void KeyboardProcessCharacter(int character);
        virtual void KeyboardProcessDelete();
        virtual bool KeyboardProcessDone();
        virtual void KeyboardProcessCancelled();

        // "1.3.5" gives 1, 30, 50: a one-digit minor or patch counts tenfold.
        void SetVersion(const char* version);
        void SetHardware(const char* version, bool fast);
        // Spelled so; callers use this name.
        const char* GetVerisonString() const { return versionString; }
        const char* GetFormattedVerisonString() const { return formattedVersionString; }
        s32 GetTotalVersion() const { return totalVersion; }
        s32 GetMajorVersion() const { return majorVersion; }
        s32 GetMinorVersion() const { return minorVersion; }
        s32 GetPatchVersion() const { return patchVersion; }
        const char* GetDeviceLanguage() const { return deviceLanguage; }
        void TellGameToQuit();

    private:
        OmbrelGame(const OmbrelGame&) = delete;
        OmbrelGame& operator=(const OmbrelGame&) = delete;

        char versionString[64];
        char formattedVersionString[64];
        char deviceLanguage[32];
        s32 totalVersion;
        s32 majorVersion;
        s32 minorVersion;
        s32 patchVersion;
        char hardwareString[64];
        bool fast_hardware;
#if OMBREL_GAME_HAS_STARTUP_TEXTURE
        SmartPtr<Texture> startUpTexture;
#endif
    };
}

// Supplied by the game: creates the one game object on the first call and returns the
// same object afterwards.
Ombrel::OmbrelGame* ReturnsAnInstanceOfThisOmbrelGame();

// Supplied by the game: start-up, the frame loop and shutdown.
int OmbrelMain(int argc, const char** argv);
