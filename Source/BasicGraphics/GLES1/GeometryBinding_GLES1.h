#pragma once
// Which vertex-stream element feeds which fixed-function array, for every pass of every
// effect of a geometry's effect group; worked out once per change and kept.

#include <map>
#include <string>
#include <vector>

#include "Source/BasicGraphics/EffectGroup.h"
#include "Source/BasicGraphics/IIndexStream.h"
#include "Source/BasicGraphics/IVertexStream.h"
#include "Source/Types/ReferenceCounter.h"

namespace Ombrel
{

// The normal array in the four-argument form of the other arrays; size is ignored
// (normals always have three components).
void glNormalPointer(s32 size, u32 type, s32 stride, const void* pointer);

class GeometryBinding_GLES1 : public ReferenceCounter
{
public:
    class PassBinding
    {
    public:
        // The arguments of one array-pointer call; size 0 means the array is not bound.
        struct GLFuncParams
        {
            GLFuncParams() : size(0), type(0), stride(0), ptr(nullptr) {}

            s32 size;
            u32 type;
            s32 stride;
            // The element's byte offset inside a vertex, passed as the GL pointer.
            const void* ptr;
            IVertexStreamPtr source;
        };

        // Sets up the arrays of the pass; the smallest vertex count of the streams
        // bound (0xFFFFFFFF when none). Texture unit 1 is never applied.
        u32 Apply() const;

        GLFuncParams m_vertexParams;
        GLFuncParams m_normalParams;
        GLFuncParams m_colourParams;
        GLFuncParams m_textureParams[2];
        IIndexStreamPtr m_indices;
    };

    struct EffectBinding
    {
        EffectBinding() : effect(nullptr) {}

        // Held by the group.
        Effect* effect;
        std::vector<PassBinding> passes;
    };

    GeometryBinding_GLES1() {}

    const EffectGroupPtr& EffectGroupGet() const { return m_effectGroup; }

    void VertexStreamAdd(const IVertexStreamPtr& stream);
    bool VertexStreamRemove(const IVertexStreamPtr& stream);
    // An empty name sets the index stream every pass draws with; a named one is kept
    // but not drawn.
    void IndexStreamSet(const IIndexStreamPtr& buffer, const std::string& forEffect);

    void Rebind() { m_bindings.clear(); }
    const std::vector<EffectBinding>& GetBindings();
    void MapBinding(const VertexElementBase& elemDecl, PassBinding::GLFuncParams& funcParams) const;

    const std::vector<IVertexStreamPtr>& Streams() const { return m_streams; }
    const IIndexStreamPtr& DefaultIndices() const { return m_defaultIndices; }
    bool HasCachedBindings() const { return !m_bindings.empty(); }

protected:
    EffectGroupPtr m_effectGroup;
    std::vector<IVertexStreamPtr> m_streams;
    IIndexStreamPtr m_defaultIndices;
    std::map<std::string, IIndexStreamPtr> m_indicesMapping;
    std::vector<EffectBinding> m_bindings;

private:
    GeometryBinding_GLES1(const GeometryBinding_GLES1&) = delete;
    GeometryBinding_GLES1& operator=(const GeometryBinding_GLES1&) = delete;
};

} // namespace Ombrel
