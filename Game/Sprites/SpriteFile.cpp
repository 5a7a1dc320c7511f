/*
 * Loads sprite sheets and animations from an XML file and plays them. Parse reads each texture
 * element into a sheet list and each animation element (frames, speed, loop, sound hooks) into an
 * animation list. Init(SpriteFile*) and the copy constructor take those list pointers from another
 * sprite. Update counts m_frameTimer down and steps m_frameIdx; SetTextureInfoPtr picks the sheet
 * holding the shown frame, and Draw maps that frame to a grid cell's UV rectangle. Sound hooks
 * fire on their start frame, and looping ones are released when the animation changes or stops.
 */
#include "Game/Sprites/SpriteFile.h"

#include <cstring>
#include <string>

#include "Game/App/Batch.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/Sound/SoundManager.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlText.h"

using Ombrel::TextToFloat;
using Ombrel::TextToInt;

namespace
{
    // Frame lists are read from this many characters of the attribute.
    const size_t FRAME_LIST_CHARACTERS = 511;
    // A grid past this many cells a side is no sheet; it also keeps the integer cell maths
    // in range.
    const float MOST_CELLS_A_SIDE = 65536.0f;
    // Bytes 2-3 and 13-15 of this record stay zero.
    const int SAVE_RECORD_SIZE = 16;

    // Only these three spellings count as true; null or any other text is false.
    bool SpriteTextIsTrue(const char* text)
    {
        return text && (std::strcmp(text, "true") == 0 || std::strcmp(text, "True") == 0 ||
                        std::strcmp(text, "TRUE") == 0);
    }

    // A missing or zero count gives no grid (a division by zero): read it as one cell.
    float SpriteGridCount(const char* text)
    {
        const float n = text ? TextToFloat(text) : 0.0f;
        // !(n >= 1) also catches NaN and values below one. A fraction such as 2.5 passes, and Draw
        // then truncates it to 2 columns.
        if (!(n >= 1.0f))
            return 1.0f;
        return n > MOST_CELLS_A_SIDE ? MOST_CELLS_A_SIDE : n;
    }

    // The frame list: pieces between commas (empty ones skipped), each a frame number kept
    // as 8 bits; a piece starting with "(" marks the loop start.
    void SpriteParseFrames(const char* text, SpriteFile::ANIMATION_INFO& anim)
    {
        // A null attribute becomes an empty list, which adds no frames.
        std::string list(text ? text : "");
        if (list.size() > FRAME_LIST_CHARACTERS)
            list.resize(FRAME_LIST_CHARACTERS);
        size_t start = 0;
        // Using <= lets a last piece with no trailing comma be read. "1,2" reads "1", then "2"
        // when the comma search hits the end, then start passes size and the loop ends.
        while (start <= list.size())
        {
            size_t comma = list.find(',', start);
            if (comma == std::string::npos)
                comma = list.size();
            std::string piece = list.substr(start, comma - start);
            start = comma + 1;
            if (piece.empty())
                continue;
            const char* number = piece.c_str();
            if (number[0] == '(')
            {
                // The loop start is the index the marked frame takes, so "0,1,(2,3" loops back to
                // index 2. This overrides the loopFrameIdx and loop attributes read earlier.
                anim.loopFrameIdx = static_cast<u8>(anim.frames.size());
                anim.loop = true;
                ++number;
            }
            // Only the low 8 bits are kept, so 300 becomes 44.
            anim.frames.push_back(static_cast<u32>(TextToInt(number)) & 0xFFu);
        }
    }

    void SpriteParseHook(const TiXmlElement* element, SpriteFile::ANIMATION_INFO& anim)
    {
        const char* startFrame = element->Attribute("startFrame");
        if (!startFrame)
            return;
        SpriteFile::SFX_HOOKS hook;
        const int position = TextToInt(startFrame);
        // startFrame counts from 1 in the file; 0, 1 and negative values all map to index 0.
        hook.startFrame = static_cast<u8>(position <= 1 ? 0 : position - 1);
        hook.looping = SpriteTextIsTrue(element->Attribute("looping"));
        // Pitch and volume keep the struct's defaults when their attributes are absent.
        if (const char* v = element->Attribute("minPitch"))
            hook.minPitch = TextToFloat(v);
        if (const char* v = element->Attribute("maxPitch"))
            hook.maxPitch = TextToFloat(v);
        if (const char* v = element->Attribute("minVolume"))
            hook.minVolume = TextToFloat(v);
        if (const char* v = element->Attribute("maxVolume"))
            hook.maxVolume = TextToFloat(v);
        // After the first filename element, every following sibling element is read whatever its
        // name; ones without text are skipped.
        for (const TiXmlElement* name = element->FirstChildElement("filename"); name; name = name->NextSiblingElement())
            if (const char* text = name->GetText())
                hook.filenames.push_back(Ombrel::AsciiString(text));
        anim.sfxHooks.push_back(hook);
    }

    // Returns false when there is no filename or the image fails to load, and Parse then drops
    // that sheet.
    bool SpriteParseSheet(const TiXmlElement* element, SpriteFile::TEXTURE_INFO& sheet)
    {
        const char* filename = element->Attribute("filename");
        if (!filename)
            return false;
        if (const char* start = element->Attribute("frameStartIdx"))
            sheet.frameStartIdx = TextToInt(start);
        const char* upres = element->Attribute("upres");
        // Upscaled loading is the default; only an upres value other than "true" loads the image
        // directly.
        if (!upres || std::strcmp(upres, "true") == 0)
            sheet.texture = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString(filename));
        else
            sheet.texture = Ombrel::Simple2DSystem::LoadImage(filename);
        if (!sheet.texture)
            return false;
        const float width = static_cast<float>(sheet.texture->GetWidth());
        const float height = static_cast<float>(sheet.texture->GetHeight());
        // Without any frames element the sheet is one cell.
        sheet.gridSize = _Vector2<float>(1.0f, 1.0f);
        sheet.uvCellSize = _Vector2<float>(1.0f, 1.0f);
        // Each frames element overwrites the previous one, so the last wins. px and py override
        // the even split; for example, px 32 on a 256-wide sheet gives a u width of 0.125.
        for (const TiXmlElement* frames = element->FirstChildElement("frames"); frames;
             frames = frames->NextSiblingElement("frames"))
        {
            sheet.gridSize.x = SpriteGridCount(frames->Attribute("x"));
            sheet.gridSize.y = SpriteGridCount(frames->Attribute("y"));
            sheet.uvCellSize = _Vector2<float>(1.0f / sheet.gridSize.x, 1.0f / sheet.gridSize.y);
            if (const char* px = frames->Attribute("px"))
                sheet.uvCellSize.x = TextToFloat(px) / width;
            if (const char* py = frames->Attribute("py"))
                sheet.uvCellSize.y = TextToFloat(py) / height;
        }
        // The pixel cell size follows the final UV cell size.
        sheet.pixelCellSize = _Vector2<float>(width * sheet.uvCellSize.x, height * sheet.uvCellSize.y);
        return true;
    }

    void SpriteParseAnimation(const TiXmlElement* element, SpriteFile::ANIMATION_INFO& anim)
    {
        if (const char* name = element->Attribute("name"))
            anim.name = Ombrel::AsciiString(name);
        if (const char* speed = element->Attribute("animSpeed"))
            anim.animSpeed = static_cast<float>(TextToInt(speed)) / 60.0f;
        if (const char* loopAt = element->Attribute("loopFrameIdx"))
            anim.loopFrameIdx = static_cast<u8>(TextToInt(loopAt));
        // A missing loop attribute turns looping off; a "(" in the frame list turns it back on.
        anim.loop = SpriteTextIsTrue(element->Attribute("loop"));
        SpriteParseFrames(element->Attribute("frames"), anim);
        for (const TiXmlElement* hook = element->FirstChildElement("sfx"); hook; hook = hook->NextSiblingElement())
            SpriteParseHook(hook, anim);
    }

    // Little-endian: byte 0 holds the lowest 8 bits.
    void SpritePut32(u8* at, u32 value)
    {
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<u8>(value >> (8 * i));
    }

    u32 SpriteGet32(const u8* at)
    {
        return static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16 |
               static_cast<u32>(at[3]) << 24;
    }
}

void SpriteFile::SFX_HOOKS::UpdateHook(unsigned char frameIdx)
{
    // Fires on the start frame. A looping hook still holding its voice does not restart, while a
    // non-looping hook fires each time the frame is reached.
    if (frameIdx == startFrame && !sound)
        PlaySound();
}

void SpriteFile::SFX_HOOKS::PlaySound()
{
    // A hook without names plays nothing.
    if (filenames.empty())
        return;
    // Each play picks one of the names at random.
    const size_t pick = static_cast<size_t>(mt.genrand_int31()) % filenames.size();
    Ombrel::OmbrelSound* voice = SpriteFile::PlayEffectHook(filenames[pick]);
    if (voice)
    {
        voice->SetPitch(static_cast<float>(MathHelper::RandomDoubleInRange(minPitch, maxPitch)));
        voice->SetVolume(static_cast<float>(MathHelper::RandomDoubleInRange(minVolume, maxVolume)));
    }
    // Only a looping hook keeps its voice, for ReleaseHook to hand back later.
    if (looping)
        sound = voice;
}

void SpriteFile::SFX_HOOKS::ReleaseHook()
{
    // A non-looping hook holds no voice to release.
    if (!looping)
        return;
    SpriteFile::ReleaseEffectHook(sound);
    sound = nullptr;
}

SpriteFile::SpriteFile()
    : m_animIdx(0), m_playing(false), m_frameIdx(0), m_frameTimer(0.0f), m_drawPriority(0), m_currentTexture(nullptr)
{
}

SpriteFile::SpriteFile(const SpriteFile& other)
    : m_animIdx(other.m_animIdx), m_animations(other.m_animations), m_textureInfo(other.m_textureInfo),
      m_playing(other.m_playing), m_frameIdx(other.m_frameIdx), m_frameTimer(other.m_frameTimer),
      m_drawPriority(other.m_drawPriority), m_currentTexture(other.m_currentTexture)
{
}

SpriteFile::~SpriteFile()
{
    // Releases the current animation's looping voices before the lists are dropped.
    Destroy();
}

bool SpriteFile::Parse(const char* file)
{
    if (!file)
        return false;
    Ombrel::XmlDocument document(file);
    if (!document.LoadFile())
        return false;
    // The root is the first node: a file opening with a declaration or a comment has none.
    TiXmlNode* first = document.FirstChild();
    // Parsing fails when there is no first node or it is not an element.
    const TiXmlElement* root = first ? first->ToElement() : nullptr;
    if (!root)
        return false;

    // Sheets that fail to parse are left out, so list positions need not match the order of
    // texture elements.
    Ombrel::SmartPtr<SpriteFileTextureInfo> sheets(new SpriteFileTextureInfo());
    for (const TiXmlElement* element = root->FirstChildElement("texture"); element;
         element = element->NextSiblingElement("texture"))
    {
        TEXTURE_INFO sheet;
        if (SpriteParseSheet(element, sheet))
            sheets->m_list.push_back(sheet);
    }
    // The sheet list is replaced even when no sheet loaded.
    m_textureInfo = sheets;

    std::vector<ANIMATION_INFO> animations;
    for (const TiXmlElement* element = root->FirstChildElement("animation"); element;
         element = element->NextSiblingElement("animation"))
    {
        ANIMATION_INFO anim;
        SpriteParseAnimation(element, anim);
        animations.push_back(anim);
    }
    // With no animation elements, m_animations keeps what it held before this call.
    if (!animations.empty())
    {
        Ombrel::SmartPtr<SpriteFileAnimations> list(new SpriteFileAnimations());
        list->m_list.swap(animations);
        m_animations = list;
    }
    return true;
}

void SpriteFile::Init(const char* file, int layer)
{
    // A failed parse keeps the old lists and sheet choice; the layer is set either way.
    if (Parse(file))
        ChooseSheetAgain();
    m_drawPriority = layer;
}

void SpriteFile::Init(SpriteFile* other)
{
    if (!other)
        return;
    m_animations = other->m_animations;
    m_textureInfo = other->m_textureInfo;
    m_drawPriority = other->m_drawPriority;
    // Animation index, frame and timer stay this sprite's own, and only the sheet is chosen again
    // against them.
    ChooseSheetAgain();
}

void SpriteFile::PreCache(const char* file)
{
    if (!file)
        return;
    Ombrel::XmlDocument document(file);
    if (!document.LoadFile())
        return;
    TiXmlNode* first = document.FirstChild();
    const TiXmlElement* root = first ? first->ToElement() : nullptr;
    const TiXmlElement* sheet = root ? root->FirstChildElement("texture") : nullptr;
    if (!sheet)
        return;
    // Only the first texture element is precached, and only when SpriteParseSheet would upscale
    // it.
    const char* filename = sheet->Attribute("filename");
    const char* upres = sheet->Attribute("upres");
    if (filename && (!upres || std::strcmp(upres, "true") == 0))
        UpScaleTextureLoader::PreCache(Ombrel::AsciiString(filename));
}

void SpriteFile::Destroy()
{
    // Passing true releases the looping voices without letting the current frame's hooks fire
    // again.
    SoundHooksAnimationChanged(m_animIdx, true);
    m_animations.Clear();
    m_textureInfo.Clear();
    m_currentTexture = nullptr;
}

SpriteFile::ANIMATION_INFO* SpriteFile::SelectedAnimation() const
{
    if (!m_animations || m_animIdx >= m_animations->m_list.size())
        return nullptr;
    return &m_animations->m_list[m_animIdx];
}

bool SpriteFile::ShownFrame(u32& frame) const
{
    const ANIMATION_INFO* anim = SelectedAnimation();
    if (!anim || m_frameIdx >= anim->frames.size())
        return false;
    frame = anim->frames[m_frameIdx];
    return true;
}

void SpriteFile::ChooseSheetAgain()
{
    // Clearing first leaves null rather than a stale pointer when there are no sheets.
    m_currentTexture = nullptr;
    SetTextureInfoPtr();
}

void SpriteFile::PlayAnim(Ombrel::AsciiString name, unsigned char startFrame)
{
    if (!m_animations)
        return;
    const std::vector<ANIMATION_INFO>& list = m_animations->m_list;
    // The compare ignores case and the first match wins; an unknown name changes nothing.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name.CompareI(name) == 0)
        {
            PlayAnim(static_cast<int>(i), startFrame);
            return;
        }
}

void SpriteFile::PlayAnim(int index, unsigned char startFrame)
{
    if (!m_animations || index < 0 || static_cast<size_t>(index) >= m_animations->m_list.size())
        return;
    const ANIMATION_INFO& anim = m_animations->m_list[static_cast<size_t>(index)];
    if (anim.frames.empty())
        return;
    // A start past the end clamps to the last frame, at most 255.
    if (startFrame >= anim.frames.size())
        startFrame = static_cast<unsigned char>(anim.frames.size() > 256 ? 255 : anim.frames.size() - 1);
    const u8 oldAnim = m_animIdx;
    m_animIdx = static_cast<u8>(index);
    m_frameIdx = startFrame;
    // The first shown frame gets a full frame period.
    m_frameTimer = anim.animSpeed;
    m_playing = true;
    SetTextureInfoPtr();
    // The previous animation's looping voices are released, then hooks on the new start frame may
    // fire; this also happens when replaying the same index.
    SoundHooksAnimationChanged(oldAnim, false);
}

void SpriteFile::PlayFirstAnim()
{
    // Unlike PlayAnim, this neither releases nor fires any sound hooks.
    if (!m_animations || m_animations->m_list.empty())
        return;
    m_animIdx = 0;
    m_frameIdx = 0;
    m_frameTimer = m_animations->m_list[0].animSpeed;
    m_playing = true;
    SetTextureInfoPtr();
}

void SpriteFile::StopAnimation()
{
    m_playing = false;
    // m_playing is already false, so the follow-up UpdateSoundHooks fires nothing.
    SoundHooksAnimationChanged(m_animIdx, false);
}

void SpriteFile::Update(float dt)
{
    const ANIMATION_INFO* anim = SelectedAnimation();
    if (!m_playing || !m_animations)
        return;
    // An index the list lost (a later load of fewer animations) has nothing to advance.
    if (!anim)
        return;
    // A dt of 0 means the global frame time is used.
    const float t = dt == 0.0f ? game_work.frameTime : dt;
    m_frameTimer -= t;
    // At most one frame is stepped per call. With animSpeed 0.05 and dt 0.12 the timer ends at
    // -0.02, so the next call steps again.
    if (m_frameTimer >= 0.0f)
        return;
    m_frameTimer += anim->animSpeed;
    ++m_frameIdx;
    const u8 length = static_cast<u8>(anim->frames.size());
    if (m_frameIdx >= length)
    {
        // A looping animation restarts at loopFrameIdx. A non-looping one stops on its last frame
        // and releases its hooks.
        if (anim->loop)
            m_frameIdx = anim->loopFrameIdx;
        else
        {
            m_playing = false;
            m_frameIdx = static_cast<u8>(length - 1);
            SoundHooksAnimationChanged(m_animIdx, false);
        }
    }
    SetTextureInfoPtr();
    // Hooks are checked on every frame step while the animation is playing.
    if (m_playing)
        UpdateSoundHooks();
}

void SpriteFile::SetTextureInfoPtr()
{
    if (!m_textureInfo || m_textureInfo->m_list.empty())
        return;
    std::vector<TEXTURE_INFO>& sheets = m_textureInfo->m_list;
    // Start from the first sheet. The winner is the sheet with the highest frameStartIdx not above
    // the frame; starts 0, 16 and 32 with frame 20 pick the 16 sheet.
    m_currentTexture = &sheets[0];
    if (sheets.size() == 1)
        return;
    const u32 frame = GetSpriteFrame();
    for (TEXTURE_INFO& sheet : sheets)
    {
        const u32 start = static_cast<u32>(sheet.frameStartIdx);
        if (start <= frame && start > static_cast<u32>(m_currentTexture->frameStartIdx))
            m_currentTexture = &sheet;
    }
}

void SpriteFile::Draw(_Vector2<float> position, float rotation, Colour colour, _Vector2<float> scale, bool direct)
{
    u32 frame = 0;
    if (!ShownFrame(frame))
        return;
    if (!m_currentTexture)
        SetTextureInfoPtr();
    if (!m_currentTexture)
        return;
    TEXTURE_INFO& sheet = *m_currentTexture;
    // For example, frame 20 on a sheet starting at 16 with 4 columns gives cell 4, column 0 and
    // row 1.
    const u32 cell = frame - static_cast<u32>(sheet.frameStartIdx);
    const u32 columns = static_cast<u32>(sheet.gridSize.x);
    // In double: a frame below the sheet's start wraps to a cell index near 2^32.
    const float row = static_cast<float>(static_cast<u32>(static_cast<double>(cell) / sheet.gridSize.x));
    float uMin = static_cast<float>(cell % columns) * sheet.uvCellSize.x;
    float uMax = uMin + sheet.uvCellSize.x;
    float vMin = row * sheet.uvCellSize.y;
    float vMax = vMin + sheet.uvCellSize.y;

    _Vector2<float> size = sheet.pixelCellSize * scale;
    _Vector2<float> centre = position;
    // A cell reaching past the sheet's edge is cut there; the centre moves so the rest
    // stays in place.
    if (vMax > 1.0f)
    {
        // With vMin 0.75 and vMax 1.25, half the cell lies past the edge. Half the height is cut
        // and centre.y grows by a quarter of the height.
        const float cut = (vMax - 1.0f) / (vMax - vMin) * size.y;
        vMax = 1.0f;
        size.y -= cut;
        centre.y += cut * 0.5f;
    }
    if (uMax > 1.0f)
    {
        const float cut = (uMax - 1.0f) / (uMax - uMin) * size.x;
        uMax = 1.0f;
        size.x -= cut;
        centre.x -= cut * 0.5f;
    }

    // direct draws at once; otherwise the sprite is queued on m_drawPriority, and nothing is drawn
    // without a batch.
    if (direct)
        Ombrel::Simple2DSystem::DrawSprite(sheet.texture, centre, size, rotation, uMin, uMax, vMin, vMax, colour);
    else if (game_work.pBatch)
        game_work.pBatch->Add(m_drawPriority, sheet.texture, centre, colour, size.x, size.y, uMin, uMax, vMin, vMax,
                              rotation, nullptr, false, 0);
}

bool SpriteFile::IsPlayingAnim(Ombrel::AsciiString name)
{
    const ANIMATION_INFO* anim = SelectedAnimation();
    // Matches the selected animation even after it has stopped.
    return anim && anim->name.CompareI(name) == 0;
}

Ombrel::AsciiString SpriteFile::GetAnimation()
{
    const ANIMATION_INFO* anim = SelectedAnimation();
    return anim ? anim->name : Ombrel::AsciiString("");
}

u32 SpriteFile::GetSpriteFrame()
{
    u32 frame = 0;
    return ShownFrame(frame) ? frame : 0;
}

u8 SpriteFile::GetFrameCount()
{
    const ANIMATION_INFO* anim = SelectedAnimation();
    // The count is cast to 8 bits.
    return anim ? static_cast<u8>(anim->frames.size()) : 0;
}

float SpriteFile::GetAnimationFramePercentage()
{
    const ANIMATION_INFO* anim = SelectedAnimation();
    if (!anim)
        return 0.0f;
    // The fraction of the current frame's time used; a timer of 0.025 out of 0.1 gives 0.75.
    const float done = 1.0f - m_frameTimer / anim->animSpeed;
    // Also catches a zero frame time's 0 / 0.
    if (!(done > 0.0f))
        return 0.0f;
    return done >= 1.0f ? 1.0f : done;
}

float SpriteFile::GetWidth() const
{
    return m_currentTexture ? m_currentTexture->pixelCellSize.x : 0.0f;
}

float SpriteFile::GetHeight() const
{
    return m_currentTexture ? m_currentTexture->pixelCellSize.y : 0.0f;
}

bool SpriteFile::IsLoaded() const
{
    return m_textureInfo && m_textureInfo->size() > 0;
}

// Playing, position, padding, timer, layer, animation index, padding: 16 bytes, little-endian.
bool SpriteFile::SaveState(Ombrel::File* file)
{
    if (!file)
        return false;
    // Zero-filled, so the padding bytes are written as 0.
    u8 record[SAVE_RECORD_SIZE] = {};
    record[0] = m_playing ? 1 : 0;
    record[1] = m_frameIdx;
    u32 timer = 0;
    // The float's bits are stored, so the timer reads back bit for bit.
    std::memcpy(&timer, &m_frameTimer, sizeof timer);
    SpritePut32(record + 4, timer);
    SpritePut32(record + 8, static_cast<u32>(m_drawPriority));
    record[12] = m_animIdx;
    return file->Write(record, SAVE_RECORD_SIZE);
}

bool SpriteFile::LoadState(Ombrel::File* file)
{
    u8 record[SAVE_RECORD_SIZE];
    // Nothing changes on a null file or a short read.
    if (!file || !file->Read(record, SAVE_RECORD_SIZE))
        return false;
    const u8 animIdx = record[12];
    u8 frameIdx = record[1];
    // The record is checked only while animations are loaded. An index past the list fails with no
    // change, and a frame past the end clamps to the last; without animations the record is taken
    // as is.
    if (m_animations)
    {
        const std::vector<ANIMATION_INFO>& list = m_animations->m_list;
        if (animIdx >= list.size())
            return false;
        const size_t length = list[animIdx].frames.size();
        if (frameIdx >= length)
            frameIdx = static_cast<u8>(length == 0 ? 0 : (length > 256 ? 255 : length - 1));
    }
    m_playing = record[0] != 0;
    m_frameIdx = frameIdx;
    const u32 timer = SpriteGet32(record + 4);
    std::memcpy(&m_frameTimer, &timer, sizeof timer);
    m_drawPriority = static_cast<s32>(SpriteGet32(record + 8));
    m_animIdx = animIdx;
    // The sheet is chosen again for the restored frame; no sound hooks fire.
    SetTextureInfoPtr();
    return true;
}

void SpriteFile::UpdateSoundHooks()
{
    ANIMATION_INFO* anim = SelectedAnimation();
    if (!anim || !m_playing)
        return;
    for (SFX_HOOKS& hook : anim->sfxHooks)
        hook.UpdateHook(m_frameIdx);
}

void SpriteFile::SoundHooksAnimationChanged(unsigned char oldAnim, bool final)
{
    if (!m_animations)
        return;
    // An out-of-range old index releases nothing.
    if (oldAnim < m_animations->m_list.size())
        for (SFX_HOOKS& hook : m_animations->m_list[oldAnim].sfxHooks)
            hook.ReleaseHook();
    // final is true only from Destroy, which skips firing the current frame's hooks.
    if (!final)
        UpdateSoundHooks();
}

Ombrel::OmbrelSound* SpriteFile::PlayEffectHook(Ombrel::AsciiString name)
{
    // Returns null when there is no sound manager, and the hook then plays nothing.
    return game_work.pSound ? game_work.pSound->PlayEffectHook(name) : nullptr;
}

void SpriteFile::ReleaseEffectHook(Ombrel::OmbrelSound* sound)
{
    if (game_work.pSound)
        game_work.pSound->ReleaseHook(sound);
}
