/*
 * Writes the machine into one fixed SLOT_MACHINE_SAVE-byte record followed by each reel's own
 * record, and reads them back in the same order. Multi-byte values pass through byte-wise
 * little-endian helpers, so the layout depends on neither host byte order nor struct layout.
 * LoadState reads and checks the whole record before it changes any member, so a rejected record
 * leaves the machine as it was. After the reels load, it rebuilds the display state that the
 * record does not hold.
 */
#include <cstring>

#include "Game/App/GameWork.h"
#include "Game/Slots/Slot.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/File.h"
#include "Source/File/StringFunctions.h"
#include "Source/Font/BakedStringBox.h"

// The machine's record in the run's snapshot: 576 bytes, little-endian, written field by
// field so that padding and reserved bytes are always zero.
namespace
{
    // Byte offsets into the record. Flags take one byte and words and floats four. Bytes 44 to 47
    // and 573 to 575 are unused, and the reward text has 512 bytes, from 57 up to 569.
    enum
    {
        SLOT_SAVE_ACTIVE = 0,
        SLOT_SAVE_MATCHES = 4,
        SLOT_SAVE_FORCED_WIN = 8,
        SLOT_SAVE_STOP_TIMER = 12,
        SLOT_SAVE_WIN_PULSE = 16,
        SLOT_SAVE_REWARD_DELAY = 20,
        SLOT_SAVE_STATE = 24,
        SLOT_SAVE_RECORD_FLOATS = 28,
        SLOT_SAVE_STATE_TIMER = 40,
        SLOT_SAVE_OFFSET = 48,
        SLOT_SAVE_RETURN_TO_PLAY = 56,
        SLOT_SAVE_REWARD_TEXT = 57,
        SLOT_SAVE_GUARANTEE_USED = 569,
        SLOT_SAVE_GUARANTEED_SPIN = 570,
        SLOT_SAVE_LUCKY_SPIN = 571,
        SLOT_SAVE_KEEP_SYMBOLS = 572
    };

    // Byte i holds bits 8i to 8i+7, so 0x11223344 is stored as 44 33 22 11.
    void PutSlotSaveWord(u8* record, int at, u32 value)
    {
        for (int i = 0; i < 4; ++i)
            record[at + i] = static_cast<u8>(value >> (8 * i));
    }

    u32 GetSlotSaveWord(const u8* record, int at)
    {
        u32 value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<u32>(record[at + i]) << (8 * i);
        return value;
    }

    // memcpy moves the float's bit pattern into a u32 without a numeric conversion.
    void PutSlotSaveFloat(u8* record, int at, float value)
    {
        u32 bits;
        std::memcpy(&bits, &value, 4);
        PutSlotSaveWord(record, at, bits);
    }

    float GetSlotSaveFloat(const u8* record, int at)
    {
        const u32 bits = GetSlotSaveWord(record, at);
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }

    // Read back as signed, so -1 saved as FF FF FF FF comes back as -1.
    s32 GetSlotSaveInt(const u8* record, int at)
    {
        return static_cast<s32>(GetSlotSaveWord(record, at));
    }
}

bool SlotMachine::SaveState(Ombrel::File* file)
{
    if (file == nullptr)
        return false;
    u8 record[SLOT_MACHINE_SAVE];
    // Zeroing first keeps the unused bytes and the tail of the reward text at zero.
    std::memset(record, 0, sizeof record);
    record[SLOT_SAVE_ACTIVE] = m_active ? 1 : 0;
    PutSlotSaveWord(record, SLOT_SAVE_MATCHES, static_cast<u32>(m_matchCount));
    PutSlotSaveWord(record, SLOT_SAVE_FORCED_WIN, static_cast<u32>(m_spinsUntilForcedWin));
    PutSlotSaveFloat(record, SLOT_SAVE_STOP_TIMER, m_stopTimer);
    PutSlotSaveFloat(record, SLOT_SAVE_WIN_PULSE, m_winPulseTimer);
    PutSlotSaveFloat(record, SLOT_SAVE_REWARD_DELAY, m_rewardDelay);
    PutSlotSaveWord(record, SLOT_SAVE_STATE, static_cast<u32>(m_state));
    for (int i = 0; i < 3; ++i)
        PutSlotSaveFloat(record, SLOT_SAVE_RECORD_FLOATS + 4 * i, m_recordFloats[i]);
    PutSlotSaveFloat(record, SLOT_SAVE_STATE_TIMER, m_stateTimer);
    PutSlotSaveFloat(record, SLOT_SAVE_OFFSET, m_offset.x);
    PutSlotSaveFloat(record, SLOT_SAVE_OFFSET + 4, m_offset.y);
    record[SLOT_SAVE_RETURN_TO_PLAY] = m_returnToPlay ? 1 : 0;
    strcpy_safe(reinterpret_cast<char*>(record + SLOT_SAVE_REWARD_TEXT), REWARD_STRING_SIZE, m_rewardString);
    record[SLOT_SAVE_GUARANTEE_USED] = m_guaranteeUsed ? 1 : 0;
    record[SLOT_SAVE_GUARANTEED_SPIN] = m_guaranteedSpin ? 1 : 0;
    record[SLOT_SAVE_LUCKY_SPIN] = m_luckySpin ? 1 : 0;
    record[SLOT_SAVE_KEEP_SYMBOLS] = m_keepReelSymbols ? 1 : 0;
    // The machine record comes before the reel records; LoadState reads them in the same order.
    if (!file->Write(record, sizeof record))
        return false;
    // The order of m_reels sets the order of the reel records; a failure leaves the earlier
    // records already written.
    for (Slot* reel : m_reels)
        if (!reel->SaveState(file))
            return false;
    return true;
}

bool SlotMachine::LoadState(Ombrel::File* file)
{
    if (file == nullptr)
        return false;
    u8 record[SLOT_MACHINE_SAVE];
    // A failed read returns before any member changes.
    if (!file->Read(record, sizeof record))
        return false;
    // A record the machine could never have written would drive it into no state of its own.
    const s32 state = GetSlotSaveInt(record, SLOT_SAVE_STATE);
    const s32 matches = GetSlotSaveInt(record, SLOT_SAVE_MATCHES);
    const char* text = reinterpret_cast<const char*>(record + SLOT_SAVE_REWARD_TEXT);
    // Accepts any state from STATE_SLIDE_IN to STATE_NO_TOKENS and 0 to 3 matches, and the text
    // must end within REWARD_STRING_SIZE bytes so the copy cannot run past the record.
    if (state < STATE_SLIDE_IN || state > STATE_NO_TOKENS || matches < 0 || matches > 3 ||
        std::memchr(text, 0, REWARD_STRING_SIZE) == nullptr)
        return false;

    m_active = record[SLOT_SAVE_ACTIVE] != 0;
    m_matchCount = matches;
    // The forced-win count and the float fields are taken as read, without range checks.
    m_spinsUntilForcedWin = GetSlotSaveInt(record, SLOT_SAVE_FORCED_WIN);
    m_stopTimer = GetSlotSaveFloat(record, SLOT_SAVE_STOP_TIMER);
    m_winPulseTimer = GetSlotSaveFloat(record, SLOT_SAVE_WIN_PULSE);
    m_rewardDelay = GetSlotSaveFloat(record, SLOT_SAVE_REWARD_DELAY);
    m_state = state;
    for (int i = 0; i < 3; ++i)
        m_recordFloats[i] = GetSlotSaveFloat(record, SLOT_SAVE_RECORD_FLOATS + 4 * i);
    m_stateTimer = GetSlotSaveFloat(record, SLOT_SAVE_STATE_TIMER);
    m_offset.x = GetSlotSaveFloat(record, SLOT_SAVE_OFFSET);
    m_offset.y = GetSlotSaveFloat(record, SLOT_SAVE_OFFSET + 4);
    m_returnToPlay = record[SLOT_SAVE_RETURN_TO_PLAY] != 0;
    strcpy_safe(m_rewardString, REWARD_STRING_SIZE, text);
    m_guaranteeUsed = record[SLOT_SAVE_GUARANTEE_USED] != 0;
    m_guaranteedSpin = record[SLOT_SAVE_GUARANTEED_SPIN] != 0;
    m_luckySpin = record[SLOT_SAVE_LUCKY_SPIN] != 0;
    m_keepReelSymbols = record[SLOT_SAVE_KEEP_SYMBOLS] != 0;

    // The machine fields are already set here, so a failing reel returns false with them replaced.
    for (Slot* reel : m_reels)
        if (!reel->LoadState(file))
            return false;

    // The counter, reward text box and counter animation are not in the record, so they are
    // rebuilt from the current token count and the loaded text.
    SetCounter(game_work.slotTokens, game_work.slotTokens - 1);
    if (m_rewardText)
        m_rewardText->SetText(m_rewardString);
    m_counterScroll = _Vector2<float>(0.0f, 0.0f);
    m_counterBounce = true;
    return true;
}
