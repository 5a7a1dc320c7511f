#pragma once
// Game-wide queries and helpers: the logical screen size, platform and service answers,
// the string table for the chosen language with its fallback text, the upside-down device
// test and the pre-clipping of a texture's alpha mesh.

#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/StringTable/StringTable.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Vector2.h"

// The text GETSTRING gives for a missing table or entry.
extern const char* const STRING_NOT_FOUND;

_Vector2<float> GetBestFitResolution();
bool IsiPadResolution();
bool IsDeviceRetinaDisplay();
bool IsCloudStorageSupported();
bool IsGameCenterOnline();
bool IsOpenFeintOnline();
bool IsProviderSupported(Ombrel::SocialNetworkProviderType type);

// The language part of the string-table file names; indices above 13 are "english_us".
const char* LanguageFilePart(unsigned language);
// Loads "stringtables/<name>_<language>.str" for game_work.language, falling back to
// English (United States).
bool StringTableUtilLoadStringsTable(Ombrel::StringTable* table, const char* name);
// Never null.
const char* GETSTRING(Ombrel::StringTable* table, unsigned long id);
const char* GETSTRING(Ombrel::StringTable* table, const char* enumName);

bool DeviceUpsideDown();
bool UpdateUpsideDown();
bool IsDeviceUpsideDown();

class Game;

// Drops every actor (the player among them) and unloads the level.
void ClearRunActorsAndLevel();
// Makes and initialises a new player, then loads the level around it.
void LoadLevelWithNewPlayer(Game& game);

// Only until the game is initialised: clips and caches the part of the alpha mesh inside the rectangle.
void PreClipTexture(const Ombrel::SmartPtr<Ombrel::Texture2D>& texture, float x0, float x1, float y0, float y1);
