// The routines of the declaration, class, expression and template layers that the grammar's
// actions call. This header names them with the arguments the actions pass; each layer defines
// its own as it arrives, and until then a stand-in ends the run as not available.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;
struct QualifiedNameRecord;
struct TokenValue;

// A declarator's type under construction: the object declared, the word array, the number of
// words written and the position of the element appended last.
struct TypeBuffer {
    Object object;
    TpWord *words;
    int32_t count;
    int32_t lastElement;
};

// Declarator types. The element flag is set when the declarator operator appended last was a
// pointer to member; the actions that end a declarator clear it.
extern bool PtrToMemberLast;
TypeBuffer *NewTypeBuffer();
void ReleaseTypeBufferHeader(TypeBuffer *buffer);
TypeBuffer *MakePtrRef(Object memberClass, int32_t code, int32_t cv, TypeBuffer *buffer);
TypeBuffer *MakeArray(int32_t inNew, TypeBuffer *buffer, Node *size);
TypeBuffer *MakeFunction(TypeBuffer *buffer, Block parameters, int32_t qualifiers, int32_t count,
                         Node *exceptions);
TypeBuffer *MakeBitField(TypeBuffer *buffer, Node *width);
TypeChain TypeOfTypeId(intptr_t specifiers, intptr_t extra, TypeBuffer *buffer);
void CheckEmptyDeclaration(intptr_t specifiers, intptr_t object);
bool RequireFunctionType(TypeChain chain);

// Declarations and parameters.
Node *SimpleDeclaration(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator,
                        Node *initializer, intptr_t parenthesised);
Node *TakeArrayCompletion();
void CheckDuplicateDatums(Node *first, Node *second, const char *context);
int32_t BeginParameterList();
void ParameterDeclaration(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator,
                          Node *defaultArgument);
void AdjustParameterTypes(int32_t count);
Object DeclareUndeclaredName(int mode, NameRecord *name);

// Function definitions and special members.
Object FunctionDefinitionHead(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator);
Node *FunctionDefinitionBody(Object function, Node *body);
Node *MakeMemberBody(int32_t complete, Node *jumpBuffer, Node *initializers, Node *body,
                     Node *handlers);
Node *ProcessReturn(Node *statement);
Object DeclareConstructor(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator);
Node *SpecialFunction(Object function, Node *body);
void CheckMemberOutsideClass(Object function);
Node *MakeCtorInitializers(Node *list);
Object DestructorDeclarator(intptr_t name, intptr_t specifiers, intptr_t extra, intptr_t cv,
                            Node *exceptions, Node *initializer, intptr_t parenthesised);
Object ConversionDeclarator(intptr_t name, intptr_t specifiers, intptr_t extra, TypeChain type,
                            Node *exceptions, intptr_t parameters, Node *initializer,
                            intptr_t parenthesised);

// Classes, members and enumerations.
Object ClassSpecifier(intptr_t key, QualifiedNameRecord *name, Object cls, intptr_t *tree);
void CheckClassEnd(Object cls);
// Whether the class is a member of its own scope's owner (a member of a class template).
bool MemberOfOwnScopeOwner(Object cls);
Node *MakeImplicitMembers(Object cls);
void AddBaseClass(Object cls, intptr_t access, intptr_t flags, Object base);
void CheckBaseAccess(Object cls);
void SetAccess(int32_t access);
void AccessDeclaration(Object member);
void MemberDeclaration(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator,
                       Node *initializer, intptr_t parenthesised);
void EnumUnderlyingType(Object enumeration);
intptr_t UnsetEnumValue();
void ImplicitEnumeratorValue(intptr_t previousValue, Node *previousTree, Object enumerator,
                             Object enumeration);
intptr_t EnumeratorValueRecord(Object enumerator);
Node *EnumeratorValueTree(Object enumerator);
void SetEnumeratorValue(Object enumerator, Node *value);

// Expressions and statements.
Node *MakeCondition(Node *condition);
Node *MakeNew(intptr_t keyword, Node *placement, TypeChain type, Node *initializer);
Node *MakeCastNode(Node *keyword, TypeChain type, Node *operand);
Node *BuildSelector(int32_t arrow, intptr_t qualifier, intptr_t name, intptr_t flags,
                    TypeChain conversionType);
Node *LinkSelectorLeft(Node *left, Node *selector);
void ReportConversionCallWithoutObject(intptr_t name, TypeChain type);
// The type of a conversion function has been read: the scopes its qualifiers opened for it close.
void CloseConversionScopes();
// After q::operator: the operator-function name's token.
int32_t QualifiedOperatorName(Object q, TokenValue *value);

// Exceptions.
void DeclareJumpSupport();
Node *DeclareJumpBuffer();
Node *MakeTryStatement(void *jumpBuffer, Node *body, Node *handlers);
Node *MakeCatchNode(TypeChain type, Node *body);
void DeclareCatchParameter(Object parameter, Node *body);
Node *MakeThrow(Node *operand);

// Namespaces.
void CloseNamespace();
void UsingDeclaration(intptr_t value, intptr_t extra, intptr_t object, TypeChain type);

// Templates.
void ExplicitSpecialization(Object head, intptr_t declaration);
void EndTemplateParams();
void BeginTemplateParams(Object parameters);
Object TypeParameter(Object parameter, TypeChain defaultType);
void CheckTemplateParameterName(Object parameters, Object parameter);
void CheckMissingDefault(int32_t count, intptr_t hasDefault, Object parameter, const char *what);
Object DeclareNonTypeParam(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator,
                           Node *defaultValue);
Node *EvalNonTypeArg(Node *argument);
void CheckTemplateArgs(int32_t mode, Object tmpl, Node *arguments);
// The token of a template name followed by "<" (the "<" current).
int32_t TemplateNameToken(Object tmpl, TokenValue *value);

// Access checks of names used.
void CheckObjectAccess(Object object);
void DeferAccessCheck(Object object);

} // namespace kvfront
