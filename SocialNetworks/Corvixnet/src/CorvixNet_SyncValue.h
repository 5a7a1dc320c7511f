#pragma once
// A synchronised local document of the online-service client: one JSON object in memory,
// saved as AES-128-CBC cipher text of its compact JSON padded with NULs to 16 bytes, and
// a plain-JSON "_meta" companion naming the top-level keys changed since the service's
// state was last applied ("hasChanged") and those sent with every request ("alwaysUpload").

#include <json/json.h>

#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "Source/Security/QWEncryption/AESEncryption.h"
#include "Source/Types/AsciiString.h"

namespace Ombrel
{
    class AESEncryptionCBC : public AESEncryption
    {
    public:
        AESLib::_AES_BLOCK_MODE_ GetBlockMode() const override { return AESLib::BLOCKMODE_CBC; }
        AESLib::AesModeFunction GetEncryptFunction() const override { return &AESLib::AesEncryptCBC; }
        AESLib::AesModeFunction GetDecryptFunction() const override { return &AESLib::AesDecryptCBC; }
    };

    // The four 16-character key and vector texts are settings of the installation, looked
    // up by name. A missing local key or vector is made at random once and handed to the
    // store so the next start reads the same; a text of another length is refused.
    typedef const char* (*CorvixNetKeyLookup)(const char* name);
    typedef bool (*CorvixNetKeyStore)(const char* name, const char* value);
    extern const char* const CORVIXNET_NET_KEY;
    extern const char* const CORVIXNET_NET_IV;
    extern const char* const CORVIXNET_LOCAL_KEY;
    extern const char* const CORVIXNET_LOCAL_IV;
    // Another installation setting through the same lookup; null when it is not set.
    const char* GetCorvixNetSetting(const char* name);
    // Takes effect at the next call of either accessor.
    void SetCorvixNetKeySource(CorvixNetKeyLookup lookup, CorvixNetKeyStore store);
    AESEncryptionCBC* GetNetEncryptionLib();
    AESEncryptionCBC* GetLocalEncryptionLib();
    // False when the network key or vector is missing or refused (the cipher then holds zeros).
    bool IsNetEncryptionConfigured();

    class SyncValue
    {
    public:
        SyncValue(const char* file, bool writeLocked, bool allowedToWriteToFile);
        SyncValue(const char* file, Json::Value& value, bool writeLocked, bool allowedToWriteToFile);
        ~SyncValue() {}

        const Json::Value& operator[](const char* key) const { return JsonMember(m_value, key); }
        bool ValueIsNull(const char* key) const { return JsonMember(m_value, key).isNull(); }
        Json::Value& GetRootRef() { return m_value; }
        const Json::Value& GetRootRef() const { return m_value; }
        // Marks key as changed and returns its member, made null when absent; nothing is saved.
        Json::Value& GetRef(const char* key);
        const Json::Value& GetMeta() const { return m_meta; }

        template <typename T>
        void SetValue(const char* key, const T& value, bool writeToFile)
        {
            const Json::Value wanted(value);
            const Json::Value& current = JsonMember(m_value, key);
            const bool zero = current.isInt() && current.asInt() == 0;
            if (current == wanted && current.type() == wanted.type() && !zero)
                return;
            ForceSetValue(key, value, writeToFile);
        }
        template <typename T>
        void ForceSetValue(const char* key, const T& value, bool writeToFile)
        {
            EnsureObject();
            m_value[key] = Json::Value(value);
            FlagHasChanged(key);
            if (writeToFile)
                SaveToFile();
        }
        void NullValue(const char* key);
        void FlagHasChanged(const char* key);
        void SetValueAlwaysUpload(const char* key, bool alwaysUpload);
        void MergeValues(Json::Value& dest, const Json::Value& src, bool writeToFile);

        void GetSyncUpChanges(Json::Value& value) const;
        void GetSyncUpTimeStamp(Json::Value& value) const;
        void GetAllForSyncUp(Json::Value& value) const { value = m_value; }
        void SetFromSyncDown(const Json::Value& value);
        void ForceSetFromSyncDown(const Json::Value& value);
        void SetSyncDownChanges(const Json::Value& value);

        // False when a file was not written (logged, and kept in UnwrittenFiles); with the
        // background writer on, the files are queued and a failure is only logged and kept.
        bool SaveToFile() const;
        void ClearFile();
        void ChangeFile(const char* file);
        void NukeFile();
        void SetFileAccess(bool allowed);
        bool IsAllowedToWriteToFile() const { return m_allowedToWriteToFile; }
        const AsciiString& GetFile() const { return m_file; }
        // Reads one file into target; with encryption it is the data file, else the metadata.
        void ParseFile(Json::Value& target, const AsciiString& file, bool useEncryption);

        // Saves go to the engine's background writer (Ombrel::BackgroundWriter), in order,
        // instead of waiting for the disk in the caller's frame once it is started; reading a
        // document waits for the saves of it queued before.
        // Returns once every queued save is on disk or has failed.
        static void FlushWrites();
        // Writes a file of the client at once, a failure told as a document's is.
        static bool WriteFile(const std::string& file, const std::string& bytes);
        // The document files whose last write failed, until a later write of each succeeds.
        static std::vector<std::string> UnwrittenFiles();
        // True once after a write failed while none was failing: the player is told.
        static bool TakeWriteFailureNotice();

        // The bytes of the data file for this document as SaveToFile writes them.
        static std::string Encode(const Json::Value& value);

    private:
        SyncValue(const SyncValue&) = delete;
        SyncValue& operator=(const SyncValue&) = delete;

        void EnsureObject();
        void Load();
        void ResetTimeStamp();

        Json::Value m_value;
        Json::Value m_meta;
        [[maybe_unused]] bool m_writeLocked;
        AsciiString m_file;
        bool m_allowedToWriteToFile;
    };
}
