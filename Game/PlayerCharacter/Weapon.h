#pragma once
// The vorizuv definitions: one record per vorizuv type, read once from "xml/weapons.xml".
// The player copies the record of the vorizuv it wears; shots, exhausts and the flight
// read that copy.

#include <map>

#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class TiXmlElement;
class TiXmlNode;

enum
{
    VORIZUV_DEFAULT = 0,
    BUBBLE_VORIZUV = 1,
    SHARK_VORIZUV = 2,
    TRADITIONAL_VORIZUV = 3,
    LASER_VORIZUV = 4,
    SHOTGUN_VORIZUV = 5,
    STEAM_VORIZUV = 6,
    RAINBOW_VORIZUV = 7,
    FRUIT_VORIZUV = 8,
    AFTERBURNER_VORIZUV = 9,
    MONEY_VORIZUV = 10,
    CHRISTMAS_TREE_VORIZUV = 11,
    SNOW_VORIZUV = 12,
    VORIZUV_TYPE_COUNT = 13
};

// Times marked ms come from the file as whole frames of 1/60 s.
struct WeaponInfo
{
    // Numbers zero, colours opaque black, no textures: a target for a copy.
    WeaponInfo();

    s32 type;
    float rateOfFire;  // ms
    float range;       // 0: no limit
    float recoil;
    float damageDuration;
    float life;  // ms, 0: no limit
    float scale;
    float initialVelocity;
    float additiveVelocity;
    float initialAngle;  // degrees
    float additiveAngle; // degrees
    float effectDisplayLife; // ms
    s32 frameCount;
    s32 effectFrameCount;  // at least 1: the strip's cell width divides by it
    _Vector2<float> spawnOffset;
    s32 roundCount;
    float spreadAngle;  // degrees; 0 or at least 2
    float projectileScaleTime;  // ms
    float reloadTime;  // ms
    s32 minFireCount;
    float TOVLO_VELOCITY_SCALAR;
    float TOVLO_GRAVITY;
    float TOVLO_BOOST;
    float TOVLO_FRICTION;
    u32 ClothingVorizuv;  // StringHash of the costume item that draws the vorizuv
    float minSpinAngle;
    float maxSpinAngle;
    bool killOnCollide;
    Colour projectileColour;
    Colour projectileEndColour;
    s32 priority;
    Ombrel::Texture2DPtr effect;
    Ombrel::Texture2DPtr projectile;
    Ombrel::Texture2DPtr deathEffect;
};

// The text of the first child element called name; empty for a child without content,
// null without such a child. The flag has no effect.
const char* GetChar(TiXmlElement* element, const char* name, bool);

class Weapon
{
public:
    // False when the file does not load or defines no VORIZUV_DEFAULT: the game cannot
    // hand out a vorizuv then.
    static bool LoadContent();
    static void UnloadContent();
    static void ParseWeaponsData(TiXmlNode* node);
    static void ParseAttribs_WeaponsFile(TiXmlElement* file);

    // The type is clamped to 0..12; a type the file did not define gives VORIZUV_DEFAULT's
    // record, and with no table or no VORIZUV_DEFAULT an empty record (GetWeaponInfoPtr: null).
    static WeaponInfo GetWeaponInfo(int type);
    static WeaponInfo* GetWeaponInfoPtr(int type);

    // Number of types defined; 0 without a table.
    static int Count();

    static std::map<s32, WeaponInfo>* weaponInfo;
};
