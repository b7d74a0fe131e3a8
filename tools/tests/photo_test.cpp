// photo_test.cpp: photo-like pictures through the converter, judged as a player sees them: flat
// regions rendered one way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "convert.h"
#include "pcxwrite.h"

namespace art {
namespace {

// Which region of a test picture a pixel belongs to: -1 for one that varies, otherwise the number
// of a region painted in one flat colour (with camera noise on it).
using Regions = std::vector<int>;

struct Picture {
    const char* name;
    ColourImage image;
    Regions regions;
};

// Paints w x h pixels from a rule giving colour and region; camera noise of 3 levels on top.
Picture Paint(const char* name, int w, int h, const std::function<int(float, float, float*)>& rule) {
    Picture p{name, ColourImage(w, h), Regions(static_cast<size_t>(w) * static_cast<size_t>(h))};
    uint32_t seed = 2024;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* px = p.image.at(x, y);
            p.regions[static_cast<size_t>(y * w + x)] =
                rule(static_cast<float>(x) / static_cast<float>(w),
                     static_cast<float>(y) / static_cast<float>(h), px);
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1664525u + 1013904223u;
                px[c] = std::clamp(px[c] + 3.0f * (static_cast<float>((seed >> 8) & 0xFF) / 127.5f - 1.0f),
                                   0.0f, 255.0f);
            }
        }
    return p;
}

void Mix(float* p, const float a[3], const float b[3], float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) p[c] = a[c] + (b[c] - a[c]) * t;
}

// A sky from deep orange to pale yellow over a dark-green field and a lighter green hill.
Picture Fields(int lines) {
    return Paint("fields under an orange sky", 640, lines, [](float x, float y, float* p) {
        static constexpr float kHigh[3] = {214, 96, 40}, kLow[3] = {250, 200, 120};
        const float hill = 0.62f - 0.2f * std::exp(-(x - 0.3f) * (x - 0.3f) * 18);
        if (y < 0.5f && y < hill) {
            Mix(p, kHigh, kLow, y / 0.5f);
            return -1;
        }
        if (y < hill) {
            p[0] = 96, p[1] = 168, p[2] = 64;  // the hill
            return 1;
        }
        p[0] = 38, p[1] = 84, p[2] = 36;  // the field
        return 0;
    });
}

// A face-like soft blob of skin tones on a soft grey-blue background, both gradients.
Picture Portrait(int lines) {
    return Paint("a soft portrait", 640, lines, [](float x, float y, float* p) {
        static constexpr float kSkin[3] = {226, 172, 140}, kShade[3] = {150, 96, 80},
                               kBack[3] = {120, 136, 160}, kBackLow[3] = {70, 80, 100};
        const float dx = (x - 0.5f) / 0.22f, dy = (y - 0.45f) / 0.38f, d = std::sqrt(dx * dx + dy * dy);
        if (d < 1) {
            Mix(p, kSkin, kShade, d * d + 0.4f * (x - 0.4f));
            return -1;
        }
        Mix(p, kBack, kBackLow, y);
        return -1;
    });
}

// A sunset: the sky from violet to orange, the sun, a calm dark sea below the horizon.
Picture Sunset(int lines) {
    return Paint("a sunset over the sea", 640, lines, [](float x, float y, float* p) {
        static constexpr float kTop[3] = {70, 50, 120}, kMid[3] = {230, 110, 60}, kSun[3] = {255, 230, 150},
                               kSea[3] = {30, 30, 60};
        if (y > 0.7f) {
            for (int c = 0; c < 3; ++c) p[c] = kSea[c];
            return 0;
        }
        const float sx = (x - 0.6f) * 1.333f, sy = y - 0.6f;
        if (sx * sx + sy * sy < 0.006f) {
            for (int c = 0; c < 3; ++c) p[c] = kSun[c];
            return 1;
        }
        Mix(p, kTop, kMid, y / 0.7f);
        return -1;
    });
}

std::vector<Picture> Pictures() {
    std::vector<Picture> all;
    for (int lines : {350, 480}) {
        all.push_back(Fields(lines));
        all.push_back(Portrait(lines));
        all.push_back(Sunset(lines));
    }
    return all;
}

// For each flat region, the share of its pixels drawn flat (their 3 x 3 neighbourhood inside the
// region all one colour), in each of eight bands from left to right; the largest difference
// between two bands of one region. A seam where the method changes shows as a large difference.
double WorstSeam(const Picture& p, const IndexedImage& out) {
    double worst = 0;
    for (int region = 0; region < 4; ++region) {
        int flat[8] = {}, all[8] = {};
        for (int y = 1; y + 1 < out.height; ++y)
            for (int x = 1; x + 1 < out.width; ++x) {
                auto in = [&](int u, int v) {
                    return p.regions[static_cast<size_t>(v * out.width + u)] == region;
                };
                bool inside = true, same = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        inside = inside && in(x + dx, y + dy);
                        same = same && out.at(x + dx, y + dy) == out.at(x, y);
                    }
                if (!inside) continue;
                ++all[x * 8 / out.width];
                flat[x * 8 / out.width] += same;
            }
        double lo = 1, hi = 0;
        for (int band = 0; band < 8; ++band) {
            if (all[band] < 200) continue;  // too little of the region in this band to judge
            const double share = static_cast<double>(flat[band]) / all[band];
            lo = std::min(lo, share), hi = std::max(hi, share);
        }
        worst = std::max(worst, hi - lo);
    }
    return worst;
}

TEST(Photos, FlatRegionsAreRenderedOneWay) {
    for (const Picture& p : Pictures()) {
        const IndexedImage out = MapToPalette(p.image, ChoosePalette(p.image), Dither::Diffusion);
        EXPECT_LT(WorstSeam(p, out), 0.3)
            << p.name << ", " << out.height << " lines: a flat region drawn two ways";
    }
}

}  // namespace
}  // namespace art
