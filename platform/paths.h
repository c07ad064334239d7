// Where the game finds its pictures, sounds and font, and where automation may write.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Directory of the running executable (from /proc/self/exe, else argv[0]); "." when unknown.
std::string executableDir(const char* argv0);

// The generated placeholder pack: <exe dir>/pack in a build tree, <exe dir>/../share/tinymeadow/pack
// when installed, else the pack of the build that compiled this binary.
std::string packDir(const std::string& exeDir);

// Asset roots in look-up order: --resources DIR (when given), the source tree's resources/ (not
// for an installed binary), the pack.
std::vector<std::string> assetRoots(const std::string& resourcesDir, const std::string& exeDir);

// Whether the directory a relative or absolute file path would be written into exists.
bool parentDirectoryExists(const std::string& filePath);

}  // namespace platform
