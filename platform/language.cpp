/*
 * Gathers the languages the environment asks for and the catalogue folders that exist, then hands
 * the engine whichever catalogue its search over both returns.
 */
#include "platform/language.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/text_catalogue.h"

#ifndef TM_LOCALE_DIR
#define TM_LOCALE_DIR ""
#endif

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr const char* kDomain = "tinymeadow";

bool isDirectory(const fs::path& p) {
    // The error_code overload returns false instead of throwing, so a missing or unreadable folder
    // is just left out.
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

std::vector<std::string> localeDirs(const std::string& exeDir) {
    std::vector<std::string> dirs;
    // With exeDir /opt/tm/bin the second candidate is normalised to /opt/tm/share/locale.
    for (fs::path dir : {fs::path(exeDir) / "locale", fs::path(exeDir) / ".." / "share" / "locale"})
        if (isDirectory(dir)) dirs.push_back(dir.lexically_normal().string());
    if (*TM_LOCALE_DIR && isDirectory(TM_LOCALE_DIR)) dirs.push_back(TM_LOCALE_DIR);
    return dirs;
}

void useLanguageFromEnvironment(const std::string& exeDir) {
    std::vector<std::string> languages =
        eng::languagesFromEnvironment([](const char* name) { return std::getenv(name); });
    // Without a requested language no catalogue is looked up or put in use.
    if (languages.empty()) return;
    std::string warning;
    eng::useCatalogue(eng::findCatalogue(languages, localeDirs(exeDir), kDomain, &warning));
    if (!warning.empty())
        std::fprintf(stderr, "tinymeadow: warning: %s; using the next language\n", warning.c_str());
}

}  // namespace platform
