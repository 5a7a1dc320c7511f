#include "Game/PlayerCharacter/VorizuvEffect.h"

#include <cstdlib>
#include <new>

void* VorizuvEffect::operator new(std::size_t size)
{
    void* block = std::malloc((size + 3) & ~static_cast<std::size_t>(3));
    if (!block)
        throw std::bad_alloc();
    return block;
}

void VorizuvEffect::operator delete(void* block)
{
    if (block)
        std::free(block);
}

VorizuvEffect* CreateVorizuvEffect(int)
{
    return nullptr;
}
