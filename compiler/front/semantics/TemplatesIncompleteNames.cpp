// The dependent name waiting for the token classifier: the incomplete node or qualification
// tree that a template-id or a dependent qualified name left pending becomes the token that
// fits where it stands. A dependent type (an incomplete instance, or a qualification after
// `typename` or a class key) becomes a type specifier carrying the dependent type; any other
// dependent name an identifier whose record holds the node, left for the instantiation. A
// qualified name alone as a class member declaration is an access declaration, and one in a
// using-declaration is recorded unresolved for the instance. Under the typedef-qualifier dialect
// a qualification that the current bindings already resolve to a type is that type. A member
// function template-id in an expression carries its object: the implicit one, through the
// qualifier it was named by.
//
// A qualification whose reading stopped where the grammar takes over goes on from the token
// that stopped it: the id of a member template after `template`, the decltype of a destructor
// name, or the class of a pointer to member `X::*`.
//
// The declarator of an out-of-line member of a class template (TemplatesOutOfLine.cpp) is read
// on as the member's plain name in its class; one whose qualification names nothing there is
// reported and the declarator goes on without a name.

#include "compiler/front/semantics/ClassifierServices.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

ParserQueries &Q = parserQueries;

SemanticValue &value() { return *Q.value; }

// A dependent type specifier: in a constructor's initialiser list the dependent base, else a
// class (or, after `enum`, an enumeration) specifier.
int typeToken(TypeElem *type) {
    QualIdent *record = QualStruct();
    value() = {};
    if (Q.inCtorInit()) {
        value().type = type;
        return TOK_TEMPLATE_ID;
    }
    value().specifier.specs.bits = SP_TEMPLATE_INST;
    value().specifier.specs.typeObject = type;
    value().specifier.specs.qualifier = record->lastQualifier();
    Q.setTypeSpec(1, true);
    return record->elaborated == ES_ENUM ? TOK_QUALENUMSPEC : TOK_QUALCLASSSPEC;
}

// A dependent name that is no type: the record carries the node.
int nameToken(Node *node) {
    QualIdent *record = QualStruct();
    record->node = node;
    value() = {};
    value().name.qualified = record;
    return TOK_IDENTIFIER;
}

// A dependent name that the record's dependent-name slot holds too: a using- or access
// declaration records the qualification unresolved, for the instance to resolve.
int dependentToken(Node *node) {
    QualStruct()->qualNode = node;
    return nameToken(node);
}

// A dependent name standing as a declarator's: the record has no final name of its own.
int declaredToken(Node *node) {
    QualStruct()->name = nullptr;
    return dependentToken(node);
}

// A conversion-function name after a dependent qualifier (`T::operator int`, `t.operator int`):
// the grammar reads the conversion type that follows into the name's last element, as it does
// after a qualifier that names a class; alone as a class member declaration the name is an
// access declaration's.
int conversionToken(Node *node, bool memberDeclaration) {
    const bool afterUsing = *Q.flags->afterUsing;
    *Q.flags->afterOperator = true;
    *Q.flags->afterUsing = false;
    QualStruct()->name = nullptr;
    dependentToken(node);
    SaveQualification();
    return memberDeclaration && !afterUsing ? TOK_CONVFUNACCESSDECL : TOK_CONVFUNID;
}

// Whether what follows the name ends a declarator: the name is then the declarator's.
bool declaratorFollows() {
    switch (Q.step()->code) {
    case TOK_LBRACE:
    case TOK_LPAREN:
    case TOK_RPAREN:
    case TOK_LBRACKET:
    case TOK_SEMICOLON:
    case TOK_COLON:
    case TOK_ASSIGN:
        return true;
    default:
        return false;
    }
}

bool isDestructorName(Node *node) { return Reserve(node) != nullptr; }

// The last element of a qualification tree; a single element is its own.
Node *lastElement(Node *qual) {
    if (Type(qual) != N_QUAL)
        return qual;
    Node *cell = Right(qual);
    while (cell != nullptr && Right(cell) != nullptr)
        cell = Right(cell);
    return cell != nullptr ? Down(cell) : nullptr;
}

// A qualified name standing alone as a class member declaration, `A<T>::m;`, is an access
// declaration: the `;` goes with the token.
bool accessDeclarationFollows() {
    if (!Q.inClass() || !Q.inDecl() || Q.getTypeSpec() != 0 || Q.step()->code != TOK_SEMICOLON)
        return false;
    Q.forget();
    return true;
}

int accessToken(Node *node) {
    dependentToken(node);
    return TOK_ACCESSMODIFIER;
}

// Whether an incomplete element is a template-id whose template is known only by its name.
bool namesUnknownTemplate(Node *element) {
    TypeElem *type = Btype(static_cast<TypeElem *>(Semantic(element)));
    return type != nullptr && type->tag == TT_INST_ID;
}

// The class template an incomplete instance element names, or null.
SmallObject *instanceTemplate(Node *element) {
    TypeElem *type = Btype(static_cast<TypeElem *>(Semantic(element)));
    return type != nullptr && type->tag == TT_INST ? static_cast<InstType *>(type)->object
                                                   : nullptr;
}

// A qualification headed by a template-id in a declaration: a template that is a parameter or
// only declared cannot be looked into (295). Under the typedef-qualifier dialect `A<T>::N`
// naming a member class, typedef or enumeration of the template is taken as that type.
int declaredQualification(Node *qual) {
    if (Type(qual) != N_QUAL)
        return declaredToken(qual);
    Node *head = Down(Right(qual));
    SmallObject *cls =
        head != nullptr && Type(head) == N_INCOMPLETE ? instanceTemplate(head) : nullptr;
    if (cls != nullptr && (isTemplateParameter(cls) || getForward(cls))) {
        MakeError(errorUndefinedTemplateUse, nullptr, getObIdent(cls));
        return nameToken(qual);
    }
    Node *second = Right(Right(qual));
    if (cls != nullptr && second != nullptr && Right(second) == nullptr &&
        Down(second) != nullptr && Type(Down(second)) == N_MEMBER &&
        getFeature(featureTypedefQualifiers) && !Q.exprOnly()) {
        auto *name = static_cast<XSYM *>(Semantic(Down(second)));
        int found = 0;
        SmallObject *member = name != nullptr && name != getObXIdent(cls)
                                  ? FindMemberPrev(cls, name, &found, false, 0, false)
                                  : nullptr;
        const ObModeE kind = member != nullptr ? getObMode(member) : ObNone;
        if (kind == ObClass || kind == ObTypedef || kind == ObEnum)
            return typeToken(getQualType(qual));
    }
    return declaredToken(qual);
}

// Whether the context takes a type where a qualified name stands outside declarations: not in
// expression-only mode, and in an expression only inside a member function.
bool typeAllowed() {
    if (Q.exprOnly())
        return false;
    if (!Q.inExpr())
        return true;
    SmallObject *function = CurrentFunction(true);
    return function != nullptr && function->kind == ObFunMemb && WeAreInTemplateHeader == 0;
}

// Whether the element names a destructor: a reference to one, or a name marked as a destructor's
// (`~B` after `T::B::`).
bool namesDestructor(Node *element) {
    if (element == nullptr)
        return false;
    if (Type(element) == N_DATA_REF) {
        auto *object = static_cast<SmallObject *>(Semantic(element));
        return object != nullptr && isDtor(object);
    }
    return Reserve(element) == element;
}

// A destructor named through a dependent qualification without an object, `T::B::~B()` in a
// member function: the qualified member name of the current object, its qualifier split off, for
// the instance to resolve as it resolves `this->T::B::~B()`.
Node *destructorOfThis(Node *qual) {
    SmallObject *thisParam = nullptr;
    Node *self = FirstParameter(thisParam, false) ? CreateThisNode(thisParam) : nullptr;
    Node *name = qual;
    Node *qualifier = SplitQual(&name);
    return CreateTripletTree(CreateNode(N_QUAL_NAME), self, qualifier, name);
}

// A qualification outside declarations, class heads and constructor initialisers. Under the
// typedef-qualifier dialect a qualification that the current bindings resolve to a type is that
// type. A destructor's name outside a member selection names the current object's destructor.
int expressionQualification(Node *qual) {
    if (getFeature(featureTypedefQualifiers) && typeAllowed())
        if (TypeElem *type = ResolveTemplateQualification(qual))
            return typeToken(type);
    if (Type(qual) == N_QUAL && !QualStruct()->isMember && namesDestructor(lastElement(qual)))
        return dependentToken(destructorOfThis(qual));
    return dependentToken(qual);
}

// A qualification tree, or a single template-id element whose template is still unknown
// (`t.template f<U>`), decided by its last element.
int qualificationToken(Node *qual, bool fromTypename) {
    // The class key of an elaborated or typename specifier goes with the qualification, which
    // the instance checks against what the name finds.
    const bool tree = Type(qual) == N_QUAL;
    if (tree)
        Semantic(qual) = reinterpret_cast<void *>(uintptr_t(QualStruct()->elaborated));
    Node *last = lastElement(qual);
    if (last != nullptr && Type(last) == N_MEMBER_CONV)
        return conversionToken(qual, Q.inClass() && Q.inDecl() && !InUsing());
    if (InUsing())
        return dependentToken(qual);
    if (accessDeclarationFollows())
        return accessToken(qual);
    if (fromTypename || QualStruct()->elaborated != ES_NONE || Q.inClassHeader() || Q.inCtorInit())
        return typeToken(tree ? getQualType(qual) : static_cast<TypeElem *>(Semantic(qual)));
    if (Q.inDecl())
        return declaredQualification(qual);
    return expressionQualification(qual);
}

// A member function template-id in an expression names its object as a member name does: the
// implicit object when there is one and the qualifier (if any) is the current class or a base.
Node *memberFunctionTemplate(Node *node, SmallObject *function) {
    // After "." or "->" the object is written.
    if (QualStruct()->isMember)
        return node;
    SmallObject *qualifier = QualStruct()->lastQualifier();
    if (qualifier != nullptr && qualifier->kind != ObClass)
        return node;
    SmallObject *thisParam = nullptr;
    const bool implicitObject =
        function != nullptr && (function->kind == ObFunMemb || function->kind == ObFunConv) &&
        getStorage(function) != ST_STATIC && FirstParameter(thisParam, false);
    if (!implicitObject && qualifier == nullptr)
        return node;
    SmallObject *current = CurrentClass();
    const bool own = qualifier == nullptr ||
                     (current != nullptr &&
                      (sameClass(qualifier, current) || is_base_derived(qualifier, current)));
    return CreateTripletTree(CreateNode(N_QUAL_NAME),
                             implicitObject && own ? CreateThisNode(thisParam) : nullptr,
                             qualifier != nullptr ? CreateDataRefNode(qualifier) : nullptr, node);
}

int functionTemplateToken(Node *node) {
    // The function is the node's operand (a template-id's own node keeps it as its child).
    Node *child = Down(node) != nullptr ? Down(node) : Operand(node, 0);
    if (child != nullptr && Type(child) == N_FUNCTION_SET)
        child = Operand(child, 0);
    auto *function = child != nullptr ? static_cast<SmallObject *>(Semantic(child)) : nullptr;
    if (function != nullptr && getObXIdent(function) != nullptr)
        AddQualifiedName(getObXIdent(function));
    if (!Q.inExpr()) {
        globalPrimaryTemplate = function;
        globalActuals = static_cast<Node *>(Reserve(node));
        return nameToken(node);
    }
    return nameToken(memberFunctionTemplate(node, function));
}

// The opening of a member template's id, `qual::template name<`: the state to resume after the
// argument list (with the stop's flags, bit 31 for a destructor name), the qualification the id
// completes and the name. The arguments are read as an expression inside a template-argument
// level.
int templateIdToken(Node *qual, XSYM *name, uint64_t flags) {
    value() = {};
    auto *words = reinterpret_cast<uintptr_t *>(&value());
    words[0] = uintptr_t(Q.getState() | (static_cast<uint64_t>(Q.exprOnly()) << 4) |
                         (static_cast<uint64_t>(Q.getTypeSpec() != 0) << 5) | flags);
    words[2] = reinterpret_cast<uintptr_t>(qual);
    words[3] = reinterpret_cast<uintptr_t>(name);
    Q.setExprOnly(0);
    Q.setState(5);
    IncTemplateHeaderLevel();
    return TOK_TEMPLATE_AND_ID;
}

// After `template` the name and the `<` of its arguments follow. Without the `<` (reported) the
// name is a plain member name, and the qualification is taken as any other: 0 then.
int afterTemplateKeyword(Node *qual, uint64_t flags) {
    Lexem *lexem = Q.step();
    if (lexem->code != LEX_IDENTIFIER) {
        MakeErrorLexem(errorIdentifierExpected, lexem);
        setIncomplete(qual);
        return 0;
    }
    XSYM *name = lexemXId(lexem);
    Q.forget();
    if (!Q.waitDel(LEX_LESS)) {
        Node *member = CreateNode(N_MEMBER);
        Semantic(member) = name;
        setIncomplete(AddQualNodes(qual, member));
        return 0;
    }
    return templateIdToken(qual, name, flags);
}

// The token that continues a stopped qualification, or 0 when the qualification (in
// IncompleteInst again) is taken as it stands.
int continuedQualification() {
    const QualUnfinished stop = globQualUnfinished;
    globQualUnfinished.Off();
    Node *qual = getIncomplete();
    setIncomplete(nullptr);
    switch (stop.state) {
    case TOK_TEMPLATE:
        return afterTemplateKeyword(qual, stop.specs);
    case TOK_TEMPLATE_LESS:
        return templateIdToken(qual, stop.name, stop.specs);
    case TOK_DECLTYPE: {
        // `X::~decltype(...)`: the operand is read as an expression.
        value() = {};
        auto *words = reinterpret_cast<uintptr_t *>(&value());
        words[0] =
            uintptr_t(Q.getState() | (static_cast<uint64_t>(Q.exprOnly()) << 16) | stop.specs);
        words[2] = reinterpret_cast<uintptr_t>(qual);
        incQualParsingLevel();
        Q.setState(5);
        Q.setExprOnly(1);
        return TOK_DECLTYPE;
    }
    case TOK_STAR:
        value() = {};
        value().pointerOperator.cls = nodeToType(qual);
        value().pointerOperator.code = TC_PTR_MEMBER;
        return TOK_PTROP;
    default:
        InternalErrorIn(qual, "illegal stop of a qualification", "ProcessIncompleteName");
        return nameToken(qual);
    }
}

// Consumes the empty identifier that stands for the pending node.
void dropEmptyIdentifier() {
    if (Lexem *lexem = Q.step(); lexem->code == LEX_IDENTIFIER) {
        const XSYM *id = lexemXId(lexem);
        if (id == nullptr || id->text[0] == 0)
            Q.forget();
    }
}

} // namespace

int ProcessIncompleteName(Node *, bool force) {
    const bool fromTypename = getFromTypename();
    if (globQualUnfinished.on) {
        if (!force)
            return 0;
        if (const int token = continuedQualification())
            return token;
    }
    Node *node = getIncomplete();
    if (node != nullptr && Type(node) == N_QUAL && Q.inDecl() && Templates.NonAssoc() &&
        WeAreInTemplateHeader == 0 && !fromTypename && (globQualIsName || declaratorFollows())) {
        // The declarator of an out-of-line member: its plain name is read on in its class.
        int tilde = 0;
        XSYM *name = nullptr;
        SmallObject *member = IdentifyTemplateQualification(
            &tilde, Q.flags->wasFriend != nullptr && *Q.flags->wasFriend != 0, &name);
        if (tilde == TOK_DESTRUCTOR) {
            dropEmptyIdentifier();
            return QualifiedDestructorIn(QualStruct()->lastQualifier(), name);
        }
        // A conversion function's name is read on after `operator`, with its type.
        if (member != nullptr ? getObXIdent(member) == NameOperator
                              : name == NameOperator && getIncomplete() == nullptr) {
            dropEmptyIdentifier();
            return SpecialFunctionId(QualStruct()->lastQualifier(), false);
        }
        if (member != nullptr) {
            dropEmptyIdentifier();
            Q.insertIdentifierInside(getObIdent(member));
            return QualifiedNameIn(QualStruct()->lastQualifier());
        }
        node = getIncomplete();
        if (node == nullptr) {
            // The name was reported: the declarator goes on without a name.
            dropEmptyIdentifier();
            UnqualifiedName(nullptr, false, nullptr, nullptr);
            return nameToken(nullptr);
        }
    }
    if (!force || node == nullptr)
        return 0;
    dropEmptyIdentifier();
    setIncomplete(nullptr);
    globQualIsName = false;
    int token = 0;
    switch (Type(node)) {
    case N_MEMBER:
        token = dependentToken(node);
        break;
    case N_MEMBER_CONV:
        token = conversionToken(node, false);
        break;
    case N_QUAL:
        token = qualificationToken(node, fromTypename);
        break;
    case N_INCOMPLETE:
        if (InUsing()) {
            token = dependentToken(node);
        } else if (QualStruct()->count > 0 && accessDeclarationFollows()) {
            token = accessToken(node);
        } else {
            if (fromTypename && QualStruct()->count == 0)
                MakeError(errorTypenameUnqualified, nullptr);
            if (isDestructorName(node))
                token = dependentToken(node);
            else if (namesUnknownTemplate(node))
                token = qualificationToken(node, fromTypename);
            else
                token = typeToken(static_cast<TypeElem *>(Semantic(node)));
        }
        break;
    case N_INCOMPLFUN:
        token = functionTemplateToken(node);
        break;
    case N_DATA_REF:
    case N_TYPEID:
        // A dependent qualifier that no name followed (`T::` before a token that cannot follow
        // it): where the qualification stopped was reported, and nothing of it is read on.
        value() = {};
        token = TOK_IDEXPRESSION;
        break;
    default:
        InternalErrorIn(node, "illegal node in IncompleteInst", "ProcessIncompleteName");
        value() = {};
        token = TOK_IDEXPRESSION;
        break;
    }
    setFromTypename(false);
    return token;
}

} // namespace QOR::FEC
