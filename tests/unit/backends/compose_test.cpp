// compose_test.cpp: the screen a drawing back end keeps between the program's presents and its
// own redraws (the composition itself is tested through the desktop's, sdl_screen_test).
#include "backends/common/compose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 20 x 4 picture: index = column % 16.
struct Picture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(20 * 4);
    pc::Frame frame;
    Picture() {
        // Columns 16 to 19 start the sixteen colours again: i = 37 is column 17 of row 1 and gets
        // index 1.
        for (int i = 0; i < 20 * 4; ++i) pixels[static_cast<size_t>(i)] = static_cast<uint8_t>((i % 20) % 16);
        frame.width = 20;
        frame.height = 4;
        frame.pixels = pixels.data();
        for (int i = 0; i < 16; ++i) frame.rgb[i] = static_cast<uint32_t>(i);
        frame.generation = 1;
    }
};

TEST(KeptScreen, SaysWhatEachFrameChanged) {
    Picture p;
    pc::KeptScreen kept;
    using Change = pc::KeptScreen::Change;
    // The letters come in the fixed order T, P, M, g, s, so a whole Change compares as one string,
    // and a flag set by mistake fails as surely as one left out.
    auto flags = [](const Change& c) {
        return std::string(c.text ? "T" : "") + (c.picture ? "P" : "") + (c.pointer ? "M" : "") +
               (c.graphics ? "g" : "") + (c.sameSize ? "s" : "");
    };

    EXPECT_EQ(flags(kept.Take(p.frame, 1024)), "Pg") << "the first picture";
    EXPECT_EQ(flags(kept.Take(p.frame, 1024)), "gs") << "the same again changes nothing";
    p.frame.rgb[3] = 0xFF0000;
    EXPECT_EQ(flags(kept.Take(p.frame, 1024)), "Pgs") << "another colour";
    // Written straight into the buffer the frame points at, with the generation still 1, so Take
    // has no sign that the picture differs.
    p.pixels[0] = 7;
    EXPECT_EQ(flags(kept.Take(p.frame, 1024)), "gs") << "pixels count only with a new generation";
    p.frame.generation = 2;
    EXPECT_EQ(flags(kept.Take(p.frame, 1024)), "Pgs");
    EXPECT_EQ(kept.pixels[0], 7);

    pc::PointerImage before = p.frame.pointer;
    p.frame.pointer.visible = true;
    p.frame.pointer.x = 3;
    Change c = kept.Take(p.frame, 1024);
    EXPECT_EQ(flags(c), "Mgs");
    EXPECT_FALSE(c.pointerBefore.visible);
    EXPECT_TRUE(pc::SamePointer(before, c.pointerBefore));
    // Hiding and moving at once still counts, since the pointer was on show before. The move to 12
    // below is hidden on both sides, so M stays off.
    p.frame.pointer.visible = false;
    p.frame.pointer.x = 9;
    EXPECT_EQ(flags(kept.Take(p.frame, 1024)), "Mgs") << "hidden";
    p.frame.pointer.x = 12;
    EXPECT_EQ(flags(kept.Take(p.frame, 1024)), "gs") << "a hidden pointer that moves looks the same";

    // Too large, or no pixels: not taken, the kept picture stays.
    EXPECT_EQ(flags(kept.Take(p.frame, 10)), "");
    pc::Frame empty;
    EXPECT_EQ(flags(kept.Take(empty, 1024)), "");
    EXPECT_EQ(kept.width, 20);

    // The frame holds the address of this string, so it has to outlive both Takes.
    const std::string words = "C:\\>";
    pc::Frame text;
    text.textMode = true;
    text.text = &words;
    EXPECT_EQ(flags(kept.Take(text, 1024)), "T");
    EXPECT_EQ(flags(kept.Take(text, 1024)), "");
    EXPECT_EQ(kept.text, words);
    // The frame is as it was last taken, generation 2 and 20 x 4, yet P is set and s is not: the
    // text screen in between makes the picture count as new.
    EXPECT_EQ(flags(kept.Take(p.frame, 1024)), "Pg") << "back from the text screen";

    const pc::Frame shown = kept.Picture();
    EXPECT_EQ(shown.width, 20);
    EXPECT_EQ(shown.pixels, kept.pixels.data());
    EXPECT_EQ(shown.rgb[3], 0xFF0000u);
}

}  // namespace
