// Suspended lexem buffers: the bodies, constructor initialisers, default arguments and member
// initialisers of a class being defined, stored as lexems and replayed in front of all other
// input when the outermost class being defined is complete.
//
// The buffers sit below the token layer and the scopes, which they reach only through the
// SuspendedFeed that the token layer installs.

#pragma once

#include "compiler/front/lexer/Lexem.h"

#include <utility>
#include <vector>

namespace QOR::IRI {
struct BlockTables;
struct Node;
struct SmallObject;
class TypeElem;
} // namespace QOR::IRI

namespace QOR::FEC {

// What the buffers need of the token layer and the scopes.
class SuspendedFeed {
public:
    virtual ~SuspendedFeed() = default;
    // A raw lexem (the token layer's Lexan).
    virtual Lexem *rawLexem() = 0;
    // The token buffer's look-ahead, last delivered lexem and insertion at the read point.
    virtual Lexem *step() = 0;
    virtual void forget() = 0;
    virtual Lexem *lastLexem() = 0;
    virtual void insertLexem(Lexem *lexem) = 0;
    // The scope object levelsUp levels below the current display level, null when none; the
    // innermost scope's block.
    virtual IRI::SmallObject *scopeObject(int levelsUp) = 0;
    virtual IRI::BlockTables *currentScope() = 0;
    // Whether a function lies inside a template; whether a type is the dummy (error) type.
    virtual bool inTemplate(IRI::SmallObject *fn) = 0;
    virtual bool isDummyType(IRI::TypeElem *type) = 0;
    // The converted default argument of a parameter.
    virtual IRI::Node *processParamThunk(IRI::SmallObject *param, IRI::Node *thunk) = 0;
};

void setSuspendedFeed(SuspendedFeed *feed);

class SuspendedBuffer {
public:
    using Entry = std::pair<IRI::SmallObject *, LexemList>;
    virtual ~SuspendedBuffer();

    void switch_suspended(IRI::SmallObject *obj);
    void switch_suspended_defaults(IRI::SmallObject *obj);
    void switch_suspended_meminits(IRI::SmallObject *obj);

    std::vector<Entry> bodies;
    std::vector<Entry> defaults;
    std::vector<Entry> meminits;
    LexemList list;
};

extern SuspendedBuffer suspended_buffer;

void SuspendFunctionBody(IRI::SmallObject *cls, IRI::SmallObject *fn);
void SuspendArgDefault();
void SuspendNonStaticMemInit(IRI::SmallObject *member);
IRI::SmallObject *getClassToSuspendInto(int levelsUp);

void SwitchSuspended(IRI::SmallObject *obj);
bool IsSuspendedMode();
// The next replayed lexem, null when the replay list is empty.
Lexem *SuspendedLexem();
void SuspendedDefaultParametersProcessing(IRI::SmallObject *cls);

void setBodyLexem(IRI::SmallObject *fn, LexemList *lexems);
LexemList *getBodyLexem(IRI::SmallObject *fn);

} // namespace QOR::FEC
