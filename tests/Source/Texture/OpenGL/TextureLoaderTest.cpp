/*
 * Tests texture loading: loaders over files and memory, their hashes, debug names and nested
 * locks, the alternative loader's prefix and postfix sibling, Texture::Load by name, ParseInt and
 * ParseDimension, refusal of undrawable Tex3 files with one stderr line each, and TextureManager's
 * cache keyed by file name. The fixture records GL calls, makes a per-process scratch folder with
 * base/textures, and writes textures/a.tex before each test. The other files are built either
 * through TextureWriter or byte by byte with LoaderTex3Header.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Texture/TextureLoader.h"
#include "Source/Texture/TextureManager.h"
#include "Source/Texture/Writer/TextureWriter.h"
#include "tests/Source/Texture/FileFormats/TextureFileBuilders.h"
#include "tests/Source/Texture/OpenGL/GLTestSupport.h"

using namespace Ombrel;
typedef TextureInfo::ChannelDescription CD;

namespace
{
// An uncompressed format with a single 8-bit alpha channel. Every image written in these tests
// uses it.
const TextureInfo::PixelFormat kLoaderA8(TextureInfo::Compression::Raw, 0, CD(8, CD::Alpha), CD(), CD(), CD(),
                                   TextureInfo::NumberFormat::MakeIntFormat(1, 1));

void UseLoaderScratchFiles()
{
    // One folder per process: ctest runs the tests of this file side by side.
    const std::string folder =
        std::string(OMBREL_BINARY_DIR) + "/scratch_texture_loader_" + std::to_string(getpid());
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/base").c_str(), 0755);
    // Besides the atlas test's folders, a textures folder is made, since every file here lives
    // under textures/.
    mkdir((folder + "/base/textures").c_str(), 0755);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    FileManager& files = FileManager::GetInstance();
    files.ClearSystems();
    FileSystem_Direct* base = new FileSystem_Direct();
    base->Initialise("base", false);
    files.AddSystem(base, StringHash("base"), 3);
}

// A Tex3 file of an A8 image of the given size, written through the engine's writer.
void WriteTex3(const char* name, u16 width, u16 height, u8 value)
{
    // One byte per texel for the A8 format, all set to value.
    std::vector<u8> pixels((size_t)width * height, value);
    File file(name, File::WRITE | File::CREATE | File::TRUNCATE, 0);
    ASSERT_TRUE(file.Open(nullptr));
    ASSERT_TRUE(TextureWriter::WriteTex3Format(file, gltest::MemorySource(kLoaderA8, width, height, pixels)));
    ASSERT_TRUE(file.Close());
}

std::vector<u8> Tex3Bytes(u16 width, u16 height, u8 value)
{
    // The file is written through the engine, then read back whole. bytes.tex stays in the scratch
    // root.
    WriteTex3("bytes.tex", width, height, value);
    File file("bytes.tex", File::READ, 0);
    std::vector<u8> bytes;
    if (file.Load(nullptr, 0))
        bytes.assign(static_cast<const u8*>(file.Data()), static_cast<const u8*>(file.Data()) + file.Size());
    return bytes;
}

// Counts calls of CountCleanup. MemoryLoadersAndTheProbe resets it before use.
int s_cleanups = 0;
void CountCleanup(const void* block)
{
    ++s_cleanups;
    // delete[] matches the new u8[] that made the block handed to the loader.
    delete[] static_cast<const u8*>(block);
}
}  // namespace

class Loader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::UseGL("GL_OES_framebuffer_object");
        UseLoaderScratchFiles();
        // A 4x2 A8 file that several tests load by name.
        WriteTex3("textures/a.tex", 4, 2, 0x11);
    }
};

TEST_F(Loader, FileLoadersNameHashAndNestedLocks)
{
    SmartPtr<TextureLoader> slash = TextureLoader::CreateLoader("textures/a.tex");
    // A backslash path gives the same hash as the slash form, and its debug name is shown with a
    // forward slash.
    SmartPtr<TextureLoader> backslash = TextureLoader::CreateLoader("textures\\a.tex");
    ASSERT_TRUE(slash);
    ASSERT_TRUE(backslash);
    EXPECT_EQ(slash->GetHash(), backslash->GetHash());
    EXPECT_EQ(slash->GetHash(), FileStringHash("textures/a.tex"));
    EXPECT_EQ(std::string(backslash->Debug_ToString().c_str()), "(TextureLoader)textures/a.tex");
    // A missing file yields no loader at all, rather than one that fails later.
    EXPECT_FALSE(TextureLoader::CreateLoader("textures/missing.tex"));

    const TextureSource::Data* first = slash->LockLayers();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->format.width, 4);
    // Locks nest: a second LockLayers returns the same record.
    EXPECT_EQ(slash->LockLayers(), first);
    TextureSource::Data* stranger = nullptr;
    slash->UnlockLayers(stranger);
    slash->UnlockLayers(first);
    u32 size = 0;
    // Still locked once: the record and the bytes are alive.
    EXPECT_NE(first->GetLayer(0, 0, size), nullptr);
    slash->UnlockLayers(first);
    // After the last unlock, locking again still yields data.
    EXPECT_NE(slash->LockLayers(), nullptr);
    slash->UnlockLayers(slash->LockLayers());
}

TEST_F(Loader, MemoryLoadersAndTheProbe)
{
    const std::vector<u8> bytes = Tex3Bytes(2, 2, 0x22);
    ASSERT_FALSE(bytes.empty());
    // Ombrel::Load hands back a record the caller deletes. Three bytes are too short and yield
    // null.
    const TextureSource::Data* probed = Ombrel::Load(bytes.data(), (u32)bytes.size());
    ASSERT_NE(probed, nullptr);
    delete probed;
    EXPECT_EQ(Ombrel::Load(bytes.data(), 3), nullptr);

    SmartPtr<TextureLoader> copy = TextureLoader::CreateLoader(bytes.data(), (u32)bytes.size());
    // A memory loader has hash 0 and a debug name that starts with the address prefix.
    EXPECT_EQ(copy->GetHash(), 0u);
    EXPECT_EQ(std::string(copy->Debug_ToString().c_str()).rfind("(TextureLoader) mem: 0x", 0), 0u);
    const TextureSource::Data* data = copy->LockLayers();
    ASSERT_NE(data, nullptr);
    copy->UnlockLayers(data);

    s_cleanups = 0;
    u8* block = new u8[bytes.size()];
    std::memcpy(block, bytes.data(), bytes.size());
    {
        SmartPtr<TextureLoader> owned =
            TextureLoader::CreateLoader(block, (u32)bytes.size(), Delegate1<void, const void*>(&CountCleanup));
        EXPECT_EQ(s_cleanups, 0);
    }
    EXPECT_EQ(s_cleanups, 1);

    // Unreadable bytes still make a loader, but every lock fails and returns null.
    SmartPtr<TextureLoader> garbage = TextureLoader::CreateLoader("junk", 4);
    EXPECT_EQ(garbage->LockLayers(), nullptr);
    EXPECT_EQ(garbage->LockLayers(), nullptr);
}

TEST_F(Loader, AlternativeLoaderPicksTheSibling)
{
    WriteTex3("textures/hd_b.tex2", 8, 8, 0x33);
    WriteTex3("textures/b.tex", 4, 4, 0x33);
    TextureSourcePtr plain = AlternativeTextureLoader::CreateLoader("textures/b.tex");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetHash(), FileStringHash("textures/b.tex"));

    // Prefix and Postfix are static, so they are reset at the end to keep later tests unaffected.
    AlternativeTextureLoader::Prefix = "hd_";
    AlternativeTextureLoader::Postfix = "2";
    TextureSourcePtr both = AlternativeTextureLoader::CreateLoader("textures/b.tex");
    {
        TextureSource::AutoLock lock(both);
        ASSERT_TRUE(lock);
        // The data comes from hd_b.tex2, 8 wide, while apparentWidth keeps the plain file's 4.
        EXPECT_EQ(lock->format.width, 8);
        EXPECT_EQ(lock->format.apparentWidth, 4u);
    }
    WriteTex3("textures/hd_c.tex2", 8, 4, 0x33);
    // Only the sibling exists for c, yet a loader is made, and its apparentWidth is the sibling's
    // own 8.
    TextureSourcePtr alone = AlternativeTextureLoader::CreateLoader("textures/c.tex");
    ASSERT_TRUE(alone);
    {
        TextureSource::AutoLock lock(alone);
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock->format.apparentWidth, 8u);
    }
    AlternativeTextureLoader::Prefix = "";
    AlternativeTextureLoader::Postfix = "";
}

TEST_F(Loader, TextureLoadByNameAndParsers)
{
    TexturePtr tex = Texture::Load("textures/a.tex", Texture::P2RM_SCALE);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetWidth(), 4u);
    // Argument 2, the internal format of the upload, is GL_ALPHA for an A8 file.
    EXPECT_EQ(GLRecorder::Last("glTexImage2D")->I(2), GL_ALPHA);
    EXPECT_FALSE(Texture::Load("textures/none.tex", Texture::P2RM_SCALE));
    Texture2DPtr tex2 = Texture2D::Load("textures/a.tex", 0, Texture::P2RM_PAD);
    ASSERT_TRUE(tex2);
    EXPECT_EQ(tex2->GetHash(), FileStringHash("textures/a.tex"));

    u32 out = 99;
    const char* bad = "12a";
    // A trailing non-digit fails the parse and leaves out untouched.
    EXPECT_FALSE(ParseInt(bad, bad + 3, &out));
    EXPECT_EQ(out, 99u);
    const char* good = "42 7";
    // A space ends the number, so "42 7" gives 42.
    EXPECT_TRUE(ParseInt(good, good + 4, &out));
    EXPECT_EQ(out, 42u);
    const char* dims = "w=256 h=128";
    // Finds the value after the key letter in the 11-character string. A letter that is absent
    // fails.
    EXPECT_TRUE(ParseDimension(dims, 11, 'h', &out));
    EXPECT_EQ(out, 128u);
    EXPECT_FALSE(ParseDimension(dims, 11, 'x', &out));
}

namespace
{
// A Tex3 file of 8-bit alpha with the given description; sizes and image bytes follow.
texture_test::Bytes LoaderTex3Header(u32 type, u32 channelType, u16 width, u16 height, u16 layers, u16 mips)
{
    // The field order is the magic, four zero bytes, a channel of 8 bits with its type, six zero
    // bytes, the texture type, the u16 sides, layers and levels, the sides again as u32, and three
    // zero u32 values. Callers append level sizes and image bytes.
    texture_test::Bytes t;
    t.u32_(0x01584554).u8_(0).u8_(0).u8_(0).u8_(0);
    t.u8_(8).u8_(channelType).u8_(0).u8_(0).u8_(0).u8_(0).u8_(0).u8_(0);
    t.u32_(type).u16_(width).u16_(height).u16_(layers).u16_(mips).u32_(width).u32_(height);
    t.u32_(0).u32_(0).u32_(0);
    return t;
}

void WriteLoaderFile(const char* path, const std::vector<u8>& bytes)
{
    // Written with stdio directly, so the path must include the base/ folder.
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
}  // namespace

// The reader accepts what the file says; a texture that cannot be drawn is refused when it
// is loaded, with one line naming it, and nothing reaches the GL.
TEST_F(Loader, UndrawableTexturesFailWithALine)
{
    const struct
    {
        // The name becomes the file name. The reason is the end of the expected stderr line.
        const char* name;
        texture_test::Bytes file;
        const char* reason;
    } cases[] = {
        {"type", LoaderTex3Header(0x11, CD::Alpha, 1024, 1024, 256, 0), "unknown texture type"},
        {"levels", LoaderTex3Header(0, CD::Alpha, 4, 4, 1, 0), "no image levels"},
        {"layers", LoaderTex3Header(0, CD::Alpha, 4, 4, 0, 1), "no image levels"},
        {"side", LoaderTex3Header(0, CD::Alpha, 4, 0, 1, 1).u32_(0), "a side of 0 texels"},
        {"channel", LoaderTex3Header(0, 0x3F, 2, 2, 1, 1).u32_(4).u32_(0), "unknown channel type"},
    };
    for (const auto& c : cases)
    {
        const std::string name = std::string("textures/") + c.name + ".tex";
        WriteLoaderFile(("base/" + name).c_str(), c.file.b);
        GLRecorder::ClearCalls();
        testing::internal::CaptureStderr();
        // Both Texture::Load and Texture2D::Load try the file, so the line is expected twice.
        EXPECT_FALSE(Texture::Load(name.c_str(), Texture::P2RM_SCALE)) << c.name;
        EXPECT_FALSE(Texture2D::Load(name.c_str(), 0, Texture::P2RM_PAD)) << c.name;
        const std::string line = "Texture (TextureLoader)" + name + " cannot be drawn: " + c.reason + "\n";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line + line) << c.name;
        // No GL texture name is made for any refused file.
        EXPECT_EQ(GLRecorder::Count("glGenTextures"), 0u) << c.name;
    }

    // A known type other than 2D is refused without a word, as before.
    WriteLoaderFile("base/textures/volume.tex", LoaderTex3Header(1, CD::Alpha, 2, 2, 1, 1).u32_(4).fill(4, 0).b);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Texture::Load("textures/volume.tex", Texture::P2RM_SCALE));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A level of size 0 after a whole level 0 is drawn from level 0.
    WriteLoaderFile("base/textures/mips.tex",
                    LoaderTex3Header(0, CD::Alpha, 2, 2, 1, 2).u32_(4).u32_(0).fill(4, 0x7E).b);
    GLRecorder::ClearCalls();
    TexturePtr drawn = Texture::Load("textures/mips.tex", Texture::P2RM_PAD);
    ASSERT_TRUE(drawn);
    const GLRecorder::Call* upload = GLRecorder::Last("glTexImage2D");
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->data, std::vector<u8>(4, 0x7E));

    // A level 0 of size 0 makes a texture without GL storage, not a read past the file.
    WriteLoaderFile("base/textures/empty.tex",
                    LoaderTex3Header(0, CD::Alpha, 2, 2, 1, 2).u32_(0).u32_(1).fill(1, 0x7E).b);
    GLRecorder::ClearCalls();
    TexturePtr empty = Texture::Load("textures/empty.tex", Texture::P2RM_PAD);
    ASSERT_TRUE(empty);
    EXPECT_EQ(GLRecorder::Count("glTexImage2D"), 0u);
}

TEST_F(Loader, ManagerCachesWeaklyByFileHash)
{
    TextureManager& manager = TextureManager::GetInstance();
    WriteTex3("textures/m.tex", 2, 2, 1);
    const size_t uploads = GLRecorder::Count("glTexImage2D");
    TexturePtr first = manager.Load("textures/m.tex");
    ASSERT_TRUE(first);
    // Upper case and backslashes find the same cached texture, with one upload only.
    TexturePtr again = manager.Load("TEXTURES\\M.TEX");
    EXPECT_EQ(first, again);
    EXPECT_EQ(GLRecorder::Count("glTexImage2D"), uploads + 1);
    const Texture* old = first.GetPtr();
    // Once all references are dropped, the cache no longer finds the texture, and loading it again
    // uploads again.
    first = nullptr;
    again = nullptr;
    EXPECT_FALSE(manager.Find("textures/m.tex"));
    TexturePtr reloaded = manager.Load("textures/m.tex");
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(GLRecorder::Count("glTexImage2D"), uploads + 2);
    (void)old;

    EXPECT_FALSE(manager.Load("textures/absent.tex"));
    EXPECT_FALSE(manager.Find("textures/absent.tex"));
    // A load with an empty source pointer fails.
    EXPECT_FALSE(manager.Load("textures/nosource.tex", TextureSourcePtr()));

    const std::vector<u8> pixels(4, 2);
    TexturePtr fromSource = manager.Load("virtual/name", gltest::MemorySource(kLoaderA8, 2, 2, pixels));
    ASSERT_TRUE(fromSource);
    // A second load under a cached name returns the cached texture and ignores the new source.
    EXPECT_EQ(manager.Load("virtual/name", gltest::MemorySource(kLoaderA8, 4, 4, std::vector<u8>(16, 0))), fromSource);
    TexturePtr added = Texture::Load(gltest::MemorySource(kLoaderA8, 2, 2, pixels), Texture::P2RM_SCALE);
    manager.Add("added/one", added);
    // A texture added under a name is found by a lookup that differs only in case.
    EXPECT_EQ(manager.Find("Added/One"), added);
    EXPECT_FALSE(manager.LoadIndependent(nullptr, 0));
}
