// draw.cpp: noise, jigsaw cuts, text and the canvas of the art tool.
#include "draw.h"

#include <algorithm>
#include <cmath>

#include "font8x8.h"

namespace art {

// Supplies repeatable randomness and noise, a test for which jigsaw piece covers a point, and a
// palette canvas to paint on. Hash turns lattice coordinates and a seed into fixed bits; Noise
// blends them, Fractal sums Noise, and the jigsaw cuts take their tabs from the same Hash.
// Pictures are built by painting layers over one another, so the order of calls decides what stays
// visible. Layers work in world units, 640 by 480 whatever the pixel height, while rectangles,
// marks and text take pixels.
uint64_t Rng::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::Uniform() {
    // The top 53 bits fill a double's precision exactly, so the result is at least 0 and stays
    // below 1.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

uint32_t Hash(int x, int y, uint32_t seed) {
    // The casts to unsigned make negative coordinates wrap in a defined way, so lattice points
    // left of or above the origin work too.
    uint32_t h =
        seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

namespace {
double Lattice(int x, int y, uint32_t seed) {
    return (Hash(x, y, seed) >> 8) * (1.0 / 16777216.0);
}
double Smooth(double t) {
    // The slope is 0 at t = 0 and t = 1, so neighbouring noise cells join without a crease.
    return t * t * (3 - 2 * t);
}
}  // namespace

double Noise(double x, double y, uint32_t seed) {
    // Floor, not a plain cast, keeps negative input right: x = -0.25 gives cell -1 and fraction
    // 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy);
    const double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double Fractal(double x, double y, uint32_t seed, int octaves) {
    double sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * Noise(x, y, seed + static_cast<uint32_t>(i) * 101u);
        total += weight;
        weight *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    // Dividing by the summed weights (1.75 for three octaves) keeps the range of Noise; octaves
    // must be at least 1, or this is 0 / 0.
    return sum / total;
}

std::pair<int, int> JigsawCut::PieceAt(double x, double y) const {
    int c = static_cast<int>(std::floor(x / cell));
    int r = static_cast<int>(std::floor(y / cell));
    // Points off the board count as part of the nearest border cell, so callers that need the
    // board's outline must test it themselves.
    c = c < 0 ? 0 : (c >= cols ? cols - 1 : c);
    r = r < 0 ? 0 : (r >= rows ? rows - 1 : r);
    const double u = x - c * cell, v = y - r * cell;
    const double radius = 0.17 * cell, reach = 0.12 * cell;
    // A tab between two cells belongs to one and bulges into the other; test the four tabs that
    // could bulge into this cell.
    struct Edge {
        int dc, dr;
    };
    static constexpr Edge kEdges[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const Edge& e : kEdges) {
        const int nc = c + e.dc, nr = r + e.dr;
        if (nc < 0 || nr < 0 || nc >= cols || nr >= rows) continue;
        const int ac = e.dc < 0 ? nc : c, ar = e.dr < 0 ? nr : r;  // the edge's left or upper cell
        // Both cells beside an edge reach the same hash, so they agree on its tab. Doubling the
        // column leaves even numbers for upright edges and odd ones for level edges.
        const uint32_t h = Hash(ac * 2 + (e.dc != 0 ? 0 : 1), ar, seed);
        const bool intoLowerRight = (h & 1) != 0;
        const bool intoThis = (e.dc + e.dr < 0) ? intoLowerRight : !intoLowerRight;
        if (!intoThis) continue;
        // The byte moves the tab's centre between 0.44 and 0.56 of the edge: 35.2 to 44.8 in a
        // cell of 80.
        const double along = 0.5 + (((h >> 8) & 0xFF) / 255.0 - 0.5) * 0.12;
        double cu, cv;
        if (e.dc != 0) {
            cu = e.dc < 0 ? reach : cell - reach;
            cv = along * cell;
        } else {
            cu = along * cell;
            cv = e.dr < 0 ? reach : cell - reach;
        }
        const double du = u - cu, dv = v - cv;
        // For a cell of 80 the disc has radius 13.6 and its centre lies 9.6 inside, so it is cut
        // by the border into a neck about 19 wide. Tabs on adjoining edges cannot overlap, so the
        // order of the edges doesn't matter.
        if (du * du + dv * dv < radius * radius) return {nc, nr};
    }
    return {c, r};
}

Canvas::Canvas(int height, const std::array<Rgb, 16>& palette)
    : image_(640, height), marked_(static_cast<size_t>(640 * height), 0), rowScale_(480.0 / height) {
    image_.palette = palette;
}

int Canvas::PixelRow(double worldY) const {
    return static_cast<int>(std::floor(worldY / rowScale_));
}

// Calls the layer once per pixel, top row first; a negative result keeps what is there. A layer
// may therefore read finished rows above, or collect dots as DrawCity does.
void Canvas::Layer(const std::function<int(double, double)>& layer) {
    for (int y = 0; y < image_.height; ++y) {
        const double wy = WorldY(y);
        for (int x = 0; x < image_.width; ++x) {
            const int c = layer(x + 0.5, wy);
            if (c >= 0) image_.at(x, y) = static_cast<uint8_t>(c);
        }
    }
}

void Canvas::Set(int x, int y, int colour) {
    if (x >= 0 && y >= 0 && x < image_.width && y < image_.height)
        image_.at(x, y) = static_cast<uint8_t>(colour);
}

// Both corners are included, and Set clips whatever falls outside the canvas.
void Canvas::FillRect(int x0, int y0, int x1, int y1, int colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) Set(x, y, colour);
}

// Only notes the pixels and leaves the image alone; main later counts marked pixels whose shown
// colour was changed by settling.
void Canvas::Mark(int x0, int y0, int x1, int y1) {
    for (int y = std::max(y0, 0); y <= std::min(y1, image_.height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, image_.width - 1); ++x)
            marked_[static_cast<size_t>(y * image_.width + x)] = 1;
}

// Unset font pixels are not painted, so a shadow or outline drawn earlier shows through.
// colourOfRow receives the font row, 0 to 7, not a canvas row.
void Canvas::Text(int x, int y, const std::string& text, int sx, int sy,
                  const std::function<int(int)>& colourOfRow) {
    // The letters and the gaps between them: a pixel more or less anywhere in there misspells.
    Mark(x, y, x + TextWidth(text, sx) - 1, y + 8 * sy - 1);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto glyph = Glyph(text[i]);
        const int gx = x + static_cast<int>(i) * 8 * sx;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[static_cast<size_t>(row)] & (0x80 >> col))
                    FillRect(gx + col * sx, y + row * sy, gx + col * sx + sx - 1, y + row * sy + sy - 1,
                             colourOfRow(row));
    }
}

void Canvas::Text(int x, int y, const std::string& text, int sx, int sy, int colour) {
    Text(x, y, text, sx, sy, [colour](int) { return colour; });
}

}  // namespace art
