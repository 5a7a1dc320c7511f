/*
 * Finds a member's table entry by binary search over the caller's hash-sorted table, returning a
 * pointer into that table.
 */
#include "Source/File/ROFileArchive.h"

namespace Ombrel
{

ROFileArchiveEntry* ROFA_FindEntry(ROFileArchiveEntry* fat, int noeInFat, unsigned int hash)
{
    if (!fat || noeInFat <= 0)
        return nullptr;
    unsigned int first = 0;
    unsigned int last = (unsigned int)noeInFat;
    while (first != last)
    {
        // first and last never exceed noeInFat, so their sum cannot overflow.
        const unsigned int mid = (first + last) / 2;
        if (hash < fat[mid].hash)
            last = mid;
        else if (hash > fat[mid].hash)
            first = mid + 1;
        else
            return &fat[mid];
    }
    return nullptr;
}

} // namespace Ombrel
