#pragma once
// The least of the network manager that the job queue needs until networking lands:
// the singleton and its thread-spawning request, which does nothing on this platform.

namespace Ombrel
{

class NetworkManager
{
public:
    static NetworkManager& GetInstance()
    {
        static NetworkManager s_instance;
        return s_instance;
    }

    void SpawnThreadController() {}

private:
    NetworkManager() {}
    NetworkManager(const NetworkManager&);
    NetworkManager& operator=(const NetworkManager&);
};

} // namespace Ombrel
