#include "platform/paths.h"

#include <filesystem>
#include <system_error>

#ifndef TM_PACK_DIR
#define TM_PACK_DIR ""
#endif
#ifndef TM_RESOURCES_DIR
#define TM_RESOURCES_DIR ""
#endif

namespace fs = std::filesystem;

namespace platform {
namespace {

bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

std::string executableDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0 && *argv0) exe = fs::absolute(argv0, ec);
    if (ec || exe.empty() || !exe.has_parent_path()) return ".";
    return exe.parent_path().string();
}

namespace {

fs::path installedPack(const std::string& exeDir) {
    return (fs::path(exeDir) / ".." / "share" / "tinymeadow" / "pack").lexically_normal();
}

// A binary in its build tree has the generated pack beside it.
bool inBuildTree(const std::string& exeDir) {
    return isDirectory(fs::path(exeDir) / "pack");
}

}  // namespace

std::string packDir(const std::string& exeDir) {
    if (inBuildTree(exeDir)) return (fs::path(exeDir) / "pack").string();
    if (isDirectory(installedPack(exeDir))) return installedPack(exeDir).string();
    return TM_PACK_DIR;
}

std::vector<std::string> assetRoots(const std::string& resourcesDir, const std::string& exeDir) {
    std::vector<std::string> roots;
    if (!resourcesDir.empty()) roots.push_back(resourcesDir);
    // The source tree's resources/ is a developer's folder: an installed game never looks there,
    // since after the build machine's source is gone anyone could recreate that path.
    const bool installed = !inBuildTree(exeDir) && isDirectory(installedPack(exeDir));
    if (!installed && *TM_RESOURCES_DIR) roots.push_back(TM_RESOURCES_DIR);
    roots.push_back(packDir(exeDir));
    return roots;
}

bool parentDirectoryExists(const std::string& filePath) {
    const fs::path parent = fs::path(filePath).parent_path();
    return parent.empty() || isDirectory(parent);
}

}  // namespace platform
