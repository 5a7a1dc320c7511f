#pragma once
// The progress suffix of the objectives that build their own display text: the text, the
// amount still to go and the string table's word for it (text 604), cut to the field.

#include <cstring>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/MissionText.h"

template <size_t N> void ObjectiveAppendProgress(char (&text)[N], MissionTextArg amount)
{
    const unsigned long OBJECTIVE_TEXT_PROGRESS_WORD = 604;
    char shown[N];
    std::memcpy(shown, text, N);
    FormatMissionText(text, N, "%s %s %s",
                      {shown, amount, GETSTRING(&game_work.stringTable, OBJECTIVE_TEXT_PROGRESS_WORD)});
}
