/*
 * Reads the pickup tuning values, chooses a height band from a weighted roll, and tests the
 * 32-unit square around a pickup against the player and then the robot dog. It also rolls the
 * collect flash's mirroring and quarter turn. The functions keep no state of their own; callers
 * pass in the targets they fill.
 */
#include "Game/Actors/Pickup.h"

#include <algorithm>
#include <cstring>

#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlText.h"

namespace
{
    // The first match is found by name, but the loop then walks every later sibling and compares
    // its name. Each element with this name therefore sets the target in turn.
    template <typename T, typename Convert>
    void PickupReadValue(TiXmlElement* file, const char* name, T& target, Convert convert)
    {
        for (TiXmlElement* e = file->FirstChildElement(name); e; e = e->NextSiblingElement())
            if (std::strcmp(e->Value(), name) == 0)
                target = convert(e->Attribute("value"));
    }
}

void Pickup::ReadValues(TiXmlElement* file, const Values& v)
{
    PickupReadValue(file, "probability", *v.probability, Ombrel::TextToFloat);
    PickupReadValue(file, "TopHalfWeight", *v.topHalfWeight, Ombrel::TextToInt);
    PickupReadValue(file, "BottomHalfWeight", *v.bottomHalfWeight, Ombrel::TextToInt);
    PickupReadValue(file, "TopWeight", *v.topWeight, Ombrel::TextToInt);
    PickupReadValue(file, "BottomWeight", *v.bottomWeight, Ombrel::TextToInt);
    PickupReadValue(file, "MAX_Y_MOVE_SPEED", *v.maxYMoveSpeed, Ombrel::TextToFloat);
}

void Pickup::ReadGuarantees(TiXmlElement* file, const char* const names[5], float* const targets[5])
{
    if (TiXmlElement* guarantees = file->FirstChildElement("slotGaurantees"))
        for (int i = 0; i < 5; ++i)
            guarantees->QueryFloatAttribute(names[i], targets[i]);
}

int Pickup::Band(long roll, s32 top, s32 bottom, s32 topHalf, s32 bottomHalf)
{
    // Weights are tried in this order. With top 10, bottom 20, upper half 0 and lower half 30:
    // roll 10 is top, 11 to 30 bottom, 31 to 60 lower half, and 61 or more none.
    const s32 weights[4] = {top, bottom, topHalf, bottomHalf};
    int band = BAND_NONE;
    long start = 0;
    for (int i = 0; i < 4; ++i)
    {
        const long w = weights[i];
        if (band == BAND_NONE && w != 0 && roll >= start && roll <= start + w)
            band = i;
        start += w;
    }
    return band;
}

void Pickup::CollectFlash(const Ombrel::Texture2DPtr& strip, _Vector2<float>& size, float& rotation)
{
    // A null strip gives a flash of size 0.
    const float w = strip ? static_cast<float>(strip->GetWidth()) : 0.0f;
    const float h = strip ? static_cast<float>(strip->GetHeight()) : 0.0f;
    // The strip holds four cells side by side, so each flash is a quarter of its width.
    size = _Vector2<float>(w * 0.25f, h);
    // The first roll is always at least 0; it is drawn all the same.
    if (MathHelper::RandomProbability() >= 0 && MathHelper::RandomProbability() <= 50)
        size.x = -size.x;
    if (MathHelper::RandomProbability() >= 25 && MathHelper::RandomProbability() <= 75)
        size.y = -size.y;
    const long p = MathHelper::RandomProbability();
    // Rolls up to 33 turn it -90 degrees, 34 to 66 leave it upright, and higher rolls turn it 90.
    rotation = p <= 33 ? -90.0f : (p <= 66 ? 0.0f : 90.0f);
}

namespace
{
    // Screen coordinates as whole units; a position far beyond any screen (or no number)
    // is held at a distance that still touches nothing.
    long PickupScreenUnit(float v)
    {
        // NaN is the only value unequal to itself, and it becomes 0. Clamping to a billion keeps
        // the conversion to long in range.
        return v != v ? 0L : static_cast<long>(std::max(-1.0e9f, std::min(1.0e9f, v)));
    }
}

bool Pickup::TouchesPlayer(Actor* self, _Vector2<float> screen, GameRect& square)
{
    const long left = PickupScreenUnit(screen.x - 16.0f);
    const long upper = PickupScreenUnit(screen.y + 16.0f);
    // The square spans x - 16 to x + 16 and y - 16 to y + 16, in whole units.
    square.Set(upper - 32, left, upper, left + 32);
    Player* player = game_work.pPlayer;
    if (!player)
        return false;
    GameRect body;
    player->SetupPlayerRectangle(&body, self, false);
    if (square.Intersect(body))
        return true;
    // The dog is checked only when the player's own rectangle misses.
    if (RobotDog* dog = player->GetPetDog())
    {
        GameRect dogBody;
        dog->SetupPlayerRectangle(&dogBody);
        return square.Intersect(dogBody);
    }
    return false;
}
