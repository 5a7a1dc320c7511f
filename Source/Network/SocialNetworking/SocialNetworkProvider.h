#pragma once
// The least of the social-network provider base that the platform event pump and the game's
// start-up need, until the social-network layer lands: the online flag, the provider's type,
// the enabled switch and the signed-in user, of which there is none while the providers are
// offline stand-ins.

namespace Ombrel
{
    class ISocialNetworkUser
    {
    public:
        virtual ~ISocialNetworkUser() {}
        virtual const char* GetDisplayName() const = 0;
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
        virtual ISocialNetworkUser* GetSignedInUser() { return nullptr; }
        virtual void Update() {}

    protected:
        bool m_connecting = true;
        bool m_online = false;
        int m_type = 0;
        bool m_enabled = true;
    };
}
