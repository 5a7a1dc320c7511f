/*
 * Maps an effect group's fixed-function passes onto the vertex streams a geometry holds, and
 * replays them at draw time. GetBindings builds the cache lazily: one EffectBinding per effect and
 * one PassBinding per pass. For each element a pass names, MapBinding records the GL pointer
 * arguments of the first matching stream element. Adding or removing a stream, or changing an
 * index stream, clears the cache through Rebind, so the next GetBindings rebuilds it. Apply
 * enables or disables each client array through the cached client state. It binds a stream's
 * buffer only when the source changes, and returns the smallest vertex count it met.
 */
#include "Source/BasicGraphics/GLES1/GeometryBinding_GLES1.h"

#include <GLES/gl.h>

#include <algorithm>

#include "Source/Display/GlClientStates.h"

namespace Ombrel
{

// The :: qualifier reaches the GL entry point instead of this four-argument overload.
void glNormalPointer(s32 size, u32 type, s32 stride, const void* pointer)
{
    ::glNormalPointer(type, stride, pointer);
}

namespace
{
    typedef GeometryBinding_GLES1::PassBinding::GLFuncParams GLFuncParams;
    typedef void (*PointerFunc)(s32 size, u32 type, s32 stride, const void* pointer);

    void VertexPointer(s32 size, u32 type, s32 stride, const void* pointer)
    {
        ::glVertexPointer(size, type, stride, pointer);
    }
    void ColourPointer(s32 size, u32 type, s32 stride, const void* pointer)
    {
        ::glColorPointer(size, type, stride, pointer);
    }
    void TexCoordPointer(s32 size, u32 type, s32 stride, const void* pointer)
    {
        ::glTexCoordPointer(size, type, stride, pointer);
    }

    struct ApplyState
    {
        // Starts at the u32 maximum so the first stream bound replaces it.
        IVertexStream* current = nullptr;
        u32 minVertexCount = 0xFFFFFFFF;
    };

    // The stream's buffer is bound only when the source changes from the previous array.
    template <GLenum Array>
    void ApplyArray(const GLFuncParams& params, PointerFunc pointerFunc, ApplyState& state)
    {
        // Treated as unbound when MapBinding found no element (size 0) or the source is null.
        if (params.size != 0 && params.source)
        {
            // Compares only with the previous array's source in this Apply. Position and normal
            // from one stream bind its buffer once, but a stream that reappears after another is
            // bound again.
            if (params.source.GetPtr() != state.current)
            {
                state.current = params.source.GetPtr();
                state.current->_BindBuffer();
                const u32 count = state.current->VertexCount();
                if (count < state.minVertexCount)
                    state.minVertexCount = count;
            }
            // Client array state goes through the cached template, keeping the cache in step with
            // GL.
            glClientState<Array, true>();
            pointerFunc(params.size, params.type, params.stride, params.ptr);
        }
        else
        {
            glClientState<Array, false>();
        }
    }
}

u32 GeometryBinding_GLES1::PassBinding::Apply() const
{
    ApplyState state;
    ApplyArray<GL_VERTEX_ARRAY>(m_vertexParams, &VertexPointer, state);
    // Qualified so the wrapper matching PointerFunc is chosen.
    ApplyArray<GL_NORMAL_ARRAY>(m_normalParams, &Ombrel::glNormalPointer, state);
    ApplyArray<GL_COLOR_ARRAY>(m_colourParams, &ColourPointer, state);
    // Unit 0 only, and left entirely alone when its element is not bound.
    if (m_textureParams[0].size != 0)
    {
        ::glClientActiveTexture(GL_TEXTURE0);
        ApplyArray<GL_TEXTURE_COORD_ARRAY>(m_textureParams[0], &TexCoordPointer, state);
    }
    return state.minVertexCount;
}

void GeometryBinding_GLES1::VertexStreamAdd(const IVertexStreamPtr& stream)
{
    // A stream already held is ignored, and the cache stays.
    if (std::find(m_streams.begin(), m_streams.end(), stream) != m_streams.end())
        return;
    m_streams.push_back(stream);
    Rebind();
}

bool GeometryBinding_GLES1::VertexStreamRemove(const IVertexStreamPtr& stream)
{
    std::vector<IVertexStreamPtr>::iterator pos = std::find(m_streams.begin(), m_streams.end(), stream);
    if (pos == m_streams.end())
        return false;
    // Removal clears the cache; a stream not held returns false and leaves it alone.
    m_streams.erase(pos);
    Rebind();
    return true;
}

void GeometryBinding_GLES1::IndexStreamSet(const IIndexStreamPtr& buffer, const std::string& forEffect)
{
    // For a new effect name, operator[] creates an empty entry before the comparison.
    IIndexStreamPtr& target = forEffect.empty() ? m_defaultIndices : m_indicesMapping[forEffect];
    // Setting the same stream again keeps the cached bindings.
    if (target == buffer)
        return;
    // A named change also clears the cache, though GetBindings reads only the default stream.
    target = buffer;
    Rebind();
}

void GeometryBinding_GLES1::MapBinding(const VertexElementBase& elemDecl, PassBinding::GLFuncParams& funcParams) const
{
    // Streams are searched in the order added. The first equal element wins, so a later stream
    // with the same element is ignored.
    for (size_t s = 0; s < m_streams.size(); ++s)
    {
        const IVertexStreamPtr& stream = m_streams[s];
        const VertexElementListing_GLES1& elements = stream->StreamElements();
        for (size_t e = 0; e < elements.size(); ++e)
        {
            const VertexElement_GLES1& element = elements[e];
            // Compared as the base record only; the platform fields take no part.
            if (!(static_cast<const VertexElementBase&>(element) == elemDecl))
                continue;
            funcParams.size = (s32)element.ArraySize;
            funcParams.type = element._GLType;
            funcParams.stride = (s32)stream->VertexStride();
            // While the stream's buffer is bound, GL reads this pointer as a byte offset into that
            // buffer.
            funcParams.ptr = reinterpret_cast<const void*>((uintptr_t)element._Offset);
            funcParams.source = stream;
            // With no match, funcParams keeps its prior values; fresh params have size 0, so that
            // array stays disabled.
            return;
        }
    }
}

const std::vector<GeometryBinding_GLES1::EffectBinding>& GeometryBinding_GLES1::GetBindings()
{
    // With no effect group, the empty vector is returned on every call. A group with no effects
    // also leaves the cache empty, so it is rebuilt to nothing on each call.
    if (!m_bindings.empty() || !m_effectGroup)
        return m_bindings;
    const u32 effectCount = m_effectGroup->EffectCount();
    m_bindings.resize(effectCount);
    for (u32 i = 0; i < effectCount; ++i)
    {
        EffectBinding& binding = m_bindings[i];
        // Raw pointer; the group keeps the effect alive.
        binding.effect = m_effectGroup->GetEffect(i).GetPtr();
        const std::vector<Effect_GLES1::Pass>& passes = binding.effect->_GetPasses();
        binding.passes.resize(passes.size());
        for (size_t p = 0; p < passes.size(); ++p)
        {
            PassBinding& pass = binding.passes[p];
            // Every pass takes the default index stream; named index streams are not consulted
            // here.
            pass.m_indices = m_defaultIndices;
            MapBinding(passes[p].m_position, pass.m_vertexParams);
            MapBinding(passes[p].m_normal, pass.m_normalParams);
            MapBinding(passes[p].m_colour, pass.m_colourParams);
            MapBinding(passes[p].m_texture[0], pass.m_textureParams[0]);
            MapBinding(passes[p].m_texture[1], pass.m_textureParams[1]);
        }
    }
    return m_bindings;
}

} // namespace Ombrel
