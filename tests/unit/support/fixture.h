// fixture.h: the unit tests' fixture family: a fresh machine on a TestMachine, booted with
// what Configure leaves in the config; the input, graphics and model fixtures build on it.
#pragma once

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "support/test_host.h"
#include "support/test_machine.h"

class MachineFixture : public ::testing::Test {
protected:
    void SetUp() override { BootMachine(); }

    // A fresh machine on the same host and folder: the defaults of TestMachine, then Configure.
    void BootMachine() {
        pc::Config config;
        Defaults(config);
        Configure(config);
        machine.Boot(config);
    }
    // What a fixture of the family sets before the test's own Configure.
    virtual void Defaults(pc::Config&) {}
    // Lets a test change the machine before it boots.
    virtual void Configure(pc::Config&) {}

    TestMachine machine{TestMachine::Unbooted{}};
    TestHost& host = machine.Host();
};
