// Constructor and destructor bodies: the initialisation of bases and members, the set-up of the
// virtual-table pointers, the returned object, and the destruction of members and bases.
//
// A base or member is constructed by a call of its constructor on a pointer to it, which typing
// later resolves among the class's constructors; a class whose default constructor does nothing
// gets no call. Bases come before members, each in declaration order; a destructor destroys the
// members first, then the bases. What concerns virtual bases stands under a virtual-support node,
// which only the variant of a constructor or destructor for the most derived object runs.
// A part whose destructor does something is linked into the destructor chain as it is built.

#include "compiler/kvfront/members/SpecialBodies.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/members/ImplicitMembers.h"
#include "compiler/kvfront/members/ObjectArrays.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>
#include <vector>

namespace kvfront {

Node *(*VtablePointerStores)(Object function, int32_t withVirtualBases) = nullptr;
Node *(*VbasePointerStores)(Object function) = nullptr;
void (*RegisterVirtualDestructor)(Object cls, Object destructor) = nullptr;

namespace {

ClassLayout *layoutOf(Object cls) { return static_cast<ClassLayout *>(GetClassLayout(cls)); }

bool sameClass(Object a, Object b) {
    return a != nullptr && b != nullptr && getBlock(a) != nullptr && getBlock(a) == getBlock(b);
}

Object memberOwner(Object function) { return getOwner(function); }

// The constructor call of a base or member whose destructor does something links the part into
// the destructor chain.
Node *guarded(Object cls, Node *call) { return RegisteredConstruction(cls, call); }

// The entry of the user's list that the test accepts, taken out of the list; none without one.
template <class Test> Node *takeEntry(Node *list, Test accepts) {
    if (list == nullptr)
        return nullptr;
    for (Node *cell = list->firstChild; cell != nullptr; cell = cell->firstChild) {
        Node *entry = cell->next;
        if (entry == nullptr || !accepts(entry))
            continue;
        cell->next = nullptr;
        entry->previous = nullptr;
        return entry;
    }
    return nullptr;
}

// The arguments of an entry, taken from it; the entry is freed.
Node *argumentsOf(Node *entry) {
    Node *cell = entry->firstChild;
    Node *arguments = cell != nullptr ? cell->next : nullptr;
    if (cell != nullptr) {
        cell->next = nullptr;
        if (arguments != nullptr)
            arguments->previous = nullptr;
    }
    FreeTree(entry, true);
    return arguments;
}

struct InitializerState {
    Object constructor;
    Object cls;
    Node *userList;
    Node *list;
    bool implicitConstructor;
};

// The construction of one direct base: with the user's entry its arguments, else the default
// constructor when it does something.
void processBase(InitializerState &s, Object base) {
    Object baseClass = base;
    ClassLayout *layout = layoutOf(baseClass);
    if (layout == nullptr) {
        InternalErrorIn(nullptr, "NULL class representation ", "ProcessBaseClass");
        return;
    }
    Node *entry = takeEntry(s.userList, [&](Node *e) {
        auto *named = static_cast<Object>(e->object);
        return named != nullptr && objKind(named) == 9 && sameClass(named, baseClass);
    });
    Object constructor = nullptr;
    Node *arguments = nullptr;
    if (entry != nullptr) {
        arguments = argumentsOf(entry);
        constructor = FirstConstructor(baseClass);
        if (arguments == nullptr && IsTrivialMember(layout->defaultConstructor))
            constructor = nullptr;
    } else if (!IsTrivialMember(layout->defaultConstructor)) {
        constructor = layout->defaultConstructor;
    }
    if (constructor == nullptr) {
        FreeTree(arguments, true);
        return;
    }
    // A base with virtual bases of its own is built by the variant that leaves them alone.
    if (layout->virtualBases != nullptr)
        constructor = RuntimeObject(constructor);
    Node *object = BasePointer(ThisReference(s.constructor), s.cls, baseClass);
    AppendStatement(s.list, guarded(baseClass, MemberCall(constructor, object, arguments)));
}

// The address in front of an array member at which the array iterators find it: its count word,
// the first of the two words that the layout leaves before a member whose class has a destructor.
Node *memberArrayAddress(Object function, Object member) {
    return AddressBefore(MemberOfThis(function, member), ArrayCountWords);
}

bool constOrReference(TypeChain type) {
    return type != nullptr && (IsReferenceCode(type[0]) || type[0] == tpConst ||
                               (type[0] == tpVolatile && type[1] == tpConst));
}

// A member without the user's entry: a member of a class type is built by its default
// constructor, an array of such by the array iterator.
void defaultInitMember(InitializerState &s, Object member) {
    if (IsStaticDataMember(member))
        return;
    TypeChain type = getType(member);
    if (objKind(member) == 3 && constOrReference(type) && !s.implicitConstructor) {
        Error(307, nullptr, ObjectNameText(member));
        return;
    }
    Object cls = ClassOfType(type);
    ClassLayout *layout = cls != nullptr ? layoutOf(cls) : nullptr;
    if (layout != nullptr && IsArrayCode(type[0])) {
        if (ClassHasConstructorBody(type))
            AppendStatement(s.list, ArrayConstruction(memberArrayAddress(s.constructor, member),
                                                      HowManyElements(type), cls, nullptr));
        return;
    }
    if (layout == nullptr || IsTrivialMember(layout->defaultConstructor))
        return;
    Node *object = MakeUnaryNode(NewNode(24), MemberOfThis(s.constructor, member));
    AppendStatement(s.list, guarded(cls, MemberCall(layout->defaultConstructor, object, nullptr)));
}

bool skippedInitMember(Object member) {
    int32_t kind = objKind(member);
    if (kind != 3 && kind != 4)
        return true;
    NameRecord *name = getObjName(member);
    return name == nullptr || name == FictName() || name == PredefinedName(Pn::Vtbl) ||
           name == PredefinedName(Pn::Vbase);
}

bool isAnonymousUnion(Object member) {
    NameRecord *name = getObjName(member);
    Object cls = ClassOfType(getType(member));
    return name != nullptr && std::strcmp(name->text, "__hidden") == 0 && cls != nullptr &&
           getStorage(cls) == tpUnion;
}

// One member: the user's entry initialises it, by its constructor or by assignment.
void initMember(InitializerState &s, Object member) {
    if (skippedInitMember(member))
        return;
    Node *entry = takeEntry(s.userList, [&](Node *e) {
        auto *named = static_cast<Object>(e->object);
        return named == member ||
               (named != nullptr && objKind(named) != 9 && getObjName(named) == getObjName(member));
    });
    if (entry == nullptr) {
        // The members of an anonymous union are not initialised one by one without an entry.
        if (!isAnonymousUnion(member))
            defaultInitMember(s, member);
        return;
    }
    SourcePlace place = NodePlace(entry);
    if (IsStaticDataMember(member)) {
        Error(266, &place, ObjectNameText(member));
        FreeTree(entry, true);
        return;
    }
    Node *arguments = argumentsOf(entry);
    Object cls = objKind(member) == 3 && !IsArrayCode(getType(member)[0])
                     ? ClassOfType(getType(member))
                     : nullptr;
    // m() gives a class member without constructors of its own the class's zero value (but in a
    // constructor of a class instance made after the first pass, which no new object can join).
    if (arguments == nullptr && cls != nullptr && ZeroValuedClass(cls) && SupportObjectsOpen()) {
        TypeChain type =
            MakeChain({static_cast<TpWord>(getStorage(cls)), reinterpret_cast<TpWord>(cls)});
        arguments = CreateDataRefNode(ZeroObject(cls, type));
        FreeType(type);
        cls = nullptr;
    }
    Object constructor = cls != nullptr ? FirstConstructor(cls) : nullptr;
    if (constructor != nullptr) {
        Node *object = MakeUnaryNode(NewNode(24), MemberOfThis(s.constructor, member));
        AppendStatement(s.list, guarded(cls, MemberCall(constructor, object, arguments)));
        return;
    }
    // m() builds the elements of an array of class objects as no entry would.
    if (arguments == nullptr && ArrayElementClass(getType(member)) != nullptr) {
        defaultInitMember(s, member);
        return;
    }
    // m() gives a scalar member the value 0.
    if (arguments == nullptr)
        arguments = MakeIntConstNode(0);
    Node *assignment = MakeBinaryNode(NewNode(44), MemberOfThis(s.constructor, member), arguments);
    assignment->scale = 1;
    assignment->file = place.file;
    assignment->line = place.line;
    AppendStatement(s.list, assignment);
}

// The data members of a class in declaration order, the members of its anonymous unions in
// their place.
template <class Visit> void forEachDataMember(Object cls, Visit visit) {
    Block block = getBlock(cls);
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = getObjByte(cls, 36); i < count; ++i) {
        Object member = GiveObject(i, block);
        if (member == nullptr)
            continue;
        visit(member);
    }
}

constexpr int32_t VirtualSupportNode = 111, RegistrationNode = 108, UnregistrationNode = 110;

// The user's entries that the initialisers kept for the virtual bases, taken out of the body.
Node *takeVirtualEntries(Node *body) {
    for (Node *n = body->next; n != nullptr && n != body->object; n = n->next) {
        if (n->kind != 5)
            continue;
        for (Node *m = n->next; m != nullptr && m != n->object; m = m->next)
            if (m->kind == VirtualSupportNode) {
                Node *entries = Operand(m, 1);
                m->firstChild->next = nullptr;
                entries->previous = nullptr;
                m->previous->next = m->next;
                m->next->previous = m->previous;
                FreeTree(m->firstChild, true);
                FreeNode(m);
                return entries;
            }
    }
    return nullptr;
}

// The virtual-support node among the statements of the list itself, where the implicit copy
// constructor copies the virtual bases.
Node *virtualCopies(Node *list) {
    for (Node *n = list->next; n != nullptr && n != list->object; n = n->next) {
        if (n->kind == VirtualSupportNode)
            return n;
        // A nested list (a user constructor's initialisers) is passed over whole.
        if (n->kind == 5 || n->kind == 88)
            n = static_cast<Node *>(n->object);
    }
    return nullptr;
}

void reportLeftEntries(const InitializerState &s) {
    if (s.userList == nullptr)
        return;
    for (Node *cell = s.userList->firstChild; cell != nullptr; cell = cell->firstChild) {
        Node *entry = cell->next;
        if (entry == nullptr)
            continue;
        auto *named = static_cast<Object>(entry->object);
        SourcePlace place = NodePlace(entry);
        const char *text = named != nullptr ? ObjectNameText(named) : "";
        if (named != nullptr && (sameClass(named, s.cls) || named == getAfter(s.constructor)))
            Error(306, &place, text);
        else
            Error(158, &place, text);
    }
}

Node *returnOf(Node *value) {
    Node *statement = NewNode(32);
    return value != nullptr ? MakeUnaryNode(statement, value) : statement;
}

// Every return of the body gets the value that make gives; a return with a value of its own is
// refused.
template <class Make> void returnsGive(Node *node, Make make) {
    for (; node != nullptr; node = node->next) {
        if (node->kind == 32) {
            if (Operand(node, 1) != nullptr) {
                SourcePlace place = NodePlace(node);
                Error(311, &place);
            } else if (Node *value = make()) {
                MakeUnaryNode(node, value);
            }
            continue;
        }
        returnsGive(node->firstChild, make);
    }
}

Node *lastStatement(Node *body) {
    auto *end = static_cast<Node *>(body->object);
    Node *last = end->previous;
    return last != body ? last : nullptr;
}

template <class Make> void completeReturns(Node *body, Make make) {
    returnsGive(body->next, make);
    Node *last = lastStatement(body);
    if (last == nullptr || last->kind != 32)
        AppendStatement(body, returnOf(make()));
}

bool hasReturn(const Node *node) {
    for (; node != nullptr; node = node->next)
        if (node->kind == 32 || hasReturn(node->firstChild))
            return true;
    return false;
}

// Every return without a value among the statements becomes a jump to the label statement (one
// with a value is refused later).
void returnsJumpTo(Node *node, Node *label) {
    for (; node != nullptr; node = node->next) {
        if (node->kind == 32 && Operand(node, 1) == nullptr) {
            node->kind = 31;
            node->object = label;
            continue;
        }
        returnsJumpTo(node->firstChild, label);
    }
}

// A return among a destructor's own statements must still destroy the members and bases
// appended after them: the statements become a block of their own, followed by a label (of no
// name, defined there) to which each of their returns jumps instead.
void returnsReachParts(Object destructor, Node *body) {
    auto *end = static_cast<Node *>(body->object);
    if (body->next == end || !hasReturn(body->next))
        return;
    Object object = NewObject(getBlock(destructor), 12);
    if (object == nullptr)
        return;
    Node *own = NewListNode();
    auto *ownEnd = static_cast<Node *>(own->object);
    Node *first = body->next, *last = end->previous;
    LinkNodes(body, end, false);
    LinkNodes(own, first, false);
    LinkNodes(last, ownEnd, false);
    InsertStatementBefore(end, own);
    Node *label = NewNode(39);
    label->file = end->file;
    label->line = end->line;
    setCellInt(object, 5, 1);
    setCellPtr(object, 6, label);
    label->object = object;
    InsertStatementBefore(end, label);
    returnsJumpTo(first, label);
}

// The deallocation function of the class, as its scope sees the name: its own (or a base's)
// operator delete, else the global one; its companion.
Object deallocationOf() {
    int32_t status = 0;
    Object found = LookupInDisplay(PredefinedName(Pn::OpDelete), 1, &status);
    if (found != nullptr && (objKind(found) == 6 || objKind(found) == 7))
        found = getAfter(found);
    return found;
}

// The destruction of one part: its destructor called on a pointer to it with the argument 0.
Node *destruction(Object destructor, Node *object) {
    return MemberCall(destructor, object, MakeIntConstNode(0));
}

// A base's destructor that does something is called; a pure one (declared = 0) too, as every
// destructor of a base part must run: it has a definition of its own.
bool destroysSomething(Object destructor) { return !IsTrivialMember(destructor); }

} // namespace

Object FirstConstructor(Object cls) {
    for (Object f = FindConstructorObject(cls); f != nullptr; f = getOverload(f))
        if (objKind(f) == 7 && getKind7Byte22(f) == 1)
            return f;
    return nullptr;
}

bool ZeroValuedClass(Object cls) {
    for (Object f = FindConstructorObject(cls); f != nullptr; f = getOverload(f))
        if (objKind(f) == 7 && getObjByte(f, MemberImplicitByte) == 0)
            return false;
    auto *layout = static_cast<ClassLayout *>(GetClassLayout(cls));
    return layout != nullptr && layout->defaultConstructor != nullptr &&
           HasNoBody(layout->defaultConstructor) && HasNoBody(layout->copyConstructor);
}

Node *ThisReference(Object function) { return CreateDataRefNode(FunctionParam(function, 1)); }

Node *BasePointer(Node *object, Object cls, Object base) {
    if (sameClass(cls, base))
        return object;
    return PointerAt(object, BaseOffset(cls, base), base);
}

Node *CharPointer(Node *object) {
    TypeChain chars = MakeChain({tpPointer, tpChar});
    Node *address = MakeConvNode(chars, object);
    FreeType(chars);
    return address;
}

Node *PointerAt(Node *object, int32_t offset, Object cls) {
    // Through a character pointer: the part lies the offset's words into the object.
    Node *address = CharPointer(object);
    if (offset > 0)
        address = MakeBinaryNode(NewNode(9), address, MakeIntConstNode(offset / 32));
    return MakeConvNode(PointerToClassType(cls, 0), address);
}

Node *MemberOfThis(Object function, Object member) {
    return MemberRefNode(ThisReference(function), member);
}

Node *MemberCall(Object function, Node *object, Node *arguments) {
    Node *call = MakeBinaryNode(NewNode(59), CreateDataRefNode(getAfter(function)), arguments);
    call->object = object;
    return call;
}

Node *FirstStatement(Node *list) { return list->next; }

void InsertStatementBefore(Node *place, Node *statement) {
    if (statement == nullptr)
        return;
    Node *last = statement;
    if (statement->kind == 5 || statement->kind == 88)
        last = static_cast<Node *>(statement->object);
    Node *before = place->previous;
    before->next = statement;
    statement->previous = before;
    last->next = place;
    place->previous = last;
}

Node *BuildCtorInitializers(Object constructor, Node *userList, bool implicitConstructor) {
    Object cls = memberOwner(constructor);
    InitializerState s{constructor, cls, userList, NewListNode(), implicitConstructor};
    ClassLayout *layout = layoutOf(cls);
    if (layout == nullptr) {
        InternalErrorIn(nullptr, "NULL class representation ", "ProcessBaseClass");
        return s.list;
    }
    for (BaseListNode *b = layout->directBases; b != nullptr; b = b->next)
        processBase(s, b->base);
    forEachDataMember(cls, [&](Object member) { initMember(s, member); });
    // What is left names virtual bases, which the constructor's completion initialises, or what
    // is neither a direct base nor a member.
    if (layout->virtualBases != nullptr) {
        if (userList != nullptr)
            AppendStatement(s.list, MakeUnaryNode(NewNode(VirtualSupportNode), userList));
        return s.list;
    }
    reportLeftEntries(s);
    if (userList != nullptr)
        FreeTree(userList, true);
    return s.list;
}

void CompleteConstructor(Object constructor, Node *body, Node *first, Node *rest) {
    Object cls = memberOwner(constructor);
    ClassLayout *layout = layoutOf(cls);
    if (layout == nullptr)
        return;
    // The parts linked into the destructor chain while the object is built leave it again once
    // the object stands: its owner links the whole object.
    if (!IsTrivialMember(layout->destructor)) {
        Node *registration = NewNode(RegistrationNode);
        Node *unregistration = NewNode(UnregistrationNode);
        unregistration->object = registration;
        InsertStatementBefore(first, registration);
        InsertStatementBefore(static_cast<Node *>(body->object), unregistration);
    }
    if (layout->virtualBases != nullptr) {
        // The virtual bases in their list order, with what the user's list says of them. The
        // implicit copy constructor copies them itself: its copies go first instead.
        // Only the implicit copy constructor's body holds copies: the support node of any other
        // constructor's list holds the user's entries for its virtual bases.
        bool copies = layout->copyConstructor == constructor &&
                      getObjByte(constructor, MemberImplicitByte) != 0;
        Node *support = copies ? virtualCopies(body) : nullptr;
        if (support == nullptr) {
            InitializerState s{constructor, cls, takeVirtualEntries(body), NewListNode(), false};
            for (BaseListNode *v = layout->virtualBases; v != nullptr; v = v->next)
                processBase(s, v->base);
            reportLeftEntries(s);
            if (s.userList != nullptr)
                FreeTree(s.userList, true);
            support = MakeUnaryNode(NewNode(VirtualSupportNode), s.list);
            InsertStatementBefore(first, support);
        } else if (support != first) {
            support->previous->next = support->next;
            support->next->previous = support->previous;
            support->next = support->previous = nullptr;
            InsertStatementBefore(first, support);
        }
        if (VbasePointerStores != nullptr)
            AppendStatement(Operand(support, 1), VbasePointerStores(constructor));
        RuntimeObject(constructor);
    }
    if (layout->vtablePointer != nullptr && VtablePointerStores != nullptr) {
        InsertStatementBefore(rest, VtablePointerStores(constructor, 0));
        // The table pointers of the virtual bases' parts, once every part stands: only the
        // complete object's constructor knows where those parts lie, so the variant that builds
        // a base part leaves them.
        if (layout->virtualBases != nullptr)
            InsertStatementBefore(rest, MakeUnaryNode(NewNode(VirtualSupportNode),
                                                      VtablePointerStores(constructor, 1)));
    }
    completeReturns(body, [&] { return ThisReference(constructor); });
}

void MakeDestructorBody(Object destructor, Node *body) {
    Object cls = memberOwner(destructor);
    ClassLayout *layout = layoutOf(cls);
    if (layout == nullptr)
        return;
    returnsReachParts(destructor, body);
    // Members and then bases are destroyed in the reverse order of their construction.
    std::vector<Node *> destructions;
    auto appendReversed = [&](Node *list) {
        for (auto d = destructions.rbegin(); d != destructions.rend(); ++d)
            AppendStatement(list, *d);
        destructions.clear();
    };
    forEachDataMember(cls, [&](Object member) {
        if (skippedInitMember(member) || objKind(member) != 3 || getStorage(member) == 3)
            return;
        Object memberClass = ClassOfType(getType(member));
        ClassLayout *inner = memberClass != nullptr ? layoutOf(memberClass) : nullptr;
        if (inner == nullptr || IsTrivialMember(inner->destructor))
            return;
        if (IsArrayCode(getType(member)[0])) {
            CheckAccess(inner->destructor, nullptr, memberClass);
            destructions.push_back(
                ArrayDestruction(memberArrayAddress(destructor, member), memberClass));
            return;
        }
        Node *object = MakeUnaryNode(NewNode(24), MemberOfThis(destructor, member));
        destructions.push_back(destruction(inner->destructor, object));
    });
    appendReversed(body);
    for (BaseListNode *b = layout->directBases; b != nullptr; b = b->next) {
        ClassLayout *inner = layoutOf(b->base);
        if (inner == nullptr || !destroysSomething(inner->destructor))
            continue;
        Object called =
            inner->virtualBases != nullptr ? RuntimeObject(inner->destructor) : inner->destructor;
        Node *object = BasePointer(ThisReference(destructor), cls, b->base);
        destructions.push_back(destruction(called, object));
    }
    appendReversed(body);
    if (layout->virtualBases == nullptr)
        return;
    Node *virtualBases = NewListNode();
    for (BaseListNode *v = layout->virtualBases; v != nullptr; v = v->next) {
        ClassLayout *inner = layoutOf(v->base);
        if (inner == nullptr || !destroysSomething(inner->destructor))
            continue;
        Node *object = BasePointer(ThisReference(destructor), cls, v->base);
        destructions.push_back(destruction(inner->destructor, object));
    }
    appendReversed(virtualBases);
    AppendStatement(body, MakeUnaryNode(NewNode(VirtualSupportNode), virtualBases));
    RuntimeObject(destructor);
}

namespace {

// Takes the virtual-support parts out of a body's list and of the lists nested in it.
void dropVirtualSupport(Node *list) {
    auto *end = static_cast<Node *>(list->object);
    for (Node *n = list->next; n != nullptr && n != end;) {
        Node *next = n->next;
        if (n->kind == VirtualSupportNode) {
            n->previous->next = next;
            next->previous = n->previous;
            n->next = n->previous = nullptr;
            FreeTree(n, true);
        } else if (n->kind == 5 || n->kind == 88) {
            dropVirtualSupport(n);
            next = static_cast<Node *>(n->object)->next;
        }
        n = next;
    }
}

} // namespace

Node *MakeCtorVariantBody(Node *definition) {
    auto *function = static_cast<Object>(definition->object);
    ClassLayout *layout = layoutOf(memberOwner(function));
    Node *body = Operand(definition, 2);
    if (layout == nullptr || layout->virtualBases == nullptr || body == nullptr)
        return nullptr;
    Object variant = RuntimeObject(function);
    if (variant == nullptr)
        return nullptr;
    Node *copy = CopyTree(body);
    dropVirtualSupport(copy);
    Node *variantDefinition = NewNode(4);
    SetNodeObject(variantDefinition, variant, true);
    variantDefinition->file = definition->file;
    variantDefinition->line = definition->line;
    return MakeBinaryNode(variantDefinition, nullptr, copy);
}

void CompleteDestructor(Object destructor, Node *body) {
    Object cls = memberOwner(destructor);
    ClassLayout *layout = layoutOf(cls);
    if (layout == nullptr)
        return;
    if (layout->vtablePointer != nullptr && VtablePointerStores != nullptr)
        InsertStatementBefore(FirstStatement(body), VtablePointerStores(destructor, 0));
    // A destructor the user declared returns nothing.
    TypeChain result = getType(destructor);
    Object deallocation = deallocationOf();
    completeReturns(body, [&]() -> Node * {
        if (result == nullptr || result[0] == tpVoid || deallocation == nullptr)
            return nullptr;
        return MakeConvNode(result, CreateDataRefNode(deallocation));
    });
}

} // namespace kvfront
