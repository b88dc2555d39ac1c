// Instances made by copying: type substitution, class and function instances, and the copies of
// bodies in which every template-side object is translated through the instance's MATCHES table.
//
// While an instance is made its template's parameters are bound; a type chain met then has each
// parameter replaced by its bound type, each template-id replaced by the class of its instance,
// and the class template being instantiated replaced by the instance itself.

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/numbers/X64.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"
#include "compiler/kvfront/templates/Templates.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kvfront {

void (*InstanceDefined)(Object function) = nullptr;

namespace {

Object O(TpWord w) { return reinterpret_cast<Object>(w); }
const char *nameOf(Object o) { return o != nullptr && getName(o) != nullptr ? getName(o) : ""; }

struct Matches {
    int32_t count;
    Object pairs[MaxMatches][2];
};

// The class templates being instantiated, innermost last, with their instances.
std::vector<std::pair<Object, Object>> classes;
// The instantiation records whose tables translate the body being copied, innermost last.
std::vector<Object> records;

Object newRecord(Object tmpl, Node *arguments) {
    auto *record = static_cast<Object>(TableAlloc(ObjectSize(26)));
    setObjKind(record, 26);
    setCellInt(record, InstanceCountCell, GetTemplateParameters(tmpl));
    setCellPtr(record, InstanceArgumentsCell, arguments);
    setCellPtr(record, InstanceTemplateCell, tmpl);
    auto *table = static_cast<Matches *>(TableAlloc(sizeof(Matches)));
    if (table == nullptr)
        Fatal(8, "template instantiating");
    setCellPtr(record, InstanceMatchesCell, table);
    return record;
}

Matches *tableOf(Object instance) {
    Object record = instance != nullptr && objKind(instance) == 26 ? instance
                    : instance != nullptr                          ? getTmplInfo(instance)
                                                                   : nullptr;
    return record != nullptr ? cellPtr<Matches>(record, InstanceMatchesCell) : nullptr;
}

bool isTerminal(TpWord code) { return code < 0 || code > 64 || TpRow(code).endFlag == 1; }

Node *instantiateNode(Node *node);

// A copy of an expression of the template with its parameters and dependent names resolved.
Node *instantiatedTree(Node *tree) {
    Node *copy = CopyTree(tree);
    WalkTree(copy, instantiateNode);
    return copy;
}

void substituteInto(std::vector<TpWord> &out, TypeChain chain);
Object translate(Object from);

// A function type whose parameters or result change gets a function object of its own.
Object substituteFunction(Object function) {
    auto *copy = static_cast<Object>(TableAlloc(ObjectSize(objKind(function))));
    CopyObjectData(copy, function);
    // The record of a refused declaration (kinds 19 to 21) keeps what it has: its type and block
    // are read, never written.
    if (objKind(function) >= 19 && objKind(function) <= 21)
        return copy;
    setType(copy, SubstituteType(getType(function)));
    Block from = getBlock(function);
    if (from == nullptr)
        return copy;
    Block block = NewBlock(copy, true);
    block[3] = from[3];
    auto count = static_cast<int32_t>(getObjWord110(from));
    for (int32_t i = 0; i < count; ++i) {
        Object p = GiveObject(i, from);
        Object q = CopyObject(block, p);
        if (objKind(q) == 5)
            setType(q, SubstituteType(getType(p)));
    }
    setBlock(copy, block);
    return copy;
}

// The class element of a template-id's instance.
void instantiateId(std::vector<TpWord> &out, TypeChain id) {
    Object tmpl = O(id[1]);
    Node *arguments = NewSelfNode(58);
    std::vector<TpWord> text = {tpTemplateId, id[1], id[2]};
    TypeChain actual = id + 3;
    for (TpWord i = 0; i < id[2]; ++i) {
        size_t words = TypeChainWords(actual);
        if (actual[0] == tpExprType) {
            Node *value = EvalNonTypeArg(instantiatedTree(reinterpret_cast<Node *>(actual[1])));
            if (value == nullptr || value->kind != 40) {
                Error(415, nullptr, TypeText(id));
                out.insert(out.end(), id, id + TypeChainWords(id));
                return;
            }
            AppendToList(arguments, value);
            text.push_back(tpExprType);
            text.push_back(reinterpret_cast<TpWord>(value));
        } else {
            TypeChain type = SubstituteType(actual);
            AppendToList(arguments, MakeTypeNode(83, type, false));
            text.insert(text.end(), type, type + TypeChainWords(type));
        }
        actual += words;
    }
    text.push_back(0);
    PrintTemplateIdLine(text.data());
    for (int32_t n = static_cast<int32_t>(id[2]); n < GetTemplateParameters(tmpl); ++n)
        if (Node *fallback = DefaultArgument(tmpl, n, arguments))
            AppendToList(arguments, fallback);
    Object instance = NewClassInstance(tmpl, InstanceName(tmpl, arguments), arguments);
    out.push_back(static_cast<TpWord>(getStorage(tmpl)));
    out.push_back(reinterpret_cast<TpWord>(instance));
}

void substituteInto(std::vector<TpWord> &out, TypeChain chain) {
    for (TypeChain t = chain; t != nullptr && t[0] != 0;) {
        TpWord code = t[0];
        switch (code) {
        case tpTypeParam:
            if (TypeChain bound = getType(Aliased(O(t[1])))) {
                out.insert(out.end(), bound, bound + TypeChainWords(bound));
                return;
            }
            break;
        case tpTemplateId:
            instantiateId(out, t);
            return;
        case tpArrayTmpl: {
            Node *bound = EvalNonTypeArg(instantiatedTree(reinterpret_cast<Node *>(t[1])));
            out.push_back(tpArray);
            if (bound != nullptr && bound->kind == 40) {
                // The bound of an instance is checked as one written in a declarator.
                long count = std::atol(static_cast<const char *>(bound->object));
                if (count < 0)
                    Error(243, nullptr, count);
                else if (count == 0)
                    Error(329, nullptr);
                out.push_back(count > 0 ? count : 1);
            } else {
                Error(415, nullptr, TypeText(chain));
                out.push_back(0);
            }
            t += 2;
            continue;
        }
        case tpFunction:
            out.push_back(code);
            out.push_back(reinterpret_cast<TpWord>(substituteFunction(O(t[1]))));
            return;
        case tpQualified: {
            // A name that denotes no type (reported) is int in the instance: left dependent, it
            // reached the layout and the conversions as a type they cannot measure.
            TypeChain resolved = ResolveDependentType(reinterpret_cast<Node *>(t[1]));
            if (resolved == nullptr)
                resolved = SimpleType(tpInt);
            out.insert(out.end(), resolved, resolved + TypeChainWords(resolved));
            return;
        }
        case tpEnum:
            if (Object to = translate(O(t[1]))) {
                out.push_back(code);
                out.push_back(reinterpret_cast<TpWord>(to));
                return;
            }
            break;
        case tpClass:
        case tpStruct:
        case tpUnion:
            for (auto it = classes.rbegin(); it != classes.rend(); ++it)
                if (O(t[1]) == it->first) {
                    out.push_back(code);
                    out.push_back(reinterpret_cast<TpWord>(it->second));
                    return;
                }
            // A class nested in the class template: its copy in the instance.
            if (Object to = translate(O(t[1])); to != nullptr && objKind(to) == 9) {
                out.push_back(code);
                out.push_back(reinterpret_cast<TpWord>(to));
                return;
            }
            break;
        default:
            break;
        }
        size_t words = 1 + static_cast<size_t>(std::max<int32_t>(TpRow(code).extraWords, 0));
        out.insert(out.end(), t, t + words);
        if (isTerminal(code))
            return;
        t += words;
    }
}

// A parameter or local copied into an instance: its type substituted, an array parameter
// passed as a pointer.
Object copyObject(Block block, Object from, bool parameter) {
    Object to = CopyObject(block, from);
    to[2] = 0;
    to[3] = 0;
    to[4] = 0;
    int32_t kind = objKind(from);
    if (kind == 9 || kind == 13) {
        if (getObjName(to) != nullptr)
            InsertName(block, to);
        return to;
    }
    TypeChain type = SubstituteType(getType(from));
    if (parameter && type != nullptr && type[0] == tpArray)
        type = CopyType(PrefixType(tpPointer, type + 2));
    setType(to, type);
    if (getObjName(to) != nullptr)
        InsertName(block, to);
    return to;
}

Object translate(Object from) {
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (Object to = FindMatch(*it, from))
            return to;
    return nullptr;
}

Block localBlock = nullptr;
// The declarations of the body being copied whose locals are of a class type with a destructor
// only in the instance (a type parameter's): each is linked into the destructor chain after the
// copy, as the declaration of such an object is.
std::vector<Node *> unregisteredLocals;

// Whether the local that the declaration copies takes a destructor that its template's type did
// not know of.
bool needsRegistration(Object from, Object to) {
    int32_t storage = getStorage(to);
    return objKind(to) == 1 && (storage == 1 || storage == 2) &&
           ClassOfType(getType(from)) == nullptr && ClassOfType(getType(to)) != nullptr &&
           ClassSpecialHasBody(getType(to));
}

// The registration of the declared local, linked in after its declaration.
void registerLocal(Node *declaration) {
    auto *local = static_cast<Object>(declaration->object);
    Node *registration = RegisterLocalObject(local, getType(local), 0);
    if (registration == nullptr)
        return;
    auto *last = static_cast<Node *>(registration->object);
    last->next = declaration->next;
    if (declaration->next != nullptr)
        declaration->next->previous = last;
    declaration->next = registration;
    registration->previous = declaration;
}

// Definitions made while the unit is parsed, which join the program when the parse is over.
std::vector<Node *> pendingDefinitions;
// The class instances declared as explicit specialisations.
std::unordered_set<Object> specialized;

// A member function of a class instance whose body is copied when it is first named: its pattern,
// the class template and instance, and the instance's record.
struct PendingBody {
    Object pattern, tmpl, instance, record;
};
std::unordered_map<Object, PendingBody> pendingBodies;

// A static data member that its template defines outside the class is defined for each
// instance too, with its initialiser made for the instance's arguments; an instance made before
// that definition gets its own when the parse is over.
struct StaticCopy {
    Object member, copy, record;
};
std::vector<StaticCopy> undefinedStatics;

void defineStaticCopy(Object member, Object copy) {
    auto *definition = reinterpret_cast<Node *>(getObjNode(member));
    if (definition == nullptr || definition->kind != 56 || definition->object != member) {
        undefinedStatics.push_back({member, copy, records.back()});
        return;
    }
    Node *initializer = cellPtr<Node>(member, MemberInitializerCell);
    Node *made = initializer != nullptr ? instantiatedTree(initializer) : nullptr;
    setCellPtr(copy, MemberInitializerCell, made);
    Node *node = NewNode(56);
    node->line = definition->line;
    node->file = definition->file;
    SetNodeObject(node, copy, true);
    if (made != nullptr)
        MakeUnaryNode(node, made);
    AddProgramDefinition(node);
}

// The bindings of the template's parameters, to be put back after an instantiation nested in
// another one of the same template.
int bindingCell(Object q) {
    return objKind(q) == 11 ? 5 : objKind(q) == 2 ? ConstantValueCell : VarParamBoundCell;
}

std::vector<Cell> saveBindings(Object tmpl) {
    std::vector<Cell> saved;
    for (int32_t i = 0; i < GetTemplateParameters(tmpl); ++i)
        if (Object q = GetTemplateParameter(tmpl, i))
            saved.push_back(q[bindingCell(q)]);
    return saved;
}

void restoreBindings(Object tmpl, const std::vector<Cell> &saved) {
    for (int32_t i = 0, k = 0; i < GetTemplateParameters(tmpl); ++i)
        if (Object q = GetTemplateParameter(tmpl, i))
            q[bindingCell(q)] = saved[k++];
}

Node *instantiateNode(Node *node) {
    switch (node->kind) {
    case 107: {
        auto *p = Aliased(static_cast<Object>(node->object));
        Node *bound = p == nullptr      ? nullptr
                      : objKind(p) == 2 ? ConstantRecordOf(p)
                                        : cellPtr<Node>(p, VarParamBoundCell);
        if (bound != nullptr) {
            node->kind = bound->kind;
            node->object = bound->object;
            node->valueCode = bound->valueCode;
            node->mode = bound->mode;
        }
        return node;
    }
    case 112: {
        // A case label that depends on a parameter: folded now, it is an ordinary case label.
        // The label's object holds the value, shared with the template's label: copied here.
        auto *written = static_cast<Node *>(node->object);
        if (written == nullptr)
            return node;
        Node *value = instantiatedTree(written);
        char text[X64TOA_BUFFER_SIZE] = "";
        SourcePlace place = NodePlace(node);
        int32_t folded = sCalculateTree(text, value);
        switch (folded) {
        case IntegerConstant:
            node->kind = 37;
            node->object = SaveString(text);
            break;
        case DependentConstant:
            node->object = value;
            return node;
        case NotConstant:
            Error(150, &place, "case");
            break;
        default:
            Error(330, &place, "case value");
            break;
        }
        FreeTree(value, true);
        return node;
    }
    case 62:
    case 63:
    case 64:
    case 83:
    case 102:
    case 103:
    case 104:
    case 105:
        // Types, casts and new-expressions hold their type chain.
        node->object = SubstituteType(static_cast<TypeChain>(node->object));
        return node;
    case 56:
    case 57: {
        auto *o = static_cast<Object>(node->object);
        if (o == nullptr)
            return node;
        // A function template-id with dependent arguments: the instance for the arguments.
        Object called = nullptr;
        Node *written = nullptr;
        if (DependentFunctionId(o, &called, &written)) {
            Node *arguments = NewSelfNode(58);
            for (int i = 1; Node *a = Operand(written, i); ++i)
                AppendToList(
                    arguments,
                    a->kind == 83
                        ? MakeTypeNode(83, SubstituteType(static_cast<TypeChain>(a->object)), false)
                        : EvalNonTypeArg(instantiatedTree(a)));
            BindTemplateParams(called, arguments);
            bool created = false;
            Object instance = InstantiateFunction(called, &created);
            UnbindTemplateParams(called);
            if (instance != nullptr && getAfter(instance) != nullptr)
                node->object = getAfter(instance);
            return node;
        }
        // A constant that stands for a dependent qualified name: the member it names.
        if (Node *value = objKind(o) == 2 ? cellPtr<Node>(o, ConstantValueCell) : nullptr;
            value != nullptr && value->kind == 98) {
            if (Object member = ResolveDependentObject(value))
                node->object = member;
            return node;
        }
        // A base named in a constructor's initialiser list by a type parameter or a dependent
        // template-id: the base class of the instance.
        if (objKind(o) == 11 && (IsTemplateParameter(o) || IsDependentAlias(o))) {
            TypeChain named =
                getType(o) != nullptr
                    ? SubstituteType(getType(o))
                    : SubstituteType(MakeChain({tpTypeParam, reinterpret_cast<TpWord>(o)}));
            TypeChain bare = named;
            if (named != nullptr && IsClassCode(SkipCV(&bare)))
                node->object = O(bare[1]);
            return node;
        }
        if (Object to = translate(o)) {
            node->object = to;
        } else if (node->kind == 56 && !records.empty() && (objKind(o) == 1 || objKind(o) == 2)) {
            Object copy = copyObject(localBlock, o, false);
            AddMatch(records.back(), o, copy);
            node->object = copy;
            if (needsRegistration(o, copy))
                unregisteredLocals.push_back(node);
        }
        return node;
    }
    default:
        if (node->object != nullptr && node->kind != 40 && node->kind != 43)
            if (Object to = translate(static_cast<Object>(node->object)))
                node->object = to;
        return node;
    }
}

// Pairs each node of a tree with its copy (the copy has the same shape).
void pairNodes(Node *from, Node *to, std::unordered_map<void *, Node *> &pairs) {
    for (; from != nullptr && to != nullptr; from = from->next, to = to->next) {
        pairs[from] = to;
        pairNodes(from->firstChild, to->firstChild, pairs);
    }
}

// A copy of the tree whose nodes that point into the tree (the tail of a list, for one) point
// into the copy instead.
Node *copyBody(Node *tree) {
    Node *copy = CopyTree(tree);
    std::unordered_map<void *, Node *> pairs;
    pairNodes(tree, copy, pairs);
    for (auto &[from, to] : pairs) {
        auto found = pairs.find(to->object);
        if (found != pairs.end() && to->object != nullptr &&
            static_cast<Node *>(from)->object == to->object)
            to->object = found->second;
    }
    return copy;
}

// The definition of the instance: a copy of the template's definition body with every
// template-side object translated.
void defineFrom(Object instance, Object pattern, Object record) {
    auto *definition = reinterpret_cast<Node *>(getObjNode(pattern));
    bool function = definition != nullptr &&
                    (definition->kind == 4 || definition->kind == 80 || definition->kind == 89);
    if (!function || getForward(instance) == 0)
        return;
    Node *body = copyBody(Operand(definition, 2));
    records.push_back(record);
    // A class completed while the body is copied may copy bodies of its own.
    Block enclosing = std::exchange(localBlock, NewBlock(instance, true));
    std::vector<Node *> enclosingLocals = std::exchange(unregisteredLocals, {});
    WalkTree(body, instantiateNode);
    for (Node *declaration : unregisteredLocals)
        registerLocal(declaration);
    unregisteredLocals = std::move(enclosingLocals);
    localBlock = enclosing;
    records.pop_back();
    Node *node = NewNode(definition->kind);
    node->line = definition->line;
    node->file = definition->file;
    SetNodeObject(node, instance, true);
    MakeBinaryNode(node, nullptr, body);
    setForward(instance, 0);
    if (node->kind != 4) {
        // What completing the member makes (a constructor's initialisers) stands where the
        // template's definition does, wherever the instance is first needed.
        int32_t file = CurrentFile();
        uint32_t line = CurrentLine();
        SetCurrentFile(definition->file);
        SetCurrentLine(static_cast<uint32_t>(definition->line));
        CompleteInstanceMember(node, instance);
        SetCurrentFile(file);
        SetCurrentLine(line);
    }
    AddProgramDefinition(node);
    if (InstanceDefined != nullptr)
        InstanceDefined(instance);
}

// The function part of an instance: a new function object with substituted types, copies of the
// parameters and its companion, all recorded in the table.
Object copyFunction(Block home, Object pattern, const char *name, Object record, Object owner) {
    Object f = NewObject(home, objKind(pattern));
    CopyObjectData(f, pattern);
    setCellPtr(f, 1, FindOrAddName(name));
    f[2] = f[3] = f[4] = 0;
    setTmplPar(f, nullptr);
    setTmplInfo(f, record);
    setModName(f, nullptr);
    // A conversion function is in no overload chain.
    if (objKind(f) != 8)
        setOverload(f, nullptr);
    setForward(f, 1);
    setType(f, SubstituteType(getType(pattern)));
    Block from = getBlock(pattern);
    Block block = NewBlock(f, true);
    block[3] = reinterpret_cast<Cell>(owner != nullptr ? owner : f);
    auto count = static_cast<int32_t>(getObjWord110(from));
    int32_t parameters = getNumPars(pattern);
    for (int32_t i = 0; i < count && i < parameters; ++i)
        AddMatch(record, GiveObject(i, from), copyObject(block, GiveObject(i, from), true));
    setBlock(f, block);
    Object companion = NewObject(home, 1);
    if (Object old = getAfter(pattern))
        CopyObjectData(companion, old);
    setCellPtr(companion, 1, FictName());
    companion[2] = companion[3] = companion[4] = 0;
    setStorage(companion, 1);
    setType(companion, CopyType(PointerToFunctionType(f)));
    setAfter(f, companion);
    // A member names its instance's copy; a function template named in its own body stays the
    // template, whose calls deduce their own instance.
    if (owner != nullptr) {
        if (Object old = getAfter(pattern))
            AddMatch(record, old, companion);
        AddMatch(record, pattern, f);
    }
    InsertName(home, f);
    return f;
}

// The class that the qualifier of a dependent name stands for; none after an error.
Object qualifierClass(Node *names) {
    Node *head = Operand(names, 1);
    auto *written = head != nullptr ? static_cast<TypeChain>(head->object) : nullptr;
    if (written == nullptr || (written[0] != tpTypeParam && written[0] != tpTemplateId)) {
        Error(331, nullptr, "", "in qualification");
        return nullptr;
    }
    TypeChain type = SubstituteType(written);
    TypeChain bare = type;
    TpWord code = type != nullptr ? SkipCV(&bare) : 0;
    if (!IsClassCode(code)) {
        std::string text = TypeText(written);
        Error(333, nullptr, text.c_str(), "in qualification", TypeText(type));
        return nullptr;
    }
    Object cls = O(bare[1]);
    if (getForward(cls) != 0)
        InstantiateClass(cls);
    return cls;
}

// The member that the names after the qualifier denote, each but the last a class.
Object dependentMember(Node *tree, Object *scope, bool wantType) {
    Node *names = Operand(tree, 1);
    Object cls = qualifierClass(names);
    Object member = nullptr;
    for (int i = 2; cls != nullptr; ++i) {
        Node *name = Operand(names, i);
        if (name == nullptr)
            break;
        auto *record = static_cast<NameRecord *>(name->object);
        int32_t status = 0;
        // A name before "::" and a type named last are looked up among the class's type names
        // first (a nested class, typedef or enumeration), then among its members.
        bool last = Operand(names, i + 1) == nullptr;
        member = !last || wantType ? LookupClassName(cls, record) : nullptr;
        if (member == nullptr)
            member = LookupMember(cls, record, &status);
        if (member == nullptr) {
            Error(197, nullptr, record->text, nameOf(cls));
            return nullptr;
        }
        *scope = cls;
        if (Operand(names, i + 1) == nullptr)
            break;
        cls = objKind(member) == 9 ? member : ClassOfType(getType(member));
        if (cls == nullptr) {
            Error(338, nullptr, "non-", record->text);
            return nullptr;
        }
    }
    return cls != nullptr ? member : nullptr;
}

} // namespace

TypeChain ResolveDependentType(Node *tree) {
    Object scope = nullptr;
    Object member = dependentMember(tree, &scope, true);
    if (member == nullptr)
        return nullptr;
    switch (objKind(member)) {
    case 9:
        return CopyType(
            MakeChain({static_cast<TpWord>(getStorage(member)), reinterpret_cast<TpWord>(member)}));
    case 11:
        return getType(member);
    case 13:
        return CopyType(MakeChain({tpEnum, reinterpret_cast<TpWord>(member)}));
    default:
        Error(338, nullptr, "non-", nameOf(member));
        return nullptr;
    }
}

Object ResolveDependentObject(Node *tree) {
    Object scope = nullptr;
    Object member = dependentMember(tree, &scope, false);
    if (member == nullptr)
        return nullptr;
    int32_t kind = objKind(member);
    if (kind == 9 || kind == 11 || kind == 13) {
        Error(338, nullptr, "", nameOf(member));
        return nullptr;
    }
    return ResolveAlias(member);
}

Node *InstantiatedTree(Node *tree) { return instantiatedTree(tree); }

Node *DefaultArgument(Object tmpl, int32_t n, Node *arguments) {
    Object p = GetTemplateParameter(tmpl, n);
    if (p == nullptr)
        return nullptr;
    auto *typeDefault = objKind(p) == 11 ? cellPtr<TpWord>(p, TypeParamDefaultCell) : nullptr;
    Node *valueDefault = objKind(p) == 11  ? nullptr
                         : objKind(p) == 2 ? cellPtr<Node>(p, ConstParamDefaultCell)
                                           : cellPtr<Node>(p, VarParamDefaultCell);
    if (typeDefault == nullptr && valueDefault == nullptr)
        return nullptr;
    // A default names earlier parameters: they stand for the arguments given, and what they
    // stood for before (an enclosing instantiation's bindings) comes back afterwards.
    std::vector<Cell> saved = saveBindings(tmpl);
    BindTemplateParams(tmpl, arguments);
    Node *result = typeDefault != nullptr ? MakeTypeNode(83, SubstituteType(typeDefault), false)
                                          : EvalNonTypeArg(instantiatedTree(valueDefault));
    restoreBindings(tmpl, saved);
    return result;
}

TypeChain SubstituteType(TypeChain chain) {
    if (chain == nullptr)
        return nullptr;
    std::vector<TpWord> words;
    substituteInto(words, chain);
    words.push_back(0);
    TypeChain result = NewTypeChainMem(words.size() * sizeof(TpWord));
    std::copy(words.begin(), words.end(), result);
    return CopyType(result);
}

void AddMatch(Object instance, Object from, Object to) {
    Matches *table = tableOf(instance);
    if (table == nullptr || from == nullptr)
        return;
    if (table->count >= MaxMatches)
        Fatal(0, "too many objects declared in template body");
    table->pairs[table->count][0] = from;
    table->pairs[table->count][1] = to;
    ++table->count;
}

Object FindMatch(Object instance, Object from) {
    Matches *table = tableOf(instance);
    if (table == nullptr)
        return nullptr;
    for (int32_t i = 0; i < table->count; ++i)
        if (table->pairs[i][0] == from)
            return table->pairs[i][1];
    return nullptr;
}

Object NewClassInstance(Object tmpl, const char *name, Node *arguments) {
    Block home = TemplateHome(tmpl);
    NameRecord *record = FindOrAddName(name);
    if (Object found = LookupInTree(home, record))
        return found;
    Object cls = NewObject(home, 9);
    setCellPtr(cls, 1, record);
    setStorage(cls, getStorage(tmpl));
    setForward(cls, 1);
    setMembOwner(cls, getOwner(tmpl));
    setTmplInfo(cls, newRecord(tmpl, arguments));
    InsertName(home, cls);
    return cls;
}

namespace {

// The copy in the instance of the template's class whose block is the one given, if any.
Object matchedClassOfBlock(Object instance, Block block) {
    Matches *table = tableOf(instance);
    if (table == nullptr || block == nullptr)
        return nullptr;
    for (int32_t i = 0; i < table->count; ++i)
        if (objKind(table->pairs[i][0]) == 9 && getBlock(table->pairs[i][0]) == block)
            return table->pairs[i][1];
    return nullptr;
}

// The member functions copied into an instance and its nested classes, with their patterns.
using FunctionPairs = std::vector<std::pair<Object, Object>>;

void copyMembers(Object from, Object to, Object info, FunctionPairs &functions);

// A nested class of a class template: a class of its own in the instance, whose type the
// instance's members name.
Object copyNestedClass(Block block, Object nested, Object owner, Object info,
                       FunctionPairs &functions) {
    Object copy = CopyObject(block, nested);
    copy[2] = copy[3] = copy[4] = 0;
    setMembOwner(copy, owner);
    setTmplPar(copy, nullptr);
    if (getObjName(copy) != nullptr)
        InsertName(block, copy);
    AddMatch(info, nested, copy);
    if (getForward(nested) != 0 || getBlock(nested) == nullptr)
        return copy;
    classes.emplace_back(nested, copy);
    copyMembers(nested, copy, info, functions);
    classes.pop_back();
    setForward(copy, 0);
    if (Node *implicit = MakeImplicitMembers(copy))
        AddProgramDefinition(implicit);
    AddProgramDefinition(MakeTypedefDebugNode(copy));
    return copy;
}

// An enumerator whose value depends on a parameter takes it from its tree now.
void foldEnumerator(Object enumerator) {
    if (cellPtr<x64>(enumerator, EnumeratorValueCell) != nullptr)
        return;
    Node *tree = cellPtr<Node>(enumerator, EnumeratorDependentTreeCell);
    if (tree == nullptr)
        return;
    ConstValue value{};
    Node *copy = instantiatedTree(tree);
    FoldExpression(&value, copy);
    FreeTree(copy, true);
    setCellPtr<Node>(enumerator, EnumeratorDependentTreeCell, nullptr);
    if (value.kind != IntegerConstant) {
        Error(150, nullptr, "in enumerator");
        return;
    }
    auto *record = static_cast<x64 *>(TableAlloc(sizeof(x64)));
    *record = value.integer;
    setCellPtr(enumerator, EnumeratorValueCell, record);
}

// Copies every member of the class from into to, in member order.
// A data member whose type is an instance not made yet (H<W<int> > before any W<int> object) has
// it made now, so that the layout sizes it; one of the template being made (W<W<int> >) keeps
// that instance's bindings.
void completeMemberType(TypeChain type) {
    Object tmpl = classes.back().first;
    std::vector<Cell> saved = saveBindings(tmpl);
    CheckCompleteType(type, 1, nullptr);
    restoreBindings(tmpl, saved);
}

void copyMembers(Object from, Object to, Object info, FunctionPairs &functions) {
    Block block = NewTableBlock(to);
    Block pattern = getBlock(from);
    int32_t bases = getObjByte(from, 36);
    setObjByte(to, 36, bases);
    for (int byte : {ClassVirtualByte, ClassUserConstructorByte, ClassUserDestructorByte, 38})
        setObjByte(to, byte, getObjByte(from, byte));
    std::vector<Object> enumerators;
    auto count = static_cast<int32_t>(getObjWord110(pattern));
    for (int32_t i = 0; i < count; ++i) {
        Object m = GiveObject(i, pattern);
        if (m == nullptr || IsDependentAlias(m))
            continue;
        switch (objKind(m)) {
        case 9:
            if (i < bases) {
                // A base entry copies its class's record: the base's block stays shared. A base
                // that is a nested class of the template is that class's copy in the instance,
                // made before it: the pattern has no layout.
                Object entry = CopyObject(block, m);
                if (Object nested = matchedClassOfBlock(info, getBlock(m))) {
                    int32_t access = cellInt(m, 12);
                    CopyObjectData(entry, nested);
                    setCellInt(entry, 12, access);
                    setObjByte(entry, BaseEntryVirtualByte, getObjByte(m, BaseEntryVirtualByte));
                    setOffset(entry, 0);
                }
                entry[2] = entry[3] = entry[4] = 0;
            } else {
                copyNestedClass(block, m, to, info, functions);
            }
            break;
        case 13: {
            Object copy = CopyObject(block, m);
            copy[2] = copy[3] = copy[4] = 0;
            setMembOwner(copy, to);
            if (getObjName(copy) != nullptr)
                InsertName(block, copy);
            AddMatch(info, m, copy);
            break;
        }
        case 1:
        case 2:
        case 3:
        case 4:
        case 11:
        case 14: {
            Object copy = copyObject(block, m, false);
            AddMatch(info, m, copy);
            if (objKind(m) != 14) {
                setMembOwner(copy, to);
                // A static data member is named after the instance, not after its template.
                if (objKind(m) == 3 && getStorage(m) == 3) {
                    NameWithClass(to, copy);
                    defineStaticCopy(m, copy);
                } else if (objKind(m) == 3) {
                    completeMemberType(getType(copy));
                }
            } else {
                // Later members may size themselves by the value.
                enumerators.push_back(copy);
                foldEnumerator(copy);
            }
            break;
        }
        case 25: {
            // A dependent base becomes the base class it names for the arguments.
            TypeChain base = SubstituteType(cellPtr<TpWord>(m, 16));
            TypeChain bare = base;
            TpWord code = base != nullptr ? SkipCV(&bare) : 0;
            Object cls = IsClassCode(code) ? O(bare[1]) : nullptr;
            if (cls != nullptr && getForward(cls) != 0)
                InstantiateClass(cls);
            if (cls == nullptr || code == tpUnion || getForward(cls) != 0) {
                std::string text = TypeText(base);
                Error(333, nullptr, text.c_str(), "for base class of instantiation",
                      TypeText(base));
                setObjByte(to, 36, getObjByte(to, 36) - 1);
                break;
            }
            Object entry = NewObject(block, 9);
            CopyObjectData(entry, cls);
            entry[2] = entry[3] = entry[4] = 0;
            setCellInt(entry, 12, cellInt(m, 12));
            setObjByte(entry, BaseEntryVirtualByte, getObjByte(m, DependentBaseVirtualByte));
            setOffset(entry, 0);
            break;
        }
        case 7:
        case 8: {
            const char *name = getObjByte(m, 22) != 0 ? nameOf(to) : nameOf(m);
            if (objKind(m) == 8 || (getObjByte(m, 22) == 0 && getName(m) == nullptr))
                name = nameOf(m);
            Object f = copyFunction(block, m, name, info, to);
            setTmplInfo(f, nullptr);
            functions.emplace_back(m, f);
            ++i; // its companion follows it
            break;
        }
        default:
            break;
        }
    }
    // The enumerations' chains of enumerators run through the copies, whose values fold now.
    for (int32_t i = 0; i < static_cast<int32_t>(getObjWord110(block)); ++i) {
        Object e = GiveObject(i, block);
        if (e != nullptr && objKind(e) == 13)
            if (Object first = FindMatch(info, cellPtr<Cell>(e, 10)))
                setCellPtr(e, 10, first);
    }
    for (Object e : enumerators)
        if (Object next = cellPtr<Cell>(e, 9))
            setCellPtr(e, 9, FindMatch(info, next));
    if (getObjByte(to, 36) != 0)
        CheckBaseAccess(to);
}

} // namespace

void InstantiateClass(Object instance) {
    Object info = ClassInstanceRecord(instance);
    if (info == nullptr || getForward(instance) == 0 || specialized.count(instance) != 0)
        return;
    // An instance that its own members need while it is made stays incomplete for them.
    for (auto &[tmpl, made] : classes)
        if (made == instance)
            return;
    Object tmpl = cellPtr<Cell>(info, InstanceTemplateCell);
    if (getForward(tmpl) != 0) {
        Error(296, nullptr, nameOf(tmpl));
        return;
    }
    // Instances that need instances without end (a template that names itself with other
    // arguments) stop here, incomplete.
    if (classes.size() >= MaxInstantiationDepth) {
        Error(415, nullptr, ObjectNameText(instance));
        return;
    }
    BindTemplateParams(tmpl, cellPtr<Node>(info, InstanceArgumentsCell));
    classes.emplace_back(tmpl, instance);
    records.push_back(info);
    FunctionPairs functions;
    copyMembers(tmpl, instance, info, functions);
    // Each overload chain runs through the instance's own member functions.
    for (auto &[m, f] : functions) {
        Object next = getOverload(m);
        if (objKind(f) != 8)
            setOverload(f, next != nullptr ? FindMatch(info, next) : nullptr);
    }
    // Virtual functions are named by the instance's virtual table, which its constructors
    // (implicit ones included, made with the class) write, and conversion functions are applied
    // where no call names them: both are defined with the class. Any other member function,
    // constructors and destructors included, gets its body when a call, an address or a use of
    // the object (its construction, copy or destruction) first names it, so that one the program
    // never uses is never checked.
    for (auto &[m, f] : functions) {
        MangleObject(f);
        if (objKind(m) == 8 || getStorage(m) == 7)
            defineFrom(f, m, info);
        else
            pendingBodies[f] = {m, tmpl, instance, info};
    }
    records.pop_back();
    classes.pop_back();
    UnbindTemplateParams(tmpl);
    setForward(instance, 0);
    if (Node *implicit = MakeImplicitMembers(instance))
        AddProgramDefinition(implicit);
    // The layout, made with the implicit members, makes virtual the functions that override a
    // virtual function of a base named through a parameter: the table names them too.
    for (auto &[m, f] : functions)
        if (getStorage(f) == 7)
            InstantiateFunctionBody(f);
    GrantFriendsToMembers(instance);
    // With -g the instance is described like a class declared in the program.
    AddProgramDefinition(MakeTypedefDebugNode(instance));
}

Object InstantiateFunction(Object tmpl, bool *created) {
    *created = false;
    Node *arguments = BoundArguments(tmpl);
    if (arguments == nullptr)
        return nullptr;
    const char *name = InstanceName(tmpl, arguments);
    Block home = TemplateHome(tmpl);
    if (Object found = LookupInTree(home, FindOrAddName(name))) {
        FreeTree(arguments, true);
        return found;
    }
    // An instance made while an instance's body is typed is one deeper; a chain of them without
    // end (f<T> calling f<T *>) stops at the limit.
    Object caller = CurrentFunction();
    Object callerRecord = caller != nullptr && (objKind(caller) == 6 || objKind(caller) == 7)
                              ? getTmplInfo(caller)
                              : nullptr;
    int32_t depth = callerRecord != nullptr ? cellInt(callerRecord, InstanceDepthCell) + 1 : 0;
    if (depth >= static_cast<int32_t>(MaxInstantiationDepth)) {
        Error(415, nullptr, name);
        FreeTree(arguments, true);
        return nullptr;
    }
    Object record = newRecord(tmpl, arguments);
    setCellInt(record, InstanceDepthCell, depth);
    Object f = copyFunction(home, tmpl, name, record, nullptr);
    MangleObject(f);
    *created = true;
    return f;
}

void InstantiateFunctionBody(Object instance) {
    if (auto pending = pendingBodies.find(instance); pending != pendingBodies.end()) {
        PendingBody member = pending->second;
        pendingBodies.erase(pending);
        std::vector<Cell> saved = saveBindings(member.tmpl);
        BindTemplateParams(member.tmpl, cellPtr<Node>(member.record, InstanceArgumentsCell));
        classes.emplace_back(member.tmpl, member.instance);
        records.push_back(member.record);
        defineFrom(instance, member.pattern, member.record);
        records.pop_back();
        classes.pop_back();
        restoreBindings(member.tmpl, saved);
        return;
    }
    Object record = instance != nullptr && objKind(instance) == 6 ? getTmplInfo(instance) : nullptr;
    if (record == nullptr || getForward(instance) == 0)
        return;
    Object tmpl = cellPtr<Cell>(record, InstanceTemplateCell);
    BindTemplateParams(tmpl, cellPtr<Node>(record, InstanceArgumentsCell));
    defineFrom(instance, tmpl, record);
    UnbindTemplateParams(tmpl);
}

void NoteExplicitSpecialization(Object instance) { specialized.insert(instance); }

void AddProgramDefinition(Node *node) {
    if (CompilerPass != 2) {
        pendingDefinitions.push_back(node);
        return;
    }
    Node *tail = ProgramHead();
    while (tail->next != nullptr)
        tail = tail->next;
    // A statement list (the implicit members of a class) joins with its whole run, from its
    // head to its end.
    if ((node->kind == 5 || node->kind == 88) && node->object != nullptr) {
        tail->next = node;
        node->previous = tail;
        return;
    }
    InsertAfter(tail, node);
}

void NamedFunction(Object object) {
    if (pendingBodies.empty() || object == nullptr)
        return;
    // A function is named through its companion (a variable, or a data member for a member
    // function), whose type points to it.
    TypeChain type = objKind(object) == 1 || objKind(object) == 3 ? getType(object) : nullptr;
    if (type != nullptr && type[0] == tpPointer && type[1] == tpFunction)
        object = O(type[2]);
    if (pendingBodies.count(object) != 0)
        InstantiateFunctionBody(object);
}

void DefineInstanceStatics() {
    std::vector<StaticCopy> statics = std::move(undefinedStatics);
    undefinedStatics.clear();
    for (const StaticCopy &entry : statics) {
        auto *definition = reinterpret_cast<Node *>(getObjNode(entry.member));
        if (definition == nullptr || definition->kind != 56 || definition->object != entry.member)
            continue;
        Object tmpl = cellPtr<Cell>(entry.record, InstanceTemplateCell);
        BindTemplateParams(tmpl, cellPtr<Node>(entry.record, InstanceArgumentsCell));
        records.push_back(entry.record);
        defineStaticCopy(entry.member, entry.copy);
        records.pop_back();
        UnbindTemplateParams(tmpl);
    }
    undefinedStatics.clear();
}

void FlushInstanceDefinitions() {
    std::vector<Node *> pending = std::move(pendingDefinitions);
    pendingDefinitions.clear();
    specialized.clear();
    CompilerPass = 2;
    for (Node *node : pending)
        AddProgramDefinition(node);
    CompilerPass = 1;
}

void InstallTemplateParams();
void ResetTemplateIds();

namespace {

void completeType(TypeChain chain, Node *) {
    if (chain == nullptr || !IsClassCode(chain[0]))
        return;
    Object cls = O(chain[1]);
    if (cls != nullptr && objKind(cls) == 9 && getForward(cls) != 0)
        InstantiateClass(cls);
}

} // namespace

void InstallTemplates() {
    classes.clear();
    records.clear();
    pendingDefinitions.clear();
    pendingBodies.clear();
    undefinedStatics.clear();
    InstallTemplateParams();
    ResetTemplateIds();
    CompleteIncompleteType = completeType;
    FunctionTemplateOfType = InstanceOfType;
    FunctionNamed = NamedFunction;
}

} // namespace kvfront
