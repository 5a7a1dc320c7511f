#pragma once
// The least of the particle system that the game application needs until the particles
// land: the singleton, the particle file's name, the end of the particle frame and the
// removal of every emitter; with no emitters there is nothing to update or draw.

class Game;

class PSPParticleManager
{
public:
    static PSPParticleManager* GetInstance()
    {
        static PSPParticleManager s_instance;
        return &s_instance;
    }

    // Only remembers that the file was asked for.
    bool LoadFile(const char*, const char*, char**)
    {
        m_loaded = true;
        return true;
    }
    void Destroy() { m_loaded = false; }
    void Update(Game&, bool) {}
    void Draw(bool) {}
    // Ends the particle frame: clears the in-frame flag.
    void End() { m_inFrame = false; }
    void ClearEmitters() { ++m_clears; }

    bool InFrame() const { return m_inFrame; }
    void Begin() { m_inFrame = true; }
    bool IsLoaded() const { return m_loaded; }
    unsigned ClearCalls() const { return m_clears; }

private:
    bool m_inFrame = false;
    bool m_loaded = false;
    unsigned m_clears = 0;
};
