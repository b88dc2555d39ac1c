// Function declarations: non-member functions with their FICT companions, their matching against
// earlier declarations of the name (a new overload, a redeclaration whose default arguments and
// attributes go to the earlier one, or an error), parameters with their default arguments, and
// the opening and closing of function definitions.
//
// A rejected function keeps parsing as an erroneous function (kind 19) that is not entered under
// its name, so its body is still read in a scope of its own.

#include "compiler/kvfront/decl/Declarations.h"

#include "compiler/kvfront/driver/Linkage.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lexparse/QualifiedNames.h"
#include "compiler/kvfront/tables/DeclaratorTypes.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>
#include <string>
#include <vector>

namespace kvfront {

namespace {

constexpr int exceptionsCell6 = 15, exceptionsCell7 = 16;

Object O(TpWord word) { return reinterpret_cast<Object>(word); }

const char *nameText(Object o) {
    NameRecord *name = o != nullptr ? getObjName(o) : nullptr;
    return name != nullptr ? name->text : "";
}

bool inNamespace() { return objKind(CurrentScope()) == 17; }

bool isOperatorNewOrDelete(NameRecord *name) {
    if (name == nullptr)
        return false;
    const char *text = name->text;
    return std::strlen(text) >= 10 && std::strncmp(text, "operator ", 9) == 0 &&
           (text[9] == 'n' || text[9] == 'd');
}

Node *defaultOf(Object parameter) { return cellPtr<Node>(parameter, ParameterDefaultCell); }

// The parameters of a new declaration without a matching earlier one: a parameter without a
// default after one with a default.
void checkDefaults(Object function) {
    Block block = getBlock(function);
    int32_t count = getNumPars(function);
    bool seen = false;
    for (int32_t i = 0; block != nullptr && i < count; ++i) {
        Object p = GiveObject(i, block);
        if (p == nullptr || objKind(p) != 5 || cellInt(p, ParameterImplicitCell) != 0)
            continue;
        if (defaultOf(p) != nullptr) {
            seen = true;
        } else if (seen) {
            if (getObjName(p) != nullptr)
                Error(323, nullptr, "", nameText(p));
            else
                Error(324, nullptr, "");
        }
    }
}

// Carries the new declaration's parameter names and default arguments into the earlier one.
void mergeDefaultArgs(Object added, Object earlier) {
    Block earlierBlock = getBlock(earlier);
    Block addedBlock = getBlock(added);
    int32_t count = getNumPars(earlier);
    int32_t shift = 0;
    if (objKind(earlier) == 7 && getStorage(earlier) == 3 &&
        !isOperatorNewOrDelete(getObjName(earlier)))
        shift = 1;
    bool addedDefault = false;
    Object first = GiveObject(0, earlierBlock);
    int32_t implicitSlots =
        first != nullptr && objKind(first) == 5 && cellInt(first, ParameterImplicitCell) != 0 ? 1
                                                                                              : 0;
    for (int32_t i = 0; i < count; ++i) {
        Object pe = GiveObject(i, earlierBlock);
        Object pn = addedBlock != nullptr ? GiveObject(i + shift, addedBlock) : nullptr;
        if (pe == nullptr || pn == nullptr)
            break;
        if (getObjName(pe) != getObjName(pn)) {
            if (getObjName(pe) != nullptr)
                RemoveNameFromBlock(pe, earlierBlock);
            setCellPtr(pe, 1, getObjName(pn));
            if (getObjName(pe) != nullptr)
                InsertName(earlierBlock, pe);
        }
        Node *de = defaultOf(pe), *dn = defaultOf(pn);
        if (de != nullptr && dn != nullptr) {
            // Counted as written: the slot of __this is no parameter of the user's.
            Error(365, nullptr, i + 1 - implicitSlots);
        } else if (dn != nullptr) {
            setCellPtr(pe, ParameterDefaultCell, dn);
            setCellPtr<Node>(pn, ParameterDefaultCell, nullptr);
            addedDefault = true;
        } else if (de == nullptr && addedDefault) {
            if (getObjName(pe) != nullptr)
                Error(323, nullptr, "", nameText(pe));
            else
                Error(324, nullptr, "");
        }
    }
}

// Whether the scope one level out from the current one is a class whose body is open.
bool outerClassOpen() {
    int32_t level = ScopeLevel();
    Object outer = level >= 1 ? DisplayScope(level - 1) : nullptr;
    return outer != nullptr && objKind(outer) == 9 && getForward(outer) != 0;
}

// 1 when the redeclaration is a duplicate; otherwise its attributes go to the earlier one. A
// member function is declared once in its class body, and no other class body that is still open
// around the declaration may declare it again, unless as a friend.
int mergeFunctionRedecl(int32_t kind, uint32_t flags, Object earlier, Object added) {
    if (kind == 7) {
        Object cls = blockOwner(getBlock(earlier));
        if (cls != nullptr && getForward(cls) != 0)
            return 1;
        if ((flags & FfFriend) == 0 && outerClassOpen())
            return 1;
    }
    if ((flags & FfInline) != 0 && getInline(earlier) == 0) {
        if (kind == 6 && getObjByte(earlier, FunctionUsedByte) != 0)
            Error(113, nullptr, ObjectNameText(earlier));
        else
            setInline(earlier, 1);
    }
    if (kind == 6 && getStorage(added) == 3 && getStorage(earlier) != 3) {
        if ((flags & FfInline) == 0 && getInline(earlier) == 0) {
            Error(199, nullptr, ObjectNameText(earlier));
        } else {
            setStorage(earlier, 3);
            setInline(earlier, 1);
        }
    }
    mergeDefaultArgs(added, earlier);
    if (getFriends(added) > 0)
        AddFriendToFunction(earlier, getFriend(added, 1));
    return 0;
}

bool isRealFunction(Object o) {
    int32_t kind = objKind(o);
    return (kind == 6 || kind == 7) && getType(o) != nullptr;
}

Object firstRealFunction(Object o) {
    while (o != nullptr && !isRealFunction(o)) {
        int32_t kind = objKind(o);
        o = kind == 6 || kind == 7 || kind == 24 ? getOverload(o) : nullptr;
    }
    return o;
}

Object nextRealFunction(Object o) { return firstRealFunction(getOverload(o)); }

// Enters a new overload of the name (or its first declaration).
Object enterNew(Object function, Object earlier) {
    checkDefaults(function);
    Object link = nullptr;
    if (earlier != nullptr) {
        int32_t kind = objKind(earlier);
        if (kind == 6 || kind == 7 || kind == 8 || kind == 24 || kind == 19 || kind == 20)
            link = earlier;
    }
    setOverload(function, link);
    DeclareHere(function);
    return function;
}

void reject(Object function, int32_t kind) { setObjKind(function, kind == 7 ? 20 : 19); }

// A member of a complete class that the class never declared (an out-of-class definition, say):
// error 197, and the rejected function keeps its constructor or destructor code.
Object refuseUndeclaredMember(Object function, int32_t kind, uint32_t flags, Object cls) {
    if ((flags & (FfConstructor | FfDestructor)) != 0)
        setObjByte(function, 22, (flags & FfConstructor) != 0 ? 1 : 2);
    Error(197, nullptr, getObjName(function)->text, ObjectNameText(cls));
    reject(function, kind);
    return function;
}

// Whether an object in this block already owns the name as something that no function may
// share it with (a variable, constant, typedef, enumerator or parameter).
bool clashesWithFunction(Object earlier) {
    switch (objKind(earlier)) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 11:
    case 14:
        return true;
    default:
        return false;
    }
}

} // namespace

Object ResolveFunctionDecl(int32_t kind, uint32_t flags, Object function, Object companion) {
    NameRecord *name = getObjName(function);
    if (name == nullptr || name == ConversionName())
        return function;
    Object earlier = nullptr;
    Object cls = kind == 7 ? blockOwner(getBlock(function)) : nullptr;
    if (kind == 7) {
        // Only the class's own members and its using-declarations: an inherited member is
        // hidden, not redeclared.
        if (cls == nullptr || objKind(cls) != 9)
            cls = FindClassScope();
        Block block = cls != nullptr ? getBlock(cls) : nullptr;
        earlier = block != nullptr ? LookupInBlock(block, nullptr, name, 0) : nullptr;
    } else {
        SetUsingFlag(1);
        earlier = LookupWithUsing(CurrentBlock(), name, 1);
        SetUsingFlag(0);
    }
    Object candidate = firstRealFunction(earlier);
    if (candidate == nullptr) {
        if (earlier != nullptr && objKind(earlier) != 18 && clashesWithFunction(earlier)) {
            Error(20, nullptr, name->text, CurrentScopeText());
            reject(function, kind);
            return function;
        }
        if (kind == 7 && cls != nullptr && getForward(cls) == 0)
            return refuseUndeclaredMember(function, kind, flags, cls);
        return enterNew(function, earlier);
    }
    if (objKind(candidate) != kind) {
        Error(20, nullptr, name->text, CurrentScopeText());
        reject(function, kind);
        return function;
    }
    Object matched = nullptr;
    for (Object c = candidate; c != nullptr; c = nextRealFunction(c)) {
        if (objKind(c) != kind)
            continue;
        if ((flags & (FfConstructor | FfDestructor)) != 0) {
            int32_t special = getKind7Byte22(c);
            bool destructor = (flags & FfDestructor) != 0;
            if ((destructor && special == 1) || (!destructor && special == 2))
                continue;
            if (destructor && special == 2) {
                if (cls != nullptr && getForward(cls) != 0) {
                    Error(20, nullptr, name->text, CurrentScopeText());
                    reject(function, kind);
                    return function;
                }
                // A friend destructor makes the destructor a friend of the declaring class.
                if ((flags & FfFriend) != 0 && getFriends(function) > 0)
                    AddFriendToFunction(c, getFriend(function, 1));
                matched = c;
                break;
            }
            // The return types are made after the resolution: only the parameters count.
            if (SameParameterTypes(c, function) == 1 && getEllipsis(c) == getEllipsis(function)) {
                if (mergeFunctionRedecl(kind, flags, c, function) != 0) {
                    Error(20, nullptr, name->text, CurrentScopeText());
                    reject(function, kind);
                    return function;
                }
                matched = c;
                break;
            }
            continue;
        }
        bool skipThis = kind == 7 && (getStorage(c) == 3) != (getStorage(function) == 3);
        bool sameParameters = (skipThis ? SameParametersSkipThis(c, function)
                                        : SameParameterTypes(c, function)) == 1 &&
                              getEllipsis(c) == getEllipsis(function);
        if (SameType(getType(c), getType(function)) == 0) {
            if (sameParameters) {
                Error(200, nullptr, ObjectNameText(c));
                reject(function, kind);
                return function;
            }
            continue;
        }
        if (!sameParameters)
            continue;
        if (mergeFunctionRedecl(kind, flags, c, function) != 0) {
            Error(20, nullptr, name->text, CurrentScopeText());
            reject(function, kind);
            return function;
        }
        matched = c;
        break;
    }
    if (matched == nullptr) {
        if (kind == 7 && cls != nullptr && getForward(cls) == 0)
            return refuseUndeclaredMember(function, kind, flags, cls);
        return enterNew(function, earlier);
    }
    // The new declaration's parameter block goes with its parameter scope.
    setBlock(function, nullptr);
    DropObjectsTo(companion);
    DropObjectsTo(function);
    return matched;
}

void AddFriendToFunction(Object function, Object afriend) {
    Block block = getBlock(function);
    if (block == nullptr) {
        block = NewBlock(function, true);
        setBlock(function, block);
    }
    CopyObject(block, afriend);
    setFriends(function);
}

namespace {

// The friend copies that a function's block holds come from the declarations here.
const bool friendsInstalled = (AddFunctionFriend = AddFriendToFunction, true);

} // namespace

Object DeclareFunction(Object function, Object companion, uint32_t flags, TypeChain chain) {
    // The class whose friend the declarator names, noted by the declarator's placeholder.
    Object friendOf = (flags & FfFriend) != 0 ? cellPtr<Cell>(function, 3) : nullptr;
    setCellPtr<Cell>(function, 3, nullptr);
    setObjKind(function, 6);
    setStorage(function, (flags & FfExternal) != 0 && (flags & FfInline) == 0 ? 4 : 3);
    TypeChain result;
    Block block;
    int32_t count;
    Node *exceptions;
    if (chain[0] == tpFunction) {
        Object model = O(chain[1]);
        result = getType(model);
        block = NewParamBlock(function, getBlock(model));
        count = getNumPars(model);
        exceptions = getExceptions(model);
    } else {
        block = reinterpret_cast<Block>(chain[1]);
        count = DropVoidParam(static_cast<int32_t>(chain[2]), block);
        exceptions = reinterpret_cast<Node *>(chain[3]);
        result = chain + 4;
    }
    if (result != nullptr && IsCVCode(result[0])) {
        Warning(347, nullptr);
        SkipCV(&result);
    }
    if (result != nullptr && result[0] == tpFunction) {
        Error(60, nullptr, "function");
        result = PrefixType(tpPointer, result);
    } else if (result != nullptr && result[0] == tpArray) {
        Error(60, nullptr, "array");
        result = PrefixType(tpPointer, result + 2);
    }
    setType(function, CopyType(result));
    setBlock(function, block);
    setNumPars(function, count);
    setCellPtr(function, exceptionsCell6, exceptions);
    setForward(function, 1);
    setInline(function, (flags & FfInline) != 0 ? 1 : 0);
    AttachTemplateParList(function);
    setEllipsis(function, (flags & FfEllipsis) != 0 ? 1 : 0);
    if (block != nullptr)
        setCellPtr(block, 3, function);
    setAfter(function, companion);
    if (std::strncmp(nameText(function), "operator ", 9) == 0)
        CheckOperatorFunction(function);
    if (friendOf != nullptr && objKind(friendOf) == 9)
        AddFriendToFunction(function, friendOf);
    if (inNamespace())
        setMembOwner(function, CurrentScope());
    setCellPtr(companion, 1, FictName());
    setStorage(companion, 1);
    setType(companion, CopyType(PointerToFunctionType(function)));
    if (inNamespace())
        setMembOwner(companion, CurrentScope());
    bool cLinkage = InCLinkage();
    if (cLinkage)
        setObjByte(function, FunctionCLinkageByte, 1);
    Object declared = ResolveFunctionDecl(6, flags, function, companion);
    if (cLinkage && declared == function)
        setModName(declared, nullptr);
    return declared;
}

void MakeThisParameter(Object function, bool isConst, bool isVolatile) {
    Block block = getBlock(function);
    Object cls = block != nullptr ? blockOwner(block) : nullptr;
    if (cls == nullptr || objKind(cls) != 9)
        cls = FindClassScope();
    if (block == nullptr) {
        block = NewBlock(cls, true);
        setBlock(function, block);
        NewObject(block, 5);
        setNumPars(function, 1);
    }
    Object self = GiveObject(0, block);
    if (self == nullptr || cls == nullptr)
        return;
    setObjKind(self, 5);
    setCellPtr(self, 1, PredefinedName(Pn::This));
    setStorage(self, 1);
    setCellInt(self, ParameterImplicitCell, 1);
    SetReferenced(self, 1);
    setType(self, CopyType(ThisPointerWords(cls, isConst, isVolatile).data()));
    InsertName(block, self);
}

void MakeThisParamIn(Object object, Block block, TypeChain type) {
    setObjKind(object, 5);
    setCellPtr(object, 1, PredefinedName(Pn::This));
    setStorage(object, 1);
    setType(object, CopyType(type));
    setCellInt(object, ParameterImplicitCell, 1);
    SetReferenced(object, 1);
    InsertName(block, object);
}

Object DeclareMemberFunction(uint32_t flags, TypeChain chain, Object member, Object companion) {
    Object cls = FindClassScope();
    // A friend member names the class whose body declares it friend, noted by the declarator's
    // placeholder; the class scope open now is the member's own.
    Object friendOf = (flags & FfFriend) != 0 ? cellPtr<Cell>(member, 3) : nullptr;
    if (friendOf != nullptr)
        setCellPtr<Cell>(member, 3, nullptr);
    NameRecord *name = getObjName(member);
    if (getForward(cls) != 0 && name != nullptr) {
        // A using-declaration of a member function declares the name as a member function.
        Object earlier = ResolveUsing(LookupInBlock(getBlock(cls), nullptr, name, 0));
        int32_t kind = earlier != nullptr ? objKind(earlier) : 0;
        if (earlier != nullptr && kind != 7 && kind != 8 && kind != 20 && kind != 21 &&
            objKind(member) != 18) {
            Error(20, nullptr, name->text, CurrentScopeText());
            DropObjectsTo(companion);
            DropObjectsTo(member);
            return nullptr;
        }
    }
    setObjKind(member, 7);
    bool isStatic = (flags & FfStaticMember) != 0;
    setStorage(member, isStatic ? 3 : (flags & FfVirtual) != 0 ? 7 : 6);
    TypeChain result;
    Block block;
    int32_t count;
    Node *exceptions;
    if (chain[0] == tpFunction) {
        // Declared through a typedef of function type: its parameters after a slot for __this.
        Object model = O(chain[1]);
        result = getType(model);
        block = NewBlock(member, true);
        NewObject(block, 5);
        for (int32_t i = 0; i < getNumPars(model); ++i) {
            Object copy = CopyObject(block, GiveObject(i, getBlock(model)));
            if (getObjName(copy) != nullptr)
                InsertName(block, copy);
        }
        count = getNumPars(model) + 1;
        exceptions = getExceptions(model);
    } else {
        block = reinterpret_cast<Block>(chain[1]);
        count = static_cast<int32_t>(chain[2]);
        exceptions = reinterpret_cast<Node *>(chain[3]);
        result = chain + 4;
        // The placeholder of (void) after the slot kept for __this.
        Object placeholder = count == 2 ? GiveObject(1, block) : nullptr;
        if (placeholder != nullptr && getObjName(placeholder) == nullptr &&
            getType(placeholder) == nullptr && GiveObject(0, block) != nullptr &&
            cellInt(GiveObject(0, block), ParameterImplicitCell) != 0) {
            setObjKind(placeholder, 0);
            count = 1;
        }
    }
    if (result != nullptr && IsCVCode(result[0]))
        Warning(347, nullptr);
    setType(member, CopyType(result));
    setBlock(member, block);
    setNumPars(member, count);
    setForward(member, 1);
    setAccess(member, 0);
    setInline(member, (flags & FfInline) != 0 ? 1 : 0);
    setEllipsis(member, (flags & FfEllipsis) != 0 ? 1 : 0);
    setObjByte(member, 22, 0);
    setCellPtr(member, exceptionsCell7, exceptions);
    AttachTemplateParList(member);
    if (block != nullptr)
        setCellPtr(block, 3, cls);
    if ((flags & FfVirtual) != 0)
        setObjByte(cls, ClassVirtualByte, 1);
    setAfter(member, companion);
    int allocation = 0;
    if (std::strncmp(nameText(member), "operator ", 9) == 0)
        allocation = CheckOperatorFunction(member);
    bool implicitlyStatic = allocation != 0 || isOperatorNewOrDelete(name);
    if (!isStatic && !implicitlyStatic) {
        MakeThisParameter(member, (flags & FfConst) != 0, (flags & FfVolatile) != 0);
    } else if (isStatic) {
        if ((flags & (FfConst | FfVolatile)) != 0)
            Error(361, nullptr);
        if (getNumPars(member) == 0 && getBlock(member) == nullptr)
            setBlock(member, NewBlock(cls, true));
    }
    if ((flags & FfFriend) != 0) {
        if ((flags & FfDestructor) != 0)
            setObjByte(member, 22, 2);
        AddFriendToFunction(member, friendOf != nullptr && objKind(friendOf) == 9 ? friendOf : cls);
    }
    setObjKind(companion, 3);
    setCellPtr(companion, 1, FictName());
    setStorage(companion, 6);
    setOffset(companion, 0);
    setType(companion, CopyType(PointerToFunctionType(member)));
    setMembOwner(companion, cls);
    return ResolveFunctionDecl(7, flags, member, companion);
}

int32_t BeginParameterList() {
    int32_t first = 0;
    int32_t level = ScopeLevel();
    bool inClass = level >= 1 && objKind(DisplayScope(level - 1)) == 9;
    if (StaticCount() == 0 && (inClass || PtrToMemberLast)) {
        // A member function's list, or that of a pointer to member function: slot 1 is kept for
        // __this, except for operator new and operator delete, which are static.
        Object declared = inClass ? LastObject(getBlock(DisplayScope(level - 1))) : nullptr;
        if (declared == nullptr || !isOperatorNewOrDelete(getObjName(declared))) {
            Object slot = NewObject(CurrentBlock(), 5);
            setStorage(slot, 1);
            setCellInt(slot, ParameterImplicitCell, 1);
            first = 1;
        }
    }
    ClearStaticCount();
    DropFriendCount();
    return first;
}

void ParameterDeclaration(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator,
                          Node *defaultArgument) {
    if ((specifiers & SpDefines) != 0)
        Error(116, nullptr, "in parameter declaration");
    if ((specifiers & (SpStatic | SpExtern)) != 0) {
        Error(68, nullptr, "");
        if ((specifiers & SpStatic) != 0)
            ClearStaticCount();
    }
    if ((specifiers & SpTypedef) != 0)
        Error(69, nullptr);
    if ((specifiers & (SpInline | SpVirtual | SpFriend)) != 0) {
        Error(70, nullptr, "in parameter declaration");
        if ((specifiers & SpFriend) != 0)
            DropFriendCount();
    }
    if ((specifiers & SpMutable) != 0)
        Error(71, nullptr, "mutable");
    // The buffer is left as it came: a catch parameter's type-id is built from it again.
    int32_t count = declarator->count;
    AddBaseType(specifiers, extra, declarator);
    TypeChain type = CopyBufferWords(declarator);
    declarator->count = count;
    MaterialiseFunctionTypes(type);
    if (declarator->object != nullptr)
        DeclareParameter(declarator->object, (specifiers & SpRegister) != 0, type, defaultArgument);
}

namespace {

// The first parameter of the block that is not the slot kept for __this.
Object firstDeclared(Block block) {
    Object first = GiveObject(0, block);
    if (first != nullptr && objKind(first) == 5 && cellInt(first, ParameterImplicitCell) != 0)
        first = GiveObject(1, block);
    return first;
}

Node *checkDefaultArgNode(Node *node) {
    if (node->kind == 57 && node->object != nullptr) {
        Object o = static_cast<Object>(node->object);
        bool local = objKind(o) == 5 || (objKind(o) == 1 && getObjName(o) != FictName() &&
                                         (getStorage(o) == 1 || getStorage(o) == 2));
        if (local)
            Error(371, nullptr, nameText(o));
    }
    return node;
}

} // namespace

bool DeclareParameter(Object parameter, bool isRegister, TypeChain type, Node *defaultArgument) {
    NameRecord *name = getObjName(parameter);
    bool entered = true;
    if (name != nullptr && LookupInBlock(CurrentBlock(), nullptr, name, 0) != nullptr) {
        Error(20, nullptr, name->text, "parameter scope");
        setCellPtr<NameRecord>(parameter, 1, nullptr);
        entered = false;
    }
    // A handler's parameter stands in the handler's block; the handler checks its type.
    bool handlerParameter = objKind(CurrentScope()) == 10;
    if (Object cls = ClassOfType(type);
        cls != nullptr && getObjByte(cls, 21) != 0 && !handlerParameter)
        Error(280, nullptr, "define", "abstract", TypeNameText(type));
    setObjKind(parameter, 5);
    setStorage(parameter, isRegister ? 2 : 1);
    if (defaultArgument != nullptr)
        WalkTree(defaultArgument, checkDefaultArgNode);
    setCellPtr(parameter, ParameterDefaultCell, defaultArgument);
    if (type != nullptr && type[0] == tpVoid) {
        // The unnamed first parameter of (void) stays without a type: the placeholder of an
        // empty list.
        bool placeholder = getObjName(parameter) == nullptr && entered &&
                           defaultArgument == nullptr && firstDeclared(CurrentBlock()) == parameter;
        if (placeholder)
            return entered;
        Error(79, nullptr);
        type = SimpleType(tpInt);
    }
    setType(parameter, type);
    if (entered && name != nullptr)
        DeclareHere(parameter);
    return entered;
}

void CheckMissingDefault(int32_t count, intptr_t hasDefault, Object parameter,
                         const char *context) {
    if (count < 1000 || hasDefault != 0)
        return;
    Object p = parameter != nullptr ? parameter : LastObjectOfBlock();
    if (p != nullptr && getObjName(p) != nullptr)
        Error(323, nullptr, context, nameText(p));
    else
        Error(324, nullptr, context);
}

void AdjustParameterTypes(int32_t count) {
    Block block = CurrentBlock();
    int32_t objects = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = 0; i < count && i < objects; ++i) {
        Object p = GiveObject(i, block);
        if (p == nullptr || objKind(p) != 5)
            continue;
        TypeChain type = getType(p);
        if (type == nullptr) {
            // (void) stands alone: a placeholder followed by more parameters is a void one.
            bool reserved = cellInt(p, ParameterImplicitCell) != 0;
            if (!reserved && p == firstDeclared(block) && p != LastObject(block) &&
                getObjName(p) == nullptr) {
                Error(79, nullptr);
                setType(p, SimpleType(tpInt));
            }
            continue;
        }
        if (type[0] == tpFunction)
            setType(p, CopyType(PrefixType(tpPointer, type)));
        else if (type[0] == tpArray)
            setType(p, CopyType(PrefixType(tpPointer, type + 2)));
        TypeChain t = getType(p);
        while (t[0] == tpPointer || t[0] == tpReference || IsCVCode(t[0]))
            ++t;
        if (t != getType(p) && t[0] == tpArray && t[1] == 0)
            Error(370, nullptr);
    }
}

Object FunctionDefinitionHead(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator) {
    TpWord head = declarator->count > 0 ? declarator->words[0] : TpWord{tpNone};
    if (!(head >= 44 && head <= 55)) {
        Object o = declarator->object;
        if (specifiers == 0 && extra == 0)
            Error(49, nullptr, nameText(o));
        else
            Error(88, nullptr, nameText(o));
        ReleaseTypeArray(declarator->words);
        declarator->words = nullptr;
        ReleaseTypeBufferHeader(declarator);
        return nullptr;
    }
    if (!AtOuterLevel() && !InClassScope() && (specifiers & SpFriend) == 0 && !inNamespace()) {
        Error(53, nullptr);
        // The parameter block stays, released with all blocks at the end: the function's object
        // (and what recovery left open) may still name it.
        ReleaseTypeArray(declarator->words);
        declarator->words = nullptr;
        ReleaseTypeBufferHeader(declarator);
        return nullptr;
    }
    if ((specifiers & SpTypedef) != 0) {
        // A typedef names no function to define: the body is read as the function's.
        Error(88, nullptr, nameText(declarator->object));
        specifiers &= ~SpTypedef;
    }
    if (InClassScope() && getForward(CurrentScope()) != 0)
        specifiers |= SpInline;
    else if ((specifiers & SpInline) != 0 && FindFunctionScope() != nullptr)
        Error(346, nullptr);
    if ((specifiers & SpStatic) != 0 && inNamespace()) {
        if (XDepr != 0)
            Warning(360, nullptr);
        specifiers &= ~SpStatic;
    }
    Object function = Declare(specifiers, extra, declarator, nullptr, 0);
    if (function == nullptr)
        return nullptr;
    if (getForward(function) != 0) {
        // A rejected declaration has no external name: its body is only read.
        bool rejected = objKind(function) == 19 || objKind(function) == 20;
        if (getModName(function) == nullptr && !rejected)
            MangleObject(function);
        if (getBlock(function) == nullptr) {
            // A rejected function takes its block under the kind it was made from.
            int32_t made = objKind(function);
            if (rejected)
                setObjKind(function, made - 13);
            setBlock(function, NewBlock(function, true));
            setObjKind(function, made);
        }
        CheckMain(function);
    } else {
        Error(87, nullptr, ObjectNameText(function));
    }
    int32_t kind = objKind(function);
    if (kind == 19 || kind == 20)
        setObjKind(function, kind - 13);
    if (objKind(function) == 6) {
        setObjByte(function, 32, 0);
        setObjByte(function, 33, 1);
        function[11] = 0;
    }
    PushScope(function);
    setObjKind(function, kind);
    return function;
}

Node *FunctionDefinitionBody(Object function, Node *body) {
    if (function == nullptr) {
        FreeTree(body, true);
        return nullptr;
    }
    if (objKind(function) == 19) {
        setObjKind(function, 6);
        setBlock(function, nullptr);
        if (Object companion = getAfter(function))
            DropObjectsTo(companion);
        DropObjectsTo(function);
        FreeTree(body, true);
        return nullptr;
    }
    Node *node = NewNode(4);
    SetNodeObject(node, function, true);
    MakeBinaryNode(node, nullptr, body);
    setForward(function, 0);
    return node;
}

namespace {

// Opens the scope of a special member (an erroneous one under its regular kind).
void openSpecialScope(Object function) {
    int32_t kind = objKind(function);
    if (kind >= 19 && kind <= 21)
        setObjKind(function, static_cast<Cell>(kind - 13));
    // One refused outside a class may have no block yet; its scope needs one.
    if (getBlock(function) == nullptr)
        setBlock(function, NewBlock(function, true));
    PushScope(function);
    setObjKind(function, static_cast<Cell>(kind));
}

// The class part of __this: whether it is const or volatile.
bool qualifiedThis(Object function) {
    Block block = getBlock(function);
    Object self = block != nullptr ? GiveObject(0, block) : nullptr;
    TypeChain type = self != nullptr && objKind(self) == 5 ? getType(self) : nullptr;
    if (type == nullptr || type[0] != tpConst || type[1] != tpPointer)
        return false;
    return IsCVCode(type[2]);
}

void addHiddenDtorParam(Object destructor) {
    // A destructor that recovery left outside its class has no parameter block to add to.
    Block block = getBlock(destructor);
    if (getNumPars(destructor) == 2 || block == nullptr)
        return;
    Object hidden = NewObject(block, 5);
    setCellPtr(hidden, 1, PredefinedName(Pn::Hidden));
    setStorage(hidden, 1);
    setType(hidden, SimpleType(tpInt));
    setCellInt(hidden, ParameterImplicitCell, 1);
    SetReferenced(hidden, 1);
    InsertName(block, hidden);
    setNumPars(destructor, 2);
}

// A friend destructor names the destructor of another class, which must be complete to have
// one: error 77 for an incomplete class, 28 without a class. The name is used up then.
bool friendDestructorOfCompleteClass(intptr_t qualifiedName) {
    auto *record = reinterpret_cast<QualifiedNameRecord *>(qualifiedName);
    Object cls =
        record != nullptr && record->count > 0 ? record->qualifiers[record->count - 1] : nullptr;
    if (cls != nullptr && objKind(cls) == 9 && getForward(cls) == 0)
        return true;
    if (cls != nullptr && objKind(cls) == 9) {
        std::string text = std::string(nameText(cls)) + "::~" + nameText(cls) + "()";
        Error(77, nullptr, text.c_str());
    } else {
        Error(28, nullptr);
    }
    if (record != nullptr) {
        record->count = 0;
        record->name = nullptr;
    }
    DropFriendCount();
    return false;
}

// A type buffer named by the qualified-name record, for the declarators the lexer read whole.
TypeBuffer *namedBuffer(intptr_t qualifiedName) {
    TypeBuffer *buffer = NewTypeBuffer();
    buffer->object = DeclareQualified(reinterpret_cast<QualifiedNameRecord *>(qualifiedName));
    return buffer;
}

// The initializer of a special member: the pure form only; a pure specifier goes to Declare.
Node *pureOnly(Node *initializer, intptr_t parenthesised, const char *context) {
    if (initializer != nullptr && parenthesised != 0) {
        Error(67, nullptr, context);
        FreeTree(initializer, true);
        return nullptr;
    }
    return initializer;
}

// The specifiers a constructor or destructor may not have: static and the cv words (error code
// with "static" or cvText), a type or its extra words (184 with what). Each is dropped.
void refuseSpecialSpecifiers(intptr_t &specifiers, intptr_t &extra, int code, const char *cvText,
                             const char *what) {
    if ((specifiers & SpStatic) != 0) {
        Error(code, nullptr, "static");
        specifiers &= ~SpStatic;
    }
    if ((specifiers & (SpBool | SpMutable)) != 0) {
        Error(code, nullptr, cvText);
        specifiers &= ~(SpBool | SpMutable);
    }
    if (extra != 0 || (specifiers & SpBasic) != 0) {
        Error(184, nullptr, what);
        specifiers &= ~SpBasic;
        extra = 0;
    }
}

} // namespace

Object DeclareConstructor(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator) {
    specifiers |= static_cast<intptr_t>(FfConstructor);
    if ((specifiers & SpVirtual) != 0)
        Error(312, nullptr);
    refuseSpecialSpecifiers(specifiers, extra, 396, "const or virtual", "constructor");
    Object named = declarator->object;
    bool explicitConstructor =
        named != nullptr && getObjWord4(named) == reinterpret_cast<Cell>(named);
    // The mark has done its work; left in place it would hide the constructor from lookup.
    if (explicitConstructor)
        setObjWord4(named, 0);
    Object ctor = Declare(specifiers, extra, declarator, nullptr, 0);
    if (ctor == nullptr)
        return nullptr;
    if (objKind(ctor) != 20) {
        setObjKind(ctor, 7);
        setStorage(ctor, 6);
        setObjByte(ctor, 22, 1);
        if (explicitConstructor)
            setObjByte(ctor, ConstructorExplicitByte, 1);
        // A constructor declared as a friend of its own class has no __this to take the type of.
        Object self = GiveObject(0, getBlock(ctor));
        if (self != nullptr && objKind(self) == 5 && getType(self) != nullptr)
            setType(ctor, CopyType(getType(self) + 1));
        if (qualifiedThis(ctor))
            Error(396, nullptr, "const or virtual");
        Object cls = blockOwner(getBlock(ctor));
        if (cls != nullptr && objKind(cls) == 9)
            setObjByte(cls, ClassUserConstructorByte, 1);
        int32_t count = getNumPars(ctor);
        Object first = count >= 2 ? GiveObject(1, getBlock(ctor)) : nullptr;
        TypeChain t = first != nullptr && objKind(first) == 5 ? getType(first) : nullptr;
        bool ownClass = t != nullptr && IsClassCode(t[0]) && cls != nullptr &&
                        getBlock(O(t[1])) == getBlock(cls);
        if (ownClass && (count == 2 || defaultOf(first) != nullptr))
            Error(355, nullptr, ObjectNameText(cls));
        MangleObject(ctor);
    }
    openSpecialScope(ctor);
    return ctor;
}

Object DestructorDeclarator(intptr_t name, intptr_t specifiers, intptr_t extra, intptr_t cv,
                            Node *exceptions, Node *initializer, intptr_t parenthesised) {
    if ((specifiers & SpFriend) != 0 && !friendDestructorOfCompleteClass(name)) {
        // The declaration's end closes the scope a destructor opens: here an empty one.
        FreeTree(initializer, true);
        NewScope(6);
        return nullptr;
    }
    TypeBuffer *declarator =
        MakeFunction(namedBuffer(name), nullptr, static_cast<int32_t>(cv), 0, exceptions);
    initializer = pureOnly(initializer, parenthesised, "destructor declaration");
    specifiers |= static_cast<intptr_t>(FfDestructor);
    refuseSpecialSpecifiers(specifiers, extra, 400, "constant or volatile", "destructor");
    Object dtor = Declare(specifiers, extra, declarator, initializer, 0);
    if (dtor == nullptr)
        return nullptr;
    // A declaration that met an earlier object of another kind (reported as a multiple
    // declaration) is no destructor: it opens an empty scope for the declaration's end to close.
    if (int32_t kind = objKind(dtor); kind != 6 && kind != 7 && kind != 20) {
        NewScope(6);
        return nullptr;
    }
    if (objKind(dtor) != 20) {
        setObjByte(dtor, 22, 2);
        if (qualifiedThis(dtor))
            Error(400, nullptr, "const or virtual");
        setType(dtor, SimpleType(tpVoid));
        Object cls = blockOwner(getBlock(dtor));
        if (cls != nullptr && objKind(cls) == 9)
            setObjByte(cls, ClassUserDestructorByte, 1);
        addHiddenDtorParam(dtor);
        MangleObject(dtor);
    }
    openSpecialScope(dtor);
    return dtor;
}

Object ConversionDeclarator(intptr_t name, intptr_t specifiers, intptr_t extra, TypeChain type,
                            Node *exceptions, intptr_t parameters, Node *initializer,
                            intptr_t parenthesised) {
    uint32_t qualifiers = static_cast<uint32_t>(parameters);
    if ((qualifiers & FfEllipsis) != 0)
        Error(354, nullptr);
    TypeBuffer *declarator = MakeFunction(namedBuffer(name), nullptr,
                                          static_cast<int32_t>(qualifiers & ~FfEllipsis) &
                                              static_cast<int32_t>(FfConst | FfVolatile),
                                          0, exceptions);
    initializer = pureOnly(initializer, parenthesised, "function declaration");
    if ((specifiers & SpStatic) != 0) {
        Error(213, nullptr);
        specifiers &= ~SpStatic;
    }
    Object conversion =
        Declare(specifiers | static_cast<intptr_t>(3u << 30), extra, declarator, initializer, 0);
    if (conversion == nullptr)
        return nullptr;
    bool erroneous = objKind(conversion) == 20;
    // The member function made for the declarator becomes a conversion function: its fields
    // move to the places of that kind.
    Block block = getBlock(conversion);
    int32_t inlineFlag = getInline(conversion);
    const char *modName = getModName(conversion);
    Node *conversionExceptions = cellPtr<Node>(conversion, 16);
    Object companion = getAfter(conversion);
    for (int i = 5; i < 21; ++i)
        conversion[i] = 0;
    setObjKind(conversion, 8);
    setStorage(conversion, 6);
    setForward(conversion, 1);
    setBlock(conversion, block);
    setInline(conversion, inlineFlag);
    setModName(conversion, modName);
    setCellPtr(conversion, 13, conversionExceptions);
    setAfter(conversion, companion);
    TypeChain target = type != nullptr ? type : SimpleType(tpInt);
    SkipCV(&target);
    setType(conversion, CopyType(target));
    Object cls = FindClassScope();
    if (!InClassScope() || cls == nullptr) {
        Error(204, nullptr, TypeNameText(target), block != nullptr ? "defined" : "declared");
        setObjKind(conversion, 21);
        openSpecialScope(conversion);
        return conversion;
    }
    if (erroneous) {
        setObjKind(conversion, 21);
        openSpecialScope(conversion);
        return conversion;
    }
    MangleObject(conversion);
    Object earlier = nullptr;
    bool wantConst = (qualifiers & FfConst) != 0, wantVolatile = (qualifiers & FfVolatile) != 0;
    for (Object f = FindConversionFunction(getBlock(cls), target, nullptr); f != nullptr;
         f = FindConversionFunction(getBlock(cls), target, f)) {
        Object self = getBlock(f) != nullptr ? GiveObject(0, getBlock(f)) : nullptr;
        TypeChain t = self != nullptr ? getType(self) : nullptr;
        bool isConst = t != nullptr && TypeGroup(4, t + 2);
        bool isVolatile = t != nullptr && TypeGroup(16, t + 2);
        if (f != conversion && isConst == wantConst && isVolatile == wantVolatile) {
            earlier = f;
            break;
        }
    }
    if (earlier != nullptr && getForward(cls) == 0) {
        DropObjectsTo(companion);
        DropObjectsTo(conversion);
        openSpecialScope(earlier);
        return earlier;
    }
    if (earlier != nullptr) {
        Error(20, nullptr, "operator", CurrentScopeText());
        setObjKind(conversion, 21);
    } else if (getForward(cls) != 0) {
        DeclareHere(conversion);
    } else {
        Error(197, nullptr, "operator", ObjectNameText(cls));
        setObjKind(conversion, 21);
    }
    openSpecialScope(conversion);
    return conversion;
}

void CheckMemberOutsideClass(Object function) {
    if (function != nullptr && AtOuterLevel())
        Error(77, nullptr, ObjectNameText(function));
}

int32_t MatchFunctionTypes(TypeChain parameter, TypeChain argument) {
    if (parameter == nullptr || argument == nullptr || parameter[0] != tpFunction ||
        argument[0] != tpFunction)
        return 4;
    Object p = O(parameter[1]), a = O(argument[1]);
    int32_t count = getNumPars(p);
    if (count != getNumPars(a))
        return 4;
    bool undecided = false;
    for (int32_t i = 0; i < count; ++i) {
        Object pp = GiveObject(i, getBlock(p)), ap = GiveObject(i, getBlock(a));
        int32_t result = CompareForDeduction(pp != nullptr ? getType(pp) : nullptr,
                                             ap != nullptr ? getType(ap) : nullptr);
        if (result >= 3)
            return result;
        undecided = undecided || result == 2;
    }
    int32_t result = CompareForDeduction(getType(p), getType(a));
    return result == 1 && undecided ? 2 : result;
}

namespace {

Object occurrenceTarget = nullptr;
int32_t occurrences = 0;

} // namespace

int CountBaseOccurrence(Object entry) {
    // A base entry is a copy of its class's record: it shares the class's block.
    if (entry != nullptr && occurrenceTarget != nullptr && objKind(entry) == 9 &&
        getBlock(entry) == getBlock(occurrenceTarget))
        ++occurrences;
    return 1;
}

int32_t CountBaseOccurrences(Object derived, Object base) {
    occurrenceTarget = base;
    occurrences = 0;
    ProcessClass(derived, 4, CountBaseOccurrence);
    occurrenceTarget = nullptr;
    return occurrences;
}

} // namespace kvfront
