// The game as a distribution ships it: a Debian package built with Debian's own tools from the
// tree this test binary was built with (debian/rules with TM_PREBUILT_DIR, so it takes seconds),
// checked with lintian, unpacked into a scratch root and run from there; and make install's
// manifest, which make uninstall reads, covering every file the install wrote.
#include <sys/file.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "tests/game/binary_support.h"

using namespace binary_test;

namespace {

const fs::path kSource = TM_SOURCE_DIR;
const fs::path kBuild = fs::path(TM_BINARY).parent_path();
const fs::path kSystemFont = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";

bool onPath(const std::string& tool) {
    TempDir scratch;
    return runProgram("/bin/sh", {"-c", "command -v " + tool}, scratch.path()).status == 0;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

fs::file_time_type newestInput() {
    fs::file_time_type newest = fs::last_write_time(TM_BINARY);
    for (const fs::path& p : {fs::path(TM_PACK_DIR) / ".stamp", kSource / "docs/tinymeadow.6"})
        if (fs::exists(p)) newest = std::max(newest, fs::last_write_time(p));
    for (const fs::path& dir : {kSource / "debian", kSource / "platform/desktop"})
        for (const auto& e : fs::recursive_directory_iterator(dir))
            newest = std::max(newest, fs::last_write_time(e.path()));
    return newest;
}

// The package in dir (tinymeadow_<version>_<arch>.deb), or an empty path.
fs::path packageIn(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("tinymeadow_", 0) == 0 && e.path().extension() == ".deb") return e.path();
    }
    return {};
}

// One package per build tree, made again when the binary, the pack or the packaging changed.
// Parallel test processes take turns through a lock, so only the first one builds it.
class BinaryPackage : public ::testing::Test {
  protected:
    static fs::path packageDir() { return kBuild / "package-test"; }

    void SetUp() override {
        for (const char* tool : {"dpkg-deb", "fakeroot", "dh", "lintian"})
            if (!onPath(tool))
                GTEST_SKIP() << tool << " is missing: make test installs it (Debian packages debhelper, "
                             << "dpkg-dev, fakeroot, lintian)";
        fs::create_directories(packageDir());
        const int lock = open((packageDir() / ".lock").c_str(), O_CREAT | O_RDWR, 0644);
        ASSERT_GE(lock, 0);
        flock(lock, LOCK_EX);
        deb_ = packageIn(packageDir());
        if (deb_.empty() || fs::last_write_time(deb_) < newestInput()) build();
        close(lock);
        ASSERT_FALSE(deb_.empty()) << log_;
    }

    // debian/ copied beside an empty source folder: the rules install the built tree from there.
    void build() {
        const fs::path src = packageDir() / "src";
        fs::remove_all(src);
        if (!deb_.empty()) fs::remove(deb_);
        fs::create_directories(src);
        fs::copy(kSource / "debian", src / "debian", fs::copy_options::recursive);
        const RunResult r =
            runProgram("/bin/sh",
                       {"-c", "TM_PREBUILT_DIR=\"$1\" DEB_BUILD_OPTIONS=noddebs fakeroot debian/rules binary",
                        "sh", kBuild.string()},
                       src);
        log_ = r.out + r.err;
        EXPECT_EQ(r.status, 0) << log_;
        deb_ = packageIn(packageDir());
    }

    RunResult dpkgDeb(const std::vector<std::string>& args) {
        return runProgram("dpkg-deb", args, dir_.path());
    }

    fs::path deb_;
    std::string log_;
    TempDir dir_;
};

}  // namespace

// The game, its pack, the menu entry, the icons, the metadata, the man page and the Debian
// documents, all under /usr; nothing of the build (tests, benchmarks, the generator's cache).
TEST_F(BinaryPackage, HoldsTheGameAndWhatADesktopNeedsAndDeclaresItsDependencies) {
    const RunResult list = dpkgDeb({"--contents", deb_.string()});
    ASSERT_EQ(list.status, 0) << list.err;
    std::set<std::string> files;
    for (const std::string& l : lines(list.out)) {
        const size_t at = l.find(" ./");
        if (at == std::string::npos) continue;
        std::string path = l.substr(at + 2);
        if (const size_t arrow = path.find(" -> "); arrow != std::string::npos) path.resize(arrow);
        if (path.back() != '/') files.insert(path);
    }
    for (const char* needed : {
             "/usr/games/tinymeadow",
             "/usr/share/tinymeadow/pack/MainMenu/play_but.png",
             "/usr/share/tinymeadow/pack/sfx/ding.ogg",
             "/usr/share/tinymeadow/pack/mfx/MysticalJourney.ogg",
             "/usr/share/tinymeadow/pack/privacy.html",
             "/usr/share/tinymeadow/pack/fonts/bambina.ttf",
             "/usr/share/applications/tinymeadow.desktop",
             "/usr/share/icons/hicolor/48x48/apps/tinymeadow.png",
             "/usr/share/icons/hicolor/256x256/apps/tinymeadow.png",
             "/usr/share/icons/hicolor/scalable/apps/tinymeadow.svg",
             "/usr/share/metainfo/example.tinymeadow.TinyMeadow.metainfo.xml",
             "/usr/share/man/man6/tinymeadow.6.gz",
             "/usr/share/doc/tinymeadow/copyright",
             "/usr/share/doc/tinymeadow/changelog.gz",
         })
        EXPECT_EQ(files.count(needed), 1u) << needed;
    for (const std::string& f : files) {
        EXPECT_EQ(f.rfind("/usr/", 0), 0u) << f;
        for (const char* stray :
             {"tinymeadow_tests", "tinymeadow_bench", "packgen", "MANIFEST", ".stamp", "/local/"})
            EXPECT_EQ(f.find(stray), std::string::npos) << f;
    }
    // The font is the system's, by a link: the package depends on it instead of copying it.
    EXPECT_NE(
        list.out.find("pack/fonts/bambina.ttf -> ../../../fonts/opentype/comic-neue/ComicNeue-Bold.otf"),
        std::string::npos);
    const RunResult depends = dpkgDeb({"--field", deb_.string(), "Depends"});
    for (const char* needed :
         {"fonts-comic-neue", "libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libchipmunk7", "libc6"})
        EXPECT_NE(depends.out.find(needed), std::string::npos) << depends.out;
    EXPECT_EQ(dpkgDeb({"--field", deb_.string(), "Section"}).out, "games\n");
}

TEST_F(BinaryPackage, LintianFindsNoErrorOrWarning) {
    const RunResult r = runProgram("lintian", {"--no-tag-display-limit", deb_.string()}, dir_.path());
    for (const std::string& l : lines(r.out + r.err))
        EXPECT_TRUE(l.rfind("E: ", 0) != 0 && l.rfind("W: ", 0) != 0) << l;
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// Unpacked into a scratch root, with the one dependency it reads by path (the font) put there as
// an installed fonts-comic-neue would: the binary finds its pack beside its own prefix. A picture
// taken out of that pack is missed, so the build tree's pack was not used instead.
TEST_F(BinaryPackage, TheUnpackedBinaryRunsFromItsOwnPrefix) {
    const fs::path root = dir_ / "root";
    ASSERT_EQ(dpkgDeb({"--extract", deb_.string(), root.string()}).status, 0);
    ASSERT_TRUE(fs::exists(kSystemFont)) << "fonts-comic-neue is a build dependency";
    fs::create_directories(root / kSystemFont.relative_path().parent_path());
    fs::copy_file(kSystemFont, root / kSystemFont.relative_path());
    writeFile(dir_ / "s.txt", "wait 30\ntap 900 404\nwait 30\ndump d.json\n");
    const std::vector<std::string> args{"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(),
                                        "--script",   "s.txt"};
    const RunResult whole = runProgram((root / "usr/games/tinymeadow").string(), args, dir_.path());
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.err, "") << "every picture, sound and the font found";
    const Json d = readJson(dir_ / "d.json");
    EXPECT_EQ(d["scenes"], Json::array({"SelectLevelScene"}));

    fs::remove(root / "usr/share/tinymeadow/pack/MainMenu/back1.png");
    const RunResult missing = runProgram((root / "usr/games/tinymeadow").string(), args, dir_.path());
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.err.find("missing asset \"MainMenu/back1.png\""), std::string::npos) << missing.err;
}

// make install's manifest lists every file it wrote, the menu entry, icons, metadata and man page
// included, and the uninstall script removes exactly those and the game's own folders.
TEST(BinaryInstall, TheManifestCoversEveryInstalledFileAndUninstallRemovesThemAll) {
    TempDir dir;
    const fs::path stage = dir / "stage";
    // One component, so the build tree's own install_manifest.txt (make install's) is left alone.
    const RunResult install =
        runProgram("/bin/sh",
                   {"-c", "DESTDIR=\"$1\" cmake --install \"$2\" --prefix /usr --component Unspecified", "sh",
                    stage.string(), kBuild.string()},
                   dir.path());
    ASSERT_EQ(install.status, 0) << install.err;
    const fs::path manifest = kBuild / "install_manifest_Unspecified.txt";
    std::set<std::string> listed;
    for (const std::string& l : lines(readFile(manifest))) listed.insert(l);
    std::set<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(stage))
        if (!e.is_directory()) written.insert("/" + fs::relative(e.path(), stage).string());
    EXPECT_EQ(listed, written);
    for (const char* f : {"/usr/share/applications/tinymeadow.desktop", "/usr/share/man/man6/tinymeadow.6",
                          "/usr/share/metainfo/example.tinymeadow.TinyMeadow.metainfo.xml",
                          "/usr/share/icons/hicolor/64x64/apps/tinymeadow.png", "/usr/games/tinymeadow"})
        EXPECT_EQ(listed.count(f), 1u) << f;

    const RunResult removed = runProgram("/bin/sh",
                                         {"-c", "DESTDIR=\"$1\" \"$2\" \"$3\" /usr", "sh", stage.string(),
                                          (kSource / "tools/uninstall.sh").string(), manifest.string()},
                                         dir.path());
    EXPECT_EQ(removed.status, 0) << removed.err;
    for (const auto& e : fs::recursive_directory_iterator(stage))
        EXPECT_TRUE(e.is_directory()) << "left behind: " << e.path();
    EXPECT_FALSE(fs::exists(stage / "usr/share/tinymeadow")) << "the game's own folders go too";
}
