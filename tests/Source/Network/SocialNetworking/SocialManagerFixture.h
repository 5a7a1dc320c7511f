#pragma once
// The one manager with two fake providers registered as the game registers its own (type
// 4096 "CorvixNet" first, type 8 "ScoreLoop" second), both making objects for the ids of a
// small settings file; the manager is emptied before and after each test.

#include <gtest/gtest.h>

#include <string>

#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Source/Network/SocialNetworking/SocialSettingsFiles.h"
#include "tests/Support/FakeSocialNetworkProvider.h"

namespace SocialManagerTest
{
    inline void ResetManager()
    {
        Ombrel::SocialNetworkManager* manager = Ombrel::SocialNetworkManager::GetInstance();
        manager->Destroy();
        manager->SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE);
        manager->SetPreferredNewsProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE);
        manager->SetInventoryProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE);
    }

    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override { ResetManager(); }
        void TearDown() override { ResetManager(); }

        void RegisterBoth()
        {
            manager->RegisterProvider(&corvix);
            manager->RegisterProvider(&scoreloop);
        }
        // Both registered, the settings read, and the preferred provider set.
        void Load(Ombrel::SocialNetworkProviderType preferred = Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP)
        {
            files.Write("xml/social.xml",
                        SocialSettingsTest::Settings("<achievement id=\"RUN\" name=\"Run\" description=\"d\" range=\"3\"/>",
                                                     "<leaderboard id=\"BEST\" displayText=\"Best\"/>"));
            RegisterBoth();
            manager->LoadSettings("xml/social.xml", "saved.xml", nullptr, nullptr);
            manager->SetPreferredProvider(preferred);
        }

        SocialSettingsTest::Files files;
        Ombrel::SocialNetworkManager* manager = Ombrel::SocialNetworkManager::GetInstance();
        SocialTest::FakeProvider corvix{Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET, "CorvixNet", true};
        SocialTest::FakeProvider scoreloop{Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP, "ScoreLoop", true};
    };
}
