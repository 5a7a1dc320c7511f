// The text box's debug outline against the GL call recorder: four one-segment lines
// through the mesh layer, drawn at once outside a 2D frame and recorded inside one.

#include "tests/Support/GLRecorder.inl"

#include <gtest/gtest.h>

#include <vector>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FontInterface.h"
#include "tests/Source/Font/FakeFont.h"

using namespace Ombrel;

namespace
{
    struct BoxOutline : public ::testing::Test
    {
        void SetUp() override
        {
            DisplayManager::GetInstance();
            g_clientState.Reset();
            GLRecorder::Reset();
            MatrixManager::GetInstance().ResetAllStacks();
        }
        void TearDown() override
        {
            if (Simple2DSystem::InStartEndFrameBlock())
                Simple2DSystem::EndFrame(false);
            Simple2DSystem::Destroy();
            FontInterface::GetInstance()->SetYDirection(m_yDirection);
        }

        // Each line's two ends as (x, y) pairs, in drawing order.
        static std::vector<float> OutlineEnds(const std::vector<GLRecorder::Call>& draws)
        {
            std::vector<float> ends;
            for (const GLRecorder::Call& draw : draws)
            {
                EXPECT_EQ(draw.I(0), GL_LINE_STRIP);
                EXPECT_EQ(draw.I(2), 2);
                const std::vector<float>& p = draw.positions.values;
                if (p.size() < 6)
                    continue;
                ends.insert(ends.end(), {p[0], p[1], p[3], p[4]});
            }
            return ends;
        }

        FakeFont m_font;
        float m_yDirection = FontInterface::GetInstance()->GetYDirection();
    };
}

TEST_F(BoxOutline, FourWhiteLinesRoundTheBox)
{
    BakedStringBox box(&m_font, 10, 100, 40, ALIGN_TOP_LEFT, 0, 0);
    box.SetTranslation(_Vector3<float>(10.0f, 20.0f, 0.0f), false);
    ASSERT_EQ(box.GetTranslation().x, 10.0f);
    ASSERT_EQ(box.GetTranslation().y, 20.0f);

    // A = (10, 20), B = A + (101, 0), C = A + (101, -41), D = A + (0, -41).
    FontInterface::GetInstance()->SetYDirection(1.0f);
    box.DrawBounds();
    const std::vector<float> up = {10, 20, 111, 20, 111, 20, 111, -21, 111, -21, 10, -21, 10, -21, 10, 20};
    EXPECT_EQ(OutlineEnds(GLRecorder::CallsNamed("glDrawArrays")), up);
    const GLRecorder::Call* last = GLRecorder::Last("glDrawArrays");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->colours.values, std::vector<float>(8, 255.0f));

    // Y pointing down flips the box's y and its height.
    GLRecorder::ClearCalls();
    FontInterface::GetInstance()->SetYDirection(-1.0f);
    box.DrawBounds();
    const std::vector<float> down = {10, -20, 111, -20, 111, -20, 111, 19, 111, 19, 10, 19, 10, 19, 10, -20};
    EXPECT_EQ(OutlineEnds(GLRecorder::CallsNamed("glDrawArrays")), down);

    // Inside a 2D frame the lines are recorded and drawn when the frame ends.
    FontInterface::GetInstance()->SetYDirection(1.0f);
    int caches[2] = {100, 100};
    Simple2DSystem::Init(2, caches);
    Simple2DSystem::SetGlobalTransform(0, Matrix44f::Identity);
    Simple2DSystem::StartFrame();
    Simple2DSystem::SetCurrGlobalTransform(0);
    box.DrawBounds();
    GLRecorder::ClearCalls();
    Simple2DSystem::EndFrame(false);
    EXPECT_EQ(OutlineEnds(GLRecorder::CallsNamed("glDrawArrays")), up);
}
