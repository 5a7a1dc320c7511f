#pragma once
// The particle system. The particle file defines particle templates (how one kind of
// particle looks and moves over its life) and emitter templates (named effects made of
// particle sets: which template, when, how many, how fast). Game code starts an effect by
// the name hash of an emitter template and places it through the running emitter's public
// fields. Particles come from a fixed pool of 1024 records chained by 16-bit indices
// (record 0 is "none"), emitters from a pool of 120; each template's live particles are
// drawn as one vertex batch on its draw layer.

#include <vector>

#include "Game/App/MemoryPool.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Actor;
class Game;
class PSPParticleManager;
class TiXmlElement;

// base to the power 60 x dt: a per-frame factor at 60 frames a second for a step of dt seconds.
float GetFrictionValue(float base, float dt);

struct PSPParticleTemplate
{
    enum
    {
        SHAPE_POINT = 0,
        SHAPE_VORTEX = 1,
        SHAPE_DIRECTION = 2,
        SHAPE_VORTEX_DIRECTIONAL = 3,
        SHAPE_RADIUS = 4,
        SHAPE_RECTANGLE = 5
    };

    // Seconds.
    float m_life;
    // Head of this template's live particles, newest first; 0 = none.
    u16 m_firstParticle;
    _Vector2<float> m_areaSize;
    _Vector2<float> m_frictionStart;
    _Vector2<float> m_frictionEnd;
    _Vector2<float> m_gravityMin;
    _Vector2<float> m_gravityMax;
    u8 m_shape;
    // 1: particles follow the emitter.
    u8 m_system;
    // Distance from the centre to the top and bottom edges.
    u8 m_sizeStartMin, m_sizeStartMax, m_sizeMidMin, m_sizeMidMax, m_sizeEndMin, m_sizeEndMax;
    // Cycles per second.
    s16 m_cycleXStartMin, m_cycleXStartMax, m_cycleXEndMin, m_cycleXEndMax;
    s16 m_cycleYStartMin, m_cycleYStartMax, m_cycleYEndMin, m_cycleYEndMax;
    // Turns per second.
    float m_spinStartMin, m_spinStartMax, m_spinEndMin, m_spinEndMax;
    // Degrees.
    s32 m_angleMin, m_angleMax;
    Colour m_colourStartMax, m_colourStartMin, m_colourMidMax, m_colourMidMin, m_colourEndMax, m_colourEndMin;
    Ombrel::Texture2DPtr m_texture;
    // Width over height of the texture.
    float m_aspect;
    float m_radius;
    // 0 and 0: the particles never land.
    float m_groundMin, m_groundMax;
    _Vector2<float> m_groundScale;
    s32 m_layer;
};

struct PSPParticleSet
{
    PSPParticleTemplate* m_particleTemplate;
    // Whole seconds of emitter time; a stop of 0 streams without end.
    u16 m_startTime;
    u16 m_stopTime;
    u8 m_initCount;
    u8 m_perSecond;
    _Vector2<float> m_velocityMin;
    _Vector2<float> m_velocityMax;
    // Share of the level's own motion each particle keeps moving with.
    float m_adoptLevelVel;
    // Per-frame decay of that motion at 60 frames a second.
    _Vector2<float> m_adoptFriction;
    _Vector2<float> m_offset;
};

struct PSPEmitterTemplate
{
    char m_name[64];
    u32 m_nameHash;
    // Seconds; 0 or less: no duration of its own.
    float m_life;
    u8 m_setCount;

    PSPParticleSet* set(u32 n) { return m_sets + n; }
    // False when a set streams without end.
    bool Ends();

    // The template's sets, kept by the manager after all templates.
    PSPParticleSet* m_sets;
};

// One record of the emitter pool. Game code writes the fields marked public after
// AddEmitter; they take effect from the next update.
struct PSPParticleEmitter
{
    // Makes every local particle this emitter owns absolute and ownerless.
    void ClearEmitter();
    void Update(float dt);
    void AddParticle(PSPParticleSet* set, PSPParticleManager* manager);

    float m_time;
    u16 m_active;
    u16 m_particleCount;
    // Public. Level coordinates, or screen coordinates with m_screenSpace.
    _Vector2<float> m_position;
    // Public. Added to the position at every update.
    _Vector2<float> m_drift;
    // Public. 0 freezes the emitter.
    float m_timeScale;
    float m_prevTimeScale;
    // Public. Share of the template life new particles live.
    float m_lifeScale;
    // Public.
    float m_sizeScale;
    // Public. Rotation of launch velocities.
    float m_rotationCos, m_rotationSin;
    // Public.
    float m_velocityScale;
    PSPEmitterTemplate* m_template;
    PSPParticleEmitter* m_next;
    // The holder's slot, cleared when the emitter is released.
    PSPParticleEmitter** m_handle;
    // Public. Followed when set.
    Actor* m_actor;
    // Public. Moves while paused, and steps 1/60 s while the time step is 0.
    u8 m_runWhilePaused;
    // Public.
    u8 m_screenSpace;
};

struct PSPParticle
{
    // Relative to the owner's position for local templates.
    _Vector2<float> m_pos;
    // Per second.
    _Vector2<float> m_vel;
    _Vector2<float> m_gravity;
    _Vector2<float> m_levelMotion;
    // Blue, green, red, alpha.
    u8 m_colour[4];
    // Middle minus start, end minus middle.
    s16 m_colourStep1[4];
    s16 m_colourStep2[4];
    float m_lifeLeft;
    float m_deathTime;
    _Vector2<float> m_friction;
    u32 m_next;
    // 182 units a degree.
    u16 m_angle;
    float m_spinStart, m_spinEnd;
    u16 m_cycleXPhase;
    float m_cycleXStart, m_cycleXEnd;
    u16 m_cycleYPhase;
    float m_cycleYStart, m_cycleYEnd;
    u16 m_size;
    s16 m_sizeStep1, m_sizeStep2;
    float m_ground;
    u8 m_onGround;
    u8 m_screenSpace;
    PSPParticleEmitter* m_owner;
};

class PSPParticleManager
{
public:
    enum
    {
        PARTICLE_POOL_SIZE = 1024,
        EMITTER_POOL_SIZE = 120,
        MAX_TEMPLATES = 1024,
        VERTEX_BUFFER_SIZE = 3000,
        // Six vertices a particle: none is written past this index.
        LAST_QUAD_START = 2993
    };

    static PSPParticleManager* GetInstance();

    PSPParticleManager();
    ~PSPParticleManager();

    // Reads the particle file; textures are "<folder>/<name>.tex". names, when given, gets a
    // copy of each particle template's name. False, with one line on standard output, when
    // the file does not load: no effect can start then.
    bool LoadFile(const char* folder, const char* path, char** names);
    bool EmitterExists(unsigned long nameHash);
    PSPEmitterTemplate* GetEmitterTemplate(int index);

    // Null when one or no record is left, or when no emitter has the name (the holder's
    // slot is then cleared). Holders pass their slot as handle so a release clears it; an
    // emitter the slot named before no longer clears it.
    PSPParticleEmitter* AddEmitter(unsigned long nameHash, PSPParticleEmitter** handle, Actor* actor);
    // detach: first makes the emitter's local particles absolute and ownerless.
    void ClearEmitter(PSPParticleEmitter* emitter, bool detach);
    // The holder leaves its emitter to end alone: the slot is emptied now and the emitter's
    // release no longer clears it (a holder that goes, or takes another emitter, calls this).
    void LetGo(PSPParticleEmitter*& slot);
    void ClearEmitters();
    bool EmitterIsValid(PSPParticleEmitter* emitter);
    void Update(Game& game, bool paused);
    // Ages, moves and draws every particle, before the draw queue is drawn.
    void Draw(bool paused);
    void End() { m_frameTime = 0.0f; }
    int GetDrawCount(int layer);
    void Destroy();

    int GetTemplateCount() const { return m_templateCount; }
    int GetEmitterTemplateCount() const { return m_emitterTemplateCount; }
    PSPParticleTemplate* GetParticleTemplate(int index)
    {
        return index >= 0 && index < m_templateCount ? &m_templates[index] : nullptr;
    }
    PSPParticle* GetParticle(int index) { return m_particles ? &m_particles[index] : nullptr; }
    PSPParticleEmitter* GetEmitters() const { return m_emitters; }
    u16 GetFreeParticle() const { return m_freeParticle; }
    int GetEmittersRunning() const { return m_emitterPool ? m_emitterPool->GetUsed() : 0; }
    float GetFrameTime() const { return m_frameTime; }
    const Ombrel::QUADCUSTOMVERTEX* GetVertices() const { return m_vertices; }

    // For the emitters' launches.
    u16 TakeParticle(PSPParticleTemplate* particleTemplate);

private:
    PSPParticleManager(const PSPParticleManager&);
    PSPParticleManager& operator=(const PSPParticleManager&);

    void ResetParticlePool();
    void Release(PSPParticleEmitter* emitter);
    void FreeParticle(PSPParticleTemplate& particleTemplate, u16 index, u16 previous);
    bool ReadTemplate(const TiXmlElement* element, const char* folder, PSPParticleTemplate& out);
    // Appends the emitter's sets to m_sets and the index of each set's template to setTemplates.
    void ReadEmitter(const TiXmlElement* element, const std::vector<u32>& templateHashes, PSPEmitterTemplate& out,
                     std::vector<size_t>& setTemplates);

    PSPParticle* m_particles;
    u16 m_freeParticle;
    PSPParticleEmitter* m_emitters;
    int m_templateCount;
    std::vector<PSPParticleTemplate> m_templates;
    int m_emitterTemplateCount;
    PSPEmitterTemplate* m_firstEmitterTemplate;
    std::vector<PSPEmitterTemplate> m_emitterTemplates;
    std::vector<PSPParticleSet> m_sets;
    MemoryPool<PSPParticleEmitter>* m_emitterPool;
    float m_frameTime;
    // Rewritten from its start by every Draw; the queued batches point into it until the
    // draw queue has drawn them.
    Ombrel::QUADCUSTOMVERTEX m_vertices[VERTEX_BUFFER_SIZE];
};
