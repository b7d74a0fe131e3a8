// model_fixture.h: a fresh machine in a scratch folder with graphics entered, for the picture and
// puzzle tests (tests only).
#pragma once

#include <gtest/gtest.h>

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
#include "support/fixture.h"
#include "support/keys.h"
#include "support/pcx_writer.h"
#include "support/picture_graphics.h"
#include "support/test_host.h"

namespace modeltest {

constexpr uint8_t kEnter = testkeys::Make("Enter"), kEsc = testkeys::Make("Esc"),
                  kSpace = testkeys::Make("Space");

// A fresh machine whose current and program folder is the test's own folder.
class MachineTest : public MachineFixture {
protected:
    void Defaults(pc::Config& config) override {
        config.currentDir = machine.Dir();
        config.programDir = machine.Dir();
    }

    // Graphics as the start-up leaves them: detection, then the 350-line two-page mode.
    static void EnterGraphics() { EnterPictureGraphics(); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        testpcx::WriteFile(Path(name), bytes);
    }

    TestHost& host_ = host;
    const std::filesystem::path dir_ = machine.Dir();
};

}  // namespace modeltest
