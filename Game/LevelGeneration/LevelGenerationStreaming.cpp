// Serving the rooms' scenery images: loaded at first use, counted per user, dropped when
// the last user is gone and the room is no longer needed, read ahead by a preload job.

#include <cstdio>

#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/TextureManager.h"

namespace
{
    // Serves the rooms' strip and background images on demand. GetTexture and GetBackgroundTexture
    // load an image if it is absent and count one more user. ReleaseTexture counts one less and
    // drops the image at zero unless its room is current, next or of type 0;
    // ReleaseBackgroundTexture drops without that check. PreLoadTexturesJob walks a room ahead of
    // time, leaving either the texture cache's copy or a file loader with its layers locked, which
    // the first Get turns into a texture. Image changes go through the generator's critical
    // section, except in ReleaseRoomImages, and the job may also hold the display lock around each
    // image.
    bool s_preloadFinished = false;

    template <class Image> void StreamDrop(Image& image)
    {
        // The layer lock is released before the loader itself is let go; an image with neither is
        // simply cleared.
        image.texture = Ombrel::Texture2DPtr();
        if (image.loader)
            image.loader->UnlockLayers(image.layerLock);
        image.layerLock = nullptr;
        image.loader = Ombrel::SmartPtr<Ombrel::TextureLoader>();
    }

    // Under the generator's lock: the image from the preloaded data, or loaded afresh.
    template <class Image> void StreamLoad(Image& image, const char* path)
    {
        // Without a preloaded loader, the file is read now, on the calling thread.
        if (!image.loader)
            image.texture = Ombrel::Simple2DSystem::LoadImage(path);
        else
        {
            Ombrel::SmartPtr<Ombrel::TextureSource> source(image.loader.GetPtr());
            image.texture = Ombrel::Simple2DSystem::LoadImage(path, source);
            // The loader is used once: after its data becomes a texture, its layers are unlocked
            // and it is released.
            image.loader->UnlockLayers(image.layerLock);
            image.layerLock = nullptr;
            image.loader = Ombrel::SmartPtr<Ombrel::TextureLoader>();
        }
    }

    // Under the generator's lock: the texture cache's copy, else the file read into a loader.
    template <class Image> void StreamPreload(Image& image, const char* path)
    {
        // An image already in the texture cache needs no loader, and the "already present" checks
        // in the preload calls then skip it.
        image.texture = Ombrel::TextureManager::GetInstance().Find(path).template Cast<Ombrel::Texture2D>();
        if (image.texture)
            return;
        image.loader = Ombrel::TextureLoader::CreateLoader(Ombrel::AsciiString(path));
        if (image.loader)
            image.layerLock = image.loader->LockLayers();
    }

    bool StreamIsNeeded(const roomInfo* room)
    {
        // Rooms of type 0 always count as needed, so among the calls here only ReleaseRoomImages
        // drops their strips.
        return room == LevelGeneration::currentChunk || room == LevelGeneration::nextChunk || room->type == 0;
    }
}

roomTextureInfo* LevelGeneration::FindStrip(unsigned long roomHash, int chunkIndex, int stripIndex, roomInfo** found)
{
    for (roomInfo& room : chunks)
    {
        // The first room with the hash and a valid chunk index decides; a bad strip index there
        // returns null without looking further.
        if (room.nameHash != roomHash || chunkIndex < 0 || static_cast<size_t>(chunkIndex) >= room.chunkList.size())
            continue;
        std::vector<roomTextureInfo>& strips = room.chunkList[static_cast<size_t>(chunkIndex)].textures;
        if (stripIndex < 0 || static_cast<size_t>(stripIndex) >= strips.size())
            return nullptr;
        if (found)
            *found = &room;
        return &strips[static_cast<size_t>(stripIndex)];
    }
    return nullptr;
}

roomBackgroundInfo* LevelGeneration::FindBackground(unsigned long roomHash, unsigned long backgroundIndex)
{
    for (roomInfo& room : chunks)
        if (room.nameHash == roomHash && room.backgroundCount > backgroundIndex)
            return &room.backgrounds[backgroundIndex];
    return nullptr;
}

void LevelGeneration::GetTextureUVS(unsigned long roomHash, int chunkIndex, int stripIndex, float* u0, float* u1,
                                    float* y)
{
    if (!u0 || !u1)
        return;
    *u0 = 0.0f;
    *u1 = 1.0f;
    roomTextureInfo* strip = FindStrip(roomHash, chunkIndex, stripIndex, nullptr);
    if (!strip)
        return;
    *u0 = strip->u0;
    *u1 = strip->u1;
    if (y)
        *y = strip->yOffset;
}

Ombrel::Texture2DPtr LevelGeneration::GetTexture(unsigned long roomHash, int chunkIndex, int stripIndex)
{
    roomTextureInfo* strip = FindStrip(roomHash, chunkIndex, stripIndex, nullptr);
    if (!strip)
        return Ombrel::Texture2DPtr();
    if (!strip->texture)
    {
        char path[96];
        std::snprintf(path, sizeof path, "textures/%s", strip->name);
        m_criticalSection.Enter();
        StreamLoad(*strip, path);
        m_criticalSection.Leave();
    }
    // Counted on every call, even when loading gave no texture, so each call needs a matching
    // ReleaseTexture.
    ++strip->useCount;
    return strip->texture;
}

int LevelGeneration::GetChunkCount(unsigned long roomHash)
{
    for (const roomInfo& room : chunks)
        if (room.nameHash == roomHash)
            return static_cast<int>(room.chunkList.size());
    return 0;
}

int LevelGeneration::GetTextureCount(unsigned long roomHash, int chunkIndex)
{
    for (const roomInfo& room : chunks)
        if (room.nameHash == roomHash && chunkIndex >= 0 && static_cast<size_t>(chunkIndex) < room.chunkList.size())
            return static_cast<int>(room.chunkList[static_cast<size_t>(chunkIndex)].textures.size());
    return 0;
}

void LevelGeneration::PreLoadTexture(unsigned long roomHash, int chunkIndex, int stripIndex)
{
    roomTextureInfo* strip = FindStrip(roomHash, chunkIndex, stripIndex, nullptr);
    // A strip that is already loaded or holds a loader is left as it is, so a second preload of it
    // does nothing.
    if (!strip || strip->texture || strip->loader)
        return;
    char path[96];
    std::snprintf(path, sizeof path, "textures/%s", strip->name);
    m_criticalSection.Enter();
    StreamPreload(*strip, path);
    m_criticalSection.Leave();
}

void LevelGeneration::ClearUnusedTextures()
{
    for (roomInfo& room : chunks)
    {
        if (StreamIsNeeded(&room))
            continue;
        for (ChunkInfo& chunk : room.chunkList)
        {
            for (roomTextureInfo& strip : chunk.textures)
            {
                // Images still in use stay; a count below 1 is reset to 0 as the image is dropped.
                if (strip.useCount >= 1)
                    continue;
                m_criticalSection.Enter();
                strip.useCount = 0;
                StreamDrop(strip);
                m_criticalSection.Leave();
            }
        }
    }
}

void LevelGeneration::ReleaseTexture(unsigned long roomHash, int chunkIndex, int stripIndex)
{
    roomInfo* room = nullptr;
    roomTextureInfo* strip = FindStrip(roomHash, chunkIndex, stripIndex, &room);
    if (!strip)
        return;
    // Clamped at 0 so that extra releases cannot drive the count negative before the next Get.
    if (--strip->useCount > 0)
        return;
    strip->useCount = 0;
    // Images of needed rooms stay loaded with no users; ClearUnusedTextures drops them once the
    // room is no longer needed.
    if (StreamIsNeeded(room))
        return;
    m_criticalSection.Enter();
    StreamDrop(*strip);
    m_criticalSection.Leave();
}

Ombrel::Texture2DPtr LevelGeneration::GetBackgroundTexture(unsigned long roomHash, unsigned long backgroundIndex,
                                                            unsigned long textureIndex)
{
    roomBackgroundInfo* bg = FindBackground(roomHash, backgroundIndex);
    if (!bg || textureIndex >= bg->textures.size())
        return Ombrel::Texture2DPtr();
    roomBackgroundTexture& image = bg->textures[textureIndex];
    if (!image.texture)
    {
        m_criticalSection.Enter();
        // Background names are used as paths as they stand, without the textures/ prefix that
        // strips get.
        StreamLoad(image, image.name);
        // Backgrounds without alpha have their texture marked opaque right after loading.
        if (image.texture && !bg->hasAlpha)
            image.texture->ForceNoAlpha();
        m_criticalSection.Leave();
    }
    ++image.useCount;
    return image.texture;
}

bool LevelGeneration::PreLoadBackgroundTexture(unsigned long roomHash, unsigned long backgroundIndex,
                                               unsigned long textureIndex)
{
    roomBackgroundInfo* bg = FindBackground(roomHash, backgroundIndex);
    if (!bg || textureIndex >= bg->textures.size())
        return false;
    roomBackgroundTexture& image = bg->textures[textureIndex];
    // Returns false both past the last image and for an image already present or pending; the loop
    // in Begin stops on either.
    if (image.texture || image.loader)
        return false;
    m_criticalSection.Enter();
    StreamPreload(image, image.name);
    m_criticalSection.Leave();
    return true;
}

void LevelGeneration::ReleaseBackgroundTexture(unsigned long roomHash, unsigned long backgroundIndex)
{
    roomBackgroundInfo* bg = FindBackground(roomHash, backgroundIndex);
    if (!bg)
        return;
    for (roomBackgroundTexture& image : bg->textures)
    {
        // Every image of the background loses one user, and each that falls below 1 is dropped,
        // whether or not its room is still needed.
        if (--image.useCount >= 1)
            continue;
        m_criticalSection.Enter();
        image.useCount = 0;
        StreamDrop(image);
        m_criticalSection.Leave();
    }
}

void LevelGeneration::ReleaseRoomImages(roomInfo& room)
{
    for (ChunkInfo& chunk : room.chunkList)
    {
        for (roomTextureInfo& strip : chunk.textures)
        {
            // Drops every strip and background image at once, ignoring use counts and without the
            // critical section.
            strip.useCount = 0;
            StreamDrop(strip);
        }
    }
    for (u32 i = 0; i < room.backgroundCount && i < 4; ++i)
    {
        for (roomBackgroundTexture& image : room.backgrounds[i].textures)
        {
            image.useCount = 0;
            StreamDrop(image);
        }
    }
}

// The display lock is used only when game_work.dualCore is false. Constructing any job clears the
// single shared finished flag.
PreLoadTexturesJob::PreLoadTexturesJob() : backgroundCount(0), roomHash(0), useDisplayLock(!game_work.dualCore)
{
    s_preloadFinished = false;
}

void PreLoadTexturesJob::StartThread()
{
    if (useDisplayLock)
        Ombrel::DisplayManager::GetInstance().EnterCriticalSection();
}

void PreLoadTexturesJob::EndThread()
{
    if (useDisplayLock)
        Ombrel::DisplayManager::GetInstance().LeaveCriticalSection();
    // OSSleep(0) yields, so another thread can take the display between images.
    OSSleep(0);
}

bool PreLoadTexturesJob::IsFinished()
{
    // Reports the shared flag, so it reflects the most recently constructed job, not this one
    // alone.
    return s_preloadFinished;
}

// Loads a room's strips and then its backgrounds, one image at a time, dropping and retaking the
// display lock between images; the finished flag is set before the last release.
void PreLoadTexturesJob::Begin()
{
    StartThread();
    for (int i = 0; i < LevelGeneration::GetChunkCount(roomHash); ++i)
    {
        for (int j = 0; j < LevelGeneration::GetTextureCount(roomHash, i); ++j)
        {
            LevelGeneration::PreLoadTexture(roomHash, i, j);
            EndThread();
            StartThread();
        }
    }
    for (int i = 0; i < backgroundCount; ++i)
    {
        for (unsigned long j = 0; LevelGeneration::PreLoadBackgroundTexture(roomHash, static_cast<unsigned long>(i), j);
             ++j)
        {
            EndThread();
            StartThread();
        }
    }
    s_preloadFinished = true;
    EndThread();
}
