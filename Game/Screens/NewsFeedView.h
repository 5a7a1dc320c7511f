#pragma once
// The title's news panel: a right-hand sliding panel showing the current post of the news
// feed in a clipped text box that the player scrolls with a finger. A link mark-up in the
// post ("[url=target]label[/url]", either case at each position of the tags) becomes a link
// button under the text. The post counts as unread until the panel is first opened after it
// arrived; the text shown (without mark-up) is remembered by its hash in the game record.
// News arrives only through the social layer's news-loaded callback, which the panel holds
// for as long as it lives.

#include <string>

#include "Game/Screens/MainFrameView.h"
#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector3.h"

class GameButton;
namespace Ombrel
{
    class BakedStringBox;
    class INewsFeed;
}

class NewsFeedView final : public MainFrameView
{
public:
    static constexpr int LAYER = 13;
    // The text's top at rest, and how far a drag may carry it beyond its ends.
    static constexpr float TEXT_TOP = 80.0f;
    static constexpr float SCROLL_LOWEST = -64.0f;
    static constexpr float LINK_MAX_WIDTH = 180.0f;

    explicit NewsFeedView(bool flipped);
    ~NewsFeedView();

    void Enter() override;
    void Update() override;
    void Draw(bool immediate) override;

    void OnNewsLoaded(Ombrel::SocialNetworkErrorType error, Ombrel::INewsFeed* feed);
    // A new copy of the text without its mark-up, which the caller frees with delete[];
    // collects the link and rebuilds the link button.
    char* ProcessNewsString(const char* text);
    // The length of the link mark-up starting at start, less one; 0 when none completes.
    int ParseUrl(const char* text, int start, int length);
    // The link button's width for a label of the measured length.
    static float LinkButtonWidth(float labelLength);
    static bool URLCallback();
    void OpenURL();
    // Cuts a sprite vertically to clip; false when nothing of it shows.
    static bool UpdateTextureData(_Vector2<float>* position, _Vector2<float>* size, float* v0, float* v1,
                                  const Ombrel::OmbrelRectangleT<float>* clip);
    bool IsNewsUnread() const { return m_newsUnread; }

    const std::string& GetUrl() const { return m_url; }
    const std::string& GetLinkText() const { return m_linkText; }
    GameButton* GetLinkButton() const { return m_linkButton; }
    float GetLinkWidth() const { return m_linkWidth; }
    float GetTextHeight() const { return m_textHeight; }
    void SetTextHeight(float height) { m_textHeight = height; }
    float GetScroll() const { return m_textOffset.y; }
    float GetScrollVelocity() const { return m_scrollVelocity; }
    void SetScrollVelocity(float velocity) { m_scrollVelocity = velocity; }
    u32 GetNewsHash() const { return m_newsHash; }
    Ombrel::BakedStringBox* GetTextBox() const { return m_textBox; }
    bool IsClippingSet() const { return m_clippingSet; }

private:
    // The summed heights of the box's lines.
    float LinesHeight() const;
    void BuildLinkButton();
    void DeleteLinkButton();

    Ombrel::BakedStringBox* m_textBox;
    _Vector3<float> m_textOffset;
    int m_touchIndex;
    _Vector2<float> m_lastTouch;
    float m_scrollVelocity;
    int m_stillFrames;
    float m_textHeight;
    bool m_clippingSet;
    bool m_newsUnread;
    std::string m_url;
    std::string m_linkText;
    GameButton* m_linkButton;
    Ombrel::Texture2DPtr m_linkBackingTexture;
    Ombrel::Texture2DPtr m_linkGlowTexture;
    float m_linkWidth;
    Ombrel::INewsFeed* m_newsFeed;
    Ombrel::OmbrelRectangleT<float> m_clipRect;
    u32 m_newsHash;
};
