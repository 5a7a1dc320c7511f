#pragma once
// The least of the social-network provider base that the platform event pump needs,
// until the social-network layer lands: the online flag.

namespace Ombrel
{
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

    protected:
        bool m_connecting = true;
        bool m_online = false;
    };
}
