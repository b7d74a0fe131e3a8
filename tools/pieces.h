// pieces.h: the game's grids of pieces, and which pieces look alike to a player without counting
// as alike: the art tool draws its pictures and the converter maps photos so that none do.
#pragma once

#include <array>
#include <vector>

#include "pcxwrite.h"

namespace art {

// Columns and rows of each level, 1 to 5, on a screen of the given lines (350 or 480).
struct Grid {
    int cols, rows;
};
inline const std::array<Grid, 5>& GridsFor(int lines) {
    static constexpr std::array<Grid, 5> k350 = {{{5, 5}, {8, 7}, {10, 10}, {16, 10}, {16, 14}}},
                                         k480 = {{{5, 5}, {8, 8}, {10, 10}, {16, 10}, {16, 16}}};
    return lines == 350 ? k350 : k480;
}

// Pieces that differ in fewer pixels than this look alike to a player; the game counts pieces as
// alike only when they match pixel for pixel.
constexpr int kClearlyApart = 32;

// One level's cut of a picture, comparing pieces by the colour shown: colour numbers that show the
// same colour look the same.
class Cut {
public:
    Cut(const IndexedImage& image, const Grid& g)
        : image_(image),
          cols_(g.cols),
          pw_(image.width / g.cols),
          ph_(image.height / g.rows),
          pieces_(g.cols * g.rows) {
        for (size_t c = 0; c < 16; ++c) {
            size_t first = 0;
            while (!(AsShown(image.palette[first]) == AsShown(image.palette[c]))) ++first;
            shown_[c] = static_cast<uint8_t>(first);
        }
    }
    int Pieces() const { return pieces_; }
    int Width() const { return pw_; }
    int Height() const { return ph_; }
    int Left(int piece) const { return piece % cols_ * pw_; }
    int Top(int piece) const { return piece / cols_ * ph_; }
    int Shown(int piece, int i) const {
        return shown_[image_.at(Left(piece) + i % pw_, Top(piece) + i / pw_) & 15];
    }
    // The pixels (numbered in reading order within the piece) in which two pieces look different,
    // up to kClearlyApart of them.
    std::vector<int> Apart(int k, int m) const {
        std::vector<int> apart;
        for (int i = 0; i < pw_ * ph_ && static_cast<int>(apart.size()) < kClearlyApart; ++i)
            if (Shown(k, i) != Shown(m, i)) apart.push_back(i);
        return apart;
    }
    bool LookAlike(int k, int m) const {
        const size_t n = Apart(k, m).size();
        return n > 0 && static_cast<int>(n) < kClearlyApart;
    }

private:
    const IndexedImage& image_;
    int cols_, pw_, ph_, pieces_;
    std::array<uint8_t, 16> shown_{};
};

}  // namespace art
