#pragma once
// Promotional media the service delivers with its answers (news texts, videos, banners,
// game assets): one item per media id across answers and runs, its payload fetched by the
// download manager, its reads and link presses counted in "mediamanager.json" and reported
// as statistics events. An item whose payload arrived is handed to the campaign manager.

#include <map>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    enum MediaType : s32
    {
        NEWS = 0,
        INTERSTITIAL = 1,
        BANNER = 2,
        MORE_GAMES = 3,
        ASSET = 4,
        UNKNOWN_MEDIA = 5,
    };

    enum ContentType : s32
    {
        IMAGE = 0,
        TEMPLATE = 1,
        CORVIXUI = 2,
        TEXT = 3,
        HTML = 4,
        UNKNOWN_CONTENT = 5,
        YOUTUBE = 6,
    };

    // How a news post reports that it was read.
    typedef Delegate0<void> IsReadCallback;

    class MediaItem
    {
    public:
        MediaItem(ContentType contentType, MediaType mediaType, const char* id, const char* link, const char* payload,
                  u32 weight, u32 maxRead, u32 suppressCount);
        // From an item of the state file.
        explicit MediaItem(const Json::Value& json);

        // Stores the values (the local file name stays) and asks the download manager for the
        // payload; an address already fetched reports the item ready before this returns.
        void Initialize(ContentType contentType, MediaType mediaType, const char* id, const char* link,
                        const char* payload, u32 weight, u32 maxRead, u32 suppressCount, u32 readCount,
                        u32 linkedCount);
        void Initialize(const Json::Value& json);
        Json::Value GetJson() const;

        void HasBeenRead();
        // Counts as a read, without a statistics event.
        void Suppressed();
        void LinkHasBeenPressed();
        IsReadCallback GetReadCallback() { return IsReadCallback(this, &MediaItem::HasBeenRead); }
        // The download's callback: a new local file reports the item ready to the campaigns.
        void Success(const AsciiString& file);
        void Purge() {}

        const AsciiString& GetId() const { return m_id; }
        u32 GetReadCount() const { return m_readCount; }
        u32 GetLinkedCount() const { return m_linkedCount; }
        MediaType GetMediaType() const { return m_mediaType; }
        ContentType GetContentType() const { return m_contentType; }
        const AsciiString& GetLink() const { return m_link; }
        const AsciiString& GetPayload() const { return m_payload; }
        const AsciiString& GetFile() const { return m_filename; }
        u32 GetWeight() const { return m_weight; }
        u32 GetMaxRead() const { return m_maxRead; }
        u32 GetSuppressCount() const { return m_suppressCount; }

    private:
        MediaItem(const MediaItem&) = delete;
        MediaItem& operator=(const MediaItem&) = delete;

        MediaType m_mediaType;
        ContentType m_contentType;
        AsciiString m_id;
        AsciiString m_link;
        AsciiString m_payload;
        AsciiString m_filename;
        u32 m_size;
        u32 m_readCount;
        u32 m_linkedCount;
        u32 m_weight;
        u32 m_maxRead;
        u32 m_suppressCount;
        TexturePtr m_texture;
    };

    class MediaManager
    {
    public:
        static MediaManager* GetInstance();
        static bool HasInstance();
        static void Destroy();

        void LoadStateFile();
        // Deferred to the next Update while the state file loads.
        void SaveStateFile();
        void Update();
        // The media section of an answer: ignored when older than the last one taken.
        void ParseMedia(const Json::Value& media);

        static ContentType ContentTypeOf(const Json::Value& text);
        static MediaType MediaTypeOf(const Json::Value& text);

        const std::map<AsciiString, MediaItem*>& GetMediaItems() const { return m_mediaItems; }
        u32 GetTimeStamp() const { return m_timeStamp; }
        bool IsSaveDue() const { return m_toBeUpdated; }

    private:
        MediaManager();
        ~MediaManager();
        MediaManager(const MediaManager&) = delete;
        MediaManager& operator=(const MediaManager&) = delete;

        std::map<AsciiString, MediaItem*> m_mediaItems;
        // Items no longer delivered: the campaigns may still show them, so they live until the
        // manager goes, after the campaign manager.
        std::vector<MediaItem*> m_retiredItems;
        bool m_isBeingUpdated;
        bool m_toBeUpdated;
        u32 m_timeStamp;
    };
}
