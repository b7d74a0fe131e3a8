// screenshot.cpp: what the screen shows as an indexed PNG with the palette's 16 colours.
#include <png.h>

#include <cstdio>
#include <vector>

#include "backends/headless/headless_host.h"

namespace headless {

// Writes a frame through libpng with one byte for each pixel and a palette of 16 entries. The
// picture is 640 wide whatever frame.width says, and 350 high unless a graphics frame is 480, so
// frame.pixels must hold that many bytes. A graphics frame without pixels is written as index 0
// throughout.
bool WriteScreenshot(const pc::Frame& frame, const std::string& path) {
    const int width = 640;
    const int height = frame.textMode ? 350 : (frame.height == 480 ? 480 : 350);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return false;
    }
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (!frame.textMode && frame.pixels) {
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = frame.pixels[i] & 0x0F;
    }
    // libpng reports errors by jumping back here. `rows` is built before this point, so the jump
    // skips no construction and its memory is still released on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        // Colours are packed as RRGGBB: AA5500h gives red AAh, green 55h and blue 0.
        const uint32_t c = frame.textMode ? 0 : frame.rgb[i];
        palette[i].red = static_cast<png_byte>(c >> 16);
        palette[i].green = static_cast<png_byte>(c >> 8);
        palette[i].blue = static_cast<png_byte>(c);
    }
    png_set_PLTE(png, info, palette, 16);
    png_set_filter(png, 0, PNG_FILTER_NONE);  // the same bytes from every libpng
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rows.data() + static_cast<size_t>(y) * width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may only reach the disk now, so a failed close counts as a failed screenshot.
    return std::fclose(f) == 0;
}

}  // namespace headless
