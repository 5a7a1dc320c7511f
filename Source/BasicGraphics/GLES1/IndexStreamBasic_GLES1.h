#pragma once
// The platform part of the basic index stream: uploads wait for PrepareStream.

#include "Source/BasicGraphics/IIndexSource.h"
#include "Source/BasicGraphics/IIndexStream.h"

namespace Ombrel
{

class IndexStreamBasic_GLES1 : public IIndexStream
{
public:
    IndexStreamBasic_GLES1() : m_isDirty(true) {}

    void DeviceReset(DisplayManager* device) override { m_isDirty = true; }
    void _SourceChanged(IIndexSource& source) { m_isDirty = true; }

    bool IsDirty() const { return m_isDirty; }

protected:
    bool m_isDirty;
};

} // namespace Ombrel
