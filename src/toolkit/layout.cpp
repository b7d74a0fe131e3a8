// layout.cpp: placing a dialog's parts from a table.
#include "toolkit/layout.h"

namespace {

int16_t EdgeOf(const GraphicalObject& o, Edge edge) {
    switch (edge) {
        case Edge::Left:
            return o.Left();
        case Edge::Top:
            return o.Top();
        case Edge::Right:
            return o.Right();
        case Edge::Bottom:
            return o.Bottom();
        case Edge::NextRight:
            return o.NextRight();
        case Edge::NextBelow:
            return o.NextBelow();
        case Edge::NextLeft:
            return o.NextLeft();
    }
    return 0;
}

}  // namespace

void PlaceParts(const GraphicalObject& window, std::span<GraphicalObject* const> parts,
                std::span<const Place> places) {
    const size_t n = parts.size() < places.size() ? parts.size() : places.size();
    for (size_t i = 0; i < n; ++i) {
        auto at = [&](const Anchor& a) {
            const GraphicalObject* from = &window;
            if (a.from == kFromPrevious && i > 0) from = parts[i - 1];
            if (a.from >= 0 && static_cast<size_t>(a.from) < i) from = parts[static_cast<size_t>(a.from)];
            return static_cast<int16_t>(EdgeOf(*from, a.edge) + a.offset);
        };
        parts[i]->SetPos(at(places[i].x), at(places[i].y));
    }
}
