// The pictures of the pack: the shipped clip-art map follows its rules and covers what a child must
// recognise; the generator fits drawings into the manifest's sizes, writes no text unless asked,
// and falls back to drawn shapes (one warning line, same sizes) when clip art is missing or broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/level_registry.h"
#include "engine/backend/sdl/png_io.h"
#include "tests/game/binary_support.h"
#include "tools/packgen/clipart_map.h"

namespace fs = std::filesystem;
using binary_test::RunResult;
using binary_test::TempDir;
using binary_test::writeFile;

namespace {

const std::string kSource = TM_SOURCE_DIR;

std::vector<packgen::PictureSpec> shippedPictures() {
    std::ifstream in(kSource + "/resources/placeholders.tsv");
    return packgen::parsePictures(in, "placeholders.tsv").items;
}

packgen::Parsed<packgen::ClipArt> shippedMap() {
    std::ifstream in(kSource + "/resources/clipart.tsv");
    return packgen::parseClipArt(in, "clipart.tsv");
}

bool clipArtInstalled() {
    return fs::is_directory(packgen::kClipArtFolder);
}

// The project's own drawing of a picture, "<folder>/<name>.png" drawn as resources/art/<folder>/<name>.svg.
fs::path drawingOf(const std::string& picture) {
    return fs::path(kSource) / "resources/art" / fs::path(picture).replace_extension(".svg");
}

}  // namespace

TEST(PackClipArt, ShippedMapIsValidAndCoversTheLevelCardsAndScoreIcons) {
    packgen::Parsed<packgen::ClipArt> map = shippedMap();
    ASSERT_FALSE(map.error) << map.error->text();
    auto unlisted = packgen::checkClipArtPaths(map.items, shippedPictures(), "clipart.tsv");
    EXPECT_FALSE(unlisted) << unlisted->text();
    std::set<std::string> mapped;
    for (const packgen::ClipArt& a : map.items) mapped.insert(a.path);
    // What the level list and every counter show is a real picture (clip art or the project's own
    // drawing), except the icons that repeat a figure the game itself draws (so that icon and
    // figure match).
    const std::set<std::string> drawnIcons = {"Pinball_level/pinball_score.png",
                                              "KolobokLevel/kolob_score.png"};
    auto real = [&](const std::string& p) { return mapped.count(p) || fs::is_regular_file(drawingOf(p)); };
    for (int level = 0; level < kLevelCount; ++level) {
        EXPECT_TRUE(real(all_lev_w[level])) << all_lev_w[level];
        EXPECT_TRUE(real(all_lev_score_spr[level]) || drawnIcons.count(all_lev_score_spr[level]))
            << all_lev_score_spr[level];
    }
    if (!clipArtInstalled())
        GTEST_SKIP() << "openclipart-svg is not installed: the drawings' files are not checked";
    for (const packgen::ClipArt& a : map.items)
        EXPECT_TRUE(fs::is_regular_file(fs::path(packgen::kClipArtFolder) / a.svg))
            << a.svg << " (clipart.tsv line " << a.lineNo << ") is not in openclipart-svg";
}

// Each drawing is rendered onto its picture's whole box, so one drawn at another size would put
// every part of a figure off its anchor; one whose picture was renamed would never be used.
TEST(PackDrawings, ShippedDrawingsNameAPictureAndKeepItsSize) {
    std::map<std::string, std::pair<int, int>> sizes;
    for (const packgen::PictureSpec& p : shippedPictures()) sizes[p.path] = {p.width, p.height};
    const fs::path root = fs::path(kSource) / "resources/art";
    const std::regex svgTag("<svg[^>]*>");
    int drawings = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".svg") continue;
        ++drawings;
        const std::string picture =
            fs::relative(entry.path(), root).replace_extension(".png").generic_string();
        auto size = sizes.find(picture);
        if (size == sizes.end()) {
            ADD_FAILURE() << entry.path() << " draws no picture of placeholders.tsv";
            continue;
        }
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch tag;
        ASSERT_TRUE(std::regex_search(text, tag, svgTag)) << picture;
        const auto [w, h] = size->second;
        const std::string expected[] = {"viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\"",
                                        "width=\"" + std::to_string(w) + "\"",
                                        "height=\"" + std::to_string(h) + "\""};
        for (const std::string& attribute : expected)
            EXPECT_NE(tag.str().find(attribute), std::string::npos) << picture << " lacks " << attribute;
    }
    EXPECT_GT(drawings, 0);
}

TEST(PackClipArt, BadLinesAreReportedWithTheirLine) {
    const std::string header = std::string(packgen::kClipArtHeader) + "\n";
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"a.png\tx.svg\twhole\tno\t0", "expected 6 tab-separated columns"},
        {"a.png\t/abs/x.svg\twhole\tno\t0\t-", "must be relative"},
        {"a.png\t../x.svg\twhole\tno\t0\t-", "\"..\""},
        {"a.png\tx.png\twhole\tno\t0\t-", "must end in \".svg\""},
        {"a.png\tx.svg\tstretch\tno\t0\t-", "fit must be"},
        {"a.png\tx.svg\twhole\tmaybe\t0\t-", "mirror must be"},
        {"a.png\tx.svg\twhole\tno\t200\t-", "turn must be"},
        {"a.png\tx.svg\twhole\tno\t1.5\t-", "turn must be"},
        {"a.png\tx.svg\twhole\tno\t-\t-", "turn must be"},
        {"a.png\tx.svg\twhole\tno\t0\tred", "tint must be"},
    };
    for (const Case& c : cases) {
        std::istringstream in(header + "ok.png\tok.svg\tcard\tyes\t-90\t#ff000080\n" + c.line + "\n");
        auto parsed = packgen::parseClipArt(in, "m.tsv");
        ASSERT_TRUE(parsed.error) << c.line;
        EXPECT_EQ(parsed.error->line, 3) << c.line;
        EXPECT_NE(parsed.error->message.find(c.message), std::string::npos) << parsed.error->message;
    }
    std::istringstream good(header + "a.png\tx.svg\tleft_half\tyes\t-180\t#10203040\n");
    auto parsed = packgen::parseClipArt(good, "m.tsv");
    ASSERT_FALSE(parsed.error);
    const packgen::ClipArt& a = parsed.items.at(0);
    EXPECT_EQ(a.fit, packgen::Fit::LeftHalf);
    EXPECT_TRUE(a.mirror);
    EXPECT_EQ(a.turn, -180);
    EXPECT_TRUE(a.tinted);
    EXPECT_EQ(a.tint.a, 0x40);
}

// A picture of the map that the manifest does not list (a renamed picture) is a mistake in the map.
TEST(PackClipArt, RowsForUnknownPicturesAreRefused) {
    std::istringstream in(std::string(packgen::kClipArtHeader) + "\nx/known.png\ta.svg\twhole\tno\t0\t-\n" +
                          "x/renamed.png\ta.svg\twhole\tno\t0\t-\n");
    auto map = packgen::parseClipArt(in, "m.tsv");
    ASSERT_FALSE(map.error);
    packgen::PictureSpec known;
    known.path = "x/known.png";
    auto error = packgen::checkClipArtPaths(map.items, {known}, "m.tsv");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, 3);
    EXPECT_NE(error->message.find("x/renamed.png"), std::string::npos);
}

namespace {

// A tiny pack of its own: a manifest, an empty sound list, a clip-art folder with a few drawings
// and a map, generated by the real generator into out/.
class BinaryPackgen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        fs::create_directories(dir_ / "art");
        // A red bar twice as wide as high, in a page with a wide empty margin around it.
        writeFile(dir_ / "art/bar.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='400'>"
                  "<rect x='100' y='150' width='200' height='100' fill='#ff0000'/></svg>");
        writeFile(dir_ / "art/broken.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect");
        writeFile(dir_ / "art/empty.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
        writeFile(dir_ / "sounds.tsv", std::string(packgen::kSoundHeader) + "\n");
    }

    void writeManifest(const std::string& rows) {
        writeFile(dir_ / "pictures.tsv", std::string(packgen::kPictureHeader) + "\n" + rows);
    }
    void writeMap(const std::string& rows) {
        writeFile(dir_ / "clipart.tsv", std::string(packgen::kClipArtHeader) + "\n" + rows);
    }

    RunResult generate(const std::string& out, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--manifest", (dir_ / "pictures.tsv").string(),
                                      "--sounds",   (dir_ / "sounds.tsv").string(),
                                      "--out",      (dir_ / out).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return binary_test::runProgram(TM_PACKGEN, args, dir_.path());
    }
    std::vector<std::string> withMap(const std::string& folder = "art") {
        return {"--clipart", (dir_ / "clipart.tsv").string(), "--clipart-folder", (dir_ / folder).string()};
    }

    eng::Image picture(const std::string& out, const std::string& path) {
        eng::Image img;
        EXPECT_TRUE(eng::sdl::readPng((dir_ / out / path).string(), img)) << out << "/" << path;
        return img;
    }
    std::string bytes(const std::string& out, const std::string& path) {
        return binary_test::readFile(dir_ / out / path);
    }

    TempDir dir_;
};

int warningLines(const std::string& err) {
    int n = 0;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) n += line.find("warning") != std::string::npos;
    return n;
}

}  // namespace

// The drawing's visible part, not its page, fills the picture's box, aspect kept and centred; a
// mirrored or halved drawing keeps the manifest's size too.
TEST_F(BinaryPackgen, FitsDrawingsIntoTheManifestSizes) {
    writeManifest(
        "a/wide.png\t100\t100\t#00ff00\tbox\twide\n"
        "a/tall.png\t30\t90\t#00ff00\tbox\ttall\n"
        "a/left.png\t50\t50\t#00ff00\tbox\tleft\n");
    writeMap(
        "a/wide.png\tbar.svg\twhole\tyes\t0\t-\n"
        "a/tall.png\tbar.svg\twhole\tno\t90\t-\n"
        "a/left.png\tbar.svg\tleft_half\tno\t0\t-\n");
    RunResult r = generate("out", withMap());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(warningLines(r.err), 0) << r.err;

    eng::Image wide = picture("out", "a/wide.png");
    ASSERT_EQ(wide.width, 100);
    ASSERT_EQ(wide.height, 100);
    // 2:1 across the width less the margin: opaque red in the middle row and column, clear rows at
    // the top and bottom where the page's empty margin would have been drawn without trimming.
    EXPECT_EQ(wide.pixel(50, 50).r, 255);
    EXPECT_EQ(wide.pixel(50, 50).a, 255);
    EXPECT_EQ(wide.pixel(8, 50).a, 255);
    EXPECT_EQ(wide.pixel(50, 20).a, 0);
    EXPECT_EQ(wide.pixel(50, 80).a, 0);
    EXPECT_EQ(wide.pixel(1, 50).a, 0) << "the margin keeps the drawing off the edge";

    eng::Image tall = picture("out", "a/tall.png");
    ASSERT_EQ(tall.width, 30);
    ASSERT_EQ(tall.height, 90);
    EXPECT_EQ(tall.pixel(15, 45).a, 255);  // turned upright: 1:2, as wide as the box allows
    EXPECT_EQ(tall.pixel(2, 45).a, 255);
    EXPECT_EQ(tall.pixel(15, 22).a, 255);
    EXPECT_EQ(tall.pixel(15, 12).a, 0) << "not stretched to the box's height";

    // The left half: the bar fills twice the width, so the picture is red up to its right edge.
    eng::Image left = picture("out", "a/left.png");
    ASSERT_EQ(left.width, 50);
    EXPECT_EQ(left.pixel(49, 25).a, 255);
    EXPECT_EQ(left.pixel(1, 25).a, 0);
}

// Labels are for developers: without --labels a picture's label changes nothing in its file.
TEST_F(BinaryPackgen, WritesTextOnlyWithLabels) {
    writeManifest(
        "a/one.png\t200\t100\t#3080e0\troundbox\tsheep\n"
        "a/two.png\t200\t100\t#3080e0\troundbox\tsomething else\n");
    RunResult plain = generate("plain");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(bytes("plain", "a/one.png"), bytes("plain", "a/two.png"));

    RunResult labelled = generate("labelled", {"--labels"});
    ASSERT_EQ(labelled.status, 0) << labelled.err;
    EXPECT_NE(bytes("labelled", "a/one.png"), bytes("labelled", "a/two.png"));
    EXPECT_NE(bytes("labelled", "a/one.png"), bytes("plain", "a/one.png"));
}

// Without the clip-art folder: one warning line naming the package, the drawn pictures, sizes as
// the manifest's, exit 0. A broken or empty drawing: one line each, naming it and its picture.
TEST_F(BinaryPackgen, FallsBackToDrawnPictures) {
    writeManifest(
        "a/bar.png\t80\t40\t#e04040\tellipse\tbar\n"
        "a/broken.png\t60\t60\t#40a040\tcircle\tbroken\n"
        "a/empty.png\t50\t30\t#4040e0\tbox\tempty\n");
    writeMap(
        "a/bar.png\tbar.svg\twhole\tno\t0\t-\n"
        "a/broken.png\tbroken.svg\twhole\tno\t0\t-\n"
        "a/empty.png\tempty.svg\tcard\tno\t0\t-\n");
    RunResult drawn = generate("drawn");
    ASSERT_EQ(drawn.status, 0) << drawn.err;

    RunResult missing = generate("missing", withMap("no-such-folder"));
    ASSERT_EQ(missing.status, 0) << missing.err;
    EXPECT_EQ(warningLines(missing.err), 1) << missing.err;
    EXPECT_NE(missing.err.find("openclipart-svg"), std::string::npos) << missing.err;
    for (const char* path : {"a/bar.png", "a/broken.png", "a/empty.png"})
        EXPECT_EQ(bytes("missing", path), bytes("drawn", path)) << path;

    RunResult broken = generate("broken", withMap());
    ASSERT_EQ(broken.status, 0) << broken.err;
    EXPECT_EQ(warningLines(broken.err), 2) << broken.err;
    EXPECT_NE(broken.err.find("broken.svg for a/broken.png"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("empty.svg for a/empty.png"), std::string::npos) << broken.err;
    EXPECT_EQ(bytes("broken", "a/broken.png"), bytes("drawn", "a/broken.png"));
    EXPECT_EQ(bytes("broken", "a/empty.png"), bytes("drawn", "a/empty.png"));
    EXPECT_NE(bytes("broken", "a/bar.png"), bytes("drawn", "a/bar.png"));
    eng::Image bar = picture("broken", "a/bar.png");
    EXPECT_EQ(bar.width, 80);
    EXPECT_EQ(bar.height, 40);
}

// A second run makes nothing; a changed map row, a changed drawing or installing the clip art
// makes exactly the pictures concerned again.
TEST_F(BinaryPackgen, RemakesOnlyPicturesWhoseClipArtChanged) {
    writeManifest(
        "a/one.png\t40\t40\t#e04040\tbox\tone\n"
        "a/two.png\t40\t40\t#e04040\tbox\ttwo\n"
        "a/three.png\t40\t40\t#e04040\tbox\tthree\n");
    writeMap(
        "a/one.png\tbar.svg\twhole\tno\t0\t-\n"
        "a/two.png\tbar.svg\twhole\tno\t0\t-\n");
    auto made = [](const RunResult& r) {
        size_t at = r.out.find("made now: ");
        return at == std::string::npos ? std::string() : r.out.substr(at + 10, r.out.find(',', at) - at - 10);
    };
    EXPECT_EQ(made(generate("out", withMap("not-yet"))), "3 pictures");
    EXPECT_EQ(made(generate("out", withMap("not-yet"))), "0 pictures");
    EXPECT_EQ(made(generate("out", withMap())), "2 pictures") << "the clip art is there now";
    EXPECT_EQ(made(generate("out", withMap())), "0 pictures");

    writeMap(
        "a/one.png\tbar.svg\twhole\tno\t0\t#0000ffff\n"
        "a/two.png\tbar.svg\twhole\tno\t0\t-\n");
    EXPECT_EQ(made(generate("out", withMap())), "1 picture");
    eng::Image tinted = picture("out", "a/one.png");
    EXPECT_GT(tinted.pixel(20, 20).b, tinted.pixel(20, 20).r);

    writeFile(dir_ / "art/bar.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
              "<circle cx='5' cy='5' r='5' fill='#00ff00'/></svg>");
    fs::last_write_time(dir_ / "art/bar.svg",
                        fs::last_write_time(dir_ / "art/bar.svg") + std::chrono::seconds(5));
    EXPECT_EQ(made(generate("out", withMap())), "2 pictures");
}
