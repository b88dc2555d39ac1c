// The declaration layers as the grammar tests see them: declarators keep only their object, a
// declaration writes a line into the log (its name, its specifier word and its initialiser's
// tree), a typedef becomes a typedef object and any other declarator a variable, so that later
// names classify; a function definition writes its body's tree. The steps no test reaches end
// the parse as not available.

#include "compiler/kvfront/lexparse/tests/GrammarFakes.h"

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lexparse/QualifiedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace kvfront {

namespace testing_grammar {

// The grammar's steps land here: a fake either appends a line to Log, in the order the parser
// calls it, or ends the parse through Unavailable. Initialisers, array sizes and function bodies
// are dumped and then freed, so their text in Log is all that remains of them. Declared objects
// get a kind and enter the current scope, which lets later names in the unit resolve. Log and
// Buffers are shared by all tests of the process; the fixture clears both in TearDown, and Log
// again before each parse.
std::string Log;
// Owns the buffers that NewTypeBuffer hands out as raw pointers. Holding them by unique_ptr keeps
// each buffer at its address when the vector grows during a parse.
std::vector<std::unique_ptr<TypeBuffer>> Buffers;

namespace {

// A null object or one without a name record gives "?", so callers can build a string from the
// result without testing it first.
const char *nameOf(Object o) {
    NameRecord *name = o != nullptr ? getObjName(o) : nullptr;
    return name != nullptr ? name->text : "?";
}

} // namespace

// Works by recursion over two kinds of chain: statements follow each other through `next`, while
// operands hang on cells that are linked through `firstChild` and hold their operand in `next`.
std::string Dump(const Node *node) {
    // Absent trees keep their place in the text: `int x;` logs "-" for its initialiser, and `for
    // (;;) break;` gives 35(- - - 29).
    if (node == nullptr)
        return "-";
    // Nodes of these two kinds open a statement list. The list runs to the node of kind 6, which
    // is not printed itself, or to a null link.
    if (node->kind == 5 || node->kind == 88) {
        std::string text = "{";
        for (const Node *s = node->next; s != nullptr && s->kind != 6; s = s->next)
            text += (text.size() > 1 ? " " : "") + Dump(s);
        return text + "}";
    }
    std::string text = std::to_string(node->kind);
    // `object` is untyped, and what it points to depends on the kind: an Object for 57, a C string
    // for 40. Other kinds must print their number only, since neither cast would hold for them.
    if (node->kind == 57)
        text += ":" + std::string(nameOf(static_cast<Object>(node->object)));
    else if (node->kind == 40 && node->object != nullptr)
        text += ":" + std::string(static_cast<const char *>(node->object));
    if (node->firstChild == nullptr)
        return text;
    text += "(";
    bool first = true;
    // For `a + b * c` the first cell's `next` is 57:a and the second's is the product, which gives
    // 9(57:a 11(57:b 57:c)). A cell with a null `next` prints as "-".
    for (const Node *cell = node->firstChild; cell != nullptr; cell = cell->firstChild) {
        text += (first ? "" : " ") + Dump(cell->next);
        first = false;
    }
    return text + ")";
}

} // namespace testing_grammar

using namespace testing_grammar;

namespace {

// Being noreturn lets the fakes that have a result type end in this call without a return
// statement.
[[noreturn]] void absent(const char *what) { Unavailable(what); }

void note(const std::string &line) { Log += line + "\n"; }

// The "#" flag writes the 0x prefix, as in 0x400, but zero comes out as a plain "0". Two prefix
// characters, sixteen digits and the terminator fit in the 24 bytes.
std::string hex(intptr_t word) {
    char text[24];
    std::snprintf(text, sizeof text, "%#lx", static_cast<unsigned long>(word));
    return text;
}

} // namespace

bool PtrToMemberLast = false;

TypeBuffer *NewTypeBuffer() {
    Buffers.push_back(std::make_unique<TypeBuffer>());
    return Buffers.back().get();
}
// Frees nothing, because Buffers still owns the buffer and destroys it when the fixture clears the
// vector.
void ReleaseTypeBufferHeader(TypeBuffer *) {}
// The same buffer comes back unchanged, so the declarator still leads to its object; the operator
// itself survives only as its code in the log.
TypeBuffer *MakePtrRef(Object, int32_t code, int32_t, TypeBuffer *buffer) {
    note("operator " + std::to_string(code));
    return buffer;
}
// The size expression is freed here, so the dump has to come first.
TypeBuffer *MakeArray(int32_t, TypeBuffer *buffer, Node *size) {
    note("array " + Dump(size));
    FreeTree(size, true);
    return buffer;
}
// The parameters have been logged by the time this runs: `int f(int n)` gives "parameter n 0x400",
// then "function of 1", then "define f".
TypeBuffer *MakeFunction(TypeBuffer *buffer, Block, int32_t, int32_t count, Node *) {
    note("function of " + std::to_string(count));
    return buffer;
}
TypeChain TypeOfTypeId(intptr_t, intptr_t, TypeBuffer *) { return nullptr; }
void CheckEmptyDeclaration(intptr_t, intptr_t) {}

// Returning null leaves no statement behind for a local declaration: the body of `int i; i = 2;`
// starts with the assignment.
Node *SimpleDeclaration(intptr_t specifiers, intptr_t, TypeBuffer *declarator, Node *initializer,
                        intptr_t) {
    Object o = declarator->object;
    // The bit 0x10000000 marks a typedef. `typedef int T` arrives as 0x10000400, so T gets kind 11
    // and the later `T x` reads T as a type; `int x` arrives as 0x400 and x gets kind 1.
    setObjKind(o, (specifiers & 0x10000000) != 0 ? 11 : 1);
    DeclareHere(o);
    note(std::string("declare ") + nameOf(o) + " " + hex(specifiers) + " " + Dump(initializer));
    FreeTree(initializer, true);
    return nullptr;
}
Node *TakeArrayCompletion() { return nullptr; }
void CheckDuplicateDatums(Node *, Node *, const char *) {}
int32_t BeginParameterList() { return 0; }
// Sets the kind and logs, but unlike SimpleDeclaration does not call DeclareHere.
void ParameterDeclaration(intptr_t specifiers, intptr_t, TypeBuffer *declarator, Node *) {
    setObjKind(declarator->object, 5);
    note(std::string("parameter ") + nameOf(declarator->object) + " " + hex(specifiers));
}
void AdjustParameterTypes(int32_t) {}
// The placeholder of kind 18 keeps the unknown name, so `int x = y + 1;` still builds a whole
// tree, 9(57:y 40:1).
Object DeclareUndeclaredName(int, NameRecord *name) { return NewNamedObject(name, 18); }

Object FunctionDefinitionHead(intptr_t, intptr_t, TypeBuffer *declarator) {
    setObjKind(declarator->object, 6);
    // The function's name must be declared before NewScope, so that it belongs to the enclosing
    // scope and not to the function's own.
    DeclareHere(declarator->object);
    note(std::string("define ") + nameOf(declarator->object));
    NewScope(6);
    return declarator->object;
}
// Does not close the scope that FunctionDefinitionHead opened; that is left to the caller's side.
Node *FunctionDefinitionBody(Object, Node *body) {
    note("body " + Dump(body));
    FreeTree(body, true);
    return nullptr;
}
Node *MakeMemberBody(int32_t, Node *, Node *, Node *body, Node *) { return body; }
// Returns and conditions pass through untouched, so the dumped tree is the one the grammar built:
// `return i;` stays 32(58(57:i)).
Node *ProcessReturn(Node *statement) { return statement; }
Node *MakeCondition(Node *condition) { return condition; }
void CheckObjectAccess(Object) {}
void DeferAccessCheck(Object) {}

TypeBuffer *MakeBitField(TypeBuffer *, Node *) { absent("declaratorTypes"); }
bool RequireFunctionType(TypeChain) { absent("declaratorTypes"); }

Object DeclareConstructor(intptr_t, intptr_t, TypeBuffer *) { absent("specialMembers"); }
Node *SpecialFunction(Object, Node *) { absent("specialMembers"); }
void CheckMemberOutsideClass(Object) { absent("specialMembers"); }
Node *MakeCtorInitializers(Node *) { absent("specialMembers"); }
Object DestructorDeclarator(intptr_t, intptr_t, intptr_t, intptr_t, Node *, Node *, intptr_t) {
    absent("specialMembers");
}
Object ConversionDeclarator(intptr_t, intptr_t, intptr_t, TypeChain, Node *, intptr_t, Node *,
                            intptr_t) {
    absent("specialMembers");
}

Object ClassSpecifier(intptr_t, QualifiedNameRecord *, Object, intptr_t *) { absent("classes"); }
void CheckClassEnd(Object) { absent("classes"); }
// Without templates no class is a member of a class template.
bool MemberOfOwnScopeOwner(Object) { return false; }
Node *MakeImplicitMembers(Object) { absent("specialMembers"); }
void AddBaseClass(Object, intptr_t, intptr_t, Object) { absent("classes"); }
void CheckBaseAccess(Object) { absent("classes"); }
void SetAccess(int32_t) { absent("access"); }
void AccessDeclaration(Object) { absent("access"); }
void MemberDeclaration(intptr_t, intptr_t, TypeBuffer *, Node *, intptr_t) { absent("classes"); }
void EnumUnderlyingType(Object) { absent("enumerations"); }
intptr_t UnsetEnumValue() { absent("enumerations"); }
void ImplicitEnumeratorValue(intptr_t, Node *, Object, Object) { absent("enumerations"); }
intptr_t EnumeratorValueRecord(Object) { absent("enumerations"); }
Node *EnumeratorValueTree(Object) { absent("enumerations"); }
void SetEnumeratorValue(Object, Node *) { absent("enumerations"); }

Node *MakeNew(intptr_t, Node *, TypeChain, Node *) { Unavailable("new expressions"); }
Node *MakeCastNode(Node *, TypeChain, Node *) { Unavailable("casts"); }
Node *BuildSelector(int32_t, intptr_t, intptr_t, intptr_t, TypeChain) {
    Unavailable("member selection");
}
Node *LinkSelectorLeft(Node *, Node *) { Unavailable("member selection"); }
void ReportConversionCallWithoutObject(intptr_t, TypeChain) { Unavailable("operator functions"); }
// Without operator names no conversion type opens scopes.
void CloseConversionScopes() {}
int32_t QualifiedOperatorName(Object, TokenValue *) { Unavailable("operator names"); }

void DeclareJumpSupport() { absent("exceptions"); }
Node *DeclareJumpBuffer() { absent("exceptions"); }
Node *MakeTryStatement(void *, Node *, Node *) { absent("exceptions"); }
Node *MakeCatchNode(TypeChain, Node *) { absent("exceptions"); }
void DeclareCatchParameter(Object, Node *) { absent("exceptions"); }
Node *MakeThrow(Node *) { absent("exceptions"); }

void CloseNamespace() { absent("namespaces"); }
void UsingDeclaration(intptr_t, intptr_t, intptr_t, TypeChain) { absent("namespaces"); }

void ExplicitSpecialization(Object, intptr_t) { absent("templates"); }
// Without templates no template parameter list is pending.
void EndTemplateParams() {}
void BeginTemplateParams(Object) { absent("templates"); }
Object TypeParameter(Object, TypeChain) { absent("templates"); }
void CheckTemplateParameterName(Object, Object) { absent("templates"); }
void CheckMissingDefault(int32_t, intptr_t, Object, const char *) { absent("templates"); }
Object DeclareNonTypeParam(intptr_t, intptr_t, TypeBuffer *, Node *) { absent("templates"); }
Node *EvalNonTypeArg(Node *) { absent("templates"); }
void CheckTemplateArgs(int32_t, Object, Node *) { absent("templates"); }
int32_t TemplateNameToken(Object, TokenValue *) { absent("templates"); }

} // namespace kvfront
