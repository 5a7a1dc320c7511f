#pragma once
// A copy of the inventory kept next to the progress files and never read back: the coin
// balance, every item with the provider's count and the equipment metadata, in
// "InventoryBackup<user id>.bak". The user id it was made under is kept in "InventoryUID.dat"
// (read at every save to name the copy) and the offline-merging flag in "InventoryMerging.dat"
// (read at start-up). Each file goes to the save folder and is copied into the save cache.

#include <string>
#include <vector>

#include "Source/File/File.h"
#include "Source/Types/Types.h"

class InventoryBackupSystem
{
public:
    static InventoryBackupSystem* GetInstance();

    // Reads the offline-merging flag and hands it to the inventory.
    void Init();
    // The id of "InventoryUID.dat"; 0 without the file.
    s32 GetSavedUserID() const;
    void SetSavedUserID(s32 id);
    // The backup as the inventory holds it now, built on the calling thread.
    struct Contents
    {
        s32 user = 0;
        // False when the body could not be built: the previous backup file is kept.
        bool built = false;
        std::vector<u8> body;
        u8 merging = 0;
    };
    // False for an empty inventory: a backup of it writes nothing and leaves older backups.
    bool Take(Contents& contents) const;
    // Writes taken contents (the user id first when it changed), on any one thread at a time;
    // mirror copies each file into the save cache at once. False when a file was not written
    // (its name in failedFile).
    bool Write(const Contents& contents, std::string* failedFile, bool mirror);
    // Takes the backup and writes it after the progress saves still being written, which
    // write the same files.
    void Save();
    // The three files a save writes (the backup under the saved user id), copied into the cache.
    std::vector<std::string> FileNames() const;
    // The backup body; false at the first write that fails.
    bool SaveInventory(Ombrel::File* file) const;
    // Nothing reads the backup back.
    void Load() {}
    void LoadInventory(Ombrel::File*) {}

    u8 GetMergingDisabled() const { return mergingDisabled; }

private:
    InventoryBackupSystem() : mergingDisabled(0) {}
    bool WriteUserID(s32 id, bool mirror);

    u8 mergingDisabled;
};
