// The state behind the token layer's tests' stand-ins for the semantic services.

#pragma once

#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"

#include <map>
#include <vector>

namespace QOR::FEC::testing {

struct FakeScopes {
    int level = 0;
    int coordLevel = 0;
    bool formPar = false;
    IRI::SmallObject *top = nullptr;
    std::map<IRI::XSYM *, IRI::SmallObject *> names;
    std::vector<IRI::SmallObject *> destroyed;
    std::vector<IRI::SmallObject *> checked;
    bool classBody = false;
    std::vector<std::pair<IRI::TypeElem *, IRI::Node *>> conversions;
    std::vector<IRI::Node *> pragmas;
    std::map<IRI::TypeElem *, int> precision;
    // The literals handed to their literal operator: lexem code and the operator's name.
    std::vector<std::pair<int, IRI::XSYM *>> literals;
};

extern FakeScopes fakeScopes;

} // namespace QOR::FEC::testing
