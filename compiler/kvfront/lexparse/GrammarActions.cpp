// The longer actions of the grammar, each for the rules that share it, and the parser's entry.

#include "compiler/kvfront/lexparse/GrammarActions.h"

#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/Passes.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/NameClassifier.h"

#include <vector>

namespace kvfront {

int32_t BracketDepth = 0;

int ParseUnit() {
    BracketDepth = 0;
    PtrToMemberLast = false;
    ResetQualifiedNames();
    InstallNameClassifier();
    return RunParser(kvfrontTables, ExtendedLexerSource());
}

void ParseTranslationUnit() { ParseUnit(); }

namespace grammar {

namespace {

Node *endOf(Node *list) { return list != nullptr ? static_cast<Node *>(list->object) : nullptr; }

// The function bodies being read: the scope level of their function and the brace depth with
// their "{".
struct OpenFunctionBody {
    int32_t level;
    int32_t depth;
};
std::vector<OpenFunctionBody> openBodies;

bool isFunctionScope(Object scope) {
    int32_t kind = scope != nullptr ? objKind(scope) : 0;
    return kind == 6 || kind == 7 || kind == 8 || (kind >= 19 && kind <= 21);
}

// The declaration's node goes into the declaration's list, followed by the completion of an
// extern array that it defined.
void declared(TokenValue &result, intptr_t list, Node *declaration) {
    Node *statements = AppendStatement(list != 0 ? N(list) : NewDeclBlock(), declaration);
    result.object = W(AppendStatement(statements, TakeArrayCompletion()));
    PtrToMemberLast = false;
}

} // namespace

void SetEmpty(TokenValue &result) {
    result.value = EmptyValue.specifiers;
    result.extra = W(EmptyValue.type);
}

TypeBuffer *NamedTypeBuffer(intptr_t qualifiedName) {
    TypeBuffer *buffer = NewTypeBuffer();
    buffer->object = DeclareQualified(Q(qualifiedName));
    return buffer;
}

void NameAbstract(const TokenValue &declarator) {
    B(declarator.value)->object = DeclareQualified(nullptr);
}

TypeBuffer *PtrRef(const TokenValue &op, TypeBuffer *buffer) {
    return MakePtrRef(O(op.value), I(op.extra), I(op.object), buffer);
}

void CloseBound(const TokenValue &open) {
    SetExprExpected(0);
    SetParseContext(DeclarationContext);
    SetTypeSpecSeen(I(open.value));
    --BracketDepth;
}

void EndDefault(const TokenValue &equals) {
    SetExprExpected(0);
    SetTypeSpecSeen(I(equals.value));
    SetParseContext(DeclarationContext);
}

void EndDeclarator() {
    SetParamListDone(1);
    SetTypeSpecSeen(0);
    PtrToMemberLast = false;
}

void Binary(TokenValue &result, const TokenValue &op, const TokenValue &left,
            const TokenValue &right) {
    result.value = W(MakeBinaryNode(N(op.value), N(left.value), N(right.value)));
}

// The program takes the global statements once: recovery after a "}" at the outer level parses
// the rest as a unit of its own, and the list is released into the program.
void TranslationUnit(TokenValue &result, const TokenValue &declarations) {
    if (Node *global = TakeGlobalStatements())
        result.value = W(AppendStatement(global, N(declarations.value)));
    SetProgram(N(result.value));
}

namespace {

// After a syntax error: closes the scopes that recovery left open above the declaration's own,
// those of functions and of classes (a member body replayed after its class, which recovery left
// with the body). Inside a class's member list, the class being defined stays open. A friend
// specifier that recovery discarded is no friend of the next declaration.
void closeAbandonedScopes(bool inMemberList) {
    CloseConversionScopes();
    ClearFriendCount();
    SetTypeSpecSeen(0);
    SetExprExpected(0);
    ResetCondExpr();
    BracketDepth = 0;
    for (;;) {
        Object scope = AtOuterLevel() ? nullptr : CurrentScope();
        int32_t kind = scope != nullptr ? objKind(scope) : 0;
        bool opened = kind == 6 || kind == 7 || kind == 8 || kind == 10 ||
                      (kind >= 19 && kind <= 21) ||
                      (kind == 9 && (!inMemberList || getForward(scope) == 0));
        // A function refused before it had a block has no count of its own.
        Block block = CurrentBlock();
        if (opened) {
            if (block != nullptr)
                block[2] = 0;
            LevelDown();
            continue;
        }
        // The scopes that the abandoned declarator opened for its qualifiers, or the scope around
        // a friend, which its declaration would have closed.
        auto pending = block != nullptr ? static_cast<int32_t>(block[2]) : 0;
        if (pending <= 0)
            break;
        block[2] = 0;
        for (int32_t i = 0; i < pending && !AtOuterLevel(); ++i)
            LevelDown();
    }
    // An error inside a function body gives up the rest of the body: what follows its "}" is read
    // as the declarations it is.
    int32_t bodyDepth = -1;
    while (!openBodies.empty() && openBodies.back().level > ScopeLevel()) {
        bodyDepth = openBodies.back().depth;
        openBodies.pop_back();
    }
    if (bodyDepth > 0)
        SkipBracesAbove(bodyDepth - 1);
}

} // namespace

void AbandonDeclaration(TokenValue &result) {
    closeAbandonedScopes(false);
    SetEmpty(result);
    result.object = 0;
}

void AbandonMemberDeclaration(TokenValue &result) {
    closeAbandonedScopes(true);
    result.value = 0;
    result.extra = 0;
}

void DeclarationSeqFirst(TokenValue &result, const TokenValue &declaration) {
    if (AtOuterLevel())
        SetParseContext(DeclarationContext);
    result.value = W(AppendStatement(AppendStatement(NewListNode(), TakeTypedefDebugList()),
                                     N(declaration.value)));
}

void DeclarationSeqNext(TokenValue &result, const TokenValue &sequence,
                        const TokenValue &declaration) {
    if (AtOuterLevel())
        SetParseContext(DeclarationContext);
    AppendStatement(N(sequence.value), TakeTypedefDebugList());
    result.value = W(AppendStatement(N(sequence.value), N(declaration.value)));
}

void AddSpecifier(TokenValue &result, const TokenValue &sequence, const TokenValue &specifier) {
    SpecifierWords words =
        AddSpec(sequence.value, O(sequence.extra), specifier.value, O(specifier.extra));
    result.value = words.word;
    result.extra = W(words.type);
}

// A specifier's object is the definition list of a class it defines. A second definition in one
// sequence, like one in a parameter, is an error and its list is dropped, but not released: the
// class's member functions keep their definition nodes in it and are still read (the layout of a
// class derived from it asks whether its destructor has a body).
// A comma with no argument before it is a syntax error; the list starts with the argument after
// it.
Node *TemplateArgumentAfterComma(const TokenValue &list, const TokenValue &argument) {
    if (list.value != 0)
        return AppendToList(N(list.value), N(argument.value));
    Error(117, nullptr, "template argument list");
    return AppendToList(NewSelfNode(58), N(argument.value));
}

void DeclSpecifiers(TokenValue &result, const TokenValue &sequence, const TokenValue &specifier) {
    SetParseContext(DeclarationContext);
    result.object = sequence.object != 0 ? sequence.object : specifier.object;
    AddSpecifier(result, sequence, specifier);
}

void FirstInitDeclarator(TokenValue &result, const TokenValue &specifiers,
                         const TokenValue &declarator, const TokenValue &initializer) {
    Node *declaration = SimpleDeclaration(specifiers.value, specifiers.extra, B(declarator.value),
                                          N(initializer.extra), initializer.value);
    SetParamListDone(1);
    declared(result, specifiers.object, declaration);
    ClosePendingScopes();
}

void InitDeclaratorWithoutSpecifiers(TokenValue &result, const TokenValue &declarator,
                                     const TokenValue &initializer) {
    Node *declaration =
        SimpleDeclaration(EmptyValue.specifiers, W(EmptyValue.type), B(declarator.value),
                          N(initializer.extra), initializer.value);
    SetParamListDone(1);
    declared(result, 0, declaration);
    SetEmpty(result);
    ClosePendingScopes();
}

void NextInitDeclarator(TokenValue &result, const TokenValue &list, const TokenValue &declarator,
                        const TokenValue &initializer) {
    Node *declaration = SimpleDeclaration(list.value, list.extra, B(declarator.value),
                                          N(initializer.extra), initializer.value);
    SetParamListDone(1);
    declared(result, list.object, declaration);
    ClosePendingScopes();
}

void BlockDeclarator(TokenValue &result, const TokenValue &specifiers, intptr_t list,
                     const TokenValue &declarator, const TokenValue &initializer) {
    Node *declaration = SimpleDeclaration(specifiers.value, specifiers.extra, B(declarator.value),
                                          N(initializer.extra), initializer.value);
    SetParamListDone(1);
    declared(result, list, declaration);
}

void ParameterClause(TokenValue &result, const TokenValue &list, const TokenValue &end,
                     const TokenValue &exceptions) {
    result.object = W(CurrentBlock());
    result.extra = end.value;
    int32_t count = I(list.value);
    if (count >= 1000)
        count -= 1000;
    result.value = count;
    AdjustParameterTypes(count);
    CloseFunctionScope(0);
    result.spare = exceptions.value;
}

void ParameterDeclared(intptr_t specifiers, intptr_t extra, const TokenValue &declarator,
                       const TokenValue &defaultArgument) {
    ParameterDeclaration(specifiers, extra, B(declarator.value), N(defaultArgument.value));
    B(declarator.value)->words = nullptr;
    ReleaseTypeBufferHeader(B(declarator.value));
    SetTypeSpecSeen(0);
}

void OpenBody(TokenValue &result) {
    if (!AtOuterLevel() && isFunctionScope(CurrentScope()))
        openBodies.push_back({ScopeLevel(), BraceDepth()});
    result.value = W(TakeGlobalStatements());
    result.extra = static_cast<intptr_t>(CurrentLine());
}

void CloseBody(TokenValue &result, const TokenValue &open, const TokenValue &statements,
               bool compound) {
    if (!compound && !openBodies.empty() && openBodies.back().level == ScopeLevel())
        openBodies.pop_back();
    if (Node *end = endOf(N(statements.value)))
        end->line = static_cast<int32_t>(CurrentLine());
    Node *body = N(statements.value);
    if (GlobalStatements() != nullptr)
        body = AppendStatement(GlobalStatements(), body);
    if (compound)
        body = MakeUnaryNode(NewNode(28), body);
    if (body != nullptr)
        body->line = I(open.extra);
    result.value = W(body);
    SetGlobalStatements(N(open.value));
    if (!compound) {
        SetParseContext(DeclarationContext);
        if (open.object != 0)
            ChangeCLinkageDepth(1);
    }
}

void EmptyEnumeration(TokenValue &result, const TokenValue &head) {
    SetParseContext(DeclarationContext);
    SetTypeSpecSeen(1);
    result.object = W(MakeTypedefDebugNode(O(head.extra)));
    setForward(O(head.extra), 0);
    if (XOld == 0)
        Error(390, nullptr);
    EnumUnderlyingType(O(head.extra));
}

void EnumerationDefined(TokenValue &result, const TokenValue &list) {
    SetParseContext(DeclarationContext);
    SetTypeSpecSeen(1);
    Object enumeration = O(list.object);
    result.object = W(MakeTypedefDebugNode(enumeration));
    setForward(enumeration, 0);
    EnumUnderlyingType(enumeration);
    result.value = 0x20040000;
    result.extra = W(enumeration);
}

void EnumeratorListFirst(TokenValue &result, const TokenValue &head, const TokenValue &enumerator) {
    if (enumerator.value != 0) {
        ImplicitEnumeratorValue(UnsetEnumValue(), nullptr, O(enumerator.value), O(head.extra));
        result.value = EnumeratorValueRecord(O(enumerator.value));
        result.extra = W(EnumeratorValueTree(O(enumerator.value)));
    } else {
        result.value = 0;
        result.extra = 0;
    }
    result.object = head.extra;
}

void EnumeratorListNext(TokenValue &result, const TokenValue &list, const TokenValue &enumerator) {
    if (enumerator.value != 0) {
        ImplicitEnumeratorValue(list.value, N(list.extra), O(enumerator.value), O(list.object));
        result.value = EnumeratorValueRecord(O(enumerator.value));
        result.extra = W(EnumeratorValueTree(O(enumerator.value)));
    }
    result.object = list.object;
}

void SetClassHead(int flag) {
    if (flag == 0)
        ClearClassHead();
}

void OpenClassHead() {
    SetParseContext(MemberDeclarationContext);
    SetTypeSpecSeen(0);
    SetExprExpected(0);
}

void ClassDefined(TokenValue &result, const TokenValue &head, const TokenValue &members) {
    Node *list = AppendStatement(NewListNode(), TakeTypedefDebugList());
    result.object = W(list);
    Object cls = O(head.extra);
    CheckClassEnd(cls);
    Node *implicit = nullptr;
    if (!MemberOfOwnScopeOwner(cls)) {
        implicit = MakeImplicitMembers(cls);
        GrantFriendsToMembers(cls);
    }
    AppendStatement(list, MakeTypedefDebugNode(cls));
    AppendStatement(list, N(head.object));
    AppendStatement(list, N(members.value));
    AppendStatement(list, implicit);
}

void CloseClassBody() {
    if (Object cls = FindClassScope()) {
        setForward(cls, 0);
        Object owner = blockOwner(getBlock(cls));
        if (owner != nullptr && owner != cls && objKind(owner) == 9)
            setForward(owner, 0);
    }
    SetParseContext(DeclarationContext);
    SetTypeSpecSeen(1);
    SuspendedBodyRecord *bodies = ClassBodyList();
    if (bodies != nullptr && bodies->buffer != nullptr && bodies->lastMember != nullptr)
        StartReplay();
}

void MemberDeclared(intptr_t specifiers, intptr_t extra, const TokenValue &declarator) {
    MemberDeclaration(specifiers, extra, B(declarator.value), N(declarator.object),
                      declarator.extra);
    PtrToMemberLast = false;
    ClosePendingScopes();
}

void MemberWithoutSpecifiers(TokenValue &result, const TokenValue &declarator) {
    TypeBuffer *buffer = B(declarator.value);
    RequireFunctionType(buffer->words + buffer->lastElement);
    MemberDeclared(EmptyValue.specifiers, W(EmptyValue.type), declarator);
    SetEmpty(result);
    result.object = 0;
    result.spare = 1;
}

void CloseHandler() {
    PopScope();
    if (!isFunctionScope(CurrentScope()))
        SetParseContext(ExpressionContext);
}

void TryBlock(TokenValue &result, const TokenValue &keyword, const TokenValue &body,
              const TokenValue &handlers) {
    Node *list = AppendStatement(NewListNode(), N(keyword.value));
    AppendStatement(list,
                    MakeTryStatement(NodeObject(keyword.value), N(body.value), N(handlers.value)));
    result.value = W(list);
}

void TemplateHead(const TokenValue &list) {
    Object parameters = O(list.value);
    int32_t count = getNumPars(parameters);
    setNumPars(parameters, count >= 1000 ? count - 1000 : count);
    BeginTemplateParams(parameters);
}

void NextTemplateParameter(const TokenValue &list, const TokenValue &parameter) {
    Object parameters = O(list.value);
    int32_t count = getNumPars(parameters);
    setMembOwner(O(parameter.value), parameters);
    CheckTemplateParameterName(parameters, O(parameter.value));
    CheckMissingDefault(count, parameter.extra, O(parameter.value), " template");
    setNumPars(parameters,
               (count >= 1000 ? count - 1000 : count) + 1 + (parameter.extra != 0 ? 1000 : 0));
}

} // namespace grammar
} // namespace kvfront
