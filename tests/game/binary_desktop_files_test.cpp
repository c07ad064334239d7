// What `make install` puts on a desktop, installed into a scratch folder and checked with the
// tools software centres and menus use: the desktop entry (desktop-file-validate), the AppStream
// metadata with the entry and icons it names (appstreamcli validate-tree), and the icon sizes.
#include <regex>

#include "tests/game/binary_support.h"

using namespace binary_test;

namespace {

const std::string kSource = TM_SOURCE_DIR;

bool onPath(const std::string& tool) {
    TempDir scratch;
    return runProgram("/bin/sh", {"-c", "command -v " + tool}, scratch.path()).status == 0;
}

class BinaryDesktopFiles : public BinaryFixture {
  protected:
    // tools/install-desktop-entry.sh for PREFIX /usr, staged under the temp dir, with the entry
    // and metadata the build merged their translations into, as make install installs them.
    fs::path install() {
        const RunResult r =
            runProgram("/bin/sh",
                       {"-c", "DESTDIR=\"$1\" \"$2\" /usr games \"$3\"", "sh", (dir_ / "stage").string(),
                        kSource + "/tools/install-desktop-entry.sh",
                        (fs::path(TM_BINARY).parent_path() / "desktop").string()},
                       dir_.path());
        EXPECT_EQ(r.status, 0) << r.err;
        return dir_ / "stage/usr";
    }
};

}  // namespace

TEST_F(BinaryDesktopFiles, TheInstalledDesktopEntryIsValid) {
    ASSERT_TRUE(onPath("desktop-file-validate")) << "desktop-file-validate is missing: make test installs "
                                                    "it (Debian package desktop-file-utils)";
    const fs::path entry = install() / "share/applications/tinymeadow.desktop";
    const RunResult r = runProgram("desktop-file-validate", {entry.string()}, dir_.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "") << "not even a hint";
    const std::string text = readFile(entry);
    EXPECT_NE(text.find("\nExec=\"/usr/games/tinymeadow\"\n"), std::string::npos) << text;
    // The translations are merged in: a name and comment per language.
    for (const char* merged : {"\nName[de]=", "\nComment[fr]=", "\nName[zh_CN]=", "\nKeywords[ru]="})
        EXPECT_NE(text.find(merged), std::string::npos) << merged;
    EXPECT_NE(text.find("\nIcon=tinymeadow\n"), std::string::npos) << text;
}

// The id uses the placeholder home page's reserved .example domain, which the validator does not
// know as a top-level domain; every other remark fails the test.
TEST_F(BinaryDesktopFiles, TheMetadataValidatesWithTheEntryAndIconsItNames) {
    ASSERT_TRUE(onPath("appstreamcli")) << "appstreamcli is missing: make test installs it (Debian "
                                           "package appstream)";
    const fs::path usr = install();
    const RunResult r = runProgram(
        "appstreamcli",
        {"validate-tree", "--no-net", "--strict", "--override=cid-maybe-not-rdns=pedantic", usr.string()},
        dir_.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    const std::string metainfo = readFile(usr / "share/metainfo/example.tinymeadow.TinyMeadow.metainfo.xml");
    for (const char* needed :
         {"<summary>", "<description>", "<content_rating type=\"oars-1.1\"", "<category>KidsGame</category>",
          "<screenshot type=\"default\">", "<launchable type=\"desktop-id\">tinymeadow.desktop</launchable>",
          "<summary xml:lang=\"de\">", "<name xml:lang=\"uk\">", "<p xml:lang=\"zh_CN\">"})
        EXPECT_NE(metainfo.find(needed), std::string::npos) << needed;
}

TEST_F(BinaryDesktopFiles, IconsComeInTheFourSizesAndAsSvg) {
    const fs::path hicolor = install() / "share/icons/hicolor";
    for (uint32_t side : {48u, 64u, 128u, 256u}) {
        SCOPED_TRACE(side);
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        const PngSize png = readPngSize(hicolor / size / "apps/tinymeadow.png");
        EXPECT_EQ(png.width, side);
        EXPECT_EQ(png.height, side);
    }
    const std::string svg = readFile(hicolor / "scalable/apps/tinymeadow.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
}

// A release note names the version the binary reports, so a software centre shows the right one.
TEST_F(BinaryDesktopFiles, TheNewestReleaseInTheMetadataIsTheBinarysVersion) {
    const std::string metainfo =
        readFile(kSource + "/platform/desktop/example.tinymeadow.TinyMeadow.metainfo.xml");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(metainfo, m, std::regex("<release version=\"([^\"]+)\"")));
    const RunResult v = run({"-V"});
    EXPECT_EQ(v.out, "tinymeadow " + m[1].str() + "\n");
}
