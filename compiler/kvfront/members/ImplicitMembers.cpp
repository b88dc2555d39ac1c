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
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/SpecialBodies.h"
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

constexpr int DefaultArgumentCell = 7;

bool hasDefault(Object p) { return p != nullptr && p[DefaultArgumentCell] != 0; }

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
    bool setUp = layout != nullptr && (layout->setsVirtualTable || layout->setsVirtualBases);
    if (kind == DefaultConstructorMember && (virtualBases || setUp))
        t.needsBody = true;
    if (kind == CopyConstructorMember &&
        (virtualBases || setUp || getObjByte(cls, ClassVirtualByte) != 0))
        t.needsBody = true;
    return t;
}

// The definition node of an implicit member: without operands while the member is trivial.
Node *definitionNode(int32_t nodeKind, Object function, Node *body) {
    Node *node = NewNode(nodeKind);
    SetNodeObject(node, function, true);
    return body != nullptr ? MakeBinaryNode(node, nullptr, body) : node;
}

Node *sourceReference(Object function) { return CreateDataRefNode(parameter(function, 2)); }

// The source's member, for the copy operations.
Node *sourceMember(Object function, Object member) {
    return MemberRefNode(MakeUnaryNode(NewNode(24), sourceReference(function)), member);
}

// The source's part of a base, as an object of the base.
Node *sourceBase(Object function, Object cls, Object base) {
    Node *address = MakeUnaryNode(NewNode(24), sourceReference(function));
    return MakeUnaryNode(NewNode(11), BasePointer(address, cls, base));
}

Node *thisBase(Object function, Object cls, Object base) {
    return BasePointer(ThisReference(function), cls, base);
}

bool copiedMember(Object member) {
    int32_t k = objKind(member);
    return (k == 3 || k == 4) && !IsStaticDataMember(member) && !skippedMember(member);
}

// An array member copied element by element: a loop over a new int index, in the member's
// function, whose declaration leads the statement. Elements of a class whose copy operation does
// something are copied by it, as a member of the class would be; the others by assignment.
Node *arrayCopyLoop(Object function, Object member, SpecialMemberKind kind) {
    TypeChain type = getType(member);
    TypeChain element = tpArrayBase(type);
    Object cls = ClassOfType(element);
    Object special = cls != nullptr ? specialOf(layoutOf(cls), kind) : nullptr;
    PushScope(function);
    Object index = MakeTemporary(1, SimpleType(tpInt));
    PopScope();
    Node *declaration = NewNode(56);
    SetNodeObject(declaration, index, true);
    declaration->valueCode = -CoffTypeWord(SimpleType(tpInt));
    TypeChain pointer = MakePointerTo(element);
    auto elementOf = [&](Node *array) {
        return MakeBinaryNode(NewNode(82), MakeConvNode(pointer, array), CreateDataRefNode(index));
    };
    Node *target = elementOf(MemberOfThis(function, member));
    Node *source = elementOf(sourceMember(function, member));
    Node *copy = nullptr;
    if (!IsTrivialMember(special)) {
        copy = MemberCall(special, MakeUnaryNode(NewNode(24), target), source);
    } else {
        copy = MakeBinaryNode(NewNode(44), target, source);
        copy->scale = kind == CopyConstructorMember ? 1 : 0;
    }
    FreeType(pointer);
    Node *start = MakeBinaryNode(NewNode(44), CreateDataRefNode(index), MakeIntConstNode(0));
    Node *test = MakeBinaryNode(NewNode(16), CreateDataRefNode(index),
                                MakeIntConstNode(HowManyElements(type)));
    Node *step = MakeUnaryNode(NewNode(78), CreateDataRefNode(index));
    Node *loop = MakeFor(start, test, step, AppendStatement(NewListNode(), copy));
    Node *statement = AppendStatement(NewListNode(), declaration);
    return AppendStatement(statement, loop);
}

// One member copied from the source: through its class's copy operation when that does
// something, else by assignment (marked as an initialisation in a constructor).
Node *copyMember(Object function, Object member, SpecialMemberKind kind) {
    TypeChain type = getType(member);
    if (IsArrayCode(type[0]))
        return arrayCopyLoop(function, member, kind);
    Object cls = ClassOfType(type);
    Object special = cls != nullptr ? specialOf(layoutOf(cls), kind) : nullptr;
    if (!IsTrivialMember(special)) {
        Node *object = MakeUnaryNode(NewNode(24), MemberOfThis(function, member));
        return MemberCall(special, object, sourceMember(function, member));
    }
    Node *assignment =
        MakeBinaryNode(NewNode(44), MemberOfThis(function, member), sourceMember(function, member));
    assignment->scale = kind == CopyConstructorMember ? 1 : 0;
    return assignment;
}

// One direct base copied from the source's part of it.
Node *copyBase(Object function, Object cls, Object base, SpecialMemberKind kind) {
    ClassLayout *inner = layoutOf(base);
    Object special = specialOf(inner, kind);
    // A base with virtual bases of its own is copied by the variant that leaves them alone.
    if (!IsTrivialMember(special) && inner->virtualBases != nullptr)
        special = RuntimeObject(special);
    if (!IsTrivialMember(special))
        return MemberCall(special, thisBase(function, cls, base), sourceBase(function, cls, base));
    Node *target = MakeUnaryNode(NewNode(11), thisBase(function, cls, base));
    Node *assignment = MakeBinaryNode(NewNode(44), target, sourceBase(function, cls, base));
    assignment->scale = kind == CopyConstructorMember ? 1 : 0;
    return assignment;
}

// The members, then the direct bases, copied from the source; the virtual bases under a
// virtual-support node.
Node *copyBody(Object function, Object cls, SpecialMemberKind kind) {
    ClassLayout *layout = layoutOf(cls);
    Node *body = NewListNode();
    Block block = getBlock(cls);
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = getObjByte(cls, 36); i < count; ++i)
        if (Object member = GiveObject(i, block); member != nullptr && copiedMember(member))
            AppendStatement(body, copyMember(function, member, kind));
    for (BaseListNode *b = layout != nullptr ? layout->directBases : nullptr; b != nullptr;
         b = b->next)
        AppendStatement(body, copyBase(function, cls, b->base, kind));
    if (layout != nullptr && layout->virtualBases != nullptr) {
        Node *virtualBases = NewListNode();
        for (BaseListNode *v = layout->virtualBases; v != nullptr; v = v->next)
            AppendStatement(virtualBases, copyBase(function, cls, v->base, kind));
        AppendStatement(body, MakeUnaryNode(NewNode(111), virtualBases));
    }
    return body;
}

// A constructor's body made whole: its initialisers (or copies) first, then what every
// constructor does. The table pointers are set at the end, once the bases stand: a base's own
// constructor sets them to its table.
Node *completedConstructor(Object constructor, Node *body) {
    CompleteConstructor(constructor, body, FirstStatement(body), static_cast<Node *>(body->object));
    return body;
}

// A member that calls the user's constructor with the default argument of its next parameter;
// that parameter loses its default.
Node *forwardingMember(Object cls, Object user, SpecialMemberKind kind) {
    Object forwarding = DeclareSpecialMember(cls, kind);
    setObjByte(forwarding, MemberImplicitByte, 0);
    int32_t slot = kind == DefaultConstructorMember ? 2 : 3;
    Object next = parameter(user, slot);
    auto *fill = cellPtr<Node>(next, DefaultArgumentCell);
    setCellPtr<Node>(next, DefaultArgumentCell, nullptr);
    Node *arguments = fill;
    if (kind == CopyConstructorMember) {
        arguments = AppendToList(NewSelfNode(58), sourceReference(forwarding));
        AppendToList(arguments, fill);
    }
    Node *statement =
        MakeUnaryNode(NewNode(32), MemberCall(user, ThisReference(forwarding), arguments));
    return definitionNode(80, forwarding, AppendStatement(NewListNode(), statement));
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

bool hasUserConstructor(Object cls) { return FirstConstructor(cls) != nullptr; }

Node *implicitDestructor(Object cls, ClassLayout *layout) {
    // The user's destructor marks the class as having one here.
    Object declared = intFindSpecialFunction(cls, [](Object f) { return getKind7Byte22(f) == 2; });
    if (declared != nullptr) {
        setObjByte(cls, 38, 1);
        if (layout != nullptr)
            layout->destructor = functionOf(declared);
        return nullptr;
    }
    Object destructor = DeclareSpecialMember(cls, DestructorMember);
    if (layout != nullptr)
        layout->destructor = destructor;
    setObjByte(cls, 38, 1);
    Triviality t = walk(cls, DestructorMember);
    if (!t.needsBody)
        return definitionNode(89, destructor, nullptr);
    // Destroying through a pointer to a base whose destructor is virtual reaches this one.
    if (t.virtualDestructor) {
        setStorage(destructor, 7);
        if (RegisterVirtualDestructor != nullptr)
            RegisterVirtualDestructor(cls, destructor);
    }
    Node *body = NewListNode();
    MakeDestructorBody(destructor, body);
    CompleteDestructor(destructor, body);
    return definitionNode(89, destructor, body);
}

Node *implicitDefaultConstructor(Object cls, ClassLayout *layout) {
    if (Object user = constructorWithoutArguments(cls)) {
        Node *forwarding = nullptr;
        if (getNumPars(user) != 1) {
            forwarding = forwardingMember(cls, user, DefaultConstructorMember);
            user = static_cast<Object>(forwarding->object);
        }
        if (layout != nullptr)
            layout->defaultConstructor = user;
        return forwarding;
    }
    if (hasUserConstructor(cls))
        return nullptr;
    Object constructor = DeclareSpecialMember(cls, DefaultConstructorMember);
    if (layout != nullptr)
        layout->defaultConstructor = constructor;
    if (!walk(cls, DefaultConstructorMember).needsBody)
        return definitionNode(80, constructor, nullptr);
    return definitionNode(
        80, constructor,
        completedConstructor(constructor, BuildCtorInitializers(constructor, nullptr, true)));
}

Node *implicitCopyConstructor(Object cls, ClassLayout *layout) {
    if (Object user = FindCopyCtor(cls)) {
        Node *forwarding = nullptr;
        if (getNumPars(user) != 2) {
            forwarding = forwardingMember(cls, user, CopyConstructorMember);
            user = static_cast<Object>(forwarding->object);
        }
        if (layout != nullptr)
            layout->copyConstructor = user;
        return forwarding;
    }
    Object constructor = DeclareSpecialMember(cls, CopyConstructorMember);
    if (layout != nullptr)
        layout->copyConstructor = constructor;
    Triviality t = walk(cls, CopyConstructorMember);
    setReferenceParameter(constructor, cls, t.constParameter);
    if (!t.needsBody)
        return definitionNode(80, constructor, nullptr);
    return definitionNode(
        80, constructor,
        completedConstructor(constructor, copyBody(constructor, cls, CopyConstructorMember)));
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
    if (!t.needsBody)
        return definitionNode(4, assignment, nullptr);
    Node *body = copyBody(assignment, cls, CopyAssignmentMember);
    Node *self = MakeUnaryNode(NewNode(11), ThisReference(assignment));
    AppendStatement(body, MakeUnaryNode(NewNode(32), self));
    return definitionNode(4, assignment, body);
}

} // namespace

bool IsTrivialMember(Object member) { return member == nullptr || HasNoBody(member); }

bool IsStaticDataMember(Object member) { return objKind(member) == 3 && getStorage(member) == 3; }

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
        // A virtual one is the class's own copy assignment as well.
        if (objKind(f) == 7 && (getStorage(f) == 6 || getStorage(f) == 7) &&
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
    Block block = OpenMemberBlock(cls, f);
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
    AddMemberCompanion(cls, f);
    return f;
}

Block OpenMemberBlock(Object cls, Object f) {
    Block block = NewBlock(f, true);
    setCellPtr(block, 3, cls);
    setBlock(f, block);
    TypeChain self = MakeChain({tpConst, tpPointer, keyOf(cls), word(cls)});
    MakeThisParamIn(NewObject(block, 5), block, self);
    FreeType(self);
    return block;
}

void AddMemberCompanion(Object cls, Object f) {
    Object companion = NewObject(getBlock(cls), 3);
    setCellPtr(companion, 1, FictName());
    setStorage(companion, 6);
    setType(companion, CopyType(PointerToFunctionType(f)));
    setMembOwner(companion, cls);
    setModName(companion, getModName(f));
    setAfter(f, companion);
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
    AppendStatement(list, MakeCovariantThunks(cls));
    return list;
}

} // namespace kvfront
