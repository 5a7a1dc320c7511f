#pragma once
// The asset pack of the benchmarks' build. The file layer joins roots as relative paths,
// so the pack is reached from its parent.

#include <string>

inline std::string AssetPackParent()
{
    return std::string(OMBREL_BINARY_DIR) + "/assetpack";
}
