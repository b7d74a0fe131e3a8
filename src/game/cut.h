// cut.h: cutting the picture into pieces, classing look-alike pieces, completion and placement.
#pragma once

#include <array>
#include <cstdint>

#include "game/state.h"

// Copies page 0 to page 1 (350-line mode) and every cell into its piece image.
void CutPicture(game::State& game);
// The two sums over the first size - 2 bytes of an image.
ChecksumPair ImageChecksum(const void* image, uint16_t size);
// Bit (k, m) of MatchMatrix, k and m from 1.
bool MatchBit(const game::State& game, int k, int m);
// ClassTable and ExpectedGrid from the piece images, with a small progress window.
void BuildMatchTable(game::State& game);
// Whether a saved class table (entry k - 1 the class of piece k) fits the picture on page 0 cut
// at `level`: the pieces of each class alike byte for byte, and no two classes alike.
bool ClassesFitPicture(int16_t level, const std::array<int16_t, kMaxPieces>& classes);
// Every cell of the play grid holds a piece of the class expected there.
bool IsComplete(const game::State& game);
// Four short rising tones.
void Chirp();
// After a piece was put down on the board: chirps for the very home piece and announces a
// complete puzzle.
void CheckPlacement(game::State& game, int column, int row);
