#pragma once
// The least of the social-network provider base that the platform event pump, the game's
// start-up and the inventory need, until the social-network layer lands: the online flag,
// the provider's type, the enabled switch, the signed-in user, the lifecycle the manager
// drives and the inventory operations of the provider that backs the inventory.

namespace Ombrel
{
    class ISocialNetworkUser
    {
    public:
        virtual ~ISocialNetworkUser() {}
        virtual const char* GetDisplayName() const = 0;
        virtual bool IsRegisteredUser() const { return false; }
    };

    class SocialNetworkProvider
    {
    public:
        virtual ~SocialNetworkProvider() {}

        // Marks the provider as no longer connecting and stores the flag.
        void SetOnline(bool online)
        {
            m_connecting = false;
            m_online = online;
        }

        bool IsOnline() const { return m_online; }
        bool IsConnecting() const { return m_connecting; }

        // 0 until the provider is registered under its type.
        int GetType() const { return m_type; }
        void SetType(int type) { m_type = type; }
        void SetEnabled(bool enabled) { m_enabled = enabled; }
        bool IsEnabled() const { return m_enabled; }
        virtual bool IsSupported() const { return true; }
        virtual ISocialNetworkUser* GetSignedInUser() { return m_signedInUser; }
        virtual void SetSignedInUser(ISocialNetworkUser* user) { m_signedInUser = user; }
        virtual void Initialize() {}
        virtual void Update() {}
        virtual void Destroy() {}
        // Capabilities are small numbers (the online service's go up to 27).
        void SetCapability(int capability, bool enabled)
        {
            if (capability >= 0 && capability < 64)
                m_capabilities = enabled ? m_capabilities | (1ull << capability) : m_capabilities & ~(1ull << capability);
        }
        bool HasCapability(int capability) const
        {
            return capability >= 0 && capability < 64 && (m_capabilities >> capability) & 1u;
        }
        // The settings file is not read yet: every provider setting is the empty text.
        virtual const char* GetProviderSetting(const char*) const { return ""; }

        // Answered by the provider that backs the inventory; the others hold nothing.
        virtual int GetCurrencyQty(const char*) { return 0; }
        virtual int GetItemQty(const char*) { return 0; }
        virtual void UpdateCurrency(const char*, long) {}
        virtual void UpdateItem(const char*, long) {}
        virtual void EquipItem(const char*, const char*) {}

    protected:
        bool m_connecting = true;
        bool m_online = false;
        int m_type = 0;
        bool m_enabled = true;
        ISocialNetworkUser* m_signedInUser = nullptr;
        unsigned long long m_capabilities = 0;
    };
}
