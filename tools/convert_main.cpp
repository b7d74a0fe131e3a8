// convert_main.cpp: jigsaw16-convert, the command that turns a photo into a picture for the game.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "batch.h"
#include "convert.h"
#include "pcxwrite.h"

namespace {

// Goes to stdout with exit status 0 when asked for by --help or -h, and to stderr with status 2
// after a command line mistake. The defaults it names are the starting values of the variables in
// main, so the two must change together.
constexpr const char* kUsage =
    "usage: jigsaw16-convert [--tall] [--dither none|ordered|diffusion] [--fit whole|fill|stretch] IN "
    "OUT.PCX\n"
    "       jigsaw16-convert [--tall] [--fit whole|fill|stretch] --compare IN PICTURE.PCX\n"
    "       jigsaw16-convert [--tall] --batch FOLDER\n"
    "Reads a PNG, JPEG, BMP or GIF picture and writes a 16-colour PCX picture for jigsaw16:\n"
    "640 x 350 (or 640 x 480 with --tall), 16 of the 64 colours the game shows.\n"
    "  --dither   diffusion (default) spreads the colour error; ordered uses a fixed pattern;\n"
    "             none takes the nearest colour. Flat areas stay flat in every mode.\n"
    "  --fit      whole (default): all of the picture, its shape kept, black bars around;\n"
    "             fill: the whole screen, edges cut; stretch: the whole screen, shape changed.\n"
    "  --compare  prints the mean colour error of PICTURE.PCX against IN as the game shows it:\n"
    "             per pixel, and as seen (both slightly blurred, so dithering counts as the\n"
    "             colour it stands for).\n"
    "  --batch    converts every PNG, JPEG, BMP or GIF photo in FOLDER that has no picture of\n"
    "             its own yet into a PCX picture with an 8.3 name beside it, one line each;\n"
    "             photos are left as they are, and converted again only when changed.\n";

// Returns the exit status instead of ending the program, so main can write "return Usage(...)".
// Status 2 marks a mistake in the arguments, while Fail gives 1 for work that was tried and
// failed. A null problem prints the usage text alone.
int Usage(const char* problem) {
    if (problem) std::fprintf(stderr, "jigsaw16-convert: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

int Fail(const std::string& line) {
    std::fprintf(stderr, "jigsaw16-convert: %s\n", line.c_str());
    return 1;
}

// Appends to bytes without clearing it, so the caller passes an empty vector. After a read error,
// bytes still holds what came before it.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose ends the stream.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int lines = 350;
    art::Dither dither = art::Dither::Diffusion;
    art::Fit fit = art::Fit::Whole;
    bool compare = false;
    bool batch = false;
    std::vector<std::string> files;
    // Options and file names may be mixed in any order, and a repeated option takes its last
    // value.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--tall") {
            lines = 480;
        } else if (a == "--compare") {
            compare = true;
        } else if (a == "--batch") {
            batch = true;
        } else if (a == "--dither" || a == "--fit") {
            // The value is consumed here by ++i, so it is not taken for a file name on the next
            // round. In "--fit --tall" the value is "--tall", which is refused as an unknown fit.
            if (i + 1 >= argc) return Usage((a + " needs a value").c_str());
            const std::string v = argv[++i];
            if (a == "--dither") {
                if (v == "none")
                    dither = art::Dither::None;
                else if (v == "ordered")
                    dither = art::Dither::Ordered;
                else if (v == "diffusion")
                    dither = art::Dither::Diffusion;
                else
                    return Usage(("unknown dithering: " + v).c_str());
            } else {
                if (v == "whole")
                    fit = art::Fit::Whole;
                else if (v == "fill")
                    fit = art::Fit::Fill;
                else if (v == "stretch")
                    fit = art::Fit::Stretch;
                else
                    return Usage(("unknown fit: " + v).c_str());
            }
        } else if (a.size() > 1 && a[0] == '-') {
            // Reached only when no known option matched. A lone "-" is too short for this test and
            // counts as a file name.
            return Usage(("unknown option: " + a).c_str());
        } else {
            files.push_back(a);
        }
    }
    if (batch) {
        if (files.size() != 1 || compare) return Usage("--batch takes one folder");
        // With an error_code, is_directory returns false for a path it cannot examine instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::is_directory(files[0], ec)) return Fail(files[0] + ": not a folder");
        const art::BatchCounts counts = art::ConvertFolder(files[0], lines, [](const std::string& line) {
            std::printf("jigsaw16-convert: %s\n", line.c_str());
            // Flushed after each line so that progress shows at once even when stdout is a pipe or
            // a file.
            std::fflush(stdout);
        });
        // The count itself would be a poor exit status: where only its low 8 bits are kept, 256
        // failures would read as 0.
        return counts.failed > 0 ? 1 : 0;
    }
    if (files.size() != 2) return Usage("give one input picture and one output file");

    const auto start = std::chrono::steady_clock::now();
    art::ColourImage picture;
    std::string error;
    if (!art::LoadPicture(files[0], picture, error)) return Fail(error);
    // Both modes measure against this resampled picture, not the original. A comparison therefore
    // needs the same --tall and --fit the PCX was made with.
    const art::ColourImage screen = art::FitToScreen(picture, lines, fit);

    if (compare) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(files[1], bytes)) return Fail(files[1] + ": cannot open: " + std::strerror(errno));
        art::IndexedImage shown;
        if (!art::DecodePcx(bytes, shown, error)) return Fail(files[1] + ": " + error);
        // MeanDistance needs equal sizes. A 640 x 480 PCX compared without --tall stops here with
        // "is 640 x 480, not 640 x 350".
        if (shown.width != screen.width || shown.height != screen.height)
            return Fail(files[1] + ": is " + std::to_string(shown.width) + " x " +
                        std::to_string(shown.height) + ", not " + std::to_string(screen.width) + " x " +
                        std::to_string(screen.height));
        std::printf("mean colour error %.1f per pixel, %.1f seen\n", art::MeanDistance(screen, shown),
                    art::MeanDistanceSeen(screen, shown));
        return 0;
    }

    // Chosen after fitting, so edges cut off by Fill have no say in the 16 colours, while the
    // black bars of Whole do.
    const auto palette = art::ChoosePalette(screen);
    const art::IndexedImage result = art::MapToPalette(screen, palette, dither);
    if (!art::WriteFileAtomically(files[1], art::EncodePcx(result), error)) return Fail(error);
    // Taken before the error figures are worked out, so the time covers loading, converting and
    // writing but not the measuring.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: 640 x %d, 16 colours, mean colour error %.1f per pixel, %.1f seen, %.2f s\n",
                files[1].c_str(), lines, art::MeanDistance(screen, result),
                art::MeanDistanceSeen(screen, result), seconds);
    return 0;
}
