// fuzz_regressions_test.cpp: every kept fuzz input (seed corpora and the inputs that once found
// a fault) replayed through its reader in the ordinary builds, with the readers' promises checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The targets themselves, compiled into this test (the fuzz build links them to libFuzzer).
#include "../../fuzz/fuzz_game.cpp"
#include "../../fuzz/fuzz_targets.cpp"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> KeptInputs(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(JIGSAW_SOURCE_DIR) / "tests" / "fuzz" / kind / target;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzRegression : public ::testing::TestWithParam<fuzz::Target> {};

// A broken promise aborts inside the target, naming it; the file is named here first.
TEST_P(FuzzRegression, EveryKeptInputPasses) {
    const fuzz::Target& target = GetParam();
    const auto files = KeptInputs(target.name);
    EXPECT_FALSE(files.empty()) << "no seed corpus for " << target.name;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "replaying %s\n", file.filename().c_str());
        EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegression,
                         ::testing::ValuesIn(fuzz::kTargets, fuzz::kTargets + fuzz::kTargetCount),
                         [](const ::testing::TestParamInfo<fuzz::Target>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
