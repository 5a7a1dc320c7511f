#pragma once
// Creates the one Scoreloop provider and hands it to the social-network manager, which
// owns it from then on; a second call only traces its check.

namespace Ombrel
{
    void RegisterScoreloop();
}
