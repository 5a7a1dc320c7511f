// News texts are outside input: random texts built from pieces of the link markup, any
// bytes, long runs and every font size the banner may be given, with a fixed seed. The
// prepared text, the link and the name must stay terminated inside their buffers.

#include "Source/Network/NewsRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "tests/Source/Network/NewsTestSupport.h"

using namespace Ombrel;

namespace
{

std::string NewsMarkupFuzzText(std::mt19937& random)
{
    static const char* const pieces[] = {"[url=", "[URL=", "[uRl=", "]", "[/url]", "[/URL]", "[", "[/", "/",
                                         "url",   "\t",    "\r",    "\n", " ",     "Open",   "x+y", "\xc3\xa9"};
    std::string text;
    const size_t parts = random() % 40;
    for (size_t p = 0; p < parts; ++p)
    {
        switch (random() % 4)
        {
        case 0:
            text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
            break;
        case 1:
            text += static_cast<char>(1 + random() % 255);
            break;
        case 2:
            // Long runs reach the 511-character link and name and the 4095-character text.
            text += std::string(random() % 1200, static_cast<char>('a' + random() % 26));
            break;
        default:
            text += "[url=" + std::string(random() % 700, 'l') + "]" + std::string(random() % 700, 'n') + "[/url]";
            break;
        }
    }
    return text;
}

TEST(NewsMarkupFuzzTest, PreparedTextsStayInsideTheirBuffers)
{
    NewsTestFont font;
    ASSERT_TRUE(font.loaded);
    OpenFeintNewsRenderer renderer;
    OpenFeintNewsRenderInfo* info = renderer.GetRenderInfo();
    const TexturePtr button = MakeNewsTestTexture(4, 64, 200);
    std::mt19937 random(20261214);
    for (int iteration = 0; iteration < 400; ++iteration)
    {
        info->m_fontSize = random() % 24;
        info->m_capsOnly = random() % 2 == 0;
        info->m_newsButtonTexture = random() % 3 == 0 ? button : TexturePtr();
        // Measuring long unbroken words is the font's slow part: only now and then.
        info->m_font = random() % 16 == 0 ? &font.font : nullptr;
        const std::string text = NewsMarkupFuzzText(random);
        renderer.SetNewsString(text.c_str());
        const char* processed = renderer.GetProcessedNews();
        ASSERT_LT(std::strlen(processed), 4096u) << iteration;
        ASSERT_LT(std::strlen(renderer.GetUrlLink()), 512u) << iteration;
        ASSERT_LT(std::strlen(renderer.GetUrlName()), 512u) << iteration;
        for (const char* c = processed; *c; ++c)
            ASSERT_TRUE(*c == '\n' || (*c >= 32 && *c < 127)) << iteration;
        if (info->m_capsOnly)
        {
            for (const char* c = processed; *c; ++c)
                ASSERT_FALSE(*c >= 'a' && *c <= 'z') << iteration;
        }
    }
}

} // namespace
