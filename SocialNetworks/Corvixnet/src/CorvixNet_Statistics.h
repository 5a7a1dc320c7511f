#pragma once
// Usage events for the online service (a thing's id and what happened to it), kept in one
// document shared by every user of the device. The next synchronisation request carries
// them; the stash empties the document when it sends them and puts them back on failure.

#include <string>

#include "SocialNetworks/Corvixnet/src/CorvixNet_SyncValue.h"

namespace Ombrel
{
    enum EventType
    {
        GENERIC = 0,
        IMPRESSION = 1,
        CLICK = 2,
    };

    class CorvixNet_Statistics
    {
    public:
        // Made on the first call and kept for the run.
        static CorvixNet_Statistics* GetInstance();

        CorvixNet_Statistics();
        ~CorvixNet_Statistics();

        SyncValue* GetStatistics() const { return m_statistics; }
        // Appends the event in memory; the stash saves the document when it builds a request.
        void CreateEvent(const std::string& id, EventType type);

    private:
        CorvixNet_Statistics(const CorvixNet_Statistics&) = delete;
        CorvixNet_Statistics& operator=(const CorvixNet_Statistics&) = delete;

        SyncValue* m_statistics;
    };
}
