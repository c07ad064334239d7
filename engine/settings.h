// Persistent key-value store of bools and ints (a JSON object in <dataDir>/settings.json).
// Every change is written at once and atomically (a unique temporary file, fsync, rename), over
// what is stored by then, so two copies of the game never undo each other's changes. A missing file
// is an empty store; a corrupt one (or one over 1 MB) gives the defaults, prints one warning line
// and is kept as settings.json.bad (the last few as .bad, .bad.1, ... .bad.4, newest first); one that cannot
// be read at all is left alone, and changes are then kept for the run only; a failed write prints one warning
// and the game goes on.
#pragma once

#include <map>
#include <set>
#include <string>
#include <variant>

namespace eng {

class Settings {
  public:
    static Settings& instance();

    // Opens (or re-opens) the store in dir, creating the directory if needed.
    void open(const std::string& dataDir);
    // Forgets everything and writes nowhere (tests).
    void openInMemory();
    const std::string& path() const { return path_; }

    bool getBool(const std::string& key, bool def) const;
    int getInt(const std::string& key, int def) const;
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    // Removes the entry (a later get gives the default); removing an absent key does nothing.
    void remove(const std::string& key);
    // Stores v as a best value (a score): a save keeps the larger of v and what another copy of the
    // game stored meanwhile, so a best is never lowered. A stored value above ceiling is no best
    // (a hand-edited 2147483647) and gives way.
    void raiseInt(const std::string& key, int v, int ceiling);

    using Value = std::variant<bool, int>;
    const std::map<std::string, Value>& all() const { return values_; }

  private:
    void removeStaleTemporaries();
    void load();
    void keepDamagedAside(const std::string& what);
    bool keepCopyAside(const std::string& text, std::string& error);
    void mergeStoredEntries();
    void save();
    void store(const std::string& key, Value v);  // unless the key holds v already
    void saveChanged(const std::string& key);
    std::string dir_, path_;
    std::map<std::string, Value> values_;
    std::set<std::string> pending_;      // keys changed since the last successful save
    std::map<std::string, int> raised_;  // keys saved by maximum, with their ceilings
    bool writeWarned_ = false;           // one warning per opened store for failed writes
    bool readOnly_ = false;              // the file exists but could not be read: never overwrite it
};

inline Settings& settings() {
    return Settings::instance();
}

// Default data directory: $XDG_DATA_HOME/tinymeadow, else ~/.local/share/tinymeadow.
std::string defaultDataDir();

}  // namespace eng
