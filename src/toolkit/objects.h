// objects.h: the window toolkit's class tree (GraphicalObject, Panel, GWin, PushButton,
// IconButton), the colour scheme, the bevel and groove primitives and the allocation report.
#pragma once

#include <cstdint>
#include <string>

#include "platform/heap.h"

// The toolkit-wide colours of the 3-D look.
struct ColourSchemeType {
    bool threeD = true;
    uint8_t highlight = 15;  // light edge of a bevel, lower line of a groove
    uint8_t shadow = 8;      // dark edge of a bevel, upper line of a groove, glyphs
    uint8_t face = 7;        // body of buttons, titled windows and glyph boxes
};
// Fills the scheme (toolkit::g.ColourScheme) for `driver` (0: the driver in use).
void SetColourScheme(int16_t driver);

// DrawBevel's fill argument: no fill, or the 50 % checkerboard in the face colour.
constexpr int16_t kNoFill = -1;
constexpr int16_t kPatternFill = -2;
// OpenTitled's bar colour meaning "the window's own colour".
constexpr int16_t kOwnColour = -1;
// Longest window title kept.
constexpr int kTitleMax = 40;

// A 1-pixel 3-D edge on the outline, with an optional fill of the inside.
void DrawBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool raised, int16_t fill);
// A shadow line at row y and a highlight line below it.
void DrawGroove(int16_t x1, int16_t x2, int16_t y);
// A 16 x 16 raised box at (x, y) with glyph 1..9 (triangles, half squares, a square).
void DrawGlyphBox(int16_t x, int16_t y, uint8_t glyph);
// Leaves graphics, writes the allocation report for `objectName` and ends with exit code 2.
[[noreturn]] void AllocationFailed(const std::string& objectName);

// A rectangle in absolute screen pixels. The virtual operations are in slot order; every
// class of the tree has every slot, and a slot a class does not use does nothing.
class GraphicalObject {
public:
    GraphicalObject(int16_t x, int16_t y, int16_t width, int16_t height);
    virtual ~GraphicalObject() = default;
    GraphicalObject(const GraphicalObject&) = delete;
    GraphicalObject& operator=(const GraphicalObject&) = delete;

    virtual void GetTag(int16_t& tag);              // slot 0
    virtual void Draw();                            // slot 1
    virtual bool Contains(int16_t px, int16_t py);  // slot 2
    virtual void WriteCell(int16_t column, int16_t row, const std::string& text,
                           int16_t colour);  // slot 3
    virtual void ClearInterior();            // slot 4
    virtual void Select(int16_t colour);     // slot 5
    virtual void Deselect();                 // slot 6
    virtual void PressLook();                // slot 7
    virtual void ReleaseLook();              // slot 8

    void SetPos(int16_t newX, int16_t newY);
    int16_t Left() const { return x; }
    int16_t Top() const { return y; }
    int16_t Width() const { return width; }
    int16_t Height() const { return height; }
    int16_t Right() const { return static_cast<int16_t>(x + width - 1); }
    int16_t Bottom() const { return static_cast<int16_t>(y + height - 1); }
    int16_t CentreX() const { return static_cast<int16_t>(x + width / 2); }
    int16_t CentreY() const { return static_cast<int16_t>(y + height / 2); }
    int16_t NextBelow() const { return static_cast<int16_t>(y + height + 4); }
    int16_t NextRight() const { return static_cast<int16_t>(x + width + 4); }
    int16_t NextAbove() const { return static_cast<int16_t>(y - height - 4); }
    int16_t NextLeft() const { return static_cast<int16_t>(x - width - 4); }

    int16_t x, y, width, height;
    int16_t tag = 0;
};

// A filled, outlined rectangle; its insets choose the interior ClearInterior and Contains use.
class Panel : public GraphicalObject {
public:
    Panel(int16_t x, int16_t y, int16_t width, int16_t height, int16_t colour);

    void Draw() override;
    bool Contains(int16_t px, int16_t py) override;
    void ClearInterior() override;
    void Select(int16_t colour) override;
    void Deselect() override;
    // A sunken 1-pixel edge; the interior is left as it is.
    void DrawSunkenFrame();

    int16_t colour;
    bool drawn = false, inset4 = false, inset1 = false;
};

using HelpHandlerProc = void (*)();

// Move's clamp: a window of that size at (nx, ny) stays on the screen, ending at most 2
// pixels short of the right and bottom edges when pushed against them.
void ClampWindowCorner(int& nx, int& ny, int width, int height);

// A window given by two corners, with its own save-under block and an optional title bar.
class GWin : public Panel {
public:
    GWin(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
    ~GWin() override;

    void GetTag(int16_t& tag) override;
    void Draw() override;  // the plain window
    void ClearInterior() override;

    // False when the window could not be made (off the screen, or too big for one block).
    bool HasStorage() const { return storageOk; }
    void EnableZoom() { zoom = true; }
    // The titled window; an empty title keeps the stored one; barColour kOwnColour is `colour`.
    void OpenTitled(const std::string& newTitle, int16_t barColour);
    void Hide();
    // Lines numbered from 1, 10 pixels each, filled with the face colour.
    void ClearLines(int16_t first, int16_t count);
    // Text in colour 0 at (x + dx, y + dy); dropped whole unless it fits.
    void WriteText(int16_t dx, int16_t dy, const std::string& text);
    // As WriteText, below the title bar.
    void WriteBelowTitle(int16_t dx, int16_t dy, const std::string& text);
    void SetHelpHandler(HelpHandlerProc handler);

    // An OK button under the window; returns on any key or a click on it.
    void WaitOk();
    // Yes and No buttons under the window and `message` at (dx, dy); true for Yes.
    bool AskYesNo(int16_t dx, int16_t dy, const std::string& message);
    // Lets the user carry the window's outline with the mouse and drop it elsewhere.
    void Move();
    // Brings a corner kept from an earlier screen (say the 480-line one) back inside the
    // screen in use, as Move would clamp it, so the window opens whole. Call before drawing.
    void KeepOnScreen();

protected:
    // Hides the window and gives its block back.
    void GiveUpStorage();
    // Makes the window again at new corners, as its constructor would, giving up the old
    // block. When the new one cannot be had the window keeps its place and has no block.
    void Reopen(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);

public:
    uint16_t imageSize = 0;
    pc::HeapBlock storage;  // the save-under
    bool zoom = false, titled = false, storageOk = false;
    std::string title;
    bool helpSet = false;
    HelpHandlerProc helpHandler = nullptr;
};

// A raised light-grey button with a centred caption.
class PushButton : public Panel {
public:
    PushButton(int16_t x, int16_t y, const std::string& text);

    void Draw() override;
    bool Contains(int16_t px, int16_t py) override;
    void PressLook() override;
    void ReleaseLook() override;
    // Pads to the first caption's length (a longer text is kept whole); redraws when drawn.
    void SetCaption(const std::string& text);

    int16_t charSize = 1;
    int16_t font = 0;
    std::string caption;
    uint8_t firstLength = 0;
};

// A 16 x 16 button showing a glyph (DrawGlyphBox) instead of a caption.
class IconButton : public PushButton {
public:
    IconButton(int16_t x, int16_t y, uint8_t glyphNumber);

    void Draw() override;

    uint8_t glyph;
};
