#pragma once
// The platform part of the basic vertex stream: a device reset uploads again at once.

#include "Source/BasicGraphics/IVertexStream.h"

namespace Ombrel
{

class VertexStreamBasic_GLES1 : public IVertexStream
{
public:
    void DeviceReset(DisplayManager* device) override;
};

} // namespace Ombrel
