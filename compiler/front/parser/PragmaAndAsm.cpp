// Pragmas and Microsoft inline assembler in the token layer: the tree nodes of the pragma
// lexems the preprocessor left, with the operand lexems that follow them, and the reading of
// an _asm statement's text straight from the primary feed.
//
// A syscall pragma lexem is followed by exactly the operands its kind carries (library string;
// ordinal or function string for the dll forms; the variable for the kinds with one), and the
// reader takes exactly those: a lexem more would be the first token after the pragma.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/LexanPre.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/preprocessor/Pragma.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TreeMemory.h"

#include <string>

namespace QOR::FEC {

namespace {

// Reserve words of PRAGMA nodes.
constexpr intptr_t pragmaNodeDll = 1;
constexpr intptr_t pragmaNodeVm = 2;
constexpr intptr_t pragmaNodeText = 13;

Lexem *takeLexem() {
    Lexem *lexem = Step();
    Forget();
    return lexem;
}

IRI::Node *pragmaNode(intptr_t reserve) {
    IRI::Node *node = IRI::CreateNode(IRI::N_PRAGMA);
    IRI::ReserveOffset(node) = reserve;
    return node;
}

IRI::Node *stringNode(void *value) {
    IRI::Node *node = IRI::CreateNode(IRI::N_STRING);
    IRI::Semantic(node) = value;
    return node;
}

IRI::Node *integerNode(Lexem *lexem) {
    IRI::Node *node = IRI::CreateNode(IRI::N_INTEGER);
    IRI::Semantic(node) = IRI::PutIdent(lexemText(lexem));
    return node;
}

// The variable operand of a syscall pragma: a data reference, or null after error 421.
IRI::Node *variableNode(Lexem *lexem, bool checkKind) {
    const char *name = lexem->code == LEX_IDENTIFIER ? lexemIdent(lexem) : nullptr;
    IRI::SmallObject *object = lexem->code == LEX_IDENTIFIER ? FindId(lexemXId(lexem), 1) : nullptr;
    if (object == nullptr) {
        MakeErrorLexem(errorPragmaSyscallUnknownName, lexem, name != nullptr ? name : "");
        return nullptr;
    }
    if (checkKind && IRI::getObMode(object) != IRI::ObVar &&
        IRI::getObMode(object) != IRI::ObVarMemb)
        MakeErrorLexem(errorPragmaSyscallBadObject, lexem, name);
    IRI::Node *reference = CreateDataRefNode(object);
    IRI::setLocalUsed(object, true);
    return reference;
}

IRI::Node *dllPragma(int kind) {
    IRI::Node *node = pragmaNode(pragmaNodeDll);
    IRI::Node *library = stringNode(takeLexem()->id);
    IRI::Node *ordinal = nullptr;
    IRI::Node *function = nullptr;
    Lexem *second = takeLexem();
    if (kind == pragmaDllFunction || kind == pragmaDllFunctionVariable)
        function = stringNode(second->id);
    else
        ordinal = integerNode(second);
    IRI::Node *variable = nullptr;
    if (kind == pragmaDllOrdinalVariable || kind == pragmaDllFunctionVariable)
        variable = variableNode(takeLexem(), true);
    return IRI::CreateQuadTree(node, library, ordinal, function, variable);
}

IRI::Node *vmPragma(int kind) {
    IRI::Node *node = pragmaNode(pragmaNodeVm);
    IRI::Node *name = stringNode(takeLexem()->id);
    IRI::Node *variable = kind == pragmaVmVariable ? variableNode(takeLexem(), false) : nullptr;
    return IRI::CreateBinTree(node, name, variable);
}

void dspPragma(int kind, void *text) {
    IRI::SmallObject *scope = DisplayTop();
    if (CurrentLevel() != 0 && (scope == nullptr || IRI::getObMode(scope) != IRI::ObNamsp)) {
        MakeError(errorPragmaDspScope, nullptr);
        return;
    }
    void *list = kind == pragmaDsp ? IRI::getDspList(scope) : IRI::getDspRootList(scope);
    auto *names = static_cast<DspNames *>(list);
    if (names == nullptr)
        names = new (IRI::AllocTTT) DspNames();
    const std::string all = GetString(static_cast<const TreeString *>(text));
    for (size_t from = 0;;) {
        const size_t space = all.find(' ', from);
        const std::string piece =
            all.substr(from, space == std::string::npos ? std::string::npos : space - from);
        names->insert(IRI::find_in_hash(piece.c_str(), true));
        if (space == std::string::npos)
            break;
        from = space + 1;
    }
    if (kind == pragmaDsp)
        IRI::setDspList(scope, names);
    else
        IRI::setDspRootList(scope, names);
}

} // namespace

IRI::Node *Pragma(int kind, void *text) {
    switch (kind) {
    case pragmaDllOrdinal:
    case pragmaDllOrdinalVariable:
    case pragmaDllFunction:
    case pragmaDllFunctionVariable:
        return dllPragma(kind);
    case pragmaVm:
    case pragmaVmVariable:
        return vmPragma(kind);
    case pragmaGeneric:
        return IRI::CreateUnTree(pragmaNode(pragmaNodeText), stringNode(text));
    case pragmaDsp:
    case pragmaDspRoot:
        dspPragma(kind, text);
        return nullptr;
    default:
        return nullptr;
    }
}

namespace {

// The assembler text being built: lexems as spelt, a blank where white space stood (never at
// the start of a line), and the comments of assembler-comment mode left out.
class AsmText {
public:
    explicit AsmText(bool skipComments) : skipComments(skipComments) {}

    // Takes one lexem of the text (not a line end); answers false for a `;` that opened a
    // comment.
    void take(Lexem *lexem) {
        if (inComment || lexem->code == LEX_COMMENT)
            return;
        if (skipComments && lexem->code == TOK_SEMICOLON) {
            inComment = true;
            return;
        }
        if (!lineStart && lexem->spaces)
            text += ' ';
        const char *name = lexem->code == LEX_IDENTIFIER ? lexemIdent(lexem) : nullptr;
        text += name != nullptr ? name : lexemText(lexem);
        lineStart = false;
    }
    void lineEnd(bool keep) {
        if (keep)
            text += '\n';
        lineStart = true;
        inComment = false;
    }

    std::string text;
    bool skipComments;
    bool inComment = false;
    bool lineStart = true;
};

// The end of file inside an inline assembly statement, at the end-of-file lexem: the file is
// closed by then, so the place being read names no line.
[[noreturn]] void asmEndOfFile(Lexem *end) { FatalErrorLexem(errorEndOfFile, end); }

} // namespace

Lexem *ParseVCAsmSupLexems(Lexem *keyword) {
    InAsmStatment = true;
    AsmText asmText(optSkipAsmComments());
    Lexem *first = nullptr;
    for (bool comment = false;;) {
        Lexem *lexem = PrimaryLexem(true);
        const int32_t code = lexem->code;
        if (code == LEX_NEW_LINE)
            comment = false;
        if (code == LEX_EOF) {
            InAsmStatment = false;
            asmEndOfFile(lexem);
        }
        if (code == LEX_COMMENT || code == LEX_NEW_LINE || comment) {
            deleteLexem(lexem);
            continue;
        }
        if (asmText.skipComments && code == TOK_SEMICOLON) {
            comment = true;
            deleteLexem(lexem);
            continue;
        }
        first = lexem;
        break;
    }
    if (first->code == TOK_LBRACE) {
        deleteLexem(first);
        asmText.text = "}"; // the form marker of a block
        for (;;) {
            Lexem *lexem = PrimaryLexem(true);
            const int32_t code = lexem->code;
            if (code == LEX_EOF) {
                InAsmStatment = false;
                asmEndOfFile(lexem);
            }
            if (code == TOK_RBRACE) {
                deleteLexem(lexem);
                break;
            }
            if (code == LEX_NEW_LINE)
                asmText.lineEnd(true);
            else
                asmText.take(lexem);
            deleteLexem(lexem);
        }
    } else {
        for (Lexem *lexem = first;; lexem = PrimaryLexem(false)) {
            const int32_t code = lexem->code;
            if (code == LEX_NEW_LINE) {
                deleteLexem(lexem);
                break;
            }
            if (code == LEX_EOF) {
                InAsmStatment = false;
                asmEndOfFile(lexem);
            }
            if (code == TOK_RBRACE || code == TOK_COMMA_RBRACE) {
                // A one-line statement may end a braced block: the brace is delivered next.
                if (code == TOK_COMMA_RBRACE && !asmText.inComment)
                    asmText.text += asmText.text.empty() || !lexem->spaces ? "," : " ,";
                lexem->code = TOK_RBRACE;
                UnlexanedLexem = lexem;
                break;
            }
            asmText.take(lexem);
            deleteLexem(lexem);
        }
    }
    keyword->setText(asmText.text.c_str());
    InAsmStatment = false;
    return keyword;
}

} // namespace QOR::FEC
