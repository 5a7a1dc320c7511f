/*
 * Owns the loader's index bytes, frees them with delete[], and copies them out on request.
 */
#include "Source/BasicGraphics/IndexSourcePSP.h"

#include <cstring>

namespace Ombrel
{

IndexSourcePSP::IndexSourcePSP(u8* data, u32 indices, u32 indexSize, PrimType pt)
    : m_data(data), m_indices(indices), m_indexSize(indexSize), m_pt(pt)
{
}

IndexSourcePSP::~IndexSourcePSP()
{
    delete[] m_data;
}

void IndexSourcePSP::ReadStream(void* target)
{
    // Copies IndexCount() x IndexSize() bytes, so target must hold that many; a null source buffer
    // copies nothing.
    if (m_data)
        std::memcpy(target, m_data, m_indices * m_indexSize);
}

} // namespace Ombrel
