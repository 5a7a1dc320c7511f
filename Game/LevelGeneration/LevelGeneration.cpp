// Reading the generation file and the room files into the generator's records.

#include "Game/LevelGeneration/LevelGeneration.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

std::list<roomInfo> LevelGeneration::chunks;
std::list<objectTextureInfo> LevelGeneration::objectTextures;
std::map<u32, objectInfo> LevelGeneration::levelObjects;
std::map<u32, objectInfo> LevelGeneration::sectorLevelObjects;
std::map<u32, lightInfo> LevelGeneration::levelLights;
std::map<u32, lightInfo> LevelGeneration::sectorLevelLights;
std::map<u32, objectSpriteInfo> LevelGeneration::levelParalaxObjects;
std::list<objectSpriteInfo> LevelGeneration::objectSprites;
roomInfo* LevelGeneration::currentChunk = nullptr;
roomInfo* LevelGeneration::nextChunk = nullptr;
roomInfo* LevelGeneration::lastChunk = nullptr;
s32 LevelGeneration::previousChunkType = -1;
u32 LevelGeneration::currentChunkWidth = 0;
u8 LevelGeneration::lastType = 0;
u8 LevelGeneration::sectorIdx = 1;
u8 LevelGeneration::sectorColourInc = 0;
float LevelGeneration::timer = 0.0f;
float LevelGeneration::startSongChange = 0.0f;
Ombrel::CriticalSection LevelGeneration::m_criticalSection;

namespace
{
    const int GEN_PATH_LENGTH = 256;

    // Null text never matches, so an absent attribute reads as not equal to any name.
    bool GenIs(const char* text, const char* name) { return text && std::strcmp(text, name) == 0; }

    // An absent attribute gives the fallback `absent`; present text goes through atoi, so
    // non-numeric text gives 0.
    int GenInt(TiXmlElement* e, const char* name, int absent = 0)
    {
        const char* text = e->Attribute(name);
        return text ? std::atoi(text) : absent;
    }

    float GenReal(TiXmlElement* e, const char* name)
    {
        const char* text = e->Attribute(name);
        return text ? static_cast<float>(std::atof(text)) : 0.0f;
    }

    u32 GenHash(TiXmlElement* e, const char* name)
    {
        const char* text = e->Attribute(name);
        return text ? StringHash(text) : 0;
    }

    // Only "true" or "TRUE" give true; any other spelling, or an absent attribute, gives false.
    bool GenFlag(TiXmlElement* e, const char* name)
    {
        const char* text = e->Attribute(name);
        return GenIs(text, "true") || GenIs(text, "TRUE");
    }

    // Unlike GenFlag, only lowercase "true" counts.
    bool GenStrictFlag(TiXmlElement* e, const char* name) { return GenIs(e->Attribute(name), "true"); }

    // Absent gives 0, "true" gives 1, and any other text gives 2. These are the three cases that
    // roomObjectInfo::ghostModeVisible describes.
    u8 GenGhostFlag(TiXmlElement* e)
    {
        const char* text = e->Attribute("ghostModeVisible");
        if (!text)
            return 0;
        return GenIs(text, "true") ? 1 : 2;
    }

    // Absent gives 0. Any value above 1 is capped at 2, so "1" gives 1 and "5" gives 2.
    u8 GenPriority(TiXmlElement* e)
    {
        const char* text = e->Attribute("priority");
        if (!text)
            return 0;
        int value = std::atoi(text);
        return value > 1 ? 2 : static_cast<u8>(value);
    }

    // Tokens split at blanks and commas; a missing token leaves its coordinate alone.
    void GenPair(const char* text, _Vector2<float>& out)
    {
        // The text is copied into a 256-byte buffer, since strtok_r writes into what it splits.
        // Longer text is cut at that size. For example, "10, 20" sets x to 10 and y to 20, while
        // "5" sets only x.
        char buffer[GEN_PATH_LENGTH];
        std::snprintf(buffer, sizeof buffer, "%s", text);
        char* save = nullptr;
        char* token = strtok_r(buffer, " ,", &save);
        if (token)
        {
            out.x = static_cast<float>(std::atof(token));
            token = strtok_r(nullptr, " ,", &save);
            if (token)
                out.y = static_cast<float>(std::atof(token));
        }
    }

    // `names` is a null-ended list. The check stops at the first missing attribute, prints it, and
    // returns false. The caller then drops the whole element.
    bool GenRequire(TiXmlElement* e, const char* const* names)
    {
        for (; *names; ++names)
        {
            if (!e->Attribute(*names))
            {
                std::printf("level: a \"%s\" element without \"%s\" is left out\n", e->Value(), *names);
                return false;
            }
        }
        return true;
    }

    // The drawable named by the text: a sprite file when ".xml" stands anywhere in it,
    // else an image; its hash is that of the path built.
    void GenLoadDrawable(const char* text, objectTextureInfo& info, float& height)
    {
        // Height stays 0 for a sprite file or an image that fails to load. GenReadPart's default
        // collision box is then flat.
        char path[GEN_PATH_LENGTH];
        height = 0.0f;
        if (std::strstr(text, ".xml"))
        {
            // "fire.xml" loads "textures/fire.xml" as a sprite file; "rock" loads the image
            // "textures/rock.tex".
            std::snprintf(path, sizeof path, "textures/%s", text);
            // The sprite file is heap-allocated here. GenOfferPart deletes it if the tree already
            // holds that path, and UnloadContent deletes the one the tree keeps.
            info.spriteFile = new SpriteFile();
            info.spriteFile->Init(path, 0);
        }
        else
        {
            std::snprintf(path, sizeof path, "textures/%s.tex", text);
            info.texture = Ombrel::Simple2DSystem::LoadImage(path);
            if (info.texture)
                height = static_cast<float>(info.texture->GetHeight());
        }
        // The hash is taken of the full built path, not the attribute. Two definitions naming the
        // same drawable therefore share a hash and an entry in objectTextures.
        info.textureHash = StringHash(path);
    }

    // The attribute names of one part of a definition.
    struct GenPartNames
    {
        const char* drawable;
        const char* idle;
        const char* destroy;
        const char* width;
        // When false, the destroy-frame and "Life" attributes become optional and read as 0 when
        // absent.
        bool destroyAndLifeRequired;
    };

    bool GenReadPart(TiXmlElement* e, const GenPartNames& names, objectInfo& part)
    {
        // When destroyAndLifeRequired is false, the first null ends the list early. Only the
        // drawable, idle count and width are then checked.
        const char* required[] = {names.drawable, names.idle, names.width,
                                  names.destroyAndLifeRequired ? names.destroy : nullptr,
                                  names.destroyAndLifeRequired ? "Life" : nullptr, nullptr};
        if (!GenRequire(e, required))
            return false;
        float height = 0.0f;
        GenLoadDrawable(e->Attribute(names.drawable), part.textureInfo, height);
        part.idleFrameCount = static_cast<u8>(GenInt(e, names.idle));
        part.destroyFrameCount = static_cast<u8>(GenInt(e, names.destroy));
        part.life = static_cast<u8>(GenInt(e, "Life"));
        part.width = GenInt(e, names.width);
        part.hitFX = GenHash(e, "hitFX");
        part.deathFX = GenHash(e, "deathFX");
        part.constFX = GenHash(e, "constFX");
        // frameTime defaults to 4 when the attribute is absent.
        part.frameTime = static_cast<u8>(GenInt(e, "frameTime", 4));
        part.xFlip = GenFlag(e, "xFlip");
        part.yFlip = GenFlag(e, "yFlip");
        // The default collision box is centred on the object. For example, width 40 with a
        // 60-texel-high image gives bottomLeftCol (-20, -30) and topRightCol (20, 30).
        const float halfWidth = static_cast<float>(part.width) / 2.0f;
        part.bottomLeftCol = _Vector2<float>(0.0f, 0.0f);
        part.topRightCol = _Vector2<float>(0.0f, 0.0f);
        // A given corner starts from (0, 0). A corner string with only one token therefore leaves
        // its y at 0.
        if (const char* text = e->Attribute("bottomLeftCol"))
            GenPair(text, part.bottomLeftCol);
        else
            part.bottomLeftCol = _Vector2<float>(-halfWidth, -height / 2.0f);
        if (const char* text = e->Attribute("topRightCol"))
            GenPair(text, part.topRightCol);
        else
            part.topRightCol = _Vector2<float>(halfWidth, height / 2.0f);
        return true;
    }

    void GenOfferPart(objectInfo& part)
    {
        // The tree takes a copy, and it keeps only the first entry for each hash.
        LevelGeneration::AddObjectTextureToTree(part.textureInfo);
        // A sprite of a path the tree already holds is not kept twice: the part shares the
        // tree's one.
        if (part.textureInfo.spriteFile)
        {
            for (objectTextureInfo& held : LevelGeneration::objectTextures)
            {
                // For the first offer of a path, the tree's copy holds this very pointer, so no
                // match is found and the part keeps its sprite. A later part with the same path
                // finds the earlier pointer, frees its own and shares that one.
                if (held.textureHash == part.textureInfo.textureHash && held.spriteFile != part.textureInfo.spriteFile)
                {
                    part.textureInfo.spriteFile->Destroy();
                    delete part.textureInfo.spriteFile;
                    part.textureInfo.spriteFile = held.spriteFile;
                    break;
                }
            }
        }
    }

    // Ordinary objects must give destroy frames and Life.
    const GenPartNames GEN_OBJECT_PART = {"texture", "IdleFrameCount", "DestroyFrameCount", "width", true};
    // Sector objects may leave out destroy frames and Life.
    const GenPartNames GEN_SECTOR_OBJECT_PART = {"texture", "IdleFrameCount", "DestroyFrameCount", "width", false};
    // A light's first part is read from "tex1" and needs the same attributes as an ordinary
    // object.
    const GenPartNames GEN_LIGHT_PART = {"tex1", "IdleFrameCount", "DestroyFrameCount", "width", true};

    bool GenPerformanceAllows(TiXmlElement* e)
    {
        // An absent limit reads as 0 and so always passes. Without a game the level is taken as 2,
        // so a limit of 3 leaves the element out.
        const int limit = GenInt(e, "limitPerformance");
        const int level = game_work.pGame ? game_work.pGame->GetDevicePerformanceLevel() : 2;
        return level >= limit;
    }

    void GenReadObject(TiXmlElement* e, std::map<u32, objectInfo>& into, const GenPartNames& names)
    {
        const char* required[] = {"name", nullptr};
        if (!GenRequire(e, required))
            return;
        objectInfo part;
        if (!GenReadPart(e, names, part))
            return;
        GenOfferPart(part);
        // std::map::insert keeps the first definition of a name. A later duplicate is still loaded
        // and offered to the texture tree, but its entry is not stored.
        into.insert(std::make_pair(GenHash(e, "name"), part));
    }

    void GenReadLight(TiXmlElement* e, std::map<u32, lightInfo>& into, bool secondRequired)
    {
        const char* required[] = {"name", nullptr};
        if (!GenRequire(e, required))
            return;
        // Only sector lights, called with secondRequired false, may be one-part lights, and only
        // when "tex2" is absent.
        if (!secondRequired && !e->Attribute("tex2"))
        {
            lightInfo light;
            if (!GenReadPart(e, GEN_LIGHT_PART, light.tex1))
                return;
            GenOfferPart(light.tex1);
            into.insert(std::make_pair(GenHash(e, "name"), light));
            return;
        }
        // A two-part light must give all five second-part attributes. If any is missing, the light
        // is dropped before its first part is loaded.
        const char* second[] = {"tex2", "IdleFrameCount2", "DestroyFrameCount2", "width2", "tex2offset", nullptr};
        if (!GenRequire(e, second))
            return;
        lightInfo light;
        if (!GenReadPart(e, GEN_LIGHT_PART, light.tex1))
            return;
        float height = 0.0f;
        objectInfo& tex2 = light.tex2;
        GenLoadDrawable(e->Attribute("tex2"), tex2.textureInfo, height);
        tex2.idleFrameCount = static_cast<u8>(GenInt(e, "IdleFrameCount2"));
        tex2.destroyFrameCount = static_cast<u8>(GenInt(e, "DestroyFrameCount2"));
        tex2.width = GenInt(e, "width2");
        // The second part shares the element's single "Life" value with the first.
        tex2.life = static_cast<u8>(GenInt(e, "Life"));
        // Collision corners, effects, frame time and flips are copied from the first part. Only
        // the drawable, frame counts and width are the second part's own.
        tex2.bottomLeftCol = light.tex1.bottomLeftCol;
        tex2.topRightCol = light.tex1.topRightCol;
        tex2.hitFX = light.tex1.hitFX;
        tex2.deathFX = light.tex1.deathFX;
        tex2.constFX = light.tex1.constFX;
        tex2.frameTime = light.tex1.frameTime;
        tex2.xFlip = light.tex1.xFlip;
        tex2.yFlip = light.tex1.yFlip;
        // tex2offset was required above, so the text is never null here.
        GenPair(e->Attribute("tex2offset"), light.tex2Offset);
        // Both parts are offered only once the light has been read in full.
        GenOfferPart(light.tex1);
        GenOfferPart(light.tex2);
        into.insert(std::make_pair(GenHash(e, "name"), light));
    }

    void GenReadParalaxObject(TiXmlElement* e)
    {
        const char* required[] = {"name", "sprite", nullptr};
        if (!GenRequire(e, required))
            return;
        char path[GEN_PATH_LENGTH];
        // The sprite attribute is always taken as an XML sprite name, so ".xml" is appended to it.
        std::snprintf(path, sizeof path, "textures/%s.xml", e->Attribute("sprite"));
        objectSpriteInfo info;
        info.sprite.Init(path, 0);
        info.spriteHash = StringHash(path);
        info.constFX = GenHash(e, "constFX");
        info.xFlip = GenFlag(e, "xFlip");
        info.yFlip = GenFlag(e, "yFlip");
        // The tree keeps only the first sprite for each path hash, while the map entry holds its
        // own copy.
        LevelGeneration::AddObjectSpriteToTree(info);
        LevelGeneration::levelParalaxObjects.insert(std::make_pair(GenHash(e, "name"), info));
    }

    // A room or chunk placement; false when it is left out.
    bool GenReadPlacement(TiXmlElement* e, roomObjectInfo& o)
    {
        const char* required[] = {"name", "offset", nullptr};
        // A placement whose performance limit is above the device level is dropped, just like one
        // missing a required attribute.
        if (!GenRequire(e, required) || !GenPerformanceAllows(e))
            return false;
        o.nameHash = GenHash(e, "name");
        GenPair(e->Attribute("offset"), o.offset);
        o.frequencySpawn = static_cast<u8>(GenInt(e, "frequencySpawn"));
        o.frequencyNotSpawn = static_cast<u8>(GenInt(e, "frequencyNotSpawn"));
        o.probability = static_cast<u8>(GenInt(e, "probability"));
        o.priority = GenPriority(e);
        o.paralaxSpeed = GenReal(e, "paralaxSpeed");
        // An absent velocity keeps the default (0, 0).
        if (const char* velocity = e->Attribute("velocity"))
            GenPair(velocity, o.velocity);
        o.ghostModeVisible = GenGhostFlag(e);
        o.newLostDog = GenStrictFlag(e, "newLostDog");
        o.oldLostDog = GenStrictFlag(e, "oldLostDog");
        return true;
    }

    void GenReadBackground(TiXmlElement* e, roomBackgroundInfo& bg, bool loadNow)
    {
        bg.paralaxSpeed = GenReal(e, "paralaxSpeed");
        bg.vWobbleSize = GenInt(e, "vWobbleSize");
        bg.priority = GenInt(e, "priority");
        bg.yOffset = GenReal(e, "yOffset");
        // Only an explicit "false" turns alpha off; an absent attribute keeps it on.
        bg.hasAlpha = !GenIs(e->Attribute("hasAlpha"), "false");
        const char* base = e->Attribute("bgTexture");
        if (!base)
            return;
        // The numbered images from 1 to the first one missing.
        for (int i = 1;; ++i)
        {
            char path[GEN_PATH_LENGTH];
            // For base "sky", the files tried are "textures/sky_1.tex", "textures/sky_2.tex", and
            // so on. The loop stops at the first number with no file, so a gap hides every image
            // after it.
            std::snprintf(path, sizeof path, "textures/%s_%i.tex", base, i);
            if (!Ombrel::File::Exists(path, 0))
                break;
            roomBackgroundTexture image;
            // The name is cut to 63 characters to fit its 64-byte field.
            std::snprintf(image.name, sizeof image.name, "%.63s", path);
            // When loadNow is false, only the path is recorded; the image is left unloaded for
            // later streaming.
            if (loadNow)
            {
                image.texture = Ombrel::Simple2DSystem::LoadImage(image.name);
                if (image.texture && !bg.hasAlpha)
                    image.texture->ForceNoAlpha();
            }
            bg.textures.push_back(image);
        }
    }

    // False for a strip that cannot be drawn: it is left out of its chunk.
    bool GenReadStrip(TiXmlElement* e, roomTextureInfo& strip, bool loadNow)
    {
        const char* required[] = {"u0", "u1", nullptr};
        if (!GenRequire(e, required))
            return false;
        const char* name = e->Attribute("name");
        // An absent width reads as 0 and so rejects the strip.
        const u32 imageWidth = static_cast<u32>(GenInt(e, "width"));
        const u32 u0 = static_cast<u32>(GenInt(e, "u0"));
        const u32 u1 = static_cast<u32>(GenInt(e, "u1"));
        // The image width divides; u1 at or left of u0 would wrap round to a huge strip.
        if (imageWidth == 0 || u1 <= u0)
        {
            std::printf("level: strip \"%s\" with width %u, u0 %u, u1 %u is left out\n", name ? name : "", imageWidth,
                        u0, u1);
            return false;
        }
        std::snprintf(strip.name, sizeof strip.name, "%.63s", name ? name : "");
        // For example, image width 1024 with u0 256 and u1 768 gives a strip width of 512, u0 0.25
        // and u1 0.75.
        strip.width = u1 - u0;
        strip.u0 = static_cast<float>(u0) / static_cast<float>(imageWidth);
        strip.u1 = static_cast<float>(u1) / static_cast<float>(imageWidth);
        strip.yOffset = GenReal(e, "yOffset");
        strip.hasAlpha = !GenIs(e->Attribute("hasAlpha"), "false");
        if (loadNow)
        {
            char path[GEN_PATH_LENGTH];
            // The path is built from the stored, possibly shortened name, so it matches what later
            // streaming would use.
            std::snprintf(path, sizeof path, "textures/%s", strip.name);
            strip.texture = Ombrel::Simple2DSystem::LoadImage(path);
        }
        return true;
    }

    void GenReadRandomObject(TiXmlElement* e, randomObjInfo& r)
    {
        r.probability = static_cast<u8>(GenInt(e, "probability"));
        // An absent offset keeps (0, 0). GenReadChunk, however, calls this only after it has
        // checked that offset is present.
        if (const char* offset = e->Attribute("offset"))
            GenPair(offset, r.offset);
        r.priority = GenPriority(e);
        r.ghostModeVisible = GenGhostFlag(e);
        r.newLostDog = GenStrictFlag(e, "newLostDog");
        r.oldLostDog = GenStrictFlag(e, "oldLostDog");
        for (TiXmlElement* c = e->FirstChildElement("object"); c; c = c->NextSiblingElement("object"))
        {
            const char* required[] = {"name", "probability", nullptr};
            // A candidate lacking a name or a probability is skipped, while the rest of the group
            // is kept.
            if (!GenRequire(c, required))
                continue;
            randomObjObj candidate;
            candidate.nameHash = GenHash(c, "name");
            candidate.probability = static_cast<u8>(GenInt(c, "probability"));
            r.objects.push_back(candidate);
        }
    }

    void GenReadChunk(TiXmlElement* e, ChunkInfo& chunk, bool loadNow)
    {
        chunk.transitionIn = GenFlag(e, "transitionIn");
        chunk.transitionOut = GenFlag(e, "transitionOut");
        chunk.type = static_cast<u8>(GenInt(e, "type"));
        chunk.probability = GenInt(e, "probability");
        // Children with any other element name are ignored.
        for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
        {
            if (GenIs(c->Value(), "texture"))
            {
                roomTextureInfo strip;
                if (GenReadStrip(c, strip, loadNow))
                {
                    // The chunk's width is the sum of the strips it keeps. A rejected strip adds
                    // nothing.
                    chunk.width += strip.width;
                    chunk.textures.push_back(strip);
                }
            }
            else if (GenIs(c->Value(), "object"))
            {
                roomObjectInfo o;
                if (GenReadPlacement(c, o))
                    chunk.objects.push_back(o);
            }
            else if (GenIs(c->Value(), "randomObject"))
            {
                const char* required[] = {"probability", "offset", nullptr};
                if (!GenRequire(c, required))
                    continue;
                randomObjInfo r;
                GenReadRandomObject(c, r);
                chunk.randomObjects.push_back(r);
            }
        }
    }

    void GenReadRoom(TiXmlElement* e, const char* fileName, float probability)
    {
        const char* required[] = {"chunkMaxSize", "type", nullptr};
        if (!GenRequire(e, required))
            return;
        // The room is placed in the list before it is filled. Pointers into std::list stay valid
        // as more rooms are added.
        LevelGeneration::chunks.push_back(roomInfo());
        roomInfo& room = LevelGeneration::chunks.back();
        // The hash is of the file name, so every room element read from one file shares the same
        // nameHash.
        room.nameHash = StringHash(fileName);
        room.probability = probability;
        room.chunkMaxSize = static_cast<u32>(GenInt(e, "chunkMaxSize"));
        room.type = GenInt(e, "type");
        room.deferSectorChange = GenStrictFlag(e, "deferSectorChange");
        // Only rooms of type 0 load their strip and background images while being read; other
        // types leave them for streaming.
        const bool loadNow = room.type == 0;
        bool inChunks = false;
        for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
        {
            // Once a "chunk" element appears, the flag stays set. From then on every child
            // element, whatever its name, is read as a chunk.
            inChunks = inChunks || GenIs(c->Value(), "chunk");
            if (inChunks)
            {
                room.chunkList.push_back(ChunkInfo());
                GenReadChunk(c, room.chunkList.back(), loadNow);
            }
            else if (GenIs(c->Value(), "object"))
            {
                roomObjectInfo o;
                if (GenReadPlacement(c, o))
                    room.objects.push_back(o);
            }
            else if (GenIs(c->Value(), "background") && room.backgroundCount < 4)
            {
                GenReadBackground(c, room.backgrounds[room.backgroundCount], loadNow);
                ++room.backgroundCount;
            }
        }
    }
}

int ParseBlendMode(const char* name)
{
    static const char* const MODES[] = {"none", "blended", "additive", "premultiplied"};
    // A null name ends the loop at once and gives 0.
    for (int i = 0; name && i < 4; ++i)
        if (strcasecmp(name, MODES[i]) == 0)
            return i;
    return 0;
}

void LevelGeneration::LoadContent()
{
    // Room records, texture tree and chunk pointers are reset, so this can run again after
    // UnloadContent.
    chunks.clear();
    objectTextures.clear();
    sectorIdx = 1;
    previousChunkType = -1;
    currentChunk = nextChunk = lastChunk = nullptr;
    // Loaded once: a document that does not load now will not load on a second try.
    const char* path = game_work.fastHardware ? "xml/LevelFiles/levelGeneration.xml"
                                              : "xml/LevelFiles/levelGenerationSlow.xml";
    Ombrel::XmlDocument document(path);
    // On failure the function returns with chunks empty, which IsLoaded reports.
    if (!document.LoadFile())
    {
        std::fprintf(stderr, "level: cannot load the level generation file %s\n", path);
        return;
    }
    // The definitions and then the room files are read, all within this call.
    ParseElementData(&document);
    if (chunks.empty())
    {
        std::fprintf(stderr, "level: the level generation file %s names no room that loads\n", path);
        return;
    }
    // The first room read becomes the current one, and its type seeds previousChunkType.
    currentChunk = &chunks.front();
    previousChunkType = currentChunk->type;
    nextChunk = GetNewChunk();
}

void LevelGeneration::ParseElementData(TiXmlNode* node)
{
    // The lambda is called for each "level_file" element under the document.
    Ombrel::ForEachElementNamed(node, "level_file", [](TiXmlElement* e) { ParseAttribs_ElementFile(e); });
}

void LevelGeneration::ParseAttribs_ElementFile(TiXmlElement* root)
{
    // The definition kinds are read in a fixed order, with the room files last. Every definition
    // is therefore stored before any room is read.
    for (TiXmlElement* e = root->FirstChildElement("object"); e; e = e->NextSiblingElement("object"))
        if (GenPerformanceAllows(e))
            GenReadObject(e, levelObjects, GEN_OBJECT_PART);
    for (TiXmlElement* e = root->FirstChildElement("paralaxObject"); e; e = e->NextSiblingElement("paralaxObject"))
        GenReadParalaxObject(e);
    for (TiXmlElement* e = root->FirstChildElement("sector_object"); e; e = e->NextSiblingElement("sector_object"))
        GenReadObject(e, sectorLevelObjects, GEN_SECTOR_OBJECT_PART);
    for (TiXmlElement* e = root->FirstChildElement("light"); e; e = e->NextSiblingElement("light"))
        GenReadLight(e, levelLights, true);
    for (TiXmlElement* e = root->FirstChildElement("sector_light"); e; e = e->NextSiblingElement("sector_light"))
        GenReadLight(e, sectorLevelLights, false);
    for (TiXmlElement* e = root->FirstChildElement("roomType"); e; e = e->NextSiblingElement("roomType"))
    {
        const char* required[] = {"filename", "probability", nullptr};
        // An entry missing its file name or probability is reported and skipped. A room file that
        // fails to load is skipped without a message.
        if (!GenRequire(e, required))
            continue;
        const char* fileName = e->Attribute("filename");
        char path[GEN_PATH_LENGTH];
        std::snprintf(path, sizeof path, "xml/levelfiles/%s", fileName);
        Ombrel::XmlDocument room(path);
        if (room.LoadFile())
            ParseRoomElementData(&room, fileName, GenReal(e, "probability"));
    }
}

void LevelGeneration::ParseRoomElementData(TiXmlNode* node, const char* fileName, float probability)
{
    // The lambda captures fileName, which points into the generation document. It is used only
    // while that document is alive.
    Ombrel::ForEachElementNamed(node, "level_file", [fileName, probability](TiXmlElement* e) {
        ParseAttribs_RoomElementFile(e, fileName, probability);
    });
}

void LevelGeneration::ParseAttribs_RoomElementFile(TiXmlElement* root, const char* fileName, float probability)
{
    TiXmlElement* e = root->FirstChildElement("roomType");
    // The walk starts at the first "roomType" child but then takes every following sibling of any
    // name. A sibling lacking chunkMaxSize or type is reported and dropped by GenReadRoom.
    for (; e; e = e->NextSiblingElement())
        GenReadRoom(e, fileName, probability);
}

void LevelGeneration::AddObjectTextureToTree(objectTextureInfo info)
{
    // This is a linear search by hash; the first entry added for a hash is kept and later copies
    // are not added.
    for (const objectTextureInfo& held : objectTextures)
        if (held.textureHash == info.textureHash)
            return;
    objectTextures.push_back(info);
}

Ombrel::Texture2DPtr LevelGeneration::GetObjectTexture(u32 textureHash)
{
    // An unknown hash gives an empty texture pointer. An entry that holds a sprite file also gives
    // an empty one.
    for (const objectTextureInfo& held : objectTextures)
        if (held.textureHash == textureHash)
            return held.texture;
    return Ombrel::Texture2DPtr();
}

SpriteFile* LevelGeneration::GetObjectSpriteFile(u32 textureHash)
{
    // This gives null for an unknown hash or for an entry holding an image.
    for (const objectTextureInfo& held : objectTextures)
        if (held.textureHash == textureHash)
            return held.spriteFile;
    return nullptr;
}

void LevelGeneration::AddObjectSpriteToTree(objectSpriteInfo info)
{
    for (const objectSpriteInfo& held : objectSprites)
        if (held.spriteHash == info.spriteHash)
            return;
    objectSprites.push_back(info);
}

objectSpriteInfo* LevelGeneration::GetObjectSprite(u32 spriteHash)
{
    // The returned pointer stays valid until UnloadContent clears objectSprites.
    for (objectSpriteInfo& held : objectSprites)
        if (held.spriteHash == spriteHash)
            return &held;
    return nullptr;
}

s32 LevelGeneration::GetGroundTypeFromHash(u32 nameHash)
{
    // The first room from the named file decides the type; an unknown hash gives 0.
    for (const roomInfo& room : chunks)
        if (room.nameHash == nameHash)
            return room.type;
    return 0;
}

void LevelGeneration::UnloadContent()
{
    for (roomInfo& room : chunks)
    {
        // Each room's streamed strip and background images are released before its records are
        // dropped.
        ReleaseRoomImages(room);
        room.chunkList.clear();
    }
    chunks.clear();
    currentChunk = nextChunk = lastChunk = nullptr;
    // Each sprite file held by the tree is destroyed and deleted exactly once here. Parts that
    // shared it only point at it, and their maps are cleared just after.
    for (objectTextureInfo& held : objectTextures)
    {
        held.texture = Ombrel::Texture2DPtr();
        if (held.spriteFile)
        {
            held.spriteFile->Destroy();
            delete held.spriteFile;
            held.spriteFile = nullptr;
        }
    }
    objectTextures.clear();
    levelObjects.clear();
    levelLights.clear();
    sectorLevelObjects.clear();
    sectorLevelLights.clear();
    levelParalaxObjects.clear();
    objectSprites.clear();
    // The pacing system is unloaded last, after all the generator's records are gone.
    LevelPacingSystem::GetInstance()->UnloadContent();
}
