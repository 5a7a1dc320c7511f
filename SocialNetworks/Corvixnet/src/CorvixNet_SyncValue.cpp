/*
 * Keeps one JSON document per file, encrypted on disk with the local AES key, beside a plain
 * "_meta" file. The meta records which top-level members changed and which must always upload.
 * Sync-up builds its request from those marks plus "lastSyncedServerTime". Sync-down replaces or
 * merges the document only for a newer stamp or version, then clears the change marks. Saves are
 * queued on the shared background writer under the document's file name, and reads flush that
 * queue first. Write failures are collected in a mutex-guarded set until a later write of the same
 * file succeeds. Keys come from a pluggable lookup; missing local keys are generated and stored
 * through it.
 */
#include "SocialNetworks/Corvixnet/src/CorvixNet_SyncValue.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "Source/File/File.h"
#include "Source/Threading/BackgroundWriter.h"
#include "Source/Types/Version.h"

namespace Ombrel
{
    // The names of the settings that the key lookup is asked for.
    const char* const CORVIXNET_NET_KEY = "CorvixNetNetKey";
    const char* const CORVIXNET_NET_IV = "CorvixNetNetIV";
    const char* const CORVIXNET_LOCAL_KEY = "CorvixNetLocalKey";
    const char* const CORVIXNET_LOCAL_IV = "CorvixNetLocalIV";

    namespace
    {
        // SetCorvixNetKeySource resets the two initialised flags, so the next Get...EncryptionLib
        // call reads the keys again.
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
            // Each character is drawn from the 62 letters and digits; sizeof minus 1 leaves out
            // the terminator.
            for (char& c : out)
                c = alphabet[device() % (sizeof alphabet - 1)];
            const std::string text(out, out + 16);
            // A failed store is only logged; the generated key is still used for this run.
            if (!s_keyStore || !s_keyStore(name, text.c_str()))
                std::fprintf(stderr, "CorvixNet: the new setting %s could not be stored\n", name);
        }
    }

    namespace
    {
        std::mutex s_failuresLock;
        std::set<std::string> s_unwritten;
        // Set only when the set goes from empty to non-empty, and cleared by
        // TakeWriteFailureNotice.
        bool s_failureNotice = false;

        // Logged, and kept until a later write of the same file succeeds.
        void WriteFailed(const std::string& file, const std::string& why)
        {
            std::lock_guard<std::mutex> hold(s_failuresLock);
            if (s_unwritten.empty())
                s_failureNotice = true;
            s_unwritten.insert(file);
            std::fprintf(stderr, "CorvixNet: %s could not be written%s%s%s; the previous file is kept\n", file.c_str(),
                         why.empty() ? "" : " (", why.c_str(), why.empty() ? "" : ")");
        }

        // Writes one file of a document, in the documents' file system only.
        bool WriteDocumentFile(const std::string& file, const std::string& bytes)
        {
            if (!WriteWholeFile(file.c_str(), bytes.data(), static_cast<u32>(bytes.size())))
            {
                WriteFailed(file, std::string());
                return false;
            }
            std::lock_guard<std::mutex> hold(s_failuresLock);
            // A success clears any earlier failure of the same file.
            s_unwritten.erase(file);
            return true;
        }

        // The documents' saves go to the engine's one background writer, in the order they were
        // made, after the saves queued before them: each still goes through a synced temporary
        // file and a rename, but the frame does not wait for the disk.
        BackgroundWriter& Writer() { return BackgroundWriter::GetInstance(); }
    }

    void SyncValue::FlushWrites() { Writer().Flush(); }

    bool SyncValue::WriteFile(const std::string& file, const std::string& bytes) { return WriteDocumentFile(file, bytes); }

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
        // The static cipher objects stay; only their keys are read again on the next use.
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
            // Both settings are needed; when the key is missing, the IV is not read.
            s_netConfigured = ReadKeyText(CORVIXNET_NET_KEY, key) && ReadKeyText(CORVIXNET_NET_IV, iv);
            if (!s_netConfigured)
            {
                // Both buffers are cleared, so a key read without its IV is not used.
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
            // Generated keys are stored through the key source; only if that store succeeds can a
            // later run decrypt what this run writes.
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
        // Loads the document and its meta; an unusable document is cleared.
        Load();
    }

    SyncValue::SyncValue(const char* file, Json::Value& value, bool writeLocked, bool allowedToWriteToFile)
        : m_value(value), m_writeLocked(writeLocked), m_file(file), m_allowedToWriteToFile(allowedToWriteToFile)
    {
        // Queues a save of the given value at once.
        SaveToFile();
    }

    void SyncValue::Load()
    {
        ParseFile(m_value, m_file, true);
        // The document must be an object with an integer "lastSyncedServerTime"; anything else is
        // cleared and saved, if writing is allowed.
        if (!m_value.isObject() || !JsonMember(m_value, "lastSyncedServerTime").isInt())
            ClearFile();
        // The meta is stored as plain text.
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
        {
            std::string document(file.c_str());
            const std::string meta = "_meta";
            // Strips the "_meta" suffix, so "stats.json_meta" flushes the saves queued under
            // "stats.json", the key SaveToFile queues with.
            if (document.size() > meta.size() && document.compare(document.size() - meta.size(), meta.size(), meta) == 0)
                document.erase(document.size() - meta.size());
            Writer().Flush(document);
        }
        File in(file.c_str(), File::READ, DocumentFileSystem());
        // For a missing or empty file, target is left alone and the timestamp is reset.
        if (!in.Load(nullptr, 0) || in.Size() == 0)
        {
            ResetTimeStamp();
            return;
        }
        const u32 n = in.Size();
        // One extra zeroed byte ends the text. The string built from it stops at the first zero,
        // which also drops the zero padding that Encode adds.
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
        // A bad document is cleared and saved, if writing is allowed; a bad meta only becomes
        // empty in memory.
        if (useEncryption)
            ClearFile();
        else
            target = Json::Value(Json::objectValue);
        // Also marks the stamp as always uploaded.
        ResetTimeStamp();
    }

    Json::Value& SyncValue::GetRef(const char* key)
    {
        // Every GetRef marks the key changed, even one that only reads.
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

    // The merge is shallow: each top-level member of src replaces dest's. dest {a:1, b:{x:1}}
    // merged with {b:{y:2}} gives {a:1, b:{y:2}}.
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

    // Takes the union of the changed and always-upload members, skipping null or missing ones; the
    // stamp is added whenever it is an integer.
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
        // A missing stamp is sent as 0.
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
        // The version counts as newer when the local one is missing or compares lower under
        // Version.
        const bool newer = newVersion.isString() &&
                           (!oldVersion.isString() || Version(oldVersion.asCString()) < Version(newVersion.asCString()));
        // A stamp that is not newer and a version that is not newer mean nothing changes: old 100
        // against new 100 at the same version is ignored.
        if (oldStamp >= newStamp && !newer)
            return;
        m_value = value;
        // Only the change marks are cleared, because the local copy now matches the server; the
        // always-upload marks stay.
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
        // The incoming stamp must be strictly newer.
        if (!stamp.isInt() || JsonInt(JsonMember(m_value, "lastSyncedServerTime"), 0) >= stamp.asInt())
            return;
        EnsureObject();
        for (const std::string& name : value.getMemberNames())
        {
            const Json::Value& incoming = value[name];
            // A non-empty object or array is merged into an existing non-null member; any other
            // value replaces the member outright.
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
        // Padded up to a whole number of AES blocks, with the padding left zero.
        const u32 padded = AESEncryption::GetRequiredBufferSize(static_cast<u32>(text.size()));
        std::vector<u8> plain(padded, 0);
        std::memcpy(plain.data(), text.data(), text.size());
        std::string cipher(padded, '\0');
        GetLocalEncryptionLib()->EncryptBytes(plain.data(), padded, &cipher[0]);
        return cipher;
    }

    bool SyncValue::SaveToFile() const
    {
        // Reports success without writing when file writes are not allowed.
        if (!m_allowedToWriteToFile)
            return true;
        std::string cipher = Encode(m_value);
        std::string meta = WriteJsonText(m_meta);
        const std::string file(m_file.c_str());
        // The lambdas capture copies, so later edits do not change this save. The data file is
        // written first and the meta file is written even if that fails; the job succeeds only if
        // both writes do. The file name is the key Flush waits on.
        return Writer().Queue(
            [file, cipher = std::move(cipher), meta = std::move(meta)] {
                const bool data = WriteDocumentFile(file, cipher);
                return WriteDocumentFile(file + "_meta", meta) && data;
            },
            [file](const std::string& why) {
                // Each file that failed is named already; a job stopped part way is named here.
                if (!why.empty())
                    WriteFailed(file, why);
            },
            file);
    }

    void SyncValue::ClearFile()
    {
        if (!m_allowedToWriteToFile)
            return;
        m_value = Json::Value();
        // operator[] on the null value makes it an object holding only a stamp of 0.
        m_value["lastSyncedServerTime"] = 0;
        MakeObject(m_meta)["hasChanged"] = Json::Value(Json::objectValue);
        SaveToFile();
    }

    void SyncValue::ChangeFile(const char* file)
    {
        // The old file is saved as an empty document before the switch, and the emptied document
        // is then saved to the new file.
        ClearFile();
        m_file = file;
        SaveToFile();
    }

    void SyncValue::NukeFile()
    {
        // After the saves of this document already queued, not overtaken by them.
        Writer().Flush(m_file.c_str());
        // Writes straight to disk instead of queuing, and ignores m_allowedToWriteToFile.
        WriteWholeFile(m_file.c_str(), " ", 1);
        const AsciiString metaFile = m_file + "_meta";
        WriteWholeFile(metaFile.c_str(), " ", 1);
    }

    void SyncValue::SetFileAccess(bool allowed)
    {
        if (m_allowedToWriteToFile == allowed)
            return;
        m_allowedToWriteToFile = allowed;
        // Enabling writes saves the current state at once; disabling them keeps the memory
        // unchanged.
        if (allowed)
            SaveToFile();
    }
}
