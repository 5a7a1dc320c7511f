#pragma once
// Base of the sources that build their data on the first lock and drop it on the last unlock.

#include "Source/Texture/TextureSource.h"

namespace Ombrel
{

class TextureSourceLockTracking : public TextureSource
{
public:
    TextureSourceLockTracking() : m_lockedData(nullptr), m_lockCount(0) {}

    const Data* LockLayers() override;
    void UnlockLayers(const Data* data) override;

    u32 GetLockCount() const { return m_lockCount; }

protected:
    // A new record, or null when the pixels cannot be produced (retried on the next lock).
    virtual const Data* GenerateData() = 0;
    virtual void DestroyData(const Data* data) = 0;

private:
    const Data* m_lockedData;
    u32 m_lockCount;
};

}  // namespace Ombrel
