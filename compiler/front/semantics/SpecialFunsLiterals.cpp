// Literals with a user-defined suffix: the call of the literal operator the suffix names.
//
// A string passes itself and its length, a character itself. A number goes to the first
// cooked operator (unsigned long long for every integer literal, long double for every floating
// one) with its value; without one, to the raw operator (pointer to const char) with its
// spelling, or to a literal operator template with its characters as template arguments.

#include "compiler/front/semantics/ClassifierServices.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>
#include <string>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

bool integerLiteral(int code) {
    switch (code) {
    case LEX_INTEGER_LITERAL:
    case LEX_UNSIGNED_INTEGER_LITERAL:
    case LEX_LONG_INTEGER_LITERAL:
    case LEX_LONG_UNSIGNED_INTEGER_LITERAL:
    case LEX_LONG_LONG_LITERAL:
    case LEX_UNSIGNED_LONG_LONG_LITERAL:
        return true;
    default:
        return false;
    }
}

bool floatingLiteral(int code) {
    return code == LEX_FLOAT_LITERAL || code == LEX_DOUBLE_FLOAT_LITERAL ||
           code == LEX_LONG_DOUBLE_FLOAT_LITERAL;
}

Node *at(Node *node, Lexem *lexem) {
    Pos(node) = lexem->pos;
    return node;
}

// The literal as written, without its user-defined suffix.
std::string spelling(Lexem *lit) {
    std::string text = lexemText(lit);
    const std::string name = static_cast<XSYM *>(lit->ud)->text;
    const size_t quotes = name.find("\"\" ");
    const std::string suffix = quotes != std::string::npos ? name.substr(quotes + 3) : "";
    if (!suffix.empty() && text.size() > suffix.size() &&
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text.resize(text.size() - suffix.size());
    return text;
}

// The number's own value written as the cooked operator's parameter type takes it: the
// literal's own type suffix gives way to ULL or L.
Node *cookedValue(Lexem *lit, bool integer) {
    std::string text = spelling(lit);
    const char *own = integer ? "uUlL" : "fFlL";
    const bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    while (!text.empty() && std::strchr(own, text.back()) != nullptr &&
           !(hex && !integer && (text.back() == 'f' || text.back() == 'F')))
        text.pop_back();
    text += integer ? "ULL" : "L";
    Node *value = at(CreateNode(integer ? N_ULL_INTEGER : N_LONG), lit);
    Semantic(value) = PutIdent(text.c_str());
    return value;
}

bool singleParameter(SmallObject *f, TypeElem *type) {
    TypeElem *ftype = getType(f);
    return ftype != nullptr && getNumPars(Btype(ftype)) == 1 &&
           static_cast<TypeElem *>(getParamType(Btype(ftype), 0)) == type;
}

// The arguments of a numeric literal, or null after an error.
Node *numericArguments(Lexem *lit, Node *callee, Node *&call) {
    const std::vector<TypeElem *> types = literalOperatorTypes();
    const bool integer = integerLiteral(lit->code);
    TypeElem *cookedType = integer ? types[1] : floatingLiteral(lit->code) ? types[2] : nullptr;
    SmallObject *templated = nullptr;
    SmallObject *raw = nullptr;
    SmallObject *cooked = nullptr;
    const TTTVector<FuncInfo> set = createFunSet(callee);
    if (set.empty())
        return nullptr;
    for (const FuncInfo &candidate : set) {
        SmallObject *f = candidate.function;
        if (isFunctionTemplate(f) || isTemplate(f)) {
            templated = f;
        } else if (singleParameter(f, types[0])) {
            raw = f;
        } else if (cookedType != nullptr && singleParameter(f, cookedType)) {
            cooked = f;
            break;
        }
    }
    const char *name = static_cast<XSYM *>(lit->ud)->text;
    if (cooked != nullptr)
        return cookedValue(lit, integer);
    if (raw != nullptr && templated != nullptr) {
        MakeErrorLexem(errorRawAndTemplateLiteral, lit, name);
        call = nullptr;
        return nullptr;
    }
    if (raw != nullptr) {
        std::string text = spelling(lit);
        return at(CreateStringNode(text.data()), lit);
    }
    // No dialect's table switches on user-defined literals, which alone reach this.
    if (templated != nullptr)
        notAvailable("the templates");
    MakeErrorLexem(errorNoMatchingLiteral, lit, name);
    call = nullptr;
    return nullptr;
}

} // namespace

Node *selectLiteralOperator(Lexem *lit, Node *value) {
    auto *name = static_cast<XSYM *>(lit->ud);
    TTTVector<SmallObject *> set;
    int out = 1;
    SmallObject *found = FindId(name, SK_ORDINARY, out, false, &set, false, nullptr);
    if (found == nullptr) {
        MakeErrorLexem(errorNoMatchingLiteral, lit, name->text);
        return nullptr;
    }
    const std::vector<SmallObject *> candidates(set.begin(), set.end());
    Node *callee =
        at(candidates.size() > 1 ? CreateDataRefNode(found, &candidates) : CreateDataRefNode(found),
           lit);
    Node *call = at(CreateNode(N_FUN_CALL), lit);
    Node *arguments = nullptr;
    if (isStringCode(lit->code)) {
        TypeElem *type = Tree_TypeExEx(value, false);
        const int count =
            type != nullptr && isArray(Btype(type)) ? HowManyElements(Btype(type)) : 1;
        Node *length =
            CreateTypeConversion(size_t_type, CreateIntegerNode(count - 1), false, false);
        arguments = AddListNode(AddListNode(CreateInitList(N_LIST), value, false), length, false);
    } else if (value != nullptr) {
        arguments = value;
    } else {
        arguments = numericArguments(lit, callee, call);
        if (call == nullptr || arguments == nullptr)
            return nullptr;
    }
    CreateBinTree(call, callee, arguments);
    Tree_TypeExEx(call, false);
    return call;
}

} // namespace QOR::FEC
