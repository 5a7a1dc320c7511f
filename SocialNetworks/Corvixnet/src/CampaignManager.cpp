/*
 * Decides which downloaded media items the device shows. ParseMedia keeps one Campaign per
 * delivered campaign id; each campaign copies its JSON and works out once whether it applies now,
 * and campaigns a newer media section no longer lists are dropped. MediaItemReady offers each
 * arrived item to the current campaigns in the map's key order, and an item none takes waits in
 * the unused list to be offered again after every parse. A campaign that covers a news item turns
 * a text payload into a news-feed post, or hands a video payload to the social manager's callback.
 * RefreshMedia empties the feed and offers every ready item again.
 */
#include "SocialNetworks/Corvixnet/src/CampaignManager.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "SocialNetworks/Corvixnet/src/CorvixNet_NewsPost.h"
#include "SocialNetworks/Corvixnet/src/DownloadManager.h"
#include "SocialNetworks/Corvixnet/src/MediaManager.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"

namespace Ombrel
{
    namespace
    {
        // The whole text of a downloaded file; false when it does not open, is empty or does
        // not read.
        bool ReadPayloadText(const AsciiString& name, std::string& text)
        {
            std::string bytes;
            if (!ReadWholeFile(name.c_str(), bytes) || bytes.empty())
                return false;
            // The text ends at the first zero byte of the file, since it is copied through
            // c_str().
            text.assign(bytes.c_str());
            return true;
        }

        // A missing or mistyped condition counts as met.
        bool BuildConditionMet(const Json::Value& build, const Json::Value& choice, const char* ifTrue,
                               const char* ifFalse)
        {
            // Example: for the free/paid check ifTrue is "free" and build is the lite flag, so a
            // "free" campaign fails where liteBuild is false and a "paid" one fails where it is
            // true. A non-bool flag, a non-string choice or "both" always passes.
            if (!build.isBool() || !choice.isString() || choice.asString() == "both")
                return true;
            if (choice.asString() == ifTrue && !build.asBool())
                return false;
            if (choice.asString() == ifFalse && build.asBool())
                return false;
            return true;
        }
    }

    // Example: with Exempt ["en"], the text "en" is listed; Default "exclude" then passes only
    // "en", while any other default, or none, passes every text but "en". A null text is never
    // listed.
    bool PassesFilter(const char* text, const Json::Value& filter)
    {
        if (filter.isNull())
            return true;
        const Json::Value& exempt = JsonMember(filter, "Exempt");
        if (!exempt.isArray())
            return true;
        bool listed = false;
        for (const Json::Value& element : exempt)
        {
            if (element.isString() && text && element.asString() == text)
                listed = true;
        }
        const Json::Value& byDefault = JsonMember(filter, "Default");
        const bool exclude = byDefault.isString() && byDefault.asString() == "exclude";
        return exclude ? listed : !listed;
    }

    // Validity starts false and changes only when Initialize reaches the validity check.
    Campaign::Campaign(const Json::Value* campaign) : m_isCurrentAndValid(false) { Initialize(campaign); }

    void Campaign::Initialize(const Json::Value* campaign)
    {
        m_campaign = campaign ? *campaign : Json::Value();
        const Json::Value& exempt = JsonMember(JsonMember(m_campaign, "media"), "Exempt");
        // Without a media.Exempt array Initialize stops here: the media ids and the validity keep
        // their earlier values, which for a new campaign means no ids and not valid, so such a
        // campaign takes no item.
        if (!exempt.isArray())
            return;
        m_mediaItems.clear();
        for (const Json::Value& id : exempt)
        {
            if (id.isString())
                m_mediaItems.push_back(AsciiString(id.asCString()));
        }
        // Validity is fixed here, from the clock, sign-in and device data of this moment, and is
        // not checked again until the next Initialize.
        m_isCurrentAndValid = DetermineIsCurrentAndValid();
    }

    bool Campaign::DetermineIsCurrentAndValid()
    {
        if (!m_campaign.isObject())
            return false;
        // Dates are compared as ints against the download manager's clock; a date that is not an
        // int sets no bound, and a moment equal to startDate or endDate still passes.
        const s64 now = static_cast<s64>(DownloadManager::Now());
        const Json::Value& end = m_campaign["endDate"];
        const Json::Value& start = m_campaign["startDate"];
        if (end.isInt() && now > end.asInt())
            return false;
        if (start.isInt() && now < start.asInt())
            return false;
        const Json::Value& status = m_campaign["status"];
        // A missing status passes; any string other than "published" fails.
        if (status.isString() && status.asString() != "published")
            return false;
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        const Json::Value& membersOnly = m_campaign["membersOnly"];
        // Only a positive int asks for a signed-in, registered user.
        if (membersOnly.isInt() && membersOnly.asInt() > 0)
        {
            ISocialNetworkUser* user = client ? client->GetSignedInUser() : nullptr;
            if (!user || !user->IsRegisteredUser())
                return false;
        }
        SyncValue* device = client ? client->GetDeviceData() : nullptr;
        // Without device data every build and device field reads as this null value, which passes
        // both build checks and skips the market check.
        static const Json::Value none;
        const Json::Value& lite = device ? (*device)["liteBuild"] : none;
        const Json::Value& hd = device ? (*device)["hdBuild"] : none;
        if (!BuildConditionMet(lite, m_campaign["freePaidBoth"], "free", "paid") ||
            !BuildConditionMet(hd, m_campaign["sdhdBoth"], "hd", "sd"))
            return false;
        const Json::Value& filters = m_campaign["filters"];
        if (!PassesFilter(client ? client->GetProviderSetting("PRODUCT_ID") : "", JsonMember(filters, "Games")))
            return false;
        const Json::Value& market = device ? (*device)["market"] : none;
        // The market filter applies only when the device gives a market string. The platform,
        // game, language and country filters get an empty text when their value is absent, and an
        // "exclude" filter with an Exempt list rejects that empty text.
        if (market.isString() && !PassesFilter(market.asCString(), JsonMember(filters, "Markets")))
            return false;
        const Json::Value& platform = device ? (*device)["platform"] : none;
        if (!PassesFilter(platform.isString() ? platform.asCString() : "", JsonMember(filters, "OS")))
            return false;
        if (!PassesFilter(client ? client->GetLanguage() : "", JsonMember(filters, "Languages")))
            return false;
        return PassesFilter(client ? client->GetCountry() : "", JsonMember(filters, "Countries"));
    }

    bool Campaign::AddMediaIfApplicable(MediaItem* item)
    {
        if (!item)
            return false;
        bool covered = false;
        // Covered means the item's id is among the campaign's media ids, compared as C strings.
        for (const AsciiString& id : m_mediaItems)
        {
            if (std::strcmp(id.c_str(), item->GetId().c_str()) == 0)
                covered = true;
        }
        if (!covered)
            return false;
        // The item is recorded under its id, and a later item with the same id replaces it. From
        // here on the answer is true whatever the payload does.
        m_readyMedia[item->GetId()] = item;
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        CorvixNet_NewsFeed* feed = client ? client->GetNewsFeed() : nullptr;
        // Only news items that have a file, while the client has a feed, go further; other covered
        // items are just recorded.
        if (item->GetMediaType() != NEWS || !feed || item->GetFile().IsEmpty())
            return true;
        std::string text;
        SocialNetworkManager* social = SocialNetworkManager::GetInstance();
        // A payload that fails to read is skipped without a message, yet the item still counts as
        // taken.
        if (item->GetContentType() == TEXT && ReadPayloadText(item->GetFile(), text))
        {
            // The post counts as new when the item was never read, and it takes the item's read
            // callback.
            CorvixNet_NewsPost* post = new CorvixNet_NewsPost(item->GetReadCallback(), item->GetReadCount() == 0);
            post->SetContent(text.c_str());
            feed->AddNewsPost(post);
            std::fprintf(stderr, "CorvixNet: news post of %s added\n", item->GetId().c_str());
            // The social manager's news callback hears of the feed after every added post.
            social->GetNewsLoadedCallback()(SOCIAL_NETWORK_ERROR_NONE, feed);
        }
        else if (item->GetContentType() == YOUTUBE && ReadPayloadText(item->GetFile(), text))
        {
            // A new video is marked read here, before the callback hears of it.
            const bool isNew = item->GetReadCount() == 0;
            if (isNew)
                item->HasBeenRead();
            social->GetYoutubeVideoReadyCallback()(isNew, text, std::string(item->GetLink().c_str()));
        }
        return true;
    }

    CampaignManager::CampaignManager() : m_timeStamp(0) {}

    // The manager owns its campaigns and deletes them; it deletes no media item.
    CampaignManager::~CampaignManager()
    {
        for (auto& campaign : m_campaigns)
            delete campaign.second;
    }

    void CampaignManager::ParseMedia(const Json::Value& media)
    {
        const Json::Value& stamp = JsonMember(media, "lastSyncedServerTime");
        // A section older than the last one taken is ignored; one with the same stamp is parsed
        // again. Example: after stamp 500, a section stamped 499 is dropped, while 500 or 501 is
        // parsed.
        if (!stamp.isInt() || static_cast<u32>(stamp.asInt()) < m_timeStamp)
            return;
        m_timeStamp = static_cast<u32>(stamp.asInt());
        const Json::Value& campaigns = JsonMember(media, "campaigns");
        // A section without campaigns only advances the stamp; the known campaigns stay as they
        // are.
        if (campaigns.isNull())
            return;
        std::set<std::string> delivered;
        // Only an array or an object of campaigns is read. Any other value delivers nothing, so
        // every known campaign is removed below.
        if (campaigns.isArray() || campaigns.isObject())
        {
            for (Json::Value::const_iterator it = campaigns.begin(); it != campaigns.end(); ++it)
            {
                const Json::Value& id = JsonMember(*it, "campaignId");
                // Entries without a non-empty string id are skipped and count as not delivered.
                if (!id.isString() || id.asString().empty())
                    continue;
                const AsciiString key(id.asCString());
                std::map<AsciiString, Campaign*>::iterator known = m_campaigns.find(key);
                // A known id is refreshed in place, keeping its Campaign object and the media it
                // took; a new id gets a new Campaign.
                if (known != m_campaigns.end())
                    known->second->Initialize(&*it);
                else
                    m_campaigns[key] = new Campaign(&*it);
                delivered.insert(id.asString());
            }
        }
        // Campaigns whose id this section did not deliver are deleted. erase returns the next
        // position, which keeps the loop valid.
        for (std::map<AsciiString, Campaign*>::iterator it = m_campaigns.begin(); it != m_campaigns.end();)
        {
            if (delivered.count(it->first.c_str()))
            {
                ++it;
                continue;
            }
            delete it->second;
            it = m_campaigns.erase(it);
        }
        // Waiting items are offered to the new set of campaigns, and each one taken leaves the
        // waiting list.
        for (std::list<MediaItem*>::iterator it = m_unusedMedia.begin(); it != m_unusedMedia.end();)
            it = AddMediaItemToCampaign(*it) ? m_unusedMedia.erase(it) : std::next(it);
    }

    void CampaignManager::RefreshMedia()
    {
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        if (client && client->GetNewsFeed())
            client->GetNewsFeed()->Purge();
        // The listeners then hear of the emptied feed, as a not-supported error with no feed.
        SocialNetworkManager::GetInstance()->GetNewsLoadedCallback()(SOCIAL_NETWORK_ERROR_NOT_SUPPORTED, nullptr);
        // This works on a copy of the ready list. Every item is offered again, including ones
        // already taken, and the waiting list is not updated here.
        const std::list<MediaItem*> items = m_mediaItems;
        for (MediaItem* item : items)
            AddMediaItemToCampaign(item);
    }

    void CampaignManager::MediaItemReady(MediaItem* item)
    {
        // Every item joins the ready list, taken or not; only untaken ones also wait for later
        // campaigns.
        if (!AddMediaItemToCampaign(item))
            m_unusedMedia.push_back(item);
        m_mediaItems.push_back(item);
    }

    bool CampaignManager::AddMediaItemToCampaign(MediaItem* item)
    {
        // The first current campaign in key order that covers the item takes it, so campaigns
        // later in the order never see it.
        for (auto& campaign : m_campaigns)
        {
            if (campaign.second->IsCurrentAndValid() && campaign.second->AddMediaIfApplicable(item))
                return true;
        }
        return false;
    }
}
