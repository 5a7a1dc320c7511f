// soundsynth <asset folder>: writes the game's sound effects ("Sound/<name>.pcm" and
// "Sound/<name>.ogg"), its music tracks, "xml/musicDesc.xml" and the music archive pair.
// Everything is synthesised from fixed seeds, so every build writes the same files.

#include <cstdio>
#include <string>
#include <filesystem>
#include <vector>

#include "tools/soundsynth/SoundSynth.h"

using namespace SoundSynth;

namespace
{

// Both rates are samples per second. Loop points in seconds become frames by multiplying with the
// buffer's rate, so 0.1 s at 22050 gives 2205.
const int EFFECT_RATE = 22050;
const int MUSIC_RATE = 22050;
// Attack and release in seconds. PLUCK is near-instant for short blips, SOFT is slightly rounder,
// and PAD swells over a quarter second for held chords.
const Envelope PLUCK = {0.005f, 0.08f};
const Envelope SOFT = {0.02f, 0.15f};
const Envelope PAD = {0.25f, 0.4f};

// One sound effect: main calls make, normalises the result to 0.8 and writes it under sound/ with
// name as the file stem.
struct Effect
{
    const char* name;
    Buffer (*make)();
    // Written as ".pcm" (with this bit depth) instead of Ogg Vorbis when not 0.
    int pcmBitDepth;
    // Where the loop begins, in seconds from the start; 0 means no loop point. Only the two _lp
    // entries in EFFECTS set it.
    f32 loopSeconds;
};

Buffer Click()
{
    Buffer b(1, EFFECT_RATE, 0.08f);
    AddNote(b, 0.0f, 0.06f, 1760.0f, 0.6f, SINE, {0.001f, 0.05f});
    AddNoise(b, 0.0f, 0.02f, 0.3f, 6000.0f, 2000.0f, {0.0f, 0.02f}, 11);
    return b;
}

// Two overlapping plucks rising seven semitones (MIDI 76 to 83). The second starts 0.01 s before
// the first ends. Back plays the same pair falling.
Buffer Select()
{
    Buffer b(1, EFFECT_RATE, 0.18f);
    AddNote(b, 0.0f, 0.08f, NoteFrequency(76), 0.5f, TRIANGLE, PLUCK);
    AddNote(b, 0.07f, 0.1f, NoteFrequency(83), 0.5f, TRIANGLE, PLUCK);
    return b;
}

Buffer Back()
{
    Buffer b(1, EFFECT_RATE, 0.18f);
    AddNote(b, 0.0f, 0.08f, NoteFrequency(83), 0.5f, TRIANGLE, PLUCK);
    AddNote(b, 0.07f, 0.1f, NoteFrequency(76), 0.5f, TRIANGLE, PLUCK);
    return b;
}

Buffer Coin()
{
    Buffer b(1, EFFECT_RATE, 0.3f);
    AddNote(b, 0.0f, 0.07f, NoteFrequency(88), 0.5f, SQUARE, {0.002f, 0.02f});
    AddNote(b, 0.06f, 0.24f, NoteFrequency(93), 0.5f, SQUARE, {0.002f, 0.2f});
    return b;
}

Buffer Jump()
{
    Buffer b(1, EFFECT_RATE, 0.25f);
    AddNote(b, 0.0f, 0.25f, 300.0f, 0.6f, SQUARE, {0.005f, 0.1f}, 0.0f, 700.0f);
    return b;
}

Buffer Land()
{
    Buffer b(1, EFFECT_RATE, 0.15f);
    AddNote(b, 0.0f, 0.12f, 160.0f, 0.7f, SINE, {0.002f, 0.1f}, 0.0f, 70.0f);
    AddNoise(b, 0.0f, 0.08f, 0.4f, 1500.0f, 300.0f, {0.001f, 0.07f}, 21);
    return b;
}

Buffer Hit()
{
    Buffer b(1, EFFECT_RATE, 0.3f);
    AddNote(b, 0.0f, 0.25f, 220.0f, 0.6f, SAW, {0.002f, 0.2f}, 0.0f, 90.0f);
    AddNoise(b, 0.0f, 0.2f, 0.5f, 4000.0f, 500.0f, {0.001f, 0.18f}, 31);
    return b;
}

// The noise's low-pass cutoff falls from 2500 Hz to 120 Hz under a sine dropping from 90 Hz to 35
// Hz. The 0.7 s release makes the sound fade out rather than stop.
Buffer Explosion()
{
    Buffer b(1, EFFECT_RATE, 0.9f);
    AddNoise(b, 0.0f, 0.9f, 0.9f, 2500.0f, 120.0f, {0.005f, 0.7f}, 41);
    AddNote(b, 0.0f, 0.6f, 90.0f, 0.6f, SINE, {0.005f, 0.5f}, 0.0f, 35.0f);
    return b;
}

Buffer PowerUp()
{
    Buffer b(1, EFFECT_RATE, 0.5f);
    const int notes[] = {60, 64, 67, 72, 76, 79};
    for (int i = 0; i < 6; ++i)
        AddNote(b, 0.06f * f32(i), 0.14f, NoteFrequency(notes[i]), 0.4f, TRIANGLE, PLUCK);
    return b;
}

Buffer Whoosh()
{
    Buffer b(1, EFFECT_RATE, 0.4f);
    AddNoise(b, 0.0f, 0.4f, 0.9f, 400.0f, 3500.0f, {0.15f, 0.2f}, 51);
    return b;
}

Buffer Error()
{
    Buffer b(1, EFFECT_RATE, 0.3f);
    AddNote(b, 0.0f, 0.12f, NoteFrequency(50), 0.5f, SQUARE, PLUCK);
    AddNote(b, 0.14f, 0.14f, NoteFrequency(49), 0.5f, SQUARE, PLUCK);
    return b;
}

Buffer Heart()
{
    Buffer b(1, EFFECT_RATE, 0.45f);
    AddNote(b, 0.0f, 0.2f, NoteFrequency(72), 0.4f, SINE, SOFT);
    AddNote(b, 0.0f, 0.2f, NoteFrequency(76), 0.3f, SINE, SOFT);
    AddNote(b, 0.18f, 0.27f, NoteFrequency(79), 0.4f, SINE, SOFT);
    AddNote(b, 0.18f, 0.27f, NoteFrequency(84), 0.3f, SINE, SOFT);
    return b;
}

Buffer Purchase()
{
    Buffer b(1, EFFECT_RATE, 0.5f);
    AddNote(b, 0.0f, 0.1f, NoteFrequency(79), 0.4f, TRIANGLE, PLUCK);
    AddNote(b, 0.1f, 0.4f, NoteFrequency(84), 0.3f, TRIANGLE, {0.005f, 0.35f});
    AddNote(b, 0.1f, 0.4f, NoteFrequency(88), 0.3f, TRIANGLE, {0.005f, 0.35f});
    AddNote(b, 0.1f, 0.4f, NoteFrequency(91), 0.3f, TRIANGLE, {0.005f, 0.35f});
    return b;
}

// The loop frame is 0.1 s times the rate, so the repeating part holds the four ticks at 0.1, 0.15,
// 0.2 and 0.25 s. The last tick ends at 0.28 s, leaving a short silence before the wrap. Each tick
// takes its own seed (62 to 65), so each has its own noise.
Buffer SlotSpin()
{
    // A ratchet that loops: 0.1 s lead-in, then 0.2 s that repeats.
    Buffer b(1, EFFECT_RATE, 0.3f);
    AddNoise(b, 0.0f, 0.1f, 0.3f, 500.0f, 2000.0f, {0.05f, 0.0f}, 61);
    for (int i = 0; i < 4; ++i)
        AddNoise(b, 0.1f + 0.05f * f32(i), 0.03f, 0.8f, 3000.0f, 1500.0f, {0.001f, 0.025f}, 62 + u32(i));
    return b;
}

Buffer SlotWin()
{
    Buffer b(1, EFFECT_RATE, 0.8f);
    const int notes[] = {72, 76, 79, 84, 79, 84, 88};
    for (int i = 0; i < 7; ++i)
        AddNote(b, 0.08f * f32(i), 0.2f, NoteFrequency(notes[i]), 0.35f, SQUARE, PLUCK);
    return b;
}

Buffer EngineLoop()
{
    // A hum whose loop part (after 0.25 s) repeats seamlessly: whole periods of 110 Hz.
    Buffer b(1, EFFECT_RATE, 0.25f + 0.2f);
    // Release 0 keeps both notes at full level to the buffer end, and the 0.2 s attack is over
    // before the 0.25 s loop start, so the looped part has no level change.
    AddNote(b, 0.0f, 0.45f, 110.0f, 0.5f, SAW, {0.2f, 0.0f});
    AddNote(b, 0.0f, 0.45f, 220.0f, 0.25f, SINE, {0.2f, 0.0f});
    return b;
}

// Each entry becomes sound/<name>.pcm or sound/<name>.ogg in this order. A failed write stops the
// run with the earlier files already on disk.
const Effect EFFECTS[] = {
    {"click", &Click, 16, 0.0f},        {"select", &Select, 0, 0.0f},      {"back", &Back, 0, 0.0f},
    {"coin", &Coin, 16, 0.0f},          {"jump", &Jump, 0, 0.0f},          {"land", &Land, 8, 0.0f},
    {"hit", &Hit, 0, 0.0f},             {"explosion", &Explosion, 0, 0.0f}, {"powerup", &PowerUp, 0, 0.0f},
    {"whoosh", &Whoosh, 0, 0.0f},       {"error", &Error, 16, 0.0f},       {"heart", &Heart, 0, 0.0f},
    {"purchase", &Purchase, 0, 0.0f},   {"slot_spin_lp", &SlotSpin, 16, 0.1f},
    {"slot_win", &SlotWin, 0, 0.0f},    {"engine_lp", &EngineLoop, 0, 0.25f},
};

struct Track
{
    const char* name;   // as the game starts it
    const char* file;   // as the description names it
    bool inArchive;     // stored in the music archive instead of a loose file
    int root;           // key, as a MIDI note
    f32 beat;           // seconds per beat
    int style;          // 0 calm pads, 1 driving arpeggio, 2 wobble bass, 3 ambient
};

// The music description lists every track under its file path, archived or loose; inArchive only
// decides where the bytes go.
const Track TRACKS[] = {
    {"Music_Menu", "music/music_menu.ogg", false, 57, 0.5f, 0},
    {"Music_Level", "music/music_level.ogg", false, 60, 0.25f, 1},
    {"Music_Dubstep", "music/music_dubstep.ogg", false, 53, 0.3f, 2},
    {"Music_Shop", "music/music_shop.ogg", true, 62, 0.4f, 1},
    {"Music_Dubstep_Menu", "music/music_dubstep_menu.ogg", true, 55, 0.35f, 2},
    {"menu_amb_lp", "music/menu_amb_lp.ogg", true, 52, 0.75f, 3},
};

// Four bars of intro-free loop material after a one-bar intro; the loop starts at bar 1.
Buffer MakeTrack(const Track& track, u32& loopStart)
{
    // Semitone offsets from the root for the four chords played in order: I, V, vi and IV of a
    // major key, three notes each.
    const int progression[4][3] = {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}};
    // Example: Music_Menu's 0.5 s beat gives a 2 s bar and a 10 s buffer (one intro bar plus four
    // chord bars). Its loop start is 2 × 22050 = 44100 frames.
    const f32 bar = 4.0f * track.beat;
    Buffer b(2, MUSIC_RATE, 5.0f * bar);
    // Intro: the tonic chord swelling in.
    for (int n = 0; n < 3; ++n)
        AddNote(b, 0.0f, bar, NoteFrequency(track.root + progression[0][n]), 0.15f, TRIANGLE, {bar * 0.8f, 0.05f},
                -0.4f + 0.4f * f32(n));
    for (int chord = 0; chord < 4; ++chord)
    {
        // Chord c fills bar c+1, so the last chord ends exactly at the buffer's end, five bars in.
        const f32 at = bar * f32(chord + 1);
        const int* notes = progression[chord];
        for (int n = 0; n < 3; ++n)
            AddNote(b, at, bar, NoteFrequency(track.root + notes[n]), track.style == 3 ? 0.18f : 0.12f,
                    track.style == 3 ? SINE : TRIANGLE, PAD, -0.5f + 0.5f * f32(n));
        // Bass is the chord root two octaves down: a saw for the wobble style and a sine
        // otherwise.
        AddNote(b, at, bar, NoteFrequency(track.root + notes[0] - 24), 0.25f, track.style == 2 ? SAW : SINE, SOFT);
        if (track.style == 1)
        {
            // Eighth-note arpeggio an octave up. Steps 0 to 2 play the chord and 3 to 5 play it an
            // octave higher. Steps 6 and 7 drop back, because ((step / 3) * 12) % 24 is 24 % 24 =
            // 0. The pan alternates left and right.
            for (int step = 0; step < 8; ++step)
                AddNote(b, at + f32(step) * bar / 8.0f, bar / 8.0f,
                        NoteFrequency(track.root + 12 + notes[step % 3] + (step / 3) * 12 % 24), 0.12f, SQUARE, PLUCK,
                        step % 2 == 0 ? -0.3f : 0.3f);
        }
        else if (track.style == 2)
        {
            // Each eighth is a saw gliding from one octave below the chord root to two octaves
            // below, plus a short bright noise tick. The tick's seed, 100 + chord * 8 + step, runs
            // from 100 to 131, unique across the 32 ticks.
            for (int step = 0; step < 8; ++step)
            {
                AddNote(b, at + f32(step) * bar / 8.0f, bar / 8.0f, NoteFrequency(track.root + notes[0] - 12), 0.3f,
                        SAW, {0.01f, bar / 10.0f}, 0.0f, NoteFrequency(track.root + notes[0] - 24));
                AddNoise(b, at + f32(step) * bar / 8.0f, 0.04f, 0.15f, 8000.0f, 6000.0f, {0.001f, 0.035f},
                         u32(100 + chord * 8 + step));
            }
        }
        else if (track.style == 0)
        {
            // One soft sine per beat cycles the chord notes an octave up; beat 3 repeats the root,
            // since 3 % 3 is 0.
            for (int beat = 0; beat < 4; ++beat)
                AddNote(b, at + f32(beat) * track.beat, track.beat, NoteFrequency(track.root + 12 + notes[beat % 3]),
                        0.1f, SINE, SOFT, beat % 2 == 0 ? -0.2f : 0.2f);
        }
    }
    Normalise(b, 0.7f);
    // The loop point marks the end of the one-bar intro, truncated to a whole frame.
    loopStart = u32(bar * f32(MUSIC_RATE));
    return b;
}

// Errors are ignored here, since the error_code overload does not throw. A folder that cannot be
// made shows up later as a failed write.
void MakeFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
}

} // namespace

int main(int argc, char** argv)
{
    // Exit codes are 2 for wrong usage, 1 for any encode or write failure and 0 when every file is
    // written.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: soundsynth <asset folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    MakeFolder(root);
    MakeFolder(root + "/sound");
    MakeFolder(root + "/music");
    MakeFolder(root + "/xml");

    for (const Effect& effect : EFFECTS)
    {
        Buffer buffer = effect.make();
        Normalise(buffer, 0.8f);
        // Seconds become frames by truncation: slot_spin_lp gives 2205, and engine_lp's 0.25 ×
        // 22050 = 5512.5 is stored as 5512.
        const u32 loop = u32(effect.loopSeconds * f32(buffer.rate));
        const std::string base = root + "/sound/" + effect.name;
        bool ok;
        if (effect.pcmBitDepth != 0)
        {
            ok = WriteFile(base + ".pcm", MakePCMFile(buffer, effect.pcmBitDepth, loop));
        }
        else
        {
            std::vector<u8> ogg;
            // Effects are encoded at quality 0.3 and music at 0.0. The encode must succeed before
            // anything is written.
            ok = MakeOggFile(buffer, loop, 0.3f, ogg) && WriteFile(base + ".ogg", ogg);
        }
        if (!ok)
        {
            std::fprintf(stderr, "soundsynth: cannot write %s\n", base.c_str());
            return 1;
        }
    }

    std::string desc = "<?xml version=\"1.0\" ?>\n<music>\n";
    std::vector<ArchiveMember> members;
    for (const Track& track : TRACKS)
    {
        u32 loop = 0;
        const Buffer buffer = MakeTrack(track, loop);
        std::vector<u8> ogg;
        if (!MakeOggFile(buffer, loop, 0.0f, ogg))
        {
            std::fprintf(stderr, "soundsynth: cannot encode %s\n", track.name);
            return 1;
        }
        if (track.inArchive)
        {
            // Archived tracks are kept in memory and written together after the loop; loose tracks
            // go to disk right away.
            members.push_back({track.file, ogg});
        }
        else if (!WriteFile(root + "/" + track.file, ogg))
        {
            std::fprintf(stderr, "soundsynth: cannot write %s\n", track.file);
            return 1;
        }
        desc += "    <track>\n";
        desc += std::string("        <fileName>") + track.file + "</fileName>\n";
        desc += "        <flavour>1</flavour>\n";
        desc += std::string("        <name>") + track.name + "</name>\n";
        desc += "        <loopPoint>" + std::to_string(loop) + "</loopPoint>\n";
        desc += "    </track>\n";
    }
    desc += "</music>\n";

    std::vector<u8> fat, data;
    // The archive is written only after every track has encoded, so a failure midway leaves no
    // description or archive.
    MakeMusicArchive(members, fat, data);
    // File names on disk are lower case: the file layer lowers every path it opens.
    if (!WriteFile(root + "/xml/musicdesc.xml", std::vector<u8>(desc.begin(), desc.end())) ||
        !WriteFile(root + "/musicarcivefat.bin", fat) || !WriteFile(root + "/musicarcive.bin", data))
    {
        std::fprintf(stderr, "soundsynth: cannot write the music description or archive\n");
        return 1;
    }
    return 0;
}
