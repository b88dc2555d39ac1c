// Class heads: where a class name read in a class specifier is declared, forward classes of
// elaborated type specifiers, friend classes, and the base entries of a base list.
//
// A class with a body gets a block with an object table and its scope is opened; the grammar
// closes it after the body. Its base entries are the first objects of that block: unnamed copies
// of the base classes' records that carry the access and virtual flag of the specifier.

#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lexparse/QualifiedNames.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <string>

namespace kvfront {

namespace {

constexpr intptr_t ClassBit = 0x80000, StructBit = 0x100000, UnionBit = 0x200000;
constexpr intptr_t VirtualBit = 0x2, TypedefNameBit = 0x400000, InstanceBit = 0x1000000;
// The access word of a base entry and its virtual flag.
constexpr int BaseAccessCell = 12;

int32_t classCount = 0;

TpWord classCode(intptr_t key) {
    return (key & ClassBit) != 0 ? tpClass : (key & StructBit) != 0 ? tpStruct : tpUnion;
}

const char *nameText(NameRecord *name) { return name != nullptr ? name->text : ""; }

bool friendPending() { return FriendCount() > 0; }

// The semicolon of a plain declaration "class X;" follows the name.
bool declarationEnds() { return PreviousToken() == tok::Semicolon; }

// A class of the current scope: declared in this block, a member of a class, or a file-scope
// class seen at the outer level.
bool ofCurrentScope(Object cls) {
    Object owner = getOwner(cls);
    if (owner == nullptr)
        return AtOuterLevel();
    return objKind(owner) == 9 || getBlock(owner) == CurrentBlock();
}

// A new class object of the current block, named or not, owned by the block's owner.
Object newClass(NameRecord *name) {
    Object cls = name != nullptr ? DeclareObject(name, 9) : NewObject(CurrentBlock(), 9);
    Object owner = CurrentBlockOwner();
    if (owner != cls)
        setMembOwner(cls, owner);
    return cls;
}

// A class head: its template parameters, its key, and no body yet.
void openClassHead(Object cls, intptr_t key) {
    AttachTemplateParList(cls);
    setStorage(cls, static_cast<int32_t>(classCode(key)));
    setForward(cls, 1);
    ++classCount;
}

// A class declared in the current block without a body yet.
Object declareIncomplete(NameRecord *name, intptr_t key) {
    Object cls = newClass(name);
    openClassHead(cls, key);
    return cls;
}

// A definition inside the type of a new-expression.
void checkNewType() {
    if (NewSeen() != 0)
        Error(116, nullptr, "in new operator");
}

void checkFriendClassDefinition(Object cls) {
    if (!friendPending())
        return;
    if (!InClassScope())
        Error(71, nullptr, "friend");
    Error(90, nullptr, ObjectText(cls));
    DropFriendCount();
}

void checkClassKey(intptr_t key, Object cls) {
    bool unionKey = classCode(key) == tpUnion;
    if (unionKey != (getStorage(cls) == tpUnion))
        Error(200, nullptr, ObjectText(cls));
}

// The class head's name record names the class through the scope that owns it (N::F), as the
// name just read left it.
bool designatedByQualifiedName(const QualifiedNameRecord *name, Object cls) {
    return name != nullptr && name->count > 0 && name->name == getObjName(cls) &&
           name->qualifiers[name->count - 1] == getOwner(cls);
}

// The body of a class defined through its qualified name is read in the scopes that qualify it,
// which close again with the definition (as the scopes of a qualified declarator do). The name
// is used up.
void openQualifyingScopes(QualifiedNameRecord *name) {
    for (int32_t i = 0; i < name->count; ++i)
        PushScope(name->qualifiers[i]);
    setObjWord2(CurrentBlock(), static_cast<Cell>(name->count));
    name->count = 0;
    name->name = nullptr;
}

} // namespace

int32_t ClassCount() { return classCount; }

Object DeclareClassHead(NameRecord *name, intptr_t key, Object existing, bool forwardOnly) {
    // A member class named like the class being defined is a class of its own: taken for the
    // enclosing class, it gave that class a second, empty block under its counted bases.
    Object enclosing = name != nullptr ? CurrentClassIs(name) : nullptr;
    if (enclosing != nullptr)
        Error(267, nullptr, name->text);
    Object cls = existing != nullptr && existing != enclosing ? existing : newClass(name);
    openClassHead(cls, key);
    setAccess(cls, 0);
    if (!forwardOnly) {
        NewTableBlock(cls);
        PushScope(cls);
    }
    return cls;
}

// The innermost function whose body is being defined, namespace or file scope: class scopes,
// blocks and function prototype scopes are passed over.
Block ScopeForClassForward() {
    for (int32_t level = ScopeLevel(); level >= 0; --level) {
        Object scope = DisplayScope(level);
        int32_t kind = objKind(scope);
        bool function = kind == 6 || kind == 7 || kind == 8;
        if ((function && getForward(scope) == 0) || kind == 17 || level == 0)
            return getBlock(scope);
    }
    InternalErrorIn(nullptr, "No block", "ScopeForClassForward");
    return CurrentBlock();
}

Object DeclareForwardClass(NameRecord *name) {
    Block block = ScopeForClassForward();
    Object cls = NewObject(block, 9);
    setCellPtr(cls, 1, name);
    InsertName(block, cls);
    Object owner = blockOwner(block);
    if (owner != nullptr)
        setMembOwner(cls, owner);
    setStorage(cls, tpClass);
    setForward(cls, 1);
    return cls;
}

Object DeclareFriendClass(Object cls, NameRecord *name) {
    if (!friendPending())
        return nullptr;
    DropFriendCount();
    Object enclosing = FindClassScope();
    if (!InClassScope() || enclosing == nullptr) {
        Error(71, nullptr, "friend");
        return nullptr;
    }
    if (cls == nullptr)
        cls = DeclareForwardClass(name);
    AddClassFriend(cls, enclosing);
    if (getForward(cls) == 0)
        GrantToMembers(cls, enclosing);
    return cls;
}

Object ClassSpecifier(intptr_t key, QualifiedNameRecord *name, Object cls, intptr_t *tree) {
    bool body = tree != nullptr;
    if (body)
        *tree = 0;
    NameRecord *unknown = name != nullptr ? name->name : nullptr;
    if (cls == nullptr && unknown != nullptr) {
        if (!body) {
            if (friendPending())
                return DeclareFriendClass(nullptr, unknown);
            if (!declarationEnds()) {
                Object forward = DeclareForwardClass(unknown);
                setStorage(forward, static_cast<int32_t>(classCode(key)));
                return forward;
            }
            return declareIncomplete(unknown, key);
        }
        checkNewType();
        return DeclareClassHead(unknown, key, nullptr, false);
    }
    if (cls != nullptr) {
        bool here = ofCurrentScope(cls);
        if (body) {
            checkNewType();
            checkFriendClassDefinition(cls);
            // An incomplete class of this scope, or one that a qualified name designates in its
            // own scope, is completed in place, so that what named it before sees the
            // definition; any other gets a new class of the name.
            bool qualified = designatedByQualifiedName(name, cls);
            bool designated = here || qualified;
            if (designated && getForward(cls) != 0) {
                if (qualified && getBlock(getOwner(cls)) != CurrentBlock())
                    openQualifyingScopes(name);
                return DeclareClassHead(getObjName(cls), key, cls, false);
            }
            if (designated)
                Error(26, nullptr, ObjectText(cls));
            return DeclareClassHead(getObjName(cls), key, nullptr, false);
        }
        if (here) {
            checkClassKey(key, cls);
            if (!friendPending())
                return cls;
            DropFriendCount();
            if (InClassScope())
                Error(76, nullptr, nameText(getObjName(cls)));
            else
                Error(71, nullptr, "friend");
            return cls;
        }
        if (!friendPending() && declarationEnds())
            return declareIncomplete(getObjName(cls), key);
        if (friendPending())
            return DeclareFriendClass(cls, getObjName(cls));
        return cls;
    }
    if (body)
        return DeclareClassHead(nullptr, key, nullptr, false);
    return nullptr;
}

void AddBaseClass(Object cls, intptr_t access, intptr_t flags, Object base) {
    if (cls == nullptr || base == nullptr)
        return;
    bool isVirtual = (flags & VirtualBit) != 0;
    if (access == 0)
        access = getStorage(cls) == tpClass ? 3 : 1;
    if ((flags & TypedefNameBit) != 0) {
        TypeChain type = getType(base);
        TpWord code = type != nullptr ? SkipCV(&type) : 0;
        if (type == nullptr || code == tpTypeParam || code == tpTemplateId) {
            // A base named by a template parameter, or by a template-id that depends on one.
            Object entry = NewObject(CurrentBlock(), 25);
            setCellInt(entry, BaseAccessCell, static_cast<int32_t>(access));
            setObjByte(entry, DependentBaseVirtualByte, isVirtual ? 1 : 0);
            setCellPtr(entry, 16,
                       code == tpTemplateId
                           ? CopyType(type)
                           : CopyType(MakeChain({tpTypeParam, reinterpret_cast<TpWord>(base)})));
            incObjByte36(cls);
            return;
        }
        base = ClassOfType(getType(base));
        if (base == nullptr)
            return;
        if (getStorage(base) == tpUnion) {
            Error(269, nullptr, "be");
            return;
        }
    }
    if ((flags & InstanceBit) == 0) {
        if (objKind(base) != 9) {
            Error(43, nullptr, ObjectText(base));
            return;
        }
        // A class template named without its arguments is no class: it has no layout.
        if (getTmplPar(base) != nullptr && ClassInstanceRecord(base) == nullptr) {
            Error(239, nullptr, "missing", getName(base) != nullptr ? getName(base) : "");
            return;
        }
        // A class made from a template is completed when it is named as a base.
        if (getForward(base) != 0 && ClassInstanceRecord(base) != nullptr &&
            CompleteIncompleteType != nullptr) {
            TpWord chain[2] = {static_cast<TpWord>(getStorage(base)),
                               reinterpret_cast<TpWord>(base)};
            CompleteIncompleteType(chain, nullptr);
        }
        if (getForward(base) != 0) {
            Error(22, nullptr, ObjectText(base));
            return;
        }
        // The class that stands for an undeclared base name (reported with the name) has no
        // scope and no layout: it is no base.
        if (getBlock(base) == nullptr)
            return;
        if (getStorage(cls) == tpUnion) {
            Error(269, nullptr, "have");
            return;
        }
        if (getStorage(base) == tpUnion) {
            Error(269, nullptr, "be");
            return;
        }
        Block block = getBlock(cls);
        for (int32_t i = 0; i < getObjByte(cls, 36); ++i) {
            Object entry = GiveObject(i, block);
            if (objKind(entry) == 9 && getBlock(entry) == getBlock(base)) {
                Error(23, nullptr, ObjectText(base));
                return;
            }
        }
    }
    Object entry = NewObject(CurrentBlock(), 9);
    CopyObjectData(entry, base);
    entry[2] = entry[3] = entry[4] = 0;
    setCellInt(entry, BaseAccessCell, static_cast<int32_t>(access));
    setObjByte(entry, BaseEntryVirtualByte, isVirtual ? 1 : 0);
    setOffset(entry, 0);
    incObjByte36(cls);
}

void CheckBaseAccess(Object cls) {
    Block block = getBlock(cls);
    int32_t count = getObjByte(cls, 36);
    AddAccessPair(cls);
    for (int32_t i = 0; i < count; ++i) {
        Object base = GiveObject(i, block);
        if (objKind(base) != 9 || IsVirtualBaseEntry(base))
            continue;
        for (int32_t j = 0; j < count; ++j) {
            Object other = GiveObject(j, block);
            if (j != i && objKind(other) == 9 && getBlock(other) != getBlock(base) &&
                IsDerivedFrom(other, base)) {
                std::string text = ObjectText(base);
                Warning(198, nullptr, text.c_str(), ObjectText(other));
            }
        }
    }
}

int32_t BaseEntryAccess(Object entry) { return cellInt(entry, BaseAccessCell); }

} // namespace kvfront
