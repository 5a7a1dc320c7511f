/*
 * Declares the news interfaces that providers hand out, plus plain versions of both. A feed
 * exposes an unread count and at most one current post. NewsFeed stores both and leaves marking
 * read and fetching more as no-ops for derived feeds. NewsPost keeps copies of its strings and
 * answers pointers into them, and both types free themselves through Release.
 */
#pragma once
// A provider's news feed and its current post. The feed owns the post.

#include <string>

#include "Source/Types/Types.h"

namespace Ombrel
{
    // Single bits; there is no 3.
    enum NewsPostContentType
    {
        NEWS_POST_CONTENT_TYPE_NONE = 0,
        NEWS_POST_CONTENT_TYPE_TEXT = 1,
        NEWS_POST_CONTENT_TYPE_IMAGE = 2,
        NEWS_POST_CONTENT_TYPE_HTML = 4
    };

    // A post answers C strings for its content, MIME type and expiration text, plus its content
    // kind and an unread flag that callers may change.
    class INewsPost
    {
    public:
        virtual const char* GetContent() const = 0;
        virtual NewsPostContentType GetContentType() const = 0;
        virtual const char* GetMimeType() const = 0;
        virtual const char* GetExpirationDateString() const = 0;
        virtual bool IsUnread() const = 0;
        virtual void SetUnread(bool unread) = 0;
        virtual void Release() = 0;
    };

    class INewsFeed
    {
    public:
        virtual u32 GetUnreadPostCount() const = 0;
        virtual INewsPost* GetCurrentNewsPost() = 0;
        virtual void SetCurrentNewsPostRead() = 0;
        virtual void RequestMoreNews() = 0;
        virtual void Release() = 0;
    };

    class NewsFeed : public INewsFeed
    {
    public:
        // Starts with no unread posts and no current post, so GetCurrentNewsPost answers null
        // until one is set.
        NewsFeed() : m_unreadPostCount(0), m_newsPost(nullptr) {}
        // Virtual, so that Release frees a derived feed whole.
        virtual ~NewsFeed() {}

        u32 GetUnreadPostCount() const override { return m_unreadPostCount; }
        INewsPost* GetCurrentNewsPost() override { return m_newsPost; }
        // A derived feed gives these meaning.
        void SetCurrentNewsPostRead() override {}
        void RequestMoreNews() override {}
        void Release() override;
        // Only stores the pointer; null is allowed, and Release then has no post to free.
        void SetCurrentNewsPost(INewsPost* post) { m_newsPost = post; }

    protected:
        // Protected, so only a derived feed sets the count that GetUnreadPostCount answers.
        virtual void SetUnreadPostCount(u32 count) { m_unreadPostCount = count; }

    private:
        u32 m_unreadPostCount;
        INewsPost* m_newsPost;
    };

    // The expiration date stays the service's text.
    class NewsPost : public INewsPost
    {
    public:
        NewsPost() : m_isUnread(false), m_contentType(NEWS_POST_CONTENT_TYPE_NONE) {}

        // Each getter answers a pointer into a member string, valid until the matching setter runs
        // or the post is released.
        const char* GetContent() const override { return m_content.c_str(); }
        NewsPostContentType GetContentType() const override { return m_contentType; }
        const char* GetMimeType() const override { return m_mimeType.c_str(); }
        const char* GetExpirationDateString() const override { return m_expirationDateString.c_str(); }
        bool IsUnread() const override { return m_isUnread; }
        void SetUnread(bool unread) override { m_isUnread = unread; }
        void Release() override { delete this; }
        virtual ~NewsPost() {}

        // A null argument stores the empty string, so the getters never answer null.
        void SetContent(const char* content) { m_content = content ? content : ""; }
        void SetContentType(NewsPostContentType type) { m_contentType = type; }
        void SetMimeType(const char* mimeType) { m_mimeType = mimeType ? mimeType : ""; }
        void SetExpirationDateString(const char* date) { m_expirationDateString = date ? date : ""; }

    private:
        std::string m_content;
        std::string m_mimeType;
        std::string m_expirationDateString;
        bool m_isUnread;
        NewsPostContentType m_contentType;
    };
}
