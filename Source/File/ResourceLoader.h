#pragma once
// The nested resource container: a tree of containers, each a payload of little-endian
// values and sub-containers the payload names by 1-based index; and the process-wide
// registry of the functions that build typed objects from a container.

#include <cstring>
#include <map>
#include <vector>

#include "Source/File/DataReader.h"
#include "Source/Startup/Macros.h"
#include "Source/Threading/CriticalSection.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

// A single owner whose ownership can be moved or dropped through a const object: the
// registry map hands its values out as const.
template <class T>
class ConstFreeAutoPtr
{
public:
    ConstFreeAutoPtr() : m_ptr(nullptr) {}
    explicit ConstFreeAutoPtr(T* ptr) : m_ptr(ptr) {}
    ConstFreeAutoPtr(const ConstFreeAutoPtr& other) : m_ptr(other.Release()) {}
    ~ConstFreeAutoPtr() { Reset(); }

    ConstFreeAutoPtr& operator=(const ConstFreeAutoPtr& other)
    {
        if (this != &other)
            Set(other.Release());
        return *this;
    }
    ConstFreeAutoPtr& operator=(T* ptr)
    {
        Set(ptr);
        return *this;
    }

    T* Get() const { return m_ptr; }
    void Set(T* ptr) const
    {
        if (ptr == m_ptr)
            return;
        delete m_ptr;
        m_ptr = ptr;
    }
    void Reset() const { Set(nullptr); }
    T* Release() const
    {
        T* ptr = m_ptr;
        m_ptr = nullptr;
        return ptr;
    }

private:
    mutable T* m_ptr;
};

class ResourceLoader;

namespace ResourceLoaderHelper
{
    // Plain values: their bytes as stored. Types with structure specialise this.
    template <class T>
    void ReadType(T& value, ResourceLoader& loader);
}

class ResourceLoader
{
public:
    class LoaderHelperBase
    {
    public:
        virtual ~LoaderHelperBase() {}
        virtual SmartPtr<ReferenceCounter> LoadResource(ResourceLoader& loader) const = 0;
    };

    template <class T>
    class LoaderHelper : public LoaderHelperBase
    {
    public:
        typedef Delegate1<SmartPtr<T>, ResourceLoader&> Callback;
        explicit LoaderHelper(const Callback& callback) : m_callback(callback) {}
        SmartPtr<ReferenceCounter> LoadResource(ResourceLoader& loader) const override
        {
            SmartPtr<T> result = m_callback(loader);
            SmartPtr<ReferenceCounter> base;
            base.SetPtrCast(result.GetPtr());
            return base;
        }

    private:
        Callback m_callback;
    };

    // Containers nested deeper than this are refused: a hostile file must not recurse
    // the parser without bound.
    static const u32 MaxNestingDepth = 32;

    // base path = the path's folder.
    explicit ResourceLoader(const AsciiString& path);
    ResourceLoader(DataReader& reader, const AsciiString& basePath);
    ResourceLoader(const ResourceLoader& other) = default;
    ResourceLoader& operator=(const ResourceLoader& other) = default;

    // False when the bytes did not hold a whole, well-formed container tree (a file that
    // did not open, lengths or counts beyond the data, nesting beyond MaxNestingDepth).
    bool IsValid() const { return m_valid; }

    // Bytes past the payload's end read as zero and set the sticky read error.
    void ReadBytes(void* destination, u32 count);
    // u16 length, then that many bytes.
    AsciiString ReadString();
    void Read(AsciiString& value) { value = ReadString(); }
    template <class T>
    void Read(T& value)
    {
        ResourceLoaderHelper::ReadType(value, *this);
    }
    template <class T>
    T Read()
    {
        T value;
        Read(value);
        return value;
    }
    template <class T, size_t N>
    void Read(T (&values)[N])
    {
        for (size_t i = 0; i < N; ++i)
            Read(values[i]);
    }
    // u32 count, then the elements appended; a count the payload cannot hold (at least
    // one byte per element) sets the read error and reads nothing more. Nothing is
    // reserved up front: the vector grows only with elements actually read.
    template <class T>
    void Read(std::vector<T>& values)
    {
        const u32 count = Read<u32>();
        if (count > RemainingBytes())
        {
            m_readError = true;
            m_readPos = (u32)m_data.size();
            return;
        }
        for (u32 i = 0; i < count && !m_readError; ++i)
        {
            T value;
            Read(value);
            values.push_back(value);
        }
    }

    // A u32 1-based index; null for 0 or beyond the sub-containers. The sub-container's
    // cursor starts again at 0.
    ResourceLoader* ReadSubResourceLookup();

    AsciiString BasePathGet() const { return m_basePath; }
    void BasePathSet(const AsciiString& path) { m_basePath = path; }

    u32 ReadPos() const { return m_readPos; }
    u32 PayloadSize() const { return (u32)m_data.size(); }
    u32 RemainingBytes() const { return (u32)m_data.size() - m_readPos; }
    bool ReadError() const { return m_readError; }
    u32 SubResourceCount() const { return (u32)m_subresources.size(); }

    // The last registration for a type wins.
    template <class T>
    static void RegisterLoader(const Delegate1<SmartPtr<T>, ResourceLoader&>& callback)
    {
        m_loadersCriticalSection.Enter();
        GetLoaders()[GenerateTypeID<T>()].Set(new LoaderHelper<T>(callback));
        m_loadersCriticalSection.Leave();
    }

    // A T built from this container by the registered loader; empty when none is.
    template <class T>
    SmartPtr<T> Load()
    {
        const LoaderHelperBase* loader = FindLoader(GenerateTypeID<T>());
        if (!loader)
            return SmartPtr<T>();
        return loader->LoadResource(*this).template Cast<T>();
    }

    template <class T>
    static SmartPtr<T> Load(const AsciiString& path);

    template <class T>
    static SmartPtr<T> Load(DataReader& reader, const AsciiString& basePath)
    {
        const LoaderHelperBase* loader = FindLoader(GenerateTypeID<T>());
        if (!loader)
            return SmartPtr<T>();
        return Load(*loader, reader, basePath).template Cast<T>();
    }

    // Parses a tree from the reader and builds from its top container; the tree is
    // dropped afterwards. Empty for a tree that did not parse.
    static SmartPtr<ReferenceCounter> Load(const LoaderHelperBase& loader, DataReader& reader,
                                           const AsciiString& basePath);

private:
    ResourceLoader(DataReader& reader, const AsciiString& basePath, u32 depth);
    void Parse(DataReader& reader, u32 depth);
    static const LoaderHelperBase* FindLoader(TypeID id);
    static std::map<u32, ConstFreeAutoPtr<LoaderHelperBase> >& GetLoaders();
    static CriticalSection m_loadersCriticalSection;

    u32 m_readPos;
    AsciiString m_basePath;
    std::vector<u8> m_data;
    std::vector<ResourceLoader> m_subresources;
    bool m_valid;
    bool m_readError;
};

namespace ResourceLoaderHelper
{
    template <class T>
    void ReadType(T& value, ResourceLoader& loader)
    {
        static_assert(std::is_trivially_copyable<T>::value, "only plain values are read as bytes");
        loader.ReadBytes(&value, sizeof(T));
    }
}

} // namespace Ombrel

#include "Source/File/FileDataReader.h"
#include "Source/File/PathFunctions.h"

namespace Ombrel
{

template <class T>
SmartPtr<T> ResourceLoader::Load(const AsciiString& path)
{
    FileDataReader reader(path.c_str());
    if (!reader.IsValid())
        return SmartPtr<T>();
    return Load<T>(reader, PathGetParent(path));
}

} // namespace Ombrel
