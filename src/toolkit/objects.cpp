// objects.cpp: GraphicalObject, Panel and GWin, the colour scheme, bevels, grooves and the
// allocation report.
#include "toolkit/objects.h"

#include <cstdlib>

#include "input/mouse.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "toolkit/state.h"

namespace {

// The largest save-under a window may have: one heap block, with the image header.
constexpr int32_t kMaxSaveUnder = 65520;

constexpr FillPatternType kCheckerboard = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

// Both corners count as part of the rectangle, so x2 may equal MaxX. Corners in reversed order
// fail as well. GWin asks this before it saves or restores its background, so that the whole
// rectangle lies on the screen both times.
bool OnScreen(int x1, int y1, int x2, int y2) {
    return x1 >= 0 && y1 >= 0 && x2 <= picture::g.MaxX && y2 <= picture::g.MaxY && x1 <= x2 && y1 <= y2;
}

// Counts both end pixels and ignores the order of the corners: 10 and 19 give 10, and two equal
// corners give 1.
int16_t Span(int16_t a, int16_t b) {
    return static_cast<int16_t>(std::abs(b - a) + 1);
}

}  // namespace

void SetColourScheme(int16_t driver) {
    if (driver == 0) driver = picture::g.GraphDriver;
    // With any other driver the scheme keeps the colours it already holds.
    if (driver == EGA || driver == VGA) {
        toolkit::g.ColourScheme.threeD = true;
        toolkit::g.ColourScheme.highlight = 15;
        toolkit::g.ColourScheme.shadow = 8;
        toolkit::g.ColourScheme.face = 7;
    }
}

void DrawBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool raised, int16_t fill) {
    SetWriteMode(CopyPut);
    HideMouse();
    // The fill needs at least one pixel between the edges: with x1 = 10 and x2 = 11 the inside
    // would run from 11 to 10, so it is skipped. A fill of 0 is a real colour, not kNoFill.
    if (fill != kNoFill && x1 + 1 <= x2 - 1 && y1 + 1 <= y2 - 1) {
        if (fill == kPatternFill) {
            SetFillPattern(kCheckerboard, toolkit::g.ColourScheme.face);
        } else {
            SetFillStyle(SolidFill, fill);
        }
        Bar(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    }
    // The light falls from the top left: a raised box has its left and top edges light, and a
    // sunken one has the two colours swapped.
    const uint8_t light = raised ? toolkit::g.ColourScheme.highlight : toolkit::g.ColourScheme.shadow;
    const uint8_t dark = raised ? toolkit::g.ColourScheme.shadow : toolkit::g.ColourScheme.highlight;
    SetColor(light);
    Line(x1, y2, x1, y1);
    Line(x1, y1, x2, y1);
    // The second pair of lines also runs through the top right and bottom left corner pixels, so
    // those take this colour. Swapping the pairs would move both corners to the other edge.
    SetColor(dark);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    ShowMouse();
}

void DrawGroove(int16_t x1, int16_t x2, int16_t y) {
    SetWriteMode(CopyPut);
    HideMouse();
    SetColor(toolkit::g.ColourScheme.shadow);
    Line(x1, y, x2, y);
    SetColor(toolkit::g.ColourScheme.highlight);
    Line(x1, y + 1, x2, y + 1);
    ShowMouse();
}

void AllocationFailed(const std::string& objectName) {
    LeaveGraphics();
    pc::StdOut("Error allocating memory for graphical object: " + objectName + "\n");
    pc::Halt(2);
}

// ---------------------------------------------------------------- GraphicalObject

GraphicalObject::GraphicalObject(int16_t x0, int16_t y0, int16_t w, int16_t h)
    : x(x0), y(y0), width(w), height(h) {
    // Pushes the rectangle back from the right edge: with MaxX 639 and width 100, x = 600 becomes
    // 538 and Right() is 637. A rectangle as wide as the screen goes negative instead (width 640
    // gives -2), which the GWin constructor checks for.
    if (x + width > picture::g.MaxX) x = static_cast<int16_t>(picture::g.MaxX - width - 1);
    if (y + height > picture::g.MaxY) y = static_cast<int16_t>(picture::g.MaxY - height - 1);
}

void GraphicalObject::GetTag(int16_t& /*tag*/) {}
void GraphicalObject::Draw() {}

bool GraphicalObject::Contains(int16_t px, int16_t py) {
    return x <= px && px <= Right() && y <= py && py <= Bottom();
}

// Cells are measured by the letter A in the current font, with one spare pixel between rows. With
// an 8 x 8 font, column 2 of row 1 lands at x + 19, y + 12.
void GraphicalObject::WriteCell(int16_t column, int16_t row, const std::string& text, int16_t colour) {
    SetColor(colour);
    HideMouse();
    OutTextXY(x + 3 + column * TextWidth("A"), y + 3 + row * (TextHeight("A") + 1), text);
    ShowMouse();
}

void GraphicalObject::ClearInterior() {}
void GraphicalObject::Select(int16_t /*colour*/) {}
void GraphicalObject::Deselect() {}
void GraphicalObject::PressLook() {}
void GraphicalObject::ReleaseLook() {}

void GraphicalObject::SetPos(int16_t newX, int16_t newY) {
    x = newX;
    y = newY;
}

// ---------------------------------------------------------------- Panel

Panel::Panel(int16_t x0, int16_t y0, int16_t w, int16_t h, int16_t c)
    : GraphicalObject(x0, y0, w, h), colour(c) {}

void Panel::Draw() {
    SetWriteMode(CopyPut);
    HideMouse();
    // The inset is chosen before ClearInterior because that reads it to decide how far to fill;
    // here it stops one pixel inside the outline. The qualified call keeps a derived class's own
    // ClearInterior out of it.
    inset4 = false;
    inset1 = true;
    Panel::ClearInterior();
    SetColor(0);
    Rectangle(x, y, Right(), Bottom());
    drawn = true;
    ShowMouse();
}

// Uses the same insets as ClearInterior, so a hit counts only on the area that would be filled.
// With x = 10, width 20 and inset1 set, columns 11 to 28 are inside; with neither inset set, the
// outline counts too.
bool Panel::Contains(int16_t px, int16_t py) {
    if (inset1) return x + 1 <= px && px <= Right() - 1 && y + 1 <= py && py <= Bottom() - 1;
    if (inset4) return x + 4 <= px && px <= Right() - 4 && y + 4 <= py && py <= Bottom() - 4;
    return GraphicalObject::Contains(px, py);
}

void Panel::ClearInterior() {
    SetFillStyle(SolidFill, colour);
    HideMouse();
    if (inset1) {
        Bar(x + 1, y + 1, Right() - 1, Bottom() - 1);
    } else if (inset4) {
        Bar(x + 4, y + 4, Right() - 4, Bottom() - 4);
    } else {
        Bar(x, y, Right(), Bottom());
    }
    ShowMouse();
}

void Panel::Select(int16_t c) {
    // Without insets, Contains and ClearInterior work on the full rectangle from here on, so a
    // later ClearInterior also paints over this outline.
    inset1 = inset4 = false;
    SetWriteMode(CopyPut);
    SetColor(c);
    HideMouse();
    Rectangle(x, y, Right(), Bottom());
    ShowMouse();
    drawn = true;
}

void Panel::Deselect() {
    inset1 = inset4 = false;
    SetFillStyle(SolidFill, colour);
    HideMouse();
    Bar(x, y, Right(), Bottom());
    DrawBevel(x, y, Right(), Bottom(), false, 0);
    ShowMouse();
    drawn = true;
}

void Panel::DrawSunkenFrame() {
    // The inset keeps a later ClearInterior off the edge drawn here.
    inset1 = true;
    inset4 = false;
    DrawBevel(x, y, Right(), Bottom(), false, kNoFill);
    drawn = true;
}

// ---------------------------------------------------------------- GWin

GWin::GWin(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t c)
    : Panel(x1, y1, Span(x1, x2), Span(y1, y2), c) {
    // Stays false until the block is in hand. Each early return below therefore leaves an object
    // whose drawing and writing methods do nothing, and callers find out through HasStorage.
    storageOk = false;
    // Tests the corners as they were asked for, not x and y, which the base class may already have
    // shifted.
    if (x1 < 0 || y1 < 0 || x2 > picture::g.MaxX || y2 > picture::g.MaxY) return;
    // The clamp may push a window as wide (high) as the screen off its left (top) edge.
    if (x < 0 || y < 0) return;
    // Counts one byte per pixel plus 4: 300 x 218 gives 65404 and passes, 300 x 219 gives 65704
    // and is refused.
    if (static_cast<int32_t>(width) * height + 4 > kMaxSaveUnder) return;
    const uint32_t size = ImageSize(0, 0, width, height);
    // The upper limit also guarantees that the size fits the 16-bit imageSize.
    if (size == 0 || size > kMaxSaveUnder) return;
    imageSize = static_cast<uint16_t>(size);
    storage = pc::HeapBlock(imageSize);
    // A window of unsuitable size is merely left without storage, but a heap that cannot supply
    // the block ends the program.
    if (!storage) AllocationFailed("GWIN|STORAGE");
    storageOk = true;
    titled = false;
    zoom = false;
    title.clear();
}

GWin::~GWin() {
    // The background is put back before the block is released, since Hide reads it from there.
    if (drawn) Hide();
    storage.Reset();
    storageOk = false;
    drawn = false;
}

void GWin::GiveUpStorage() {
    if (drawn) Hide();
    storage.Reset();
    storageOk = false;
}

void GWin::Reopen(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t c) {
    // The old block goes first, so the heap need not hold both at once. The price is that a failed
    // rebuild leaves the window without any.
    GiveUpStorage();
    // A temporary window runs all the constructor's checks and clamping, and its block is then
    // moved over. It was never drawn, so its destructor paints nothing. The tag and the help
    // handler of this window are left as they were.
    GWin built(x1, y1, x2, y2, c);
    if (!built.storageOk) return;
    x = built.x;
    y = built.y;
    width = built.width;
    height = built.height;
    colour = built.colour;
    imageSize = built.imageSize;
    storage = std::move(built.storage);
    storageOk = true;
    built.storageOk = false;
    zoom = false;
    titled = false;
    drawn = false;
    inset1 = inset4 = false;
    title.clear();
}

void GWin::GetTag(int16_t& t) {
    t = tag;
}

namespace {

// Rectangles growing from the centre in XOR, each drawn twice: nothing stays on screen.
void OpeningEffect(int16_t x, int16_t y, int16_t right, int16_t bottom) {
    const int saved = GetColor();
    SetWriteMode(XORPut);
    SetColor(picture::g.MaxColor);
    int l = (x + right) / 2, r = l, t = (y + bottom) / 2, b = t;
    // Each pass moves the sides outward by 2 pixels, stopping at the window's edges: from x = 100
    // to right = 120 the left side starts at 110 and arrives after five passes. The loop ends once
    // left and top have both arrived.
    do {
        Rectangle(l, t, r, b);
        Rectangle(l, t, r, b);
        if (l > x) l = l - 2 < x ? x : l - 2;
        if (t > y) t = t - 2 < y ? y : t - 2;
        if (r < right) r = r + 2 > right ? right : r + 2;
        if (b < bottom) b = b + 2 > bottom ? bottom : b + 2;
    } while (l > x || t > y);
    // Both callers paint the window straight after this and rely on copy mode.
    SetWriteMode(CopyPut);
    SetColor(saved);
}

}  // namespace

void GWin::Draw() {
    if (!storageOk || !OnScreen(x, y, Right(), Bottom())) return;
    SetWriteMode(CopyPut);
    HideMouse();
    // The background must be saved before anything is painted and with the pointer hidden, or Hide
    // would bring back the wrong pixels. For the same reason a window already showing must be
    // hidden before it is drawn again, or it would save its own picture.
    GetImage(x, y, Right(), Bottom(), storage.Get());
    if (zoom) OpeningEffect(x, y, Right(), Bottom());
    SetFillStyle(SolidFill, colour);
    Bar(x, y, Right(), Bottom());
    // A window of colour 0 would swallow an outline of colour 0, so it gets the highest colour
    // instead.
    SetColor(colour == 0 ? picture::g.MaxColor : 0);
    Rectangle(x, y, Right(), Bottom());
    drawn = true;
    titled = false;
    ShowMouse();
}

void GWin::OpenTitled(const std::string& newTitle, int16_t barColour) {
    if (!storageOk || !OnScreen(x, y, Right(), Bottom())) return;
    SetWriteMode(CopyPut);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(CenterText, TopText);
    if (!newTitle.empty()) title = newTitle.substr(0, kTitleMax);
    // Measured only after the font is set and the title is cut to length. A title wider than the
    // window stops the opening before the screen is touched.
    const int tw = TextWidth(title);
    if (tw > width) return;
    HideMouse();
    const int th = TextHeight("A");
    GetImage(x, y, Right(), Bottom(), storage.Get());
    if (zoom) OpeningEffect(x, y, Right(), Bottom());
    SetFillStyle(SolidFill, toolkit::g.ColourScheme.face);
    Bar(x, y, Right(), Bottom());
    DrawBevel(x, y, Right(), Bottom(), true, kNoFill);
    DrawGroove(static_cast<int16_t>(x + 1), static_cast<int16_t>(Right() - 1),
               static_cast<int16_t>(y + th + 4));
    SetColor(0);
    OutTextXY(x + width / 2, y + 2, title);
    const int16_t bar = barColour == kOwnColour ? colour : barColour;
    // The two bars leave a gap for the centred title. With x = 0, width 200 and a title 80 pixels
    // wide, the left bar spans columns 2 to 58 and the right one 142 to 197.
    DrawBevel(static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2),
              static_cast<int16_t>(x + width / 2 - tw / 2 - 2), static_cast<int16_t>(y + th + 2), false, bar);
    DrawBevel(static_cast<int16_t>(x + width / 2 + tw / 2 + 2), static_cast<int16_t>(y + 2),
              static_cast<int16_t>(Right() - 2), static_cast<int16_t>(y + th + 2), false, bar);
    SetTextJustify(LeftText, TopText);
    drawn = true;
    titled = true;
    ShowMouse();
}

void GWin::Hide() {
    // Only a drawn window has a background in its block worth putting back.
    if (!storageOk || !drawn || !OnScreen(x, y, Right(), Bottom())) {
        // Cleared here too, so the writing methods stop even if nothing could be restored.
        drawn = false;
        return;
    }
    HideMouse();
    // The image goes to the current x and y, so the position may change only while the window is
    // hidden.
    PutImage(x, y, storage.Get(), CopyPut);
    ShowMouse();
    drawn = false;
}

void GWin::ClearInterior() {
    if (!storageOk || !drawn) return;
    const int top = titled ? y + TextHeight("A") + 5 : y;
    SetFillStyle(SolidFill, picture::g.MaxColor);
    HideMouse();
    Bar(x + 1, top, Right() - 1, Bottom() - 1);
    ShowMouse();
}

void GWin::ClearLines(int16_t first, int16_t count) {
    if (!storageOk || !drawn) return;
    // In a titled window at y = 50 with 8-pixel text, first = 1 and count = 2 clear rows 63 to 83.
    // The bottom is limited by the screen, not by the window, so the caller picks a count that
    // fits.
    const int top = (titled ? y + TextHeight("A") + 5 : y) + (first - 1) * 10;
    int bottom = top + count * 10;
    if (bottom > picture::g.MaxY) bottom = picture::g.MaxY;
    if (top < 0 || top > bottom) return;
    SetFillStyle(SolidFill, toolkit::g.ColourScheme.face);
    HideMouse();
    Bar(x + 1, top, Right() - 1, bottom);
    ShowMouse();
}

void GWin::WriteText(int16_t dx, int16_t dy, const std::string& text) {
    if (!storageOk || !drawn) return;
    // The font is set before the text is measured, since the test below depends on it. In a window
    // 100 wide, a text of 40 pixels is accepted up to dx = 59.
    SetTextStyle(DefaultFont, HorizDir, 1);
    // Text reaching below the window would stay on screen after Hide: it must fit too.
    if (dx >= width || dy >= height || dx + TextWidth(text) >= width || dy + TextHeight("A") > height) return;
    SetTextJustify(LeftText, TopText);
    SetColor(0);
    HideMouse();
    OutTextXY(x + dx, y + dy, text);
    ShowMouse();
}

void GWin::WriteBelowTitle(int16_t dx, int16_t dy, const std::string& text) {
    if (!storageOk || !drawn) return;
    SetTextStyle(DefaultFont, HorizDir, 1);
    const int th = TextHeight("A");
    // The text's rows, below the bar, must lie inside the window (see WriteText).
    if (dx >= width || dy >= height || dx + TextWidth(text) >= width || dy + th >= height ||
        dy + th + 2 + th > height)
        return;
    SetTextJustify(LeftText, TopText);
    SetColor(0);
    HideMouse();
    // The text sits th + 2 rows lower than dy says, which the test above allows for: with height
    // 40 and 8-pixel text, dy may be at most 22.
    OutTextXY(x + dx, y + dy + th + 2, text);
    ShowMouse();
}

void GWin::SetHelpHandler(HelpHandlerProc handler) {
    helpHandler = handler;
    helpSet = true;
}
