// The name after the keyword "operator": an operator symbol, which names an operator function
// ("operator +", "operator new []"), or nothing the table knows, where a conversion function's
// type follows. The token handed to the parser depends on where the name stands: the name being
// declared, a primary expression naming the function found, or the start of a conversion
// function id.

#include "compiler/kvfront/overload/OperatorFunctions.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lexparse/NameClassifier.h"
#include "compiler/kvfront/lexparse/QualifiedNames.h"
#include "compiler/kvfront/members/MemberSelection.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <string>

namespace kvfront {

NameRecord *ParsedOperatorName = nullptr;

namespace {

using namespace tok;

constexpr int32_t New = 456, Delete = 468;
constexpr int32_t tokConversionFunctionId = 281, tokIdExpression = 294, tokId = 295,
                  tokPrimary = 296;

// The operator symbols that are one token each.
struct Symbol {
    int32_t code;
    const char *text;
};
constexpr Symbol symbols[] = {
    {Comma, ","},
    {Assign, "="},
    {Star, "*"},
    {Greater, ">"},
    {Ampersand, "&"},
    {Tilde, "~"},
    {PlusPlus, "++"},
    {MinusMinus, "--"},
    {Not, "!"},
    {AndAnd, "&&"},
    {OrOr, "||"},
    {Bar, "|"},
    {Caret, "^"},
    {PlusAssign, "+="},
    {MinusAssign, "-="},
    {StarAssign, "*="},
    {ShiftLeftAssign, "<<="},
    {ShiftRightAssign, ">>="},
    {AndAssign, "&="},
    {OrAssign, "|="},
    {XorAssign, "^="},
    {SlashAssign, "/="},
    {PercentAssign, "%="},
    {Equal, "=="},
    {NotEqual, "!="},
    {Less, "<"},
    {LessEqual, "<="},
    {GreaterEqual, ">="},
    {ShiftLeft, "<<"},
    {ShiftRight, ">>"},
    {Plus, "+"},
    {Minus, "-"},
    {Slash, "/"},
    {Percent, "%"},
    {ArrowStar, "->*"},
    {Arrow, "->"},
};

// "new" or "delete", with " []" when "[" "]" follow.
const char *allocation(const char *single, const char *array) {
    SaveLexPosition();
    if (!AcceptToken(LeftBracket))
        return single;
    ExpectToken(RightBracket);
    return array;
}

const char *operatorText() {
    switch (int32_t code = CurrentLexToken()) {
    case LeftParen:
        SaveLexPosition();
        ExpectToken(RightParen);
        return "()";
    case LeftBracket:
        SaveLexPosition();
        ExpectToken(RightBracket);
        return "[]";
    case New:
        return allocation("new", "new []");
    case Delete:
        return allocation("delete", "delete []");
    default:
        for (const Symbol &symbol : symbols)
            if (symbol.code == code) {
                SaveLexPosition();
                return symbol.text;
            }
        return nullptr;
    }
}

intptr_t ref(const void *p) { return reinterpret_cast<intptr_t>(p); }

// The qualified name of the conversion function id read last.
QualifiedNameRecord conversionIdName;

bool isMemberFunction(Object f) { return objKind(f) == 7 || objKind(f) == 8; }

// The function an operator name denotes in an expression, with the member check of a member
// named without an object; none when nothing is found.
Object findFunction(Object q, NameRecord *name) {
    int32_t status = 0;
    Object context = FindClassScope();
    if (q == nullptr && context == nullptr)
        return LookupInDisplay(name, 1, &status);
    if (q != nullptr && (q == DisplayScope(0) || objKind(q) == 17))
        return LookupWithUsing(getBlock(q), name, 1);
    Object cls = q != nullptr ? q : context;
    Object found = LookupMember(cls, name, &status);
    if (found == nullptr || !isMemberFunction(found))
        return found;
    return ReportMemberCallWithoutObject(context, found);
}

// The parser's value for a function found in an expression: its companion for a non-member, a
// qualified-name node (this, the qualifier, the function) for a member function.
Node *functionValue(Object q, Object f) {
    if (!isMemberFunction(f))
        return CreateDataRefNode(ResolveAlias(f));
    Object self = CurrentThisParam();
    return MakeTernaryNode(NewNode(98), self != nullptr ? CreateDataRefNode(self) : nullptr,
                           q != nullptr ? CreateDataRefNode(q) : nullptr, CreateDataRefNode(f));
}

// An operator function named in an expression but not declared is reported as an unknown name
// is, and stands for a placeholder of that name.
int32_t unknownOperatorFunction(Object q, TokenValue *value) {
    bool global = q != nullptr && q == DisplayScope(0);
    Error(global ? 156 : 19, nullptr, ParsedOperatorName->text);
    Node *node = CreateDataRefNode(DeclareUndeclaredName(global ? 2 : 1, ParsedOperatorName));
    value->value = ref(node);
    NoteTokenNode(node);
    return tokIdExpression;
}

// A conversion function's type written in an expression is read as a type: the type keywords and
// the pointer operators give their declaration tokens until the grammar ends the type.
void readConversionType() {
    if (!InExpressionContext())
        return;
    SetParseContext(DeclarationContext);
    SetExprExpected(0);
}

// The qualifiers' scopes opened for the type of a qualified conversion function's declarator.
int32_t openQualifierScopes = 0;

// A conversion function declared with qualifiers ("C::operator T()") names its type in the scope
// of its class, as the rest of a qualified declarator does: the qualifiers' scopes stay open
// until the type has been read.
void openConversionScopes(const QualifiedNameRecord &name) {
    for (int32_t i = 0; i < name.count; ++i)
        PushScope(name.qualifiers[i]);
    openQualifierScopes = name.count;
}

int32_t operatorNameToken(bool global, TokenValue *value) {
    return OperatorFunctionNameToken(global ? DisplayScope(0) : nullptr, value);
}

} // namespace

int ParseOperatorName() {
    const char *text = operatorText();
    if (text == nullptr)
        return 0;
    ParsedOperatorName = FindOrAddName((std::string("operator ") + text).c_str());
    return 1;
}

int32_t OperatorFunctionNameToken(Object q, TokenValue *value) {
    if (ParseOperatorName() == 0) {
        SetQualifiedNameName(ConversionName());
        // The names of the conversion's type, read next, start qualified names of their own: the
        // parser keeps a copy of this one.
        conversionIdName = *QualifiedName();
        value->value = ref(&conversionIdName);
        SaveQualifiedName();
        SetConversionFunctionId(1);
        CloseConversionScopes();
        if (!InExpressionContext())
            openConversionScopes(conversionIdName);
        readConversionType();
        return tokConversionFunctionId;
    }
    if (InDeclarationContext()) {
        SetQualifiedNameName(ParsedOperatorName);
        value->value = ref(QualifiedName());
        if (q != nullptr && objKind(q) == 9) {
            int32_t status = 0;
            LookupMember(q, ParsedOperatorName, &status);
        }
        SaveQualifiedName();
        return tokId;
    }
    // Neither a declaration nor an expression: the token carries no node (the value left from an
    // earlier token may be freed already).
    if (!InExpressionContext()) {
        value->value = 0;
        return tokPrimary;
    }
    Object f = findFunction(q, ParsedOperatorName);
    if (f == nullptr)
        return unknownOperatorFunction(q, value);
    Node *node = functionValue(q, f);
    value->value = ref(node);
    NoteTokenNode(node);
    return tokPrimary;
}

void CloseConversionScopes() {
    for (; openQualifierScopes > 0; --openQualifierScopes)
        PopScope();
}

int32_t QualifiedOperatorName(Object q, TokenValue *value) {
    return OperatorFunctionNameToken(q, value);
}

void InstallOperatorNames() {
    // A run abandoned inside a conversion function's type left its count behind; the scopes
    // themselves go with the run's display.
    openQualifierScopes = 0;
    LexServices.operatorName = operatorNameToken;
    LexServices.operatorSymbol = [] {
        if (ParseOperatorName() != 0)
            return ParsedOperatorName;
        readConversionType();
        return static_cast<NameRecord *>(nullptr);
    };
}

} // namespace kvfront
