/*
 * Keeps a process-wide registry that maps names to CorvixNet users, and gives each user ten
 * JSON-backed SyncValue documents stored under a per-user path. GetUser creates and registers a
 * user on first request, while CreateCandidate builds an unregistered one that EnterRegistry can
 * add later. Renaming a registered user moves its registry key, and for members it also points
 * every document at the new name's path. Destroy deletes each distinct user once and clears the
 * map itself; at any other time a destructor removes every key that points at it.
 */
#include "SocialNetworks/Corvixnet/src/SNUser_CorvixNet.h"

#include <cstring>
#include <map>
#include <set>

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"

namespace Ombrel
{
    namespace
    {
        // Values are raw owning pointers, so the same user can sit under more than one key.
        std::map<std::string, SocialNetworkUser_CorvixNet*> s_users;
        // True only inside Destroy, so destructors leave alone the map that Destroy is walking and
        // then clears.
        bool s_destructingCorvixnet = false;

        // Index i here names the file for documents[i] in SetUsername, so the two lists must be
        // reordered together.
        const char* const USER_FILES_IN_RENAME_ORDER[10] = {
            "User.json",           "Inventory.json",     "Bank.json",      "Messages.json", "RealPurchases.json",
            "VirtualPurchases.json", "AchievementsUp.json", "LeaderboardUp.json", "sync.json", "MetaData.json"};
    }

    // An existing user is returned with its original write flag, and allowedToWrite is ignored.
    // The key is the name passed in, not the username stored in User.json.
    SocialNetworkUser_CorvixNet* SocialNetworkUser_CorvixNet::GetUser(const char* username, bool allowedToWrite)
    {
        if (!username)
            return nullptr;
        std::map<std::string, SocialNetworkUser_CorvixNet*>::iterator it = s_users.find(username);
        if (it != s_users.end())
            return it->second;
        SocialNetworkUser_CorvixNet* user = new SocialNetworkUser_CorvixNet(username, allowedToWrite);
        s_users[username] = user;
        user->m_inRegistry = true;
        return user;
    }

    // Pure lookup that never creates a user, unlike GetUser.
    SocialNetworkUser_CorvixNet* SocialNetworkUser_CorvixNet::FindUser(const char* username)
    {
        if (!username)
            return nullptr;
        std::map<std::string, SocialNetworkUser_CorvixNet*>::iterator it = s_users.find(username);
        return it != s_users.end() ? it->second : nullptr;
    }

    // The caller owns the result. With m_inRegistry false, SetUsername and the destructor never
    // touch s_users for it.
    SocialNetworkUser_CorvixNet* SocialNetworkUser_CorvixNet::CreateCandidate(const char* username)
    {
        return username ? new SocialNetworkUser_CorvixNet(username, false) : nullptr;
    }

    // The key comes from GetDisplayName, so a user with no stored username is entered as "Guest",
    // overwriting any user already there.
    void SocialNetworkUser_CorvixNet::EnterRegistry()
    {
        if (m_inRegistry)
            return;
        s_users[GetDisplayName()] = this;
        m_inRegistry = true;
    }

    // Duplicates are detected by comparing ID strings, and two null IDs count as equal. For
    // example, if the list already holds ID "a7", adding another "a7" does nothing.
    void SocialNetworkUser_CorvixNet::AddFriend(ISocialNetworkUser* user)
    {
        if (!user)
            return;
        const char* id = user->GetID();
        for (u32 i = 0; i < m_friendList.GetCount(); ++i)
        {
            const char* known = m_friendList.GetFriendByIndex(static_cast<s32>(i))->GetID();
            if ((!known && !id) || (known && id && std::strcmp(known, id) == 0))
                return;
        }
        m_friendList.Add(user);
    }

    void SocialNetworkUser_CorvixNet::Destroy()
    {
        s_destructingCorvixnet = true;
        // A renamed guest stays entered under "Guest" too: each user is deleted once.
        std::set<SocialNetworkUser_CorvixNet*> users;
        for (auto& entry : s_users)
            users.insert(entry.second);
        for (SocialNetworkUser_CorvixNet* user : users)
            delete user;
        s_users.clear();
        // Only the walk above needs the destructors kept off the registry: a user made after
        // the shutdown and released must leave no entry behind.
        s_destructingCorvixnet = false;
    }

    size_t SocialNetworkUser_CorvixNet::GetUserCount() { return s_users.size(); }

    SocialNetworkUser_CorvixNet::SocialNetworkUser_CorvixNet(const char* username, bool allowedToWrite)
        : m_allowedToWrite(allowedToWrite), m_inRegistry(false)
    {
        CreateSyncValues(username);
    }

    SocialNetworkUser_CorvixNet::~SocialNetworkUser_CorvixNet()
    {
        // Every entry that names this user goes, not only the one under "username": the
        // guest is registered as "Guest" without one.
        if (!s_destructingCorvixnet && m_inRegistry)
        {
            // erase returns the following iterator, so the loop advances only when it keeps an
            // entry.
            for (auto it = s_users.begin(); it != s_users.end();)
                it = it->second == this ? s_users.erase(it) : std::next(it);
        }
        // All ten documents are deleted and nulled, in an order that differs from the order they
        // were created in.
        SyncValue** order[10] = {&m_user,          &m_inventory, &m_leaderboardUp,    &m_achievementsUp, &m_bank,
                                 &m_messages,      &m_realPurchases, &m_virtualPurchases, &m_metaData,       &m_syncTempData};
        for (SyncValue** document : order)
        {
            delete *document;
            *document = nullptr;
        }
        m_friendList.Clear();
    }

    void SocialNetworkUser_CorvixNet::CreateSyncValues(const char* username)
    {
        // Paths use the constructor's username rather than the stored one. m_allowedToWrite is
        // already set by the initializer list.
        auto open = [this, username](const char* file, bool writeLocked) {
            return new SyncValue(SNP_CorvixNet::GetCorvixNetGameUserPathFile(file, username).c_str(), writeLocked,
                                 m_allowedToWrite);
        };
        m_user = open("User.json", false);
        // Marks these four User.json keys as always uploaded.
        for (const char* key : {"corvixnetId", "isMember", "username", "password"})
            m_user->SetValueAlwaysUpload(key, true);
        m_bank = open("Bank.json", false);
        // Messages.json is the only document opened with writeLocked true.
        m_messages = open("Messages.json", true);
        m_realPurchases = open("RealPurchases.json", false);
        m_virtualPurchases = open("VirtualPurchases.json", false);
        m_inventory = open("Inventory.json", false);
        m_leaderboardUp = open("LeaderboardUp.json", false);
        m_achievementsUp = open("AchievementsUp.json", false);
        m_metaData = open("MetaData.json", false);
        m_syncTempData = open("sync.json", false);
    }

    // Returns null when the key is missing or not a string. The pointer refers into m_user's JSON.
    const char* SocialNetworkUser_CorvixNet::Text(const char* key) const
    {
        const Json::Value& value = (*m_user)[key];
        return value.isString() ? value.asCString() : nullptr;
    }

    // Returns "" when there is no username, whereas GetDisplayName falls back to "Guest".
    std::string SocialNetworkUser_CorvixNet::RegistryName() const
    {
        const char* name = Text("username");
        return name ? name : "";
    }

    const char* SocialNetworkUser_CorvixNet::GetDisplayName() const
    {
        const char* name = Text("username");
        return name ? name : "Guest";
    }

    bool SocialNetworkUser_CorvixNet::IsRegisteredUser() const
    {
        const Json::Value& member = (*m_user)["isMember"];
        // A user counts as a member if "isMember" is true, or as soon as an email is stored.
        return (member.isBool() && member.asBool()) || GetEmail() != nullptr;
    }

    void SocialNetworkUser_CorvixNet::SetCorvixNetId(const char* id)
    {
        if (id)
            m_user->SetValue("corvixnetId", id, true);
    }

    void SocialNetworkUser_CorvixNet::SetPassword(const char* password)
    {
        if (password)
            m_user->SetValue("password", password, true);
    }

    void SocialNetworkUser_CorvixNet::SetEmail(const char* email)
    {
        if (email)
            m_user->SetValue("email", email, true);
    }

    // Writes to "newPassword", leaving "password" unchanged, so ValidatePassword still accepts the
    // old value.
    void SocialNetworkUser_CorvixNet::ChangePassword(const char* password)
    {
        if (password)
            m_user->SetValue("newPassword", password, true);
    }

    bool SocialNetworkUser_CorvixNet::ValidatePassword(const char* password) const
    {
        const char* stored = GetPassword();
        // Fails if either side is null.
        return stored && password && std::strcmp(stored, password) == 0;
    }

    void SocialNetworkUser_CorvixNet::SetUsername(const char* name)
    {
        if (!name)
            return;
        const char* current = Text("username");
        // An unchanged name returns before any registry or file work.
        if (current && std::strcmp(current, name) == 0)
            return;
        // A candidate of a sign-in stays out of the registry until the service accepts it.
        if (m_inRegistry)
            s_users.erase(RegistryName());
        m_user->SetValue("username", name, true);
        if (m_inRegistry)
            s_users[name] = this;
        // Guests keep their files at the old path. For example, when member "ana" becomes "bo",
        // all ten documents are moved to their "bo" paths.
        if (!IsRegisteredUser())
            return;
        SyncValue* documents[10] = {m_user,           m_inventory,      m_bank,          m_messages, m_realPurchases,
                                    m_virtualPurchases, m_achievementsUp, m_leaderboardUp, m_syncTempData, m_metaData};
        for (int i = 0; i < 10; ++i)
            documents[i]->ChangeFile(SNP_CorvixNet::GetCorvixNetGameUserPathFile(USER_FILES_IN_RENAME_ORDER[i], name).c_str());
    }

    void SocialNetworkUser_CorvixNet::SetSyncDownChanges(const Json::Value& in)
    {
        if (in.isNull())
            return;
        const Json::Value& member = JsonMember(in, "isMember");
        const Json::Value& name = JsonMember(in, "username");
        const char* current = Text("username");
        // The name is adopted only when the incoming data marks a member and the name differs. The
        // files are moved before the downloaded changes are applied to m_user.
        if (member.isBool() && member.asBool() && name.isString() &&
            (!current || std::strcmp(current, name.asCString()) != 0))
            SetUsername(name.asCString());
        m_user->SetSyncDownChanges(in);
    }

    // Matches the order of the rename list except that the last two entries are swapped.
    std::array<SyncValue*, 10> SocialNetworkUser_CorvixNet::DocumentsInMemberOrder() const
    {
        return {m_user,           m_inventory,      m_bank,          m_messages, m_realPurchases,
                m_virtualPurchases, m_achievementsUp, m_leaderboardUp, m_metaData, m_syncTempData};
    }

    void SocialNetworkUser_CorvixNet::SetFileAccess(bool allowed)
    {
        // Returns early when the flag is unchanged.
        if (allowed == m_allowedToWrite)
            return;
        for (SyncValue* document : DocumentsInMemberOrder())
            document->SetFileAccess(allowed);
        m_allowedToWrite = allowed;
    }

    void SocialNetworkUser_CorvixNet::ResetGuest()
    {
        // Clears each document's file, leaving the stored name and the registry untouched.
        for (SyncValue* document : DocumentsInMemberOrder())
            document->ClearFile();
    }
}
