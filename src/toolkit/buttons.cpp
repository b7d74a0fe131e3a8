// buttons.cpp: PushButton, IconButton and the glyph boxes of the page buttons.
#include <array>

#include "dosutil/dosutil.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "toolkit/objects.h"
#include "toolkit/state.h"

namespace {

// A caption's length is also kept in firstLength, a single byte, and 255 is the largest value it
// can hold.
constexpr size_t kCaptionMax = 255;

// A glyph: its corners (relative to the box), joined in order and back to the first, and
// the point where the fill starts.
struct Point {
    int16_t x, y;
};
struct Glyph {
    Point corners[3];
    Point fillFrom;
};
// Glyph n is entry n - 1. The fill point must lie strictly inside the triangle, or the fill would
// miss it.
constexpr std::array<Glyph, 8> kGlyphs = {{
    {{{8, 4}, {12, 12}, {4, 12}}, {8, 6}},    // 1 up
    {{{4, 4}, {12, 4}, {8, 12}}, {6, 5}},     // 2 down
    {{{12, 4}, {12, 12}, {4, 8}}, {11, 6}},   // 3 left
    {{{4, 4}, {12, 8}, {4, 12}}, {5, 6}},     // 4 right
    {{{4, 4}, {12, 4}, {4, 12}}, {6, 5}},     // 5 upper-left half
    {{{4, 4}, {4, 12}, {12, 12}}, {5, 6}},    // 6 lower-left half
    {{{4, 4}, {12, 4}, {12, 12}}, {6, 5}},    // 7 upper-right half
    {{{12, 4}, {12, 12}, {4, 12}}, {11, 6}},  // 8 lower-right half
}};
constexpr uint8_t kSquareGlyph = 9;

int16_t TextSize(int v) {
    return static_cast<int16_t>(v);
}

}  // namespace

// Draws a raised box from x to x + 15 with its frame one pixel outside, so neighbours need room
// for that. A number outside 1 to 9 leaves the face blank.
void DrawGlyphBox(int16_t x, int16_t y, uint8_t glyph) {
    SetWriteMode(CopyPut);
    SetFillStyle(SolidFill, toolkit::g.ColourScheme.face);
    HideMouse();
    Bar(x, y, x + 15, y + 15);
    DrawBevel(x, y, static_cast<int16_t>(x + 15), static_cast<int16_t>(y + 15), true,
              toolkit::g.ColourScheme.face);
    MoveTo(x + 4, y + 4);
    SetFillStyle(SolidFill, toolkit::g.ColourScheme.shadow);
    if (glyph >= 1 && glyph <= kGlyphs.size()) {
        // Edges with relative moves in the current (shadow) colour, then a fill from inside.
        const Glyph& g = kGlyphs[glyph - 1u];
        // The pen stands at (4, 4) of the box, hence the - 4. Glyph 1 goes to (8, 4), draws by (4,
        // 8) to (12, 12), by (-8, 0) to (4, 12) and by (4, -8) back to (8, 4), then steps to (8,
        // 6) for the fill.
        MoveRel(g.corners[0].x - 4, g.corners[0].y - 4);
        LineRel(g.corners[1].x - g.corners[0].x, g.corners[1].y - g.corners[0].y);
        LineRel(g.corners[2].x - g.corners[1].x, g.corners[2].y - g.corners[1].y);
        LineRel(g.corners[0].x - g.corners[2].x, g.corners[0].y - g.corners[2].y);
        MoveRel(g.fillFrom.x - g.corners[0].x, g.fillFrom.y - g.corners[0].y);
        // The fill stops at pixels of the shadow colour, so the outline must be closed and drawn
        // in that colour.
        FloodFill(GetX(), GetY(), toolkit::g.ColourScheme.shadow);
    } else if (glyph == kSquareGlyph) {
        Bar(x + 4, y + 4, x + 12, y + 12);
    }
    SetColor(0);
    Rectangle(x - 1, y - 1, x + 16, y + 16);
    ShowMouse();
}

// ---------------------------------------------------------------- PushButton

PushButton::PushButton(int16_t x0, int16_t y0, const std::string& text)
    : Panel(x0, y0, TextSize(TextWidth(text) + 6), TextSize(TextHeight(text) + 4), 7) {
    // The size above was measured in the text style current at the call, but Draw uses this font
    // and size. Callers set the matching style first, as AskYesNo does.
    charSize = 1;
    font = 0;
    caption = text.substr(0, kCaptionMax);
    firstLength = static_cast<uint8_t>(caption.size());
}

// The caller's text style and justification are put back at the end; colour, fill style and write
// mode are not.
void PushButton::Draw() {
    TextSettingsType saved;
    GetTextSettings(saved);
    SetWriteMode(CopyPut);
    HideMouse();
    SetFillStyle(SolidFill, toolkit::g.ColourScheme.face);
    Bar(x, y, Right(), Bottom());
    DrawBevel(x, y, Right(), Bottom(), true, kNoFill);
    SetTextStyle(font, HorizDir, charSize);
    SetTextJustify(CenterText, TopText);
    SetColor(0);
    Rectangle(x - 1, y - 1, Right() + 1, Bottom() + 1);
    OutTextXY(x + width / 2, y + 2, Trim(caption));
    drawn = true;
    ShowMouse();
    SetTextJustify(saved.horiz, saved.vert);
    SetTextStyle(saved.font, saved.direction, saved.charsize);
}

// A button not yet drawn takes no clicks. The edges count as inside, the outer frame does not.
bool PushButton::Contains(int16_t px, int16_t py) {
    return drawn && x <= px && px <= Right() && y <= py && py <= Bottom();
}

void PushButton::PressLook() {
    // Nothing redraws the caption here, so the bevel must leave the inside of the button alone.
    if (drawn) DrawBevel(x, y, Right(), Bottom(), false, kNoFill);
}

void PushButton::ReleaseLook() {
    if (drawn) DrawBevel(x, y, Right(), Bottom(), true, kNoFill);
}

void PushButton::SetCaption(const std::string& text) {
    caption = PadRight(text, firstLength).substr(0, kCaptionMax);
    // Before the first Draw the new caption is just stored.
    if (drawn) Draw();
}

// ---------------------------------------------------------------- IconButton

IconButton::IconButton(int16_t x0, int16_t y0, uint8_t glyphNumber)
    : PushButton(x0, y0, "1"), glyph(glyphNumber) {
    // Replaces the size measured from "1" with that of the glyph box, so hit tests match what is
    // drawn.
    width = 16;
    height = 16;
}

void IconButton::Draw() {
    SetWriteMode(CopyPut);
    DrawGlyphBox(x, y, glyph);
    drawn = true;
}
