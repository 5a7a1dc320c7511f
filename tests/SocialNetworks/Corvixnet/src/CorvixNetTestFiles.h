#pragma once
// A scratch folder as the client's file layer (read-only "base" and writable "save" over
// the same folder, as the game's bare file names end up), a fixed local key pair, and
// reading and writing of the encrypted documents the way an outside tool would.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <map>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_SyncValue.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "tests/Support/DirectFiles.h"

namespace CorvixNetTest
{
    inline const char* FixedKeys(const char* name)
    {
        if (std::string(name) == Ombrel::CORVIXNET_LOCAL_KEY)
            return "0123456789abcdef";
        if (std::string(name) == Ombrel::CORVIXNET_LOCAL_IV)
            return "fedcba9876543210";
        return "";
    }

    // Settings a test gives the client (the network pair, hosts, ...) over the fixed local pair.
    inline std::map<std::string, std::string>& Settings()
    {
        static std::map<std::string, std::string> settings;
        return settings;
    }
    inline const char* Setting(const char* name)
    {
        std::map<std::string, std::string>::const_iterator it = Settings().find(name);
        return it != Settings().end() ? it->second.c_str() : FixedKeys(name);
    }

    inline Json::Value ParseJson(const std::string& text)
    {
        Json::Value value;
        EXPECT_TRUE(Ombrel::ParseJsonText(text, value)) << text;
        return value;
    }

    // Registers and initialises the client for the game folder "skarvel", its log swallowed.
    inline Ombrel::SNP_CorvixNet* StartClient(const char* server = nullptr)
    {
        Ombrel::RegisterCorvixNet();
        Ombrel::SNP_CorvixNet* client = Ombrel::SNP_CorvixNet::GetInstance();
        if (server)
            client->SetProviderSetting("SERVER", server);
        client->SetProviderSetting("PRODUCT_ID", "skarvel");
        testing::internal::CaptureStderr();
        client->Initialize();
        testing::internal::GetCapturedStderr();
        return client;
    }

    // One turn of the client while a test waits for the local peer's answer: the update, then
    // a millisecond given back, so that the peer (a process on the same cores) answers sooner
    // instead of the waiting loop taking the core it needs.
    inline void Turn(Ombrel::SNP_CorvixNet* client)
    {
        client->Update();
        usleep(1000);
    }

    // Where the file layer keeps a document of the client's folders: under the save folder,
    // in lower case. A user's folder sits in the game's ("" before a product id is set).
    inline std::string GlobalDocument(const std::string& file)
    {
        std::string path = "quenwick/corvixnet/" + file;
        for (char& c : path)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return path;
    }
    inline std::string UserDocument(const std::string& product, const std::string& user, const std::string& file)
    {
        return GlobalDocument(product + "/" + user + "/" + file);
    }

    class ScratchFiles
    {
    public:
        ScratchFiles() : m_dir(MakeFolder()), m_files(m_dir)
        {
            TestFiles::AddSaveOverWorkingFolder();
            Ombrel::SetCorvixNetKeySource(&Setting, nullptr);
            Ombrel::SetCorvixNetDocumentFileSystem(StringHash("save"));
        }
        ~ScratchFiles()
        {
            Ombrel::SetCorvixNetKeySource(nullptr, nullptr);
            Ombrel::SetCorvixNetDocumentFileSystem(0);
        }
        ScratchFiles(const ScratchFiles&) = delete;
        ScratchFiles& operator=(const ScratchFiles&) = delete;

        bool Exists(const std::string& name) const { return std::filesystem::exists(m_dir + "/" + name); }
        std::string Raw(const std::string& name) const
        {
            std::ifstream in(m_dir + "/" + name, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
        void WriteRaw(const std::string& name, const std::string& bytes) const
        {
            std::ofstream(m_dir + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
        }
        // The document as JSON text, decrypted with the fixed pair up to its first NUL.
        std::string Plain(const std::string& name) const
        {
            const std::string cipher = Raw(name);
            std::string plain(cipher.size() + 1, '\0');
            Ombrel::GetLocalEncryptionLib()->DecryptBytes(cipher.data(), static_cast<u32>(cipher.size()), &plain[0]);
            return std::string(plain.c_str());
        }
        void WriteDocument(const std::string& name, const std::string& json) const
        {
            Json::Value value;
            ASSERT_TRUE(Ombrel::ParseJsonText(json, value));
            WriteRaw(name, Ombrel::SyncValue::Encode(value));
        }

        // Removed when the fixture goes, after the file systems over it.
        struct Folder
        {
            std::string path;
            ~Folder() { std::filesystem::remove_all(path); }
        };
        static std::string MakeFolder()
        {
            char pattern[] = "/tmp/corvixnet-test-XXXXXX";
            return mkdtemp(pattern);
        }

        std::string m_dir;

    private:
        Folder m_folder{m_dir};
        TestFiles::DirectFiles m_files;
    };
}
