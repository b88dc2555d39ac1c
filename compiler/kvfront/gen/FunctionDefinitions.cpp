// The body of a function definition as the parser finishes it, and the check of each return
// statement against the function it stands in.
//
// A plain function's body is its statement list as it was parsed. Constructors, destructors,
// member bodies recorded inside a class, function-try-blocks and throw clauses need
// the class and exception layers, which this build does not contain: they end the run as not
// available.

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"

namespace kvfront {

Node *MakeMemberBody(int32_t complete, Node *tryBlock, Node *initializers, Node *body,
                     Node *handlers) {
    Object function = FindFunctionScope();
    if (complete != 0 || initializers != nullptr)
        Unavailable("special member function processing");
    if (tryBlock != nullptr || handlers != nullptr)
        Unavailable("exception handling");
    if (function == nullptr || objKind(function) != 6)
        Unavailable("member function processing");
    if (getExceptions(function) != nullptr)
        Unavailable("exception handling");
    return body;
}

Node *ProcessReturn(Node *statement) {
    Object function = FindFunctionScope();
    if (function != nullptr && objKind(function) == 6) {
        TypeChain result = getType(function);
        SourcePlace place = NodePlace(statement);
        if (result == nullptr) {
            InternalErrorIn(&place, "NULL function type ", "ProcessReturn");
        } else {
            TypeChain bare = result;
            bool isVoid = SkipCV(&bare) == tpVoid;
            bool hasValue = Operand(statement, 1) != nullptr;
            if (isVoid && hasValue)
                Error(184, &place, "void function");
            else if (!isVoid && !hasValue)
                Warning(187, &place, getName(function) != nullptr ? getName(function) : "",
                        "should");
        }
    } else if (function != nullptr) {
        Unavailable("member function processing");
    }
    return AppendStatement(NewListNode(), statement);
}

} // namespace kvfront
