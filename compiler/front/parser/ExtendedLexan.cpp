// The token classifier: turns the lexems of the token buffer into parser tokens and sets the
// semantic value that goes with each. Keyword lexems are mostly driven by one table (LexTable.def);
// identifiers are looked up by the qualified-name reader; pairs and triples of lexems are folded
// into one token where the grammar needs it (an empty parameter list, "[]", "=default", a comma
// before "}"); inside template headers ">" and ">>" close the header.
//
// The classifier keeps no state of its own between calls but its table, whose length-type rows
// mapLengthTypes fills; everything else is the token layer's settings.

#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/Ambiguity.h"
#include "compiler/front/parser/TrialParsing.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"

#include <string>

namespace QOR::FEC {

namespace {

// One row of the keyword table. A token of 0 means the code has no row, and ExtendedLexan then
// handles the lexem in its switch. A nonzero value is a mask for yylval and wins over node, the
// tag of a node to create; then is a token that must follow the keyword.
struct LexRow {
    int token;
    uint64_t value;
    int node;
    int then;
};

// The number matches the two code ranges that ExtendedLexan tests before it indexes the table: 350
// to 428 gives 79 codes and 10380 to 10533 gives 154, together 233. Widening a range there means
// raising this number too.
constexpr int kLexRows = 233;

// Rows are placed by lexInfoIndex, not by their order in the included list, so the list may stand
// in any order. The {} on the array matters: a code that the list leaves out keeps token 0, which
// is the "no row" mark.
struct LexTableRows {
    LexRow rows[kLexRows]{};
    constexpr LexTableRows() {
#define LEX_ROW(code, token, value, node, then)                                                    \
    rows[lexInfoIndex(code)] = {token, value, node, then};
#include "compiler/front/parser/LexTable.def"
#undef LEX_ROW
    }
};

// Not const, since mapLengthTypes writes into the value column at run time. A call that comes
// after it sees the changed masks.
LexTableRows LexTable;

bool isEllipsis(int code) { return code == TOK_ELLIPSIS || code == LEX_ELLIPSIS; }

// The value of a specifier token: an empty record with the mask.
void specifierValue(uint64_t mask) {
    // yylval is one object reused for every token, so it is cleared before the record is set;
    // otherwise fields of the previous token would stay beside the new mask.
    yylval = {};
    yylval.specifier.specs = EmptySpecs();
    yylval.specifier.specs.bits = mask;
}

// "sizeof" followed by "...": the operand must name a parameter pack. After an error the value
// is an INTEGER 0 node, so that no later pass meets a SIZEOF node without operand.
void sizeofPack(Lexem *keyword) {
    WaitDel(TOK_LPAREN);
    bool valid = false;
    if (ident_()) {
        IRI::XSYM *name = lastId();
        IRI::SmallObject *object = FindId(name, SK_ORDINARY);
        if (object == nullptr) {
            MakeErrorLexem(errorUndefinedIdentifier, lastLexem(), name->text);
        } else if (!IRI::getPack(object)) {
            MakeErrorLexem(errorSizeofPackNotPack, lastLexem());
        } else {
            // The node that is already in yylval is given a new tag instead of being created here,
            // so tablePath has to have made the node of the sizeof row before it calls this
            // function.
            IRI::Type(yylval.node) = IRI::N_SIZEOF_PACK;
            IRI::Semantic(yylval.node) = object;
            // Counting a function parameter pack uses it.
            if (IRI::getObMode(object) == IRI::ObFormPar)
                IRI::setFormParUsed(object, true);
            valid = true;
        }
    } else {
        // Step looks at the lexem without consuming it. For "sizeof...()" the ")" is reported here
        // and is still in the buffer for the WaitDel at the end.
        MakeErrorLexem(errorIdentifierExpected, Step());
    }
    if (!valid) {
        yylval.node = CreateNodeByLexem(IRI::N_INTEGER, keyword);
        IRI::Semantic(yylval.node) = IRI::PutIdent("0");
    }
    WaitDel(TOK_RPAREN);
}

// The semantic of a numeric literal's node, or the call of its literal operator.
void numericLiteral(Lexem *lexem) {
    if (lexem->ud != nullptr)
        yylval.node = selectLiteralOperator(lexem, nullptr);
    else
        IRI::Semantic(yylval.node) = IRI::PutIdent(lexemText(lexem));
}

void stringLiteral(int code) {
    Lexem *lexem = lastStringLexem();
    IRI::Node *node = yylval.node;
    // A length of 0 means that id can be used as it stands; otherwise MakeString builds the string
    // from the lexem. This has to come before the suffix test, because the finished node is handed
    // to selectLiteralOperator as the operand.
    IRI::Semantic(node) = lexem->len == 0 ? lexem->id : MakeString(lexem);
    // A suffix takes precedence over the int rule below. Without one, 'a' has length 1 and is
    // wrapped in a conversion to int when the feature is on, while 'ab' has length 2 and keeps its
    // node unchanged.
    if (lexem->ud != nullptr) {
        yylval.node = selectLiteralOperator(lexem, node);
    } else if (code == LEX_CHARACTER && getFeature(featureCharLiteralIsInt) && lexem->len == 1) {
        yylval.node = CreateTypeConversion(IRI::CreateType(IRI::TP_INT), node, false, false);
    }
}

int externLinkage(Lexem *keyword) {
    Forget();
    Lexem *text = lastStringLexem();
    const std::string language = GetString(static_cast<const TreeString *>(text->id));
    // 1 stands for "C++" and 2 for "C". An unknown language is reported and goes on as 1, so the
    // linkage block is opened in any case and the grammar gets the token it expects.
    int linkage = 1;
    if (language == "C")
        linkage = 2;
    else if (language != "C++")
        MakeErrorLexem(errorUnknownLinkage, text, language.c_str());
    // A linkage specification is accepted at level 0 or directly inside a namespace. Elsewhere,
    // for instance in a function body, the error is reported but BeginExternSpec still runs.
    if (CurrentLevel() != 0 && IRI::getObMode(DisplayTop()) != IRI::ObNamsp)
        MakeErrorLexem(errorLinkageScope, keyword);
    BeginExternSpec(linkage);
    return TOK_EXTERNLINKAGE;
}

int namespaceDefinition(Lexem *keyword, bool isInline) {
    if (ident_()) {
        IRI::XSYM *name = lastId();
        // An inline namespace cannot be an alias, so "inline namespace A = B" does not match here,
        // finds no "{" either, and ends in the error below.
        if (!isInline && Del(TOK_ASSIGN)) {
            ProcessNamespaceAlias(name);
            return TOK_NAMESPACE_ALIAS;
        }
        if (Del(TOK_LBRACE)) {
            yylval.object.object = NewNamespace(name, isInline);
            return TOK_NAMESPACE_DEF;
        }
    } else if (Del(TOK_LBRACE)) {
        yylval.object.object = NewNamespace(nullptr, false);
        return TOK_NAMESPACE_DEF;
    }
    // The token still ends a namespace definition for the grammar; it names no namespace, so
    // its value must not be left over from the token before.
    MakeErrorLexem(errorNamespaceDefinition, keyword);
    Find(TOK_SEMICOLON);
    yylval.object.object = nullptr;
    return TOK_NAMESPACE_DEF;
}

// A type keyword right after sizeof ("sizeof int"), kept by its lexem and position so that a
// trial that reads it again classifies it the same way.
struct SizeofTypeKeyword {
    Lexem *lexem = nullptr;
    FTB::SourcePos pos{-1, -1, -1};
} sizeofTypeKeyword;

void noteTypeKeywordAfterSizeof(Lexem *next) {
    // Cleared first, so that a sizeof without a type keyword after it also wipes the record of an
    // earlier sizeof.
    sizeofTypeKeyword.lexem = nullptr;
    if (next != nullptr && isStandardTypeKeyword(next->code)) {
        sizeofTypeKeyword.lexem = next;
        sizeofTypeKeyword.pos = next->pos;
    }
}

bool typeKeywordAfterSizeof(Lexem *lexem) {
    // Both the address and the position have to agree. The address alone would also match a
    // different lexem if one were stored in the same place later.
    const FTB::SourcePos &p = sizeofTypeKeyword.pos;
    return lexem != nullptr && lexem == sizeofTypeKeyword.lexem && lexem->pos.file == p.file &&
           lexem->pos.line == p.line && lexem->pos.col == p.col;
}

// The table path: a keyword whose row gives its token.
int tablePath(const LexRow &row, Lexem *lexem, int code, bool &inlineNamespace) {
    Forget();
    const bool access = code >= LEX_PRIVATE && code <= LEX_PUBLIC;
    // An access keyword normally has to be followed by its row's token, but in a class header, as
    // in "class A : public B", it belongs to a base and nothing is demanded after it.
    if (row.then != 0 && (!access || !InClassHeader()))
        WaitDel(row.then);
    // A local copy, because the inline case below adds a bit to it; the shared row must stay as it
    // is for the next use of the keyword.
    uint64_t value = row.value;
    if (value != 0) {
        if (code == TOK_FRIEND)
            WasFriend = 1;
        if (code == LEX_STATIC)
            WasStatic = 1;
        // These codes are the ones whose mask goes into a full specifier record. The other
        // keywords with a value go into the plain mask field in the else branch, so a new type or
        // cv keyword outside these ranges has to be added here.
        const bool specifier = (code >= LEX_CHAR && code <= LEX_VOLATILE) || code == TOK___INT64 ||
                               code == TOK_BIT || code == TOK_FRIEND || code == TOK_TYPEDEF ||
                               code == TOK_CONSTEXPR || code == LEX_BOOL;
        if (specifier) {
            specifierValue(value);
            if (code == TOK_TYPEDEF)
                SetState(stateDecl);
            // Right after sizeof a type keyword is a type name without parentheses, which the
            // sizeof rule for such names reports.
            if (isStandardTypeKeyword(code))
                return typeKeywordAfterSizeof(lexem) ? TOK_QUALTYPESPEC : TOK_STDTYPESPEC;
        } else {
            // The rest of the value is cleared: a declaration made of such a keyword alone
            // reads the token's value as a whole specifier record.
            yylval = {};
            yylval.mask.mask = value;
        }
    } else if (row.node != 0) {
        yylval.node = CreateNodeByLexem(static_cast<IRI::NodeTag>(row.node), lexem);
    }

    // The row's token is returned after the switch, so a case that breaks just adds side effects
    // or replaces the value. A case that folds further lexems into the keyword returns its own
    // token instead.
    switch (code) {
    case LEX_CASE:
        AddCondCtx();
        SetExprOnly(1);
        break;
    case LEX_GOTO:
        // The label is taken from lastId(), so its identifier must have been consumed by the row's
        // WaitDel above. AddLabel gets the node created for the goto and its result becomes the
        // token's value.
        yylval.node = AddLabel(lastId(), yylval.node);
        WaitDel(TOK_SEMICOLON);
        break;
    case LEX_NEW:
        SwitchNew(1);
        break;
    case LEX_SUSP_COLON:
        if (!getFeature(featureKeepStateAtCtorColon))
            SetState(stateCtorInit);
        break;
    case LEX_EXTERN:
        // The string is only looked at here and is consumed in externLinkage. Without a string,
        // "extern" stays an ordinary storage class and keeps the mask set above.
        if (!getFeature(featureNoLinkageSpecs) && Step()->code == LEX_STRING)
            return externLinkage(lexem);
        break;
    case LEX_INLINE:
        // "inline virtual" and "virtual inline" each reach the grammar as one token: the second
        // keyword is consumed and its bit is added to the mask of the first, 0x2 here and 0x1 in
        // the virtual case.
        if (Del(LEX_VIRTUAL)) {
            value |= 0x2;
            yylval.mask.mask = value;
        }
        if (Del(LEX_NAMESPACE)) {
            inlineNamespace = true;
            return namespaceDefinition(lexem, true);
        }
        break;
    case LEX_VIRTUAL:
        if (Del(LEX_INLINE))
            yylval.mask.mask = value | 0x1;
        break;
    case LEX_NAMESPACE:
        return namespaceDefinition(lexem, inlineNamespace);
    case LEX_USING:
        SetState(stateDecl);
        // "using namespace" is folded into one token and returns before AfterUsing is set, so that
        // flag marks the other forms of using.
        if (Del(LEX_NAMESPACE))
            return TOK_USING_NAMESPACE;
        AfterUsing = true;
        break;
    case LEX_MUTABLE:
        specifierValue(0x4000000);
        break;
    case LEX_FALSE:
    case LEX_TRUE:
        IRI::Semantic(yylval.node) = IRI::PutIdent(code == LEX_TRUE ? "1" : "0");
        break;
    case TOK_TYPENAME:
        setFromTypename(true);
        // Outside a template the keyword is an error; in a base list or constructor initialiser
        // inside one it is just a warning. The flag set above stays on in both cases, so the name
        // that follows is still read as a typename name.
        if (!InTemplateHeader() && WeAreInTemplateDeclaration == 0)
            MakeErrorLexem(errorTypenameOutsideTemplate, lexem);
        else if (InClassHeader() || InCtorInit())
            MakeWarningLexem(warningTypenameInBase, lexem);
        break;
    case TOK_DECLTYPE:
        yylval = {};
        // The state goes into the low 16 bits and the expression-only flag above them: state 3
        // with flag 1 gives 0x10003. Both must be read before SetState and SetExprOnly below
        // overwrite them, or the mode before the operand could not be restored.
        yylval.savedMode.mode = GetState() | (static_cast<uint64_t>(ExprOnly()) << 16);
        incQualParsingLevel();
        SetState(stateExpr);
        SetExprOnly(1);
        break;
    case TOK_ALIGNAS:
        // After a class key the name that follows the specifier is the class's.
        if (AfterClass != 0) {
            // The class key is parked while the operand is read, so that a name inside it is not
            // taken for the class name. In "struct alignas(8) S" the 3 moves here, "(" raises
            // AlignasBalance to 1, ")" lowers it to 0 and puts the 3 back into AfterClass, ready
            // for S.
            AlignasAfterClass = AfterClass;
            AfterClass = 0;
            AlignasBalance = 0;
        }
        break;
    case TOK_SIZEOF:
        // This runs for each sizeof on this path, before the ellipsis test, so the record belongs
        // to the latest sizeof. When the type keyword itself is classified, it is compared with
        // that record.
        noteTypeKeywordAfterSizeof(Step());
        if (isEllipsis(Step()->code)) {
            Forget();
            sizeofPack(lexem);
            return TOK_PRIMARYEXPR;
        }
        break;
    default:
        if (code >= LEX_INTEGER_LITERAL && code <= LEX_LONG_DOUBLE_FLOAT_LITERAL)
            numericLiteral(lexem);
        else if ((code >= LEX_CHARACTER && code <= LEX_WIDE_STRING) ||
                 (code >= LEX_CHAR16_CHARACTER && code <= LEX_UTF32_STRING))
            stringLiteral(code);
        break;
    }
    return row.token;
}

// After a class key: the class key rule.
int classKey(int code) {
    // WasClass stays set until a "{" is read, which then drops the pending class name state in
    // ExtendedLexan.
    WasClass = 1;
    // The codes run 4 for class, 3 for struct and 2 for union; the enum case of ExtendedLexan sets
    // 5. Another code, such as the typename that templateTypeParameter can pass on, gives 1 here
    // and an empty mask below.
    AfterClass = code == LEX_CLASS ? 4 : code == LEX_STRUCT ? 3 : code == LEX_UNION ? 2 : 1;
    yylval = {};
    yylval.specifier.specs.bits = code == LEX_CLASS    ? 0x80000
                                  : code == LEX_STRUCT ? 0x100000
                                  : code == LEX_UNION  ? 0x200000
                                                       : 0;
    return TOK_CLASSSPEC;
}

// A type parameter of a template header: "class" or "typename", an optional "..." and name.
int templateTypeParameter(int code, IRI::SmallObject *pending) {
    const bool pack = isEllipsis(Step()->code) && (Forget(), true);
    IRI::XSYM *name = ident_() ? lastId() : nullptr;
    const int after = Step()->code;
    // What follows the name decides. In "template<class T, ...>" the comma makes T a new
    // parameter; in "template<class A *p>" the "*" shows that class is a class key of a non-type
    // parameter, and the code below undoes the reading.
    if (name == nullptr || after == TOK_COMMA || after == TOK_GREATER || after == TOK_ASSIGN) {
        // From here on a class or typename in the same header, for instance in a default argument,
        // no longer starts a parameter, because ExtendedLexan tests this flag before it calls this
        // function.
        inTemplateDefault = true;
        // A pending object, left in AfterTemplateDeclaration before this call, is reused: it gets
        // the name and is entered in the current scope's hash chain. Without one, AddId creates
        // the typedef object.
        IRI::SmallObject *parameter = pending;
        if (parameter != nullptr) {
            IRI::setObXIdent(parameter, name);
            IRI::IncludeInHashChain(CurrentScope(), parameter);
        } else {
            parameter = AddId(name, IRI::ObTypedef, nullptr);
        }
        // No parameter is declared where recovery left a scope without a block: the header
        // goes on without it.
        if (parameter != nullptr)
            IRI::setTypedefPack(parameter, pack);
        yylval = {};
        yylval.object.object = parameter;
        if (after == TOK_COMMA || after == TOK_ASSIGN)
            setFromTypename(false);
        return TOK_TEMPLATE_TYPE_ARG;
    }
    // The lexems are given back in the reverse order of their reading, the name first and then the
    // ellipsis, so the buffer again stands right after the keyword when the class key rule takes
    // over.
    if (name != nullptr)
        Recall();
    if (pack)
        Recall();
    return classKey(code);
}

// The caller has put the identifier back into the buffer. A branch that settles the name itself
// therefore calls Forget, while the name readers take it from the buffer. The order of the
// branches is part of the rule: lambda introducers and enumerators are handled before the name is
// looked up as a qualified one.
int identifier(Lexem *lexem) {
    IRI::XSYM *name = lexemXId(lexem);
    if (getFeature(featureComplex) && std::string(name->text) == "__I__") {
        Forget();
        yylval.node = CreateNodeByLexem(IRI::N_IMAGINARY_UNIT, lexem);
        return TOK_PRIMARYEXPR;
    }
    if (inLambdaIntroducer) {
        Forget();
        yylval = {};
        yylval.object.object = FindId(name, SK_ORDINARY);
        if (yylval.object.object == nullptr)
            MakeErrorLexem(errorUndefinedIdentifier, lastLexem(), name->text);
        return TOK_LAMBDA_INTRODUCER;
    }
    if (InEnum()) {
        Forget();
        // What can follow an enumerator is its value, as in "A = 1 + 2", so the state changes to
        // expression right after the name.
        SetState(stateExpr);
        SetExprOnly(1);
        yylval = {};
        yylval.object.object = Enumerator(name);
        return TOK_IDINENUM;
    }
    // A result of 0 means that no qualified item was recognised, and the standalone rules below go
    // on. AfterClass is cleared on each successful path, since a class key applies to one name.
    if (const int token = QualifiedItem(1, AfterClass, false, nullptr, nullptr)) {
        AfterClass = 0;
        return token;
    }
    // Bit 31 of InsertedValue, 0x80000000, marks a destructor; the "~" case in ExtendedLexan sets
    // the same bit in its mask. Both inserted fields are cleared here so that the next identifier
    // is not read as a destructor again.
    if (InsertedEntity != nullptr && (InsertedValue & (uint64_t{1} << 31)) != 0) {
        UnqualifiedName(name, false, nullptr, nullptr);
        InsertedEntity = nullptr;
        InsertedValue = 0;
        Forget();
        return LexProcessDestructor();
    }
    // The inserted type serves one identifier: it becomes the type of a specifier record and is
    // cleared at once, and the identifier itself is consumed without lookup.
    if (InsertedType != nullptr) {
        Forget();
        yylval = {};
        yylval.specifier.specs.bits = 0x1000000;
        yylval.specifier.specs.typeObject = InsertedType;
        InsertedType = nullptr;
        return TOK_QUALTYPESPEC;
    }
    if (getIncomplete()) {
        AfterClass = 0;
        return ProcessIncompleteName(nullptr, true);
    }
    // There may be no last lexem, in which case the identifier's own lexem is passed instead.
    Lexem *last = lastLexem();
    const int token = StandaloneId(1, AfterClass, last != nullptr ? last : lexem);
    InsertedValue = 0;
    AfterClass = 0;
    // After typename an unqualified name is accepted only when it gave one of these four tokens.
    // Clearing the flag after the error keeps the same typename from being reported again at the
    // next name.
    if (getFromTypename() && token != TOK_IDENTIFIER && token != TOK_QUALCLASSSPEC &&
        token != TOK_QUALTYPESPEC && token != TOK_TEMPLATE_INSTANCE) {
        MakeErrorLexem(errorTypenameUnqualified, lexem);
        setFromTypename(false);
    }
    return token;
}

// "(": the empty list, "(...)", or an opening parenthesis, where an old-style identifier list
// may be rewritten first.
int openParenthesis(Lexem *lexem) {
    // The ")" is consumed here as well, so the TOK_RPAREN case never sees it. That is why the
    // alignas state is restored on this path, and why TemplateBalance is not raised before
    // returning.
    if (Del(TOK_RPAREN)) {
        // An empty alignas operand after a class key closes at once.
        if (AlignasAfterClass != 0 && AlignasBalance == 0) {
            AfterClass = AlignasAfterClass;
            AlignasAfterClass = 0;
        }
        AfterOperator = false;
        // The qualifiers after the list are folded in too: "() const" becomes TOK_VOID_PARAMS with
        // the cv bits and 0x800000 in the mask, while a plain "()" becomes TOK_EMPTY_PARAMS with
        // no mask set.
        const uint64_t cv = CVQualCode(nullptr);
        if (cv != 0) {
            yylval.mask.mask = cv | 0x800000;
            return TOK_VOID_PARAMS;
        }
        return TOK_EMPTY_PARAMS;
    }
    if (isEllipsis(Step()->code)) {
        Forget();
        WaitDel(TOK_RPAREN);
        yylval.mask.mask = CVQualCode(nullptr) | 0x1000000;
        return TOK_ELLIPSIS_PARAMS;
    }
    AfterOperator = false;
    int token = TOK_LPAREN;
    // An identifier list can start only while a declarator is still open and KRCondition holds.
    // Marking the declarator complete afterwards keeps a second "(" of the same declarator from
    // being tried again.
    if (getFeature(featureIdentifierLists) && su->KRCondition() && InDecl() &&
        DeclaratorCompleted == 0) {
        token = FunctionOrInitializer();
        DeclCompleted(1);
    }
    // Counts open parentheses so that ">" inside them stays a comparison. In "template<int N = (a
    // > b)>" the count is 1 at the first ">", which becomes TOK_GREATER, and 0 at the second,
    // which closes the header.
    if (WeAreInTemplateHeader != 0)
        ++TemplateBalance;
    if (AlignasAfterClass != 0)
        ++AlignasBalance;
    SetExprOnly(0);
    yylval.source = {lexem->pos.file, lexem->pos.line, lexem->pos.col};
    return token;
}

// After "delete" or "::delete": an optional "[]". A size inside the brackets is skipped; it is
// a warning after "::", and after "delete" alone an error unless the old style or the dialect's
// feature allows it.
int deleteExpression(Lexem *keyword, bool global) {
    bool array = false;
    if (Del(TOK_LBRACKET)) {
        if (!Del(TOK_RBRACKET)) {
            SkipUntil(TOK_RBRACKET);
            if (global || optOldStyle() || getFeature(featureOldDeleteSize))
                MakeWarningLexem(errorDeleteArraySize, keyword);
            else
                MakeErrorLexem(errorDeleteArraySize, keyword);
        }
        array = true;
    }
    const IRI::NodeTag tag = global ? (array ? IRI::N_GLOBAL_DELETE_ARRAY : IRI::N_GLOBAL_DELETE)
                                    : (array ? IRI::N_DELETE_ARRAY : IRI::N_DELETE);
    yylval.node = CreateNodeByLexem(tag, keyword);
    return TOK_DELETEX;
}

int globalScope(Lexem *) {
    Lexem *next = Step();
    switch (next->code) {
    case LEX_DELETE:
        Forget();
        return deleteExpression(next, true);
    case LEX_OPERATOR:
        Forget();
        AddQualification(DisplayScope(0), nullptr);
        return SpecialFunctionId(DisplayScope(0), false);
    case LEX_IDENTIFIER: {
        // The identifier has only been looked at and is still in the buffer, since the two readers
        // consume it themselves. They get 2 here where identifier() passes 1, which tells them
        // that "::" came first.
        int token = QualifiedItem(2, AfterClass, false, nullptr, nullptr);
        if (token == 0)
            token = StandaloneId(2, AfterClass, next);
        AfterClass = 0;
        return token;
    }
    case LEX_NEW:
        Forget();
        yylval.mask.mask = 0x40;
        SwitchNew(1);
        return TOK_NEWX;
    default:
        // The unexpected lexem is consumed and an expression token with a null node is returned,
        // so code that takes this value must accept null.
        Forget();
        MakeErrorLexem(errorSyntaxAfterScope, next);
        yylval.node = nullptr;
        return TOK_PRIMARYEXPR;
    }
}

// The argument text of an unknown attribute: "(" and each lexem's spelling with a blank after
// every one but the closing ")".
std::string readAttributeArg() {
    if (!Del(TOK_LPAREN))
        return "";
    std::string text = "(";
    int depth = 1;
    for (;;) {
        // The text is rebuilt from lexems, so the original spacing is lost: "(a, 1)" gives "(a , 1
        // )". Nested parentheses are kept by the depth count. At the end of input the partial text
        // is returned and the end lexem stays in the buffer for the caller.
        Lexem *lexem = Step();
        if (lexem->code == LEX_EOF)
            return text;
        Forget();
        if (lexem->code == TOK_LPAREN)
            ++depth;
        if (lexem->code == TOK_RPAREN && --depth == 0)
            return text + ")";
        text += lexemText(lexem);
        text += " ";
    }
}

// A malformed attribute: reported, and the rest of the list is skipped up to its "]]".
void illegalAttribute(Lexem *at) {
    MakeErrorLexem(errorIllegalAttribute, at);
    SkipUntil(TOK_RBRACKET);
    WaitDel(TOK_RBRACKET);
}

// One attribute after "[[" or after "," inside an open list; 0 when it was malformed.
int attribute() {
    Lexem *first = Step();
    // A keyword can serve as an attribute name, so its lexem is turned back into an identifier
    // first. The same is done for the name after "::".
    if (!restoreIdentifier(first)) {
        illegalAttribute(first);
        return 0;
    }
    Forget();
    std::string ns, name = lexemIdent(first);
    Lexem *at = first;
    if (Step()->code == LEX_COLONCOLON) {
        Forget();
        Lexem *second = Step();
        if (!restoreIdentifier(second)) {
            illegalAttribute(second);
            return 0;
        }
        Forget();
        ns = name;
        name = lexemIdent(second);
        // The node and the warning take the position of the attribute's own name, not that of its
        // namespace.
        at = second;
    }
    const int code = getAttrCode(ns.empty() ? nullptr : ns.c_str(), name.c_str());
    yylval.node = CreateNodeByLexem(IRI::N_ATTRIBUTE, at);
    // Set before either return, so that the next call of ExtendedLexan accepts only "," or "]" as
    // the continuation of the list.
    afterAttribute = true;
    if (code != 0) {
        // A known attribute stores its code as an integer in the Reserve pointer, so that field
        // must not be dereferenced for these nodes. An unknown one stores its text in Semantic
        // instead: "vendor::x(1)" becomes "vendor::x(1 )".
        IRI::Reserve(yylval.node) = reinterpret_cast<void *>(static_cast<intptr_t>(code));
        return 418;
    }
    const std::string full = ns.empty() ? name : ns + "::" + name;
    MakeWarningLexem(warningUnknownAttribute, at, full.c_str());
    const std::string text = full + readAttributeArg();
    IRI::Semantic(yylval.node) = IRI::PutIdent(text.c_str());
    return 419;
}

} // namespace

// Used both when a keyword after sizeof is recorded and when it is classified in tablePath. The
// two must agree, or a recorded keyword would not be recognised later.
bool isStandardTypeKeyword(int code) {
    return (code >= LEX_CHAR && code <= LEX_VOID) || code == LEX_BOOL || code == TOK_BIT ||
           code == TOK___INT64;
}

IRI::Node *CreateNodeByLexem(IRI::NodeTag tag, Lexem *lexem) {
    IRI::Node *node = IRI::CreateNode(tag);
    IRI::Pos(node) = lexem->pos;
    return node;
}

// The literals' text fields hold code units or string objects, never a name.
bool restoreIdentifier(Lexem *lexem) {
    if (lexem->code == LEX_IDENTIFIER)
        return true;
    const int code = lexem->code;
    const bool literal = (code >= LEX_INTEGER_LITERAL && code <= LEX_WIDE_STRING) ||
                         (code >= LEX_CHAR16_CHARACTER && code <= LEX_UTF32_STRING) ||
                         code == LEX_LONG_LONG_LITERAL || code == LEX_UNSIGNED_LONG_LONG_LITERAL;
    if (lexem->id != nullptr && code >= 350 && code != TOK_PRAGMA && !literal) {
        lexem->code = LEX_IDENTIFIER;
        return true;
    }
    return false;
}

int LexProcessDestructor() {
    // Accepts "()" and "(void)". The name must already have been set through UnqualifiedName, as
    // the callers do, because QualStruct() is read here for the token's value.
    WaitDel(TOK_LPAREN);
    Del(LEX_VOID);
    WaitDel(TOK_RPAREN);
    const uint64_t cv = CVQualCode(nullptr);
    yylval.name.qualified = QualStruct();
    yylval.name.cv = cv;
    return TOK_DESTRUCTOR;
}

bool SuperLexan::KRCondition() const {
    // The test for an empty list has to stand before back(), which has no defined result on an
    // empty container.
    return trialDepth == 1 && !trials.empty() && trials.back()->tryPoint == 8;
}

void mapLengthTypes() {
    if (!getFeature(featureLengthTypes))
        return;
    struct Basic {
        IRI::TPCODE code;
        uint64_t mask;
    } basics[] = {{IRI::TP_CHAR, 0x100},
                  {IRI::TP_SHORT, 0x200},
                  {IRI::TP_INT, 0x400},
                  {IRI::TP_LONG, 0x800},
                  {IRI::TP_LLONG, 0x80000800}};
    const int bits[] = {8, 16, 32, 64};
    int next = 0;
    for (int i = 0; i < 4; ++i) {
        // next is not reset between widths, which works because both lists are in ascending order.
        // With 8, 16, 32, 32 and 64 bits for the five types, the masks chosen are 0x100, 0x200,
        // 0x400 and 0x80000800; with a 64-bit long the last one is 0x800.
        while (next < 5 && getTypePrecision(IRI::CreateType(basics[next].code)) < bits[i])
            ++next;
        // No basic type is wide enough for this width, so the whole feature is switched off rather
        // than leaving one keyword without a type.
        if (next == 5) {
            setFeature(featureLengthTypes, false);
            return;
        }
        // Relies on the four length keywords having consecutive codes, starting at TOK___INT8.
        LexTable.rows[lexInfoIndex(TOK___INT8 + i)].value = basics[next].mask;
    }
}

int ExtendedLexan() {
    // The pending parameter is taken over and cleared at once, so it applies to this call alone
    // and cannot reach a later template header.
    IRI::SmallObject *pendingParameter = AfterTemplateDeclaration;
    AfterTemplateDeclaration = nullptr;
    su->shiftLookahead();
    bool exported = false;
    bool inlineNamespace = false;
    for (;;) {
        Lexem *l = Step();
        const int c = l->code;

        if (c == TOK_PRAGMA) {
            const int kind = l->len;
            void *text = l->id;
            l->len = 0;
            Forget();
            if (seqp) {
                yylval.node = Pragma(kind, text);
                return TOK_PRAGMA;
            }
            SavePragmaNode(Pragma(kind, text));
            continue;
        }
        const bool neutral = c == TOK_LBRACE || c == TOK_COLON ||
                             (c >= LEX_PRIVATE && c <= LEX_PUBLIC) ||
                             (c >= LEX_PRIVATE_INSERTED && c <= LEX_SUSP_LBRACE);
        if (!neutral)
            SetDeclarationCoordinates(l);
        if (c == LEX_IDENTIFIER || c == LEX_OPERATOR)
            SetQualCoordinates(l);

        if (bMembSelectorRepeated != 0) {
            // The previous call returned "." or "->" and left its code here; it is cleared before
            // anything else so that it affects one lexem. With a left operand MemberSelectorNew
            // resolves the member; without one the member is kept by name in an N_MEMBER node.
            const int selector = bMembSelectorRepeated;
            bMembSelectorRepeated = 0;
            if (globLeftNode != nullptr)
                return MemberSelectorNew(selector == LEX_ARROW);
            Forget();
            // A closing brace carries its lexem, which the rule that shifts it releases.
            if (c == TOK_RBRACE || c == LEX_SUSP_RBRACE) {
                yylval.lexem = createLexem(l);
                return TOK_RBRACE;
            }
            if (c != LEX_IDENTIFIER)
                return c;
            yylval = {};
            yylval.name.qualified = QualStruct();
            IRI::Node *member = CreateNodeByLexem(IRI::N_MEMBER, l);
            IRI::Semantic(member) = lexemXId(l);
            setQualMemberNode(yylval.name.qualified, member);
            return TOK_IDENTIFIER;
        }

        if (afterAttribute) {
            // The list ends at "]]", and the second bracket is demanded here. After a comma,
            // attribute() sets the flag again itself when it succeeds; when it fails,
            // illegalAttribute has already skipped the rest, so the flag is cleared.
            if (c == TOK_RBRACKET) {
                Forget();
                WaitDel(TOK_RBRACKET);
                afterAttribute = false;
                continue;
            }
            if (c == TOK_COMMA) {
                Forget();
                if (const int token = attribute())
                    return token;
                afterAttribute = false;
                continue;
            }
            Forget();
            illegalAttribute(l);
            afterAttribute = false;
            continue;
        }

        // Splits ">>" in two: the first half closes the header now, the second is put back as a
        // ">" one column further right, for instance 21 after 20. Inside parentheses the balance
        // is above 0 and ">>" stays a shift.
        if (c == LEX_SHR && getFeature(featureRightAngleBrackets) && WeAreInTemplateHeader != 0 &&
            TemplateBalance == 0) {
            Forget();
            InsertLexem(createLexem(TOK_GREATER, l->pos.file, l->pos.line, l->pos.col + 1), true);
            return TOK_TEMPLATE_GREATER;
        }
        // Has to stand before the table lookup: with deduction on, auto is a type specifier with
        // its own mask, and a row for the keyword is not consulted.
        if (c == LEX_AUTO && getFeature(featureAutoDeduction)) {
            Forget();
            specifierValue(0x400000000000);
            return TOK_AUTO;
        }
        // Sets the current object and does not return; the lexem goes on through the tests below
        // like any other.
        if (c == TOK_NEXT_SUSP_PROP_INIT)
            CurrentObject1(static_cast<IRI::SmallObject *>(l->id));

        if (c == LEX_LONG_LONG_LITERAL || c == LEX_UNSIGNED_LONG_LONG_LITERAL) {
            if (getFeature(featureLongLong)) {
                Forget();
                // A user-defined suffix is checked first, so that it is never lost.
                if (l->ud != nullptr) {
                    yylval.node = selectLiteralOperator(l, nullptr);
                    return TOK_PRIMARYEXPR;
                }
                yylval.node = CreateNodeByLexem(
                    c == LEX_LONG_LONG_LITERAL ? IRI::N_LL_INTEGER : IRI::N_ULL_INTEGER, l);
                SetSem(yylval.node, IRI::PutIdent(lexemText(l)), false);
                return TOK_PRIMARYEXPR;
            }
        }

        // Guards the table index: lexInfoIndex is called for codes in these two ranges, the same
        // ones that give kLexRows its size.
        const bool tabled = (c >= 350 && c <= 428) || (c >= 10380 && c <= 10533);
        if (tabled) {
            const LexRow &row = LexTable.rows[lexInfoIndex(c)];
            if (row.token != 0) {
                // A typename that opens a template parameter needs the name and the lexem after it
                // before it can be classified. If a pending parameter exists, the bare keyword is
                // returned instead.
                if (c == TOK_TYPENAME && InTempl() && !inTemplateDefault) {
                    Forget();
                    setFromTypename(true);
                    if (pendingParameter == nullptr)
                        return templateTypeParameter(c, pendingParameter);
                    return TOK_TYPENAME;
                }
                return tablePath(row, l, c, inlineNamespace);
            }
        }

        // From here the lexem is consumed, so Step() in the cases below shows the one after it.
        // The identifier case gives it back with Recall because its readers expect it in the
        // buffer.
        Forget();
        // "typename" applies to the qualified name that follows it at its level, which never
        // runs over a brace or a semicolon; a name that error recovery dropped must not leave
        // the flag to a later name.
        if (c == TOK_SEMICOLON || c == TOK_LBRACE || c == TOK_RBRACE || c == LEX_SUSP_RBRACE)
            setFromTypename(false);
        switch (c) {
        case LEX_COLONCOLON:
            return globalScope(l);
        case LEX_DOT:
        case LEX_ARROW:
            bMembSelectorRepeated = c;
            return c == LEX_DOT ? TOK_DOT_MEMBER : TOK_ARROW_MEMBER;
        case LEX__LEAVE:
        case LEX___LEAVE:
            WaitDel(TOK_SEMICOLON);
            return c == LEX__LEAVE ? 366 : 367;
        case LEX__EXCEPT:
        case LEX___EXCEPT:
            WaitDel(TOK_LPAREN);
            return c == LEX__EXCEPT ? 364 : 365;
        case LEX__IMAGINARY:
            MakeErrorLexem(errorImaginaryReserved, l);
            continue;
        case LEX_EXPORT:
            // The flag lives across turns of the loop within this call: the next turn meets
            // "template" and passes it to CreateStartWord, or reports it if no "<" follows.
            if (Step()->code == TOK_TEMPLATE) {
                exported = true;
                continue;
            }
            MakeErrorLexem(errorExportUsage, l);
            continue;
        case LEX__ASM:
        case LEX___ASM: {
            if (!getFeature(featureAsmKeywords))
                return c;
            if (IRI::SmallObject *function = CurrentFunction(false))
                IRI::setHasAsm(function, true);
            const char *text = static_cast<const char *>(l->id);
            int form = c == LEX__ASM ? 1 : 2;
            // A leading "}" is a marker and not part of the text: it is skipped and raises the
            // form from 1 or 2 to 3 or 4. The node keeps a pointer into the lexem's text, not a
            // copy, so that text must outlive the node.
            if (text != nullptr && text[0] == '}') {
                ++text;
                form += 2;
            }
            yylval.node = CreateNodeByLexem(IRI::N_ASM, l);
            IRI::Semantic(yylval.node) = const_cast<char *>(text);
            IRI::Reserve(yylval.node) = reinterpret_cast<void *>(static_cast<intptr_t>(form));
            return TOK_INLINEASSEMBLERDECL;
        }
        case LEX_CLASS:
        case LEX_STRUCT:
        case LEX_UNION:
            if (c == LEX_CLASS && InTempl() && !inTemplateDefault)
                return templateTypeParameter(c, pendingParameter);
            return classKey(c);
        case LEX_IDENTIFIER:
            Recall();
            return identifier(l);
        case LEX_END_SUSPENDED:
            SetState(stateDecl);
            continue;
        case LEX_EXPLICIT: {
            if (!ClassBody()) {
                MakeErrorLexem(errorExplicitOutsideClass, l);
                continue;
            }
            // "explicit inline" is handled by copying both lexems, putting them back and turning
            // the loop again. The inline has to come out first, since explicit followed by inline
            // would land here again without end.
            Lexem *copy = createLexem(l);
            if (Step()->code == LEX_INLINE) {
                Lexem *inlineCopy = createLexem(Step());
                Forget();
                InsertLexem(copy, false);
                InsertLexem(inlineCopy, false);
                continue;
            }
            // A constructor name is folded into the token. Anything else, such as "explicit
            // operator bool", leaves the next lexem in the buffer and returns explicit as a plain
            // function specifier.
            if (ident_()) {
                UnqualifiedName(lastId(), false, nullptr, nullptr);
                yylval.name.qualified = QualStruct();
                return TOK_EXPLICIT_X;
            }
            yylval.mask.mask = 0x10000000000000;
            return TOK_FUNCTION_SPEC;
        }
        case LEX_ASM:
            if (IRI::SmallObject *function = CurrentFunction(false))
                IRI::setHasAsm(function, true);
            if (Del(TOK_LPAREN) && Step()->code == LEX_STRING) {
                Forget();
                yylval.node = CreateNodeByLexem(IRI::N_ASM, l);
                const std::string text =
                    GetString(static_cast<const TreeString *>(lastStringLexem()->id));
                IRI::Semantic(yylval.node) = IRI::PutIdent(text.c_str());
                WaitDel(TOK_RPAREN);
                WaitDel(TOK_SEMICOLON);
                return TOK_INLINEASSEMBLERDECL;
            }
            MakeErrorLexem(errorAsmDefinition, l);
            yylval.node = nullptr;
            return TOK_INLINEASSEMBLERDECL;
        case LEX_DELETE:
            return deleteExpression(l, false);
        case LEX_OPERATOR: {
            const int token = SpecialFunctionId(nullptr, false);
            // Remembered for conversion functions; openParenthesis clears it when the parameter
            // list begins.
            AfterOperator = token == TOK_CONVFUNID;
            return token;
        }
        case TOK_GREATER:
            if (WeAreInTemplateHeader != 0 && TemplateBalance == 0)
                return TOK_TEMPLATE_GREATER;
            yylval.node = CreateNodeByLexem(IRI::N_GR_THAN, l);
            return TOK_GREATER;
        case TOK_CATCH:
        case TOK_TRY:
        case TOK_ELLIPSIS:
            return c;
        case TOK_ENUM:
            WasClass = 1;
            AfterClass = 5;
            if (Step()->code == LEX_CLASS || Step()->code == LEX_STRUCT) {
                const int key = Step()->code;
                Forget();
                yylval.specifier.specs.bits = key == LEX_CLASS ? 0x80000 : 0x100000;
                return TOK_ENUM_CLASS;
            }
            return TOK_ENUM;
        case TOK_TEMPLATE:
            // "<" directly after the keyword opens a header, and TemplateBalance starts again from
            // 0 so that parentheses read before do not count. Without it no header is opened and
            // the token carries a null node.
            if (Del(LEX_LESS)) {
                if (!LegalTemplatePosition())
                    MakeErrorLexem(errorTemplateContext, l);
                IncTemplateHeaderLevel();
                incTemplateDepth();
                TemplateBalance = 0;
                SetState(stateTempl);
                yylval = {};
                yylval.object.object = CreateStartWord(exported);
                return TOK_TEMPLATE_LESS;
            }
            if (exported)
                MakeErrorLexem(errorExportUsage, l);
            yylval.node = nullptr;
            return TOK_TEMPLATE;
        case TOK_TILDE:
            if (Step()->code == LEX_IDENTIFIER) {
                Forget();
                // "~X" is a destructor only if X names the current class. Otherwise the name is
                // given back and "~" becomes the complement operator, so that "~x" in an
                // expression still finds its operand.
                if (IRI::SmallObject *cls = CurrentClassName(lastId())) {
                    const int token = CheckTemplateName(cls, nullptr, GetTypeSpec(), false);
                    if (token != 0) {
                        yylval.mask.mask |= uint64_t{1} << 31;
                        return token;
                    }
                    UnqualifiedName(lastId(), false, nullptr, nullptr);
                    return LexProcessDestructor();
                }
                Recall();
            }
            yylval.node = CreateNodeByLexem(IRI::N_COMPLMNT, l);
            return TOK_TILDE;
        case TOK_INC:
        case TOK_DEC:
            yylval.node = CreateNodeByLexem(c == TOK_INC ? IRI::N_PRE_INC : IRI::N_PRE_DEC, l);
            return c;
        case TOK_LBRACKET:
            // The order of the tests matters: "[[" starts an attribute list before any other
            // meaning is tried, and after new the bracket is returned alone, so that "[]" is not
            // folded there.
            if (Del(TOK_LBRACKET)) {
                if (const int token = attribute())
                    return token;
                continue;
            }
            if (WasNew != 0)
                return TOK_LBRACKET;
            if (Del(TOK_RBRACKET))
                return TOK_BRACKETS;
            return WasProperty == 1 ? TOK_PROPERTY_LBRACKET : TOK_LBRACKET;
        case TOK_COLON:
            return TOK_COLON;
        case TOK_ASSIGN:
            if (Del(LEX_DEFAULT))
                return TOK_EQ_DEFAULT;
            yylval.node = CreateNodeByLexem(IRI::N_ASSIGN, l);
            return TOK_ASSIGN;
        case TOK_STAR:
        case TOK_AMP:
            yylval.node = CreateNodeByLexem(c == TOK_STAR ? IRI::N_MULT : IRI::N_AND, l);
            return c;
        case TOK_COMMA:
            // Folds ", ...)" into one token. The ")" is consumed here, so the balance that its own
            // case would lower has to be lowered here too.
            if (isEllipsis(Step()->code)) {
                Forget();
                WaitDel(TOK_RPAREN);
                yylval.mask.mask = 0x1000000;
                if (WeAreInTemplateHeader != 0)
                    --TemplateBalance;
                return TOK_ELLIPSIS_RPAREN;
            }
            // Lets an initialiser or enumerator list end with a comma, as in "{1, 2, }", without
            // the grammar having to look past the comma.
            if (Del(TOK_RBRACE))
                return TOK_COMMA_RBRACE;
            return TOK_COMMA;
        case TOK_RBRACE:
        case LEX_SUSP_RBRACE:
            yylval.lexem = createLexem(l);
            return TOK_RBRACE;
        case TOK_LPAREN:
            return openParenthesis(l);
        case TOK_RPAREN:
            if (WeAreInTemplateHeader != 0)
                --TemplateBalance;
            if (AlignasAfterClass != 0 && --AlignasBalance <= 0) {
                AfterClass = AlignasAfterClass;
                AlignasAfterClass = 0;
            }
            return TOK_RPAREN;
        case TOK_LBRACE:
            // The body begins, so a class name is no longer expected. Without this reset the first
            // name inside the braces could still be read as the name of the class.
            if (InClassHeader() || WasClass != 0) {
                WasClass = 0;
                AfterClass = 0;
                AlignasAfterClass = 0;
            }
            yylval.node = CreateNodeByLexem(IRI::N_EMPTY, l);
            return TOK_LBRACE;
        // The remaining lexem codes are passed on unchanged as parser tokens, and yylval keeps its
        // earlier content.
        default:
            return c;
        }
    }
}

} // namespace QOR::FEC
