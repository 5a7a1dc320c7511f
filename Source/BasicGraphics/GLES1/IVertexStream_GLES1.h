#pragma once
// The GL buffer object behind a vertex stream.

#include "Source/BasicGraphics/DeviceResource.h"
#include "Source/BasicGraphics/IVertexStreamDefinition.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class DisplayManager;

class IVertexStream_GLES1 : public IVertexStreamDefinition, public DeviceResource<DisplayManager>
{
public:
    IVertexStream_GLES1();
    ~IVertexStream_GLES1() override;

    void DeviceLost(DisplayManager* device) override {}

    // Uploads size bytes (data may be null: storage only); size 0 deletes the buffer.
    void _UpdateBuffer(const void* data, u32 size);
    void _BindBuffer();

    u32 _BufferObject() const { return m_bufferObject; }
    u32 _BufferSize() const { return m_bufferSize; }
    u32 _DataSize() const { return m_dataSize; }

protected:
    u32 m_bufferSize;
    u32 m_dataSize;
    u32 m_bufferObject;

private:
    IVertexStream_GLES1(const IVertexStream_GLES1&) = delete;
    IVertexStream_GLES1& operator=(const IVertexStream_GLES1&) = delete;
};

} // namespace Ombrel
