// The settings store on disk: one JSON object of bools and integers, rewritten whole and
// atomically on every change so that a crash or a full disk never leaves half a file behind, and
// merged with what is stored so that two copies of the game on one data directory keep each
// other's changes.
#include "engine/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets.h"
#include "engine/atomic_file.h"

namespace eng {

namespace {

using nlohmann::json;

// A settings file larger than this is not ours (a few hundred bytes in practice): it is treated
// as damaged instead of being read into memory.
constexpr size_t kLargestSettingsFile = 1 << 20;
// Damaged files kept aside: settings.json.bad, then .bad.1 up to .bad.4; the oldest is dropped.
constexpr int kDamagedCopiesKept = 5;

enum class ReadResult { Missing, Read, Unreadable, TooLarge };

// Reads a regular file of at most kLargestSettingsFile bytes. Anything else (a directory, a FIFO,
// a device) is unreadable; why says what went wrong.
ReadResult readSettingsFile(const std::string& path, std::string& out, std::string& why) {
    // O_NONBLOCK: opening a FIFO planted under the name must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        why = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    struct stat st;
    ReadResult result = ReadResult::Read;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        result = ReadResult::Unreadable;
    } else if (static_cast<uint64_t>(st.st_size) > kLargestSettingsFile) {
        result = ReadResult::TooLarge;
    } else {
        out.clear();
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::strerror(errno);
                result = ReadResult::Unreadable;
                break;
            }
            if (n == 0) break;
            out.append(buf, static_cast<size_t>(n));
            if (out.size() > kLargestSettingsFile) {  // it grew while being read
                result = ReadResult::TooLarge;
                break;
            }
        }
    }
    ::close(fd);
    return result;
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

// The usable entries of a settings text; names of the others go to skipped. False when the text
// is not a JSON object at all.
bool parseEntries(const std::string& text, std::map<std::string, Settings::Value>& values,
                  std::string& skipped) {
    const json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        Settings::Value v;
        if (toValue(it.value(), v))
            values[it.key()] = v;
        else
            skipped += (skipped.empty() ? "\"" : ", \"") + it.key() + "\"";
    }
    return true;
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

std::string damagedCopyName(const std::string& path, int age) {
    return path + ".bad" + (age == 0 ? "" : "." + std::to_string(age));
}

// Makes room for a new settings.json.bad: each kept copy moves one place older and the oldest is
// dropped. Renames replace whatever bears the next name and write through nothing.
void ageDamagedCopies(const std::string& path) {
    for (int age = kDamagedCopiesKept - 1; age > 0; --age)
        std::rename(damagedCopyName(path, age - 1).c_str(), damagedCopyName(path, age).c_str());
}

bool fileHolds(const std::string& path, const std::string& text) {
    std::string held, why;
    return readSettingsFile(path, held, why) == ReadResult::Read && held == text;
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
    readOnly_ = false;
    pending_.clear();
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) warn("settings: cannot create the data directory " + dir_ + ": " + ec.message());
    removeStaleTemporaries();
    load();
}

// A copy killed in the middle of a save leaves its temporary file behind. Ones older than any save
// could take are removed; younger ones may belong to a second copy that is saving right now.
void Settings::removeStaleTemporaries() {
    const std::string prefix = "settings.json.tmp.";
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !e.is_regular_file(ec) || e.is_symlink(ec)) continue;
        const auto age = now - e.last_write_time(ec);
        if (!ec && age > std::chrono::minutes(10)) std::filesystem::remove(e.path(), ec);
    }
}

void Settings::openInMemory() {
    dir_.clear();
    path_.clear();
    values_.clear();
    pending_.clear();
    raised_.clear();
    writeWarned_ = false;
    readOnly_ = false;
}

void Settings::load() {
    values_.clear();
    std::string text, why;
    switch (readSettingsFile(path_, text, why)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Unreadable:
            // Not ours to judge: the file may be fine for its owner. Leave it, and do not overwrite it.
            readOnly_ = true;
            warn("settings: cannot read " + path_ + " (" + why +
                 "); starting from the defaults, and changes are kept for this run only");
            return;
        case ReadResult::TooLarge:
            keepDamagedAside("is larger than 1 MB");
            return;
        case ReadResult::Read:
            break;
    }
    std::string skipped;
    if (!parseEntries(text, values_, skipped)) {
        values_.clear();
        keepDamagedAside("is not a JSON object");
        return;
    }
    if (skipped.empty()) return;
    // The next change rewrites the file without those entries, so a copy of the original is kept
    // aside first, as for a damaged file. Written afresh, never through whatever bears the name.
    std::string error;
    const bool kept = keepCopyAside(text, error);
    warn("settings: ignored entries that are not a bool or an integer in " + path_ + ": " + skipped +
         (kept ? " (original kept as " + damagedCopyName(path_, 0) + ")"
               : " (could not keep a copy: " + error + ")"));
}

// Keeps a damaged file for a human to look at instead of overwriting it unseen. A rename replaces
// whatever is called .bad (a planted link included) and writes through nothing.
void Settings::keepDamagedAside(const std::string& what) {
    const std::string bad = damagedCopyName(path_, 0);
    ageDamagedCopies(path_);
    const bool kept = std::rename(path_.c_str(), bad.c_str()) == 0;
    warn("settings: " + path_ + " " + what + "; starting from the defaults" +
         (kept ? " (kept as " + bad + ")"
               : " (could not move it aside: " + std::string(std::strerror(errno)) + ")"));
}

// A copy of a file read with entries dropped, as the newest .bad. Started again before anything
// changed, the game finds the same file: the copy is there already and the older ones stay.
bool Settings::keepCopyAside(const std::string& text, std::string& error) {
    const std::string bad = damagedCopyName(path_, 0);
    if (fileHolds(bad, text)) return true;
    ageDamagedCopies(path_);
    return replaceFileAtomically(bad, text, error);
}

// Another copy of the game may have saved since this one read the file: its entries are taken
// over, and only the keys this copy changed since its last save are written over them.
void Settings::mergeStoredEntries() {
    std::string text, why;
    if (readSettingsFile(path_, text, why) != ReadResult::Read) return;
    std::map<std::string, Value> stored;
    std::string skipped;
    if (!parseEntries(text, stored, skipped)) return;
    for (const auto& [key, v] : stored) {
        if (!pending_.count(key)) {
            values_[key] = v;
            continue;
        }
        // A best this copy raised stays below a better one the other copy stored. (A key this copy
        // removed is pending too, and stays removed.)
        const auto raised = raised_.find(key);
        const auto mine = values_.find(key);
        if (raised == raised_.end() || mine == values_.end()) continue;
        const int* theirs = std::get_if<int>(&v);
        const int* ours = std::get_if<int>(&mine->second);
        if (theirs && ours && *theirs > *ours && *theirs <= raised->second) mine->second = *theirs;
    }
}

void Settings::save() {
    if (path_.empty() || readOnly_) return;
    // Two copies saving at once take turns, so neither loses the other's change (best effort: a
    // file system without locks still gets whole files, only the merge may miss a key).
    const int dirFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) ::flock(dirFd, LOCK_EX);
    mergeStoredEntries();
    std::string failure;
    const bool saved = replaceFileAtomically(path_, serialise(values_), failure);
    if (dirFd >= 0) ::close(dirFd);  // also releases the lock
    if (!saved) {
        if (!writeWarned_) warn("settings: " + failure + "; changes are kept for this run only");
        writeWarned_ = true;
        return;
    }
    pending_.clear();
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
    store(key, v);
}

void Settings::setInt(const std::string& key, int v) {
    store(key, v);
}

void Settings::store(const std::string& key, Value v) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == v) return;
    values_[key] = v;
    saveChanged(key);
}

// Marked as changed, so the merge with what is stored does not bring the entry back.
void Settings::remove(const std::string& key) {
    if (values_.erase(key) == 0) return;
    saveChanged(key);
}

void Settings::saveChanged(const std::string& key) {
    pending_.insert(key);
    save();
}

void Settings::raiseInt(const std::string& key, int v, int ceiling) {
    raised_[key] = ceiling;
    setInt(key, v);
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
