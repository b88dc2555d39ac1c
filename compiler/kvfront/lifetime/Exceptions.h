// Exception handling: try blocks, handlers, throw expressions and exception specifications,
// turned into ordinary syntax tree over setjmp, longjmp and the routines of the chip's C++ run
// time.
//
// A try block saves the head of the destructor chain, links a frame of its own into the chain
// and calls setjmp on its jump buffer; a throw copies the object into the one buffer
// _ThrowParam, announces every type a handler may catch it as, and has the run time unwind the
// chain (_DestroyObjects), which destroys what was linked since and longjmps to the nearest
// frame. There setjmp returns again and the handlers compare their encoded types with the
// announced ones.
#pragma once

#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

// The run-time routines and variables, declared in the file scope at the start of a run; the
// declaration nodes of the variables go in front of the unit (through the support declarations).
void DeclareExceptionSupport();
// The if-statement that runs the body when setjmp on the buffer returns 0 (its else-part left
// for the handlers), with the try frame linked at the body's start and unlinked at its exits.
Node *MakeTry(Object buffer, Node *body);
// The try statement of the body and its handlers, as the grammar's MakeTryStatement makes it;
// with the flag (the function-try-block of a constructor or destructor) a handler that reaches
// its end rethrows the exception.
Node *MakeHandledTry(Object buffer, Node *body, Node *handlers, bool rethrowAtEnd);
// The body of a function with an exception specification, wrapped so that an exception that
// leaves it reaches _CheckUnexpected with the allowed types; any other body as it is.
Node *WrapExceptionSpec(Object function, Node *body);
// The throw of the typed operand as a comma list: the object copied into _ThrowParam, its
// destructor noted, its types announced and the run time's unwinding called.
Node *MakeThrowSequence(Node *operand, TypeChain type, const Node *place);
// The typing of a throw node: the operand typed, the node holding its sequence (or the rethrow
// of the current exception); the result is void.
TypeChain ThrowType(Node *node);
// A statement after which control does not go on: a throw, or a call of the run time that passes
// an exception on or ends the program.
bool NeverReturns(const Node *statement);
// At the end of the unit: the common block of _ThrowParam, as large as the largest object
// thrown, when anything was thrown.
void DefineThrowBuffer();

} // namespace kvfront
