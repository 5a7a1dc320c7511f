#pragma once
// Shared set-up of the sound tests: a scratch asset root and cache root registered with
// the file manager, OpenAL Soft's configuration, and synthesised test sounds.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Types/Types.h"
#include "tools/soundsynth/SoundSynth.h"

namespace SoundTest
{

inline std::string MakeScratchFolder(const char* tag)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              (std::string("ombrel_sound_") + tag + "_" + std::to_string(getpid())))
                                 .string();
    std::error_code error;
    std::filesystem::remove_all(path, error);
    std::filesystem::create_directories(path + "/base/sound");
    std::filesystem::create_directories(path + "/base/music");
    std::filesystem::create_directories(path + "/base/xml");
    std::filesystem::create_directories(path + "/cache/sound");
    return path;
}

// OpenAL Soft reads its configuration once, at the first device it opens: call this first.
// The tests read the mix (tests/Support/LoopbackAudio.h), so it is not dithered.
inline void MixWithoutDither(const std::string& folder)
{
    const std::string conf = folder + "/alsoft.conf";
    FILE* file = std::fopen(conf.c_str(), "w");
    std::fprintf(file, "[general]\ndither = false\n");
    std::fclose(file);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
}

// "base" (read-only assets, priority 3) and "cache" (priority 0), as the game registers them.
// Roots are relative to the working folder, which becomes the scratch folder.
inline void RegisterFileSystems(const std::string& folder)
{
    if (chdir(folder.c_str()) != 0)
        return;
    FileManager& files = FileManager::GetInstance();
    files.ClearSystems();
    Ombrel::FileSystem_Direct* base = new Ombrel::FileSystem_Direct();
    base->Initialise("base", true);
    files.AddSystem(base, StringHash("base"), 3);
    Ombrel::FileSystem_Direct* cache = new Ombrel::FileSystem_Direct();
    cache->Initialise("cache", false);
    files.AddSystem(cache, StringHash("cache"), 0);
}

inline bool WriteBytes(const std::string& path, const std::vector<u8>& bytes)
{
    return SoundSynth::WriteFile(path, bytes);
}

inline std::vector<u8> ReadBytes(const std::string& path)
{
    std::vector<u8> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    std::fseek(file, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    if (!bytes.empty() && std::fread(bytes.data(), bytes.size(), 1, file) != 1)
        bytes.clear();
    std::fclose(file);
    return bytes;
}

// A tone of the given length: frequency 0 gives silence.
inline SoundSynth::Buffer Tone(int channels, int rate, f32 seconds, f32 frequency, f32 level = 0.5f)
{
    SoundSynth::Buffer buffer(channels, rate, seconds);
    if (frequency > 0.0f)
        SoundSynth::AddNote(buffer, 0.0f, seconds, frequency, level, SoundSynth::SINE, {0.0f, 0.0f});
    return buffer;
}

// Two tones one after the other: the first for introSeconds, the second for loopSeconds.
inline SoundSynth::Buffer TwoTones(int channels, int rate, f32 introSeconds, f32 introFrequency, f32 loopSeconds,
                                   f32 loopFrequency)
{
    SoundSynth::Buffer buffer(channels, rate, introSeconds + loopSeconds);
    SoundSynth::AddNote(buffer, 0.0f, introSeconds, introFrequency, 0.5f, SoundSynth::SINE, {0.0f, 0.0f});
    SoundSynth::AddNote(buffer, introSeconds, loopSeconds, loopFrequency, 0.5f, SoundSynth::SINE, {0.0f, 0.0f});
    return buffer;
}

inline std::vector<u8> OggOf(const SoundSynth::Buffer& buffer, u32 loopStart)
{
    std::vector<u8> ogg;
    SoundSynth::MakeOggFile(buffer, loopStart, 0.2f, ogg);
    return ogg;
}

} // namespace SoundTest
