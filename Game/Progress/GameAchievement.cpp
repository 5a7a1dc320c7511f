/*
 * Base behaviour shared by every achievement kind. The constructor reads the definition's
 * attributes. UnlockAchievement sets the flag, unlocks on the social network and queues a banner
 * through the manager. The save record is a fixed BASE_SAVE_SIZE base holding the unlocked flag
 * and the progress percent, followed by the kind's own bytes from PackOwn and UnpackOwn, all
 * within RECORD_MAX. Descriptions append a progress line whose format comes from the string table.
 */
#include "Game/Progress/GameAchievement.h"

#include <cstdio>
#include <cstring>
#include <tinyxml.h>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace
{
    void GameAchievementCopyAttribute(char (&to)[GameAchievement::TEXT_SIZE], TiXmlElement* element, const char* name)
    {
        const char* value = element ? element->Attribute(name) : nullptr;
        // A missing attribute gives an empty string, and longer values are cut to TEXT_SIZE - 1
        // characters.
        std::snprintf(to, sizeof to, "%s", value ? value : "");
    }

    u32 GameAchievementHashAttribute(TiXmlElement* element, const char* name)
    {
        const char* value = element ? element->Attribute(name) : nullptr;
        return value ? StringHash(value) : 0;
    }

    // A missing or unreadable number leaves 0.
    s32 GameAchievementIntAttribute(TiXmlElement* element, const char* name)
    {
        int value = 0;
        if (element)
            element->QueryIntAttribute(name, &value);
        return value;
    }
}

GameAchievement::GameAchievement(TiXmlElement* element, int type)
    : m_total(1), m_points(0), m_type(type), m_unlocked(false), m_secret(false), m_subtype(0), m_subtype2(0),
      m_idHash(0), m_percent(0.0f)
{
    GameAchievementCopyAttribute(m_nameId, element, "name");
    GameAchievementCopyAttribute(m_descId, element, "desc");
    GameAchievementCopyAttribute(m_progressId, element, "progress");
    GameAchievementCopyAttribute(m_id, element, "id");
    // m_idHash is the key that the manager's LoadState matches saved records by.
    m_idHash = StringHash(m_id);
    m_points = GameAchievementIntAttribute(element, "points");
    m_total = GameAchievementIntAttribute(element, "total");
    // Totals are kept at 1 or more, so SetProgress never divides by zero and a missing total means
    // a single step.
    if (m_total <= 0)
        m_total = 1;
    const char* secret = element ? element->Attribute("secret") : nullptr;
    // Only the exact text "true" marks an achievement as secret.
    m_secret = secret && std::strcmp(secret, "true") == 0;
    GameAchievementCopyAttribute(m_texture, element, "texture");
    m_subtype = GameAchievementHashAttribute(element, "subtype");
    m_subtype2 = GameAchievementHashAttribute(element, "subtype2");
    m_description = GETSTRING(&game_work.stringTable, m_descId);
}

GameAchievement::~GameAchievement()
{
    Destroy();
}

void GameAchievement::UnlockAchievement()
{
    // The local flag is set before the network and banner calls, so kinds that check m_unlocked
    // stop at once.
    m_unlocked = true;
    std::printf("achievement: unlocked %s\n", m_id);
    std::fflush(stdout);
    Ombrel::SocialNetworkManager::GetInstance()->GetAchievement(m_id)->Unlock();
    AchievementManager::GetInstance()->UnlockedAchievement(this);
}

bool GameAchievement::IsUnlocked()
{
    // Syncs one way: a network unlock sets the local flag, but nothing here clears it.
    if (Ombrel::SocialNetworkManager::GetInstance()->GetAchievement(m_id)->IsUnlocked())
        m_unlocked = true;
    return m_unlocked;
}

void GameAchievement::Upload()
{
    if (m_unlocked)
        Ombrel::SocialNetworkManager::GetInstance()->GetAchievement(m_id)->ForceUnlock();
}

const char* GameAchievement::GetName() const
{
    return GETSTRING(&game_work.stringTable, m_nameId);
}

Ombrel::Texture2DPtr GameAchievement::GetTexture() const
{
    char path[160];
    // The path is cut to 159 characters if the texture name is long.
    std::snprintf(path, sizeof path, "textures/menus/shop/AchievementIcons/%s.tex", m_texture);
    return DownScaleTextureLoader::LoadImage(Ombrel::AsciiString(path), !IsiPadResolution() && !IsDeviceRetinaDisplay(),
                                             2);
}

void GameAchievement::BaseRecord(u8 (&record)[BASE_SAVE_SIZE]) const
{
    // Byte 0 holds the unlocked flag and bytes 4 onward hold the percent. The rest stays zero.
    std::memset(record, 0, sizeof record);
    record[0] = m_unlocked ? 1 : 0;
    std::memcpy(record + 4, &m_percent, sizeof m_percent);
}

void GameAchievement::ApplyBaseRecord(const u8 (&record)[BASE_SAVE_SIZE])
{
    m_unlocked = record[0] != 0;
    std::memcpy(&m_percent, record + 4, sizeof m_percent);
}

bool GameAchievement::SaveState(Ombrel::File* file)
{
    // The own buffer starts zeroed, so bytes a kind leaves unpacked are written as zero.
    u8 own[RECORD_MAX - BASE_SAVE_SIZE] = {};
    PackOwn(own);
    return SaveRecord(file, own, OwnSize());
}

bool GameAchievement::LoadState(Ombrel::File* file, unsigned long size)
{
    u8 own[RECORD_MAX - BASE_SAVE_SIZE] = {};
    // Packing before reading fills the buffer with current values, so a record shorter than
    // expected leaves the missing fields unchanged.
    PackOwn(own);
    if (!LoadRecord(file, size, own, OwnSize()))
        return false;
    UnpackOwn(own);
    return true;
}

bool GameAchievement::FullRecord(u8 (&record)[RECORD_MAX], const u8* own, u32 ownSize) const
{
    // Rejects own sizes that would not fit beside the base.
    if (ownSize > RECORD_MAX - BASE_SAVE_SIZE)
        return false;
    u8 base[BASE_SAVE_SIZE];
    BaseRecord(base);
    std::memcpy(record, base, sizeof base);
    if (ownSize)
        std::memcpy(record + BASE_SAVE_SIZE, own, ownSize);
    return true;
}

bool GameAchievement::SaveRecord(Ombrel::File* file, const u8* own, u32 ownSize)
{
    u8 record[RECORD_MAX];
    return file && FullRecord(record, own, ownSize) && file->Write(record, BASE_SAVE_SIZE + ownSize);
}

bool GameAchievement::LoadRecord(Ombrel::File* file, unsigned long size, u8* own, u32 ownSize)
{
    u8 record[RECORD_MAX];
    if (!file || !FullRecord(record, own, ownSize))
        return false;
    const unsigned long full = BASE_SAVE_SIZE + ownSize;
    // Reads at most the expected size and skips any surplus. If a record is 4 bytes longer than
    // base plus own, those 4 bytes are skipped; a shorter record keeps the prefilled tail.
    const unsigned long taken = size < full ? size : full;
    if (taken && !file->Read(record, static_cast<u32>(taken)))
        return false;
    if (size > taken && !AchievementSkipBytes(file, size - taken))
        return false;
    u8 base[BASE_SAVE_SIZE];
    std::memcpy(base, record, sizeof base);
    ApplyBaseRecord(base);
    if (ownSize)
        std::memcpy(own, record + BASE_SAVE_SIZE, ownSize);
    return true;
}

bool AchievementSkipBytes(Ombrel::File* file, unsigned long count)
{
    u8 scratch[512];
    while (count > 0)
    {
        // Skips in pieces of at most 512 bytes: 1300 bytes go as 512, 512 and 276.
        const u32 piece = count < sizeof scratch ? static_cast<u32>(count) : static_cast<u32>(sizeof scratch);
        if (!file || !file->Read(scratch, piece))
            return false;
        count -= piece;
    }
    return true;
}

void GameAchievement::SetProgress(s32 value)
{
    // Stored as a clamped percentage: 3 of 4 gives 75, and counts beyond the total stop at 100.
    float percent = static_cast<float>(value) / static_cast<float>(m_total) * 100.0f;
    if (percent <= 0.0f)
        percent = 0.0f;
    else if (percent >= 100.0f)
        percent = 100.0f;
    m_percent = percent;
}

const char* GameAchievement::BeginProgressLine()
{
    if (m_progressId[0] == '\0')
        return nullptr;
    // The description is reset from the string table on each call, so repeated calls do not stack
    // progress lines.
    m_description = GETSTRING(&game_work.stringTable, m_descId);
    // There is no progress line once the achievement is unlocked or when it has no progress id;
    // callers then show the plain description.
    if (IsUnlocked())
        return nullptr;
    return GETSTRING(&game_work.stringTable, m_progressId);
}

// The progress formats come from the string table and take the arguments of their kind.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
template <class A, class B>
const char* GameAchievement::ProgressLine(A first, B second)
{
    const char* format = BeginProgressLine();
    if (!format)
        return m_description.c_str();
    char line[PROGRESS_LINE_MAX + 1];
    // The line is cut at PROGRESS_LINE_MAX characters.
    std::snprintf(line, sizeof line, format, first, second);
    m_description += "\n\n";
    m_description += line;
    return m_description.c_str();
}
#pragma GCC diagnostic pop

const char* GameAchievement::DescriptionWithProgress(double first, int second)
{
    return ProgressLine(first, second);
}

const char* GameAchievement::DescriptionWithProgress(const char* first, const char* second)
{
    return ProgressLine(first, second);
}

const char* GameAchievement::DescriptionWithProgress(int first, int second)
{
    return ProgressLine(first, second);
}

const char* AchievementGroupedText(s32 value, char* buffer, int size)
{
    // From a million up, itoa_commas groups the digits. Below 1000 the value prints plainly, and
    // between the two a single comma is placed by hand, so 1005 prints as 1,005.
    if (value >= 1000000)
        return itoa_commas(static_cast<u32>(value), buffer, size);
    if (value < 1000)
        std::snprintf(buffer, static_cast<size_t>(size), "%i", value);
    else
        std::snprintf(buffer, static_cast<size_t>(size), "%i,%03i", value / 1000, value - 1000 * (value / 1000));
    return buffer;
}
