#pragma once
// Anything that hands out texture pixels on request. Consumers lock a source, read the
// Data it returns and unlock it with the same pointer; locks nest.

#include <vector>

#include "Source/Texture/TextureInfo.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{

class TextureSource : public ReferenceCounter
{
public:
    // What a lock returns.
    class Data
    {
    public:
        Data() : opaqueStartIndex(0), bIsAsync(0), asyncId(0) {}
        virtual ~Data() {}

        // The bytes of one layer's mip level, in the stored order of format; compressed
        // formats give the compressed block. Null (size untouched) outside the data.
        virtual const void* GetLayer(u32 layer, u32 mip, u32& size) const = 0;

        TextureInfo::DataInfo format;
        // Alpha mesh: triangles over the non-transparent texels; from opaqueStartIndex on
        // in uvTriList the triangles cover fully opaque texels.
        std::vector<_Vector2<float> > uvs;
        std::vector<u16> uvTriList;
        u32 opaqueStartIndex;
        u8 bIsAsync;
        u32 asyncId;

    private:
        Data(const Data&);
        Data& operator=(const Data&);
    };

    // Holds one lock for its lifetime, and a reference to the source.
    class AutoLock
    {
    public:
        explicit AutoLock(const SmartPtr<TextureSource>& source);
        ~AutoLock();

        explicit operator bool() const { return m_data != nullptr; }
        const Data& operator*() const { return *m_data; }
        const Data* operator->() const { return m_data; }
        const Data* Get() const { return m_data; }

    private:
        AutoLock(const AutoLock&);
        AutoLock& operator=(const AutoLock&);

        SmartPtr<TextureSource> m_source;
        const Data* m_data;
    };

    virtual ~TextureSource() {}

    virtual void TriggerFormatChanged();
    virtual void TriggerDataChanged(OmbrelRectangleT<long> rect);
    virtual const Data* LockLayers() = 0;
    virtual void UnlockLayers(const Data* data) = 0;
    virtual u32 GetHash() = 0;
    virtual AsciiString Debug_ToString();

    // The rectangle that means the whole texture.
    static OmbrelRectangleT<long> WholeTexture() { return OmbrelRectangleT<long>(0, 0, 0x7FFFFFFF, 0x7FFFFFFF); }

    Event0 OnFormatChanged;
    Event1<OmbrelRectangleT<long> > OnDataChanged;
};

typedef SmartPtr<TextureSource> TextureSourcePtr;

}  // namespace Ombrel
