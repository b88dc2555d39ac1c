// The check pass over a typed function body: it walks the statements once, reports unreachable
// statements, unused expression results, misplaced break and continue and jumps that enter the
// scope of an initialised object, a variable-length array or a variably modified typedef, and
// gives blocks whose destructible locals a jump leaves their REGISTRY and RELEASE nodes.
//
// The pass keeps a model of the block-scope objects (the stack model: objects and block
// delimiters) and one record per source label. GenBlock walks the statements, GenStackFrame
// keeps the stack model, GenJump handles goto and the bypass messages, GenLabel the labels and
// the label numbers. The switch check shares the stack model and the label records.
#pragma once

#include "compiler/tree/TreeForward.h"

#include <cstdint>
#include <string>

namespace QOR::FEC {

// ---- What the function completion and the external names call ----

// Walks a statement chain from node. The outermost call of a function (no stack model yet)
// opens the stack model, runs the missing-return check at the end and closes the model again.
void cg_block(IRI::Node *node);
// The text, or a fresh label name ("L" and the next label number) when text is null.
std::string cg_mkExternLabel(const char *text);

// ---- The records of the pass ----

// How an entry of the stack model makes a jump past it wrong.
enum BypassKind : int32_t {
    BK_NONE = 0,
    BK_INITIALIZATION = 1,
    BK_VLA = 2,
    BK_VARIABLY_MODIFIED = 3,
};

struct SymLabel;
struct LabelAimed;

// One entry of the stack model.
struct StackObject {
    IRI::SmallObject *object; // the local object; null for a block delimiter
    int32_t kind;             // 0 object, 1 block delimiter, 2 closed block with labels or jumps
    SymLabel *labels;         // labels defined while this entry was the top
    LabelAimed *jumps;        // pending forward jumps made while this entry was the top
    StackObject *previous;
    StackObject *lastInitialized;  // innermost entry at or below with a bypass kind
    StackObject *lastDestructable; // innermost entry at or below whose object needs destruction
    BypassKind bypass;
};

// A numbered label and the stack-model entry it belongs to.
struct Label {
    int32_t number;
    StackObject *frame;
};

// The record of one source label.
struct SymLabel {
    Label *label;
    IRI::SmallObject *object;         // the label's tree object (kind 13)
    LabelAimed *pending;              // forward jumps still waiting for the label
    int32_t defined;                  // 1 once the label is met
    IRI::SmallObject *bypassedObject; // the initialised object whose closed scope holds the label
    SymLabel *next;                   // next in a frame's label list
};

// One pending forward jump.
struct LabelAimed {
    IRI::Node *jump; // the GOTO node
    LabelAimed *nextInFrame;
    LabelAimed *nextInLabel;
    StackObject *frame; // the top when the jump was made, moved down as blocks close
    SymLabel *target;   // the label the jump waits for
};

// ---- Module state ----

extern int last_node_return; // 1 while the current path ends in a return or a throw
extern int have_return;      // return and throw statements met in the function
extern int inLoop;
extern int inSwitch;
extern StackObject *StackModelTop;

// ---- The statement walk (GenBlock) ----

// Warns when a statement follows the jump at node.
void check_unreachable(IRI::Node *node);

// ---- Jumps (GenJump) ----

void cg_goto(IRI::SmallObject *label, IRI::Node *jump, int32_t line, int32_t file);
void report_bypass_error(IRI::SmallObject *label, LabelAimed *jump, BypassKind kind);

// ---- Labels and label numbers (GenLabel) ----

SymLabel *cg_label(IRI::SmallObject *label, int32_t line, int32_t file);
SymLabel *make_symlabel(IRI::SmallObject *label);
// The record of a label object, made and linked on first use.
SymLabel *cg_find_symlabel(IRI::SmallObject *label);
// Frees every label record of the function and clears the label objects' links to them.
void cg_release_labels();
Label *cg_ReserveNLab();
std::string cg_ReserveSLab();

// ---- The stack model (GenStackFrame) ----

StackObject *cg_add_blockdelimeter();
void cg_add_stackobject(IRI::SmallObject *object, BypassKind kind);
void cg_unwind_block(IRI::Node *endBlock);
void cg_del_object(IRI::Node *endBlock, StackObject *entry);
void cg_del_jump(LabelAimed *jump);
void cg_add_label(StackObject *entry, SymLabel *label);
void cg_del_labels(StackObject *entry);
bool IsInitialized(IRI::SmallObject *object);

// ---- The switch check (GenSwitch), sharing the stack model ----

// Checks one switch statement; the statement after it.
IRI::Node *cg_switch(IRI::Node *node);
void cg_switch_case(IRI::Node *node);
void cg_switch_default(IRI::Node *node);

} // namespace QOR::FEC
