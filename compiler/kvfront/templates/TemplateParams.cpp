// Template parameter lists: the header being declared, its type and non-type parameters, their
// bindings, and the end of a template declaration (explicit specialisations included).
//
// The list record (kind 27) stands in the block where the template is declared, and every
// parameter is an object of that block owned by the list; the parameters of a finished template
// are hidden from lookup, so only its copies (instances) ever see them bound.

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/DeclaratorTypes.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/templates/Templates.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace kvfront {

namespace {

// Where each list was declared: a template's instances are entered in the same block.
std::unordered_map<Object, Block> homes;
// The names made for dependent ids and qualified names.
std::unordered_set<Object> dependentAliases;
// The parameters of out-of-class member definitions and the class template's they stand for.
std::unordered_map<Object, Object> aliases;

// The list is read only from objects of kinds 6 to 9; any other object, null included, gives null,
// which callers take as "not a template". A list record itself (kind 27) also gives null, so pass
// the template here, not its list.
Object listOf(Object o) {
    if (o == nullptr)
        return nullptr;
    switch (objKind(o)) {
    case 6:
    case 7:
    case 8:
    case 9:
        return getTmplPar(o);
    default:
        return nullptr;
    }
}

const char *nameOf(Object o) { return getName(o) != nullptr ? getName(o) : ""; }

// The parameters of a list in order: the objects of its block that it owns.
template <class Visit> void forEachParameter(Object list, Visit visit) {
    // A list that was never entered in homes, a null one included, visits nothing and reports
    // nothing.
    auto found = homes.find(list);
    if (found == homes.end())
        return;
    Block block = found->second;
    auto count = static_cast<int32_t>(getObjWord110(block));
    // The scan starts just past the index kept in the list's cell 6. The owner test is what
    // separates this list's parameters from other objects of the block, and the visiting order is
    // what gives a parameter its position. The count is read before the loop, so objects that a
    // visitor adds to the block are not visited.
    for (int32_t i = cellInt(list, 6) + 1; i < count; ++i) {
        Object o = GiveObject(i, block);
        if (o != nullptr && IsTemplateParameter(o) && getOwner(o) == list)
            visit(o);
    }
}

// A parameter stands for itself: its binding is cleared.
void unbind(Object parameter) {
    // Each kind keeps its binding in a different cell: a type parameter in its type, a constant in
    // its value cell, a kind 1 parameter in its bound tree. Defaults are left alone, so they
    // survive an unbinding.
    switch (objKind(parameter)) {
    case 11:
        setType(parameter, nullptr);
        break;
    case 2:
        setCellPtr<Cell>(parameter, ConstantValueCell, nullptr);
        break;
    case 1:
        setCellPtr<Cell>(parameter, VarParamBoundCell, nullptr);
        break;
    default:
        break;
    }
    if (objKind(parameter) == 11)
        parameter[TypeParamExplicitCell] = 0;
    else if (objKind(parameter) == 2)
        parameter[ConstParamExplicitCell] = 0;
}

bool templateAllowed() { return AtOuterLevel() || InClassScope() || objKind(CurrentScope()) == 17; }

Object newTemplateRecord() {
    Object list = NewTemplateParList();
    // The current block is recorded now because forEachParameter and TemplateHome find it only
    // through homes; a list made without this entry would seem to have no parameters.
    homes[list] = CurrentBlock();
    return list;
}

Object templateTypeParameter(NameRecord *name) {
    // An unnamed parameter still gets an object in the block, so the parameters after it keep
    // their positions.
    return name != nullptr ? DeclareObject(name, 11) : NewObject(CurrentBlock(), 11);
}

// Inside a template's declaration, or a member of one.
bool inTemplateMember() {
    if (PendingTemplateParList() != nullptr)
        return true;
    for (int32_t level = ScopeLevel(); level >= 0; --level)
        if (IsTemplate(DisplayScope(level)))
            return true;
    return false;
}

// The member functions of a class template take its parameter list: they are patterns too.
void markMembers(Object cls, Object list) {
    // Members that already have a list of their own keep it. The others now answer getTmplPar, yet
    // IsTemplate stays false for them, because the list's cell 7 still names the class and not the
    // member.
    Block block = getBlock(cls);
    auto count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = 0; i < count; ++i) {
        Object o = GiveObject(i, block);
        if (o == nullptr)
            continue;
        int32_t kind = objKind(o);
        if ((kind == 7 || kind == 8) && getTmplPar(o) == nullptr)
            setTmplPar(o, list);
        else if (kind == 9 && getTmplPar(o) == nullptr && o != cls) {
            // The list is set before the nested class is walked, so its members receive the same
            // list. The test against cls in the condition keeps a class found in its own block
            // from being walked again.
            setTmplPar(o, list);
            markMembers(o, list);
        }
    }
}

// The function that a declaration without a body declared: its companion was made last.
Object declaredFunction() {
    Object last = LastObjectOfBlock();
    // The companion is a kind 1 object named FictName whose type is a pointer to the function. In
    // the chain {tpPointer, tpFunction, f} the third word is the function object itself, and that
    // is what is returned; any other last object gives null.
    if (last == nullptr || objKind(last) != 1 || getObjName(last) != FictName())
        return nullptr;
    TypeChain type = getType(last);
    return type != nullptr && type[0] == tpPointer && type[1] == tpFunction
               ? reinterpret_cast<Object>(type[2])
               : nullptr;
}

// Moves the function's definition node to the end of the program.
void addDefinition(Object function) {
    auto *node = reinterpret_cast<Node *>(getObjNode(function));
    if (node == nullptr || (node->kind != 4 && node->kind != 80 && node->kind != 89))
        return;
    // The neighbours are patched while the node still holds its own links. Each patch first checks
    // that the neighbour really points back at the node, so a node that is already detached
    // changes nothing else.
    if (node->previous != nullptr && node->previous->next == node)
        node->previous->next = node->next;
    if (node->next != nullptr && node->next->previous == node)
        node->next->previous = node->previous;
    // The parent is reached through its first child, so when that child leaves, the next sibling
    // becomes the first child and takes over the parent link.
    if (node->parent != nullptr && node->parent->firstChild == node) {
        node->parent->firstChild = node->next;
        if (node->next != nullptr)
            node->next->parent = node->parent;
    }
    // The links are cleared before the node is handed over, so it carries no sibling or parent
    // from its old place into the program list.
    node->previous = node->next = node->parent = nullptr;
    AddProgramDefinition(node);
}

} // namespace

bool IsTemplate(Object o) {
    Object list = listOf(o);
    // Having a list is not enough, since markMembers gives the class's list to its members too.
    // Only the object named in the list's cell 7 is the template.
    return list != nullptr && objKind(list) == 27 && cellPtr<Cell>(list, 7) == o;
}

bool IsTemplateParameter(Object o) {
    if (o == nullptr)
        return false;
    int32_t kind = objKind(o);
    if (kind != 11 && kind != 2 && kind != 1)
        return false;
    Object owner = getOwner(o);
    return owner != nullptr && objKind(owner) == 27;
}

bool MemberOfOwnScopeOwner(Object cls) {
    // The walk goes outward through the enclosing classes and stops at the first owner that is not
    // a class. A class with a parameter list counts only if it has no instance record, so
    // instances are passed over and their owners are still looked at.
    for (Object o = cls; o != nullptr && objKind(o) == 9; o = getOwner(o))
        if (getTmplPar(o) != nullptr && ClassInstanceRecord(o) == nullptr)
            return true;
    return false;
}

int32_t GetTemplateParameters(Object tmpl) {
    Object list = listOf(tmpl);
    if (list == nullptr) {
        InternalErrorIn(nullptr, "not a template", "GetTemplateParameters");
        return 0;
    }
    return getNumPars(list);
}

Object GetTemplateParameter(Object tmpl, int32_t n) {
    Object list = listOf(tmpl);
    if (list == nullptr) {
        InternalErrorIn(nullptr, "not a template", "GetTemplateParameter");
        return nullptr;
    }
    Object found = nullptr;
    int32_t index = 0;
    forEachParameter(list, [&](Object p) {
        // Positions count from 0 here: for a template with parameters T and N, n = 1 gives N. A
        // negative n, or one not below the number of parameters, finds nothing and ends in the
        // internal error with a null result.
        if (index++ == n)
            found = p;
    });
    if (found == nullptr)
        InternalErrorIn(nullptr, "illegal template parameter number", "GetTemplateParameter");
    return found;
}

void NoteDependentAlias(Object alias) { dependentAliases.insert(alias); }
bool IsDependentAlias(Object o) { return dependentAliases.count(o) != 0; }

void AliasTemplateParameter(Object parameter, Object standsFor) {
    if (parameter != standsFor)
        aliases[parameter] = standsFor;
}

Object Aliased(Object parameter) {
    // Only one step is followed: if the result has an alias of its own, that one is not looked up.
    auto found = aliases.find(parameter);
    return found != aliases.end() ? found->second : parameter;
}

Block TemplateHome(Object tmpl) {
    auto found = homes.find(listOf(tmpl));
    return found != homes.end() ? found->second : nullptr;
}

void UnbindTemplateParams(Object tmpl) {
    if (Object list = listOf(tmpl))
        forEachParameter(list, unbind);
}

void BindTemplateParams(Object tmpl, Node *arguments) {
    Object list = listOf(tmpl);
    if (list == nullptr)
        return;
    int32_t n = 0;
    forEachParameter(list, [&](Object p) {
        // Operand is asked with numbers from 1, unlike GetTemplateParameter. When an argument is
        // missing, the parameter keeps the binding it had, so a short list does not clear the
        // rest.
        Node *argument = Operand(arguments, ++n);
        if (argument == nullptr)
            return;
        switch (objKind(p)) {
        case 11:
            // The chain is stored as it stands in the argument node, not copied, and so is the
            // tree of a kind 1 parameter below. Both must live as long as the binding. An argument
            // that is not a type node leaves the type parameter unbound.
            setType(p, argument->kind == 83 ? static_cast<TypeChain>(argument->object) : nullptr);
            break;
        // Parameter order matters here: with parameters class T, T N and arguments char, 65, T is
        // bound to char first, so SubstituteType turns N's type into char before the value record
        // is made. An argument that does not fold to an integer leaves the parameter unbound.
        case 2: {
            ConstValue value{};
            FoldExpression(&value, argument);
            // The value takes the parameter's type, with an earlier type parameter bound.
            setCellPtr(p, ConstantValueCell,
                       value.kind == IntegerConstant
                           ? ConstantValueRecord(value, SubstituteType(getType(p)))
                           : nullptr);
            break;
        }
        default:
            setCellPtr(p, VarParamBoundCell, argument);
            break;
        }
    });
}

Node *BoundArguments(Object tmpl) {
    Object list = listOf(tmpl);
    Node *arguments = NewSelfNode(58);
    bool complete = true;
    // The result is built from copies, so the caller may change or free it without touching the
    // bindings. An object without parameters yields an empty list, which is different from null.
    forEachParameter(list, [&](Object p) {
        switch (objKind(p)) {
        case 11:
            if (getType(p) == nullptr)
                complete = false;
            else
                AppendToList(arguments, MakeTypeNode(83, CopyType(getType(p)), false));
            break;
        case 2:
            if (Node *record = ConstantRecordOf(p))
                AppendToList(arguments, CopyTree(record));
            else
                complete = false;
            break;
        default:
            if (Node *bound = cellPtr<Node>(p, VarParamBoundCell))
                AppendToList(arguments, CopyTree(bound));
            else
                complete = false;
            break;
        }
    });
    // One unbound parameter spoils the whole list. The copies already appended are freed with it,
    // and the caller sees only null.
    if (!complete) {
        FreeTree(arguments, true);
        return nullptr;
    }
    return arguments;
}

void BeginTemplateParams(Object parameters) {
    forEachParameter(parameters, [](Object p) {
        if (objKind(p) == 11)
            return;
        TypeChain type = getType(p);
        TypeChain bare = type;
        // SkipCV moves bare past the leading qualifiers, so the qualified form is noticed by bare
        // having moved. The qualifier has to be put back later, outside the new pointer.
        bool isConst = SkipCV(&bare) != 0 && bare != type;
        if (bare[0] == tpFunction)
            setType(p, CopyType(PrefixType(tpPointer, bare)));
        else if (bare[0] == tpArray && bare[1] == 0)
            setType(p, CopyType(PrefixType(tpPointer, bare + 2)));
        else
            return;
        // Traced for a kind 1 parameter: {tpConst, tpArray, 0, tpChar} has bare at tpArray, bare +
        // 2 skips the code and its bound, the type becomes {tpPointer, tpChar} and then {tpConst,
        // tpPointer, tpChar}.
        if (isConst || objKind(p) == 1)
            setType(p, CopyType(PrefixType(tpConst, getType(p))));
    });
}

void EndTemplateParams() {
    // The bindings are cleared while the pending list can still be fetched; after the drop it is
    // no longer available here.
    if (Object list = PendingTemplateParList())
        forEachParameter(list, unbind);
    DropPendingTemplateParList();
}

Object TypeParameter(Object parameter, TypeChain defaultType) {
    if (parameter != nullptr)
        setCellPtr(parameter, TypeParamDefaultCell, defaultType);
    return parameter;
}

void CheckTemplateParameterName(Object parameters, Object parameter) {
    NameRecord *name = parameter != nullptr ? getObjName(parameter) : nullptr;
    if (name == nullptr)
        return;
    bool repeated = false;
    forEachParameter(parameters, [&](Object p) {
        // Names are compared as records, not as text. The parameter itself is left out because it
        // may already stand in the list, and unnamed parameters never get this far.
        repeated = repeated || (p != parameter && getObjName(p) == name);
    });
    if (repeated)
        Error(20, nullptr, name->text, "template parameters scope");
}

Object DeclareNonTypeParam(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator,
                           Node *defaultValue) {
    // These specifier errors do not end the declaration: the parameter is still made, so the
    // parameters after it keep their positions.
    if ((specifiers & SpDefines) != 0)
        Error(116, nullptr, "in template parameter declaration");
    if ((specifiers & (SpStatic | SpExtern)) != 0)
        Error(68, nullptr, "");
    if ((specifiers & (SpFriend | SpInline | SpVirtual)) != 0)
        Error(70, nullptr, "in template parameter declaration");
    AddBaseType(specifiers, extra, declarator);
    // The chain is copied and the declared object fetched before the buffer's header is released,
    // since both are read through the declarator.
    TypeChain type = CopyBufferWords(declarator);
    MaterialiseFunctionTypes(type);
    Object parameter = declarator->object;
    ReleaseTypeBufferHeader(declarator);
    if (parameter == nullptr)
        parameter = NewObject(CurrentBlock(), 0);
    TypeChain bare = type;
    TpWord code = SkipCV(&bare);
    // Integral codes from tpChar to tpWChar, and types that are themselves a type parameter, make
    // a kind 2 constant. Pointers, functions and arrays without a bound make a kind 1 variable. An
    // array with a bound, such as {tpArray, 3, tpLong}, is refused because bare[1] is 3.
    bool constant = (code >= tpChar && code <= tpWChar) || code == tpTypeParam;
    bool allowed =
        constant || code == tpPointer || code == tpFunction || (code == tpArray && bare[1] == 0);
    if (!allowed) {
        NameRecord *name = getObjName(parameter);
        Error(194, nullptr, TypeText(type), name == nullptr ? " unnamed" : "",
              name != nullptr ? name->text : "");
        // After error 194 the parameter goes on as an int constant, so the list stays complete and
        // later code finds a usable kind and type. The message is printed first because it needs
        // the type as written.
        type = SimpleType(tpInt);
        constant = true;
    }
    if (constant) {
        setObjKind(parameter, 2);
        setStorage(parameter, 3);
        setType(parameter, CopyType(type));
        setCellPtr(parameter, ConstParamDefaultCell, defaultValue);
    } else {
        setObjKind(parameter, 1);
        setStorage(parameter, 3);
        setType(parameter, CopyType(PrefixType(tpConst, type)));
        setCellPtr(parameter, VarParamDefaultCell, defaultValue);
    }
    // The name is entered only once kind, type and default are set; an unnamed parameter is never
    // entered.
    if (getObjName(parameter) != nullptr)
        DeclareHere(parameter);
    return parameter;
}

void ExplicitSpecialization(Object head, intptr_t declaration) {
    Object declared = reinterpret_cast<Object>(declaration);
    if (head == nullptr)
        return;
    // An empty list is the template<> form. It has nothing to unbind, so the pending list is
    // simply dropped, and the function is looked for in the block when the caller passes no
    // object.
    if (getNumPars(head) == 0) {
        DropPendingTemplateParList();
        if (declared == nullptr)
            declared = declaredFunction();
        if (declared == nullptr)
            return;
        // Only an existing instance can be specialised: a class must have an instance record, a
        // function of kind 6 or 7 its template information. Anything else gets error 394 and is
        // left unchanged.
        bool instance = (objKind(declared) == 9 && ClassInstanceRecord(declared) != nullptr) ||
                        ((objKind(declared) == 6 || objKind(declared) == 7) &&
                         getTmplInfo(declared) != nullptr);
        if (!instance) {
            Error(394, nullptr, nameOf(declared));
            return;
        }
        // The specialisation loses its template binding: it is never made from the template.
        // It is an ordinary definition: its definitions join the program, which a template
        // declaration does not otherwise add to.
        if (objKind(declared) == 9)
            NoteExplicitSpecialization(declared);
        else
            setTmplInfo(declared, nullptr);
        if (objKind(declared) == 9) {
            // For a class, the definitions that move are those of its members of kinds 7 and 8;
            // addDefinition ignores a member without a definition node.
            Block block = getBlock(declared);
            auto count = static_cast<int32_t>(getObjWord110(block));
            for (int32_t i = 0; i < count; ++i)
                if (Object m = GiveObject(i, block);
                    m != nullptr && objKind(m) >= 7 && objKind(m) <= 8)
                    addDefinition(m);
        } else {
            addDefinition(declared);
        }
        return;
    }
    // From here on the list has parameters. Dropping the pending list does not remove its entry
    // from homes, so head can still be walked below.
    EndTemplateParams();
    forEachParameter(head, [](Object p) { p[4] = reinterpret_cast<Cell>(p); });
    Object owner = cellPtr<Cell>(head, 7);
    if (owner != nullptr && objKind(owner) == 9)
        markMembers(owner, head);
}

void InstallTemplateParams() {
    // The tables are keyed by object addresses, so entries kept from an earlier run could be
    // matched by a new object at the same address and give it a wrong home or alias.
    homes.clear();
    aliases.clear();
    dependentAliases.clear();
    LexServices.templateAllowed = templateAllowed;
    LexServices.newTemplateRecord = newTemplateRecord;
    LexServices.templateTypeParameter = templateTypeParameter;
    LexServices.inTemplateMember = inTemplateMember;
    LexServices.dependentName = ReadDependentName;
}

} // namespace kvfront
