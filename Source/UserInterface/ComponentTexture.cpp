/*
 * Shows one image from a texture file or from one item of a shared texture atlas, and draws it cut
 * to the bounds of the parent or of another named element. Property-change and finished-loading
 * events drive everything. A texture name change reloads the image once loading has finished, and
 * changes to position, scale, size, origin or clip setting recompute the clipping. UpdateClipping
 * stores the on-screen rectangle, plus the fractions and offsets that Draw then applies to the
 * sprite size, position and texture coordinates. Atlases are cached by file name in a static map
 * of weak pointers, so elements naming the same atlas share one copy while any of them holds it.
 */
#include "Source/UserInterface/ComponentTexture.h"

#include <cstring>
#include <string>

#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/Texture/TextureManager.h"

namespace Ombrel
{

// Entries stay in the map after their atlas is released; LoadTextureAtlas overwrites such an entry
// the next time that file is asked for.
std::map<AsciiString, WeakPtr<TextureAtlas> > ComponentTexture::m_atlases;

namespace
{

bool ComponentTexture_NoClip(const AsciiString& clip)
{
    // Empty, a single space or "none" disable clipping; any other value is "parent" or the name of
    // the element to clip against.
    return clip.IsEmpty() || clip == AsciiString(" ") || clip == AsciiString("none");
}

// One axis of the clipping: the element from start to start + size against the clip
// rectangle from low to high. An element that overhangs both edges (or starts at low and
// overhangs high) keeps its values. True for the inside case.
bool ComponentTexture_ClipAxis(float start, float size, float low, float high, float& fraction, float& offset,
                               float& uvSize, float& uvStart, float& outLow, float& outHigh)
{
    if (start >= low && start + size <= high)
    {
        fraction = 1;
        offset = 0;
        uvSize = 1;
        uvStart = 0;
        outLow = start;
        outHigh = start + size;
        return true;
    }
    // Overhangs the low edge only. For example, start 10, size 40, low 20 and high 100 give c =
    // 10, fraction 0.75, offset 10, uvStart 0.25 and bounds 20 to 50.
    if (start < low && start + size < high)
    {
        const float c = low - start;
        fraction = (size - c) / size;
        offset = c;
        uvSize = fraction;
        uvStart = 1 - fraction;
        outLow = low;
        outHigh = start + size;
    }
    else if (start > low)
    {
        offset = 0;
        uvStart = 0;
        fraction = (high - start) / size;
        uvSize = fraction;
        outLow = start;
        outHigh = high;
    }
    return false;
}

} // namespace

// The clipping state starts as "whole image, no offset", so Draw shows the full texture until the
// first UpdateClipping.
ComponentTexture::ComponentTexture()
    : m_oldAbsolutePosition(0, 0, 0), m_oldScale(0, 0, 0), m_clippedWidth(1), m_clippedHeight(1),
      m_clippedUVStart(0, 0), m_clippedUVSize(1, 1), m_clippedPosition(0, 0, 0), m_atlasGlyphWidth(0),
      m_atlasGlyphHeight(0), clippedRect(0, 0, 0, 0), m_showsLoadedTexture(false)
{
    CreateInternalProperty<AsciiString>(Texture_Property, AsciiString(), &m_pTexture);
    CreateInternalProperty<AsciiString>(Clip_Property, AsciiString(), &m_pClipBehaviour);
    CreateInternalProperty<Vector2>(TexCoordPos_Property, Vector2(0, 0), &m_pTexCoordPos);
    CreateInternalProperty<Vector2>(TexCoordSize_Property, Vector2(1, 1), &m_pTexCoordSize);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentTexture::PropertyChangedEvent);
    OnFinishedLoadingEvent.RegisterCallee(this, &ComponentTexture::FinishedLoadingHandler);
}

// The property handles are not copied; the body points them at this element's own entries, looked
// up by name, and registers the handlers for this instance.
ComponentTexture::ComponentTexture(const ComponentTexture& other)
    : ComponentVisual(other), m_loadedTextureName(other.m_loadedTextureName), m_texture(other.m_texture),
      m_atlas(other.m_atlas), m_oldAbsolutePosition(other.m_oldAbsolutePosition), m_oldScale(other.m_oldScale),
      m_clippedWidth(other.m_clippedWidth), m_clippedHeight(other.m_clippedHeight),
      m_clippedUVStart(other.m_clippedUVStart), m_clippedUVSize(other.m_clippedUVSize),
      m_clippedPosition(other.m_clippedPosition), m_atlasGlyphWidth(other.m_atlasGlyphWidth),
      m_atlasGlyphHeight(other.m_atlasGlyphHeight), clippedRect(other.clippedRect),
      m_showsLoadedTexture(other.m_showsLoadedTexture)
{
    m_pTexture = &GetProperty<AsciiString>(Texture_Property);
    m_pClipBehaviour = &GetProperty<AsciiString>(Clip_Property);
    m_pTexCoordPos = &GetProperty<Vector2>(TexCoordPos_Property);
    m_pTexCoordSize = &GetProperty<Vector2>(TexCoordSize_Property);
    OnPropertyChangedEvent.RegisterCallee(this, &ComponentTexture::PropertyChangedEvent);
    OnFinishedLoadingEvent.RegisterCallee(this, &ComponentTexture::FinishedLoadingHandler);
}

void ComponentTexture::FinishedLoadingHandler(Component*, bool&)
{
    LoadTexture();
    // The layout may have set the size after the position, or left the element where
    // it started: without this the bounds stay as the last move left them.
    UpdateClipping();
}

void ComponentTexture::PropertyChangedEvent(Component*, const IUIPropertyMapEntry* entry, bool& handled)
{
    // Texture changes are marked handled here; before loading finishes, TexturePropertyChanged
    // only defers to FinishedLoadingHandler.
    if (entry == m_pTexture)
    {
        handled = true;
        TexturePropertyChanged();
    }
    // Movement is found by comparing against the last absolute position rather than by entry, so
    // the events ComponentVisual::Update fires for an ancestor's move also land here.
    if (GetAbsolutePosition() != m_oldAbsolutePosition || entry == m_pScale)
    {
        // A scale change is marked handled; a change found only through the moved position leaves
        // handled false.
        handled = entry == m_pScale;
        // Recorded here as well, because UpdateClipping stores it only when a clip target exists
        // and overlaps the element.
        m_oldAbsolutePosition = GetAbsolutePosition();
        UpdateClipping();
    }
    else if (entry == m_pWidth || entry == m_pHeight || entry == m_pOrigin)
    {
        // Size and pivot move the bounds too; left unhandled for the derived types.
        UpdateClipping();
    }
    if (entry == m_pClipBehaviour)
    {
        handled = true;
        ClipBehaviourPropertyChanged();
    }
}

void ComponentTexture::TexturePropertyChanged()
{
    if (GetFinishedLoading())
        LoadTexture();
}

void ComponentTexture::ClipBehaviourPropertyChanged() { UpdateClipping(); }

// Clearing the atlas makes the width and height come from the texture, and clearing the flag makes
// the next LoadTexture of the same name read it again.
void ComponentTexture::SetTexturePtr(SmartPtr<Texture> texture)
{
    m_texture = texture.Cast<Texture2D>();
    m_atlas.Clear();
    m_showsLoadedTexture = false;
}

u32 ComponentTexture::GetTextureWidth() const
{
    // For an atlas item, the item's own size is reported rather than the size of the atlas page
    // that holds it.
    if (m_atlas)
        return m_atlasGlyphWidth;
    return m_texture ? m_texture->GetWidth() : 0;
}

u32 ComponentTexture::GetTextureHeight() const
{
    if (m_atlas)
        return m_atlasGlyphHeight;
    return m_texture ? m_texture->GetHeight() : 0;
}

// A name with '#' selects an atlas item: the part before it is the atlas file and the part after
// it is the item name, which is hashed for lookup. For example, "icons#play" loads the atlas
// "icons" and looks up the hash of "play".
void ComponentTexture::LoadTexture()
{
    const AsciiString name = GetTextureName();
    if (name.IsEmpty())
    {
        m_texture.Clear();
        m_showsLoadedTexture = false;
        return;
    }
    // The same name is not read again while its image is still the one shown.
    if (name == m_loadedTextureName && m_showsLoadedTexture)
        return;

    m_loadedTextureName = name;
    m_showsLoadedTexture = true;
    const char* text = name.c_str();
    const char* hash = std::strchr(text, '#');
    if (!hash)
    {
        m_atlas.Clear();
        m_texture = TextureManager::GetInstance().Load(text).Cast<Texture2D>();
        return;
    }
    // The constructed string holds only the characters before '#'.
    m_atlas = LoadTextureAtlas(AsciiString(text, static_cast<u32>(hash - text)));
    TextureAtlasRec* item = m_atlas->FindItem(TextureAtlasRec::HashType(AsciiString::GetCStrHash(hash + 1)));
    if (!item)
    {
        m_texture.Clear();
        return;
    }
    // The texture is the atlas page holding the item; the texture coordinates narrow the drawing
    // to the item's UV rectangle.
    m_texture = item->m_parentPage->GetTexture();
    SetTexCoordPos(item->m_UV0);
    SetTexCoordSize(Vector2(item->m_UV1.x - item->m_UV0.x, item->m_UV1.y - item->m_UV0.y));
    m_atlasGlyphWidth = static_cast<u32>(item->m_width);
    m_atlasGlyphHeight = static_cast<u32>(item->m_height);
}

// A cached atlas is reused only if it is still alive. Otherwise a new one is created and filled
// from the file when the file opens; if it does not open, the empty atlas is cached and returned.
SmartPtr<TextureAtlas> ComponentTexture::LoadTextureAtlas(const AsciiString& fileName)
{
    auto found = m_atlases.find(fileName);
    if (found != m_atlases.end() && found->second.Exists())
    {
        SmartPtr<TextureAtlas> living = found->second.GetPtr();
        if (living)
            return living;
    }
    SmartPtr<TextureAtlas> atlas(new TextureAtlas());
    File file(fileName.c_str(), File::READ, 0);
    if (file.Open(nullptr))
        atlas->Load(file);
    m_atlases[fileName] = atlas;
    return atlas;
}

void ComponentTexture::UpdateClipping()
{
    bool clip = false;
    OmbrelRectangleT<float> clipRect(0, 0, 0, 0);
    const AsciiString& behaviour = GetClipBehaviour();
    if (!ComponentTexture_NoClip(behaviour))
    {
        // A target that cannot be found leaves clip false, so the element behaves as unclipped.
        Component* by = behaviour == AsciiString("parent") ? GetParent() : GetComponent(behaviour);
        if (by)
        {
            clip = true;
            clipRect = by->GetBounds();
        }
    }

    const Vector3 p = GetAbsolutePosition();
    const Vector3 s = GetAbsoluteScale();
    const float w = GetWidth() * s.x;
    const float h = GetHeight() * s.y;
    const float x = p.x - GetOrigin().x * GetScale().x;
    const float y = p.y - GetOrigin().y * GetScale().y;

    // Without a clip target only the bounds are set; the clip fractions keep their last values.
    if (!clip)
    {
        clippedRect = OmbrelRectangleT<float>(x, y, x + w, y + h);
        return;
    }
    const float L = clipRect.left, T = clipRect.top, R = clipRect.right, B = clipRect.bottom;
    // The comparisons are strict, so an element that only touches an edge of the clip rectangle
    // still counts as overlapping.
    if (y > B || y + h < T || x > R || L > x + w)
    {
        // A fully hidden element keeps its texture but gets zero clipped size, so Draw emits a
        // zero-sized sprite and GetBounds is empty.
        m_clippedWidth = 0;
        m_clippedHeight = 0;
        clippedRect = OmbrelRectangleT<float>(0, 0, 0, 0);
        return;
    }

    // Seeded from the previous bounds because ClipAxis leaves its outputs untouched when the
    // element overhangs both edges.
    float top = clippedRect.top, bottom = clippedRect.bottom;
    // The vertical inside case resets the horizontal parts as well.
    if (ComponentTexture_ClipAxis(y, h, T, B, m_clippedHeight, m_clippedPosition.y, m_clippedUVSize.y,
                                  m_clippedUVStart.y, top, bottom))
    {
        m_clippedPosition.x = 0;
        m_clippedUVSize.x = 1;
        m_clippedUVStart.x = 0;
    }
    float left = clippedRect.left, right = clippedRect.right;
    ComponentTexture_ClipAxis(x, w, L, R, m_clippedWidth, m_clippedPosition.x, m_clippedUVSize.x, m_clippedUVStart.x,
                              left, right);

    clippedRect = OmbrelRectangleT<float>(left, top, right, bottom);
    // These are what PropertyChangedEvent compares against to spot the next move.
    m_oldAbsolutePosition = p;
    m_oldScale = GetScale();
}

void ComponentTexture::Draw()
{
    if (!m_texture)
        return;
    // The clip offset is added first, then the origin is subtracted using the absolute scale.
    Vector3 p = GetAbsolutePosition() + m_clippedPosition;
    const Vector3 s = GetAbsoluteScale();
    const float sx = GetWidth() * m_clippedWidth * s.x;
    const float sy = GetHeight() * m_clippedHeight * s.y;
    p.x -= GetOrigin().x * s.x;
    p.y -= GetOrigin().y * s.y;

    const Vector2& pos = GetTexCoordPos();
    const Vector2& size = GetTexCoordSize();
    // The clip fractions select a part of the texture-coordinate rectangle. For example, pos 0,
    // size 1, uvStart 0.25 and uvSize 0.75 give u from 0.25 to 1.
    Vector2 u(pos.x + m_clippedUVStart.x * size.x, pos.y + m_clippedUVStart.y * size.y);
    Vector2 us(size.x * m_clippedUVSize.x, size.y * m_clippedUVSize.y);

    // Only the valid texel region holds the image: the shown rectangle is mapped into it,
    // its start moved by the region's offset in texture coordinates, not in texels.
    const OmbrelRectangleT<long> texels = m_texture->GetTexelBounds();
    const float realWidth = static_cast<float>(m_texture->GetRealWidth());
    const float realHeight = static_cast<float>(m_texture->GetRealHeight());
    // For example, a valid region of 256 texels in a 512-texel texture gives fx 0.5, so u 0.25 to
    // 1 becomes 0.125 to 0.5.
    const float fx = static_cast<float>(texels.right - texels.left) / realWidth;
    const float fy = static_cast<float>(texels.bottom - texels.top) / realHeight;
    u.x = texels.left / realWidth + u.x * fx;
    u.y = texels.top / realHeight + u.y * fy;
    us.x *= fx;
    us.y *= fy;

    // DrawSprite is given the centre, so half the size is added to the corner; the height is
    // passed negative and the z rotation is negated.
    Simple2DSystem::DrawSprite(m_texture, Vector2(p.x + sx / 2, p.y + sy / 2), Vector2(sx, -sy),
                               -GetRotation().z, u.x, u.x + us.x, u.y, u.y + us.y, GetAbsoluteColour());
}

} // namespace Ombrel
