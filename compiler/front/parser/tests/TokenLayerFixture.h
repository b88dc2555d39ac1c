// The token layer's tests over the scripted semantics (FakeSemantics.cpp): the token feed of
// TokenFeedFixture.h in a C dialect, with the fake scopes emptied for each test.

#pragma once

#include "compiler/front/parser/tests/FakeSemantics.h"
#include "compiler/front/parser/tests/TokenFeedFixture.h"

namespace QOR::FEC::testing {

class TokenLayerTest : public TokenFeedTest {
protected:
    void SetUp() override {
        TokenFeedTest::SetUp();
        feature(19, true); // a C dialect unless a test says otherwise
        fakeScopes = {};
    }
};

} // namespace QOR::FEC::testing
