/*
 * Shows the current news post in a sliding side panel. The text scrolls under a finger and springs
 * back at its ends, and an optional link button below it opens a web address. The constructor
 * registers OnNewsLoaded with the social layer and asks for text news. The answer runs the post
 * through ProcessNewsString, which strips the URL mark-up, keeps its target and label, and builds
 * or deletes the button; then the text and its height are set. Once the panel is open, Update
 * marks the post read, records its hash, scrolls with DragScroll and places the button, while Draw
 * adds the text, the button and its glow, each cut to a clip band.
 */
#include "Game/Screens/NewsFeedView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Game/App/Batch.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/BakedStringTTF.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/Network/SocialNetworking/NewsFeed.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Network/WebPage/Web.h"

namespace
{
    // String table entries: the panel's caption, and the text shown until a post arrives.
    const int NEWS_TITLE_STRING = 331;
    const int NEWS_NONE_STRING = 646;
    // The link button's room under the text.
    const float NEWS_LINK_ROOM = 30.0f;
    // The band of the screen the text and the link show in.
    const float NEWS_CLIP_TOP = 83.0f;

    // The tags, compared position by position; each position may take either case.
    const char urlTag1[5] = {'[', 'U', 'R', 'L', '='};
    const char urlTag2[5] = {'[', 'u', 'r', 'l', '='};
    const char urlEndTag1[6] = {'[', '/', 'U', 'R', 'L', ']'};
    const char urlEndTag2[6] = {'[', '/', 'u', 'r', 'l', ']'};

    // The panel that ran its update last; the link button's callback reaches it here.
    NewsFeedView* pCurrentNewsFeedView = nullptr;

    // Devices with neither iPad resolution nor Retina load the link's textures scaled down.
    bool NewsLowResolution()
    {
        return !IsiPadResolution() && !IsDeviceRetinaDisplay();
    }

    // Built the same way for registering and for the destructor's comparison, so the two match for
    // the same panel.
    Ombrel::NewsLoadedCallback NewsCallbackOf(NewsFeedView* view)
    {
        return Ombrel::NewsLoadedCallback(view, &NewsFeedView::OnNewsLoaded);
    }
}

// m_clipRect is shared by the link button and its glow; the text box gets its own band in Update.
NewsFeedView::NewsFeedView(bool flipped)
    : MainFrameView(flipped), m_textBox(nullptr), m_textOffset(-124.0f, TEXT_TOP, 0.0f), m_touchIndex(-1),
      m_lastTouch(0.0f, 0.0f), m_scrollVelocity(0.0f), m_stillFrames(0), m_textHeight(0.0f), m_clippingSet(false),
      m_newsUnread(false), m_linkButton(nullptr), m_linkWidth(0.0f), m_newsFeed(nullptr),
      m_clipRect(-game_work.screenSize.x, NEWS_CLIP_TOP, 2.0f * game_work.screenSize.x, -NEWS_CLIP_TOP), m_newsHash(0)
{
    m_layer = LAYER;
    m_title = new Ombrel::FancyBakedString(game_work.pFont, GETSTRING(&game_work.stringTable, NEWS_TITLE_STRING), 16.0f,
                                           Colour::White, -1, 0.0f, 1.0f, Colour(76, 76, 76, 255), 0.0f, Colour::White,
                                           0.0f, Colour::White, 0, 0.0f, 0.0f, 0.0f, 0.0f, Colour::White,
                                           Colour::White);
    m_linkGlowTexture = DownScaleTextureLoader::LoadImage("textures/menus/paused/buttonGlowResume.tex",
                                                          NewsLowResolution(), 2);
    m_linkBackingTexture = DownScaleTextureLoader::LoadImage("textures/menus/buttonBacking.tex", NewsLowResolution(), 2);
    // The box is 224 wide and starts with the no-news text, so the panel has a text and a height
    // before any answer arrives.
    m_textBox = new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 224, 32, Ombrel::ALIGN_TOP_LEFT, 0, 6);
    m_textBox->SetText(GETSTRING(&game_work.stringTable, NEWS_NONE_STRING));
    m_textBox->Update();
    m_textHeight = LinesHeight();
    Ombrel::SocialNetworkManager* manager = Ombrel::SocialNetworkManager::GetInstance();
    // The callback goes in before the request, so any answer finds this panel.
    manager->SetNewsLoadedCallback(NewsCallbackOf(this));
    manager->LoadNews(Ombrel::NEWS_POST_CONTENT_TYPE_TEXT);
}

NewsFeedView::~NewsFeedView()
{
    // The panel may go before the social layer: no news may reach it afterwards.
    Ombrel::SocialNetworkManager* manager = Ombrel::SocialNetworkManager::GetInstance();
    // Only a callback still pointing here is removed; one set by another panel stays.
    if (manager->GetNewsLoadedCallback() == NewsCallbackOf(this))
        manager->SetNewsLoadedCallback(Ombrel::NewsLoadedCallback());
    // Otherwise URLCallback would reach a deleted panel.
    if (pCurrentNewsFeedView == this)
        pCurrentNewsFeedView = nullptr;
    m_linkGlowTexture = Ombrel::Texture2DPtr();
    m_linkBackingTexture = Ombrel::Texture2DPtr();
    // The feed is dropped without being marked read.
    m_newsFeed = nullptr;
    delete m_textBox;
    m_textBox = nullptr;
    DeleteLinkButton();
    Destroy();
}

void NewsFeedView::Enter()
{
    MainFrameView::Enter();
}

float NewsFeedView::LinesHeight() const
{
    float height = 0.0f;
    // Without a box the text takes no height.
    if (!m_textBox)
        return height;
    const std::vector<Ombrel::FancyBakedString*>& lines = m_textBox->GetLines();
    for (const Ombrel::FancyBakedString* line : lines)
        if (line)
            height += std::fabs(static_cast<float>(line->GetBounds().Height()));
    // The box sets its lines a pitch apart, more than their own height: the text reaches from
    // the first line to the foot of the last, and the link button goes below that.
    if (lines.size() > 1 && lines.front() && lines.back())
    {
        const float reach = std::fabs(lines.front()->m_position.y - lines.back()->m_position.y) +
                            std::fabs(static_cast<float>(lines.back()->GetBounds().Height()));
        height = std::max(height, reach);
    }
    return height;
}

void NewsFeedView::OnNewsLoaded(Ombrel::SocialNetworkErrorType error, Ombrel::INewsFeed* feed)
{
    // Every answer clears the unread mark and replaces the held feed, even a failed one; on
    // failure the old text stays.
    m_newsUnread = false;
    m_newsFeed = feed;
    if (!feed || error != Ombrel::SOCIAL_NETWORK_ERROR_NONE)
        return;
    Ombrel::INewsPost* post = feed->GetCurrentNewsPost();
    if (!post)
        return;
    m_newsUnread = post->IsUnread();
    // A post without content reads as empty text.
    const char* content = post->GetContent();
    char* text = ProcessNewsString(content ? content : "");
    // The hash is of the shown text, after the mark-up is stripped; Update records it as the last
    // news seen.
    m_newsHash = StringHash(text);
    if (m_textBox)
    {
        m_textBox->SetText(text);
        m_textBox->Update();
    }
    // ProcessNewsString's buffer is the caller's to free.
    delete[] text;
    // The height counts the link's room only when ProcessNewsString left a button, so scrolling
    // can reach it.
    m_textHeight = LinesHeight() + (m_linkButton ? NEWS_LINK_ROOM : 0.0f);
}

char* NewsFeedView::ProcessNewsString(const char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    // The output never outgrows the input, since characters are only copied or dropped.
    char* out = new char[length + 1];
    int written = 0;
    // The target and the label start empty for each post.
    m_url.clear();
    m_linkText.clear();
    for (int i = 0; i < length; ++i)
    {
        if (text[i] != '[')
        {
            out[written++] = text[i];
            continue;
        }
        // A "[" is never shown: a whole mark-up is skipped, a lone one dropped.
        const int n = ParseUrl(text, i, length);
        // n is the distance to the closing ']', and the loop's ++i steps past it. In "Hi
        // [URL=x]Go[/URL]!" the tag at 3 gives n 14, i lands on the ']' at 17, and the output is
        // "Hi !".
        if (n > 0)
            i += n;
    }
    out[written] = '\0';
    // A button needs both a target and a label; otherwise any old button goes.
    if (!m_url.empty() && !m_linkText.empty())
        BuildLinkButton();
    else
        DeleteLinkButton();
    return out;
}

int NewsFeedView::ParseUrl(const char* text, int start, int length)
{
    // Returns 0 for anything that is not a complete tag, and ProcessNewsString then drops only the
    // '['.
    int pos = start;
    for (int k = 0; k < 5; ++k, ++pos)
        if (pos >= length || (text[pos] != urlTag1[k] && text[pos] != urlTag2[k]))
            return 0;
    // What the target and the label collect stays, complete or not.
    for (; pos < length && text[pos] != ']'; ++pos)
        m_url += text[pos];
    if (pos >= length)
        return 0;
    // The label runs up to the next '[', which is taken as the start of the closing tag.
    for (++pos; pos < length && text[pos] != '['; ++pos)
        m_linkText += text[pos];
    if (pos >= length)
        return 0;
    // Characters that do not match the closing tag's next one are skipped.
    int k = 1;
    // k starts at 1 because the '[' just found is the closing tag's first character.
    for (++pos; pos < length; ++pos)
    {
        if (text[pos] != urlEndTag1[k] && text[pos] != urlEndTag2[k])
            continue;
        // The result is the offset of the closing ']' from the opening '['.
        if (++k == 6)
            return pos - start;
    }
    return 0;
}

float NewsFeedView::LinkButtonWidth(float labelLength)
{
    // A label measured at 100 gives a button 108 wide; anything past LINK_MAX_WIDTH is capped.
    const float width = labelLength + 8.0f;
    return width > LINK_MAX_WIDTH ? LINK_MAX_WIDTH : width;
}

void NewsFeedView::BuildLinkButton()
{
    // At most one button exists at a time.
    DeleteLinkButton();
    std::string label = m_linkText, rest;
    float measured = 0.0f;
    // The label is measured against a limit of four screen widths. Without a font the measure
    // stays 0 and the button is 8 wide.
    if (game_work.pFont)
        Ombrel::BakedStringTTF::FitStringToWidth(game_work.pFont, label, rest, 12.0f, 1,
                                                 static_cast<int>(4.0f * game_work.screenSize.x), &measured, nullptr);
    m_linkWidth = LinkButtonWidth(measured);
    // The callback is static, so it reaches the panel through pCurrentNewsFeedView.
    m_linkButton = new GameButton(m_linkBackingTexture, 0.0f, 0.0f, &NewsFeedView::URLCallback,
                                  _Vector2<float>(m_linkWidth, 38.0f), 0.5f);
    m_linkButton->SetupText(m_linkText.c_str(), 12.0f, Colour::White, _Vector2<float>(0.0f, 0.0f), 0, 0, 8.0f);
    // The button keeps a pointer to m_clipRect; the destructor deletes the button before the panel
    // goes.
    m_linkButton->SetClipRect(&m_clipRect);
    m_linkButton->SetPriority(m_layer);
}

void NewsFeedView::DeleteLinkButton()
{
    delete m_linkButton;
    m_linkButton = nullptr;
}

bool NewsFeedView::URLCallback()
{
    // A press does nothing when no panel is current, either because none has updated yet or
    // because the current one was deleted.
    if (pCurrentNewsFeedView)
        pCurrentNewsFeedView->OpenURL();
    return false;
}

void NewsFeedView::OpenURL()
{
    Ombrel::Web::OpenUrl(m_url.c_str());
}

void NewsFeedView::Update()
{
    // Set before the button updates below, so its callback reaches this panel.
    pCurrentNewsFeedView = this;
    MainFrameView::Update();
    const _Vector2<float> f = Centre();
    float& scroll = m_textOffset.y;
    // A closed or closing panel shows its text from the top; the button is placed but not updated,
    // so it takes no presses.
    if (!m_isOut)
    {
        scroll = TEXT_TOP;
        if (m_linkButton)
            m_linkButton->SetPos(f.x - 16.0f, f.y + TEXT_TOP - m_textHeight);
        return;
    }
    // Opening the panel counts as reading it: the hash is recorded, the post is marked read once,
    // and the feed is dropped so this is not repeated.
    if (m_newsHash != 0)
        game_work.lastNewsItem = m_newsHash;
    if (m_newsFeed)
    {
        m_newsFeed->SetCurrentNewsPostRead();
        m_newsFeed = nullptr;
    }
    m_newsUnread = false;

    bool dragged = false;
    const float delta = DragScroll(m_touchIndex, m_lastTouch, m_scrollVelocity, m_stillFrames, dragged);
    // A positive delta raises the offset and moves the text up, as a finger moving up should.
    if (dragged || delta != 0.0f)
        scroll += delta;
    else
    {
        // Springs back into the rest range at a tenth of the distance a frame.
        const float highest = m_textHeight > 144.0f ? m_textHeight - 64.0f : TEXT_TOP;
        // With text 300 high the rest range tops out at 236; from 250 the target is 236, and one
        // frame moves 1.4 to 248.6.
        float target = scroll;
        if (scroll > highest)
            target = highest;
        else if (scroll < TEXT_TOP)
            target = TEXT_TOP;
        const float d = target - scroll;
        if (std::fabs(d) <= 2.0f)
            scroll = target;
        else
            scroll += 0.1f * d;
    }
    // Hard stops beyond the rest range: a drag or coast may pull past the springs' ends only as
    // far as these, and hitting one ends the coast.
    const float upper = m_textHeight + 65.0f > TEXT_TOP ? m_textHeight + 65.0f : TEXT_TOP;
    if (scroll >= upper)
    {
        scroll = upper;
        m_scrollVelocity = 0.0f;
    }
    else if (scroll <= SCROLL_LOWEST)
    {
        scroll = SCROLL_LOWEST;
        m_scrollVelocity = 0.0f;
    }
    if (m_linkButton)
    {
        // The button's centre sits m_textHeight below the text's top; with the added room, that is
        // 30 below the last line's foot.
        m_linkButton->SetPos(f.x - 16.0f, f.y + scroll - m_textHeight);
        m_linkButton->Update();
    }
    // The box's clip band is set once, on the first open frame, with fixed screen numbers, so it
    // does not follow the panel as it slides.
    if (!m_clippingSet && m_textBox)
    {
        const float W = game_work.screenSize.x;
        m_textBox->SetWorldspaceClipping(static_cast<int>(-W), static_cast<int>(NEWS_CLIP_TOP), static_cast<int>(2.0f * W),
                                         static_cast<int>(2.0f * NEWS_CLIP_TOP));
        m_clippingSet = true;
    }
}

void NewsFeedView::Draw(bool immediate)
{
    MainFrameView::Draw(immediate);
    // The text and the link show only while the panel is out or sliding.
    if (!IsFrameOut())
        return;
    const _Vector2<float> f = Centre();
    // With the default x offset the corner lands 128 left of the centre, and m_textOffset.y
    // carries the scroll.
    if (m_textBox)
    {
        // The box's corner, not its centre.
        const _Vector3<float> t(f.x - 4.0f + m_textOffset.x, f.y + m_textOffset.y, m_textOffset.z);
        if (immediate)
        {
            m_textBox->SetTranslation(t, false);
            m_textBox->Draw(1.0f, 0.0f, true);
        }
        else if (game_work.pBatch)
            game_work.pBatch->Add(m_layer, m_textBox, t, 1.0f, 0.0f);
    }
    if (!m_linkButton)
        return;
    m_linkButton->Draw(false, _Vector2<float>(1.0f, 1.0f));
    if (!m_linkGlowTexture)
        return;
    // The glow is 0.4 of its texture's size: a 64 by 64 texture gives 25.6.
    _Vector2<float> size(static_cast<float>(m_linkGlowTexture->GetWidth()) * 0.5f * 0.8f,
                         static_cast<float>(m_linkGlowTexture->GetHeight()) * 0.5f * 0.8f);
    _Vector2<float> offset(-m_linkWidth / 2.0f + 5.0f, 0.0f);
    // A selected button's glow and its offset shrink to 90%: with a link 108 wide, the offset -49
    // becomes -44.1.
    if (m_linkButton->IsSelected())
    {
        size = size * 0.9f;
        offset = offset * 0.9f;
    }
    _Vector2<float> at = m_linkButton->GetPos() + offset;
    float v0 = 0.0f, v1 = 1.0f;
    // The glow is cut to the same band as the button, and one entirely outside the band is not
    // drawn.
    if (UpdateTextureData(&at, &size, &v0, &v1, &m_clipRect))
        DrawSprite(immediate, m_linkGlowTexture, at, size, 0.0f, 1.0f, v0, v1, Colour::White);
}

bool NewsFeedView::UpdateTextureData(_Vector2<float>* position, _Vector2<float>* size, float* v0, float* v1,
                                     const Ombrel::OmbrelRectangleT<float>* clip)
{
    // The same vertical cut as the framed buttons' pieces.
    return GameButton::UpdateTextureData(position, size, v0, v1, clip);
}
