// The scans over a whole type or expression tree: the template parameters and the unexpanded
// packs it mentions, whether it still depends on a template, the class template it names and
// whether an expression may throw.

#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {
struct Node;
} // namespace QOR::IRI

namespace QOR::FEC {

// The accumulators of the tree scans: the answer of the parameter and pack visitors, the set
// they collect into (may be null), and the answer of the exception scan.
extern bool thereArePacks;
extern IRI::TTTSmallSet<IRI::SmallObject *> *ppacked;
extern bool exceptionsThrown;

// Whether the type or tree mentions template parameters; those met are added to set when given.
// A name qualified by a parameter collects the parameter but is no parameter itself.
bool checkTypeForTemplPars(IRI::TypeElem *type, IRI::TTTSmallSet<IRI::SmallObject *> *set);
bool checkTreeForTemplPars(IRI::Node *node, IRI::TTTSmallSet<IRI::SmallObject *> *set);
// Whether the type or tree holds a parameter pack outside any expansion; the packs are added.
bool checkTypeForPacks(IRI::TypeElem *type, IRI::TTTSmallSet<IRI::SmallObject *> *set);
bool checkTreeForPacks(IRI::Node *node, IRI::TTTSmallSet<IRI::SmallObject *> *set);
// Whether a function's own exception specification is non-throwing.
bool isNonThrowingFunction(IRI::SmallObject *function);

} // namespace QOR::FEC
