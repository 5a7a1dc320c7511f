#pragma once
// The reference-counted texture that the engine and the game hold, and the 2D texture
// with the UV mesh of its alpha-clipped shape. The GL classes fill in the operations.

#include <vector>

#include "Source/BasicGraphics/DeviceResource.h"
#include "Source/Texture/TextureInfo.h"
#include "Source/Texture/TextureSource.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{

class DisplayManager;

class Texture : public ReferenceCounter, public TextureInfo, private DeviceResource<DisplayManager>
{
public:
    // How a texture whose sides are not powers of two is brought to them.
    enum Pow2RescaleMethod
    {
        P2RM_PAD = 0,
        P2RM_SCALE = 1
    };

    // Chooses the loader used by Load with a file name.
    static bool UseAlternativeTextureLoader;

    Texture() {}
    ~Texture() override {}

    virtual void Set() = 0;
    virtual void UnSet(bool disableTexturing) = 0;
    virtual u32 GetHash() = 0;
    virtual AsciiString Debug_ToString();

    // Defined with the texture loader.
    static SmartPtr<Texture> Load(const char* filename, Pow2RescaleMethod method);
    static SmartPtr<Texture> Load(const SmartPtr<TextureSource>& source, Pow2RescaleMethod method);

protected:
    void DeviceLost(DisplayManager* device) override = 0;
    void DeviceReset(DisplayManager* device) override = 0;

private:
    Texture(const Texture&);
    Texture& operator=(const Texture&);
};

// The triangles over a texture's non-transparent texels.
class UVMesh
{
public:
    UVMesh() {}

    virtual u32 GetUVMeshID() = 0;

    const std::vector<_Vector2<float> >& GetAlphaMeshUVs() const { return m_uvs; }
    const std::vector<u16>& GetAlphaMeshIndices() const { return m_uvTriList; }
    u32 GetAlphaMeshOpaqueStart() const { return m_opaqueStartIndex; }

protected:
    ~UVMesh() {}

    std::vector<_Vector2<float> > m_uvs;
    std::vector<u16> m_uvTriList;
    // Set with the lists when the GL texture takes the mesh from its source.
    u32 m_opaqueStartIndex = 0;
};

class Texture2D : public Texture, public UVMesh
{
public:
    Texture2D() {}
    ~Texture2D() override {}

    // A texture's mesh is identified by its content.
    u32 GetUVMeshID() override { return GetHash(); }
    TextureType GetType() const { return TT_2D; }

    // Defined with the texture loader and the GL texture.
    static SmartPtr<Texture2D> Load(const char* fileName, u32 mipmapLevels, Pow2RescaleMethod method);
    static SmartPtr<Texture2D> Load(const SmartPtr<TextureSource>& source, u32 mipmapLevels,
                                    Pow2RescaleMethod method);
};

typedef SmartPtr<Texture> TexturePtr;
typedef SmartPtr<Texture2D> Texture2DPtr;

}  // namespace Ombrel
