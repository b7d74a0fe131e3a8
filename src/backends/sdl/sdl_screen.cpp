// sdl_screen.cpp: palette, pointer masks and the text screen, drawn into a colour buffer.
#include "backends/sdl/sdl_screen.h"

#include <cstring>

#include "backends/common/compose.h"
#include "backends/sdl/sdl_font.h"

namespace sdlhost {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kTextInk = kOpaque | 0xAAAAAAu;  // the BIOS's attribute 07h
constexpr uint32_t kTextPaper = kOpaque;

// Rows 1 to 24 move up by one and the last row is blanked. The cursor is left alone, so it stays
// on the bottom row. Source and destination overlap, hence memmove.
void Scroll(TextScreen& s) {
    std::memmove(s.cells[0], s.cells[1], sizeof s.cells - sizeof s.cells[0]);
    std::memset(s.cells[kTextRows - 1], ' ', sizeof s.cells[0]);
}

void NewLine(TextScreen& s) {
    if (s.cursorRow == kTextRows - 1) {
        Scroll(s);
    } else {
        ++s.cursorRow;
    }
}

}  // namespace

// Each character starts with the cursor inside the grid, column 0 to 79 and row 0 to 24, so the
// cell writes need no check of their own. Cases that cannot pass the right edge use continue and
// skip the wrap test below the switch; tab and printable characters break out into it.
void LayOutText(const std::string& text, TextScreen& s) {
    std::memset(s.cells, ' ', sizeof s.cells);
    s.cursorRow = s.cursorCol = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\n':
                s.cursorCol = 0;
                NewLine(s);
                continue;
            case '\r':
                s.cursorCol = 0;
                continue;
            case '\b':
                if (s.cursorCol > 0) --s.cursorCol;
                continue;
            case '\t':
                // At least one blank is written, then on to the next multiple of 8: from column 5
                // the cursor goes to 8, from column 8 to 16. From column 72 it reaches 80 and
                // wraps.
                do {
                    s.cells[s.cursorRow][s.cursorCol++] = ' ';
                } while (s.cursorCol % 8 != 0 && s.cursorCol < kTextCols);
                break;
            default:
                if (c < 32 || c == 127) continue;
                s.cells[s.cursorRow][s.cursorCol++] = ch;
                break;
        }
        // The cursor stays past the last column only until the next character comes.
        if (s.cursorCol >= kTextCols) {
            // The wrap comes as soon as column 79 is filled, so 80 characters followed by a
            // newline move the cursor down two rows.
            s.cursorCol = 0;
            NewLine(s);
        }
    }
}

void ComposeGraphics(const pc::Frame& f, uint32_t* out) {
    uint32_t colour[16];
    // The top byte of each palette entry is replaced by full alpha.
    for (int i = 0; i < 16; ++i) colour[i] = kOpaque | (f.rgb[i] & 0xFFFFFFu);
    pc::ComposeFrame(f, colour, out);
}

void ComposeText(const TextScreen& s, uint32_t* out) {
    for (int row = 0; row < kTextRows; ++row) {
        for (int col = 0; col < kTextCols; ++col) {
            const uint8_t* glyph = Glyph(static_cast<unsigned char>(s.cells[row][col]));
            const bool cursor = row == s.cursorRow && col == s.cursorCol;
            for (int y = 0; y < kCellH; ++y) {
                // Each font row serves two pixel rows, so y from 0 to 15 reads glyph rows 0 to 7.
                uint8_t bits = glyph[y / 2];
                // The cursor fills pixel rows 13 and 14 of the cell; row 15 keeps the glyph's own
                // bits.
                if (cursor && y >= kCellH - 3 && y < kCellH - 1) bits = 0xFF;
                uint32_t* line = out + static_cast<size_t>(row * kCellH + y) * kTextWidth +
                                 static_cast<size_t>(col * kCellW);
                for (int x = 0; x < kCellW; ++x) line[x] = (bits & (0x80 >> x)) ? kTextInk : kTextPaper;
            }
        }
    }
}

}  // namespace sdlhost
