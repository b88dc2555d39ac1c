// Identifier classification.

#include "compiler/kvfront/lexparse/NameClassifier.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/lexparse/AmbiguityBuffer.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/GrammarActions.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lexparse/QualifiedNames.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <string>

namespace kvfront {

using namespace tok;

namespace {

// The first four are codes compared with the lexer's current token; the tok constants below are
// the codes this classifier answers with.
constexpr int32_t Const = 441, Volatile = 442, Void = 434, Operator = 470;
constexpr int32_t tokMemberName = 278, tokPtrOperator = 279, tokGlobalTypedef = 283;
constexpr int32_t tokClass = 284, tokType = 285, tokEnum = 286, tokClassExpr = 287;
constexpr int32_t tokEnumExpr = 288, tokTypeExpr = 289, tokGlobalTypedefExpr = 290;
constexpr int32_t tokConstructorId = 292, tokDestructorId = 293, tokIdExpression = 294;
constexpr int32_t tokId = 295, tokPrimary = 296, tokBaseClass = 306, tokAccessModifier = 317;
constexpr int32_t tokLabel = 330;
// These bits go into a token's value to say what kind of type it names, while its extra field
// carries the type object itself. Classes get their bit from keyBit.
constexpr intptr_t enumBit = 0x40000, typedefBit = 0x400000;

int conversionFunctionId = 0;
int elaborated = 0;

// The helpers below write the token's value through this pointer. classifyName aims it at its
// caller's value for the length of one classification; otherwise it is yylval, which is where a
// direct call of QualifiedNameToken or SimpleNameToken writes.
TokenValue *out = &yylval;

// Moves on to the next token and returns the code of the one passed, which has to be read before
// the position moves. PushBackToken undoes the step where a look-ahead fails.
int32_t consume() {
    int32_t code = CurrentLexToken();
    SaveLexPosition();
    return code;
}

// A missing name becomes the empty string, so a message can be built without a null test at each
// call.
const char *text(NameRecord *name) { return name != nullptr ? name->text : ""; }
const char *nameOf(Object o) { return getName(o) != nullptr ? getName(o) : ""; }

// A class or function template: the parameter list it carries was attached to it.
bool isTemplate(Object o) {
    int32_t kind = o != nullptr ? objKind(o) : 0;
    Object list = kind == 6 || kind == 7 || kind == 8 || kind == 9 ? getTmplPar(o) : nullptr;
    // The list must point back at o. An object that carries a list attached to some other object
    // does not count as a template.
    return list != nullptr && objKind(list) == 27 && cellPtr<Cell>(list, 7) == o;
}

// A parameter of a template: an object owned by a template parameter list.
bool isTemplateParameter(Object o) {
    // Unlike isTemplate, this hands o straight to objKind, so callers rule out null first.
    int32_t kind = objKind(o);
    Object owner = kind == 1 || kind == 2 || kind == 11 ? getOwner(o) : nullptr;
    return owner != nullptr && objKind(owner) == 27;
}

// A typedef that a dependent template-id stands for.
bool dependentTypedef(Object o) {
    TypeChain type = getType(o);
    return type != nullptr && type[0] == tpTemplateId;
}

// A class made from a template that a qualified name looks into is completed first.
void completeInstance(Object q) {
    // Nothing is done for a class that is already complete, for one not made from a template, or
    // while no completion routine is installed.
    if (objKind(q) != 9 || getForward(q) == 0 || ClassInstanceRecord(q) == nullptr ||
        CompleteIncompleteType == nullptr)
        return;
    // Builds a two-word type chain on the stack, the tp-code and then the class, which is the
    // layout typedefClass reads back from type[0] and type[1].
    TpWord chain[2] = {static_cast<TpWord>(getStorage(q)), reinterpret_cast<TpWord>(q)};
    CompleteIncompleteType(chain, nullptr);
}

// A template name followed by "<" begins a template-id.
bool templateIdFollows(Object o) { return isTemplate(o) && CurrentLexToken() == Less; }

// The specifier bit of a class's key (byte 20 holds the tp-code 41, 42 or 43).
intptr_t keyBit(Object cls) {
    // Code 42 gives 0x100000 and 43 gives 0x200000; 41 and anything else give 0x80000.
    switch (getStorage(cls)) {
    case 42:
        return 0x100000;
    case 43:
        return 0x200000;
    default:
        return 0x80000;
    }
}

intptr_t ref(Node *node) { return reinterpret_cast<intptr_t>(node); }
intptr_t ref(Object o) { return reinterpret_cast<intptr_t>(o); }

// The expression form while an expression is expected or the buffer is read, else the ambiguity
// buffer's choice; a declaration form sets the type-specifier flag. In a template argument list a
// type name that no "(" follows is a type argument, wherever the list stands.
int32_t choose(int32_t declaration, int32_t expression) {
    // This test has to come before the next one, which would answer with the expression form. For
    // a class name with "," or ">" behind it the answer is 284 (tokClass), even where an
    // expression is expected; with "(" behind it the choice is left to the tests below.
    if (TemplateArgumentsOpen() && !ReadingDecidedTokens() && CurrentLexToken() != LeftParen) {
        SetTypeSpecSeen(1);
        return declaration;
    }
    // Neither case consults the ambiguity buffer, and the type-specifier flag stays as it was.
    if (IsExprExpected() || ReadingDecidedTokens())
        return expression;
    int32_t token = ChooseDeclOrExpr(declaration, expression);
    if (token == declaration)
        SetTypeSpecSeen(1);
    return token;
}

Object globalScope() { return DisplayScope(0); }

// The class, structure or union a typedef names, or none.
Object typedefClass(Object o) {
    if (o == nullptr || objKind(o) != 11)
        return nullptr;
    TypeChain type = getType(o);
    if (type == nullptr)
        return nullptr;
    // Steps over const and volatile first, so that a typedef of `const C` still yields C. The
    // class pointer is the word after the class code.
    SkipCV(&type);
    return IsClassCode(type[0]) ? reinterpret_cast<Object>(type[1]) : nullptr;
}

// A qualifier stands for its class when it is a typedef of one.
Object asScope(Object o) {
    if (o == nullptr)
        return nullptr;
    // The typedef is replaced before the kind test. Of other objects, classes (9) and namespaces
    // (17) pass; an enumeration yields null, which ParseQualifier handles separately.
    if (Object cls = typedefClass(o))
        return cls;
    return objKind(o) == 9 || objKind(o) == 17 ? o : nullptr;
}

// The innermost function when it is a member function that is not static.
Object nonStaticMemberFunction() {
    // A null answer means there is no `this` to select a member through; callers then build a
    // plain reference or report an error.
    Object function = FindFunctionScope();
    if (function == nullptr || (objKind(function) != 7 && objKind(function) != 8) ||
        getStorage(function) == 3)
        return nullptr;
    return function;
}

bool inMemberOf(Object cls) {
    Object function = nonStaticMemberFunction();
    if (function == nullptr)
        return false;
    // The function's own class is the deriving side, so a member named through a base class is
    // still reached through this.
    Object owner = getOwner(function);
    return owner != nullptr && IsDerivedFrom(owner, cls);
}

Node *thisReference() {
    Object self = CurrentThisParam();
    return self != nullptr ? CreateDataRefNode(self) : nullptr;
}

Node *dataReference(Object o) {
    int32_t kind = objKind(o);
    // Functions are referred to through what ResolveAlias gives for them; objects of other kinds
    // are referred to directly.
    bool function = (kind >= 6 && kind <= 8) || (kind >= 19 && kind <= 21);
    return CreateDataRefNode(function ? ResolveAlias(o) : o);
}

// q::member as a qualified-name node (98): this (or none), q and the member.
Node *qualifiedMember(Object q, Object member) {
    // Outside a member function of q or of a class derived from it, the node's first operand is
    // null, and it names the member without an object.
    Node *self = inMemberOf(q) ? thisReference() : nullptr;
    return MakeTernaryNode(NewNode(98), self, CreateDataRefNode(q), CreateDataRefNode(member));
}

// A constructor or destructor: a member function named by its class, which the class name stands
// for once one is declared.
bool isConstructor(Object o) {
    return objKind(o) == 7 && (getObjUByte(o, 22) == 1 || getObjUByte(o, 22) == 2);
}

// Entered with "~" as the current token, which the first SaveLexPosition passes. On success the
// whole empty parameter list and the qualifiers behind it have been consumed too.
int32_t qualifiedDestructor(Object q) {
    // A refused destructor name hands over no qualified name.
    out->value = 0;
    out->extra = 0;
    SaveLexPosition();
    if (CurrentLexToken() != Identifier) {
        Error(28, nullptr);
        return tokDestructorId;
    }
    NameRecord *name = CurrentTokenName();
    Object member = LookupMemberOrError(q, name, nullptr);
    SaveLexPosition();
    // A member found under another name gets error 115. If no member was found, a name other than
    // the class's own ends quietly below, while the class's own name goes on, so a class without a
    // declared destructor is accepted.
    if (member != nullptr && name != getObjName(q)) {
        Error(115, nullptr, text(name));
        return tokDestructorId;
    }
    if (name != getObjName(q))
        return tokDestructorId;
    SetQualifiedNameName(name);
    // Accepts `()` and `(void)`.
    ExpectToken(LeftParen);
    AcceptToken(Void);
    ExpectToken(RightParen);
    // For `C::~C() const` this gives 0x2000000; without qualifiers it gives 0.
    out->extra = CVQualifierBits();
    out->value = ref(reinterpret_cast<Object>(QualifiedName()));
    return tokDestructorId;
}

int32_t qualifiedType(int mode, bool declaring, Object scope, Object q, Object type,
                      NameRecord *name) {
    // Outside a declaration, error 340 reports that the same block also has an entry for this name
    // under lookup 1. Scanning still goes on with the type.
    if (!declaring && scope == nullptr && LookupWithUsing(getBlock(q), name, 1) != nullptr)
        Error(340, nullptr, nameOf(type));
    if (declaring && objKind(type) == 9 && getObjUByte(type, 39) != 0)
        Error(414, nullptr, nameOf(type));
    CheckUseAccess(type, 1);
    // The name is passed first because templateIdFollows and choose both look at the token behind
    // it.
    consume();
    (void)mode;
    if (templateIdFollows(type))
        return TemplateNameToken(type, out);
    if (objKind(type) == 13) {
        out->value = enumBit;
        out->extra = ref(type);
        return choose(tokEnum, tokEnumExpr);
    }
    out->value = keyBit(type);
    out->extra = ref(type);
    return choose(tokClass, tokClassExpr);
}

int32_t qualifiedMemberToken(int mode, bool declaring, Object scope, Object q, Object member,
                             NameRecord *name) {
    // In a class body, `B::m;` restates the member's access. Telling this from other uses takes
    // one token of look-ahead, and PushBackToken makes the name current again, since each case
    // below consumes it itself.
    if (InMemberDeclaration()) {
        consume();
        if (CurrentLexToken() == Semicolon) {
            out->value = ref(member);
            return tokAccessModifier;
        }
        PushBackToken();
    }
    int32_t kind = objKind(member);
    // With a scope handed in by the caller, typedefs alone are accepted at this point; classes and
    // enumerations have already gone to qualifiedType.
    if (scope != nullptr && kind != 11) {
        Error(338, nullptr, "non-", text(name));
        consume();
        return 0;
    }
    bool inNamespace = objKind(q) == 17;
    // Set where a declaration redeclares the member, as in `int C::n = 0;`. The answer is then the
    // qualified name itself instead of a reference to the member found.
    bool answersUse = false;
    switch (kind) {
    case 1:
    case 2:
    case 6:
        // Kinds 1 and 6 are accepted in a namespace and kind 2 in a class as well; the rest end at
        // error 27 below.
        if (kind != 2 && !inNamespace)
            break;
        if (!declaring) {
            out->value = ref(dataReference(member));
            consume();
            return tokIdExpression;
        }
        answersUse = true;
        break;
    case 3:
        if (!declaring) {
            out->value = ref(qualifiedMember(q, member));
            consume();
            return tokIdExpression;
        }
        answersUse = true;
        break;
    case 7:
        // A function carrying its class's name is the constructor. In a declaration `C::C` is
        // answered as a constructor's name; elsewhere error 120 is reported and the class stands
        // in for it, so the parser still receives a type.
        if (name == getObjName(q)) {
            if (declaring) {
                out->value = ref(reinterpret_cast<Object>(QualifiedName()));
                consume();
                return tokConstructorId;
            }
            std::string both = std::string(nameOf(q)) + "::" + nameOf(q);
            Error(120, nullptr, both.c_str());
            out->value = keyBit(q);
            out->extra = ref(q);
            consume();
            return tokClassExpr;
        }
        if (!declaring) {
            out->value = ref(qualifiedMember(q, member));
            consume();
            return tokIdExpression;
        }
        answersUse = true;
        break;
    case 11:
        // Consumed before choose is called, because choose decides by the token that follows the
        // typedef's name.
        consume();
        out->value = typedefBit;
        out->extra = ref(member);
        CheckUseAccess(member, 1);
        if (mode == 1)
            return choose(tokType, tokTypeExpr);
        return choose(tokGlobalTypedef, tokGlobalTypedefExpr);
    case 14:
        if (!declaring) {
            out->value = ref(CreateDataRefNode(member));
            CheckUseAccess(member, 1);
            consume();
            return tokIdExpression;
        }
        answersUse = true;
        break;
    case 28:
        if (!declaring) {
            out->value = ref(CreateDataRefNode(member));
            consume();
            return tokIdExpression;
        }
        answersUse = true;
        break;
    default:
        break;
    }
    if (answersUse) {
        // The type specifier belongs to the declarator answered here, so the flag is cleared for
        // the names that follow.
        SetTypeSpecSeen(0);
        out->value = ref(reinterpret_cast<Object>(QualifiedName()));
        consume();
        return tokId;
    }
    Error(27, nullptr, text(name));
    // Passing the name before returning 0 matters: classifyName then fetches the next token
    // instead of meeting the same name again.
    consume();
    return 0;
}

int32_t qualifiedIdentifier(int mode, bool declaring, Object scope, Object q) {
    NameRecord *name = CurrentTokenName();
    // Entered into the qualified-name record before any lookup, since several of the outcomes
    // below return that record as the token's value.
    SetQualifiedNameName(name);
    bool reported = false;
    Object type = nullptr;
    // Types are looked up before members. A typedef is neither a class nor an enumeration, so it
    // falls through to the member lookup even if this step found it.
    if (objKind(q) == 17) {
        int32_t status = 1;
        type = LookupWithNamespaces(getBlock(q), name, 2, &status);
        if (scope != nullptr) {
            Error(381, nullptr);
            reported = true;
        }
    } else {
        type = LookupClassName(q, name);
    }
    if (type != nullptr && (objKind(type) == 9 || objKind(type) == 13))
        return qualifiedType(mode, declaring, scope, q, type, name);
    Object member = nullptr;
    if (objKind(q) == 9) {
        member = ResolveUsing(LookupMemberOrError(q, name, nullptr));
    } else {
        // The reported flag keeps error 381 from being given twice when a namespace has already
        // drawn it above.
        if (scope != nullptr && !reported)
            Error(381, nullptr);
        member = LookupInScopeOf(q, name, 1);
    }
    if (member == nullptr) {
        consume();
        return 0;
    }
    return qualifiedMemberToken(mode, declaring, scope, q, member, name);
}

} // namespace

// Takes each qualifier at most once, in either order. For `const volatile const` the result is 3
// and the last `const` stays the current token.
int32_t ParseCVQualifiers() {
    int32_t cv = 0;
    for (;;) {
        int32_t code = CurrentLexToken();
        if (code == Const && (cv & 1) == 0)
            cv |= 1;
        else if (code == Volatile && (cv & 2) == 0)
            cv |= 2;
        else
            return cv;
        SaveLexPosition();
    }
}

// Moves the two low bits to their place among the specifier bits: 1 becomes 0x2000000, 2 becomes
// 0x4000000, and 3 becomes 0x6000000.
int32_t CVQualifierBits() {
    int32_t cv = ParseCVQualifiers();
    return ((cv & 1) != 0 ? 0x2000000 : 0) | ((cv & 2) != 0 ? 0x4000000 : 0);
}

// On success the current token is the one after the last "::" taken. If the name begins no
// qualifier it is put back, so the caller can read it as a simple name; with typesOnly a typedef
// or enumeration is then returned with its name still to be read. An ambiguous name and a
// dependent one are not put back.
Object ParseQualifier(int mode, bool typesOnly) {
    // Emptied even if no qualifier follows, because classifyName reads the record's count
    // afterwards to see whether the name was qualified.
    StartQualifiedName(nullptr);
    if (CurrentLexToken() != Identifier)
        return nullptr;
    NameRecord *first = CurrentTokenName();
    consume();
    if (CurrentLexToken() != ColonColon) {
        PushBackToken();
        return nullptr;
    }
    int32_t status = 1;
    Object found = nullptr;
    // Mode 1 searches outward through the open scopes; any other mode looks in the global scope
    // alone.
    if (mode == 1) {
        found = LookupInDisplay(first, 5, &status);
        if (status == 2) {
            ReportAmbiguity(false, nullptr);
            // Passes the "::" as well, so the name behind it is classified on its own after the
            // error.
            consume();
            return nullptr;
        }
    } else {
        found = LookupWithUsing(getBlock(globalScope()), first, 5);
    }
    Object q = asScope(found);
    if (q != nullptr) {
        consume();
        AddQualifier(q);
        // Has to precede the loop, which looks for nested names inside q.
        completeInstance(q);
        // For `A::B::c` the first round finds B followed by "::" and makes it the new q; the
        // second finds that c is no scope and returns B with c current. In `A::B x` the name B is
        // a class but no "::" follows, so it is put back and A is returned.
        while (CurrentLexToken() == Identifier) {
            NameRecord *name = CurrentTokenName();
            // A namespace's names include those its using-directives nominate.
            int32_t nested = 1;
            Object next = objKind(q) == 17 ? LookupWithNamespaces(getBlock(q), name, 5, &nested)
                                           : LookupClassName(q, name);
            Object nextScope = asScope(next);
            if (nextScope == nullptr)
                return q;
            consume();
            if (CurrentLexToken() != ColonColon) {
                PushBackToken();
                return q;
            }
            consume();
            AddQualifier(nextScope);
            completeInstance(nextScope);
            q = nextScope;
        }
        return q;
    }
    // An enumeration cannot be looked into here, but a caller that wants types receives it, with
    // its name current again.
    if (found != nullptr && objKind(found) == 13 && typesOnly) {
        PushBackToken();
        return found;
    }
    Object ordinary = LookupInDisplay(first, 1, &status);
    // T:: with T a template type parameter: a dependent qualified name, read by the template
    // layer, which names what stands for it as the next token.
    if (ordinary != nullptr && objKind(ordinary) == 11 &&
        (isTemplateParameter(ordinary) || dependentTypedef(ordinary)) &&
        LexServices.dependentName != nullptr) {
        LexServices.dependentName(ordinary);
        return nullptr;
    }
    PushBackToken();
    if (typesOnly && ordinary != nullptr && (objKind(ordinary) == 11 || objKind(ordinary) == 13))
        return ordinary;
    return nullptr;
}

// Returns 0 when there is no qualified name or when an error used up the token. A scope passed in
// replaces the qualifier, so ParseQualifier is not run and the current token must be the member's
// name.
int32_t QualifiedNameToken(int mode, bool declaring, Object scope) {
    Object q = scope;
    if (q == nullptr) {
        q = ParseQualifier(mode, false);
        if (q == nullptr)
            return 0;
    } else if (CurrentLexToken() != Identifier) {
        Error(382, nullptr);
        consume();
        return 0;
    }
    switch (CurrentLexToken()) {
    // In `int C::*const p` the value is C and the object field holds 1, the unshifted qualifiers
    // of the pointer.
    case Star:
        consume();
        out->value = ref(q);
        out->extra = 22;
        out->object = ParseCVQualifiers();
        return tokPtrOperator;
    case Tilde:
        return qualifiedDestructor(q);
    case Operator:
        consume();
        return QualifiedOperatorName(q, out);
    case Identifier:
        return qualifiedIdentifier(mode, declaring, scope, q);
    default:
        Error(39, nullptr);
        consume();
        return 0;
    }
}

namespace {

// Step 6: a placeholder for an unknown name (none after an ambiguity).
int32_t placeholder(int mode, NameRecord *name, bool ambiguous) {
    // An ambiguous name declares nothing and gives a null node under the same token code, so users
    // of tokIdExpression must allow for a value of 0.
    out->value = ambiguous ? 0 : ref(CreateDataRefNode(DeclareUndeclaredName(mode, name)));
    return tokIdExpression;
}

// SimpleNameToken clears the type-specifier flag on entry; this puts back the state the declarator
// should leave behind.
int32_t declaratorName(int32_t typeSpecSeen) {
    out->value = ref(reinterpret_cast<Object>(QualifiedName()));
    SetTypeSpecSeen(typeSpecSeen);
    return tokId;
}

// Step 9: class and enumeration tokens.
int32_t typeToken(Object type, int32_t typeSpecSeen) {
    // After a type specifier, a type's name in a declaration is being declared anew, as N is in
    // `int N;` where an outer class is called N.
    if (InDeclarationContext() && typeSpecSeen != 0)
        return declaratorName(1);
    out->extra = ref(type);
    if (objKind(type) == 13) {
        out->value = enumBit;
        return choose(tokEnum, tokEnumExpr);
    }
    out->value = keyBit(type);
    return choose(tokClass, tokClassExpr);
}

// The class being defined, named inside its own body.
bool inOwnBody(Object cls) {
    // A non-zero forward field marks the class as not yet complete, and CurrentClassIs must yield
    // this very class, so another one with the same name does not match.
    return objKind(cls) == 9 && getForward(cls) != 0 && CurrentClassIs(getObjName(cls)) == cls;
}

// Step 7's test: the class being defined named inside its own body before "(" in a
// declaration is a constructor's name.
bool constructorName(Object cls) {
    return inOwnBody(cls) && InDeclarationContext() && conversionFunctionId == 0 &&
           CurrentLexToken() == LeftParen;
}

int32_t objectToken(int mode, NameRecord *name, Object o, Object viaUsing, int32_t typeSpecSeen);

// Step 7: class and enumeration names.
int32_t classOrEnumToken(int mode, NameRecord *name, Object type, int32_t typeSpecSeen) {
    CheckUseAccess(type, 1);
    // Tested first so that "<" opens an argument list before the class is treated as a plain type
    // or constructor name.
    if (templateIdFollows(type))
        return TemplateNameToken(type, out);
    if (constructorName(type)) {
        out->value = ref(reinterpret_cast<Object>(QualifiedName()));
        return tokConstructorId;
    }
    // Only the class being defined goes by its object's kind after a type specifier; every other
    // class names its type, so a cast in an initialiser (`N *p = (N *)0;`) reads it as one.
    if (typeSpecSeen == 0 || !inOwnBody(type))
        return typeToken(type, typeSpecSeen);
    // In a declaration this route also ends in declaratorName, by way of objectToken's test of the
    // context.
    return objectToken(mode, name, type, nullptr, typeSpecSeen);
}

// Step 8: by the object's kind.
int32_t objectToken(int mode, NameRecord *name, Object o, Object viaUsing, int32_t typeSpecSeen) {
    int32_t kind = objKind(o);
    if (kind == 6 || kind == 7) {
        // One template among the overloads is enough for "<" to open an argument list. With no
        // template among them, `f < 3` goes on as a comparison.
        if (CurrentLexToken() == Less) {
            for (Object f = o; f != nullptr; f = getOverload(f))
                if (isTemplate(f))
                    return TemplateNameToken(f, out);
        }
    }
    // Answered as a type at once: a template's type parameter gets no access check and no choice
    // between declaration and expression.
    if (kind == 11 && isTemplateParameter(o)) {
        out->value = typedefBit;
        out->extra = ref(o);
        return tokType;
    }
    if (kind == 11) {
        CheckUseAccess(o, 1);
        // A second type name after a specifier is the name being declared, as T is in `int T;`.
        if (InDeclarationContext() && typeSpecSeen != 0)
            return declaratorName(1);
        out->value = typedefBit;
        out->extra = ref(o);
        if (mode == 1)
            return choose(tokType, tokTypeExpr);
        return choose(tokGlobalTypedef, tokGlobalTypedefExpr);
    }
    if (kind == 28) {
        // A member of an anonymous union is the member selected from the union's variable:
        // through this when the variable is a data member, else the variable itself.
        auto *hidden = cellPtr<Cell>(o, 6);
        auto *member = cellPtr<Cell>(o, 5);
        Node *selection = nullptr;
        if (objKind(hidden) != 3)
            selection =
                MakeBinaryNode(NewNode(86), CreateDataRefNode(hidden), CreateDataRefNode(member));
        else if (nonStaticMemberFunction() != nullptr)
            selection = MemberRefNode(thisReference(), o);
        else
            selection = CreateDataRefNode(hidden);
        out->value = ref(selection);
        return tokIdExpression;
    }
    // Lookup can find the constructor where the class's name was written. Before "(" in the
    // class's own body it names the constructor; elsewhere, with no type specifier before it, it
    // stands for the class.
    if (isConstructor(o)) {
        Object cls = getOwner(o);
        if (cls != nullptr && constructorName(cls)) {
            out->value = ref(reinterpret_cast<Object>(QualifiedName()));
            return tokConstructorId;
        }
        if (cls != nullptr && typeSpecSeen == 0)
            return typeToken(cls, typeSpecSeen);
    }
    // In a declaration the name is a new declarator whatever it was found to mean, so everything
    // below deals with uses in expressions.
    if (InDeclarationContext())
        return declaratorName(typeSpecSeen);
    // A bit-field is a non-static data member too.
    if ((kind == 3 && getStorage(o) != 3) || kind == 4) {
        // A bare member name is read as `this->m`. Static data members (storage 3) skip this block
        // and become plain references at the end.
        if (nonStaticMemberFunction() != nullptr) {
            out->value = ref(MemberRefNode(thisReference(), o));
            SetReferenced(o, 1);
            return tokIdExpression;
        }
        // The error number depends on whether a function is open. Control then falls through, so
        // the parser still gets a node for the name.
        if (FindFunctionScope() != nullptr)
            Error(157, nullptr, nameOf(o));
        else
            Error(66, nullptr, nameOf(o));
    }
    if (kind == 7) {
        // The reference is built on the using-declaration when there was one, but the function
        // itself is what gets marked as referenced.
        Object target = viaUsing != nullptr ? viaUsing : o;
        out->value =
            ref(nonStaticMemberFunction() != nullptr ? MemberRefNode(thisReference(), target)
                                                     : dataReference(target));
        SetReferenced(o, 1);
        return tokIdExpression;
    }
    if (kind == 14) {
        CheckUseAccess(o, 1);
        out->value = ref(CreateDataRefNode(o));
        return tokPrimary;
    }
    // In `int n = n;` the second n is the object being declared, not an outer n that lookup has
    // found, so this comes before the ordinary reference.
    if (mode == 1)
        if (Node *self = SelfReferenceNode(name)) {
            out->value = ref(self);
            return tokIdExpression;
        }
    bool function = kind == 6 || kind == 7;
    if (isTemplateParameter(o)) {
        out->value = ref(CreateTemplateParNode(o));
        return tokIdExpression;
    }
    out->value =
        ref(function && viaUsing != nullptr ? CreateDataRefNode(viaUsing) : dataReference(o));
    SetReferenced(o, 1);
    return tokIdExpression;
}

// Tries the class's own members, then its bases, then names that depend on a template parameter.
// Failures return a value of 0, most under tokMemberName, so the initialiser can still be parsed.
int32_t ctorInitializerName(NameRecord *name) {
    Object cls = FindClassScope();
    Object member = cls != nullptr ? LookupWithUsing(getBlock(cls), name, 1) : nullptr;
    if (member != nullptr) {
        int32_t kind = objKind(member);
        // A member of an anonymous union (28) counts if this class owns it; data members and
        // bit-fields are taken as found.
        if (kind == 3 || kind == 4 || (kind == 28 && getOwner(member) == cls)) {
            out->value = ref(member);
            return tokMemberName;
        }
        Error(332, nullptr, text(name));
        out->value = 0;
        return tokMemberName;
    }
    int32_t status = 1;
    Object base = LookupInDisplay(name, 2, &status);
    if (templateIdFollows(base))
        return TemplateNameToken(base, out);
    if (base != nullptr && objKind(base) == 9) {
        // A virtual base is initialised by the most derived class, also when it is not a direct
        // base; the constructor's completion refuses any other indirect base.
        bool indirect =
            cls != nullptr && getBlock(cls) != getBlock(base) && IsDerivedFrom(cls, base);
        if (cls != nullptr && (FindBaseEntry(cls, base) != nullptr || indirect)) {
            out->value = ref(base);
            return tokBaseClass;
        }
        Error(158, nullptr, text(name));
        out->value = 0;
        return tokMemberName;
    }
    if (status == 2) {
        ReportAmbiguity(false, nullptr);
        out->value = 0;
        return tokIdExpression;
    }
    // In a member of a class template: a constant parameter, or a base named by a type
    // parameter or a dependent template-id.
    if (Object o = LookupInDisplay(name, 1, &status); o != nullptr) {
        if (objKind(o) == 2 && isTemplateParameter(o)) {
            out->value = ref(o);
            return tokMemberName;
        }
        if (objKind(o) == 11 && (isTemplateParameter(o) || dependentTypedef(o))) {
            out->value = ref(o);
            return tokBaseClass;
        }
    }
    Error(158, nullptr, text(name));
    out->value = 0;
    return tokMemberName;
}

int32_t baseListName(int mode, NameRecord *name) {
    int32_t status = 1;
    Object o = mode == 1 ? LookupInDisplay(name, 0, &status)
                         : LookupWithUsing(getBlock(globalScope()), name, 0);
    if (o == nullptr) {
        if (status == 2) {
            ReportAmbiguity(false, nullptr);
            out->value = 0;
            return tokIdExpression;
        }
        Error(21, nullptr, "class", text(name));
        // After the error the unknown name is declared and turned into a class with code 41.
        // keyBit below then gives 0x80000, and the base list goes on as if the class existed.
        o = DeclareUndeclaredName(mode, name);
        setObjKind(o, 9);
        setStorage(o, 41);
    } else if (templateIdFollows(o)) {
        return TemplateNameToken(o, out);
    } else if (objKind(o) == 11 && (isTemplateParameter(o) || dependentTypedef(o))) {
        // A base that depends on a parameter keeps its typedef form; BaseClassFromTypedef leaves
        // such a specifier unchanged too.
        out->value = typedefBit;
        out->extra = ref(o);
        return tokType;
    } else if (objKind(o) == 11) {
        Object cls = typedefClass(o);
        if (cls == nullptr) {
            Error(43, nullptr, text(name));
            out->value = 0;
            return tokIdExpression;
        }
        // An ordinary typedef gives way to the class it names, so the token carries the class and
        // its key bit.
        o = cls;
    } else if (objKind(o) != 9) {
        if (isTemplateParameter(o))
            Error(331, nullptr, text(name), "as a base class");
        else
            Error(43, nullptr, text(name));
        out->value = 0;
        return tokIdExpression;
    }
    out->value = keyBit(o);
    out->extra = ref(o);
    return tokClass;
}

} // namespace

int32_t SimpleNameToken(int mode, int classKeyPending) {
    // Takes the flag over into a local and clears it. Paths that answer a declarator or choose a
    // declaration form set it again.
    int32_t typeSpecSeen = GetTypeSpecSeen();
    SetTypeSpecSeen(0);
    conversionFunctionId = 0;
    NameRecord *name = CurrentTokenName();
    StartQualifiedName(name);
    // From here on the current token is the one behind the name, which the tests for "<", ":" and
    // "(" rely on.
    consume();
    int32_t status = 1;

    // After a class key a known type is answered directly. An unknown name is not an error but the
    // name being introduced, so it goes back as tokId with the type-specifier flag set.
    if (mode == 1 && classKeyPending != 0) {
        Object type = LookupInDisplay(name, 3, &status);
        elaborated = 1;
        SetParseContext(DeclarationContext);
        if (type == nullptr) {
            out->value = ref(reinterpret_cast<Object>(QualifiedName()));
            SetTypeSpecSeen(1);
            return tokId;
        }
        if (templateIdFollows(type))
            return TemplateNameToken(type, out);
        // The bit comes from the type's own record, not from the key just written.
        out->value = objKind(type) == 13 ? enumBit : keyBit(type);
        out->extra = ref(type);
        SetTypeSpecSeen(1);
        return tokClass;
    }
    // In a class body a name before ":" may be a bit-field's and is classified further. Elsewhere
    // it is a label, unless a conditional expression is open and the ":" belongs to that.
    if (mode == 1 && CurrentLexToken() == Colon) {
        if (InClassScope()) {
            if (InDeclarationContext())
                SetBitFieldName(1);
        } else if (!InCondExpr()) {
            // The label token stands for the name and its ":".
            consume();
            out->value = ref(DeclareLabel(name, NewNode(39)));
            return tokLabel;
        }
        // A name before the ":" of a ?: is classified below like any other: a data member there
        // is selected through this as anywhere else, and an unknown name is reported and stands
        // for a placeholder instead of leaving the operand empty.
    }
    // If both states are set, the base list wins.
    if (InCtorInitializer() && !InBaseList())
        return ctorInitializerName(name);
    if (InBaseList())
        return baseListName(mode, name);

    // Mode 2 looks in the global scope's block; other modes start with the innermost one.
    Block block = mode == 2 ? getBlock(globalScope()) : CurrentBlock();
    // The using flag is raised for this one lookup and lowered at once, so the later lookups run
    // without it.
    SetUsingFlag(1);
    Object found = LookupWithUsing(block, name, 1);
    SetUsingFlag(0);
    if (found != nullptr) {
        Object target = ResolveUsing(found);
        // For a target of kind 1 the using-declaration is dropped and the reference goes straight
        // to the entity.
        Object viaUsing = found != target && objKind(target) != 1 ? found : nullptr;
        if (objKind(target) == 9 || objKind(target) == 13)
            return classOrEnumToken(mode, name, target, typeSpecSeen);
        return objectToken(mode, name, target, viaUsing, typeSpecSeen);
    }
    // Types come second: an ordinary name in a block hides a class or enumeration of the same name
    // there.
    if (Object type = LookupWithUsing(block, name, 2))
        return classOrEnumToken(mode, name, type, typeSpecSeen);
    // A name sought in the global scope is not looked for anywhere else, so the search ends here.
    if (mode == 2) {
        Error(156, nullptr, text(name));
        return placeholder(mode, name, false);
    }
    Object o = LookupInDisplay(name, 0, &status);
    if (o == nullptr) {
        if (status == 2 && InExpressionContext()) {
            ReportAmbiguity(false, nullptr);
            return placeholder(mode, name, true);
        }
        // In a declaration an unknown name is the normal case: it is the name being declared. The
        // tests that follow handle uses in expressions.
        if (InDeclarationContext() || classKeyPending != 0)
            return declaratorName(typeSpecSeen);
        if (status == 2) {
            ReportAmbiguity(false, nullptr);
            return placeholder(mode, name, true);
        }
        // Covers `int n = n;` where no other n exists; without this step the name would be
        // reported as unknown.
        if (Node *self = SelfReferenceNode(name)) {
            out->value = ref(self);
            return tokIdExpression;
        }
        Error(19, nullptr, text(name));
        return placeholder(mode, name, false);
    }
    // A using-declaration found in an enclosing scope stands for its entity, as in the current
    // block above.
    Object target = ResolveUsing(o);
    Object viaUsing = o != target && objKind(target) != 1 ? o : nullptr;
    if (objKind(target) == 9 || objKind(target) == 13)
        return classOrEnumToken(mode, name, target, typeSpecSeen);
    // Typedefs are left out because objectToken deals with their access itself. Names found in the
    // current block returned earlier and do not pass here.
    if (objKind(target) != 11 && InExpressionContext())
        CheckUseAccess(viaUsing != nullptr ? viaUsing : target, 1);
    return objectToken(mode, name, target, viaUsing, typeSpecSeen);
}

void CheckUseAccess(Object object, int check) {
    if (check == 0 || object == nullptr)
        return;
    Object owner = getOwner(object);
    if (owner == nullptr || objKind(owner) != 9)
        return; // only class members have an access to check
    // Expressions are checked at once. Elsewhere the check waits, since in `A::T A::f()` the type
    // T is read before the declarator shows that a member of A is being declared.
    if (InExpressionContext())
        CheckObjectAccess(object);
    else
        DeferAccessCheck(object);
}

// Rewrites the specifier in place: a typedef of a class becomes that class with its key bit. On
// error 43 the specifier keeps its old contents.
void BaseClassFromTypedef(TokenValue *specifier) {
    Object o = reinterpret_cast<Object>(specifier->extra);
    if (Object cls = typedefClass(o)) {
        specifier->value = keyBit(cls);
        specifier->extra = ref(cls);
        return;
    }
    // A base that depends on a template parameter stays a typedef until the instance.
    if (o != nullptr && objKind(o) == 11 && (isTemplateParameter(o) || dependentTypedef(o)))
        return;
    Error(43, nullptr, o != nullptr ? nameOf(o) : "");
}

// Recognises the object being declared by three signs: it is the last of the current block, its
// kind is still 0, and it has this very name record. Inside brackets the answer is null, so the
// name keeps its outer meaning there.
Node *SelfReferenceNode(NameRecord *name) {
    Object last = LastObject(CurrentBlock());
    if (last == nullptr || objKind(last) != 0 || getObjName(last) != name || BracketDepth != 0)
        return nullptr;
    return CreateDataRefNode(last);
}

void SetConversionFunctionId(int flag) { conversionFunctionId = flag; }
int ElaboratedName() { return elaborated; }

namespace {

// Tries a qualified name first. The count test stops a qualified name that failed from having its
// next identifier classified again as a simple name.
int32_t classifyName(int mode, TokenValue *value) {
    out = value;
    int32_t token = QualifiedNameToken(mode, InDeclarationContext(), nullptr);
    if (token == 0 && CurrentLexToken() == Identifier && QualifiedName()->count == 0)
        token = SimpleNameToken(mode, ClassKeyPending());
    // Set back as soon as the value is written, so that later direct calls from the parser fill
    // yylval and not this caller's value.
    out = &yylval;
    // The declarator's name is kept apart from the names that the look-ahead classifies before
    // the declarator is reduced, which takes it back.
    if (token == tokId)
        SaveQualifiedName();
    if (token == tokIdExpression || token == tokPrimary)
        NoteTokenNode(reinterpret_cast<Node *>(value->value));
    // A name consumed after an error stands for nothing: the next token takes its place.
    return token != 0 ? token : ExtendedLex();
}

void *recordDeclaratorName(NameRecord *name) {
    StartQualifiedName(name);
    return QualifiedName();
}

} // namespace

// Has to run before the lexer needs an identifier classified, as it reaches these two functions
// through LexServices.
void InstallNameClassifier() {
    LexServices.classifyName = classifyName;
    LexServices.recordDeclaratorName = recordDeclaratorName;
}

} // namespace kvfront
