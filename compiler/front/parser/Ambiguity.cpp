// The identifier-list pre-scan of old-style C function definitions. When the classifier is about
// to hand the parser a "(" of a declaration, the scan reads ahead; an identifier list followed by
// parameter declarations and "{" is rewritten into a prototype list (f(a, b) int a; char *b; {
// becomes f(int a, char *b) {), and the rewritten lexems are fed back in front of the raw feed.
// An identifier list followed by ";" is reported and dropped; anything else goes back unchanged.
//
// Every lexem the buffer holds is a copy it owns.

#include "compiler/front/parser/Ambiguity.h"
#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TTTObjects.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace QOR::FEC {

namespace {

bool isOneOf(int code, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

bool isTagKeyword(int code) { return isOneOf(code, {LEX_STRUCT, LEX_UNION, LEX_ENUM}); }

bool isStorageOrQualifier(int code) {
    return isOneOf(code, {LEX_AUTO, LEX_REGISTER, LEX_STATIC, LEX_CONST, LEX_VOLATILE});
}

// True for an identifier that ordinary lookup finds as a typedef.
bool namesTypedef(Lexem *lexem) {
    if (lexem->code != LEX_IDENTIFIER)
        return false;
    IRI::SmallObject *found = FindId(lexemXId(lexem), SK_ORDINARY);
    return found != nullptr && IRI::getObMode(found) == IRI::ObTypedef;
}

class AmbiguityBuffer {
public:
    AmbiguityBuffer() = default;
    AmbiguityBuffer(const AmbiguityBuffer &) = delete;
    AmbiguityBuffer &operator=(const AmbiguityBuffer &) = delete;
    virtual ~AmbiguityBuffer() {
        for (Lexem *lexem : saved)
            deleteLexem(lexem);
        for (Lexem *lexem : outside)
            deleteLexem(lexem);
    }

    // Forgets what an earlier compilation left behind when a fatal diagnostic unwound it in the
    // middle of a scan. Those lexems were taken from that compilation's tree memory, which may be
    // gone with its tree by now, so they are dropped rather than deleted.
    void reset() {
        saved.clear();
        outside.clear();
    }

    void save_lexem(Lexem *lexem) { saved.push_back(lexem); }
    void switch_ambiguity() { outside.splice(outside.begin(), saved); }
    Lexem *last_lexem() { return saved.back(); }
    bool empty() const { return outside.empty(); }
    Lexem *next() {
        if (outside.empty())
            return nullptr;
        Lexem *lexem = outside.front();
        outside.pop_front();
        return lexem;
    }

    int resolve_function_or_initializer(bool keepCloser);

private:
    // Takes the lexem under the read point: a copy, the original consumed.
    static Lexem *take() {
        Lexem *copy = createLexem(Step());
        Forget();
        return copy;
    }
    Lexem *takeAndSave() {
        Lexem *copy = take();
        save_lexem(copy);
        return copy;
    }
    int scan_qualified_name();
    // Gives back every lexem taken by the scan so far: the token buffer reads them again.
    int giveBack(int taken) {
        for (int i = 0; i < taken; ++i)
            Recall();
        for (Lexem *lexem : saved)
            deleteLexem(lexem);
        saved.clear();
        return TOK_LPAREN;
    }
    // Rewrites the identifier list into a prototype list; answers the declarations that open
    // the body (the float parameters converted from the doubles they arrive as).
    std::vector<Lexem *> rewrite(const std::map<std::string, std::vector<Lexem *>> &declarations);

    std::list<Lexem *> saved;
    std::list<Lexem *> outside;
};

AmbiguityBuffer buffer;

// 0: the name under the scan is a type, 1: it is not, 2: a pointer to member follows.
int AmbiguityBuffer::scan_qualified_name() {
    IRI::XSYM *name = lexemXId(last_lexem());
    IRI::SmallObject *current = FindId(name, SK_QUALIFIER);
    if (current == nullptr && CurrentClass() != nullptr)
        current =
            FindInScope(IRI::getBlock(CurrentClass()), name, SK_CLASS, false, false, false, false);
    bool typedefFirst = false;
    if (current == nullptr) {
        current = FindId(name, SK_ORDINARY);
        if (current == nullptr)
            return 1;
        switch (IRI::getObMode(current)) {
        case IRI::ObTypedef:
            typedefFirst = true;
            break;
        case IRI::ObEnum:
            takeAndSave();
            return 0;
        default:
            return 1;
        }
    }
    for (;;) {
        if (takeAndSave()->code != LEX_COLONCOLON)
            return 0;
        Lexem *member = takeAndSave();
        if (member->code == TOK_STAR)
            return 2;
        if (member->code != LEX_IDENTIFIER)
            return 0;
        if (getFeature(featureTypedefQualifiers) && typedefFirst)
            continue;
        // Members of namespaces and classes need the qualified-name reader. Identifier lists
        // are read only in C, where :: is no token, so no source gets here.
        notAvailable("the qualified-name reader");
    }
}

// Puts the declared parameters in place of the names of the identifier list, and int before
// each name that has no declaration.
// A declaration of a plain float parameter: float, storage classes and qualifiers, then the
// name. An unprototyped call passes such an argument as a double.
bool promotedFloat(const std::vector<Lexem *> &declaration) {
    bool isFloat = false;
    for (size_t i = 0; i + 1 < declaration.size(); ++i) {
        const int code = declaration[i]->code;
        if (code == LEX_FLOAT)
            isFloat = true;
        else if (!isStorageOrQualifier(code))
            return false;
    }
    return isFloat && !declaration.empty() && declaration.back()->code == LEX_IDENTIFIER;
}

Lexem *copyAt(int code, const Lexem *at) {
    return createLexem(code, at->pos.file, at->pos.line, at->pos.col);
}

std::vector<Lexem *>
AmbiguityBuffer::rewrite(const std::map<std::string, std::vector<Lexem *>> &declarations) {
    std::vector<Lexem *> opening;
    for (auto at = saved.begin(); at != saved.end() && (*at)->code != TOK_RPAREN; ++at) {
        Lexem *lexem = *at;
        if (lexem->code != LEX_IDENTIFIER)
            continue;
        auto found = declarations.find(lexemIdent(lexem));
        if (found == declarations.end()) {
            saved.insert(at, copyAt(LEX_INT, lexem));
            continue;
        }
        const std::vector<Lexem *> &declaration = found->second;
        if (promotedFloat(declaration)) {
            // The definition receives `double __kr_x` and opens its body with
            // `float x = __kr_x;`, the parameter's own declaration.
            const std::string received = std::string("__kr_") + lexemIdent(lexem);
            for (size_t i = 0; i + 1 < declaration.size(); ++i) {
                const int code = declaration[i]->code;
                if (code != LEX_CONST && code != LEX_VOLATILE)
                    saved.insert(at, copyAt(code == LEX_FLOAT ? LEX_DOUBLE : code, declaration[i]));
            }
            Lexem *name = copyAt(LEX_IDENTIFIER, lexem);
            name->setShared(IRI::find_in_hash(received.c_str(), true));
            saved.insert(at, name);
            for (size_t i = 0; i + 1 < declaration.size(); ++i)
                if (declaration[i]->code != LEX_REGISTER)
                    opening.push_back(createLexem(declaration[i]));
            opening.push_back(createLexem(declaration.back()));
            opening.push_back(copyAt(TOK_ASSIGN, lexem));
            Lexem *use = copyAt(LEX_IDENTIFIER, lexem);
            use->setShared(IRI::find_in_hash(received.c_str(), true));
            opening.push_back(use);
            opening.push_back(copyAt(TOK_SEMICOLON, lexem));
        } else {
            for (Lexem *part : declaration)
                saved.insert(at, createLexem(part));
        }
        at = saved.erase(at);
        deleteLexem(lexem);
        --at;
    }
    return opening;
}

int AmbiguityBuffer::resolve_function_or_initializer(bool keepCloser) {
    Lexem *first = Step();
    if (first->code != LEX_IDENTIFIER)
        return TOK_LPAREN;
    takeAndSave();
    int taken = 1;
    switch (scan_qualified_name()) {
    case 2:
        taken = static_cast<int>(saved.size());
        return giveBack(taken);
    case 0:
        switch_ambiguity();
        return TOK_LPAREN;
    default: {
        if (!getFeature(featureIdentifierLists) || optOldStyle()) {
            switch_ambiguity();
            return TOK_LPAREN;
        }
        IRI::XSYM *name = lexemXId(saved.front());
        if (FindId(name, SK_ORDINARY) != nullptr && CurrentLevel() != 0) {
            switch_ambiguity();
            return TOK_LPAREN;
        }
    }
    }

    // The identifier list.
    for (;;) {
        const int code = takeAndSave()->code;
        if (code == TOK_RPAREN)
            break;
        if (code != TOK_COMMA || takeAndSave()->code != LEX_IDENTIFIER) {
            switch_ambiguity();
            return TOK_LPAREN;
        }
    }

    Lexem *current = take();
    if (current->code == TOK_SEMICOLON) {
        save_lexem(current);
        MakeErrorLexem(errorIdentifierListDeclaration, current);
        while (!saved.empty()) {
            Lexem *lexem = saved.front();
            saved.pop_front();
            const bool closer = lexem->code == TOK_RPAREN;
            if (closer && keepCloser) {
                saved.push_front(lexem);
                break;
            }
            deleteLexem(lexem);
            if (closer)
                break;
        }
        switch_ambiguity();
        return TOK_EMPTY_PARAMS;
    }

    // The parameter declarations, each name's first declaration kept. The declarators of one
    // declaration share its specifier lexems, so `declarationLexems` owns every lexem read here;
    // rewrite() puts copies into the list.
    std::map<std::string, std::vector<Lexem *>> declarations;
    std::vector<Lexem *> declarationLexems;
    while (current->code != TOK_LBRACE && current->code != LEX_EOF) {
        declarationLexems.push_back(current);
        // The specifiers: storage classes, qualifiers and standard types around the first
        // lexem and at most one tag (its keyword and name) or typedef name, so that
        // `register struct s *p;` and `const D x;` keep their types.
        std::vector<Lexem *> specifiers;
        bool typeNamed = false;
        for (Lexem *lexem = current;;) {
            specifiers.push_back(lexem);
            if (isTagKeyword(lexem->code)) {
                specifiers.push_back(take());
                declarationLexems.push_back(specifiers.back());
                typeNamed = true;
            } else if (!isStorageOrQualifier(lexem->code)) {
                typeNamed = true;
            }
            Lexem *next = Step();
            if (!isStandardTypeKeyword(next->code) && !isStorageOrQualifier(next->code) &&
                (typeNamed || (!isTagKeyword(next->code) && !namesTypedef(next))))
                break;
            lexem = take();
            declarationLexems.push_back(lexem);
        }
        for (;;) {
            std::vector<Lexem *> declarator = specifiers;
            const char *declared = nullptr;
            int depth = 0;
            Lexem *end = nullptr;
            for (;;) {
                Lexem *lexem = Step();
                if (lexem->code == LEX_EOF)
                    break;
                lexem = take();
                if (depth == 0 && (lexem->code == TOK_COMMA || lexem->code == TOK_SEMICOLON)) {
                    end = lexem;
                    break;
                }
                if (lexem->code == TOK_LPAREN)
                    ++depth;
                if (lexem->code == TOK_RPAREN)
                    --depth;
                if (declared == nullptr && lexem->code == LEX_IDENTIFIER)
                    declared = lexemIdent(lexem);
                declarator.push_back(lexem);
                declarationLexems.push_back(lexem);
            }
            if (declared != nullptr)
                declarations.try_emplace(declared, declarator);
            if (end == nullptr) {
                current = take();
                break;
            }
            const bool last = end->code == TOK_SEMICOLON;
            deleteLexem(end);
            if (last) {
                current = take();
                break;
            }
        }
    }
    // Only a "{" makes the list a prototype; the end of input, met after the ")", leaves it.
    std::vector<Lexem *> opening;
    if (current->code == TOK_LBRACE)
        opening = rewrite(declarations);
    save_lexem(current);
    for (Lexem *lexem : opening)
        save_lexem(lexem);
    for (Lexem *lexem : declarationLexems)
        deleteLexem(lexem);
    switch_ambiguity();
    return TOK_LPAREN;
}

} // namespace

void InitAmbiguity() { buffer.reset(); }

int FunctionOrInitializer(bool keepCloser) {
    return buffer.resolve_function_or_initializer(keepCloser);
}

bool IsAmbiguityMode() { return !buffer.empty(); }

Lexem *AmbiguityLexem() {
    Lexem *lexem = buffer.next();
    if (lexem != nullptr)
        currPos() = lexem->pos;
    return lexem;
}

} // namespace QOR::FEC
