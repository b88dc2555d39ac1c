// The services of names, scopes, types, statement trees, expressions, declarations, classes and
// templates that the pass driver calls: the resets of their modules, the implicit declarations
// and the whole-tree passes after the parse.

#pragma once

#include "compiler/tree/TreeForward.h"

#include <cstdint>

namespace QOR::FEC {

// Names, scopes, types and statement trees.
void InitTypes2();
void InitContext();
void InitTypes();
void InitRunTime();
void InitTree2();
void InitTreeType();
void InitPass2();
void InitLookUp();
void InitSpecifiers();
void initMulticore();
void initSpecialFuns();
// The namespace display and the global scope on the tree's global block.
void StartTables();
// The innermost class being defined, or null.
IRI::SmallObject *CurrentClass();
void GlobalVirtualSupport();
// The global allocation and deallocation functions; each answers the last one declared.
IRI::SmallObject *CreateMallocFunction();
IRI::SmallObject *CreateFreeFunction();
// Declares an implicit run-time support function at file scope and answers its object.
IRI::SmallObject *CreateRunTimeFun(IRI::XSYM *name, IRI::TypeElem *returnType);
// The per-node visitors of the whole-tree passes; each answers the node to go on with.
IRI::Node *pass1(IRI::Node *node);
IRI::Node *pass1a(IRI::Node *node);
int pass2i(IRI::Node *node);
IRI::Node *passRefs(IRI::Node *node);
IRI::Node *pass2(IRI::Node *node);
// Types and checks the statements of a chain from first (a block: up to its end).
void do_treetype(IRI::Node *first);
// The check of a statement's condition: 0 when its statement is to be walked on.
int CheckCondition(IRI::Node *cond, const char *keyword);
// A LIST node stays; any other node goes to pass1.
IRI::Node *pass1ButList(IRI::Node *node);
// Evaluates a sizeof node in place: its size in the reserve word, or the literal 0 after an
// error.
IRI::Node *ProcessSizeof(IRI::Node *e);
// A literal without value gets the value 0.
void fillEmptyInitIntegerNode(IRI::Node *e);
// Records a use of a function for the end-of-unit check of static and inline functions.
void addInlineFunctionForCheck(IRI::SmallObject *function, IRI::Node *use);
// Reports inline or static functions used but never defined (error 222).
void checkInlineFunctions();
// Gives each file-scope array declared without a size the dimension 1.
void completeArrays();
// 1 during the parse, 2 after it.
extern int32_t PassNo;
extern int32_t PassNo1;

// Expressions, overloading and constant evaluation.
void InitConstExpression();
void InitCompareTypes();
void InitGenSwitch();
void InitGenLabel();
void InitGenBlock();
void InitGenStackFrame();

// Declarations and classes.
// Adds the __func__ variable to a function body that uses it.
void considerFuncNameNode(IRI::Node *tree);
// The __func__ variable of the function whose body opens (one level further out with
// `enclosing`); null when that scope is no named function, or a constructor not allowed here.
IRI::SmallObject *createFuncName(bool allowInConstructor, bool enclosing);
void InitAccessRights();
void InitCtorsDtors();
void InitClassEnum();
void InitDeclaration1();
void InitGenClassOffset();
void InitData();

// Templates.
void InitTemplates();
void InitDeducing();
// Instantiates the function bodies set aside during the parse.
void InstantiateSuspendedFunction();

} // namespace QOR::FEC
