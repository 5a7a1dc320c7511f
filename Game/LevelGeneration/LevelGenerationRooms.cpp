// Laying the laboratory room by room and chunk by chunk ahead of the screen, the sector
// colours and the in-run song.

#include <cstdio>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelChunk.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/Player.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Threading/WorkGroup.h"

namespace
{
    // Feeds the level ahead of the screen. Each frame GenerateLevel advances the sector colour
    // cycle, then lays chunks until the level's last chunk covers the right side of the screen.
    // Rooms are drawn by weight through GetNewChunk, avoiding the previous room's type. Each new
    // room first lays the old room's outgoing transition and its own incoming one, then ordinary
    // chunks drawn by weight until its counted width passes chunkMaxSize. The next room's images
    // start preloading as soon as a room begins, and the music switch is armed for when the player
    // nears it. Reset, SaveState and LoadState set up or restore the room state the loop depends
    // on.
    const Colour SECTOR_COLOURS[19] = {
        Colour(255, 255, 255, 255), Colour(252, 228, 23, 255), Colour(48, 154, 255, 255), Colour(33, 255, 248, 255),
        Colour(38, 255, 146, 255),  Colour(22, 255, 4, 255),   Colour(255, 167, 29, 255), Colour(255, 64, 64, 255),
        Colour(255, 73, 254, 255),  Colour(174, 20, 255, 255), Colour(255, 0, 0, 255),    Colour(255, 180, 0, 255),
        Colour(209, 255, 0, 255),   Colour(0, 255, 52, 255),   Colour(5, 255, 233, 255),  Colour(0, 114, 252, 255),
        Colour(123, 35, 255, 255),  Colour(255, 0, 223, 255),  Colour(255, 0, 0, 255)};

    const float SECTOR_STEP_SECONDS = 0.13333334f;
}

Colour LevelGeneration::GetSectorColour(u8 sector)
{
    // Sectors 0 to 9 index the table directly; anything higher falls back to entry 0.
    return sector <= 9 ? SECTOR_COLOURS[sector] : SECTOR_COLOURS[0];
}

Colour LevelGeneration::GetSectorLerpColour(u32 sector)
{
    if (sector <= 9)
        return SECTOR_COLOURS[sector];
    // Entries 10 to 18 form the cycling band. The factor falls from 1 to 0 over each step: a timer
    // of 0.0667 gives progress 0.5 and factor 0.5.
    const float progress = timer / SECTOR_STEP_SECONDS;
    const float f = progress < 1.0f ? 1.0f - progress : 0.0f;
    return Colour::Lerp(SECTOR_COLOURS[10 + sectorColourInc], SECTOR_COLOURS[11 + sectorColourInc], f);
}

Colour LevelGeneration::GetSectorLerpColour(u32 sector, u32 index, float factor)
{
    // Sector 10 also goes through the cycle-driven overload, so only sectors above 10 use the
    // caller's index and factor.
    if (sector <= 10)
        return GetSectorLerpColour(sector);
    // The caller keeps the step within the rainbow's eight.
    return Colour::Lerp(SECTOR_COLOURS[10 + index], SECTOR_COLOURS[11 + index], factor);
}

void LevelGeneration::AdvanceSectorColourCycle()
{
    const float modifier = game_work.pLevel ? game_work.pLevel->VelocityModifier() : 1.0f;
    // Time is scaled by the level's velocity modifier, so the colours cycle faster when the level
    // runs faster; at modifier 1, eight steps take about 1.07 s.
    timer += game_work.frameTime * modifier;
    if (timer >= SECTOR_STEP_SECONDS)
    {
        timer = 0.0f;
        // Modulo 8 keeps 11 + sectorColourInc at most 18, the table's last index.
        sectorColourInc = static_cast<u8>((sectorColourInc + 1) % 8);
    }
}

void LevelGeneration::PlayCurrentSong(float fadeTime)
{
    static u32 gameMusicHash = 0, djgameMusicHash = 0, titleMusicHash = 0;
    if (gameMusicHash == 0)
    {
        gameMusicHash = StringHash("Music_Level");
        djgameMusicHash = StringHash("Music_Dubstep");
        titleMusicHash = StringHash("menu_amb_lp");
    }
    const bool dj = game_work.pGame && game_work.pGame->IsUsingDJHeadphones();
    const char* wanted = dj ? "Music_Dubstep" : "Music_Level";
    const u32 wantedHash = dj ? djgameMusicHash : gameMusicHash;
    Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
    const u32 playing = sounds->GetCurrentSong();
    if (playing != wantedHash)
    {
        // Starting from silence or the title loop, or with no fade asked for, the song starts at
        // once; otherwise the running track crossfades over fadeTime.
        if (fadeTime == 0.0f || playing == titleMusicHash || playing == 0)
            sounds->SongPlay(wanted);
        else
            sounds->SongSwitchCrossFade(wanted, fadeTime);
    }
    // Cleared even when the right song is already playing, so the trigger armed in GenerateLevel
    // fires once per room.
    startSongChange = 0.0f;
}

roomInfo* LevelGeneration::GetNewChunk()
{
    float sum = 0.0f;
    for (const roomInfo& room : chunks)
        if (room.type != previousChunkType)
            sum += room.probability;
    // The float sum is truncated: weights 2.5 and 1.2 give divisor 3, so d only takes 0, 1 or 2.
    const u32 divisor = static_cast<u32>(sum);
    // Weights below 1 in all leave nothing to draw from: the first room, without a draw.
    if (divisor == 0)
        return chunks.empty() ? nullptr : &chunks.front();
    const float d = static_cast<float>(static_cast<u32>(MathHelper::mt.genrand_int31()) % divisor);
    float t = 0.0f;
    for (roomInfo& room : chunks)
    {
        if (room.type == previousChunkType)
            continue;
        if (t <= d && d <= t + room.probability)
            return &room;
        t += room.probability;
    }
    return &chunks.front();
}

// Lays the strips of one chunk from the base point; returns the width laid.
float LevelGeneration::LayChunk(Game&, roomInfo& room, int chunkIndex, _Vector2<float> base, u8 layer,
                                bool transitionOut, bool ordinary)
{
    Level* level = game_work.pLevel;
    ChunkInfo& chunk = room.chunkList[static_cast<size_t>(chunkIndex)];
    float a = 0.0f;
    // Strips lie end to end from base.x, each centred on its own span. Widths 256 and 128 from x
    // 1000 give centres 1128 and 1320 and a return of 384.
    for (size_t i = 0; i < chunk.textures.size(); ++i)
    {
        const roomTextureInfo& strip = chunk.textures[i];
        LevelChunk* laid = level->CreateChunk(room.nameHash, chunkIndex, static_cast<int>(i), layer);
        if (!laid)
            continue;
        const float w = static_cast<float>(strip.width);
        _Vector2<float> position(base.x + a + w / 2.0f, base.y + strip.yOffset);
        laid->SetPosition(position);
        laid->SetScale(w);
        if (!transitionOut)
            laid->SetLevelScale(w);
        // Only ordinary chunks take the strip's alpha flag and count toward the room's width
        // limit.
        if (ordinary)
        {
            laid->SetHasAlpha(strip.hasAlpha);
            currentChunkWidth += static_cast<u32>(w);
        }
        a += w;
        level->AddChunk(laid);
    }
    return a;
}

void LevelGeneration::GenerateLevel(Game& game)
{
    Level* level = game_work.pLevel;
    if (!level || chunks.empty())
        return;
    AdvanceSectorColourCycle();
    Player* player = game_work.pPlayer;
    // startSongChange is armed at each room switch and cleared by PlayCurrentSong, so the song
    // changes once, with a 3 s crossfade, as the player nears the new room.
    if (player && startSongChange != 0.0f && level->GetOffset().x + startSongChange <= player->GetPosition().x + 384.0f)
        PlayCurrentSong(3.0f);

    _Vector2<float>& cursor = level->GenerationCursor();
    while (!level->GetLastChunk() || !level->GetLastChunk()->IsCoveringRHSOfScreen())
    {
        bool roomStart = lastChunk == nullptr;
        if (!currentChunk)
        {
            currentChunkWidth = 0;
            lastType = 0;
            // Once a room has ended, lastChunk is set, so the new room opens with transitions.
            // With no previous room it sets its backgrounds here and goes straight to ordinary
            // chunks.
            roomStart = lastChunk != nullptr;
            currentChunk = nextChunk;
            if (!currentChunk)
                return;
            previousChunkType = currentChunk->type;
            // The next room is drawn now so its images can stream in while this one is laid.
            // ClearUnusedTextures runs after the draw, so the new next room's images are kept and
            // the finished room's are freed.
            nextChunk = GetNewChunk();
            ClearUnusedTextures();
            if (nextChunk)
            {
                Ombrel::SmartPtr<PreLoadTexturesJob> job(new PreLoadTexturesJob());
                job->roomHash = nextChunk->nameHash;
                job->backgroundCount = static_cast<s32>(nextChunk->backgroundCount);
                Ombrel::WorkGroup::GetInstance().QueueJob(job.Cast<Ombrel::Job>());
            }
            startSongChange = cursor.x + game_work.screenSize.x;
            if (!roomStart)
            {
                level->TransitionOffBackgrounds();
                for (u32 i = 0; i < currentChunk->backgroundCount && i < 4; ++i)
                    level->SetBackground(i, &currentChunk->backgrounds[i], currentChunk->nameHash);
            }
        }
        roomInfo& room = *currentChunk;
        if (roomStart)
        {
            // The sector counts up on rooms of type 0. This normally happens before the outgoing
            // transition, and after it when the previous room defers the change.
            if (room.type == 0 && lastChunk && !lastChunk->deferSectorChange)
                ++sectorIdx;
            float a = 0.0f;
            if (lastChunk)
            {
                for (size_t i = 0; i < lastChunk->chunkList.size(); ++i)
                {
                    if (!lastChunk->chunkList[i].transitionOut)
                        continue;
                    a = LayChunk(game, *lastChunk, static_cast<int>(i), cursor, 4, true, false);
                    if (a > 0.0f)
                    {
                        AddChunkObjects(game, &lastChunk->chunkList[i]);
                        // The transition's width counts double toward the new room's limit.
                        currentChunkWidth += static_cast<u32>(a * 2.0f);
                    }
                    break;
                }
                // The next piece overlaps the transition by 64, then moves on by 63: an outgoing
                // width of 256 from x 1000 leaves the cursor at 1255.
                cursor.x += a - 64.0f;
                level->TransitionOffBackgrounds();
            }
            // On the first room, lastChunk becomes the room itself, so the deferred check below
            // reads this room's own flag.
            if (!lastChunk)
                lastChunk = currentChunk;
            for (u32 i = 0; i < room.backgroundCount && i < 4; ++i)
                level->SetBackground(i, &room.backgrounds[i], room.nameHash);
            cursor.x += 63.0f;
            if (room.type == 0 && lastChunk && lastChunk->deferSectorChange)
                ++sectorIdx;
            for (size_t i = 0; i < room.chunkList.size(); ++i)
            {
                if (!room.chunkList[i].transitionIn)
                    continue;
                // The incoming transition starts 128 back: with the cursor at 1255 and a width of
                // 512, it spans from 1127 and leaves the cursor at 1639.
                const float laid = LayChunk(game, room, static_cast<int>(i), cursor - _Vector2<float>(128.0f, 0.0f),
                                            3, false, false);
                cursor.x -= 128.0f;
                if (laid > 0.0f)
                {
                    AddChunkObjects(game, &room.chunkList[i]);
                    cursor.x += laid;
                }
                break;
            }
            continue;
        }

        // One ordinary chunk, drawn by weight among those that do not repeat the last type.
        u32 sum = 0;
        for (const ChunkInfo& c : room.chunkList)
            if (!c.transitionIn && !c.transitionOut && !(lastType != 0 && c.type == lastType))
                sum += static_cast<u32>(c.probability);
        const u32 p = sum != 0 ? static_cast<u32>(MathHelper::mt.genrand_int31()) % sum : 0;
        int chosen = -1;
        u32 t = 0;
        for (size_t i = 0; i < room.chunkList.size(); ++i)
        {
            const ChunkInfo& c = room.chunkList[i];
            if (c.transitionIn || c.transitionOut || (lastType != 0 && c.type == lastType))
                continue;
            if (t <= p && p <= t + static_cast<u32>(c.probability))
            {
                chosen = static_cast<int>(i);
                break;
            }
            t += static_cast<u32>(c.probability);
        }
        if (chosen < 0)
        {
            // A room with nothing to offer would be laid for ever: it ends here, and the
            // next frame goes on (rooms that lay nothing must not loop either).
            std::printf("level: room %08x offers no ordinary chunk; it ends\n", room.nameHash);
            lastChunk = currentChunk;
            currentChunk = nullptr;
            lastType = 0;
            return;
        }
        ChunkInfo& chunk = room.chunkList[static_cast<size_t>(chosen)];
        const float a = LayChunk(game, room, chosen, cursor, 3, false, true);
        if (a <= 0.0f)
            return;
        AddChunkObjects(game, &chunk);
        cursor.x += a;
        lastType = chunk.type;
        if (currentChunkWidth > room.chunkMaxSize)
        {
            lastChunk = currentChunk;
            currentChunk = nullptr;
            lastType = 0;
        }
    }
}

void LevelGeneration::Reset()
{
    LevelPacingSystem::GetInstance()->Reset();
    currentChunkWidth = 0;
    lastType = 0;
    sectorIdx = 1;
    if (chunks.empty())
    {
        currentChunk = nextChunk = lastChunk = nullptr;
        return;
    }
    // A run always opens in the first listed room, and lastChunk stays null so there is no
    // outgoing transition.
    currentChunk = &chunks.front();
    previousChunkType = currentChunk->type;
    nextChunk = GetNewChunk();
    // Images of every room except these two are dropped outright, ignoring use counts.
    for (roomInfo& room : chunks)
        if (&room != currentChunk && &room != nextChunk)
            ReleaseRoomImages(room);
    lastChunk = nullptr;
    if (nextChunk)
    {
        Ombrel::SmartPtr<PreLoadTexturesJob> job(new PreLoadTexturesJob());
        job->roomHash = nextChunk->nameHash;
        job->backgroundCount = static_cast<s32>(nextChunk->backgroundCount);
        // Begin runs the preload here on the calling thread, without the display lock, before the
        // run starts.
        job->useDisplayLock = false;
        job->Begin();
    }
}

bool LevelGeneration::SaveState(Ombrel::File* file)
{
    if (!file)
        return false;
    // The layout is hash, width, lastType, sectorIdx and previousChunkType, then the pacing state;
    // LoadState reads in the same order.
    const u32 hash = currentChunk ? currentChunk->nameHash : 0;
    if (!file->Write(&hash, 4) || !file->Write(&currentChunkWidth, 4) || !file->Write(&lastType, 1) ||
        !file->Write(&sectorIdx, 1) || !file->Write(&previousChunkType, 4))
        return false;
    return LevelPacingSystem::GetInstance()->SaveState(file);
}

bool LevelGeneration::LoadState(Ombrel::File* file, Game& game)
{
    if (!file)
        return false;
    u32 hash = 0;
    if (!file->Read(&hash, 4))
        return false;
    for (roomInfo& room : chunks)
    {
        if (room.nameHash == hash)
        {
            currentChunk = &room;
            break;
        }
    }
    if (!file->Read(&currentChunkWidth, 4) || !file->Read(&lastType, 1) || !file->Read(&sectorIdx, 1) ||
        !file->Read(&previousChunkType, 4))
        return false;
    // The next room is not saved, so a fresh one is drawn; lastChunk is not restored either.
    nextChunk = GetNewChunk();
    return LevelPacingSystem::GetInstance()->LoadState(file, game);
}
