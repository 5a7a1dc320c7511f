#pragma once
// Stand-in until the runtime animations land: a component's named animations, held by
// value, with nothing to play yet.

namespace Ombrel
{

class UIAnimation
{
};

} // namespace Ombrel
