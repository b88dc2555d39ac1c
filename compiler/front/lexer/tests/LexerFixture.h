// A current tree for the lexer tests, and the features they switch, restored afterwards.

#pragma once

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/tree/TTT.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace QOR::FEC::testing {

class LexerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<IRI::TTT>();
        tree->set_ttt();
    }
    void TearDown() override {
        for (auto [feature, on] : savedFeatures)
            setFeature(feature, on);
        tree.reset();
    }
    void feature(int32_t number, bool on) {
        savedFeatures.try_emplace(number, getFeature(number));
        setFeature(number, on);
    }

    std::unique_ptr<IRI::TTT> tree;
    std::map<int32_t, bool> savedFeatures;
};

} // namespace QOR::FEC::testing
