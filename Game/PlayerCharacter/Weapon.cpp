// The vorizuv definitions file: values are child texts, every "weapons_file" element at any
// depth holds definitions, and the first definition of a type wins.

#include "Game/PlayerCharacter/Weapon.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Game/Progress/ParseColour.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/StringHash.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlText.h"
#include "Source/TinyXML/XmlWalk.h"

// Null until LoadContent and again after UnloadContent; every reader checks it.
std::map<s32, WeaponInfo>* Weapon::weaponInfo = nullptr;

namespace
{
    // Frames of 1/60 s to milliseconds, the factor as the game has always used it.
    const float WEAPON_FRAME_MS = 16.666668f;

    // Pairs a type's name in the file with its enum value.
    struct WEAPON_TYPE_NAME
    {
        const char* name;
        s32 type;
    };

    // In the order the names are compared.
    const WEAPON_TYPE_NAME weaponTypeNames[VORIZUV_TYPE_COUNT] = {
        {"VORIZUV_DEFAULT", VORIZUV_DEFAULT},
        {"BUBBLE_VORIZUV", BUBBLE_VORIZUV},
        {"MONEY_VORIZUV", MONEY_VORIZUV},
        {"CHRISTMAS_TREE_VORIZUV", CHRISTMAS_TREE_VORIZUV},
        {"SNOW_VORIZUV", SNOW_VORIZUV},
        {"SHARK_VORIZUV", SHARK_VORIZUV},
        {"TRADITIONAL_VORIZUV", TRADITIONAL_VORIZUV},
        {"AFTERBURNER_VORIZUV", AFTERBURNER_VORIZUV},
        {"LASER_VORIZUV", LASER_VORIZUV},
        {"SHOTGUN_VORIZUV", SHOTGUN_VORIZUV},
        {"STEAM_VORIZUV", STEAM_VORIZUV},
        {"RAINBOW_VORIZUV", RAINBOW_VORIZUV},
        {"FRUIT_VORIZUV", FRUIT_VORIZUV},
    };

    // Exact, case-sensitive match against the table; null or an unknown name gives -1, which the
    // range check before insertion drops.
    s32 WeaponTypeFromText(const char* text)
    {
        if (text)
            for (const WEAPON_TYPE_NAME& entry : weaponTypeNames)
                if (std::strcmp(text, entry.name) == 0)
                    return entry.type;
        return -1;
    }

    // Whole frames only, because the text is read as an integer: 30 gives 500 ms.
    float WeaponFramesToMs(const char* text)
    {
        return static_cast<float>(Ombrel::TextToInt(text)) * WEAPON_FRAME_MS;
    }

    // The caller's default is used only when the child is missing; a child that is present but
    // empty still goes to TextToFloat.
    float WeaponFloat(const char* text, float absent)
    {
        return text ? Ombrel::TextToFloat(text) : absent;
    }

    // No name or an empty one gives an empty pointer; otherwise the name becomes a path under
    // textures/, so fx/spark loads textures/fx/spark.tex.
    Ombrel::Texture2DPtr WeaponTexture(const char* name)
    {
        if (!name || !name[0])
            return Ombrel::Texture2DPtr();
        std::string path = std::string("textures/") + name + ".tex";
        return Ombrel::Simple2DSystem::LoadImage(path.c_str());
    }

    // Only used for the log lines; -1 and any value not in the table print as ?.
    const char* WeaponTypeName(s32 type)
    {
        for (const WEAPON_TYPE_NAME& entry : weaponTypeNames)
            if (entry.type == type)
                return entry.name;
        return "?";
    }
}

WeaponInfo::WeaponInfo()
    : type(0), rateOfFire(0), range(0), recoil(0), damageDuration(0), life(0), scale(0), initialVelocity(0),
      additiveVelocity(0), initialAngle(0), additiveAngle(0), effectDisplayLife(0), frameCount(0),
      effectFrameCount(0), spawnOffset(0.0f, 0.0f), roundCount(0), spreadAngle(0), projectileScaleTime(0),
      reloadTime(0), minFireCount(0), TOVLO_VELOCITY_SCALAR(0), TOVLO_GRAVITY(0), TOVLO_BOOST(0),
      TOVLO_FRICTION(0), ClothingVorizuv(0), minSpinAngle(0), maxSpinAngle(0), killOnCollide(false),
      projectileColour(Colour::Black), projectileEndColour(Colour::Black), priority(0)
{
}

const char* GetChar(TiXmlElement* element, const char* name, bool)
{
    return Ombrel::XmlChildText(element, name);
}

// Replaces any earlier table, so a reload starts empty and first-wins holds within one load only.
// The document is freed whether or not it loaded, and a failed load still leaves an empty table
// rather than null.
bool Weapon::LoadContent()
{
    delete weaponInfo;
    weaponInfo = new std::map<s32, WeaponInfo>();
    Ombrel::XmlDocument* document = new Ombrel::XmlDocument("xml/weapons.xml");
    const bool loaded = document->LoadFile(TIXML_DEFAULT_ENCODING);
    if (loaded)
        ParseWeaponsData(document);
    delete document;
    // True needs the default type, because GetWeaponInfoPtr falls back to it for every type the
    // file leaves out.
    return loaded && weaponInfo->count(VORIZUV_DEFAULT) != 0;
}

// Afterwards lookups give null or an empty record, and Count gives 0.
void Weapon::UnloadContent()
{
    delete weaponInfo;
    weaponInfo = nullptr;
}

void Weapon::ParseWeaponsData(TiXmlNode* node)
{
    Ombrel::ForEachElementNamed(node, "weapons_file", [](TiXmlElement* file) { ParseAttribs_WeaponsFile(file); });
}

void Weapon::ParseAttribs_WeaponsFile(TiXmlElement* file)
{
    // Parsing needs LoadContent's table; without one the file is ignored.
    if (!weaponInfo)
        return;
    for (TiXmlElement* e = file->FirstChildElement("weapon"); e; e = e->NextSiblingElement())
    {
        // Every child is looked up first; a missing one gives null.
        const char* typeText = GetChar(e, "type", false);
        const char* rateOfFire = GetChar(e, "rateOfFire", false);
        const char* range = GetChar(e, "range", false);
        const char* recoil = GetChar(e, "recoil", false);
        const char* damageDuration = GetChar(e, "damageDuration", false);
        const char* life = GetChar(e, "life", false);
        const char* effectDisplayLife = GetChar(e, "effectDisplayLife", false);
        const char* frameCount = GetChar(e, "frameCount", false);
        const char* effect = GetChar(e, "effect", false);
        const char* projectile = GetChar(e, "projectile", false);
        const char* spawnOffsetX = GetChar(e, "spawnOffsetX", false);
        const char* spawnOffsetY = GetChar(e, "spawnOffsetY", false);
        const char* effectFrameCount = GetChar(e, "effectFrameCount", false);
        const char* roundCount = GetChar(e, "roundCount", false);
        const char* spreadAngle = GetChar(e, "spreadAngle", false);
        const char* initialVelocity = GetChar(e, "initialVelocity", false);
        const char* additiveVelocity = GetChar(e, "additiveVelocity", false);
        const char* initialAngle = GetChar(e, "initialAngle", false);
        const char* additiveAngle = GetChar(e, "additiveAngle", false);
        const char* projectileScaleTime = GetChar(e, "projectileScaleTime", false);
        const char* deathEffect = GetChar(e, "deathEffect", false);
        const char* reloadTime = GetChar(e, "reloadTime", false);
        const char* minFireCount = GetChar(e, "minFireCount", false);
        const char* minSpinAngle = GetChar(e, "minSpinAngle", false);
        const char* maxSpinAngle = GetChar(e, "maxSpinAngle", false);
        const char* killOnCollide = GetChar(e, "killOnCollide", false);
        const char* scale = GetChar(e, "scale", false);
        const char* priority = GetChar(e, "priority", false);
        const char* projectileColour = GetChar(e, "projectileColour", false);
        const char* projectileEndColour = GetChar(e, "projectileEndColour", false);
        const char* velocityScalar = GetChar(e, "TOVLO_VELOCITY_SCALAR", false);
        const char* gravity = GetChar(e, "TOVLO_GRAVITY", false);
        const char* boost = GetChar(e, "TOVLO_BOOST", false);
        const char* friction = GetChar(e, "TOVLO_FRICTION", false);
        const char* clothingVorizuv = GetChar(e, "ClothingVorizuv", false);

        // Starts from the constructor's zeros and black colours; every field is set below.
        WeaponInfo info;
        info.type = WeaponTypeFromText(typeText);
        // rateOfFire, life, effectDisplayLife, projectileScaleTime and reloadTime arrive as frame
        // counts and are stored in milliseconds; the rest keep the file's units.
        info.rateOfFire = WeaponFramesToMs(rateOfFire);
        info.range = Ombrel::TextToFloat(range);
        info.recoil = Ombrel::TextToFloat(recoil);
        info.damageDuration = Ombrel::TextToFloat(damageDuration);
        info.life = WeaponFramesToMs(life);
        info.effectDisplayLife = WeaponFramesToMs(effectDisplayLife);
        info.frameCount = Ombrel::TextToInt(frameCount);
        info.spawnOffset = _Vector2<float>(Ombrel::TextToFloat(spawnOffsetX), Ombrel::TextToFloat(spawnOffsetY));
        info.effectFrameCount = Ombrel::TextToInt(effectFrameCount);
        info.roundCount = Ombrel::TextToInt(roundCount);
        info.spreadAngle = Ombrel::TextToFloat(spreadAngle);
        info.initialVelocity = Ombrel::TextToFloat(initialVelocity);
        info.additiveVelocity = Ombrel::TextToFloat(additiveVelocity);
        info.initialAngle = Ombrel::TextToFloat(initialAngle);
        info.additiveAngle = Ombrel::TextToFloat(additiveAngle);
        info.projectileScaleTime = WeaponFramesToMs(projectileScaleTime);
        info.reloadTime = WeaponFramesToMs(reloadTime);
        info.minFireCount = Ombrel::TextToInt(minFireCount);
        // Only scale, priority, the spin angles, the TOVLO values and ClothingVorizuv have
        // defaults for a missing child, and scale defaults to 1.
        info.scale = WeaponFloat(scale, 1.0f);
        info.priority = priority ? Ombrel::TextToInt(priority) : 12;
        // Priority is kept at 2 or more: 0 or 1 becomes 2, and a missing value becomes 12.
        if (info.priority <= 2)
            info.priority = 2;

        // The shots divide by the strip's cell count and draw spread angles in steps of 2.
        if (info.spreadAngle != 0.0f && !(info.spreadAngle >= 2.0f))
        {
            std::printf("weapons: %s: spreadAngle %g is below 2, read as 0\n", WeaponTypeName(info.type),
                        static_cast<double>(info.spreadAngle));
            info.spreadAngle = 0.0f;
        }
        // A count of 0 or a negative count becomes 1.
        if (info.effectFrameCount < 1)
        {
            std::printf("weapons: %s: effectFrameCount %d is below 1, read as 1\n", WeaponTypeName(info.type),
                        static_cast<int>(info.effectFrameCount));
            info.effectFrameCount = 1;
        }

        // Each colour is preset before it is parsed: white for the start colour, then the parsed
        // start colour for the end colour.
        info.projectileColour = Colour::White;
        ParseColour(info.projectileColour, projectileColour);
        info.projectileEndColour = info.projectileColour;
        ParseColour(info.projectileEndColour, projectileEndColour);
        info.minSpinAngle = WeaponFloat(minSpinAngle, 0.0f);
        info.maxSpinAngle = WeaponFloat(maxSpinAngle, 0.0f);
        // Only the exact text true turns it on; True or 1 leaves it false.
        info.killOnCollide = killOnCollide && std::strcmp(killOnCollide, "true") == 0;
        info.TOVLO_VELOCITY_SCALAR = WeaponFloat(velocityScalar, 0.0f);
        info.TOVLO_GRAVITY = WeaponFloat(gravity, 0.0f);
        info.TOVLO_BOOST = WeaponFloat(boost, 0.0f);
        info.TOVLO_FRICTION = WeaponFloat(friction, 0.0f);
        // A missing child hashes the name VORIZUV_DEFAULT rather than leaving 0.
        info.ClothingVorizuv = StringHash(clothingVorizuv ? clothingVorizuv : "VORIZUV_DEFAULT");
        // Textures load for every definition read, before the type and duplicate checks below.
        info.effect = WeaponTexture(effect);
        info.projectile = WeaponTexture(projectile);
        info.deathEffect = WeaponTexture(deathEffect);

        // Types outside 0..12 and repeats of a type already stored are dropped, so the first
        // definition met in document order wins.
        if (info.type >= 0 && info.type < VORIZUV_TYPE_COUNT && weaponInfo->count(info.type) == 0)
            weaponInfo->insert(std::make_pair(info.type, info));
    }
}

// The clamp caps at SNOW_VORIZUV, 12: -5 looks up 0 and 20 looks up 12. The pointer is into the
// table, so it is only valid until LoadContent or UnloadContent deletes the table.
WeaponInfo* Weapon::GetWeaponInfoPtr(int type)
{
    if (!weaponInfo)
        return nullptr;
    if (type < 0)
        type = 0;
    if (type > SNOW_VORIZUV)
        type = SNOW_VORIZUV;
    std::map<s32, WeaponInfo>::iterator it = weaponInfo->find(type);
    if (it == weaponInfo->end())
        it = weaponInfo->find(VORIZUV_DEFAULT);
    return it == weaponInfo->end() ? nullptr : &it->second;
}

WeaponInfo Weapon::GetWeaponInfo(int type)
{
    WeaponInfo* info = GetWeaponInfoPtr(type);
    // Returns a copy, so later changes to the table do not reach the caller.
    return info ? *info : WeaponInfo();
}

int Weapon::Count()
{
    // Counts the stored types, at most 13, since only types 0..12 are inserted.
    return weaponInfo ? static_cast<int>(weaponInfo->size()) : 0;
}
