/*
 * Builds a VehicleInfo from one vehicle definition element and fills its head placements from a
 * separate head file. GetVehicleInfo starts from the constructor's defaults and reads each known
 * child through small helpers. These overwrite a field only when its element exists, so absent
 * elements keep the defaults. Texture paths get a "textures/" prefix and are emptied rather than
 * cut when too long, and sprites are pre-cached as they are read. Each "frame" child of the head
 * file's "player_head_data" elements appends one HEAD_DATA to info.heads.
 */
#include "Game/LevelGeneration/VehicleInfo.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <tinyxml.h>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/File/StringFunctions.h"
#include "Source/File/StringHash.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlWalk.h"

namespace
{
    // The "value" of the first child of that name; null when the child or its value is missing.
    const char* VehicleText(TiXmlElement* definition, const char* name)
    {
        TiXmlElement* e = definition->FirstChildElement(name);
        return e ? e->Attribute("value") : nullptr;
    }

    // atoi, kept inside the int range so that later arithmetic on hostile values stays defined.
    long long VehicleInteger(const char* text)
    {
        // Out-of-range text is clamped, so "5000000000" gives INT_MAX. Null or non-numeric text
        // gives 0.
        const long long v = text ? std::strtoll(text, nullptr, 10) : 0;
        return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v;
    }

    // A number element: present without a value reads as missing.
    void VehicleFloat(TiXmlElement* definition, const char* name, float& member)
    {
        if (TiXmlElement* e = definition->FirstChildElement(name))
        {
            const char* value = e->Attribute("value");
            member = value ? static_cast<float>(std::atof(value)) : 0.0f;
        }
    }

    // An absent element keeps member's current value, and one present without "value" gets
    // missing. That can differ from the constructor default: JUMP_COUNT defaults to -1, but a bare
    // element gives 0.
    void VehicleInt(TiXmlElement* definition, const char* name, s32& member, s32 missing)
    {
        if (TiXmlElement* e = definition->FirstChildElement(name))
        {
            const char* value = e->Attribute("value");
            member = value ? static_cast<s32>(VehicleInteger(value)) : missing;
        }
    }

    void VehicleCopy(TiXmlElement* definition, const char* name, char* member, unsigned size)
    {
        if (const char* value = VehicleText(definition, name))
            strcpy_safe(member, size, value);
    }

    // "x y" or "x,y"; a missing y stays 0.
    _Vector2<float> VehiclePair(const char* text)
    {
        _Vector2<float> v(0.0f, 0.0f);
        if (!text)
            return v;
        char* end = nullptr;
        // For example, "3.5, -2" gives (3.5, -2): strtod stops after 3.5, the separators are
        // skipped, and y is parsed from "-2". Text that does not start with a number gives (0, 0).
        v.x = static_cast<float>(std::strtod(text, &end));
        if (end == text)
            return v;
        const char* rest = end + std::strspn(end, " \t\r\n,");
        v.y = static_cast<float>(std::strtod(rest, nullptr));
        return v;
    }

    void VehicleColour(TiXmlElement* definition, const char* name, Colour& member)
    {
        TiXmlElement* e = definition->FirstChildElement(name);
        if (!e)
            return;
        const auto channel = [e](const char* attribute) {
            // Each channel keeps the low 8 bits of the clamped integer, so 300 becomes 44, -1
            // becomes 255 and a missing attribute is 0. Alpha is always 255, and an absent element
            // keeps the default white.
            return static_cast<u8>(static_cast<unsigned long long>(VehicleInteger(e->Attribute(attribute))) & 0xFFu);
        };
        member = Colour(channel("r"), channel("g"), channel("b"), 255);
    }

    // The path made from the format and the value; left empty, with a log line, when it does
    // not fit, since a cut path names another file.
    bool VehiclePath(char* member, unsigned size, const char* format, const char* value, const char* element)
    {
        const int n = std::snprintf(member, size, format, value);
        // snprintf returns the length it needed, so n equal to size means a character was lost.
        // With size 128, "textures/" plus a 119-character value is rejected, while 118 characters
        // fit.
        if (n >= 0 && static_cast<unsigned>(n) < size)
            return true;
        member[0] = '\0';
        std::fprintf(stderr, "level: vehicle definition: the %s path \"%s\" is too long; left out\n", element, value);
        return false;
    }

    void VehicleSprite(TiXmlElement* definition, const char* name, char* member, unsigned size)
    {
        const char* value = VehicleText(definition, name);
        // Pre-caching happens only for a path that fit, so a rejected sprite leaves the field
        // empty and loads nothing.
        if (value && VehiclePath(member, size, "textures/%s", value, name))
            SpriteFile::PreCache(member);
    }

    void VehicleLocalised(TiXmlElement* definition, const char* name, char* member, unsigned size)
    {
        // The element's value is a string-table id, and the looked-up text is stored rather than
        // the id.
        if (const char* id = VehicleText(definition, name))
            strcpy_safe(member, size, GETSTRING(&game_work.stringTable, id));
    }

    void VehicleHash(TiXmlElement* definition, const char* name, u32& member)
    {
        if (const char* value = VehicleText(definition, name))
            member = StringHash(value);
    }
}

HEAD_DATA::HEAD_DATA() : spriteFrame(0), priority(0), headFrame(0), offset(0.0f, 0.0f), rotation(0.0f) {}

// recency starts at 1, the top of the range the vehicle table keeps it in, so every type begins at
// its full choice weight.
VehicleInfo::VehicleInfo()
    : vehicleName(), displayName(), missionText(), goldInventoryName(), fragsDir(), componentsDir(), goldFragsDir(),
      goldComponentsDir(), magnetDeliverable(), spritePath(), goldSpritePath(), sequenceBarPath(), boostFrameCount(0),
      jumpCount(-1), health(1), sequenceFirstFront(false), streakHash(0), nameHash(0), probability(0.0f),
      recency(1.0f), duration(0.0f), velocityScalar(0.0f), gravity(0.0f), initialBoost(0.0f), boost(0.0f),
      finalBoost(0.0f), friction(0.0f), startVelocity(-1.0f), maxVelocity(-1.0f), velocityIncrease(0.0f),
      streak1Colour(Colour::White), streak2Colour(Colour::White), componentsOffset(0.0f, 0.0f), goldParticleHash(0),
      goldParticleOffset(0.0f, 0.0f)
{
}

VehicleInfo GetVehicleInfo(TiXmlElement* definition)
{
    VehicleInfo info;
    // Null gives all defaults, including an empty heads list.
    if (!definition)
        return info;
    TiXmlElement* const d = definition;

    if (const char* name = VehicleText(d, "vehicleName"))
    {
        strcpy_safe(info.vehicleName, sizeof(info.vehicleName), name);
        // The hash is taken from the stored copy, so a name cut to 127 characters still hashes the
        // same as vehicleName.
        info.nameHash = StringHash(info.vehicleName);
    }
    if (const char* head = VehicleText(d, "headData"))
    {
        char path[256];
        // The head path is built in a local buffer. A path that does not fit skips the head file
        // and leaves heads empty.
        if (VehiclePath(path, sizeof(path), "textures/%s", head, "headData"))
            LoadHeadData(path, &info);
    }
    VehicleLocalised(d, "displayName", info.displayName, sizeof(info.displayName));
    VehicleCopy(d, "GoldfragsDir", info.goldFragsDir, sizeof(info.goldFragsDir));
    VehicleCopy(d, "GoldComponentsDir", info.goldComponentsDir, sizeof(info.goldComponentsDir));
    VehicleCopy(d, "MagnetDeliverable", info.magnetDeliverable, sizeof(info.magnetDeliverable));
    VehicleLocalised(d, "MissionText", info.missionText, sizeof(info.missionText));
    VehicleCopy(d, "fragsDir", info.fragsDir, sizeof(info.fragsDir));
    VehicleCopy(d, "ComponentsDir", info.componentsDir, sizeof(info.componentsDir));
    if (TiXmlElement* e = d->FirstChildElement("ComponentsOffset"))
        info.componentsOffset = VehiclePair(e->Attribute("value"));
    VehicleColour(d, "Streak1Colour", info.streak1Colour);
    VehicleColour(d, "Streak2Colour", info.streak2Colour);
    VehicleSprite(d, "sprite", info.spritePath, sizeof(info.spritePath));
    VehicleSprite(d, "GoldSprite", info.goldSpritePath, sizeof(info.goldSpritePath));
    VehicleCopy(d, "GoldInventoryName", info.goldInventoryName, sizeof(info.goldInventoryName));
    VehicleFloat(d, "probability", info.probability);
    VehicleFloat(d, "duration", info.duration);
    VehicleInt(d, "health", info.health, 1);
    VehicleFloat(d, "VELOCITY_SCALAR", info.velocityScalar);
    VehicleFloat(d, "GRAVITY", info.gravity);
    VehicleFloat(d, "INITIAL_BOOST", info.initialBoost);
    VehicleFloat(d, "BOOST", info.boost);
    VehicleFloat(d, "FINAL_BOOST", info.finalBoost);
    VehicleFloat(d, "FRICTION", info.friction);
    VehicleInt(d, "BOOST_FRAME_COUNT", info.boostFrameCount, 0);
    VehicleInt(d, "JUMP_COUNT", info.jumpCount, 0);
    if (TiXmlElement* e = d->FirstChildElement("SequenceFirstFront"))
    {
        const char* value = e->Attribute("value");
        // Only the exact spellings true, True and TRUE set it. A bare element or any other text,
        // such as "1", gives false.
        info.sequenceFirstFront = value && (std::strcmp(value, "true") == 0 || std::strcmp(value, "True") == 0 ||
                                            std::strcmp(value, "TRUE") == 0);
    }
    // The bar name becomes "textures/vehicles/<name>.tex", and unlike the sprites it is not
    // pre-cached.
    if (const char* bar = VehicleText(d, "sequenceBar"))
        VehiclePath(info.sequenceBarPath, sizeof(info.sequenceBarPath), "textures/vehicles/%s.tex", bar,
                    "sequenceBar");
    VehicleFloat(d, "START_VELOCITY", info.startVelocity);
    VehicleFloat(d, "MAX_VELOCITY", info.maxVelocity);
    VehicleFloat(d, "VELOCITY_INCREASE", info.velocityIncrease);
    VehicleHash(d, "STREAK", info.streakHash);
    // The gravity suit's names, read last so that they win.
    VehicleFloat(d, "UP_JUMP", info.initialBoost);
    VehicleFloat(d, "UP_GRAVITY", info.gravity);
    VehicleFloat(d, "DOWN_JUMP", info.boost);
    VehicleFloat(d, "DOWN_GRAVITY", info.finalBoost);
    VehicleHash(d, "GoldParticle", info.goldParticleHash);
    if (TiXmlElement* e = d->FirstChildElement("GoldParticleOffset"))
        info.goldParticleOffset = VehiclePair(e->Attribute("value"));
    return info;
}

void LoadHeadData(const char* path, VehicleInfo* info)
{
    // A null path or info does nothing. A failed load is logged, adds no frames and leaves
    // existing heads in place.
    if (!path || !info)
        return;
    Ombrel::XmlDocument document(path);
    if (!document.LoadFile())
    {
        std::fprintf(stderr, "level: cannot load the vehicle head file %s\n", path);
        return;
    }
    ParseHeadElementData(&document, info);
}

void ParseHeadElementData(TiXmlNode* node, VehicleInfo* info)
{
    // Every "player_head_data" element appends its frames, so several such elements accumulate in
    // info->heads in document order.
    Ombrel::ForEachElementNamed(node, "player_head_data",
                                [info](TiXmlElement* element) { ParseAttribs_HeadElementFile(element, info); });
}

void ParseAttribs_HeadElementFile(TiXmlElement* element, VehicleInfo* info)
{
    for (TiXmlElement* f = element->FirstChildElement("frame"); f; f = f->NextSiblingElement("frame"))
    {
        HEAD_DATA head;
        const long long frame = VehicleInteger(f->Attribute("value"));
        // A negative or missing frame number reads as frame 0.
        head.spriteFrame = static_cast<s32>(frame < 0 ? 0 : frame);
        head.offset = VehiclePair(f->Attribute("offset"));
        const char* rotation = f->Attribute("rotation");
        head.rotation = rotation ? static_cast<float>(std::atof(rotation)) : 0.0f;
        // priority may be negative; a missing value reads as 0.
        head.priority = static_cast<s32>(VehicleInteger(f->Attribute("priority")));
        // The file counts cells from 1, so "3" gives cell 2. A missing or 0 value (0 - 1 = -1) is
        // held at 0.
        const long long cell = VehicleInteger(f->Attribute("headFrame")) - 1;
        head.headFrame = static_cast<s32>(cell < 0 ? 0 : cell);
        info->heads.push_back(head);
    }
}
