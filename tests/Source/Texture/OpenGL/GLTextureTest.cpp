// The one file of this folder that defines the GL entry points: every GL call of this
// test executable goes to the recorder.
#include "tests/Support/GLRecorder.inl"

#include "Source/Texture/OpenGL/Texture2D_OpenGL.h"
#include "tests/Source/Texture/OpenGL/GLTestSupport.h"

using namespace Ombrel;
using Ombrel::QNX6::GLFormatFinder;
using Ombrel::OpenGL::ExtensionSupportTester;
typedef TextureInfo::ChannelDescription CD;
typedef TextureInfo::PixelFormat PF;

namespace
{
// Only the framebuffer extension and the DXT1 extension are offered, separated by a space; the
// full S3TC formats are left out, so DXT5 must fall back to a raw entry.
const char* const kDxt1Only = "GL_OES_framebuffer_object GL_EXT_texture_compression_dxt1";
// Here the two names are separated by a tab, which the extension tester accepts as a separator, as
// the next test shows; this list makes all three S3TC formats available.
const char* const kS3tc = "GL_OES_framebuffer_object\tGL_EXT_texture_compression_s3tc";

// Builds an uncompressed format of up to four channels, with unused channels left
// default-constructed; `groups` goes to `MakeIntFormat` as its second argument: 1 for A8 and
// RGB888, 2 for RGB565, 4 for RGBA8888.
PF RawFormat(u32 groups, CD c0, CD c1 = CD(), CD c2 = CD(), CD c3 = CD())
{
    return PF(TextureInfo::Compression::Raw, 0, c0, c1, c2, c3, TextureInfo::NumberFormat::MakeIntFormat(1, groups));
}

const PF kA8 = RawFormat(1, CD(8, CD::Alpha));
const PF kRGB565 = RawFormat(2, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue));
// The channels are listed alpha first, yet the finder's exact match for this format is `GL_RGBA`
// with `GL_UNSIGNED_BYTE`, as the matching test expects.
const PF kRGBA8888 = RawFormat(4, CD(8, CD::Alpha), CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red));
const PF kRGB888 = RawFormat(1, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue));
}  // namespace

// After `Reset` the recorder hands out texture names from 1 upward. Entry points looked up through
// `eglGetProcAddress` are recorded under the looked-up name, and an EGL extension name also
// resolves to a non-null pointer.
TEST(GLRecorder, HandsOutNamesAndServesLookedUpEntryPoints)
{
    GLRecorder::Reset();
    GLuint names[2] = {0, 0};
    glGenTextures(2, names);
    EXPECT_EQ(names[0], 1u);
    EXPECT_EQ(names[1], 2u);
    typedef void (*GenFn)(GLsizei, GLuint*);
    GenFn gen = reinterpret_cast<GenFn>(eglGetProcAddress("glGenFramebuffersOES"));
    ASSERT_NE(gen, nullptr);
    GLuint fb = 0;
    gen(1, &fb);
    EXPECT_EQ(GLRecorder::Count("glGenFramebuffersOES"), 1u);
    EXPECT_NE(eglGetProcAddress("eglGetPlatformDisplayEXT"), nullptr);
}

TEST(ExtensionSupportTester, WholeNamesSeparatedBySpacesAndTabs)
{
    // Leading and trailing blanks are ignored and only whole tokens count. The s3tc name followed
    // by an X does not offer s3tc, and the bare prefix "GL_" matches nothing.
    gltest::UseGL("  GL_A\tGL_EXT_texture_compression_s3tcX GL_B  ");
    EXPECT_TRUE(ExtensionSupportTester::IsSupported("GL_A"));
    EXPECT_TRUE(ExtensionSupportTester::IsSupported("GL_B"));
    EXPECT_FALSE(ExtensionSupportTester::IsSupported("GL_EXT_texture_compression_s3tc"));
    EXPECT_FALSE(ExtensionSupportTester::IsSupported("GL_"));
    // An empty extension string offers nothing, so an earlier list must not survive a rebuild.
    gltest::UseGL("");
    EXPECT_FALSE(ExtensionSupportTester::IsSupported("GL_A"));
}

TEST(GLFormatFinder, TableOrderAndOptionalEntries)
{
    // The compressed formats are reported out of order (0x8C02 before 0x8C01); the table still
    // lists them in ascending order after the DXT1 entry.
    gltest::UseGL(kDxt1Only, {0x8C02, 0x8C01});
    const GLFormatFinder& finder = GLFormatFinder::GetInstance();
    // The seven raw entries, DXT1, then the offered PVRTC formats in format order.
    const s32 expected[][2] = {{GL_ALPHA, GL_UNSIGNED_BYTE},
                               {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
                               {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
                               {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
                               {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
                               {GL_RGB, GL_UNSIGNED_BYTE},
                               {GL_RGBA, GL_UNSIGNED_BYTE},
                               {0x83F1, 0},
                               {0x8C01, 0},
                               {0x8C02, 0}};
    ASSERT_EQ(finder.GetMappingCount(), 10u);
    for (s32 i = 0; i < 10; ++i)
    {
        EXPECT_EQ(finder.GetFormatAt(i)->glFormat, expected[i][0]) << i;
        EXPECT_EQ(finder.GetFormatAt(i)->glType, expected[i][1]) << i;
    }
    // Indices outside 0..count-1, negative or one past the end, give null rather than reading out
    // of the table.
    EXPECT_EQ(finder.GetFormatAt(-1), nullptr);
    EXPECT_EQ(finder.GetFormatAt(10), nullptr);

    // With full S3TC and no reported compressed formats, the three S3TC entries take the last
    // three places, so the count stays 10.
    gltest::UseGL(kS3tc);
    const GLFormatFinder& full = GLFormatFinder::GetInstance();
    ASSERT_EQ(full.GetMappingCount(), 10u);
    EXPECT_EQ(full.GetFormatAt(7)->glFormat, 0x83F1);
    EXPECT_EQ(full.GetFormatAt(8)->glFormat, 0x83F2);
    EXPECT_EQ(full.GetFormatAt(9)->glFormat, 0x83F3);
}

TEST(GLFormatFinder, ExactMatchFirstElseLowestRankingRawEntry)
{
    gltest::UseGL(kDxt1Only);
    const GLFormatFinder& finder = GLFormatFinder::GetInstance();
    struct Case
    {
        PF format;
        s32 glFormat;
        s32 glType;
    };
    // Each of these formats has an entry of its own in the table, so the exact match must win over
    // any ranking.
    const Case cases[] = {
        {kRGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {kA8, GL_ALPHA, GL_UNSIGNED_BYTE},
        {kRGBA8888, GL_RGBA, GL_UNSIGNED_BYTE},
        {PF::PF_DXT1, 0x83F1, 0},
    };
    for (const Case& c : cases)
    {
        const GLFormatFinder::PixelFormatMapping* m = finder.FindBestFormat(c.format);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->glFormat, c.glFormat);
        EXPECT_EQ(m->glType, c.glType);
    }
    // DXT5 is not offered: the choice is a raw entry, the one of the smallest ranking.
    const GLFormatFinder::PixelFormatMapping* dxt5 = finder.FindBestFormat(PF::PF_DXT5);
    ASSERT_NE(dxt5, nullptr);
    EXPECT_FALSE(dxt5->ombrelFormat.IsCompressed());
    u32 best = 0xFFFFFFFFu;
    s32 firstBest = -1;
    // Only the seven raw entries are scanned, and the strict `<` keeps the earliest index among
    // equal rankings. The finder must therefore break ties by table order to give the same
    // pointer.
    for (s32 i = 0; i < 7; ++i)
    {
        const u32 r = PF::GetConversionRanking(PF::PF_DXT5.channelInfo, finder.GetFormatAt(i)->ombrelFormat.channelInfo);
        if (r < best)
        {
            best = r;
            firstBest = i;
        }
    }
    EXPECT_EQ(dxt5, finder.GetFormatAt(firstBest));
    EXPECT_EQ(dxt5->glFormat, GL_RGBA);
}

// Every upload test starts from a fresh recorder that offers framebuffer objects and DXT1 only; no
// compressed formats are reported.
class Texture2DUpload : public ::testing::Test
{
protected:
    void SetUp() override { gltest::UseGL(kDxt1Only); }
};

// Padding raises 3 x 3 to 4 x 4, and an RGB888 image with no alpha channel ends in `TB_None`.
TEST_F(Texture2DUpload, RawSourceUploadsLevel0WithParametersInOrder)
{
    // 3 x 3 RGB888 (odd rows), padded to 4 x 4.
    std::vector<u8> pixels(27);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (u8)(i + 1);
    Texture2DPtr tex = Texture2D::Load(gltest::MemorySource(kRGB888, 3, 3, pixels), 0, Texture::P2RM_PAD);
    ASSERT_TRUE(tex);
    QNX6::Texture2D_OpenGL* gl = static_cast<QNX6::Texture2D_OpenGL*>(tex.GetPtr());
    EXPECT_NE(gl->GetGLTex(), 0u);
    EXPECT_EQ(tex->GetRealWidth(), 4u);
    EXPECT_EQ(tex->GetRealHeight(), 4u);
    EXPECT_EQ(tex->GetBlendMode(), TextureInfo::TB_None);

    const std::vector<std::string> names = GLRecorder::Names();
    const int bind = gltest::IndexOf("glBindTexture", GL_TEXTURE_2D);
    const int mag = gltest::IndexOf("glTexParameteri", GL_TEXTURE_2D);
    ASSERT_GE(bind, 0);
    // `IndexOf` finds the first bind and the first `glTexParameteri` on `GL_TEXTURE_2D`. Requiring
    // them to be adjacent means the four parameters follow the bind directly, in the order of the
    // arrays below.
    ASSERT_EQ(mag, bind + 1);
    const std::vector<GLRecorder::Call>& calls = GLRecorder::Calls();
    const GLenum pnames[] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    const GLint values[] = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(calls[mag + i].name, "glTexParameteri");
        EXPECT_EQ(calls[mag + i].I(1), (int64_t)pnames[i]);
        EXPECT_EQ(calls[mag + i].I(2), (int64_t)values[i]);
    }
    // The display sets the unpack alignment once; an upload leaves it alone.
    EXPECT_EQ(GLRecorder::Count("glPixelStorei"), 0u);
    const GLRecorder::Call* upload = GLRecorder::Last("glTexImage2D");
    ASSERT_NE(upload, nullptr);
    // Arguments follow the `glTexImage2D` order: internal format at 2, width and height at 3 and
    // 4, pixel format and type at 6 and 7.
    EXPECT_EQ(upload->I(2), GL_RGB);
    EXPECT_EQ(upload->I(3), 4);
    EXPECT_EQ(upload->I(4), 4);
    EXPECT_EQ(upload->I(6), GL_RGB);
    EXPECT_EQ(upload->I(7), GL_UNSIGNED_BYTE);
    // Row 0 of the image, then the padding texel; the last row is padding.
    ASSERT_EQ(upload->data.size(), 48u);
    EXPECT_EQ(std::vector<u8>(upload->data.begin(), upload->data.begin() + 12),
              std::vector<u8>({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
    EXPECT_EQ(std::vector<u8>(upload->data.begin() + 36, upload->data.end()), std::vector<u8>(12, 0));
}

TEST_F(Texture2DUpload, ScaleWrapsInScalerPadInCropAndApparentSizeStays)
{
    // An all-0xFF 5 x 3 alpha image goes up as 8 x 4, with `GetWidth` and `GetHeight` still
    // reporting the source size; alpha-only data gives `TB_Blended`.
    std::vector<u8> pixels(5 * 3, 0xFF);
    for (Texture::Pow2RescaleMethod method : {Texture::P2RM_PAD, Texture::P2RM_SCALE})
    {
        Texture2DPtr tex = Texture2D::Load(gltest::MemorySource(kA8, 5, 3, pixels), 0, method);
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->GetRealWidth(), 8u);
        EXPECT_EQ(tex->GetRealHeight(), 4u);
        EXPECT_EQ(tex->GetWidth(), 5u);
        EXPECT_EQ(tex->GetHeight(), 3u);
        EXPECT_EQ(tex->GetBlendMode(), TextureInfo::TB_Blended);
        const GLRecorder::Call* upload = GLRecorder::Last("glTexImage2D");
        ASSERT_NE(upload, nullptr);
        EXPECT_EQ(upload->I(2), GL_ALPHA);
        // Byte 5 is the first texel past the image in row 0. Padding leaves it zero, while scaling
        // stretches the all-0xFF image, so it stays 0xFF.
        if (method == Texture::P2RM_PAD)
            EXPECT_EQ(upload->data[5], 0);
        else
            EXPECT_EQ(upload->data[5], 0xFF);
    }
}

TEST_F(Texture2DUpload, DxtPathsDependOnTheExtensions)
{
    // A 4 x 4 image is one block: 8 bytes for DXT1 and 16 for DXT5.
    const std::vector<u8> dxt1(8, 0x55), dxt5(16, 0x33);
    Texture2DPtr a = Texture2D::Load(gltest::MemorySource(PF::PF_DXT1, 4, 4, dxt1), 0, Texture::P2RM_SCALE);
    const GLRecorder::Call* c = GLRecorder::Last("glCompressedTexImage2D");
    ASSERT_NE(c, nullptr);
    // The internal format is the DXT1 entry of the finder's table; argument 6 is the image size, 8
    // bytes for the single block.
    EXPECT_EQ(c->I(2), 0x83F1);
    EXPECT_EQ(c->I(6), 8);
    EXPECT_EQ(c->data, dxt1);

    // Without the full S3TC, DXT5 is decoded and uploaded raw.
    GLRecorder::ClearCalls();
    Texture2DPtr b = Texture2D::Load(gltest::MemorySource(PF::PF_DXT5, 4, 4, dxt5), 0, Texture::P2RM_SCALE);
    EXPECT_EQ(GLRecorder::Count("glCompressedTexImage2D"), 0u);
    const GLRecorder::Call* raw = GLRecorder::Last("glTexImage2D");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->I(2), GL_RGBA);
    EXPECT_EQ(raw->I(7), GL_UNSIGNED_BYTE);
    // Decoded to RGBA with unsigned bytes, the 4 x 4 block needs 4 x 4 x 4 = 64 bytes.
    EXPECT_EQ(raw->data.size(), 64u);
    EXPECT_FALSE(b->GetFormat().IsCompressed());

    // A GL that names the extension but refuses the upload gets the decoded pixels.
    GLRecorder::ClearCalls();
    GLRecorder::RefuseCompressedUploads(GL_INVALID_ENUM);
    Texture2DPtr e = Texture2D::Load(gltest::MemorySource(PF::PF_DXT1, 4, 4, dxt1), 0, Texture::P2RM_SCALE);
    // The refusal is switched off again straight after this load, so later loads in this test
    // upload normally.
    GLRecorder::RefuseCompressedUploads(GL_NO_ERROR);
    // The compressed upload is tried exactly once, then the decoded pixels go up; their size is
    // width x height x bytes per pixel of the decoded format.
    EXPECT_EQ(GLRecorder::Count("glCompressedTexImage2D"), 1u);
    ASSERT_NE(GLRecorder::Last("glTexImage2D"), nullptr);
    EXPECT_EQ(GLRecorder::Last("glTexImage2D")->data.size(), 4u * 4u * (e->GetFormat().GetBitsPerPixel() / 8));
    EXPECT_FALSE(e->GetFormat().IsCompressed());

    // An error left over from earlier GL work is not taken for a refusal: the upload stays compressed.
    GLRecorder::ClearCalls();
    GLRecorder::PushError(GL_INVALID_OPERATION);
    GLRecorder::PushError(GL_INVALID_VALUE);
    Texture2DPtr kept = Texture2D::Load(gltest::MemorySource(PF::PF_DXT1, 4, 4, dxt1), 0, Texture::P2RM_SCALE);
    EXPECT_EQ(GLRecorder::Count("glCompressedTexImage2D"), 1u);
    EXPECT_EQ(GLRecorder::Count("glTexImage2D"), 0u);
    EXPECT_TRUE(kept->GetFormat().IsCompressed());

    // A fresh recorder with the full S3TC set also clears the call list, so the count of raw
    // uploads below starts from zero.
    gltest::UseGL(kS3tc);
    Texture2DPtr d = Texture2D::Load(gltest::MemorySource(PF::PF_DXT5, 4, 4, dxt5), 0, Texture::P2RM_SCALE);
    c = GLRecorder::Last("glCompressedTexImage2D");
    ASSERT_NE(c, nullptr);
    // DXT5 now maps to the third S3TC entry of the table, and the block bytes reach the GL
    // unchanged.
    EXPECT_EQ(c->I(2), 0x83F3);
    EXPECT_EQ(c->data, dxt5);
    EXPECT_EQ(GLRecorder::Count("glTexImage2D"), 0u);
}

TEST_F(Texture2DUpload, SetAndUnSetFollowTheBlendMode)
{
    Texture2DPtr tex = Texture2D::Load(gltest::MemorySource(kRGBA8888, 2, 2, std::vector<u8>(16, 1)), 0,
                                       Texture::P2RM_SCALE);
    ASSERT_TRUE(tex);
    struct Case
    {
        TextureInfo::TextureBlendMode mode;
        std::vector<std::string> set;
        std::vector<std::string> unset;
    };
    // `TB_None` replaces the colour through three `glTexEnvi` calls. Additive and premultiplied
    // modes each set a blend function, and unsetting undoes only what setting did.
    const Case cases[] = {
        {TextureInfo::TB_None, {"glBindTexture", "glEnable", "glTexEnvi", "glTexEnvi", "glTexEnvi"}, {"glDisable", "glTexEnvi"}},
        {TextureInfo::TB_Blended, {"glBindTexture", "glEnable"}, {"glDisable"}},
        {TextureInfo::TB_Additive, {"glBindTexture", "glEnable", "glBlendFunc"}, {"glDisable", "glBlendFunc"}},
        {TextureInfo::TB_Premultiplied, {"glBindTexture", "glEnable", "glBlendFunc"}, {"glDisable", "glBlendFunc"}},
    };
    for (const Case& c : cases)
    {
        tex->SetBlendMode(c.mode);
        GLRecorder::ClearCalls();
        tex->Set();
        EXPECT_EQ(GLRecorder::Names(), c.set) << c.mode;
        EXPECT_EQ(QNX6::g__CurrentlySetTexture, tex.GetPtr());
        if (c.mode == TextureInfo::TB_Additive)
        {
            EXPECT_EQ(GLRecorder::Last("glBlendFunc")->I(1), GL_ONE);
        }
        if (c.mode == TextureInfo::TB_Premultiplied)
        {
            EXPECT_EQ(GLRecorder::Last("glBlendFunc")->I(1), GL_ONE_MINUS_SRC_ALPHA);
        }
        if (c.mode == TextureInfo::TB_None)
        {
            // These are calls 2..4 of the expected list, the three `glTexEnvi` calls; argument 2
            // is the value each one sets.
            EXPECT_EQ(GLRecorder::Calls()[2].I(2), GL_COMBINE);
            EXPECT_EQ(GLRecorder::Calls()[3].I(2), GL_REPLACE);
            EXPECT_EQ(GLRecorder::Calls()[4].I(2), GL_PRIMARY_COLOR);
        }
        GLRecorder::ClearCalls();
        tex->UnSet(true);
        EXPECT_EQ(GLRecorder::Names(), c.unset) << c.mode;
        // `UnSet` clears the global record of the bound texture, so the next `Set` cannot take the
        // texture as already bound.
        EXPECT_EQ(QNX6::g__CurrentlySetTexture, nullptr);
    }
    // Dirty wrap modes are set once, from the display's settings.
    tex->SetBlendMode(TextureInfo::TB_Blended);
    tex->SetTextureWrapModeS(TextureInfo::TW_Repeat);
    GLRecorder::ClearCalls();
    tex->Set();
    // Only the S wrap mode was changed, yet two parameter calls follow, one each for S and T. The
    // second `Set` issues none, so the first one cleared the dirty state.
    EXPECT_EQ(GLRecorder::Count("glTexParameteri"), 2u);
    GLRecorder::ClearCalls();
    tex->Set();
    EXPECT_EQ(GLRecorder::Count("glTexParameteri"), 0u);
    tex->UnSet(true);
}

TEST_F(Texture2DUpload, DeviceLostDisablesTexturingAndResetUploadsAgain)
{
    Texture2DPtr tex = Texture2D::Load(gltest::MemorySource(kA8, 2, 2, std::vector<u8>(4, 9)), 0, Texture::P2RM_SCALE);
    QNX6::Texture2D_OpenGL* gl = static_cast<QNX6::Texture2D_OpenGL*>(tex.GetPtr());
    const u32 first = gl->GetGLTex();
    // Losing the device drops the GL name, so the texture must not keep using a name the context
    // no longer holds.
    DeviceResource<DisplayManager>::TriggerDeviceLost(&DisplayManager::GetInstance());
    EXPECT_EQ(gl->GetGLTex(), 0u);
    // Texturing is forced on in the client state so that `Set` on a lost texture has something to
    // switch off; it must make no other call.
    g_clientState.m_state_GL_TEXTURE_2D = true;
    GLRecorder::ClearCalls();
    tex->Set();
    EXPECT_EQ(GLRecorder::Names(), std::vector<std::string>({"glDisable"}));
    DeviceResource<DisplayManager>::TriggerDeviceReset(&DisplayManager::GetInstance());
    // The reset takes a new name, which differs from the old one because the recorder keeps
    // counting up, and uploads exactly once again from the kept source.
    EXPECT_NE(gl->GetGLTex(), 0u);
    EXPECT_NE(gl->GetGLTex(), first);
    EXPECT_EQ(GLRecorder::Count("glTexImage2D"), 1u);
    tex->UnSet(true);
}

TEST_F(Texture2DUpload, NoSourceOrUnusableDataLeavesTheGLAlone)
{
    // Without a source, `Load` returns no texture at all; the cases below still get a texture
    // object, but with GL name 0.
    EXPECT_FALSE(Texture2D::Load(TextureSourcePtr(), 0, Texture::P2RM_SCALE));
    const struct
    {
        const char* what;
        PF format;
        u16 width, height;
        size_t bytes;
        Texture::Pow2RescaleMethod method;
    } cases[] = {
        // The crop or scaler gives no data for a block shorter than its description.
        {"short, padded", kRGB888, 3, 3, 5, Texture::P2RM_PAD},
        {"short, scaled", kRGB888, 3, 3, 5, Texture::P2RM_SCALE},
        // Already a power of two: the block goes to the GL as it is, which would read 48 bytes.
        {"short, uploaded as it is", kRGB888, 4, 4, 5, Texture::P2RM_PAD},
        {"empty, uploaded as it is", kRGBA8888, 2, 2, 0, Texture::P2RM_SCALE},
        {"short DXT1", PF::PF_DXT1, 8, 8, 16, Texture::P2RM_SCALE},
    };
    for (const auto& c : cases)
    {
        GLRecorder::ClearCalls();
        Texture2DPtr tex = Texture2D::Load(gltest::MemorySource(c.format, c.width, c.height, std::vector<u8>(c.bytes, 1)),
                                           0, c.method);
        ASSERT_TRUE(tex) << c.what;
        EXPECT_EQ(static_cast<QNX6::Texture2D_OpenGL*>(tex.GetPtr())->GetGLTex(), 0u) << c.what;
        EXPECT_EQ(GLRecorder::Count("glTexImage2D"), 0u) << c.what;
        EXPECT_EQ(GLRecorder::Count("glCompressedTexImage2D"), 0u) << c.what;
        // Not even a bind may happen, so a failed load leaves every GL binding as it was.
        EXPECT_EQ(GLRecorder::Count("glBindTexture"), 0u) << c.what;
    }
}

TEST_F(Texture2DUpload, HashAndDebugTextComeFromTheWrapper)
{
    Texture2DPtr tex = Texture2D::Load(gltest::MemorySource(kA8, 2, 2, std::vector<u8>(4, 9)), 0, Texture::P2RM_SCALE);
    // A texture loaded from a memory block reports 0 for both the hash and the UV mesh id.
    EXPECT_EQ(tex->GetHash(), 0u);
    EXPECT_EQ(tex->GetUVMeshID(), 0u);
    const AsciiString text = tex->Debug_ToString();
    // `rfind` at position 0 checks that the text starts with "Texture2D("; the next line checks
    // that it ends with the closing parenthesis.
    EXPECT_EQ(std::string(text.c_str()).rfind("Texture2D(", 0), 0u);
    EXPECT_EQ(text[text.Length() - 1], ')');
}
