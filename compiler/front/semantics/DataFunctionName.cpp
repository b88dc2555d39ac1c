// The predefined function-name variable __func__: a static `const char[]` holding the name of the
// function it is declared in. Every function body declares one when its body opens; at the end of
// the function an unused variable is dropped to a declaration, and a used one is defined by the
// function's name and placed before the body's first statement.

#include "compiler/front/semantics/Initialisation.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ScopeDisplay.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The identifier "__func__", looked up once per compilation.
XSYM *funcNameIdent = nullptr;

XSYM *funcName() {
    if (funcNameIdent == nullptr)
        funcNameIdent = find_in_hash("__func__", true);
    return funcNameIdent;
}

bool isNamedFunctionKind(SmallObject *f) {
    const ObModeE kind = f != nullptr ? getObMode(f) : ObNone;
    return kind == ObFun || kind == ObFunMemb || kind == ObFunConv;
}

bool isConstructor(SmallObject *f) { return getObMode(f) == ObFunMemb && getCtorDtor(f) == 1; }

// The function's __func__ variable, or null.
SmallObject *funcNameVariable(SmallObject *f) {
    BlockTables *block = f != nullptr ? getBlock(f) : nullptr;
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *v = GiveObjectByNum(i, block);
        if (v != nullptr && getObMode(v) == ObVar && getObXIdent(v) == funcNameIdent &&
            getVarGenerated(v))
            return v;
    }
    return nullptr;
}

} // namespace

void resetFuncName() { funcNameIdent = nullptr; }

SmallObject *createFuncName(bool allowInConstructor, bool enclosing) {
    const int level = CurrentLevel() - (enclosing ? 1 : 0);
    SmallObject *f = level > 0 ? DisplayScope(level) : nullptr;
    if (!isNamedFunctionKind(f) || (!allowInConstructor && isConstructor(f)))
        return nullptr;
    const char *name = getObIdent(f);
    BlockTables *block = getBlock(f);
    if (name == nullptr || *name == '\0' || block == nullptr)
        return nullptr;
    if (SmallObject *existing = (funcName(), funcNameVariable(f)))
        return existing;
    SmallObject *v = AddId(funcName(), ObVar, block);
    if (v == nullptr)
        return nullptr;
    TypeElem *character = addConst(getFundamentalType(TP_CHAR));
    setVarType(v, addArray(character, int(std::strlen(name)) + 1));
    setVarStorage(v, ST_STATIC);
    setVarOwner(v, f);
    setVarGenerated(v, true);
    return v;
}

Node *createFuncNameNode(SmallObject *f) {
    const char *name = f != nullptr ? getObIdent(f) : nullptr;
    if (name == nullptr || funcNameIdent == nullptr)
        return nullptr;
    SmallObject *v = funcNameVariable(f);
    if (v == nullptr)
        return nullptr;
    if (!getVarUsed(v)) {
        setVarStorage(v, ST_EXTERN);
        setVarOwner(v, nullptr);
        return nullptr;
    }
    Node *string = CreateNode(N_STRING);
    Semantic(string) = MakeString(name);
    Node *datum = CreateUnTree(CreateNode(N_DATUM), string);
    if (auto *definition = static_cast<Node *>(getObBackRef(f))) {
        Pos(datum) = Pos(definition);
        Pos(string) = Pos(definition);
    }
    SetSem(datum, v, false);
    setObBackRef(v, datum);
    setVarStorage(v, ST_STATIC);
    setVarInitValue(v, string);
    setVarOwner(v, f);
    Data_Manufacture(datum, static_cast<Node *>(getObBackRef(f)), nullptr);
    return datum;
}

namespace {

// The body of a definition root: the cell right of its initialiser list, a compound.
Node *bodyOf(Node *root) {
    Node *list = Right(root);
    Node *bodyCell = list != nullptr ? Right(list) : nullptr;
    Node *body = bodyCell != nullptr ? Down(bodyCell) : nullptr;
    return body != nullptr && Type(body) == N_START_BLCK ? body : nullptr;
}

// The variable's definition, when the function uses it, first in the body's own block.
void defineFirstInBody(Node *root) {
    auto *f = static_cast<SmallObject *>(Semantic(root));
    Node *body = bodyOf(root);
    if (f == nullptr || body == nullptr)
        return;
    if (Node *datum = createFuncNameNode(f))
        AddNodeFirst(body, datum);
}

// A constructor's initialiser list runs before its body; the variable is static, so its
// definition at the head of the body serves the mem-initializers as well.
void createFuncNameNodeForCtor(Node *root) {
    if (root != nullptr && Type(root) == N_CTOR)
        defineFirstInBody(root);
}

} // namespace

void considerFuncNameNode(Node *root) {
    if (root == nullptr)
        return;
    if (Type(root) == N_CTOR)
        createFuncNameNodeForCtor(root);
    else if (Type(root) == N_FUN_BODY || Type(root) == N_DESTRUCTOR)
        defineFirstInBody(root);
}

} // namespace QOR::FEC
