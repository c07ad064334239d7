// tinymeadow_packgen: generates the asset pack into the build tree.
//
//   tinymeadow_packgen --manifest resources/placeholders.tsv --sounds resources/sounds.tsv --out DIR
//                      [--clipart resources/clipart.tsv] [--clipart-folder DIR] [--art DIR] [--labels]
//                      [--font FILE] [--music DIR] [--soundfont FILE] [--force]
//                      [--recordings resources/recordings.tsv] [--recordings-dir DIR]
//
// Writes every listed picture as an RGBA PNG (the project's own drawing where --art holds
// <folder>/<name>.svg for the picture <folder>/<name>.png, else clip art where the clip-art map
// names a drawing, else a drawn cartoon shape; the manifest's labels on top only with --labels, for
// developers), every listed sound as an Ogg Vorbis file (music from the tunes in --music, by default the
// folder "music" beside the sounds list; the animal calls from the recordings that --recordings names,
// see recordings.h), the font as fonts/bambina.ttf, and DIR/MANIFEST (the generated
// files, one a line). Files whose manifest line, clip art and generator are unchanged are kept, so a rebuild
// costs almost nothing. Without the clip-art folder (Debian package openclipart-svg) one warning line is
// printed and every picture is drawn; a drawing that cannot be rendered gets one warning line and its picture
// is drawn too. A bad manifest or map line prints "packgen: <file>:<line>: <message>" and exits with status
// 2; a failure to write exits 1. Needs no display: SDL's video is never started.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "cache.h"
#include "clipart_map.h"
#include "hash.h"
#include "manifest.h"
#include "pictures.h"
#include "recordings.h"
#include "sounds.h"

namespace fs = std::filesystem;
using namespace packgen;

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";
constexpr const char* kFontInPack = "fonts/bambina.ttf";  // FreeType reads the OTF whatever its name
// Fonts for the grown-up texts of languages written in letters the game's font lacks; the
// translations name them. A missing one is one warning: those texts then show in the game's font.
struct ScriptFont {
    const char* from;
    const char* inPack;
    const char* package;
};
constexpr ScriptFont kScriptFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts/words_cyrillic.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "fonts/words_cjk.ttf", "fonts-wqy-microhei"},
};
constexpr const char* kCacheFile = ".packgen-cache";
constexpr const char* kManifestFile = "MANIFEST";

struct Options {
    std::string manifest, sounds, out, font = kDefaultFont, music, soundFont;
    std::string clipart, clipartFolder = kClipArtFolder, art;
    std::string recordings, recordingsFolder = kRecordingsFolder;
    bool force = false;
    bool labels = false;
};

int usage() {
    std::cerr << "usage: tinymeadow_packgen --manifest FILE --sounds FILE --out DIR [--clipart FILE]\n"
                 "                          [--clipart-folder DIR] [--labels] [--font FILE] [--music DIR]\n"
                 "                          [--soundfont FILE] [--art DIR] [--force]\n"
                 "                          [--recordings FILE] [--recordings-dir DIR]\n";
    return 2;
}

bool parseArgs(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string* value = a == "--manifest"         ? &o->manifest
                             : a == "--sounds"         ? &o->sounds
                             : a == "--out"            ? &o->out
                             : a == "--font"           ? &o->font
                             : a == "--clipart"        ? &o->clipart
                             : a == "--clipart-folder" ? &o->clipartFolder
                             : a == "--art"            ? &o->art
                             : a == "--music"          ? &o->music
                             : a == "--soundfont"      ? &o->soundFont
                             : a == "--recordings"     ? &o->recordings
                             : a == "--recordings-dir" ? &o->recordingsFolder
                                                       : nullptr;
        if (a == "--force") {
            o->force = true;
        } else if (a == "--labels") {
            o->labels = true;
        } else if (value && i + 1 < argc) {
            *value = argv[++i];
        } else {
            return false;
        }
    }
    if (o->music.empty()) o->music = (fs::path(o->sounds).parent_path() / "music").string();
    return !o->manifest.empty() && !o->sounds.empty() && !o->out.empty();
}

template <class T, class Parser>
bool readManifest(const std::string& file, Parser parse, std::vector<T>* items) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "packgen: cannot read " << file << "\n";
        return false;
    }
    Parsed<T> parsed = parse(in, file);
    if (parsed.error) {
        std::cerr << parsed.error->text() << "\n";
        return false;
    }
    *items = std::move(parsed.items);
    return true;
}

std::string keyFor(uint64_t fingerprint, const std::string& canonical) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, hashText(canonical, fingerprint));
    return hex;
}

// Warning lines from the worker threads, printed once the jobs are done.
class Warnings {
  public:
    void add(const std::string& line) {
        std::lock_guard<std::mutex> guard(lock_);
        lines_.push_back(line);
    }
    std::vector<std::string> sorted() {
        std::lock_guard<std::mutex> guard(lock_);
        std::sort(lines_.begin(), lines_.end());
        return lines_;
    }

  private:
    std::mutex lock_;
    std::vector<std::string> lines_;
};

// A file to make: its pack path, the cache key it will be filed under, and the work itself, which
// returns "" or an error message.
struct Job {
    std::string path;
    std::string key;
    std::function<std::string()> make;
};

// Runs the jobs on a few threads; returns one error message per failed job (empty when all worked)
// and files every job that worked in the cache.
std::vector<std::string> runJobs(const std::vector<Job>& jobs, Cache& cache) {
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<std::string> errors;
    std::vector<char> done(jobs.size(), 0);
    auto work = [&] {
        for (size_t i; (i = next++) < jobs.size();) {
            std::string error = jobs[i].make();
            done[i] = error.empty();
            if (!error.empty()) {
                std::lock_guard<std::mutex> guard(lock);
                errors.push_back(error);
            }
        }
    };
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    for (size_t i = 0; i < jobs.size(); ++i)
        if (done[i]) cache.set(jobs[i].path, jobs[i].key);
    std::sort(errors.begin(), errors.end());
    return errors;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string copyFontIfChanged(const std::string& from, const fs::path& to) {
    std::string bytes = readWhole(from);
    if (bytes.empty()) return "cannot read the font " + from;
    if (fs::exists(to) && readWhole(to.string()) == bytes) return "";
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::path temp = to.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush()) return "cannot write " + to.string();
    }
    fs::rename(temp, to, ec);
    return ec ? "cannot write " + to.string() : "";
}

// Files an earlier run made whose lines have since left the manifests.
void removeStaleFiles(const fs::path& out, const std::set<std::string>& current, Cache& cache) {
    std::ifstream old(out / kManifestFile);
    std::string path;
    while (std::getline(old, path)) {
        if (current.count(path)) continue;
        bool ours = detail::checkRelativePath(path, ".png").empty() ||
                    detail::checkRelativePath(path, ".ogg").empty();
        if (!ours) continue;
        std::error_code ec;
        fs::remove(out / path, ec);
        cache.erase(path);
    }
}

std::string writeManifest(const fs::path& out, const std::set<std::string>& files) {
    fs::path temp = out / (std::string(kManifestFile) + ".tmp");
    {
        std::ofstream list(temp, std::ios::trunc);
        for (const std::string& f : files) list << f << '\n';
        if (!list.flush()) return "cannot write " + (out / kManifestFile).string();
    }
    std::error_code ec;
    fs::rename(temp, out / kManifestFile, ec);
    return ec ? "cannot write " + (out / kManifestFile).string() : "";
}

struct Pack {
    std::vector<PictureSpec> pictures;
    std::vector<SoundSpec> sounds;
    std::vector<ClipArt> clipart;
    bool clipartInstalled = false;
    MusicSources music;
    RecordingSources recordings;
};

const ClipArt* clipArtFor(const Pack& pack, const std::string& path) {
    if (!pack.clipartInstalled) return nullptr;
    for (const ClipArt& a : pack.clipart)
        if (a.path == path) return &a;
    return nullptr;
}

// The project's own drawing of a picture: <art>/<folder>/<name>.svg for <folder>/<name>.png.
std::string ownDrawingFor(const Options& o, const std::string& path) {
    if (o.art.empty()) return "";
    fs::path file = fs::path(o.art) / fs::path(path).replace_extension(".svg");
    std::error_code ec;
    return fs::is_regular_file(file, ec) ? file.string() : "";
}

// What a picture is made from beyond its manifest line: its own drawing's text, its map row and
// the clip art's size and time (so a changed or newly installed drawing is rendered again), and
// whether labels are on.
std::string pictureSource(const std::string& ownDrawing, const ClipArt* art, const Options& o) {
    std::string source = o.labels ? "\nlabels" : "\nno labels";
    if (!ownDrawing.empty()) source += "\nown " + std::to_string(hashText(readWhole(ownDrawing)));
    if (!art) return source + "\ndrawn";
    std::error_code ec;
    fs::path file = fs::path(o.clipartFolder) / art->svg;
    auto size = fs::file_size(file, ec);
    auto time = fs::last_write_time(file, ec).time_since_epoch().count();
    return source + "\n" + art->canonical + "\n" + std::to_string(ec ? 0 : size) + " " + std::to_string(time);
}

// Whether the file must be made: missing, made from another line or by another generator.
bool needsMaking(const Options& o, const Cache& cache, const std::string& path, const std::string& key) {
    return o.force || !fs::exists(fs::path(o.out) / path) || !cache.matches(path, key);
}

// Labels are rendered here on the main thread; the jobs only draw, encode and write. A drawing
// that fails adds its one line to warnings (under the lock) and the job still succeeds.
void addPictureJobs(const Pack& pack, const Options& o, uint64_t fingerprint, Cache& cache,
                    LabelRenderer& labels, Warnings& warnings, std::vector<Job>* jobs) {
    for (const PictureSpec& p : pack.pictures) {
        const ClipArt* art = clipArtFor(pack, p.path);
        std::string own = ownDrawingFor(o, p.path);
        std::string key = keyFor(fingerprint, p.canonical + pictureSource(own, art, o));
        if (!needsMaking(o, cache, p.path, key)) continue;
        fs::path target = fs::path(o.out) / p.path;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        cache.erase(p.path);  // filed again only once the new file is written
        LabelBitmap label = o.labels ? labels.render(p) : LabelBitmap{};
        PictureSource source{own, art, o.clipartFolder};
        jobs->push_back({p.path, key, [&p, &warnings, source, target, label] {
                             std::string warning;
                             std::string error = writePicture(p, source, label, target.string(), &warning);
                             if (!warning.empty()) warnings.add(warning);
                             return error;
                         }});
    }
}

void addSoundJobs(const Pack& pack, const Options& o, uint64_t fingerprint, Cache& cache, Warnings& warnings,
                  std::vector<Job>* jobs) {
    for (const SoundSpec& s : pack.sounds) {
        auto source = pack.music.find(s.name);
        const MusicSource* music = source == pack.music.end() ? nullptr : &source->second;
        auto recorded = pack.recordings.find(s.path);
        const RecordingSource* recording = recorded == pack.recordings.end() ? nullptr : &recorded->second;
        std::string key = keyFor(fingerprint, s.canonical + (music ? "\n" + music->identity : "") +
                                                  (recording ? "\n" + recording->identity : ""));
        if (!needsMaking(o, cache, s.path, key)) continue;
        fs::path target = fs::path(o.out) / s.path;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        cache.erase(s.path);
        jobs->push_back({s.path, key, [&s, music, recording, &warnings, target] {
                             std::string warning;
                             std::string error = writeSound(s, music, target.string(), recording, &warning);
                             if (!warning.empty()) warnings.add(warning);
                             return error;
                         }});
    }
}

int generate(const Pack& pack, const Options& o) {
    fs::path out(o.out);
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::cerr << "packgen: cannot make " << o.out << ": " << ec.message() << "\n";
        return 1;
    }
    uint64_t fingerprint = generatorFingerprint();
    Cache cache = Cache::load((out / kCacheFile).string());
    LabelRenderer labels(o.font);
    if (!labels.usable()) {
        std::cerr << "packgen: cannot open the font " << o.font << " (Debian package fonts-comic-neue)\n";
        return 1;
    }
    std::vector<Job> jobs;
    Warnings warnings;
    addPictureJobs(pack, o, fingerprint, cache, labels, warnings, &jobs);
    size_t pictureCount = jobs.size();
    addSoundJobs(pack, o, fingerprint, cache, warnings, &jobs);
    std::vector<std::string> errors = runJobs(jobs, cache);
    for (const std::string& w : warnings.sorted()) std::cerr << "packgen: warning: " << w << "\n";
    if (std::string e = copyFontIfChanged(o.font, out / kFontInPack); !e.empty()) errors.push_back(e);

    std::set<std::string> files{kFontInPack};
    for (const ScriptFont& f : kScriptFonts) {
        if (!fs::exists(f.from)) {
            std::cerr << "packgen: warning: no " << f.from << " (Debian package " << f.package
                      << "); some translated texts will show in the game's font\n";
            continue;
        }
        if (std::string e = copyFontIfChanged(f.from, out / f.inPack); !e.empty()) errors.push_back(e);
        files.insert(f.inPack);
    }
    for (const PictureSpec& p : pack.pictures) files.insert(p.path);
    for (const SoundSpec& s : pack.sounds) files.insert(s.path);
    if (errors.empty()) {
        removeStaleFiles(out, files, cache);
        if (std::string e = writeManifest(out, files); !e.empty()) errors.push_back(e);
    }
    if (std::string e = cache.save((out / kCacheFile).string()); !e.empty()) errors.push_back(e);
    for (const std::string& e : errors) std::cerr << "packgen: " << e << "\n";
    if (!errors.empty()) return 1;
    auto count = [](size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::cout << "packgen: " << o.out << " holds " << count(pack.pictures.size(), "picture", "pictures")
              << ", " << count(pack.sounds.size(), "sound", "sounds")
              << " and the font; made now: " << count(pictureCount, "picture", "pictures") << ", "
              << count(jobs.size() - pictureCount, "sound", "sounds") << "\n";
    return 0;
}

// The map is optional (without --clipart every picture is drawn); a map whose folder is missing
// is one warning line, and the pictures are drawn.
bool readClipArtMap(const Options& o, const std::vector<PictureSpec>& pictures, Pack* pack) {
    if (o.clipart.empty()) return true;
    if (!readManifest<ClipArt>(o.clipart, parseClipArt, &pack->clipart)) return false;
    if (auto error = checkClipArtPaths(pack->clipart, pictures, o.clipart)) {
        std::cerr << error->text() << "\n";
        return false;
    }
    std::error_code ec;
    pack->clipartInstalled = fs::is_directory(o.clipartFolder, ec);
    if (!pack->clipartInstalled)
        std::cerr << "packgen: warning: no clip art in " << o.clipartFolder
                  << " (Debian package openclipart-svg); drawing every picture instead\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArgs(argc, argv, &options)) return usage();
    Pack pack;
    if (!readManifest<PictureSpec>(options.manifest, parsePictures, &pack.pictures)) return 2;
    if (!readManifest<SoundSpec>(options.sounds, parseSounds, &pack.sounds)) return 2;
    if (!readClipArtMap(options, pack.pictures, &pack)) return 2;
    if (!options.recordings.empty()) {
        std::vector<Recording> rows;
        if (!readManifest<Recording>(options.recordings, parseRecordings, &rows)) return 2;
        pack.recordings = findRecordings(rows, options.recordingsFolder, std::cerr);
    }
    pack.music = loadMusicSources(pack.sounds, options.music, options.soundFont, std::cerr);
    if (TTF_Init() != 0) {
        std::cerr << "packgen: cannot start SDL_ttf: " << TTF_GetError() << "\n";
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    int status = generate(pack, options);
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return status;
}
