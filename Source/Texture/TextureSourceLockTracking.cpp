/*
 * Counts nested locks, building the record on the first lock and destroying it on the last.
 */
#include "Source/Texture/TextureSourceLockTracking.h"

namespace Ombrel
{

const TextureSource::Data* TextureSourceLockTracking::LockLayers()
{
    ++m_lockCount;
    if (m_lockCount == 1)
    {
        m_lockedData = GenerateData();
        if (m_lockedData == nullptr)
            m_lockCount = 0;
    }
    return m_lockedData;
}

void TextureSourceLockTracking::UnlockLayers(const Data* data)
{
    if (data == nullptr || data != m_lockedData)
        return;
    if (--m_lockCount == 0)
    {
        const Data* old = m_lockedData;
        // The member is cleared before DestroyData runs, so the source never points at a freed
        // record.
        m_lockedData = nullptr;
        DestroyData(old);
    }
}

}  // namespace Ombrel
