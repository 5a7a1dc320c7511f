// The dashboard's account pages: signing in, registering, signing out, the settings page and
// the avatar pickers, and the two user-menu entries that lead to the welcome and settings
// pages. Sign-in and registration go through the service client; its reply moves the pages.

#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"

#include <string>

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/UserInterface/ComponentContainer.h"
#include "Source/UserInterface/ComponentTextInput.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{
    // Named apart and always qualified: the dashboard's sources may be compiled as one unit.
    namespace AccountPages
    {
        const char* const ARROW_UP = "textures/corvixnet/arrow_up.tex";
        const char* const ARROW_DOWN_DISABLED = "textures/corvixnet/arrow_down_disabled.tex";
        const char* const FIELDS_MISSING = "You must fill in all fields.";

        // The text as typed, not as a masked input shows it.
        std::string InputText(const char* path)
        {
            // A path that is absent, or that names an element other than a text input, reads as an
            // empty string, so the callers report it as an unfilled field.
            Component* found = UserInterfaceManager::GetInstance()->FindComponentRequired(path);
            ComponentTextInput* input = found ? found->TryConvertTo<ComponentTextInput>() : nullptr;
            return input ? input->GetRealText() : std::string();
        }

        // Pages the picker container's current child in the given direction; a missing path, or an
        // element that is not a container, leaves the picker untouched.
        void TurnAvatars(const char* path, const char* direction)
        {
            Component* found = UserInterfaceManager::GetInstance()->FindComponent(path);
            if (ComponentContainer* avatars = found ? found->TryConvertTo<ComponentContainer>() : nullptr)
                avatars->AnimateCurrentChild(direction);
        }
    }

    // Every arrival ends here after the caller has already set m_currentPage and isMenuShowing, so
    // the badge and logo are worked out from the new page.
    void CorvixNet_GUI::FinishPageChange()
    {
        SetMenuButtonNotifications();
        SetLogoTexture();
    }

    // Callers first play the welcome page's and the menu's animations; the down arrow is shown
    // disabled because the menu arrives open.
    void CorvixNet_GUI::ArriveOnWelcome()
    {
        m_currentPage = PAGE_WELCOME;
        SetMenuArrow(AccountPages::ARROW_DOWN_DISABLED);
        isMenuShowing = true;
        FinishPageChange();
    }

    // The menu arrow is left as it was; only the menu flag drops.
    void CorvixNet_GUI::ArriveOnSignIn()
    {
        m_currentPage = PAGE_SIGNIN;
        isMenuShowing = false;
        FinishPageChange();
    }

    // Welcome, sign-in, register, waiting and message are not menu pages, so the menu handlers
    // never ask PageElement to slide them out as one.
    bool CorvixNet_GUI::IsMenuPage(CorvixNetDashboardPage page)
    {
        switch (page)
        {
        case PAGE_LEADERBOARDS:
        case PAGE_SETTINGS:
        case PAGE_NEWS:
        case PAGE_MOREGAMES:
        case PAGE_GAMEDETAILS:
        case PAGE_ACHIEVEMENTS:
            return true;
        default:
            return false;
        }
    }

    // Sets handled first so that a press during a slide is still consumed but ignored; blank
    // fields show the note and send nothing.
    void CorvixNet_GUI::LoginButton(Component*, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        const std::string name = AccountPages::InputText("CXlogin.LoginLayout.ContentNest.UsernameInput");
        const std::string password = AccountPages::InputText("CXlogin.LoginLayout.ContentNest.PasswordInput");
        if (name.empty() || password.empty())
        {
            ShowMessage("Woops", AccountPages::FIELDS_MISSING);
            return;
        }
        // With no client instance no request is sent, yet the waiting screen is still asked for
        // below.
        if (SNP_CorvixNet* client = SNP_CorvixNet::GetInstance())
            client->LoginUser(name.c_str(), password.c_str(),
                              SynchronizedCallback(this, &CorvixNet_GUI::LoginResponse));
        ShowWaitingScreen();
    }

    // On failure the sign-in page simply stays, and the numeric code is ignored in both cases; on
    // success the sign-in page slides out left as the welcome page and the open menu come in.
    void CorvixNet_GUI::LoginResponse(SocialNetworkErrorType error, int)
    {
        HideWaitingScreen();
        if (error != SOCIAL_NETWORK_ERROR_NONE)
            return;
        Show(m_loginPage, "leftOut");
        Show(m_welcomePage, "leftIn");
        Show(m_userMenuPage, "show");
        ArriveOnWelcome();
    }

    void CorvixNet_GUI::RegisterButton(Component*, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        // From sign-in or welcome the shown page leaves to the left, and the welcome page takes
        // the menu with it; from any other page only the register page slides in.
        if (m_currentPage == PAGE_SIGNIN)
            Show(m_loginPage, "leftOut");
        else if (m_currentPage == PAGE_WELCOME)
        {
            Show(m_welcomePage, "leftOut");
            Show(m_userMenuPage, "leftOut");
            isMenuShowing = false;
        }
        Show(m_registerPage, "leftIn");
        m_currentPage = PAGE_REGISTER;
        FinishPageChange();
    }

    void CorvixNet_GUI::RegisterConfirmationButtonClickEvent(Component*, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        const std::string name = AccountPages::InputText("CXlogin.register.ContentNest.UsernameBar.UsernameInput");
        const std::string email = AccountPages::InputText("CXlogin.register.ContentNest.EmailBar.EmailInput");
        const std::string password = AccountPages::InputText("CXlogin.register.ContentNest.PasswordBar.PasswordInput");
        const std::string repeated =
            AccountPages::InputText("CXlogin.register.ContentNest.ConfirmPasswordBar.ConfirmPasswordInput");
        // The repeat field is not tested for emptiness here, but an empty repeat then fails the
        // match below, for example "abc" against "".
        if (name.empty() || email.empty() || password.empty())
        {
            ShowMessage("Woops", AccountPages::FIELDS_MISSING);
            return;
        }
        if (password != repeated)
        {
            ShowMessage("Woops", "Passwords don't match");
            return;
        }
        // The chosen avatar stays on the device: the pickers only page through their pictures.
        if (SNP_CorvixNet* client = SNP_CorvixNet::GetInstance())
            client->CreateUser(name.c_str(), email.c_str(), password.c_str(),
                               SynchronizedCallback(this, &CorvixNet_GUI::RegisterResponse));
        ShowWaitingScreen();
    }

    void CorvixNet_GUI::RegisterResponse(SocialNetworkErrorType error, int)
    {
        HideWaitingScreen();
        if (error != SOCIAL_NETWORK_ERROR_NONE)
            return;
        // Play rather than Show: the register page is already enabled, so only its slide is
        // started.
        Play(m_registerPage, "rightOut");
        Show(m_welcomePage, "rightIn");
        Show(m_userMenuPage, "rightIn");
        ArriveOnWelcome();
    }

    // Taken even while a page slides: the welcome page's way back to signing in.
    void CorvixNet_GUI::WelcomePageLoginButton(Component*, bool& handled)
    {
        // Never waits on IsAnimating, unlike the other account buttons.
        handled = true;
        Show(m_welcomePage, "rightOut");
        Show(m_userMenuPage, "rightOut");
        Show(m_loginPage, "rightIn");
        ArriveOnSignIn();
    }

    void CorvixNet_GUI::LogoutButton(Component*, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        // The sign-out request goes out before the pages move, and the pages move back to sign-in
        // even when there is no client.
        if (SNP_CorvixNet* client = SNP_CorvixNet::GetInstance())
            client->Logout();
        Play(m_welcomePage, "rightOut");
        Show(m_userMenuPage, "rightOut");
        Show(m_loginPage, "rightIn");
        ArriveOnSignIn();
    }

    // While a slide runs, the press is consumed and dropped.
    void CorvixNet_GUI::MenuProfileButtonClickEvent(Component*, bool& handled)
    {
        if (IsAnimating())
        {
            handled = true;
            return;
        }
        // Already there: the press is left for others to take.
        if (m_currentPage == PAGE_WELCOME)
            return;
        handled = true;
        // From a menu page such as PAGE_NEWS, the news element slides out right; from sign-in or
        // register nothing slides out, and only the welcome page comes in.
        if (IsMenuPage(m_currentPage))
            Show(PageElement(m_currentPage), "rightOut");
        Show(m_welcomePage, "rightIn");
        SetActivePageTexture(PAGE_WELCOME);
        ArriveOnWelcome();
    }

    void CorvixNet_GUI::MenuSettingsButtonClickEvent(Component*, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        // Pressing Settings while already on it only hides the menu and restores the up arrow; the
        // page does not move.
        if (m_currentPage == PAGE_SETTINGS)
        {
            Show(m_userMenuPage, "hide");
            isMenuShowing = false;
            SetMenuButtonNotifications();
            SetMenuArrow(AccountPages::ARROW_UP);
            return;
        }
        // The welcome page and the menu pages leave to the left; other pages stay where they are
        // under the incoming settings page.
        if (m_currentPage == PAGE_WELCOME || IsMenuPage(m_currentPage))
            Show(PageElement(m_currentPage), "leftOut");
        Show(m_userMenuPage, "hide");
        Show(m_settingsPage, "leftIn");
        m_currentPage = PAGE_SETTINGS;
        SetActivePageTexture(PAGE_SETTINGS);
        isMenuShowing = false;
        FinishPageChange();
        SetMenuArrow(AccountPages::ARROW_UP);
    }

    void CorvixNet_GUI::SettingsConfirmationButtonClickEvent(Component*, bool& handled)
    {
        handled = true;
        if (IsAnimating())
            return;
        // Without a client or a signed-in user the page is left as for a guest, so it never
        // keeps the player.
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        ISocialNetworkUser* user = client ? client->GetSignedInUser() : nullptr;
        if (user && user->IsRegisteredUser())
            return;
        Play(m_settingsPage, "rightOut");
        Show(m_welcomePage, "rightIn");
        Show(m_userMenuPage, "show");
        ArriveOnWelcome();
    }

    // Only consumes the event; changed settings are neither read nor stored.
    void CorvixNet_GUI::SettingsChangedEvent(Component*, bool& handled) { handled = true; }

    // The avatar arrows, unlike the page buttons, act even while a page slides.
    void CorvixNet_GUI::RegisterLeftAvatarClickEvent(Component*, bool& handled)
    {
        AccountPages::TurnAvatars("CXlogin.register.ContentNest.AvatarUnit.Avatars.Avatars", "left");
        handled = true;
    }

    void CorvixNet_GUI::RegisterRightAvatarClickEvent(Component*, bool& handled)
    {
        AccountPages::TurnAvatars("CXlogin.register.ContentNest.AvatarUnit.Avatars.Avatars", "right");
        handled = true;
    }

    void CorvixNet_GUI::SettingsLeftAvatarClickEvent(Component*, bool& handled)
    {
        AccountPages::TurnAvatars("CXlogin.SettingsLayout.AvatarUnit.Avatars.Avatars", "left");
        handled = true;
    }

    void CorvixNet_GUI::SettingsRightAvatarClickEvent(Component*, bool& handled)
    {
        AccountPages::TurnAvatars("CXlogin.SettingsLayout.AvatarUnit.Avatars.Avatars", "right");
        handled = true;
    }
}
