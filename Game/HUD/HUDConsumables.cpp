/*
 * Fills in the four consumable buttons: each names its item, its partner item, the side it sits on
 * when the partner is owned, its textures, when it shows and what a press does. Revive and bomb
 * partner each other and share one death condition. The two head starts also partner each other
 * and share HeadStartShows. In each pair the two buttons take opposite sides.
 */
#include "Game/HUD/HUDConsumables.h"

#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"

namespace
{
    bool ConsumablesDeathShows(s32 qty)
    {
        // Needs an owned item and a player that asks for the consumable HUD; with no player the
        // button stays hidden.
        return qty > 0 && game_work.pPlayer && game_work.pPlayer->ShouldShowConsumableHUD();
    }
}

HUDElement_Revive::HUDElement_Revive(HUD& hud)
    : HUDElement_Consumable(hud, GetItemIdentifier(), HUDElement_Bomb::GetItemIdentifier(), SIDE_OFFSET,
                            "textures/menus/consumables/reviveIcon.tex", "textures/menus/consumables/reviveButton.tex")
{
}

bool HUDElement_Revive::ShowCondition(s32 qty)
{
    return ConsumablesDeathShows(qty);
}

void HUDElement_Revive::PressAction()
{
    game_work.pPlayer->Revive();
}

HUDElement_Bomb::HUDElement_Bomb(HUD& hud)
    : HUDElement_Consumable(hud, GetItemIdentifier(), HUDElement_Revive::GetItemIdentifier(), -SIDE_OFFSET,
                            "textures/menus/consumables/bombIcon.tex", "textures/menus/consumables/bombButton.tex")
{
}

bool HUDElement_Bomb::ShowCondition(s32 qty)
{
    return ConsumablesDeathShows(qty);
}

void HUDElement_Bomb::PressAction()
{
    game_work.pPlayer->BombExplode();
}

bool HUDElement_HeadStart::HeadStartShows(s32 qty, bool used)
{
    // Every guard must pass: items owned, not yet used this run, a task manager whose task is 2,
    // and a level.
    if (qty <= 0 || used || !game_work.pTaskManager || game_work.pTaskManager->GetTask() != 2 || !game_work.pLevel)
        return false;
    const s32 metres = game_work.pLevel->GetDistanceRan();
    // Shown from 5 to 65 metres inclusive: at 4 it is hidden, at 5 and at 65 it shows, and at 66
    // it is hidden again.
    if (metres <= 4 || metres > 65)
        return false;
    // Also hidden while a boost is running or while the start-in-vehicle perk is in use.
    if (game_work.pPlayer && game_work.pPlayer->IsBoostPowerupActive())
        return false;
    return !PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_START_IN_VEHICLE);
}

HUDElement_HeadStart::HUDElement_HeadStart(HUD& hud)
    : HUDElement_Consumable(hud, GetItemIdentifier(), HUDElement_HeadStartLong::GetItemIdentifier(), -SIDE_OFFSET,
                            "textures/menus/consumables/skipIcon.tex", "textures/menus/consumables/skipButton.tex")
{
}

bool HUDElement_HeadStart::ShowCondition(s32 qty)
{
    return HeadStartShows(qty, m_used);
}

void HUDElement_HeadStart::PressAction()
{
    // Unlike revive and bomb, the press does nothing when there is no player.
    if (game_work.pPlayer)
        game_work.pPlayer->GivePowerup(0, 0);
}

HUDElement_HeadStartLong::HUDElement_HeadStartLong(HUD& hud)
    : HUDElement_Consumable(hud, GetItemIdentifier(), HUDElement_HeadStart::GetItemIdentifier(), SIDE_OFFSET,
                            "textures/menus/consumables/skipIcon1500.tex", "textures/menus/consumables/skipButton.tex")
{
}

bool HUDElement_HeadStartLong::ShowCondition(s32 qty)
{
    return HUDElement_HeadStart::HeadStartShows(qty, m_used);
}

void HUDElement_HeadStartLong::PressAction()
{
    if (game_work.pPlayer)
        game_work.pPlayer->GivePowerup(1, 0);
}
