// The settings store on disk: one JSON object of bools and integers, rewritten whole and
// atomically on every change so that a crash or a full disk never leaves half a file behind.
#include "engine/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets.h"

namespace eng {

namespace {

using nlohmann::json;

enum class ReadResult { Missing, Read, Unreadable };

ReadResult readWholeFile(const std::string& path, std::string& out) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
    if (!S_ISREG(st.st_mode)) return ReadResult::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadResult::Unreadable;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return ReadResult::Unreadable;
    out = ss.str();
    return ReadResult::Read;
}

bool toValue(const json& v, Settings::Value& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        const int64_t i = v.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(u);
        return true;
    }
    return false;
}

std::string serialise(const std::map<std::string, Settings::Value>& values) {
    json j = json::object();
    for (const auto& [key, v] : values) {
        if (std::holds_alternative<bool>(v))
            j[key] = std::get<bool>(v);
        else
            j[key] = std::get<int>(v);
    }
    // Keys are written as given; bytes that are not UTF-8 are replaced rather than failing.
    return j.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: some file systems refuse it
    ::close(fd);
}

}  // namespace

Settings& Settings::instance() {
    static Settings s;
    return s;
}

void Settings::open(const std::string& dataDir) {
    dir_ = dataDir.empty() ? "." : dataDir;
    path_ = dir_ + "/settings.json";
    writeWarned_ = false;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) warn("settings: cannot create the data directory " + dir_ + ": " + ec.message());
    load();
}

void Settings::openInMemory() {
    dir_.clear();
    path_.clear();
    values_.clear();
    writeWarned_ = false;
}

void Settings::load() {
    values_.clear();
    std::string text;
    const ReadResult r = readWholeFile(path_, text);
    if (r == ReadResult::Missing) return;
    json j;
    if (r == ReadResult::Read) j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (r == ReadResult::Unreadable || j.is_discarded() || !j.is_object()) {
        // Keep the damaged file for a human to look at instead of overwriting it unseen.
        const std::string bad = path_ + ".bad";
        const bool kept = std::rename(path_.c_str(), bad.c_str()) == 0;
        warn("settings: " + path_ + " is unreadable or not a JSON object; starting from the defaults" +
             (kept ? " (kept as " + bad + ")"
                   : " (could not move it aside: " + std::string(std::strerror(errno)) + ")"));
        return;
    }
    std::string skipped;
    for (auto it = j.begin(); it != j.end(); ++it) {
        Value v;
        if (toValue(it.value(), v))
            values_[it.key()] = v;
        else
            skipped += (skipped.empty() ? "\"" : ", \"") + it.key() + "\"";
    }
    if (skipped.empty()) return;
    // The next change rewrites the file without those entries, so a copy of the original is kept
    // aside first, as for a damaged file.
    const std::string bad = path_ + ".bad";
    std::error_code ec;
    std::filesystem::copy_file(path_, bad, std::filesystem::copy_options::overwrite_existing, ec);
    warn("settings: ignored entries that are not a bool or an integer in " + path_ + ": " + skipped +
         (ec ? " (could not keep a copy: " + ec.message() + ")" : " (original kept as " + bad + ")"));
}

void Settings::save() {
    if (path_.empty()) return;
    const std::string tmp = path_ + ".tmp";
    const std::string text = serialise(values_);
    std::string failure;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = "cannot create " + tmp + ": " + std::strerror(errno);
    } else {
        const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
        const int err = errno;
        const bool closed = ::close(fd) == 0;
        if (!ok || !closed) {
            failure = "cannot write " + tmp + ": " + std::strerror(ok ? errno : err);
        } else if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
            failure = "cannot replace " + path_ + ": " + std::strerror(errno);
        }
        if (!failure.empty()) ::unlink(tmp.c_str());
    }
    if (!failure.empty()) {
        if (!writeWarned_) warn("settings: " + failure + "; changes are kept for this run only");
        writeWarned_ = true;
        return;
    }
    syncDirectory(dir_);
}

bool Settings::getBool(const std::string& key, bool def) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<bool>(it->second) ? std::get<bool>(it->second) : def;
}

int Settings::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : def;
}

void Settings::setBool(const std::string& key, bool v) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(v)) return;
    values_[key] = v;
    save();
}

void Settings::setInt(const std::string& key, int v) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(v)) return;
    values_[key] = v;
    save();
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore relative values.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tinymeadow";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] ? home : "";
    if (base.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid())) base = pw->pw_dir ? pw->pw_dir : "";
    }
    if (base.empty()) base = ".";
    return base + "/.local/share/tinymeadow";
}

}  // namespace eng
