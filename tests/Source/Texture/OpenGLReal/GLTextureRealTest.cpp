// Textures and render targets on the real GL (Mesa llvmpipe, headless).

#include <gtest/gtest.h>

#include "Source/Texture/MemoryBlockTextureSource.h"
#include "Source/Texture/OpenGL/ExtensionSupportTester.h"
#include "Source/Texture/OpenGL/Texture2DRenderTarget_OpenGL.h"
#include "Source/Texture/OpenGL/Texture2D_OpenGL.h"
#include "tests/Support/HeadlessGL.h"

using namespace Ombrel;
// Short names for the channel description and pixel format types that every format literal below
// spells out.
typedef TextureInfo::ChannelDescription CD;
typedef TextureInfo::PixelFormat PF;

namespace
{
// Builds a texture source over the bytes as one 2D image of the given size with a single layer and
// a single level; the byte count passed is the vector's size narrowed to u32.
TextureSourcePtr Source(const PF& format, u16 width, u16 height, const std::vector<u8>& bytes)
{
    const TextureInfo::DataInfo info(TextureInfo::TT_2D, format, width, height, 1, 1);
    return TextureSourcePtr(new MemoryBlockTextureSource(info, bytes.data(), (u32)bytes.size(), true, "test"));
}

// Reads the GL texture name behind a loaded texture; the static_cast checks nothing, so this is
// only meaningful for textures made by the GL implementation, and a name of 0 means no GL texture
// object exists.
GLuint GLName(const Texture2DPtr& texture)
{
    return static_cast<QNX6::Texture2D_OpenGL*>(texture.GetPtr())->GetGLTex();
}
}  // namespace

class RealGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test in this fixture is skipped rather than failed when no headless context can be
        // made.
        if (!HeadlessGL::Ensure())
            GTEST_SKIP() << "no headless GL";
        // glGetError reports one pending error per call, so this drains them all; afterwards each
        // test's GL_NO_ERROR checks see only errors raised by its own calls.
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
};

// The DXT test below depends on this exact set: DXT1 is advertised and full S3TC is not, so DXT5
// cannot reach the driver compressed.
TEST_F(RealGL, ThisMesaOffersFramebuffersAndDxt1Only)
{
    EXPECT_TRUE(OpenGL::ExtensionSupportTester::IsSupported("GL_OES_framebuffer_object"));
    EXPECT_TRUE(OpenGL::ExtensionSupportTester::IsSupported("GL_EXT_texture_compression_dxt1"));
    EXPECT_FALSE(OpenGL::ExtensionSupportTester::IsSupported("GL_EXT_texture_compression_s3tc"));
}

TEST_F(RealGL, DisplayStartPacksTextureRowsWithoutPadding)
{
    // Setting 4 first means the expectation of 1 can only hold if the display initialisation
    // itself sets tight row packing.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    DisplayManager_BlackBerry::GetInstance().Init(nullptr, "test", false);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
}

TEST_F(RealGL, OddWidthRgbUploadsUnskewed)
{
    // 3 x 2 RGB888: rows of 9 bytes, which GL's default alignment of 4 would skew.
    const PF rgb(TextureInfo::Compression::Raw, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(),
                 TextureInfo::NumberFormat::MakeIntFormat(1, 1));
    // Two rows of three pixels at three bytes each, 18 bytes with no gap between rows.
    const std::vector<u8> pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    // P2RM_PAD keeps the 3 x 2 image at the origin of a 4 x 2 texture, so the read below is 4 x 2
    // and its last column is expected black.
    Texture2DPtr texture = Texture2D::Load(Source(rgb, 3, 2, pixels), 0, Texture::P2RM_PAD);
    ASSERT_TRUE(texture);
    ASSERT_NE(GLName(texture), 0u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // ReadTexture returns four bytes per texel whatever the upload format: 4 x 2 x 4 = 32.
    const std::vector<u8> read = HeadlessGL::ReadTexture(GLName(texture), 4, 2);
    ASSERT_EQ(read.size(), 32u);
    const u8 expected[2][4][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}},
                                  {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {0, 0, 0}}};
    // Each read row is 4 texels of 4 bytes; only the colour bytes are compared, and the alpha byte
    // at c = 3 is left unchecked.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(read[(y * 4 + x) * 4 + c], expected[y][x][c]) << x << "," << y << "," << c;
}

// Bytes R, G, B, A in one group are the GL upload's bytes under another description: the
// texture holds them unchanged, on an odd width padded out and on a power-of-two one.
TEST_F(RealGL, RgbaBytesUploadUnchanged)
{
    const PF rgba(TextureInfo::Compression::Raw, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue),
                  CD(8, CD::Alpha), TextureInfo::NumberFormat::MakeIntFormat(1, 1));
    struct Size
    {
        u16 width, height, paddedWidth, paddedHeight;
    };
    // The 16 x 8 image is already a power of two and keeps its size; 5 x 3 is padded to 8 x 4.
    const Size sizes[] = {{16, 8, 16, 8}, {5, 3, 8, 4}};
    // A fixed seed gives the same bytes on each run; each byte is the top byte of a linear
    // congruential step, whose high bits vary more than its low ones.
    u32 seed = 0x2545F491u;
    for (const Size& size : sizes)
    {
        // Four bytes per pixel: 5 x 3 gives 60 bytes and 16 x 8 gives 512.
        std::vector<u8> pixels(size.width * size.height * 4u);
        for (u8& b : pixels)
        {
            seed = seed * 1664525u + 1013904223u;
            b = (u8)(seed >> 24);
        }
        Texture2DPtr texture = Texture2D::Load(Source(rgba, size.width, size.height, pixels), 0, Texture::P2RM_PAD);
        ASSERT_TRUE(texture);
        ASSERT_NE(GLName(texture), 0u);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        // The read covers the padded texture but only the original rectangle is compared, so
        // padding texels stay unchecked.
        const std::vector<u8> read = HeadlessGL::ReadTexture(GLName(texture), size.paddedWidth, size.paddedHeight);
        ASSERT_EQ(read.size(), size.paddedWidth * size.paddedHeight * 4u);
        // Read rows lie paddedWidth * 4 bytes apart and source rows width * 4, for 5 x 3 that is
        // 32 and 20 bytes, so each row is compared at its own offset.
        for (u32 y = 0; y < size.height; ++y)
            for (u32 x = 0; x < size.width * 4u; ++x)
                ASSERT_EQ(read[y * size.paddedWidth * 4u + x], pixels[y * size.width * 4u + x])
                    << size.width << "x" << size.height << " at byte " << x << ", row " << y;
    }
}

TEST_F(RealGL, DxtUploadsCompressedOrDecoded)
{
    // One block: colour 0 pure red (565 0xF800), colour 1 black, every index 0.
    const std::vector<u8> dxt1 = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    // A 4 x 4 image is exactly one DXT1 block of 8 bytes.
    Texture2DPtr a = Texture2D::Load(Source(PF::PF_DXT1, 4, 4, dxt1), 0, Texture::P2RM_SCALE);
    // A nonzero name and no GL error show the load succeeded even where the compressed upload is
    // refused.
    ASSERT_NE(GLName(a), 0u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Mesa's GLES 1 names DXT1 and refuses the compressed upload: the texture is decoded.
    const std::vector<u8> texel = HeadlessGL::ReadTexture(GLName(a), 1, 1);
    // Only the first texel's red and green are checked; blue and alpha are not.
    ASSERT_EQ(texel.size(), 4u);
    EXPECT_GE(texel[0], 248);
    EXPECT_EQ(texel[1], 0);
    // DXT5 takes the decoding path here: alpha 255 block, the same colour block.
    const std::vector<u8> dxt5 = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    // Sixteen bytes: a single DXT5 block covers the same 4 x 4 image.
    Texture2DPtr b = Texture2D::Load(Source(PF::PF_DXT5, 4, 4, dxt5), 0, Texture::P2RM_SCALE);
    ASSERT_NE(GLName(b), 0u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // 4 x 4 texels of 4 bytes give 64; only texel (0, 0) is checked, this time including its
    // alpha.
    const std::vector<u8> read = HeadlessGL::ReadTexture(GLName(b), 4, 4);
    ASSERT_EQ(read.size(), 64u);
    // 565 red decodes to 248 or 255 by the decoder's rounding.
    EXPECT_GE(read[0], 248);
    EXPECT_EQ(read[1], 0);
    EXPECT_EQ(read[2], 0);
    EXPECT_EQ(read[3], 255);
}

TEST_F(RealGL, RenderTargetTakesTheClearAndEndRenderRestoresTheScreenViewport)
{
    // An absolute size of 100 x 50, not a power of two.
    Texture2DRenderTargetPtr target = Texture2DRenderTarget::CreateRenderTargetAbs(100, 50);
    ASSERT_TRUE(target);
    // BeginRender must bind the target and set the viewport to its size, which the next checks
    // read back.
    ASSERT_TRUE(target->BeginRender());
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 50);
    target->Clear(Colour(255, 0, 51, 255));
    // Read at (10, 10) while the target is still bound, so this reads the target and not the
    // screen.
    const std::vector<u8> inside = HeadlessGL::ReadPixels(10, 10, 1, 1);
    EXPECT_EQ(inside, std::vector<u8>({255, 0, 51, 255}));
    // EndRender is expected to rebind the default framebuffer, name 0, and restore the screen
    // viewport, 1024 x 600 here.
    target->EndRender();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 600);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);
    // The name from GetRenderBuffer is read as a texture: the cleared colour must be visible by
    // sampling it after the target is unbound.
    const GLuint colour = static_cast<OpenGL::Texture2DRenderTarget_OpenGL*>(target.GetPtr())->GetRenderBuffer();
    const std::vector<u8> texel = HeadlessGL::ReadTexture(colour, 1, 1);
    EXPECT_EQ(texel, std::vector<u8>({255, 0, 51, 255}));
    // No call in the whole sequence may have raised a GL error.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
