// The implicit special members of a class: which the user declared, which are declared here, and
// whether each must do something.
//
// A member is trivial unless the class's bases or data members have a corresponding member that
// is not trivial, or the class has virtual functions or virtual bases that the member must set
// up. The copy operations take a reference to const unless some base or member copies from a
// reference to non-const. A class with a const or reference member gets no copy assignment.

#include "compiler/kvfront/members/ImplicitMembers.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameEncoding.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>
#include <initializer_list>

namespace kvfront {

namespace {

// What the walk over a class's members and bases found for one kind of special member.
struct Triviality {
    bool needsBody = false;
    bool constParameter = true;
    bool virtualDestructor = false;
    bool constOrReferenceMember = false;
};

TpWord keyOf(Object cls) { return static_cast<TpWord>(getStorage(cls)); }
TpWord word(Object o) { return reinterpret_cast<TpWord>(o); }

// A chain in table memory, as objects keep their types.
TypeChain tableChain(std::initializer_list<TpWord> words) {
    TypeChain pooled = MakeChain(words);
    TypeChain kept = CopyType(pooled);
    FreeType(pooled);
    return kept;
}

// The member function that a lookup answered, through its companion.
Object functionOf(Object found) {
    if (found == nullptr || objKind(found) == 7)
        return found;
    TypeChain type = getType(found);
    return type != nullptr && type[0] == tpPointer && type[1] == tpFunction
               ? reinterpret_cast<Object>(type[2])
               : nullptr;
}

ClassLayout *layoutOf(Object cls) { return static_cast<ClassLayout *>(GetClassLayout(cls)); }

bool sameClass(Object a, Object b) {
    return a != nullptr && b != nullptr && getBlock(a) != nullptr && getBlock(a) == getBlock(b);
}

// The class that the parameter refers to, through one reference; none otherwise.
Object referredClass(Object parameter, bool *isConst) {
    TypeChain type = parameter != nullptr ? getType(parameter) : nullptr;
    if (type == nullptr || !IsReferenceCode(type[0]))
        return nullptr;
    ++type;
    *isConst = false;
    while (IsCVCode(type[0])) {
        *isConst = *isConst || type[0] == tpConst;
        ++type;
    }
    return IsClassCode(type[0]) ? reinterpret_cast<Object>(type[1]) : nullptr;
}

Object parameter(Object function, int32_t slot) {
    return getNumPars(function) >= slot ? GiveObject(slot - 1, getBlock(function)) : nullptr;
}

bool hasDefault(Object p) { return p != nullptr && p[7] != 0; }

Object specialOf(const ClassLayout *layout, SpecialMemberKind kind) {
    if (layout == nullptr)
        return nullptr;
    switch (kind) {
    case DefaultConstructorMember:
        return layout->defaultConstructor;
    case CopyConstructorMember:
        return layout->copyConstructor;
    case DestructorMember:
        return layout->destructor;
    case CopyAssignmentMember:
        return layout->assignment;
    }
    return nullptr;
}

// The class's own member of the kind, as its layout records it.
void checkClassSpecial(Object cls, SpecialMemberKind kind, Triviality &t) {
    Object member = specialOf(layoutOf(cls), kind);
    if (kind == DefaultConstructorMember) {
        t.needsBody = t.needsBody || !IsTrivialMember(member);
        return;
    }
    if (IsTrivialMember(member))
        return;
    t.needsBody = true;
    if ((kind == CopyConstructorMember || kind == CopyAssignmentMember) && t.constParameter) {
        bool isConst = true;
        referredClass(parameter(member, 2), &isConst);
        t.constParameter = isConst;
    }
    if (kind == DestructorMember && getStorage(member) == 7)
        t.virtualDestructor = true;
}

bool skippedMember(Object member) {
    NameRecord *name = getObjName(member);
    if (name == nullptr || std::strncmp(name->text, "UNNM", 4) == 0 || name == FictName())
        return true;
    for (const char *internal : {"ERROR", "_vtbl", "_vbase"})
        if (std::strcmp(name->text, internal) == 0)
            return true;
    return false;
}

void checkMemberSpecial(Object member, SpecialMemberKind kind, Triviality &t) {
    int32_t k = objKind(member);
    if ((k == 7 || k == 8) && getStorage(member) == 7 && kind != DestructorMember)
        t.needsBody = true;
    if (k != 3 || getStorage(member) == 3 || skippedMember(member))
        return;
    if (Object cls = ClassOfType(getType(member))) {
        if (getForward(cls) == 0)
            checkClassSpecial(cls, kind, t);
        return;
    }
    TypeChain type = getType(member);
    if (type != nullptr && (IsReferenceCode(type[0]) || type[0] == tpConst ||
                            (type[0] == tpVolatile && type[1] == tpConst)))
        t.constOrReferenceMember = true;
}

Triviality walk(Object cls, SpecialMemberKind kind) {
    Triviality t;
    Block block = getBlock(cls);
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = getObjByte(cls, 36); i < count; ++i)
        if (Object member = GiveObject(i, block))
            checkMemberSpecial(member, kind, t);
    for (int32_t i = 0; i < getObjByte(cls, 36); ++i) {
        Object base = GiveObject(i, block);
        if (base != nullptr && objKind(base) == 9)
            checkClassSpecial(base, kind, t);
    }
    ClassLayout *layout = layoutOf(cls);
    bool virtualBases = layout != nullptr && layout->virtualBases != nullptr;
    if (kind == DefaultConstructorMember && virtualBases)
        t.needsBody = true;
    if (kind == CopyConstructorMember && (virtualBases || getObjByte(cls, ClassVirtualByte) != 0))
        t.needsBody = true;
    return t;
}

// The definition node of an implicit member: without a body while the member is trivial.
Node *definitionNode(int32_t nodeKind, Object function, const Triviality &t) {
    if (t.needsBody)
        Unavailable("special member bodies");
    Node *node = NewNode(nodeKind);
    SetNodeObject(node, function, true);
    return node;
}

void setReferenceParameter(Object function, Object cls, bool constParameter) {
    Object source = parameter(function, 2);
    setType(source, constParameter ? tableChain({tpReference, tpConst, keyOf(cls), word(cls)})
                                   : tableChain({tpReference, keyOf(cls), word(cls)}));
}

// A constructor whose parameters after this all have defaults, with the count of parameters.
Object constructorWithoutArguments(Object cls) {
    for (Object f = FindConstructorObject(cls); f != nullptr; f = getOverload(f)) {
        if (objKind(f) != 7 || getKind7Byte22(f) != 1)
            continue;
        if (getNumPars(f) == 1 || hasDefault(parameter(f, 2)))
            return f;
    }
    return nullptr;
}

bool hasUserConstructor(Object cls) {
    for (Object f = FindConstructorObject(cls); f != nullptr; f = getOverload(f))
        if (objKind(f) == 7 && getKind7Byte22(f) == 1)
            return true;
    return false;
}

Node *implicitDestructor(Object cls, ClassLayout *layout) {
    if (Object declared = FindDestructor(cls)) {
        if (layout != nullptr)
            layout->destructor = functionOf(declared);
        return nullptr;
    }
    Object destructor = DeclareSpecialMember(cls, DestructorMember);
    if (layout != nullptr)
        layout->destructor = destructor;
    setObjByte(cls, 38, 1);
    Triviality t = walk(cls, DestructorMember);
    return definitionNode(89, destructor, t);
}

Node *implicitDefaultConstructor(Object cls, ClassLayout *layout) {
    if (Object user = constructorWithoutArguments(cls)) {
        if (getNumPars(user) != 1)
            Unavailable("forwarding constructors");
        if (layout != nullptr)
            layout->defaultConstructor = user;
        return nullptr;
    }
    if (hasUserConstructor(cls))
        return nullptr;
    Object constructor = DeclareSpecialMember(cls, DefaultConstructorMember);
    if (layout != nullptr)
        layout->defaultConstructor = constructor;
    return definitionNode(80, constructor, walk(cls, DefaultConstructorMember));
}

Node *implicitCopyConstructor(Object cls, ClassLayout *layout) {
    if (Object user = FindCopyCtor(cls)) {
        if (getNumPars(user) != 2)
            Unavailable("forwarding constructors");
        if (layout != nullptr)
            layout->copyConstructor = user;
        return nullptr;
    }
    Object constructor = DeclareSpecialMember(cls, CopyConstructorMember);
    if (layout != nullptr)
        layout->copyConstructor = constructor;
    Triviality t = walk(cls, CopyConstructorMember);
    setReferenceParameter(constructor, cls, t.constParameter);
    return definitionNode(80, constructor, t);
}

Node *implicitAssignment(Object cls, ClassLayout *layout) {
    if (Object user = FindCopyAssignment(cls)) {
        if (layout != nullptr)
            layout->assignment = user;
        return nullptr;
    }
    Object assignment = DeclareSpecialMember(cls, CopyAssignmentMember);
    Triviality t = walk(cls, CopyAssignmentMember);
    // Members that cannot be assigned leave the class without a copy assignment; its use is
    // refused where it is called.
    if (t.constOrReferenceMember)
        return nullptr;
    if (layout != nullptr)
        layout->assignment = assignment;
    setReferenceParameter(assignment, cls, t.constParameter);
    return definitionNode(4, assignment, t);
}

} // namespace

bool IsTrivialMember(Object member) { return member == nullptr || HasNoBody(member); }

Object FindCopyCtor(Object cls) {
    for (Object f = FindConstructorObject(cls); f != nullptr; f = getOverload(f)) {
        if (objKind(f) != 7 || getKind7Byte22(f) != 1)
            continue;
        bool isConst = false;
        if (!sameClass(referredClass(parameter(f, 2), &isConst), cls))
            continue;
        if (getNumPars(f) == 2 || hasDefault(parameter(f, 3)))
            return f;
    }
    return nullptr;
}

Object FindCopyAssignment(Object cls) {
    Object f = LookupInBlock(getBlock(cls), nullptr, AssignmentName(), 0);
    for (; f != nullptr; f = getOverload(f)) {
        bool isConst = false;
        if (objKind(f) == 7 && getStorage(f) == 6 &&
            sameClass(referredClass(parameter(f, 2), &isConst), cls))
            return f;
    }
    return nullptr;
}

Object DeclareSpecialMember(Object cls, SpecialMemberKind kind) {
    bool unnamed = getObjName(cls) == nullptr || getObjByte(cls, 39) != 0;
    NameRecord *name = kind == CopyAssignmentMember ? AssignmentName()
                       : unnamed                    ? UnnmName()
                                                    : getObjName(cls);
    Block classBlock = getBlock(cls);
    Object previous = LookupInBlock(classBlock, nullptr, name, 0);
    Object f = NewObject(classBlock, 7);
    setCellPtr(f, 1, name);
    InsertName(classBlock, f);
    setStorage(f, 6);
    setAccess(f, 1);
    setInline(f, 1);
    setObjByte(f, 22, kind == DestructorMember ? 2 : kind == CopyAssignmentMember ? 0 : 1);
    setObjByte(f, MemberImplicitByte, 1);
    setOverload(f, previous != nullptr && objKind(previous) == 7 ? previous : nullptr);
    setType(f, kind == DestructorMember       ? CopyType(DestructorResultType())
               : kind == CopyAssignmentMember ? tableChain({tpReference, keyOf(cls), word(cls)})
                                              : tableChain({tpPointer, keyOf(cls), word(cls)}));
    Block block = NewBlock(f, true);
    setCellPtr(block, 3, cls);
    setBlock(f, block);
    TypeChain self = MakeChain({tpConst, tpPointer, keyOf(cls), word(cls)});
    MakeThisParamIn(NewObject(block, 5), block, self);
    FreeType(self);
    int32_t count = 1;
    if (kind != DefaultConstructorMember) {
        Pn slot = kind == DestructorMember        ? Pn::ToDelete
                  : kind == CopyConstructorMember ? Pn::ToCopy
                                                  : Pn::ToAssign;
        Object second = NewObject(block, 5);
        setCellPtr(second, 1, PredefinedName(slot));
        setStorage(second, 1);
        setType(second, kind == DestructorMember
                            ? SimpleType(tpInt)
                            : tableChain({tpReference, tpConst, keyOf(cls), word(cls)}));
        InsertName(block, second);
        count = 2;
    }
    setNumPars(f, count);
    MangleObject(f);
    Object companion = NewObject(classBlock, 3);
    setCellPtr(companion, 1, FictName());
    setStorage(companion, 6);
    setType(companion, CopyType(PointerToFunctionType(f)));
    setMembOwner(companion, cls);
    setModName(companion, getModName(f));
    setAfter(f, companion);
    return f;
}

Node *MakeImplicitMembers(Object cls) {
    // The pattern of a class template gets its members when it is instantiated.
    if (cls == nullptr || getTmplPar(cls) != nullptr)
        return nullptr;
    ClassLayout *layout = layoutOf(cls);
    Node *list = NewListNode();
    AppendStatement(list, implicitDestructor(cls, layout));
    AppendStatement(list, implicitDefaultConstructor(cls, layout));
    AppendStatement(list, implicitCopyConstructor(cls, layout));
    AppendStatement(list, implicitAssignment(cls, layout));
    return list;
}

} // namespace kvfront
