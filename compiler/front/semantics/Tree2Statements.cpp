// The statement builders: conditions, selection and iteration, blocks, try and catch, structured
// exception handling, labels and gotos, the translation unit's top-level chain, the debug and
// pragma nodes collected on the side, temporaries and a few statement checks.
//
// A condition that declares a variable arrives as a block whose first statement is a DATUM of
// the variable; such a statement is built inside that block, which becomes a COMPOUND of the
// scope the condition opened.

#include "compiler/front/semantics/Tree2.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace QOR::FEC {

using namespace IRI;

// Tail of the top-level statement chain: linkBelowLast hangs the next statements below this node,
// or below the tree's root while it is null.
Node *last_node;
// Debug nodes waiting for a place in the tree. ReturnDebugNode hands over the whole collection and
// empties it, so a node is given out once.
Node *GlobalDebugNode;
Node *GlobalPragmaNode;
// The block to which AddTempVar appends. While it is null, AddTempVar passes statements straight
// back.
Node *TemporaryVariables;
int temporaryIndex;
int qInstantiatedClasses;

// Puts the shared state back to its starting values, including table variables that are not
// defined here. Pointers are only set to null and nothing is freed, so whatever they referred to
// must be released or owned elsewhere beforehand.
void InitTree2() {
    last_node = nullptr;
    GlobalDebugNode = nullptr;
    GlobalPragmaNode = nullptr;
    TemporaryVariables = nullptr;
    temporaryIndex = 0;
    qInstantiatedClasses = 0;
    Rec = 0;
    registry_table = nullptr;
    registry_table_size = 0;
    registry_table_busy = 0;
    goto_table = nullptr;
    goto_table_size = 0;
    goto_table_busy = 0;
    glob_no_create_labels = false;
}

namespace {

// Accepts null, so callers can test a missing condition, initializer or root child without a check
// of their own.
bool isBlock(Node *n) { return n != nullptr && (n->tag == N_START_BLCK || n->tag == N_DECL_BLOCK); }

// The variable a declaration condition declares, or null when cond is no such block.
SmallObject *conditionVariable(Node *cond) {
    if (!isBlock(cond) || cond->down == nullptr || cond->down->tag != N_DATUM)
        return nullptr;
    return static_cast<SmallObject *>(cond->down->semantic);
}

// A COMPOUND of the current scope: its reserve word is the scope's block table.
bool isCurrentCompound(Node *n) {
    // Scope identity is decided by comparing block table pointers. A compound made for another
    // scope fails the test, and callers then wrap it in a new block.
    return n != nullptr && n->tag == N_COMPOUND && n->reserve == CurrentScope();
}

Node *scoped(Node *n, void *scope) {
    n->reserve = scope;
    return n;
}

// Wraps a block that already exists, whereas block() below makes a fresh start and end pair around
// a statement. Both stamp the scope that is current when they run, so the moment of the call
// matters.
Node *compound(Node *block) {
    return scoped(CreateUnTree(CreateNode(N_COMPOUND), block), CurrentScope());
}

Node *block(Node *stmt) { return scoped(AddNode(CreateCmpdNode(), stmt), CurrentScope()); }

TypeElem *boolType() { return getFundamentalType(TP_BOOL); }

Node *toBool(Node *expr) { return CreateTypeConversion(boolType(), expr, false, false); }

// Takes the operand below op's first holder off it, dropping the holder.
Node *detachCondition(Node *op) {
    // Operands hang in holder nodes: the operator's right is the first holder, each holder's right
    // is the next, and down is the operand itself.
    Node *holder = op->right;
    if (holder == nullptr)
        return nullptr;
    Node *cond = holder->down;
    op->right = holder->right;
    // The following holder becomes the first one, and the left link of a first holder must name
    // the operator.
    if (op->right != nullptr)
        op->right->left = op;
    holder->right = nullptr;
    holder->down = nullptr;
    // With its up link cleared, the condition can be bound below a new parent.
    if (cond != nullptr)
        cond->up = nullptr;
    DeleteNode(holder);
    return cond;
}

void takePosition(Node *to, Node *from) {
    if (from != nullptr)
        to->pos = from->pos;
}

} // namespace

// Readies a condition for testing by converting it to bool. Null and declaration blocks come back
// untouched, because the statement builders handle those themselves. For a list, only the operand
// in the holder named by the list's semantic is converted; the other operands stay as they are.
Node *ExtendCondition(Node *cond) {
    if (cond == nullptr || isBlock(cond))
        return cond;
    if (cond->tag != N_LIST) {
        // Catches a condition such as a = b, where a comparison may have been meant. It is only a
        // warning, and the conversion goes ahead.
        if (cond->tag == N_ASSIGN)
            MakeWarning(warningIncorrectAssignment, cond);
        return toBool(cond);
    }
    Node *holder = static_cast<Node *>(cond->semantic);
    Node *last = holder != nullptr ? holder->down : nullptr;
    if (last == nullptr)
        return cond;
    // A comparison or negation at the end of the list needs no conversion. The range test relies
    // on the comparison tags standing together in the enumeration, from N_LESS_THAN to N_NOT_EQ.
    if ((last->tag >= N_LESS_THAN && last->tag <= N_NOT_EQ) || last->tag == N_NEGATION)
        return cond;
    if (last->tag == N_ASSIGN)
        MakeWarning(warningIncorrectAssignment, last);
    // The operand is cut from its holder in both directions first, so that the conversion can take
    // it as its own operand and then fill the empty holder.
    last->up = nullptr;
    holder->down = nullptr;
    Node *conversion = toBool(last);
    BindNodes(holder, conversion, 0);
    conversion->reserve = conversion;
    return cond;
}

// The condition arrives already attached to ifNode and is taken off before the three operands are
// bound. For if (T v = f()) the result is a compound holding the declaration of v followed by an
// if that tests v. Any other condition gives the if in a fresh block.
Node *CreateIfTree(Node *ifNode, Node *thenStmt, Node *elseStmt) {
    Node *cond = detachCondition(ifNode);
    if (SmallObject *variable = conditionVariable(cond)) {
        Node *test = ExtendCondition(CreateDataRefNode(variable));
        // Appending to the condition's block puts the if after the DATUM, so the variable is
        // declared before the test reads it.
        AddNode(cond, CreateTripletTree(ifNode, test, thenStmt, elseStmt));
        return compound(cond);
    }
    return block(CreateTripletTree(ifNode, ExtendCondition(cond), thenStmt, elseStmt));
}

// Returns the loop itself, not a block around it. For while (T v = f()) the condition's block
// becomes the loop's first operand and holds the declaration followed by the bool value of v, so
// the declaration belongs to the condition and not to the code before the loop.
Node *CreateWhileTree(Node *loopNode, Node *cond, Node *body) {
    takePosition(loopNode, cond);
    if (body == nullptr || body->tag != N_COMPOUND)
        body = block(body);
    if (SmallObject *variable = conditionVariable(cond))
        AddNode(cond, toBool(CreateDataRefNode(variable)));
    else
        cond = ExtendCondition(cond);
    return CreateBinTree(loopNode, cond, body);
}

// A condition that declares nothing is attached as it came, without a bool conversion here. When a
// variable is declared, the whole statement moves into the condition's block behind the
// declaration.
Node *CreateSwitchWhileTree(Node *stmtNode, Node *cond, Node *body) {
    takePosition(stmtNode, cond);
    if (SmallObject *variable = conditionVariable(cond)) {
        Node *control = CreateDataRefNode(variable);
        // Only a while tests the variable as bool. Other statements, such as a switch, select on
        // the variable's own value and must keep its type.
        if (stmtNode->tag == N_WHILE)
            control = ExtendCondition(control);
        AddNode(cond, CreateBinTree(stmtNode, control, body));
        return compound(cond);
    }
    return block(CreateBinTree(stmtNode, cond, body));
}

// For for (int i = 0; i < 3; ++i) s; the result is a compound around one block: first the
// initialization, then the loop with its test, step and enclosed body. The loop is appended to the
// initializer's block so that a variable declared there is visible to all three.
Node *CreateForTree(Node *forNode, Node *init, Node *cond, Node *step, Node *body) {
    if (!isCurrentCompound(body))
        body = block(body);
    // An initializer that is not a block opening with a declaration, including a null one, gets a
    // block of its own, since the loop needs one to be appended to.
    if (!isBlock(init) || init->down == nullptr || init->down->tag != N_DATUM)
        init = AddNode(CreateCmpdNode(), init);
    // A missing condition becomes the constant 1, so for (;;) has a test that always holds and the
    // loop node has a condition operand in every case.
    if (cond == nullptr) {
        cond = CreateNode(N_BOOL);
        cond->semantic = PutIdent("1");
    } else if (SmallObject *variable = conditionVariable(cond)) {
        AddNode(cond, toBool(CreateDataRefNode(variable)));
    } else {
        // The conversion is applied directly and not through ExtendCondition, so an assignment
        // used as a for condition draws no warning here and a list is converted as a whole.
        cond = toBool(cond);
    }
    AddNode(init, CreateTripletTree(forNode, cond, step, body));
    Node *result = CreateUnTree(CreateNode(N_COMPOUND), init);
    // The finished compound belongs to the scope around the for, one level out from the scope of
    // the loop. Its reserve stays null when the display has no such scope.
    SmallObject *outer = DisplayScope(CurrentLevel() - 1);
    return scoped(result, outer != nullptr ? getBlock(outer) : nullptr);
}

// Makes sure a statement stands in a block of the current scope. Null gives an empty block, and a
// compound that already belongs to the scope is returned unchanged, so repeated calls do not nest
// it further.
Node *EncloseInBlock(Node *stmt) {
    if (stmt == nullptr)
        return block(nullptr);
    if (isCurrentCompound(stmt))
        return stmt;
    Node *result = CreateCmpdNode();
    result->pos = stmt->pos;
    // A block's start node refers to its end node through semantic. Both ends take the statement's
    // position by default.
    Node *end = static_cast<Node *>(result->semantic);
    end->pos = stmt->pos;
    if (stmt->tag == N_COMPOUND) {
        // For a compound, the new end node takes the position of the inner block's end, so the
        // closing position is that of the inner block and not the statement's beginning.
        Node *inner = Operand(stmt, 0);
        if (isBlock(inner))
            end->pos = static_cast<Node *>(inner->semantic)->pos;
    }
    return scoped(AddNode(result, stmt), CurrentScope());
}

Node *EncloseTryBlock(Node *stmt) {
    return stmt != nullptr && stmt->tag == N_TRY ? block(stmt) : stmt;
}

Node *CorrectDeclNode(Node *node) {
    if (node != nullptr && node->tag == N_DECL_BLOCK)
        node->tag = N_START_BLCK;
    return node;
}

Node *CreateCaseNode(Node *caseNode, Node *value) { return CreateUnTree(caseNode, value); }

// Checks one typed handler and stores its adjusted type. The class, reference and pointer cases
// are chosen by the type as written, because kind is read before the adjustment. A pointer or
// reference to a class that is only declared is an error, just as catching that class by value is.
void checkHandler(Node *holder) {
    Node *handler = holder->down;
    auto *type = static_cast<TypeElem *>(handler->semantic);
    if (type == nullptr)
        return;
    CheckForwardAndAbstract(type, 2, handler);
    TypeTag kind = NUM(type, true);
    if (kind == TT_CLASS) {
        SmallObject *cls = OBJ(type);
        if (cls != nullptr && getClassForward(cls))
            MakeError(errorCatchIncomplete, handler,
                      VerbalizeType(type, false, false, false).c_str());
        else if (cls != nullptr)
            // The handler's parameter is copied from the thrown object; the generator finds the
            // copy constructor on the handler's holder.
            Reserve(holder) = check_copy_ctor_invocation(cls, type, nullptr, handler, false);
    }
    // The same adjustment turns a thrown array into a pointer in ProcessThrowPass2, so handler and
    // thrown object are recorded with matching types.
    TypeElem *adjusted = toPointer(type);
    handler->semantic = adjusted;
    if (kind == TT_RREFERENCE) {
        MakeError(errorCatchRvalueReference, handler);
    } else if (kind == TT_REFERENCE || kind == TT_POINTER) {
        TypeElem *target = NextCode(type, true, true);
        if (target != nullptr && NUM(target, true) == TT_CLASS) {
            SmallObject *cls = OBJ(target);
            if (cls != nullptr && getClassForward(cls))
                MakeError(errorCatchIncomplete, handler,
                          VerbalizeType(target, false, false, false).c_str());
        }
    }
}

// Builds a try in one of two shapes. When body is a block, the try node is the result. Otherwise
// body is a function's definition node: the try takes over the function's inner body, a block
// around the try takes the place of that body, and the definition node is returned. Disabled
// exceptions are reported, but the tree is still built.
Node *CreateTryBlock(Node *body, Node *handlers, bool functionTryBody) {
    if (!optExceptions())
        MakeError(errorExceptionsDisabled, body);
    if (body == nullptr)
        body = block(nullptr);
    Node *tryNode = CreateNode(N_TRY);
    Node *result = tryNode;
    if (isBlock(body)) {
        Node *before = body->left != nullptr ? body->left->down : nullptr;
        CreateBinTree(tryNode, body, handlers);
        tryNode->isTryBody = functionTryBody;
        tryNode->semantic = before;
    } else {
        // The second operand's holder carries the function's inner body. It is kept so that the
        // block around the try can be bound into the same place.
        Node *bodyHolder = body->right != nullptr ? body->right->right : nullptr;
        Node *inner = bodyHolder != nullptr ? bodyHolder->down : nullptr;
        if (inner != nullptr)
            inner->up = nullptr;
        CreateBinTree(tryNode, inner, handlers);
        tryNode->isTryBody = functionTryBody;
        tryNode->semantic = Operand(body, 0);
        if (bodyHolder != nullptr) {
            bodyHolder->down = nullptr;
            BindNodes(bodyHolder, block(tryNode), 0);
        }
        result = body;
        auto *ctor = static_cast<SmallObject *>(body->semantic);
        if (body->tag == N_CTOR && ctor != nullptr && getObMode(ctor) == ObFunMemb &&
            getFunMembConstexpr(ctor)) {
            MakeError(errorConstexprCtorTryBlock, body, VerbalizeName(ctor).c_str());
            // After the error the constructor stops counting as constexpr, so later steps treat it
            // as an ordinary one.
            setFunMembConstexpr(ctor, false);
        }
    }
    // Handlers are visited in order. With catch (A), catch (...), catch (B) the flag is set at the
    // second, and the error is placed on the third.
    bool afterEllipsis = false;
    for (Node *holder = handlers != nullptr ? handlers->right : nullptr; holder != nullptr;
         holder = holder->right) {
        Node *handler = holder->down;
        if (handler == nullptr || handler->tag != N_CATCH)
            continue;
        if (afterEllipsis)
            MakeError(errorCatchAllNotLast, handler);
        // A null type marks catch (...), which is how CreateHandlerNode leaves a handler given
        // neither parameter nor type. Such a handler has nothing for checkHandler to examine.
        if (handler->semantic == nullptr)
            afterEllipsis = true;
        else
            checkHandler(holder);
    }
    return result;
}

// Builds a handler and turns its parameter, if it has one, into a local variable of the handler's
// block. The object is changed in place, so references to it stay valid while its kind and
// attributes change.
Node *CreateHandlerNode(SmallObject *param, TypeElem *type, Node *body) {
    Node *handler = CreateNode(N_CATCH);
    if (body == nullptr)
        body = block(nullptr);
    if (param != nullptr || type != nullptr) {
        handler->reserve = param;
        handler->semantic = type;
    }
    if (param != nullptr) {
        // Storage, use and type must be read now: clearing the words and changing the object's
        // mode below would lose them.
        StorageE storage = param->kind == ObFormPar ? getFormParMode(param) : ST_AUTO;
        bool used = param->kind == ObFormPar && getFormParUsed(param);
        TypeElem *paramType = param->kind == ObFormPar ? getFormParType(param) : type;
        // A parameter's words mean other things to a variable (its scope block would stand as
        // the variable's earlier type, its slot number as its default value): none carries over.
        if (param->kind == ObFormPar)
            std::fill(std::begin(param->words), std::end(param->words), AttrWord(0));
        setObMode(param, ObVar);
        setVarStorage(param, storage);
        setVarType(param, toPointer(paramType));
        setVarInitValue(param, nullptr);
        setVarUsed(param, used);
        setVarOffset(param, 0);
        setVarModName(param,
                      param->ident != nullptr ? const_cast<char *>(param->ident->text) : nullptr);
        // Makes the current scope the owner, which is where ownedBy starts when it asks whether a
        // thrown variable lives inside a given block.
        setVarOwner(param, DisplayScope(CurrentLevel()));
        Node *datum = CreateNode(N_DATUM);
        SetSem(datum, param, true);
        // The declaration goes to the front of the body so that it precedes every statement that
        // may name the variable.
        body = AddNodeFirst(body, datum);
    }
    return CreateUnTree(handler, body);
}

namespace {

// Whether owner lies on the chain of owners of an object's block.
bool ownedBy(SmallObject *object, SmallObject *owner) {
    SmallObject *o = object->kind == ObVar ? getVarOwner(object) : nullptr;
    // The walk ends at an owner that is not a compound. The depth limit bounds it to 4096 owners,
    // after which the answer is false.
    for (int depth = 0; o != nullptr && depth < 4096; ++depth) {
        if (o == owner)
            return true;
        o = o->kind == ObCmpd ? getCmpdOwner(o) : nullptr;
    }
    return false;
}

} // namespace

// Tells whether a thrown expression may be moved from, judged against the innermost enclosing try
// or catch block. For try { T x; throw x; } x is owned by that block and the answer is true. For T
// x; try { throw x; } it is false, since x lives on outside and can still be used after the throw.
// Null and anything that is not an lvalue answer true.
bool determineMovePossible(Node *expr, SmallObject *block) {
    while (expr != nullptr && expr->lValue) {
        switch (expr->tag) {
        case N_DATA_REF: {
            // A by-value parameter is an automatic variable of its function's outermost block;
            // what a reference names belongs to someone else.
            SmallObject *var = dataRefObject(expr);
            if (var == nullptr || grpREFERENCE(Btype(getType(var))))
                return false;
            if (var->kind == ObFormPar)
                return getFormParMode(var) == ST_AUTO && var->ident != NameThis &&
                       parameterOf(block, var);
            return var->kind == ObVar && getVarStorage(var) == ST_AUTO && ownedBy(var, block);
        }
        case N_TYPE_CONV:
        case N_CONST_CAST:
        case N_STATC_CAST: {
            auto *conv = static_cast<Conv *>(expr->reserve);
            // A conversion without a function is looked through to its operand. One that calls a
            // function, or has no conversion record, ends the search with false.
            if (conv == nullptr || conv->function != nullptr)
                return false;
            expr = Operand(expr, 0);
            break;
        }
        case N_DOT_STAR:
        case N_DIR_PTR:
            // For a member access the question passes to the first operand, the object that holds
            // the member.
            expr = Operand(expr, 0);
            break;
        default:
            return false;
        }
    }
    return true;
}

// Types a throw expression, whose own type is void. For a class operand it finds the constructor
// that copies or moves the object, leaves it in the node's semantic and checks the destructor too.
// A type-dependent operand gives null, with neither type nor constructor set on the node.
TypeElem *ProcessThrowPass2(Node *throwNode) {
    if (!optExceptions())
        MakeError(errorExceptionsDisabled, throwNode);
    Node *expr = Operand(throwNode, 0);
    TypeElem *voidType = getFundamentalType(TP_VOID);
    if (expr != nullptr) {
        TypeElem *type = hookedTreeType(expr, false);
        if (expr->typeDependent) {
            throwNode->typeDependent = true;
            return nullptr;
        }
        // An array is thrown as a pointer, so throw "ab" throws a pointer to its first character.
        // The operand is converted before its type is checked.
        if (type != nullptr && grpARRAY(Btype(type))) {
            type = toPointer(type);
            expr = hookedInsertSoftConversion(expr, type, false);
        }
        if (type != nullptr)
            CheckForwardAndAbstract(type, 2, expr);
        // References are dropped because the thrown object has the type referred to, not the
        // reference type.
        TypeElem *object = type != nullptr ? skipRefs(type) : nullptr;
        if (object != nullptr && classCLASS(Btype(object))) {
            SmallObject *cls = OBJ(Btype(object));
            bool movable = false;
            if (expr->lValue) {
                for (SmallObject *ctx = getBlockContext(); ctx != nullptr && ctx->kind == ObCmpd;
                     ctx = getCmpdOwner(ctx)) {
                    // Only the innermost try or catch counts, and the search stops there. With
                    // none around the throw, movable stays false and the operand is treated as
                    // something to copy.
                    if (getCmpdTry(ctx) || getCmpdCatch(ctx)) {
                        movable = determineMovePossible(expr, ctx);
                        break;
                    }
                }
            }
            SmallObject *ctor = check_copy_ctor_invocation(cls, object, expr, throwNode, movable);
            CheckDefaultCtor(throwNode, ctor, false);
            throwNode->semantic = ctor;
            // A base that the class reaches twice or privately is no error: handlers of that
            // base just do not take the object.
            checkDtor(cls, throwNode);
        } else if (type != nullptr && classVOID(Btype(type))) {
            MakeError(errorVoidUnaryOperand, expr, "throw");
        }
        throwNode->treeProcessed = expr->treeProcessed;
    } else {
        // A bare throw; has no operand to wait for, so it counts as processed at once.
        throwNode->treeProcessed = true;
    }
    throwNode->ntype = voidType;
    return voidType;
}

// Looks for questionable types in a function's exception specification. It only issues warnings
// and returns result unchanged in every case. One element can draw both warnings, for example an
// array type that is also reported as qualified.
Node *ProcessExceptions(SmallObject *function, Node *result) {
    if (result == nullptr || function == nullptr)
        return result;
    Node *spec = getExceptions(function);
    if (spec == nullptr)
        return result;
    std::vector<Node *> elements;
    if (spec->tag == N_LIST) {
        for (Node *holder = spec->right; holder != nullptr; holder = holder->right)
            elements.push_back(holder->down);
    } else {
        elements.push_back(spec);
    }
    for (Node *element : elements) {
        // For a pack expansion, the pattern below it is the part that carries the type.
        if (element != nullptr && element->tag == N_PACK_EXP)
            element = Operand(element, 0);
        if (element == nullptr)
            continue;
        // A type-id node keeps its type in semantic, while other elements have it as their
        // expression type.
        auto *type =
            element->tag == N_TYPEID ? static_cast<TypeElem *>(element->semantic) : element->ntype;
        if (type == nullptr)
            continue;
        std::string text = VerbalizeType(type, false, false, false);
        if (grpARRAY(Btype(type)))
            MakeWarning(warningArrayInExceptionSpec, spec, text.c_str());
        if (getQuals(type) != 0)
            MakeWarning(warningCvInExceptionSpec, spec, text.c_str());
    }
    return result;
}

namespace {

// Makes the node a call of a member function named name on the range object.
Node *memberCall(SmallObject *range, SmallObject *member, XSYM *name) {
    // Without a resolved member the call carries just the name, leaving the member to be found
    // when the call is processed.
    Node *m = nullptr;
    if (member != nullptr) {
        m = CreateDataRefNode(member);
    } else {
        m = CreateNode(N_MEMBER);
        m->semantic = name;
    }
    Node *access = CreateTripletTree(CreateNode(N_DIR_PTR), CreateDataRefNode(range), nullptr, m);
    return CreateBinTree(CreateNode(N_FUN_CALL), access, CreateInitList(N_LIST));
}

// A call of the free function name with the range as its argument; the name is looked up at
// the call.
Node *freeCall(SmallObject *range, XSYM *name) {
    Node *m = CreateNode(N_MEMBER);
    m->semantic = name;
    m->state = 11;
    return CreateBinTree(CreateNode(N_FUN_CALL), m, CreateDataRefNode(range));
}

// Puts made in place of the node given, keeping the given node's identity.
Node *reuse(Node **slot, Node *made) {
    // Copies tag, semantic, state and operands into the given node and deletes the temporary one.
    // Links held by other nodes to the given node therefore stay good, and it keeps its own
    // position and parent. With an empty slot the new node is used directly.
    Node *given = *slot;
    if (given == nullptr) {
        *slot = made;
        return made;
    }
    given->tag = made->tag;
    given->semantic = made->semantic;
    given->state = made->state;
    // The operands change owner: the first holder must point back at the given node, and the
    // temporary must let go of them before it is deleted.
    given->right = made->right;
    if (given->right != nullptr)
        given->right->left = given;
    made->right = nullptr;
    DeleteNode(made);
    return given;
}

} // namespace

// Chooses the begin and end expressions by the range's type, references dropped. For int a[5] they
// are a and a + 5. A class with members of those names gets member calls, and everything else gets
// free calls with the range as argument. False means that the member form was chosen but one of
// the two members was not found.
bool createRangeForBeginEndNodes(SmallObject *range, Node **beginExpr, Node **endExpr) {
    TypeElem *type = skipRefs(getType(range));
    if (type != nullptr && NUM(Btype(type), true) == TT_ARRAY) {
        auto *array = static_cast<ArrayType *>(static_cast<TypeElem *>(Btype(type)));
        reuse(beginExpr, CreateDataRefNode(range));
        Node *count = CreateIntegerNode(int32_t(array->count));
        count->ntype = ptrdiff_t_type;
        reuse(endExpr, CreateBinTree(CreateNode(N_PLUS), CreateDataRefNode(range), count));
        return true;
    }
    if (type != nullptr && classCLASS(Btype(type))) {
        SmallObject *cls = OBJ(Btype(type));
        int beginStatus = 0, endStatus = 0;
        SmallObject *begin = FindMemberPrev(cls, NameBegin, &beginStatus, false, 1, false);
        SmallObject *end = FindMemberPrev(cls, NameEnd, &endStatus, false, 1, false);
        // Finding either name, or a status of 2 from either lookup, commits both expressions to
        // the member form. A class with only begin therefore does not fall back to free functions
        // for end.
        if (begin != nullptr || end != nullptr || beginStatus == 2 || endStatus == 2) {
            reuse(beginExpr, memberCall(range, begin, NameBegin));
            reuse(endExpr, memberCall(range, end, NameEnd));
            return begin != nullptr && end != nullptr;
        }
    }
    reuse(beginExpr, freeCall(range, NameBegin));
    reuse(endExpr, freeCall(range, NameEnd));
    return true;
}

// Rewrites a range-based for as an ordinary one. The outer block declares the range; inside it,
// begin and end are declared, the loop runs while begin != end and increments begin, and each turn
// initializes the loop variable from *begin before the given body.
Node *processRangeFor(Node *forNode, SmallObject *range, SmallObject *begin, SmallObject *end,
                      SmallObject *loopVar, Node *rangeInit, Node *body) {
    SourcePos at = rangeInit != nullptr ? rangeInit->pos : forNode->pos;
    PosSentinel position(at);
    if (rangeInit != nullptr && rangeInit->tag == N_LIST)
        rangeInit = ConvertListToComma(rangeInit);
    Node *rangeDecl = ObjectInitialization(range, 0, rangeInit, 0);
    Node *beginExpr = nullptr;
    Node *endExpr = nullptr;
    if (rangeInit != nullptr && rangeInit->ntype != nullptr && !rangeInit->typeDependent) {
        createRangeForBeginEndNodes(range, &beginExpr, &endExpr);
    } else {
        // While the range's type is unknown or dependent, two placeholders stand in for the
        // expressions. Both name the range, and the first refers to the second, so the pair can be
        // reached from either expression's start.
        beginExpr = CreateNode(N_BEGIN_FOR);
        beginExpr->semantic = range;
        endExpr = CreateNode(N_END_FOR);
        endExpr->semantic = range;
        beginExpr->reserve = endExpr;
    }
    Node *init = block(ObjectInitialization(begin, 0, beginExpr, 0));
    AddNode(init, ObjectInitialization(end, 0, endExpr, 0));
    Node *cond =
        CreateBinTree(CreateNode(N_NOT_EQ), CreateDataRefNode(begin), CreateDataRefNode(end));
    Node *step = CreateUnTree(CreateNode(N_PRE_INC), CreateDataRefNode(begin));
    Node *element = CreateUnTree(CreateNode(N_UNARY_MUL), CreateDataRefNode(begin));
    Node *loopBody = block(ObjectInitialization(loopVar, 0, element, 0));
    AddNode(loopBody, body);
    // The body is wrapped while the loop's scope is still current, so CreateForTree recognizes it
    // as a compound of this scope and does not enclose it again.
    Node *loop = CreateForTree(forNode, init, cond, step, compound(loopBody));
    // The order is essential: block and compound read the current scope when called, so the loop
    // is built before these calls and the block around it after them.
    SaveScope();
    SaveScope();
    Node *result = block(rangeDecl);
    AddNode(result, loop);
    result = compound(result);
    SaveScope();
    return result;
}

Node *isTryBlock(Node *node) {
    if (node == nullptr || node->up == nullptr)
        return nullptr;
    // The up link leads to the operand's holder, and only a first holder has the operator itself
    // on its left. The answer is thus non-null just for the body of a try or catch, not for a
    // try's handler list.
    Node *owner = node->up->left;
    return owner != nullptr && (owner->tag == N_TRY || owner->tag == N_CATCH) ? owner : nullptr;
}

Node *CreateSehTryBlockNode(sehTryType kind, Node *body) {
    // The second operand is left empty on purpose; CreateSehTryNode later binds the handler there.
    // The kind is kept as an integer in the pointer-sized reserve word and must not be
    // dereferenced.
    Node *n = CreateBinTree(CreateNode(N_SEHTRY), body != nullptr ? body : block(nullptr), nullptr);
    n->reserve = reinterpret_cast<void *>(intptr_t(kind));
    return n;
}

Node *CreateSehTryNode(Node *sehTry, Node *handler) {
    Node *second = sehTry->right != nullptr ? sehTry->right->right : nullptr;
    // Binds the handler only into an empty second place, so a try that already has a handler keeps
    // it.
    if (second != nullptr && second->down == nullptr)
        BindNodes(second, handler, 0);
    return sehTry;
}

Node *CreateExceptBlockNode(exceptType kind, Node *filter, Node *body) {
    Node *n = CreateBinTree(CreateNode(N_EXCEPT), filter, body != nullptr ? body : block(nullptr));
    n->reserve = reinterpret_cast<void *>(intptr_t(kind));
    return n;
}

Node *CreateFinallyBlockNode(finallyType kind, Node *body) {
    // The null first operand stands where an except node has its filter, so the body is the second
    // operand in both kinds.
    Node *n =
        CreateBinTree(CreateNode(N_FINALLY), nullptr, body != nullptr ? body : block(nullptr));
    n->reserve = reinterpret_cast<void *>(intptr_t(kind));
    return n;
}

Node *CreateLeaveNode(leaveType kind) {
    Node *n = CreateNode(N_LEAVE);
    n->reserve = reinterpret_cast<void *>(intptr_t(kind));
    return n;
}

namespace {

// The block table of the innermost function on the display, or null outside a function.
BlockTables *functionBlock(SmallObject *function) {
    for (int level = CurrentLevel(); level >= 0; --level) {
        SmallObject *scope = DisplayScope(level);
        if (scope == function)
            return getBlock(scope);
    }
    return nullptr;
}

SmallObject *findLabel(BlockTables *block, XSYM *name) {
    // Only the function's own block table is searched. AddLabel enters labels there whatever the
    // nesting, which makes a label visible throughout the function.
    for (int i = 0; i < GiveBlockSize(block); ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o != nullptr && o->kind == ObLabel && o->ident == name)
            return o;
    }
    return nullptr;
}

} // namespace

// Serves both labels and gotos, in either order. Until the label is defined, its object's node is
// the head of a list of waiting gotos linked through semantic. Afterwards it is the label node. A
// resolved goto refers to the label node, while the label node refers to the label object.
Node *AddLabel(XSYM *name, Node *node) {
    SmallObject *function = CurrentFunction(false);
    BlockTables *fblock = function != nullptr ? functionBlock(function) : nullptr;
    if (fblock == nullptr)
        return nullptr;
    bool isLabel = node->tag == N_LABEL;
    SmallObject *label = findLabel(fblock, name);
    if (label == nullptr) {
        label = AddId(name, ObLabel, fblock);
        setLabelNumber(label, nullptr);
        setLabelOwner(label, function);
        setLabelDefined(label, isLabel);
        setLabelNode(label, node);
        // The first goto to an unknown label gets a null semantic, which ends the waiting list.
        node->semantic = isLabel ? static_cast<void *>(label) : nullptr;
        return node;
    }
    if (getLabelDefined(label)) {
        if (isLabel) {
            MakeError(errorDuplicateLabel, node, name->text);
            // The second definition is destroyed, so the caller gets null and must not use the
            // node it passed in.
            DestroyTree(node, 1);
            return nullptr;
        }
        node->semantic = getLabelNode(label);
        return node;
    }
    if (!isLabel) {
        // The new goto goes to the front. After goto L (g1) and goto L (g2), the object holds g2,
        // g2 refers to g1 and g1 to null.
        node->semantic = getLabelNode(label);
        setLabelNode(label, node);
        return node;
    }
    for (Node *waiting = getLabelNode(label); waiting != nullptr && waiting->tag == N_GOTO;) {
        // The link to the next goto sits in the very word that is about to receive the label node,
        // so it must be read first.
        Node *next = static_cast<Node *>(waiting->semantic);
        waiting->semantic = node;
        waiting = next;
    }
    setLabelNode(label, node);
    setLabelDefined(label, true);
    node->semantic = label;
    return node;
}

namespace {

Node *root() { return TTT::get_ttt()->getRoot(); }

// Deletes a block's start and end nodes, answering its first statement (null when empty) and
// clearing the last statement's link to the end node.
Node *unwrap(Node *blk, Node **lastOut) {
    // The start node's semantic is the end node. A block is empty when its first child is that end
    // node, and in that case no last statement exists either.
    Node *end = static_cast<Node *>(blk->semantic);
    Node *first = blk->down != end ? blk->down : nullptr;
    Node *last = end->up != blk ? end->up : nullptr;
    if (first != nullptr)
        first->up = nullptr;
    if (last != nullptr)
        last->down = nullptr;
    blk->down = nullptr;
    end->up = nullptr;
    DeleteNode(end);
    DeleteNode(blk);
    *lastOut = last;
    return first;
}

// Links a chain of statements below last_node, or below the root when there is none yet.
void linkBelowLast(Node *first, Node *last) {
    if (first == nullptr)
        return;
    BindNodes(last_node != nullptr ? last_node : root(), first, 0);
    last_node = last;
}

} // namespace

// Finishes the top level of the unit. Trees gathered below the root by SaveInstantiationTree come
// first, then blk; the surrounding block nodes are removed and the bare statements are chained
// below the root. Null means that there is no block to add, though gathered trees are still
// linked.
void SaveTree(Node *blk) {
    Node *top = root();
    Node *collected = top->down;
    if (blk == nullptr) {
        // The unit as a whole has nothing: the warning is placed at the unit's root, not at
        // the end of the input where the parse found it out.
        if (collected == nullptr && optCompile())
            MakeWarning(warningNoProgram, top);
        if (collected == nullptr || !isBlock(collected))
            return;
    }
    bool blockEmpty = blk == nullptr || blk->down == blk->semantic;
    if (!isBlock(collected)) {
        if (blk == nullptr)
            return;
        collected = nullptr;
    }
    // With nothing on either side, the empty wrappers are deleted and the root is left without a
    // child from them.
    if (blockEmpty && (collected == nullptr || collected->down == collected->semantic)) {
        Node *ignored;
        if (blk != nullptr)
            unwrap(blk, &ignored);
        if (collected != nullptr) {
            top->down = nullptr;
            unwrap(collected, &ignored);
        }
        return;
    }
    if (collected == nullptr) {
        collected = blk;
    } else {
        top->down = nullptr;
        collected->up = nullptr;
        if (blk != nullptr)
            AddNode(collected, blk);
    }
    Node *last;
    Node *first = unwrap(collected, &last);
    top->down = nullptr;
    // Starting from null makes linkBelowLast attach the chain to the root; it then leaves
    // last_node at the end for trees that arrive later.
    last_node = nullptr;
    linkBelowLast(first, last);
}

void SaveInstantiationTree(Node *tree, bool noDebug, bool noPasses) {
    // Pending debug nodes join the tree before the passes run, so they are walked along with it.
    if (!noDebug)
        tree = AddNode(tree, ReturnDebugNode());
    if (tree == nullptr)
        return;
    if (!wereErrors(false) && !noPasses) {
        // The depth counter is saved, zeroed for these walks and restored, so an enclosing walk
        // finds its own count again.
        int32_t depth = for_all_depth;
        for_all_depth = 0;
        for_all(tree, pass1, false);
        for_all(tree, pass1a, false);
        for_trunk(tree, pass2i);
        for_all_depth = depth;
    }
    if (!noDebug)
        considerFuncNameNode(tree);
    // In this state the tree is only gathered in a block below the root, for SaveTree to link
    // later. Otherwise it goes straight to the end of the chain.
    if (PassNo1 == 1 && getBodyLexemOriginal() == nullptr) {
        Node *top = root();
        Node *collected = top->down;
        if (!isBlock(collected)) {
            collected = CreateCmpdNode();
            BindNodes(top, collected, 0);
        }
        AddNode(collected, tree);
        return;
    }
    if (!isBlock(tree)) {
        // A single node is both the first and the last of its chain.
        linkBelowLast(tree, tree);
        return;
    }
    Node *last;
    Node *first = unwrap(tree, &last);
    linkBelowLast(first, last);
}

Node *CreateDebugNode(SmallObject *object) {
    Node *debug = CreateNode(N_TYPEDEB);
    debug->semantic = object;
    switch (object->kind) {
    case ObClass:
        setClassDebugNode(object, debug);
        // Numbers class debug nodes from 1 after InitTree2, because the counter is raised before
        // it is stored.
        debug->reserve = reinterpret_cast<void *>(intptr_t(++qInstantiatedClasses));
        break;
    case ObTypedef:
        setTypedefDebugNode(object, debug);
        break;
    case ObEnum:
        setEnumDebugNode(object, debug);
        break;
    default:
        break;
    }
    return debug;
}

void SaveDebugNode(SmallObject *object) {
    GlobalDebugNode = AddNode(GlobalDebugNode, CreateDebugNode(object));
}

Node *ReturnDebugNode() {
    // During the first pass inside a template nothing is handed out, and the pending nodes stay
    // collected for a later call.
    if (PassNo == 1 && templateStackNotEmpty())
        return nullptr;
    Node *pending = GlobalDebugNode;
    GlobalDebugNode = nullptr;
    return pending;
}

Node *SavePragmaNode(Node *node) {
    GlobalPragmaNode = AddNode(GlobalPragmaNode, node);
    // Returns the whole collection so far, not just the node added.
    return GlobalPragmaNode;
}

Node *ReturnPragmaNode() {
    Node *pending = GlobalPragmaNode;
    GlobalPragmaNode = nullptr;
    return pending;
}

void SetTempVar(Node *blk) { TemporaryVariables = blk; }
Node *GetTempVar() { return TemporaryVariables; }
Node *AddTempVar(Node *stmt) {
    return TemporaryVariables != nullptr ? AddNode(TemporaryVariables, stmt) : stmt;
}
// Gives 0 on the first call after InitTree2 and one more each time, so no index repeats until the
// counter is reset.
int getTemporaryIndex() { return temporaryIndex++; }

Node *createTempRefNode(unsigned index, TypeElem *type) {
    Node *n = CreateNode(N_TEMPORARY);
    // The index itself is stored in the pointer field. It must be read back as a number, and index
    // 0 looks like a null pointer.
    n->semantic = reinterpret_cast<void *>(uintptr_t(index));
    n->ntype = type;
    return n;
}

void WarnUnusedExpression(Node *expr) {
    // A conversion to void, as in (void)x, states that the value is dropped on purpose and stays
    // silent, as does a conversion that has no type yet.
    if (expr->tag == N_TYPE_CONV && (expr->ntype == nullptr || (NUM(expr->ntype, true) == TT_FUND &&
                                                                FND(expr->ntype) == TP_VOID)))
        return;
    MakeWarning(warningUnusedExpression, expr);
}

// Accepts only an integer node whose text is exactly 0, as in = 0 after a virtual function; = 1 is
// an error. The node is consumed in both cases, so the caller must not use it afterwards, and null
// simply answers false.
bool CheckPureSpecifier(Node *node) {
    if (node == nullptr)
        return false;
    bool zero = node->tag == N_INTEGER && node->semantic != nullptr &&
                std::string_view(static_cast<const char *>(node->semantic)) == "0";
    if (!zero)
        MakeError(errorInitializerForFunction, node);
    DestroyTree(node, 1);
    return zero;
}

} // namespace QOR::FEC
