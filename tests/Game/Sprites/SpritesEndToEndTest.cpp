// Runs the executable headless on the fixed frame step and watches the title's test scene:
// the test sprite's cells in frame-list order, each for its frame time; the fountain's
// particles appearing at the emitter in the template's colour, rising and changing colour,
// and gone after their life; the log of the particle file's load stage; and a pack without
// the particle file, which still reaches the title and says once that effects are off.

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
struct SceneRgb
{
    int r, g, b;
};

// Logical screen positions (origin bottom left, y up) of the scene's sprite and fountain.
const float SCENE_SPRITE_X = 200.0f, SCENE_SPRITE_Y = 195.0f;
const float SCENE_FOUNTAIN_X = 440.0f, SCENE_FOUNTAIN_Y = 140.0f;

// The cells of textures/test/sprite_sheet.tex (textures.manifest) and the frame list of
// textures/test/sprite_sheet.xml: 1, 2, then 3 to 8 round and round, 10/60 s each.
const SceneRgb SHEET_CELLS[8] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
                                 {255, 0, 255}, {0, 255, 255}, {255, 128, 0}, {128, 0, 255}};
const int SHEET_FRAMES[8] = {1, 2, 3, 4, 5, 6, 7, 8};
const int SHEET_LOOP_AT = 2;

const uint8_t* ScenePixel(const StandIn::RgbaImage& image, float x, float y)
{
    return SkarvelRun::LogicalPixel(image, x, y);
}

bool SceneNear(const uint8_t* p, SceneRgb c, int tolerance)
{
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

// The update numbers of every log line "<prefix>N<suffix>".
std::vector<int> SceneUpdates(const std::string& log, const std::string& prefix, const std::string& suffix)
{
    std::vector<int> found;
    const std::regex line(prefix + "([0-9]+)" + suffix);
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        found.push_back(std::stoi((*it)[1]));
    return found;
}

class SpritesEndToEnd : public SkarvelRun::Fixture
{
protected:
    SpritesEndToEnd() : Fixture("skarvel-sprites") {}
};
} // namespace

TEST_F(SpritesEndToEnd, TheTestSpritePlaysItsCellsInOrderAndTheFountainsComeAndGo)
{
    const int last = 140;
    // The title's scenery scrolls behind the scene: without its images (the rooms and their
    // furniture) the scene stands on black.
    UsePackWithout({"textures/levels", "textures/levelobjects", "textures/lights"});
    ASSERT_EQ(Run("--headless --demo-scene --fixed-step --frames " + std::to_string(last) + " --capture 19-" +
                  std::to_string(last) + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    EXPECT_NE(m_out.find("game: sprite loaded"), std::string::npos) << m_out;
    // Stage 3 loads the particle file and says what it read.
    const size_t stage3 = m_out.find("load stage 3 (update 2)");
    const size_t particles =
        m_out.find("particles: 15 particle templates and 59 emitters from particles/particles.xml");
    ASSERT_NE(particles, std::string::npos) << m_out;
    EXPECT_LT(stage3, particles);
    EXPECT_LT(particles, m_out.find("load stage 4 "));

    const std::vector<int> plays = SceneUpdates(m_out, "game: sprite plays from update ", "\n");
    ASSERT_EQ(plays.size(), 1u) << m_out;
    const int first = plays[0];

    // The sprite's timer as the game runs it: 10/60 s a frame, the fixed step each update.
    float timer = 10.0f / 60.0f;
    int position = 0;
    std::vector<int> shown;
    StandIn::RgbaImage image;
    for (int frame = first; frame <= last; ++frame)
    {
        timer -= 1.0f / 60.0f;
        if (timer < 0.0f)
        {
            timer += 10.0f / 60.0f;
            position = position + 1 >= 8 ? SHEET_LOOP_AT : position + 1;
        }
        ASSERT_TRUE(Frame(frame, image)) << frame;
        const SceneRgb expected = SHEET_CELLS[SHEET_FRAMES[position] - 1];
        const uint8_t* p = ScenePixel(image, SCENE_SPRITE_X, SCENE_SPRITE_Y);
        EXPECT_TRUE(SceneNear(p, expected, 8)) << "frame " << frame << " should show cell "
                                               << SHEET_FRAMES[position] - 1 << ", shows " << int(p[0]) << " "
                                               << int(p[1]) << " " << int(p[2]);
        if (shown.empty() || shown.back() != SHEET_FRAMES[position])
            shown.push_back(SHEET_FRAMES[position]);
    }
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 10), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 3, 4}));

    // A fountain every second; in the frame after its start its burst sits on the emitter
    // in the start colour (31 31 8 31: 255 255 65); half way it has risen and turned orange;
    // two thirds of a second after its last launches nothing of it is left.
    const std::vector<int> starts = SceneUpdates(m_out, "game: fountain started \\(update ", "\\)");
    ASSERT_GE(starts.size(), 2u) << m_out;
    EXPECT_EQ(starts[0], first);
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        EXPECT_NEAR(starts[i + 1] - starts[i], 60, 1);
    const int s = starts[0];
    StandIn::RgbaImage born, risen, gone;
    ASSERT_TRUE(Frame(s + 1, born));
    const uint8_t* centre = ScenePixel(born, SCENE_FOUNTAIN_X, SCENE_FOUNTAIN_Y);
    EXPECT_TRUE(SceneNear(centre, {255, 255, 65}, 6)) << int(centre[0]) << " " << int(centre[1]) << " "
                                                      << int(centre[2]);
    ASSERT_TRUE(Frame(s + 25, risen));
    ASSERT_TRUE(Frame(s + 58, gone));
    int orangeAbove = 0, left = 0;
    for (float y = SCENE_FOUNTAIN_Y - 10.0f; y <= SCENE_FOUNTAIN_Y + 75.0f; y += 0.5f)
        for (float x = SCENE_FOUNTAIN_X - 25.0f; x <= SCENE_FOUNTAIN_X + 25.0f; x += 0.5f)
        {
            const uint8_t* p = ScenePixel(risen, x, y);
            if (y > SCENE_FOUNTAIN_Y + 10.0f && p[0] > 100 && p[1] < p[0] * 3 / 4 && p[2] < 40)
                ++orangeAbove;
            const uint8_t* q = ScenePixel(gone, x, y);
            if (q[0] > 24 || q[1] > 24 || q[2] > 24)
                ++left;
        }
    EXPECT_GT(orangeAbove, 0) << "risen and turned towards orange";
    EXPECT_EQ(left, 0) << "every particle has died";
}

TEST_F(SpritesEndToEnd, APackWithoutTheParticleFileReachesTheTitleWithEffectsOff)
{
    UsePackWithout({"particles/particles.xml"});
    ASSERT_EQ(Run("--headless --demo-scene --fixed-step --frames 30"), 0) << m_err;
    const std::string off = "particles: cannot read particles/particles.xml; particle effects are off\n";
    const size_t at = m_out.find(off);
    ASSERT_NE(at, std::string::npos) << m_out;
    EXPECT_EQ(m_out.find(off, at + 1), std::string::npos) << "said once";
    EXPECT_NE(m_out.find("task 1 (title) entered (update 13)"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("game: sprite plays from update 19"), std::string::npos) << m_out;
    EXPECT_EQ(m_out.find("fountain started"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("game: end after 31 updates (exit), progress saved"), std::string::npos) << m_out;
}
