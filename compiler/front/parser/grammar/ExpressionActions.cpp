// The actions of expressions: the operator tokens and their node tags, assignment, conditional,
// binary, unary and postfix operators, subscripts, member selection, casts (written, functional
// and keyword), typeid, alignof, names, conversion functions named in expressions, parenthesised
// expressions, sizeof with its operand forms, new and delete, and comma-separated expression
// lists. They build the expression trees only; typing happens when the body is walked.
//
// sizeof keeps the unevaluated-context level found at its keyword and restores it once its
// operand is complete, so nested sizeof operands restore correctly.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/Casts.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/Names.h"
#include "compiler/front/semantics/New.h"
#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

// SizeofKeyword: the sizeof node and the unevaluated-context level before the keyword.
struct SizeofValue {
    // Never null once SizeofKeyword_716 has run, since that action creates the node if the token
    // brought none.
    Node *node;
    // Wide enough to carry the level through the semantic value; finishSizeof turns it back with
    // uneval().
    intptr_t outerLevel;
};

// Valid only for a value written by SizeofKeyword_716. The pair is copied byte by byte in both
// directions, so SizeofValue must stay trivially copyable and no larger than SemanticValue.
SizeofValue sizeofOf(const SemanticValue &value) {
    SizeofValue view{};
    std::memcpy(&view, &value, sizeof view);
    return view;
}

// The end of a sizeof: the expression state, the level restored, the node over its operand.
Node *finishSizeof(const SemanticValue &keyword, Node *operand) {
    // The operand is an argument, so it is already built when the level is put back. Take
    // "sizeof(sizeof x)" from level 0: the outer keyword saves 0 and sets 4, and the inner one
    // saves 4 and sets 4. The inner end restores 4, so the rest of the outer operand stays
    // unevaluated, and the outer end restores 0.
    const SizeofValue value = sizeofOf(keyword);
    SetState(5);
    SetExprOnly(1);
    unevaluatedContext = uneval(value.outerLevel);
    return CreateUnTree(value.node, operand);
}

// A type written in an expression must not define one.
void typeDefinitionInExpression() {
    // The flag is cleared as it is reported, so one definition gives one error and is not blamed
    // on a later expression.
    if (IsTypeDefined != 0) {
        IsTypeDefined = 0;
        MakeError(errorTypeDefinitionInExpression);
    }
}

} // namespace

int SizeofKeyword_716(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    // The level is captured before it is overwritten below. Moving the assignment of 4 above this
    // line would make every sizeof restore 4.
    SizeofValue value{rhs[0].node, intptr_t(unevaluatedContext)};
    if (value.node == nullptr)
        value.node = CreateNode(N_SIZEOF);
    // The whole value is cleared first because the copy covers only the bytes of SizeofValue.
    result = {};
    std::memcpy(&result, &value, sizeof value);
    unevaluatedContext = 4;
    // Starting from 0 means that the check in OperatorExpr_748 sees only a type defined inside
    // this operand.
    IsTypeDefined = 0;
    return 0;
}

int SizeofTypeName_719(SemanticValue &result, SemanticValue *rhs) {
    result = rhs[0];
    return 0;
}

int SizeofTypeName_720(SemanticValue &result, SemanticValue *rhs) {
    result = rhs[0];
    return 0;
}

int ParenTypeId_721(SemanticValue &result, SemanticValue *rhs) {
    result.type = checkNoAuto(rhs[1].type, nullptr);
    return 0;
}

int ParenExpr_724(SemanticValue &result, SemanticValue *rhs) {
    // The check sees the expression list as parsed. Only afterwards is the list turned into a
    // comma tree, the form in which "(a, b)" enters the surrounding expression.
    CheckPointerToMember(rhs[1].node);
    result.node = ConvertListToComma(rhs[1].node);
    SetState(5);
    return 0;
}

int ParenExpr_725(SemanticValue &result, SemanticValue *) {
    result.node = nullptr;
    return 0;
}

int OperatorExpr_748(SemanticValue &result, SemanticValue *rhs) {
    // A type defined in the operand is reported before the type node is made. The sizeof node is
    // built all the same.
    typeDefinitionInExpression();
    checkTemplateUsage(rhs[1].type);
    result.node = finishSizeof(rhs[0], CreateTypeIdNode(rhs[1].type, false));
    return 0;
}

int OperatorExpr_749(SemanticValue &result, SemanticValue *rhs) {
    // Only specifiers can follow the keyword in this form, so an empty declarator completes the
    // type. Without feature 69 the missing brackets are an error, but the node is still returned.
    TypeElem *type = MakeTypeId(3, rhs[1].specifier.specs, EmptyType(), true);
    Node *node = finishSizeof(rhs[0], CreateTypeIdNode(type, false));
    if (!getFeature(69))
        MakeError(errorSizeofWithoutBrackets);
    result.node = node;
    return 0;
}

int OperatorExpr_750(SemanticValue &result, SemanticValue *rhs) {
    result.node = finishSizeof(rhs[0], rhs[1].node);
    return 0;
}

// ---- Operator tokens ----

namespace {

// An operator token: its node is the value, and an operand is read next.
int operatorToken(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    SetExprOnly(1);
    return 0;
}

// An operator token whose node takes another tag.
int retaggedToken(SemanticValue &result, SemanticValue *rhs, NodeTag tag) {
    // The token's node is changed in place and no new one is made. A null node is passed on as
    // null.
    if (rhs[0].node != nullptr)
        Type(rhs[0].node) = tag;
    return operatorToken(result, rhs);
}

} // namespace

int AssignmentOperator_687(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int AssignmentOperator_688(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int BitAndOp_689(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int MulOp_690(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int MulOp_691(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
// The lexer's token serves both the binary and the unary operator. Only the grammar rule tells
// them apart, so the unary tag is set here.
int UnaryOperator_692(SemanticValue &r, SemanticValue *v) {
    return retaggedToken(r, v, N_UNARY_MUL);
}
int UnaryOperator_693(SemanticValue &r, SemanticValue *v) {
    return retaggedToken(r, v, N_UNARY_AND);
}
int UnaryOperator_694(SemanticValue &r, SemanticValue *v) {
    // The tag must be read before retaggedToken overwrites it. Any tag other than N_PLUS gives
    // N_UNARY_MINUS; with a null node the choice has no effect.
    const bool plus = v[0].node != nullptr && Type(v[0].node) == N_PLUS;
    return retaggedToken(r, v, plus ? N_UNARY_PLUS : N_UNARY_MINUS);
}
int UnaryOperator_695(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int UnaryOperator_696(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
// Raises the conditional context and TemplateBalance, and ConditionalColon_698 lowers both again.
// The two actions must stay paired, or the counts drift for the rest of the parse.
int QuestionMark_697(SemanticValue &r, SemanticValue *v) {
    AddCondCtx();
    ++TemplateBalance;
    return operatorToken(r, v);
}
int ConditionalColon_698(SemanticValue &r, SemanticValue *v) {
    SubCondCtx();
    --TemplateBalance;
    return operatorToken(r, v);
}
int LogicalOrOp_699(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int LogicalAndOp_700(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int BitOrOp_701(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int BitXorOp_702(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int EqualityOp_703(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int RelationalOp_704(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int RelationalOp_705(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int ShiftOp_706(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int AddOp_707(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int PtrToMemberOp_708(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int PrefixIncDec_710(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
int PrefixIncDec_711(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }
// Unlike the prefix forms, this does not call SetExprOnly: the operand is already complete and
// none follows the operator.
int PostfixIncDec_712(SemanticValue &r, SemanticValue *v) {
    if (v[0].node != nullptr)
        Type(v[0].node) = N_POST_INC;
    r.node = v[0].node;
    return 0;
}
int PostfixIncDec_713(SemanticValue &r, SemanticValue *v) {
    if (v[0].node != nullptr)
        Type(v[0].node) = N_POST_DEC;
    r.node = v[0].node;
    return 0;
}
// The index node is made at the bracket and gets its operands later, once the subscript has been
// read.
int SubscriptOpen_714(SemanticValue &r, SemanticValue *) {
    r.node = CreateNode(N_INDEX);
    SetExprOnly(1);
    return 0;
}
int ThrowKeyword_717(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }

// ---- Assignment, conditional, binary and unary expressions ----

int AssignmentExpr_728(SemanticValue &r, SemanticValue *v) {
    // The operator's node is the middle symbol and becomes the root, with the left operand before
    // the right one.
    r.node = CreateOpBinTree(v[1].node, v[0].node, v[2].node);
    return 0;
}
int AssignmentExpr_730(SemanticValue &r, SemanticValue *v) {
    // A new N_THROW node is made here, so the one passed on by ThrowKeyword_717 does not enter the
    // tree.
    r.node = CreateUnTree(CreateNode(N_THROW), v[1].node);
    return 0;
}
// A throw without an operand, which rethrows the current exception, is marked by a null child.
int AssignmentExpr_731(SemanticValue &r, SemanticValue *) {
    r.node = CreateUnTree(CreateNode(N_THROW), nullptr);
    return 0;
}
int ConditionalExpr_733(SemanticValue &r, SemanticValue *v) {
    // The middle operand may be a full comma expression, as in "a ? b, c : d", so its list is
    // folded into a comma tree. The last operand is a single expression and goes in directly.
    r.node = CreateTripletTree(CreateNode(N_QUESTION), v[0].node, ConvertListToComma(v[2].node),
                               v[4].node);
    return 0;
}

namespace {

// Shared by the binary operators from OperatorExpr_734 to OperatorExpr_743. CreateOpBinTree is
// used here, while the pointer-to-member form needs plain CreateBinTree, so the two are not
// interchangeable.
int binaryOperator(SemanticValue &r, SemanticValue *v) {
    r.node = CreateOpBinTree(v[1].node, v[0].node, v[2].node);
    return 0;
}

int unaryOperator(SemanticValue &r, SemanticValue *v) {
    r.node = CreateOpUnTree(v[0].node, v[1].node);
    return 0;
}

} // namespace

int OperatorExpr_734(SemanticValue &r, SemanticValue *v) { return binaryOperator(r, v); }
int OperatorExpr_735(SemanticValue &r, SemanticValue *v) { return binaryOperator(r, v); }
int OperatorExpr_736(SemanticValue &r, SemanticValue *v) { return binaryOperator(r, v); }
int OperatorExpr_737(SemanticValue &r, SemanticValue *v) { return binaryOperator(r, v); }
int OperatorExpr_738(SemanticValue &r, SemanticValue *v) { return binaryOperator(r, v); }
int OperatorExpr_739(SemanticValue &r, SemanticValue *v) { return binaryOperator(r, v); }
int OperatorExpr_740(SemanticValue &r, SemanticValue *v) { return binaryOperator(r, v); }
int OperatorExpr_741(SemanticValue &r, SemanticValue *v) { return binaryOperator(r, v); }
int OperatorExpr_742(SemanticValue &r, SemanticValue *v) { return binaryOperator(r, v); }
int OperatorExpr_743(SemanticValue &r, SemanticValue *v) { return binaryOperator(r, v); }
// The pointer-to-member operator records no operator functions.
int OperatorExpr_744(SemanticValue &r, SemanticValue *v) {
    r.node = CreateBinTree(v[1].node, v[0].node, v[2].node);
    return 0;
}
int OperatorExpr_746(SemanticValue &r, SemanticValue *v) { return unaryOperator(r, v); }
int OperatorExpr_747(SemanticValue &r, SemanticValue *v) { return unaryOperator(r, v); }
int OperatorExpr_761(SemanticValue &r, SemanticValue *v) {
    // The operand comes first in the postfix form, so the indices are the reverse of those in
    // unaryOperator.
    r.node = CreateOpUnTree(v[1].node, v[0].node);
    return 0;
}

// ---- Casts, subscripts, member selection, this ----

int CastPrefix_776(SemanticValue &r, SemanticValue *v) {
    TypeElem *type = checkNoAuto(v[1].type, nullptr);
    checkTemplateUsage(type);
    // The closing bracket ends the type, and what follows is the cast's operand, so the state is
    // switched back to expressions before that operand is read.
    SetState(5);
    SetExprOnly(1);
    r = {};
    r.type = type;
    return 0;
}
int CastExpr_722(SemanticValue &r, SemanticValue *v) {
    // The flag is tested only now, when the operand is complete, not at the closing bracket of the
    // type.
    typeDefinitionInExpression();
    r.node = CreateTypeConversion(v[0].type, v[1].node, true, false);
    return 0;
}
// A compound literal, "( type-name ) { ... }" (C99): the literal's node with its hidden object,
// over the braced list.
int CastExpr_723(SemanticValue &r, SemanticValue *v) {
    // Without feature 141 the braced list is a syntax error and the action returns 1 with no
    // result set. It is the only action among these expression actions that does not return 0.
    if (!getFeature(141)) {
        yyerror(2);
        return 1;
    }
    Node *literal = createCompoundLiteral(v[0].type);
    // The literal's node is given its type before it becomes the root over the braced list.
    SetSem(literal, v[0].type, false);
    r.node = CreateUnTree(literal, v[1].node);
    return 0;
}
int OperatorExpr_753(SemanticValue &r, SemanticValue *v) {
    // Several expressions between the brackets count as one comma expression: "a[i, j]" has the
    // single index operand "i, j".
    r.node = CreateBinTree(v[1].node, v[0].node, ConvertListToComma(v[2].node));
    return 0;
}
int OperatorExpr_754(SemanticValue &r, SemanticValue *v) {
    // The right operand goes in as it stands; unlike in OperatorExpr_753, no list is folded into
    // commas.
    r.node = CreateBinTree(v[1].node, v[0].node, v[2].node);
    return 0;
}
int MemberAccessPrefix_801(SemanticValue &r, SemanticValue *v) {
    // The left operand is published in a global before the member name is read, as the prefix is
    // reduced first. The selection itself is built later by OperatorExpr_760, from this node and
    // the member's.
    globLeftNode = v[0].node;
    r.node = CreateUnTree(CreateNode(N_DIR_PTR), v[0].node);
    return 0;
}
int MemberAccessPrefix_802(SemanticValue &r, SemanticValue *v) {
    globLeftNode = v[0].node;
    r.node = CreateUnTree(CreateNode(N_INDR_PTR), v[0].node);
    return 0;
}
int OperatorExpr_760(SemanticValue &r, SemanticValue *v) {
    r.node = MakeMemberSelectorNew(v[0].node, v[1].node);
    return 0;
}
// The member named after "." or "->": the expression node lookup attached to the name.
int IdOrPrimary_117(SemanticValue &r, SemanticValue *v) {
    QualIdent *record = v[0].name.qualified;
    r.node = record->node != nullptr ? record->node : undefinedName(record);
    return 0;
}
int MemberIdExpression_120(SemanticValue &r, SemanticValue *v) {
    r.node = v[0].node;
    return 0;
}
// In this and the next two actions the member's node sits further right because other symbols come
// before it; those add nothing to the tree.
int MemberIdExpression_121(SemanticValue &r, SemanticValue *v) {
    r.node = v[1].node;
    return 0;
}
int MemberIdExpression_122(SemanticValue &r, SemanticValue *v) {
    r.node = v[1].node;
    return 0;
}
int MemberIdExpression_123(SemanticValue &r, SemanticValue *v) {
    r.node = v[2].node;
    return 0;
}
int NoexceptExpr_726(SemanticValue &r, SemanticValue *v) {
    r.node = CreateUnTree(CreateNode(N_NOEXCEPT), v[2].node);
    return 0;
}
int OperatorExpr_768(SemanticValue &r, SemanticValue *) {
    r.node = CreateThisNode();
    return 0;
}

int OperatorExpr_769(SemanticValue &result, SemanticValue *rhs) {
    // There are three outcomes. A name without a node goes to undefinedName, a record with a count
    // above 0 gives its node unchanged, and any other node passes through checkName first.
    QualIdent *record = rhs[0].name.qualified;
    if (record->node == nullptr)
        result.node = undefinedName(record);
    else if (record->count > 0)
        result.node = record->node;
    else
        result.node = checkName(record->node);
    return 0;
}

int OperatorExpr_770(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[1].name.qualified->node;
    return 0;
}

int OperatorExpr_771(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[1].name.qualified->node;
    return 0;
}

// An assignment whose right operand is a braced list: a syntax error in dialects without
// braced assignment, and the assignment node all the same.
int AssignmentExpr_729(SemanticValue &r, SemanticValue *v) {
    if (!getFeature(197))
        yyerror(2);
    r.node = CreateOpBinTree(v[1].node, v[0].node, v[2].node);
    return 0;
}

// ---- Functional conversions, keyword casts, typeid, alignof ----

int OperatorExpr_757(SemanticValue &r, SemanticValue *v) {
    // The arguments stay a list here: in "T(a, b)" the comma separates two arguments and is not an
    // operator, so ConvertListToComma must not be applied.
    r.node = FunctionalTypeConversion(v[0].specifier.specs, v[2].node);
    return 0;
}
int OperatorExpr_758(SemanticValue &r, SemanticValue *v) {
    // Null stands for the empty brackets of "T()".
    r.node = FunctionalTypeConversion(v[0].specifier.specs, nullptr);
    return 0;
}
int OperatorExpr_759(SemanticValue &r, SemanticValue *v) {
    r.node = FunctionalTypeConversion(v[0].specifier.specs, v[1].node);
    return 0;
}

// "xxx_cast<": the cast kind, with a type-id read next up to its ">".
int CastKeyword_798(SemanticValue &r, SemanticValue *v) {
    SetTypeSpec(0, false);
    SetExprOnly(0);
    // CastTypeClose_799 takes this back at the closing ">", so the two must change together.
    ++TemplateBalance;
    r = {};
    // The kind is copied after r is cleared, so r must not share storage with v[0]. NewKeyword_780
    // relies on the same.
    r.mask.mask = v[0].mask.mask;
    return 0;
}
int CastTypeClose_799(SemanticValue &r, SemanticValue *v) {
    checkTemplateUsage(v[0].type);
    TypeElem *type = checkNoAuto(v[0].type, nullptr);
    // From here the operand of the cast is read, so the expression state replaces the type mode
    // set by CastKeyword_798.
    SetState(5);
    SetExprOnly(1);
    --TemplateBalance;
    r = {};
    r.type = type;
    return 0;
}
int OperatorExpr_762(SemanticValue &r, SemanticValue *v) {
    // The operand list is folded into one expression because a keyword cast takes a single
    // operand.
    r.node = ProcessCast(v[0].mask.mask, v[1].type, ConvertListToComma(v[3].node));
    return 0;
}

int TypeidOpen_800(SemanticValue &r, SemanticValue *v) {
    // What follows may be a type or an expression, so expression-only mode is turned off. The
    // keyword's value is passed on whole, since its node becomes the root in OperatorExpr_763 or
    // OperatorExpr_764.
    SetExprOnly(0);
    r = v[0];
    return 0;
}
int OperatorExpr_763(SemanticValue &r, SemanticValue *v) {
    SetExprOnly(1);
    r.node = CreateUnTree(v[0].node, ConvertListToComma(v[1].node));
    return 0;
}
int OperatorExpr_764(SemanticValue &r, SemanticValue *v) {
    TypeElem *type = checkNoAuto(v[1].type, nullptr);
    // After a type operand the state has to be set back as well as expression-only mode; the
    // expression form above sets only the latter.
    SetState(5);
    SetExprOnly(1);
    checkTemplateUsage(type);
    r.node = CreateUnTree(v[0].node, CreateTypeIdNode(type, false));
    return 0;
}

int OperatorExpr_767(SemanticValue &r, SemanticValue *v) {
    r.node = v[1].node;
    return 0;
}

// A conversion function named in an expression ("operator int" or "X::operator int"): a
// qualified name over the implicit object (inside a member function), the qualifier and the
// conversion's target type.
int OperatorExpr_772(SemanticValue &r, SemanticValue *v) {
    // The operator name is complete, so its flag and the qualification are put back before the
    // type and the nodes are built.
    AfterOperator = false;
    RestoreQualification();
    auto *name = v[0].name.qualified;
    // Null when no name was written before "operator" or when that name has no qualifier.
    SmallObject *qualifier = name != nullptr ? name->lastQualifier() : nullptr;
    TypeElem *type = MakeTypeId(4, v[1].specifier.specs, v[2].declarator, true);
    Node *conversion = CreateNode(N_MEMBER_CONV);
    Semantic(conversion) = type;
    // The class to search is the written qualifier, or else the current class. Inside a member
    // function of X, "operator int" gives X here, a this node as object and a null scope. Outside
    // one, "X::operator int" gives X, a null object and a scope node for X.
    Reserve(conversion) = qualifier != nullptr ? qualifier : CurrentClass();
    Node *object = FirstParameter(false) != nullptr ? CreateThisNode() : nullptr;
    Node *scope = qualifier != nullptr ? CreateDataRefNode(qualifier) : nullptr;
    r = {};
    r.node = CreateTripletTree(CreateNode(N_QUAL_NAME), object, scope, conversion);
    return 0;
}

int OperatorExpr_774(SemanticValue &r, SemanticValue *v) {
    Node *node = v[0].node != nullptr ? v[0].node : CreateNode(N_ALIGNOF);
    // The type is stored on the node first, because processAlignof receives nothing but the node.
    // That same node is then the result.
    Semantic(node) = v[2].type;
    processAlignof(node);
    r = {};
    r.node = node;
    return 0;
}

// ---- new and delete ----

int DeleteOp_709(SemanticValue &r, SemanticValue *v) { return operatorToken(r, v); }

int DeleteExpr_797(SemanticValue &r, SemanticValue *v) {
    r.node = CreateUnTree(v[0].node, v[1].node);
    return 0;
}

// "new" or "::new": the node tag of the expression; a type-id is read next.
int NewKeyword_780(SemanticValue &r, SemanticValue *v) {
    SetExprOnly(0);
    SetTypeSpec(0, false);
    r = {};
    r.mask.mask = v[0].mask.mask;
    return 0;
}

namespace {

// The keyword's mask carries a node tag, not a set of bits; it is narrowed to 32 bits and turned
// back into a NodeTag.
NodeTag newTag(const SemanticValue &keyword) { return NodeTag(int32_t(keyword.mask.mask)); }

// Null arguments mark what was not written: NewExpr_778 passes no placement, and NewExpr_779
// passes neither placement nor type.
Node *newExpression(const SemanticValue &keyword, Node *placement, TypeElem *type,
                    Node *initialiser) {
    return ProcessNewExpression(newTag(keyword), placement, type, initialiser);
}

// The end of a new type-id: the expression goes on.
TypeElem *finishNewTypeId(TypeElem *type) {
    // Leaves the new state that DirectAbstractDeclarator_233 reads through GetNewState(). The type
    // is returned unchanged so that a caller can wrap the call.
    SwitchNew(0);
    SetState(5);
    SetExprOnly(1);
    return type;
}

// A type-id of a new expression written without parentheses.
TypeElem *newTypeId(SemanticValue &specifier, TSP *declarator) {
    Specs specs = specifier.specifier.specs;
    correctionForAuto(specs, nullptr, false);
    // The type is made before finishNewTypeId ends the new state, and the type-specifier mode is
    // reset last.
    TypeElem *type = MakeTypeId(6, specs, declarator, true);
    finishNewTypeId(type);
    SetTypeSpec(0, false);
    return type;
}

} // namespace

int NewExpr_777(SemanticValue &r, SemanticValue *v) {
    Node *node = newExpression(v[0], v[1].node, v[2].type, v[3].node);
    r = {};
    r.node = node;
    return 0;
}
int NewExpr_778(SemanticValue &r, SemanticValue *v) {
    Node *node = newExpression(v[0], nullptr, v[1].type, v[2].node);
    r = {};
    r.node = node;
    return 0;
}
int NewExpr_779(SemanticValue &r, SemanticValue *v) {
    // This form has no type-id, so finishNewTypeId has not run and the new state must be ended
    // here.
    SwitchNew(0);
    Node *node = newExpression(v[0], nullptr, nullptr, v[2].node);
    r = {};
    r.node = node;
    return 0;
}
int NewPlacement_781(SemanticValue &r, SemanticValue *v) {
    // After the placement list a type is expected, so the expression mode its arguments used is
    // switched off. The list is kept as a list, since its items are separate arguments.
    SetExprOnly(0);
    SetState(4);
    r.node = v[1].node;
    return 0;
}
int NewTypeId_782(SemanticValue &r, SemanticValue *v) {
    TypeElem *type = v[1].type;
    checkTemplateUsage(type);
    r = {};
    r.type = finishNewTypeId(type);
    return 0;
}
int NewTypeId_783(SemanticValue &r, SemanticValue *v) {
    TypeElem *type = newTypeId(v[0], EmptyType());
    r = {};
    r.type = type;
    return 0;
}
int NewTypeId_784(SemanticValue &r, SemanticValue *v) {
    TypeElem *type = newTypeId(v[0], v[1].declarator);
    // Reset after the declarator has been used, so that it does not carry over into the next
    // declarator.
    WasPtrToMemb = 0;
    r = {};
    r.type = type;
    return 0;
}
int NewDeclarator_785(SemanticValue &r, SemanticValue *v) {
    r.declarator = MakePtrRef(v[0].pointerOperator, EmptyType(), 0);
    return 0;
}
int NewDeclarator_786(SemanticValue &r, SemanticValue *v) {
    r.declarator = MakePtrRef(v[0].pointerOperator, v[1].declarator, 0);
    return 0;
}
int NewDeclarator_787(SemanticValue &r, SemanticValue *v) {
    // Suffixes are added from left to right. In "new int[n][3]", NewDeclarator_788 first puts n on
    // an empty record, and this action then adds 3 to that record.
    r.declarator = MakeArray(1, v[0].declarator, v[1].node, 0, 0);
    return 0;
}
int NewDeclarator_788(SemanticValue &r, SemanticValue *v) {
    r.declarator = MakeArray(1, EmptyType(), v[0].node, 0, 0);
    return 0;
}
int NewArraySuffix_789(SemanticValue &r, SemanticValue *v) {
    Node *bound = ConvertListToComma(v[1].node);
    r = {};
    r.node = bound;
    return 0;
}
int NewInitializerOpt_793(SemanticValue &r, SemanticValue *) {
    r = {};
    // Null means that no initialiser was written, as in "new T". NewInitializerOpt_794 returns an
    // empty list for "new T()", and the two must stay distinct because C++ initialises the object
    // differently in each case.
    r.node = nullptr;
    return 0;
}
int NewInitializerOpt_794(SemanticValue &r, SemanticValue *) {
    r = {};
    r.node = CreateInitList(N_LIST);
    return 0;
}
int NewInitializerOpt_795(SemanticValue &r, SemanticValue *v) {
    r.node = v[1].node;
    return 0;
}

int Expression_806(SemanticValue &result, SemanticValue *rhs) {
    // Even a single expression becomes a list of one. For "a, b, c" this action starts the list
    // with a, and Expression_807 appends b and then c to it. Users that need one value call
    // ConvertListToComma; argument lists are used as they are.
    result.node = AddListNode(CreateOpInitList(N_LIST), rhs[0].node, false);
    return 0;
}

int Expression_807(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddListNode(rhs[0].node, rhs[2].node, false);
    return 0;
}

int CommaOp_808(SemanticValue &, SemanticValue *) {
    // Another expression must follow the comma. The action yields no value, and Expression_807
    // skips its place by reading rhs[0] and rhs[2].
    SetExprOnly(1);
    return 0;
}

} // namespace QOR::FEC
