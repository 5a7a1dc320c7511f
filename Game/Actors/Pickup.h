#pragma once
// What the slot token and the flying pig share: the layout of their tuning files (six value
// elements where the last of a name wins, and a "slotGaurantees" element), the four height
// bands a roll picks from, the touch by the player or the robot dog, and the collect flash
// drawn at random.

#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Actor;
class GameRect;
class TiXmlElement;

namespace Pickup
{
    enum
    {
        BAND_NONE = -1,
        BAND_TOP,
        BAND_BOTTOM,
        BAND_UPPER_HALF,
        BAND_LOWER_HALF
    };

    struct Values
    {
        float* probability;
        s32* topHalfWeight;
        s32* bottomHalfWeight;
        s32* topWeight;
        s32* bottomWeight;
        float* maxYMoveSpeed;
    };

    // The six values in the file's order; every element of a name from the first on sets
    // its value (the last one wins), one without "value" sets 0, none leaves it.
    void ReadValues(TiXmlElement* file, const Values& values);
    // The five float attributes of the first "slotGaurantees" (spelled so in the files);
    // a missing or unreadable one keeps its value.
    void ReadGuarantees(TiXmlElement* file, const char* const names[5], float* const targets[5]);
    // The bands top, bottom, upper half, lower half; both ends inclusive, so a shared
    // boundary goes to the earlier band, and a band of weight 0 is never taken.
    int Band(long roll, s32 top, s32 bottom, s32 topHalf, s32 bottomHalf);
    // Stores the 32-square around the screen position as the actor's rectangle; true when
    // the player's rectangle for the actor, or else the robot dog's, meets it.
    bool TouchesPlayer(Actor* self, _Vector2<float> screen, GameRect& square);
    // A quarter of the strip, mirrored and turned a quarter either way or not, at random.
    void CollectFlash(const Ombrel::Texture2DPtr& strip, _Vector2<float>& size, float& rotation);
}
