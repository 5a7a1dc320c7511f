#pragma once
// A small bitmap-font description with fake page textures registered under its page
// names, for the parser, measuring, drawing and fuzz tests.

#include <GLES/gl.h>

#include <string>
#include <vector>

#include "Source/Display/GlClientStates.h"
#include "Source/Font/BitmapFont.h"
#include "Source/Texture/TextureManager.h"

class FontPageTexture : public Ombrel::Texture2D
{
public:
    explicit FontPageTexture(GLuint name) : m_name(name)
    {
        m_basicInfo.width = m_basicInfo.apparentWidth = 100;
        m_basicInfo.height = m_basicInfo.apparentHeight = 50;
        SetBlendMode(TB_Blended);
    }
    void Set() override
    {
        ::glBindTexture(GL_TEXTURE_2D, m_name);
        Ombrel::glState<GL_TEXTURE_2D, true>();
    }
    void UnSet(bool) override {}
    u32 GetHash() override { return m_name; }
    GLuint Name() const { return m_name; }

protected:
    void DeviceLost(Ombrel::DisplayManager*) override {}
    void DeviceReset(Ombrel::DisplayManager*) override {}

private:
    GLuint m_name;
};

// Joins lines with CR LF; the last line gets none unless asked.
inline std::string Description(const std::vector<std::string>& lines, bool finalLineEnd = true)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        out += lines[i];
        if (i + 1 < lines.size() || finalLineEnd)
            out += "\r\n";
    }
    return out;
}

// Line height 10, page 100 x 50. 'a' advances a whole line height, ' ' half of one, 'b'
// is on page 1, 0x100 is found only by searching, '<' '>' '/' have no glyph.
inline std::vector<std::string> TestFontLines()
{
    return {"info face=\"Test Face\" size=10 bold=0 padding=0,0,0,0 spacing=1,1",
            "common lineHeight=10 base=8 scaleW=100 scaleH=50 pages=2 packed=0",
            "page id=0 file=\"fonts/test_0.png\"",
            "page id=1 file=\"fonts/test_1.png\"",
            "chars count=6",
            "char id=97 x=10 y=20 width=5 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=0",
            "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=0",
            "char id=98 x=50 y=0 width=8 height=6 xoffset=0 yoffset=4 xadvance=10 page=1 chnl=0",
            "char id=256 x=20 y=10 width=4 height=4 xoffset=0 yoffset=0 xadvance=7 page=0 chnl=0",
            "char id=233 x=-43710 y=5 width=1,5 height=3 xoffset=0 yoffset=0 xadvance=8 page=1 chnl=0",
            "char id=65 x=30 y=30 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=0",
            "kernings count=1",
            "kerning first=97 second=98 amount=-2"};
}

// Keeps the fake page textures alive: the texture manager holds its entries weakly.
struct FontPages
{
    FontPages()
    {
        pages.push_back(Ombrel::SmartPtr<FontPageTexture>(new FontPageTexture(7)));
        pages.push_back(Ombrel::SmartPtr<FontPageTexture>(new FontPageTexture(8)));
        Ombrel::TextureManager::GetInstance().Add("fonts/test_0.tex", Ombrel::SmartPtr<Ombrel::Texture>(pages[0]));
        Ombrel::TextureManager::GetInstance().Add("fonts/test_1.tex", Ombrel::SmartPtr<Ombrel::Texture>(pages[1]));
        Ombrel::TextureManager::GetInstance().Add("fonts/plain", Ombrel::SmartPtr<Ombrel::Texture>(pages[0]));
    }
    std::vector<Ombrel::SmartPtr<FontPageTexture> > pages;
};
