#include "SocialNetworks/Corvixnet/src/CorvixNet_SyncValue.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "Source/File/File.h"
#include "Source/Types/Version.h"

namespace Ombrel
{
    const char* const CORVIXNET_NET_KEY = "CorvixNetNetKey";
    const char* const CORVIXNET_NET_IV = "CorvixNetNetIV";
    const char* const CORVIXNET_LOCAL_KEY = "CorvixNetLocalKey";
    const char* const CORVIXNET_LOCAL_IV = "CorvixNetLocalIV";

    namespace
    {
        CorvixNetKeyLookup s_keyLookup = nullptr;
        CorvixNetKeyStore s_keyStore = nullptr;
        bool s_netInitialised = false;
        bool s_localInitialised = false;
        bool s_netConfigured = false;

        // The setting's 16 bytes into out; false (logged) when it is missing or of another length.
        bool ReadKeyText(const char* name, char (&out)[16])
        {
            const char* text = s_keyLookup ? s_keyLookup(name) : nullptr;
            const size_t length = text ? std::strlen(text) : 0;
            if (length == 16)
            {
                std::memcpy(out, text, 16);
                return true;
            }
            if (length != 0)
                std::fprintf(stderr, "CorvixNet: the setting %s holds %zu characters, not 16; refused\n", name, length);
            return false;
        }

        void MakeKeyText(const char* name, char (&out)[16])
        {
            static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
            std::random_device device;
            for (char& c : out)
                c = alphabet[device() % (sizeof alphabet - 1)];
            const std::string text(out, out + 16);
            if (!s_keyStore || !s_keyStore(name, text.c_str()))
                std::fprintf(stderr, "CorvixNet: the new setting %s could not be stored\n", name);
        }
    }

    namespace
    {
        std::mutex s_failuresLock;
        std::set<std::string> s_unwritten;
        bool s_failureNotice = false;

        // Writes one file of a document; a failure is logged and kept until a later write of
        // the same file succeeds.
        bool WriteDocumentFile(const std::string& file, const std::string& bytes)
        {
            const bool written = WriteWholeFile(file.c_str(), bytes.data(), static_cast<u32>(bytes.size()));
            std::lock_guard<std::mutex> hold(s_failuresLock);
            if (written)
            {
                s_unwritten.erase(file);
                return true;
            }
            if (s_unwritten.empty())
                s_failureNotice = true;
            s_unwritten.insert(file);
            std::fprintf(stderr, "CorvixNet: %s could not be written; the previous file is kept\n", file.c_str());
            return false;
        }

        // Writes the documents' files in the order they were saved, off the main thread: each
        // still goes through a synced temporary file and a rename, but the frame does not wait
        // for the disk. A save of the document whose save is the last one waiting replaces it.
        class DocumentWriter
        {
        public:
            ~DocumentWriter() { Stop(); }

            void Start()
            {
                std::lock_guard<std::mutex> hold(m_lock);
                if (m_thread.joinable())
                    return;
                m_stop = false;
                m_thread = std::thread([this] { Run(); });
            }

            bool IsRunning()
            {
                std::lock_guard<std::mutex> hold(m_lock);
                return m_thread.joinable();
            }

            void Stop()
            {
                {
                    std::lock_guard<std::mutex> hold(m_lock);
                    if (!m_thread.joinable())
                        return;
                    m_stop = true;
                }
                m_wake.notify_all();
                m_thread.join();
            }

            void Queue(const std::string& file, std::string data, std::string meta)
            {
                {
                    std::lock_guard<std::mutex> hold(m_lock);
                    if (!m_jobs.empty() && m_jobs.back().file == file)
                    {
                        m_jobs.back().data.swap(data);
                        m_jobs.back().meta.swap(meta);
                    }
                    else
                        m_jobs.push_back(Job{file, std::move(data), std::move(meta)});
                }
                m_wake.notify_all();
            }

            // Returns once every save queued so far is on disk (or has failed).
            void Flush()
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_idle.wait(hold, [this] { return m_jobs.empty() && m_writing.empty(); });
            }

            // The same for the saves of one document only.
            void Flush(const std::string& file)
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_idle.wait(hold, [this, &file] {
                    if (m_writing == file)
                        return false;
                    for (const Job& job : m_jobs)
                        if (job.file == file)
                            return false;
                    return true;
                });
            }

        private:
            struct Job
            {
                std::string file, data, meta;
            };

            void Run()
            {
                std::unique_lock<std::mutex> hold(m_lock);
                for (;;)
                {
                    m_wake.wait(hold, [this] { return m_stop || !m_jobs.empty(); });
                    if (m_jobs.empty())
                        break;
                    Job job = std::move(m_jobs.front());
                    m_jobs.pop_front();
                    m_writing = job.file;
                    hold.unlock();
                    WriteDocumentFile(job.file, job.data);
                    WriteDocumentFile(job.file + "_meta", job.meta);
                    hold.lock();
                    m_writing.clear();
                    m_idle.notify_all();
                }
                m_idle.notify_all();
            }

            std::mutex m_lock;
            std::condition_variable m_wake, m_idle;
            std::deque<Job> m_jobs;
            // The document being written, empty while none is.
            std::string m_writing;
            bool m_stop = false;
            std::thread m_thread;
        };

        DocumentWriter& Writer()
        {
            static DocumentWriter s_writer;
            return s_writer;
        }
    }

    void SyncValue::WriteInBackground(bool on)
    {
        if (on)
            Writer().Start();
        else
            Writer().Stop();
    }

    void SyncValue::FlushWrites()
    {
        if (Writer().IsRunning())
            Writer().Flush();
    }

    std::vector<std::string> SyncValue::UnwrittenFiles()
    {
        std::lock_guard<std::mutex> hold(s_failuresLock);
        return std::vector<std::string>(s_unwritten.begin(), s_unwritten.end());
    }

    bool SyncValue::TakeWriteFailureNotice()
    {
        std::lock_guard<std::mutex> hold(s_failuresLock);
        const bool notice = s_failureNotice;
        s_failureNotice = false;
        return notice;
    }

    const char* GetCorvixNetSetting(const char* name) { return s_keyLookup && name ? s_keyLookup(name) : nullptr; }

    void SetCorvixNetKeySource(CorvixNetKeyLookup lookup, CorvixNetKeyStore store)
    {
        s_keyLookup = lookup;
        s_keyStore = store;
        s_netInitialised = false;
        s_localInitialised = false;
    }

    AESEncryptionCBC* GetNetEncryptionLib()
    {
        static AESEncryptionCBC s_lib;
        if (!s_netInitialised)
        {
            s_netInitialised = true;
            char key[16] = {}, iv[16] = {};
            s_netConfigured = ReadKeyText(CORVIXNET_NET_KEY, key) && ReadKeyText(CORVIXNET_NET_IV, iv);
            if (!s_netConfigured)
            {
                std::memset(key, 0, sizeof key);
                std::memset(iv, 0, sizeof iv);
            }
            s_lib.Init(key, iv);
        }
        return &s_lib;
    }

    bool IsNetEncryptionConfigured()
    {
        GetNetEncryptionLib();
        return s_netConfigured;
    }

    AESEncryptionCBC* GetLocalEncryptionLib()
    {
        static AESEncryptionCBC s_lib;
        if (!s_localInitialised)
        {
            s_localInitialised = true;
            char key[16], iv[16];
            if (!ReadKeyText(CORVIXNET_LOCAL_KEY, key))
                MakeKeyText(CORVIXNET_LOCAL_KEY, key);
            if (!ReadKeyText(CORVIXNET_LOCAL_IV, iv))
                MakeKeyText(CORVIXNET_LOCAL_IV, iv);
            s_lib.Init(key, iv);
        }
        return &s_lib;
    }

    SyncValue::SyncValue(const char* file, bool writeLocked, bool allowedToWriteToFile)
        : m_writeLocked(writeLocked), m_file(file), m_allowedToWriteToFile(allowedToWriteToFile)
    {
        Load();
    }

    SyncValue::SyncValue(const char* file, Json::Value& value, bool writeLocked, bool allowedToWriteToFile)
        : m_value(value), m_writeLocked(writeLocked), m_file(file), m_allowedToWriteToFile(allowedToWriteToFile)
    {
        SaveToFile();
    }

    void SyncValue::Load()
    {
        ParseFile(m_value, m_file, true);
        if (!m_value.isObject() || !JsonMember(m_value, "lastSyncedServerTime").isInt())
            ClearFile();
        ParseFile(m_meta, m_file + "_meta", false);
    }

    void SyncValue::ResetTimeStamp()
    {
        ForceSetValue<int>("lastSyncedServerTime", 0, true);
        SetValueAlwaysUpload("lastSyncedServerTime", true);
    }

    void SyncValue::ParseFile(Json::Value& target, const AsciiString& file, bool useEncryption)
    {
        // A save of this document may still be on its way to the disk (the "_meta" file
        // travels with its document).
        if (Writer().IsRunning())
        {
            std::string document(file.c_str());
            const std::string meta = "_meta";
            if (document.size() > meta.size() && document.compare(document.size() - meta.size(), meta.size(), meta) == 0)
                document.erase(document.size() - meta.size());
            Writer().Flush(document);
        }
        File in(file.c_str(), File::READ, 0);
        if (!in.Load(nullptr, 0) || in.Size() == 0)
        {
            ResetTimeStamp();
            return;
        }
        const u32 n = in.Size();
        std::vector<char> text(static_cast<size_t>(n) + 1, 0);
        if (useEncryption)
            GetLocalEncryptionLib()->DecryptBytes(in.Data(), n, text.data());
        else
            std::memcpy(text.data(), in.Data(), n);
        Json::Value parsed;
        if (ParseJsonText(std::string(text.data()), parsed) && parsed.isObject())
        {
            target = parsed;
            return;
        }
        // Resetting would save over the only copy of the player's coins and items: the
        // unreadable file is kept beside it first.
        const AsciiString aside = file + ".bad";
        const bool kept = WriteWholeFile(aside.c_str(), in.Data(), n);
        std::fprintf(stderr, "CorvixNet: %s does not %s; %s %s, starting empty\n", file.c_str(),
                     useEncryption ? "decrypt to a document" : "parse", kept ? "kept as" : "could not keep it as",
                     aside.c_str());
        if (useEncryption)
            ClearFile();
        else
            target = Json::Value(Json::objectValue);
        ResetTimeStamp();
    }

    Json::Value& SyncValue::GetRef(const char* key)
    {
        FlagHasChanged(key);
        EnsureObject();
        return m_value[key];
    }

    void SyncValue::EnsureObject()
    {
        if (!m_value.isObject())
            m_value = Json::Value(Json::objectValue);
    }

    void SyncValue::NullValue(const char* key)
    {
        if (m_value.isObject())
            m_value.removeMember(key);
    }

    void SyncValue::FlagHasChanged(const char* key) { ObjectMember(m_meta, "hasChanged")[key] = true; }

    void SyncValue::SetValueAlwaysUpload(const char* key, bool alwaysUpload)
    {
        ObjectMember(m_meta, "alwaysUpload")[key] = alwaysUpload;
    }

    void SyncValue::MergeValues(Json::Value& dest, const Json::Value& src, bool writeToFile)
    {
        if (src.isObject())
        {
            Json::Value& target = MakeObject(dest);
            for (const std::string& name : src.getMemberNames())
                target[name] = src[name];
        }
        if (writeToFile)
            SaveToFile();
    }

    void SyncValue::GetSyncUpChanges(Json::Value& value) const
    {
        for (const char* marks : {"hasChanged", "alwaysUpload"})
        {
            const Json::Value& names = JsonMember(m_meta, marks);
            if (!names.isObject())
                continue;
            for (const std::string& name : names.getMemberNames())
            {
                const Json::Value& member = JsonMember(m_value, name.c_str());
                if (!member.isNull())
                    MakeObject(value)[name] = member;
            }
        }
        const Json::Value& stamp = JsonMember(m_value, "lastSyncedServerTime");
        if (stamp.isInt())
            MakeObject(value)["lastSyncedServerTime"] = stamp;
    }

    void SyncValue::GetSyncUpTimeStamp(Json::Value& value) const
    {
        const Json::Value& stamp = JsonMember(m_value, "lastSyncedServerTime");
        MakeObject(value)["lastSyncedServerTime"] = stamp.isNull() ? Json::Value(0) : stamp;
        const Json::Value& version = JsonMember(m_value, "version");
        if (!version.isNull())
            value["version"] = version;
    }

    void SyncValue::SetFromSyncDown(const Json::Value& value)
    {
        const Json::Value& stamp = JsonMember(value, "lastSyncedServerTime");
        if (!stamp.isInt())
            return;
        const int newStamp = stamp.asInt();
        const int oldStamp = JsonInt(JsonMember(m_value, "lastSyncedServerTime"), 0);
        const Json::Value& newVersion = JsonMember(value, "version");
        const Json::Value& oldVersion = JsonMember(m_value, "version");
        const bool newer = newVersion.isString() &&
                           (!oldVersion.isString() || Version(oldVersion.asCString()) < Version(newVersion.asCString()));
        if (oldStamp >= newStamp && !newer)
            return;
        m_value = value;
        MakeObject(m_meta)["hasChanged"] = Json::Value(Json::objectValue);
        SaveToFile();
    }

    void SyncValue::ForceSetFromSyncDown(const Json::Value& value)
    {
        if (!value.isObject())
            return;
        m_value = value;
        MakeObject(m_meta)["hasChanged"] = Json::Value(Json::objectValue);
        SaveToFile();
    }

    void SyncValue::SetSyncDownChanges(const Json::Value& value)
    {
        const Json::Value& stamp = JsonMember(value, "lastSyncedServerTime");
        if (!stamp.isInt() || JsonInt(JsonMember(m_value, "lastSyncedServerTime"), 0) >= stamp.asInt())
            return;
        EnsureObject();
        for (const std::string& name : value.getMemberNames())
        {
            const Json::Value& incoming = value[name];
            if ((incoming.isObject() || incoming.isArray()) && incoming.size() > 0 && !m_value[name].isNull())
                MergeValues(m_value[name], incoming, false);
            else
                ForceSetValue<Json::Value>(name.c_str(), incoming, false);
        }
        MakeObject(m_meta)["hasChanged"] = Json::Value(Json::objectValue);
        SaveToFile();
    }

    std::string SyncValue::Encode(const Json::Value& value)
    {
        const std::string text = WriteJsonText(value);
        const u32 padded = AESEncryption::GetRequiredBufferSize(static_cast<u32>(text.size()));
        std::vector<u8> plain(padded, 0);
        std::memcpy(plain.data(), text.data(), text.size());
        std::string cipher(padded, '\0');
        GetLocalEncryptionLib()->EncryptBytes(plain.data(), padded, &cipher[0]);
        return cipher;
    }

    bool SyncValue::SaveToFile() const
    {
        if (!m_allowedToWriteToFile)
            return true;
        std::string cipher = Encode(m_value);
        std::string meta = WriteJsonText(m_meta);
        if (Writer().IsRunning())
        {
            Writer().Queue(m_file.c_str(), std::move(cipher), std::move(meta));
            return true;
        }
        const bool data = WriteDocumentFile(m_file.c_str(), cipher);
        return WriteDocumentFile(std::string(m_file.c_str()) + "_meta", meta) && data;
    }

    void SyncValue::ClearFile()
    {
        if (!m_allowedToWriteToFile)
            return;
        m_value = Json::Value();
        m_value["lastSyncedServerTime"] = 0;
        MakeObject(m_meta)["hasChanged"] = Json::Value(Json::objectValue);
        SaveToFile();
    }

    void SyncValue::ChangeFile(const char* file)
    {
        ClearFile();
        m_file = file;
        SaveToFile();
    }

    void SyncValue::NukeFile()
    {
        // After the saves of this document already queued, not overtaken by them.
        if (Writer().IsRunning())
            Writer().Flush(m_file.c_str());
        WriteWholeFile(m_file.c_str(), " ", 1);
        const AsciiString metaFile = m_file + "_meta";
        WriteWholeFile(metaFile.c_str(), " ", 1);
    }

    void SyncValue::SetFileAccess(bool allowed)
    {
        if (m_allowedToWriteToFile == allowed)
            return;
        m_allowedToWriteToFile = allowed;
        if (allowed)
            SaveToFile();
    }
}
