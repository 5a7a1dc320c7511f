/*
 * Runs every particle effect from one loaded file. LoadFile reads particle templates and emitter
 * templates; each emitter names a run of sets, and each set names one template. AddEmitter takes
 * an emitter from a pool onto a linked list, optionally tied to a caller's pointer slot that is
 * nulled when the emitter goes. Update moves emitters and lets them launch particles into a fixed
 * pool, where particles sit in per-template lists linked by index, with 0 as the end. Draw ages,
 * moves, frees and draws them, six vertices each, in one batch per template.
 */
#include "Game/Sprites/PSPParticleManager.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/Actors/Actor.h"
#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/Display/MatrixManager.h"
#include "Source/File/StringHash.h"
#include "Source/Math/EngineMath.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlText.h"

using Ombrel::TextToFloat;
using Ombrel::TextToInt;
using Ombrel::XmlChildText;

namespace
{
    // 0..31 to a byte: 31 gives 255.
    const float COLOUR_SCALE = 8.226f;
    // Particle counts on hardware without the fast-hardware flag.
    const float SLOW_HARDWARE_COUNT_SCALE = 0.33f;
    // The step given to run-while-paused emitters and particles when the frame's time is zero.
    const float STEP_WHILE_STOPPED = 1.0f / 60.0f;
    // Longer flight steps are taken in two halves.
    const float LONGEST_FLIGHT_STEP = 0.025f;
    // The share of a landed particle's velocity kept per 1/60 s. Over one second at 60 frames it
    // keeps 0.9 to the 60th power, about 0.002.
    const float LANDED_FRICTION = 0.9f;
    // Pi over 180.
    const float DEGREES_TO_RADIANS = 0.017453292f;
    // Particle angles are u16 units: 360 degrees is 65520 units, just short of the 65536 wrap.
    const float ANGLE_UNITS_PER_DEGREE = 182.0f;

    // Up to n numbers separated by blanks, as "%d %d" or "%f %f" reads them; entries past
    // the last number keep their value.
    template <typename T, typename Parse> int ParticleReadNumbers(const char* text, T* out, int n, Parse parse)
    {
        if (!text)
            return 0;
        int count = 0;
        const char* p = text;
        while (count < n)
        {
            char* end = nullptr;
            const T v = parse(p, &end);
            // strtol and strtof leave end at p when no number starts there, so "3 x 5" reads only
            // the 3.
            if (end == p)
                break;
            out[count++] = v;
            p = end;
        }
        return count;
    }

    // Out-of-range numbers are held at the int limits.
    int ParticleReadInts(const char* text, int* out, int n)
    {
        return ParticleReadNumbers(text, out, n, [](const char* p, char** end) {
            const long v = std::strtol(p, end, 10);
            // A long outside the int range is held at INT_MAX or INT_MIN.
            return static_cast<int>(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v));
        });
    }

    int ParticleReadFloats(const char* text, float* out, int n)
    {
        return ParticleReadNumbers(text, out, n, [](const char* p, char** end) { return std::strtof(p, end); });
    }

    void ParticleReadPair(const char* text, _Vector2<float>& out)
    {
        // The pair is seeded with the current values cut to whole numbers. The text is read as
        // ints, so "2.5 7" sets x to 2, stops at ".5", and y keeps its old whole part.
        int v[2] = {static_cast<int>(out.x), static_cast<int>(out.y)};
        ParticleReadInts(text, v, 2);
        out = _Vector2<float>(static_cast<float>(v[0]), static_cast<float>(v[1]));
    }

    void ParticleReadFloatPair(const char* text, _Vector2<float>& out)
    {
        // As float text, a missing second number leaves y exactly as it was.
        float v[2] = {out.x, out.y};
        ParticleReadFloats(text, v, 2);
        out = _Vector2<float>(v[0], v[1]);
    }

    u8 ParticleColourByte(int n)
    {
        // The product is truncated: 16 gives 131.6, so 131.
        return static_cast<u8>(static_cast<s64>(static_cast<float>(n) * COLOUR_SCALE));
    }

    // "r g b a", each 0..31; the text order is red, green, blue, alpha.
    Colour ParticleReadColour(const char* text)
    {
        // Numbers missing from the text read as 0.
        int v[4] = {0, 0, 0, 0};
        ParticleReadInts(text, v, 4);
        return Colour(ParticleColourByte(v[0]), ParticleColourByte(v[1]), ParticleColourByte(v[2]),
                      ParticleColourByte(v[3]));
    }

    Colour ParticleMiddleColour(const Colour& a, const Colour& b)
    {
        // Channel averages are rounded down, so 255 and 0 give 127.
        return Colour(static_cast<u8>((a.r + b.r) / 2), static_cast<u8>((a.g + b.g) / 2),
                      static_cast<u8>((a.b + b.b) / 2), static_cast<u8>((a.a + b.a) / 2));
    }

    u8 ParticleCount(const char* text)
    {
        // On slow hardware 10 becomes 3 and 2 becomes 1 rather than 0, so a nonzero count never
        // drops to none.
        const u8 n = static_cast<u8>(TextToInt(text));
        if (n == 0 || game_work.fastHardware)
            return n;
        const u8 scaled = static_cast<u8>(static_cast<float>(n) * SLOW_HARDWARE_COUNT_SCALE);
        return scaled < 1 ? 1 : scaled;
    }

    // The start pair of the child element, then its end pair or copies of the start; nothing
    // without both starts.
    template <typename T>
    void ParticleReadRange(const TiXmlElement* parent, const char* child, T& startMin, T& startMax, T& endMin,
                           T& endMax, T (*read)(const char*))
    {
        const TiXmlElement* element = parent->FirstChildElement(child);
        const char* minText = element ? element->Attribute("startMin") : nullptr;
        const char* maxText = element ? element->Attribute("startMax") : nullptr;
        if (!minText || !maxText)
            return;
        startMin = read(minText);
        startMax = read(maxText);
        const char* endMinText = element->Attribute("endMin");
        const char* endMaxText = element->Attribute("endMax");
        endMin = endMinText && endMaxText ? read(endMinText) : startMin;
        endMax = endMinText && endMaxText ? read(endMaxText) : startMax;
    }

    s16 ParticleShort(const char* text)
    {
        return static_cast<s16>(TextToInt(text));
    }

    // ((a x 4096) + (b - a) x c) >> 12 with sign, c a 12-bit fraction.
    int ParticleFixedLerp(int a, int b, int c)
    {
        const int v = a * 4096 + (b - a) * c;
        // Positive results round toward zero and negative ones away from zero. With a 0, b 3 and c
        // 2048, v is 6144 and the result is 1; with b -3 instead, the result is -2.
        return v >= 0 ? v >> 12 : -((-v + 4095) >> 12);
    }

    float ParticleFloatLerp(float a, float b, float t)
    {
        return (b - a) * t + a;
    }

    u16 ParticleToU16(float v)
    {
        // The cast goes through s32, so a negative value wraps: -1.0 gives 65535.
        return static_cast<u16>(static_cast<s32>(v));
    }

    s16 ParticleToS16(float v)
    {
        return static_cast<s16>(static_cast<s32>(v));
    }

    // Channel i in Colour's memory order: blue, green, red, alpha.
    int ParticleChannel(const Colour& colour, int i)
    {
        switch (i)
        {
        case 0:
            return colour.b;
        case 1:
            return colour.g;
        case 2:
            return colour.r;
        default:
            return colour.a;
        }
    }

    _Vector2<float> ParticleLevelOffsets()
    {
        // Returns (0, 0) when there is no level.
        return game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
    }
}

float GetFrictionValue(float base, float dt)
{
    // Turns a per-1/60 s factor into one for dt: 0.9 over dt 1/30 gives 0.81, and dt 0 gives 1.
    return std::pow(base, dt * 60.0f);
}

bool PSPEmitterTemplate::Ends()
{
    // Only a set with no stop time and a nonzero rate would launch forever. One such set keeps the
    // template from ending on its own.
    for (u32 n = 0; n < m_setCount; ++n)
        if (set(n)->m_stopTime == 0 && set(n)->m_perSecond != 0)
            return false;
    return true;
}

PSPParticleManager* PSPParticleManager::GetInstance()
{
    // One manager for the whole program, made on the first call.
    static PSPParticleManager s_instance;
    return &s_instance;
}

PSPParticleManager::PSPParticleManager()
    : m_particles(nullptr), m_freeParticle(0), m_emitters(nullptr), m_templateCount(0), m_emitterTemplateCount(0),
      m_firstEmitterTemplate(nullptr), m_emitterPool(nullptr), m_frameTime(0.0f)
{
    // Nothing else is allocated until LoadFile.
    std::memset(m_vertices, 0, sizeof m_vertices);
}

PSPParticleManager::~PSPParticleManager()
{
    Destroy();
}

void PSPParticleManager::ResetParticlePool()
{
    // Non-trivial only through its vectors' constructors: all-zero bytes are an empty record.
    std::memset(static_cast<void*>(m_particles), 0, sizeof(PSPParticle) * PARTICLE_POOL_SIZE);
    // Index 0 is the null index, so the free list runs 1, 2, ... to the last and then 0.
    for (int i = 1; i < PARTICLE_POOL_SIZE; ++i)
        m_particles[i].m_next = i + 1 < PARTICLE_POOL_SIZE ? static_cast<u32>(i + 1) : 0u;
    // Every particle is free again, so every template's list is emptied.
    m_freeParticle = 1;
    for (PSPParticleTemplate& t : m_templates)
        t.m_firstParticle = 0;
}

bool PSPParticleManager::ReadTemplate(const TiXmlElement* element, const char* folder, PSPParticleTemplate& t)
{
    // Fresh defaults for each template: friction and ground scale of (1, 1), zero gravity and zero
    // area.
    t = PSPParticleTemplate();
    t.m_firstParticle = 0;
    t.m_areaSize = _Vector2<float>(0.0f, 0.0f);
    t.m_frictionStart = t.m_frictionEnd = _Vector2<float>(1.0f, 1.0f);
    t.m_gravityMin = t.m_gravityMax = _Vector2<float>(0.0f, 0.0f);
    t.m_groundScale = _Vector2<float>(1.0f, 1.0f);
    // useDepth becomes the batch layer in Draw and the layer that GetDrawCount matches.
    t.m_layer = TextToInt(element->Attribute("useDepth"));

    // A template whose texture does not load draws nothing, at the aspect of a square.
    t.m_aspect = 1.0f;
    const TiXmlElement* texture = element->FirstChildElement("texture");
    const char* textureName = texture ? texture->Attribute("name") : nullptr;
    if (textureName)
    {
        // Folder "fx" with name "spark" loads "fx/spark.tex".
        std::string path = std::string(folder ? folder : "") + "/" + textureName + ".tex";
        t.m_texture = Ombrel::Simple2DSystem::LoadImage(path.c_str());
        if (t.m_texture && t.m_texture->GetHeight() != 0)
            t.m_aspect = static_cast<float>(t.m_texture->GetWidth()) / static_cast<float>(t.m_texture->GetHeight());
    }

    // Life is given in frames of 1/60 s and stored in seconds, so 30 gives 0.5.
    t.m_life = TextToFloat(XmlChildText(element, "life")) / 60.0f;
    const char* type = XmlChildText(element, "type");
    static const char* const shapes[] = {"Point", "Vortex", "Direction", "VortexDirectional", "Radius", "Rectangle"};
    t.m_shape = 0;
    // The index of the matching name becomes the shape code. A missing or unknown type stays 0.
    for (u8 i = 0; type && i < 6; ++i)
        if (std::strcmp(type, shapes[i]) == 0)
            t.m_shape = i;
    const char* system = XmlChildText(element, "system");
    // A value of 1 keeps particles relative to their emitter: AddParticle starts them at (0, 0)
    // and Draw adds the owner's position.
    t.m_system = system && std::strcmp(system, "Local") == 0 ? 1 : 0;
    ParticleReadPair(XmlChildText(element, "areaSize"), t.m_areaSize);
    t.m_radius = static_cast<float>(TextToInt(XmlChildText(element, "radius")));
    ParticleReadPair(XmlChildText(element, "gravity"), t.m_gravityMin);
    t.m_gravityMax = t.m_gravityMin;
    // Without gravity_max, the maximum stays a copy of gravity, so the gravity is fixed.
    ParticleReadPair(XmlChildText(element, "gravity_max"), t.m_gravityMax);

    if (const TiXmlElement* color = element->FirstChildElement("color"))
    {
        t.m_colourStartMin = ParticleReadColour(color->Attribute("startMin"));
        t.m_colourStartMax = ParticleReadColour(color->Attribute("startMax"));
        const char* endMin = color->Attribute("endMin");
        const char* endMax = color->Attribute("endMax");
        // Without both end colours, the end repeats the start. Without both middle colours, the
        // middle is the per-channel average of start and end.
        t.m_colourEndMin = endMin && endMax ? ParticleReadColour(endMin) : t.m_colourStartMin;
        t.m_colourEndMax = endMin && endMax ? ParticleReadColour(endMax) : t.m_colourStartMax;
        const char* midMin = color->Attribute("midMin");
        const char* midMax = color->Attribute("midMax");
        t.m_colourMidMin = midMin && midMax ? ParticleReadColour(midMin)
                                            : ParticleMiddleColour(t.m_colourStartMin, t.m_colourEndMin);
        t.m_colourMidMax = midMin && midMax ? ParticleReadColour(midMax)
                                            : ParticleMiddleColour(t.m_colourStartMax, t.m_colourEndMax);
    }
    else
    {
        // Without a color element, every colour stop is fully transparent black.
        const Colour none(0, 0, 0, 0);
        t.m_colourStartMin = t.m_colourStartMax = t.m_colourMidMin = t.m_colourMidMax = none;
        t.m_colourEndMin = t.m_colourEndMax = none;
    }

    if (const TiXmlElement* friction = element->FirstChildElement("friction"))
    {
        const char* start = friction->Attribute("start");
        const char* end = friction->Attribute("end");
        // Friction changes only when both start and end are given.
        if (start && end)
        {
            ParticleReadFloatPair(start, t.m_frictionStart);
            ParticleReadFloatPair(end, t.m_frictionEnd);
        }
    }
    if (const TiXmlElement* ground = element->FirstChildElement("ground"))
    {
        const char* min = ground->Attribute("min");
        const char* max = ground->Attribute("max");
        const char* scale = ground->Attribute("scale");
        // The ground is taken only when min, max and scale are all present.
        if (min && max && scale)
        {
            t.m_groundMin = TextToFloat(min);
            t.m_groundMax = TextToFloat(max);
            ParticleReadFloatPair(scale, t.m_groundScale);
        }
    }

    if (const TiXmlElement* size = element->FirstChildElement("size"))
    {
        t.m_sizeStartMin = static_cast<u8>(TextToInt(size->Attribute("startMin")));
        t.m_sizeStartMax = static_cast<u8>(TextToInt(size->Attribute("startMax")));
        t.m_sizeEndMin = static_cast<u8>(TextToInt(size->Attribute("endMin")));
        t.m_sizeEndMax = static_cast<u8>(TextToInt(size->Attribute("endMax")));
        const char* midMin = size->Attribute("midMin");
        const char* midMax = size->Attribute("midMax");
        const bool middle = midMin && midMax;
        // With start 10 and end 30, the default middle is 20.
        t.m_sizeMidMin = static_cast<u8>(middle ? TextToInt(midMin) : (t.m_sizeStartMin + t.m_sizeEndMin) / 2);
        t.m_sizeMidMax = static_cast<u8>(middle ? TextToInt(midMax) : (t.m_sizeStartMax + t.m_sizeEndMax) / 2);
    }

    ParticleReadRange(element, "cycleX", t.m_cycleXStartMin, t.m_cycleXStartMax, t.m_cycleXEndMin, t.m_cycleXEndMax,
                      &ParticleShort);
    ParticleReadRange(element, "cycleY", t.m_cycleYStartMin, t.m_cycleYStartMax, t.m_cycleYEndMin, t.m_cycleYEndMax,
                      &ParticleShort);
    if (const TiXmlElement* angle = element->FirstChildElement("angle"))
    {
        const char* min = angle->Attribute("min");
        const char* max = angle->Attribute("max");
        if (min && max)
        {
            // Angles are in degrees and are turned into u16 units at launch.
            t.m_angleMin = TextToInt(min);
            t.m_angleMax = TextToInt(max);
        }
    }
    ParticleReadRange(element, "spin", t.m_spinStartMin, t.m_spinStartMax, t.m_spinEndMin, t.m_spinEndMax,
                      &TextToFloat);
    // "SourceBlend" and "DestinationBlend" are read by nothing: every particle is drawn
    // alpha-blended.
    return true;
}

void PSPParticleManager::ReadEmitter(const TiXmlElement* element, const std::vector<u32>& templateHashes,
                                     PSPEmitterTemplate& e, std::vector<size_t>& setTemplates)
{
    // Zeroing starts the set count at 0. m_sets stays null until LoadFile links it.
    std::memset(&e, 0, sizeof e);
    const char* name = element->Attribute("name");
    if (!name)
        name = "";
    // A long name is cut to fit the buffer, but the hash is taken from the full name.
    std::strncpy(e.m_name, name, sizeof e.m_name - 1);
    e.m_name[sizeof e.m_name - 1] = '\0';
    e.m_nameHash = StringHash(name);
    e.m_life = TextToFloat(XmlChildText(element, "life")) / 60.0f;
    // At most 255 sets are read per emitter.
    for (const TiXmlElement* s = element->FirstChildElement("particleSet"); s && e.m_setCount < 255;
         s = s->NextSiblingElement("particleSet"))
    {
        // A file without particle templates has no template 0 to fall back on.
        if (templateHashes.empty())
            continue;
        PSPParticleSet set;
        std::memset(static_cast<void*>(&set), 0, sizeof set);
        const char* setName = s->Attribute("name");
        const u32 hash = StringHash(setName ? setName : "");
        // A set whose name matches no template uses template 0.
        size_t index = 0;
        for (size_t i = 0; i < templateHashes.size(); ++i)
            if (templateHashes[i] == hash)
            {
                index = i;
                break;
            }
        // Only the index is kept, because m_sets and m_templates may still grow and move. LoadFile
        // turns indices into pointers once both are complete.
        setTemplates.push_back(index);
        if (const TiXmlElement* time = s->FirstChildElement("time"))
        {
            // Update compares these with the emitter's m_time as they stand. A stop of 0 means the
            // set never stops.
            set.m_startTime = static_cast<u16>(TextToInt(time->Attribute("start")));
            set.m_stopTime = static_cast<u16>(TextToInt(time->Attribute("stop")));
        }
        set.m_adoptFriction = _Vector2<float>(1.0f, 1.0f);
        set.m_adoptLevelVel = 0.0f;
        if (const TiXmlElement* adopt = s->FirstChildElement("adoptLevelVel"))
        {
            // The percentage multiplies the level motion in AddParticle directly, so 1 adopts all
            // of it and 0 none.
            set.m_adoptLevelVel = TextToFloat(adopt->Attribute("percentage"));
            ParticleReadFloatPair(adopt->Attribute("friction"), set.m_adoptFriction);
        }
        if (const TiXmlElement* number = s->FirstChildElement("particleNumber"))
        {
            // Without particleNumber, both counts stay 0 from the zeroing.
            set.m_initCount = ParticleCount(number->Attribute("init"));
            set.m_perSecond = ParticleCount(number->Attribute("perSec"));
        }
        set.m_velocityMin = set.m_velocityMax = _Vector2<float>(0.0f, 0.0f);
        if (const TiXmlElement* velocity = s->FirstChildElement("velocity"))
        {
            // Velocities are read as whole numbers.
            ParticleReadPair(velocity->Attribute("min"), set.m_velocityMin);
            ParticleReadPair(velocity->Attribute("max"), set.m_velocityMax);
        }
        set.m_offset = _Vector2<float>(0.0f, 0.0f);
        if (const TiXmlElement* offset = s->FirstChildElement("offset"))
            ParticleReadPair(offset->Attribute("val"), set.m_offset);
        m_sets.push_back(set);
        ++e.m_setCount;
    }
}

bool PSPParticleManager::LoadFile(const char* folder, const char* path, char** names)
{
    // A second load starts over: running emitters would point into the old templates.
    if (m_templateCount || m_emitterTemplateCount)
        Destroy();
    // The particle pool is allocated on the first load and again after each Destroy.
    if (!m_particles)
    {
        m_particles = new PSPParticle[PARTICLE_POOL_SIZE];
        ResetParticlePool();
    }
    if (!m_emitterPool)
        m_emitterPool = new MemoryPool<PSPParticleEmitter>(EMITTER_POOL_SIZE, "EP");

    Ombrel::XmlDocument document(path);
    const TiXmlElement* file = nullptr;
    const TiXmlElement* body = nullptr;
    if (path && document.LoadFile())
        file = document.FirstChildElement("particle_file");
    if (file)
        body = file->FirstChildElement("body");
    // A missing file, root or body loads nothing and returns false. On a reload, the old content
    // has already been destroyed by then.
    if (!body)
    {
        std::printf("particles: cannot read %s; particle effects are off\n", path ? path : "(no file)");
        std::fflush(stdout);
        return false;
    }

    std::vector<u32> hashes;
    m_templates.clear();
    for (const TiXmlElement* e = body->FirstChildElement("particleTemplate"); e;
         e = e->NextSiblingElement("particleTemplate"))
    {
        // At most MAX_TEMPLATES templates are read; later ones are skipped.
        if (hashes.size() == MAX_TEMPLATES)
        {
            std::printf("particles: %s has more than %d particle templates; the rest are left out\n", path,
                        static_cast<int>(MAX_TEMPLATES));
            break;
        }
        const char* name = e->Attribute("name");
        hashes.push_back(StringHash(name ? name : ""));
        // Each name is copied whole with strcpy, so every entry of names must hold the longest
        // name plus its terminator.
        if (names)
            std::strcpy(names[hashes.size() - 1], name ? name : "");
        m_templates.push_back(PSPParticleTemplate());
        ReadTemplate(e, folder, m_templates.back());
    }

    m_emitterTemplates.clear();
    m_sets.clear();
    std::vector<size_t> firstSet, setTemplates;
    for (const TiXmlElement* e = body->FirstChildElement("emitter"); e; e = e->NextSiblingElement("emitter"))
    {
        // The index of this emitter's first set within m_sets.
        firstSet.push_back(m_sets.size());
        m_emitterTemplates.push_back(PSPEmitterTemplate());
        ReadEmitter(e, hashes, m_emitterTemplates.back(), setTemplates);
    }
    // Both lists are complete and stay as they are: link the sets to their templates and
    // the emitters to their sets.
    for (size_t i = 0; i < m_sets.size(); ++i)
        m_sets[i].m_particleTemplate = &m_templates[setTemplates[i]];
    // With no sets in the file, emitters get null. An emitter with no sets never reads through its
    // pointer, since its set count is 0.
    for (size_t i = 0; i < m_emitterTemplates.size(); ++i)
        m_emitterTemplates[i].m_sets = m_sets.empty() ? nullptr : m_sets.data() + firstSet[i];
    m_templateCount = static_cast<int>(m_templates.size());
    m_emitterTemplateCount = static_cast<int>(m_emitterTemplates.size());
    // Points into the vector; it stays valid until the next Destroy or LoadFile clears it.
    m_firstEmitterTemplate = m_emitterTemplates.empty() ? nullptr : m_emitterTemplates.data();
    std::printf("particles: %d particle templates and %d emitters from %s\n", m_templateCount,
                m_emitterTemplateCount, path);
    std::fflush(stdout);
    return true;
}

bool PSPParticleManager::EmitterExists(unsigned long nameHash)
{
    // A linear scan over the emitter templates by name hash.
    for (int i = 0; i < m_emitterTemplateCount; ++i)
        if (m_firstEmitterTemplate[i].m_nameHash == static_cast<u32>(nameHash))
            return true;
    return false;
}

PSPEmitterTemplate* PSPParticleManager::GetEmitterTemplate(int index)
{
    // Out-of-range indices, negative ones included, give null.
    if (index < 0 || index >= m_emitterTemplateCount)
        return nullptr;
    return &m_firstEmitterTemplate[index];
}

PSPParticleEmitter* PSPParticleManager::AddEmitter(unsigned long nameHash, PSPParticleEmitter** handle, Actor* actor)
{
    // The slot is given to the new emitter: one it named before must not clear it later.
    if (handle && *handle && EmitterIsValid(*handle) && (*handle)->m_handle == handle)
        (*handle)->m_handle = nullptr;
    // One pool entry is always held back, so a pool of N holds at most N-1 live emitters. A full
    // pool returns null without touching *handle, while an unknown name nulls it.
    if (!m_emitterPool || m_emitterPool->GetUsed() + 1 >= m_emitterPool->GetSize())
        return nullptr;
    PSPEmitterTemplate* found = nullptr;
    // The first template with the hash wins; later ones with the same hash are never found.
    for (int i = 0; i < m_emitterTemplateCount && !found; ++i)
        if (m_firstEmitterTemplate[i].m_nameHash == static_cast<u32>(nameHash))
            found = &m_firstEmitterTemplate[i];
    if (!found)
    {
        if (handle)
            *handle = nullptr;
        return nullptr;
    }
    PSPParticleEmitter* e = m_emitterPool->Pop();
    e->m_screenSpace = 0;
    e->m_runWhilePaused = 0;
    e->m_position = _Vector2<float>(0.0f, 0.0f);
    e->m_template = found;
    e->m_time = 0.0f;
    e->m_drift = _Vector2<float>(0.0f, 0.0f);
    e->m_active = 1;
    e->m_handle = handle;
    // Cos 1 and sin 0 launch velocities unrotated.
    e->m_rotationCos = 1.0f;
    e->m_rotationSin = 0.0f;
    e->m_velocityScale = 1.0f;
    e->m_timeScale = 1.0f;
    e->m_prevTimeScale = 1.0f;
    e->m_lifeScale = 1.0f;
    e->m_sizeScale = 1.0f;
    e->m_actor = actor;
    // m_particleCount is kept: particles of an earlier use of the record may still name it.
    e->m_next = m_emitters;
    // New emitters go at the head, so Update visits the newest first.
    m_emitters = e;
    return e;
}

void PSPParticleManager::Release(PSPParticleEmitter* emitter)
{
    // Walking by link lets the head and middle entries be removed the same way. An emitter not on
    // the list is left alone.
    PSPParticleEmitter** link = &m_emitters;
    while (*link && *link != emitter)
        link = &(*link)->m_next;
    if (!*link)
        return;
    *link = emitter->m_next;
    // The caller's slot is nulled before the record goes back to the pool.
    if (emitter->m_handle)
        *emitter->m_handle = nullptr;
    m_emitterPool->Push(emitter);
}

void PSPParticleManager::ClearEmitter(PSPParticleEmitter* emitter, bool detach)
{
    if (!emitter)
        return;
    // Detaching first turns Local particles into absolute positions while the emitter's position
    // is still readable.
    if (detach)
        emitter->ClearEmitter();
    Release(emitter);
}

void PSPParticleManager::LetGo(PSPParticleEmitter*& slot)
{
    // Only a slot the emitter still names is cleared. The emitter runs on until Update ends it.
    if (slot && EmitterIsValid(slot) && slot->m_handle == &slot)
        slot->m_handle = nullptr;
    slot = nullptr;
}

void PSPParticleEmitter::ClearEmitter()
{
    PSPParticleManager* manager = PSPParticleManager::GetInstance();
    // When no pool is allocated there are no particles, so nothing is done.
    if (!m_template || !manager->GetParticle(0))
        return;
    bool detached = false;
    for (u32 n = 0; n < m_template->m_setCount; ++n)
    {
        PSPParticleTemplate* t = m_template->set(n)->m_particleTemplate;
        if (t->m_system != 1)
            continue;
        // Each template's list holds particles from every emitter that uses the template, so
        // particles are picked out by owner.
        for (u32 i = t->m_firstParticle; i; i = manager->GetParticle(static_cast<int>(i))->m_next)
        {
            PSPParticle* p = manager->GetParticle(static_cast<int>(i));
            if (p->m_owner != this)
                continue;
            // A Local position is relative to the emitter; adding the emitter's position keeps the
            // particle where it was last drawn.
            p->m_pos += m_position;
            p->m_owner = nullptr;
            if (m_particleCount)
                --m_particleCount;
            detached = true;
        }
    }
    if (detached)
        m_actor = nullptr;
}

void PSPParticleManager::ClearEmitters()
{
    // Every live emitter goes back to the pool and its caller's slot is nulled.
    while (m_emitters)
    {
        PSPParticleEmitter* e = m_emitters;
        m_emitters = e->m_next;
        if (e->m_handle)
            *e->m_handle = nullptr;
        m_emitterPool->Push(e);
    }
    if (!m_particles)
        return;
    // Only records that own live particles have a count.
    for (PSPParticleTemplate& t : m_templates)
        for (u32 i = t.m_firstParticle; i; i = m_particles[i].m_next)
            if (m_particles[i].m_owner)
                m_particles[i].m_owner->m_particleCount = 0;
    // After the counts are zeroed, all particles return to the free list.
    ResetParticlePool();
}

bool PSPParticleManager::EmitterIsValid(PSPParticleEmitter* emitter)
{
    for (PSPParticleEmitter* e = m_emitters; e; e = e->m_next)
        if (e == emitter)
            return true;
    return false;
}

void PSPParticleManager::Update(Game&, bool paused)
{
    Level* level = game_work.pLevel;
    // The frame time is scaled by the level's velocity modifier; without a level it is used as is.
    const float dt = game_work.frameTime * (level ? level->VelocityModifier() : 1.0f);
    m_frameTime += dt;
    PSPParticleEmitter** link = &m_emitters;
    while (PSPParticleEmitter* e = *link)
    {
        if (e->m_actor)
        {
            const _Vector2<float> position = e->m_actor->GetPosition();
            // Screen-space emitters, and actors of any type but 1, take the actor's position as
            // is. For type 1 the level's x offset is subtracted.
            if (e->m_screenSpace || e->m_actor->Type() != 1)
                e->m_position = position;
            else
                e->m_position = _Vector2<float>(position.x - (level ? level->GetOffset().x : 0.0f), position.y);
        }
        if (e->m_active && e->m_timeScale != 0.0f && (!paused || e->m_runWhilePaused))
            e->Update(e->m_runWhilePaused && dt == 0.0f ? STEP_WHILE_STOPPED : dt);
        // This is set even for emitters not updated, so the resume check in the emitter's Update
        // compares with the last frame's scale.
        e->m_prevTimeScale = e->m_timeScale;
        PSPEmitterTemplate* t = e->m_template;
        // With life 2 the emitter ends once its time reaches 2. With life 0 it ends after its
        // first update, unless a set launches forever, in which case it runs until released.
        if (e->m_time >= t->m_life && (t->m_life > 0.0f || t->Ends()))
        {
            // An ended emitter is removed only once it owns no particles. Until then it only stops
            // launching, and keeps following its actor for its Local particles.
            if (e->m_particleCount == 0)
            {
                *link = e->m_next;
                if (e->m_handle)
                    *e->m_handle = nullptr;
                m_emitterPool->Push(e);
                continue;
            }
            e->m_active = 0;
        }
        link = &e->m_next;
    }
}

void PSPParticleEmitter::Update(float dt)
{
    // Frozen and resumed: the emitter's time starts again.
    if (m_prevTimeScale == 0.0f && m_timeScale > 0.0f)
        m_time = 0.0f;
    PSPParticleManager* manager = PSPParticleManager::GetInstance();
    for (u32 n = 0; n < m_template->m_setCount; ++n)
    {
        PSPParticleSet* s = m_template->set(n);
        const float start = static_cast<float>(s->m_startTime);
        // A set launches from its start time until its stop time; a stop of 0 never stops.
        if (m_time >= start && (s->m_stopTime == 0 || m_time <= static_cast<float>(s->m_stopTime)))
        {
            const float rate = static_cast<float>(s->m_perSecond);
            // Launches are counted from floor differences of absolute time, so fractions carry
            // over. Rate 10 at time 0.5 with step 0.25 gives int(7.5) - int(5.0) = 2.
            const s64 launches = static_cast<s64>(rate * (m_time + m_timeScale * dt - start)) -
                                 static_cast<s64>(rate * (m_time - start));
            for (s64 i = 0; i < launches; ++i)
                AddParticle(s, manager);
        }
        // The initial burst fires only on an update whose m_time equals the start exactly, as on
        // the first update when the start is 0.
        if (m_time == start)
            for (int i = 0; i < s->m_initCount; ++i)
                AddParticle(s, manager);
    }
    m_time += m_timeScale * dt;
    // Drift is added once per update, not scaled by dt.
    m_position += m_drift;
}

u16 PSPParticleManager::TakeParticle(PSPParticleTemplate* particleTemplate)
{
    // Takes the head of the free list. 0 means the pool is exhausted, and the caller drops the
    // particle.
    const u16 i = m_freeParticle;
    if (i == 0)
        return 0;
    m_freeParticle = static_cast<u16>(m_particles[i].m_next);
    // The particle is pushed onto the head of its template's list.
    m_particles[i].m_next = particleTemplate->m_firstParticle;
    particleTemplate->m_firstParticle = i;
    return i;
}

void PSPParticleEmitter::AddParticle(PSPParticleSet* set, PSPParticleManager* manager)
{
    PSPParticleTemplate* t = set->m_particleTemplate;
    const u16 index = manager->TakeParticle(t);
    if (index == 0)
        return;
    Math::Random& random = Math::g_random;
    PSPParticle& p = *manager->GetParticle(index);
    // lifeLeft counts down in Draw. With life 2 and a life scale of 0.5, the death time is 1, so
    // the particle is freed after 1 s.
    p.m_lifeLeft = t->m_life;
    // Expires after that share of its life; colour and size still run over the whole life.
    p.m_deathTime = t->m_life - m_lifeScale * t->m_life;
    // Local particles start at (0, 0), relative to their emitter.
    p.m_pos = t->m_system == 1 ? _Vector2<float>(0.0f, 0.0f) : m_position;
    p.m_owner = this;
    ++m_particleCount;

    float r = random.RandF(1.0f);
    // One random value serves both axes, so gravity lies on the line from the minimum to the
    // maximum.
    p.m_gravity = t->m_gravityMin + (t->m_gravityMax - t->m_gravityMin) * r;

    const float r1 = random.RandF(1.0f);
    const float r2 = random.RandF(1.0f);
    // Two independent values pick a point anywhere in the velocity box.
    _Vector2<float> v(set->m_velocityMin.x + (set->m_velocityMax.x - set->m_velocityMin.x) * r1,
                      set->m_velocityMin.y + (set->m_velocityMax.y - set->m_velocityMin.y) * r2);
    v *= m_velocityScale;
    // The velocity is rotated by the emitter's stored cosine and sine.
    v = _Vector2<float>(m_rotationCos * v.x + m_rotationSin * v.y, -m_rotationSin * v.x + m_rotationCos * v.y);
    p.m_vel = v / 2.0f;

    p.m_screenSpace = m_screenSpace;
    r = random.RandF(1.0f);
    // Landing height is picked between min and max. A height of 0 never lands in Draw.
    p.m_ground = t->m_groundMin + (t->m_groundMax - t->m_groundMin) * r;
    p.m_onGround = 0;

    // The level's own motion: its scroll speed, and the player's (or the ridden vehicle's)
    // vertical speed.
    Level* level = game_work.pLevel;
    float vertical = 0.0f;
    if (Player* player = game_work.pPlayer)
        vertical = (player->GetVehicle() ? player->GetVehicle()->GetVelocity().y : player->GetVel().y) * 60.0f;
    const float modifier = level ? level->VelocityModifier() : 1.0f;
    const float horizontal =
        ((level ? level->LevelSpeedModifiers() : 0.0f) + Settings::CURRENT_LEVEL_VELOCITY) * modifier;
    // The level's motion times the set's adopt factor: 0 ignores it and 1 takes it whole.
    p.m_levelMotion = _Vector2<float>(horizontal, vertical) * set->m_adoptLevelVel;
    p.m_friction = set->m_adoptFriction;

    r = random.RandF(1.0f);
    p.m_angle = ParticleToU16(
        ParticleFloatLerp(static_cast<float>(t->m_angleMin), static_cast<float>(t->m_angleMax), r) *
        ANGLE_UNITS_PER_DEGREE);

    switch (t->m_shape)
    {
    case PSPParticleTemplate::SHAPE_VORTEX:
    case PSPParticleTemplate::SHAPE_VORTEX_DIRECTIONAL:
        // Vortex shapes start back along the velocity by the whole life. Without gravity or
        // friction, the particle reaches the emitter as its life ends.
        p.m_pos -= p.m_vel * t->m_life;
        break;
    case PSPParticleTemplate::SHAPE_RADIUS:
    {
        const float a = random.RandF(1.0f) * 360.0f;
        const float d = random.RandF(1.0f) * t->m_radius;
        const u16 angle = ParticleToU16(a * ANGLE_UNITS_PER_DEGREE);
        // A random point in the disc of m_radius, with sin for x and cos for y.
        p.m_pos += _Vector2<float>(Math::SinIdx(angle), Math::CosIdx(angle)) * d;
        break;
    }
    case PSPParticleTemplate::SHAPE_RECTANGLE:
        // A random point in an area centred on the start.
        p.m_pos.x += random.RandF(1.0f) * t->m_areaSize.x - t->m_areaSize.x / 2.0f;
        p.m_pos.y += random.RandF(1.0f) * t->m_areaSize.y - t->m_areaSize.y / 2.0f;
        break;
    default:
        break;
    }
    // The set's offset is added after the shape's placement.
    p.m_pos += set->m_offset;

    // std::rand, apart from g_random, gives a 12-bit fraction for each of the three sizes
    // independently.
    const int start = ParticleFixedLerp(t->m_sizeStartMin, t->m_sizeStartMax, std::rand() & 4095);
    const int middle = ParticleFixedLerp(t->m_sizeMidMin, t->m_sizeMidMax, std::rand() & 4095);
    const int end = ParticleFixedLerp(t->m_sizeEndMin, t->m_sizeEndMax, std::rand() & 4095);
    p.m_size = ParticleToU16(static_cast<float>(start) * m_sizeScale);
    // Draw adds step 1 over the first half of life and step 2 over the second. Sizes 8, 16 and 4
    // give steps of 8 and -12.
    p.m_sizeStep1 = ParticleToS16(static_cast<float>(middle - start) * m_sizeScale);
    p.m_sizeStep2 = ParticleToS16(static_cast<float>(end - middle) * m_sizeScale);

    // Channel by channel in memory order: blue, green, red, alpha.
    for (int c = 0; c < 4; ++c)
    {
        const int startMax = ParticleChannel(t->m_colourStartMax, c);
        const int startMin = ParticleChannel(t->m_colourStartMin, c);
        const int midMax = ParticleChannel(t->m_colourMidMax, c);
        const int midMin = ParticleChannel(t->m_colourMidMin, c);
        const int endMax = ParticleChannel(t->m_colourEndMax, c);
        const int endMin = ParticleChannel(t->m_colourEndMin, c);
        // Each stop is lerped from its maximum toward its minimum by its own random value.
        const float s = startMax + (startMin - startMax) * random.RandF(1.0f);
        const float m = midMax + (midMin - midMax) * random.RandF(1.0f);
        const float e = endMax + (endMin - endMax) * random.RandF(1.0f);
        p.m_colour[c] = static_cast<u8>(static_cast<s32>(s));
        // Steps are taken between truncated values, so each stop lands on a whole number.
        p.m_colourStep1[c] = static_cast<s16>(static_cast<s32>(m) - p.m_colour[c]);
        p.m_colourStep2[c] = static_cast<s16>(static_cast<s32>(e) - static_cast<s32>(m));
    }

    if (t->m_shape == PSPParticleTemplate::SHAPE_DIRECTION ||
        t->m_shape == PSPParticleTemplate::SHAPE_VORTEX_DIRECTIONAL)
        p.m_angle = static_cast<u16>(p.m_angle + Math::Atan2Idx(p.m_vel.x, p.m_vel.y));

    r = random.RandF(1.0f);
    // One value serves start and end, so a fast-starting spin also ends fast.
    p.m_spinStart = ParticleFloatLerp(t->m_spinStartMin, t->m_spinStartMax, r);
    p.m_spinEnd = ParticleFloatLerp(t->m_spinEndMin, t->m_spinEndMax, r);

    r = random.RandF(1.0f);
    p.m_cycleXStart = ParticleFloatLerp(t->m_cycleXStartMin, t->m_cycleXStartMax, r);
    p.m_cycleXEnd = ParticleFloatLerp(t->m_cycleXEndMin, t->m_cycleXEndMax, r);
    // Draw treats a phase of 0 as no cycling, so a random phase is given only when there is a
    // rate.
    p.m_cycleXPhase = p.m_cycleXStart == 0.0f && p.m_cycleXEnd == 0.0f ? 0 : static_cast<u16>(random.Rand32(0));
    r = random.RandF(1.0f);
    p.m_cycleYStart = ParticleFloatLerp(t->m_cycleYStartMin, t->m_cycleYStartMax, r);
    p.m_cycleYEnd = ParticleFloatLerp(t->m_cycleYEndMin, t->m_cycleYEndMax, r);
    p.m_cycleYPhase = p.m_cycleYStart == 0.0f && p.m_cycleYEnd == 0.0f ? 0 : static_cast<u16>(random.Rand32(0));
}

void PSPParticleManager::FreeParticle(PSPParticleTemplate& t, u16 index, u16 previous)
{
    PSPParticle& p = m_particles[index];
    // The owner's count is decremented but never below 0.
    if (p.m_owner && p.m_owner->m_particleCount)
        --p.m_owner->m_particleCount;
    // A previous index of 0 means the particle is the head of the list.
    if (previous)
        m_particles[previous].m_next = p.m_next;
    else
        t.m_firstParticle = static_cast<u16>(p.m_next);
    // The freed particle goes onto the head of the free list.
    p.m_next = m_freeParticle;
    m_freeParticle = index;
}

void PSPParticleManager::Draw(bool paused)
{
    if (!m_particles)
        return;
    MatrixManager& matrices = MatrixManager::GetInstance();
    // The world matrix is reset once, so particle positions are used as given.
    matrices.Reset(MatrixManager::MATRIXSTACK_WORLD);
    matrices.UploadCurrentMatrices(true);
    const _Vector2<float> levelOffsets = ParticleLevelOffsets();
    int vertex = 0;
    for (PSPParticleTemplate& t : m_templates)
    {
        const int first = vertex;
        u16 previous = 0;
        u16 index = t.m_firstParticle;
        while (index)
        {
            PSPParticle& p = m_particles[index];
            const u16 next = static_cast<u16>(p.m_next);
            const _Vector2<float> position = p.m_pos;
            const float lifeLeft = p.m_lifeLeft;
            // Expired particles are freed here. previous stays put, so the list stays linked.
            if (lifeLeft <= p.m_deathTime)
            {
                FreeParticle(t, index, previous);
                index = next;
                continue;
            }

            // Age runs from 0 at launch to 1 at the end of the full life: life 2 with 0.5 left
            // gives 0.75.
            const float age = (t.m_life - lifeLeft) / t.m_life;
            float channel[4];
            float size;
            if (age < 0.5f)
            {
                const float u = 2.0f * age;
                for (int c = 0; c < 4; ++c)
                    channel[c] = p.m_colour[c] + p.m_colourStep1[c] * u;
                size = p.m_size + p.m_sizeStep1 * u;
            }
            else
            {
                // Age 0.75 gives u 0.5: the start plus step 1 plus half of step 2.
                const float u = 2.0f * (age - 0.5f);
                for (int c = 0; c < 4; ++c)
                    channel[c] = p.m_colour[c] + p.m_colourStep1[c] + p.m_colourStep2[c] * u;
                size = p.m_size + p.m_sizeStep1 + p.m_sizeStep2 * u;
            }
            float w = t.m_aspect * size;
            float h = size;

            PSPParticleEmitter* owner = p.m_owner;
            const bool runs = owner && owner->m_runWhilePaused;
            const bool moving = !paused || runs;
            // The step is m_frameTime, which Update adds each scaled dt to. A run-while-paused
            // particle gets 1/60 s when it is zero.
            const float step = runs && m_frameTime == 0.0f ? STEP_WHILE_STOPPED : m_frameTime;
            if (moving)
            {
                const float spin = ParticleFloatLerp(p.m_spinStart, p.m_spinEnd, age);
                // Spin is in turns per second: 0.5 at step 1/60 is 3 degrees, or 546 units, per
                // frame. Landed particles no longer spin.
                if (spin != 0.0f && !p.m_onGround)
                    p.m_angle = static_cast<u16>(p.m_angle +
                                                 static_cast<s32>(spin * 360.0f * step * ANGLE_UNITS_PER_DEGREE));
                const float rateX = ParticleFloatLerp(p.m_cycleXStart, p.m_cycleXEnd, age);
                if (rateX != 0.0f)
                {
                    const s32 turn = static_cast<s32>(rateX * ANGLE_UNITS_PER_DEGREE * 360.0f * step);
                    // Only positive turns are applied, so a negative rate leaves the phase
                    // unchanged.
                    p.m_cycleXPhase = static_cast<u16>(p.m_cycleXPhase + (turn > 0 ? turn : 0));
                }
                const float rateY = ParticleFloatLerp(p.m_cycleYStart, p.m_cycleYEnd, age);
                if (rateY != 0.0f)
                {
                    const s32 turn = static_cast<s32>(rateY * ANGLE_UNITS_PER_DEGREE * 360.0f * step);
                    p.m_cycleYPhase = static_cast<u16>(p.m_cycleYPhase + (turn > 0 ? turn : 0));
                }
            }

            const float theta = p.m_angle / ANGLE_UNITS_PER_DEGREE;
            // A nonzero phase scales the width by its cosine, so the width swings between w and
            // -w.
            if (p.m_cycleXPhase)
                w *= Math::CosIdx(p.m_cycleXPhase);
            if (p.m_cycleYPhase)
                h *= Math::CosIdx(p.m_cycleYPhase);
            u8 bytes[4];
            for (int c = 0; c < 4; ++c)
                bytes[c] = static_cast<u8>(static_cast<s32>(channel[c]));
            // The channels go back from memory order into Colour's red, green, blue, alpha
            // argument order.
            const Colour colour(bytes[2], bytes[1], bytes[0], bytes[3]);

            _Vector2<float> centre = position;
            // Local particles are drawn relative to their owner. Ownerless ones were made absolute
            // by ClearEmitter.
            if (t.m_system == 1 && owner)
                centre += owner->m_position;
            // A particle without an owner keeps the space it was launched in, so a detached
            // particle of a level-space emitter stays where it was.
            if (owner ? !owner->m_screenSpace : !p.m_screenSpace)
                centre += levelOffsets;
            // The ground scale applies only to landed particles that still have an owner.
            const _Vector2<float> scale = p.m_onGround && owner ? t.m_groundScale : _Vector2<float>(1.0f, 1.0f);

            // Once the vertex array is full, further particles are not drawn but still age and
            // move below.
            if (vertex <= LAST_QUAD_START)
            {
                // a is w along theta + 90 degrees and b is h along theta, so the quad spans 2w by
                // 2h around the centre.
                const _Vector2<float> a(std::sin((theta + 90.0f) * DEGREES_TO_RADIANS) * w,
                                        std::cos((theta + 90.0f) * DEGREES_TO_RADIANS) * w);
                const _Vector2<float> b(std::sin(theta * DEGREES_TO_RADIANS) * h,
                                        std::cos(theta * DEGREES_TO_RADIANS) * h);
                const u32 packed = colour.PlatformColour();
                Ombrel::QUADCUSTOMVERTEX* q = &m_vertices[vertex];
                const _Vector2<float> corners[4] = {centre + (a + b) * scale, centre + (b - a) * scale,
                                                    centre + (a - b) * scale, centre + (-a - b) * scale};
                const float uv[4][2] = {{1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
                // Triangles (1, 2, 3) and (3, 2, 6) of the quad.
                const int order[6] = {0, 1, 2, 2, 1, 3};
                for (int k = 0; k < 6; ++k)
                {
                    const int c = order[k];
                    q[k] = {corners[c].x, corners[c].y, 0.0f, 0.0f, 0.0f, 0.0f, packed, uv[c][0], uv[c][1]};
                }
                vertex += 6;
            }

            if (moving)
            {
                // The particle moves after its quad is written, so this frame draws its earlier
                // position.
                p.m_lifeLeft = lifeLeft - step;
                if (p.m_onGround)
                {
                    // A landed particle's velocity decays and only its x moves; y stays at the
                    // ground.
                    p.m_vel *= GetFrictionValue(LANDED_FRICTION, step);
                    p.m_pos.x = position.x + p.m_vel.x * step;
                }
                else
                {
                    const _Vector2<float> f(ParticleFloatLerp(t.m_frictionStart.x, t.m_frictionEnd.x, age),
                                            ParticleFloatLerp(t.m_frictionStart.y, t.m_frictionEnd.y, age));
                    // A step of 0.04 is taken as two 0.02 substeps.
                    const bool halves = step > LONGEST_FLIGHT_STEP;
                    const float s = halves ? step / 2.0f : step;
                    for (int k = 0; k < (halves ? 2 : 1); ++k)
                    {
                        p.m_vel = (p.m_vel + p.m_gravity * s) * f;
                        p.m_pos = p.m_pos + p.m_vel * s + p.m_levelMotion * s;
                    }
                    // Level motion decays by the set's friction once per frame, over s.
                    if (p.m_friction.x != 1.0f || p.m_friction.y != 1.0f)
                        p.m_levelMotion = p.m_levelMotion * _Vector2<float>(GetFrictionValue(p.m_friction.x, s),
                                                                            GetFrictionValue(p.m_friction.y, s));
                    // A ground of 0 never lands. Landing clamps y to the ground and stops both
                    // cycles for good.
                    if (p.m_ground != 0.0f && p.m_pos.y <= p.m_ground)
                    {
                        p.m_pos.y = p.m_ground;
                        p.m_onGround = 1;
                        p.m_cycleXPhase = 0;
                        p.m_cycleYPhase = 0;
                        p.m_cycleXStart = p.m_cycleXEnd = 0.0f;
                        p.m_cycleYStart = p.m_cycleYEnd = 0.0f;
                    }
                }
            }
            previous = index;
            index = next;
        }
        // One batch per template, on its layer and with its texture, always alpha-blended.
        if (vertex > first && game_work.pBatch)
            game_work.pBatch->AddVerts(t.m_layer, t.m_texture, &m_vertices[first], vertex - first, false,
                                       _Vector2<float>(0.0f, 0.0f), 1.0f, 0.0f,
                                       Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA);
    }
}

int PSPParticleManager::GetDrawCount(int layer)
{
    if (!m_particles)
        return 0;
    int count = 0;
    for (PSPParticleTemplate& t : m_templates)
    {
        // Only templates on the layer are walked. Expired particles are freed on the way, and the
        // survivors are counted.
        if (t.m_layer != layer)
            continue;
        u16 previous = 0;
        u16 index = t.m_firstParticle;
        while (index)
        {
            const u16 next = static_cast<u16>(m_particles[index].m_next);
            if (m_particles[index].m_lifeLeft <= m_particles[index].m_deathTime)
                FreeParticle(t, index, previous);
            else
            {
                ++count;
                previous = index;
            }
            index = next;
        }
    }
    return count;
}

void PSPParticleManager::Destroy()
{
    // Textures are released first.
    for (PSPParticleTemplate& t : m_templates)
        t.m_texture.Clear();
    // ClearEmitters walks m_templates and m_particles, so it must run before both are cleared and
    // deleted.
    if (m_emitterPool)
        ClearEmitters();
    m_templates.clear();
    m_emitterTemplates.clear();
    m_sets.clear();
    m_templateCount = 0;
    m_emitterTemplateCount = 0;
    m_firstEmitterTemplate = nullptr;
    delete[] m_particles;
    m_particles = nullptr;
    m_freeParticle = 0;
    delete m_emitterPool;
    m_emitterPool = nullptr;
    m_frameTime = 0.0f;
}
