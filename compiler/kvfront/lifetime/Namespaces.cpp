// Namespaces and using: the namespace heads and aliases that the extended lexer meets after
// "namespace", the using-directives and using-declarations after "using", and the closing of a
// namespace's scope at its "}".
//
// The names of namespaces are read here with the token functions; a using-declaration's name is
// read by the member-name reader, and what it found is entered by UsingDeclaration when the
// grammar reduces the declaration.

#include "compiler/kvfront/lifetime/Namespaces.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lexparse/QualifiedNames.h"
#include "compiler/kvfront/members/MemberSelection.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/Tables.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <string>

namespace kvfront {

using namespace tok;

namespace {

constexpr int32_t tokUsing = 344, tokUsingConversion = 345;

const char *text(const NameRecord *name) { return name != nullptr ? name->text : ""; }

Block globalBlock() { return getBlock(DisplayScope(0)); }

bool isFunction(Object o) {
    int32_t kind = objKind(o);
    return kind == 6 || kind == 7 || kind == 8;
}

bool isClassOrEnum(Object o) { return objKind(o) == 9 || objKind(o) == 13; }

// At file scope or directly inside a namespace.
bool atNamespaceLevel() { return AtOuterLevel() || objKind(CurrentScope()) == 17; }

// Skips a malformed name up to the ";" that ends the declaration, which the caller or the
// grammar still reads.
void skipToSemicolon() {
    while (CurrentLexToken() != Semicolon && CurrentLexToken() != EndOfInput)
        SaveLexPosition();
}

// The namespace of the name in the block, through its using-directives; none after message 219
// (the name denotes something else), 244 (nothing) or 191 (two things). With outer set, a name
// missing from the block is looked up in the enclosing scopes.
Object namespaceIn(Block block, NameRecord *name, bool outer) {
    int32_t status = 1;
    Object found = LookupWithNamespaces(block, name, 0, &status);
    if (found == nullptr && status != 2 && outer)
        found = LookupInDisplay(name, 0, &status);
    if (status == 2) {
        ReportAmbiguity(false, nullptr);
        return nullptr;
    }
    found = ResolveUsing(found);
    if (found == nullptr) {
        Error(244, nullptr, text(name));
        return nullptr;
    }
    if (objKind(found) != 17) {
        Error(219, nullptr, text(name));
        return nullptr;
    }
    return found;
}

// Whether a declaration of the name as a namespace clashes with what the current block holds.
bool clashesInBlock(NameRecord *name) {
    Block block = CurrentBlock();
    return LookupInBlock(block, nullptr, name, 0) != nullptr ||
           LookupWithUsing(block, name, 2) != nullptr || LookupWithUsing(block, name, 1) != nullptr;
}

// A new namespace object of the name in the current block; its own block is given by the caller.
Object declareNamespace(NameRecord *name) {
    Object ns = DeclareObject(name, 17);
    setMembOwner(ns, CurrentBlockOwner());
    return ns;
}

void giveOwnBlock(Object ns) { setBlock(ns, NewBlock(ns, true)); }

// The name of a using-declaration: 344 with the qualifier, the entity and the form in the value
// words, or 345 for a conversion function's name, whose type the grammar reads next.
int32_t usingDeclarationToken() {
    int32_t answer = ParseMemberName(1);
    yylval.value = reinterpret_cast<intptr_t>(SelectorQualifier);
    if (answer == 0) {
        yylval.extra = 0;
        yylval.object = 0;
        return tokUsingConversion;
    }
    yylval.extra = reinterpret_cast<intptr_t>(SelectorMember);
    yylval.object = SelectorFlags;
    return tokUsing;
}

// The conversion function of class q to type, or none after a message.
Object conversionEntity(Object q, TypeChain type) {
    if (q == nullptr || objKind(q) != 9) {
        Error(301, nullptr);
        return nullptr;
    }
    Object found = FindConversionFunction(getBlock(q), type, nullptr);
    if (found == nullptr) {
        std::string typeText = TypeNameText(type);
        Error(302, nullptr, typeText.c_str(), ObjectNameText(q));
    }
    return found;
}

// The checks of a qualified entity against the scope of the declaration; false after a message.
// Constructors and the destructor share the class's name, so a special member found under a
// name written without "~" was named as the constructor.
bool fitsScope(Object entity, int32_t form) {
    Object target = ResolveUsing(entity);
    Object owner = getOwner(entity);
    Object cls = InClassScope() ? CurrentScope() : nullptr;
    if (owner != nullptr && objKind(owner) == 9) {
        int32_t special = objKind(target) == 7 ? getObjUByte(target, 22) : 0;
        if (special == 1 || special == 2) {
            Error(300, nullptr, form == 0 ? "constructor" : "destructor");
            return false;
        }
        if (cls == nullptr) {
            Error(303, nullptr, ObjectNameText(target));
            return false;
        }
        if (!IsDerivedFrom(cls, owner)) {
            std::string ownerText = ObjectNameText(owner);
            Error(211, nullptr, ownerText.c_str(), ObjectNameText(cls));
            return false;
        }
        return true;
    }
    if (cls != nullptr) {
        Error(304, nullptr, ObjectNameText(target));
        return false;
    }
    return true;
}

enum class Entry { Make, Skip };

// What the name already denotes in the current block decides whether the declaration enters a
// new object; previous receives that earlier object.
Entry judgeEarlier(Object entity, Object *previous) {
    Object target = ResolveUsing(entity);
    NameRecord *name = getObjName(target);
    SetUsingFlag(1);
    Object earlier = LookupWithUsing(CurrentBlock(), name, isClassOrEnum(target) ? 3 : 1);
    SetUsingFlag(0);
    *previous = earlier;
    if (earlier == nullptr)
        return Entry::Make;
    Object earlierTarget = ResolveUsing(earlier);
    if (isFunction(target)) {
        if (!isFunction(earlierTarget)) {
            Error(26, nullptr, text(name));
            return Entry::Skip;
        }
        return Entry::Make;
    }
    if (isClassOrEnum(target)) {
        if (earlierTarget == target) {
            if (!atNamespaceLevel())
                Error(26, nullptr, text(name));
        } else if (objKind(earlierTarget) == 9) {
            Error(26, nullptr, ObjectNameText(earlierTarget));
        }
        return Entry::Skip;
    }
    if (earlierTarget == target)
        return Entry::Skip;
    if (isClassOrEnum(earlierTarget))
        return Entry::Make;
    Error(26, nullptr, text(name));
    return Entry::Skip;
}

// The kind-24 object for the entity, and for a function the placeholder that leads to it.
void enterUsing(Object entity, Object previous) {
    Object target = ResolveUsing(entity);
    NameRecord *name = getObjName(target);
    Object using_ = DeclareObject(name, 24);
    setCellPtr(using_, 5, entity);
    setCellInt(using_, 6, 0);
    if (previous != nullptr && isFunction(previous) &&
        getType(previous) == PlaceholderFunctionType())
        previous = getOverload(previous);
    setCellPtr(using_, 7, isFunction(target) ? previous : nullptr);
    setCellPtr(using_, 8, CurrentBlockOwner());
    // A conversion function has no overload link: conversions are found by their type among
    // the objects named "operator".
    if (!isFunction(target) || objKind(target) == 8)
        return;
    Object placeholder = NewNamedObject(name, objKind(target));
    setType(placeholder, PlaceholderFunctionType());
    setOverload(placeholder, using_);
    Object companion = NewNamedObject(FictName(), objKind(target) == 7 ? 3 : 1);
    setStorage(companion, 6);
    setType(companion, CopyType(PointerToFunctionType(placeholder)));
    setMembOwner(companion, CurrentBlockOwner());
    setAfter(placeholder, companion);
}

} // namespace

Object ParseNamespaceName() {
    bool global = AcceptToken(ColonColon) != 0;
    Object ns = nullptr;
    for (bool first = true;; first = false) {
        if (CurrentLexToken() != Identifier) {
            Error(39, nullptr);
            skipToSemicolon();
            return nullptr;
        }
        NameRecord *name = CurrentTokenName();
        SaveLexPosition();
        Block block = ns != nullptr ? getBlock(ns) : global ? globalBlock() : CurrentBlock();
        ns = namespaceIn(block, name, first && !global);
        if (ns == nullptr)
            return nullptr;
        if (!AcceptToken(ColonColon))
            return ns;
    }
}

void OpenNamespace(NameRecord *name) {
    AcceptToken(LeftBrace);
    // Inside a class or a function the grammar takes no namespace definition: a namespace opened
    // there would stay open and take every later declaration of the unit, so its body is passed
    // over instead.
    if (!atNamespaceLevel()) {
        Error(218, nullptr);
        SkipBalanced(RightBrace);
        return;
    }
    NameRecord *n = name != nullptr ? name : PredefinedName(Pn::Unique);
    // An alias reopens the namespace it names, whose scope its members belong to.
    Object earlier = LookupInBlock(CurrentBlock(), nullptr, n, 0);
    if (earlier != nullptr && objKind(earlier) == 17) {
        PushScope(blockOwner(getBlock(earlier)));
        return;
    }
    if (clashesInBlock(n))
        Error(219, nullptr, text(n));
    Object ns = declareNamespace(n);
    giveOwnBlock(ns);
    if (name == nullptr)
        AddUsingNamespace(CurrentBlock(), ns);
    PushScope(ns);
}

void CloseNamespace() {
    if (objKind(CurrentScope()) == 17)
        PopScope();
}

void NamespaceAlias(NameRecord *alias) {
    AcceptToken(Assign);
    // A class takes no namespace alias among its members: one declared there would be a
    // namespace among the class's members.
    if (InClassScope()) {
        Error(218, nullptr);
        ParseNamespaceName();
        ExpectToken(Semicolon);
        return;
    }
    Object earlier = LookupInBlock(CurrentBlock(), nullptr, alias, 0);
    if (earlier != nullptr && objKind(earlier) == 17) {
        Object named = ParseNamespaceName();
        if (named != nullptr && getBlock(named) != getBlock(earlier))
            Error(219, nullptr, text(alias));
        ExpectToken(Semicolon);
        return;
    }
    if (earlier != nullptr || clashesInBlock(alias)) {
        Error(219, nullptr, text(alias));
        ParseNamespaceName();
        ExpectToken(Semicolon);
        return;
    }
    Object ns = declareNamespace(alias);
    Object named = ParseNamespaceName();
    ExpectToken(Semicolon);
    if (named == nullptr) {
        // An alias whose namespace could not be read names an empty namespace of its own, so
        // that what is later declared or looked up through it has a block to go to.
        giveOwnBlock(ns);
        return;
    }
    setBlock(ns, getBlock(named));
    setMembOwner(ns, getOwner(named));
}

void UsingDirective() {
    if (Object ns = ParseNamespaceName())
        AddUsingNamespace(CurrentBlock(), ns);
}

void UsingDeclaration(intptr_t value, intptr_t extra, intptr_t object, TypeChain type) {
    auto *q = reinterpret_cast<Object>(value);
    auto *entity = reinterpret_cast<Object>(extra);
    auto form = static_cast<int32_t>(object);
    if (type != nullptr)
        entity = conversionEntity(q, type);
    else if (form >= 1 && form <= 99)
        Error(300, nullptr, "destructor");
    bool enter = entity != nullptr && (type != nullptr || form == 0);
    if (enter && q != nullptr)
        enter = fitsScope(entity, form);
    Object previous = nullptr;
    if (enter && judgeEarlier(entity, &previous) == Entry::Make)
        enterUsing(entity, previous);
    FreeType(type);
    StartQualifiedName(nullptr);
}

void InstallNamespaces() {
    LexServices.openNamespace = OpenNamespace;
    LexServices.defineNamespaceAlias = NamespaceAlias;
    LexServices.usingDirective = UsingDirective;
    LexServices.usingDeclaration = usingDeclarationToken;
}

} // namespace kvfront
