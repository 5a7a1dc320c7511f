/*
 * Counts scientists knocked over across runs by adding each increase of the per-run counter in
 * game_work.runStats. The last value seen is stored so that only the difference since the previous
 * Update is added. Both words are saved and packed, so the count continues after loading.
 */
#include <cstring>

#include "Game/App/GameWork.h"
#include "Game/Progress/AchievementKinds.h"
#include "Source/File/File.h"

WorkerAchievement::WorkerAchievement(TiXmlElement* element, int type)
    : GameAchievement(element, type), m_lastRunCount(0), m_count(0)
{
}

void WorkerAchievement::Update()
{
    if (m_unlocked)
        return;
    // The run's count restarts from 0 at a level load and at the results screen; that fall
    // is not counted.
    const s32 runCount = game_work.runStats.scientistsKnockedOver;
    // Example: if the last value was 7 and the counter is now 10, 3 is added. If the counter
    // resets to 0, d is -7 and nothing is added.
    const s32 d = runCount - m_lastRunCount;
    if (d > 0)
    {
        m_count += d;
        SetProgress(m_count);
        if (m_count >= m_total)
            UnlockAchievement();
    }
    // Stored on every call, including after a drop, so counting restarts from the new base.
    m_lastRunCount = runCount;
}

const char* WorkerAchievement::GetDescription()
{
    char count[24];
    char total[24];
    return DescriptionWithProgress(AchievementGroupedText(m_count, count, sizeof count),
                                   AchievementGroupedText(m_total, total, sizeof total));
}

// Writes the common record first, then the two words in the same order PackOwn uses. The && chain
// stops at the first failed write.
bool WorkerAchievement::SaveState(Ombrel::File* file)
{
    // The two words go as two writes.
    return SaveRecord(file, nullptr, 0) && file->Write(&m_lastRunCount, sizeof m_lastRunCount) &&
           file->Write(&m_count, sizeof m_count);
}

void WorkerAchievement::PackOwn(u8* own) const
{
    std::memcpy(own, &m_lastRunCount, 4);
    std::memcpy(own + 4, &m_count, 4);
}

void WorkerAchievement::UnpackOwn(const u8* own)
{
    std::memcpy(&m_lastRunCount, own, 4);
    std::memcpy(&m_count, own + 4, 4);
}
