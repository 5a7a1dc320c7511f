// The desktop's sound goes through OpenAL Soft, which tries ALSA among its backends. On a
// machine without a sound card ALSA's own error handler writes half a dozen lines of
// configuration errors to stderr for every attempt; the sound manager already says once
// that sound is off, so ALSA's remarks are dropped here.

#include <dlfcn.h>

namespace
{
    typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int err, const char* fmt, ...);
    typedef int (*AlsaSetErrorHandler)(AlsaErrorHandler handler);

    void DropAlsaRemark(const char*, int, const char*, int, const char*, ...) {}
}

namespace StandIn
{
    void QuietAudioBackends()
    {
        static bool s_done = false;
        if (s_done)
            return;
        s_done = true;
        // OpenAL Soft opens the same library later, so the handler set here holds for it.
        // The handle stays open for the life of the process for the same reason.
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa)
            return;
        AlsaSetErrorHandler set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set)
            set(DropAlsaRemark);
    }
}
