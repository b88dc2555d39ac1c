// The suspended lexem buffers: storing the parts of a class definition whose analysis waits
// for the class to be complete, and replaying them, each group behind a header lexem naming
// what it belongs to.
//
// Storing always goes to the entry of the outermost class being defined, so an inner class's
// bodies are replayed only after the outer class is complete.

#include "compiler/front/lexer/Suspended.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

SuspendedBuffer suspended_buffer;

namespace {

SuspendedFeed *feed = nullptr;

bool bSuspend = false;
int32_t nOldFileName = 0;
int32_t nOldFileLine = 0;
int32_t nOldLinePos = 0;

Lexem *synthetic(int32_t code, const Lexem *at) {
    Lexem *lexem = at != nullptr ? createLexem(code, at->pos.file, at->pos.line, at->pos.col)
                                 : createLexem(code);
    if (at != nullptr)
        lexem->spaces = at->spaces;
    return lexem;
}

Lexem *atCurrentPosition(int32_t code) {
    const FTB::SourcePos &pos = currPos();
    return createLexem(code, pos.file, pos.line, pos.col);
}

LexemList &entryOf(std::vector<SuspendedBuffer::Entry> &entries, IRI::SmallObject *cls) {
    if (entries.empty() || entries.back().first != cls)
        entries.emplace_back(cls, LexemList());
    return entries.back().second;
}

bool spliceLast(std::vector<SuspendedBuffer::Entry> &entries, IRI::SmallObject *obj,
                LexemList &list) {
    if (entries.empty() || entries.back().first != obj)
        return false;
    list.splice(list.begin(), entries.back().second);
    entries.pop_back();
    return true;
}

// Raw lexems up to the brace matching the open one already appended; that brace becomes }'.
void suspendBraces(LexemList &list) {
    for (int depth = 1;;) {
        Lexem *lexem = feed->rawLexem();
        if (lexem->code == LEX_EOF) {
            feed->insertLexem(lexem);
            return;
        }
        list.push_back(lexem);
        if (lexem->code == TOK_LBRACE)
            ++depth;
        else if (lexem->code == TOK_RBRACE && --depth == 0) {
            lexem->code = LEX_SUSP_RBRACE;
            return;
        }
    }
}

// Lexems up to and including the matching parenthesis of one already appended.
void suspendParentheses(LexemList &list) {
    for (int depth = 1; depth > 0;) {
        Lexem *lexem = feed->rawLexem();
        if (lexem->code == LEX_EOF) {
            feed->insertLexem(lexem);
            return;
        }
        list.push_back(lexem);
        if (lexem->code == TOK_LPAREN)
            ++depth;
        else if (lexem->code == TOK_RPAREN)
            --depth;
    }
}

// Constructor initialisers, ended by the opening brace of the body (appended, not recoded).
bool suspendCtorInits(LexemList &list) {
    int p = 0;
    int b = 0;
    bool mark = false;
    for (;;) {
        Lexem *lexem = feed->rawLexem();
        const int32_t code = lexem->code;
        if (code == LEX_EOF) {
            feed->insertLexem(lexem);
            return false;
        }
        list.push_back(lexem);
        if (code == TOK_LBRACE && p == 0 && b == 0 && mark)
            return true;
        if (b == 0 && code == TOK_LPAREN)
            ++p;
        else if (b == 0 && code == TOK_RPAREN)
            --p;
        else if (p == 0 && code == TOK_LBRACE)
            ++b;
        else if (p == 0 && code == TOK_RBRACE)
            --b;
        if (code == TOK_RPAREN || code == TOK_RBRACE)
            mark = true;
        else if (code != TOK_ELLIPSIS && code != LEX_ELLIPSIS)
            mark = false;
    }
}

void suspendCompound(LexemList &list, Lexem *first) {
    if (first->code == TOK_TRY) {
        first->code = LEX_SUSP_TRY;
        list.push_back(first);
        first = feed->rawLexem();
    }
    if (first->code == TOK_COLON) {
        first->code = LEX_SUSP_COLON;
        list.push_back(first);
        if (suspendCtorInits(list))
            suspendBraces(list);
        return;
    }
    for (Lexem *lexem = first;; lexem = feed->rawLexem()) {
        if (lexem->code == LEX_EOF) {
            feed->insertLexem(lexem);
            return;
        }
        list.push_back(lexem);
        if (lexem->code == TOK_LBRACE) {
            lexem->code = LEX_SUSP_LBRACE;
            break;
        }
    }
    suspendBraces(list);
}

// Appends lexems of a default argument or member initialiser up to the lexem that ends it,
// which is answered (not appended); the EOF too.
Lexem *suspendExpression(LexemList &list, Lexem *first, bool memberInit) {
    int d = 0;
    int t = 0;
    for (Lexem *lexem = first;; lexem = feed->rawLexem()) {
        const int32_t code = lexem->code;
        if (code == LEX_EOF)
            return lexem;
        if (d == 0 && t == 0 && (code == TOK_COMMA || (memberInit && code == TOK_SEMICOLON)))
            return lexem;
        if (d == 0 && (code == TOK_RPAREN || (memberInit && code == TOK_RBRACE)))
            return lexem;
        if (code == TOK_LPAREN || code == TOK_LBRACE)
            ++d;
        else if (code == TOK_RPAREN || code == TOK_RBRACE)
            --d;
        else if (d == 0 && code == LEX_LESS)
            ++t;
        else if (d == 0 && code == TOK_GREATER && t > 0)
            --t;
        else if (d == 0 && code == LEX_SHR && t >= 1 && getFeature(featureRightAngleBrackets))
            t = t >= 2 ? t - 2 : 0;
        list.push_back(lexem);
    }
}

bool isFunctionKind(IRI::SmallObject *fn) {
    const IRI::ObModeE kind = IRI::getObMode(fn);
    return kind == IRI::ObFun || kind == IRI::ObFunMemb || kind == IRI::ObFunConv;
}

} // namespace

void setSuspendedFeed(SuspendedFeed *installed) { feed = installed; }

SuspendedBuffer::~SuspendedBuffer() = default;

void SuspendedBuffer::switch_suspended(IRI::SmallObject *obj) {
    if (spliceLast(bodies, obj, list)) {
        list.push_back(createLexem(LEX_END_SUSPENDED));
        return;
    }
    if (LexemList *stored = getBodyLexem(obj)) {
        LexemList copies;
        for (const Lexem *lexem : *stored)
            copies.push_back(createLexem(lexem));
        list.splice(list.begin(), copies);
    }
}

void SuspendedBuffer::switch_suspended_defaults(IRI::SmallObject *obj) {
    spliceLast(defaults, obj, list);
}

void SuspendedBuffer::switch_suspended_meminits(IRI::SmallObject *obj) {
    spliceLast(meminits, obj, list);
}

void SuspendFunctionBody(IRI::SmallObject *cls, IRI::SmallObject *fn) {
    LexemList scratch;
    LexemList *list = &scratch;
    if (fn != nullptr && feed->inTemplate(fn) && getFeature(featureStoredTemplateBodies)) {
        list = new (IRI::AllocTTT) LexemList();
        setBodyLexem(fn, list);
    } else if (fn != nullptr) {
        list = &entryOf(suspended_buffer.bodies, cls);
    }
    Lexem *last = feed->lastLexem();
    if (last == nullptr || (last->code != TOK_LBRACE && last->code != TOK_COLON &&
                            last->code != TOK_TRY && last->code != LEX_SUSP_TRY))
        return;
    Lexem *header = synthetic(TOK_NEXT_SUSP_BODY, last);
    header->setShared(fn);
    header->ud = cls;
    list->push_back(header);
    const bool tryBlock = last->code == TOK_TRY || last->code == LEX_SUSP_TRY;
    suspendCompound(*list, createLexem(last));
    if (tryBlock) {
        for (;;) {
            Lexem *lexem = feed->rawLexem();
            if (lexem->code != TOK_CATCH) {
                feed->insertLexem(lexem);
                break;
            }
            list->push_back(lexem);
            Lexem *open = feed->rawLexem();
            list->push_back(open);
            if (open->code == TOK_LPAREN)
                suspendParentheses(*list);
            suspendCompound(*list, feed->rawLexem());
        }
    }
    // The parser reads SUSP BODY and then ;.
    feed->insertLexem(atCurrentPosition(TOK_SEMICOLON));
    feed->insertLexem(atCurrentPosition(TOK_SUSP_BODY));
    for (Lexem *lexem : scratch)
        deleteLexem(lexem);
}

void SuspendArgDefault() {
    IRI::SmallObject *cls = getClassToSuspendInto(1);
    IRI::BlockTables *scope = feed->currentScope();
    LexemList &list = entryOf(suspended_buffer.defaults, cls);
    Lexem *first = createLexem(feed->step());
    feed->forget();
    Lexem *header = synthetic(TOK_NEXT_SUSP_DEFAULT, first);
    header->setShared(scope);
    header->len = IRI::GiveBlockSize(scope) - 1;
    list.push_back(header);
    Lexem *end = suspendExpression(list, first, false);
    if (end->code != LEX_EOF)
        list.push_back(synthetic(TOK_END_SUSP_DEFAULT, end));
    feed->insertLexem(end);
    feed->insertLexem(atCurrentPosition(TOK_SUSP_DEFAULT));
}

void SuspendNonStaticMemInit(IRI::SmallObject *member) {
    IRI::SmallObject *cls = getClassToSuspendInto(0);
    LexemList &list = entryOf(suspended_buffer.meminits, cls);
    Lexem *last = feed->lastLexem();
    Lexem *header = synthetic(TOK_NEXT_SUSP_MEM_INIT, last);
    header->setShared(member);
    list.push_back(header);
    Lexem *trailerAt = nullptr;
    if (last != nullptr && last->code == TOK_LBRACE) {
        Lexem *open = createLexem(last);
        trailerAt = open;
        suspendCompound(list, open);
    } else if (last != nullptr) {
        Lexem *end = suspendExpression(list, createLexem(last), true);
        trailerAt = end;
        list.push_back(synthetic(TOK_END_SUSP_MEM_INIT, trailerAt));
        feed->insertLexem(end);
        feed->insertLexem(atCurrentPosition(TOK_SUSP_BODY));
        return;
    }
    list.push_back(synthetic(TOK_END_SUSP_MEM_INIT, trailerAt));
    feed->insertLexem(atCurrentPosition(TOK_SUSP_BODY));
}

IRI::SmallObject *getClassToSuspendInto(int levelsUp) {
    IRI::SmallObject *scope = feed->scopeObject(levelsUp);
    if (scope == nullptr)
        return nullptr;
    for (IRI::SmallObject *owner = IRI::getMembOwner(scope);
         owner != nullptr && IRI::getObMode(owner) == IRI::ObClass && IRI::getForward(owner);
         owner = IRI::getMembOwner(scope))
        scope = owner;
    return scope;
}

void SwitchSuspended(IRI::SmallObject *obj) {
    suspended_buffer.switch_suspended(obj);
    suspended_buffer.switch_suspended_defaults(obj);
    suspended_buffer.switch_suspended_meminits(obj);
}

bool IsSuspendedMode() { return !suspended_buffer.list.empty(); }

Lexem *SuspendedLexem() {
    LexemList &list = suspended_buffer.list;
    if (list.empty())
        return nullptr;
    FTB::SourcePos &pos = currPos();
    if (!bSuspend) {
        nOldFileName = pos.file;
        nOldFileLine = pos.line;
        nOldLinePos = pos.col;
        bSuspend = true;
    }
    Lexem *lexem = list.front();
    list.pop_front();
    if (list.empty()) {
        pos = FTB::SourcePos(nOldFileName, nOldFileLine, nOldLinePos);
        bSuspend = false;
    } else {
        pos = lexem->pos;
    }
    return lexem;
}

namespace {

// The function's type was made while its stored defaults were still placeholders, and calls
// read the defaults from the type: once replayed and converted, the type takes them. A default
// that was refused when replayed leaves the parameter without one.
void takeReplayedDefaults(IRI::SmallObject *fn, IRI::BlockTables *params) {
    const IRI::Btype type(IRI::getType(fn));
    IRI::Node **defaults = IRI::getAllDefs(type);
    if (defaults == nullptr)
        return;
    const int n = IRI::getNumPars(type);
    for (int i = IRI::FirstDeclaredParam(params, n), k = 0; k < n && i < IRI::GiveBlockSize(params);
         ++i) {
        IRI::SmallObject *o = IRI::GiveObjectByNum(i, params);
        if (o == nullptr || IRI::getObMode(o) != IRI::ObFormPar)
            continue;
        if (defaults[k] != nullptr && IRI::Type(defaults[k]) == IRI::N_SYNC) {
            IRI::Node *replayed = IRI::getFormParThunk(o);
            defaults[k] =
                replayed != nullptr && IRI::Type(replayed) != IRI::N_SYNC ? replayed : nullptr;
        }
        ++k;
    }
}

} // namespace

void SuspendedDefaultParametersProcessing(IRI::SmallObject *cls) {
    if (feed->inTemplate(cls))
        return;
    // A class nested in one still being defined has its defaults replayed with the outermost
    // class, which processes it then.
    IRI::SmallObject *owner = IRI::getMembOwner(cls);
    if (owner != nullptr && IRI::getObMode(owner) == IRI::ObClass &&
        IRI::getForward(IRI::getClassReal(owner)))
        return;
    IRI::BlockTables *block = IRI::getClassLocals(cls);
    if (block == nullptr)
        return;
    for (int i = IRI::getClassNumBase(cls); i < IRI::GiveBlockSize(block); ++i) {
        IRI::SmallObject *member = IRI::GiveObjectByNum(i, block);
        if (member == nullptr)
            continue;
        if (IRI::getObMode(member) == IRI::ObClass) {
            if (!feed->inTemplate(member) && !IRI::getForward(member))
                SuspendedDefaultParametersProcessing(member);
            continue;
        }
        // A member template's defaults are checked and typed here as well; those that depend
        // on its parameters stay as they are until an instance makes its own.
        // The stand-in that takes the body of a refused definition (a typedef given a body, for
        // one) has no function type.
        if (!isFunctionKind(member) || IRI::getType(member) == nullptr ||
            !IRI::grpFUNC(IRI::Btype(IRI::getType(member))) ||
            feed->isDummyType(IRI::getType(member)))
            continue;
        IRI::BlockTables *params = IRI::getBlock(member);
        if (params == nullptr)
            continue;
        for (int p = IRI::GiveBlockSize(params); p-- > 0;) {
            IRI::SmallObject *param = IRI::GiveObjectByNum(p, params);
            if (param == nullptr || IRI::getObMode(param) != IRI::ObFormPar)
                continue;
            IRI::Node *thunk = IRI::getFormParThunk(param);
            if (thunk == nullptr)
                break;
            // The placeholder of a stored default argument that was refused when replayed
            // holds nothing to convert.
            if (IRI::Type(thunk) == IRI::N_SYNC)
                continue;
            IRI::setFormParThunk(param, feed->processParamThunk(param, thunk));
        }
        takeReplayedDefaults(member, params);
    }
}

void setBodyLexem(IRI::SmallObject *fn, LexemList *lexems) {
    switch (IRI::getObMode(fn)) {
    case IRI::ObFun:
        IRI::setFunBodyLexem(fn, lexems);
        break;
    case IRI::ObFunMemb:
        IRI::setFunMembBodyLexem(fn, lexems);
        break;
    case IRI::ObFunConv:
        IRI::setFunConvBodyLexem(fn, lexems);
        break;
    default:
        break;
    }
}

LexemList *getBodyLexem(IRI::SmallObject *fn) {
    switch (IRI::getObMode(fn)) {
    case IRI::ObFun:
        return static_cast<LexemList *>(IRI::getFunBodyLexem(fn));
    case IRI::ObFunMemb:
        return static_cast<LexemList *>(IRI::getFunMembBodyLexem(fn));
    case IRI::ObFunConv:
        return static_cast<LexemList *>(IRI::getFunConvBodyLexem(fn));
    default:
        return nullptr;
    }
}

// A unit that stopped inside a class leaves its stored lexems behind; they point into that
// unit's tree, so the next unit starts with empty buffers.
void InitSuspended() {
    suspended_buffer.bodies.clear();
    suspended_buffer.defaults.clear();
    suspended_buffer.meminits.clear();
    suspended_buffer.list.clear();
    bSuspend = false;
}

} // namespace QOR::FEC
