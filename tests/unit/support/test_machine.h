// test_machine.h: a fresh headless machine for unit tests: input, virtual time, pixels, screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/machine.h"
#include "support/test_host.h"

// A host (TestHost) and an empty temporary folder of its own (removed with it, whatever
// permissions a test left on it), and a fresh machine booted on them on construction or by
// Boot. When the config leaves currentDir at ".", the machine's current directory is that
// folder; when programDir is ".", it is the build's program folder (help files and title
// screens beside the executable).
class TestMachine {
public:
    explicit TestMachine(pc::Config config = {});
    struct Unbooted {};
    explicit TestMachine(Unbooted);  // for a fixture that boots once the test has configured it
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    // A fresh machine on the same host (its clock runs on) and folder.
    void Boot(pc::Config config);

    TestHost& Host() { return host_; }
    const std::string& Dir() const { return dir_; }  // the folder on the host

    // Input, delivered at the machine's next service (any call into the machine).
    void Key(const std::string& name);   // make and break: "a", "Enter", "Ctrl+Up", "Shift+Tab"
    void Type(const std::string& text);  // each character as a US keyboard types it
    void ScanCode(uint8_t code);         // one raw set-1 byte
    void Move(int x, int y);
    void Press(int button = 0);  // 0 left, 1 right
    void Release(int button = 0);
    // Lets `ms` milliseconds pass and delivers the ticks and input that are due.
    void Advance(uint32_t ms);

    // Palette index of a pixel of the visible page (0..15); 0 outside the screen or in text mode.
    uint8_t Pixel(int x, int y) const;
    // The colour (0xRRGGBB) a pixel shows.
    uint32_t Colour(int x, int y) const;
    bool Screenshot(const std::string& path) const;

    // A script for pc::RunProgram runs (the same language as --script): a whole run, which
    // ends with 125 once the script is used up. False on a bad line.
    bool Script(const std::string& text);
    // Runs a whole program as the host's main does; gives its exit code (125 when the script
    // ran out, 126 past the time limit).
    int Run(const std::function<void()>& program);

    // Writes a file into the current directory (host name as given); gives its host path.
    std::string WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;

private:
    TestHost host_;
    std::string dir_;
    bool ownDir_ = false;
};
