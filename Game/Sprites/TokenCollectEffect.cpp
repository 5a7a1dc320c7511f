/*
 * Shows the token splash: a caption box and a count box, built once in the constructor and filled
 * by SetText from the slot-token count. Init places the splash by the player or by the pet dog,
 * whichever is nearer the collected token, and starts a star burst. Update runs a 3.4 s timer
 * scaled by the level's velocity modifier and slides the splash left in its last 2.6 s. Draw sets
 * both boxes on a tilted line at the timer's PopScale.
 */
#include "Game/Sprites/TokenCollectEffect.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Math/EngineMath.h"
#include "Source/Types/Vector3.h"

namespace
{
    const float TOKEN_SPLASH_LIFE = 3.4f;
    // In degrees: Draw converts it to radians for the box offsets and passes it unchanged to the
    // batch.
    const float TOKEN_SPLASH_TILT = 10.0f;

    _Vector2<float> TokenSplashScroll()
    {
        // Without a level the scroll is zero.
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    // The longest start of the text within max bytes that does not cut a UTF-8 sequence.
    int TokenCaptionPart(const char* text, int max)
    {
        const int length = static_cast<int>(std::strlen(text));
        if (length <= max)
            return length;
        int cut = max;
        // Steps back over UTF-8 continuation bytes so the cut lands on the start of a sequence.
        // With max 2 and text of 'a' followed by a two-byte character, text[2] is a continuation
        // byte, so the result is 1.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        return cut;
    }

    // A squared distance: it is only compared, so no square root is needed.
    float TokenSplashDistance2(_Vector2<float> a, _Vector2<float> b)
    {
        const _Vector2<float> d = a - b;
        return d.x * d.x + d.y * d.y;
    }
}

TokenCollectEffect::TokenCollectEffect()
    : Actor(23), m_countBox(nullptr), m_captionBox(nullptr), m_timer(0.0f), m_slideSpeed(0.0f), m_count(0)
{
    // The constructor owns both boxes and the destructor deletes them. Destroy leaves them, so the
    // boxes last as long as the object.
    m_captionBox = new Ombrel::BakedStringBox(game_work.pFont, 13.0f, 300, 130, static_cast<Ombrel::ALIGNMENT_TYPE>(13),
                                              2, 3);
    m_captionBox->SetStroke(2.0f, Colour(0, 0, 0, 255));
    m_captionBox->SetColour(Colour::White, false);
    m_countBox = new Ombrel::BakedStringBox(game_work.pFont, 26.0f, 300, 130, static_cast<Ombrel::ALIGNMENT_TYPE>(14),
                                            1, 6);
    m_countBox->SetStroke(2.0f, Colour(0, 0, 0, 255));
    m_countBox->SetGradient(Colour(255, 110, 0, 255), Colour(255, 254, 9, 255), Colour(255, 110, 0, 255), false);
}

TokenCollectEffect::~TokenCollectEffect()
{
    delete m_countBox;
    m_countBox = nullptr;
    delete m_captionBox;
    m_captionBox = nullptr;
}

void TokenCollectEffect::SetText()
{
    // Exactly one token picks the singular pair of strings; 0 and every other count pick the
    // plural pair.
    const bool single = m_count == 1;
    const char* first = GETSTRING(&game_work.stringTable, single ? 974ul : 971ul);
    const char* second = GETSTRING(&game_work.stringTable, single ? 975ul : 972ul);
    // Each line gets half the buffer, so a long translation still shows both.
    const int half = (CAPTION_BYTES - 2) / 2;
    char caption[CAPTION_BYTES];
    // half is 127, so the text is at most 127 + 1 line break + 127 + the end byte = 256, which
    // fills the buffer exactly.
    std::snprintf(caption, sizeof caption, "%.*s\n%.*s", TokenCaptionPart(first, half), first,
                  TokenCaptionPart(second, half), second);
    if (m_captionBox)
        m_captionBox->SetText(caption);
    char count[16];
    // 16 bytes hold any 32-bit int, including its sign and end byte.
    std::snprintf(count, sizeof count, "%i", static_cast<int>(m_count));
    if (m_countBox)
        m_countBox->SetText(count);
}

void TokenCollectEffect::Init(ActorTemplate* tmpl)
{
    m_timer = TOKEN_SPLASH_LIFE;
    m_slideSpeed = 0.0f;
    // The count is read at spawn; later changes appear only when SetText runs again.
    m_count = game_work.slotTokens;
    SetText();
    Player* player = game_work.pPlayer;
    m_position = (player ? player->GetPosition() : _Vector2<float>(0.0f, 0.0f)) + _Vector2<float>(0.0f, 32.0f);
    RobotDog* dog = player ? player->GetPetDog() : nullptr;
    if (dog && tmpl && tmpl->sourceActor)
    {
        const _Vector2<float> scroll = TokenSplashScroll();
        const _Vector2<float> token = tmpl->sourceActor->GetPosition() + scroll;
        const _Vector2<float> atDog = dog->GetPosition() + scroll;
        // The splash moves to the dog only when the dog's scrolled position is nearer the token
        // than the spot by the player. Without a dog or a source actor it stays by the player.
        if (TokenSplashDistance2(atDog, token) < TokenSplashDistance2(m_position, token))
            m_position = atDog;
    }
    static const u32 stars = StringHash("Star_Splash");
    if (PSPParticleEmitter* burst = PSPParticleManager::GetInstance()->AddEmitter(stars, nullptr, nullptr))
        burst->m_position = _Vector2<float>(m_position.x - TokenSplashScroll().x + 32.0f, m_position.y - 32.0f);
}

void TokenCollectEffect::Update(Game&)
{
    const float dt = game_work.frameTime;
    // The modifier scales both the timer and the slide, so a slower level holds the splash longer.
    const float m = game_work.pLevel ? game_work.pLevel->VelocityModifier() : 1.0f;
    m_timer -= dt * m;
    // At modifier 1, sliding starts 0.8 s after spawn (3.4 - 2.6).
    if (m_timer <= 2.6f)
    {
        // Speed grows each frame and is subtracted once per frame, not scaled by dt. At modifier
        // 1, dt 1/60 and a level velocity of 300, it gains 0.25 each frame.
        m_slideSpeed += m * Settings::CURRENT_LEVEL_VELOCITY * dt * 0.05f;
        m_position.x -= m_slideSpeed;
    }
    if (m_position.x < -game_work.screenSize.x)
        Kill();
}

float TokenCollectEffect::PopScale(float timer)
{
    float p = 1.0f;
    // p runs from 0 to 1 while the timer goes from 3.4 to 3.3, stays 1, then falls to 0 over the
    // last 0.1 s.
    if (timer >= 3.3f)
        p = 1.0f - (timer - 3.3f) / 0.1f;
    else if (timer <= 0.1f)
        p = timer / 0.1f;
    // Below 0 the scale would turn negative: a mirrored, growing text.
    if (p < 0.0f)
        p = 0.0f;
    // At p = 1 the step is 135 * 182 = 24570, so the result is exactly 1.
    const u16 step = static_cast<u16>(static_cast<s32>(p * 135.0f * 182.0f));
    return Math::SinIdx(step) / Math::SinIdx(24570);
}

void TokenCollectEffect::Draw(Game&)
{
    if (!m_captionBox || !game_work.pBatch)
        return;
    const float s = PopScale(m_timer);
    const float tilt = TOKEN_SPLASH_TILT * 3.14159265f / 180.0f;
    // o is half of a segment 304 * s long along the tilt. The caption sits at b + o and the count
    // at b - o, so both draw toward b as the scale shrinks.
    const _Vector2<float> o(std::cos(tilt) * 152.0f * s, std::sin(tilt) * 152.0f * s);
    const _Vector2<float> b(m_position.x - 150.0f, m_position.y);
    game_work.pBatch->Add(15, m_captionBox, _Vector3<float>(b.x + o.x, b.y + o.y, 0.0f), s, TOKEN_SPLASH_TILT);
    game_work.pBatch->Add(15, m_countBox, _Vector3<float>(b.x - o.x, b.y - o.y, 0.0f), s, TOKEN_SPLASH_TILT);
}

bool TokenCollectEffect::SaveState(Ombrel::File* file)
{
    // Five fields, matching SAVE_RECORD_SIZE. The order must equal LoadState's.
    return ActorWrite(file, m_position.x) && ActorWrite(file, m_position.y) && ActorWrite(file, m_timer) &&
           ActorWrite(file, m_slideSpeed) && ActorWrite(file, m_count);
}

bool TokenCollectEffect::LoadState(Ombrel::File* file)
{
    if (!(ActorRead(file, m_position.x) && ActorRead(file, m_position.y) && ActorRead(file, m_timer) &&
          ActorRead(file, m_slideSpeed) && ActorRead(file, m_count)))
        return false;
    // The boxes are not saved, so their text is rebuilt from the loaded count.
    SetText();
    return true;
}
