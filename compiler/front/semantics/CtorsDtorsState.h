// The state the special-member machinery shares while it declares and defines the implicit
// members of a class (CtorsDtors*.cpp), and the object that saves and restores all of it
// around a nested generation, so that defining one member inside another leaves the outer one's
// state intact, also when an exception leaves the inner one.
#pragma once

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeForward.h"

#include <vector>

namespace QOR::IRI {
class TypeElem;
}

namespace QOR::FEC {

// Special-member kinds.
enum SpecialKind : int {
    kindNone = 0,
    kindDefaultCtor = 1,
    kindCopyCtor = 2,
    kindDtor = 3,
    kindCopyAssign = 4,
    kindMoveCtor = 5,
    kindMoveAssign = 6,
    kindInheriting = 7,
};

struct SpecialState {
    IRI::Node *ctorInitList = nullptr; // the user's mem-initializer list
    IRI::Node *result = nullptr;       // the initialisation entries being built
    IRI::SmallObject *cls = nullptr;   // the class being completed; access is checked from it
    bool trivial = false;              // the member being defined is trivial: checks only
    IRI::Node *dataNode = nullptr;     // the use that asked for the definition
    int noVirtualBases = 0;            // 0 every base, 1 no virtual bases, 2 only virtual ones
    int kind = kindNone;
    IRI::Node *body = nullptr;        // the base and member entries of a generated body
    IRI::SmallObject *ctor = nullptr; // the member being declared or defined
    bool sign = false;                // something makes the member non-trivial
    bool literal = false;
    bool constParam = false; // the copy operation can take a reference to const
    bool virtualDtor = false;
    int memInits = 0;      // members with a default member initialiser
    int allConst = 0;      // union: 255 none seen, 1 all const, 0 some not const
    bool eSpecAny = false; // a called function may throw anything
    std::vector<IRI::TypeElem *> eSet;
};

extern SpecialState glob;
// The return type of destructors, made once per unit.
extern IRI::TypeElem *DtorReturnType;

class GlobSaver {
public:
    GlobSaver() : saved_(glob) {}
    ~GlobSaver() { glob = saved_; }
    GlobSaver(const GlobSaver &) = delete;
    GlobSaver &operator=(const GlobSaver &) = delete;

private:
    SpecialState saved_;
};

// ---- Class walks ----

// Whether a member is a non-static data member or a bit-field.
bool isDataMember(IRI::SmallObject *m);
// The element type of an array type, else the type itself.
IRI::TypeElem *elementType(IRI::TypeElem *type);
// The complete class a type names, or null.
IRI::SmallObject *classOfType(IRI::TypeElem *type);
// The class a base entry names, or null.
IRI::SmallObject *baseClassOf(IRI::SmallObject *entry);
// The members of a class in declaration order, and its base entries; each walk stops at the
// first false answer.
template <typename F> bool forMembers(IRI::SmallObject *cls, F f) {
    IRI::BlockTables *block = IRI::getClassLocals(cls);
    for (int i = IRI::getClassNumBase(cls); block != nullptr && i < IRI::GiveBlockSize(block); ++i)
        if (IRI::SmallObject *m = IRI::GiveObjectByNum(i, block); m != nullptr && !f(m))
            return false;
    return true;
}
template <typename F> bool forBases(IRI::SmallObject *cls, F f) {
    IRI::BlockTables *block = IRI::getClassLocals(cls);
    const int n = IRI::getClassNumBase(cls);
    for (int i = 0; block != nullptr && i < n && i < IRI::GiveBlockSize(block); ++i)
        if (IRI::SmallObject *b = IRI::GiveObjectByNum(i, block); b != nullptr && !f(b))
            return false;
    return true;
}

// ---- Layout-record slots ----

IRI::SmallObject *specialSlot(IRI::SmallObject *cls, int kind);
void setSpecialSlot(IRI::SmallObject *cls, int kind, IRI::SmallObject *f);
bool manyDefaultCtors(IRI::SmallObject *cls);

// ---- Entries of generated bodies ----

// An INIT MEMBER entry for a base or member, calling `calls`, with its argument.
IRI::Node *specialEntry(IRI::SmallObject *target, IRI::SmallObject *calls, IRI::Node *argument);
// Appends an entry to the list being built, and wraps the virtual bases' entries gathered so far
// into the first element of a new list.
void appendEntry(IRI::Node *n);
void wrapVirtualBases();
// The destructor-call list of a class in construction order.
IRI::Node *AddDestructorCalls0(IRI::SmallObject *cls);
// The virtual bases of a class, from its layout record.
template <typename F> void forVirtualBases(IRI::SmallObject *cls, F f) {
    IRI::ClassRepresentation *repr = GiveRepr(cls);
    for (IRI::BaseClassEntry *e = repr != nullptr ? repr->virtualBases : nullptr; e != nullptr;
         e = e->next)
        f(e->base);
}

// The constructors of a class that are no templates, in chain order.
template <typename F> void forConstructors(IRI::SmallObject *cls, F f) {
    for (IRI::SmallObject *e = FindCtorInClass(cls); e != nullptr; e = IRI::getOverload(e)) {
        IRI::SmallObject *c = PassAccmods(e);
        if (c == nullptr || IRI::getObMode(c) != IRI::ObFunMemb)
            break;
        if (IRI::getCtorDtor(c) == 1 && !IRI::isTemplate(c))
            f(c);
    }
}
// The assignment operators of a class that are no templates, in chain order.
template <typename F> void forAssignments(IRI::SmallObject *cls, F f) {
    for (IRI::SmallObject *e = FindAssOp(cls); e != nullptr; e = IRI::getOverload(e)) {
        IRI::SmallObject *c = PassAccmods(e);
        if (c == nullptr || IRI::getObMode(c) != IRI::ObFunMemb)
            break;
        if (!IRI::isTemplate(c))
            f(c);
    }
}

// ---- The implicit members ----

void AddDestructor(IRI::SmallObject *cls);
void AddDefaultConstructor(IRI::SmallObject *cls);
void AddCopyConstructor(IRI::SmallObject *cls);
void AddAssignmentOperator(IRI::SmallObject *cls);
void AddMoveConstructor(IRI::SmallObject *cls);
void AddMoveAssignmentOperator(IRI::SmallObject *cls);
// A member function the compiler makes for the class: a special member of the kind, whose
// copy parameter takes the type of source's first parameter when source is given; null when its
// name cannot be entered.
IRI::SmallObject *CreateNewMember(IRI::SmallObject *cls, int kind, IRI::SmallObject *source);

// ---- Forwarding and inheriting constructors ----

// For each constructor whose declared parameter `position` has a default argument, a forwarding
// constructor of the kind (1 without parameters, 2 with the constructor's first); the bodies
// made are appended to out when it is given.
void CreateFalseCtors(IRI::Node *out, IRI::SmallObject *cls, int position, int kind);
// The forwarding constructor of the kind for K, which loses the default it takes over; with
// now, the default is copied at once, else the parser appends it when it reads it. For kind 1
// the kind-2 one made along is returned through second.
IRI::SmallObject *FillDefPars1(IRI::SmallObject *cls, IRI::SmallObject *K, int kind, bool now,
                               IRI::SmallObject **second);
// Completes the argument list of the forwarding constructor F with K's remaining defaults.
void FillDefPars2(IRI::SmallObject *cls, IRI::SmallObject *F, int kind);
// Both at once, for a constructor that a redeclaration gave default arguments.
void FillDefPars(IRI::SmallObject *cls, IRI::SmallObject *K, int kind);
// The definition of a forwarding constructor, or null.
IRI::Node *forwardingDefinition(IRI::SmallObject *F);

// The inheriting constructors that one using-declaration naming a base's constructors gives
// the class; the definition of one of them, built and queued on its first use.
void generateInheritedDeclarations(IRI::SmallObject *cls, IRI::SmallObject *usingDecl);
IRI::Node *generateInheritingBody(IRI::SmallObject *ctor);
void generateInheritingCtor(IRI::SmallObject *ctor);

// The implicit and explicitly defaulted members: the compiler's, or defaulted by the user.
bool user_declared(IRI::SmallObject *f);
bool isCopyConstructor(IRI::SmallObject *f, IRI::SmallObject *cls);
bool isMoveConstructor(IRI::SmallObject *f, IRI::SmallObject *cls);
bool isAssignOperator(IRI::SmallObject *f, IRI::SmallObject *cls);
bool isMoveAssignOperator(IRI::SmallObject *f, IRI::SmallObject *cls);
IRI::SmallObject *FindCopyConstructor(IRI::SmallObject *cls);
IRI::SmallObject *FindMoveConstructor(IRI::SmallObject *cls);
IRI::SmallObject *FindAssignOperator(IRI::SmallObject *cls);
// Whether a non-static data member, constant or bit-field is of reference type (code 308) or of a
// const type that is no class or a POD class (code 305): such a member needs an initialiser and
// cannot be assigned by the implicit copy assignment.
bool DetermineConstOrRef(IRI::SmallObject *m, ErrorCode *code);

} // namespace QOR::FEC
