// The token buffer between the raw feed and the classifier: look-ahead with Step, Forget and
// Recall, lexems inserted in front of the read point, the pruning of consumed lexems while no
// trial is open, and yylex.
//
// A slot holding the placeholder ignoredLexem is skipped by every read and never deleted: an
// undone trial turns the lexems it inserted into placeholders, so the real lexems stay where
// they were.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/TrialParsing.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/TreeMemory.h"

#include <memory>

namespace QOR::FEC {

SuperLexan *su = nullptr;
SemanticValue yylval{};
Lexem SuperLexan::ignoredLexem(40008);

namespace {

bool isPlaceholder(const Lexem *lexem) { return lexem == &SuperLexan::ignoredLexem; }

// The token layer and the scopes as the suspended buffers see them.
class TokenLayerFeed : public SuspendedFeed {
public:
    Lexem *rawLexem() override { return Lexan(); }
    Lexem *step() override { return Step(); }
    void forget() override { Forget(); }
    Lexem *lastLexem() override { return FEC::lastLexem(); }
    void insertLexem(Lexem *lexem) override { InsertLexem(lexem, false); }
    IRI::SmallObject *scopeObject(int levelsUp) override {
        const int level = CurrentLevel() - levelsUp;
        return level >= 0 ? DisplayScope(level) : nullptr;
    }
    IRI::BlockTables *currentScope() override { return CurrentScope(); }
    bool inTemplate(IRI::SmallObject *fn) override { return isInTemplate(fn); }
    bool isDummyType(IRI::TypeElem *type) override { return type == globDummy(); }
    IRI::Node *processParamThunk(IRI::SmallObject *param, IRI::Node *thunk) override {
        return ProcessParamThunk(param, thunk);
    }
};

TokenLayerFeed tokenLayerFeed;

} // namespace

SuperLexan::SuperLexan() { postpone = false; }

Lexem *SuperLexan::getLexem(bool advance) {
    while (readPoint < lexems.size() && isPlaceholder(lexems[readPoint]))
        ++readPoint;
    if (readPoint >= lexems.size()) {
        Lexem *fresh = Lexan();
        fresh->add &= ~ADD_INSERTED;
        lexems.push_back(fresh);
    }
    Lexem *lexem = lexems[readPoint];
    if (advance)
        ++readPoint;
    return lexem;
}

Lexem *SuperLexan::Step() {
    peeked = true;
    return getLexem(false);
}

void SuperLexan::Forget() {
    if (!peeked)
        return;
    ++readPoint;
    peeked = false;
}

void SuperLexan::Recall() {
    unsigned point = readPoint;
    while (point > 0 && isPlaceholder(lexems[point - 1]))
        --point;
    if (point == 0)
        return;
    readPoint = point - 1;
    peeked = true;
}

Lexem *SuperLexan::lastLexem() { return readPoint == 0 ? nullptr : lexems[readPoint - 1]; }

Lexem *SuperLexan::lastIdLexem() {
    if (peeked) {
        Lexem *next = Step();
        if (next->code == LEX_IDENTIFIER)
            return next;
    }
    Lexem *last = lastLexem();
    return last != nullptr && last->code == LEX_IDENTIFIER ? last : nullptr;
}

IRI::XSYM *SuperLexan::lastId() {
    Lexem *lexem = lastIdLexem();
    return lexem != nullptr ? lexemXId(lexem) : nullptr;
}

Lexem *SuperLexan::lastStringLexem() {
    if (peeked) {
        Lexem *next = Step();
        if (next->id != nullptr)
            return next;
    }
    Lexem *last = lastLexem();
    return last != nullptr && last->id != nullptr ? last : nullptr;
}

void *SuperLexan::lastString() {
    Lexem *lexem = lastStringLexem();
    return lexem != nullptr ? lexem->id : nullptr;
}

void SuperLexan::insertLexem(Lexem *lexem) {
    if (readPoint < lexems.size() && isPlaceholder(lexems[readPoint])) {
        lexems[readPoint] = lexem;
        return;
    }
    lexems.insert(lexems.begin() + readPoint, lexem);
    ++highWater;
}

void SuperLexan::shiftLookahead() {
    if (trials.empty() && readPoint >= highWater) {
        if (readPoint > 0) {
            eraseLexems(0, readPoint - 1);
            readPoint = highWater = 1;
        } else {
            readPoint = highWater = 0;
        }
    }
    trialBase = readPoint;
}

void SuperLexan::eraseLexems(unsigned from, unsigned to) {
    if (to > lexems.size())
        to = static_cast<unsigned>(lexems.size());
    if (from >= to)
        return;
    for (unsigned i = from; i < to; ++i)
        if (!isPlaceholder(lexems[i]))
            deleteLexem(lexems[i]);
    lexems.erase(lexems.begin() + from, lexems.begin() + to);
}

void SuperLexan::cleanLexems(unsigned from, unsigned to) {
    if (to > lexems.size())
        to = static_cast<unsigned>(lexems.size());
    for (unsigned i = from; i < to; ++i)
        if (!isPlaceholder(lexems[i]) && (lexems[i]->add & ADD_INSERTED) != 0)
            lexems[i] = &ignoredLexem;
}

bool SuperLexan::pendingErrors() const {
    for (const Bundle *trial : trials)
        if (trial->pendingErrors())
            return true;
    return false;
}

SuperLexan *StartExtLexan() {
    SetState(stateDecl);
    // Owned here rather than by the tree, whose memory is released without running destructors:
    // the buffer of the unit before is freed once a new unit starts.
    static std::unique_ptr<SuperLexan> owned;
    owned = std::make_unique<SuperLexan>();
    su = owned.get();
    setSuspendedFeed(&tokenLayerFeed);
    return su;
}

Lexem *Step() { return su->Step(); }
void Forget() { su->Forget(); }
void Recall() { su->Recall(); }
Lexem *lastLexem() { return su->lastLexem(); }
Lexem *lastIdLexem() { return su->lastIdLexem(); }
IRI::XSYM *lastId() { return su->lastId(); }
Lexem *lastStringLexem() { return su->lastStringLexem(); }
void *lastString() { return su->lastString(); }
bool pendingErrors() { return su != nullptr && su->pendingErrors(); }

void InsertLexem(Lexem *lexem, bool mark) {
    if (mark)
        lexem->add |= ADD_INSERTED;
    su->insertLexem(lexem);
}

namespace {

Lexem *insertedAtCurrentPosition(int32_t code) {
    const FTB::SourcePos &pos = currPos();
    Lexem *lexem = createLexem(code, pos.file, pos.line, pos.col);
    lexem->add |= ADD_INSERTED;
    return lexem;
}

} // namespace

void InsertIdentifier(const char *name) {
    Lexem *lexem = insertedAtCurrentPosition(LEX_IDENTIFIER);
    lexem->setShared(IRI::find_in_hash(name, true));
    lexem->len = 0;
    su->insertLexem(lexem);
}

void InsertIdentifierInside(const char *name) { InsertIdentifier(name); }

void InsertAccessSpecifier(uint64_t key) {
    constexpr uint64_t classBit = 0x80000;
    su->insertLexem(insertedAtCurrentPosition((key & classBit) != 0 ? LEX_PRIVATE_INSERTED
                                                                    : LEX_PUBLIC_INSERTED));
}

bool Del(int code) {
    if (Step()->code != code)
        return false;
    Forget();
    return true;
}

bool WaitDel(int code) {
    if (Del(code))
        return true;
    MakeErrorLexem(errorLexemExpected, Step(), lexemName(code));
    return false;
}

bool ident_() { return Del(LEX_IDENTIFIER); }

void WaitIdent() {
    if (!ident_())
        MakeErrorLexem(errorIdentifierExpected, Step());
}

bool checkLexem(int a, int b) {
    Lexem *next = Step();
    if (next->code == a)
        return true;
    if (next->code != b)
        return false;
    Forget();
    const bool found = Step()->code == a;
    Recall();
    return found;
}

int yylex() {
    int token;
    do
        token = ExtendedLexan();
    while (token == LEX_NO_LEXEM);
    if (token == LEX_EOF)
        token = -1;
    su->lastToken = token;
    if (su->highWater < su->readPoint)
        su->highWater = su->readPoint;
    if (!keepTypeSpec)
        SetTypeSpec(0, false);
    keepTypeSpec = false;
    seqp = false;
    if (token == TOK_TEMPLATE_INSTANCE)
        SetState(stateExpr);
    return token;
}

} // namespace QOR::FEC
