// layout.h: a dialog's parts placed from a table: each part's corner is an edge of the window,
// of the part before it or of an earlier part, plus an offset.
#pragma once

#include <cstdint>
#include <span>

#include "toolkit/objects.h"

enum class Edge : uint8_t { Left, Top, Right, Bottom, NextRight, NextBelow, NextLeft };

// What an anchor measures from: the window, the part just before, or part number `from`.
constexpr int8_t kFromWindow = -1;
constexpr int8_t kFromPrevious = -2;

struct Anchor {
    int8_t from;
    Edge edge;
    int16_t offset;
};

struct Place {
    Anchor x, y;
};

// Under part `from` (or the part before), at its left edge, the usual gap between.
constexpr Place Below(int8_t from) {
    return {{from, Edge::Left, 0}, {from, Edge::NextBelow, 0}};
}

// True when every anchor of part i names the window or a part before i, as PlaceParts needs.
constexpr bool PlacesInOrder(std::span<const Place> places) {
    for (size_t i = 0; i < places.size(); ++i) {
        for (const Anchor& a : {places[i].x, places[i].y}) {
            if (a.from == kFromPrevious && i == 0) return false;
            if (a.from >= 0 && static_cast<size_t>(a.from) >= i) return false;
            if (a.from < kFromPrevious) return false;
        }
    }
    return true;
}

// Sets each part's corner from its place, in order, so a part may hang from one placed before
// it. Places beyond the parts given are not used; an anchor out of order measures from the
// window.
void PlaceParts(const GraphicalObject& window, std::span<GraphicalObject* const> parts,
                std::span<const Place> places);
