// The pack's model, loaded through the mesh manager from both of its files and drawn on
// a real headless GL context: the nearer fin covers the hull, the hull's front face shows
// its colour, and nothing is drawn outside.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "Source/Display/MatrixManager.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Mesh/MeshManager.h"
#include "tests/Support/HeadlessGL.h"

using namespace Ombrel;

namespace
{
    struct Rgb
    {
        int r, g, b;
    };

    Rgb At(const std::vector<uint8_t>& pixels, int w, int x, int y)
    {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }

    bool Near(const Rgb& a, const Rgb& b)
    {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    }

    class ShippedModel : public ::testing::TestWithParam<const char*>
    {
    };
}

TEST_P(ShippedModel, DrawsBackToFrontWithItsColours)
{
    const std::string root = std::string(OMBREL_BINARY_DIR) + "/assetpack/app/native/assets/";
    FILE* probe = std::fopen((root + GetParam()).c_str(), "rb");
    if (probe == nullptr)
        GTEST_SKIP() << "the asset_models target has not been built";
    std::fclose(probe);
    ASSERT_TRUE(HeadlessGL::Ensure());

    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    FileSystem_Direct* fs = new FileSystem_Direct();
    fs->Initialise(nullptr, true);
    FileManager::GetInstance().AddSystem(fs, StringHash("modelcapture"), 0);

    ModelPtr model = MeshManager::GetInstance().Load(AsciiString(GetParam()));
    FileManager::GetInstance().RemoveSystem(StringHash("modelcapture"));
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->NodeCount(), 2u);
    // The fin is listed first: drawn in node order the hull would cover it.
    EXPECT_EQ(model->GetNode(0)->GetName(), AsciiString("fin"));

    const int W = 1024, H = 600;
    glViewport(0, 0, W, H);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Looking down -z: x to the right, y up, the model's +z towards the viewer; the
    // projection flips z so that nearer means smaller depth.
    MatrixManager& matrices = MatrixManager::GetInstance();
    Matrix44f projection = Matrix44f::Identity;
    projection._00 = (float)H / (float)W;
    projection._22 = -1.0f;
    matrices.SetMatrix(projection, MatrixManager::MATRIXSTACK_PROJECTION);
    matrices.Reset(MatrixManager::MATRIXSTACK_VIEW);
    Matrix44f world;
    Matrix44f::Identity44(world);
    world._00 = world._11 = world._22 = 1.5f;
    model->Draw(world);
    glFinish();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    matrices.Reset(MatrixManager::MATRIXSTACK_PROJECTION);

    const std::vector<uint8_t> pixels = HeadlessGL::ReadPixels(0, 0, W, H);
    // Screen positions of points after the world scale: clip x = x * H / W, clip y = y.
    auto px = [&](float x) { return (int)((x * H / W + 1.0f) * 0.5f * W); };
    auto py = [&](float y) { return (int)((y + 1.0f) * 0.5f * H); };
    const Rgb hullFront = {220, 40, 40}, finFront = {250, 220, 0}, background = {0, 0, 128};
    struct Probe
    {
        float x, y;
        Rgb expected;
    } probes[] = {
        // The hull spans x -0.75..0.75, y -0.45..0.45; the fin, scaled and then moved by
        // its bone, x 0.075..0.525, y -0.225..0.225, nearer and so drawn last.
        {0.3f, 0.0f, finFront},    {0.45f, -0.15f, finFront}, {-0.4f, 0.0f, hullFront},
        {0.3f, 0.35f, hullFront},  {0.65f, 0.0f, hullFront},  {-0.9f, 0.0f, background},
        {0.0f, 0.6f, background},  {0.9f, -0.3f, background},
    };
    for (const Probe& p : probes)
    {
        const Rgb got = At(pixels, W, px(p.x), py(p.y));
        EXPECT_TRUE(Near(got, p.expected)) << GetParam() << " at (" << p.x << ", " << p.y << "): " << got.r << ","
                                           << got.g << "," << got.b;
    }
}

INSTANTIATE_TEST_SUITE_P(PackFiles, ShippedModel, ::testing::Values("models/skiff.binmodel", "models/skiff.mdl"));
