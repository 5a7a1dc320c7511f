// The particle system: reading the particle file (values, defaults, middles, counts and the
// readings given to malformed files), starting, running, ending and releasing emitters,
// launching, ageing, moving and drawing particles, and the pools' limits. GL calls go to
// the recorder (this folder's only inclusion of it).

#include "tests/Support/GLRecorder.inl"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
// LoadFile reads every fixture file from this path; its printed messages name it and begin with
// the "particles" label passed beside it.
const char* const PARTICLE_TEST_FILE = "particles/test.xml";

// A particle template on the 32 x 16 test image: red, one second, size 4, layer 5.
std::string ParticleTemplate(const std::string& name, const std::string& extra = "", const std::string& colour = "",
                             const std::string& size = "", const std::string& gravity = "0 0")
{
    // Life is given in sixtieths of a second, so 60 is stored as 1.0 s; useDepth becomes the layer
    // that drawing queues on. The 'dot' texture is 32 x 16, which gives an aspect of 2. Any extra
    // elements go after the size, and the blend elements always come last.
    return "<particleTemplate name='" + name + "' useDepth='5'><texture name='dot'/><life>60</life>" +
           "<gravity>" + gravity + "</gravity>" +
           (colour.empty() ? "<color startMin='31 0 0 31' startMax='31 0 0 31'/>" : colour) +
           (size.empty() ? "<size startMin='4' startMax='4' endMin='4' endMax='4'/>" : size) + extra +
           "<SourceBlend>SourceAlpha</SourceBlend><DestinationBlend>One</DestinationBlend></particleTemplate>";
}

std::string ParticleSet(const std::string& templateName, int start, int stop, int init, int perSec,
                        const std::string& extra = "")
{
    // A zero velocity is added only when the extra text has no velocity element of its own, so a
    // set never carries two. The start and stop times, the burst count (init) and the stream rate
    // (perSec) are written exactly as given.
    return "<particleSet name='" + templateName + "'><time start='" + std::to_string(start) + "' stop='" +
           std::to_string(stop) + "'/><particleNumber init='" + std::to_string(init) + "' perSec='" +
           std::to_string(perSec) + "'/>" + (extra.find("<velocity") == std::string::npos
                                                  ? "<velocity min='0 0' max='0 0'/>"
                                                  : "") +
           extra + "</particleSet>";
}

std::string ParticleEmitter(const std::string& name, const std::string& life, const std::string& sets)
{
    // Emitter life is in sixtieths too: "30" is read as 0.5 s, and "0" gives no life limit.
    return "<emitter name='" + name + "'><life>" + life + "</life>" + sets + "</emitter>";
}

// Every test shares the singleton manager and the global game_work, so SetUp and TearDown reset
// both.
class ParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSupportActors();
        // Templates that name the texture 'dot' draw with this registration; the quad test
        // compares the drawn texture with m_dot.
        m_dot = SpriteTest::RegisterTexture("particles/dot.tex", 32, 16);
        // On fast hardware the counts are kept as written. Slow hardware reduces them at load time
        // (see the counts table).
        game_work.fastHardware = 1;
        game_work.paused = 0;
        // The manager takes its step from game_work.frameTime. Tests set it before each update.
        game_work.frameTime = 1.0f / 60.0f;
        // Each test gets a fresh level, with velocity modifier, offset and velocity at their
        // defaults; TearDown deletes it.
        game_work.pLevel = new Level();
        game_work.pPlayer = nullptr;
        // With a level velocity of 0, adoptLevelVel adds nothing unless a test raises this value.
        Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
        // The singleton keeps its templates, emitters and particles between tests, so they are
        // destroyed before each test starts.
        m.Destroy();
    }

    void TearDown() override
    {
        // The manager is destroyed before the level it may refer to is deleted.
        m.Destroy();
        delete game_work.pLevel;
        game_work.pLevel = nullptr;
    }

    bool Load(const std::string& body, char** names = nullptr)
    {
        // The XML declaration, the particle_file root and the body element are added around the
        // body. The failure cases show that a load fails without any one of them.
        SpriteTest::WriteAsset(PARTICLE_TEST_FILE, "<?xml version='1.0'?>\n<particle_file><body>" + body +
                                                       "</body></particle_file>\n");
        // names, when given, is an array of caller buffers that receives the template names. The
        // bounded-file test passes 1030 of them.
        return m.LoadFile("particles", PARTICLE_TEST_FILE, names);
    }

    PSPParticleEmitter* Start(const char* name, PSPParticleEmitter** handle = nullptr)
    {
        // The handle is a holder's slot. The manager may write it on start and clear it when the
        // emitter is released.
        return m.AddEmitter(StringHash(name), handle, nullptr);
    }

    // One frame: the manager update, the drawing onto a fresh draw queue, the frame's end.
    void Frame(float dt, bool paused = false)
    {
        game_work.frameTime = dt;
        // The manager's update runs the emitters: their time advances and they launch particles.
        m.Update(*Game::GetInstance(), paused);
        // Begin empties the draw queue, so QueuedVertices and FirstArray see only what this frame
        // draws.
        game_work.pBatch->Begin();
        // Particles are moved and aged while they are drawn. A particle launched by an update
        // alone still has its full life, as the launch test shows.
        m.Draw(paused);
        m.End();
    }

    // The update runs without the drawing, so newly launched particles keep their starting state
    // for inspection.
    void UpdateOnly(float dt)
    {
        game_work.frameTime = dt;
        m.Update(*Game::GetInstance(), false);
        m.End();
    }

    // The live particles of template index t, newest first.
    std::vector<PSPParticle*> Live(int t)
    {
        std::vector<PSPParticle*> live;
        // The list links pool indices, and index 0 ends it. The pool's usable particles therefore
        // start at index 1, as the free-list count of 1023 from index 1 shows.
        for (u32 i = m.GetParticleTemplate(t)->m_firstParticle; i; i = m.GetParticle(static_cast<int>(i))->m_next)
            live.push_back(m.GetParticle(static_cast<int>(i)));
        return live;
    }

    // Vertices queued on a layer this frame.
    int QueuedVertices(int layer)
    {
        int n = 0;
        // Each quad is queued as six vertices, so this sum is six times the number of quads on the
        // layer.
        const List<VertexBatchEntry*>& arrays = game_work.pBatch->VertexArrays(layer);
        for (List<VertexBatchEntry*>::Iterator it = arrays.Begin(); it != arrays.End(); ++it)
            n += (*it)->count;
        return n;
    }

    const VertexBatchEntry* FirstArray(int layer)
    {
        const List<VertexBatchEntry*>& arrays = game_work.pBatch->VertexArrays(layer);
        // Null when nothing was queued on the layer this frame. The colour test relies on this to
        // tell an expired particle from a drawn one.
        return arrays.Size() ? *arrays.Begin() : nullptr;
    }

    PSPParticleManager& m = *PSPParticleManager::GetInstance();
    SpriteTest::GameParts m_parts;
    Ombrel::Texture2DPtr m_dot;
};

Colour ColourOfVertex(const Ombrel::QUADCUSTOMVERTEX& v)
{
    // The vertex colour is kept packed as platColour. It is turned back into a Colour so it can be
    // compared channel by channel.
    return Colour(static_cast<platColour>(v.color));
}
} // namespace

TEST_F(ParticleTest, TemplatesReadTheirValuesMiddlesAndDefaults)
{
    // Four templates: red with start, end and size ranges; second and third, each of which tries
    // many optional elements; and an empty element that is still counted.
    ASSERT_TRUE(Load(
        ParticleTemplate("red", "", "<color startMin='31 0 0 31' startMax='0 31 0 16'/>",
                         "<size startMin='4' startMax='8' endMin='0' endMax='1'/>") +
        "<particleTemplate name='second' useDepth='-3'><texture name='dot'/><life>30</life><type>Radius</type>"
        "<system>Local</system><gravity>5 -7</gravity><gravity_max>9</gravity_max>"
        "<color startMin='1 2 3 4' startMax='5 6 7 8' endMin='31 31 31 31'/>"
        "<friction start='0.5 0.5'/><ground min='-100' max='-90'/>"
        "<size startMin='1' startMax='300' midMin='9' midMax='10' endMin='3' endMax='4'/>"
        "<cycleX startMin='2' startMax='3'/><cycleY startMin='4'/><angle min='45'/>"
        "<spin startMin='0.5' startMax='1.5' endMin='-1' endMax='-2'/></particleTemplate>"
        "<particleTemplate name='third'><texture name='missing'/><life>6</life><type>Bogus</type>"
        "<system>Global</system><areaSize>7</areaSize><radius>12</radius><gravity>3 -4</gravity>"
        "<color startMin='0 0 0 0' startMax='0 0 0 0' endMin='31 0 0 0' endMax='0 31 0 0' midMin='2 2 2 2' "
        "midMax='4 4 4 4'/><friction start='0.5 0.25' end='0.75'/><ground min='-10' max='-20' scale='2 0.5'/>"
        "<size startMin='1' startMax='1' endMin='1' endMax='1'/><angle min='10' max='20'/>"
        "<cycleY startMin='1' startMax='2' endMin='3' endMax='4'/></particleTemplate>"
        "<particleTemplate/>"));
    ASSERT_EQ(m.GetTemplateCount(), 4);

    const PSPParticleTemplate& red = *m.GetParticleTemplate(0);
    // Colour channels are written 0 to 31 and scaled to 0 to 255, so 31 gives 255. The 16 in
    // startMax's alpha gives 131, matching 16 x 255 / 31 = 131.6 truncated.
    EXPECT_EQ(red.m_colourStartMin, Colour(255, 0, 0, 255)) << "31 0 0 31 stores red 255 and alpha 255";
    EXPECT_EQ(red.m_colourStartMax, Colour(0, 255, 0, 131));
    // With no end colours, the end equals the start. The middle then halves start plus end, which
    // gives the start again.
    EXPECT_EQ(red.m_colourEndMin, red.m_colourStartMin) << "without end colours the start colours are copied";
    EXPECT_EQ(red.m_colourMidMax, red.m_colourStartMax);
    // Middle sizes halve the start and end bounds, truncated: (4 + 0) / 2 = 2 and (8 + 1) / 2 = 4.
    EXPECT_EQ(red.m_sizeMidMin, 2);
    EXPECT_EQ(red.m_sizeMidMax, 4);
    EXPECT_EQ(red.m_shape, 0);
    EXPECT_EQ(red.m_system, 0);
    EXPECT_FLOAT_EQ(red.m_life, 1.0f);
    // The aspect is the texture's width over its height: 32 / 16 = 2.
    EXPECT_FLOAT_EQ(red.m_aspect, 2.0f);
    EXPECT_EQ(red.m_layer, 5);
    EXPECT_EQ(red.m_frictionStart, _Vector2<float>(1.0f, 1.0f));
    // 0 is the empty list end, so a freshly loaded template owns no particles.
    EXPECT_EQ(red.m_firstParticle, 0);

    const PSPParticleTemplate& second = *m.GetParticleTemplate(1);
    EXPECT_EQ(second.m_layer, -3);
    EXPECT_FLOAT_EQ(second.m_life, 0.5f);
    EXPECT_EQ(second.m_shape, PSPParticleTemplate::SHAPE_RADIUS);
    EXPECT_EQ(second.m_system, 1);
    EXPECT_EQ(second.m_gravityMin, _Vector2<float>(5.0f, -7.0f));
    EXPECT_EQ(second.m_gravityMax, _Vector2<float>(9.0f, -7.0f)) << "a missing second number keeps the first's";
    EXPECT_EQ(second.m_colourEndMin, second.m_colourStartMin) << "endMin without endMax is ignored";
    // endMin without endMax is dropped, so the end equals the start. Each middle channel is then
    // just the scaled start: 5 x 255 / 31 = 41.1 gives 41, and 8 gives 65.
    EXPECT_EQ(second.m_colourMidMax, Colour(41, 49, 57, 65)) << "middles halve start and end, truncated";
    EXPECT_EQ(second.m_frictionStart, _Vector2<float>(1.0f, 1.0f)) << "friction needs both start and end";
    EXPECT_EQ(second.m_groundMin, 0.0f) << "ground needs min, max and scale";
    EXPECT_EQ(second.m_groundScale, _Vector2<float>(1.0f, 1.0f));
    // Sizes are stored in a byte, so 300 - 256 = 44.
    EXPECT_EQ(second.m_sizeStartMax, 44) << "300 wraps to 44";
    // Explicit mid sizes replace the halved values.
    EXPECT_EQ(second.m_sizeMidMin, 9);
    EXPECT_EQ(second.m_sizeMidMax, 10);
    EXPECT_EQ(second.m_cycleXStartMin, 2);
    EXPECT_EQ(second.m_cycleXEndMax, 3) << "cycle ends copy the starts";
    // cycleY gave only startMin, so the whole cycle is dropped and left at 0.
    EXPECT_EQ(second.m_cycleYStartMin, 0) << "a cycle needs both starts";
    EXPECT_EQ(second.m_angleMin, 0) << "an angle needs min and max";
    EXPECT_FLOAT_EQ(second.m_spinStartMax, 1.5f);
    EXPECT_FLOAT_EQ(second.m_spinEndMax, -2.0f);

    const PSPParticleTemplate& third = *m.GetParticleTemplate(2);
    EXPECT_FALSE(third.m_texture);
    EXPECT_FLOAT_EQ(third.m_aspect, 1.0f) << "a texture that fails gives a square, not W / 0";
    EXPECT_EQ(third.m_shape, 0);
    EXPECT_EQ(third.m_system, 0);
    // areaSize with a single number leaves y at 0, unlike gravity_max, which repeats its first
    // number.
    EXPECT_EQ(third.m_areaSize, _Vector2<float>(7.0f, 0.0f));
    EXPECT_FLOAT_EQ(third.m_radius, 12.0f);
    EXPECT_EQ(third.m_colourEndMin, Colour(255, 0, 0, 0));
    // A mid colour of 2 scales to 2 x 255 / 31 = 16.4, truncated to 16.
    EXPECT_EQ(third.m_colourMidMin, Colour(16, 16, 16, 16));
    EXPECT_EQ(third.m_frictionStart, _Vector2<float>(0.5f, 0.25f));
    // The end friction keeps y at 1 when only one number is given; friction is read only because
    // both start and end are present here.
    EXPECT_EQ(third.m_frictionEnd, _Vector2<float>(0.75f, 1.0f)) << "a missing second number keeps 1";
    // Ground min may exceed max; both are kept as read once min, max and scale are all present.
    EXPECT_FLOAT_EQ(third.m_groundMin, -10.0f);
    EXPECT_FLOAT_EQ(third.m_groundMax, -20.0f);
    EXPECT_EQ(third.m_groundScale, _Vector2<float>(2.0f, 0.5f));
    EXPECT_EQ(third.m_angleMax, 20);
    EXPECT_EQ(third.m_cycleYEndMax, 4);

    // Every required element missing: an inert template.
    const PSPParticleTemplate& empty = *m.GetParticleTemplate(3);
    // The empty template has no life, no colour and no size, so its particles would have nothing
    // to show.
    EXPECT_EQ(empty.m_life, 0.0f);
    EXPECT_EQ(empty.m_aspect, 1.0f);
    EXPECT_EQ(empty.m_colourStartMin.a, 0);
    EXPECT_EQ(empty.m_sizeStartMax, 0);
}

TEST_F(ParticleTest, EmittersReadTheirSetsAndCountsFollowTheHardware)
{
    // Burst has two sets, the second naming a template that does not exist; Endless streams 4 a
    // second with no stop.
    const std::string body = ParticleTemplate("dot") + ParticleTemplate("other") +
                             ParticleEmitter("Burst", "30",
                                             ParticleSet("other", 2, 5, 3, 30,
                                                         "<velocity min='-1 2' max='3 4'/>"
                                                         "<adoptLevelVel percentage='0.5' friction='0.9 0.8'/>"
                                                         "<offset val='3 4'/>") +
                                                 ParticleSet("nobody", 0, 0, 0, 0)) +
                             ParticleEmitter("Endless", "0", ParticleSet("dot", 0, 0, 0, 4));
    ASSERT_TRUE(Load(body));
    EXPECT_FALSE(m.EmitterExists(StringHash("dot"))) << "only emitter names count";
    // A lower-case name finds the emitter written as "Burst". Template names never match, as the
    // check just before shows.
    EXPECT_TRUE(m.EmitterExists(StringHash("burst")));
    // With two emitters loaded, only indices 0 and 1 give a template.
    EXPECT_EQ(m.GetEmitterTemplate(-1), nullptr);
    EXPECT_EQ(m.GetEmitterTemplate(2), nullptr);
    PSPEmitterTemplate* burst = m.GetEmitterTemplate(0);
    ASSERT_NE(burst, nullptr);
    EXPECT_STREQ(burst->m_name, "Burst");
    EXPECT_EQ(burst->m_nameHash, StringHash("Burst"));
    EXPECT_FLOAT_EQ(burst->m_life, 0.5f);
    ASSERT_EQ(burst->m_setCount, 2);
    const PSPParticleSet& s = *burst->set(0);
    EXPECT_EQ(s.m_particleTemplate, m.GetParticleTemplate(1));
    EXPECT_EQ(s.m_startTime, 2);
    EXPECT_EQ(s.m_stopTime, 5);
    EXPECT_EQ(s.m_initCount, 3);
    EXPECT_EQ(s.m_perSecond, 30);
    EXPECT_EQ(s.m_velocityMin, _Vector2<float>(-1.0f, 2.0f));
    EXPECT_EQ(s.m_velocityMax, _Vector2<float>(3.0f, 4.0f));
    EXPECT_FLOAT_EQ(s.m_adoptLevelVel, 0.5f);
    EXPECT_EQ(s.m_adoptFriction, _Vector2<float>(0.9f, 0.8f));
    EXPECT_EQ(s.m_offset, _Vector2<float>(3.0f, 4.0f));
    // An unknown template name falls back to template 0 instead of dropping the set.
    EXPECT_EQ(burst->set(1)->m_particleTemplate, m.GetParticleTemplate(0)) << "an unknown name uses template 0";
    EXPECT_EQ(burst->set(1)->m_adoptFriction, _Vector2<float>(1.0f, 1.0f));
    // Burst has a life of 0.5 s, so it ends. Endless has no life and its set streams with stop 0,
    // so it never does.
    EXPECT_TRUE(burst->Ends());
    EXPECT_FALSE(m.GetEmitterTemplate(1)->Ends()) << "a set streaming without a stop never ends";
    EXPECT_EQ(m.GetEmitterTemplate(1)->m_life, 0.0f);

    const struct
    {
        int written, slow;
    } counts[] = {{0, 0}, {1, 1}, {3, 1}, {6, 1}, {7, 2}, {10, 3}, {30, 9}, {255, 84}};
    for (const auto& c : counts)
    {
        for (u8 fast : {0, 1})
        {
            game_work.fastHardware = fast;
            // The reduction happens at load time, so each case reloads the file after switching
            // the hardware flag.
            ASSERT_TRUE(Load(ParticleTemplate("dot") + ParticleEmitter("e", "0", ParticleSet("dot", 0, 0, c.written,
                                                                                             c.written))));
            const int expected = fast ? c.written : c.slow;
            EXPECT_EQ(m.GetEmitterTemplate(0)->set(0)->m_initCount, expected) << c.written << " fast " << int(fast);
            EXPECT_EQ(m.GetEmitterTemplate(0)->set(0)->m_perSecond, expected) << c.written << " fast " << int(fast);
        }
    }
    // Friction is given per sixtieth of a second. Over 1/30 s, 0.9 applies twice, 0.9 x 0.9 =
    // 0.81, and a zero step gives 1, no friction at all.
    EXPECT_FLOAT_EQ(GetFrictionValue(0.9f, 1.0f / 60.0f), 0.9f);
    EXPECT_NEAR(GetFrictionValue(0.9f, 1.0f / 30.0f), 0.81f, 1e-6);
    EXPECT_FLOAT_EQ(GetFrictionValue(0.3f, 0.0f), 1.0f);
}

TEST_F(ParticleTest, FilesThatDoNotLoadAreReportedAndLeaveEffectsOff)
{
    // Before any file is loaded there is nothing to find or start, and updating and drawing queue
    // nothing.
    EXPECT_FALSE(m.EmitterExists(StringHash("e"))) << "nothing exists before the file is loaded";
    EXPECT_EQ(Start("e"), nullptr);
    m.Update(*Game::GetInstance(), false);
    m.Draw(false);
    EXPECT_EQ(m.GetDrawCount(5), 0);

    // A missing file, unterminated XML, a different root and a root without a body each make the
    // load fail.
    struct Case
    {
        const char* what;
        const char* text;
    } const cases[] = {
        {"missing", nullptr},
        {"not XML", "<particle_file><body>"},
        {"another root", "<particles><body/></particles>"},
        {"no body", "<particle_file><head/></particle_file>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.text)
            SpriteTest::WriteAsset("particles/bad.xml", c.text);
        else
            SpriteTest::RemoveAsset("particles/bad.xml");
        // Stdout is captured because the load reports its result only as a printed line.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(m.LoadFile("particles", "particles/bad.xml", nullptr));
        const std::string out = testing::internal::GetCapturedStdout();
        // Every failure prints the same line, and no emitter can be started afterwards.
        EXPECT_EQ(out, "particles: cannot read particles/bad.xml; particle effects are off\n");
        EXPECT_EQ(m.GetEmitterTemplateCount(), 0);
        EXPECT_EQ(Start("e"), nullptr);
    }

    testing::internal::CaptureStdout();
    // An emitter without sets still loads and is counted in the success line.
    ASSERT_TRUE(Load(ParticleTemplate("dot") + ParticleEmitter("e", "0", "")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "particles: 1 particle templates and 1 emitters from particles/test.xml\n");
}

TEST_F(ParticleTest, MalformedFilesAreBoundedAndReadWithDefaults)
{
    // Over 1024 templates: the name table holds the first 1024; a set naming a later one
    // falls back to template 0.
    std::string body;
    // 1030 templates go past the 1024-entry name table. The emitter names one template past the
    // table (t1029) and the last one inside it (t1023).
    for (int i = 0; i < 1030; ++i)
        body += "<particleTemplate name='t" + std::to_string(i) + "'><life>60</life></particleTemplate>";
    body += ParticleEmitter("late", "0", ParticleSet("t1029", 0, 0, 1, 0) + ParticleSet("t1023", 0, 0, 1, 0));
    // The buffers start zeroed, so a name the manager never writes reads as empty.
    std::vector<std::vector<char>> buffers(1030, std::vector<char>(16, 0));
    std::vector<char*> names;
    for (std::vector<char>& b : buffers)
        names.push_back(b.data());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Load(body, names.data()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("more than 1024 particle templates"), std::string::npos) << out;
    // Only the first 1024 templates are kept, and a warning is printed for the rest.
    EXPECT_EQ(m.GetTemplateCount(), 1024);
    EXPECT_STREQ(names[1023], "t1023");
    EXPECT_STREQ(names[1024], "") << "names past the table are not written";
    // t1029 is not in the table and falls back to template 0, as any unknown name does.
    EXPECT_EQ(m.GetEmitterTemplate(0)->set(0)->m_particleTemplate, m.GetParticleTemplate(0));
    EXPECT_EQ(m.GetEmitterTemplate(0)->set(1)->m_particleTemplate, m.GetParticleTemplate(1023));

    // Nodes marked required left out: names, times, counts, velocities, lives.
    ASSERT_TRUE(Load("<particleTemplate><texture/></particleTemplate><emitter><particleSet/>"
                     "<particleSet name='x'><time/><particleNumber/><velocity/><adoptLevelVel/><offset/>"
                     "</particleSet></emitter>"));
    ASSERT_EQ(m.GetEmitterTemplateCount(), 1);
    PSPEmitterTemplate* e = m.GetEmitterTemplate(0);
    // A nameless emitter hashes as the empty string and can still be started by that name.
    EXPECT_EQ(e->m_nameHash, StringHash(""));
    EXPECT_EQ(e->m_setCount, 2);
    // Without a count the set launches nothing, and adoptFriction keeps its default of (1, 1).
    EXPECT_EQ(e->set(1)->m_initCount, 0);
    EXPECT_EQ(e->set(1)->m_adoptFriction, _Vector2<float>(1.0f, 1.0f));
    ASSERT_NE(Start(""), nullptr);
    // A frame with these defaulted templates and sets runs to its end.
    Frame(0.1f);

    // A file without particle templates: its sets would name template 0, so they are dropped.
    ASSERT_TRUE(Load(ParticleEmitter("orphan", "0", ParticleSet("dot", 0, 0, 5, 5))));
    EXPECT_EQ(m.GetTemplateCount(), 0);
    ASSERT_EQ(m.GetEmitterTemplateCount(), 1);
    EXPECT_EQ(m.GetEmitterTemplate(0)->m_setCount, 0);
    PSPParticleEmitter* orphan = Start("orphan");
    ASSERT_NE(orphan, nullptr);
    Frame(0.1f);
    // An emitter with no sets ends at its first update and is released.
    EXPECT_FALSE(m.EmitterIsValid(orphan)) << "no sets: it ends at its first update";
}

TEST_F(ParticleTest, TheEmitterPoolKeepsOneRecordBackAndUnknownNamesClearTheHandle)
{
    ASSERT_TRUE(Load(ParticleTemplate("dot") + ParticleEmitter("e", "0", ParticleSet("dot", 0, 0, 0, 1))));
    std::vector<PSPParticleEmitter*> running;
    // 119 emitters fill the pool. The next start fails even though one record is left.
    for (int i = 0; i < 119; ++i)
    {
        PSPParticleEmitter* e = Start("e");
        ASSERT_NE(e, nullptr) << i;
        running.push_back(e);
    }
    EXPECT_EQ(m.GetEmittersRunning(), 119);
    PSPParticleEmitter* held = running[0];
    // A start refused for lack of records returns null.
    EXPECT_EQ(Start("e", &held), nullptr) << "one record is still free, but none is handed out";
    // The holder's slot keeps its old value when the pool is full, unlike an unknown name, which
    // clears it.
    EXPECT_EQ(held, running[0]) << "a full pool leaves the handle alone";
    // GetEmitters returns the newest emitter: each start puts its emitter at the head of the
    // running list.
    EXPECT_EQ(m.GetEmitters(), running.back()) << "newest first";
    // Clearing one emitter frees a record, so the next start succeeds again.
    m.ClearEmitter(running[5], false);
    EXPECT_EQ(m.GetEmittersRunning(), 118);
    EXPECT_NE(Start("e"), nullptr);

    m.ClearEmitters();
    // An unknown name clears the handle it was given and starts nothing.
    EXPECT_EQ(Start("dot", &held), nullptr) << "a particle template's name starts nothing";
    EXPECT_EQ(held, nullptr);
    // Clearing a null emitter, or one already released by ClearEmitters, does nothing.
    m.ClearEmitter(nullptr, true);
    m.ClearEmitter(running[0], false);
}

TEST_F(ParticleTest, SetsBurstAtTheirStartAndStreamAtTheirRate)
{
    ASSERT_TRUE(Load(ParticleTemplate("dot") + ParticleEmitter("e", "0", ParticleSet("dot", 0, 0, 5, 10)) +
                     ParticleEmitter("late", "600", ParticleSet("dot", 1, 0, 2, 0))));
    PSPParticleEmitter* e = Start("e");
    ASSERT_NE(e, nullptr);
    // Steps of 1/16 s: five at once, then one at each further tenth of a second of emitter time.
    const int counts[] = {5, 6, 6, 7, 8, 8, 9, 10, 10};
    for (int expected : counts)
    {
        UpdateOnly(0.0625f);
        EXPECT_EQ(e->m_particleCount, expected) << e->m_time;
    }

    // A later burst needs the emitter time to land on its start exactly.
    const struct
    {
        float dt;
        int steps, launched;
    } bursts[] = {{0.5f, 4, 2}, {0.25f, 6, 2}, {0.3f, 6, 0}};
    for (const auto& b : bursts)
    {
        m.ClearEmitters();
        PSPParticleEmitter* late = Start("late");
        for (int i = 0; i < b.steps; ++i)
            UpdateOnly(b.dt);
        // m_particleCount counts the particles the emitter has launched, including ones whose
        // bursts came at later times.
        EXPECT_EQ(late->m_particleCount, b.launched) << b.dt;
    }
}

TEST_F(ParticleTest, EmittersEndWithTheirLifeAndAreReleasedOnceTheirParticlesAreGone)
{
    ASSERT_TRUE(Load(ParticleTemplate("dot") + ParticleEmitter("timed", "30", ParticleSet("dot", 0, 0, 1, 0)) +
                     ParticleEmitter("stream", "0", ParticleSet("dot", 0, 0, 0, 4)) +
                     ParticleEmitter("bursts", "0", ParticleSet("dot", 0, 0, 3, 0))));
    PSPParticleEmitter* slot = nullptr;
    // The same slot is both the handle and the variable assigned from the return; the manager
    // keeps it up to date until the release.
    slot = Start("timed", &slot);
    ASSERT_NE(slot, nullptr);
    PSPParticleEmitter* timed = slot;
    // Steps of 1/8 s: the emitter's life ends at 0.5 s; its one-second particle expires at
    // the ninth frame's drawing, and the tenth update releases it.
    for (int frame = 1; frame <= 9; ++frame)
    {
        Frame(0.125f);
        EXPECT_TRUE(m.EmitterIsValid(timed)) << frame;
        // Four steps of 1/8 s reach the 0.5 s life, so the emitter goes inactive from the fourth
        // frame on. It stays valid while its particle lives.
        EXPECT_EQ(timed->m_active, frame < 4 ? 1 : 0) << frame;
        EXPECT_EQ(slot, timed) << frame;
    }
    // The particle is gone, but the record is kept until the next update releases it.
    EXPECT_EQ(timed->m_particleCount, 0);
    Frame(0.125f);
    EXPECT_FALSE(m.EmitterIsValid(timed));
    // The release clears the holder's slot, so the holder cannot reach a record that is handed out
    // again.
    EXPECT_EQ(slot, nullptr) << "the release clears the holder's slot";

    PSPParticleEmitter* stream = Start("stream");
    for (int frame = 0; frame < 300; ++frame)
        Frame(0.1f);
    // 30 seconds of streaming still leave a rate with no stop and no life, so the emitter stays
    // active.
    EXPECT_TRUE(m.EmitterIsValid(stream)) << "an endless stream runs until it is cleared";
    EXPECT_EQ(stream->m_active, 1);
    m.ClearEmitter(stream, false);
    EXPECT_FALSE(m.EmitterIsValid(stream));

    PSPParticleEmitter* bursts = Start("bursts");
    Frame(0.125f);
    // Once its bursts are launched a set has nothing left, so the emitter goes inactive at once.
    // Its one-second particles keep it valid for the following frames.
    EXPECT_EQ(bursts->m_active, 0) << "bursts only: it ends after its first update";
    for (int frame = 2; frame <= 9; ++frame)
    {
        Frame(0.125f);
        EXPECT_TRUE(m.EmitterIsValid(bursts)) << frame;
    }
    Frame(0.125f);
    EXPECT_FALSE(m.EmitterIsValid(bursts));
}

TEST_F(ParticleTest, AReleasedEmitterCannotBeClearedThroughItsHoldersSlot)
{
    // Two holders in turn get the same record; the first holder's slot was cleared when its
    // emitter ended, so its later clean-up cannot release the second holder's effect.
    ASSERT_TRUE(Load(ParticleTemplate("dot") + ParticleEmitter("pop", "0", ParticleSet("dot", 0, 0, 0, 0)) +
                     ParticleEmitter("stream", "0", ParticleSet("dot", 0, 0, 0, 4))));
    PSPParticleEmitter* first = nullptr;
    // pop has no particles and no stream, so it ends at its first update and clears this slot.
    first = Start("pop", &first);
    PSPParticleEmitter* const record = first;
    Frame(0.1f);
    ASSERT_EQ(first, nullptr);
    PSPParticleEmitter* second = nullptr;
    second = Start("stream", &second);
    // The pool hands the freed record to the next start, so a stale pointer would now point to the
    // stream.
    ASSERT_EQ(second, record) << "the record is handed out again";
    // first is null by now, so this clear does nothing, and the stream kept in second runs on.
    m.ClearEmitter(first, true);
    EXPECT_TRUE(m.EmitterIsValid(second));
    EXPECT_EQ(second, record);
}

TEST_F(ParticleTest, ASlotGivenToAnotherEmitterOrLetGoIsNeverClearedByTheOldOne)
{
    ASSERT_TRUE(Load(ParticleTemplate("dot") + ParticleEmitter("pop", "0", ParticleSet("dot", 0, 0, 0, 0)) +
                     ParticleEmitter("stream", "0", ParticleSet("dot", 0, 0, 0, 4))));
    // Started again into the same slot: the first emitter's release leaves the second held.
    PSPParticleEmitter* slot = nullptr;
    slot = Start("stream", &slot);
    PSPParticleEmitter* const first = slot;
    // The second start overwrites the slot. The first emitter still remembers the slot, but it no
    // longer holds it.
    slot = Start("stream", &slot);
    PSPParticleEmitter* const second = slot;
    ASSERT_NE(second, first);
    // The first emitter's release clears the slot only if the slot still points to it, so second
    // is kept.
    m.ClearEmitter(first, false);
    EXPECT_EQ(slot, second);

    // Let go, the emitter ends alone and the slot, holding something else by then, is kept.
    slot = Start("pop", &slot);
    PSPParticleEmitter* const pop = slot;
    // LetGo clears the slot and cuts the link to it, so the emitter's later release cannot touch
    // the slot.
    m.LetGo(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(m.EmitterIsValid(pop)) << "letting go does not stop it";
    // The slot is reused by hand to hold second before pop ends.
    slot = second;
    Frame(0.1f);
    EXPECT_FALSE(m.EmitterIsValid(pop));
    EXPECT_EQ(slot, second);
    EXPECT_TRUE(m.EmitterIsValid(second));
}

TEST_F(ParticleTest, FrozenEmittersRestartTheirTimeAndPausedOnesWait)
{
    // A 10-second life, so the emitter outlives every step here; its only set bursts 3 at time 0.
    ASSERT_TRUE(Load(ParticleTemplate("dot") + ParticleEmitter("e", "600", ParticleSet("dot", 0, 0, 3, 0))));
    PSPParticleEmitter* e = Start("e");
    UpdateOnly(0.1f);
    EXPECT_EQ(e->m_particleCount, 3);
    // With a time scale of 0 the emitter time stays at 0.1 s over both updates.
    e->m_timeScale = 0.0f;
    UpdateOnly(0.1f);
    UpdateOnly(0.1f);
    EXPECT_FLOAT_EQ(e->m_time, 0.1f);
    e->m_timeScale = 1.0f;
    // After the pause the time restarts from 0, so the start-time burst comes again: 3 + 3 = 6,
    // and the time reads one step of 0.1 s.
    UpdateOnly(0.1f);
    EXPECT_EQ(e->m_particleCount, 6) << "resumed, the time starts at 0 and the burst comes again";
    EXPECT_FLOAT_EQ(e->m_time, 0.1f);

    game_work.frameTime = 0.1f;
    // A paused update does not advance an ordinary emitter.
    m.Update(*Game::GetInstance(), true);
    EXPECT_FLOAT_EQ(e->m_time, 0.1f) << "paused";
    e->m_runWhilePaused = 1;
    // With runWhilePaused set, the paused update advances by frameTime, from 0.1 s to 0.2 s.
    m.Update(*Game::GetInstance(), true);
    EXPECT_FLOAT_EQ(e->m_time, 0.2f);
    game_work.pLevel->SetVelocityModifier(0.0f);
    // With the level stopped, a running-while-paused emitter steps 1/60 s whatever frameTime is;
    // an ordinary one does not move at all.
    m.Update(*Game::GetInstance(), false);
    EXPECT_FLOAT_EQ(e->m_time, 0.2f + 1.0f / 60.0f) << "a stopped level: 1/60 s a frame";
    e->m_runWhilePaused = 0;
    m.Update(*Game::GetInstance(), false);
    EXPECT_FLOAT_EQ(e->m_time, 0.2f + 1.0f / 60.0f);
    m.End();
}

TEST_F(ParticleTest, LaunchesPlaceAndAimEachParticle)
{
    // global has gravity ranging from (0, 0) to (0, -50). local is placed relative to its emitter.
    // vortex starts away from the emitter and flies back in.
    ASSERT_TRUE(Load(ParticleTemplate("global", "<gravity_max>0 -50</gravity_max>") +
                     ParticleTemplate("local", "<system>Local</system>") +
                     ParticleTemplate("vortex", "<type>Vortex</type>") +
                     ParticleEmitter("e", "0",
                                     ParticleSet("global", 0, 0, 1, 0,
                                                 "<velocity min='100 0' max='100 0'/><offset val='1 2'/>"
                                                 "<adoptLevelVel percentage='0.5' friction='0.5 1'/>") +
                                         ParticleSet("local", 0, 0, 1, 0, "<offset val='1 2'/>") +
                                         ParticleSet("vortex", 0, 0, 1, 0, "<velocity min='0 30' max='0 30'/>"))));
    Settings::CURRENT_LEVEL_VELOCITY = 100.0f;
    PSPParticleEmitter* e = Start("e");
    e->m_position = _Vector2<float>(10.0f, 20.0f);
    e->m_velocityScale = 2.0f;
    // cos 0 and sin 1 are a quarter turn. With velocity scale 2, (100, 0) becomes (200, 0), turns
    // to (0, -200) and is halved to (0, -100).
    e->m_rotationCos = 0.0f;
    e->m_rotationSin = 1.0f;
    UpdateOnly(0.1f);
    ASSERT_EQ(Live(0).size(), 1u);
    const PSPParticle& global = *Live(0)[0];
    // The launch places the particle at the emitter position plus the set offset, (10 + 1, 20 +
    // 2); the offset is not turned.
    EXPECT_EQ(global.m_pos, _Vector2<float>(11.0f, 22.0f));
    EXPECT_NEAR(global.m_vel.x, 0.0f, 1e-4) << "scaled, turned, then halved";
    EXPECT_NEAR(global.m_vel.y, -100.0f, 1e-4);
    // adoptLevelVel 0.5 of the level velocity 100 gives a level motion of (50, 0).
    EXPECT_EQ(global.m_levelMotion, _Vector2<float>(50.0f, 0.0f));
    EXPECT_EQ(global.m_friction, _Vector2<float>(0.5f, 1.0f));
    // Gravity is drawn between the template's min and max: y from 0 down to -50.
    EXPECT_LE(global.m_gravity.y, 0.0f);
    EXPECT_GE(global.m_gravity.y, -50.0f);
    EXPECT_EQ(global.m_owner, e);
    EXPECT_FLOAT_EQ(global.m_lifeLeft, 1.0f);
    EXPECT_EQ(Live(1)[0]->m_pos, _Vector2<float>(1.0f, 2.0f)) << "local particles are relative to the emitter";
    // (0, 30) scaled, turned to (60, 0) and halved: a second's flight back from the emitter.
    EXPECT_NEAR(Live(2)[0]->m_pos.x, 10.0f - 30.0f, 1e-4) << "a vortex starts where it reaches the emitter at death";
    EXPECT_NEAR(Live(2)[0]->m_pos.y, 20.0f, 1e-4);
    EXPECT_EQ(e->m_particleCount, 3);

    // Sizes come from the C library's generator.
    ASSERT_TRUE(Load(ParticleTemplate("dot", "", "", "<size startMin='0' startMax='255' endMin='0' endMax='255'/>") +
                     ParticleEmitter("e", "0", ParticleSet("dot", 0, 0, 8, 0))));
    std::vector<u16> sizes[2];
    for (std::vector<u16>& list : sizes)
    {
        m.ClearEmitters();
        // Sizes are drawn with rand. Seeding srand the same way before each run gives the same
        // eight sizes both times.
        std::srand(1234);
        Start("e");
        UpdateOnly(0.1f);
        for (PSPParticle* p : Live(0))
            list.push_back(p->m_size);
    }
    EXPECT_EQ(sizes[0], sizes[1]);
}

TEST_F(ParticleTest, ParticlesChangeColourOverTheirLifeAndExpireAtTheirShare)
{
    const std::string colours = "<color startMin='31 0 0 31' startMax='31 0 0 31' midMin='0 31 0 31' "
                                "midMax='0 31 0 31' endMin='0 0 31 31' endMax='0 0 31 31'/>";
    ASSERT_TRUE(Load(ParticleTemplate("dot", "", colours) + ParticleEmitter("e", "0", ParticleSet("dot", 0, 0, 1, 0))));
    const struct
    {
        float lifeScale, dt;
        std::vector<Colour> shown;
    } cases[] = {
        {1.0f,
         0.25f,
         {Colour(255, 0, 0, 255), Colour(127, 127, 0, 255), Colour(0, 255, 0, 255), Colour(0, 127, 127, 255)}},
        {0.5f, 0.25f, {Colour(255, 0, 0, 255), Colour(127, 127, 0, 255)}},
        {0.0f, 0.25f, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lifeScale);
        m.ClearEmitters();
        PSPParticleEmitter* e = Start("e");
        e->m_lifeScale = c.lifeScale;
        std::vector<Colour> shown;
        for (int frame = 0; frame < 6; ++frame)
        {
            Frame(c.dt);
            if (const VertexBatchEntry* drawn = FirstArray(5))
                shown.push_back(ColourOfVertex(drawn->vertices[0]));
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ParticleTest, QuadsAreCentredOnTheParticleInLevelOrScreenSpace)
{
    ASSERT_TRUE(Load(ParticleTemplate("dot") + ParticleTemplate("local", "<system>Local</system>") +
                     ParticleEmitter("e", "0", ParticleSet("dot", 0, 0, 1, 0)) +
                     ParticleEmitter("l", "0", ParticleSet("local", 0, 0, 1, 0))));
    // The level offset (100, 0) is added to particles in level space but not to ones in screen
    // space.
    game_work.pLevel->SetOffset(_Vector2<float>(100.0f, 0.0f));
    const struct
    {
        const char* name;
        u8 screenSpace;
        float x, y;
    } cases[] = {{"e", 0, 110.0f, 20.0f}, {"e", 1, 10.0f, 20.0f}, {"l", 0, 110.0f, 20.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + std::to_string(c.screenSpace));
        m.ClearEmitters();
        PSPParticleEmitter* e = Start(c.name);
        e->m_position = _Vector2<float>(10.0f, 20.0f);
        e->m_screenSpace = c.screenSpace;
        Frame(0.1f);
        const VertexBatchEntry* drawn = FirstArray(5);
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->count, 6);
        EXPECT_FALSE(drawn->strip);
        EXPECT_EQ(drawn->alphaType, Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA);
        EXPECT_EQ(drawn->texture, m_dot.GetPtr());
        // Size 4 at aspect 2: 8 to each side, 4 up and down; triangles (1, 2, 3) and (3, 2, 6).
        const float expected[6][4] = {{8, 4, 1, 0},  {-8, 4, 0, 0}, {8, -4, 1, 1},
                                      {8, -4, 1, 1}, {-8, 4, 0, 0}, {-8, -4, 0, 1}};
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_NEAR(drawn->vertices[k].x, c.x + expected[k][0], 1e-4) << k;
            EXPECT_NEAR(drawn->vertices[k].y, c.y + expected[k][1], 1e-4) << k;
            EXPECT_EQ(drawn->vertices[k].u, expected[k][2]) << k;
            EXPECT_EQ(drawn->vertices[k].v, expected[k][3]) << k;
        }
    }
    // The last case drew one particle on layer 5 and none on any other layer.
    EXPECT_EQ(m.GetDrawCount(5), 1);
    EXPECT_EQ(m.GetDrawCount(6), 0);
}

TEST_F(ParticleTest, FlightStepsLandingPausesAndStoppedTime)
{
    // Gravity (0, -100), a fixed spin, and a ground at -1 with a landing scale of (2, 0.5); the
    // set gives a velocity of (20, 0).
    ASSERT_TRUE(Load(ParticleTemplate("faller", "<spin startMin='1' startMax='1'/><ground min='-1' max='-1' "
                                                "scale='2 0.5'/>",
                                      "", "", "0 -100") +
                     ParticleEmitter("e", "0",
                                     ParticleSet("faller", 0, 0, 1, 0, "<velocity min='20 0' max='20 0'/>"))));
    PSPParticleEmitter* e = Start("e");
    UpdateOnly(0.1f);
    m.End();
    PSPParticle& p = *Live(0)[0];
    // A step of 0.04 s flies as two steps of 0.02 s: y = -(100 x 0.02) x 0.02 - (100 x 0.04) x 0.02.
    game_work.frameTime = 0.04f;
    m.Update(*Game::GetInstance(), false);
    game_work.pBatch->Begin();
    m.Draw(false);
    EXPECT_NEAR(p.m_pos.y, -0.12f, 1e-5);
    EXPECT_NEAR(p.m_pos.x, 0.4f, 1e-5);
    EXPECT_NEAR(p.m_lifeLeft, 0.96f, 1e-5);
    EXPECT_NE(p.m_angle, 0) << "it spins in flight";
    m.End();

    // Paused: age, place and turn stay, and it is drawn unchanged.
    const PSPParticle before = p;
    // A paused frame still draws the particle, but leaves its age, position and angle as they
    // were.
    Frame(0.1f, true);
    EXPECT_EQ(p.m_lifeLeft, before.m_lifeLeft);
    EXPECT_EQ(p.m_pos, before.m_pos);
    EXPECT_EQ(p.m_angle, before.m_angle);
    EXPECT_EQ(QueuedVertices(5), 6);
    e->m_runWhilePaused = 1;
    // A running-while-paused emitter ages its particles by frameTime even in a paused frame: 0.01
    // s here.
    Frame(0.01f, true);
    EXPECT_NEAR(p.m_lifeLeft, before.m_lifeLeft - 0.01f, 1e-6) << "its emitter runs while paused";
    e->m_runWhilePaused = 0;

    // A stopped level: ordinary particles stand still, those of a running-while-paused
    // emitter step 1/60 s.
    game_work.pLevel->SetVelocityModifier(0.0f);
    const PSPParticle stopped = p;
    Frame(0.1f);
    EXPECT_EQ(p.m_lifeLeft, stopped.m_lifeLeft);
    EXPECT_EQ(p.m_pos, stopped.m_pos);
    e->m_runWhilePaused = 1;
    Frame(0.1f);
    EXPECT_NEAR(p.m_lifeLeft, stopped.m_lifeLeft - 1.0f / 60.0f, 1e-6);
    e->m_runWhilePaused = 0;
    game_work.pLevel->SetVelocityModifier(1.0f);

    // It lands at its ground, then slides with 0.9 a sixtieth of a second and stops turning.
    for (int frame = 0; frame < 30 && !p.m_onGround; ++frame)
        Frame(1.0f / 60.0f);
    ASSERT_TRUE(p.m_onGround);
    // The landing clamps y to the ground height, and it stays there on later frames.
    EXPECT_EQ(p.m_pos.y, -1.0f);
    const PSPParticle landed = p;
    Frame(1.0f / 30.0f);
    // On the ground, friction 0.9 applies per sixtieth, so a 1/30 s step multiplies the x velocity
    // by 0.81; the position then moves by the new velocity.
    EXPECT_NEAR(p.m_vel.x, landed.m_vel.x * 0.81f, 1e-4);
    EXPECT_NEAR(p.m_pos.x, landed.m_pos.x + p.m_vel.x / 30.0f, 1e-4);
    EXPECT_EQ(p.m_pos.y, -1.0f);
    EXPECT_EQ(p.m_angle, landed.m_angle);
    // Drawn with the ground scale (2, 0.5): corner 1 - corner 2 is twice A, corner 1 -
    // corner 3 twice B, each scaled per axis.
    const VertexBatchEntry* drawn = FirstArray(5);
    ASSERT_NE(drawn, nullptr);
    // The drawn angle is m_angle divided by 182, turned to radians here to rebuild the quad's
    // corners.
    const float theta = p.m_angle / 182.0f * 0.017453292f;
    const float quarter = 90.0f * 0.017453292f;
    // Corner 1 minus corner 2 is twice the half width, 8, in the turned direction, then scaled by
    // 2 in x and 0.5 in y by the ground scale.
    EXPECT_NEAR(drawn->vertices[0].x - drawn->vertices[1].x, 2.0f * std::sin(theta + quarter) * 8.0f * 2.0f, 1e-3);
    EXPECT_NEAR(drawn->vertices[0].y - drawn->vertices[1].y, 2.0f * std::cos(theta + quarter) * 8.0f * 0.5f, 1e-3);
    // Corner 1 minus corner 3 is the same for the half height, 4, along the angle itself.
    EXPECT_NEAR(drawn->vertices[0].x - drawn->vertices[2].x, 2.0f * std::sin(theta) * 4.0f * 2.0f, 1e-3);
    EXPECT_NEAR(drawn->vertices[0].y - drawn->vertices[2].y, 2.0f * std::cos(theta) * 4.0f * 0.5f, 1e-3);
}

TEST_F(ParticleTest, DetachingAndClearingEveryEmitter)
{
    ASSERT_TRUE(Load(ParticleTemplate("local", "<system>Local</system>") +
                     ParticleEmitter("e", "0", ParticleSet("local", 0, 0, 2, 0, "<offset val='1 1'/>"))));
    for (bool detach : {true, false})
    {
        SCOPED_TRACE(detach);
        m.ClearEmitters();
        PSPParticleEmitter* e = Start("e");
        e->m_position = _Vector2<float>(50.0f, 60.0f);
        UpdateOnly(0.1f);
        // Detaching drops the owner and adds the emitter position, so the particles stay put at
        // (51, 61). Without it they keep the owner and their relative positions.
        m.ClearEmitter(e, detach);
        EXPECT_FALSE(m.EmitterIsValid(e));
        for (PSPParticle* p : Live(0))
        {
            EXPECT_EQ(p->m_owner, detach ? nullptr : e);
            EXPECT_EQ(p->m_pos, detach ? _Vector2<float>(51.0f, 61.0f) : _Vector2<float>(1.0f, 1.0f));
        }
        // A detached emitter's count drops to 0. Otherwise the released record still counts its
        // two particles.
        EXPECT_EQ(e->m_particleCount, detach ? 0 : 2);
        Frame(0.1f);
        const VertexBatchEntry* drawn = FirstArray(5);
        ASSERT_NE(drawn, nullptr);
        // The last vertex is the quad's left edge, 8 left of x = 51, whether or not the particle
        // was detached.
        EXPECT_NEAR(drawn->vertices[5].x, 51.0f - 8.0f, 1e-4) << "drawn where it was either way";
    }

    m.ClearEmitters();
    // ClearEmitters returns every particle to the free list, which runs 1023 entries from index 1.
    EXPECT_EQ(m.GetFreeParticle(), 1);
    int free = 0;
    for (u32 i = m.GetFreeParticle(); i; i = m.GetParticle(static_cast<int>(i))->m_next)
        ++free;
    EXPECT_EQ(free, 1023);
    EXPECT_EQ(Live(0).size(), 0u);
    PSPParticleEmitter* next = Start("e");
    // A freshly started emitter begins with no launched particles, even when its record was used
    // before.
    EXPECT_EQ(next->m_particleCount, 0);
}

TEST_F(ParticleTest, ThePoolHolds1023ParticlesAndAFrameDraws499)
{
    std::string sets;
    // Five bursts of 255 ask for 1275 particles, more than the pool can hold.
    for (int i = 0; i < 5; ++i)
        sets += ParticleSet("dot", 0, 0, 255, 0);
    ASSERT_TRUE(Load(ParticleTemplate("dot") + ParticleEmitter("e", "0", sets)));
    PSPParticleEmitter* e = Start("e");
    Frame(0.1f);
    // The launches stop when the pool is empty, at 1023 particles, and the free list head becomes
    // 0.
    EXPECT_EQ(e->m_particleCount, 1023) << "launches past the pool are skipped";
    EXPECT_EQ(m.GetFreeParticle(), 0);
    // One frame queues at most 499 quads: 499 x 6 vertices.
    EXPECT_EQ(QueuedVertices(5), 499 * 6);
    int aged = 0;
    for (PSPParticle* p : Live(0))
        aged += p->m_lifeLeft < 1.0f ? 1 : 0;
    EXPECT_EQ(aged, 1023) << "the undrawn ones advance too";
    // The draw count for the layer is 1023, every live particle on it, although only 499 quads
    // were queued.
    EXPECT_EQ(m.GetDrawCount(5), 1023);
}
