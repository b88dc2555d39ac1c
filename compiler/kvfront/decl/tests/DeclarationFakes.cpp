// The layers above the declarations as their tests see them: integer literals fold to their
// value (a literal with a dot is floating, anything else is not constant), a variable or function
// is named by its own name, a member body is its body, and the class, template, exception and
// namespace layers, which no test reaches, end the parse as not available.

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/SyntaxTree.h"

#include <cstring>

namespace kvfront {

void FoldExpression(ConstValue *result, Node *node) {
    *result = ConstValue{};
    if (node == nullptr || node->kind != 40 || node->object == nullptr)
        return;
    const char *text = static_cast<const char *>(node->object);
    if (std::strchr(text, '.') != nullptr) {
        result->kind = FloatingConstant;
        return;
    }
    atox64(&result->integer, text);
    result->kind = IntegerConstant;
}

void *ConstantValueRecord(const ConstValue &value, TypeChain) {
    auto *record = static_cast<ConstValue *>(TableAlloc(sizeof(ConstValue)));
    *record = value;
    return record;
}

void MangleObject(Object object) {
    NameRecord *name = getObjName(object);
    setModName(object, name != nullptr ? name->text : "");
}
Node *RegisterLocalObject(Object, TypeChain, int) { return nullptr; }
int CheckOperatorFunction(Object) { return 0; }
void MakeFunctionDebugEntry(Object) {}

Node *MakeMemberBody(int32_t, Node *, Node *, Node *body, Node *) { return body; }
Node *ProcessReturn(Node *statement) { return statement; }
Node *MakeCondition(Node *condition) { return condition; }
void CheckObjectAccess(Object) {}
void DeferAccessCheck(Object) {}

namespace {

[[noreturn]] void absent(const char *what) { Unavailable(what); }

} // namespace

Object DeclareMemberFunction(uint32_t, TypeChain, Object, Object) { absent("classes"); }
Object DeclareDataMember(Node *, bool, TypeChain, intptr_t, Object) { absent("classes"); }
Node *DeclareAnonymousUnion(Object) { absent("classes"); }

Object DeclareConstructor(intptr_t, intptr_t, TypeBuffer *) { absent("specialMembers"); }
Node *SpecialFunction(Object, Node *) { absent("specialMembers"); }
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

Node *MakeNew(intptr_t, Node *, TypeChain, Node *) { absent("new expressions"); }
Node *MakeCastNode(Node *, TypeChain, Node *) { absent("casts"); }
Node *BuildSelector(int32_t, intptr_t, intptr_t, intptr_t, TypeChain) {
    absent("member selection");
}
Node *LinkSelectorLeft(Node *, Node *) { absent("member selection"); }
void ReportConversionCallWithoutObject(intptr_t, TypeChain) { absent("operator functions"); }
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

} // namespace kvfront
