// Pictures are decoded as PNG only. The size check before decoding reads PNG headers; a file of
// another format under a .png name (BMP, PNM, SVG, ...) could claim any size, so it is never
// decoded, however small and valid it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backend/sdl/png_io.h"
#include "engine/backend/sdl/sdl_atlas.h"
#include "image_test_support.h"

namespace {

namespace fs = std::filesystem;

void putLittleEndian(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A valid 2 x 2 BMP, 24 bits a pixel, all white.
std::string tinyBmp() {
    const uint32_t rowBytes = 8, pixelBytes = rowBytes * 2;  // 2 x 3 bytes, padded to 4
    std::string s = "BM";
    putLittleEndian(s, 54 + pixelBytes, 4);
    putLittleEndian(s, 0, 4);
    putLittleEndian(s, 54, 4);
    putLittleEndian(s, 40, 4);  // BITMAPINFOHEADER
    putLittleEndian(s, 2, 4);
    putLittleEndian(s, 2, 4);
    putLittleEndian(s, 1, 2);
    putLittleEndian(s, 24, 2);
    for (int i = 0; i < 6; ++i) putLittleEndian(s, 0, 4);
    for (int row = 0; row < 2; ++row) s += std::string(6, '\xff') + std::string(2, '\0');
    return s;
}

}  // namespace

TEST(PictureDecode, OnlyPngFilesAreDecoded) {
    const fs::path dir = fs::temp_directory_path() / ("tm_decode_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const struct {
        const char* what;
        std::string bytes;
    } others[] = {
        {"a BMP", tinyBmp()},
        {"a PNM", "P1\n2 2\n0 1\n1 0\n"},
        {"an SVG",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
         "<rect width=\"4\" height=\"4\" fill=\"red\"/></svg>\n"},
        {"an XPM", "/* XPM */\nstatic char *x[] = {\"2 2 1 1\", \"a c #ff0000\", \"aa\", \"aa\"};\n"},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.what);
        const fs::path file = dir / "picture.png";
        std::ofstream(file, std::ios::binary) << o.bytes;
        SDL_Surface* s = eng::sdl::decodeRgba(file.string());
        EXPECT_EQ(s, nullptr);
        if (s) SDL_FreeSurface(s);
    }
    const fs::path png = dir / "real.png";
    ASSERT_TRUE(eng::sdl::writePng(png.string(), imagetest::solid(3, 2, eng::Color4B{0, 0, 255, 255})));
    SDL_Surface* s = eng::sdl::decodeRgba(png.string());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 3);
    EXPECT_EQ(s->h, 2);
    SDL_FreeSurface(s);
    fs::remove_all(dir);
}
