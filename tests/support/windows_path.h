// Paths of the build for programs that run under Wine.
#pragma once

#include <string>

namespace tarnwick::test {

// Under Wine the build's paths are Unix paths; the Z: drive reaches them. Windows paths pass
// through with their slashes turned.
inline std::string windowsPath(std::string path)
{
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace tarnwick::test
