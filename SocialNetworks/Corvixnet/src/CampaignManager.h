#pragma once
// The service's campaigns: which of the delivered media items this device shows. Each
// campaign decides once, when parsed, whether it applies now (dates, status, membership,
// build, and filters by game, market, platform, language and country); a media item whose
// payload arrived goes to the first current campaign covering it, and a covered text news
// item becomes a post of the client's news feed.

#include <list>
#include <map>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class MediaItem;

    // Whether text passes a filter {"Default", "Exempt"}: a filter without a list passes
    // everything; "exclude" passes only the listed texts, any other default all others.
    bool PassesFilter(const char* text, const Json::Value& filter);

    class Campaign
    {
    public:
        explicit Campaign(const Json::Value* campaign);

        // Takes a copy of the campaign: the answer it came in is freed after parsing.
        void Initialize(const Json::Value* campaign);
        bool DetermineIsCurrentAndValid();
        bool IsCurrentAndValid() const { return m_isCurrentAndValid; }
        // Takes the item when the campaign covers it; a covered text news item becomes a post.
        bool AddMediaIfApplicable(MediaItem* item);

        const std::list<AsciiString>& GetMediaIds() const { return m_mediaItems; }

    private:
        Json::Value m_campaign;
        std::map<AsciiString, MediaItem*> m_readyMedia;
        std::list<AsciiString> m_mediaItems;
        bool m_isCurrentAndValid;
    };

    class CampaignManager
    {
    public:
        CampaignManager();
        ~CampaignManager();

        // The campaigns of a media section: ignored when older than the last one taken.
        void ParseMedia(const Json::Value& media);
        // Empties the news feed and offers every ready item again.
        void RefreshMedia();
        void MediaItemReady(MediaItem* item);
        bool AddMediaItemToCampaign(MediaItem* item);
        void Update() {}

        const std::map<AsciiString, Campaign*>& GetCampaigns() const { return m_campaigns; }
        const std::list<MediaItem*>& GetUnusedMedia() const { return m_unusedMedia; }

    private:
        CampaignManager(const CampaignManager&) = delete;
        CampaignManager& operator=(const CampaignManager&) = delete;

        std::map<AsciiString, Campaign*> m_campaigns;
        std::list<MediaItem*> m_unusedMedia;
        std::list<MediaItem*> m_mediaItems;
        u32 m_timeStamp;
    };
}
