// Runs the executable headless on the fixed frame step with a tap on the title's test scene:
// the marker pop (red, textures/effects/mission/snappop.tex) swells at the tap for 8 frames,
// its ring (green, snapring.tex) grows past it and both are gone after 12; the one-shot puff
// (blue, textures/test/puff.xml) rises from the tap and is gone with its animation.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/Support/SkarvelRun.h"

namespace
{
// The tap in device pixels of the 1024 x 600 frame, and in the scene's logical units
// (origin bottom left, y up): clear of the rest of the scene.
const int TAP_DEVICE_X = 288, TAP_DEVICE_Y = 240;
const float TAP_X = 135.0f, TAP_Y = 192.0f;

const uint8_t* TapPixel(const StandIn::RgbaImage& image, float x, float y)
{
    return SkarvelRun::LogicalPixel(image, x, y);
}

// Red or green or both over the black scene: the pop, the ring or the ring over the pop;
// not the white touch square nor the blue puff.
bool TapPopOrRing(const uint8_t* p)
{
    return std::max(p[0], p[1]) > p[2] + 12;
}

bool TapPuff(const uint8_t* p)
{
    return p[2] > std::max(p[0], p[1]) + 40;
}

// The width of the pop-or-ring pixels on the tap's row, in logical units, within 31 units
// of the tap (the test sprite starts 33 to the right); the colour at its right edge.
float TapWidth(const StandIn::RgbaImage& image, const uint8_t** edge)
{
    const int row = static_cast<int>((320.0f - TAP_Y) * 600.0f / 320.0f);
    const int centre = static_cast<int>(TAP_X * 1024.0f / 480.0f);
    int left = centre + 1, right = centre - 1;
    for (int x = centre - 66; x <= centre + 66; ++x)
        if (TapPopOrRing(image.Pixel(x, row)))
        {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    *edge = image.Pixel(std::max(right - 1, 0), row);
    return right < left ? 0.0f : (right - left + 1) * 480.0f / 1024.0f;
}

class EffectActorsEndToEnd : public SkarvelRun::Fixture
{
protected:
    EffectActorsEndToEnd() : Fixture("skarvel-effects") {}
};
} // namespace

TEST_F(EffectActorsEndToEnd, ATapSwellsAPopGrowsItsRingAndRaisesAPuffThatAllVanish)
{
    const int tap = 23, last = tap + 24;
    // Moved into the title's top right corner to let go: the tap starts no run, whose burst
    // through the wall would flash the whole screen.
    WriteScript(std::to_string(tap) + " touch down 0 " + std::to_string(TAP_DEVICE_X) + " " +
                std::to_string(TAP_DEVICE_Y) + "\n" + std::to_string(tap + 1) + " touch move 0 1010 15\n" +
                std::to_string(tap + 2) + " touch up 0 1010 15\n");
    // The title room's props would stand behind the effects.
    UsePackWithout({"textures/levels/title"});
    ASSERT_EQ(Run("--headless --demo-scene --fixed-step --script '" + m_dir + "/script.txt' --frames " + std::to_string(last) +
                  " --capture " + std::to_string(tap + 1) + "-" + std::to_string(last) + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    ASSERT_TRUE(OutHas("game: marker pop and puff at 135 128 (update " + std::to_string(tap) + ")")) << m_out;

    // Spawned after the level's update: k updates later the pop is 6k wide and the ring 64k/12
    // under it; the pop has faded out by 8 (8/60 s), the ring by 12 (0.2 s). The textures'
    // rounded shapes are a little narrower than their quads, and fading edges narrower still.
    // The touch's white square covers the tap while the touch is down, until update 24.
    StandIn::RgbaImage image;
    for (int k = 2; k <= 13; ++k)
    {
        ASSERT_TRUE(Frame(tap + k, image)) << k;
        const uint8_t* edge = nullptr;
        const float width = TapWidth(image, &edge);
        if (k <= 7)
        {
            const float pop = 6.0f * k;
            EXPECT_NEAR(width, pop, 0.08f * pop + 2.5f) << "pop after " << k;
            if (k >= 3) // before, the ring under it is nearly as wide
            {
                EXPECT_GT(edge[0], edge[1] + 12) << "red pop at the edge after " << k;
            }
        }
        else if (k <= 11)
        {
            const float ring = 64.0f * k / 12.0f;
            EXPECT_NEAR(width, ring, 0.05f * ring + 2.5f) << "ring after " << k;
            EXPECT_GT(edge[1], edge[0] + 12) << "green ring at the edge after " << k;
        }
        else
            EXPECT_EQ(width, 0.0f) << "gone after " << k;
    }

    // The puff rises 1.5 units a frame and dies with its 16-frame animation.
    StandIn::RgbaImage rising, gone;
    ASSERT_TRUE(Frame(tap + 12, rising));
    EXPECT_TRUE(TapPuff(TapPixel(rising, TAP_X, TAP_Y + 18.0f)));
    EXPECT_FALSE(TapPuff(TapPixel(rising, TAP_X, TAP_Y - 4.0f)));
    ASSERT_TRUE(Frame(tap + 18, gone));
    // Up to 24 units above the tap, the puff's height at its end, and below the title scene's
    // colour bars.
    int puffLeft = 0;
    for (float y = TAP_Y - 10.0f; y <= TAP_Y + 36.0f; y += 0.5f)
        for (float x = TAP_X - 15.0f; x <= TAP_X + 15.0f; x += 0.5f)
            puffLeft += TapPuff(TapPixel(gone, x, y)) ? 1 : 0;
    EXPECT_EQ(puffLeft, 0);
}
