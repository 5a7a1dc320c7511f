#pragma once
// In-memory textures of any size and a bitmap font whose printable ASCII characters all
// advance one line height, so a text's width is its length times the scale, for the news
// banner and markup tests.

#include <GLES/gl.h>

#include <cstdio>
#include <string>

#include "Source/Display/GlClientStates.h"
#include "Source/Font/BitmapFont.h"
#include "Source/Texture/Texture.h"
#include "Source/Texture/TextureManager.h"

class NewsTestTexture : public Ombrel::Texture2D
{
public:
    NewsTestTexture(GLuint name, u32 width, u32 height) : m_name(name)
    {
        m_basicInfo.width = m_basicInfo.apparentWidth = width;
        m_basicInfo.height = m_basicInfo.apparentHeight = height;
    }
    void Set() override
    {
        ::glBindTexture(GL_TEXTURE_2D, m_name);
        Ombrel::glState<GL_TEXTURE_2D, true>();
    }
    void UnSet(bool) override { ::glBindTexture(GL_TEXTURE_2D, 0); }
    u32 GetHash() override { return m_name; }
    GLuint Name() const { return m_name; }

protected:
    void DeviceLost(Ombrel::DisplayManager*) override {}
    void DeviceReset(Ombrel::DisplayManager*) override {}

private:
    GLuint m_name;
};

inline Ombrel::TexturePtr MakeNewsTestTexture(GLuint name, u32 width, u32 height)
{
    return Ombrel::TexturePtr(new NewsTestTexture(name, width, height));
}

// Line height 10, every character from 32 to 126 advancing 10: one unit per character at
// scale 1, and one line of height `scale`.
struct NewsTestFont
{
    NewsTestFont()
    {
        page = MakeNewsTestTexture(90, 128, 128);
        Ombrel::TextureManager::GetInstance().Add("fonts/newstest_0.tex", page);
        std::string text = "info face=\"News\" size=10 bold=0 padding=0,0,0,0 spacing=1,1\r\n"
                           "common lineHeight=10 base=8 scaleW=128 scaleH=128 pages=1 packed=0\r\n"
                           "page id=0 file=\"fonts/newstest_0.png\"\r\n"
                           "chars count=95\r\n";
        for (int c = 32; c <= 126; ++c)
        {
            char line[160];
            std::snprintf(line, sizeof line,
                          "char id=%d x=%d y=%d width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=0\r\n",
                          c, (c % 12) * 10, (c / 12) * 10 % 120);
            text += line;
        }
        loaded = font.LoadFromMemory(text.data(), static_cast<u32>(text.size()));
    }

    Ombrel::TexturePtr page;
    Ombrel::Font font;
    bool loaded = false;
};
