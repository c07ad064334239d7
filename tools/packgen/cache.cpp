/*
 * Keeps a path-to-key table as a tab-separated text file and hashes the running binary. A load,
 * some lookups and changes in memory, then a save make one round; changes that are not saved are
 * lost.
 */
#include "cache.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "hash.h"

namespace packgen {

Cache Cache::load(const std::string& file) {
    Cache cache;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first tab, so a key may contain tabs but a path may not. If a path is
        // repeated, the last line wins.
        size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        cache.keys_[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return cache;
}

std::string Cache::save(const std::string& file) const {
    std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "# placeholder pack cache: path, key of what it was made from\n";
        for (const auto& [path, key] : keys_) out << path << '\t' << key << '\n';
        // Flushing before the rename lets a failed write return early, with the previous cache
        // file still in place.
        if (!out.flush()) return "cannot write " + file;
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) return "cannot write " + file;
    return "";
}

bool Cache::matches(const std::string& path, const std::string& key) const {
    auto it = keys_.find(path);
    return it != keys_.end() && it->second == key;
}

uint64_t generatorFingerprint() {
    std::ifstream exe("/proc/self/exe", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(exe)), std::istreambuf_iterator<char>());
    // Where the binary cannot be read the fixed seed still keys on the manifest lines.
    return hashText(bytes);
}

}  // namespace packgen
