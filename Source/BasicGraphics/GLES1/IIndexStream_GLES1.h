#pragma once
// The GL element buffer behind an index stream.

#include "Source/BasicGraphics/DeviceResource.h"
#include "Source/BasicGraphics/IIndexBufferDefinition.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class DisplayManager;

class IIndexStream_GLES1 : public IIndexBufferDefinition, public DeviceResource<DisplayManager>
{
public:
    IIndexStream_GLES1();
    ~IIndexStream_GLES1() override;

    void DeviceLost(DisplayManager* device) override {}
    void DeviceReset(DisplayManager* device) override {}

    // Uploads size bytes (data may be null: storage only); size 0 deletes the buffer.
    void _UpdateBuffer(const void* data, u32 size);
    void _BindBuffer();
    // The GL drawing mode of PrimitiveType().
    u32 _NativePrimitiveType() const;

    u32 _BufferObject() const { return m_indicesBuffer; }
    u32 _BufferSize() const { return m_bufferSize; }
    u32 _DataSize() const { return m_dataSize; }

protected:
    u32 m_bufferSize;
    u32 m_dataSize;
    u32 m_indicesBuffer;

private:
    IIndexStream_GLES1(const IIndexStream_GLES1&) = delete;
    IIndexStream_GLES1& operator=(const IIndexStream_GLES1&) = delete;
};

} // namespace Ombrel
