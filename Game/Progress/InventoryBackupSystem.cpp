/*
 * Keeps a copy of the inventory in three files: the user id, a backup body named after that id,
 * and the one-byte offline-merging flag. Save first calls Take on the calling thread, which builds
 * the whole body into a buffer through SaveInventory. It then queues Write behind the pending
 * progress writes. Write reads the stored user id again, rewrites it when the inventory's user has
 * changed, and names the backup after it. Every file goes through WriteAndMirror, which closes the
 * file before it copies it into the backup cache. At start-up, Init passes the stored merging flag
 * to the inventory manager.
 */
#include "Game/Progress/InventoryBackupSystem.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/App/Game.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/SaveBuffer.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    const char* const InventoryUIDFilename = "InventoryUID.dat";
    const char* const InventoryMergingFilename = "InventoryMerging.dat";
    // Width of every text field in the backup body; WriteField writes exactly this many bytes, and
    // the metadata buffers in SaveInventory have the same size.
    const u32 FIELD_SIZE = 64;

    // A text in a zero-filled field of 64 bytes, cut to 63 characters.
    bool WriteField(Ombrel::File* file, const char* text)
    {
        char field[FIELD_SIZE];
        std::memset(field, 0, sizeof field);
        const char* from = text ? text : "";
        // Copies at most 63 bytes, so the last byte always stays zero: a 70-character text keeps
        // its first 63, and a null text writes 64 zero bytes.
        std::memcpy(field, from, strnlen(from, FIELD_SIZE - 1));
        return file->Write(field, FIELD_SIZE);
    }

    // Written whole into the save folder, then (mirror) copied into the cache; false when it
    // was not written.
    bool WriteAndMirror(const char* name, const std::vector<u8>& bytes, bool mirror)
    {
        Ombrel::File file(name, Ombrel::File::WRITE | Ombrel::File::CREATE, GameSaveSystem::SysSaveHash());
        if (!file.Open(nullptr))
            return false;
        // An empty vector writes nothing but still counts as written, so an empty file replaces
        // the old one.
        const bool written = bytes.empty() || file.Write(bytes.data(), static_cast<u32>(bytes.size()));
        // Close runs before the write result is checked, so the file is closed even when the write
        // failed.
        if (!file.Close() || !written)
            return false;
        // The cache copy is made only after a successful write and close, so a failed file is
        // never mirrored.
        if (mirror)
            GameSaveSystem::DuplicateFileForBackup(name);
        return true;
    }

    // Stores the failing name when the caller asked for it, and returns false so that callers can
    // return its result directly.
    bool Failed(std::string* failedFile, const char* name)
    {
        if (failedFile)
            *failedFile = name;
        return false;
    }
}

InventoryBackupSystem* InventoryBackupSystem::GetInstance()
{
    static InventoryBackupSystem s_instance;
    return &s_instance;
}

void InventoryBackupSystem::Init()
{
    std::unique_ptr<Ombrel::File> file(GameSaveSystem::LoadSaveFile(InventoryMergingFilename));
    // Without the file, the flag keeps its value (0 from the constructor) and the inventory
    // manager is not told anything.
    if (!file->Open(nullptr))
        return;
    u8 value = 0;
    if (file->Read(&value, 1))
        mergingDisabled = value;
    file->Close();
    Ombrel::InventoryManager::GetInstance()->SetOfflineMergingDisabled(mergingDisabled != 0);
}

s32 InventoryBackupSystem::GetSavedUserID() const
{
    std::unique_ptr<Ombrel::File> file(GameSaveSystem::LoadSaveFile(InventoryUIDFilename));
    if (!file->Open(nullptr))
        return 0;
    u8 bytes[4] = {0, 0, 0, 0};
    s32 id = 0;
    // The four bytes are taken in machine byte order, the same layout WriteUserID copies out; a
    // short file gives 0.
    if (file->Read(bytes, 4))
        std::memcpy(&id, bytes, 4);
    file->Close();
    return id;
}

void InventoryBackupSystem::SetSavedUserID(s32 id)
{
    // Waits for queued writes first, because a queued Write also writes this file and could
    // otherwise overwrite this id afterwards.
    GameSaveSystem::WaitForWrites();
    WriteUserID(id, true);
}

bool InventoryBackupSystem::WriteUserID(s32 id, bool mirror)
{
    std::vector<u8> bytes(4);
    std::memcpy(bytes.data(), &id, 4);
    return WriteAndMirror(InventoryUIDFilename, bytes, mirror);
}

bool InventoryBackupSystem::SaveInventory(Ombrel::File* file) const
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    const s32 user = inventory->GetInventoryUserID();
    const s32 coins = inventory->GetCurrencyQty(COIN_CURRENCY_ID);
    u32 count = 0;
    // Counts items by asking for identifiers from index 0 until one comes back null; the count has
    // to be written before the items.
    while (inventory->GetItemIdentifier(static_cast<s32>(count)))
        ++count;
    // Header layout: user id, coin quantity, then the item count.
    if (!file->Write(user) || !file->Write(coins) || !file->Write(count))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        const char* identifier = inventory->GetItemIdentifier(static_cast<s32>(i));
        if (!identifier)
            continue;
        const s32 quantity = inventory->GetItemQty(identifier);
        // Each item is a 64-byte identifier field followed by its quantity.
        if (!WriteField(file, identifier) || !file->Write(quantity))
            return false;
    }
    const u32 entries = static_cast<u32>(inventory->GetMetaDataSize());
    if (!file->Write(entries))
        return false;
    bool written = true;
    for (u32 i = 0; i < entries; ++i)
    {
        char value[FIELD_SIZE];
        char key[FIELD_SIZE];
        // When an entry cannot be read, both fields are written as "ERROR", so the body still
        // holds as many pairs as the entry count says.
        if (!inventory->GetItemMetaData(static_cast<s32>(i), value, key, FIELD_SIZE))
        {
            std::strcpy(value, "ERROR");
            std::strcpy(key, "ERROR");
        }
        written = WriteField(file, value) && WriteField(file, key);
        if (!written)
            return false;
    }
    return written;
}

std::vector<std::string> InventoryBackupSystem::FileNames() const
{
    char name[64];
    // Uses the id now stored on disk, so id 42 gives "InventoryBackup42.bak" and a missing UID
    // file gives "InventoryBackup0.bak".
    std::snprintf(name, sizeof name, "InventoryBackup%i.bak", static_cast<int>(GetSavedUserID()));
    return {InventoryUIDFilename, name, InventoryMergingFilename};
}

bool InventoryBackupSystem::Take(Contents& contents) const
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    // With an empty inventory nothing is taken, so Save queues no write and the older files stay.
    if (inventory->IsEmpty())
        return false;
    contents.user = inventory->GetInventoryUserID();
    contents.body.clear();
    // built is false when the body could not be fully produced; Write then leaves the existing
    // backup file untouched.
    contents.built = SaveBuffer::Build(contents.body, [this](Ombrel::File* f) { return SaveInventory(f); });
    contents.merging = mergingDisabled;
    return true;
}

// The saved user id is read here, where the saves are written in order, so that it is the one
// the save before left on disk.
bool InventoryBackupSystem::Write(const Contents& contents, std::string* failedFile, bool mirror)
{
    s32 saved = GetSavedUserID();
    // A user id of 0 never overwrites the stored id; in that case the backup is written under the
    // stored id.
    if (saved != contents.user && contents.user != 0)
    {
        saved = contents.user;
        // Written before the backup, so the stored id always names the backup file that follows.
        if (!WriteUserID(contents.user, mirror))
            return Failed(failedFile, InventoryUIDFilename);
    }
    char name[64];
    std::snprintf(name, sizeof name, "InventoryBackup%i.bak", static_cast<int>(saved));
    // Built whole first: a backup cut short never replaces the previous one.
    if (contents.built && !WriteAndMirror(name, contents.body, mirror))
        return Failed(failedFile, name);
    // The merging flag is written as one byte every time, even when the body was not built.
    if (!WriteAndMirror(InventoryMergingFilename, std::vector<u8>(1, contents.merging), mirror))
        return Failed(failedFile, InventoryMergingFilename);
    return true;
}

void InventoryBackupSystem::Save()
{
    // Held by a shared pointer so that the queued lambda, which runs after Save returns, keeps the
    // contents alive.
    auto contents = std::make_shared<Contents>();
    if (!Take(*contents))
        return;
    // Runs on the save queue through the singleton, with no failed-file report and with mirroring
    // on.
    GameSaveSystem::QueueWrite([contents] { GetInstance()->Write(*contents, nullptr, true); });
}
