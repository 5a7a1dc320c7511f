#pragma once
// The Scoreloop library's local service for tests: a service file seeded with users and
// their best results, and one pass of the event pump as the library sees it.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/bps/bps.h"
#include "PlatformStandIn/scoreloop/ScoreloopCore.h"

namespace ScoreloopTest
{
    struct SeedUser
    {
        // "null" leaves the login JSON null; "-" writes an entry without a user.
        std::string login;
        double best;
        bool player = false;
    };

    // Writes the service file (mode 1 bests) into a fresh folder and points the library at it.
    inline std::string SeedService(const std::string& folder, const std::vector<SeedUser>& users,
                                   const std::string& switches = "{}")
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string path = folder + "/scoreloop.json";
        std::ofstream out(path);
        out << "{\"switches\": " << switches << ", \"users\": [";
        for (size_t i = 0; i < users.size(); ++i)
        {
            const SeedUser& u = users[i];
            out << (i ? ", " : "") << "{";
            if (u.login == "null")
                out << "\"login\": null, ";
            else if (u.login != "-")
                out << "\"login\": \"" << u.login << "\", ";
            if (u.player)
                out << "\"player\": true, ";
            out << "\"best\": {\"1\": " << u.best << "}}";
        }
        out << "]}\n";
        StandIn::SetScoreloopServicePath(path);
        return path;
    }

    // One pass of the event pump: the next pass begins and its queue is drained, each event
    // offered to the library first. Answers the events the library left alone.
    inline int RunPass()
    {
        StandIn::ScoreloopNextPass();
        int others = 0;
        for (;;)
        {
            bps_event_t* event = nullptr;
            if (bps_get_event(&event, 0) != BPS_SUCCESS || !event)
                return others;
            if (SC_HandleBPSEvent(nullptr, event) != SC_EVENT_HANDLED)
                ++others;
        }
    }
}
