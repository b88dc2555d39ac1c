// Dependent qualified names: the reading of the rest of such a name from the token layer into a
// qualification tree, the grammar's entry points that start or continue one, the template-id of
// a name not yet known as a template, the resolution of a qualification under the current
// parameter bindings, and the structural comparisons that type equivalence uses for dependent
// types.
//
// The reading stops where the grammar must take over (`template` before a member template,
// `X::*`, a destructor of a decltype, a template-id in a declarator) and records why in
// globQualUnfinished; the tree read so far is the answer.

#include "compiler/front/semantics/TemplatesDependent.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesArguments.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

constexpr uint64_t kTildeFlag = 0x80000000u;

ParserQueries &Q = parserQueries;

Lexem *peek() { return Q.step(); }
void consume() { Q.forget(); }
void putBack() { Q.recall(); }

Node *memberNode(NodeTag tag, XSYM *name, bool destructorName) {
    Node *node = CreateNode(tag);
    Semantic(node) = name;
    if (destructorName)
        Reserve(node) = node;
    return node;
}

// The lookup of one component in a scope given to the reading: a member of a class (or a
// nested class), a name of another scope; the object found becomes the next scope.
SmallObject *lookUpComponent(SmallObject *scope, XSYM *name) {
    if (scope->kind == ObClass) {
        int code = 0;
        SmallObject *found = FindMemberPrev(scope, name, &code, false, 0, false);
        return found != nullptr ? found : FindInnerClass(scope, name, false, nullptr);
    }
    BlockTables *block = getBlock(scope);
    SmallObject *found = block != nullptr
                             ? FindInScope(block, name, SK_ORDINARY, false, false, false, false)
                             : nullptr;
    if (found == nullptr)
        MakeError(errorNotAMember, nullptr, name->text, VerbalizeObject(scope, true, true, false));
    return found;
}

// A template-id in a declarator stops the reading: `X<` after a dependent qualifier while a
// header waits for its declaration.
bool templateIdInDeclarator() {
    return Templates.NonAssoc() && WeAreInTemplateHeader == 0 && Q.inDecl != nullptr &&
           Q.inDecl() && peek()->code == LEX_LESS;
}

// The qualification's pass over `template name`: a template template argument ends it; anything
// else leaves `template` to the grammar.
Node *templateComponent(Node *qual) {
    consume();
    Lexem *name = peek();
    if (name->code != LEX_IDENTIFIER) {
        // The name read so far stays a qualification, if only of its head.
        MakeErrorLexem(errorIdentifierExpected, name);
        return qual == nullptr || Type(qual) == N_QUAL ? qual
                                                       : CreateUnTree(CreateNode(N_QUAL), qual);
    }
    XSYM *id = lexemXId(name);
    consume();
    const int next = peek()->code;
    // Only a qualified name (`T::template X`) can be a template template argument: a member
    // name after `.` or `->` has no qualification and is read on as a member template's.
    if (qual != nullptr && (next == TOK_COMMA || next == TOK_GREATER))
        return AddQualNodes(qual, memberNode(N_TEMPLATE_REF, id, false));
    putBack();
    globQualUnfinished.On(TOK_TEMPLATE, nullptr, 0);
    return qual;
}

} // namespace

Node *ParseQualification(SmallObject *scope, Node *qual, bool *pseudoDestructor) {
    bool tilde = false;
    bool afterColons = false;
    for (;;) {
        Lexem *lexem = peek();
        XSYM *name = nullptr;
        switch (lexem->code) {
        case TOK_TEMPLATE:
            return templateComponent(qual);
        case LEX_OPERATOR:
            consume();
            if (SpecialFunctionName()) {
                name = SpecialName;
                break;
            }
            // A conversion type follows, which the grammar reads: the name ends here.
            qual = AddQualNodes(qual, memberNode(N_MEMBER_CONV, NameOperator, false));
            globQualIsName = true;
            if (afterColons)
                ++QualStruct()->dependentParts;
            return qual;
        case TOK_STAR:
            consume();
            globQualUnfinished.On(TOK_STAR, nullptr, 0);
            return qual;
        case TOK_TILDE: {
            consume();
            tilde = true;
            Lexem *next = peek();
            if (next->code == TOK_DECLTYPE) {
                consume();
                globQualUnfinished.On(TOK_DECLTYPE, nullptr, kTildeFlag);
                return qual;
            }
            if (pseudoDestructor != nullptr && !Q.inDecl() && QualStruct()->dependentParts <= 1) {
                *pseudoDestructor = true;
                putBack();
                return qual;
            }
            if (next->code != LEX_IDENTIFIER) {
                MakeErrorLexem(errorIdentifierExpected, next);
                return nullptr;
            }
            continue;
        }
        case LEX_IDENTIFIER:
            name = lexemXId(lexem);
            consume();
            if (templateIdInDeclarator()) {
                // Only the `<` goes: the arguments are the grammar's.
                consume();
                globQualUnfinished.On(TOK_TEMPLATE_LESS, name, tilde ? kTildeFlag : 0);
                return qual;
            }
            break;
        default:
            consume();
            MakeErrorLexem(errorQualificationSyntax, lexem);
            return qual;
        }
        if (scope != nullptr)
            scope = lookUpComponent(scope, name);
        qual = AddQualNodes(qual, memberNode(N_MEMBER, name, tilde));
        tilde = false;
        if (peek()->code != LEX_COLONCOLON)
            return qual;
        consume();
        ++QualStruct()->dependentParts;
        afterColons = true;
    }
}

// ---- Entry points of the grammar ----

void CreateQualTree3(bool *pseudoDestructor) {
    QualStruct()->dependentParts = 1;
    IncompleteInst = ParseQualification(nullptr, nullptr, pseudoDestructor);
}

void CreateQualTree1(bool *pseudoDestructor) {
    if (peek()->code != LEX_COLONCOLON)
        return;
    consume();
    ++QualStruct()->dependentParts;
    Node *qual = IncompleteInst;
    if (qual != nullptr && Type(qual) != N_QUAL)
        qual = CreateUnTree(CreateNode(N_QUAL), qual);
    IncompleteInst = ParseQualification(nullptr, qual, pseudoDestructor);
}

void createQualTree(TypeElem *type, bool *pseudoDestructor) {
    Node *head = AddTypeToQual(nullptr, type, false);
    if (head != nullptr && Type(head) == N_QUAL)
        ReserveOffset(head) = getQualLen(head);
    IncompleteInst = ParseQualification(nullptr, head, pseudoDestructor);
}

void CreateQualTree(SmallObject *obj, bool *pseudoDestructor) {
    QualStruct()->dependentParts = 1;
    if (obj != nullptr && obj->kind == ObTypedef && !isTemplateParameter(obj)) {
        QualStruct()->lastDeclared = obj;
        createQualTree(getTypedefType(obj), pseudoDestructor);
        return;
    }
    IncompleteInst = ParseQualification(nullptr, CreateDataRefNode(obj), pseudoDestructor);
}

TypeElem *ProcessTemplateInstanceId(int, XSYM *name, Node *args, Node *qual, uint64_t flags) {
    TypeElem *type = CreateIncompleteType(name, args);
    IncompleteInst = AddTypeToQual(qual, type, (flags & kTildeFlag) != 0);
    if (Q.insertIdentifierInside != nullptr)
        Q.insertIdentifierInside("");
    return type;
}

// ---- Resolution ----

namespace {

// The object a qualification's head stands for: the class bound to a type parameter, or the
// class (or other object) of the head's type.
SmallObject *headObject(Node *head) {
    if (head == nullptr)
        return nullptr;
    if (Type(head) == N_DATA_REF) {
        auto *param = static_cast<SmallObject *>(Semantic(head));
        TypeElem *bound =
            param != nullptr && param->kind == ObTypedef ? getTypedefType(param) : nullptr;
        return bound != nullptr && NUM(Btype(bound), true) == TT_CLASS ? OBJ(Btype(bound))
                                                                       : nullptr;
    }
    TypeElem *type = nodeToType(head);
    if (type == nullptr)
        return nullptr;
    switch (NUM(Btype(type), true)) {
    case TT_CLASS:
    case TT_ENUM:
    case TT_TEMPL_PAR:
        return OBJ(Btype(type));
    default:
        return nullptr;
    }
}

bool forwardDeclared(SmallObject *object) {
    switch (object->kind) {
    case ObClass:
    case ObEnum:
    case ObTypedef:
        return getForward(object);
    default:
        return false;
    }
}

TypeElem *typeOfFound(SmallObject *object) {
    switch (object != nullptr ? object->kind : ObNone) {
    case ObTypedef:
        return getTypedefType(object);
    case ObEnum:
        return createEnumType(object);
    case ObClass:
        return createClassType(object);
    default:
        return nullptr;
    }
}

} // namespace

TypeElem *ResolveTemplateQualification(Node *qual) {
    if (qual == nullptr || Type(qual) != N_QUAL || Right(qual) == nullptr)
        return nullptr;
    SmallObject *current = headObject(Down(Right(qual)));
    Node *element = Right(Right(qual));
    if (current == nullptr || element == nullptr)
        return nullptr;
    for (; element != nullptr; element = Right(element)) {
        Node *member = Down(element);
        if (member == nullptr || Type(member) != N_MEMBER)
            return nullptr;
        if (current->kind == ObTypedef)
            current = getTypedefOwner(current);
        if (current == nullptr || current->kind == ObTemplPars || forwardDeclared(current))
            return nullptr;
        auto *name = static_cast<XSYM *>(Semantic(member));
        SmallObject *found =
            current->kind == ObClass ? FindInnerClass(current, name, false, nullptr) : nullptr;
        if (found == nullptr && Right(element) == nullptr && current->kind == ObClass) {
            int code = 0;
            found = FindMemberPrev(current, name, &code, false, 0, false);
        }
        if (found == nullptr)
            return nullptr;
        current = found;
    }
    return typeOfFound(current);
}

// ---- Comparison ----

bool CompareTemplateQualifications(Node *a, Node *b, EQTypesContext *ctx) {
    // The heads are compared too: EnableIf<X, int>::type and EnableIf<!X, int>::type differ
    // only there.
    Node *x = a != nullptr ? Right(a) : nullptr;
    Node *y = b != nullptr ? Right(b) : nullptr;
    for (; x != nullptr && y != nullptr; x = Right(x), y = Right(y)) {
        Node *p = Down(x);
        Node *q = Down(y);
        if (p == nullptr || q == nullptr)
            return p == q;
        const auto kind = [](Node *n) { return Type(n) == N_DATA_REF ? N_TYPEID : Type(n); };
        if (kind(p) != kind(q))
            return false;
        switch (Type(p)) {
        case N_MEMBER:
            if (Semantic(p) != Semantic(q))
                return false;
            break;
        case N_TYPEID:
        case N_DATA_REF:
        case N_INCOMPLETE:
            if (!EQTypes(nodeToType(p), nodeToType(q), ctx))
                return false;
            break;
        default:
            break;
        }
    }
    return x == nullptr && y == nullptr;
}

namespace {

bool isLiteralTag(NodeTag tag) {
    switch (tag) {
    case N_INTEGER:
    case N_CHARACTER:
    case N_FLOAT:
    case N_STRING:
    case N_U_INTEGER:
    case N_L_INTEGER:
    case N_UL_INTEGER:
    case N_DOUBLE:
    case N_BOOL:
    case N_WCHAR:
    case N_WSTRING:
    case N_LL_INTEGER:
    case N_ULL_INTEGER:
        return true;
    default:
        return false;
    }
}

bool sameText(void *a, void *b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(static_cast<const char *>(a), static_cast<const char *>(b)) == 0;
}

bool sameParameter(Node *a, Node *b, EQTypesContext *ctx) {
    SmallObject *p = TestNone(static_cast<SmallObject *>(Semantic(a)));
    SmallObject *q = TestNone(static_cast<SmallObject *>(Semantic(b)));
    if (p == q)
        return true;
    // A context that pairs two parameter lists (a member template defined outside its class
    // against its declaration) matches parameters by position, as type parameters are.
    if (ctx != nullptr && ctx->first != nullptr && ctx->second != nullptr && p != nullptr &&
        q != nullptr) {
        const int n = GetTemplateParameters(ctx->first);
        for (int i = 1; i <= n; ++i)
            if (TestNone(GetTemplateParameter(ctx->first, i)) == p &&
                TestNone(GetTemplateParameter(ctx->second, i)) == q)
                return true;
    }
    return ctx != nullptr && q != nullptr && boundValue(p) != nullptr &&
           boundValue(p) == getObBackRef(q);
}

bool sameLeaf(Node *a, Node *b, EQTypesContext *ctx) {
    const NodeTag tag = Type(a);
    if (isLiteralTag(tag))
        return sameText(Semantic(a), Semantic(b));
    if (tag == N_TYPEID || tag == N_UNEVAL)
        return bool(EQTypes(static_cast<TypeElem *>(Semantic(a)),
                            static_cast<TypeElem *>(Semantic(b)), ctx));
    // sizeof... names its pack as a parameter reference does.
    if (tag == N_TMPL_PARAM || tag == N_SIZEOF_PACK)
        return sameParameter(a, b, ctx);
    // Each conversion node has a record of its own: two are alike when they convert to the
    // same type through the same function.
    if (tag == N_TYPE_CONV && Reserve(a) != nullptr && Reserve(b) != nullptr)
        return Semantic(a) == Semantic(b) && static_cast<Conv *>(Reserve(a))->function ==
                                                 static_cast<Conv *>(Reserve(b))->function;
    return Semantic(a) == Semantic(b) && Reserve(a) == Reserve(b);
}

} // namespace

bool CompareTrees(Node *a, Node *b, EQTypesContext *ctx) {
    for (; a != nullptr && b != nullptr; a = Right(a), b = Right(b)) {
        if (Type(a) != Type(b))
            return false;
        if (Down(a) != nullptr || Down(b) != nullptr) {
            if (!CompareTrees(Down(a), Down(b), ctx))
                return false;
        } else if (!sameLeaf(a, b, ctx)) {
            return false;
        }
    }
    return a == nullptr && b == nullptr;
}

namespace {

// Whether node names param as a TMPL_PARAM node, under a pack expansion for a pack.
bool namesParameter(Node *node, SmallObject *param) {
    if (node != nullptr && isPackParameter(param)) {
        if (Type(node) != N_PACK_EXP)
            return false;
        node = Operand(node, 0);
    }
    return node != nullptr && Type(node) == N_TMPL_PARAM &&
           TestNone(static_cast<SmallObject *>(Semantic(node))) == TestNone(param);
}

bool isParameterType(TypeElem *type, SmallObject *param) {
    return type != nullptr && getQuals(type) == 0 && NUM(Btype(type), true) == TT_TEMPL_PAR &&
           TestNone(OBJ(Btype(type))) == TestNone(param);
}

bool isOwnArgument(TypeElem *arg, SmallObject *param) {
    if (arg == nullptr || param == nullptr)
        return false;
    switch (NUM(Btype(arg), true)) {
    case TT_ENFOLDING: {
        // The expansion of a type pack over its parameter type, of a value pack over its
        // parameter's node.
        TypeElem *base = static_cast<TypeWithBase *>(static_cast<TypeElem *>(Btype(arg)))->base;
        if (!isPackParameter(param) || base == nullptr)
            return false;
        if (NUM(Btype(base), true) != TT_NODE)
            return isParameterType(base, param);
        Node *node = NDE(Btype(base));
        return node != nullptr && Type(node) == N_TMPL_PARAM &&
               TestNone(static_cast<SmallObject *>(Semantic(node))) == TestNone(param);
    }
    case TT_TEMPL_PAR:
        return !isPackParameter(param) && isParameterType(arg, param);
    case TT_NODE:
        return namesParameter(NDE(Btype(arg)), param);
    default:
        return false;
    }
}

} // namespace

bool CompareTypeWithTemplate(TypeElem *type, SmallObject *params) {
    const TypeTag tag = type != nullptr ? NUM(Btype(type), true) : TT_FUND;
    if (tag != TT_INST && tag != TT_INST_ID)
        return false;
    SmallObject *list = templateParameterList(params);
    const int n = list != nullptr ? getTemplParsNumPars(list) % 1000 : 0;
    if (getInstNumPars(Btype(type)) != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (!isOwnArgument(getInstParam(Btype(type), i), GetTemplateParameter(list, i + 1)))
            return false;
    return true;
}

} // namespace QOR::FEC
