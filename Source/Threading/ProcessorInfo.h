#pragma once
// Processor core counts: one logical and one physical core on this platform.

#include "Source/Types/Types.h"

namespace Ombrel
{

class ProcessorInfo
{
public:
    ProcessorInfo() : m_logicalCoreCount(1), m_physicalCoreCount(1) {}

    static ProcessorInfo& GetInstance() { return instance; }
    u32 GetLogicalCoreCount() const { return m_logicalCoreCount; }
    u32 GetPhysicalCoreCount() const { return m_physicalCoreCount; }

    static ProcessorInfo instance;

private:
    u32 m_logicalCoreCount;
    u32 m_physicalCoreCount;
};

} // namespace Ombrel
