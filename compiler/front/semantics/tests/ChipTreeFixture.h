// The fixture the semantics tests build on: a current tree described as the chip (32-bit
// addressable units), diagnostics caught by a fake front end, every dialect feature off and the
// size tables filled.

#pragma once

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/ChipTypes.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace QOR::FEC::testing {

class ChipTreeTest : public IRI::testing::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        setOptions(&options);
        InitErrors();
        diagnosticFormats().set_encoding("en_US.850");
        setDiagnosticsHost(&host);
        for (int f = 0; f < featureCount; ++f)
            setFeature(f, false);
        tree().setTypesDescription(chipDescription(), 0);
        InitTypes2();
    }
    void TearDown() override {
        setDiagnosticsHost(nullptr);
        for (int f = 0; f < featureCount; ++f)
            setFeature(f, false);
        Options defaults;
        setOptions(&defaults);
        TreeTest::TearDown();
    }

    // The messages shown since the last call.
    std::string messages() { return host.take(); }

    Options options;
    FakeFrontEnd host;
};

} // namespace QOR::FEC::testing
