// close_everywhere_test.cpp: the window's close box in every dialog of the real program: the
// Quit command's question comes, Yes ends, No and Esc go on, two closes end, nothing is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays `script` through jigsaw16 headless in `dir`; gives its exit code.
int Play(const fs::path& dir, const std::string& script, bool titles) {
    const std::string exe = std::string(JIGSAW_BINARY_DIR) + "/jigsaw16";
    const std::string scriptPath = (dir.parent_path() / "script.txt").string();
    std::ofstream(scriptPath, std::ios::binary | std::ios::trunc) << script;
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string capture = (dir.parent_path() / "capture").string();
        if (titles)
            execl(exe.c_str(), exe.c_str(), "--headless", "--script", scriptPath.c_str(), "--capture",
                  capture.c_str(), static_cast<char*>(nullptr));
        else
            execl(exe.c_str(), exe.c_str(), "--headless", "--script", scriptPath.c_str(), "--capture",
                  capture.c_str(), "/N", static_cast<char*>(nullptr));
        _exit(121);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr int kScriptRanOut = 125;  // the headless host's end: the program was still running

// Where the player is when the close box is clicked: the steps that lead there.
struct Place {
    const char* name;
    const char* steps;
    bool titles = false;    // started without /N: the titles are up
    bool withSave = false;  // VALLEY.PZF lies beside the picture (its load asks to resume)
    bool unsaved = false;   // a puzzle in play that was never saved: Quit asks to save it
};

// Into play: the picture, level 1, Tiled, the "loaded" message, OK.
#define LOAD_TILED "type l\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
const Place kPlaces[] = {
    {"the titles", "", true},
    {"the file list", "type l\n"},
    {"the name box", "type l\nkey Space\ntype ab\n"},
    {"the level window", "type l\nkey Enter\n"},
    {"the play-mode bar", "type l\nkey Enter\nkey Enter\n"},
    {"an Info box", "type l\nkey Enter\nkey Enter\nkey Enter\n"},
    {"a Yes/No box", "type l\nkey Enter\n", false, true},
    {"the help window", "key F1\n"},
    {"the box browser", "type l\nkey Enter\nkey Enter\nkey Down\nkey Enter\nkey Enter\ntype g\n"},
    {"Show", LOAD_TILED "key F10\ntype w\n", false, false, true},
    {"the blanker's black screen", "sleep 301000\n"},
};
#undef LOAD_TILED

// What follows the close, and how the run must end. "Y" stands for the Yes that ends: "Confirm
// exit:", then No to "Save this puzzle?" where it is asked, so no file is written.
struct Answer {
    const char* name;
    const char* steps;
    int code;
};
const Answer kAnswers[] = {
    {"Yes", "close\nsleep 100\nY", 0},  // the Yes is the script's last step: the end came from it
    // No and Esc go back to the place: the program runs on until the script is done, and a
    // later close asks again.
    {"No", "close\nsleep 100\ntype n\nsleep 100\n", kScriptRanOut},
    {"Esc", "close\nsleep 100\nkey Esc\nsleep 100\n", kScriptRanOut},
    {"No, then Yes", "close\nsleep 100\ntype n\nsleep 100\nclose\nsleep 100\nY", 0},
    // Two closes in a row, nothing answered, or a second close over the question: the program
    // ends at once (the sleep after them is never over).
    {"a second close", "close\nclose\nsleep 100\n", 0},
    {"a second close over the question", "close\nsleep 100\nclose\nsleep 100\n", 0},
};

std::string Steps(const Place& place, const Answer& answer) {
    std::string steps = std::string(place.steps) + answer.steps;
    const size_t y = steps.find('Y');
    if (y != std::string::npos)
        steps.replace(y, 1, place.unsaved ? "type y\nsleep 100\ntype n\n" : "type y\n");
    return steps;
}

class CloseEverywhere : public TempFolderTest {
protected:
    CloseEverywhere() : TempFolderTest("jigsaw16-close-") {}
};

TEST_F(CloseEverywhere, TheQuitQuestionsComeAndTwoClosesEndWithNothingLost) {
    const fs::path src = JIGSAW_SOURCE_DIR;
    const std::string picture = ReadBytes(src / "pictures" / "VALLEY.PCX");
    const std::string save = ReadBytes(src / "tests" / "e2e" / "play-resume-yes" / "files" / "VALLEY.PZF");
    ASSERT_FALSE(picture.empty());
    ASSERT_FALSE(save.empty());
    for (const Place& place : kPlaces) {
        for (const Answer& answer : kAnswers) {
            SCOPED_TRACE(std::string(place.name) + ", " + answer.name);
            const fs::path dir = dir_ / "run";
            std::error_code ec;
            fs::remove_all(dir, ec);
            fs::create_directories(dir);
            std::ofstream(dir / "VALLEY.PCX", std::ios::binary) << picture;
            if (place.withSave) std::ofstream(dir / "VALLEY.PZF", std::ios::binary) << save;

            EXPECT_EQ(Play(dir, Steps(place, answer), place.titles), answer.code);

            std::vector<std::string> left;
            for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
            EXPECT_EQ(left.size(), place.withSave ? 2u : 1u) << "a file was made or removed";
            EXPECT_EQ(ReadBytes(dir / "VALLEY.PCX"), picture);
            if (place.withSave) {
                EXPECT_EQ(ReadBytes(dir / "VALLEY.PZF"), save);
            }
        }
    }
}

}  // namespace
