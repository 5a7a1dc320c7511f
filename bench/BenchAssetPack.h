#pragma once
// The asset pack beside the benchmark: <build>/bench/bench_X -> <build>/assetpack. The
// file layer joins roots as relative paths, so the pack is reached from its parent.

#include <unistd.h>

#include <string>

inline std::string AssetPackParent()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    path[n] = 0;
    std::string exe(path);
    std::string dir = exe.substr(0, exe.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/assetpack";
}
