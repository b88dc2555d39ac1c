// The token layer over the real scopes and name services: the modules the classification of
// names reads are reset before each test and the scopes left empty after it.

#pragma once

#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/tests/TokenFeedFixture.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/tests/ScopeBuilders.h"

namespace QOR::FEC::testing {

class NamesFeedTest : public TokenFeedTest, public ScopeBuilders {
protected:
    void SetUp() override {
        TokenFeedTest::SetUp();
        InitTypes();
        InitNames();
        InitLookUp();
        InitRunTime();
        initMulticore();
        StartTables();
        InitContext();
        InitExtendedLexan();
    }
    void TearDown() override {
        InitContext();
        size_t_type = nullptr;
        TokenFeedTest::TearDown();
    }
};

} // namespace QOR::FEC::testing
