// The dashboard's list pages: the four leaderboards and the achievements, filled from the
// service's caches; the news ticker, the promotional strip and the news page; the more-games
// list and the game-details page.

#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI_Elements.h"

#include <cstdio>
#include <map>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Achievement.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/Network/WebPage/Web.h"
#include "Source/Texture/TextureManager.h"
#include "Source/UserInterface/ComponentButton.h"
#include "Source/UserInterface/ComponentContainer.h"
#include "Source/UserInterface/ComponentList.h"
#include "Source/UserInterface/ComponentListItem.h"
#include "Source/UserInterface/ComponentText.h"
#include "Source/UserInterface/ComponentTexture.h"
#include "Source/UserInterface/UIAnimation.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{
    namespace
    {
        using namespace DashboardElements;

        // Placeholder addresses of the news links and of the details page's button.
        const char* const LINK_URL = "https://www.example.com/news";
        const char* const GET_GAME_URL = "https://www.example.com/games";
        // The check box at the end of each achievement row, chosen by whether the achievement is
        // unlocked. LoadAchievementItems also loads both boxes before it makes the rows.
        const char* const BOX_CHECKED = "textures/CorvixNet/box_checked.tex";
        const char* const BOX_UNCHECKED = "textures/CorvixNet/box_unchecked.tex";
        // The service's id of the game's leaderboard.
        const char* const GAME_LEADERBOARD = "1";
        // This game's icon: what an achievement shows while its own icon has not arrived.
        const char* const GAME_ICON = "textures/extra/icon.tex";
        // The icon that achievement rows and the last-achievement panel show whenever an
        // achievement's own icon is empty or the achievement is not the service's type.
        const char* const GAME_ICON_LARGE = "textures/extra/icon_hd.tex";
        // Every leaderboard row shows this picture, whatever the record holds.
        const char* const PROFILE_PICTURE = "textures/CorvixNet/DefualtProfilePic.tex";
        // The one text under the leaderboards that reports an offline state or an empty list for
        // whichever board is showing.
        const char* const LEADERBOARD_MESSAGE = "CXlogin.LeaderboardScreen.txtMessage";
        // The service could not be reached: the dashboard's text for a request that failed.
        const char* const OFFLINE_TEXT = "Connection failed, please try again.";
        // Shown only when the client is online and the board has no rows.
        const char* const NO_SCORES_TEXT = "No scores yet.";

        // Null when parent is null, when creation fails or when the new component is not a C, so
        // callers check one pointer.
        template <class C> C* Made(Component* parent, const char* type, const AsciiString& id)
        {
            Component* created = parent ? UI()->CreateComponent(parent, type, id) : nullptr;
            return created ? created->TryConvertTo<C>() : nullptr;
        }
        // The counterpart of SetTextureOf for a texture already loaded rather than a name. A
        // missing element, or one that is not a texture, is skipped.
        void SetTexturePtrOf(const char* path, const SmartPtr<Texture>& texture)
        {
            if (ComponentTexture* element = FindAs<ComponentTexture>(path))
                element->SetTexturePtr(texture);
        }
        // Same skip-if-missing rule as SetTextOf, for elements that convert to ComponentButton.
        void SetButtonTextOf(const char* path, const AsciiString& text)
        {
            if (ComponentButton* button = FindAs<ComponentButton>(path))
                button->SetText(text);
        }
        // Callers in this file pass the player's display name here with isLocalised false, so it
        // is shown as given.
        void SetTitle(const char* path, const AsciiString& title, bool isLocalised)
        {
            if (ComponentText* text = FindAs<ComponentText>(path))
            {
                text->SetLocaliseText(isLocalised);
                text->SetText(title);
            }
        }
        // Empty when there is no client instance. Otherwise it is the provider's DISPLAY_NAME
        // setting, which titles both list pages and the last-achievement panel.
        AsciiString DisplayName()
        {
            const SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
            return client ? AsciiString(client->GetProviderSetting("DISPLAY_NAME")) : AsciiString();
        }
        // The container's animations for one of its pages. A copied animation would still
        // drive the properties of the component it was made for: bound to the page instead.
        void CopyAnimations(Component* from, Component* to)
        {
            // The local map is a copy, so rebinding below changes the page's animations and leaves
            // the container's own untouched.
            std::map<AsciiString, UIAnimation> animations = from->GetAnimations();
            for (auto& entry : animations)
                entry.second.Rebind(to);
            to->SetAnimations(animations);
        }
        // A new page of a paging container: its animations and clipping, or null when the
        // container is missing or the component cannot be made as that kind.
        template <class T>
        T* AddPageEntry(Component* container, const char* type, const AsciiString& id, const char* clip)
        {
            // Made already handles a null container, so a container member that was never found
            // just yields null here.
            T* entry = Made<T>(container, type, id);
            if (!entry)
                return nullptr;
            CopyAnimations(container, entry);
            entry->SetClipBehaviour(clip);
            return entry;
        }
        // Searches only the row's direct children and returns the first whose id matches. It gives
        // null when none matches or when that child is not a ComponentListCell.
        ComponentListCell* CellOf(Component* row, const AsciiString& id)
        {
            for (Component::TNLocalChildrenEnumerator e(row); e; ++e)
                if ((*e)->GetId() == id)
                    return (*e)->TryConvertTo<ComponentListCell>();
            return nullptr;
        }
        // Formats with %ld into 32 bytes, enough for any long: 1234 gives "1234" and -5 gives
        // "-5".
        AsciiString Decimal(long value)
        {
            char text[32];
            std::snprintf(text, sizeof text, "%ld", value);
            return text;
        }
        // Counts only direct children that are list items and ignores any other child. A null list
        // counts 0 rows, which ShowLeaderboardMessage treats as empty.
        int RowsOf(Component* list)
        {
            int rows = 0;
            if (list)
                for (Component::TNLocalChildrenEnumerator e(list); e; ++e)
                    if ((*e)->TryConvertTo<ComponentListItem>())
                        ++rows;
            return rows;
        }
        // The sample details of the launch's two games, by the entry's identifier.
        struct GameDetails
        {
            // Compared with the sender's id in ShowGameDetailsClickEvent, so a more-games entry
            // shows these details only if it was added with this exact id.
            const char* id;
            const char* title;
            const char* description;
            const char* icon;
            // Textures for GameImage1, GameImage2 and GameImage3, in that order.
            const char* images[3];
            const char* buttonText;
        };
        const GameDetails SAMPLE_GAMES[] = {
            {"game1", "PLUMVANE", "THIS IS PLUMVANE", "textures/plumvane.tex",
             {"textures/extra/world1_1_hd.tex", "textures/extra/world1_2_hd.tex", "textures/extra/world1_3_hd.tex"},
             "Climb?"},
            {"game2", "GRELMSTEAD", "THIS IS GRELMSTEAD", "textures/grelmstead.tex",
             {"textures/extra/world2_3_hd.tex", "textures/extra/world2_2_hd.tex", "textures/extra/world2_1_hd.tex"},
             "Dig in?"},
        };
    }

    // ---- Pages of the user menu ----

    Component* CorvixNet_GUI::MenuPageLeaving(CorvixNetDashboardPage page) const
    {
        // The welcome page and the menu pages slide out when another menu page opens. Any other
        // current page yields null.
        return page == PAGE_WELCOME || IsMenuPage(page) ? PageElement(page) : nullptr;
    }

    // Choosing the page already shown only closes the menu and leaves that page in place.
    // Otherwise the old page slides out and fill runs before the new page slides in, so the new
    // content is ready when it appears. Then the current page, active marker, logo and menu state
    // are updated. Both paths set handled.
    void CorvixNet_GUI::OpenMenuPage(CorvixNetDashboardPage target, Component* screen, bool& handled,
                                     void (CorvixNet_GUI::*fill)())
    {
        if (m_currentPage == target)
        {
            Show(m_userMenuPage, "hide");
            isMenuShowing = false;
            SetMenuButtonNotifications();
            SetTextureOf(MENU_ARROW, ARROW_UP);
            handled = true;
            return;
        }
        // Must run before m_currentPage is reassigned below, because it picks the element of the
        // page being left.
        Show(MenuPageLeaving(m_currentPage), "leftOut");
        // Only the news button passes a fill. The leaderboard and achievement buttons load their
        // lists before calling, and more games passes none.
        if (fill)
            (this->*fill)();
        Show(m_userMenuPage, "hide");
        Show(screen, "leftIn");
        m_currentPage = target;
        SetActivePageTexture(target);
        isMenuShowing = false;
        SetMenuButtonNotifications();
        SetLogoTexture();
        SetTextureOf(MENU_ARROW, ARROW_UP);
        handled = true;
    }

    // ---- Leaderboards and achievements ----

    void CorvixNet_GUI::MenuLeaderboardsButtonClickEvent(Component*, bool& handled)
    {
        // Set before the animation check, so a click made while a page slides is still consumed.
        handled = true;
        if (IsAnimating())
            return;
        // Loads the global weekly board even when this click only closes the page already shown.
        // LoadLeaderboardItems returns at once if that board is already loaded.
        LoadLeaderboardItems(LB_GLOBAL_WEEKLY);
        OpenMenuPage(PAGE_LEADERBOARDS, m_leaderboardsScreen_, handled, nullptr);
    }

    void CorvixNet_GUI::MenuAcheivementsButtonClickEvent(Component*, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        // As with the leaderboards, loading runs before the toggle check in OpenMenuPage and does
        // nothing once the achievements are loaded.
        LoadAchievementItems();
        OpenMenuPage(PAGE_ACHIEVEMENTS, m_achievementsScreen, handled, nullptr);
    }

    // Unlike the menu buttons, there is no animation check and handled is left as received.
    void CorvixNet_GUI::LeaderboardLeft(Component*, bool&)
    {
        if (m_leaderboardContainer)
            m_leaderboardContainer->AnimateCurrentChild("left");
    }

    void CorvixNet_GUI::LeaderboardRight(Component*, bool&)
    {
        if (m_leaderboardContainer)
            m_leaderboardContainer->AnimateCurrentChild("right");
    }

    // Matches the entering page against the per-board lists to load that board. If the page has a
    // "comment" property, that becomes the board's name. A page that is none of the lists only
    // updates the name.
    void CorvixNet_GUI::LeaderboardChangeHandler(Component*, Component*, Component* entering, bool&)
    {
        if (!entering)
            return;
        for (int lb = 0; lb < LB_COUNT; ++lb)
        {
            if (m_LeaderboardsList[lb] && m_LeaderboardsList[lb] == entering)
            {
                LoadLeaderboardItems(static_cast<Leaderboards>(lb));
                break;
            }
        }
        if (m_leaderboardNameText && entering->HasProperty<AsciiString>("comment"))
            m_leaderboardNameText->SetText(entering->GetProperty<AsciiString>("comment").GetValue());
        // A second pass is needed because LoadLeaderboardItems returns early for a board already
        // loaded and then never refreshes the message. This pass refreshes it for every match.
        for (int lb = 0; lb < LB_COUNT; ++lb)
            if (m_LeaderboardsList[lb] && m_LeaderboardsList[lb] == entering)
                ShowLeaderboardMessage(static_cast<Leaderboards>(lb));
    }

    // Three states. With no client, or a client that is offline, it shows the offline or
    // not-set-up text. Online with no rows, it shows NO_SCORES_TEXT. Online with rows, it shows an
    // empty text and is disabled. Offline wins over empty.
    void CorvixNet_GUI::ShowLeaderboardMessage(Leaderboards lb)
    {
        ComponentText* message = FindAs<ComponentText>(LEADERBOARD_MESSAGE);
        if (!message)
            return;
        const SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        const bool online = client && client->IsOnline();
        const bool empty = RowsOf(m_LeaderboardsList[lb]) == 0;
        message->SetLocaliseText(false);
        // Kept as a std::string local so that its c_str stays valid through the SetText call
        // below.
        const std::string offline = SNP_CorvixNet::IsServiceSetUp() ? OFFLINE_TEXT : ServiceNotSetUpText();
        message->SetText(!online ? offline.c_str() : empty ? NO_SCORES_TEXT : "");
        message->SetIsEnabled(!online || empty);
        // Over an empty list, else in the strip below the list, clear of its rows.
        message->SetPosition(Vector3(20, empty ? 110 : 242, 0));
    }

    // Resetting the flag makes the next LoadLeaderboardItems rebuild this board from the cache.
    void CorvixNet_GUI::ClearLeaderboard(Leaderboards lb)
    {
        if (m_LeaderboardsList[lb])
            m_LeaderboardsList[lb]->RemoveAllItems();
        m_leaderboardLoaded[lb] = false;
    }

    // Resetting the flag makes the next LoadAchievementItems rebuild every row.
    void CorvixNet_GUI::ClearAchievements()
    {
        if (m_achievementsList)
            m_achievementsList->RemoveAllItems();
        m_achievementsLoaded = false;
    }

    void CorvixNet_GUI::SetLeaderboardTitle(const AsciiString& title, bool isLocalised)
    {
        SetTitle("CXlogin.LeaderboardScreen.txtSubTitle", title, isLocalised);
    }

    void CorvixNet_GUI::SetAchievementTitle(const AsciiString& title, bool isLocalised)
    {
        SetTitle("CXlogin.AchievementsScreen.txtAchievementsTitle", title, isLocalised);
    }

    // Runs once per board until ClearLeaderboard resets its flag. It reads the cache's items, then
    // the member GAME_LEADERBOARD, then the span's records, and adds a row per record. The board
    // counts as loaded even with no client or cache, so it stays empty until it is cleared.
    void CorvixNet_GUI::LoadLeaderboardItems(Leaderboards lb)
    {
        if (m_leaderboardLoaded[lb])
            return;
        // The title is reset to the player's name each time any board loads.
        SetLeaderboardTitle(DisplayName(), false);
        ClearLeaderboard(lb);
        // Only the global all-time list has records of its own: the friends' lists show the
        // weekly ones, as the service sends no friends' tables.
        const char* const span = lb == LB_GLOBAL_ALLTIME ? "allTime" : "weekly";
        const SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        const SyncValue* cache = client ? client->GetLeaderboards() : nullptr;
        if (cache)
        {
            const Json::Value& records = JsonMember(JsonMember((*cache)["items"], GAME_LEADERBOARD), span);
            // A cache from the network whose records are not a list shows none.
            const Json::ArrayIndex count = records.isArray() ? records.size() : 0;
            // Ranks start at 1: the record at index 0 becomes rank 1, the one at index 4 becomes
            // rank 5.
            for (Json::ArrayIndex i = 0; i < count && i <= 10; ++i)
            {
                const Json::Value& score = JsonMember(records[i], "score");
                const Json::Value& name = JsonMember(records[i], "username");
                // A missing or non-string username shows as "User". A score that is not an int,
                // such as the string "12", shows as "0".
                AddLeaderboardRow(lb, i + 1UL, name.isString() ? AsciiString(name.asCString()) : AsciiString("User"),
                                  Decimal(score.isInt() ? score.asInt() : 0L), PROFILE_PICTURE, false);
            }
        }
        m_leaderboardLoaded[lb] = true;
        // Updates the message for the rows just added, for example removing "No scores yet." once
        // a record arrives.
        ShowLeaderboardMessage(lb);
    }

    // Builds one row of four cells: the rank in bold, the icon aligned right, the name and the
    // score, none of them localised. The row height is the container's height divided by 5.5 and
    // then by the vertical scale, so a container 220 high at scale 1 gives rows 40 high.
    void CorvixNet_GUI::AddLeaderboardRow(Leaderboards lb, unsigned long number, const AsciiString& name,
                                          const AsciiString& score, const AsciiString& icon, bool selected)
    {
        if (!m_LeaderboardsList[lb] || !m_leaderboardContainer)
            return;
        const Vector2 s = m_leaderboardContainer->GetAnchoringScaleFactor();
        const float height = m_leaderboardContainer->GetHeight() / 5.5f / s.y;
        const AsciiString bold("fonts/sansation_bold.ttf");
        const AsciiString regular("fonts/sansation_regular.ttf");
        const AsciiString right("right");
        const AsciiString rank = Decimal(static_cast<long>(number));
        // Cell ids are the name plus -0 to -3. The row id below also carries the rank.
        const AsciiString ids[4] = {name + AsciiString("-0"), name + AsciiString("-1"), name + AsciiString("-2"),
                                    name + AsciiString("-3")};
        // The cell details hold pointers to the ids, fonts, rank and alignment, so these locals
        // must stay alive until AddItem returns.
        ComponentListCell::ComponentListCellDetails cells[4];
        for (int i = 0; i < 4; ++i)
        {
            cells[i].id = &ids[i];
            cells[i].localiseText = false;
            cells[i].fontName = &regular;
            cells[i].textColour = Colour::Black;
        }
        cells[0].text = &rank;
        cells[0].fontName = &bold;
        cells[1].texture = &icon;
        cells[1].alignment = &right;
        // Gives the icon cell the colour of freshly built details, undoing the black set in the
        // loop.
        cells[1].textColour = ComponentListCell::ComponentListCellDetails().textColour;
        cells[2].text = &name;
        cells[3].text = &score;
        char id[64];
        // The rank followed by the name's hash: rank 3 with a name hashing to 77 gives item-3-77.
        std::snprintf(id, sizeof id, "item-%lu-%u", number, name.Hash());
        m_LeaderboardsList[lb]->AddItem(id, cells, height, selected);
    }

    // Runs once until ClearAchievements resets the flag. It shows the loading indicator, titles
    // the page with the player's name, adds one row per entry of m_achievements in order, and then
    // hides the indicator.
    void CorvixNet_GUI::LoadAchievementItems()
    {
        if (m_achievementsLoaded)
            return;
        SetLoadingIndicatorVisibility(true);
        ClearAchievements();
        SetAchievementTitle(DisplayName(), false);
        // Held while the rows are made, so that each row finds them loaded.
        SmartPtr<Texture> held[4];
        const char* const textures[4] = {"textures/CorvixNet/doodle3.tex", "textures/CorvixNet/doodle1.tex",
                                         BOX_CHECKED, BOX_UNCHECKED};
        for (int i = 0; i < 4; ++i)
            held[i] = TextureManager::GetInstance().Load(textures[i]);
        for (Achievement* achievement : m_achievements)
        {
            const char* name = achievement->GetName();
            const char* description = achievement->GetDescription();
            // An icon still downloading is empty; the list is made again at the next launch.
            CorvixNet_Achievement* service = dynamic_cast<CorvixNet_Achievement*>(achievement);
            // Only the service's own achievement type carries an icon. Any other kind, or an empty
            // icon, falls back to GAME_ICON_LARGE.
            AsciiString icon = service ? service->GetIcon() : AsciiString();
            if (icon.IsEmpty())
                icon = GAME_ICON_LARGE;
            // A null name or description becomes an empty string, so the row is still made.
            AddAchievementRow(name ? name : "", description ? description : "", icon, achievement->IsUnlocked());
        }
        // Drops this function's references once every row has been made.
        for (SmartPtr<Texture>& texture : held)
            texture = SmartPtr<Texture>();
        m_achievementsLoaded = true;
        SetLoadingIndicatorVisibility(false);
    }

    // Three cells: the icon, a middle cell and the check box. The middle cell gets two texts made
    // here, the name in bold above the description. The height h is 0.2307... of the list's
    // height, so a list 260 high gives h = 60, and AddItem receives h divided by the vertical
    // scale.
    void CorvixNet_GUI::AddAchievementRow(const AsciiString& name, const AsciiString& comments, const AsciiString& icon,
                                          bool achieved)
    {
        if (!m_achievementsList)
            return;
        const Vector2 s = m_achievementsList->GetAnchoringScaleFactor();
        const float h = m_achievementsList->GetHeight() * 0.23076923076923078f;
        const AsciiString box(achieved ? BOX_CHECKED : BOX_UNCHECKED);
        const AsciiString ids[3] = {name + AsciiString("-0"), name + AsciiString("-1"), name + AsciiString("-2")};
        ComponentListCell::ComponentListCellDetails cells[3];
        for (int i = 0; i < 3; ++i)
        {
            cells[i].id = &ids[i];
            cells[i].localiseText = false;
        }
        cells[0].texture = &icon;
        cells[2].texture = &box;
        char id[32];
        // The row id depends only on the name's hash: a name hashing to 77 gives item-77.
        std::snprintf(id, sizeof id, "item-%u", name.Hash());
        ComponentListItem* row = m_achievementsList->AddItem(id, cells, h / s.y, false);
        // A row that could not be made, or was made without its cells, gets no texts.
        ComponentListCell* cell = row ? CellOf(row, ids[1]) : nullptr;
        if (!cell)
            return;
        const float pl = cell->GetPadLeft();
        const float pr = cell->GetPadRight();
        // Top padding counts twice. It offsets the title and is also subtracted from both lines'
        // heights.
        const float pt = 2 * cell->GetPadTop();
        const float pb = cell->GetPadBottom();
        // 300 scaled by the horizontal factor, less the side padding: at scale 1 with pads of 5
        // and 5 the width is 290.
        const float w = s.x * 300 - pl - pr;
        // The title takes 60% of the row and the description the rest. With h = 60, th is 36 and
        // ch is 24, so the description starts at y = 36.
        const float th = 0.6f * h;
        const float ch = h - th;
        struct Line
        {
            const char* suffix;
            Vector3 position;
            float height;
            const char* font;
            float size;
            Colour colour;
            // Refers to name or comments, which are parameters and outlive the loop below.
            const AsciiString& text;
        } const lines[2] = {
            {"-3", Vector3(pl, pt, 0), th - pt - pb, "fonts/sansation_bold.ttf", 12 * s.y, Colour::Black, name},
            {"-4", Vector3(pl, th, 0), ch - pt - pb, "fonts/sansation_regular.ttf", 9 * s.y, Colour::White, comments},
        };
        for (const Line& line : lines)
        {
            // Ids are the name plus -3 and -4, after the cells' -0 to -2. A text that cannot be
            // made is skipped and the other is still made.
            ComponentText* text = Made<ComponentText>(cell, "ComponentText", name + AsciiString(line.suffix));
            if (!text)
                continue;
            text->SetLocaliseText(false);
            text->SetPosition(line.position);
            text->SetWidth(w);
            text->SetHeight(line.height);
            text->SetFontName(line.font);
            text->SetFontSize(line.size);
            text->SetAlignment("left");
            text->SetColour(line.colour);
            text->SetText(line.text);
            text->SetClipBehaviour("^^^");
        }
    }

    // Fills the profile figures from this device alone. The played-games list holds GAME_ICON once
    // when m_gamesPlayed() is nonzero and is empty otherwise. The count itself is shown as
    // returned.
    void CorvixNet_GUI::ShowOwnFigures()
    {
        // This device knows one game of the player's, this one, and how often it was played.
        const unsigned long played = m_gamesPlayed();
        SetTotalGamesPlayed(played ? std::vector<AsciiString>{GAME_ICON} : std::vector<AsciiString>());
        SetGamesPlayedText(played);
        // The one unlocked last while the game ran, else (the service keeps no time of
        // unlocking) the last of the unlocked in the service's order.
        Achievement* last = nullptr;
        for (Achievement* achievement : m_achievements)
            if (achievement->IsUnlocked())
                last = achievement;
        // m_lastUnlocked wins only while it is still unlocked and at least one achievement is
        // unlocked. If every achievement is locked, last stays null and the panel shows "None
        // yet".
        if (m_lastUnlocked && last && m_lastUnlocked->IsUnlocked())
            last = m_lastUnlocked;
        const char* name = last ? last->GetName() : nullptr;
        CorvixNet_Achievement* service = dynamic_cast<CorvixNet_Achievement*>(last);
        AsciiString icon = service ? service->GetIcon() : AsciiString();
        if (icon.IsEmpty())
            icon = GAME_ICON_LARGE;
        // An unlocked achievement with a null name shows an empty name rather than "None yet".
        SetLastAcheivement(last ? AsciiString(name ? name : "") : AsciiString("None yet"), DisplayName(), icon);
    }

    // ---- News ticker, promotional strip and news page ----

    void CorvixNet_GUI::AddNewsTickerItem(const AsciiString& text, const AsciiString& id, Colour backgroundColour,
                                          bool linkNews, Colour textColour)
    {
        // Adds one bar to the ticker, starting at x = 2000 with the ticker's animations copied
        // onto it. Linked items also get the hyperlink mark. Every bar gets the press handler, but
        // bars without a link have their input disabled.
        if (!tickerContainer)
            return;
        const Vector2 s = tickerContainer->GetAnchoringScaleFactor();
        const char* const clip = ":.AnimationContainer.background.NewsTicker";
        ComponentButton* bar = Made<ComponentButton>(tickerContainer, "ComponentButton", id);
        if (!bar)
            return;
        bar->SetClipBehaviour(clip);
        bar->SetTextureName("textures/corvixnet/tickerbox.tex");
        bar->SetHeight(20);
        bar->SetWidth(480);
        bar->SetPosition(Vector3(2000, 0, 0));
        bar->SetTextColour(textColour);
        bar->SetColour(backgroundColour);
        bar->SetDrawNinePatch(false);
        bar->SetText(text);
        // Font size follows the vertical scale: 9 at scale 1 and 18 at scale 2. The mark below
        // scales the same way from 18.
        bar->SetFontSize(9 * s.y);
        bar->SetKeepAspect(false);
        bar->SetAnchoring(15);
        CopyAnimations(tickerContainer, bar);
        bar->OnButtonPressed += Handler(this, &CorvixNet_GUI::TickerClickHandler);
        if (linkNews)
        {
            // Made as a child of the bar with the id suffix -sep and the same clip as the bar. If
            // it cannot be made, the bar stays without it.
            if (ComponentTexture* sep = Made<ComponentTexture>(bar, "ComponentTexture", id + AsciiString("-sep")))
            {
                sep->SetClipBehaviour(clip);
                sep->SetTextureName("textures/corvixnet/hyperlink.tex");
                sep->SetWidth(18 * s.y);
                sep->SetHeight(18 * s.y);
                sep->SetPosition(Vector3(5, 1, 0));
                sep->SetKeepAspect(false);
                sep->SetAnchoring(15);
            }
        }
        else
        {
            bar->SetIsInputEnabled(false);
        }
    }

    // Taken even while a page slides: the bar moves with the ticker, not with the pages.
    void CorvixNet_GUI::TickerClickHandler(Component*, bool& handled)
    {
        // Every linked bar opens the same LINK_URL, whichever bar was pressed.
        Web::OpenUrl(LINK_URL);
        handled = true;
    }

    // Null when promotionalTool is unset or creation fails, and then both AddPromotionalItem
    // overloads skip the item.
    ComponentTexture* CorvixNet_GUI::AddPromotionalEntry(const AsciiString& id)
    {
        return AddPageEntry<ComponentTexture>(promotionalTool, "ComponentTexture", id,
                                              ":.LoginLayout.ContentNest.Boxnest.PromotionalTool");
    }

    namespace
    {
        // What every promotional item gets after its texture, in order.
        void FinishPromotionalItem(ComponentTexture* item)
        {
            item->SetHeight(144);
            item->SetWidth(170);
            item->SetPosition(Vector3(174, 0, 0));
            item->SetAnchoring(15);
        }
    }

    // The two overloads differ only in taking the image by name or by pointer. Both then apply the
    // same size, position and anchoring.
    void CorvixNet_GUI::AddPromotionalItem(const AsciiString& image, const AsciiString& id)
    {
        if (ComponentTexture* item = AddPromotionalEntry(id))
        {
            item->SetTextureName(image);
            FinishPromotionalItem(item);
        }
    }

    void CorvixNet_GUI::AddPromotionalItem(SmartPtr<Texture> image, const AsciiString& id)
    {
        if (ComponentTexture* item = AddPromotionalEntry(id))
        {
            item->SetTexturePtr(image);
            FinishPromotionalItem(item);
        }
    }

    namespace
    {
        // Each text is set through its own path, so a missing element skips only that text.
        void SetNewsTexts(const AsciiString& title, const AsciiString& upper, const AsciiString& lower)
        {
            SetTextOf("CXlogin.NewsLayout.NewsTitle", title);
            SetTextOf("CXlogin.NewsLayout.NewsBodyText1", upper);
            SetTextOf("CXlogin.NewsLayout.NewsBodyText2", lower);
        }
        // Enables the whole news layout last, after all its content is set.
        void FinishNewsScreen(const AsciiString& buttonText)
        {
            SetButtonTextOf("CXlogin.NewsLayout.NewsLinkButton", buttonText);
            Enable(Find("CXlogin.NewsLayout"), true);
        }
    }

    // The images are given by name here. The overload below takes textures already loaded and
    // otherwise does the same.
    void CorvixNet_GUI::ShowNewsScreen(const AsciiString& newsTitle, const AsciiString& newsUpperText,
                                       const AsciiString& newsLowerText, const AsciiString& newsUpperImage,
                                       const AsciiString& newsLowerImage, const AsciiString& newsButtonText)
    {
        SetNewsTexts(newsTitle, newsUpperText, newsLowerText);
        SetTextureOf("CXlogin.NewsLayout.NewsImage1", newsUpperImage);
        SetTextureOf("CXlogin.NewsLayout.NewsImage2", newsLowerImage);
        FinishNewsScreen(newsButtonText);
    }

    void CorvixNet_GUI::ShowNewsScreen(const AsciiString& newsTitle, const AsciiString& newsUpperText,
                                       const AsciiString& newsLowerText, SmartPtr<Texture> newsUpperImagePtr,
                                       SmartPtr<Texture> newsLowerImagePtr, const AsciiString& newsButtonText)
    {
        SetNewsTexts(newsTitle, newsUpperText, newsLowerText);
        SetTexturePtrOf("CXlogin.NewsLayout.NewsImage1", newsUpperImagePtr);
        SetTexturePtrOf("CXlogin.NewsLayout.NewsImage2", newsLowerImagePtr);
        FinishNewsScreen(newsButtonText);
    }

    // The same sample content is set each time the news page opens. The AsciiString casts select
    // the name-based overload over the texture-pointer one.
    void CorvixNet_GUI::FillNewsSample()
    {
        ShowNewsScreen("TITLE", "upper text", "lower text", AsciiString("textures/grelmstead.tex"),
                       AsciiString("textures/plumvane.tex"), "Get it now");
    }

    void CorvixNet_GUI::MenuNewsButtonClickEvent(Component*, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        // The page is filled only when it is not already current, since OpenMenuPage closes the
        // menu first in that case.
        OpenMenuPage(PAGE_NEWS, m_newsPage, handled, &CorvixNet_GUI::FillNewsSample);
    }

    // Opens the news link only when no page is sliding. The click is consumed either way.
    void CorvixNet_GUI::NewsScreenButtonClickEvent(Component*, bool& handled)
    {
        if (!IsAnimating())
            Web::OpenUrl(LINK_URL);
        handled = true;
    }

    // ---- More games and game details ----

    ComponentButton* CorvixNet_GUI::AddGameEntry(const AsciiString& id, const char* clip)
    {
        // Entries are always children of moreGamesContainer. Only the clip path differs between
        // the overloads.
        return AddPageEntry<ComponentButton>(moreGamesContainer, "ComponentButton", id, clip);
    }

    namespace
    {
        // What every game entry gets after its texture, in order.
        void FinishGameEntry(ComponentButton* entry, float x, const Delegate2<void, Component*, bool&>& handler)
        {
            // Width 300, so the name overload's x of 300 places an entry one width to the right of
            // where the pointer overload places it, at 0.
            entry->SetHeight(200);
            entry->SetWidth(300);
            entry->SetKeepAspect(false);
            entry->SetPosition(Vector3(x, 0, 0));
            entry->SetAnchoring(15);
            entry->SetDrawNinePatch(false);
            entry->OnButtonPressed += handler;
        }
    }

    void CorvixNet_GUI::AddGameInMoreGames(const AsciiString& image, const AsciiString& id)
    {
        // Routes to the four-argument form with ShowGameDetailsClickEvent, so these entries start
        // at x = 300 and use that form's clip path.
        AddGameInMoreGames(image, id, false, &CorvixNet_GUI::ShowGameDetailsClickEvent);
    }

    void CorvixNet_GUI::AddGameInMoreGames(SmartPtr<Texture> imagePtr, const AsciiString& id)
    {
        if (ComponentButton* entry = AddGameEntry(id, ":.MoreGamesLayer.ComponentVisual.moreGamesContainer"))
        {
            entry->SetTexturePtr(imagePtr);
            FinishGameEntry(entry, 0, Handler(this, &CorvixNet_GUI::ShowGameDetailsClickEvent));
        }
    }

    // Whether an entry is new changes nothing about it.
    void CorvixNet_GUI::AddGameInMoreGames(const AsciiString& image, const AsciiString& id, bool, ButtonHandler func)
    {
        if (ComponentButton* entry = AddGameEntry(id, ":.MoreGamesLayer.ComponentVisual.GamesContainer"))
        {
            entry->SetTextureName(image);
            // func is bound to this dashboard, so any ButtonHandler member can serve as the
            // entry's press handler.
            FinishGameEntry(entry, 300, Handler(this, func));
        }
    }

    namespace
    {
        // Indexed like GameDetails::images and like the three image arguments of both
        // ShowGameDetailsScreen overloads.
        const char* const GAME_IMAGES[3] = {"CXlogin.GameDetailsLayout.GameImages.GameImage1",
                                            "CXlogin.GameDetailsLayout.GameImages.GameImage2",
                                            "CXlogin.GameDetailsLayout.GameImages.GameImage3"};
        void SetGameTexts(const AsciiString& title, const AsciiString& description)
        {
            SetTextOf("CXlogin.GameDetailsLayout.GameTitle", title);
            SetTextOf("CXlogin.GameDetailsLayout.GameDescription", description);
        }
        void FinishGameDetails(const AsciiString& buttonText)
        {
            SetButtonTextOf("CXlogin.GameDetailsLayout.GetGameButton", buttonText);
            Enable(Find("CXlogin.GameDetailsLayout"), true);
        }
    }

    // Sets the texts, the icon and the three images by name, and enables the layout only after all
    // of them are set. A missing element is skipped.
    void CorvixNet_GUI::ShowGameDetailsScreen(const AsciiString& gameTitle, const AsciiString& gameDescription,
                                              const AsciiString& gameIcon, const AsciiString& gameImage1,
                                              const AsciiString& gameImage2, const AsciiString& gameImage3,
                                              const AsciiString& gameButtonText)
    {
        SetGameTexts(gameTitle, gameDescription);
        SetTextureOf("CXlogin.GameDetailsLayout.GameIcon", gameIcon);
        const AsciiString* images[3] = {&gameImage1, &gameImage2, &gameImage3};
        for (int i = 0; i < 3; ++i)
            SetTextureOf(GAME_IMAGES[i], *images[i]);
        FinishGameDetails(gameButtonText);
    }

    // Same order as the overload above, with textures already loaded.
    void CorvixNet_GUI::ShowGameDetailsScreen(const AsciiString& gameTitle, const AsciiString& gameDescription,
                                              SmartPtr<Texture> gameIcon, SmartPtr<Texture> gameImage1,
                                              SmartPtr<Texture> gameImage2, SmartPtr<Texture> gameImage3,
                                              const AsciiString& gameButtonText)
    {
        SetGameTexts(gameTitle, gameDescription);
        SetTexturePtrOf("CXlogin.GameDetailsLayout.GameIcon", gameIcon);
        const SmartPtr<Texture>* images[3] = {&gameImage1, &gameImage2, &gameImage3};
        for (int i = 0; i < 3; ++i)
            SetTexturePtrOf(GAME_IMAGES[i], *images[i]);
        FinishGameDetails(gameButtonText);
    }

    void CorvixNet_GUI::MenuMoreGamesButtonClickEvent(Component*, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        OpenMenuPage(PAGE_MOREGAMES, m_moreGamesPage, handled, nullptr);
    }

    // Closes the menu if it is open and fills the details from SAMPLE_GAMES when the sender's id
    // matches one. It then slides the more-games page out and the details in, and sets handled
    // even while animating.
    void CorvixNet_GUI::ShowGameDetailsClickEvent(Component* sender, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        if (isMenuShowing)
        {
            // Unlike OpenMenuPage, menu notifications are refreshed once at the end instead of
            // here.
            Show(m_userMenuPage, "hide");
            isMenuShowing = false;
            SetTextureOf(MENU_ARROW, ARROW_UP);
        }
        // Any other game keeps the content the page last had.
        for (const GameDetails& game : SAMPLE_GAMES)
            if (sender && sender->GetId() == AsciiString(game.id))
                ShowGameDetailsScreen(game.title, game.description, AsciiString(game.icon),
                                      AsciiString(game.images[0]), AsciiString(game.images[1]),
                                      AsciiString(game.images[2]), game.buttonText);
        Show(m_moreGamesPage, "leftOut");
        Show(m_gameDetailsPage, "leftIn");
        // The menu goes on marking the more-games page.
        m_currentPage = PAGE_GAMEDETAILS;
        SetLogoTexture();
        SetMenuButtonNotifications();
    }

    // Reverses the slide and restores PAGE_MOREGAMES as current. That lets a later press of the
    // more-games menu button be seen by OpenMenuPage as the current page, which only closes the
    // menu.
    void CorvixNet_GUI::MoreGamesBackButtonClickEvent(Component*, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        Show(m_moreGamesPage, "leftIn");
        Show(m_gameDetailsPage, "leftOut");
        m_currentPage = PAGE_MOREGAMES;
        SetLogoTexture();
        SetMenuButtonNotifications();
    }

    // Same guard as the news button: the link opens only when nothing is sliding, and handled is
    // always set.
    void CorvixNet_GUI::GameDetailsScreenButtonClickEvent(Component*, bool& handled)
    {
        if (!IsAnimating())
            Web::OpenUrl(GET_GAME_URL);
        handled = true;
    }
}
