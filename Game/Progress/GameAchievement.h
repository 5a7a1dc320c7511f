#pragma once
// One game achievement: the texts and icon the shop and the unlock banner show, points,
// target total, secret flag, type index and subtypes (the kinds give them their meaning),
// the unlocked flag and the progress percent. Unlocking also unlocks on the social network
// and queues the banner. The kinds derive from it and check their condition every frame.

#include <string>

#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"

class TiXmlElement;
namespace Ombrel
{
    class File;
}

class GameAchievement
{
public:
    enum
    {
        TEXT_SIZE = 64,
        BASE_SAVE_SIZE = 8,
        // The longest progress line appended to a description.
        PROGRESS_LINE_MAX = 511,
        // The base state and the largest own record of a kind.
        RECORD_MAX = BASE_SAVE_SIZE + 32,
    };

    GameAchievement(TiXmlElement* element, int type);
    // Virtual so that the manager may delete a kind through the base.
    virtual ~GameAchievement();

    virtual void Update() {}
    virtual void Destroy() {}
    virtual const char* GetDescription() { return m_description.c_str(); }
    // The base state, then the kind's own record.
    virtual bool SaveState(Ombrel::File* file);
    // The size is the record's size as stored (see LoadRecord).
    virtual bool LoadState(Ombrel::File* file, unsigned long size);
    virtual u32 GetSaveSize() { return BASE_SAVE_SIZE + OwnSize(); }

    // Unlocks again on every call: the kinds call it only while locked.
    void UnlockAchievement();
    // Adopts an unlock that the social network reports.
    bool IsUnlocked();
    // Re-sends a local unlock.
    void Upload();

    const char* GetName() const;
    Ombrel::Texture2DPtr GetTexture() const;
    s32 GetScore() const { return m_points; }
    u32 GetIDHash() const { return m_idHash; }
    float GetProgressPercent() const { return m_percent; }
    bool IsSecret() const { return m_secret; }
    s32 GetTotal() const { return m_total; }
    int GetType() const { return m_type; }
    const char* GetID() const { return m_id; }
    const char* GetTextureName() const { return m_texture; }
    u32 GetSubtype() const { return m_subtype; }
    u32 GetSubtype2() const { return m_subtype2; }

protected:
    // The kind's own record after the base state: its size and its little-endian bytes.
    virtual u32 OwnSize() const { return 0; }
    virtual void PackOwn(u8*) const {}
    virtual void UnpackOwn(const u8*) {}

    // The percent of v in total, single precision, clamped to 0..100.
    void SetProgress(s32 value);
    // The base state followed by the kind's own record, in one write.
    bool SaveRecord(Ombrel::File* file, const u8* own, u32 ownSize);
    // Reads exactly the stored size: the first min(size, 8 + ownSize) bytes, the rest is
    // dropped, so a record of another build's size never shifts the records after it. The
    // caller fills `own` with its current fields; what the record does not hold keeps them.
    // On failure nothing changes.
    bool LoadRecord(Ombrel::File* file, unsigned long size, u8* own, u32 ownSize);
    void BaseRecord(u8 (&record)[BASE_SAVE_SIZE]) const;
    void ApplyBaseRecord(const u8 (&record)[BASE_SAVE_SIZE]);
    // The description with its progress line, formatted with the kind's two arguments: a real
    // and an integer, two texts or two integers.
    const char* DescriptionWithProgress(double first, int second);
    const char* DescriptionWithProgress(const char* first, const char* second);
    const char* DescriptionWithProgress(int first, int second);

    char m_nameId[TEXT_SIZE];
    char m_descId[TEXT_SIZE];
    char m_progressId[TEXT_SIZE];
    char m_id[TEXT_SIZE];
    char m_texture[TEXT_SIZE];
    s32 m_total;
    s32 m_points;
    s32 m_type;
    bool m_unlocked;
    bool m_secret;
    u32 m_subtype;
    u32 m_subtype2;
    u32 m_idHash;
    float m_percent;
    std::string m_description;

private:
    GameAchievement(const GameAchievement&);
    GameAchievement& operator=(const GameAchievement&);

    // Null when no progress line shows (no progress text, or unlocked); otherwise the format.
    const char* BeginProgressLine();
    template <class A, class B>
    const char* ProgressLine(A first, B second);
    // The base state followed by the own record; false when the own record is too long.
    bool FullRecord(u8 (&record)[RECORD_MAX], const u8* own, u32 ownSize) const;
};

// Reads and drops count bytes in pieces of a 512-byte scratch area; false when the file ends first.
bool AchievementSkipBytes(Ombrel::File* file, unsigned long count);

// A count as the achievements show it: "999", "1,000", "999,999"; larger values group every
// three digits.
const char* AchievementGroupedText(s32 value, char* buffer, int size);
