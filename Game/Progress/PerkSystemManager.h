#pragma once
// The least of the gadget slots that the game application needs until progress lands: two
// empty slots, so no gadget is ever equipped.

#include "Source/File/StringHash.h"

#define PERK_ROBOT_DOG StringHash("PERK_ROBOT_DOG")
#define PERK_NO_SCIENTISTS StringHash("PERK_NO_SCIENTISTS")

class PerkSystemManager
{
public:
    static PerkSystemManager* GetInstance()
    {
        static PerkSystemManager s_instance;
        return &s_instance;
    }
    int GetEquippedPerkCount() const { return 0; }
    bool IsUsingPerk(unsigned long) const { return false; }
};
