// Furnishing the chunks just laid: the room's objects in their rhythm, the chunk's objects
// each by its chance, the random placements by weight, and now and then a scientist or a
// tumbleweed; every object is created by its definition's name.

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/ObjLight.h"
#include "Game/Actors/ParalaxObject.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Source/File/StringHash.h"

// Turns a freshly laid chunk into actors. SpawnObject looks a definition's name hash up in five
// tables and creates one actor for each table that holds it. AddChunkObjects decides which names
// spawn at the chunk's middle. Room objects follow a spawn/skip counter stored in the room, so
// their rhythm carries on from chunk to chunk. Chunk objects and weighted random placements each
// pass a chance test first. Every candidate also passes a gate on the no-scientists perk and the
// lost-dog counter, and the closing worker and tumbleweed draws depend on that perk too.
const u32 LevelGeneration::SECTOR_NUMBER_HASH = StringHash("SECTOR_NUMBERS");
const u32 LevelGeneration::ROOM1_SECTOR_NUMBER_HASH = StringHash("ROOM1_SECTOR_NUMBERS");

namespace
{
    // A ghostModeVisible of 1 passes only with the no-scientists perk on, 2 only with it off, 0
    // always, and any other value never. The lost-dog flags then need the counter at 1 to 2 (new)
    // or 3 to 4 (old). An entry with both flags set can never pass, since no counter value lies in
    // both ranges.
    bool ObjectsGatePasses(u8 ghostModeVisible, bool newLostDog, bool oldLostDog, bool noScientists)
    {
        if (ghostModeVisible == 1 ? !noScientists : ghostModeVisible == 2 ? noScientists : ghostModeVisible != 0)
            return false;
        const u8 runs = game_work.lostDogCounter;
        if (newLostDog && !(runs > 0 && runs <= 2))
            return false;
        return !oldLostDog || (runs > 2 && runs <= 4);
    }

    // Two draws are always taken; the first does not decide.
    bool ObjectsChance(float percent)
    {
        // Dropping the unused draw would change how many draws each test consumes, and so every
        // later value RandomProbability returns.
        MathHelper::RandomProbability();
        return static_cast<float>(MathHelper::RandomProbability()) <= percent;
    }

    bool ObjectsNoScientists()
    {
        return PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS);
    }

    Actor* ObjectsCreate(long type)
    {
        return ActorManager::Instance()->Create(type);
    }

    // A plain object takes its position after Init.
    void ObjectsSpawnDefinition(long type, const objectInfo& def, u8 priority, s32 sector, _Vector2<float> position)
    {
        Actor* actor = ObjectsCreate(type);
        if (!actor)
            return;
        // The template carries the layer in value, the sector in value2 (-1 for the level-wide
        // tables) and the definition by address, so that pointer is valid only while the table
        // entry exists.
        ActorTemplate t;
        t.value = priority;
        t.value2 = sector;
        t.pointer = const_cast<objectInfo*>(&def);
        actor->Init(&t);
        actor->SetPosition(position);
    }

    // A light takes its position before Init.
    void ObjectsSpawnLight(const lightInfo& def, u32 nameHash, u8 priority, s32 sector, _Vector2<float> position)
    {
        Actor* actor = ObjectsCreate(9);
        if (!actor)
            return;
        ObjLightTemplate t;
        t.definition = &def;
        t.layer = priority;
        t.sectorIndex = sector;
        t.definitionHash = nameHash;
        actor->SetPosition(position);
        actor->Init(&t);
    }
}

void LevelGeneration::SpawnObject(u32 nameHash, _Vector2<float> position, u8 priority, float paralaxSpeed,
                                  _Vector2<float> velocity)
{
    // Each table is searched on its own: a name present in several tables spawns one actor from
    // each, in the order below.
    auto object = levelObjects.find(nameHash);
    if (object != levelObjects.end())
        ObjectsSpawnDefinition(object->second.life > 0 ? 7 : 8, object->second, priority, -1, position);

    auto light = levelLights.find(nameHash);
    if (light != levelLights.end())
        ObjectsSpawnLight(light->second, nameHash, priority, -1, position);

    auto paralax = levelParalaxObjects.find(nameHash);
    if (paralax != levelParalaxObjects.end())
    {
        // Parallax objects live in screen coordinates; the later tables take the shifted place.
        position.x += game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
        if (Actor* actor = ObjectsCreate(18))
        {
            ParalaxObjectTemplate t;
            t.sprite = &paralax->second;
            t.priority = priority;
            t.paralaxSpeed = paralaxSpeed;
            t.velocity = velocity;
            actor->SetPosition(position);
            actor->Init(&t);
        }
    }

    auto sectorObject = sectorLevelObjects.find(nameHash);
    if (sectorObject != sectorLevelObjects.end())
    {
        // The two sector-number definitions always become type 10, whatever their life, and
        // receive sectorIdx as it stands when they spawn.
        const long type = nameHash == SECTOR_NUMBER_HASH || nameHash == ROOM1_SECTOR_NUMBER_HASH ? 10
                          : sectorObject->second.life > 0                                         ? 7
                                                                                                  : 8;
        ObjectsSpawnDefinition(type, sectorObject->second, priority, sectorIdx, position);
    }

    auto sectorLight = sectorLevelLights.find(nameHash);
    if (sectorLight != sectorLevelLights.end())
        ObjectsSpawnLight(sectorLight->second, nameHash, priority, sectorIdx, position);
}

void LevelGeneration::AddChunkObjects(Game&, ChunkInfo* chunk)
{
    if (!chunk || !game_work.pLevel)
        return;
    // Read once, so every gate in this call sees the same perk state.
    const bool noScientists = ObjectsNoScientists();
    // The middle of the chunk: the cursor has not moved past its strips yet.
    const _Vector2<float> p =
        game_work.pLevel->GenerationCursor() + _Vector2<float>(static_cast<float>(chunk->width) / 2.0f, 0.0f);

    // The room's rhythm goes on where it stopped: the counters live as long as the rooms.
    if (!chunk->transitionOut && currentChunk)
    {
        for (roomObjectInfo& o : currentChunk->objects)
        {
            // An object that fails the gate does not advance its counter, so its rhythm pauses
            // instead of skipping chunks.
            if (!ObjectsGatePasses(o.ghostModeVisible, o.newLostDog, o.oldLostDog, noScientists))
                continue;
            // With frequencySpawn 2 and frequencyNotSpawn 3, the counter runs 0 to 4 and spawns at
            // 0 and 1: two chunks in every five.
            if (o.spawnCounter < o.frequencySpawn)
                SpawnObject(o.nameHash, p + o.offset, o.priority, o.paralaxSpeed, o.velocity);
            o.spawnCounter = static_cast<u8>(o.spawnCounter + 1);
            if (o.spawnCounter >= o.frequencySpawn + o.frequencyNotSpawn)
                o.spawnCounter = 0;
        }
    }

    for (const roomObjectInfo& o : chunk->objects)
        if (ObjectsGatePasses(o.ghostModeVisible, o.newLostDog, o.oldLostDog, noScientists) &&
            ObjectsChance(o.probability))
            SpawnObject(o.nameHash, p + o.offset, o.priority, o.paralaxSpeed, o.velocity);

    for (const randomObjInfo& r : chunk->randomObjects)
    {
        if (!ObjectsGatePasses(r.ghostModeVisible, r.newLostDog, r.oldLostDog, noScientists) ||
            !ObjectsChance(r.probability))
            continue;
        long total = 0;
        for (const randomObjObj& candidate : r.objects)
            total += candidate.probability;
        // Weights of 0 in all leave nothing to draw from: the placement stays empty.
        if (total <= 0)
            continue;
        // k lies in 0..total-1. Candidate ranges include both ends, so a k that falls on a
        // boundary goes to the earlier candidate.
        const long k = MathHelper::mt.genrand_int31() % total;
        long t = 0;
        for (const randomObjObj& candidate : r.objects)
        {
            if (t <= k && k <= t + candidate.probability)
            {
                SpawnObject(candidate.nameHash, p + r.offset, r.priority, 0.0f, _Vector2<float>(0.0f, 0.0f));
                break;
            }
            t += candidate.probability;
        }
    }

    // Any type 4 actor blocks the worker. The chance is drawn first, so it uses up random draws
    // even when that actor or the perk then blocks the spawn.
    const Actor* laser = ActorManager::Instance()->GetActor(4, 0, nullptr);
    if (ObjectsChance(Settings::SPAWN_WORKER) && !laser && !ObjectsNoScientists())
    {
        if (Actor* worker = ObjectsCreate(12))
        {
            worker->SetPosition(p);
            worker->Init(nullptr);
        }
    }

    // The chance is drawn only while the perk is on, so the perk changes how many draws each chunk
    // consumes.
    if (ObjectsNoScientists() && ObjectsChance(Settings::TUMBLE_WEED_PROBABILITY))
    {
        if (Actor* weed = ObjectsCreate(29))
        {
            weed->SetPosition(p);
            weed->Init(nullptr);
        }
    }
}
