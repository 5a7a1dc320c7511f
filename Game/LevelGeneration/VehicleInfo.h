#pragma once
// The definition of one rideable vehicle type, read from a "vehicle_file" element of a
// definition file under "xml/Vehicles/", and the head placements of its head file. The
// vehicle table keeps them in load order; a vehicle type is an index into that table.

#include <vector>

#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class TiXmlElement;
class TiXmlNode;

// Where the player's head sits on one frame of the vehicle sprite.
struct HEAD_DATA
{
    HEAD_DATA();

    s32 spriteFrame;
    s32 priority;
    // Cell of the head texture, from 0 (the file counts from 1).
    s32 headFrame;
    _Vector2<float> offset;
    float rotation;
};

struct VehicleInfo
{
    VehicleInfo();

    char vehicleName[128];
    char displayName[128];
    char missionText[128];
    char goldInventoryName[128];
    char fragsDir[32];
    char componentsDir[32];
    char goldFragsDir[32];
    char goldComponentsDir[32];
    char magnetDeliverable[64];
    char spritePath[128];
    char goldSpritePath[128];
    char sequenceBarPath[128];
    std::vector<HEAD_DATA> heads;
    s32 boostFrameCount;
    // -1: no limit.
    s32 jumpCount;
    s32 health;
    bool sequenceFirstFront;
    u32 streakHash;
    u32 nameHash;
    float probability;
    // The vehicle table's recency factor of the choice; not in the file.
    float recency;
    // Seconds; 0 rides until the vehicle is destroyed.
    float duration;
    float velocityScalar;
    // The gravity suit's up gravity, up jump, down jump and down gravity share these four.
    float gravity;
    float initialBoost;
    float boost;
    float finalBoost;
    float friction;
    // -1: none of the vehicle's own.
    float startVelocity;
    float maxVelocity;
    float velocityIncrease;
    Colour streak1Colour;
    Colour streak2Colour;
    _Vector2<float> componentsOffset;
    u32 goldParticleHash;
    _Vector2<float> goldParticleOffset;
};

// The definition read from one "vehicle_file" element; null gives the defaults. Only the
// first child element of each name counts, and a text element without "value" counts as
// absent.
VehicleInfo GetVehicleInfo(TiXmlElement* definition);
// Appends the frames of the head file at path; a file that does not load adds nothing.
void LoadHeadData(const char* path, VehicleInfo* info);
void ParseHeadElementData(TiXmlNode* node, VehicleInfo* info);
void ParseAttribs_HeadElementFile(TiXmlElement* element, VehicleInfo* info);
