// The token splash: the caption by count (singular only for one) within its buffer, the
// pop with its overshoot, the tilted pair it queues, the slide at the level's speed, the
// splash over the dog that picked the token up, and its 20-byte record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/TokenCollectEffect.h"
#include "Source/Font/BakedStringBox.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"
#include "tools/strtab/StringTableCompiler.h"

namespace
{
    // Tests the token splash actor: a compiled string table supplies its caption words, and Make
    // sets the slot's token count, creates actor type 23 and initialises it, optionally from a
    // source actor. Each test then steps it with Update, reads what Draw queued through Queued, or
    // round-trips its record through the "cache" root. SetUp saves every global it overrides and
    // TearDown puts them back, so tests of other files see the game record unchanged. The caption
    // and count are checked as text, and position, scale and tilt as numbers.
    const char* const TOKEN_SPLASH_STRINGS = "TEXT_0971 971 Tokens\n"
                                             "TEXT_0972 972 collected\n"
                                             "TEXT_0974 974 Token\n"
                                             "TEXT_0975 975 collected\n";

    // Opens up the protected pet dog so a test can give the player a dog to splash over.
    class TokenSplashPlayer : public Player
    {
    public:
        using Player::m_petDog;
    };

    class TokenCollectEffectTest : public ::testing::Test
    {
    protected:
        // EnsureSupportActors runs before Clear so that type 14 can be adopted later; clearing at
        // both ends leaves no actor behind from another test.
        void SetUp() override
        {
            EnsureSupportActors();
            ActorManager::Instance()->Clear();
            // Every global this fixture overrides is copied here first and restored in TearDown in
            // the same field order.
            m_saved = {game_work.frameTime, game_work.pLevel, game_work.pPlayer, game_work.screenSize,
                       game_work.slotTokens, Settings::CURRENT_LEVEL_VELOCITY};
            // A 60 Hz step, a 480 by 320 screen and level speed 300 are the numbers the timing and
            // slide tests below are worked from.
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = &m_level;
            Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
            m_player.reset(new TokenSplashPlayer());
            // The player's position is what the effect starts from when no source actor or dog
            // applies: x -150, and 32 units higher at y 72.
            m_player->SetPosition(_Vector2<float>(-150.0f, 40.0f));
            game_work.pPlayer = m_player.get();
            // Loads TOKEN_SPLASH_STRINGS as the game's string table; a test can call UseStrings
            // again to replace it.
            UseStrings(TOKEN_SPLASH_STRINGS);
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            m_player.reset();
            game_work.stringTable.Clear();
            game_work.frameTime = m_saved.frameTime;
            game_work.pLevel = m_saved.pLevel;
            game_work.pPlayer = m_saved.pPlayer;
            game_work.screenSize = m_saved.screenSize;
            game_work.slotTokens = m_saved.slotTokens;
            Settings::CURRENT_LEVEL_VELOCITY = m_saved.velocity;
        }

        // The game's string table from the lines of a string file.
        static void UseStrings(const char* lines)
        {
            // The compiler turns the text lines into a header and a language file, which the
            // string table then loads from the scratch asset root.
            std::string header, language, error;
            // A failed assertion here returns only from this helper, which gtest still reports as
            // a failure of the calling test.
            ASSERT_TRUE(StringTableCompiler::Compile(lines, header, language, error)) << error;
            SpriteTest::WriteAsset("stringtables/token_header.str", header);
            SpriteTest::WriteAsset("stringtables/token_english.str", language);
            game_work.stringTable.Clear();
            ASSERT_TRUE(game_work.stringTable.LoadHeader("stringtables/token_header.str"));
            ASSERT_TRUE(game_work.stringTable.LoadLanguage("stringtables/token_english.str", false));
        }

        // The count is read from game_work.slotTokens when Init runs, so it must be set before the
        // actor is created, not after.
        TokenCollectEffect* Make(s32 tokens, Actor* source = nullptr)
        {
            game_work.slotTokens = tokens;
            // Type 23 is the splash; the manager hands back the base actor, which is cast here.
            TokenCollectEffect* e = static_cast<TokenCollectEffect*>(ActorManager::Instance()->Create(23));
            ActorTemplate t;
            t.sourceActor = source;
            e->Init(&t);
            return e;
        }

        static std::vector<FontBatchEntry> Queued(Actor& actor)
        {
            // Begin is called again first so the list holds only what this one Draw queued, not
            // entries from earlier frames.
            game_work.pBatch->Begin();
            actor.Draw(*Game::GetInstance());
            std::vector<FontBatchEntry> texts;
            // Text list 15 of the batch is where the splash queues its caption and count; the
            // first entry read is the caption and the second the count.
            const List<FontBatchEntry*>& list = game_work.pBatch->Texts(15);
            for (List<FontBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
                texts.push_back(**it);
            return texts;
        }

        struct Saved
        {
            float frameTime;
            Level* pLevel;
            Player* pPlayer;
            _Vector2<float> screenSize;
            s32 slotTokens;
            float velocity;
        };

        // Built before SetUp runs, it supplies the batch and sound player that Draw and Update
        // use.
        SpriteTest::GameParts m_parts;
        Saved m_saved = {};
        Level m_level;
        std::unique_ptr<TokenSplashPlayer> m_player;
    };
}

TEST_F(TokenCollectEffectTest, OnlyExactlyOneTokenTakesTheSingularCaption)
{
    struct Case
    {
        s32 tokens;
        const char* caption;
        const char* count;
    } const cases[] = {{1, "Token\ncollected", "1"},
                       {2, "Tokens\ncollected", "2"},
                       {0, "Tokens\ncollected", "0"},
                       {11, "Tokens\ncollected", "11"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tokens);
        TokenCollectEffect& e = *Make(c.tokens);
        // Zero and eleven both take the plural, so the singular string is picked only when the
        // count equals one.
        EXPECT_EQ(e.Count(), c.tokens);
        EXPECT_STREQ(e.CaptionBox()->m_text, c.caption);
        EXPECT_STREQ(e.CountBox()->m_text, c.count);
    }
}

TEST_F(TokenCollectEffectTest, ALongTranslationIsCutToTheBufferKeepingBothLinesAndWholeCharacters)
{
    // 400 bytes of two-byte characters, and 300 of one-byte ones.
    std::string wide;
    // Two hundred two-byte sequences make 400 bytes, and the 300 one-byte characters follow:
    // together they are far longer than CAPTION_BYTES.
    for (int i = 0; i < 200; ++i)
        wide += "\xc3\xa9";
    UseStrings(("TEXT_0971 971 " + wide + "\nTEXT_0972 972 " + std::string(300, 'x') + "\n").c_str());
    TokenCollectEffect& e = *Make(3);
    const std::string caption = e.CaptionBox()->m_text;
    EXPECT_LT(caption.size(), static_cast<size_t>(TokenCollectEffect::CAPTION_BYTES));
    const size_t lineBreak = caption.find('\n');
    ASSERT_NE(lineBreak, std::string::npos);
    EXPECT_GT(lineBreak, 100u);
    // Each wide character is two bytes, so an odd break position would mean the cut split a
    // character.
    EXPECT_EQ(lineBreak % 2, 0u) << "a character cut in half";
    EXPECT_EQ(caption.substr(0, lineBreak), wide.substr(0, lineBreak));
    // The second line must be the x characters only, shortened but still present after the break.
    EXPECT_EQ(caption.substr(lineBreak + 1), std::string(caption.size() - lineBreak - 1, 'x'));
    EXPECT_GT(caption.size() - lineBreak - 1, 100u);
}

TEST_F(TokenCollectEffectTest, ThePopOvershootsTo1414InTheFirstTenthAndNeverTurnsNegative)
{
    struct Case
    {
        float timer, scale;
    } const cases[] = {{3.4f, 0.0f},   {3.3f + 0.1f / 3.0f, 1.4142f}, {3.3f, 1.0f},
                       {2.0f, 1.0f},   {0.05f, 1.3066f},              {0.0f, 0.0f},
                       {-0.5f, 0.0f}};
    // The engine's sine table has 4096 steps: a few thousandths off.
    for (const Case& c : cases)
        EXPECT_NEAR(TokenCollectEffect::PopScale(c.timer), c.scale, 4e-3f) << c.timer;

    // Frame by frame: the largest scale of the first tenth is the overshoot.
    TokenCollectEffect& e = *Make(1);
    // Six steps of 1/60 s make the first tenth of a second, during which the overshoot peak has to
    // show up.
    float largest = 0.0f;
    for (int frame = 0; frame < 6; ++frame)
    {
        e.Update(*Game::GetInstance());
        const std::vector<FontBatchEntry> texts = Queued(e);
        // Exactly two texts are queued each frame, the caption first, so its scale is the pop
        // scale.
        ASSERT_EQ(texts.size(), 2u);
        largest = std::max(largest, texts[0].scale);
    }
    EXPECT_NEAR(largest, 1.4142f, 4e-3f);
}

TEST_F(TokenCollectEffectTest, TheCaptionAndCountArePushedApartAlongTheTilt)
{
    TokenCollectEffect& e = *Make(2);
    // Past the pop: scale 1.
    for (int frame = 0; frame < 30; ++frame)
        e.Update(*Game::GetInstance());
    const std::vector<FontBatchEntry> texts = Queued(e);
    ASSERT_EQ(texts.size(), 2u);
    // Caption and count are offset by 152 units in opposite directions along a 10 degree line from
    // a centre 150 units left of the effect.
    const float ox = std::cos(10.0f * 3.14159265f / 180.0f) * 152.0f;
    const float oy = std::sin(10.0f * 3.14159265f / 180.0f) * 152.0f;
    const _Vector2<float> b(e.GetPosition().x - 150.0f, e.GetPosition().y);
    EXPECT_EQ(texts[0].box, e.CaptionBox());
    EXPECT_NEAR(texts[0].position.x, b.x + ox, 1e-3f);
    EXPECT_NEAR(texts[0].position.y, b.y + oy, 1e-3f);
    EXPECT_EQ(texts[1].box, e.CountBox());
    EXPECT_NEAR(texts[1].position.x, b.x - ox, 1e-3f);
    EXPECT_NEAR(texts[1].position.y, b.y - oy, 1e-3f);
    for (const FontBatchEntry& t : texts)
    {
        EXPECT_FLOAT_EQ(t.scale, 1.0f);
        EXPECT_FLOAT_EQ(t.rotation, 10.0f);
    }
}

TEST_F(TokenCollectEffectTest, ItWaitsThenSlidesFasterWithTheLevelAndGoesPastAScreenWidth)
{
    TokenCollectEffect& e = *Make(2);
    // Above the player, where it stays for 0.8 s.
    EXPECT_FLOAT_EQ(e.GetPosition().x, -150.0f);
    EXPECT_FLOAT_EQ(e.GetPosition().y, 72.0f);
    // 47 steps make about 0.78 s, still inside the 0.8 s wait; two more steps pass it and the
    // slide begins.
    for (int frame = 0; frame < 47; ++frame)
        e.Update(*Game::GetInstance());
    EXPECT_FLOAT_EQ(e.GetPosition().x, -150.0f);
    e.Update(*Game::GetInstance());
    e.Update(*Game::GetInstance());
    EXPECT_GT(e.SlideSpeed(), 0.0f);
    EXPECT_LT(e.GetPosition().x, -150.0f);

    // A stopped level holds it where it is.
    m_level.SetVelocityModifier(0.0f);
    const float timer = e.Timer(), x = e.GetPosition().x, speed = e.SlideSpeed();
    e.Update(*Game::GetInstance());
    EXPECT_FLOAT_EQ(e.Timer(), timer);
    EXPECT_FLOAT_EQ(e.SlideSpeed(), speed);
    EXPECT_FLOAT_EQ(e.GetPosition().x, x - speed);
    m_level.SetVelocityModifier(1.0f);

    // 400 updates are enough for it to be destroyed; it only goes after it has passed more than
    // one screen width, 480 units, to the left.
    const int gone = SpriteTest::UpdatesUntilKilled(e, 400);
    ASSERT_GT(gone, 0);
    EXPECT_LT(e.GetPosition().x, -480.0f);
}

TEST_F(TokenCollectEffectTest, TheSplashGoesOverTheDogWhenTheDogIsNearerTheToken)
{
    // With a level offset of -100, the dog at level x 60 is drawn at screen x -40, which is the
    // expected splash position.
    m_level.SetOffset(_Vector2<float>(-100.0f, 0.0f));
    RobotDog* dog = static_cast<RobotDog*>(ActorManager::Instance()->Create(35));
    dog->SetPosition(_Vector2<float>(60.0f, -120.0f));
    m_player->m_petDog = dog;
    SupportActor* token = static_cast<SupportActor*>(ActorManager::Instance()->Adopt(new SupportActor(14)));
    struct Case
    {
        _Vector2<float> token;  // level position
        bool overDog;
    } const cases[] = {{{170.0f, -110.0f}, true}, {{-60.0f, 60.0f}, false}};
    for (const Case& c : cases)
    {
        token->SetPosition(c.token);
        TokenCollectEffect& e = *Make(1, token);
        if (c.overDog)
        {
            EXPECT_FLOAT_EQ(e.GetPosition().x, 60.0f - 100.0f);
            EXPECT_FLOAT_EQ(e.GetPosition().y, -120.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(e.GetPosition().x, -150.0f);
            EXPECT_FLOAT_EQ(e.GetPosition().y, 72.0f);
        }
    }
    // Without a source actor it stays over the player.
    TokenCollectEffect& plain = *Make(1, nullptr);
    EXPECT_FLOAT_EQ(plain.GetPosition().x, -150.0f);
    // Cleared before TearDown so the player never keeps a pointer to the dog after the manager has
    // been cleared.
    m_player->m_petDog = nullptr;
}

TEST_F(TokenCollectEffectTest, TheRecordIs20BytesAndRebuildsTheTexts)
{
    TokenCollectEffect& e = *Make(1);
    // One second of updates puts the timer and position past their starting values, so the
    // restored record has to carry them.
    for (int frame = 0; frame < 60; ++frame)
        e.Update(*Game::GetInstance());
    ASSERT_TRUE(SpriteTest::SaveRecord("token.dat", e));
    EXPECT_EQ(std::filesystem::file_size(SpriteTest::Folder() + "/cache/token.dat"),
              TokenCollectEffect::SAVE_RECORD_SIZE);
    std::unique_ptr<TokenCollectEffect> restored(new TokenCollectEffect());
    ASSERT_TRUE(SpriteTest::LoadRecord("token.dat", *restored));
    EXPECT_FLOAT_EQ(restored->GetPosition().x, e.GetPosition().x);
    EXPECT_FLOAT_EQ(restored->Timer(), e.Timer());
    EXPECT_FLOAT_EQ(restored->SlideSpeed(), e.SlideSpeed());
    EXPECT_EQ(restored->Count(), 1);
    // The texts themselves are not in the record; the restored count rebuilds them from the string
    // table.
    EXPECT_STREQ(restored->CaptionBox()->m_text, "Token\ncollected");
    EXPECT_STREQ(restored->CountBox()->m_text, "1");

    // A file one byte short of the record size has to fail to load; after that, saving to no file
    // reports failure as well.
    std::vector<u8> bytes(TokenCollectEffect::SAVE_RECORD_SIZE - 1, 0);
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("token.dat", bytes, bytes.size()));
    std::unique_ptr<TokenCollectEffect> cut(new TokenCollectEffect());
    EXPECT_FALSE(SpriteTest::LoadRecord("token.dat", *cut));
    EXPECT_FALSE(cut->SaveState(nullptr));
}
