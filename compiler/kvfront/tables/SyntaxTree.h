// The syntax tree: kvfront's expression and statement nodes.
//
// Every node has the same twelve fields. Operands hang on a vertical chain of operand cells
// (kind 2): the operator's first child is the first cell, each further cell is the first child
// of the one before, and each cell carries its operand as its next sibling. A statement list is
// a sibling run from a head (kind 5, or 88 for a declaration block) to an end node (kind 6) that
// point at each other. Nodes come from the memory pools.
#pragma once

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

struct Node {
    int32_t kind;
    int32_t mode;
    int32_t file;
    int32_t line;
    void *object;
    intptr_t scale;
    int32_t valueCode;
    int32_t lvalue;
    Node *firstChild;
    Node *parent;
    Node *next;
    Node *previous;
};

SourcePlace NodePlace(const Node *node);

Node *NewNode(int32_t kind);
void FreeNode(Node *node);
// The nodes that typing refused: their typing reported an error and gave no type, or they stand
// under a refused condition and were never typed. The code writer writes nothing for them. The
// mark is kept beside the nodes; a copy of a marked node is marked, and a node made or freed is
// not.
void MarkRefused(Node *node);
void MarkRefusedTree(Node *node);
bool IsRefused(const Node *node);
// A typed node that typing replaces keeps its place in the tree (its parent and siblings point at
// it): it takes the replacement's kind, object, scale and operands, the replacement is freed, and
// the node is left untyped for the typing to come.
void TakeOverNode(Node *node, Node *replacement);
Node *NewListHead(int32_t kind);
Node *NewListNode();
Node *NewDeclBlock();
Node *DeclBlockToBlock(Node *node);
Node *NewSelfNode(int32_t kind);
Node *MakeUnaryNode(Node *node, Node *a);
Node *MakeBinaryNode(Node *node, Node *a, Node *b);
Node *MakeTernaryNode(Node *node, Node *a, Node *b, Node *c);
Node *MakeQuaternaryNode(Node *node, Node *a, Node *b, Node *c, Node *d);
Node *MakeSenaryNode(Node *node, Node *a, Node *b, Node *c, Node *d, Node *e, Node *f);
Node *AppendToList(Node *list, Node *element);
Node *AppendStatement(Node *list, Node *statement);
Node *InsertIntoList(Node *node, Node *element);
Node *MakeIntConstNode(int32_t value);
Node *CreateStringNode(const char *text);
Node *CreateDataRefNode(Object object);
Node *CreateTemplateParNode(Object object);
Node *MakeTypeNode(int32_t kind, TypeChain chain, bool release);
Node *MakeConvNode(TypeChain chain, Node *subtree);
// A conversion written as a cast, (T) operand or T (operand): the node holds itself in its scale
// word, the mark of a conversion that may use an explicit constructor. The chain is released.
Node *MakeWrittenConversion(TypeChain chain, Node *subtree);
Node *MakeThisNode();
Node *MemberRefNode(Node *base, Object member);
Node *MakeCaseLabel(Node *expression);
Node *MakeIf(Node *condition, Node *then, Node *otherwise);
Node *MakeLoopOrSwitch(Node *node, Node *condition, Node *body);
Node *MakeFor(Node *init, Node *condition, Node *step, Node *body);
// The scale word of a while or for whose condition declares an object: the object is made anew
// every round by the statements before the loop in the block that wraps it, so every round
// starts at the top of that block.
constexpr intptr_t RoundDeclaration = 1;
Node *MakeTypedefDebugNode(Object typedefObject);
Node *AddTypedefDebugNode(Object typedefObject);
Node *RewriteIndirectCall(Node *node);

// The i-th operand (from 1) of an operator node; none when it has fewer.
Node *Operand(Node *node, int i);
// Whether the node is the operand of a unary & (kind 24 with one operand).
bool IsAddressOperand(const Node *node);

void LinkNodes(Node *a, Node *b, bool asChild);
void InsertAfter(Node *a, Node *b);
void InsertBefore(Node *a, Node *b);
void LinkBetween(Node *a, Node *b, Node *c, bool asChild);
void MoveRunAfter(Node *a, Node *b);
void SetNodeObject(Node *node, void *object, bool backLink);
void SetTreePosition(Node *node, int32_t line, int32_t file);

using NodeCallback = Node *(*)(Node *node);
void WalkTree(Node *node, NodeCallback callback);
void WalkStatements(Node *node, NodeCallback callback);
void ForEachSibling(Node *node, int (*callback)(Node *node));
Node *CopyNode(Node *node);
// A new node of the node's kind that takes over its fields and operands, out of any tree; the
// node keeps its place, without operands.
Node *MoveIntoNewNode(Node *node);
// The node takes over the fields and operands of the replacement, which is freed; the node keeps
// its place, and what it held before is freed.
void BecomeNode(Node *node, Node *replacement);
Node *CopyTree(Node *tree);
void FreeTree(Node *node, bool freeSelf);
Node *OperandsToStatements(Node *node, Node *tail);
extern int32_t WalkDepth;

Node *ProgramHead();
void AppendToProgram(Node *statement);
void SetProgram(Node *list);
void AppendGlobalStatement(Node *statement);
Node *GlobalStatements();
// The global statement list, emptied (a body keeps the statements made before it apart), and
// its restoration at the body's end.
Node *TakeGlobalStatements();
void SetGlobalStatements(Node *list);
Node *TakeTypedefDebugList();
// While set, AppendToProgram puts statements into the list that the program chain begins with.
extern int32_t AppendIntoFirstList;
void ResetProgram();

void CheckValueUsed(Node *node);
bool IsPureSpecifier(Node *node);

// The truth-value conversion of a condition and the folding of a case value, supplied by the
// typing and folding layers. While unset a condition stays as it is, and no case value is a
// constant. The case folder writes an integer value's decimal text into a buffer of
// X64TOA_BUFFER_SIZE bytes and returns the kind of constant (1 integer, 5 dependent on a template
// parameter, 0 none, any other a constant that is not an integer).
extern Node *(*ConvertToTruthValue)(Node *condition);
extern int32_t (*CaseValueFolder)(char *buffer, Node *expression);

} // namespace kvfront
