// The actions of the parts of a class that are parsed after it is complete: the stored
// member-function bodies, default arguments and member initialisers, each replayed behind a
// header lexem that names its function, parameter scope or data member.
//
// A header opens the scopes the stored text was written in (the owner's classes, outermost
// first, and the function) and records how many it opened at the innermost level; the end of
// the part closes them again.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// An object that a header may name and that still carries its attributes.
bool isReal(const SmallObject *o) {
    return o != nullptr && o->kind != ObNone && o->kind != ObUndefined;
}

// The try block of a stored body: its constructor initialisers and its compound statement.
struct TryHeadView {
    Node *initializers;
    Node *body;
};
static_assert(sizeof(TryHeadView) <= sizeof(SemanticValue));

// The object the header lexem just read names, and its second word.
SmallObject *headerObject(void *Lexem::*field) {
    Lexem *header = lastLexem();
    return header != nullptr ? static_cast<SmallObject *>(header->*field) : nullptr;
}

// The function's type holds a placeholder for each stored default, which calls and instances
// read as a default argument: a default that did not parse leaves none, and so do the defaults
// before it. The parameter keeps its placeholder, which marks it as refused for the conversion
// of the class's defaults.
void dropStoredDefault(SmallObject *function, SmallObject *parameter) {
    TypeElem *type = function != nullptr ? getType(function) : nullptr;
    Node **defaults = type != nullptr ? getAllDefs(Btype(type)) : nullptr;
    BlockTables *params = getBlock(function);
    if (defaults == nullptr || params == nullptr)
        return;
    const int n = getNumPars(Btype(type));
    for (int i = FirstDeclaredParam(params, n), k = 0; k < n && i < GiveBlockSize(params); ++i) {
        SmallObject *o = GiveObjectByNum(i, params);
        if (o == nullptr || getObMode(o) != ObFormPar)
            continue;
        if (o == parameter) {
            // Defaults stay trailing: those before it go as well.
            for (int j = 0; j <= k; ++j)
                defaults[j] = nullptr;
            return;
        }
        ++k;
    }
}

// Rules 458, 459 and 850: the replayed default argument becomes the parameter's. One that was
// refused, or whose expression was lost to a syntax error, leaves none.
void storeDefault(const SemanticValue &header, Node *argument, bool braced) {
    SmallObject *parameter = header.object.object;
    if (parameter != nullptr) {
        auto *function = reinterpret_cast<SmallObject *>(header.object.second);
        if (braced && !getFeature(197)) {
            MakeError(errorAggregateDefault, nullptr);
            dropStoredDefault(function, parameter);
        } else if (argument == nullptr) {
            dropStoredDefault(function, parameter);
        } else if (Node *redirect = getFormParRedirect(parameter)) {
            AddListNode(redirect, argument, false);
        } else {
            setFormParThunk(parameter, argument);
        }
        removeSuspendedContext();
        defaultProcessing = nullptr;
    }
    SetState(4);
    SetExprOnly(0);
}

} // namespace

int CtorInitializerOpt_356(SemanticValue &result, SemanticValue *) {
    result = {};
    SetState(5);
    return 0;
}

// ---- Stored bodies ----

int SuspendedBodies_449(SemanticValue &result, SemanticValue *rhs) {
    Node *body = rhs[0].node;
    result = {};
    result.node = AddNode(CreateDeclNode(), body);
    return 0;
}

int SuspendedBodies_450(SemanticValue &result, SemanticValue *rhs) {
    Node *list = rhs[0].node;
    Node *body = rhs[1].node;
    result = {};
    result.node = AddNode(list, body);
    return 0;
}

int SuspendedBody_451(SemanticValue &result, SemanticValue *rhs) {
    Node *definition = rhs[1].node;
    result = {};
    result.node = definition;
    // The header opened nothing for a function that is gone.
    if (rhs[0].object.object == nullptr)
        return 0;
    SmallObject *f = CurrentFunction(false);
    if (f != nullptr && isTemplate(f))
        SwitchTemplateParameters(f, 0);
    const int outer = GiveSDepth() - 1;
    ClearSDepth();
    RemoveScope(true);
    if (getBodyLexemOriginal() == nullptr)
        for (int i = 0; i < outer; ++i) {
            SmallObject *owner = DisplayTop();
            if (owner != nullptr && isTemplate(owner))
                SwitchTemplateParameters(owner, 0);
            RemoveScope(false);
        }
    // The passes run over the finished body at once, unless an error has been counted in this
    // body or a template is involved.
    if (definition != nullptr && f != nullptr && noErrorsSinceHead(rhs[0]) &&
        !IRI::isInTemplate(f) && CurrentTemplate() == nullptr)
        runPassesOver(definition);
    return 0;
}

int NextSuspendedBody_452(SemanticValue &result, SemanticValue *) {
    SmallObject *f = headerObject(&Lexem::id);
    SmallObject *hint = headerObject(&Lexem::ud);
    result = {};
    if (isReal(f)) {
        // A function defined in its class is inline: each unit that includes the class defines
        // it, weak, where it is used.
        if (getInline(f) == 0)
            setInline(f, 1);
        if (isTemplate(f))
            SwitchTemplateParameters(f, 1);
        if (getBodyLexemOriginal() != nullptr) {
            AddScope(f);
        } else {
            // A function that is no member (a friend defined in its class) reaches its class
            // through the header's second word.
            std::vector<SmallObject *> chain{f};
            for (SmallObject *o = f;;) {
                SmallObject *next = o->kind == ObFun ? hint : getMembOwner(o);
                if (next == nullptr || next->kind != ObClass || next == o)
                    break;
                chain.push_back(next);
                o = next;
            }
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                AddScope(*it);
                if (isTemplate(*it))
                    SwitchTemplateParameters(*it, 1);
            }
            SetSDepth(static_cast<int>(chain.size()));
        }
        createAccessList(f, true);
        result.object.object = f;
        noteErrorsAtHead(result);
    }
    SetTypeSpec(0, false);
    SetState(5);
    return 0;
}

int SuspendedBodyContent_453(SemanticValue &result, SemanticValue *rhs) {
    Node *definition = MakeMemberBody(1, rhs[0].node, rhs[1].node);
    if (definition != nullptr)
        checkConstexpr(definition, true, true);
    SetTypeSpec(1, false);
    result = {};
    result.node = definition;
    return 0;
}

int SuspendedBodyContent_454(SemanticValue &result, SemanticValue *rhs) {
    TryHeadView head;
    std::memcpy(&head, &rhs[0], sizeof head);
    Node *handlers = rhs[1].node;
    // The try statement takes the place of the body inside the definition.
    Node *definition = EncloseTryBlock(
        CreateTryBlock(MakeMemberBody(1, head.initializers, head.body), handlers, true));
    SetTypeSpec(1, false);
    result = {};
    result.node = definition;
    return 0;
}

int SuspendedTryHead_455(SemanticValue &result, SemanticValue *rhs) {
    const TryHeadView head{rhs[1].node, rhs[2].node};
    result = {};
    std::memcpy(&result, &head, sizeof head);
    SaveScope();
    return 0;
}

// ---- Stored default arguments ----

int SuspendedDefault_458(SemanticValue &result, SemanticValue *rhs) {
    storeDefault(rhs[0], rhs[1].node, false);
    result = {};
    return 0;
}

int SuspendedDefault_459(SemanticValue &result, SemanticValue *rhs) {
    storeDefault(rhs[0], rhs[1].node, true);
    result = {};
    return 0;
}

// A stored default argument that did not parse: the syntax error is reported, the parameter
// keeps no default, and the scopes its header opened are closed, so that the class's stored
// bodies and what follows the class are read in the scopes they were written in.
int SuspendedDefault_850(SemanticValue &result, SemanticValue *rhs) {
    storeDefault(rhs[0], nullptr, false);
    result = {};
    return 0;
}

int NextSuspendedDefault_460(SemanticValue &result, SemanticValue *) {
    Lexem *header = lastLexem();
    auto *scope = header != nullptr ? static_cast<BlockTables *>(header->id) : nullptr;
    SmallObject *f = scope != nullptr ? GetTrueOwner(scope) : nullptr;
    result = {};
    // The header's length word holds the parameter's index in its scope. The scopes are entered
    // only for a parameter found, since only then does the argument's end leave them.
    SmallObject *parameter = isReal(f) ? FunctionParam(f, lexemLen(header) + 1) : nullptr;
    if (parameter != nullptr)
        makeSuspendedContext(f);
    result.object.object = parameter;
    result.object.second = reinterpret_cast<uintptr_t>(parameter != nullptr ? f : nullptr);
    defaultProcessing = parameter;
    SetState(5);
    SetTypeSpec(0, false);
    return 0;
}

// ---- Stored member initialisers ----

int SuspendedMemInit_463(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *m = rhs[0].object.object;
    const InitializerValue init = rhs[1].initializer;
    if (isReal(m)) {
        setVarMembInitValue(m, init.node);
        setVarMembInitMode(m, InitializerTag(init.kind));
        if (init.node != nullptr) {
            GlobVarSentinel<uneval, &unevaluatedContext> unevaluated(1);
            try {
                Tree_TypeEx(init.node, false);
            } catch (const Btype &) {
                // The typing has reported the error.
            }
        }
        removeSuspendedContext();
    }
    memInitProcessing = false;
    defaultProcessing = nullptr;
    SetState(4);
    SetExprOnly(0);
    result = {};
    return 0;
}

int NextSuspendedMemInit_464(SemanticValue &result, SemanticValue *) {
    SmallObject *m = headerObject(&Lexem::id);
    if (isReal(m))
        makeSuspendedContext(getMembOwner(m));
    SetState(5);
    memInitProcessing = m != nullptr;
    defaultProcessing = m;
    if (TemplateStack::InTemplate())
        createAccessList(m, false);
    result = {};
    result.object.object = m;
    return 0;
}

} // namespace QOR::FEC
