#pragma once
// The dashboard over the game's own three layouts, as the start stage displays them, with
// helpers to find, read and press their elements.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/UserInterface/ComponentButton.h"
#include "Source/UserInterface/ComponentText.h"
#include "Source/UserInterface/ComponentTextInput.h"
#include "Source/UserInterface/ComponentTexture.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UILayoutFiles.h"

namespace
{
    using namespace Ombrel;

    inline std::string ReadSource(const std::string& path)
    {
        std::ifstream in(std::string(OMBREL_SOURCE_DIR) + "/assets/" + path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    class DashboardTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            corvixnetMessages.clear();
            m_scratch.WriteFrameworkDefinitions();
            m_scratch.Write("xml/segments/buttonframe.xml", ReadSource("xml/segments/buttonframe.xml"));
            for (const char* name : {"cxback", "cxlogin", "cxsupport"})
                WriteLayout(name, ReadSource(std::string("xml/screens/") + name + ".xml"));
        }
        void TearDown() override
        {
            corvixnetMessages.clear();
            m_ui->Destroy();
            m_ui->SetComponentHoldingInput(nullptr);
        }
        void WriteLayout(const std::string& name, const std::string& text)
        {
            m_scratch.Write("xml/screens/" + name + ".xml", text);
        }
        // The start stage's order: the support screen, then the dashboard's two.
        void Display()
        {
            UILayoutFiles::UseSkus();
            for (const char* name : {"CXsupport", "CXBack", "CXlogin"})
                ASSERT_NE(m_ui->DisplayScreen(name, 0, nullptr), nullptr) << name;
        }
        Component* Find(const char* path) { return m_ui->FindComponent(path); }
        bool Enabled(const char* path)
        {
            Component* found = Find(path);
            return found && found->GetIsEnabled();
        }
        std::string Text(const char* path)
        {
            ComponentText* text = m_ui->FindComponent(path)->TryConvertTo<ComponentText>();
            return text ? std::string(text->GetText().c_str()) : std::string("(no text)");
        }
        std::string Texture(const char* path)
        {
            ComponentTexture* texture = Find(path)->TryConvertTo<ComponentTexture>();
            return texture ? std::string(texture->GetTextureName().c_str()) : std::string("(no texture)");
        }
        ComponentButton* Button(const char* path) { return Find(path)->TryConvertTo<ComponentButton>(); }
        // A press as the button reports it.
        void Press(const char* path)
        {
            bool handled = false;
            Button(path)->OnButtonPressed(Button(path), handled);
        }
        // The keyboard's whole text for a text input.
        void Type(const char* path, const char* text)
        {
            Find(path)->TryConvertTo<ComponentTextInput>()->KeyboardTextCallback(text);
        }
        // The press as a button reports it, with the handled flag it comes back with.
        bool PressHandled(const char* path)
        {
            bool handled = false;
            Button(path)->OnButtonPressed(Button(path), handled);
            return handled;
        }
        // The support note's title and body, then the note dismissed.
        std::string TakeNote()
        {
            if (!m_gui.IsNoteOpen())
                return "(no note)";
            const std::string note =
                Text("CXsupport.note.notebox.notetitle") + ": " + Text("CXsupport.note.notebox.text");
            Press("CXsupport.note.notebox.okbutton");
            return note;
        }
        // UI frames of a tenth of a second each.
        void RunFrames(int frames)
        {
            for (int i = 0; i < frames; ++i)
            {
                m_ui->Update(0.1f);
                m_gui.Update();
            }
        }
        void Open()
        {
            ASSERT_FALSE(m_gui.LaunchDashboardPage(SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT, nullptr));
            ASSERT_TRUE(m_gui.IsDashboardOpen());
        }

        UILayoutFiles::Scratch m_scratch{"dashboard"};
        UserInterfaceManager* m_ui = UserInterfaceManager::GetInstance();
        CorvixNet_GUI m_gui;
    };
}

