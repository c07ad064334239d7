// libFuzzer target for the settings-file reader: any bytes in settings.json must open without a
// crash or a sanitizer report, and what was read must survive a rewrite unchanged.
//
//   fuzz_settings -runs=20000 CORPUS_DIR
//
// Checked for every input:
// - a file set aside as settings.json.bad leaves the store empty (the defaults);
// - every value read is written back and read again as the same key, type and value.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProbe = "fuzz probe";

// A fresh directory per input, on tmpfs when there is one: every store change is fsynced, which a
// disk makes slow.
class ScratchDir {
  public:
    ScratchDir() {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "tm-fuzz-settings-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ScratchDir dir;
    const fs::path& scratch = dir.path();
    std::ofstream(scratch / "settings.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    eng::Settings& store = eng::settings();
    store.open(scratch.string());
    auto read = store.all();
    // A damaged file is moved aside and nothing is read; a file with some unusable entries is read
    // and copied aside, so it must still be in place.
    if (fs::exists(scratch / "settings.json.bad") && !read.empty() && !fs::exists(scratch / "settings.json"))
        std::abort();

    // Changing one key rewrites everything that was read; the rest must come back unchanged.
    store.setInt(kProbe, store.getInt(kProbe, 0) + 1);
    store.open(scratch.string());
    auto reread = store.all();
    read.erase(kProbe);
    reread.erase(kProbe);
    if (reread != read) std::abort();
    return 0;
}
