// Member selection: the names after . and -> and in using-declarations, the selection node the
// parser builds from them, and its resolution when the expression is typed.
//
// A selection node (kind 86 for ., 87 for ->) has three operand cells: the object expression,
// the qualifier (a data reference to the qualifying class, or nothing) and the member (a member
// node of kind 93 holding a name record, a conversion-name node of kind 94 holding a type, or a
// data reference). Typing rewrites it into what code generation expects: the object expression
// with a data reference to the member (offset in the reference's scale word, as decimal text),
// a list of the object and a static member, an enumerator, or a member function reference that
// the enclosing call resolves.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

// The results of ParseMemberName: the qualifying class or namespace (none), the member's name
// record (a selector) or the object found (a using-declaration), and the flags: 1 for a
// destructor name, plus 100 when nothing was resolved.
extern Object SelectorQualifier;
extern void *SelectorMember;
extern int32_t SelectorFlags;
constexpr int32_t DestructorSelector = 1, UnresolvedSelector = 100;

// The member of a pseudo-destructor, p->T::~T() for a T that is no class: an object that no
// declaration uses.
extern const Object PseudoDestructorMarker;

// Reads the name after . or -> (or of a using-declaration); 1 when read.
int32_t ParseMemberName(int usingDeclaration);

// The class of the left operand's type, with its const (2) and volatile (1) marks in mask; none
// after a message.
Object GetClassFromLeftType(TypeChain left, Node *node, int32_t *mask);
// The type of the selection, or none after a message; the left operand is typed when no left
// type is given.
TypeChain ProcessSelector(Node *node, TypeChain left);

// A member function named without an object: the member when the context allows it, else none
// after message 120.
Object ReportMemberCallWithoutObject(Object contextClass, Object member);

// Installs the member-name reader of the extended lexer.
void InstallMemberSelection();

} // namespace kvfront
