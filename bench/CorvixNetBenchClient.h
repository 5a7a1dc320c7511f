#pragma once
// The online service's client over a scratch folder, for the benchmarks: an offline
// snapshot with a catalogue of 200 items bought with "bench.coins" and a starting balance,
// the guest signed in. Everything is removed again with the object.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"

class CorvixNetBenchClient
{
public:
    // itemFields: further members of each catalogue entry, each with its leading comma.
    CorvixNetBenchClient(const char* itemFields, long long balance)
    {
        char pattern[] = "/tmp/corvixnet-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_saved = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        std::filesystem::create_directories("xml");
        std::string items;
        for (int i = 0; i < 200; ++i)
        {
            char entry[256];
            std::snprintf(entry, sizeof entry,
                          "%s\"ITEM%03d\":{\"catalogueId\":\"ITEM%03d\",\"name\":\"n\",\"description\":\"d\","
                          "\"cost\":\"1\",\"isBoughtWithCurrencyId\":\"bench.coins\"%s}",
                          i ? "," : "", i, i, itemFields);
            items += entry;
        }
        FILE* offline = std::fopen("xml/offline.json", "w");
        std::fprintf(offline,
                     "{\"catalogue\":{\"lastSyncedServerTime\":1,\"items\":{%s}},"
                     "\"currencies\":{\"lastSyncedServerTime\":1,\"currencies\":{\"bench.coins\":{}}},"
                     "\"bank\":{\"lastSyncedServerTime\":1,\"currencies\":{\"bench.coins\":{\"qty\":%lld}}}}",
                     items.c_str(), balance);
        std::fclose(offline);
        FileManager& files = FileManager::GetInstance();
        Ombrel::FileSystem_Direct* base = new Ombrel::FileSystem_Direct();
        base->Initialise("", true);
        files.AddSystem(base, StringHash("base"), 3);
        Ombrel::FileSystem_Direct* save = new Ombrel::FileSystem_Direct();
        save->Initialise("", false);
        // The documents' file system, as the game names its save folder.
        files.AddSystem(save, StringHash("savedir"), 2);
        Ombrel::SetCorvixNetKeySource(&Keys, nullptr);
        Ombrel::RegisterCorvixNet();
        m_client = Ombrel::SNP_CorvixNet::GetInstance();
        m_client->Initialize();
        m_user = m_client->GetSignedInCorvixNetUser();
    }
    ~CorvixNetBenchClient()
    {
        Ombrel::SocialNetworkManager::GetInstance()->Destroy();
        FileManager::GetInstance().ClearSystems();
        std::filesystem::current_path(m_saved);
        std::filesystem::remove_all(m_dir);
    }
    CorvixNetBenchClient(const CorvixNetBenchClient&) = delete;
    CorvixNetBenchClient& operator=(const CorvixNetBenchClient&) = delete;

    Ombrel::SNP_CorvixNet* m_client = nullptr;
    Ombrel::SocialNetworkUser_CorvixNet* m_user = nullptr;

private:
    static const char* Keys(const char*) { return "0123456789abcdef"; }

    std::string m_dir;
    std::filesystem::path m_saved;
};
