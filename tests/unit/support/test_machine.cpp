// test_machine.cpp: the unit tests' machine fixture.
#include "support/test_machine.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "backends/headless/keynames.h"

// Gives a test a machine with a scratch folder for its files. Construction makes the folder, and
// Boot puts it in the config and attaches the host. Input calls queue events on that host for the
// running program to take, while the pixel calls read the current frame, which belongs to the
// process and not to this object. The destructor therefore boots once more, onto another host,
// before this one goes.
TestMachine::TestMachine(Unbooted) {
    char pattern[] = "/tmp/jigsaw16-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    dir_ = made ? made : "/nonexistent";
    ownDir_ = made != nullptr;
}

TestMachine::TestMachine(pc::Config config) : TestMachine(Unbooted{}) {
    Boot(std::move(config));
}

void TestMachine::Boot(pc::Config config) {
    // Only a folder given as "." is replaced; a path the caller set stays.
    if (config.currentDir == ".") config.currentDir = dir_;
#ifdef JIGSAW_BINARY_DIR
    if (config.programDir == ".") config.programDir = JIGSAW_BINARY_DIR;
#endif
    pc::Boot(config, host_);
}

TestMachine::~TestMachine() {
    pc::Config blank;
    blank.currentDir = "/nonexistent";
    // Static, so it outlives the fixture that boots onto it.
    static headless::HeadlessHost spare;
    pc::Boot(blank, spare);  // nothing may point at this fixture's host afterwards
    if (ownDir_) {
        namespace fs = std::filesystem;
        std::error_code ec;
        // A test may have taken write permission away, which would stop the removal.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
}

void TestMachine::Key(const std::string& name) {
    host_.QueueKey(name);
}

void TestMachine::Type(const std::string& text) {
    for (char c : text) {
        std::vector<uint8_t> make, brk;
        if (!headless::CharScanCodes(c, make, brk)) continue;
        for (uint8_t b : make) host_.QueueScanCode(b);
        // Break codes follow all the make codes, so a character's keys are down together.
        for (uint8_t b : brk) host_.QueueScanCode(b);
    }
}

void TestMachine::ScanCode(uint8_t code) {
    host_.QueueScanCode(code);
}
void TestMachine::Move(int x, int y) {
    host_.QueueMove(x, y);
}
void TestMachine::Press(int button) {
    host_.QueueButton(button, true);
}
void TestMachine::Release(int button) {
    host_.QueueButton(button, false);
}

void TestMachine::Advance(uint32_t ms) {
    pc::DelayMs(ms);
}

uint8_t TestMachine::Pixel(int x, int y) const {
    const pc::Frame& f = pc::CurrentFrame();
    // 0 is also a valid colour index, so it does not prove the point was on screen.
    if (f.textMode || !f.pixels || x < 0 || y < 0 || x >= f.width || y >= f.height) return 0;
    return f.pixels[y * f.width + x];
}

uint32_t TestMachine::Colour(int x, int y) const {
    return pc::CurrentFrame().rgb[Pixel(x, y) & 15];
}

bool TestMachine::Screenshot(const std::string& path) const {
    return headless::WriteScreenshot(pc::CurrentFrame(), path);
}

bool TestMachine::Script(const std::string& text) {
    host_.SetOpenEnded(false);
    std::string error;
    return host_.LoadScript(text, error);
}

int TestMachine::Run(const std::function<void()>& program) {
    const int code = pc::RunProgram(program);
    // The host's non-zero code wins: host 3 with program 0 gives 3.
    return host_.EndCode() != 0 ? host_.EndCode() : code;
}

std::string TestMachine::WriteFile(const std::string& name, const std::string& bytes) const {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string TestMachine::ReadFile(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
