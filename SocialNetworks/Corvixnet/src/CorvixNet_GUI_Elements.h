/*
 * Finds layout elements by dotted path through the interface manager's singleton and converts each
 * one with a checked conversion. The setters do nothing when a path finds no element or finds one
 * of another kind. Handler pairs the dashboard with one of its ButtonHandler members to make the
 * two-argument delegate that buttons take.
 */
#pragma once
// What the dashboard's source files share to reach the elements of its layouts by dotted
// path: lookups, the setters that skip a missing element, and the handler delegates.

#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "Source/UserInterface/ComponentText.h"
#include "Source/UserInterface/ComponentTexture.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{
    namespace DashboardElements
    {
        const char* const MENU_ARROW = "CXlogin.userProfileMenu.Menu.ComponentVisual.ComponentVisual.ComponentTexture";
        const char* const ARROW_UP = "textures/corvixnet/arrow_up.tex";

        inline UserInterfaceManager* UI() { return UserInterfaceManager::GetInstance(); }
        inline Component* Find(const char* path) { return UI()->FindComponent(path); }
        // Null both when nothing is at the path and when the element found cannot be converted to
        // C, so a caller needs only one null check.
        template <class C> C* FindAs(const char* path)
        {
            Component* found = Find(path);
            return found ? found->TryConvertTo<C>() : nullptr;
        }
        inline void SetTextOf(const char* path, const AsciiString& text)
        {
            if (ComponentText* element = FindAs<ComponentText>(path))
                element->SetText(text);
        }
        inline void SetTextureOf(const char* path, const AsciiString& texture)
        {
            if (ComponentTexture* element = FindAs<ComponentTexture>(path))
                element->SetTextureName(texture);
        }
        inline void Enable(Component* element, bool enabled)
        {
            if (element)
                element->SetIsEnabled(enabled);
        }
        // Builds the delegate type that OnButtonPressed accepts, from the dashboard object and one
        // of its ButtonHandler members.
        inline Delegate2<void, Component*, bool&> Handler(CorvixNet_GUI* gui, CorvixNet_GUI::ButtonHandler handler)
        {
            return Delegate2<void, Component*, bool&>(gui, handler);
        }
    }
}
