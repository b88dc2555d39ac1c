// The kit's pb8810load over the scripted driver of board/tests, for the binding's and the link's
// tests. The library the binding opens by path is the one this test program links, so the
// driver that the test puts in place is the one the binding's calls reach.
#pragma once

#include "board/BoardDevice.h"
#include "board/tests/FakeDriver.h"
#include "debugger/targets/LibBinding.h"

#include <gtest/gtest.h>

#include <memory>

class OverFakeDriver : public ::testing::Test {
protected:
    void SetUp() override {
        PX_CloseDriver();
        PX_SetDriverOpener([this](const char *) -> std::unique_ptr<pb8810::BoardDriver> {
            if (absent)
                return nullptr;
            return std::make_unique<FakeDriverProxy>(*fake);
        });
        LIB_SetLevel(1);
    }
    void TearDown() override {
        LIB_ReleaseBinding();
        LIB_SetLibraryName("libpb8810load.so");
        LIB_SetLevel(1);
        PX_CloseDriver();
        PX_SetDriverOpener(nullptr);
    }
    // A fresh scripted driver, present, for the library's next opening of its driver handle.
    void renew() {
        PX_CloseDriver();
        fake = std::make_unique<FakeDriver>();
        absent = false;
    }

    std::unique_ptr<FakeDriver> fake = std::make_unique<FakeDriver>();
    bool absent = false;
};
