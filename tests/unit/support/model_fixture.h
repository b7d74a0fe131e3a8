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
#include "support/keys.h"
#include "support/pcx_writer.h"
#include "support/test_host.h"

namespace modeltest {

constexpr uint8_t kEnter = testkeys::Make("Enter"), kEsc = testkeys::Make("Esc"),
                  kSpace = testkeys::Make("Space");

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
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        testpcx::WriteFile(Path(name), bytes);
    }

    TestHost host_;
    pc::Config config_;
    std::filesystem::path dir_;
};

}  // namespace modeltest
