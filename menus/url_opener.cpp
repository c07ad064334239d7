#include "menus/url_opener.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "engine/assets.h"

namespace {

constexpr const char* kOpenerProgram = "xdg-open";

UrlOpener& currentOpener() {
    static UrlOpener opener;
    return opener;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool isUnreservedPathChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// Starts program with args (args[0] is the name it sees) in a grandchild so the game never waits for the
// browser and leaves no zombie behind: the intermediate child exits at once and is reaped here. Everything
// the children use is prepared before fork, because after fork only async-signal-safe calls are allowed.
bool spawnDetached(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The browser's own chatter would bury the game's one-line messages.
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = fork();
    if (child < 0) {
        if (devNull >= 0) close(devNull);
        return false;
    }
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            if (devNull >= 0) {
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    if (devNull >= 0) close(devNull);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void openUrl(const std::string& url) {
    if (currentOpener())
        currentOpener()(url);
    else
        openUrlWithSystemOpener(url);
}

void setUrlOpener(UrlOpener opener) {
    currentOpener() = std::move(opener);
}

bool isOpenableUrl(const std::string& url) {
    return startsWith(url, "https://") || startsWith(url, "http://") || startsWith(url, "file://");
}

std::string fileUrl(const std::string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    const std::string p = ec ? path : full.lexically_normal().string();
    static const char* kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : p) {
        if (isUnreservedPathChar(c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string findInPath(const std::string& name, const std::string& pathList) {
    size_t start = 0;
    while (start <= pathList.size()) {
        size_t end = pathList.find(':', start);
        if (end == std::string::npos) end = pathList.size();
        // Only absolute entries: an empty or relative one means a folder that depends on where the
        // game was started from, and a program planted there must never be run.
        if (end > start && pathList[start] == '/') {
            const std::string candidate = pathList.substr(start, end - start) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return "";
}

void openUrlWithSystemOpener(const std::string& url) {
    if (!isOpenableUrl(url)) {
        eng::warn("refusing to open the address \"" + url + "\"");
        return;
    }
    const char* pathEnv = std::getenv("PATH");
    const std::string program = findInPath(kOpenerProgram, pathEnv ? pathEnv : "");
    if (program.empty()) {
        eng::warn(std::string("cannot open ") + url + ": " + kOpenerProgram + " was not found");
        return;
    }
    if (!spawnDetached(program, {kOpenerProgram, url}))
        eng::warn(std::string("cannot open ") + url + ": " + kOpenerProgram + " could not be started");
}
