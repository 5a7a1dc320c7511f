/*
 * Answers the game's platform and device queries, loads and reads the localized string tables,
 * keeps the upside-down hold timer, pre-clips texture alpha meshes, and tears down or rebuilds the
 * player and level. Most platform answers are fixed, while the window size and provider support
 * ask the display and social-network singletons. String loading picks a file part from
 * game_work.language and falls back to English, and GETSTRING hands back STRING_NOT_FOUND rather
 * than null. UpdateUpsideDown subtracts frameTime, so it expects one call a frame, and it moves
 * the game_work timer that IsDeviceUpsideDown reads.
 */
#include "Game/App/GameHelpers.h"

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Source/Display/DisplayManager.h"
#include "Source/File/StringFunctions.h"
#include "Source/Mesh/TriClipper.h"
#include "Source/Types/Vector3.h"
#include "Source/Texture/Utils/UVList_Cache.h"

// Returned instead of null, so callers can print any lookup result without checking it.
const char* const STRING_NOT_FOUND = "STRING NOT FOUND";

namespace
{
const char* const LANGUAGE_PARTS[] = {"english_us", "english_uk", "french",   "spanish", "german",
                                      "italian",    "dutch",      "swedish",  "danish",  "norwegian",
                                      "finnish",    "korean",     "japanese", "Chinese (Simplified)"};

// The device's acceleration; this platform has no sensor, so it stays zero.
const _Vector3<float> s_acceleration(0.0f, 0.0f, 0.0f);
}

_Vector2<float> GetBestFitResolution()
{
    const Ombrel::OmbrelRectangleT<long> window = Ombrel::DisplayManager::GetInstance().GetWindowSize();
    return _Vector2<float>(static_cast<float>(window.Width()), static_cast<float>(window.Height()));
}

bool IsiPadResolution()
{
    return true;
}

bool IsDeviceRetinaDisplay()
{
    return false;
}

bool IsCloudStorageSupported()
{
    return true;
}

bool IsGameCenterOnline()
{
    return false;
}

bool IsOpenFeintOnline()
{
    return false;
}

bool IsProviderSupported(Ombrel::SocialNetworkProviderType type)
{
    return Ombrel::SocialNetworkManager::GetInstance()->IsProviderSupported(type);
}

const char* LanguageFilePart(unsigned language)
{
    // The entry count comes from the array size: language 2 gives "french", while 14 or any larger
    // index gives "english_us".
    return language < sizeof(LANGUAGE_PARTS) / sizeof(LANGUAGE_PARTS[0]) ? LANGUAGE_PARTS[language] : "english_us";
}

bool StringTableUtilLoadStringsTable(Ombrel::StringTable* table, const char* name)
{
    if (table == nullptr || name == nullptr)
        return false;
    table->Clear();
    const char* lang = LanguageFilePart(game_work.language);
    char path[256];
    OS_SPrintf(path, sizeof(path), "stringtables/%s_header.str", name);
    table->LoadHeader(path);
    // For example, name "translations" with language 2 gives
    // "stringtables/translations_french.str". The English file is tried only when that load fails,
    // and its result is the one returned.
    OS_SPrintf(path, sizeof(path), "stringtables/%s_%s.str", name, lang);
    if (table->LoadLanguage(path, false))
        return true;
    OS_SPrintf(path, sizeof(path), "stringtables/%s_%s.str", name, "english_us");
    return table->LoadLanguage(path, false);
}

const char* GETSTRING(Ombrel::StringTable* table, unsigned long id)
{
    if (table == nullptr)
        return STRING_NOT_FOUND;
    const Ombrel::StringTableData::StringEntry* entry = table->GetString(static_cast<u32>(id));
    return entry && entry->Utf8 ? entry->Utf8 : STRING_NOT_FOUND;
}

const char* GETSTRING(Ombrel::StringTable* table, const char* enumName)
{
    if (table == nullptr || enumName == nullptr)
        return STRING_NOT_FOUND;
    const Ombrel::StringTableData::StringEntry* entry = table->GetString(enumName);
    return entry && entry->Utf8 ? entry->Utf8 : STRING_NOT_FOUND;
}

bool DeviceUpsideDown()
{
    // With s_acceleration fixed at zero, neither threshold is crossed, so this is false in both
    // orientations.
    if (game_work.orientation == Ombrel::OrientationLandscapeLeft)
        return s_acceleration.x < -0.5f;
    return s_acceleration.x > 0.5f;
}

// While the device reads as upside down, the timer is refilled to 0.75. Afterwards it shrinks by
// frameTime on each call, so the state outlasts the last reading: at frameTime 0.25 that is three
// calls. It may end slightly below zero, which still reads as false.
bool UpdateUpsideDown()
{
    if (DeviceUpsideDown())
        game_work.upsideDownTimer = 0.75f;
    else if (game_work.upsideDownTimer > 0.0f)
        game_work.upsideDownTimer -= game_work.frameTime;
    return IsDeviceUpsideDown();
}

bool IsDeviceUpsideDown()
{
    return game_work.upsideDownTimer > 0.0f;
}

void PreClipTexture(const Ombrel::SmartPtr<Ombrel::Texture2D>& texture, float x0, float x1, float y0, float y1)
{
    if (!texture || texture->GetAlphaMeshIndices().empty())
        return;
    if (game_work.pGame && game_work.pGame->IsGameInitialised())
        return;
    const float minX = x0 < x1 ? x0 : x1, maxX = x0 < x1 ? x1 : x0;
    const float minY = y0 < y1 ? y0 : y1, maxY = y0 < y1 ? y1 : y0;
    const _Vector2<float> a(minX, minY), b(minX, maxY), c(maxX, maxY), d(maxX, minY);
    Ombrel::_Plane<_Vector2<float> > planes[4];
    u32 count = 0;
    // Only an edge inside the 0 to 1 range clips anything. x0 = 0.75, x1 = 0.25 with y from 0 to 1
    // gives the left and right planes only, so count is 2. The full 0 to 1 square gives none and
    // returns.
    if (minX > 0.0f)
        planes[count++] = Ombrel::Plane2DFromLine(a, b);
    if (maxY < 1.0f)
        planes[count++] = Ombrel::Plane2DFromLine(b, c);
    if (maxX < 1.0f)
        planes[count++] = Ombrel::Plane2DFromLine(c, d);
    if (minY > 0.0f)
        planes[count++] = Ombrel::Plane2DFromLine(d, a);
    if (count == 0)
        return;
    Ombrel::UVList_CacheData* data = Ombrel::UVList_Cache::GetInstance().GetCachedUVInformation(*texture);
    if (data == nullptr)
        return;
    u32 opaqueStart = 0;
    // Only the call itself matters here: its return value and opaqueStart are discarded.
    data->GetClipperTree().GetIndices(planes, count, opaqueStart);
}

void ClearRunActorsAndLevel()
{
    ActorManager::Instance()->Clear();
    game_work.pPlayer = nullptr;
    if (game_work.pLevel)
        game_work.pLevel->Unload();
}

void LoadLevelWithNewPlayer(Game& game)
{
    game_work.pPlayer = static_cast<Player*>(ActorManager::Instance()->Create(1));
    if (game_work.pPlayer)
        game_work.pPlayer->Init(nullptr);
    if (game_work.pLevel)
        game_work.pLevel->Load(game);
}
