/*
 * Releases a news feed together with the post it currently holds.
 */
#include "Source/Network/SocialNetworking/NewsFeed.h"

namespace Ombrel
{
    void NewsFeed::Release()
    {
        if (m_newsPost)
        {
            m_newsPost->Release();
            m_newsPost = nullptr;
        }
        delete this;
    }
}
