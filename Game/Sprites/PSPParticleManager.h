#pragma once
// The least of the particle system that the game's frame needs until the particles land:
// the singleton, the end of the particle frame and the removal of every emitter; with no
// emitters there is nothing to update or draw.

class PSPParticleManager
{
public:
    static PSPParticleManager* GetInstance()
    {
        static PSPParticleManager s_instance;
        return &s_instance;
    }

    // Ends the particle frame: clears the in-frame flag.
    void End() { m_inFrame = false; }
    void ClearEmitters() {}

    bool InFrame() const { return m_inFrame; }
    void Begin() { m_inFrame = true; }

private:
    bool m_inFrame = false;
};
