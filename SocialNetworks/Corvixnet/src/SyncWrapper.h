#pragma once
// Stand-in for the stash of synchronisations in flight until the synchronisation request
// lands: nothing is ever in flight, so every difference in flight is 0.

namespace Ombrel
{
    class SyncWrapper
    {
    public:
        static int GetSumBankDiffs(const char*) { return 0; }
        static int GetSumItemDiffs(const char*) { return 0; }
        static int GetNumberOfSyncs() { return 0; }
        static void StartupRestore() {}
        static void Destroy() {}
    };
}
