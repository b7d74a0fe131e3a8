// makeart.cpp: draws the two title screens and the sample pictures that come with the game.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "draw.h"
#include "pcxwrite.h"
#include "pieces.h"

namespace art {
namespace {

using Palette = std::array<Rgb, 16>;

// ---------------------------------------------------------------- pieces that nearly match

const std::array<Grid, 5>& GridsOf(const Canvas& canvas) {
    return GridsFor(canvas.Height());
}

// True when no piece that overlaps the rectangle, at any level, looks alike another piece without
// matching it: detail is drawn only where it leaves the pieces alike or clearly apart.
bool KeepsPiecesApart(const Canvas& canvas, int x0, int y0, int x1, int y1) {
    for (const Grid& g : GridsOf(canvas)) {
        const Cut cut(canvas.Image(), g);
        for (int k = 0; k < cut.Pieces(); ++k) {
            if (cut.Left(k) > x1 || cut.Left(k) + cut.Width() <= x0 || cut.Top(k) > y1 ||
                cut.Top(k) + cut.Height() <= y0)
                continue;
            for (int m = 0; m < cut.Pieces(); ++m)
                if (m != k && cut.LookAlike(k, m)) return false;
        }
    }
    return true;
}

// Draws the pixels (x, y, colour) if the pieces stay alike or clearly apart, else leaves the
// canvas as it was; returns whether they were drawn.
struct Dot {
    int x, y, colour;
};
bool DrawIfApart(Canvas& canvas, const std::vector<Dot>& dots) {
    std::vector<Dot> before;
    int x0 = canvas.Width(), y0 = canvas.Height(), x1 = -1, y1 = -1;
    for (const Dot& d : dots) {
        if (d.x < 0 || d.y < 0 || d.x >= canvas.Width() || d.y >= canvas.Height()) return false;
        before.push_back({d.x, d.y, canvas.Get(d.x, d.y)});
        canvas.Set(d.x, d.y, d.colour);
        x0 = std::min(x0, d.x), y0 = std::min(y0, d.y), x1 = std::max(x1, d.x), y1 = std::max(y1, d.y);
    }
    if (KeepsPiecesApart(canvas, x0, y0, x1, y1)) return true;
    for (auto it = before.rbegin(); it != before.rend(); ++it) canvas.Set(it->x, it->y, it->colour);
    return false;
}

// Draws the dots a connected speck at a time (dots of one colour touching side by side), each
// speck only where it leaves every piece alike or clearly apart.
void DrawSpecksIfApart(Canvas& canvas, const std::vector<Dot>& dots) {
    std::vector<int> at(static_cast<size_t>(canvas.Width() * canvas.Height()), -1);
    for (size_t i = 0; i < dots.size(); ++i)
        at[static_cast<size_t>(dots[i].y * canvas.Width() + dots[i].x)] = static_cast<int>(i);
    std::vector<uint8_t> taken(dots.size(), 0);
    for (size_t start = 0; start < dots.size(); ++start) {
        if (taken[start]) continue;
        std::vector<Dot> speck{dots[start]};
        taken[start] = 1;
        for (size_t i = 0; i < speck.size(); ++i) {
            const Dot d = speck[i];
            const int next[4][2] = {{d.x - 1, d.y}, {d.x + 1, d.y}, {d.x, d.y - 1}, {d.x, d.y + 1}};
            for (const auto& q : next) {
                if (q[0] < 0 || q[1] < 0 || q[0] >= canvas.Width() || q[1] >= canvas.Height()) continue;
                const int j = at[static_cast<size_t>(q[1] * canvas.Width() + q[0])];
                if (j < 0 || taken[static_cast<size_t>(j)] || dots[static_cast<size_t>(j)].colour != d.colour)
                    continue;
                taken[static_cast<size_t>(j)] = 1;
                speck.push_back(dots[static_cast<size_t>(j)]);
            }
        }
        DrawIfApart(canvas, speck);
    }
}

// The shift along x (or y) nearest to none that puts the box inside one piece at every level;
// 0 when there is none within 16 pixels.
int ClearOfBorders(const Canvas& canvas, int x0, int y0, int x1, int y1, bool alongX) {
    auto crosses = [&](int a0, int a1) {
        for (const Grid& g : GridsOf(canvas)) {
            const int size = alongX ? canvas.Width() / g.cols : canvas.Height() / g.rows;
            if (a0 / size != a1 / size) return true;
        }
        return false;
    };
    const int a0 = alongX ? x0 : y0, a1 = alongX ? x1 : y1;
    for (int d = 0; d <= 16; ++d) {
        if (a0 - d >= 0 && !crosses(a0 - d, a1 - d)) return -d;
        if (!crosses(a0 + d, a1 + d)) return d;
    }
    return 0;
}

// The safety net behind the drawing: where two pieces of some level still look alike without
// matching, the few pixels are settled: a pixel that is its piece's main colour wins (a speck on a
// plain sky is wiped, not copied), otherwise the plainer piece's pixel wins; until no level has
// such a pair. The pictures are drawn so that this finds nothing: whatever it changes is a scar.
// Returns the pixels changed.
int SettleNearLookAlikes(Canvas& canvas) {
    // Colour numbers that show the same colour become one, or their pieces would look alike and
    // still not count as alike.
    const Palette& palette = canvas.Image().palette;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            size_t first = 0;
            while (!(palette[first] == palette[static_cast<size_t>(canvas.Get(x, y))])) ++first;
            canvas.Set(x, y, static_cast<int>(first));
        }
    int changed = 0;
    for (int round = 0; round < 50; ++round) {
        bool settled = true;
        for (const Grid& g : GridsOf(canvas)) {
            const Cut cut(canvas.Image(), g);
            const int pieces = cut.Pieces(), size = cut.Width() * cut.Height();
            // Each piece's main colour and how many of its pixels have it.
            std::vector<int> main(static_cast<size_t>(pieces)), plain(static_cast<size_t>(pieces));
            for (int k = 0; k < pieces; ++k) {
                int count[16] = {};
                for (int i = 0; i < size; ++i) ++count[cut.Shown(k, i)];
                main[static_cast<size_t>(k)] = static_cast<int>(std::max_element(count, count + 16) - count);
                plain[static_cast<size_t>(k)] = count[main[static_cast<size_t>(k)]];
            }
            for (int k = 0; k < pieces; ++k)
                for (int m = k + 1; m < pieces; ++m) {
                    const std::vector<int> apart = cut.Apart(k, m);
                    if (apart.empty() || static_cast<int>(apart.size()) >= kClearlyApart) continue;
                    settled = false;
                    const bool kPlainer = plain[static_cast<size_t>(k)] >= plain[static_cast<size_t>(m)];
                    for (int i : apart) {
                        const int a = cut.Shown(k, i), b = cut.Shown(m, i);
                        const bool aMain = a == main[static_cast<size_t>(k)],
                                   bMain = b == main[static_cast<size_t>(m)];
                        const int value = aMain ? a : bMain ? b : kPlainer ? a : b;
                        const int u = i % cut.Width(), v = i / cut.Width();
                        canvas.Set(cut.Left(k) + u, cut.Top(k) + v, value);
                        canvas.Set(cut.Left(m) + u, cut.Top(m) + v, value);
                        ++changed;
                    }
                }
        }
        if (settled) return changed;
    }
    return changed;
}

// ---------------------------------------------------------------- title screens

// A floating piece lies turned by a small angle; cos and sin chosen so that c*c + s*s is 1 exactly.
struct Turn {
    // Cosine and sine of the turn. Their squares must add up to 1 or the piece would change size:
    // 0.96 and -0.28 give 0.9216 + 0.0784.
    double c, s;
};

// Paints from back to front: board, seams, shadow, loose piece, lettering. The prompt flag picks
// another cut, hole and turn, and adds the button at the end. Text and button rows are pixel rows
// meant for a picture 350 high, while the layers work in world units, 640 by 480.
void DrawTitle(Canvas& canvas, bool prompt) {
    // The order is the contract with TitlePalette: each name is the index of its colour there, so
    // a name moved here needs its Ega entry moved too.
    enum {
        Black,
        Navy,
        DeepBlue,
        Slate,
        PaleYellow,
        Yellow,
        Orange,
        DarkRed,
        White,
        Grey,
        DarkGrey,
        Teal,
        Salmon,
        Sky,
        Blue,
        Brown
    };
    // Eight columns and six rows of 80 fill the 640 by 480 world exactly.
    const JigsawCut cut{80, 8, 6, prompt ? 7u : 3u};
    // The board: a patchwork of dark blue pieces, their cuts drawn in slate.
    const std::pair<int, int> hole = prompt ? std::pair{6, 3} : std::pair{1, 4};
    canvas.Layer([&](double x, double y) {
        const auto p = cut.PieceAt(x, y);
        if (p == hole) return static_cast<int>(Black);
        static constexpr int kShades[] = {Navy, Blue, DeepBlue, Navy};
        // The shade hangs on the piece's column and row alone, so a tab gets the colour of the
        // piece it belongs to. Navy stands twice in the list and turns up about twice as often as
        // either other blue.
        return kShades[Hash(p.first, p.second, 99) % 4];
    });
    // A pixel is compared only with its right and lower neighbours, so a seam is one pixel wide;
    // testing all four sides would mark both banks of the cut. The sample points are those Layer
    // uses, so seams fall exactly where the shades change.
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const auto here = cut.PieceAt(x + 0.5, canvas.WorldY(y));
            const bool right = x + 1 < canvas.Width() && cut.PieceAt(x + 1.5, canvas.WorldY(y)) != here;
            const bool below = y + 1 < canvas.Height() && cut.PieceAt(x + 0.5, canvas.WorldY(y + 1)) != here;
            if (right || below) canvas.Set(x, y, Slate);
        }

    // The missing piece, lifted off the board and turned, with its shadow.
    const double hx = (hole.first + 0.5) * cut.cell, hy = (hole.second + 0.5) * cut.cell;
    // The centre of the loose piece: 46 left of and 28 below its hole with the prompt, otherwise
    // 70 to the right and 34 below.
    const double px = prompt ? hx - 46 : hx + 70, py = prompt ? hy + 28 : hy + 34;
    const Turn t = prompt ? Turn{0.96, -0.28} : Turn{0.8, 0.6};
    // Turns the point back about the piece's centre, moves it to the hole and asks the cut who
    // owns it, so the loose piece has precisely the outline of its hole. The limit of one cell
    // each way matters because PieceAt clamps: a hole on the border would otherwise own everything
    // beyond the board.
    auto inPiece = [&](double x, double y) {
        const double dx = x - px, dy = y - py;
        return cut.PieceAt(hx + t.c * dx + t.s * dy, hy - t.s * dx + t.c * dy) == hole &&
               std::fabs(t.c * dx + t.s * dy) < cut.cell && std::fabs(-t.s * dx + t.c * dy) < cut.cell;
    };
    // A point is in shadow if the point 7 to the left and 9 above it lies in the piece, which
    // throws the shadow to the lower right. It must come before the piece, which covers most of
    // it.
    canvas.Layer([&](double x, double y) { return inPiece(x - 7, y - 9) ? static_cast<int>(Black) : -1; });
    canvas.Layer([&](double x, double y) {
        if (!inPiece(x, y)) return -1;
        // A point belongs to the rim if a step of 2.5 units left, right, up or down leaves the
        // piece, so the rim follows the tabs and notches as well as the straight sides.
        const bool edge =
            !inPiece(x - 2.5, y) || !inPiece(x + 2.5, y) || !inPiece(x, y - 2.5) || !inPiece(x, y + 2.5);
        if (edge) return static_cast<int>(Orange);
        // A bit of picture on the piece: a sun over a hill.
        const double dx = x - px, dy = y - py;
        // The same backward turn as in inPiece: u and v run along the piece's own sides, so the
        // little picture tilts with it.
        const double u = t.c * dx + t.s * dy, v = -t.s * dx + t.c * dy;
        // The hilltop lies 12 below the centre and falls away to both sides: at u = 40 it has
        // dropped to 12 + 6.4 = 18.4.
        if (v > 12 + 0.004 * u * u * 1.0) return static_cast<int>(Teal);
        if ((u + 10) * (u + 10) + (v + 8) * (v + 8) < 16 * 16) return static_cast<int>(Yellow);
        return static_cast<int>(Sky);
    });

    // The name, shaded from pale yellow to orange, outlined in dark red over a black shadow.
    const std::string name = "jigsaw16";
    const int sx = 9, sy = 7;
    // One font column is taken off the width before centring, which moves the name half a column,
    // here 4 pixels, to the right.
    const int width = Canvas::TextWidth(name, sx) - sx;
    const int x0 = (canvas.Width() - width) / 2, y0 = 62;
    canvas.Text(x0 + 7, y0 + 6, name, sx, sy, Black);
    // Eight copies around the middle one make the outline. Three pixels across and two rows down
    // look about equal, since a row at height 350 is about 1.37 world units high. The shadow has
    // to come before them and the shaded face after them.
    for (int dy = -2; dy <= 2; dy += 2)
        for (int dx = -3; dx <= 3; dx += 3)
            if (dx || dy) canvas.Text(x0 + dx, y0 + dy, name, sx, sy, DarkRed);
    // The shade goes by font row, not pixel row: rows 0 and 1 are pale, 2 to 4 yellow, 5 to 7
    // orange, whatever the scale.
    canvas.Text(x0, y0, name, sx, sy, [](int row) {
        return row < 2 ? PaleYellow : row < 5 ? Yellow : Orange;
    });

    const std::string tagline = "a jigsaw puzzle in 16 colours";
    // Adding 2 takes off one font column at scale 2, as for the name above.
    const int tx = (canvas.Width() - Canvas::TextWidth(tagline, 2) + 2) / 2;
    canvas.Text(tx + 2, 148, tagline, 2, 2, Black);
    canvas.Text(tx, 146, tagline, 2, 2, White);

    if (prompt) {
        const std::string text = "Press a key or click";
        const int w = Canvas::TextWidth(text, 2) - 2;
        // Sixteen pixels of padding on either side of the words.
        const int bx0 = (canvas.Width() - w) / 2 - 16, bx1 = (canvas.Width() + w) / 2 + 16;
        // The box is 31 rows high with both ends counted, so text 16 rows high that starts 8 down
        // leaves 7 rows below it.
        const int by0 = 296, by1 = 326;
        canvas.FillRect(bx0 + 5, by0 + 5, bx1 + 5, by1 + 5, Black);
        canvas.FillRect(bx0, by0, bx1, by1, Grey);
        // The bevel: light strips on top and left, dark ones below and on the right, two pixels
        // thick. The dark strips come later and so take the two corners where light and dark meet.
        canvas.FillRect(bx0, by0, bx1, by0 + 1, White);
        canvas.FillRect(bx0, by0, bx0 + 1, by1, White);
        canvas.FillRect(bx0, by1 - 1, bx1, by1, DarkGrey);
        canvas.FillRect(bx1 - 1, by0, bx1, by1, DarkGrey);
        canvas.Text((canvas.Width() - w) / 2, by0 + 8, text, 2, 2, Navy);
    }
}

Palette TitlePalette() {
    // Entries stand in the order of the enum in DrawTitle; red, green and blue levels run from 0
    // to 3.
    return {Ega(0, 0, 0), Ega(0, 0, 1), Ega(0, 1, 2), Ega(1, 1, 2), Ega(3, 3, 1), Ega(3, 3, 0),
            Ega(3, 2, 0), Ega(2, 0, 0), Ega(3, 3, 3), Ega(2, 2, 2), Ega(1, 1, 1), Ega(0, 2, 1),
            Ega(3, 1, 1), Ega(1, 2, 3), Ega(0, 0, 2), Ega(2, 1, 0)};
}

// ---------------------------------------------------------------- a valley under a plain sky

void DrawValley(Canvas& canvas) {
    // Indices into ValleyPalette, in its order. The scene is painted from far to near, so each
    // layer below may cover the ones before it.
    enum {
        Black,
        Olive,
        Sun,
        FarRange,
        MidRange,
        Shadow,
        Lake,
        Meadow,
        Green,
        Forest,
        Wheat,
        Brown,
        Roof,
        Wall,
        Sky,
        Snow
    };
    // Paints the whole canvas, so the later layers can leave pixels alone with -1.
    canvas.Layer([](double, double) { return static_cast<int>(Sky); });
    canvas.Layer([](double x, double y) {
        const double dx = x - 112, dy = y - 84;
        return dx * dx + dy * dy < 34 * 34 ? static_cast<int>(Sun) : -1;
    });
    // Two flat clouds, each a few overlapping discs on a flat bottom.
    struct Disc {
        // A centre, a radius and the height at which the disc is cut off. Discs of one cloud share
        // the same base, which gives the cloud its flat underside.
        double x, y, r, base;
    };
    static constexpr Disc kCloud[] = {{380, 72, 22, 84},  {410, 60, 30, 84},   {446, 70, 24, 84},
                                      {470, 78, 16, 84},  {540, 128, 14, 134}, {560, 118, 20, 134},
                                      {586, 126, 15, 134}};
    canvas.Layer([](double x, double y) {
        for (const Disc& d : kCloud) {
            const double dx = x - d.x, dy = y - d.y;
            if (dx * dx + dy * dy < d.r * d.r && y < d.base) return static_cast<int>(Snow);
        }
        return -1;
    });
    // Ridges: sharp peaks from folded noise; the faces turned from the sun (up left) in shadow,
    // the line between light and shade running down and away from each peak.
    auto peaks = [](double x, uint32_t seed) {
        // Folding turns noise of 0.5 into 1 and noise of 0 into 0, with 0.25 halfway at 0.5; the
        // crease at 0.5 makes the sharp peaks. Five octaves are weighted and divided by their
        // total, so the result stays between 0 and 1. Each octave reads its own row and seed.
        double sum = 0, weight = 1, total = 0, f = 1;
        for (int i = 0; i < 5; ++i) {
            const double n = Noise(x * f, 0.5 + i, seed + static_cast<uint32_t>(i));
            sum += weight * (1 - std::fabs(2 * n - 1));
            total += weight;
            weight *= 0.45;
            f *= 2.1;
        }
        return sum / total;
    };
    // World y grows downwards, so a higher peak value means a smaller y: this ridge stays between
    // 82 and 262, the middle one between 200 and 300.
    auto farRidge = [&](double x) { return 262 - 180 * peaks(x / 300, 11); };
    auto midRidge = [&](double x) { return 300 - 100 * peaks(x / 170 + 3, 23); };
    auto lit = [](const auto& ridge, double x, double y) {
        // The slope is read to one side of the point, further off the deeper the point lies: 100
        // units below the ridge it is read 45 to the right. That makes the border between the two
        // shades lean instead of dropping straight down from the peak.
        const double at = x + (y - ridge(x)) * 0.45;
        return ridge(at + 5) > ridge(at - 5);
    };
    canvas.Layer([&](double x, double y) {
        const double ridge = farRidge(x);
        if (y < ridge) return -1;
        // The snow line wavers between 142 and 156. It is tested before the shading, so snow is
        // white on both sides of a peak, and a stretch of ridge lower than the line gets none.
        if (y < 142 + 14 * Noise(x / 11, 0, 5)) return static_cast<int>(Snow);
        return lit(farRidge, x, y) ? static_cast<int>(FarRange) : static_cast<int>(MidRange);
    });
    canvas.Layer([&](double x, double y) {
        const double ridge = midRidge(x);
        if (y < ridge) return -1;
        return lit(midRidge, x, y) ? static_cast<int>(MidRange) : static_cast<int>(Shadow);
    });
    // Between 272 and 318. It is a named function because the fir trees below stand on it too.
    auto hill = [](double x) { return 318 - 46 * Fractal(x / 170 + 7, 2.5, 37, 3); };
    canvas.Layer([&](double x, double y) {
        if (y < hill(x)) return -1;
        // The first 26 units below the crest are olive, the rest down to the bottom edge meadow.
        return y < hill(x) + 26 ? static_cast<int>(Olive) : static_cast<int>(Meadow);
    });
    // The lake, with a darker band along its far shore.
    canvas.Layer([](double x, double y) {
        // Scaled so that the shore is where d is 1: an ellipse 340 wide and 84 high around (400,
        // 384). The dark band needs both tests, the first for the upper part and the second for
        // nearness to the shore.
        const double dx = (x - 400) / 170, dy = (y - 384) / 42;
        const double d = dx * dx + dy * dy;
        if (d >= 1) return -1;
        return (dy < -0.55 && d > 0.62) ? static_cast<int>(Shadow) : static_cast<int>(Lake);
    });
    // The wheat field, ploughed in rows that run towards the valley.
    canvas.Layer([](double x, double y) {
        // The field ends at a nearly level upper edge and a slanting right one, which is at x =
        // 270 for y = 420 and at x = 378 for y = 480.
        if (y < 410 + x * 0.04 || x > 270 + (y - 420) * 1.8) return -1;
        // A slanted coordinate that grows by 1 for each furrow. The part after the point tells
        // where in the furrow the pixel lies, and the first 0.22 of 14 units, about 3, is dark.
        const double row = (x + (y - 408) * 1.7) / 14;
        return row - std::floor(row) < 0.22 ? static_cast<int>(Olive) : static_cast<int>(Wheat);
    });
    // Fir trees on the hills to the left, back to front.
    Rng rng(4242);
    for (int i = 0; i < 34; ++i) {
        // The random numbers are taken in a fixed order: place, height, width, then the base
        // below. One more or one fewer call would change all the trees that follow.
        const double tx = rng.Range(0, 260), h = rng.Range(34, 62), w = h * rng.Range(0.34, 0.42);
        const double base = hill(tx) + rng.Range(14, 70);
        canvas.Layer([=](double x, double y) {
            if (y > base && y < base + 10 && std::fabs(x - tx) < 3) return static_cast<int>(Brown);
            if (y > base || y < base - h) return -1;
            // Half the tree's width at this height, growing evenly from 0 at the tip to w at the
            // base: with h = 50 and w = 20 it is 10 halfway down.
            const double half = w * (y - (base - h)) / h;
            if (std::fabs(x - tx) >= half) return -1;
            return x < tx ? static_cast<int>(Forest) : static_cast<int>(Green);
        });
    }
    // A cottage on the right, and the path down to the foreground.
    canvas.Layer([](double x, double y) {
        // A sideways wobble of 0 to 10 units that changes slowly with y, so the path bends instead
        // of running dead straight.
        const double wob = 10 * Noise(y / 30, 3, 77);
        // The path widens towards the viewer: half of it is 3 units at y = 356 and nearly 12 at
        // the bottom edge. It starts two units above the foot of the cottage, which is painted
        // next and hides the end.
        const double centre = 560 + (y - 356) * 0.55 + wob, half = 3 + (y - 356) * 0.07;
        return (y > 356 && std::fabs(x - centre) < half) ? static_cast<int>(Brown) : -1;
    });
    canvas.Layer([](double x, double y) {
        if (x >= 524 && x < 596 && y >= 316 && y < 358) {
            // Door and windows are tested before the plain wall, which would otherwise cover them.
            if (x >= 550 && x < 566 && y >= 332) return static_cast<int>(Black);
            if (((x >= 532 && x < 544) || (x >= 576 && x < 588)) && y >= 326 && y < 338)
                return static_cast<int>(Black);
            return static_cast<int>(Wall);
        }
        // The roof's half width grows from 0 at y = 286 to 46 at y = 316, so the eaves reach 10
        // beyond the walls on both sides. Since y is a double, the division by 30 loses nothing.
        if (y >= 286 && y < 316 && std::fabs(x - 560) < (y - 286) * 46 / 30) return static_cast<int>(Roof);
        // Tested after the roof, so the part of the chimney behind the slope stays hidden.
        if (x >= 574 && x < 582 && y >= 280 && y < 300) return static_cast<int>(Brown);
        return -1;
    });
}

Palette ValleyPalette() {
    return {Ega(0, 0, 0), Ega(1, 2, 0), Ega(3, 3, 1), Ega(2, 2, 3), Ega(1, 1, 2), Ega(0, 1, 2),
            Ega(0, 2, 3), Ega(1, 3, 1), Ega(0, 2, 0), Ega(0, 1, 0), Ega(2, 2, 0), Ega(2, 1, 0),
            Ega(3, 0, 0), Ega(3, 3, 2), Ega(1, 2, 3), Ega(3, 3, 3)};
}

// ---------------------------------------------------------------- the Mandelbrot set

void DrawFractal(Canvas& canvas) {
    const double cx = -0.7436, cy = 0.1318, span = 0.034;  // spirals in the valley between two bulbs
    auto escape = [](double re0, double im0) {
        double re = 0, im = 0;
        int n = 0;
        while (n < 500 && re * re + im * im < 4) {
            const double t = re * re - im * im + re0;
            im = 2 * re * im + im0;
            re = t;
            ++n;
        }
        return n;
    };
    const double step = span / 640 / canvas.RowScale();
    canvas.Layer([&](double x, double y) {
        // The smallest count of four samples a pixel: thin filaments stay whole instead of speckling.
        const double re0 = cx + (x - 320) / 640 * span, im0 = cy + (y - 240) / 640 * span;
        int n = 500;
        for (int s = 0; s < 4; ++s) {
            const int m = escape(re0 + ((s & 1) - 0.5) * step * 0.5, im0 + ((s >> 1) - 0.5) * step * 0.5);
            n = m < n ? m : n;
        }
        // The set itself in deep blue, not black: the box shows its empty slots in colour 0, and a
        // piece all of the set must not look like one.
        if (n == 500) return 10;
        return 1 + (n / 2 + 9) % 15;
    });
}

Palette FractalPalette() {
    // Colour 0 is black, for the pointer's outline; 1..15 a cycle from gold through purple, deep blue and
    // white and back to gold, started so that 15 is the white: the pointer is drawn in 15 outlined in 0.
    return {Ega(0, 0, 0), Ega(3, 3, 1), Ega(3, 3, 0), Ega(3, 2, 0), Ega(3, 1, 0), Ega(2, 0, 0),
            Ega(2, 0, 1), Ega(1, 0, 1), Ega(1, 0, 2), Ega(0, 1, 2), Ega(0, 0, 1), Ega(0, 0, 2),
            Ega(0, 1, 3), Ega(0, 2, 3), Ega(1, 3, 3), Ega(3, 3, 3)};
}

// ---------------------------------------------------------------- a stained-glass window

void DrawWindow(Canvas& canvas) {
    enum {
        Lead,
        Stone,
        LightStone,
        Red,
        DarkRed,
        Blue,
        DarkBlue,
        Green,
        LightGreen,
        Yellow,
        Amber,
        Purple,
        SkyBlue,
        Cyan,
        Magenta,
        Pale
    };
    // A wall of staggered stone blocks, its courses a whole number of pixels high: courses of
    // 29.17 pixels had mortar one or two pixels thick, and pieces that nearly matched.
    const int course = canvas.PixelRow(40);
    canvas.Layer([&](double x, double y) {
        const int py = canvas.PixelRow(y), row = py / course;
        const double shift = (row & 1) ? 35 : 0;
        const double u = std::fmod(x + shift, 70);
        if (u < 2.5 || py % course < 2) return static_cast<int>(Lead);
        const int block = static_cast<int>(std::floor((x + shift) / 70));
        return (Hash(block, row, 5) % 5 == 0) ? static_cast<int>(LightStone) : static_cast<int>(Stone);
    });
    // A pointed arch: two arcs meet above straight sides.
    const double left = 180, right = 460, spring = 236, radius = 196, bottom = 436;
    auto inArch = [=](double x, double y, double inset) {
        if (y > bottom - inset || x < left + inset || x > right - inset) return false;
        if (y >= spring) return true;
        const double r = radius - inset;
        const double dl = (x - (left + radius)) * (x - (left + radius)) + (y - spring) * (y - spring);
        const double dr = (x - (right - radius)) * (x - (right - radius)) + (y - spring) * (y - spring);
        return dl < r * r && dr < r * r;
    };
    canvas.Layer([&](double x, double y) {
        if (!inArch(x, y, -16)) return -1;
        if (!inArch(x, y, -13)) return static_cast<int>(Lead);
        if (!inArch(x, y, 0)) return static_cast<int>(LightStone);
        if (!inArch(x, y, 4)) return static_cast<int>(Lead);
        return -2;  // glass, painted below
    });
    // The glass: cells around jittered points, colours from a jewel set, lead between cells.
    static constexpr int kGlass[] = {Red,     Blue,    Green, Yellow,     DarkBlue, Amber,   Purple,
                                     SkyBlue, DarkRed, Cyan,  LightGreen, Blue,     Magenta, Red};
    const double grid = 40;
    auto site = [&](int i, int j, double& sx, double& sy) {
        const uint32_t h = Hash(i, j, 77);
        sx = (i + 0.15 + 0.7 * ((h & 0xFFFF) / 65535.0)) * grid;
        sy = (j + 0.15 + 0.7 * ((h >> 16) / 65535.0)) * grid;
    };
    const double mx = 320, my = 262, medallion = 74;
    canvas.Layer([&](double x, double y) {
        if (!inArch(x, y, 4)) return -1;
        x = x > mx ? 2 * mx - x : x;  // the right half mirrors the left
        const double dx = x - mx, dy = y - my, d2 = dx * dx + dy * dy;
        // The rose in the middle: a yellow heart, eight petals, a ring of lead.
        if (d2 < medallion * medallion) {
            if (d2 > (medallion - 5) * (medallion - 5)) return static_cast<int>(Lead);
            if (d2 < 20 * 20) return d2 > 16 * 16 ? static_cast<int>(Lead) : static_cast<int>(Yellow);
            const double ax = std::fabs(dx), ay = std::fabs(dy);
            if (std::fabs(ax - ay) < 3.5 || ax < 2.5 || ay < 2.5) return static_cast<int>(Lead);
            const int octant = (dx < 0) * 4 + (dy < 0) * 2 + (ax < ay);
            if (d2 > 52 * 52) return (octant & 1) ? static_cast<int>(Blue) : static_cast<int>(Purple);
            return (octant & 1) ? static_cast<int>(Red) : static_cast<int>(Amber);
        }
        const int ci = static_cast<int>(std::floor(x / grid)), cj = static_cast<int>(std::floor(y / grid));
        double best = 1e18, second = 1e18;
        int bi = 0, bj = 0;
        for (int j = cj - 1; j <= cj + 1; ++j)
            for (int i = ci - 1; i <= ci + 1; ++i) {
                double sx, sy;
                site(i, j, sx, sy);
                const double d = (x - sx) * (x - sx) + (y - sy) * (y - sy);
                if (d < best) {
                    second = best;
                    best = d;
                    bi = i;
                    bj = j;
                } else if (d < second) {
                    second = d;
                }
            }
        if (std::sqrt(second) - std::sqrt(best) < 3.2) return static_cast<int>(Lead);
        return kGlass[Hash(bi, bj, 3) % 14];
    });
    // The sill.
    canvas.Layer([=](double x, double y) {
        if (y < bottom + 16 || y > bottom + 34 || x < left - 34 || x > right + 34) return -1;
        return y < bottom + 19 ? static_cast<int>(Pale) : static_cast<int>(LightStone);
    });
}

Palette WindowPalette() {
    return {Ega(0, 0, 0), Ega(1, 1, 1), Ega(2, 2, 2), Ega(3, 0, 0), Ega(2, 0, 0), Ega(0, 0, 3),
            Ega(0, 0, 2), Ega(0, 2, 0), Ega(1, 3, 1), Ega(3, 3, 0), Ega(3, 2, 0), Ega(2, 0, 2),
            Ega(0, 2, 3), Ega(1, 3, 3), Ega(3, 1, 3), Ega(3, 3, 2)};
}

// ---------------------------------------------------------------- a draughts board

void DrawBoard(Canvas& canvas) {
    enum {
        Black,
        Light,
        Dark,
        Frame,
        FrameEdge,
        Wood,
        Unused,
        Red,
        DarkRed,
        Piece,
        PieceRing,
        Gold,
        Label,
        Shadow,
        Felt,
        White
    };
    // The table: plain planks, so that the margins give many pieces that look alike.
    canvas.Layer([](double, double y) {
        return std::fmod(y, 96) < 2 ? static_cast<int>(Shadow) : static_cast<int>(Wood);
    });
    // The board lies where its edges keep clear of the pieces' borders at every level: a thin strip of
    // squares at the edge of a piece of frame would make pieces that nearly match.
    const double square = 52, bx = 51, by = 32, rim = 24;
    canvas.Layer([=](double x, double y) {
        const double u = x - bx, v = y - by;
        if (u < -rim - 6 || v < -rim - 6 || u > 8 * square + rim + 6 || v > 8 * square + rim + 6) return -1;
        if (u < -rim + 2 + 6 && v < -rim + 2 + 6 && u < -rim && v < -rim) return -1;
        if (u < -rim || v < -rim || u > 8 * square + rim || v > 8 * square + rim)
            return (u > -rim && v > -rim) ? static_cast<int>(Shadow) : -1;  // shadow to the lower right
        if (u < -rim + 3 || v < -rim + 3 || u > 8 * square + rim - 3 || v > 8 * square + rim - 3)
            return static_cast<int>(FrameEdge);
        if (u < 0 || v < 0 || u >= 8 * square || v >= 8 * square) return static_cast<int>(Frame);
        const int i = static_cast<int>(u / square), j = static_cast<int>(v / square);
        return ((i + j) & 1) ? static_cast<int>(Dark) : static_cast<int>(Light);
    });
    // The frame's straight edges, inside and out, and the squares' outer row and column.
    for (const double d : {-rim, -rim + 3, -2.0, 8 * square + 2, 8 * square + rim - 3, 8 * square + rim}) {
        const double v = d < 0 ? d - 1 : d + 1;
        const int x0 = static_cast<int>(bx - rim), x1 = static_cast<int>(bx + 8 * square + rim);
        const int y0 = canvas.PixelRow(by - rim), y1 = canvas.PixelRow(by + 8 * square + rim);
        const int x = static_cast<int>(bx + std::min(d, v)), y = canvas.PixelRow(by + std::min(d, v));
        canvas.Mark(x, y0, x + 2, y1);
        canvas.Mark(x0, y, x1, y + 2);
    }
    // Coordinates in the frame: files a to h below, ranks 1 to 8 on the left, each moved off the
    // pieces' borders so that no piece holds a sliver of a letter.
    const int ly = canvas.Height() == 480 ? 2 : 1;
    for (int i = 0; i < 8; ++i) {
        const int px = static_cast<int>(bx + (i + 0.5) * square) - 7,
                  fy = canvas.PixelRow(by + 8 * square + 4);
        canvas.Text(px + ClearOfBorders(canvas, px, fy, px + 15, fy + 8 * ly - 1, true), fy,
                    std::string(1, static_cast<char>('a' + i)), 2, ly, Label);
        const int rx = static_cast<int>(bx - rim + 4), py = canvas.PixelRow(by + (7 - i + 0.5) * square) - 8;
        canvas.Text(rx, py + ClearOfBorders(canvas, rx, py, rx + 15, py + 8 * ly - 1, false),
                    std::string(1, static_cast<char>('1' + i)), 2, ly, Label);
    }
    // A game in progress: men on dark squares, two of them crowned.
    struct Man {
        int file, rank;
        bool red, king;
    };
    static constexpr Man kMen[] = {
        {0, 0, true, false},  {2, 0, true, false},  {6, 0, true, false},  {1, 1, true, false},
        {3, 1, true, false},  {7, 1, true, false},  {2, 2, true, false},  {4, 2, true, false},
        {5, 3, true, false},  {1, 5, false, false}, {3, 5, false, false}, {5, 5, false, false},
        {7, 5, false, false}, {0, 6, false, false}, {6, 6, false, false}, {1, 7, false, false},
        {5, 7, false, false}, {4, 4, true, true},   {2, 4, false, true}};
    for (const Man& m : kMen) {
        const double cx = bx + (m.file + 0.5) * square, cy = by + (7 - m.rank + 0.5) * square;
        canvas.Layer([=](double x, double y) {
            const double dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
            const double sx = dx - 3, sy = dy - 4;
            if (d2 >= 20 * 20) return sx * sx + sy * sy < 20 * 20 ? static_cast<int>(Black) : -1;
            if (d2 > 18 * 18 || (d2 > 11 * 11 && d2 < 13 * 13))
                return m.red ? static_cast<int>(DarkRed) : static_cast<int>(PieceRing);
            if (m.king && d2 < 9 * 9) {
                // A little crown: three points on a band.
                if (dy > 1 && dy < 6 && std::fabs(dx) < 8) return static_cast<int>(Gold);
                const double peak = std::fabs(std::fmod(dx + 12, 8) - 4);
                if (dy <= 1 && dy > -7 + peak * 1.5 && std::fabs(dx) < 8) return static_cast<int>(Gold);
            }
            return m.red ? static_cast<int>(Red) : static_cast<int>(Piece);
        });
    }
}

Palette BoardPalette() {
    return {Ega(0, 0, 0), Ega(3, 3, 2), Ega(0, 2, 1), Ega(1, 0, 0), Ega(3, 2, 1), Ega(2, 1, 0),
            Ega(1, 1, 0), Ega(3, 0, 0), Ega(2, 0, 0), Ega(1, 1, 1), Ega(2, 2, 2), Ega(3, 3, 0),
            Ega(3, 3, 1), Ega(1, 0, 0), Ega(0, 1, 0), Ega(3, 3, 3)};
}

// ---------------------------------------------------------------- a city at night

void DrawCity(Canvas& canvas) {
    enum {
        Black,
        Glow,
        Haze,
        Night,
        Moon,
        FarBlock,
        NearBlock,
        Window,
        WarmWindow,
        DarkWindow,
        Water,
        Ripple,
        Beacon,
        Bridge,
        Lamp,
        Star
    };
    canvas.Layer([](double, double y) {
        if (y > 300) return static_cast<int>(Haze);
        if (y > 240) return static_cast<int>(Glow);
        return static_cast<int>(Night);
    });
    // A crescent moon: a disc less a disc, its top clear of the top row of pieces.
    canvas.Layer([](double x, double y) {
        const double a = (x - 520) * (x - 520) + (y - 84) * (y - 84),
                     b = (x - 535) * (x - 535) + (y - 76) * (y - 76);
        return (a < 34 * 34 && b >= 30 * 30) ? static_cast<int>(Moon) : -1;
    });
    const double ground = 372;
    struct Tower {
        double x0, x1, top;
        bool near;
        uint32_t seed;
    };
    std::vector<Tower> towers;
    Rng rng(2024);
    for (int pass = 0; pass < 2; ++pass) {
        double x = -rng.Range(0, 30);
        while (x < 640) {
            const double w = rng.Range(34, 78);
            const double h = pass == 0 ? rng.Range(120, 250) : rng.Range(60, 190);
            towers.push_back({x, x + w, ground - h, pass == 1, static_cast<uint32_t>(rng.Next())});
            x += w + (pass == 0 ? rng.Range(-10, 6) : rng.Range(6, 40));
        }
    }
    for (const Tower& t : towers) {
        canvas.Layer([&t, ground](double x, double y) {
            const double mid = (t.x0 + t.x1) / 2;
            if ((t.seed & 7) == 0 && std::fabs(x - mid) < 1.6 && y < t.top && y > t.top - 40)
                return y < t.top - 36 ? static_cast<int>(Beacon)
                                      : static_cast<int>(t.near ? NearBlock : FarBlock);
            if ((t.seed & 7) == 1 && y < t.top && y > t.top - (t.x1 - t.x0) / 2 &&
                std::fabs(x - mid) < (y - (t.top - (t.x1 - t.x0) / 2)))
                return static_cast<int>(t.near ? NearBlock : FarBlock);
            if (x < t.x0 || x >= t.x1 || y < t.top || y >= ground) return -1;
            // Windows in a grid; some floors are lit all along, most at random.
            const double u = x - t.x0 - 5, v = y - t.top - 8;
            const int col = static_cast<int>(std::floor(u / 11)), row = static_cast<int>(std::floor(v / 14));
            const double fu = u - col * 11, fv = v - row * 14;
            if (u < 0 || x > t.x1 - 5 || v < 0 || fu > 6 || fv > 8)
                return static_cast<int>(t.near ? NearBlock : FarBlock);
            const uint32_t h = Hash(col, row, t.seed);
            if (h % 100 < (t.near ? 34u : 24u))
                return (h >> 8) % 3 ? static_cast<int>(Window) : static_cast<int>(WarmWindow);
            return static_cast<int>(DarkWindow);
        });
    }
    // The river: lights of the shore broken into ripples, drawn after the bridge.
    const Canvas& picture = canvas;
    std::vector<Dot> ripples;
    std::vector<uint8_t> shore(640);
    const int shoreRow = picture.PixelRow(ground - 1);
    for (int x = 0; x < 640; ++x)
        shore[static_cast<size_t>(x)] = static_cast<uint8_t>(picture.Get(x, shoreRow));
    canvas.Layer([&](double x, double y) {
        if (y < ground) return -1;
        if (y < ground + 5) return static_cast<int>(Black);
        const double depth = y - ground;
        const int band = static_cast<int>(depth / 5);
        const double shift = 9 * (Noise(band * 0.7, x / 60, 8) - 0.5) * (1 + depth / 40);
        const int sx = static_cast<int>(x + shift);
        const bool dash = Hash(static_cast<int>(x / 7), band, 4) % 3 != 0;
        if (sx >= 0 && sx < 640 && dash && depth < 80) {
            const int above = picture.Get(sx, picture.PixelRow(ground - 1 - depth * 0.9));
            if (above == Window || above == WarmWindow || above == Beacon || above == Moon)
                ripples.push_back({static_cast<int>(x), canvas.PixelRow(y), Ripple});
        }
        // Dark wave crests all over, so that no two pieces of water nearly match and every
        // ripple can stay.
        const int crest = static_cast<int>(x + 3 * band) / 9;
        if (static_cast<int>(depth) % 5 == 2 && Hash(crest, band, 6) % 4 == 0)
            return static_cast<int>(DarkWindow);
        return static_cast<int>(Water);
    });
    // A bridge with lamps on the left.
    canvas.Layer([=](double x, double y) {
        if (x > 250) return -1;
        const double deck = ground + 22;
        if (y > deck && y < deck + 7) return static_cast<int>(Bridge);
        const double arch = std::fmod(x, 82) - 41;
        if (y >= deck + 7 && y < ground + 108 &&
            arch * arch / (36.0 * 36.0) + (y - ground - 108) * (y - ground - 108) / (80.0 * 80.0) > 1)
            return static_cast<int>(Bridge);
        if (std::fmod(x, 41) < 2 && y > deck - 16 && y <= deck) return static_cast<int>(Bridge);
        if (std::fmod(x, 41) < 4 && std::fmod(x, 41) >= -2 && y > deck - 21 && y <= deck - 16)
            return static_cast<int>(Lamp);
        return -1;
    });
    // Each ripple where the bridge leaves the water, and only where it keeps the pieces apart.
    std::erase_if(ripples, [&](const Dot& d) { return canvas.Get(d.x, d.y) != Water; });
    DrawSpecksIfApart(canvas, ripples);
    // Stars in small clusters, each drawn only where it leaves every piece at every level alike or
    // clearly apart: a lone star in a plain piece of sky would make it look like its neighbours
    // without matching them. Each star is a white point with a hazy glint round it.
    Rng stars(99);
    auto star = [&](int x, int y, bool big, std::vector<Dot>& dots) {
        dots.push_back({x, y, Star});
        const int reach = big ? 2 : 1;
        for (int r = 1; r <= reach; ++r) {
            const int c = r == reach ? Haze : Star;
            dots.insert(dots.end(), {{x - r, y, c}, {x + r, y, c}, {x, y - r, c}, {x, y + r, c}});
        }
    };
    auto sky = [&](const std::vector<Dot>& dots) {
        return std::all_of(dots.begin(), dots.end(), [&](const Dot& d) {
            return d.x >= 0 && d.x < 640 && d.y >= 0 && d.y < canvas.Height() &&
                   canvas.Get(d.x, d.y) == Night;
        });
    };
    for (int tries = 0; tries < 1500; ++tries) {
        const int x = 3 + stars.Below(634), y = 3 + canvas.PixelRow(stars.Range(0, 226));
        std::vector<Dot> dots;
        const int count = 1 + stars.Below(7);
        for (int i = 0; i < count; ++i)
            star(x + stars.Below(24) - 12, y + stars.Below(14) - 7, stars.Below(4) == 0, dots);
        if (!sky(dots) || !DrawIfApart(canvas, dots)) continue;
        for (const Dot& d : dots) canvas.Mark(d.x, d.y, d.x, d.y);
    }
}

Palette CityPalette() {
    return {Ega(0, 0, 0), Ega(1, 0, 2), Ega(1, 1, 2), Ega(0, 0, 1), Ega(3, 3, 2), Ega(0, 0, 0),
            Ega(1, 1, 1), Ega(3, 3, 1), Ega(3, 2, 0), Ega(0, 0, 1), Ega(0, 0, 2), Ega(3, 3, 0),
            Ega(3, 0, 0), Ega(1, 0, 1), Ega(3, 3, 0), Ega(3, 3, 3)};
}

// ---------------------------------------------------------------- a map of an island

void DrawIsland(Canvas& canvas) {
    enum {
        Ink,
        Shallows,
        Sand,
        Lowland,
        Forest,
        Hills,
        Rock,
        Snow,
        Sea,
        Parchment,
        Route,
        GridLine,
        Town,
        Lagoon,
        Deep,
        White
    };
    auto height = [](double x, double y) {
        const double dx = (x - 350) / 250, dy = (y - 250) / 190;
        const double falloff = dx * dx + dy * dy;
        return Fractal(x / 120, y / 120, 1234, 6) * 1.35 - falloff * 0.75;
    };
    canvas.Layer([&](double x, double y) {
        const double h = height(x, y);
        if (h < 0.18) {
            // Whole lines two pixels wide: broken or thin ones would make sea pieces that differ
            // in a few pixels.
            const bool grid = std::fmod(x, 80) < 2.2 || std::fmod(y, 80) < 2.2;
            if (h > 0.14) return static_cast<int>(Shallows);
            if (grid) return static_cast<int>(GridLine);
            return h < -0.25 ? static_cast<int>(Deep) : static_cast<int>(Sea);
        }
        if (h < 0.21) return static_cast<int>(Sand);
        if (h < 0.33) return static_cast<int>(Lowland);
        if (h < 0.45) return static_cast<int>(Forest);
        if (h < 0.55) return static_cast<int>(Hills);
        if (h < 0.7) return static_cast<int>(Rock);
        return static_cast<int>(Snow);
    });
    // Towns joined by a dotted route.
    struct Place {
        const char* name;
        double x, y;
    };
    std::vector<Place> towns;
    {
        // A few sites on low land, found by scanning the coast on a fixed path.
        const double spots[][2] = {{190, 300}, {450, 160}, {520, 330}, {300, 380}};
        static constexpr const char* kNames[] = {"Port Ossel", "Hightarn", "Wendle", "Marrow Bay"};
        for (int i = 0; i < 4; ++i) {
            double bx = spots[i][0], by = spots[i][1], bestScore = 1e9;
            for (int j = -60; j <= 60; j += 4)
                for (int k = -60; k <= 60; k += 4) {
                    const double h = height(spots[i][0] + k, spots[i][1] + j);
                    if (h < 0.23 || h > 0.32) continue;
                    const double score = std::fabs(h - 0.26) + 0.0004 * (j * j + k * k);
                    if (score < bestScore) bestScore = score, bx = spots[i][0] + k, by = spots[i][1] + j;
                }
            towns.push_back({kNames[i], bx, by});
        }
    }
    for (size_t i = 0; i + 1 < towns.size(); ++i) {
        const Place a = towns[i], b = towns[i + 1];
        for (int s = 0; s <= 200; ++s) {
            if ((s / 4) % 2) continue;
            const double t = s / 200.0;
            const double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t + 14 * t * (1 - t) * 4;
            canvas.FillRect(static_cast<int>(x) - 1, canvas.PixelRow(y) - 1, static_cast<int>(x) + 1,
                            canvas.PixelRow(y) + 1, Route);
        }
    }
    for (const Place& t : towns) {
        const int x = static_cast<int>(t.x), y = canvas.PixelRow(t.y);
        canvas.FillRect(x - 5, y - 5, x + 5, y + 5, Ink);
        canvas.FillRect(x - 3, y - 3, x + 3, y + 3, Town);
        const int w = Canvas::TextWidth(t.name, 1);
        const int lx = x + 10 + w > 630 ? x - 10 - w : x + 10;
        canvas.FillRect(lx - 2, y - 6, lx + w, y + 5, Parchment);
        canvas.Text(lx, y - 4, t.name, 1, 1, Ink);
    }
    // A compass rose in the lower left: four long points and four short ones, light and dark halves.
    const double cx = 78, cy = 400;
    canvas.Layer([=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double ax = std::fabs(dx), ay = std::fabs(dy);
        const double rr = dx * dx + dy * dy;
        if (rr > 58 * 58) return -1;
        // Long points along the axes: |across| < (1 - along/R) * 9.
        const bool vertical = ax < (1 - ay / 56) * 9, horizontal = ay < (1 - ax / 56) * 9;
        const double d1 = std::fabs(dx - dy) * 0.7071,
                     d2 = std::fabs(dx + dy) * 0.7071;  // across the diagonals
        const double s1 = std::fabs(dx + dy) * 0.7071, s2 = std::fabs(dx - dy) * 0.7071;  // along them
        const bool diagonal = d1 < (1 - s1 / 34) * 6 || d2 < (1 - s2 / 34) * 6;
        if (vertical) return (dx < 0) == (dy < 0) ? static_cast<int>(Ink) : static_cast<int>(White);
        if (horizontal) return (dx < 0) != (dy < 0) ? static_cast<int>(Ink) : static_cast<int>(White);
        if (diagonal) return static_cast<int>(Route);
        if (rr < 40 * 40 && rr > 37 * 37) return static_cast<int>(Ink);
        return -1;
    });
    canvas.Text(static_cast<int>(cx) - 7, canvas.PixelRow(cy - 80), "N", 2, 2, Ink);
    // The title in a cartouche, and a border like the edge of a chart.
    const std::string title = "THE ISLE OF MERROW";
    const int tw = Canvas::TextWidth(title, 2);
    canvas.FillRect(20, 20, 20 + tw + 24, 20 + 34, Ink);
    canvas.FillRect(23, 23, 20 + tw + 21, 20 + 31, Parchment);
    canvas.Text(33, 29 + ClearOfBorders(canvas, 33, 29, 33 + tw - 1, 29 + 15, false), title, 2, 2, Ink);
    for (int x = 0; x < canvas.Width(); ++x)
        for (int y = 0; y < canvas.Height(); ++y) {
            const int edge =
                std::min(std::min(x, y), std::min(canvas.Width() - 1 - x, canvas.Height() - 1 - y));
            if (edge < 2 || edge == 9)
                canvas.Set(x, y, Ink);
            else if (edge < 9)
                canvas.Set(
                    x, y,
                    ((edge < 5 ? (x + y) : 0) / 40 + (x < 10 || x > canvas.Width() - 11 ? y / 40 : x / 40)) %
                            2
                        ? Ink
                        : Parchment);
        }
}

Palette IslandPalette() {
    return {Ega(0, 0, 0), Ega(1, 2, 3), Ega(3, 3, 1), Ega(1, 3, 1), Ega(0, 2, 0), Ega(2, 2, 0),
            Ega(2, 1, 1), Ega(3, 3, 3), Ega(0, 1, 2), Ega(3, 3, 2), Ega(3, 0, 0), Ega(0, 1, 3),
            Ega(3, 2, 0), Ega(0, 2, 3), Ega(0, 0, 2), Ega(3, 3, 3)};
}

// ---------------------------------------------------------------- the desktop icon

// A 64 x 64 jigsaw piece with two tabs out and two in, on a clear background: RGBA rows.
std::vector<uint8_t> DrawIcon() {
    // Sixteen samples a pixel, four by four, give the icon smooth edges.
    constexpr int kSize = 64, kSub = 4;
    // The square (its tabs leave it centred), the tab radius and how far a tab's centre lies out.
    const double left = 10, top = 20, side = 34, r = 6, reach = 4;
    auto disc = [](double x, double y, double cx, double cy, double rad) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) < rad * rad;
    };
    // The notches lie inside the square and so must be ruled out before it is tested. A tab's
    // centre is 4 outside and its radius 6, so it overlaps the square and hangs on to it. With the
    // tabs the piece runs from 10 to 54 both ways, the middle of the 64.
    auto inside = [&](double x, double y) {
        const double mx = left + side / 2, my = top + side / 2;
        if (disc(x, y, mx, top - reach, r) || disc(x, y, left + side + reach, my, r))
            return true;  // tabs: top, right
        if (disc(x, y, left + reach, my, r) || disc(x, y, mx, top + side - reach, r))
            return false;  // notches: left, bottom
        return x >= left && x < left + side && y >= top && y < top + side;
    };
    // Starts as zeros, so pixels the piece doesn't touch stay fully clear.
    std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int cover = 0, edge = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const double px = x + (sx + 0.5) / kSub, py = y + (sy + 0.5) / kSub;
                    if (!inside(px, py)) continue;
                    ++cover;
                    // Adds 1 if a step of 1.6 in some direction leaves the piece. Only samples
                    // inside get this far, so edge never exceeds cover.
                    edge += !inside(px - 1.6, py) || !inside(px + 1.6, py) || !inside(px, py - 1.6) ||
                            !inside(px, py + 1.6);
                }
            if (!cover) continue;
            uint8_t* o = &rgba[static_cast<size_t>((y * kSize + x) * 4)];
            // Orange shading to yellow towards the top left, a dark red rim.
            const double t = std::clamp((x + y - left - top + 10) / (2.0 * side + 20), 0.0, 1.0);
            const double face[3] = {255, 220 - 110 * t, 60 - 50 * t}, rim[3] = {120, 20, 10};
            // The share of covered samples that lie on the rim; cover can't be 0 here.
            const double e = static_cast<double>(edge) / cover;
            // The colour is mixed from the covered samples alone and not darkened by the clear
            // ones; how much of the pixel is covered goes into the alpha byte only. Half cover, 8
            // of 16, gives 127.
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<uint8_t>(std::lround(face[c] * (1 - e) + rim[c] * e));
            o[3] = static_cast<uint8_t>(cover * 255 / (kSub * kSub));
        }
    return rgba;
}

// ---------------------------------------------------------------- the list of files

struct Artwork {
    // The folder below the output folder, and the file name within it.
    const char* folder;
    const char* name;
    int height;
    // Kept as plain functions, so a new picture needs only a drawing function, a palette and a
    // line in the table.
    void (*draw)(Canvas&);
    Palette (*palette)();
    bool settle;  // a puzzle picture, whose pieces must match or clearly differ
};

// This and the next function fix the prompt flag, because the table holds functions that take the
// canvas alone.
void DrawFirstTitle(Canvas& c) {
    DrawTitle(c, false);
}
void DrawSecondTitle(Canvas& c) {
    DrawTitle(c, true);
}

// Drawn and written in this order. The heights matter: they choose the grids for settling, and
// some drawing code uses pixel rows that suit only its own height.
const Artwork kArtworks[] = {
    {"data", "QUINEL.CPX", 350, DrawFirstTitle, TitlePalette, false},
    {"data", "QUIPUZ.CPX", 350, DrawSecondTitle, TitlePalette, false},
    {"pictures", "VALLEY.PCX", 350, DrawValley, ValleyPalette, true},
    {"pictures", "FRACTAL.PCX", 480, DrawFractal, FractalPalette, true},
    {"pictures", "WINDOW.PCX", 350, DrawWindow, WindowPalette, true},
    {"pictures", "DRAUGHTS.PCX", 480, DrawBoard, BoardPalette, true},
    {"pictures", "CITY.PCX", 350, DrawCity, CityPalette, true},
    {"pictures", "ISLAND.PCX", 480, DrawIsland, IslandPalette, true},
};

}  // namespace
}  // namespace art

int main(int argc, char** argv) {
    // --strict: fail when settling changed a pixel of text, a straight edge or a star.
    const bool strict = argc == 3 && std::string(argv[1]) == "--strict";
    if (argc != 2 && !strict) {
        std::fprintf(stderr,
                     "usage: makeart [--strict] OUTPUT-FOLDER   (writes OUTPUT-FOLDER/data, /pictures and "
                     "/packaging)\n");
        return 2;
    }
    const std::filesystem::path out = argv[argc - 1];
    int scarred = 0;
    for (const art::Artwork& a : art::kArtworks) {
        std::error_code ec;
        std::filesystem::create_directories(out / a.folder, ec);
        art::Canvas canvas(a.height, a.palette());
        a.draw(canvas);
        if (a.settle) {
            const art::Canvas drawn = canvas;
            const int changed = art::SettleNearLookAlikes(canvas);
            int marked = 0;
            for (int y = 0; y < canvas.Height(); ++y)
                for (int x = 0; x < canvas.Width(); ++x)
                    marked += canvas.Marked(x, y) &&
                              !(canvas.Image().palette[static_cast<size_t>(canvas.Get(x, y))] ==
                                canvas.Image().palette[static_cast<size_t>(drawn.Get(x, y))]);
            std::printf("%s: %d pixels settled, %d of them text, straight edges or stars\n", a.name, changed,
                        marked);
            scarred += marked;
        }
        std::string error;
        if (!art::WriteFileAtomically((out / a.folder / a.name).string(), art::EncodePcx(canvas.Image()),
                                      error)) {
            std::fprintf(stderr, "makeart: %s\n", error.c_str());
            return 1;
        }
    }
    // The icon goes through stb's PNG writer, whose output depends only on the pixels.
    std::error_code ec;
    std::filesystem::create_directories(out / "packaging", ec);
    const std::vector<uint8_t> icon = art::DrawIcon();
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(icon.data(), 64 * 4, 64, 64, 4, &length);
    std::string error;
    const bool written = png && art::WriteFileAtomically((out / "packaging" / "jigsaw16.png").string(),
                                                         std::vector<uint8_t>(png, png + length), error);
    STBIW_FREE(png);
    if (!written) {
        std::fprintf(stderr, "makeart: %s\n", png ? error.c_str() : "cannot make the icon");
        return 1;
    }
    if (strict && scarred > 0) {
        std::fprintf(stderr, "makeart: settling changed %d pixels of text, straight edges or stars\n",
                     scarred);
        return 1;
    }
    return 0;
}
