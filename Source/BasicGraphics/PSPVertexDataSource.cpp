/*
 * Wraps a loader's vertex buffer together with the element listing and stride decoded from its
 * vertex declaration. The source frees the buffer only when told to.
 */
#include "Source/BasicGraphics/PSPVertexDataSource.h"

#include <cstring>

namespace Ombrel
{

PSPVertexDataSource::PSPVertexDataSource(u8* buffer, bool deleteBuffer, u32 numVerts, const LegacyPSPVertexDecl& decl)
    : m_buffer(buffer), m_delBuff(deleteBuffer), m_numVerts(numVerts), m_elems(decl.GenerateElementListing()),
      m_stride(decl.Stride())
{
}

PSPVertexDataSource::~PSPVertexDataSource()
{
    // Only a buffer handed over with deleteBuffer set is freed here, and it is freed with
    // delete[].
    if (m_delBuff)
        delete[] m_buffer;
}

void PSPVertexDataSource::ReadStream(void* target)
{
    // Copies stride x vertex count bytes, so target must hold that many; a null buffer copies
    // nothing.
    if (m_buffer)
        std::memcpy(target, m_buffer, m_stride * m_numVerts);
}

} // namespace Ombrel
