// Stands in for the tablet's locale service: the desktop's preferred language through SDL,
// English when the desktop names none; the stand-in's controls can pin it or make it fail.

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "PlatformStandIn/StandInState.h"
#include "PlatformStandIn/bps/locale.h"

namespace
{
    char* CopyText(const char* text)
    {
        size_t n = std::strlen(text) + 1;
        char* copy = static_cast<char*>(std::malloc(n));
        if (copy)
            std::memcpy(copy, text, n);
        return copy;
    }
}

int locale_get(char** language, char** country)
{
    StandIn::State& s = StandIn::GetState();
    if (!language || !country || s.localeFails)
        return BPS_FAILURE;
    std::string lang = "en";
    std::string land;
    if (s.localePinned)
    {
        lang = s.pinnedLanguage;
        land = s.pinnedCountry;
    }
    else if (SDL_Locale* locales = SDL_GetPreferredLocales())
    {
        if (locales[0].language && locales[0].language[0])
        {
            lang = locales[0].language;
            land = locales[0].country ? locales[0].country : "";
        }
        SDL_free(locales);
    }
    char* l = CopyText(lang.c_str());
    char* c = CopyText(land.c_str());
    if (!l || !c)
    {
        std::free(l);
        std::free(c);
        return BPS_FAILURE;
    }
    *language = l;
    *country = c;
    return BPS_SUCCESS;
}
