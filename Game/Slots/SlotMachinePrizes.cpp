/*
 * Pays out a finished slot-machine spin and builds the text that names its prize. GiveReward
 * counts the spin in the statistics, and only when all three reels match does it apply the prize
 * picked by GetWinningType: coins, tokens, an explosive actor, a revive, a pending effect or an
 * inventory item. Some prizes also mark a second slot type as won. BuildRewardString and
 * GetRewardString turn a slot type's win text into a display string by putting the prize amount in
 * through FormatNumberText; only BuildRewardString also turns <n> markers into newlines through
 * BreakLines. The helpers in the unnamed namespace do nothing when their singleton or sound object
 * is missing.
 */
#include <cstdio>
#include <cstring>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Slots/Slot.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/StringFunctions.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    // The actor type of the falling explosive.
    const long SLOT_PRIZE_EXPLOSIVE_ACTOR = 20;
    // Sizes the stack buffers in BuildRewardString, so win text past 63 characters is cut off.
    const size_t SLOT_PRIZE_WIN_TEXT = 64;

    // Adds one to a statistic, or does nothing when there is no statistics manager.
    void RaiseSlotPrizeStatistic(u32 key)
    {
        if (StatisticsManager* statistics = StatisticsManager::GetInstance())
            statistics->IncrementValue(key, 1);
    }

    // Adds one of an inventory item, given by its string id, or does nothing when there is no
    // inventory manager.
    void AddSlotPrizeItem(const char* id)
    {
        if (Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance())
            inventory->StoreAddInventory(id, 1);
    }

    void PlaySlotPrizeCoinSound()
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(14, 16);
    }

    // GiveReward passes kind 1, 2 or 3, one for each explosion slot type.
    void DropSlotPrizeExplosive(int kind)
    {
        ActorTemplate prize;
        // The explosive reads its kind from the first byte of the first word.
        prize.value = kind;
        // If Create returns null, no explosive appears and the template is thrown away.
        if (Actor* explosive = ActorManager::Instance()->Create(SLOT_PRIZE_EXPLOSIVE_ACTOR))
            explosive->Init(&prize);
    }
}

void SlotMachine::FormatNumberText(char* out, size_t size, const char* format, long number)
{
    if (out == nullptr || size == 0)
        return;
    // The output is terminated before the format check, so a null format leaves an empty string.
    out[0] = 0;
    if (format == nullptr)
        return;
    size_t n = 0;
    // Copies while room for the terminator is left; the rest of the text is dropped.
    auto put = [&](const char* text, size_t length) {
        for (size_t i = 0; i < length && n + 1 < size; ++i)
            out[n++] = text[i];
    };
    bool used = false;
    const char* p = format;
    while (*p)
    {
        if (*p != '%')
        {
            put(p++, 1);
            continue;
        }
        if (p[1] == '%')
        {
            put("%", 1);
            p += 2;
            continue;
        }
        // Flags and width are kept; length modifiers are dropped, the number being a long.
        char spec[24] = "%";
        size_t s = 1;
        const char* q = p + 1;
        // Flags are copied only while s+4 < 24, which keeps room in spec for the width and "ld".
        while (*q && std::strchr("-+ #0", *q))
        {
            if (s + 4 < sizeof spec)
                spec[s++] = *q;
            ++q;
        }
        int width = 0;
        while (*q >= '0' && *q <= '9')
        {
            // Width stops growing once it reaches 1000, so it never passes 9999; more digits are
            // read but ignored.
            width = width < 1000 ? width * 10 + (*q - '0') : width;
            ++q;
        }
        while (*q == 'l' || *q == 'h')
            ++q;
        // Later integer conversions and other letters such as %s fail this test, so their '%' and
        // then their letters are copied one by one; "%s" comes out as "%s".
        if (!used && (*q == 'd' || *q == 'i' || *q == 'u'))
        {
            if (width > 0)
                s += static_cast<size_t>(std::snprintf(spec + s, sizeof spec - s - 3, "%d", width));
            std::strcpy(spec + s, "ld");
            char number_text[64];
            const int length = std::snprintf(number_text, sizeof number_text, spec, number);
            if (length > 0)
                put(number_text, std::strlen(number_text));
            used = true;
            // Skips the conversion letter too.
            p = q + 1;
            continue;
        }
        put(p++, 1);
    }
    out[n] = 0;
}

// Copies text and turns each "<n>" or "<N>" into '\n'; null text counts as empty, and output is
// cut to size-1 and terminated. Example: "Win<n>100" becomes "Win\n100".
void SlotMachine::BreakLines(char* out, size_t size, const char* text)
{
    if (out == nullptr || size == 0)
        return;
    size_t n = 0;
    for (const char* p = text ? text : ""; *p && n + 1 < size;)
    {
        // The tests stop at the first mismatch, so a string ending in "<" is never read past its
        // terminator.
        if (p[0] == '<' && (p[1] == 'n' || p[1] == 'N') && p[2] == '>')
        {
            out[n++] = '\n';
            p += 3;
        }
        else
            out[n++] = *p++;
    }
    out[n] = 0;
}

// Gives the symbol that at least two reels share, or reel 1's symbol when all three differ.
// Example: types 3, 5, 3 fail the first two tests and match on t0 == t2, giving 3.
int SlotMachine::GetWinningType() const
{
    const int t0 = GetSlotType(0);
    const int t1 = GetSlotType(1);
    const int t2 = GetSlotType(2);
    if (t0 == t1)
        return t0;
    if (t2 == t1)
        return t2;
    if (t0 == t2)
        return t0;
    return t1;
}

void SlotMachine::GiveReward()
{
    // Set first; the explosion and revive prizes overwrite it with STATE_SLIDE_OUT.
    m_state = STATE_NEXT_TOKEN;
    m_stopTimer = 0.0f;
    m_recordFloats[0] = 1.0f;
    // Half the screen height above centre plus 14; a screen 480 tall gives -226.
    m_recordFloats[1] = game_work.screenSize.y / -2.0f + 14.0f;
    m_recordFloats[2] = 1.0f;
    // A lucky spin is counted whether or not it wins.
    if (m_luckySpin)
        RaiseSlotPrizeStatistic(StatisticsManager::STATISTICS_TYPE_GADGETS_LUCKY_LAST);
    // Anything short of three matches is counted as lost and gives no prize.
    if (m_matchCount != 3)
    {
        RaiseSlotPrizeStatistic(StatisticsManager::STATISTICS_TYPE_TOTAL_PRIZES_LOST);
        return;
    }
    RaiseSlotPrizeStatistic(StatisticsManager::STATISTICS_TYPE_TOTAL_PRIZES_WON);
    const int type = GetWinningType();
    Slot::SlotTypeWin(type);
    // -1 means no second slot type is marked as won.
    int second = -1;
    switch (type)
    {
    case COINS_100:
    case COINS_500:
    case COINS_1000:
    {
        // The index type - COINS_100 gives the right amount only while the three coin types are
        // consecutive in this order; COINS_500 gives index 1 and 500.
        static const unsigned long amounts[3] = {100, 500, 1000};
        PlaySlotPrizeCoinSound();
        game_work.SetCoinCount(game_work.GetCoinCount() + amounts[type - COINS_100]);
        break;
    }
    case EXPLOSION1:
    case EXPLOSION2:
    case EXPLOSION3:
        DropSlotPrizeExplosive(1 + type - EXPLOSION1);
        // These prizes end the session, sliding the machine out and going back to play rather than
        // on to the next token.
        m_state = STATE_SLIDE_OUT;
        m_stateTimer = 0.0f;
        m_returnToPlay = true;
        break;
    case REVIVE:
        if (game_work.pPlayer)
            game_work.pPlayer->Revive();
        m_state = STATE_SLIDE_OUT;
        m_stateTimer = 0.0f;
        m_returnToPlay = true;
        break;
    case TOKENS:
        PlaySlotPrizeCoinSound();
        // Matches the amount 3 that BuildRewardString shows for TOKENS.
        game_work.slotTokens += 3;
        break;
    case DOUBLE_COINS:
        game_work.coinTintPending = 1;
        second = START_500M;
        break;
    case START_500M:
        game_work.introHandOverPending = 1;
        second = DOUBLE_COINS;
        break;
    case SLOT_SHOP_ITEM_BOMB:
        AddSlotPrizeItem("5753");
        second = DOUBLE_COINS;
        break;
    case SLOT_SHOP_ITEM_REVIVE:
        AddSlotPrizeItem("5763");
        second = DOUBLE_COINS;
        break;
    case SLOT_SHOP_ITEM_HEAD_START:
        AddSlotPrizeItem("13143");
        second = DOUBLE_COINS;
        break;
    default:
        break;
    }
    if (second >= 0)
        Slot::SlotTypeWin(second);
}

void SlotMachine::BuildRewardString()
{
    const int type = GetWinningType();
    // Types without an amount format with 0.
    long amount = 0;
    if (type == COINS_100)
        amount = 100;
    else if (type == COINS_500)
        amount = 500;
    else if (type == COINS_1000)
        amount = 1000;
    else if (type == TOKENS)
        amount = 3;
    char formatted[SLOT_PRIZE_WIN_TEXT];
    FormatNumberText(formatted, sizeof formatted, Slot::GetSlotWinText(type), amount);
    char broken[SLOT_PRIZE_WIN_TEXT];
    BreakLines(broken, sizeof broken, formatted);
    // The result is kept in m_rewardString and handed to the text box when there is one.
    strcpy_safe(m_rewardString, sizeof m_rewardString, broken);
    if (m_rewardText)
        m_rewardText->SetText(m_rewardString);
}

// Looks the prize up by hash; a hash giving an out-of-range type falls back to COINS_100.
void SlotMachine::GetRewardString(unsigned long hash, char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return;
    buffer[0] = 0;
    // A prize's name is its win text, with the amount of the coin and token prizes.
    static const long amounts[NUM_SLOT_TYPES] = {100, 500, 1000, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    int type = Slot::GetSlotTypeFromHash(hash);
    if (type < 0 || type >= NUM_SLOT_TYPES)
        type = COINS_100;
    const char* text = Slot::GetSlotWinText(type);
    // Only the coin and token types are formatted; the rest are copied as written, and BreakLines
    // is not used here, so <n> markers stay in.
    if (amounts[type] != 0)
        FormatNumberText(buffer, static_cast<size_t>(size), text, amounts[type]);
    else
        strcpy_safe(buffer, static_cast<unsigned int>(size), text);
}
