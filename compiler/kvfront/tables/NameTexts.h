// The type and object texts that the tables' own messages carry.
//
// The texts are built by the typing layer above the tables, which installs its builders in these
// hooks (InstallTypeNames); the tables reach the texts only through them, so the libraries link
// one way. While no builder is installed a text is empty and the message still comes out.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

extern const char *(*TypeTextHook)(TypeChain type);
extern const char *(*ObjectTextHook)(Object object);

// The text of a type or an object through the hooks; empty for none.
const char *TypeNameText(TypeChain type);
const char *ObjectNameText(Object object);
// Issues message code at the node with two texts; a code of 1000 or more is the warning of
// code - 1000.
void IssueWithTexts(int code, Node *node, const char *a, const char *b);
// Issues message code with the texts of two objects (empty for none).
void ObjectPairError(int code, Node *node, Object a, Object b);

} // namespace kvfront
