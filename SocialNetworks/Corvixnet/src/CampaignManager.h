#pragma once
// Stand-in until the campaigns are built here: takes the media items whose payload arrived
// and shows none of them.

namespace Ombrel
{
    class MediaItem;

    class CampaignManager
    {
    public:
        void MediaItemReady(MediaItem*) {}
    };
}
