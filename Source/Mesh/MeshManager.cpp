/*
 * A single process-wide manager chooses how to load a model from the file name's extension and
 * whether the file exists, and keeps a handle list that Find and Release search by pointer or by
 * name.
 */
#include "Source/Mesh/MeshManager.h"

#include "Source/File/File.h"
#include "Source/File/PathFunctions.h"

namespace Ombrel
{

MeshManager& MeshManager::GetInstance()
{
    static MeshManager instance;
    return instance;
}

ModelPtr MeshManager::Load(const AsciiString& filename)
{
    const PathElements elements = PathGetElements(filename);
    const AsciiString extension = elements.Extention();
    // Byte for byte: ".BINMODEL" is a container.
    if (extension.Equals(".binmodel"))
        return LoadBinModel(filename);
    // Any other existing file goes to the resource container loader; a missing one is tried again
    // as a .binmodel with the same directory and name.
    if (File::Exists(filename.c_str(), 0))
        return LoadMeshInternal(filename);
    AsciiString fallback = elements.DirAndName();
    fallback += AsciiString(".binmodel");
    return LoadBinModel(fallback);
}

ModelPtr MeshManager::Find(const ModelPtr& model) const
{
    for (const ModelPtr& entry : m_list)
        if (entry.GetPtr() == model.GetPtr())
            return entry;
    return ModelPtr();
}

ModelPtr MeshManager::Find(const AsciiString& name) const
{
    for (const ModelPtr& entry : m_list)
        if (entry->Name() == name)
            return entry;
    return ModelPtr();
}

void MeshManager::Release(const ModelPtr& model)
{
    // An empty handle is ignored, and only the first matching entry is erased.
    if (!model)
        return;
    for (std::list<ModelPtr>::iterator it = m_list.begin(); it != m_list.end(); ++it)
    {
        if (it->GetPtr() == model.GetPtr())
        {
            m_list.erase(it);
            return;
        }
    }
}

} // namespace Ombrel
