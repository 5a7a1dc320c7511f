/*
 * Keeps promotional media items keyed by id, built from the service's media section and from
 * "mediamanager.json". Initialize has each MediaItem ask the download manager for its payload
 * address. When a new local file comes back through Success, the item hands itself to the campaign
 * manager. ParseMedia creates or refreshes items and moves those no longer delivered to a list
 * that lives until the manager is destroyed. Each read, suppression or link press rewrites the
 * whole state file when the manager exists. LoadStateFile defers any save raised while it loads
 * until Update.
 */
#include "SocialNetworks/Corvixnet/src/MediaManager.h"

#include <cstring>
#include <set>
#include <string>

#include "SocialNetworks/Corvixnet/src/CampaignManager.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_Statistics.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_SyncValue.h"
#include "SocialNetworks/Corvixnet/src/DownloadManager.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"

namespace Ombrel
{
    namespace
    {
        MediaManager* s_mediaManager = nullptr;

        u32 UnsignedOr(const Json::Value& value, u32 otherwise)
        {
            // A negative int wraps, so -1 becomes 4294967295; any non-int gives the fallback.
            return value.isInt() ? static_cast<u32>(value.asInt()) : otherwise;
        }

        const char* TextOr(const Json::Value& value, const char* otherwise)
        {
            // The pointer lives in value's storage and lasts only as long as value does.
            return value.isString() ? value.asCString() : otherwise;
        }

        SyncValue* OpenMediaState()
        {
            return new SyncValue(SNP_CorvixNet::GetCorvixNetGlobalPathFile("mediamanager.json").c_str(), false, true);
        }

        void SaveMediaState()
        {
            // Checked first so that a count change never creates a manager just to save; with no
            // instance nothing is written.
            if (MediaManager::HasInstance())
                MediaManager::GetInstance()->SaveStateFile();
        }
    }

    MediaItem::MediaItem(ContentType contentType, MediaType mediaType, const char* id, const char* link,
                         const char* payload, u32 weight, u32 maxRead, u32 suppressCount)
        : m_size(0), m_readCount(0), m_linkedCount(0), m_weight(0), m_maxRead(0), m_suppressCount(0)
    {
        Initialize(contentType, mediaType, id, link, payload, weight, maxRead, suppressCount, 0, 0);
    }

    MediaItem::MediaItem(const Json::Value& json)
        : m_mediaType(UNKNOWN_MEDIA),
          m_contentType(UNKNOWN_CONTENT),
          m_size(0),
          m_readCount(0),
          m_linkedCount(0),
          m_weight(0),
          m_maxRead(0),
          m_suppressCount(0)
    {
        Initialize(json);
    }

    void MediaItem::Initialize(ContentType contentType, MediaType mediaType, const char* id, const char* link,
                               const char* payload, u32 weight, u32 maxRead, u32 suppressCount, u32 readCount,
                               u32 linkedCount)
    {
        m_contentType = contentType;
        m_mediaType = mediaType;
        m_id = id ? id : "";
        m_link = link ? link : "";
        m_payload = payload ? payload : "";
        m_weight = weight;
        m_maxRead = maxRead;
        m_suppressCount = suppressCount;
        m_readCount = readCount;
        m_linkedCount = linkedCount;
        m_size = 0;
        // m_filename is left as it is, so Success can tell a new file from the same one.
        m_texture = TexturePtr();
        // The callback holds this item's address. An address already fetched calls Success before
        // this returns. For one still pending, the download manager keeps only the callback given
        // first, so a second item with the same payload is not called.
        DownloadManager::GetInstance()->GetFile(m_payload.c_str(), DownloadedCallback(this, &MediaItem::Success));
    }

    void MediaItem::Initialize(const Json::Value& json)
    {
        // Reads back what GetJson writes, counts included. A missing or mistyped field gives the
        // unknown type, an empty text or 0, so weight defaults to 0 here but to 1 in ParseMedia.
        // The local file name is not saved and comes again from the download manager.
        Initialize(static_cast<ContentType>(JsonInt(JsonMember(json, "contentType"), UNKNOWN_CONTENT)),
                   static_cast<MediaType>(JsonInt(JsonMember(json, "mediaType"), UNKNOWN_MEDIA)),
                   TextOr(JsonMember(json, "mediaID"), ""), TextOr(JsonMember(json, "link"), ""),
                   TextOr(JsonMember(json, "payload"), ""), UnsignedOr(JsonMember(json, "weight"), 0),
                   UnsignedOr(JsonMember(json, "maxRead"), 0), UnsignedOr(JsonMember(json, "suppressCount"), 0),
                   UnsignedOr(JsonMember(json, "readCount"), 0), UnsignedOr(JsonMember(json, "linkedCount"), 0));
    }

    Json::Value MediaItem::GetJson() const
    {
        Json::Value json(Json::objectValue);
        // Counts are stored as JSON ints, and UnsignedOr casts them back to u32.
        json["mediaType"] = static_cast<int>(m_mediaType);
        json["contentType"] = static_cast<int>(m_contentType);
        json["mediaID"] = m_id.c_str();
        json["link"] = m_link.c_str();
        json["payload"] = m_payload.c_str();
        json["readCount"] = static_cast<int>(m_readCount);
        json["weight"] = static_cast<int>(m_weight);
        json["maxRead"] = static_cast<int>(m_maxRead);
        json["linkedCount"] = static_cast<int>(m_linkedCount);
        json["suppressCount"] = static_cast<int>(m_suppressCount);
        return json;
    }

    void MediaItem::HasBeenRead()
    {
        ++m_readCount;
        SaveMediaState();
        // The event is named "MEDIA_" plus the id, e.g. "MEDIA_42".
        CorvixNet_Statistics::GetInstance()->CreateEvent(std::string("MEDIA_") + m_id.c_str(), IMPRESSION);
    }

    void MediaItem::Suppressed()
    {
        ++m_readCount;
        SaveMediaState();
    }

    void MediaItem::LinkHasBeenPressed()
    {
        ++m_linkedCount;
        SaveMediaState();
        CorvixNet_Statistics::GetInstance()->CreateEvent(std::string("MEDIA_") + m_id.c_str(), CLICK);
    }

    void MediaItem::Success(const AsciiString& file)
    {
        // The same file again, as when a refresh finds the address already fetched, does not
        // announce the item a second time.
        if (std::strcmp(file.c_str(), m_filename.c_str()) == 0)
            return;
        m_filename = file;
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        if (client && client->GetCampaignManager())
            client->GetCampaignManager()->MediaItemReady(this);
    }

    MediaManager* MediaManager::GetInstance()
    {
        if (!s_mediaManager)
            s_mediaManager = new MediaManager();
        return s_mediaManager;
    }

    bool MediaManager::HasInstance() { return s_mediaManager != nullptr; }

    void MediaManager::Destroy()
    {
        delete s_mediaManager;
        s_mediaManager = nullptr;
    }

    MediaManager::MediaManager() : m_isBeingUpdated(false), m_toBeUpdated(false), m_timeStamp(0) {}

    MediaManager::~MediaManager()
    {
        // Saved before the items are deleted, since the state is built from them.
        SaveStateFile();
        for (auto& item : m_mediaItems)
            delete item.second;
        for (MediaItem* item : m_retiredItems)
            delete item;
    }

    namespace
    {
        struct TypeText
        {
            const char* text;
            s32 type;
        };
        // Service texts mapped to enum values. A text not listed, or a non-string, gives the
        // caller's fallback. "ad" maps to BANNER as "banner" does, and "video" maps to YOUTUBE.
        const TypeText CONTENT_TYPES[] = {
            {"image", IMAGE}, {"corvixUIZip", CORVIXUI}, {"text", TEXT}, {"html", HTML}, {"video", YOUTUBE}};
        const TypeText MEDIA_TYPES[] = {
            {"banner", BANNER}, {"interstitial", INTERSTITIAL}, {"news", NEWS}, {"gameAsset", ASSET}, {"ad", BANNER}};

        template <size_t N>
        s32 TypeOf(const TypeText (&table)[N], const Json::Value& text, s32 otherwise)
        {
            for (const TypeText& entry : table)
            {
                if (text.isString() && text.asString() == entry.text)
                    return entry.type;
            }
            return otherwise;
        }
    }

    ContentType MediaManager::ContentTypeOf(const Json::Value& text)
    {
        return static_cast<ContentType>(TypeOf(CONTENT_TYPES, text, UNKNOWN_CONTENT));
    }

    MediaType MediaManager::MediaTypeOf(const Json::Value& text)
    {
        return static_cast<MediaType>(TypeOf(MEDIA_TYPES, text, UNKNOWN_MEDIA));
    }

    void MediaManager::ParseMedia(const Json::Value& media)
    {
        const Json::Value& stamp = JsonMember(media, "lastSyncedServerTime");
        // An answer with no integer stamp, or one older than the last taken, is ignored; an equal
        // stamp is taken again. After 500, an answer stamped 499 is dropped, while 500 or 501 is
        // processed. A negative stamp cast to u32 becomes very large.
        if (!stamp.isInt() || static_cast<u32>(stamp.asInt()) < m_timeStamp)
            return;
        m_timeStamp = static_cast<u32>(stamp.asInt());
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        // An empty client language falls back to "en", and so does an item that has no payload in
        // the chosen language.
        const char* language = client && client->GetLanguage()[0] ? client->GetLanguage() : "en";
        std::set<std::string> delivered;
        const Json::Value& items = JsonMember(media, "items");
        if (items.isObject())
        {
            for (const std::string& id : items.getMemberNames())
            {
                const Json::Value& entry = items[id];
                const Json::Value& payloads = JsonMember(entry, "payloads");
                // Skipped items are not added to delivered, so an existing item with that id is
                // retired below.
                if (!payloads.isObject())
                    continue;
                const Json::Value* payload = &JsonMember(payloads, language);
                if (payload->isNull())
                    payload = &JsonMember(payloads, "en");
                if (payload->isNull())
                    continue;
                const Json::Value& location = JsonMember(*payload, "payloadLocation");
                const Json::Value& link = JsonMember(*payload, "link");
                if (!location.isString() || !link.isString())
                    continue;
                const ContentType contentType = ContentTypeOf(JsonMember(entry, "contentType"));
                const MediaType mediaType = MediaTypeOf(JsonMember(entry, "mediaType"));
                // Defaults are 1 for weight and suppressCount, and 0 for maxRead when
                // "maxViewCount" is absent.
                const u32 weight = UnsignedOr(JsonMember(entry, "weight"), 1);
                const u32 suppressCount = UnsignedOr(JsonMember(entry, "suppressCount"), 1);
                const u32 maxRead = UnsignedOr(JsonMember(entry, "maxViewCount"), 0);
                const AsciiString key(id.c_str());
                std::map<AsciiString, MediaItem*>::iterator known = m_mediaItems.find(key);
                if (known != m_mediaItems.end() && known->second)
                {
                    MediaItem* item = known->second;
                    // A known item keeps its object, so pointers already handed to the campaigns
                    // stay valid, and it keeps its read and link counts.
                    item->Initialize(contentType, mediaType, id.c_str(), link.asCString(), location.asCString(), weight,
                                     maxRead, suppressCount, item->GetReadCount(), item->GetLinkedCount());
                }
                else
                {
                    m_mediaItems[key] = new MediaItem(contentType, mediaType, id.c_str(), link.asCString(),
                                                      location.asCString(), weight, maxRead, suppressCount);
                }
                delivered.insert(id);
            }
        }
        // Every item missing from this answer leaves the map, which means all of them when "items"
        // is absent or not an object. It goes to m_retiredItems, not to delete, since the campaign
        // manager may still hold it.
        for (std::map<AsciiString, MediaItem*>::iterator it = m_mediaItems.begin(); it != m_mediaItems.end();)
        {
            if (delivered.count(it->first.c_str()))
            {
                ++it;
                continue;
            }
            if (it->second)
            {
                it->second->Purge();
                m_retiredItems.push_back(it->second);
            }
            it = m_mediaItems.erase(it);
        }
        SaveStateFile();
    }

    void MediaManager::LoadStateFile()
    {
        // While this is set, SaveStateFile only flags a save. A save raised during an item's
        // construction, whose download callback may run at once, would otherwise write the partly
        // built list over the file.
        m_isBeingUpdated = true;
        SyncValue* state = OpenMediaState();
        const Json::Value& stamp = (*state)["lastSyncedServerTime"];
        if (stamp.isInt())
            m_timeStamp = static_cast<u32>(stamp.asInt());
        // Copied because the document is deleted on the next line.
        const Json::Value items = (*state)["items"];
        delete state;
        if (items.isArray())
        {
            for (const Json::Value& element : items)
            {
                MediaItem* item = new MediaItem(element);
                // operator[] inserts a null slot for a new id. For an id repeated in the file, or
                // one already loaded, the earlier item is retired and the later one wins.
                MediaItem*& slot = m_mediaItems[item->GetId()];
                if (slot)
                    m_retiredItems.push_back(slot);
                slot = item;
            }
        }
        m_isBeingUpdated = false;
    }

    void MediaManager::SaveStateFile()
    {
        if (m_isBeingUpdated)
        {
            m_toBeUpdated = true;
            return;
        }
        // Null entries are skipped; the list is written as an array, the form LoadStateFile reads.
        Json::Value items(Json::arrayValue);
        for (const auto& entry : m_mediaItems)
        {
            if (entry.second)
                items.append(entry.second->GetJson());
        }
        SyncValue* state = OpenMediaState();
        state->GetRef("items") = items;
        state->GetRef("lastSyncedServerTime") = static_cast<int>(m_timeStamp);
        state->SaveToFile();
        delete state;
    }

    void MediaManager::Update()
    {
        if (!m_toBeUpdated)
            return;
        // Performs the save deferred during LoadStateFile, once.
        SaveStateFile();
        m_toBeUpdated = false;
    }
}
