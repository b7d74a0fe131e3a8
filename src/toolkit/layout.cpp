// layout.cpp: placing a dialog's parts from a table.
#include "toolkit/layout.h"

#include <iterator>

namespace {

// The edges in the order of Edge.
constexpr int16_t (GraphicalObject::*kEdges[])() const = {
    &GraphicalObject::Left,     &GraphicalObject::Top,       &GraphicalObject::Right,
    &GraphicalObject::Bottom,   &GraphicalObject::NextRight, &GraphicalObject::NextBelow,
    &GraphicalObject::NextLeft,
};
// Catches a missing table entry, but not two entries in the wrong order.
static_assert(std::size(kEdges) == static_cast<size_t>(Edge::NextLeft) + 1);

// An edge value outside the table counts as Left.
int16_t EdgeOf(const GraphicalObject& o, Edge edge) {
    const auto i = static_cast<size_t>(edge);
    return i < std::size(kEdges) ? (o.*kEdges[i])() : o.Left();
}

}  // namespace

// Parts without a place stay where they are.
void PlaceParts(const GraphicalObject& window, std::span<GraphicalObject* const> parts,
                std::span<const Place> places) {
    const size_t n = parts.size() < places.size() ? parts.size() : places.size();
    for (size_t i = 0; i < n; ++i) {
        auto at = [&](const Anchor& a) {
            const GraphicalObject* from = &window;
            if (a.from == kFromPrevious && i > 0) from = parts[i - 1];
            // Part i may measure only from parts below i, which already have their final corner;
            // part 2 naming part 3 falls back to the window.
            if (a.from >= 0 && static_cast<size_t>(a.from) < i) from = parts[static_cast<size_t>(a.from)];
            return static_cast<int16_t>(EdgeOf(*from, a.edge) + a.offset);
        };
        // Must happen before the next turn of the loop, which may measure from this part.
        parts[i]->SetPos(at(places[i].x), at(places[i].y));
    }
}
