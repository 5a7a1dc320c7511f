#pragma once
// The laboratory's generator: the generation file and its room files read into records,
// the streaming of the rooms' scenery images, the sector colours and the in-run song, and
// the laying of rooms and chunks ahead of the screen. A class without instances: all of it
// is static and shared by the level, its chunks and layers, and the actors the rooms place.

#include <list>
#include <map>
#include <vector>

#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Texture/TextureLoader.h"
#include "Source/Threading/CriticalSection.h"
#include "Source/Threading/Job.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;
class TiXmlNode;
class TiXmlElement;
namespace Ombrel
{
    class File;
}

// The drawable of one object part: an image or an animated sprite.
struct objectTextureInfo
{
    Ombrel::Texture2DPtr texture;
    SpriteFile* spriteFile = nullptr;
    u32 textureHash = 0;
};

// One object definition, or one part of a light.
struct objectInfo
{
    objectTextureInfo textureInfo;
    u8 idleFrameCount = 0;
    u8 destroyFrameCount = 0;
    u8 life = 0;
    s32 width = 0;
    _Vector2<float> bottomLeftCol = _Vector2<float>(0.0f, 0.0f);
    _Vector2<float> topRightCol = _Vector2<float>(0.0f, 0.0f);
    u32 hitFX = 0;
    u32 deathFX = 0;
    u32 constFX = 0;
    // In 1/60-second frames.
    u8 frameTime = 0;
    bool xFlip = false;
    bool yFlip = false;
};

struct lightInfo
{
    objectInfo tex1;
    objectInfo tex2;
    _Vector2<float> tex2Offset = _Vector2<float>(0.0f, 0.0f);
};

// One parallax object definition; copies of the sprite share its loaded sheets.
struct objectSpriteInfo
{
    SpriteFile sprite;
    u32 constFX = 0;
    u32 spriteHash = 0;
    bool xFlip = false;
    bool yFlip = false;
};

// One image of a background layer. The image is unloaded (no texture, no loader),
// preloaded (a locked loader) or loaded (a texture).
struct roomBackgroundTexture
{
    Ombrel::Texture2DPtr texture;
    // The loader's locked data; null when nothing is locked.
    const Ombrel::TextureSource::Data* layerLock = nullptr;
    Ombrel::SmartPtr<Ombrel::TextureLoader> loader;
    // The full path, "textures/<base>_<n>.tex".
    char name[64] = {};
    s32 useCount = 0;
};

struct roomBackgroundInfo
{
    std::vector<roomBackgroundTexture> textures;
    float paralaxSpeed = 0.0f;
    float yOffset = 0.0f;
    s32 vWobbleSize = 0;
    s32 priority = 0;
    bool hasAlpha = true;
};

// One strip of a chunk: a horizontal range of one image.
struct roomTextureInfo
{
    // Below "textures/", with its extension.
    char name[64] = {};
    Ombrel::Texture2DPtr texture;
    const Ombrel::TextureSource::Data* layerLock = nullptr;
    Ombrel::SmartPtr<Ombrel::TextureLoader> loader;
    s32 useCount = 0;
    // Texels, u1 - u0 of the file.
    u32 width = 0;
    float u0 = 0.0f;
    float u1 = 1.0f;
    float yOffset = 0.0f;
    bool hasAlpha = true;
};

// One object placement of a room or a chunk.
struct roomObjectInfo
{
    u32 nameHash = 0;
    u8 frequencySpawn = 0;
    u8 frequencyNotSpawn = 0;
    u8 probability = 0;
    u8 spawnCounter = 0;
    u8 priority = 0;
    // 0 always, 1 only with the no-scientists gadget, 2 only without it.
    u8 ghostModeVisible = 0;
    bool newLostDog = false;
    bool oldLostDog = false;
    float paralaxSpeed = 0.0f;
    _Vector2<float> offset = _Vector2<float>(0.0f, 0.0f);
    _Vector2<float> velocity = _Vector2<float>(0.0f, 0.0f);
};

struct randomObjObj
{
    u32 nameHash = 0;
    u8 probability = 0;
};

struct randomObjInfo
{
    bool newLostDog = false;
    bool oldLostDog = false;
    u8 ghostModeVisible = 0;
    u8 probability = 0;
    u8 priority = 0;
    _Vector2<float> offset = _Vector2<float>(0.0f, 0.0f);
    std::vector<randomObjObj> objects;
};

// One run of strips with the objects it carries. Neither transition flag: an ordinary chunk.
struct ChunkInfo
{
    u32 width = 0;
    bool transitionIn = false;
    bool transitionOut = false;
    u8 type = 0;
    s32 probability = 0;
    std::vector<roomObjectInfo> objects;
    std::vector<randomObjInfo> randomObjects;
    std::vector<roomTextureInfo> textures;
};

// One room file.
struct roomInfo
{
    std::vector<roomObjectInfo> objects;
    roomBackgroundInfo backgrounds[4];
    u32 backgroundCount = 0;
    u32 nameHash = 0;
    u32 chunkMaxSize = 0;
    s32 type = 0;
    bool deferSectorChange = false;
    float probability = 0.0f;
    std::vector<ChunkInfo> chunkList;
};

// Reads the files of the room that comes next ahead of its first use. No worker runs jobs
// on this platform; the generator's reset runs one itself.
class PreLoadTexturesJob : public Ombrel::Job
{
public:
    PreLoadTexturesJob();

    void Begin() override;
    void StartThread();
    void EndThread();
    static void OSSleep(unsigned long) {}
    static bool IsFinished();

    s32 backgroundCount;
    u32 roomHash;
    bool useDisplayLock;
};

class LevelGeneration
{
public:
    // Reading the files.
    static void LoadContent();
    static void UnloadContent();
    static void ParseElementData(TiXmlNode* node);
    static void ParseAttribs_ElementFile(TiXmlElement* root);
    static void ParseRoomElementData(TiXmlNode* node, const char* fileName, float probability);
    static void ParseAttribs_RoomElementFile(TiXmlElement* root, const char* fileName, float probability);
    static void AddObjectTextureToTree(objectTextureInfo info);
    static Ombrel::Texture2DPtr GetObjectTexture(u32 textureHash);
    static SpriteFile* GetObjectSpriteFile(u32 textureHash);
    static void AddObjectSpriteToTree(objectSpriteInfo info);
    static objectSpriteInfo* GetObjectSprite(u32 spriteHash);
    static s32 GetGroundTypeFromHash(u32 nameHash);
    // False after LoadContent when the generation file did not load or named no room that
    // loaded: the game cannot lay a level.
    static bool IsLoaded() { return !chunks.empty(); }

    // Streaming the scenery images.
    static void GetTextureUVS(unsigned long roomHash, int chunkIndex, int stripIndex, float* u0, float* u1, float* y);
    static Ombrel::Texture2DPtr GetTexture(unsigned long roomHash, int chunkIndex, int stripIndex);
    static int GetChunkCount(unsigned long roomHash);
    static int GetTextureCount(unsigned long roomHash, int chunkIndex);
    static void PreLoadTexture(unsigned long roomHash, int chunkIndex, int stripIndex);
    static void ClearUnusedTextures();
    static void ReleaseTexture(unsigned long roomHash, int chunkIndex, int stripIndex);
    static Ombrel::Texture2DPtr GetBackgroundTexture(unsigned long roomHash, unsigned long backgroundIndex,
                                                      unsigned long textureIndex);
    static bool PreLoadBackgroundTexture(unsigned long roomHash, unsigned long backgroundIndex,
                                         unsigned long textureIndex);
    static void ReleaseBackgroundTexture(unsigned long roomHash, unsigned long backgroundIndex);

    // Sector colours and the in-run song.
    static Colour GetSectorColour(u8 sector);
    static Colour GetSectorLerpColour(u32 sector);
    static Colour GetSectorLerpColour(u32 sector, u32 index, float factor);
    static void AdvanceSectorColourCycle();
    static void PlayCurrentSong(float fadeTime);

    // Laying rooms and chunks.
    static roomInfo* GetNewChunk();
    static void GenerateLevel(Game& game);
    static void Reset();
    static bool SaveState(Ombrel::File* file);
    static bool LoadState(Ombrel::File* file, Game& game);
    // Furnishes a chunk just laid with its objects.
    static void AddChunkObjects(Game& game, ChunkInfo* chunk);
    // Creates an actor for every definition table that holds the name.
    static void SpawnObject(u32 nameHash, _Vector2<float> position, u8 priority, float paralaxSpeed,
                            _Vector2<float> velocity);

    // The sector definitions that make sector signs.
    static const u32 SECTOR_NUMBER_HASH;
    static const u32 ROOM1_SECTOR_NUMBER_HASH;

    static std::list<roomInfo> chunks;
    static std::list<objectTextureInfo> objectTextures;
    static std::map<u32, objectInfo> levelObjects;
    static std::map<u32, objectInfo> sectorLevelObjects;
    static std::map<u32, lightInfo> levelLights;
    static std::map<u32, lightInfo> sectorLevelLights;
    static std::map<u32, objectSpriteInfo> levelParalaxObjects;
    static std::list<objectSpriteInfo> objectSprites;

    static roomInfo* currentChunk;
    static roomInfo* nextChunk;
    static roomInfo* lastChunk;
    static s32 previousChunkType;
    static u32 currentChunkWidth;
    static u8 lastType;
    static u8 sectorIdx;

    static u8 sectorColourInc;
    static float timer;
    static float startSongChange;

    static Ombrel::CriticalSection m_criticalSection;

private:
    static roomTextureInfo* FindStrip(unsigned long roomHash, int chunkIndex, int stripIndex, roomInfo** room);
    static roomBackgroundInfo* FindBackground(unsigned long roomHash, unsigned long backgroundIndex);
    static void ReleaseRoomImages(roomInfo& room);
    static float LayChunk(Game& game, roomInfo& room, int chunkIndex, _Vector2<float> base, u8 layer,
                          bool transitionOut, bool ordinary);
};

// The engine's blend mode named, compared without regard to case: "none" 0, "blended" 1,
// "additive" 2, "premultiplied" 3; any other name reads as "none".
int ParseBlendMode(const char* name);
