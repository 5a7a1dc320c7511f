// The tools link the engine's libraries but run no game. A library batch they need can
// hold the engine's one call up into the game (the display's pause on sleep), which the
// game supplies; here it answers that there is none, and is never reached.

#include "Source/Startup/OmbrelGame.h"

Ombrel::OmbrelGame* ReturnsAnInstanceOfThisOmbrelGame()
{
    return nullptr;
}
