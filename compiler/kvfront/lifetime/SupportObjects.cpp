// The run-time support objects and the compiler's temporaries.
//
// Every function made here has its FICT companion, like a declared one, and the objects are
// entered in their blocks under their names; those named with private records stay out of a
// source's reach. Chains are copied into table memory, which outlives the run's pools.

#include "compiler/kvfront/lifetime/SupportObjects.h"

#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/Passes.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/lifetime/TemporaryRewrites.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <utility>

namespace kvfront {

namespace {

TypeChain tableChain(std::initializer_list<TpWord> words) {
    auto chain = static_cast<TypeChain>(TableAlloc(words.size() * sizeof(TpWord)));
    std::copy(words.begin(), words.end(), chain);
    return chain;
}

TypeChain voidPointer() { return tableChain({tpPointer, tpVoid}); }

Block fileBlock() { return getBlock(DisplayScope(0)); }

Object named(Block block, NameRecord *name, int32_t kind, bool enter = true) {
    Object o = NewObject(block, kind);
    setCellPtr(o, 1, name);
    if (enter)
        InsertName(block, o);
    return o;
}

// The FICT companion of a function: a variable of the file scope, or a member of the class.
Object companionOf(Object function, Block block, Object cls) {
    Object companion = named(block, FictName(), cls != nullptr ? 3 : 1, false);
    setStorage(companion, cls != nullptr ? 6 : 1);
    setType(companion, CopyType(PointerToFunctionType(function)));
    if (cls != nullptr)
        setMembOwner(companion, cls);
    else
        SetReferenced(companion, 1);
    setAfter(function, companion);
    return companion;
}

// A function of the file scope with parameters of the given types, and its companion.
Object fileFunction(NameRecord *name, int32_t storage, TypeChain result,
                    std::initializer_list<TypeChain> parameters) {
    Block block = fileBlock();
    Object f = named(block, name, 6);
    setStorage(f, storage);
    setType(f, result);
    Block own = NewBlock(f, true);
    for (TypeChain type : parameters) {
        Object p = NewObject(own, 5);
        setStorage(p, 1);
        setType(p, type);
    }
    setBlock(f, own);
    setNumPars(f, static_cast<int32_t>(parameters.size()));
    setForward(f, 1);
    companionOf(f, block, nullptr);
    return f;
}

// A struct of the block with its members, or undefined without; its debug node at once.
Object runtimeStruct(Block block, NameRecord *name,
                     std::initializer_list<std::pair<Pn, TypeChain>> members, bool defined) {
    Object cls = named(block, name, 9);
    setStorage(cls, tpStruct);
    setForward(cls, defined ? 0 : 1);
    if (defined) {
        Block own = NewTableBlock(cls);
        for (const auto &[member, type] : members) {
            Object m = named(own, PredefinedName(member), 3);
            setStorage(m, 6);
            setType(m, type);
            setMembOwner(m, cls);
        }
    }
    Node *debug = NewNode(100);
    debug->object = cls;
    setDebugNode(cls, debug);
    return cls;
}

Object structNamed(Pn name) {
    Object cls = LookupInTree(fileBlock(), PredefinedName(name));
    return cls != nullptr && objKind(cls) == 9 ? cls : nullptr;
}

Node *supportDeclarations = nullptr;
bool supportPlaced = false;
int32_t temporaryCount = 0;
// The static objects holding zeros, by their class.
std::unordered_map<Object, Object> zeroObjects;
TypeChain destructorResult = nullptr;

} // namespace

void DeclareRuntimeTypes() {
    Block block = fileBlock();
    TypeChain integer = SimpleType(tpInt);
    runtimeStruct(block, PredefinedName(Pn::VtblElem),
                  {{Pn::Func, voidPointer()}, {Pn::Offset, integer}}, true);
    runtimeStruct(block, PredefinedName(Pn::VbaseElem), {{Pn::Offset, integer}}, true);
    runtimeStruct(block, PredefinedName(Pn::MemPtr), {{Pn::Base, integer}, {Pn::Offset, integer}},
                  true);
    Object memberFunctionPointer = runtimeStruct(block, PredefinedName(Pn::MemFuncPtr),
                                                 {{Pn::Base, integer},
                                                  {Pn::Offset, integer},
                                                  {Pn::Func, voidPointer()},
                                                  {Pn::Index, integer}},
                                                 true);
    setOffset(memberFunctionPointer, -1);
    Object space = named(block, PredefinedName(Pn::Std), 17);
    setBlock(space, NewBlock(space, true));
    for (Pn name : {Pn::TypeInfo, Pn::BadTypeid})
        setMembOwner(runtimeStruct(getBlock(space), PredefinedName(name), {}, false), space);
}

namespace {

// Each allocation function under its external name; the companion of the last.
Object allocationFunctions(std::initializer_list<Pn> names, TypeChain result, TypeChain parameter) {
    Object f = nullptr;
    for (Pn name : names) {
        f = fileFunction(PredefinedName(name), 4, result, {parameter});
        MangleObject(f);
    }
    return getAfter(f);
}

} // namespace

Object DeclareGlobalNew() {
    return allocationFunctions({Pn::OpNew, Pn::OpNewArray}, voidPointer(), SimpleType(tpUInt));
}

Object DeclareGlobalDelete() {
    return allocationFunctions({Pn::OpDeleteArray, Pn::OpDelete}, SimpleType(tpVoid),
                               voidPointer());
}

Object DeclareRuntimeFunction(NameRecord *name, TypeChain result) {
    Object f = fileFunction(name, 4, CopyType(result), {});
    // The run-time routines take whatever arguments their callers pass.
    setEllipsis(f, 1);
    SetLabelName(name->text, f);
    return getAfter(f);
}

Object DeclareRuntimeVariable(NameRecord *name, TypeChain type, bool declared) {
    Object v = declared ? DeclareObject(name, 1) : NewNamedObject(name, 1);
    setStorage(v, 4);
    setType(v, CopyType(type));
    SetReferenced(v, 1);
    // The assembler name of a variable adds the prefix that the external form already carries.
    const char *text = name->text;
    if (XUscore != 0 && text[0] == '_')
        ++text;
    setModName(v, text);
    return v;
}

Object DeclareInitFunction(NameRecord *name, const char *externalName,
                           std::initializer_list<TypeChain> parameters) {
    Object f = fileFunction(name, 3, SimpleType(tpVoid), parameters);
    setModName(f, externalName);
    return f;
}

Object DeclareRuntimeRoutine(NameRecord *name, TypeChain result,
                             std::initializer_list<TypeChain> parameters) {
    Object f = fileFunction(name, 4, result, parameters);
    SetLabelName(name->text, f);
    return getAfter(f);
}

TypeChain FunctionPointerType(TypeChain result, std::initializer_list<TypeChain> parameters) {
    return getType(getAfter(fileFunction(nullptr, 4, result, parameters)));
}

TypeChain DestructorResultType() {
    if (destructorResult == nullptr)
        destructorResult = FunctionPointerType(SimpleType(tpVoid), {voidPointer()});
    return destructorResult;
}

Object RuntimeObject(Object function) {
    if (function == nullptr || objKind(function) != 7)
        return nullptr;
    if (Object variant = cellPtr<Cell>(function, VariantCell)) {
        // A variant made while the function's definition was being built takes the definition
        // once it stands, which tells a call of it that it is defined.
        if (getObjNode(variant) == nullptr)
            setObjNode(variant, getObjNode(function));
        return variant;
    }
    Object cls = getOwner(function);
    Block block = getBlock(cls);
    if (block == nullptr)
        return nullptr;
    int32_t special = getKind7Byte22(function);
    Pn name = special == 1 ? Pn::Second : special == 2 ? Pn::Third : Pn::Fourth;
    Object variant = named(block, PredefinedName(name), 7, false);
    setObjNode(variant, getObjNode(function));
    setType(variant, getType(function));
    setNumPars(variant, getNumPars(function));
    setEllipsis(variant, getEllipsis(function));
    setInline(variant, getInline(function) & ~4);
    setAccess(variant, getAccess(function));
    setBlock(variant, getBlock(function));
    setStorage(variant, 4);
    setObjByte(variant, MemberImplicitByte, 1);
    setObjByte(variant, VariantByte, 1);
    setCellPtr(function, VariantCell, variant);
    setCellPtr(variant, VariantCell, variant);
    companionOf(variant, block, cls);
    // The variants of an overload set form the same set.
    Object next = getOverload(function);
    setOverload(variant, next != nullptr && objKind(next) == 7 ? RuntimeObject(next) : nullptr);
    MangleObject(variant);
    return variant;
}

Object DeclareVirtualObject(Object cls, int32_t selector) {
    struct Row {
        Pn name;
        Pn element;
        bool table; // an array of unknown size, else a pointer
    };
    static constexpr Row rows[] = {{Pn::VtblFor, Pn::VtblElem, true},
                                   {Pn::VbaseFor, Pn::VbaseElem, true},
                                   {Pn::Vtbl, Pn::VtblElem, false},
                                   {Pn::Vbase, Pn::VbaseElem, false}};
    Block block = getBlock(cls);
    if (block == nullptr || selector < 1 || selector > 4) {
        InternalErrorIn(nullptr, "incorrect mode", "DeclareVirtualObject");
        return nullptr;
    }
    const Row &row = rows[selector - 1];
    Object member = named(block, PredefinedName(row.name), 3);
    Object element = structNamed(row.element);
    setType(member, row.table
                        ? tableChain({tpArray, 0, tpStruct, reinterpret_cast<TpWord>(element)})
                        : tableChain({tpPointer, tpStruct, reinterpret_cast<TpWord>(element)}));
    setStorage(member, row.table ? 3 : 6);
    setMembOwner(member, cls);
    if (row.table)
        NameWithClass(cls, member);
    return member;
}

Object AddRuntimeMember(NameRecord *name, TypeChain type) {
    Object cls = FindClassScope();
    Block block = cls != nullptr ? getBlock(cls) : nullptr;
    if (block == nullptr) {
        Error(0, nullptr, "no block in class ");
        return nullptr;
    }
    Object member = named(block, name, 3);
    setStorage(member, 6);
    setType(member, CopyType(type));
    setAccess(member, 1);
    setMembOwner(member, cls);
    return member;
}

namespace {

// The block of the function that a temporary of the first placement goes to; the file scope's
// outside every function.
Block functionBlock() {
    Object function = CompilerPass == 2 ? CurrentFunction() : FindFunctionScope();
    if (function == nullptr)
        return fileBlock();
    if (getBlock(function) == nullptr)
        setBlock(function, NewBlock(function, true));
    return getBlock(function);
}

// A variable of the block under the name, with a copy of the type, entered.
Object localVariable(Block block, NameRecord *name, TypeChain type) {
    Object v = named(block, name, 1);
    setStorage(v, 1);
    setType(v, CopyType(type));
    return v;
}

} // namespace

Object MakeTemporary(int32_t placement, TypeChain type) {
    Block block = nullptr;
    if (placement == 1)
        block = functionBlock();
    else if (ScopeLevel() > 0)
        block = getBlock(DisplayScope(ScopeLevel() - 1));
    if (block == nullptr)
        return nullptr;
    char text[32];
    std::snprintf(text, sizeof text, "__tmp%d", ++temporaryCount);
    Object t = localVariable(block, FindOrAddName(text), type);
    setModName(t, getName(t));
    return t;
}

bool IsTemporaryName(const char *text) {
    if (text == nullptr || std::strncmp(text, "__tmp", 5) != 0 || text[5] == 0)
        return false;
    for (const char *c = text + 5; *c != 0; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

Object ZeroObject(Object cls, TypeChain type) {
    Object &zero = zeroObjects[cls];
    if (zero != nullptr)
        return zero;
    char text[32];
    std::snprintf(text, sizeof text, "__zero%d", ++temporaryCount);
    zero = named(fileBlock(), FindOrAddName(text), 1);
    setStorage(zero, 3);
    setType(zero, CopyType(type));
    setModName(zero, getName(zero));
    SetReferenced(zero, 1);
    Node *declaration = NewNode(56);
    SetNodeObject(declaration, zero, true);
    AddSupportDeclaration(declaration);
    return zero;
}

bool IsZeroObject(Object object) {
    for (const auto &entry : zeroObjects)
        if (entry.second == object)
            return true;
    return false;
}

Object MakeReturnObject(Object function) {
    if (getBlock(function) == nullptr)
        setBlock(function, NewBlock(function, true));
    TypeChain result = getType(function);
    return localVariable(getBlock(function), PredefinedName(Pn::Return), result);
}

Object MakeHiddenObject(Object scope, TypeChain type) {
    Block block = getBlock(scope);
    return block != nullptr ? localVariable(block, PredefinedName(Pn::Hidden), type) : nullptr;
}

Node *DeclareHiddenLocal(Pn name, TypeChain type, Object *local) {
    *local = NewNamedObject(PredefinedName(name), 1);
    setStorage(*local, 1);
    setType(*local, type);
    setModName(*local, PredefinedName(name)->text);
    SetReferenced(*local, 1);
    Node *declaration = NewNode(56);
    SetNodeObject(declaration, *local, true);
    return declaration;
}

void ResetTemporaries() {
    temporaryCount = 0;
    zeroObjects.clear();
    supportDeclarations = nullptr;
    supportPlaced = false;
    destructorResult = nullptr;
    ForgetWaitingTemporaries();
}

void AddSupportDeclaration(Node *declaration) {
    supportDeclarations = AppendStatement(
        supportDeclarations != nullptr ? supportDeclarations : NewListNode(), declaration);
}

bool SupportObjectsOpen() { return !supportPlaced; }

void PlaceSupportDeclarations() {
    supportPlaced = true;
    Node *head = std::exchange(supportDeclarations, nullptr);
    Node *first = ProgramHead()->next;
    if (head == nullptr)
        return;
    auto *end = static_cast<Node *>(head->object);
    if (first != nullptr && head->next != end) {
        Node *runFirst = head->next, *runLast = end->previous;
        LinkNodes(ProgramHead(), runFirst, false);
        LinkNodes(runLast, first, false);
        LinkNodes(head, end, false);
    }
    FreeTree(head, true);
}

void DeclareSupportObjects() {
    supportDeclarations = nullptr;
    DeclareRuntimeTypes();
    DeclareGlobalNew();
    DeclareGlobalDelete();
    for (Pn name : {Pn::ArrayCtorIterator, Pn::ArrayDtorIterator})
        DeclareRuntimeFunction(PredefinedName(name), SimpleType(tpInt));
}

void InitPredefinedNames() {
    InitNames();
    ResetTemporaries();
}

void InitSupportObjects() { DeclareSupportObjects(); }

} // namespace kvfront
