// Trial parsing: the record of one trial (Bundle), the snapshot of the token layer's state it
// rolls back to, the pools the records come from, and the parser's entry yynotify.
//
// During a trial the semantic routines work for real, but whatever cannot be taken back is
// recorded in the innermost Bundle: created and changed symbols (undone on failure),
// diagnostics and checks (held until the outermost trial commits). A nested trial that commits
// hands its records to the enclosing one.

#pragma once

#include "compiler/front/semantics/ParserServices.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeMemory.h"

#include <cstdint>
#include <string>

namespace QOR::FEC {

// The events of yynotify.
enum YYTryEvent : int32_t { yyTry = 0, yyUndo = 1, yyCommit = 2 };

// The parser's trial records are a ring of this many slots; more nested trials than that is a
// parser stack overflow (fatal 428), never a wrap that overwrites an open record.
constexpr int TRIAL_SLOTS = 200;

// The virt-specifier bits of the class head probed at trial point 1.
extern uint64_t classVirt;

// Records of a type kept on a free list in tree memory. A record is constructed once, when it
// is first allocated; a recycled one comes back as it was disposed, so whoever disposes it
// empties it first.
template <class T> class TTTPoolObject {
public:
    static T *getObject() {
        if (T *record = waste) {
            TTTPoolObject *base = record;
            waste = base->poolLink;
            base->poolLink = nullptr;
            return record;
        }
        return new (IRI::AllocTTT) T();
    }
    void dispose() {
        poolLink = waste;
        waste = static_cast<T *>(this);
    }
    static void clearPool() { waste = nullptr; }

private:
    T *poolLink = nullptr;
    static inline T *waste = nullptr;
};

// The token layer's state a trial rolls back to.
struct ParserState {
#define TOKEN_LAYER_SETTING(type, name, initial) type name;
#include "compiler/front/parser/TokenLayerSettings.def"
#undef TOKEN_LAYER_SETTING
    int32_t weAreInTemplateHeader;
    int32_t weAreInTemplateDeclaration;
    bool formalParameter;
    ContextState *context;

    void update();
    void restore() const;
};

class Bundle : public TTTPoolObject<Bundle> {
public:
    struct SemwordBlock {
        IRI::SmallObject *object;
        IRI::BlockTables *block;
    };
    using ExSemword = IRI::SmallObject;
    struct PostponedError {
        int32_t type;
        int32_t code;
        std::string file;
        long line;
        int32_t col;
        std::string text;
    };
    struct AccessCheck {
        NestAccess access;
        IRI::Node *node;
        bool nested;
        ContextEx context;
        IRI::Node *templ;
    };
    struct DefaultCtorCheck {
        IRI::SmallObject *object;
        IRI::Node *node;
        int32_t value;
        IRI::SmallObject *other;
    };
    struct TemplateCheck {
        IRI::Node *a;
        IRI::Node *b;
    };

    IRI::TTTVector<SemwordBlock> newSymbols;
    IRI::TTTVector<SemwordBlock> changedSymbols;
    IRI::TTTVector<ExSemword> savedSymbols;
    IRI::TTTVector<PostponedError> errors;
    IRI::TTTVector<AccessCheck> accessChecks;
    IRI::TTTVector<DefaultCtorCheck> defaultCtorChecks;
    IRI::TTTVector<TemplateCheck> templateChecks;
    unsigned startPoint = 0;
    int16_t tryPoint = 0;
    int32_t tryValue = 0;
    ParserState parserState{};
    int32_t scopeLevel = 0;
    int32_t lookaheadToken = 0;
    QualIdent *savedQualIdent = nullptr;
    IRI::SmallObject *ctorContext = nullptr;
    bool hasErrors = false;

    bool pendingErrors() const { return hasErrors; }
    // Rolls the trial's symbols back and drops what it held.
    void undo();
    // Makes the trial's effects final: reports the held diagnostics, runs the held checks.
    void commit();
    // Takes over a committed nested trial's records.
    void add(Bundle *child);
    // Empties every record without running or undoing anything.
    void clear();
};

int yynotify(short point, int value, YYTryEvent event, int lookahead);
int forceFor();
int forceDeclaration();
void registerNewSemword(IRI::SmallObject *object, IRI::BlockTables *block);
void registerSemwordToBeChanged(IRI::SmallObject *object, IRI::BlockTables *block);
void postponeAccessCheck(NestAccess *access, IRI::Node *node, bool nested, IRI::Node *templ);
void postponeDefaultCtorCheck(IRI::SmallObject *object, IRI::Node *node, int value,
                              IRI::SmallObject *other);
void postponeTemplateCheck(IRI::Node *a, IRI::Node *b);

} // namespace QOR::FEC
