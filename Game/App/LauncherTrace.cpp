#include "Game/App/LauncherTrace.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/Actors/BoostRingGenerator.h"
#include "Game/Actors/Destructible.h"
#include "Game/Actors/LevelObj.h"
#include "Game/Actors/ObjLight.h"
#include "Game/Actors/Lazer.h"
#include "Game/Actors/Missile.h"
#include "Game/Actors/Obstacle.h"
#include "Game/Actors/SectorNumbers.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelBG.h"
#include "Game/LevelGeneration/LevelChunk.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/HUD/GamePopup.h"
#include "Game/HUD/HUDConsumables.h"
#include "Game/HUD/HUDElement_HUD.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Scientists/Worker.h"
#include "Game/Vehicles/VehicleMech.h"
#include "Game/Vehicles/VehicleTeleporter.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Slots/Slot.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Sound/SoundManager.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/Screens/ResultsStatsMenu.h"
#include "Game/Screens/FriendsLeaderboardPanel.h"
#include "Game/Screens/ScreenShot.h"
#include "Game/Screens/ButtonFrame.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Screens/NewsFeedView.h"
#include "Game/Screens/MissionList.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/ShopScreens/ShopItem.h"
#include "Game/ShopScreens/ShopTab.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/UserInterface/ComponentContainer.h"
#include "Source/UserInterface/ComponentListItem.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace
{
    std::FILE* s_traceFile = nullptr;

    // The state of the notice that progress was not saved (1 opening, 2 shown, 3 closing); -1 without one.
    int TraceSaveFailedPopup()
    {
        const Game* game = Game::GetInstance();
        const GamePopup* popup = game ? game->GetSaveFailedPopup() : nullptr;
        return popup ? popup->State() : -1;
    }

    // "1:1,6:12": the live actors by type code, in code order; "-" when there are none.
    std::string TraceActorCounts()
    {
        std::string counts;
        ActorManager* actors = ActorManager::Instance();
        for (long type = 1; type <= 36; ++type)
            if (const int n = actors->Count(type))
                counts += (counts.empty() ? "" : ",") + std::to_string(type) + ":" + std::to_string(n);
        return counts.empty() ? "-" : counts;
    }

    // "0,3,4": the state of each live scientist in list order; "-" when there are none.
    std::string TraceWorkerStates()
    {
        std::string states;
        ActorManager* actors = ActorManager::Instance();
        List<Actor*>::Iterator it;
        for (long n = 0; Actor* actor = actors->GetActor(12, n, &it); ++n)
            states += (states.empty() ? "" : ",") + std::to_string(static_cast<Worker*>(actor)->GetState());
        return states.empty() ? "-" : states;
    }

    // The phase of the first live boost ring generator; -1 when there is none.
    int TraceBoostGenerator()
    {
        List<Actor*>::Iterator it;
        Actor* generator = ActorManager::Instance()->GetActor(33, 0, &it);
        return generator ? static_cast<BoostRingGenerator*>(generator)->GetPhase() : -1;
    }

    // "12:-40.00:63.00:-16.00:23.00:1.00:1.00": the x-ray visor's target type code (0 when it
    // has lost its target), its rectangle's left, top, right and bottom, its fade and glide;
    // "-" while the visor shows nothing.
    std::string TraceVisor()
    {
        const HUDElement_HUD* visor = dynamic_cast<const HUDElement_HUD*>(game_work.pConsumableHud);
        if (!visor || !visor->IsVisible() || (!visor->GetTarget() && visor->GetFade() <= 0.0f))
            return "-";
        const Ombrel::OmbrelRectangleT<float>& r = visor->GetRect();
        char text[128];
        std::snprintf(text, sizeof text, "%ld:%.2f:%.2f:%.2f:%.2f:%.2f:%.2f", visor->GetTargetType(), r.left, r.top,
                      r.right, r.bottom, visor->GetFade(), visor->GetMorph());
        return text;
    }

    // "5,1": each laser's state in list order; "0:12.00,2:-40.50": each missile's state and
    // y; "-" when there are none.
    std::string TraceHazards(long type)
    {
        std::string text;
        ActorManager* actors = ActorManager::Instance();
        List<Actor*>::Iterator it;
        char item[48];
        for (long n = 0; Actor* actor = actors->GetActor(type, n, &it); ++n)
        {
            if (type == 4)
                std::snprintf(item, sizeof(item), "%d", static_cast<int>(static_cast<Lazer*>(actor)->GetState()));
            else
                std::snprintf(item, sizeof(item), "%d:%.2f", static_cast<int>(static_cast<Missile*>(actor)->GetState()),
                              actor->GetPosition().y);
            text += (text.empty() ? "" : ",") + std::string(item);
        }
        return text.empty() ? "-" : text;
    }

    // "1:0:-52:64,2:1:400:64": each live sector sign's sector, frame and view position; "-"
    // when there is none.
    std::string TraceSigns()
    {
        std::string signs;
        List<Actor*>::Iterator it;
        const _Vector2<float> offsets = game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0, 0);
        char entry[64];
        for (long n = 0; Actor* actor = ActorManager::Instance()->GetActor(10, n, &it); ++n)
        {
            const SectorNumbers* sign = static_cast<SectorNumbers*>(actor);
            const _Vector2<float> at = sign->GetPosition() + offsets;
            std::snprintf(entry, sizeof entry, "%s%u:%u:%d:%d", signs.empty() ? "" : ",",
                          static_cast<unsigned>(sign->GetSectorNumber()),
                          static_cast<unsigned>(sign->GetSprite().GetFrameIdx()), static_cast<int>(at.x),
                          static_cast<int>(at.y));
            signs += entry;
        }
        return signs.empty() ? "-" : signs;
    }

    // "Mech:2:1": the ridden vehicle's name (spaces as '_', "Gravity_Suit"), health and whether
    // its flame burns (the mech's booster); "-" on foot.
    std::string TraceVehicle(const Player* player)
    {
        Vehicle* vehicle = player ? player->GetVehicle() : nullptr;
        if (!vehicle || !vehicle->Type())
            return "-";
        VehicleMech* mech = dynamic_cast<VehicleMech*>(vehicle);
        std::string name = vehicle->Type();
        std::replace(name.begin(), name.end(), ' ', '_');
        return name + ":" + std::to_string(vehicle->GetHealth()) + ":" +
               (mech && mech->GetFlame().IsAnimating() ? "1" : "0");
    }

    // "150.00": the teleporter's reticle x (or y); "-" on anything else.
    // 1 when the settings file declared the best-distance leaderboard (it has its own
    // proxy), 0 when scores go to the fallback proxy.
    int TraceBestBoardDeclared()
    {
        Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
        return social->GetLeaderboard("BEST_DISTANCE") != social->GetLeaderboard("") ? 1 : 0;
    }

    std::string TraceReticle(const Player* player, bool y)
    {
        VehicleTeleporter* teleporter = player ? dynamic_cast<VehicleTeleporter*>(player->GetVehicle()) : nullptr;
        if (!teleporter)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", y ? teleporter->GetReticlePos().y : teleporter->GetReticlePos().x);
        return text;
    }

    // "0:4:0,1:0:2,-": each slot's mission id, banner state and remaining amount, "-" for an
    // empty slot.
    std::string TraceMissions()
    {
        // The manager deals its missions when the game first asks for it: the trace waits
        // for that rather than dealing them early itself.
        if (!MissionManager::IsMade())
            return "-,-,-";
        MissionManager* missions = MissionManager::GetInstance();
        std::string text;
        char entry[48];
        for (int slot = 0; slot < MissionManager::NUM_SLOTS; ++slot)
        {
            const MissionObjective* objective = missions->GetObjective(slot);
            if (objective)
                std::snprintf(entry, sizeof entry, "%s%d:%d:%d", slot ? "," : "", static_cast<int>(objective->GetUniqueID()),
                              static_cast<int>(objective->GetCompleteState()), static_cast<int>(objective->GetRemaining()));
            else
                std::snprintf(entry, sizeof entry, "%s-", slot ? "," : "");
            text += entry;
        }
        return text;
    }

    // "35": the hazard types whose close calls are reported this frame; "-" for none.
    std::string TraceCloseCalls()
    {
        std::string flags;
        for (long type = 3; type <= 5 && MissionManager::IsMade(); ++type)
            if (MissionManager::GetInstance()->IsCloseCallActive(type))
                flags += std::to_string(type);
        return flags.empty() ? "-" : flags;
    }

    // The achievement banners queued, and the state of the one showing (-1 for none).
    int TraceBanners()
    {
        return static_cast<int>(AchievementManager::GetInstance()->Notifications().size());
    }
    int TraceBannerState()
    {
        const std::deque<AchievementNotification*>& queue = AchievementManager::GetInstance()->Notifications();
        return queue.empty() || !queue.front() || !queue.front()->Started() ? -1 : queue.front()->State();
    }

    // "120.00:-80.00:1:0": each zapper's centre in view coordinates, whether it is on and
    // whether a zapper mission marked it passed; "-" when there is none.
    std::string TraceZappers()
    {
        std::string text;
        const float offset = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
        List<Actor*>::Iterator it;
        char entry[64];
        for (long n = 0; Actor* actor = ActorManager::Instance()->GetActor(3, n, &it); ++n)
        {
            const Obstacle* zapper = static_cast<const Obstacle*>(actor);
            std::snprintf(entry, sizeof entry, "%s%.2f:%.2f:%d:%d", text.empty() ? "" : ",",
                          zapper->GetPosition().x + offset, zapper->GetPosition().y, zapper->IsOn() ? 1 : 0,
                          zapper->HasPassed() ? 1 : 0);
            text += entry;
        }
        return text.empty() ? "-" : text;
    }

    // The slot machine's state during a visit, -1 outside one.
    int TraceSlotState()
    {
        const SlotMachine* machine = game_work.pSlotMachine;
        return machine && machine->IsActive() ? machine->GetState() : -1;
    }

    // "a:b:c": the symbol type each reel rests on at the pay line, "-" for a reel that moves
    // or still hides its symbol under the lucky picture; "-" outside a visit.
    std::string TraceSlotReels()
    {
        const SlotMachine* machine = game_work.pSlotMachine;
        if (machine == nullptr || !machine->IsActive())
            return "-";
        std::string text;
        for (int i = 0; i < 3; ++i)
        {
            const Slot* reel = machine->GetReel(i);
            if (i > 0)
                text += ':';
            if (reel && reel->IsAtRest() && !reel->IsCentreCovered())
                text += std::to_string(reel->GetSlotType());
            else
                text += '-';
        }
        return text;
    }
}

// "x,y,w,h": the title room's do-not-touch sign as the sign mission sees it (centre from the
// screen centre, y up, and size); "-" without a title menu.
static std::string TraceTouchSign()
{
    if (!game_work.pTitleMenu)
        return "-";
    const _Vector2<float> at = game_work.pTitleMenu->GetTouchSignPos();
    const _Vector2<float> size = game_work.pTitleMenu->GetTouchSignScale();
    char text[96];
    std::snprintf(text, sizeof text, "%.0f,%.0f,%.0f,%.0f", at.x, at.y, size.x, size.y);
    return text;
}

// The largest vertical wobble among the level's live background layers; 0 when all hold still.
static unsigned TraceBackgroundWobble(const Level* level)
{
    unsigned wobble = 0;
    if (level)
        for (const List<LevelBG*>::Node* node = level->Backgrounds().Head(); node; node = node->next)
            if (node->item)
                wobble = std::max(wobble, static_cast<unsigned>(node->item->GetWobbleSize()));
    return wobble;
}

// "1203.00:1139.00:1267.00,...": each room join: the view x where one room's backdrops end
// and the next room's begin, then the left and right of the way-out strip laid over it (both
// "-" when none covers it); "-" for none.
static std::string TraceJoins(const Level* level)
{
    if (!level)
        return "-";
    const float offset = level->GetOffset().x;
    std::vector<float> joins;
    for (const List<LevelBG*>::Node* node = level->Backgrounds().Head(); node; node = node->next)
        if (node->item && node->item->GetEndPosition() != 0.0f &&
            std::find(joins.begin(), joins.end(), node->item->GetEndPosition()) == joins.end())
            joins.push_back(node->item->GetEndPosition());
    std::string text;
    char entry[96];
    for (float join : joins)
    {
        const LevelChunk* cover = nullptr;
        for (const List<LevelChunk*>::Node* node = level->Chunks().Head(); node; node = node->next)
        {
            const LevelChunk* chunk = node->item;
            if (chunk && chunk->GetLayer() != 3 && chunk->GetPos().x - chunk->GetWidth() / 2.0f <= join &&
                join <= chunk->GetPos().x + chunk->GetWidth() / 2.0f)
                cover = chunk;
        }
        if (cover)
            std::snprintf(entry, sizeof entry, "%s%.2f:%.2f:%.2f", text.empty() ? "" : ",", join + offset,
                          cover->GetPos().x - cover->GetWidth() / 2.0f + offset,
                          cover->GetPos().x + cover->GetWidth() / 2.0f + offset);
        else
            std::snprintf(entry, sizeof entry, "%s%.2f:-:-", text.empty() ? "" : ",", join + offset);
        text += entry;
    }
    return text.empty() ? "-" : text;
}

// "9:-56.00:60.00:-8.00:148.00,...": each piece the rooms place (7 destructible, 8 decoration,
// 9 lamp with its glow, 10 sector sign): its type and the box it draws in view units, left,
// bottom, right, top; "-" for none.
static std::string TracePieces(const Level* level)
{
    const float offset = level ? level->GetOffset().x : 0.0f;
    std::string text;
    char entry[96];
    List<Actor*>::Iterator it;
    for (long type : {7L, 8L, 9L, 10L})
        for (long n = 0; Actor* actor = ActorManager::Instance()->GetActor(type, n, &it); ++n)
        {
            float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
            auto take = [&](_Vector2<float> centre, _Vector2<float> size) {
                if (size.x <= 0.0f || size.y <= 0.0f)
                    return;
                left = std::min(left, centre.x - size.x / 2.0f);
                right = std::max(right, centre.x + size.x / 2.0f);
                bottom = std::min(bottom, centre.y - size.y / 2.0f);
                top = std::max(top, centre.y + size.y / 2.0f);
            };
            if (type == 7)
                take(actor->GetPosition(), static_cast<const Destructible*>(actor)->GetDrawnSize());
            else if (type == 8)
                take(actor->GetPosition(), static_cast<const LevelObj*>(actor)->GetDrawnSize());
            else if (type == 9)
                for (int part = 0; part < 2; ++part)
                {
                    const ObjLight* light = static_cast<const ObjLight*>(actor);
                    take(light->GetPartCentre(part), light->GetDrawnSize(part));
                }
            else
            {
                const SpriteFile& sign = static_cast<const SectorNumbers*>(actor)->GetSprite();
                take(actor->GetPosition(), _Vector2<float>(sign.GetWidth(), sign.GetHeight()));
            }
            if (left > right)
                continue;
            std::snprintf(entry, sizeof entry, "%s%ld:%.2f:%.2f:%.2f:%.2f", text.empty() ? "" : ",", type,
                          left + offset, bottom, right + offset, top);
            text += entry;
        }
    return text.empty() ? "-" : text;
}

// "left:right,...": the view span of each smashable object still whole; "-" for none.
static std::string TraceWhole(const Level* level)
{
    const float offset = level ? level->GetOffset().x : 0.0f;
    std::string text;
    char entry[48];
    List<Actor*>::Iterator it;
    for (long n = 0; Actor* actor = ActorManager::Instance()->GetActor(7, n, &it); ++n)
    {
        const Destructible* object = static_cast<const Destructible*>(actor);
        const float half = object->GetDrawnSize().x / 2.0f;
        if (!object->IsWhole() || half <= 0.0f)
            continue;
        const float x = actor->GetPosition().x + offset;
        std::snprintf(entry, sizeof entry, "%s%.2f:%.2f", text.empty() ? "" : ",", x - half, x + half);
        text += entry;
    }
    return text.empty() ? "-" : text;
}

// "VORIZUV_DEFAULT:TOPHAT:DEFAULT_BODY": the items worn in the vorizuv, head and body slots,
// "-" for an empty slot.
static std::string TraceWorn()
{
    std::string worn;
    for (const char* slot : {"CLOTHING_VORIZUV", "CLOTHING_HEAD", "CLOTHING_BODY"})
    {
        std::string item;
        if (!Ombrel::InventoryManager::GetInstance()->GetItem(slot, item) || item.empty())
            item = "-";
        worn += (worn.empty() ? "" : ":") + item;
    }
    return worn;
}

// The title logo while the title room is on screen: whether its texture is loaded and its
// height, e.g. "1:16" at rest, "0:272" once flown off (272 is never drawn); "-" off screen.
static std::string TraceLogo()
{
    const TitleMenu* title = game_work.pTitleMenu;
    if (!title || !title->IsOnScreen())
        return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%d:%.0f", title->HasTitleTexture() ? 1 : 0, title->GetTitleY());
    return text;
}

// The online service's dashboard: the page it shows while open, -1 while closed.
static int TraceDashboardPage()
{
    const Ombrel::CorvixNet_GUI* gui =
        Ombrel::SNP_CorvixNet::HasInstance() ? Ombrel::SNP_CorvixNet::GetInstance()->GetGui() : nullptr;
    return gui && gui->IsDashboardOpen() ? static_cast<int>(gui->GetCurrentPage()) : -1;
}

// The rows of the list the dashboard shows: the achievement list on its page, else the
// leaderboard page's current list; -1 without one.
static int TraceDashboardRows()
{
    Ombrel::UserInterfaceManager* ui = Ombrel::UserInterfaceManager::GetInstance();
    Ombrel::Component* list = nullptr;
    if (TraceDashboardPage() == Ombrel::CorvixNet_GUI::PAGE_ACHIEVEMENTS)
        list = ui->FindComponent("CXlogin.AchievementsScreen.listComp");
    else if (Ombrel::Component* found = ui->FindComponent("CXlogin.LeaderboardScreen.leaderboardContainer"))
        if (Ombrel::ComponentContainer* container = found->TryConvertTo<Ombrel::ComponentContainer>())
            list = container->GetCurrentChild();
    if (!list)
        return -1;
    int rows = 0;
    for (Ombrel::Component::TNLocalChildrenEnumerator e(list); e; ++e)
        if ((*e)->TryConvertTo<Ombrel::ComponentListItem>())
            ++rows;
    return rows;
}

// The rows of the shop's open tab in list order, each "<unique id>:<marks>" with o when it
// is owned, t when it shows the equipped tick, c when it shows its price and h while it is
// open ("." for none), comma-separated; "-" while no tab is open.
static std::string TraceShopRows()
{
    ShopTab* tab = game_work.pShop ? game_work.pShop->GetTabPtr(game_work.pShop->GetCurrentCategory()) : nullptr;
    if (!tab)
        return "-";
    std::string text;
    for (ShopItem* item : tab->GetItems())
    {
        std::string marks = std::string(item->IsPurchased() ? "o" : "") + (item->ShowsTick(tab) ? "t" : "") +
                            (item->ShowsCost(tab) ? "c" : "") + (item->IsHighlighted() ? "h" : "");
        text += (text.empty() ? "" : ",") + std::string(item->GetUniqueItemID()->c_str()) + ":" +
                (marks.empty() ? "." : marks);
    }
    return text.empty() ? "-" : text;
}

// The centre of the title's missions panel on one axis, "-" while there is none.
static std::string TraceMissionPanel(bool y)
{
    const MissionList* panel = ButtonFrame::GetMissions();
    if (!panel)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", y ? panel->Centre().y : panel->Centre().x);
    return text;
}

// The title's button column: its tab state and its centre's x, -1 and "-" without one.
static int TraceTabState()
{
    const ButtonFrame* frame = game_work.pTitleMenu ? game_work.pTitleMenu->GetButtonFrame() : nullptr;
    return frame ? frame->GetTabState() : -1;
}

static std::string TraceFrameX()
{
    const ButtonFrame* frame = game_work.pTitleMenu ? game_work.pTitleMenu->GetButtonFrame() : nullptr;
    if (!frame)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", frame->GetCentre().x);
    return text;
}

// The news panel's unread flag, "-" without one.
static std::string TraceNewsUnread()
{
    const NewsFeedView* news = ButtonFrame::GetNews();
    return news ? (news->IsNewsUnread() ? "1" : "0") : "-";
}

// The Scoreloop provider's signed-in user's name; "-" before one (or without the provider).
static std::string TraceScoreloopUser()
{
    Ombrel::ISocialNetworkProvider* scoreloop =
        Ombrel::SocialNetworkManager::GetInstance()->GetSpecificProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    Ombrel::ISocialNetworkUser* user = scoreloop ? scoreloop->GetSignedInUser() : nullptr;
    return user ? user->GetDisplayName() : "-";
}

// The results screen "state:slide offset" while it is up, else "-"; its action shot
// "state:zoom".
static std::string TraceResults(bool shot)
{
    const ResultsScreen* results = game_work.pResults;
    if (!results || !results->IsActive())
        return "-";
    char text[48];
    if (shot)
    {
        const ScreenShot* actionShot = results->GetActionShot();
        if (!actionShot)
            return "-";
        std::snprintf(text, sizeof text, "%d:%.3f", static_cast<int>(actionShot->GetState()), actionShot->GetZoom());
    }
    else
        std::snprintf(text, sizeof text, "%d:%.3f", static_cast<int>(results->GetState()), results->GetOffset().y);
    return text;
}

// The results statistics menu "tab:friends panel state:rows:scroll" while the results screen
// is up, else "-".
static std::string TraceStatsMenu()
{
    const ResultsScreen* results = game_work.pResults;
    const StatsMenu* menu = results && results->IsActive() ? results->GetStatsMenu() : nullptr;
    if (!menu)
        return "-";
    FriendsLeaderboard* friends = menu->GetFriendsLeaderboard();
    char text[64];
    std::snprintf(text, sizeof text, "%d:%d:%d:%.1f", static_cast<int>(menu->GetMode()),
                  static_cast<int>(friends->GetState()), static_cast<int>(friends->GetList().Count()),
                  friends->GetList().GetScroll().y);
    return text;
}

// The sound effects started in this frame, e.g. "71,74", "-" for none.
static std::string TraceEffectsStarted()
{
    const GameSound* sound = game_work.pSound;
    std::string text;
    for (int v = 0; sound && v < GameSound::NUM_VOICES; ++v)
    {
        const GameSound::Voice& voice = sound->GetVoice(v);
        if (voice.free != 1 && voice.startFrame == sound->FrameCounter())
            text += (text.empty() ? "" : ",") + std::to_string(voice.effect);
    }
    return text.empty() ? "-" : text;
}

// The effects that hold the sound player's voices after this frame, in voice order, e.g.
// "171,177"; "-" for none.
static std::string TraceEffectsHeld()
{
    const GameSound* sound = game_work.pSound;
    std::string text;
    for (int v = 0; sound && v < GameSound::NUM_VOICES; ++v)
        if (sound->GetVoice(v).free != 1)
            text += (text.empty() ? "" : ",") + std::to_string(sound->GetVoice(v).effect);
    return text.empty() ? "-" : text;
}

bool LauncherTrace::Open(const std::string& path)
{
    Close();
    s_traceFile = std::fopen(path.c_str(), "w");
    return s_traceFile != nullptr;
}

namespace
{
    // One trace line under construction: " name value" pairs in the order they are added.
    class TraceLineWriter
    {
    public:
        void Add(const char* name, const char* format, ...) __attribute__((format(printf, 3, 4)))
        {
            char value[256];
            va_list args;
            va_start(args, format);
            std::vsnprintf(value, sizeof value, format, args);
            va_end(args);
            Add(name, std::string(value));
        }
        void Add(const char* name, const std::string& value)
        {
            if (!m_text.empty())
                m_text += ' ';
            m_text += name;
            m_text += ' ';
            m_text += value;
        }
        const std::string& Text() const { return m_text; }

    private:
        std::string m_text;
    };
}

void LauncherTrace::WriteFrame(int frame)
{
    if (!s_traceFile)
        return;
    const Level* level = game_work.pLevel;
    const roomInfo* room = LevelGeneration::currentChunk;
    const Player* player = game_work.pPlayer;
    const _Vector2<float> at = player ? player->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    const _Vector2<float> fire = player ? player->GetFirePos() : at;
    // The dog's state and its view position (-1 and 0 without one).
    const RobotDog* dog = player ? player->GetPetDog() : nullptr;
    const _Vector2<float> dogAt =
        dog ? dog->GetPosition() + (level ? level->GetOffset() : _Vector2<float>(0.0f, 0.0f)) : _Vector2<float>(0.0f, 0.0f);
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();

    // One field a line, each subsystem appending its own at the end; tests read fields by name.
    TraceLineWriter line;
    line.Add("frame", "%d", frame);
    line.Add("task", "%ld", game_work.pTaskManager ? static_cast<long>(game_work.pTaskManager->GetTask()) : -1L);
    line.Add("travel", "%.2f", level ? level->GetTravel() : 0.0f);
    line.Add("distance", "%d", level ? level->GetDistanceRan() : 0);
    line.Add("velocity", "%.2f", Settings::CURRENT_LEVEL_VELOCITY);
    line.Add("room", "%08x", room ? room->nameHash : 0u);
    line.Add("roomtype", "%d", room ? room->type : -1);
    line.Add("sector", "%u", static_cast<unsigned>(LevelGeneration::sectorIdx));
    line.Add("song", "%08x", Ombrel::SoundManager::GetInstance()->GetCurrentSong());
    line.Add("chunks", "%d", level ? level->ChunkCount() : 0);
    line.Add("layers", "%d", level ? level->BackgroundCount() : 0);
    line.Add("coins", "%d", inventory->GetCurrencyQty(COIN_CURRENCY_ID));
    line.Add("gadget1", "%08x", PerkSystemManager::GetInstance()->GetPerkInSlot(0));
    line.Add("gadget2", "%08x", PerkSystemManager::GetInstance()->GetPerkInSlot(1));
    line.Add("playery", "%.2f", at.y);
    line.Add("paused", "%d", game_work.paused ? 1 : 0);
    line.Add("actors", TraceActorCounts());
    line.Add("actorheap", "%lu", Actor::HeapUsed());
    line.Add("shots", "%d", ActorManager::Instance()->Count(2));
    line.Add("playerx", "%.2f", at.x);
    line.Add("firex", "%.2f", fire.x);
    line.Add("firey", "%.2f", fire.y);
    line.Add("workers", TraceWorkerStates());
    line.Add("pacing", "%u", LevelPacingSystem::GetInstance()->GetCurrentManager());
    line.Add("spawntype", "%d", level ? level->GetSpawnType() : 0);
    line.Add("nextspawnx", "%.2f", level ? level->GetNextSpawnX() : 0.0f);
    line.Add("spawnline", "%.2f", level ? level->GetSpawnCursor().x : 0.0f);
    line.Add("runcoins", "%u", game_work.GetCoinCount());
    line.Add("lasers", TraceHazards(4));
    line.Add("missiles", TraceHazards(5));
    line.Add("signs", TraceSigns());
    line.Add("vehicledist", "%.2f", Settings::SPAWN_VEHICLE_DIST);
    line.Add("streak", "%d", level ? level->GetStreakDistanceRan() : 0);
    line.Add("tokens", "%d", static_cast<int>(game_work.slotTokens));
    line.Add("reticlex", TraceReticle(player, false));
    line.Add("reticley", TraceReticle(player, true));
    line.Add("vehicle", TraceVehicle(player));
    line.Add("speedup", "%.2f", level ? level->GetSpeedIncreaseValue() : 0.0f);
    line.Add("boostgen", "%d", TraceBoostGenerator());
    line.Add("dogstate", "%d", dog ? dog->GetState() : -1);
    line.Add("dogx", "%.2f", dog ? dogAt.x : 0.0f);
    line.Add("dogy", "%.2f", dog ? dogAt.y : 0.0f);
    line.Add("revives", "%d", inventory->GetItemQty(HUDElement_Revive::GetItemIdentifier()));
    line.Add("bombs", "%d", inventory->GetItemQty(HUDElement_Bomb::GetItemIdentifier()));
    line.Add("headstarts", "%d", inventory->GetItemQty(HUDElement_HeadStart::GetItemIdentifier()));
    line.Add("longheadstarts", "%d", inventory->GetItemQty(HUDElement_HeadStartLong::GetItemIdentifier()));
    line.Add("shake", "%d", level && level->IsShaking() ? 1 : 0);
    line.Add("bestboard", "%d", TraceBestBoardDeclared());
    line.Add("missions", TraceMissions());
    line.Add("closecalls", TraceCloseCalls());
    line.Add("visor", TraceVisor());
    line.Add("banners", "%d", TraceBanners());
    line.Add("banner", "%d", TraceBannerState());
    line.Add("zappers", TraceZappers());
    line.Add("slotstate", "%d", TraceSlotState());
    line.Add("touchsign", TraceTouchSign());
    line.Add("harmed", "%d", static_cast<int>(game_work.runStats.scientistsKnockedOver));
    line.Add("mpanelx", TraceMissionPanel(false));
    line.Add("mpanely", TraceMissionPanel(true));
    line.Add("board", "%d", static_cast<int>(MissionResultsTask::GetState()));
    line.Add("badges", "%d", static_cast<int>(MissionBadgeManager::GetInstance()->GetNumCollectedBadges()));
    line.Add("scoreloopuser", TraceScoreloopUser());
    line.Add("tab", "%d", TraceTabState());
    line.Add("framex", TraceFrameX());
    line.Add("newsunread", TraceNewsUnread());
    line.Add("lastnews", "%u", static_cast<unsigned>(game_work.lastNewsItem));
    line.Add("sfx", "%d", Settings::AUDIO_ENABLED ? 1 : 0);
    line.Add("shopcategory", "%d", game_work.pShop ? static_cast<int>(game_work.pShop->GetCurrentCategory()) : -1);
    line.Add("shopcoins", "%d", game_work.pShop ? static_cast<int>(game_work.pShop->GetShownCoins()) : 0);
    line.Add("shoppopup", "%d", game_work.pShop ? game_work.pShop->GetPopupKind() : -1);
    line.Add("savepopup", "%d", TraceSaveFailedPopup());
    line.Add("shoprows", TraceShopRows());
    line.Add("results", TraceResults(false));
    line.Add("actionshot", TraceResults(true));
    line.Add("statsmenu", TraceStatsMenu());
    line.Add("statstab", "%d", static_cast<int>(game_work.statsMenuPage));
    line.Add("effects", TraceEffectsStarted());
    line.Add("held", TraceEffectsHeld());
    line.Add("best", "%u", static_cast<unsigned>(game_work.bestDistance));
    line.Add("logo", TraceLogo());
    line.Add("cxpage", "%d", TraceDashboardPage());
    line.Add("cxrows", "%d", TraceDashboardRows());
    line.Add("worn", TraceWorn());
    line.Add("reels", TraceSlotReels());
    line.Add("wobble", "%u", TraceBackgroundWobble(level));
    line.Add("joins", TraceJoins(level));
    line.Add("pieces", TracePieces(level));
    line.Add("whole", TraceWhole(level));
    std::fprintf(s_traceFile, "%s\n", line.Text().c_str());
}

void LauncherTrace::Close()
{
    if (s_traceFile)
        std::fclose(s_traceFile);
    s_traceFile = nullptr;
}
