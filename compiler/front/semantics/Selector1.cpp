// Member selection while parsing: the classification of the member name after . and -> in the
// scope of the left operand's class, the assembly of the selector node, and the class of the
// left operand of a selector.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/OperatorServices.h"
#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/ScopeDisplay.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

SmallObject PseudoDtor{};
Node **leftOperandSlot = nullptr;

[[noreturn]] void abandon() { throw Btype(CreateType(TP_NONE)); }

// The left operand the token layer holds for the member access being parsed, taken and cleared.
Node *takeLeftOperand() {
    if (leftOperandSlot == nullptr)
        return nullptr;
    Node *left = *leftOperandSlot;
    *leftOperandSlot = nullptr;
    return left;
}

} // namespace

void setSelectionLeftOperand(Node **slot) { leftOperandSlot = slot; }

SmallObject *getPseudoDtor() { return &PseudoDtor; }

SmallObject *GetClassFromLeftType(short tag, TypeElem *type, int *flags, Node *node) {
    *flags = 0;
    if (type == nullptr)
        abandon();
    if (grpREFERENCE(type)) {
        if (tag == N_INDR_PTR && node != nullptr && !grpCLASS(skipRefs(type))) {
            Node *cell = Right(node);
            Node *object = cell != nullptr ? Down(cell) : nullptr;
            type = object != nullptr ? PopUpRValue(&object, type, false) : skipRefs(type);
        } else {
            type = skipRefs(type);
        }
    }
    if (tag == N_INDR_PTR) {
        if (grpARRAY(type))
            type = ArrayElemType(type);
        else if (grpPOINTER(type))
            type = NextCode(type, false, false);
        else {
            MakeError(errorClassPointerRequired, node);
            abandon();
        }
    } else if (tag != N_DIR_PTR) {
        InternalErrorIn(node, "illegal node type in selector", "GetClassFromLeftType");
        return nullptr;
    }
    if (isConst(type))
        *flags |= 2;
    if (isVolat(type))
        *flags |= 1;
    if (type != nullptr && grpCLASS(type))
        return RealOBJ(type);
    MakeError(tag == N_INDR_PTR ? errorClassPointerRequired : errorClassRequired, node);
    abandon();
}

SmallObject *ArrowChainClass(Node *left, TypeElem *type) {
    Node *cell = left != nullptr ? Up(left) : nullptr;
    Node *selector = cell != nullptr ? Left(cell) : nullptr;
    if (selector == nullptr || Type(selector) != N_INDR_PTR || getFeature(39))
        return nullptr;
    SmallObject *last = nullptr;
    try {
        last = OverloadedSelectOperator(NameIndirectPtr, type, selector);
    } catch (const Btype &) {
        return nullptr;
    }
    TypeElem *ret = last != nullptr ? getRetType(getType(last)) : nullptr;
    ret = ret != nullptr ? skipRefs(ret) : nullptr;
    if (ret == nullptr || !grpPOINTER(ret))
        return nullptr;
    TypeElem *pointee = NextCode(ret, false, false);
    return pointee != nullptr && grpCLASS(pointee) ? RealOBJ(pointee) : nullptr;
}

int MemberSelectorNew(bool arrow) {
    Node *left = takeLeftOperand();
    // The left operand is typed, and its members checked for access, in the function or the
    // class whose code is being read (in a lambda's body, its call function, so that what the
    // lambda uses is captured).
    ContextSentinel sentinel(detContext(false), getBlockContextAnyway());
    TypeElem *type = nullptr;
    if (left != nullptr && CurrentLevel() >= 0) {
        try {
            type = Tree_Type(left, false);
        } catch (const Btype &) {
            type = nullptr;
        }
        if (TypeDependent(left) || ValueDependent(left))
            type = nullptr;
    }
    SmallObject *cls = nullptr;
    TypeElem *scalar = nullptr;
    if (type != nullptr) {
        type = skipRefs(type);
        // -> on an object of class type goes through its operator -> functions.
        const bool throughOperator = arrow && grpCLASS(type);
        if (arrow && (grpPOINTER(type) || grpARRAY(type)))
            type = grpARRAY(type) ? ArrayElemType(type) : NextCode(type, false, false);
        if (type != nullptr &&
            (grpARITHM(type) || grpPOINTER(type) || grpPTRMEMB(type) || grpENUM(type))) {
            scalar = type;
        } else if (type != nullptr && grpCLASS(type)) {
            cls = throughOperator ? ArrowChainClass(left, type) : nullptr;
            // Without a chain to a class the name is looked for in the object's own class;
            // the typing reports what is wrong with the access.
            if (cls == nullptr)
                cls = RealOBJ(type);
            if (cls != nullptr && isClassByTemplate(cls) && getForward(cls))
                MakeClassInstantiation(cls, false);
            if (cls != nullptr && getForward(cls))
                MakeError(errorStillIncomplete, left, VerbalizeObject(cls, false, false, false));
        }
    }
    int kind = 1;
    if (parserQueries.step != nullptr && parserQueries.step()->code == LEX_COLONCOLON) {
        parserQueries.forget();
        kind = 2;
    }
    const int token = QualifiedItem(kind, 0, true, cls, scalar);
    // A member name that depends on template parameters is read on as a dependent name.
    if (IncompleteProcessingOn())
        return ProcessIncompleteName(nullptr, true);
    return token;
}

Node *SplitQual(Node **slot) {
    Node *qual = *slot;
    if (qual == nullptr || Type(qual) != N_QUAL)
        return nullptr;
    Node *last = Right(qual);
    Node *before = qual;
    while (last != nullptr && Right(last) != nullptr) {
        before = last;
        last = Right(last);
    }
    if (last == nullptr)
        return nullptr;
    *slot = Down(last);
    if (*slot != nullptr)
        Up(*slot) = nullptr;
    Right(before) = nullptr;
    if (before == qual)
        return nullptr;
    // A single qualifier stands alone; more stay a shortened QUAL.
    if (Right(qual) == before) {
        Node *single = Down(before);
        if (single != nullptr)
            Up(single) = nullptr;
        return single;
    }
    return qual;
}

Node *MakeMemberSelectorNew(Node *selector, Node *member) {
    if (member == nullptr)
        return selector;
    Node *objectCell = Right(selector);
    auto append = [&](Node *qualifier, Node *last) {
        Node *qualCell = CreateNode(N_EMPTY);
        BindNodes(qualCell, qualifier, 0);
        Node *memberCell = CreateNode(N_EMPTY);
        BindNodes(memberCell, last, 0);
        BindNodes(objectCell, qualCell, 1);
        BindNodes(qualCell, memberCell, 1);
    };
    Node *named = member;
    switch (Type(member)) {
    case N_MEMBER:
    case N_MEMBER_CONV:
    case N_DATA_REF:
    case N_TYPEID:
    case N_INCOMPLETE:
    case N_INCOMPLFUN:
        append(nullptr, member);
        break;
    case N_QUAL_NAME: {
        // The qualified name's first cell (the object it is named through) stays behind: its
        // qualifier and member cells follow the object.
        Node *thisCell = Right(member);
        Node *qualCell = thisCell != nullptr ? Right(thisCell) : nullptr;
        if (qualCell == nullptr)
            return selector;
        Right(thisCell) = nullptr;
        BindNodes(objectCell, qualCell, 1);
        named = Operand(selector, 2);
        break;
    }
    case N_QUAL: {
        Node *last = member;
        Node *qualifier = SplitQual(&last);
        append(qualifier, last);
        named = last;
        break;
    }
    default:
        return selector;
    }
    if (named != nullptr && Type(named) == N_MEMBER) {
        auto *id = static_cast<XSYM *>(Semantic(named));
        if (id != nullptr && std::strcmp(id->text, "operator") == 0) {
            Type(named) = N_MEMBER_CONV;
            Semantic(named) = Reserve(named);
            Reserve(named) = nullptr;
        } else if (id == nullptr && Reserve(named) != nullptr) {
            Semantic(named) = getPseudoDtor();
        }
    }
    return selector;
}

} // namespace QOR::FEC
