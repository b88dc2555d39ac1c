// What the grammar's actions share: the conversions between the value words and the records
// they hold, the longer actions as routines of their own, and the parser's entry point.
#pragma once

#include "compiler/kvfront/driver/Linkage.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/FunctionalConversion.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lexparse/NameClassifier.h"
#include "compiler/kvfront/lexparse/ParserEngine.h"
#include "compiler/kvfront/lexparse/QualifiedNames.h"
#include "compiler/kvfront/lexparse/TokenBuffer.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

extern const ParserTables kvfrontTables;

// The "[" whose "]" has not been reduced yet; names refer to the object under declaration only
// while it is 0.
extern int32_t BracketDepth;

// Parses the whole translation unit into the program's list.
int ParseUnit();

namespace grammar {

inline Node *N(intptr_t w) { return reinterpret_cast<Node *>(w); }
inline Object O(intptr_t w) { return reinterpret_cast<Object>(w); }
inline Block K(intptr_t w) { return reinterpret_cast<Block>(w); }
inline TypeBuffer *B(intptr_t w) { return reinterpret_cast<TypeBuffer *>(w); }
inline TypeChain T(intptr_t w) { return reinterpret_cast<TypeChain>(w); }
inline QualifiedNameRecord *Q(intptr_t w) { return reinterpret_cast<QualifiedNameRecord *>(w); }
inline int32_t I(intptr_t w) { return static_cast<int32_t>(w); }
inline uint32_t U(intptr_t w) { return static_cast<uint32_t>(w); }
template <class T> intptr_t W(T *p) { return reinterpret_cast<intptr_t>(p); }
// The object field of a tree node (none for none).
inline void *NodeObject(intptr_t node) { return node != 0 ? N(node)->object : nullptr; }

// The type of a conversion function named in an expression has been read: the expression goes on.
inline void EndConversionType() {
    CloseConversionScopes();
    SetParseContext(ExpressionContext);
    SetExprExpected(1);
}

void SetEmpty(TokenValue &result);
// A buffer whose object is the placeholder of the name (a qualified-name record, or none).
TypeBuffer *NamedTypeBuffer(intptr_t qualifiedName);
// The placeholder of an abstract declarator's buffer.
void NameAbstract(const TokenValue &declarator);
TypeBuffer *PtrRef(const TokenValue &op, TypeBuffer *buffer);
void CloseBound(const TokenValue &open);
void EndDefault(const TokenValue &equals);
void EndDeclarator();
Node *TemplateArgumentAfterComma(const TokenValue &list, const TokenValue &argument);
void Binary(TokenValue &result, const TokenValue &op, const TokenValue &left,
            const TokenValue &right);

void TranslationUnit(TokenValue &result, const TokenValue &declarations);
// A declaration given up after a syntax error: the lexer's flags, the bracket depth and the
// function, parameter, block and class scopes that the declaration had opened are set back, so
// that the next declaration is read at the level where this one began. A member declaration
// keeps the class whose members are being read.
void AbandonDeclaration(TokenValue &result);
void AbandonMemberDeclaration(TokenValue &result);
void DeclarationSeqFirst(TokenValue &result, const TokenValue &declaration);
void DeclarationSeqNext(TokenValue &result, const TokenValue &sequence,
                        const TokenValue &declaration);
void DeclSpecifiers(TokenValue &result, const TokenValue &sequence, const TokenValue &specifier);
void AddSpecifier(TokenValue &result, const TokenValue &sequence, const TokenValue &specifier);
void FirstInitDeclarator(TokenValue &result, const TokenValue &specifiers,
                         const TokenValue &declarator, const TokenValue &initializer);
void InitDeclaratorWithoutSpecifiers(TokenValue &result, const TokenValue &declarator,
                                     const TokenValue &initializer);
void NextInitDeclarator(TokenValue &result, const TokenValue &list, const TokenValue &declarator,
                        const TokenValue &initializer);
void BlockDeclarator(TokenValue &result, const TokenValue &specifiers, intptr_t list,
                     const TokenValue &declarator, const TokenValue &initializer);
void ParameterClause(TokenValue &result, const TokenValue &list, const TokenValue &end,
                     const TokenValue &exceptions);
void ParameterDeclared(intptr_t specifiers, intptr_t extra, const TokenValue &declarator,
                       const TokenValue &defaultArgument);
void OpenBody(TokenValue &result);
void CloseBody(TokenValue &result, const TokenValue &open, const TokenValue &statements,
               bool compound);
void EmptyEnumeration(TokenValue &result, const TokenValue &head);
void EnumerationDefined(TokenValue &result, const TokenValue &list);
void EnumeratorListFirst(TokenValue &result, const TokenValue &head, const TokenValue &enumerator);
void EnumeratorListNext(TokenValue &result, const TokenValue &list, const TokenValue &enumerator);
void SetClassHead(int flag);
void OpenClassHead();
void ClassDefined(TokenValue &result, const TokenValue &head, const TokenValue &members);
void CloseClassBody();
void MemberDeclared(intptr_t specifiers, intptr_t extra, const TokenValue &declarator);
void MemberWithoutSpecifiers(TokenValue &result, const TokenValue &declarator);
// The end of a handler: its scope is left; a handler of a try statement goes back to the
// statement context that the end of its body gave up, while one of a function-try-block stays at
// the declaration level.
void CloseHandler();
void TryBlock(TokenValue &result, const TokenValue &keyword, const TokenValue &body,
              const TokenValue &handlers);
void TemplateHead(const TokenValue &list);
void NextTemplateParameter(const TokenValue &list, const TokenValue &parameter);

} // namespace grammar
} // namespace kvfront
