// Operator functions: reading the symbol after the keyword operator, classifying the name it
// makes, and checking each declared operator function and literal operator.
//
// An operator function is named "operator " followed by its symbol as OperatorInfo.def spells
// it; the table says whether it must be a member and how many parameters of which kind it
// takes. The parameter counts are those written in the declaration: the object parameter of a
// member function is not counted.

#include "compiler/front/semantics/SpecialFuns.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>
#include <string>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

// A read that fails leaves the earlier identifier here, so the value counts only after
// SpecialFunctionName or literalOperatorId has answered true.
XSYM *SpecialName = nullptr;

namespace {

constexpr const char kPrefix[] = "operator ";
// The array size includes the terminating null: 10 - 1 = 9, which is also the index of the
// symbol's first character in a full name.
constexpr size_t kPrefixLength = sizeof kPrefix - 1;

// The kind selects the checks: 0 allocation, 1 deallocation, 2 one or two operands, 3 two
// operands, 4 one operand, 5 and 6 like 2 but with an int as the postfix parameter, 7 no written
// parameters, 8 no further checks. Placement 1 demands a member.
constexpr OperatorInfo kOperators[] = {
#define OPERATOR_INFO(spelling, kind, placement) {spelling, kind, placement},
#include "compiler/front/semantics/OperatorInfo.def"
#undef OPERATOR_INFO
};

// The symbols consumed alone after the keyword operator.
struct SymbolRow {
    int32_t code;
    const char *spelling;
};
// Brackets, new and delete are absent because they may take more than one lexem;
// SpecialFunctionName handles them first. A spelling here must equal the one in kOperators, since
// the name made from it is looked up there when the function is declared.
constexpr SymbolRow kSymbols[] = {
    {TOK_COMMA, ","},       {TOK_ASSIGN, "="},       {TOK_STAR, "*"},
    {TOK_GREATER, ">"},     {TOK_AMP, "&"},          {TOK_TILDE, "~"},
    {TOK_INC, "++"},        {TOK_DEC, "--"},         {TOK_NOT, "!"},
    {TOK_ANDAND, "&&"},     {TOK_OROR, "||"},        {TOK_OR, "|"},
    {TOK_XOR, "^"},         {LEX_ADD_ASSIGN, "+="},  {LEX_SUB_ASSIGN, "-="},
    {LEX_MUL_ASSIGN, "*="}, {LEX_SHL_ASSIGN, "<<="}, {LEX_SHR_ASSIGN, ">>="},
    {LEX_AND_ASSIGN, "&="}, {LEX_OR_ASSIGN, "|="},   {LEX_XOR_ASSIGN, "^="},
    {LEX_DIV_ASSIGN, "/="}, {LEX_MOD_ASSIGN, "%="},  {LEX_EQ, "=="},
    {LEX_NE, "!="},         {LEX_LESS, "<"},         {LEX_LE, "<="},
    {LEX_GE, ">="},         {LEX_SHL, "<<"},         {LEX_SHR, ">>"},
    {LEX_PLUS, "+"},        {LEX_MINUS, "-"},        {LEX_SLASH, "/"},
    {LEX_PERCENT, "%"},     {LEX_ARROW_STAR, "->*"}, {LEX_ARROW, "->"},
};

// Binding the reference reads nothing, so the order in which the globals are initialised does not
// matter, and functions installed later in parserQueries are seen through Q.
ParserQueries &Q = parserQueries;

std::string text(SmallObject *f) { return VerbalizeObject(f, false, false, false); }

TypeElem *typeOf(SmallObject *f) { return getType(f); }

// A function without a type counts as having no parameters, so loops over them do nothing.
int declaredParameters(SmallObject *f) {
    TypeElem *type = typeOf(f);
    return type != nullptr ? getNumPars(Btype(type)) : 0;
}

// Parameter i of f's declaration, counted from 0 among the written parameters.
TypeElem *parameterType(SmallObject *f, int i) {
    TypeElem *type = typeOf(f);
    if (type == nullptr || i < 0 || i >= getNumPars(Btype(type)))
        return nullptr;
    return getParamType(Btype(type), i);
}

bool isMember(SmallObject *f) { return getObMode(f) == ObFunMemb; }

// Members and file-scope functions keep their storage mode in different attributes, so the kind
// must be asked first; any other object has ST_NONE.
StorageE modeOf(SmallObject *f) {
    switch (getObMode(f)) {
    case ObFunMemb:
        return getFunMembMode(f);
    case ObFun:
        return getFunMode(f);
    default:
        return ST_NONE;
    }
}

// Null answers false, so callers may pass the type of a missing parameter or result straight in.
bool fundamental(TypeElem *type, TPCODE code) {
    return type != nullptr && NUM(Btype(type), true) == TT_FUND && FND(Btype(type)) == code;
}

// The row of a spelling, or null with internal error 252.
const OperatorInfo *operatorRow(const std::string &spelling) {
    if (const OperatorInfo *row = findOperatorInfo(spelling.c_str()))
        return row;
    MakeError(errorInternalIn, nullptr, "unknown operator", "CheckOperatorFunction");
    return nullptr;
}

// The error of a parameter count outside a class (nonMember) or inside one (member).
void countError(SmallObject *f, bool inClass, ErrorCode member, ErrorCode nonMember, int a,
                int b = -1) {
    const std::string name = text(f);
    // A negative b marks a message with a single number; with a second count, as in 1 or 2
    // parameters, both are passed.
    if (b < 0)
        MakeError(inClass ? member : nonMember, nullptr, name.c_str(), a);
    else
        MakeError(inClass ? member : nonMember, nullptr, name.c_str(), a, b);
}

// The answer is true even after errors: it tells the caller what sort of function this is, not
// that its declaration is valid.
bool allocationChecks(SmallObject *f, int kind, bool inClass) {
    const int n = declaredParameters(f);
    const char *word = kind == 0 ? "new" : "delete";
    // A delete without parameters is left to the count check below, so that it gets one message
    // and not two.
    if (kind == 1 && n >= 1) {
        TypeElem *voidPointer = addPtr(getFundamentalType(TP_VOID));
        if (!EQTypes(parameterType(f, 0), voidPointer))
            MakeError(errorDeleteFirstParameter, nullptr, word);
    }
    if (n < 1)
        countError(f, inClass, errorMemberAtLeastParameters, errorAtLeastParameters, 1);
    // This must come before the mode is set to static, which overwrites the virtual mode it looks
    // for.
    if (modeOf(f) == ST_VIRTUAL)
        MakeError(errorOperatorAlwaysStatic, nullptr, word);
    // The mode must be static before CheckIntegralParameter runs. For a non-static member that
    // function allows for the object parameter, so index 1 would become 1 - 1 - 1 = -1 and the
    // size parameter would go unchecked.
    if (isMember(f))
        setFunMembMode(f, ST_STATIC);
    if (kind == 0) {
        CheckIntegralParameter(f, 1, 2);
        CheckResultType(f, 1);
    } else {
        CheckResultType(f, 2);
    }
    return true;
}

void countChecks(SmallObject *f, int kind, bool inClass) {
    const int n = declaredParameters(f);
    switch (kind) {
    case 2:
    case 5:
    case 6:
        // Inside a class the object is the first operand, so 0 written parameters make the unary
        // form and 1 the binary form; outside a class the same forms have 1 and 2.
        if (inClass && n > 1)
            countError(f, true, errorMemberParametersOr, errorParametersOr, 0, 1);
        if (!inClass) {
            if (n != 1 && n != 2)
                countError(f, false, errorMemberParametersOr, errorParametersOr, 1, 2);
            CheckParamTypesForOperator(f);
        }
        // Only the postfix form has this many written parameters. Index 2 fits both cases, because
        // the object parameter of a member counts as the first.
        if ((kind == 5 || kind == 6) && n == (inClass ? 1 : 2))
            CheckIntegralParameter(f, 2, 1);
        break;
    case 3:
        // Two operands in both cases: a member writes one, as the object is the other, and a
        // non-member writes two.
        if (inClass ? n != 1 : n != 2)
            countError(f, inClass, errorMemberParameters, errorParameters, inClass ? 1 : 2);
        if (!inClass)
            CheckParamTypesForOperator(f);
        break;
    case 4:
        if (inClass && n > 0)
            MakeError(errorMemberWithoutParameters, nullptr, text(f).c_str());
        if (!inClass) {
            if (n != 1)
                countError(f, false, errorMemberParameters, errorParameters, 1);
            CheckParamTypesForOperator(f);
        }
        break;
    case 7:
        if (n > 0)
            MakeError(errorMemberWithoutParameters, nullptr, text(f).c_str());
        break;
    default:
        break;
    }
}

// One message per function is enough, so the first default argument found ends the loop.
// CheckOperatorFunction returns earlier for kinds 0, 1 and 8, which may therefore have default
// arguments.
void defaultArgumentChecks(SmallObject *f) {
    TypeElem *type = typeOf(f);
    const int n = declaredParameters(f);
    for (int i = 0; i < n; ++i)
        if (getParamDef(Btype(type), i) != nullptr) {
            MakeError(errorOperatorDefaultArguments, nullptr, text(f).c_str());
            return;
        }
}

// ---- Reading the symbol ----

bool setName(const char *spelling) {
    // The constant true lets the readers return this call as their own success.
    SpecialName = PutOp(spelling);
    return true;
}

// "(" or "[" with its closing partner; a missing one is reported and the name set all the same.
bool bracketPair(int closing, const char *spelling) {
    // Q.step only shows the next lexem; Q.forget consumes it. The opening bracket is therefore
    // taken here, before its partner is awaited.
    Q.forget();
    Q.waitDel(closing);
    return setName(spelling);
}

// "new" or "delete", and "new []" or "delete []" when "[" "]" follows.
bool allocationName(const char *single, const char *array) {
    Q.forget();
    if (Q.step()->code == TOK_LBRACKET) {
        Q.forget();
        if (Q.step()->code == TOK_RBRACKET) {
            Q.forget();
            return setName(array);
        }
        // The opening bracket was consumed only to see what follows it. Without a closing one it
        // goes back to the parser and the name is the single form.
        Q.recall();
    }
    return setName(single);
}

// The empty string literal that opens a literal operator's name; its text is a pair of quotes.
bool emptyString(Lexem *lexem) {
    // A string that carries a suffix is no match here; literalOperatorId deals with that form
    // before it calls this.
    if (lexem->code != LEX_STRING || lexem->ud != nullptr)
        return false;
    const char *spelling = lexemText(lexem);
    return spelling != nullptr && std::strcmp(spelling, "\"\"") == 0;
}

// ---- Classifying the name ----

std::vector<SmallObject *> candidates(const TTTVector<SmallObject *> &set) {
    return std::vector<SmallObject *>(set.begin(), set.end());
}

// Resolves SpecialName where it is used: by unqualified lookup when q is null, as a member when q
// is a class, otherwise in the block of q. The tree goes to r.node and the token is the result. A
// failed lookup still answers TOK_IDENTIFIER, with an empty node, so that parsing goes on after
// the message.
int expressionName(QualIdent &r, SmallObject *scope, SmallObject *q, bool templateFollows) {
    TTTVector<SmallObject *> set;
    SmallObject *found = nullptr;
    int out = 1;
    if (q == nullptr)
        found = FindId(SpecialName, SK_ORDINARY, out, false, &set, false, nullptr);
    else if (getObMode(q) == ObClass)
        found = FindMember(q, SpecialName, nullptr, false, true, SK_ORDINARY);
    else
        found = FindInOrdinalBlock(q, SpecialName, SK_ORDINARY, &set, false);
    if (found != nullptr) {
        // A nonzero token from the template check is final; 0 means the name goes on as an
        // ordinary one.
        if (templateFollows)
            if (const int token = CheckTemplateName(found, &set, Q.getTypeSpec(), false))
                return token;
        SmallObject *object = PassAccmods(found);
        if (getObMode(object) == ObFunMemb) {
            // The member's node has three operands: the current object, the scope and the
            // function. The first stays null where no object parameter is at hand, the second
            // where no scope was given.
            SmallObject *thisParam = nullptr;
            Node *thisRef = FirstParameter(thisParam, false) && thisParam != nullptr
                                ? CreateDataRefNode(thisParam)
                                : nullptr;
            Node *scopeRef = scope != nullptr ? CreateDataRefNode(scope) : nullptr;
            r.node = CreateTripletTree(CreateNode(N_QUAL_NAME), thisRef, scopeRef,
                                       CreateDataRefNode(object));
        } else {
            // The set is filled only by FindId and FindInOrdinalBlock. The list goes into the node
            // only when there is more than one candidate to choose from.
            const std::vector<SmallObject *> list = candidates(set);
            r.node = list.size() > 1 ? CreateDataRefNode(object, &list) : CreateDataRefNode(object);
        }
        return TOK_IDENTIFIER;
    }
    // An unqualified operator name that is not found but is followed by a parenthesis is no error
    // yet, as in operator+(a, b): the lookup at the call may still find it. The node therefore
    // holds just the name.
    if (q == nullptr && out == 1 && !getFeature(featureNoLateCallLookup) &&
        Q.step()->code == TOK_LPAREN) {
        r.node = CreateNode(N_MEMBER);
        SetSem(r.node, SpecialName, false);
        return TOK_IDENTIFIER;
    }
    MakeError(errorUndeclaredOperator, nullptr, SpecialName->text);
    r.node = CreateNode(N_EMPTY);
    return TOK_IDENTIFIER;
}

} // namespace

const OperatorInfo *findOperatorInfo(const char *spelling) {
    // The whole spelling must match, so "new" does not find the row of "new []".
    for (const OperatorInfo &row : kOperators)
        if (std::strcmp(row.spelling, spelling) == 0)
            return &row;
    return nullptr;
}

bool SpecialFunctionName() {
    Lexem *next = Q.step();
    switch (next->code) {
    case TOK_LPAREN:
        return bracketPair(TOK_RPAREN, "()");
    case TOK_LBRACKET:
        return bracketPair(TOK_RBRACKET, "[]");
    case LEX_NEW:
        return allocationName("new", "new []");
    case LEX_DELETE:
        return allocationName("delete", "delete []");
    default:
        break;
    }
    for (const SymbolRow &row : kSymbols)
        if (row.code == next->code) {
            Q.forget();
            return setName(row.spelling);
        }
    // Nothing has been consumed at this point, so for a name such as operator int the type is
    // still there for SpecialFunctionId to treat as a conversion function.
    return false;
}

bool literalOperatorId() {
    if (!getFeature(featureUserLiterals))
        return false;
    Lexem *next = Q.step();
    // ""_x comes as one lexem that carries its suffix.
    if (next->code == LEX_STRING && next->ud != nullptr &&
        std::strcmp(lexemText(next), "\"\"") == 0) {
        Q.forget();
        // The suffix lexem already carries the full operator name, so it needs no further
        // building.
        SpecialName = static_cast<XSYM *>(next->ud);
        return true;
    }
    if (!emptyString(next))
        return false;
    Q.forget();
    // This is the form with a space, where the quotes and the suffix are two lexems; the
    // operator's name is then built from the identifier just read.
    if (!Q.waitDel(LEX_IDENTIFIER))
        return false;
    SpecialName = makeLiteralOperatorId(Q.lastId()->text);
    return true;
}

// Classifies the name after the keyword operator and answers the token the parser goes on with.
// Symbols and literal suffixes are tried first; whatever remains is taken for a conversion
// function.
int SpecialFunctionId(SmallObject *scope, bool flag) {
    QualIdent &r = *QualStruct();
    // A null q means that the name is treated as unqualified. The scope itself is kept, because
    // the member lookup and the choice of the conversion token below still use it.
    SmallObject *q = flag && r.count == 0 ? nullptr : scope;
    SemanticValue &value = *Q.value;
    // The value must be emptied before the qualification is attached, or the pointer would be
    // wiped again.
    value = {};
    value.name.qualified = &r;
    if (SpecialFunctionName() || literalOperatorId()) {
        if (q != nullptr)
            AddQualifiedName(SpecialName);
        else
            UnqualifiedName(SpecialName, false, nullptr, nullptr);
        // The symbol is already consumed, so in operator< <int> the sign seen here is the second
        // one, which opens the template arguments.
        const bool templateFollows = Q.step()->code == LEX_LESS;
        if (InUsing())
            return TOK_IDENTIFIER;
        if (Q.inDecl() && !templateFollows) {
            // A qualified name directly followed by a semicolon in a class, such as
            // Base::operator=; is an access declaration. The semicolon is consumed with it.
            if (Q.inClass() && q != nullptr && Q.step()->code == TOK_SEMICOLON) {
                Q.forget();
                return TOK_ACCESSMODIFIER;
            }
            Q.setTypeSpec(0, false);
            if (scope != nullptr && getObMode(scope) == ObClass)
                FindMember(scope, SpecialName, nullptr, false, true, SK_ORDINARY);
            return TOK_IDENTIFIER;
        }
        // Template arguments lead here even outside an expression, because the name must be looked
        // up to learn whether it is a template.
        if (Q.inExpr() || templateFollows)
            return expressionName(r, scope, q, templateFollows);
        r.node = CreateNode(N_EMPTY);
        return TOK_IDENTIFIER;
    }
    // No symbol was found, so this is a conversion function. All of them are entered under the one
    // name NameOperator, and the type that tells them apart is still to be parsed.
    if (q != nullptr)
        AddQualifiedName(NameOperator);
    else
        UnqualifiedName(NameOperator, false, nullptr, nullptr);
    SaveQualification();
    *Q.flags->afterOperator = true;
    // The flag is read before it is cleared because the token depends on it: after using, the name
    // does not start an access declaration.
    const bool afterUsing = *Q.flags->afterUsing;
    *Q.flags->afterUsing = false;
    return Q.inClass() && scope != nullptr && !afterUsing ? TOK_CONVFUNACCESSDECL : TOK_CONVFUNID;
}

// ---- Declaration checks ----

bool CheckOperatorFunction(SmallObject *f) {
    // A friend function declared in a class body has the kind ObFun, so it is checked by the rules
    // for non-members.
    const bool inClass = ClassBody() && getObMode(f) != ObFun;
    XSYM *name = getObXIdent(f);
    // Conversion functions are named just "operator", 8 characters without the space, so they
    // leave here along with functions that are no operators.
    if (name == nullptr || std::strlen(name->text) <= kPrefixLength ||
        std::strncmp(name->text, kPrefix, kPrefixLength) != 0)
        return false;
    // A quote after the prefix marks a literal operator. It must branch off before the table
    // lookup, which has no rows for suffixes and would report an unknown operator.
    if (name->text[kPrefixLength] == '"')
        return checkLiteralOperator(f);
    const OperatorInfo *row = operatorRow(name->text + kPrefixLength);
    if (row == nullptr)
        return false;
    if (!inClass && row->placement == 1) {
        MakeError(errorMustBeMember, nullptr, text(f).c_str());
        return false;
    }
    // Allocation and deallocation functions are static whether declared so or not, and are
    // checked alike: a size parameter of another type would reach the call of new unconverted.
    if (inClass && modeOf(f) == ST_STATIC && row->kind != 0 && row->kind != 1) {
        MakeError(errorOperatorStatic, nullptr, text(f).c_str());
        return false;
    }
    if (row->kind == 8)
        return false;
    if (row->kind == 0 || row->kind == 1)
        return allocationChecks(f, row->kind, inClass);
    countChecks(f, row->kind, inClass);
    defaultArgumentChecks(f);
    // False is no sign of failure here: an ordinary operator gets it even when it passes every
    // check.
    return false;
}

void CheckOperatorFunctionAfterInstantiation(SmallObject *f) {
    XSYM *name = getObXIdent(f);
    if (name == nullptr || std::strlen(name->text) <= kPrefixLength ||
        std::strncmp(name->text, kPrefix, kPrefixLength) != 0 || name->text[kPrefixLength] == '"')
        return;
    std::string spelling = name->text + kPrefixLength;
    // Only the part before the first underscore is looked up, so new_x would find the row of new.
    // The symbols read by SpecialFunctionName contain no underscore, so none of them is cut short.
    if (const size_t cut = spelling.find('_'); cut != std::string::npos)
        spelling.resize(cut);
    const OperatorInfo *row = operatorRow(spelling);
    if (row == nullptr)
        return;
    // Only allocation and deallocation functions are checked again, since their types may have
    // depended on a template parameter until now.
    if (row->kind == 0) {
        CheckResultType(f, 1);
    } else if (row->kind == 1) {
        if (!EQTypes(parameterType(f, 0), addPtr(getFundamentalType(TP_VOID))))
            MakeError(errorDeleteFirstParameter, nullptr, "delete");
        CheckResultType(f, 2);
    }
}

void CheckParamTypesForOperator(SmallObject *f) {
    const int n = declaredParameters(f);
    for (int i = 0; i < n; ++i) {
        TypeElem *type = parameterType(f, i);
        if (type == nullptr)
            continue;
        // A reference is looked through, so const T& counts as the class T. One fitting parameter
        // is enough, and a type that still depends on a template parameter is accepted because it
        // cannot be judged yet.
        TypeElem *referred = grpREFERENCE(Btype(type)) ? skipRefs(type) : type;
        const TypeTag tag = NUM(Btype(referred), true);
        if (tag == TT_CLASS || tag == TT_ENUM || CheckTypeForTemplate(type, false) != 0)
            return;
    }
    MakeError(errorOperatorClassParameter, nullptr, text(f).c_str());
}

void CheckIntegralParameter(SmallObject *f, int index, int what) {
    const bool hidden = isMember(f) && modeOf(f) != ST_STATIC;
    // Turns the block index into a position among the written parameters. For a postfix operator,
    // index 2 gives 2 - 1 - 1 = 0 in a non-static member and 2 - 1 = 1 outside a class.
    const int declared = index - 1 - (hidden ? 1 : 0);
    // A missing parameter is passed over in silence here, because the count checks report it.
    if (declared < 0 || declared >= declaredParameters(f))
        return;
    TypeElem *type = parameterType(f, declared);
    if (what == 2) {
        if (size_t_type != nullptr && !EQTypes(type, size_t_type))
            MakeError(errorOperatorSizeParameter, nullptr, text(f).c_str());
    } else if (!fundamental(type, TP_INT)) {
        MakeError(errorPostfixIntParameter, nullptr, text(f).c_str());
    }
}

void CheckResultType(SmallObject *f, int what) {
    TypeElem *type = typeOf(f);
    TypeElem *result = type != nullptr ? getRetType(Btype(type)) : nullptr;
    // For void* both the pointer and its target are tested: a result of int* passes the first test
    // and fails the second. A function without a type has no result and is reported as well.
    const bool valid = what == 1 ? result != nullptr && grpPOINTER(Btype(result)) &&
                                       fundamental(NextCode(Btype(result), true, true), TP_VOID)
                                 : fundamental(result, TP_VOID);
    if (!valid)
        MakeError(errorOperatorResult, nullptr, getObXIdent(f)->text, what == 1 ? "void*" : "void");
}

// ---- Literal operators ----

std::vector<TypeElem *> literalOperatorTypes() {
    // The order is part of the contract: numericArguments takes element 0 as the raw operator's
    // type, 1 as the cooked integer type and 2 as the cooked floating type.
    return {addPtr(addConst(getFundamentalType(TP_CHAR))),
            getFundamentalType(TP_ULLONG),
            getFundamentalType(TP_LDOUBLE),
            getFundamentalType(TP_CHAR),
            getFundamentalType(TP_WCHAR),
            getFundamentalType(TP_CHAR16),
            getFundamentalType(TP_CHAR32)};
}

bool checkLiteralOperator(SmallObject *f) {
    if (getObMode(f) != ObFun) {
        MakeError(errorLiteralOperatorMember, nullptr, text(f).c_str());
        // The changed kind keeps later code from taking the function for a member. The message is
        // made first, while the function still has its declared kind.
        setObMode(f, ObRejectedFunMemb);
        return false;
    }
    const int n = declaredParameters(f);
    if (isFunctionTemplate(f)) {
        // The template form has no function parameters and exactly one template parameter, a pack
        // of char constants, as in template<char... C> with 12_x supplying '1' and '2'.
        SmallObject *parameter =
            GetTemplateParameters(f) == 1 ? GetTemplateParameter(f, 1) : nullptr;
        const bool valid = n == 0 && parameter != nullptr && getObMode(parameter) == ObCnst &&
                           getPack(parameter) && fundamental(getType(parameter), TP_CHAR);
        if (!valid)
            MakeError(errorLiteralOperatorTemplate, nullptr, text(f).c_str());
        return valid;
    }
    bool valid = false;
    if (n == 1) {
        TypeElem *type = parameterType(f, 0);
        // The type elements themselves are compared, the same test singleParameter makes when a
        // numeric literal looks for its operator.
        for (TypeElem *allowed : literalOperatorTypes())
            valid = valid || (type != nullptr && type == allowed);
    } else if (n == 2) {
        // This is the string form, a character pointer and a length, matching the two arguments
        // selectLiteralOperator passes: for "abc" the array has 4 elements and the length is 4 - 1
        // = 3.
        TypeElem *first = parameterType(f, 0);
        TypeElem *pointee = first != nullptr && grpPOINTER(Btype(first))
                                ? delQuals(NextCode(Btype(first), true, true))
                                : nullptr;
        const bool character = fundamental(pointee, TP_CHAR) || fundamental(pointee, TP_WCHAR) ||
                               fundamental(pointee, TP_CHAR16) || fundamental(pointee, TP_CHAR32);
        valid = character && size_t_type != nullptr && EQTypes(parameterType(f, 1), size_t_type);
    }
    // Any count other than 1 or 2 leaves valid false and is reported here too.
    if (!valid)
        MakeError(errorLiteralOperator, nullptr, text(f).c_str());
    return valid;
}

} // namespace QOR::FEC
