/*
 * Counts flying pigs smashed by a missile and unlocks when the count reaches m_total. Only the
 * count is saved.
 */
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/FlyingPig.h"
#include "Game/Progress/AchievementKinds.h"

namespace
{
    const long FLYING_PIG_ACTOR_TYPE = 32;
    // The actor type of a missile, as a pig records what smashed it.
    const s32 FLYING_PIG_MISSILE_SMASHER = 5;
}

FlyingPigAchievement::FlyingPigAchievement(TiXmlElement* element, int type)
    : GameAchievement(element, type), m_count(0)
{
}

void FlyingPigAchievement::Update()
{
    if (m_unlocked)
        return;
    List<Actor*>::Iterator it;
    for (long n = 0; Actor* actor = ActorManager::Instance()->GetActor(FLYING_PIG_ACTOR_TYPE, n, &it); ++n)
    {
        FlyingPig* pig = static_cast<FlyingPig*>(actor);
        // A pig counts while IsCollected is set and WasCollected is not, and only if its recorded
        // smasher is a missile.
        if (!pig->IsCollected() || pig->WasCollected() || pig->GetSmaherType() != FLYING_PIG_MISSILE_SMASHER)
            continue;
        ++m_count;
        // Unlocking stops the scan, so pigs later in the list are not counted.
        if (m_count >= m_total)
        {
            UnlockAchievement();
            return;
        }
    }
}

const char* FlyingPigAchievement::GetDescription()
{
    return DescriptionWithProgress(static_cast<int>(m_count), static_cast<int>(m_total));
}

void FlyingPigAchievement::PackOwn(u8* own) const
{
    std::memcpy(own, &m_count, 4);
}

void FlyingPigAchievement::UnpackOwn(const u8* own)
{
    std::memcpy(&m_count, own, 4);
}
