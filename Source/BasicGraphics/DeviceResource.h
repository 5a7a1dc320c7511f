#pragma once
// The list of live GPU resources. Every object that owns graphics-device state (textures,
// vertex and index streams) derives from DeviceResource and is told, newest first, when
// the device is lost and when it is reset.

#include "Source/Containers/AutoInstanceList.h"

namespace Ombrel
{

template <class Device>
class DeviceResource : public AutoInstanceList<DeviceResource<Device> >
{
public:
    ~DeviceResource() override {}

    virtual void DeviceLost(Device* device) = 0;
    virtual void DeviceReset(Device* device) = 0;

    static void TriggerDeviceLost(Device* device)
    {
        for (DeviceResource* r = DeviceResource::HeadInstance(); r != nullptr; r = r->NextInstance())
            r->DeviceLost(device);
    }

    static void TriggerDeviceReset(Device* device)
    {
        for (DeviceResource* r = DeviceResource::HeadInstance(); r != nullptr; r = r->NextInstance())
            r->DeviceReset(device);
    }
};

}  // namespace Ombrel
