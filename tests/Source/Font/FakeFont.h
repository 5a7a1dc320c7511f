#pragma once
// A font that needs no file: every glyph advances by the point size (wider for 'W'),
// images are advance x point size on one of two fake atlas pages, and the characters
// listed as missing come back as null, as from a font whose FreeType failed.

#include <set>

#include "Source/Font/FontCacheObjectTTF.h"

class FakeFont : public Ombrel::FontCacheObjectTTF
{
public:
    FakeFont() : Ombrel::FontCacheObjectTTF(nullptr, nullptr, 256, 256) {}

    float Advance(unsigned long c, float pointSize) const { return c == 'W' ? pointSize * 5.0f : pointSize; }

    Ombrel::GlyphTTF* FetchGlyphMetrics(unsigned long c, float pointSize) override
    {
        if (missing.count(c))
            return nullptr;
        return new Ombrel::GlyphTTF(this, c, pointSize, _Vector2<float>(Advance(c, pointSize), 0.0f),
                                    _Vector2<float>(0.0f, 0.0f));
    }

    Ombrel::GlyphTTF* FetchGlyph(unsigned long c, float pointSize, const EffectSettings& effect) override
    {
        if (missing.count(c))
            return nullptr;
        ++fetches;
        lastEffect = effect;
        Ombrel::GlyphTTF* g = new Ombrel::GlyphTTF(this, c, pointSize, _Vector2<float>(Advance(c, pointSize), descent),
                                                   _Vector2<float>(0.0f, 0.0f));
        // Characters from 0x100 on sit on the second page.
        g->m_page = reinterpret_cast<Ombrel::TextureAtlasPage*>(c >= 0x100 ? &pages[1] : &pages[0]);
        g->m_uvTopLeft = _Vector2<float>(0.25f, 0.5f);
        g->m_uvBottomRight = _Vector2<float>(0.5f, 0.75f);
        if (c != ' ')
            g->m_size = _Vector2<float>(Advance(c, pointSize), pointSize);
        return g;
    }

    std::set<unsigned long> missing;
    int fetches = 0;
    float descent = 0.0f;
    EffectSettings lastEffect;
    char pages[2] = {0, 0};
};
