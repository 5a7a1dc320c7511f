/*
 * Loads one provider's achievements, leaderboards and named settings from an XML settings file,
 * keeping only the entries whose product and platform lists match the provider's, and answers
 * lookups over the result. LoadSettings records the product and platform first, then walks the
 * achievements section, the leaderboards section and the providers section, in that order. The
 * first two sections fill the id-keyed maps with objects from the derived class's
 * CreateAchievement and CreateLeaderboard, or with null placeholders for ids that do not apply
 * here. The providers section then attaches provider ids to those objects. The maps own their
 * objects until Destroy releases them.
 */
#include "Source/Network/SocialNetworking/SocialNetworkProvider.h"

#include <cstring>

#include "Source/File/StringFunctions.h"
#include "Source/TinyXML/XmlDocument.h"

namespace Ombrel
{
    namespace
    {
        // True only when every named attribute exists, even if its text is empty; an empty name
        // list gives true.
        bool SocialProviderHasTexts(TiXmlElement* element, std::initializer_list<const char*> names)
        {
            for (const char* name : names)
                if (!element->Attribute(name))
                    return false;
            return true;
        }

        // TinyXML's integer query keeps the default for an absent or non-numeric attribute.
        int SocialProviderIntAttribute(TiXmlElement* element, const char* name, int fallback)
        {
            int value = fallback;
            element->QueryIntAttribute(name, &value);
            return value;
        }

        // A later definition of an id replaces the earlier object, which nobody else holds.
        template <typename T>
        void SocialProviderStore(std::map<std::string, T*>& map, const char* id, T* object)
        {
            // operator[] adds a null slot for a new id. A null object therefore clears the slot
            // after releasing its old object, and storing the same pointer again releases nothing.
            T*& slot = map[id];
            if (slot && slot != object)
                slot->Release();
            slot = object;
        }

        template <typename T>
        void SocialProviderReleaseAll(std::map<std::string, T*>& map)
        {
            // Clearing after the releases makes later lookups return null and a second call do
            // nothing.
            for (typename std::map<std::string, T*>::iterator it = map.begin(); it != map.end(); ++it)
                if (it->second)
                    it->second->Release();
            map.clear();
        }

        template <typename T>
        T* SocialProviderFindByProviderID(std::map<std::string, T*>& map, const char* providerID)
        {
            if (!providerID)
                return nullptr;
            // A linear scan that skips null placeholders, so an id known only as a placeholder
            // never matches.
            for (typename std::map<std::string, T*>::iterator it = map.begin(); it != map.end(); ++it)
                if (it->second && OS_strcmp(it->second->GetProviderID(), providerID) == 0)
                    return it->second;
            return nullptr;
        }

        // The generic items of a section (empty lists: they always apply), then the items of
        // each specific group with that group's own lists.
        template <typename F>
        void SocialProviderWalkSection(TiXmlElement* section, const char* groupName, const char* itemName, F parse)
        {
            const std::string generic;
            for (TiXmlElement* e = section->FirstChildElement(itemName); e; e = e->NextSiblingElement(itemName))
                parse(e, generic, generic);
            // Groups are walked after the generic items, so an applying specific item replaces a
            // generic one with the same id through SocialProviderStore.
            for (TiXmlElement* group = section->FirstChildElement(groupName); group;
                 group = group->NextSiblingElement(groupName))
            {
                std::string productList, platformList;
                GetProductAndPlatformFromSpecificNode(group, productList, platformList);
                for (TiXmlElement* e = group->FirstChildElement(itemName); e; e = e->NextSiblingElement(itemName))
                    parse(e, productList, platformList);
            }
        }

        // Every "providerAchievement" or "providerLeaderboard" child gives its object the
        // provider's own id; an unknown id gets a null entry.
        template <typename T>
        void SocialProviderSetProviderIDs(std::map<std::string, T*>& map, TiXmlElement* group, const char* childName)
        {
            for (TiXmlElement* child = group->FirstChildElement(childName); child;
                 child = child->NextSiblingElement(childName))
            {
                if (!SocialProviderHasTexts(child, {"id", "providerID"}))
                    continue;
                T*& slot = map[child->Attribute("id")];
                // Placeholders for items that do not apply to this product or platform stay null,
                // so no provider id is set on them.
                if (slot)
                    slot->SetProviderID(child->Attribute("providerID"));
            }
        }
    }

    void GetProductAndPlatformFromSpecificNode(TiXmlElement* node, std::string& product, std::string& platform)
    {
        // A null node yields two empty lists, which SocialSettingsApply treats as matching every
        // product and platform.
        const char* productList = node ? node->Attribute("product") : nullptr;
        const char* platformList = node ? node->Attribute("platform") : nullptr;
        product = productList ? productList : "";
        platform = platformList ? platformList : "";
    }

    bool SocialSettingsApply(const std::string& productList, const std::string& platformList, const char* product,
                             const char* platform)
    {
        // With productList "" and platformList "" the result is true whatever product and platform
        // are passed. A non-empty list must contain the reader's value for its half to pass.
        return (productList.empty() || IsStringInDelimitedList(productList.c_str(), product, ',')) &&
               (platformList.empty() || IsStringInDelimitedList(platformList.c_str(), platform, ','));
    }

    bool IsCompleteSocialAchievement(TiXmlElement* element)
    {
        return SocialProviderHasTexts(element, {"id", "name", "description"});
    }

    bool IsCompleteSocialLeaderboard(TiXmlElement* element) { return SocialProviderHasTexts(element, {"id", "displayText"}); }

    SocialNetworkProvider::SocialNetworkProvider()
        : m_signedInUser(nullptr),
          m_isOnline(false),
          m_isUserSignedIn(false),
          m_isSupported(true),
          m_isConnecting(false),
          m_areFriendsLoaded(false),
          m_enabled(true)
    {
        // Each index below the count is cleared, including those no enum value names. A derived
        // constructor must set its own capabilities after this one runs.
        SetDefaultPlatform();
        for (int i = 0; i < SOCIAL_NETWORK_PROVIDER_CAPABILITY_COUNT; ++i)
            SetCapability(static_cast<SocialNetworkProviderCapability>(i), false);
    }

    void SocialNetworkProvider::Destroy()
    {
        SocialProviderReleaseAll(m_achievements);
        SocialProviderReleaseAll(m_leaderboards);
        if (m_signedInUser)
        {
            // Nulling the pointer keeps a second Destroy from releasing the user again.
            m_signedInUser->Release();
            m_signedInUser = nullptr;
        }
    }

    IAchievement* SocialNetworkProvider::GetAchievement(const char* id)
    {
        if (!id)
            return nullptr;
        std::map<std::string, Achievement*>::iterator it = m_achievements.find(id);
        // A null placeholder is returned as null, the same as an id that was never defined.
        return it == m_achievements.end() ? nullptr : it->second;
    }

    ILeaderboard* SocialNetworkProvider::GetLeaderboard(const char* id)
    {
        if (!id)
            return nullptr;
        std::map<std::string, Leaderboard*>::iterator it = m_leaderboards.find(id);
        return it == m_leaderboards.end() ? nullptr : it->second;
    }

    void SocialNetworkProvider::SetOnline(bool online)
    {
        // SetConnecting is virtual, so a derived override also runs here.
        SetConnecting(false);
        m_isOnline = online;
    }

    const char* SocialNetworkProvider::GetProviderSetting(const char* settingID) const
    {
        if (!settingID)
            return "";
        std::map<std::string, std::string>::const_iterator it = m_providerSettings.find(settingID);
        // The pointer refers into the map and stays valid only until that setting is set again.
        return it == m_providerSettings.end() ? "" : it->second.c_str();
    }

    void SocialNetworkProvider::SetProviderSetting(const char* settingID, const char* value)
    {
        if (settingID)
            m_providerSettings[settingID] = value ? value : "";
    }

    Leaderboard* SocialNetworkProvider::FindLeaderboardByProviderID(const char* providerID)
    {
        return SocialProviderFindByProviderID(m_leaderboards, providerID);
    }

    Achievement* SocialNetworkProvider::FindAchievementByProviderID(const char* providerID)
    {
        return SocialProviderFindByProviderID(m_achievements, providerID);
    }

    void SocialNetworkProvider::LoadSettings(const char* settingsFile, TiXmlElement*, const char* product,
                                             const char* platform)
    {
        // The product and platform are stored before parsing because every applicability check
        // reads GetProduct and GetPlatform. A null argument keeps the current value.
        if (product)
            SetProduct(product);
        if (platform)
            SetPlatform(platform);
        // A missing file, a failed load or a missing root element leaves the maps and settings as
        // they were.
        if (!settingsFile)
            return;
        XmlDocument document;
        if (!document.LoadFile(settingsFile))
            return;
        TiXmlElement* root = document.FirstChildElement("socialNetworkProviderSettings");
        if (!root)
            return;
        // Achievements and leaderboards are parsed before providers so that provider ids find
        // their objects already in the maps.
        if (TiXmlElement* achievements = root->FirstChildElement("achievements"))
            ParseAchievements(achievements);
        if (TiXmlElement* leaderboards = root->FirstChildElement("leaderboards"))
            ParseLeaderboards(leaderboards);
        if (TiXmlElement* providers = root->FirstChildElement("providers"))
            ParseProviders(providers);
    }

    void SocialNetworkProvider::ParseAchievements(TiXmlElement* achievements)
    {
        SocialProviderWalkSection(achievements, "specificAchievements", "achievement",
                                  [this](TiXmlElement* e, const std::string& product, const std::string& platform) {
                                      ParseAchievement(e, product, platform);
                                  });
    }

    void SocialNetworkProvider::ParseAchievement(TiXmlElement* achievement, const std::string& productList,
                                                 const std::string& platformList)
    {
        // An element without all its required attributes leaves no entry, not even a placeholder.
        if (!IsCompleteSocialAchievement(achievement))
            return;
        const char* id = achievement->Attribute("id");
        if (!SocialSettingsApply(productList, platformList, GetProduct(), GetPlatform()))
        {
            // Known, but without an object for this provider; a definition that applied stays.
            if (!m_achievements.count(id))
                m_achievements[id] = nullptr;
            return;
        }
        // CreateAchievement may return null; that null is still stored, and it replaces any
        // earlier object for this id.
        Achievement* object = CreateAchievement(id);
        if (object)
        {
            object->SetName(achievement->Attribute("name"));
            object->SetDescription(achievement->Attribute("description"));
            // With no range attribute the range is 1, and range="abc" also keeps 1.
            object->SetRange(SocialProviderIntAttribute(achievement, "range", 1));
            // Only secret="1" marks the achievement secret; "2", absent or non-numeric values give
            // false.
            object->SetSecret(SocialProviderIntAttribute(achievement, "secret", 0) == 1);
        }
        SocialProviderStore(m_achievements, id, object);
    }

    void SocialNetworkProvider::ParseLeaderboards(TiXmlElement* leaderboards)
    {
        SocialProviderWalkSection(leaderboards, "specificLeaderboards", "leaderboard",
                                  [this](TiXmlElement* e, const std::string& product, const std::string& platform) {
                                      ParseLeaderboard(e, product, platform);
                                  });
    }

    void SocialNetworkProvider::ParseLeaderboard(TiXmlElement* leaderboard, const std::string& productList,
                                                 const std::string& platformList)
    {
        if (!IsCompleteSocialLeaderboard(leaderboard))
            return;
        const char* id = leaderboard->Attribute("id");
        if (!SocialSettingsApply(productList, platformList, GetProduct(), GetPlatform()))
        {
            if (!m_leaderboards.count(id))
                m_leaderboards[id] = nullptr;
            return;
        }
        // As for achievements, a null result is stored and replaces any earlier object.
        Leaderboard* object = CreateLeaderboard(id);
        if (object)
        {
            object->SetDisplayText(leaderboard->Attribute("displayText"));
            // Visibility defaults to 1, so only an explicit value other than 1 hides the
            // leaderboard.
            object->SetVisible(SocialProviderIntAttribute(leaderboard, "visible", 1) == 1);
        }
        SocialProviderStore(m_leaderboards, id, object);
    }

    void SocialNetworkProvider::ParseProviders(TiXmlElement* providers)
    {
        // A provider with a null own id matches no provider element, so the whole section is
        // skipped.
        const char* ownID = GetProviderID();
        for (TiXmlElement* provider = providers->FirstChildElement("provider"); provider;
             provider = provider->NextSiblingElement("provider"))
        {
            const char* id = provider->Attribute("id");
            // Every provider element with a matching id is processed, and a later one can
            // overwrite settings from an earlier one.
            if (!id || !ownID || std::strcmp(id, ownID) != 0)
                continue;
            std::string productList, platformList;
            for (TiXmlElement* group = provider->FirstChildElement("providerSettings"); group;
                 group = group->NextSiblingElement("providerSettings"))
            {
                // Both lists are overwritten for each group, so one group's filters never carry
                // into the next.
                GetProductAndPlatformFromSpecificNode(group, productList, platformList);
                if (!SocialSettingsApply(productList, platformList, GetProduct(), GetPlatform()))
                    continue;
                // A later setting with the same id overwrites an earlier one. Elements lacking id
                // or value are skipped.
                for (TiXmlElement* setting = group->FirstChildElement("providerSetting"); setting;
                     setting = setting->NextSiblingElement("providerSetting"))
                    if (SocialProviderHasTexts(setting, {"id", "value"}))
                        SetProviderSetting(setting->Attribute("id"), setting->Attribute("value"));
            }
            for (TiXmlElement* group = provider->FirstChildElement("providerAchievements"); group;
                 group = group->NextSiblingElement("providerAchievements"))
            {
                GetProductAndPlatformFromSpecificNode(group, productList, platformList);
                // Groups that do not apply leave the objects' provider ids as they were.
                if (SocialSettingsApply(productList, platformList, GetProduct(), GetPlatform()))
                    SocialProviderSetProviderIDs(m_achievements, group, "providerAchievement");
            }
            for (TiXmlElement* group = provider->FirstChildElement("providerLeaderboards"); group;
                 group = group->NextSiblingElement("providerLeaderboards"))
            {
                GetProductAndPlatformFromSpecificNode(group, productList, platformList);
                // The same filtering applies to leaderboards, and unknown ids gain null entries
                // that GetLeaderboard reports as null.
                if (SocialSettingsApply(productList, platformList, GetProduct(), GetPlatform()))
                    SocialProviderSetProviderIDs(m_leaderboards, group, "providerLeaderboard");
            }
        }
    }
}
