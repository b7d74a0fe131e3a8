// msgbox_test.cpp: the Query box's layout and answers, AskYesNo and WaitOk by key and by
// mouse, the pointer kept inside the box, and moving a box while it waits.
#include "toolkit/msgbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/machine.h"
#include "support/toolkit_fixture.h"

namespace {

using namespace toolkittest;

// Sixty-one characters, counting the two spaces after "disk.". The expected pixels in the layout
// and mouse tests follow from that length, so a change to the wording moves the box and both
// buttons.
const std::string kQuestion = "You have an unfinished copy of this puzzle on disk.  Load it?";

// Gives each test a painted screen and a copy of it. The tests queue keys, clicks and probes on
// host first and then make the blocking call, because the queue is played back while the box waits
// for input. Afterwards the screen is compared with the copy to show that the box put back what it
// covered.
class MsgBoxTest : public GraphicsTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the scenery needs a screen to be painted on.
        // The copy is taken last, with no box shown yet.
        GraphicsTest::SetUp();
        Scenery();
        background = Screen();
    }

    // The shift key goes down before the letter and up after it, all as queued steps, so the
    // letter is read with the modifier held. It is static because the capture-free lambdas in the
    // case tables call it.
    static void Shifted(TestHost& h, uint8_t make) {
        h.KeyDown(kLeftShift);
        h.Key(make);
        h.KeyUp(kLeftShift);
    }

    static void WithAlt(TestHost& h, uint8_t make) {
        h.KeyDown(kAlt);
        h.Key(make);
        h.KeyUp(kAlt);
    }

    // Shift+F6 carries the extended scan code 89, which is also the character code of Y. Alt+2
    // carries 121, the code of y, and Alt+F7 carries 110, the code of n. They catch a box that
    // looks at the number without asking whether the key was an extended one.
    static constexpr uint8_t kF6 = testkeys::Make("F6"), kF7 = testkeys::Make("F7"),
                             kKey2 = testkeys::Make("2");

    // The screen with no box on it, stored row by row, 640 bytes to a row, so pixel (69, 147) is
    // at 147 * 640 + 69.
    std::vector<uint8_t> background;
};

TEST_F(MsgBoxTest, TheQueryBoxIsCentredAroundItsQuestion) {
    // The coordinates below hold for 61 characters alone: 61 * 8 = 488 pixels of text within a box
    // 499 wide. Asserting the length first makes a reworded question fail here and not as a row of
    // puzzling pixel errors.
    ASSERT_EQ(kQuestion.size(), 61u);
    bool looked = false;
    // The probe is queued ahead of the N key, so it runs while the box is up and waiting. After
    // Query returns the box is gone and there would be nothing to measure.
    host.Then([&] {
        looked = true;
        // 499 wide, 55 high, centred: x 70 .. 568, y 147 .. 201.
        EXPECT_EQ(Pixel(70, 147), 15);
        EXPECT_EQ(Pixel(568, 201), 8);
        EXPECT_EQ(Pixel(568, 148), 8);
        // These four look one pixel outside the corners, to the left, right, above and below, and
        // pin the box's size: a box one pixel larger would cover the scenery there.
        EXPECT_EQ(Pixel(69, 147), background[147 * 640 + 69]);
        EXPECT_EQ(Pixel(569, 201), background[201 * 640 + 569]);
        EXPECT_EQ(Pixel(70, 146), background[146 * 640 + 70]);
        EXPECT_EQ(Pixel(70, 202), background[202 * 640 + 70]);
        // The title bar's boxes in colour 13, the message at (x + 5, y + 20).
        EXPECT_EQ(Pixel(75, 150), 13);
        // Counts black pixels in the eight rows of the message. The threshold only asks for a
        // line's worth of ink, so the test does not depend on the exact shape of the letters.
        int ink = 0;
        for (int y = 167; y <= 174; ++y)
            for (int x = 75; x <= 75 + 488; ++x) ink += Pixel(x, y) == 0;
        EXPECT_GT(ink, 300);
        // Yes at x + 166 - 20 = 216, No at x + 332 - 20 = 382, both at y + 39 = 186.
        EXPECT_EQ(Pixel(215, 185), 0);
        EXPECT_EQ(Pixel(216, 186), 15);
        EXPECT_EQ(Pixel(253, 197), 8);
        EXPECT_EQ(Pixel(381, 185), 0);
        EXPECT_EQ(Pixel(382, 186), 15);
        // The pointer sits on Yes's centre.
        EXPECT_EQ(pc::CurrentFrame().pointer.x, 216 + 19);
        EXPECT_EQ(pc::CurrentFrame().pointer.y, 186 + 6);
    });
    host.Key(kKeyN);
    EXPECT_FALSE(Query(kQuestion));
    // Without this, a Query that returned without ever waiting would pass, as the expectations
    // inside the probe would never have run.
    EXPECT_TRUE(looked);
    EXPECT_EQ(Screen(), background);
}

// Each case ends with a key that does answer. A key that should be ignored is followed by one
// giving the opposite answer, so taking the ignored key by mistake changes the result: Alt+F7 read
// as n would give false, while the Y after it gives true.
TEST_F(MsgBoxTest, QueryAnswersByKey) {
    struct Case {
        const char* name;
        std::function<void(TestHost&)> keys;
        bool answer;
    };
    const Case cases[] = {
        {"y", [](TestHost& h) { h.Key(kKeyY); }, true},
        {"Y", [](TestHost& h) { Shifted(h, kKeyY); }, true},
        {"n", [](TestHost& h) { h.Key(kKeyN); }, false},
        {"N", [](TestHost& h) { Shifted(h, kKeyN); }, false},
        {"Esc", [](TestHost& h) { h.Key(kEsc); }, false},
        {"Enter, Space, Up and a do nothing",
         [](TestHost& h) {
             h.Key(kEnter);
             h.Key(kSpace);
             h.Key(kUp);
             h.Key(kKeyA);
             h.Key(kKeyY);
         },
         true},
        // Extended keys whose scan codes equal the letters' codes are no answer.
        {"Shift+F6 (scan code of Y) and Alt+2 (of y) do nothing",
         [](TestHost& h) {
             Shifted(h, kF6);
             WithAlt(h, kKey2);
             h.Key(kKeyN);
         },
         false},
        {"Alt+F7 (scan code of n) does nothing",
         [](TestHost& h) {
             WithAlt(h, kF7);
             h.Key(kKeyY);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int keysAfterwards = 0;
        c.keys(host);
        host.Then([&] { keysAfterwards = 1; });  // only reached if the box read every key
        EXPECT_EQ(Query(kQuestion), c.answer);
        EXPECT_EQ(Screen(), background);
        while (host.StepsLeft()) pc::Idle();
        EXPECT_EQ(keysAfterwards, 1);
        // The loop above plays out what is still queued, so a key that Query did not consume would
        // be ready by now. It would also have answered the next case's question.
        EXPECT_FALSE(KeyReady());
    }
}

TEST_F(MsgBoxTest, QueryAnswersByMouseAndIgnoresPressesBesideTheButtons) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> clicks;
        bool answer;
    };
    // Yes covers 216 to 253 and No 382 to 419 across, both 186 to 197 down. The cases use the
    // corner pixels of these ranges, and (215, 186), one pixel left of Yes on its outline, must
    // not count as a press.
    const Case cases[] = {
        {"Yes", {{230, 190}}, true},
        {"No", {{390, 190}}, false},
        {"No's far corner", {{382 + 37, 186 + 11}}, false},
        {"beside, then Yes", {{300, 190}, {100, 160}, {216, 186}}, true},
        {"outline, then No", {{215, 186}, {382, 186}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [x, y] : c.clicks) host.ClickAt(x, y);
        EXPECT_EQ(Query(kQuestion), c.answer);
        // An empty queue shows that the presses beside the buttons were taken and passed over, and
        // that the last click was followed through to its end.
        EXPECT_FALSE(host.StepsLeft());
        EXPECT_EQ(Screen(), background);
        bool left, right;
        GetMouseButtons(left, right);
        // The release has been seen by the time Query returns. A button still reported as down
        // could be taken for a press by whatever polls the mouse next.
        EXPECT_FALSE(left);
    }
}

TEST_F(MsgBoxTest, QueriesThatCannotBeShownAnswerNoAtOnce) {
    struct Case {
        const char* name;
        std::string question;
    };
    // By the layout test's figures a box is 8 pixels per character plus 11 wide. So 79 characters
    // need 643 of the 640 pixels available, and the three of "Ok?" give only 35.
    const Case cases[] = {
        {"79 characters reach past the screen", std::string(79, 'x')},
        {"too short for the title", "Ok?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A Y is waiting in the queue, so the false answer can only come from the refusal. The
        // loops at the end of the case remove the key again, or it would be read by the next one.
        host.Key(kKeyY);
        EXPECT_FALSE(Query(c.question));
        EXPECT_EQ(Screen(), background);
        EXPECT_TRUE(host.StepsLeft());  // the key was never waited for
        while (host.StepsLeft()) pc::Idle();
        while (KeyReady()) GetKey();
    }
    host.Key(kKeyY);
    // 78 * 8 + 11 = 635 pixels, which the screen still holds. The waiting Y now gets its answer,
    // which places the limit exactly between 78 and 79 characters.
    EXPECT_TRUE(Query(std::string(78, 'x')));  // the widest that fits
}

TEST_F(MsgBoxTest, ThePointerStaysInsideWhileTheBoxWaits) {
    int insideX = -1, insideY = -1;
    uint16_t shapeMeanwhile = 0;
    SetCursorShape(5);
    // Sends the pointer to the screen's corner while the box is waiting. It should stop at the
    // box's own top left corner, (70, 147).
    host.MoveTo(0, 0);
    host.SleepMs(50);
    host.Then([&] {
        insideX = pc::CurrentFrame().pointer.x;
        insideY = pc::CurrentFrame().pointer.y;
        shapeMeanwhile = input::g.CurrentCursorShape;
    });
    host.Key(kKeyN);
    Query(kQuestion);
    EXPECT_EQ(insideX, 70);
    EXPECT_EQ(insideY, 147);
    // The same move again, now that the box has gone: reaching (0, 0) shows that the limits were
    // lifted. No call is waiting any more, so the idle calls below are what plays the move.
    host.MoveTo(0, 0);
    int16_t x, y;
    for (int i = 0; i < 5; ++i) pc::Idle();
    GetMousePos(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(shapeMeanwhile, 1);               // the arrow while the box asks
    EXPECT_EQ(input::g.CurrentCursorShape, 5);  // and the caller's shape back afterwards
    // A depth of zero means that each shape saved on the way in was taken off again. A leftover
    // entry would build up with every question asked.
    EXPECT_EQ(MouseShapeStackDepth(), 0);
}

TEST_F(MsgBoxTest, AskYesNoRefusesAWindowItCannotUse) {
    struct Case {
        const char* name;
        bool draw;
        std::string message;
    };
    // The window is 100 wide: a message of 12 characters (96 + 3 = 99) fits, 13 does not.
    const Case cases[] = {{"not drawn", false, "Go?"}, {"message too wide", true, std::string(13, 'x')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GWin w(100, 100, 199, 159, 3);
        if (c.draw) w.Draw();
        // Taken after the optional Draw, so the comparison covers the window too: a refused
        // question may not leave even part of its message or buttons behind.
        const std::vector<uint8_t> before = Screen();
        host.Key(kKeyY);
        EXPECT_FALSE(w.AskYesNo(5, 5, c.message));
        EXPECT_EQ(Screen(), before);
        while (host.StepsLeft()) pc::Idle();
        while (KeyReady()) GetKey();
    }
    // The same window, position and key with one character fewer. The answer is now yes, so the
    // refusal of 13 characters came from the width check and not from the set-up.
    GWin w(100, 100, 199, 159, 3);
    w.Draw();
    host.Key(kKeyY);
    EXPECT_TRUE(w.AskYesNo(5, 5, std::string(12, 'x')));
}

TEST_F(MsgBoxTest, WaitOkTakesAnyKeyOrAClickOnOk) {
    struct Case {
        const char* name;
        std::function<void(TestHost&)> input;
    };
    // OK is at (x + 80, y + 44) of a 200 x 60 window at (200, 100): 280 .. 317 by 144 .. 155.
    const Case cases[] = {
        {"Enter", [](TestHost& h) { h.Key(kEnter); }},
        {"Esc", [](TestHost& h) { h.Key(kEsc); }},
        {"a letter", [](TestHost& h) { h.Key(kKeyA); }},
        {"F1", [](TestHost& h) { h.Key(testkeys::Make("F1")); }},
        {"a click on OK", [](TestHost& h) { h.ClickAt(300, 150); }},
        {"clicks beside, then OK",
         [](TestHost& h) {
             // The first two miss: (279, 150) is on the outline, one pixel left of OK. The third
             // hits OK's last pixel, 280 + 37 by 144 + 11.
             h.ClickAt(220, 120);
             h.ClickAt(279, 150);
             h.ClickAt(317, 155);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GWin w(200, 100, 399, 159, 3);
        w.OpenTitled("Info", kOwnColour);
        const std::vector<uint8_t> shown = Screen();
        bool okSeen = false;
        // OK is not part of the titled window; it appears once WaitOk runs. This step therefore
        // samples its outline and highlight from inside the wait, before the case's own input ends
        // it.
        host.Then([&] { okSeen = Pixel(279, 143) == 0 && Pixel(280, 144) == 15; });
        c.input(host);
        w.WaitOk();
        EXPECT_TRUE(okSeen);
        EXPECT_LE(host.StepCount(), 1u);  // at most a key's break code is left
        EXPECT_TRUE(w.drawn);             // the caller hides it
        w.Hide();
        EXPECT_EQ(Screen(), background);
        while (KeyReady()) GetKey();
    }
    GWin hidden(200, 100, 399, 159, 3);
    host.Key(kEnter);
    hidden.WaitOk();  // not drawn: returns at once
    // The Enter is still queued, which shows that WaitOk returned without waiting for input when
    // the window was not drawn.
    EXPECT_TRUE(host.StepsLeft());
}

TEST_F(MsgBoxTest, ABoxCanBeMovedWhileItWaitsAndItsButtonsFollow) {
    GWin w(200, 100, 399, 159, 3);
    w.OpenTitled("Info", kOwnColour);
    w.WriteBelowTitle(5, 5, "Moved about");
    int16_t x, y;
    GetMousePos(x, y);
    host.Click(1);          // pick up (the pointer is on OK's centre, 299, 150)
    host.MoveTo(199, 250);  // carry 100 left and 100 down
    host.SleepMs(20);
    host.Click(1);           // drop
    host.ClickAt(300, 150);  // where OK was: now the background, nothing happens
    host.ClickAt(200, 250);  // OK at its new place
    w.WaitOk();
    // The window moves by as much as the pointer did between the two clicks: from (299, 150) to
    // (199, 250) is 100 left and 100 down, taking the corner from (200, 100) to (100, 200). OK
    // moves along to 180 to 217 by 244 to 255, where the last click finds it.
    EXPECT_EQ(w.x, 100);
    EXPECT_EQ(w.y, 200);
    EXPECT_FALSE(host.StepsLeft());
    w.Hide();
    EXPECT_EQ(Screen(), background);

    GWin q(200, 100, 399, 159, 3);
    q.OpenTitled("Query", kOwnColour);
    GetMousePos(x, y);
    host.MoveTo(250, 130);
    host.Click(1);
    host.MoveTo(300, 180);  // 50 right and 50 down
    host.SleepMs(20);
    host.Click(1);
    // The division drops the remainder: 200 / 3 = 66, so No's corner is at 250 + 132 - 20 = 362 by
    // 150 + 44 = 194. Five pixels further in, the click lands at (367, 199).
    host.ClickAt(250 + 2 * (200 / 3) - 20 + 5, 150 + 44 + 5);  // No at its new place
    EXPECT_FALSE(q.AskYesNo(5, 20, "Sure?"));
    EXPECT_EQ(q.x, 250);
    EXPECT_EQ(q.y, 150);
    EXPECT_FALSE(host.StepsLeft());
}

}  // namespace

// ---------------------------------------------------------------- the toolkit's picture

#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Writes the visible screen as an indexed PNG with its 16-colour palette.
bool WritePng(const std::string& path, const pc::Frame& f) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so the branch releases both
    // structures and the file. It must be set before the first call that can fail on this
    // structure, which is why it precedes png_init_io.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(f.width), static_cast<png_uint_32>(f.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        // Colours are packed as 0xRRGGBB and the cast keeps the low byte of each shift: 0x55AAFF
        // gives 0x55, 0xAA and 0xFF.
        palette[i].red = static_cast<png_byte>(f.rgb[i] >> 16);
        palette[i].green = static_cast<png_byte>(f.rgb[i] >> 8);
        palette[i].blue = static_cast<png_byte>(f.rgb[i]);
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < f.height; ++y)
        png_write_row(
            png, const_cast<png_bytep>(f.pixels + static_cast<size_t>(y) * static_cast<size_t>(f.width)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    // The result counts as part of the write.
    return std::fclose(out) == 0;
}

// Reads an indexed PNG's palette indices; empty when it cannot.
std::vector<uint8_t> ReadPngIndices(const std::string& path, int& width, int& height) {
    std::vector<uint8_t> pixels;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return pixels;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(in);
        return {};
    }
    png_init_io(png, in);
    png_read_info(png, info);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    // Only with a palette and 8 bits per pixel does one byte hold one index, the form in which
    // Screen() is compared. Width and height are already set for a picture refused here; only the
    // pixels come back empty.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(in);
        return {};
    }
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        png_read_row(png, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return pixels;
}

// A titled window with text, a column of buttons, one pressed, a row of glyph boxes, and the
// Query box over it all: the picture in the docs. UPDATE=1 writes it afresh; otherwise the
// screen must match it pixel for pixel.
TEST_F(MsgBoxTest, TheToolkitPictureMatchesTheDocs) {
    SetFillStyle(SolidFill, 1);
    Bar(0, 0, picture::g.MaxX, picture::g.MaxY);
    GWin main(20, 20, 319, 229, 11);
    ASSERT_TRUE(main.HasStorage());
    main.OpenTitled("Window toolkit", kOwnColour);
    main.WriteBelowTitle(10, 6, "Push buttons, one held down,");
    main.WriteBelowTitle(10, 18, "and the nine glyph boxes:");
    // Each button takes its y from the one before, so their order in this declaration is their
    // order down the window.
    PushButton load(40, 64, "[L]oad  "), save(40, load.NextBelow(), "[S]ave  "),
        quit(40, save.NextBelow(), "[Q]uit  ");
    load.Draw();
    save.Draw();
    quit.Draw();
    save.PressLook();
    IconButton* glyphs[9];
    for (int i = 0; i < 9; ++i) {
        // Glyph numbers run from 1 to 9 while i runs from 0, and the boxes stand 24 pixels apart,
        // at x = 40, 64 and on to 232.
        glyphs[i] = new IconButton(static_cast<int16_t>(40 + i * 24), 120, static_cast<uint8_t>(i + 1));
        glyphs[i]->Draw();
    }
    Panel well(150, 64, 150, 44, 3);
    well.Deselect();
    GWin plain(340, 20, 619, 79, 14);
    plain.Draw();
    plain.WriteText(8, 8, "A plain window");
    // Centres OK in the window by hand: 340 + 280 / 2 - 20 = 460 across and 20 + 60 - 16 = 64
    // down.
    PushButton ok(static_cast<int16_t>(plain.x + plain.width / 2 - 20),
                  static_cast<int16_t>(plain.y + plain.height - 16), " OK ");
    ok.Draw();
    GWin info(340, 240, 619, 319, 10);
    info.OpenTitled("Info", kOwnColour);
    info.WriteBelowTitle(8, 8, "Puzzle loaded and cut");
    const std::string path = std::string(JIGSAW_SOURCE_DIR) + "/docs/toolkit.png";
    // Only the variable's presence counts, so UPDATE=0 rewrites the picture as well.
    const bool update = std::getenv("UPDATE") != nullptr;
    std::vector<uint8_t> shown;
    // The picture includes the Query box, so it has to be taken before the N that follows closes
    // it.
    host.Then([&] {
        shown = Screen();
        if (update) {
            EXPECT_TRUE(WritePng(path, pc::CurrentFrame()));
        }
    });
    host.Key(kKeyN);
    EXPECT_FALSE(Query("Is this the toolkit you were looking for?"));
    int w = 0, h = 0;
    // Read after Query has returned, so an update run compares the screen with the file it has
    // just written. If the file cannot be opened, w and h stay 0 and the size checks stop the
    // test.
    const std::vector<uint8_t> expected = ReadPngIndices(path, w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 350);
    EXPECT_TRUE(shown == expected) << "the toolkit's look changed: look at it and run with UPDATE=1";
    for (IconButton* g : glyphs) delete g;
}

}  // namespace
