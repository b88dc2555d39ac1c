// The generators of the second pass: function bodies, statements, expressions and the scope
// records that statement generation keeps.
//
// Statement generation turns every statement of a body into pieces (nodes of kind 2 and mode 2
// whose object is a text of buffered records) and expression nodes, in one sibling run in
// statement order; the function generator then writes the pieces as they stand and the
// expressions as operand records.
#pragma once

#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/tables/SyntaxTree.h"

#include <cstdint>

namespace kvfront {

// Function bodies.
int Function_Manufacture(Node *definition, bool isMain, bool force);
// The class layer's writer of a class's virtual table, installed with that layer (none while it is
// not): a constructor or destructor that is written needs its class's table.
extern void (*EnsureClassTable)(Object cls);
// The class layer's maker of the definition of a constructor's or destructor's second variant,
// which leaves the virtual bases alone (none while the layer is not installed, and none for a
// class without virtual bases).
extern Node *(*VariantDefinition)(Node *definition);
// The number the next function head takes (from 1, over the whole run).
int32_t NextFunctionNumber();
// A new run numbers its functions from 1 again.
void ResetFunctionNumbers();
// The frame offset stack: level 0 holds the next free bit of the frame.
int32_t PushFrameLevel();
void PopFrameLevel();

// The function being generated: its return-value label and object, the checking sweep, whether
// the previous statement transferred control, and its count of return statements.
struct FunctionGeneration {
    Label *returnLabel = nullptr;
    Object returnObject = nullptr;
    bool checking = false;
    bool transferred = false;
    int32_t returns = 0;
};
extern FunctionGeneration Generating;

// Statements: every statement of the run that starts at first is generated in place; the last
// node of the run is returned.
Node *GenerateStatements(Node *first);
// Detaches the statement, generates it and links the result in front of place, with warnings off.
void GenerateSubStatement(Node *statement, Node *place);
// Starts and ends the statement bookkeeping of one function body.
void BeginFunctionStatements();
void EndFunctionStatements();
// The return check at the end of a body (message 187), at the body's last statement, or at the
// body when it has none.
void CheckMissingReturn(Object function, bool isMain, const Node *body);
// A piece: a node of kind 2 and mode 2 holding the buffered lines, placed before the node (or
// appended to the run's end when none is given); none when nothing was buffered.
Node *FlushPiece(Node *before);
Node *MakePiece(char *text, const Node *place);

// Expressions.
int GenerateExpression(Node *node);
// The records of a selection through a pointer to data member (.* and ->*).
void MemberPointerSelection(Node *node);
void GenerateAddress(Node *node, Node *operand);
// Folds an expression that stays in the tree; a constant expression becomes its literal node.
Node *PrepareExpression(Node *node);

// Scope records of jumps and cleanups.
struct ScopeLabel;
struct PendingJump {
    Node *jump;
    PendingJump *next;
    ScopeLabel *label;
    struct ScopeRecord *scope;
};
struct ScopeRecord {
    Object object;
    int32_t kind; // 1 block, 0 object, 2 block kept until the enclosing block ends
    ScopeLabel *labels;
    PendingJump *pending;
    ScopeRecord *parent;
    ScopeRecord *initialised;
    ScopeRecord *destructible;
    Node *start;    // the block's start node (block records)
    int32_t serial; // records are numbered as they are pushed
};
// The serial the next record takes: a record pushed after a jump has a greater one. A code
// label keeps the top record's serial where it is placed in its first word.
int32_t NextScopeSerial();
// A user label as the scope records see it: its code label, the object it follows (the
// initialisation a jump to it bypasses), and the chain of labels of one scope.
struct ScopeLabel {
    Label *label;
    Object bypassed;
    int32_t bypassedLine;
    int32_t bypassedFile;
    ScopeRecord *scope;
    ScopeLabel *next;
};
extern ScopeRecord *TopScope;
ScopeRecord *PushBlockScope(Node *start);
ScopeRecord *PushObjectScope(Object object);
void PopBlockScopes(Node *end);
// In front of the jump, one node of kind 90 for each block it leaves whose objects need
// destruction, innermost first: the blocks of the records from the record from down to the
// target's place, given as the serial of the top record there (0: the whole function). A jump
// back to a place of its own block names the node there (a label statement), before which the
// chain is saved when objects with destructors of the block come before it.
void LeaveBlocks(ScopeRecord *from, int32_t target, Node *jump, Node *place = nullptr);
// The serial of the top record, 0 without one.
int32_t TopScopeSerial();
void AddScopeLabel(ScopeRecord *record, ScopeLabel *label);
void AddPendingJump(ScopeRecord *record, PendingJump *jump);
void RemovePendingJump(PendingJump *jump);
void FreeScopeLabels(ScopeRecord *record);
void FreeScopeRecord(ScopeRecord *record);
// A release node (kind 109) at the place: it unwinds the destructor chain to the registration.
Node *ReleaseNode(Node *registration, const Node *place);

// Second pass.
Node *HoistDefinitions(Node *node);
Node *GenerateItem(Node *node);
Node *EvaluateSizeof(Node *node);
int SizeofOperandClass(Object object);
// The pieces around a local static's dynamic initialisation and destruction.
void GuardedInitBegin(Node *declaration, char **first, char **second, bool keepName,
                      bool alreadyGuarded, bool twoStep);
void GuardedTermBegin(Node *declaration, char **first, char **second);
// The guard name a guarded initialisation kept in its declaration node.
const char *GuardName(const Node *declaration);

// Data definitions (see DataDefinitions.cpp); the generated function of static
// initialisation after every other function.
int DefineData(Node *declaration, Node *function);
void EmitStaticInitFunctions(Node *last);
// A new run starts with no labels of definitions and no generated function.
void ResetDataDefinitions();
void DefineGuardWord(const char *name);
void DefineStringLiteral(Node *string);
// The label of the string image an automatic char array's declaration is copied from, or none.
const char *StringImage(const Node *declaration);
// The data label of a local static once its data are defined, or none.
const char *LocalStaticLabel(Object object);
// The name that code and data use for an object: a function's external name, a variable's data
// label, a local static's generated label.
const char *AssemblerName(Object object);
// The raw-text records of an inline assembly node (its text a counted string).
void PutAsmNodeText(const Node *node);

} // namespace kvfront
