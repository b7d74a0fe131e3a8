// model_fixture.h: a fresh machine in a scratch folder with graphics entered, for the picture and
// puzzle tests (tests only).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosutil/dosutil.h"
#include "dosutil/progdir.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "picture/pcx.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "support/pcx_writer.h"

namespace modeltest {

// A host that shows nothing and lets virtual time pass at every wait. Queued scan codes are
// handed over one at a time, each when the program has polled and found nothing new.
class QuietHost : public pc::Host {
public:
    struct ToneChange {
        double hz;
        uint64_t atUs;
    };

    uint64_t NowUs() override { return now_; }
    bool NextEvent(pc::HostEvent& event) override {
        if (ready_.empty()) return false;
        event = pc::HostEvent{};
        event.type = pc::HostEvent::Type::ScanCode;
        event.code = ready_.front();
        ready_.erase(ready_.begin());
        return true;
    }
    void Wait(uint64_t deadlineUs, bool wakeOnInput, bool idle) override {
        if (idle && !pending_.empty() && ready_.empty()) {
            ready_.push_back(pending_.front());
            pending_.erase(pending_.begin());
            if (wakeOnInput) return;
        }
        if (deadlineUs > now_ && deadlineUs != UINT64_MAX && !(wakeOnInput && !ready_.empty())) now_ = deadlineUs;
        else now_ += 1000;
    }
    void Present(const pc::Frame&) override {}
    void Tone(double hz) override { tones.push_back({hz, now_}); }

    // A key pressed and released (set-1 make code).
    void Press(uint8_t make) {
        pending_.push_back(make);
        pending_.push_back(static_cast<uint8_t>(make | 0x80));
    }
    // A key press not yet handed to the program (its release may still be on its way).
    bool KeysLeft() const {
        for (const auto* q : {&pending_, &ready_})
            for (uint8_t b : *q)
                if ((b & 0x80) == 0) return true;
        return false;
    }

    std::vector<ToneChange> tones;

private:
    uint64_t now_ = 0;
    std::vector<uint8_t> pending_, ready_;
};

constexpr uint8_t kEnter = 0x1C, kEsc = 0x01, kSpace = 0x39;

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : leaf)
            if (c == '/') c = '_';
        dir_ = fs::temp_directory_path() / ("jigsaw-model-" + std::to_string(::getpid())) / leaf;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        config_.currentDir = dir_.string();
        config_.programDir = dir_.string();
        Configure(config_);
        pc::Boot(config_, host_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    // Lets a test change the machine before it boots.
    virtual void Configure(pc::Config&) {}

    // Graphics as the start-up leaves them: detection, then the 350-line two-page mode.
    void EnterGraphics() {
        StartDosUtil();
        StartGraphicsStartup();
        RegisterDriver();
        GraphMode = 1;
        InitGraphics();
        StartPictureLoader();
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) { testpcx::WriteFile(Path(name), bytes); }

    QuietHost host_;
    pc::Config config_;
    std::filesystem::path dir_;
};

}  // namespace modeltest
