#pragma once
// A UI element showing one image: a texture file or an atlas item ("file#item"), a part
// of it in texture coordinates, tinted and turned about the screen axis, optionally cut
// at its parent's or another element's bounds.

#include <map>

#include "Source/Texture/Texture.h"
#include "Source/Texture/TextureAtlas.h"
#include "Source/UserInterface/ComponentVisual.h"

namespace Ombrel
{

const char* const Texture_Property = "texture";
const char* const Clip_Property = "clip";
const char* const TexCoordPos_Property = "texCoordPos";
const char* const TexCoordSize_Property = "texCoordSize";

class ComponentTexture : public ComponentVisual
{
public:
    static const char* ClassName() { return "ComponentTexture"; }

    ComponentTexture();
    ComponentTexture(const ComponentTexture& other);

    // The clipped rectangle; empty until the first clipping update.
    OmbrelRectangleT<float> GetBounds() override { return clippedRect; }
    void Update(float dt) override { ComponentVisual::Update(dt); }
    void Draw() override;

    AsciiString GetTextureName() const { return m_pTexture->GetValue(); }
    void SetTextureName(const AsciiString& name) { m_pTexture->SetValue(name); }
    const Vector2& GetTexCoordPos() const { return m_pTexCoordPos->GetValue(); }
    void SetTexCoordPos(const Vector2& v) { m_pTexCoordPos->SetValue(v); }
    const Vector2& GetTexCoordSize() const { return m_pTexCoordSize->GetValue(); }
    void SetTexCoordSize(const Vector2& v) { m_pTexCoordSize->SetValue(v); }
    const AsciiString& GetClipBehaviour() const { return m_pClipBehaviour->GetValue(); }
    void SetClipBehaviour(const AsciiString& v) { m_pClipBehaviour->SetValue(v); }

    // Shown at once; "texture" and the loaded name stay as they are.
    void SetTexturePtr(SmartPtr<Texture> texture);
    const Texture2DPtr& GetTexturePtr() const { return m_texture; }
    u32 GetTextureWidth() const;
    u32 GetTextureHeight() const;

    void LoadTexture();
    // Shared by every textured element while one of them shows an item of it.
    static SmartPtr<TextureAtlas> LoadTextureAtlas(const AsciiString& fileName);
    void UpdateClipping();
    void TexturePropertyChanged();
    void ClipBehaviourPropertyChanged();

    void PropertyChangedEvent(Component* sender, const IUIPropertyMapEntry* entry, bool& handled);
    void FinishedLoadingHandler(Component* sender, bool& handled);

    float GetClippedWidth() const { return m_clippedWidth; }
    float GetClippedHeight() const { return m_clippedHeight; }
    const Vector2& GetClippedUVStart() const { return m_clippedUVStart; }
    const Vector2& GetClippedUVSize() const { return m_clippedUVSize; }
    const Vector3& GetClippedPosition() const { return m_clippedPosition; }

protected:
    UIPropertyMapEntry<AsciiString>* m_pTexture;
    UIPropertyMapEntry<AsciiString>* m_pClipBehaviour;
    UIPropertyMapEntry<Vector2>* m_pTexCoordPos;
    UIPropertyMapEntry<Vector2>* m_pTexCoordSize;

    AsciiString m_loadedTextureName;
    Texture2DPtr m_texture;
    SmartPtr<TextureAtlas> m_atlas;
    Vector3 m_oldAbsolutePosition;
    Vector3 m_oldScale;
    float m_clippedWidth;
    float m_clippedHeight;
    Vector2 m_clippedUVStart;
    Vector2 m_clippedUVSize;
    Vector3 m_clippedPosition;
    u32 m_atlasGlyphWidth;
    u32 m_atlasGlyphHeight;
    OmbrelRectangleT<float> clippedRect;

    static std::map<AsciiString, WeakPtr<TextureAtlas> > m_atlases;

private:
    // The image shown is the one loaded for m_loadedTextureName (not released, not
    // replaced through SetTexturePtr).
    bool m_showsLoadedTexture;
};

} // namespace Ombrel
