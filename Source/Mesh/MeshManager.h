#pragma once
// The engine's entry for loading models: ".binmodel" files, resource containers, and a
// ".binmodel" of the same name when the named file is missing.

#include <list>

#include "Source/Mesh/Model.h"
#include "Source/Types/AsciiString.h"

namespace Ombrel
{

class MeshManager
{
public:
    static MeshManager& GetInstance();

    // The heap size is not used.
    void Initialise(int heap_size) { InitialiseInternal(); }

    // A new model on every call, owned by the caller's handles; empty on failure.
    ModelPtr Load(const AsciiString& filename);
    ModelPtr LoadBinModel(const AsciiString& filename) { return LoadBinModelInternal(filename); }
    ModelPtr LoadMeshInternal(const AsciiString& filename);
    ModelPtr LoadBinModelInternal(const AsciiString& filename);
    // The ".binmodel" reader over bytes in memory, the model named by name.
    static ModelPtr LoadBinModelData(const AsciiString& name, const void* data, u32 size);

    // The registry: nothing adds to it, so these find nothing and release nothing.
    ModelPtr Find(const ModelPtr& model) const;
    ModelPtr Find(const AsciiString& name) const;
    void Release(const ModelPtr& model);
    void ReleaseAll() { m_list.clear(); }
    void Destroy() { ReleaseAll(); }

    ~MeshManager() { Destroy(); }

private:
    MeshManager() {}
    MeshManager(const MeshManager&) = delete;
    MeshManager& operator=(const MeshManager&) = delete;

    void InitialiseInternal() {}

    std::list<ModelPtr> m_list;
};

} // namespace Ombrel
