// The layers above the declarations as their tests see them: integer literals fold to their
// value (a floating literal is floating, anything else is not constant), a variable or function
// is named by its own name, a member body is its body, and the class, template, exception and
// namespace layers, which no test reaches, end the parse as not available.

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lexparse/QualifiedNames.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <string>
#include <vector>

namespace kvfront {

// Integer literals fold to their value, through parentheses, conversions, a unary minus and a
// comparison with another literal for inequality.
void FoldExpression(ConstValue *result, Node *node) {
    *result = ConstValue{};
    while (node != nullptr && (node->kind == 58 || node->kind == 62 || node->kind == 2) &&
           Operand(node, 2) == nullptr)
        node = Operand(node, 1);
    if (node != nullptr && node->kind == 10 && Operand(node, 2) == nullptr) {
        FoldExpression(result, Operand(node, 1));
        if (result->kind == IntegerConstant)
            x64neg(&result->integer);
        return;
    }
    if (node != nullptr && node->kind == 21) {
        ConstValue right{};
        FoldExpression(result, Operand(node, 1));
        FoldExpression(&right, Operand(node, 2));
        if (result->kind != IntegerConstant || right.kind != IntegerConstant) {
            *result = ConstValue{};
            return;
        }
        itox64(&result->integer, x64cmp(&result->integer, &right.integer) != 0 ? 1 : 0);
        return;
    }
    if (node != nullptr && (node->kind == 42 || node->kind == 73 || node->kind == 74)) {
        result->kind = FloatingConstant;
        return;
    }
    if (node == nullptr || node->kind != 40 || node->object == nullptr)
        return;
    atox64(&result->integer, static_cast<const char *>(node->object));
    result->kind = IntegerConstant;
}

void NameWithClass(Object, Object object) {
    NameRecord *name = getObjName(object);
    setModName(object, name != nullptr ? name->text : "");
}

void MangleObject(Object object) {
    NameRecord *name = getObjName(object);
    setModName(object, name != nullptr ? name->text : "");
}
Node *RegisterLocalObject(Object, TypeChain, int) { return nullptr; }
int CheckOperatorFunction(Object) { return 0; }

Node *ProcessReturn(Node *statement) { return statement; }
void CheckObjectAccess(Object) {}
void DeferAccessCheck(Object) {}

std::vector<std::string> MemberBodies;

namespace {

const char *nameOf(const void *o) {
    NameRecord *name = o != nullptr ? getObjName(static_cast<const Cell *>(o)) : nullptr;
    return name != nullptr ? name->text : "?";
}

} // namespace

// A tree as text: a node's kind, ":name" for a data reference, ":text" for a constant, its
// operands in parentheses; a statement list in braces.
std::string DumpTree(const Node *node) {
    if (node == nullptr)
        return "-";
    if (node->kind == 5 || node->kind == 88) {
        std::string text = "{";
        for (const Node *s = node->next; s != nullptr && s->kind != 6; s = s->next)
            text += (text.size() > 1 ? " " : "") + DumpTree(s);
        return text + "}";
    }
    std::string text = std::to_string(node->kind);
    if (node->kind == 57)
        text += ":" + std::string(nameOf(node->object));
    else if (node->kind == 40 && node->object != nullptr)
        text += ":" + std::string(static_cast<const char *>(node->object));
    if (node->firstChild == nullptr)
        return text;
    text += "(";
    bool first = true;
    for (const Node *cell = node->firstChild; cell != nullptr; cell = cell->firstChild) {
        text += (first ? "" : " ") + DumpTree(cell->next);
        first = false;
    }
    return text + ")";
}

// A member body as the class layer gets it: the replayed ones (complete) are logged with their
// trees.
Node *MakeMemberBody(int32_t complete, Node *, Node *, Node *body, Node *) {
    if (complete != 0)
        MemberBodies.push_back(DumpTree(body));
    return body;
}

// Classes as far as member declarations need them: the class is made, opened as the current
// scope and complete once its body closes; a class without a name stays unnamed.
Object ClassSpecifier(intptr_t key, QualifiedNameRecord *name, Object cls, intptr_t *tree) {
    if (tree != nullptr)
        *tree = 0;
    if (cls == nullptr) {
        cls = NewObject(CurrentBlock(), 9);
        if (name != nullptr && name->name != nullptr) {
            setCellPtr(cls, 1, name->name);
            InsertName(CurrentBlock(), cls);
        }
        NewTableBlock(cls);
        setForward(cls, 1);
        int32_t code = (key & (1 << 21)) != 0   ? tpUnion
                       : (key & (1 << 20)) != 0 ? tpStruct
                                                : tpClass;
        setStorage(cls, code);
    }
    if (tree != nullptr)
        PushScope(cls);
    return cls;
}
void CheckClassEnd(Object) {}
// A special member's definition as the constructor layer gets it: the body itself.
Node *SpecialFunction(Object, Node *body) { return body != nullptr ? body : NewNode(4); }
Node *MakeCtorInitializers(Node *list) { return list; }
Node *MakeImplicitMembers(Object) { return nullptr; }
void SetAccess(int32_t) {}

namespace {

[[noreturn]] void absent(const char *what) { Unavailable(what); }

} // namespace

// The labels of the intermediate-code writer.
char *NewLabelName() {
    static char label[] = "L1";
    return label;
}

bool MemberOfOwnScopeOwner(Object) { return false; }
void AddBaseClass(Object, intptr_t, intptr_t, Object) { absent("classes"); }
void CheckBaseAccess(Object) { absent("classes"); }
void AccessDeclaration(Object) { absent("access"); }
void EnumUnderlyingType(Object) { absent("enumerations"); }
intptr_t UnsetEnumValue() { absent("enumerations"); }
void ImplicitEnumeratorValue(intptr_t, Node *, Object, Object) { absent("enumerations"); }
intptr_t EnumeratorValueRecord(Object) { absent("enumerations"); }
Node *EnumeratorValueTree(Object) { absent("enumerations"); }
void SetEnumeratorValue(Object, Node *) { absent("enumerations"); }

Node *MakeNew(intptr_t, Node *, TypeChain, Node *) { absent("new expressions"); }
Node *BuildSelector(int32_t, intptr_t, intptr_t, intptr_t, TypeChain) {
    absent("member selection");
}
Node *LinkSelectorLeft(Node *, Node *) { absent("member selection"); }
void ReportConversionCallWithoutObject(intptr_t, TypeChain) { absent("operator functions"); }
// Without operator names no conversion type opens scopes.
void CloseConversionScopes() {}
int32_t QualifiedOperatorName(Object, TokenValue *) { absent("operator names"); }

void DeclareJumpSupport() { absent("exceptions"); }
Node *DeclareJumpBuffer() { absent("exceptions"); }
Node *MakeTryStatement(void *, Node *, Node *) { absent("exceptions"); }
Node *MakeCatchNode(TypeChain, Node *) { absent("exceptions"); }
void DeclareCatchParameter(Object, Node *) { absent("exceptions"); }
Node *MakeThrow(Node *) { absent("exceptions"); }

void CloseNamespace() { absent("namespaces"); }
void UsingDeclaration(intptr_t, intptr_t, intptr_t, TypeChain) { absent("namespaces"); }

void ExplicitSpecialization(Object, intptr_t) { absent("templates"); }
void EndTemplateParams() {}
void BeginTemplateParams(Object) { absent("templates"); }
Object TypeParameter(Object, TypeChain) { absent("templates"); }
void CheckTemplateParameterName(Object, Object) { absent("templates"); }
Object DeclareNonTypeParam(intptr_t, intptr_t, TypeBuffer *, Node *) { absent("templates"); }
Node *EvalNonTypeArg(Node *) { absent("templates"); }
void CheckTemplateArgs(int32_t, Object, Node *) { absent("templates"); }
int32_t TemplateNameToken(Object, TokenValue *) { absent("templates"); }

// The deduction comparer answers the results a test scripts, in order (1 once they run out),
// and counts its calls.
std::vector<int32_t> DeductionResults;
int32_t DeductionCalls = 0;
int32_t CompareForDeduction(TypeChain, TypeChain) {
    int32_t result = static_cast<size_t>(DeductionCalls) < DeductionResults.size()
                         ? DeductionResults[static_cast<size_t>(DeductionCalls)]
                         : 1;
    ++DeductionCalls;
    return result;
}

} // namespace kvfront
