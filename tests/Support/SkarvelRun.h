#pragma once
// Runs the built Skarvel executable from a test: a scratch folder per test (removed after
// it) that holds the game's data folder, its script, its stdout and stderr, and the frames
// it captures.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformStandIn/PngFile.h"

namespace SkarvelRun
{
    // The address sanitizer's quarantine for the game's runs, as a shell assignment that
    // keeps the caller's options after it (later options win). See Fixture::Run.
    inline const char* const GAME_ASAN_QUARANTINE = "ASAN_OPTIONS=\"quarantine_size_mb=64${ASAN_OPTIONS:+:$ASAN_OPTIONS}\" ";

    // A tap pressed on the title's empty space in pass P (once its logo has faded in) launches
    // the run: the logo flies off for a second and the run's task starts in pass
    // P + 2 + TITLE_LAUNCH_DELAY. Tests that script a run count its passes from P + 2 and add
    // this delay.
    inline constexpr int TITLE_LAUNCH_DELAY = 59;
    // The level then stands still through the character's intro, while the title is still
    // active: it first moves in pass P + 2 + TITLE_LEVEL_DELAY. Tests that script what the
    // level brings count from P + 2 and add this delay.
    inline constexpr int TITLE_LEVEL_DELAY = 111;

    // The installation setting that gives a run's transfers to the local peer a time limit of
    // the test's own, long enough for a sanitised run on a busy machine (the launcher's "sync
    // wait" and "download wait" then wait for the transfers alone).
    inline const char* const PEER_TIME_LIMIT = "CorvixNetTimeLimitSeconds=600\n";

    // The script with the lines of pass `from` and after moved later by `by` passes: the
    // title's tap stays where it is, the touches of the run follow it.
    inline std::string AfterLaunch(const std::string& script, int from, int by = TITLE_LAUNCH_DELAY)
    {
        std::istringstream lines(script);
        std::string out, line;
        while (std::getline(lines, line))
        {
            const int pass = std::atoi(line.c_str());
            const size_t space = line.find(' ');
            if (pass >= from && space != std::string::npos)
                line = std::to_string(pass + by) + line.substr(space);
            out += line + '\n';
        }
        return out;
    }

    inline std::string ReadAll(const std::string& path)
    {
        std::ifstream f(path);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    // A script of random touches from pass `from` to pass `to`: up to four contacts at once,
    // each held for 1 to 40 passes and moved on the way, at random spots of the whole
    // 1024 x 600 screen (the pause button, the corners and the title included). The same
    // seed gives the same script.
    inline std::string RandomTouchScript(unsigned seed, int from, int to)
    {
        std::mt19937 random(seed);
        auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        struct Contact
        {
            int until = 0;
            int x = 0, y = 0;
        } contacts[4];
        std::ostringstream script;
        for (int pass = from; pass <= to; ++pass)
        {
            for (int id = 0; id < 4; ++id)
            {
                Contact& c = contacts[id];
                if (c.until > 0 && pass >= c.until)
                {
                    script << pass << " touch up " << id << ' ' << c.x << ' ' << c.y << '\n';
                    c.until = 0;
                }
                else if (c.until > 0 && below(3) == 0)
                {
                    c.x = std::min(1023, std::max(0, c.x + below(81) - 40));
                    c.y = std::min(599, std::max(0, c.y + below(81) - 40));
                    script << pass << " touch move " << id << ' ' << c.x << ' ' << c.y << '\n';
                }
                else if (c.until == 0 && below(id == 0 ? 12 : 60) == 0)
                {
                    c.x = below(1024);
                    c.y = below(600);
                    c.until = pass + 1 + below(40);
                    script << pass << " touch down " << id << ' ' << c.x << ' ' << c.y << '\n';
                }
            }
        }
        return script.str();
    }

    // The device pixel of the 1024 x 600 frame at a point of the logical 480 x 320 screen
    // (origin at its bottom left, y up).
    inline const uint8_t* LogicalPixel(const StandIn::RgbaImage& image, float x, float y)
    {
        return image.Pixel(static_cast<int>(x * 1024.0f / 480.0f), static_cast<int>((320.0f - y) * 600.0f / 320.0f));
    }

    // The same from view coordinates (origin at the screen's centre), as the game places the
    // level and the player.
    inline const uint8_t* ViewPixel(const StandIn::RgbaImage& image, float x, float y)
    {
        return LogicalPixel(image, x + 240.0f, y + 160.0f);
    }

    // The text's bytes as lower-case hexadecimal digits, as openssl takes a key.
    inline std::string Hex(const std::string& text)
    {
        std::string hex;
        char pair[3];
        for (unsigned char c : text)
        {
            std::snprintf(pair, sizeof pair, "%02x", c);
            hex += pair;
        }
        return hex;
    }

    // Writes a local document of the online service as the game does, with openssl: the JSON
    // text padded with NULs to 16 bytes, then AES-128-CBC under the key and vector (16
    // characters each); the scratch file holds the padded text. False when openssl fails.
    inline bool WriteDocument(const std::string& json, const std::string& file, const std::string& key,
                              const std::string& iv, const std::string& scratch)
    {
        std::string padded = json;
        padded.resize((padded.size() + 15) / 16 * 16, '\0');
        std::ofstream(scratch, std::ios::binary) << padded;
        const std::string command = "openssl enc -aes-128-cbc -nopad -K " + Hex(key) + " -iv " + Hex(iv) + " -in '" +
                                    scratch + "' -out '" + file + "'";
        return std::system(command.c_str()) == 0;
    }

    // One line of the launcher's trace ("--trace FILE"), by field name.
    struct TraceLine
    {
        std::map<std::string, std::string> fields;

        double Number(const std::string& name) const
        {
            auto it = fields.find(name);
            return it == fields.end() ? -1.0 : std::strtod(it->second.c_str(), nullptr);
        }
        unsigned long Hash(const std::string& name) const
        {
            auto it = fields.find(name);
            return it == fields.end() ? 0 : std::strtoul(it->second.c_str(), nullptr, 16);
        }
        // Live actors of the type code in the "actors" field ("1:1,6:12"); -1 without the field.
        int Actors(long type) const
        {
            auto it = fields.find("actors");
            if (it == fields.end())
                return -1;
            std::istringstream entries(it->second);
            std::string entry;
            while (std::getline(entries, entry, ','))
            {
                const size_t colon = entry.find(':');
                if (colon != std::string::npos && std::strtol(entry.c_str(), nullptr, 10) == type)
                    return static_cast<int>(std::strtol(entry.c_str() + colon + 1, nullptr, 10));
            }
            return 0;
        }
        // The states of the live scientists in the "workers" field ("0,3,4"), in list order.
        std::vector<int> Workers() const
        {
            std::vector<int> states;
            auto it = fields.find("workers");
            if (it == fields.end() || it->second == "-")
                return states;
            std::istringstream entries(it->second);
            std::string entry;
            while (std::getline(entries, entry, ','))
                states.push_back(static_cast<int>(std::strtol(entry.c_str(), nullptr, 10)));
            return states;
        }
    };

    // The value of type T at the byte offset, 0 when the bytes end before it.
    template <typename T>
    T ValueAt(const std::string& bytes, size_t offset)
    {
        T value{};
        if (offset + sizeof(T) <= bytes.size())
            std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }

    // The sections of the run's snapshot ("GameSaveData.dat"), each behind its 4-byte marker:
    // the title's 46-byte record, the level's section (28 + 180, the chunk count and 36 bytes
    // a chunk, the layer count and 40 bytes a layer, the slot machine's section, the
    // generator's 14 bytes and the pacing's 7), then the actors'. All 0 when the bytes end
    // before the actors' section.
    struct SnapshotLayout
    {
        size_t title = 0, level = 0, levelSize = 0, actors = 0;
        uint32_t chunks = 0, layers = 0;
    };

    inline SnapshotLayout ReadSnapshotLayout(const std::string& bytes)
    {
        auto word = [&bytes](size_t at) {
            uint32_t value = 0;
            if (at + 4 <= bytes.size())
                std::memcpy(&value, bytes.data() + at, 4);
            return value;
        };
        SnapshotLayout layout;
        const size_t level = 4 + 46 + 4;
        const uint32_t chunks = word(level + 208);
        const size_t layersAt = level + 212 + 36 * static_cast<size_t>(chunks);
        const uint32_t layers = word(layersAt);
        // The slot machine's 576 bytes, then three reels of 216 bytes, a weight count and
        // the weights.
        const size_t slotsAt = layersAt + 4 + 40 * static_cast<size_t>(layers);
        const uint32_t weights = word(slotsAt + 576 + 216);
        const size_t slots = 576 + 3 * (216 + 4 + 4 * static_cast<size_t>(weights));
        const size_t size = slotsAt + slots + 14 + 7 - level;
        if (chunks > 150 || layers > 32 || weights > 64 || level + size + 4 > bytes.size())
            return layout;
        layout.title = 4;
        layout.level = level;
        layout.levelSize = size;
        layout.actors = level + size + 4;
        layout.chunks = chunks;
        layout.layers = layers;
        return layout;
    }

    inline std::vector<TraceLine> ReadTrace(const std::string& text)
    {
        std::vector<TraceLine> lines;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line))
        {
            std::istringstream words(line);
            TraceLine parsed;
            std::string name, value;
            while (words >> name >> value)
                parsed.fields[name] = value;
            lines.push_back(parsed);
        }
        return lines;
    }

    // The update number logged as "(update N)" after the text, -1 when the text is not logged.
    inline int UpdateAfter(const std::string& log, const std::string& text)
    {
        size_t at = log.find(text);
        if (at == std::string::npos)
            return -1;
        at = log.find("(update ", at);
        return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + 8);
    }

    // Gives a run folder (the launcher's --dir) a copy of the asset pack without the named
    // files (paths under the pack, lower case): links to the built pack's entries, real
    // folders on the way to each removed file, which the launcher keeps.
    inline void CopyPackWithout(const std::string& runDir, const std::vector<std::string>& removed)
    {
        namespace fs = std::filesystem;
        const fs::path pack = OMBREL_BINARY_DIR "/assetpack/app/native/assets";
        const fs::path copy = runDir + "/app/native/assets";
        // After a run the launcher's link to the built pack stands here: writing through it
        // would change the pack of every later test.
        if (fs::is_symlink(copy))
            fs::remove(copy);
        fs::create_directories(copy);
        // An earlier copy in the same run folder may have linked a removed file to the built
        // pack's: the link goes, or the caller's bytes would be written into the pack itself.
        for (const std::string& file : removed)
            if (fs::is_symlink(copy / file))
                fs::remove(copy / file);
        // Every folder on the way to a removed file is copied as links to its entries.
        std::vector<fs::path> folders(1, fs::path());
        for (const std::string& file : removed)
            for (fs::path p = fs::path(file).parent_path(); !p.empty(); p = p.parent_path())
                folders.push_back(p);
        for (const fs::path& folder : folders)
        {
            // An earlier copy may have linked this folder to the built pack's: the link goes,
            // or the files below would be written into the pack itself.
            if (!folder.empty() && fs::is_symlink(copy / folder))
                fs::remove(copy / folder);
            fs::create_directories(copy / folder);
            for (const fs::directory_entry& entry : fs::directory_iterator(pack / folder))
            {
                const fs::path rel = folder / entry.path().filename();
                bool skip = std::find(folders.begin(), folders.end(), rel) != folders.end();
                for (const std::string& file : removed)
                    skip = skip || rel == fs::path(file);
                if (!skip && !fs::exists(fs::symlink_status(copy / rel)))
                    fs::create_symlink(entry.path(), copy / rel);
            }
        }
        // An earlier copy's link to a file removed now goes too: the caller writes its own
        // bytes there, which through the link would land in the built pack.
        for (const std::string& file : removed)
            if (fs::is_symlink(copy / file))
                fs::remove(copy / file);
    }

    // The same with these bytes in place of one file.
    inline void CopyPackWith(const std::string& runDir, const std::string& file, const std::string& bytes)
    {
        CopyPackWithout(runDir, {file});
        // An earlier copy may link the file to the built pack: the link goes, never the pack's file.
        const std::string path = runDir + "/app/native/assets/" + file;
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // The same with a title room without scientists, neither the title's own nor those of the
    // laid chunks, for checks of what else the title and the run's start draw on the floor.
    inline void CopyPackWithoutTitleScientists(const std::string& runDir)
    {
        std::string settings = ReadAll(OMBREL_SOURCE_DIR "/assets/xml/settings.xml");
        const size_t at = settings.find("name=\"MAX_MENU_WORKERS\"");
        const size_t value = at == std::string::npos ? at : settings.find("value=\"", at);
        const size_t end = value == std::string::npos ? value : settings.find('"', value + 7);
        ASSERT_NE(end, std::string::npos) << "no MAX_MENU_WORKERS in the settings";
        settings.replace(value, end + 1 - value, "value=\"0\"");
        // Nor the scientist a laid chunk brings now and then: no percentage drawn is below 0.
        std::string workers = ReadAll(OMBREL_SOURCE_DIR "/assets/xml/workerinfo.xml");
        const size_t chance = workers.find("<spawnProbability>");
        const size_t chanceEnd = chance == std::string::npos ? chance : workers.find("</spawnProbability>", chance);
        ASSERT_NE(chanceEnd, std::string::npos) << "no spawnProbability in the scientists' tuning";
        workers.replace(chance, chanceEnd - chance, "<spawnProbability>-1");
        CopyPackWithout(runDir, {"xml/settings.xml", "xml/workerinfo.xml"});
        std::ofstream(runDir + "/app/native/assets/xml/settings.xml", std::ios::binary | std::ios::trunc) << settings;
        std::ofstream(runDir + "/app/native/assets/xml/workerinfo.xml", std::ios::binary | std::ios::trunc) << workers;
    }

    // Whether a run folder's asset pack still holds every texture of the built pack as it
    // is: the launcher's link to the built pack, or a copy whose only own files are data
    // (xml, txt, bin) and whose own folders lie outside the textures.
    inline bool PackKeepsTextures(const std::string& runDir)
    {
        namespace fs = std::filesystem;
        const fs::path copy = runDir + "/app/native/assets";
        std::error_code error;
        if (!fs::exists(copy, error) || fs::is_symlink(copy, error))
            return true;
        for (fs::recursive_directory_iterator it(copy, error), end; !error && it != end; it.increment(error))
        {
            if (it->is_symlink())
                continue;
            const std::string rel = fs::relative(it->path(), copy).string();
            if (it->is_directory() ? rel.rfind("textures", 0) == 0 || rel.rfind("fonts", 0) == 0
                                   : it->path().extension() != ".xml" && it->path().extension() != ".txt" &&
                                         it->path().extension() != ".bin")
                return false;
        }
        return !error;
    }

    // Gives a run folder without a texture cache the magnified textures of the build's seed
    // run (tests/CMakeLists.txt), when the seed is newer than the executable and the pack's
    // textures and the run's pack keeps those textures; else the run magnifies them itself.
    // A cached texture is the very image the magnifier makes, so runs draw the same either way.
    inline void SeedUpscaleCache(const std::string& runDir)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path seed = OMBREL_BINARY_DIR "/tests/upscale-seed";
        const fs::file_time_type made = fs::last_write_time(seed / "stamp", error);
        if (error)
            return;
        for (const char* input : {OMBREL_BINARY_DIR "/Game/Skarvel", OMBREL_BINARY_DIR "/assetpack/textures.stamp"})
        {
            const fs::file_time_type changed = fs::last_write_time(input, error);
            if (error || changed > made)
                return;
        }
        if (!PackKeepsTextures(runDir))
            return;
        fs::create_directories(runDir, error);
        for (const fs::directory_entry& entry : fs::directory_iterator(runDir, error))
            if (entry.path().filename().string().rfind("cache", 0) == 0)
                return;
        // The seed run's save cache holds its progress, which a fresh run must not find.
        for (const fs::directory_entry& entry : fs::directory_iterator(seed / "run", error))
            if (entry.is_directory() && entry.path().filename().string().rfind("cache", 0) == 0 &&
                entry.path().filename() != "cachesave")
                fs::copy(entry.path(), runDir / entry.path().filename(), fs::copy_options::recursive, error);
    }

    // The image at half its width and height, each pixel the mean of a 2 x 2 block, opaque:
    // what an approved image keeps of a captured frame.
    inline StandIn::RgbaImage HalfSize(const StandIn::RgbaImage& image)
    {
        StandIn::RgbaImage half;
        half.width = image.width / 2;
        half.height = image.height / 2;
        half.pixels.resize(static_cast<size_t>(half.width) * half.height * 4);
        for (int y = 0; y < half.height; ++y)
            for (int x = 0; x < half.width; ++x)
            {
                uint8_t* out = &half.pixels[(static_cast<size_t>(y) * half.width + x) * 4];
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<uint8_t>((image.Pixel(2 * x, 2 * y)[c] + image.Pixel(2 * x + 1, 2 * y)[c] +
                                                   image.Pixel(2 * x, 2 * y + 1)[c] +
                                                   image.Pixel(2 * x + 1, 2 * y + 1)[c] + 2) / 4);
                out[3] = 255;
            }
        return half;
    }

    // Where two images of one size differ: the pixels one of whose colour channels is more
    // than `tolerance` apart, and the box around them (left, top, right, bottom inclusive).
    struct ImageDifference
    {
        int pixels = 0;
        int left = -1, top = -1, right = -1, bottom = -1;
    };

    inline ImageDifference CompareImages(const StandIn::RgbaImage& a, const StandIn::RgbaImage& b, int tolerance)
    {
        ImageDifference d;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                const uint8_t* p = a.Pixel(x, y);
                const uint8_t* q = b.Pixel(x, y);
                if (std::abs(p[0] - q[0]) <= tolerance && std::abs(p[1] - q[1]) <= tolerance &&
                    std::abs(p[2] - q[2]) <= tolerance)
                    continue;
                ++d.pixels;
                d.left = d.left < 0 ? x : std::min(d.left, x);
                d.right = std::max(d.right, x);
                d.top = d.top < 0 ? y : d.top;
                d.bottom = y;
            }
        return d;
    }

    // A captured frame checked against its approved image `<folder>/<screen>.png`, which holds
    // the frame at half size (HalfSize). The software rasteriser may round a colour a little
    // differently on another processor, so a pixel counts as different only past 24 levels of
    // a channel, and the screen matches while at most `allowed` pixels of the half-size image
    // differ. A mismatch writes the half-size frame to `<build>/tests/approval/<screen>.png`
    // and names it. With SKARVEL_APPROVE_IMAGES=1 in the environment the frame becomes the
    // approved image instead (look at it before committing it).
    inline ::testing::AssertionResult MatchesApproved(const StandIn::RgbaImage& frame, const std::string& folder,
                                                      const std::string& screen, int allowed = 40)
    {
        const StandIn::RgbaImage actual = HalfSize(frame);
        const std::string approvedPath = folder + "/" + screen + ".png";
        const char* approve = std::getenv("SKARVEL_APPROVE_IMAGES");
        if (approve && std::string(approve) == "1")
        {
            if (!StandIn::WritePng(approvedPath, actual))
                return ::testing::AssertionFailure() << screen << ": cannot write " << approvedPath;
            return ::testing::AssertionSuccess() << screen << ": approved as " << approvedPath;
        }
        StandIn::RgbaImage approved;
        const std::string failures = OMBREL_BINARY_DIR "/tests/approval";
        const std::string actualPath = failures + "/" + screen + ".png";
        std::filesystem::create_directories(failures);
        std::filesystem::remove(actualPath);
        if (!StandIn::ReadPng(approvedPath, approved))
        {
            StandIn::WritePng(actualPath, actual);
            return ::testing::AssertionFailure() << screen << ": no approved image " << approvedPath
                                                 << "; the frame is in " << actualPath;
        }
        if (approved.width != actual.width || approved.height != actual.height)
        {
            StandIn::WritePng(actualPath, actual);
            return ::testing::AssertionFailure()
                   << screen << ": the frame is " << actual.width << " x " << actual.height << ", the approved image "
                   << approved.width << " x " << approved.height << "; the frame is in " << actualPath;
        }
        const ImageDifference d = CompareImages(actual, approved, 24);
        if (d.pixels <= allowed)
            return ::testing::AssertionSuccess();
        StandIn::WritePng(actualPath, actual);
        return ::testing::AssertionFailure()
               << screen << ": " << d.pixels << " pixels of the half-size frame differ from " << approvedPath
               << " (at most " << allowed << " may), within x " << d.left << "-" << d.right << ", y " << d.top << "-"
               << d.bottom << "; the frame is in " << actualPath;
    }

    // Gives a run folder a copy of the asset pack in which each named file (a path under the
    // pack) has every occurrence of each text replaced. Fails when a text is not in its file.
    inline void CopyPackWithReplacements(
        const std::string& runDir, const std::map<std::string, std::vector<std::pair<std::string, std::string>>>& edits)
    {
        std::vector<std::string> files;
        std::map<std::string, std::string> bodies;
        for (const auto& file : edits)
        {
            std::string body = ReadAll(OMBREL_SOURCE_DIR "/assets/" + file.first);
            for (const auto& edit : file.second)
            {
                size_t at = body.find(edit.first);
                ASSERT_NE(at, std::string::npos) << file.first << " has no \"" << edit.first << "\"";
                for (; at != std::string::npos; at = body.find(edit.first, at + edit.second.size()))
                    body.replace(at, edit.first.size(), edit.second);
            }
            files.push_back(file.first);
            bodies[file.first] = body;
        }
        CopyPackWithout(runDir, files);
        // An earlier copy may link a file to the built pack: the link goes, never the pack's file.
        for (const auto& file : bodies)
        {
            const std::string path = runDir + "/app/native/assets/" + file.first;
            std::filesystem::remove(path);
            std::ofstream(path, std::ios::binary | std::ios::trunc) << file.second;
        }
    }

    // Base of the end-to-end fixtures; the prefix names the scratch folder under /tmp.
    class Fixture : public ::testing::Test
    {
    protected:
        explicit Fixture(const char* prefix) : m_prefix(prefix) {}

        void SetUp() override
        {
            // Capitals in the name, as in a user's folder: every run checks that the game takes
            // its --dir (and the data folder under it) as given.
            std::string pattern = "/tmp/" + m_prefix + "-Run-XXXXXX";
            std::vector<char> name(pattern.begin(), pattern.end());
            name.push_back('\0');
            ASSERT_NE(mkdtemp(name.data()), nullptr);
            m_dir = name.data();
        }

        // SKARVEL_KEEP_RUNS=1 in the environment keeps the scratch folder for a look.
        void TearDown() override
        {
            const char* keep = std::getenv("SKARVEL_KEEP_RUNS");
            if (keep && std::string(keep) == "1")
                std::printf("kept %s\n", m_dir.c_str());
            else if (!m_dir.empty())
                std::system(("rm -rf '" + m_dir + "'").c_str());
        }

        // Runs the game with the given options and its data folder in the scratch folder,
        // after the environment assignments (VAR=value ...); returns its exit status, -1 when
        // it did not exit normally.
        // The software rasteriser draws on the game's own thread: its worker threads hold
        // dynamic thread-local storage of the driver, which made the leak checker's tracer
        // crash at exit on a loaded machine.
        // A run that captures no frame has no use for its pixels: the software rasteriser is
        // told to skip them (every GL call is still taken, the geometry still set up and
        // binned), which makes a sanitised run in a level about twice as fast. The
        // environment may override it. A run that captures draws the pixels of its captured
        // frames only, and of the two before each (--draw-only-captures).
        // The address sanitizer holds freed blocks back for 256 MB by default; the game
        // frees whole images while it loads, so a run kept mapping fresh memory and spent a
        // third of its time faulting pages in. A 64 MB quarantine still outlasts many frames
        // of the game's frees. Options already set (the caller's, then `environment`) win.
        int Run(const std::string& options, const std::string& environment = "")
        {
            int status = std::system(Command(options, environment, "", "").c_str());
            m_out = ReadAll(m_dir + "/out.txt");
            m_err = ReadAll(m_dir + "/err.txt");
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }

        // The same run started in the background, its output in "<name>out.txt" and
        // "<name>err.txt" of the scratch folder; its process id (-1 when it could not start).
        pid_t Start(const std::string& options, const std::string& name, const std::string& environment = "")
        {
            const std::string command = Command(options, environment, name, "exec ");
            const pid_t pid = fork();
            if (pid == 0)
            {
                execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            return pid;
        }

        // Waits until a line of the trace file has the field at the value: true then, false
        // when the run that Start began ended first (it is then reaped: Finish returns -1).
        bool WaitForTrace(pid_t pid, const std::string& trace, const std::string& field, double value)
        {
            for (;;)
            {
                for (const TraceLine& line : ReadTrace(ReadAll(trace)))
                    if (line.Number(field) == value)
                        return true;
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid)
                    return false;
                usleep(20000);
            }
        }

        // Waits for a run that Start began: its status as Run gives it, its output in m_out and m_err.
        int Finish(pid_t pid, const std::string& name)
        {
            int status = 0;
            if (pid <= 0 || waitpid(pid, &status, 0) != pid)
                return -1;
            m_out = ReadAll(m_dir + "/" + name + "out.txt");
            m_err = ReadAll(m_dir + "/" + name + "err.txt");
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }

        std::string Command(const std::string& options, const std::string& environment, const std::string& name,
                            const char* exec)
        {
            if (m_upscaleSeed)
                SeedUpscaleCache(m_dir + "/run");
            const std::string rasteriser = options.find("--capture") == std::string::npos ? "LP_NO_RAST=true " : "";
            // SKARVEL_RUN_TIMES=FILE in the environment appends each run's user and system CPU
            // seconds, its wall seconds and its test's name to FILE, to find the costly runs
            // (not of a run that Start began, whose process must be the game's).
            std::string timed;
            const char* log = std::getenv("SKARVEL_RUN_TIMES");
            if (log && !*exec)
            {
                const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
                timed = std::string("/usr/bin/time -a -o '") + log + "' -f '%U %S %e " +
                        (test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("suite")) + "' ";
            }
            return std::string(GAME_ASAN_QUARANTINE) + "LP_NUM_THREADS=0 " + rasteriser + environment + " " + exec + timed +
                   "'" OMBREL_BINARY_DIR "/Game/Skarvel' " + options +
                   (m_drawOnlyCaptures ? " --draw-only-captures" : "") + " --dir '" + m_dir + "/run' > '" + m_dir +
                   "/" + name + "out.txt' 2> '" + m_dir + "/" + name + "err.txt'";
        }

        bool OutHas(const std::string& text) const { return m_out.find(text) != std::string::npos; }
        bool ErrHas(const std::string& text) const { return m_err.find(text) != std::string::npos; }

        // The resident size that "--memory" logged after the frame, in kB; -1 when absent.
        long ResidentAt(int frame) const { return LoggedKilobytes("resident ", " kB at frame ", frame); }
        // The heap in use that "--memory" logged after the frame, in kB; -1 when absent.
        long HeapAt(int frame) const { return LoggedKilobytes("heap ", " kB in use at frame ", frame); }

        long LoggedKilobytes(const std::string& head, const std::string& middle, int frame) const
        {
            const std::string line = middle + std::to_string(frame) + "\n";
            size_t end = m_err.find(line);
            size_t start = end == std::string::npos ? end : m_err.rfind(head, end);
            if (start == std::string::npos || m_err.find('\n', start) < end)
                return -1;
            return std::atol(m_err.c_str() + start + head.size());
        }

        // Removes the run's snapshot that the last Run left, and its copy in the save cache, so
        // the next start opens at the title instead of bringing the run back.
        void ForgetSavedRun() const
        {
            std::filesystem::remove(m_dir + "/run/data/savedir/gamesavedata.dat");
            std::filesystem::remove(m_dir + "/run/cachesave/gamesavedata.dat");
        }

        // Removes everything the earlier runs saved (the data folder and the save cache): the
        // next start is a first start again.
        void StartAfresh() const
        {
            std::filesystem::remove_all(m_dir + "/run/data");
            std::filesystem::remove_all(m_dir + "/run/cachesave");
        }

        // Removes the missions' progress files and their backups, so the next start deals the
        // starter missions again.
        void ForgetMissionProgress() const
        {
            for (const char* folder : {"/run/data/savedir/", "/run/cachesave/"})
                for (const char* name : {"missionmanagersavedata.dat", "dynamicmissionmanagersavedata.dat",
                                         "missionbadgessavedata.dat"})
                    std::filesystem::remove(m_dir + folder + name);
        }

        // This test's scratch folder as a suite's shared runs (Shared) left theirs, but for the
        // asset pack, which is the test's own; their last output in m_out and m_err. The
        // test's next run starts where they ended.
        void StartFrom(const Fixture& shared)
        {
            namespace fs = std::filesystem;
            const auto how = fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                             fs::copy_options::overwrite_existing;
            for (const fs::directory_entry& entry : fs::directory_iterator(shared.m_dir))
                if (entry.path().filename() != "run")
                    fs::copy(entry.path(), fs::path(m_dir) / entry.path().filename(), how);
            fs::create_directories(m_dir + "/run");
            for (const fs::directory_entry& entry : fs::directory_iterator(shared.m_dir + "/run"))
                if (entry.path().filename() != "app")
                    fs::copy(entry.path(), m_dir + "/run/" + entry.path().filename().string(), how);
            m_out = shared.m_out;
            m_err = shared.m_err;
        }

        // Writes the touch script that "--script '<m_dir>/script.txt'" reads.
        void WriteScript(const std::string& text) { std::ofstream(m_dir + "/script.txt") << text; }

        // Reads frame n from a capture into "<m_dir>/cap".
        bool Frame(int n, StandIn::RgbaImage& image) const
        {
            char name[64];
            std::snprintf(name, sizeof name, "/cap/frame_%05d.png", n);
            return StandIn::ReadPng(m_dir + name, image);
        }

        // Gives the next Run a copy of the asset pack without the named files (paths under
        // the pack, lower case).
        void UsePackWithout(const std::vector<std::string>& removed) { CopyPackWithout(m_dir + "/run", removed); }

        // Gives the next Run a copy of the asset pack with these bytes in place of one file.
        void UsePackWith(const std::string& file, const std::string& bytes) { CopyPackWith(m_dir + "/run", file, bytes); }

        // Equips the gadget item (e.g. "PERK_REWIND01"), and a second one in the other slot
        // when given, for the next Run: the service's metadata document, written under keys
        // of the installation's own. False when openssl fails.
        bool EquipGadget(const std::string& item, const std::string& second = "")
        {
            const std::string key = "Rw4dK9pL2mX7qT1z", iv = "Vb3nH8jC5gF2sD6a";
            const std::string data = m_dir + "/run/data";
            // The guest's folder of the online service's documents.
            const std::string guest = data + "/savedir/quenwick/corvixnet/skarvel/guest";
            std::filesystem::create_directories(guest);
            std::ofstream(data + "/servicekeys.txt") << "CorvixNetLocalKey=" << key << "\nCorvixNetLocalIV=" << iv << "\n";
            const std::string more = second.empty() ? "" : "\",\"PERK_SLOT_2\":\"" + second;
            return WriteDocument("{\"lastSyncedServerTime\":0,\"value\":{\"equipped\":{\"PERK_SLOT_1\":\"" + item +
                                     more + "\"}}}\n",
                                 guest + "/metadata.json", key, iv, m_dir + "/padded.bin");
        }

        // Gives the next Run a copy of the asset pack whose offline service reply names these
        // items (identifier, count) in its catalogue and gives them to the guest.
        void UsePackWithItems(const std::vector<std::pair<std::string, int>>& items)
        {
            std::string offline = ReadAll(OMBREL_SOURCE_DIR "/assets/xml/offline.json");
            std::string catalogue, owned;
            for (const auto& item : items)
            {
                catalogue += "\"" + item.first + "\":{\"catalogueId\":\"" + item.first + "\",\"consumable\":true},";
                owned += (owned.empty() ? "\"" : ",\"") + item.first + "\":{\"count\":" + std::to_string(item.second) + "}";
            }
            const size_t list = offline.find("\"items\": {");
            ASSERT_NE(list, std::string::npos) << "no catalogue items in the offline reply";
            offline.insert(list + 10, catalogue);
            offline.insert(offline.find('{') + 1, "\"inventory\":{\"lastSyncedServerTime\":1,\"items\":{" + owned + "}},");
            UsePackWith("xml/offline.json", offline);
        }

        // Gives the next Run a copy of the asset pack whose title room has no scientists.
        void UsePackWithoutTitleScientists() { CopyPackWithoutTitleScientists(m_dir + "/run"); }

        // Gives the next Run the pack's missions with the first starter asking for no coins:
        // it completes in the run's first frame.
        void UsePackWithFirstMissionDoneAtOnce()
        {
            std::string missions = ReadAll(OMBREL_SOURCE_DIR "/assets/xml/missionsystem/missions.xml");
            const size_t first = missions.find("UNIQUE_ID=\"0\"");
            const size_t value = first == std::string::npos ? first : missions.find("Param1=\"", first);
            const size_t end = value == std::string::npos ? value : missions.find('"', value + 8);
            ASSERT_NE(end, std::string::npos) << "no first mission in the pack";
            missions.replace(value, end + 1 - value, "Param1=\"0\"");
            UsePackWith("xml/missionsystem/missions.xml", missions);
        }

        // Gives the next Run a pacing file whose one set lays coins and no zappers (the
        // tutorial's zappers find no pattern and remove themselves): a run on foot then lasts
        // as long as the test needs.
        void UsePackWithoutZappers() { UsePackWith("xml/levelpacing.xml", CoinsOnlyPacing("")); }

        // The same set with this vehicle table ("xml/vehicles.xml", the elements inside its
        // "vehicle_file") as well, and these bytes in place of more files (paths under the pack).
        void UsePackWithVehicleTable(const std::string& table, const std::map<std::string, std::string>& more = {})
        {
            std::vector<std::string> replaced = {"xml/levelpacing.xml", "xml/vehicles.xml"};
            for (const auto& file : more)
                replaced.push_back(file.first);
            CopyPackWithout(m_dir + "/run", replaced);
            const std::string pack = m_dir + "/run/app/native/assets/";
            for (const auto& file : more)
                std::ofstream(pack + file.first, std::ios::binary | std::ios::trunc) << file.second;
            std::ofstream(pack + "xml/levelpacing.xml", std::ios::binary | std::ios::trunc)
                << CoinsOnlyPacing("<File type='VEHICLE' filename='vehicles.xml'/>");
            std::ofstream(pack + "xml/vehicles.xml", std::ios::binary | std::ios::trunc)
                << "<vehicles><vehicle_file>" << table << "</vehicle_file></vehicles>";
        }

        // Gives the next Run a copy of the asset pack that meets hazards early: the level
        // scrolls at 900 from the start, spawns come 600 apart (so the tutorial's
        // three zappers, high, over the floor and across the middle, arrive within a few
        // seconds), the corridor with the alarm light at its door follows the start room, and
        // the fixed missions are these <Mission> elements.
        void UsePackWithEarlyHazards(const std::string& missions)
        {
            const std::vector<std::string> files = {"xml/levelpacing.xml", "xml/levelfiles/levelgeneration.xml",
                                                    "xml/missionsystem/missions.xml"};
            std::string rooms = ReadAll(OMBREL_SOURCE_DIR "/assets/xml/levelfiles/levelgeneration.xml");
            for (const char* other : {"room_lab.xml", "room_store.xml"})
            {
                const size_t at = rooms.find(std::string("<roomType filename=\"") + other);
                ASSERT_NE(at, std::string::npos) << other;
                rooms.erase(at, rooms.find("/>", at) + 2 - at);
            }
            CopyPackWithout(m_dir + "/run", files);
            const std::string pack = m_dir + "/run/app/native/assets/";
            std::ofstream(pack + files[0], std::ios::binary | std::ios::trunc)
                << "<pacing><level_sequencing>"
                   "<setting name='START_VELOCITY' value='900'/><setting name='END_VELOCITY' value='900'/>"
                   "<setting name='VELOCITY_STOP_DISTANCE' value='3000'/>"
                   "<Default><setting name='MIN_SPAWN_INTERVAL' value='600'/>"
                   "<setting name='MAX_SPAWN_INTERVAL' value='600'/>"
                   "<File type='COINS' filename='coinpatterns.xml'/><File type='GATES' filename='zapperpatterns.xml'/>"
                   "</Default></level_sequencing></pacing>";
            std::ofstream(pack + files[1], std::ios::binary | std::ios::trunc) << rooms;
            std::ofstream(pack + files[2], std::ios::binary | std::ios::trunc)
                << "<MissionFile>" << missions << "</MissionFile>";
        }

        std::string m_dir, m_out, m_err;
        // Whether runs start from the seed's magnified textures (SeedUpscaleCache); tests of
        // the cache itself clear it.
        bool m_upscaleSeed = true;
        // Whether the runs draw the pixels of their captured frames only (and of the two
        // before each).
        bool m_drawOnlyCaptures = true;

    private:
        static std::string CoinsOnlyPacing(const std::string& moreFiles)
        {
            return "<pacing><level_sequencing>"
                   "<setting name='START_VELOCITY' value='300'/><setting name='END_VELOCITY' value='600'/>"
                   "<setting name='VELOCITY_STOP_DISTANCE' value='3000'/>"
                   "<Default><setting name='MIN_SPAWN_INTERVAL' value='300'/>"
                   "<setting name='MAX_SPAWN_INTERVAL' value='500'/>"
                   "<File type='COINS' filename='coinpatterns.xml'/>" +
                   moreFiles + "</Default></level_sequencing></pacing>";
        }

        std::string m_prefix;
    };

    // A suite's fixture F made once for all its tests (the test programs' shards take whole
    // suites): the suite's SetUpTestSuite makes it and runs the game through it, and its
    // tests check what those runs left, instead of each starting the same run again. Its
    // folder goes with it (TearDownTestSuite).
    template <class F>
    class Shared : public F
    {
    public:
        Shared() { F::SetUp(); }
        ~Shared() override { F::TearDown(); }
        void TestBody() override {}
    };
}
