// Remembers, per generated file, a key made from its manifest line and the generator binary, so a
// rebuild regenerates only what changed: a new line, a changed line or a changed generator.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace packgen {

class Cache {
  public:
    // A missing or unreadable cache file is an empty cache: everything is made again.
    static Cache load(const std::string& file);
    // Returns "" or an error message. Written through a temporary file.
    std::string save(const std::string& file) const;

    bool matches(const std::string& path, const std::string& key) const;
    void set(const std::string& path, const std::string& key) { keys_[path] = key; }
    void erase(const std::string& path) { keys_.erase(path); }

  private:
    std::map<std::string, std::string> keys_;
};

// A fingerprint of the running generator, so that changing how pictures or sounds are made
// invalidates the cache without anyone having to remember a version number.
uint64_t generatorFingerprint();

}  // namespace packgen
