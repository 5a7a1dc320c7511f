/*
 * Records usage events in one device-wide SyncValue document, reached through a lazily made
 * singleton. CreateEvent appends an event holding a timestamp, a type and an id to the
 * "statistics.events" array in memory only. The destructor saves the document.
 */
#include "SocialNetworks/Corvixnet/src/CorvixNet_Statistics.h"

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/Startup/SystemManager.h"

namespace Ombrel
{
    CorvixNet_Statistics* CorvixNet_Statistics::GetInstance()
    {
        // This code never deletes the instance.
        static CorvixNet_Statistics* instance = new CorvixNet_Statistics();
        return instance;
    }

    CorvixNet_Statistics::CorvixNet_Statistics()
        : m_statistics(new SyncValue(SNP_CorvixNet::GetCorvixNetGlobalPathFile("statistics.json").c_str(), false, true))
    {
    }

    CorvixNet_Statistics::~CorvixNet_Statistics()
    {
        m_statistics->SaveToFile();
        delete m_statistics;
    }

    void CorvixNet_Statistics::CreateEvent(const std::string& id, EventType type)
    {
        // The low 32 bits of the clock, as the service reads a signed integer.
        const int seconds = static_cast<int>(static_cast<u32>(SystemManager::GetSecondsSinceEpoch()));
        Json::Value& statistics = m_statistics->GetRef("statistics");
        // A member of the wrong type is replaced, and its old contents are lost.
        if (!statistics.isObject())
            statistics = Json::Value(Json::objectValue);
        Json::Value& events = statistics["events"];
        if (!events.isArray())
            events = Json::Value(Json::arrayValue);
        Json::Value event(Json::objectValue);
        event["ts"] = seconds;
        event["eventId"] = static_cast<int>(type);
        event["id"] = id;
        // Held only in memory until something saves the document.
        events.append(event);
    }
}
