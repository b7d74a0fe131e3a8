// convert.h: turning an ordinary picture into a 16-colour picture the game can show.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "pcxwrite.h"

namespace art {

// A colour picture with channels 0..255 kept as floats, so resampling loses nothing on the way.
struct ColourImage {
    int width = 0;
    int height = 0;
    std::vector<float> rgb;  // width * height * 3

    ColourImage() = default;
    ColourImage(int w, int h)
        : width(w), height(h), rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0.0f) {}
    float* at(int x, int y) {
        return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    }
    const float* at(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    }
};

// Pictures smaller than this make no puzzle; larger ones are refused before they are decoded.
constexpr int kMinSide = 16;
constexpr long long kMaxPixels = 25'000'000;  // a 24-megapixel camera picture still fits
constexpr int kMaxSide = 30000;

// Reads a PNG, JPEG, BMP or GIF (its first frame) file. Transparent parts are laid on white.
// On failure returns false and sets error to one line.
bool LoadPicture(const std::string& path, ColourImage& image, std::string& error);

// How a picture of another shape is put on the screen.
enum class Fit {
    Whole,    // all of it, as large as fits, its shape kept; black bars fill the rest
    Fill,     // the whole screen, its shape kept; edges that stick out are cut
    Stretch,  // the whole screen, its shape changed to the screen's
};

// The screen is 640 pixels wide and shown at 4:3, so on a 350-line screen a pixel is 480/350 as
// tall as it is wide. Resamples the picture to 640 x lines with that taken into account.
ColourImage FitToScreen(const ColourImage& picture, int lines, Fit fit);

// Sixteen of the 64 colours the game can show, chosen for this picture.
std::array<Rgb, 16> ChoosePalette(const ColourImage& image);

enum class Dither { None, Ordered, Diffusion };

// Colour numbers for each pixel. Areas that are flat in the picture stay one flat colour or one
// fixed pattern in every mode, so that a plain sky still gives pieces that match; on a picture of
// the game's screen size the pieces are then made fair (MakePiecesFair).
IndexedImage MapToPalette(const ColourImage& image, const std::array<Rgb, 16>& palette, Dither dither);

// Two pieces of some level that differ in a few pixels look alike to a player, but the game counts
// them as alike only when they match, so a board that looks finished would not be. Makes every
// such pair match, each pixel of the pair taking the value of whichever piece keeps the picture
// closer there, level after level until no level has such a pair. Returns the pixels changed.
int MakePiecesFair(IndexedImage& shown, const ColourImage& picture);

// Mean distance in RGB between the picture and the indexed picture as the game shows it (palette
// entries through the loader's conversion). Both must have the same size.
double MeanDistance(const ColourImage& picture, const IndexedImage& shown);

// The same after both are smoothed with a small binomial blur (5 x 5 on a 480-line screen, 5 x 3
// on a 350-line one, for the taller pixels): the error a viewer sees at arm's length, where
// dithered dots merge into the colour they stand for.
double MeanDistanceSeen(const ColourImage& picture, const IndexedImage& shown);

// The indexed picture's colours as the game shows them.
ColourImage Shown(const IndexedImage& shown);

// CIELAB of an sRGB colour (D65 white), where equal steps look about equal.
struct Lab {
    double l, a, b;
};
Lab ToLab(double r, double g, double b);

}  // namespace art
