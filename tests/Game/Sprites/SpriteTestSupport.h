#pragma once
// Shared set-up of the sprite and particle tests: the game object, a scratch asset root
// registered as the game registers "base" (and a writable "cache"), OpenAL Soft writing
// into a WAV file, a long tone for sound hooks, a sound player in the game record, a draw
// queue, and stand-in textures registered with the texture manager under the names the
// data files give.

#include <fstream>
#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Texture/TextureManager.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"
#include "tests/Source/Sound/SoundTestSupport.h"

namespace SpriteTest
{
    const int AUDIO_RATE = 22050;

    inline const std::string& Folder()
    {
        static std::string s_folder;
        if (s_folder.empty())
        {
            // Made first: constructing the game object resets the game record.
            Game::GetInstance();
            s_folder = SoundTest::MakeScratchFolder("sprites");
            SoundTest::MixWithoutDither(s_folder);
            SoundTest::RegisterFileSystems(s_folder);
            SoundTest::WriteBytes(s_folder + "/base/sound/long.pcm",
                                  SoundSynth::MakePCMFile(SoundTest::Tone(1, AUDIO_RATE, 20.0f, 440.0f), 16, 0));
            Ombrel::SoundManager::GetInstance()->Initialise("Sound", 0x80000, StringHash("cache"));
        }
        return s_folder;
    }

    // A file under the asset root, its folders made as needed.
    inline void WriteAsset(const std::string& rel, const std::string& text)
    {
        const std::string path = Folder() + "/base/" + rel;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    inline void RemoveAsset(const std::string& rel)
    {
        std::error_code error;
        std::filesystem::remove(Folder() + "/base/" + rel, error);
    }

    // A texture of that size that the texture manager hands out for the name while the
    // returned handle lives.
    inline Ombrel::Texture2DPtr RegisterTexture(const char* name, u32 width, u32 height)
    {
        static GLuint s_name = 100;
        Ombrel::Texture2DPtr texture(new FakeTexture(++s_name, width, height, true));
        Ombrel::TextureManager::GetInstance().Add(name, texture.Cast<Ombrel::Texture>());
        return texture;
    }

    // A sound table whose every effect is the long tone, so a test can tell by number which
    // effects were started; written once, its path returned.
    inline const char* NumberedSoundTable()
    {
        static bool s_written = false;
        if (!s_written)
        {
            std::string table = "<SoundFile>";
            for (int i = 0; i < 256; ++i)
                table += "<sfx filename='long' throttleCount='-1' volume='1.0' PreLoad='false' KillOldest='false'/>";
            WriteAsset("xml/numbered_sounds.xml", table + "</SoundFile>");
            s_written = true;
        }
        return "xml/numbered_sounds.xml";
    }

    // The game record's draw queue and sound player for one test, removed again after it.
    class GameParts
    {
    public:
        explicit GameParts(const char* soundTable = "xml/none.xml")
        {
            // Again for every test: other tests of the program set up file systems of their own.
            SoundTest::RegisterFileSystems(Folder());
            Settings::AUDIO_ENABLED = true;
            game_work.pBatch = new Batch();
            game_work.pBatch->Begin();
            game_work.pSound = new GameSound(soundTable);
        }
        ~GameParts()
        {
            game_work.pSound->KillAll();
            delete game_work.pSound;
            game_work.pSound = nullptr;
            delete game_work.pBatch;
            game_work.pBatch = nullptr;
        }

        // The effect numbers that hold a voice now, in voice order; the voices are freed, so
        // the next call sees only what was started after this one.
        static std::vector<int> TakeStartedEffects()
        {
            std::vector<int> started;
            for (int i = 0; i < GameSound::NUM_VOICES; ++i)
            {
                const GameSound::Voice& voice = game_work.pSound->GetVoice(i);
                if (!voice.free && voice.effect >= 0)
                    started.push_back(voice.effect);
            }
            game_work.pSound->KillAll();
            game_work.pSound->Update();
            return started;
        }

        // Voices that hold a sound started by name (a sprite's sound hook).
        static int HookVoices()
        {
            int n = 0;
            for (int i = 0; i < GameSound::NUM_VOICES; ++i)
            {
                const GameSound::Voice& voice = game_work.pSound->GetVoice(i);
                if (!voice.free && voice.effect == GameSound::HOOK_EFFECT)
                    ++n;
            }
            return n;
        }
    };
    // The particle system's running emitters of the name, by pool slot.
    inline std::vector<PSPParticleEmitter*> RunningEmitters(const char* name)
    {
        std::vector<PSPParticleEmitter*> found;
        PSPParticleManager* particles = PSPParticleManager::GetInstance();
        PSPParticleEmitter* pool = particles->GetEmitters();
        for (int i = 0; pool && i < PSPParticleManager::EMITTER_POOL_SIZE; ++i)
            if (particles->EmitterIsValid(&pool[i]) && pool[i].m_template &&
                pool[i].m_template->m_nameHash == StringHash(name))
                found.push_back(&pool[i]);
        return found;
    }

    // Writes the object's save record into a file of the writable "cache" root.
    template <typename T>
    bool SaveRecord(const std::string& name, T& object)
    {
        Ombrel::File out(name.c_str(), Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                         StringHash("cache"));
        const bool saved = out.Open(nullptr) && object.SaveState(&out);
        out.Close();
        return saved;
    }

    // Writes the bytes as a file of the "cache" root.
    inline bool WriteRecordBytes(const std::string& name, const std::vector<u8>& bytes, size_t size)
    {
        Ombrel::File out(name.c_str(), Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                         StringHash("cache"));
        const bool written = out.Open(nullptr) && out.Write(bytes.data(), static_cast<u32>(size));
        out.Close();
        return written;
    }

    // The object's LoadState from a file of the "cache" root; false when it does not open.
    template <typename T>
    bool LoadRecord(const std::string& name, T& object)
    {
        Ombrel::File in(name.c_str(), Ombrel::File::READ, StringHash("cache"));
        const bool loaded = in.Open(nullptr) && object.LoadState(&in);
        in.Close();
        return loaded;
    }

    // The update (1-based) after which the actor was killed, or 0 within the limit.
    template <typename T>
    int UpdatesUntilKilled(T& actor, int limit)
    {
        for (int n = 1; n <= limit; ++n)
        {
            actor.Update(*Game::GetInstance());
            if (actor.ShouldDestroy())
                return n;
        }
        return 0;
    }
}
