// makeart.cpp: draws the two title screens and the sample pictures that come with the game.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "draw.h"
#include "pcxwrite.h"

namespace art {
namespace {

using Palette = std::array<Rgb, 16>;

// ---------------------------------------------------------------- title screens

// A floating piece lies turned by a small angle; cos and sin chosen so that c*c + s*s is 1 exactly.
struct Turn {
  double c, s;
};

void DrawTitle(Canvas& canvas, bool prompt) {
  enum { Black, Navy, DeepBlue, Slate, PaleYellow, Yellow, Orange, DarkRed, White, Grey, DarkGrey, Teal, Salmon, Sky, Blue, Brown };
  const JigsawCut cut{80, 8, 6, prompt ? 7u : 3u};
  // The board: a patchwork of dark blue pieces, their cuts drawn in slate.
  const std::pair<int, int> hole = prompt ? std::pair{6, 4} : std::pair{1, 4};
  canvas.Layer([&](double x, double y) {
    const auto p = cut.PieceAt(x, y);
    if (p == hole) return static_cast<int>(Black);
    static constexpr int kShades[] = {Navy, Blue, DeepBlue, Navy};
    return kShades[Hash(p.first, p.second, 99) % 4];
  });
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const auto here = cut.PieceAt(x + 0.5, canvas.WorldY(y));
      const bool right = x + 1 < canvas.Width() && cut.PieceAt(x + 1.5, canvas.WorldY(y)) != here;
      const bool below = y + 1 < canvas.Height() && cut.PieceAt(x + 0.5, canvas.WorldY(y + 1)) != here;
      if (right || below) canvas.Set(x, y, Slate);
    }

  // The missing piece, lifted off the board and turned, with its shadow.
  const double hx = (hole.first + 0.5) * cut.cell, hy = (hole.second + 0.5) * cut.cell;
  const double px = prompt ? hx - 46 : hx + 70, py = prompt ? hy + 28 : hy + 34;
  const Turn t = prompt ? Turn{0.96, -0.28} : Turn{0.8, 0.6};
  auto inPiece = [&](double x, double y) {
    const double dx = x - px, dy = y - py;
    return cut.PieceAt(hx + t.c * dx + t.s * dy, hy - t.s * dx + t.c * dy) == hole &&
           std::fabs(t.c * dx + t.s * dy) < cut.cell && std::fabs(-t.s * dx + t.c * dy) < cut.cell;
  };
  canvas.Layer([&](double x, double y) { return inPiece(x - 7, y - 9) ? static_cast<int>(Black) : -1; });
  canvas.Layer([&](double x, double y) {
    if (!inPiece(x, y)) return -1;
    const bool edge = !inPiece(x - 2.5, y) || !inPiece(x + 2.5, y) || !inPiece(x, y - 2.5) || !inPiece(x, y + 2.5);
    if (edge) return static_cast<int>(Orange);
    // A bit of picture on the piece: a sun over a hill.
    const double dx = x - px, dy = y - py;
    const double u = t.c * dx + t.s * dy, v = -t.s * dx + t.c * dy;
    if (v > 12 + 0.004 * u * u * 1.0) return static_cast<int>(Teal);
    if ((u + 10) * (u + 10) + (v + 8) * (v + 8) < 16 * 16) return static_cast<int>(Yellow);
    return static_cast<int>(Sky);
  });

  // The name, shaded from pale yellow to orange, outlined in dark red over a black shadow.
  const std::string name = "jigsaw16";
  const int sx = 9, sy = 7;
  const int width = Canvas::TextWidth(name, sx) - sx;
  const int x0 = (canvas.Width() - width) / 2, y0 = 62;
  canvas.Text(x0 + 7, y0 + 6, name, sx, sy, Black);
  for (int dy = -2; dy <= 2; dy += 2)
    for (int dx = -3; dx <= 3; dx += 3)
      if (dx || dy) canvas.Text(x0 + dx, y0 + dy, name, sx, sy, DarkRed);
  canvas.Text(x0, y0, name, sx, sy, [](int row) { return row < 2 ? PaleYellow : row < 5 ? Yellow : Orange; });

  const std::string tagline = "a jigsaw puzzle in 16 colours";
  const int tx = (canvas.Width() - Canvas::TextWidth(tagline, 2) + 2) / 2;
  canvas.Text(tx + 2, 148, tagline, 2, 2, Black);
  canvas.Text(tx, 146, tagline, 2, 2, White);

  if (prompt) {
    const std::string text = "Press a key or click";
    const int w = Canvas::TextWidth(text, 2) - 2;
    const int bx0 = (canvas.Width() - w) / 2 - 16, bx1 = (canvas.Width() + w) / 2 + 16;
    const int by0 = 296, by1 = 326;
    canvas.FillRect(bx0 + 5, by0 + 5, bx1 + 5, by1 + 5, Black);
    canvas.FillRect(bx0, by0, bx1, by1, Grey);
    canvas.FillRect(bx0, by0, bx1, by0 + 1, White);
    canvas.FillRect(bx0, by0, bx0 + 1, by1, White);
    canvas.FillRect(bx0, by1 - 1, bx1, by1, DarkGrey);
    canvas.FillRect(bx1 - 1, by0, bx1, by1, DarkGrey);
    canvas.Text((canvas.Width() - w) / 2, by0 + 8, text, 2, 2, Navy);
  }
}

Palette TitlePalette() {
  return {Ega(0, 0, 0), Ega(0, 0, 1), Ega(0, 1, 2), Ega(1, 1, 2), Ega(3, 3, 1), Ega(3, 3, 0), Ega(3, 2, 0), Ega(2, 0, 0),
          Ega(3, 3, 3), Ega(2, 2, 2), Ega(1, 1, 1), Ega(0, 2, 1), Ega(3, 1, 1), Ega(1, 2, 3), Ega(0, 0, 2), Ega(2, 1, 0)};
}

// ---------------------------------------------------------------- a valley under a plain sky

void DrawValley(Canvas& canvas) {
  enum { Sky, Snow, Sun, FarRange, MidRange, Shadow, Lake, Meadow, Green, Forest, Wheat, Brown, Roof, Wall, Black, Olive };
  canvas.Layer([](double, double) { return static_cast<int>(Sky); });
  canvas.Layer([](double x, double y) {
    const double dx = x - 112, dy = y - 84;
    return dx * dx + dy * dy < 34 * 34 ? static_cast<int>(Sun) : -1;
  });
  // Two flat clouds, each a few overlapping discs on a flat bottom.
  struct Disc {
    double x, y, r, base;
  };
  static constexpr Disc kCloud[] = {{380, 72, 22, 84}, {410, 60, 30, 84}, {446, 70, 24, 84}, {470, 78, 16, 84},
                                    {540, 128, 14, 134}, {560, 118, 20, 134}, {586, 126, 15, 134}};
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
  auto farRidge = [&](double x) { return 262 - 180 * peaks(x / 300, 11); };
  auto midRidge = [&](double x) { return 300 - 100 * peaks(x / 170 + 3, 23); };
  auto lit = [](const auto& ridge, double x, double y) {
    const double at = x + (y - ridge(x)) * 0.45;
    return ridge(at + 5) > ridge(at - 5);
  };
  canvas.Layer([&](double x, double y) {
    const double ridge = farRidge(x);
    if (y < ridge) return -1;
    if (y < 142 + 14 * Noise(x / 11, 0, 5)) return static_cast<int>(Snow);
    return lit(farRidge, x, y) ? static_cast<int>(FarRange) : static_cast<int>(MidRange);
  });
  canvas.Layer([&](double x, double y) {
    const double ridge = midRidge(x);
    if (y < ridge) return -1;
    return lit(midRidge, x, y) ? static_cast<int>(MidRange) : static_cast<int>(Shadow);
  });
  auto hill = [](double x) { return 318 - 46 * Fractal(x / 170 + 7, 2.5, 37, 3); };
  canvas.Layer([&](double x, double y) {
    if (y < hill(x)) return -1;
    return y < hill(x) + 26 ? static_cast<int>(Olive) : static_cast<int>(Meadow);
  });
  // The lake, with a darker band along its far shore.
  canvas.Layer([](double x, double y) {
    const double dx = (x - 400) / 170, dy = (y - 384) / 42;
    const double d = dx * dx + dy * dy;
    if (d >= 1) return -1;
    return (dy < -0.55 && d > 0.62) ? static_cast<int>(Shadow) : static_cast<int>(Lake);
  });
  // The wheat field, ploughed in rows that run towards the valley.
  canvas.Layer([](double x, double y) {
    if (y < 410 + x * 0.04 || x > 270 + (y - 420) * 1.8) return -1;
    const double row = (x + (y - 408) * 1.7) / 14;
    return row - std::floor(row) < 0.22 ? static_cast<int>(Olive) : static_cast<int>(Wheat);
  });
  // Fir trees on the hills to the left, back to front.
  Rng rng(4242);
  for (int i = 0; i < 34; ++i) {
    const double tx = rng.Range(0, 260), h = rng.Range(34, 62), w = h * rng.Range(0.34, 0.42);
    const double base = hill(tx) + rng.Range(14, 70);
    canvas.Layer([=](double x, double y) {
      if (y > base && y < base + 10 && std::fabs(x - tx) < 3) return static_cast<int>(Brown);
      if (y > base || y < base - h) return -1;
      const double half = w * (y - (base - h)) / h;
      if (std::fabs(x - tx) >= half) return -1;
      return x < tx ? static_cast<int>(Forest) : static_cast<int>(Green);
    });
  }
  // A cottage on the right, and the path down to the foreground.
  canvas.Layer([](double x, double y) {
    const double wob = 10 * Noise(y / 30, 3, 77);
    const double centre = 560 + (y - 356) * 0.55 + wob, half = 3 + (y - 356) * 0.07;
    return (y > 356 && std::fabs(x - centre) < half) ? static_cast<int>(Brown) : -1;
  });
  canvas.Layer([](double x, double y) {
    if (x >= 524 && x < 596 && y >= 316 && y < 358) {
      if (x >= 550 && x < 566 && y >= 332) return static_cast<int>(Black);
      if (((x >= 532 && x < 544) || (x >= 576 && x < 588)) && y >= 326 && y < 338) return static_cast<int>(Black);
      return static_cast<int>(Wall);
    }
    if (y >= 286 && y < 316 && std::fabs(x - 560) < (y - 286) * 46 / 30) return static_cast<int>(Roof);
    if (x >= 574 && x < 582 && y >= 280 && y < 300) return static_cast<int>(Brown);
    return -1;
  });
}

Palette ValleyPalette() {
  return {Ega(1, 2, 3), Ega(3, 3, 3), Ega(3, 3, 1), Ega(2, 2, 3), Ega(1, 1, 2), Ega(0, 1, 2), Ega(0, 2, 3), Ega(1, 3, 1),
          Ega(0, 2, 0), Ega(0, 1, 0), Ega(2, 2, 0), Ega(2, 1, 0), Ega(3, 0, 0), Ega(3, 3, 2), Ega(0, 0, 0), Ega(1, 2, 0)};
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
    if (n == 500) return 0;
    return 1 + (n / 2) % 15;
  });
}

Palette FractalPalette() {
  // Colour 0 is the set itself; 1..15 a cycle from deep blue through white and gold to purple.
  return {Ega(0, 0, 0), Ega(0, 0, 1), Ega(0, 0, 2), Ega(0, 1, 3), Ega(0, 2, 3), Ega(1, 3, 3), Ega(3, 3, 3), Ega(3, 3, 1),
          Ega(3, 3, 0), Ega(3, 2, 0), Ega(3, 1, 0), Ega(2, 0, 0), Ega(2, 0, 1), Ega(1, 0, 1), Ega(1, 0, 2), Ega(0, 0, 0)};
}

// ---------------------------------------------------------------- the list of files

struct Artwork {
  const char* folder;
  const char* name;
  int height;
  void (*draw)(Canvas&);
  Palette (*palette)();
};

void DrawFirstTitle(Canvas& c) { DrawTitle(c, false); }
void DrawSecondTitle(Canvas& c) { DrawTitle(c, true); }

const Artwork kArtworks[] = {
    {"data", "QUINEL.CPX", 350, DrawFirstTitle, TitlePalette},
    {"data", "QUIPUZ.CPX", 350, DrawSecondTitle, TitlePalette},
    {"pictures", "VALLEY.PCX", 350, DrawValley, ValleyPalette},
    {"pictures", "FRACTAL.PCX", 480, DrawFractal, FractalPalette},
};

}  // namespace
}  // namespace art

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makeart OUTPUT-FOLDER   (writes OUTPUT-FOLDER/data and OUTPUT-FOLDER/pictures)\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (const art::Artwork& a : art::kArtworks) {
    std::error_code ec;
    std::filesystem::create_directories(out / a.folder, ec);
    art::Canvas canvas(a.height, a.palette());
    a.draw(canvas);
    std::string error;
    if (!art::WriteFileAtomically((out / a.folder / a.name).string(), art::EncodePcx(canvas.Image()), error)) {
      std::fprintf(stderr, "makeart: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
