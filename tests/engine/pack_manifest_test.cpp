// The placeholder pack: the shipped manifests follow the generator's rules, the generated files
// are what the manifests promise, and every picture the game names is in the manifest.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tools/packgen/manifest.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = TM_SOURCE_DIR;
const std::string kPack = TM_PACK_DIR;

std::vector<packgen::PictureSpec> shippedPictures() {
    std::ifstream in(kSource + "/resources/placeholders.tsv");
    packgen::Parsed<packgen::PictureSpec> parsed = packgen::parsePictures(in, "placeholders.tsv");
    EXPECT_FALSE(parsed.error) << parsed.error->text();
    return parsed.items;
}

std::vector<packgen::SoundSpec> shippedSounds() {
    std::ifstream in(kSource + "/resources/sounds.tsv");
    packgen::Parsed<packgen::SoundSpec> parsed = packgen::parseSounds(in, "sounds.tsv");
    EXPECT_FALSE(parsed.error) << parsed.error->text();
    return parsed.items;
}

std::string readBytes(const std::string& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(&bytes[0], std::streamsize(count));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

uint32_t bigEndian(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

}  // namespace

TEST(PackManifest, ShippedManifestsAreValid) {
    std::vector<packgen::PictureSpec> pictures = shippedPictures();
    std::vector<packgen::SoundSpec> sounds = shippedSounds();
    EXPECT_FALSE(pictures.empty());
    EXPECT_FALSE(sounds.empty());
    // The parser has already refused duplicates; the music the menus and the panel play must be there.
    std::set<std::string> soundPaths;
    for (const auto& s : sounds) soundPaths.insert(s.path);
    for (const char* track : {"mfx/MysticalJourney.ogg", "mfx/DanceAndJump.ogg", "sfx/item1.ogg"})
        EXPECT_TRUE(soundPaths.count(track)) << track;
}

TEST(PackManifest, BadLinesAreReportedWithTheirLine) {
    const std::string header = std::string(packgen::kPictureHeader) + "\n";
    struct Case {
        const char* line;
        const char* message;  // a part of the expected message
    } cases[] = {
        {"a.png\t10\t10\t#ffffff\tbox", "expected 6 tab-separated columns"},
        {"/abs/a.png\t10\t10\t#ffffff\tbox\tx", "must be relative"},
        {"../a.png\t10\t10\t#ffffff\tbox\tx", "\"..\""},
        {"a/b.jpg\t10\t10\t#ffffff\tbox\tx", "must end in \".png\""},
        {"a b.png\t10\t10\t#ffffff\tbox\tx", "character"},
        {"a.png\t0\t10\t#ffffff\tbox\tx", "width"},
        {"a.png\t10\t5000\t#ffffff\tbox\tx", "height"},
        {"a.png\t10\t-3\t#ffffff\tbox\tx", "height"},
        {"a.png\t10\t10\tffffff\tbox\tx", "colour"},
        {"a.png\t10\t10\t#fffffg\tbox\tx", "colour"},
        {"a.png\t10\t10\t#ffffff\tstar\tx", "unknown shape"},
        {"a.png\t10\t10\t#ffffff\tbox\t", "empty label"},
    };
    for (const Case& c : cases) {
        std::istringstream in("# comment\n" + header + "\nok.png\t4\t4\t#000000\tbox\tok\n" + c.line + "\n");
        auto parsed = packgen::parsePictures(in, "m.tsv");
        ASSERT_TRUE(parsed.error) << c.line;
        EXPECT_EQ(parsed.error->line, 5) << c.line;
        EXPECT_NE(parsed.error->message.find(c.message), std::string::npos) << parsed.error->message;
        EXPECT_EQ(parsed.error->text().rfind("packgen: m.tsv:5: ", 0), 0u) << parsed.error->text();
        EXPECT_TRUE(parsed.items.empty());
    }

    std::istringstream duplicate(header + "a.png\t4\t4\t#000000\tbox\ta\na.png\t8\t8\t#000000\tbox\tb\n");
    auto parsed = packgen::parsePictures(duplicate, "m.tsv");
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->line, 3);
    EXPECT_NE(parsed.error->message.find("duplicate"), std::string::npos);

    std::istringstream noHeader("a.png\t4\t4\t#000000\tbox\ta\n");
    EXPECT_TRUE(packgen::parsePictures(noHeader, "m.tsv").error);

    const std::string soundHeader = std::string(packgen::kSoundHeader) + "\n";
    for (const char* line : {"sfx/a.ogg\tmusic\t8", "mfx/a.ogg\teffect\t0.2", "sfx/a.ogg\teffect\t0",
                             "sfx/a.ogg\teffect\t3", "sfx/x/a.ogg\teffect\t0.2", "sfx/a.ogg\tloop\t0.2"}) {
        std::istringstream in(soundHeader + line + "\n");
        EXPECT_TRUE(packgen::parseSounds(in, "s.tsv").error) << line;
    }
}

TEST(PackManifest, GeneratedPicturesHaveTheListedSize) {
    for (const packgen::PictureSpec& p : shippedPictures()) {
        std::string png = readBytes(kPack + "/" + p.path, 26);
        ASSERT_EQ(png.size(), 26u) << p.path << " is missing from the pack";
        ASSERT_EQ(png.substr(1, 3), "PNG") << p.path;
        EXPECT_EQ(bigEndian(png, 16), uint32_t(p.width)) << p.path;
        EXPECT_EQ(bigEndian(png, 20), uint32_t(p.height)) << p.path;
        EXPECT_EQ(uint8_t(png[25]), 6) << p.path << " is not RGBA";
    }
}

TEST(PackManifest, GeneratedSoundsAndFontArePresent) {
    for (const packgen::SoundSpec& s : shippedSounds()) {
        std::string head = readBytes(kPack + "/" + s.path, 64);
        EXPECT_EQ(head.substr(0, 4), "OggS") << s.path;
        EXPECT_NE(head.find("vorbis"), std::string::npos) << s.path;
    }
    EXPECT_GT(fs::file_size(kPack + "/fonts/bambina.ttf"), 10000u);
}

// Sizes the games' geometry depends on (see the comments in the manifest). A change here changes
// how a game plays, not just how it looks.
TEST(PackManifest, PicturesKeepTheSizesTheGamesDependOn) {
    std::map<std::string, packgen::PictureSpec> byPath;
    for (const auto& p : shippedPictures()) byPath[p.path] = p;
    struct Size {
        const char* path;
        int width, height;  // 0: any
    } sizes[] = {
        // Scrolling layers wrap by 2560 with two or three copies 1280 apart.
        {"MainMenu/nebo1.png", 1280, 0},
        {"AlienLevel/gory.png", 1280, 0},
        {"AlienLevel/ground.png", 1280, 0},
        {"AlienLevel/earth.png", 1280, 0},
        {"BegemotLevel/back5.png", 1280, 0},
        {"JirafLevel/back3.png", 1280, 0},
        {"KolobokLevel/track1.png", 1280, 0},
        {"FlycatLevel/water1.png", 1280, 900},  // its top edge is the surface line, water y + 450
        {"HamelLevel/back1.png", 1280, 1280},   // two copies stacked 1280 apart scroll down
        {"AlienLevel/ray1.png", 0, 350},        // the beam's reach: sheep are lifted below y 563
        {"Pinball_level/shar1.png", 84, 84},    // the triangles' flash test uses radius 42
        {"IcecreamLevel/ball1.png", 50, 50},    // radius 25 bodies
        {"KolobokLevel/kolob1.png", 250, 250},  // the hit circle is scale x 250 x 0.5
        {"TuchkyLevel/scroll1.png", 176, 192},  // exactly the gauge's stencil
        {"LabirintLevel/stena1.png", 63, 0},    // 55-unit cells and their corners
        {"LabirintLevel/stena2.png", 0, 63},
    };
    for (const Size& s : sizes) {
        ASSERT_TRUE(byPath.count(s.path)) << s.path;
        if (s.width) {
            EXPECT_EQ(byPath[s.path].width, s.width) << s.path;
        }
        if (s.height) {
            EXPECT_EQ(byPath[s.path].height, s.height) << s.path;
        }
    }
    for (const auto& [path, p] : byPath) {
        if (path.size() > 10 && path.compare(path.size() - 10, 10, "/back1.png") == 0 &&
            path != "HamelLevel/back1.png") {
            EXPECT_EQ(p.width, 1280) << path;
            EXPECT_EQ(p.height, 768) << path;
        }
    }
    // Frames that swap in place keep one size, so the overlap tests do not jump between frames.
    const std::vector<std::vector<const char*>> frames = {
        {"AlienLevel/ovca1.png", "AlienLevel/ovca2.png", "AlienLevel/ovca3.png"},
        {"AlienLevel/baran1.png", "AlienLevel/baran2.png", "AlienLevel/baran3.png"},
        {"AlienLevel/tarelka.png", "AlienLevel/tarelka2.png"},
        {"AlienLevel/ray1.png", "AlienLevel/ray2.png"},
        {"MainMenu/kot.png", "MainMenu/kot2.png", "FlycatLevel/kot3.png"},
        {"EdyatLevel/sobaka_golova1.png", "EdyatLevel/sobaka_golova2.png"},
        {"EdyatLevel/kot_golova1.png", "EdyatLevel/kot_golova2.png"},
        {"EdyatLevel/zayac_golova1.png", "EdyatLevel/zayac_golova2.png"},
        {"JirafLevel/golova.png", "JirafLevel/golova2.png"},
        {"AppleLevel/apple1.png", "AppleLevel/apple15.png", "AppleLevel/apple2.png",
         "AppleLevel/apple25.png"},
        {"Pinball_level/bita_left.png", "Pinball_level/bita_right.png"},
        {"Pinball_level/krutilka1.png",
         "Pinball_level/krutilka2.png"},  // spinner 3 pairs one's picture with two's box
        {"HamelLevel/glaz1.png", "HamelLevel/glaz_zakr1.png"},  // the lid covers the open eye
        {"SkakalkaLevel/glaza.png", "SkakalkaLevel/glaza_zakr.png", "SkakalkaLevel/glaza_zakr1.png"},
    };
    for (const auto& group : frames) {
        const packgen::PictureSpec& first = byPath[group[0]];
        for (const char* path : group) {
            ASSERT_TRUE(byPath.count(path)) << path;
            EXPECT_EQ(byPath[path].width, first.width) << path << " vs " << group[0];
            EXPECT_EQ(byPath[path].height, first.height) << path << " vs " << group[0];
        }
    }
}

// A picture the game reads but the pack lacks would show as the 64 x 64 stand-in and upset that
// game's hit boxes. Paths assembled at run time ("candy%d.png") are covered by the manifest's rows.
TEST(PackManifest, EveryPictureTheGameNamesIsListed) {
    std::set<std::string> listed;
    for (const auto& p : shippedPictures()) listed.insert(p.path);
    const std::regex literal("\"([A-Za-z0-9_/-]+\\.png)\"");
    int files = 0;
    for (const char* dir : {"app", "menus", "frame", "levels"}) {
        fs::path root = fs::path(kSource) / dir;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            ++files;
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m)
                EXPECT_TRUE(listed.count((*m)[1].str()))
                    << (*m)[1].str() << " (named in " << entry.path().string()
                    << ") is not in placeholders.tsv";
        }
    }
    if (files == 0) GTEST_SKIP() << "no game sources yet";
}
