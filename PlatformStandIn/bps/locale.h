#pragma once
// Desktop stand-in for the locale service: the desktop's preferred language.
// Named by its folder so it never shadows the C library's <locale.h>.

// Hands out the language and country codes (freed with bps_free); BPS_FAILURE when the
// query fails, leaving both untouched.
int locale_get(char** language, char** country);
