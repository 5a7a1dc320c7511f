#pragma once
// The service has no friend requests: such a request is never made, and answering one
// does nothing.

#include "Source/Network/SocialNetworking/SocialNetworkUser.h"

namespace Ombrel
{
    class FriendRequest_Scoreloop : public FriendRequest
    {
    public:
        void Release() override { FriendRequest::Release(); }
        void Accept() override {}
        void Reject() override {}
    };
}
