#pragma once
// The effect actors whose shared content the game application's load stages load and its end
// unloads.

#include "Game/Sprites/DragonBreath.h"
#include "Game/Sprites/EMPEffect.h"
#include "Game/Sprites/Explosive.h"
#include "Game/Sprites/Ribbon.h"
