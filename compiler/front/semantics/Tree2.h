// The builders of statement and expression trees that the grammar actions and the semantic
// passes call, and the deep copy of a tree.
//
// Every builder takes the nodes the grammar made and returns the finished subtree; expressions
// inside are typed later by the passes over the function body. An operand hangs below an EMPTY
// holder on the right chain of its operator; a block is a START BLCK whose down chain ends at its
// END BLOCK. All state belongs to the one translation unit and is reset by InitTree2.
#pragma once

#include "compiler/base/files/FileTable.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/tree/Node.h"

#include <cstdint>
#include <vector>

namespace QOR::IRI {
struct BlockTables;
struct SmallObject;
struct XSYM;
class TypeElem;
class shared_tree;
} // namespace QOR::IRI

namespace QOR::FEC {

using IRI::Node;
using IRI::SmallObject;
using IRI::TypeElem;
using SourcePos = FTB::SourcePos;

// The object a DATA-REF node names; null for any other node, and for no node.
inline SmallObject *dataRefObject(Node *n) {
    return n != nullptr && n->tag == IRI::N_DATA_REF ? static_cast<SmallObject *>(n->semantic)
                                                     : nullptr;
}

// Module state of the statement builders and of the copy.
extern Node *last_node;
extern Node *GlobalDebugNode;
extern Node *GlobalPragmaNode;
extern Node *TemporaryVariables;
extern int temporaryIndex;
extern int qInstantiatedClasses;
extern int Rec;
extern Node **registry_table;
extern int registry_table_size;
extern int registry_table_busy;
extern Node **goto_table;
extern int goto_table_size;
extern int goto_table_busy;
extern bool glob_no_create_labels;

// InitTree2 (Semantics.h) resets all of it.

// ---- Statements ----

Node *ExtendCondition(Node *cond);
Node *CreateIfTree(Node *ifNode, Node *thenStmt, Node *elseStmt);
Node *CreateWhileTree(Node *loopNode, Node *cond, Node *body);
Node *CreateSwitchWhileTree(Node *stmtNode, Node *cond, Node *body);
Node *CreateForTree(Node *forNode, Node *init, Node *cond, Node *step, Node *body);
Node *EncloseInBlock(Node *stmt);
Node *EncloseTryBlock(Node *stmt);
Node *CorrectDeclNode(Node *node);
Node *CreateCaseNode(Node *caseNode, Node *value);

Node *CreateTryBlock(Node *body, Node *handlers, bool functionTryBody);
Node *CreateHandlerNode(SmallObject *param, TypeElem *type, Node *body);
// The checks of the type of the handler under holder; a class parameter learns the copy
// constructor that copies the thrown object into it.
void checkHandler(Node *holder);
Node *isTryBlock(Node *node);

// Range-based for: the loop over the range object, and the begin and end expressions of a
// range (given nodes are reused); false when a class range lacks begin or end.
Node *processRangeFor(Node *forNode, SmallObject *range, SmallObject *begin, SmallObject *end,
                      SmallObject *loopVar, Node *rangeInit, Node *body);
bool createRangeForBeginEndNodes(SmallObject *range, Node **beginExpr, Node **endExpr);

// Types a throw expression; whether an lvalue operand may be moved from, the innermost try or
// catch block being block.
TypeElem *ProcessThrowPass2(Node *throwNode);
bool determineMovePossible(Node *expr, SmallObject *block);
// Checks the types of a function's throw list when result is not null.
Node *ProcessExceptions(SmallObject *function, Node *result);

// Structured exception handling; the kind codes come from the grammar and are only stored.
using sehTryType = int32_t;
using exceptType = int32_t;
using finallyType = int32_t;
using leaveType = int32_t;
Node *CreateSehTryBlockNode(sehTryType kind, Node *body);
Node *CreateSehTryNode(Node *sehTry, Node *handler);
Node *CreateExceptBlockNode(exceptType kind, Node *filter, Node *body);
Node *CreateFinallyBlockNode(finallyType kind, Node *body);
Node *CreateLeaveNode(leaveType kind);

Node *AddLabel(IRI::XSYM *name, Node *labelOrGoto);

// The top-level chain of the translation unit and the debug and pragma nodes on the side.
void SaveTree(Node *block);
void SaveInstantiationTree(Node *tree, bool noDebug, bool noPasses);
Node *CreateDebugNode(SmallObject *object);
void SaveDebugNode(SmallObject *object);
Node *ReturnDebugNode();
Node *SavePragmaNode(Node *node);
Node *ReturnPragmaNode();

// Temporaries of the full expression being built.
void SetTempVar(Node *block);
Node *GetTempVar();
Node *AddTempVar(Node *stmt);
int getTemporaryIndex();
Node *createTempRefNode(unsigned index, TypeElem *type);

void WarnUnusedExpression(Node *expr);
bool CheckPureSpecifier(Node *node);

// ---- Expressions ----

Node *CreateIntegerNode(int32_t value);
Node *CreateIntegerNode(int value);
Node *CreateIntegerNode(char *text);
Node *CreateStringNode(char *text);
char *getString(Node *node);
Node *UndefinedValue(uint64_t specifiers);
Node *UndefinedValue(TypeElem *type, Node *node);

Node *CreateDataRefNode(SmallObject *object);
Node *CreateDataRefNode(SmallObject *object, const std::vector<SmallObject *> *candidates);
Node *CreateTypeIdNode(TypeElem *type, bool selfReference);
Node *CreateThisNode(SmallObject *thisParam);
Node *CreateThisNode();

struct QualIdent;
// The expression for a (possibly qualified) name: a member reached through this gets a
// QUAL_NAME over the this parameter and the qualifying class.
Node *MakeExpressionNode(QualIdent *qualIdent, SmallObject *member, void *data);

// Member access, also through anonymous unions: an alias (object kind 26) names a member of an
// anonymous union through that union's object, and is spelled out as base.u1.u2...member.
Node *CreateThisTree(SmallObject *thisParam, SmallObject *member, Node *base);
Node *CreateDirectUnnamedTree(SmallObject *alias);
Node *CreateIndirectUnnamedTree(Node *base, SmallObject *alias);
Node *GrowUnnamedTree(Node *expr, SmallObject *alias);
SmallObject *getMouPrevious(SmallObject *alias, bool &isMember);

Node *CreateTypeConversion(TypeElem *type, Node *expr, bool variablyModified, bool inPlace);
Node *CreateForcedTypeConversion(TypeElem *type, Node *expr);
bool CheckOneElement(Node *args);
bool CheckExplicit(uint64_t specifiers);
TypeElem *toPointer(TypeElem *type);
// A functional cast T(args); null after a reported error.
Node *FunctionalTypeConversion(Specs specs, Node *args);

Node *addPack(Node *expr, int index);
bool isPackNode(Node *node);
bool isAggregateNode(Node *node);
void CorrectListNode(Node *list);
void CheckPointerToMember(Node *list);
Node *addAttr(Node *a, Node *b);
void CorrectInitialization(Node *old, Node *at, Node *replacement);

Node *isOverloadedSet(Node *node, SmallObject **qualifier, Node **incomplete);
Node *isClosureSet(Node *node, SmallObject **qualifier, Node **incomplete);
Node *isOverloadedSetEx(Node *node, SmallObject **qualifier, Node **incomplete);
bool isOverloadedSetReady(Node *node);
bool isOverloadedSetReadyEx(Node *node);

IRI::shared_tree createSharedTree(Node *tree);
Node *getSharedTree(IRI::shared_tree &shared);
void setSharedTree(IRI::shared_tree &shared, Node *tree);

void SetSem(Node *node, void *p, bool backRef);
void SetAttrs(Node *node, Node *from);

// Points the tree's current position at pos for its lifetime.
class PosSentinel {
public:
    explicit PosSentinel(const SourcePos &pos);
    ~PosSentinel();
    PosSentinel(const PosSentinel &) = delete;
    PosSentinel &operator=(const PosSentinel &) = delete;

private:
    const SourcePos *saved_;
};

// Earlier in the same file; positions in different files are never less.
bool operator<(const SourcePos &a, const SourcePos &b);

// ---- Copying ----

Node *clone_tree(Node *tree, bool strip, bool keepLabels);
Node *clone_tree0(Node *src, bool strip);
Node *re_registry(Node *node);

} // namespace QOR::FEC
