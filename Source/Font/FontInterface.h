#pragma once
// The TrueType font system's singleton: FreeType, the one glyph atlas every font renders
// into, the live baked strings, the scale between layout units and glyph pixels, the
// spacing defaults and the text's y direction. Two recursive locks, always taken in the
// order m_lock, then m_freeTypeLock.

#include <list>

#include "Source/Threading/CriticalSection.h"

struct FT_LibraryRec_;

namespace Ombrel
{

class TextureAtlas;
class BakedStringTTF;

class FontInterface
{
public:
    static FontInterface* GetInstance();

    FontInterface();
    ~FontInterface();

    bool Initialize(float globalScalar, float pointSizeScalar, int textureMode, bool lowMemory);
    void Shutdown();
    void CreateAtlas();
    // A new, empty atlas; every live string drops its glyphs and fetches them at its next draw.
    void Refresh();
    void Release();
    void BuildPendingTextures();
    void SetGlobalScalar(float globalScalar);

    void AddStringRef(BakedStringTTF* string);
    void RemoveStringRef(BakedStringTTF* string);
    const std::list<BakedStringTTF*>& GetStrings() const { return m_strings; }

    TextureAtlas* GetAtlas() { return m_atlas; }
    int GetNewFontUID() { return m_nextFontUID++; }
    CriticalSection* GetFreeTypeCriticalSection() { return &m_freeTypeLock; }
    int GetTextureMode() const { return m_textureMode; }
    FT_LibraryRec_* GetLibrary() { return m_library; }
    bool IsInitialised() const { return m_initialised; }

    // At least size bytes; never shrinks, and its contents are not kept when it grows.
    unsigned short* ResizePixelBuffer(unsigned long size);

    void SetError(const char* error);
    const char* CheckError() const;
    bool CheckFreeType() const { return m_library != nullptr; }

    void SetDefaultHorizontalLineSpacing(int spacing) { m_defaultHorizontalLineSpacing = spacing; }
    int GetDefaultHorizontalLineSpacing() const { return m_defaultHorizontalLineSpacing; }
    void SetHorizontalLineSpacingModifier(int modifier) { m_horizontalLineSpacingModifier = modifier; }
    int GetHorizontalLineSpacingModifier() const { return m_horizontalLineSpacingModifier; }
    int GetWindingOrder() const { return m_windingOrder; }
    void SetYDirection(float direction) { m_yDirection = direction; }
    float GetYDirection() const { return m_yDirection; }

    // A vertically centred single line in a text box is placed by the box's point size.
    bool m_centreByPointSize;
    FT_LibraryRec_* m_library;
    // Vertical dots per inch of every character size set on a face.
    unsigned long m_resolution;
    // Glyph pixels per layout unit.
    float m_globalScalar;
    float m_inverseGlobalScalar;
    float m_pointSizeScalar;
    std::list<BakedStringTTF*> m_strings;
    bool m_lowMemory;
    bool m_reverseLineOrder;
    char m_error[256];
    bool m_initialised;
    int m_textureMode;
    int m_defaultHorizontalLineSpacing;
    int m_horizontalLineSpacingModifier;
    unsigned short* m_pixelBuffer;
    unsigned long m_pixelBufferSize;
    TextureAtlas* m_atlas;
    int m_atlasWidth;
    int m_atlasHeight;
    int m_nextFontUID;
    CriticalSection m_lock;
    CriticalSection m_freeTypeLock;
    int m_windingOrder;
    float m_yDirection;

private:
    FontInterface(const FontInterface&);
    FontInterface& operator=(const FontInterface&);
};

} // namespace Ombrel
