// Preparing a news text: the link tag taken out into its address and name, line feeds in
// its place as high as the button, the button's place and width, the character filter,
// capitals, and the bounds of the buffers.

#include "Source/Network/NewsRenderer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/Source/Network/NewsTestSupport.h"

using namespace Ombrel;

namespace
{

class NewsMarkupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(font.loaded);
        renderer.GetRenderInfo()->m_font = &font.font;
    }
    // The height of one line at the default size 16 (the test font has no wrapping here).
    dec32 Height(const char* text) { return font.font.GetStringHeight(Utf8StringIterator(text), 16.0f, 360.0f); }

    NewsTestFont font;
    OpenFeintNewsRenderer renderer;
};

TEST_F(NewsMarkupTest, LinkTagsBecomeLineFeedsWithTheirAddressAndName)
{
    struct Case
    {
        const char* text;
        const char* processed;
        const char* link;
        const char* name;
        const char* before;
    };
    const Case cases[] = {
        {"Hello [url=abc]Open[/url] bye", "Hello \n\n\n\n bye", "abc", "Open", "Hello "},
        {"Hello [URL=abc]Open[/URL] bye", "Hello \n\n\n\n bye", "abc", "Open", "Hello "},
        {"Hi [uRl=a b]Open it[/UrL]!", "Hi \n\n\n\n!", "a b", "Open it", "Hi "},
        {"[url=x]Open[/url]", "\n\n\n\n", "x", "Open", ""},
        // The name runs to the next "["; the end tag skips what does not match.
        {"Hi [url=x]a[b]c[/url]z", "Hi \n\n\n\nz", "x", "a", "Hi "},
        // The address keeps every byte, filtered or not.
        {"[url=h+<{\xc3\xa9]N[/url]", "\n\n\n\n", "h+<{\xc3\xa9", "N", ""},
        // Two lines before the tag put the button one line lower.
        {"One\nTwo [url=q]Go[/url]", "One\nTwo \n\n\n\n", "q", "Go", "One\nTwo "},
    };
    for (const Case& c : cases)
    {
        renderer.SetNewsString(c.text);
        EXPECT_EQ(std::string(renderer.GetProcessedNews()), c.processed) << c.text;
        EXPECT_STREQ(renderer.GetUrlLink(), c.link) << c.text;
        EXPECT_STREQ(renderer.GetUrlName(), c.name) << c.text;
        EXPECT_FLOAT_EQ(renderer.GetButtonHeight(), Height(c.before) + 24.0f) << c.text;
        // Every character of the test font is one unit wide; the label is 20 units high.
        EXPECT_FLOAT_EQ(renderer.GetButtonWidth(), 20.0f * std::string(c.name).size()) << c.text;
    }
}

TEST_F(NewsMarkupTest, TextsWithoutACompleteTagStayAsTheyAre)
{
    const char* const texts[] = {"Hi [url=abc]Open no end", "Hi [url=x]Open[/url", "A [b] tag", "[url", "[",
                                 "Hi [url=abc]Open[/ur]"};
    for (const char* text : texts)
    {
        renderer.SetNewsString("Before [url=a]b[/url]");
        ASSERT_NE(renderer.GetButtonHeight(), -1.0f);
        renderer.SetNewsString(text);
        EXPECT_EQ(std::string(renderer.GetProcessedNews()), text);
        EXPECT_EQ(renderer.GetButtonHeight(), -1.0f) << text;
    }
}

TEST_F(NewsMarkupTest, FilterDropsWhatTheBannerCannotShow)
{
    struct Case
    {
        bool capsOnly;
        const char* text;
        const char* processed;
    };
    const Case cases[] = {
        {false, "tab\there\r\nx+y<z>{}", "tab here \nxyz"},
        {false, "caf\xc3\xa9 ok", "caf ok"},
        {false, "a\\b`c\x7f" "d\x01", "abcd"},
        {false, "!\"#$%&'()*,-./:;=?@[]^_|~", "!\"#$%&'()*,-./:;=?@[]^_|~"},
        {true, "Mixed caps", "MIXED CAPS"},
    };
    for (const Case& c : cases)
    {
        renderer.GetRenderInfo()->m_capsOnly = c.capsOnly;
        renderer.SetNewsString(c.text);
        EXPECT_EQ(std::string(renderer.GetProcessedNews()), c.processed) << c.text;
    }
}

TEST_F(NewsMarkupTest, CapitalsLeaveTheLinkAndName)
{
    renderer.GetRenderInfo()->m_capsOnly = true;
    renderer.SetNewsString("Mixed caps [url=abc]Open[/url] text");
    EXPECT_EQ(std::string(renderer.GetProcessedNews()), "MIXED CAPS \n\n\n\n TEXT");
    EXPECT_STREQ(renderer.GetUrlLink(), "abc");
    EXPECT_STREQ(renderer.GetUrlName(), "Open");
}

TEST_F(NewsMarkupTest, RoomForTheButtonFollowsTheFontSizeAndButtonTexture)
{
    struct Case
    {
        u32 fontSize;
        u32 buttonTexels;
        size_t lineFeeds;
    };
    const Case cases[] = {
        {16, 0, 4},
        {8, 0, 7},
        {48, 0, 2},
        {20, 0, 4},
        {16, 64, 4},
        {16, 128, 6},
        // A size of 0 steps as 1: the run reaches back over the text before the tag, whose
        // characters were taken already.
        {0, 0, 25},
    };
    for (const Case& c : cases)
    {
        OpenFeintNewsRenderInfo* info = renderer.GetRenderInfo();
        info->m_fontSize = c.fontSize;
        info->m_newsButtonTexture = c.buttonTexels ? MakeNewsTestTexture(3, 64, c.buttonTexels) : TexturePtr();
        renderer.SetNewsString("Hello [url=abc]Open[/url] bye");
        const std::string processed = renderer.GetProcessedNews();
        EXPECT_EQ(processed, "Hello " + std::string(c.lineFeeds, '\n') + " bye")
            << c.fontSize << " " << c.buttonTexels;
    }
}

TEST_F(NewsMarkupTest, LongAddressesAndNamesAreCut)
{
    const std::string longLink(700, 'l');
    const std::string longName(600, 'n');
    renderer.SetNewsString(("A [url=" + longLink + "]" + longName + "[/url] B").c_str());
    EXPECT_EQ(std::string(renderer.GetUrlLink()), longLink.substr(0, 511));
    EXPECT_EQ(std::string(renderer.GetUrlName()), longName.substr(0, 511));
    EXPECT_EQ(std::string(renderer.GetProcessedNews()), "A \n\n\n\n B");
}

TEST_F(NewsMarkupTest, GrowingLineFeedsStayInsideTheText)
{
    // At size 1 a short tag at the end of a full text makes more line feeds than it had
    // characters; the result is cut to the text's size.
    renderer.GetRenderInfo()->m_fontSize = 1;
    const std::string text = std::string(4095 - 14, 'a') + "[url=x]y[/url]";
    ASSERT_EQ(text.size(), 4095u);
    renderer.SetNewsString(text.c_str());
    const std::string processed = renderer.GetProcessedNews();
    EXPECT_EQ(processed.size(), 4095u);
    EXPECT_EQ(processed.substr(0, 4081), std::string(4081, 'a'));
    EXPECT_EQ(processed.substr(4081), std::string(14, '\n'));
    EXPECT_STREQ(renderer.GetUrlName(), "y");
}

TEST_F(NewsMarkupTest, TheLastCompleteTagGivesTheButton)
{
    renderer.SetNewsString("[url=first-address]One[/url] and [url=b]Two[/url] [url=c]Three");
    EXPECT_STREQ(renderer.GetUrlLink(), "b");
    EXPECT_STREQ(renderer.GetUrlName(), "Two");
    EXPECT_FLOAT_EQ(renderer.GetButtonWidth(), 60.0f);
    renderer.SetNewsString("No link here");
    EXPECT_EQ(renderer.GetButtonHeight(), -1.0f);
}

TEST_F(NewsMarkupTest, LongTextsAreCutTo4095Characters)
{
    const std::string text(5000, 'k');
    renderer.SetNewsString(text.c_str());
    EXPECT_EQ(std::string(renderer.GetProcessedNews()), text.substr(0, 4095));
}

} // namespace
