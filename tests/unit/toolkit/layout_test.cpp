// layout_test.cpp: parts placed from a table: each edge, the part before, an earlier part, and
// an anchor out of order, which measures from the window rather than a part not yet placed.
#include "toolkit/layout.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using enum Edge;

TEST(PlaceParts, EachAnchorMeasuresFromWhatItNames) {
    // Outside graphics the constructor's clamp to the screen would move it: placed by hand.
    GraphicalObject window(0, 0, 200, 100);
    window.SetPos(100, 50);  // right 299, bottom 149
    GraphicalObject a(0, 0, 30, 10), b(0, 0, 20, 8), c(0, 0, 16, 16), d(0, 0, 10, 10);
    std::array<GraphicalObject*, 4> parts{&a, &b, &c, &d};
    const Place places[] = {
        {{kFromWindow, Right, -40}, {kFromWindow, Bottom, -20}},  // a: 259, 129
        Below(0),                                                 // b: 259, 129 + 10 + 4
        {{0, NextLeft, 0}, {kFromPrevious, Top, 2}},              // c: 259 - 30 - 4, 143 + 2
        {{kFromPrevious, NextRight, 1}, {0, Top, -14}},           // d: 225 + 16 + 4 + 1, 129 - 14
    };
    PlaceParts(window, parts, places);
    const struct {
        const GraphicalObject& o;
        int x, y;
    } expected[] = {{a, 259, 129}, {b, 259, 143}, {c, 225, 145}, {d, 246, 115}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].o.Left(), expected[i].x);
        EXPECT_EQ(expected[i].o.Top(), expected[i].y);
    }
}

TEST(PlaceParts, AnAnchorOutOfOrderIsCaughtAndMeasuresFromTheWindow) {
    struct Case {
        const char* what;
        std::vector<Place> places;
        int bad;  // the part whose anchor is out of order, -1 for none
    } cases[] = {
        {"window and earlier parts",
         {{{kFromWindow, Left, 1}, {kFromWindow, Top, 1}}, Below(0), Below(kFromPrevious)},
         -1},
        {"a part naming itself", {{{kFromWindow, Left, 1}, {kFromWindow, Top, 1}}, Below(1)}, 1},
        {"a part naming a later one", {Below(kFromWindow), {{2, Left, 1}, {2, Top, 1}}, Below(0)}, 1},
        {"the first naming the one before", {Below(kFromPrevious)}, 0},
        {"an unknown anchor", {{{-3, Left, 0}, {-3, Top, 0}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlacesInOrder(c.places), c.bad < 0);
        GraphicalObject window(0, 0, 200, 100);
        window.SetPos(100, 50);
        std::vector<std::unique_ptr<GraphicalObject>> store;
        std::vector<GraphicalObject*> parts;
        for (size_t i = 0; i < c.places.size(); ++i) {
            store.push_back(std::make_unique<GraphicalObject>(0, 0, 10, 10));
            parts.push_back(store.back().get());
        }
        PlaceParts(window, parts, c.places);
        if (c.bad >= 0) {
            // Where the window's edge puts it, not where an unplaced part (at 0, 0) would.
            const GraphicalObject& bad = *parts[static_cast<size_t>(c.bad)];
            EXPECT_GE(bad.Left(), 100);
            EXPECT_GE(bad.Top(), 50);
        }
    }
}

}  // namespace
