// Namespace definitions, aliases and using-directives.
//
// A namespace is an object of kind 16 with its own block; reopening it in the same scope reuses
// the object. Using-directives, unnamed namespaces and inline namespaces all work through the
// block's list of used namespaces, which name lookup searches. An alias is a namespace object
// whose block and owner are those of the namespace it names.
#pragma once

#include "compiler/tree/TreeForward.h"

namespace QOR::IRI {
struct BlockTables;
}

namespace QOR::FEC {

// Enters (or re-enters) a namespace, null for an unnamed one, and opens its scope. Answers the
// namespace when the definition stands where namespaces are not allowed (error 218), else null.
IRI::SmallObject *NewNamespace(IRI::XSYM *name, bool isInline);
// At the closing brace: closes the innermost scope when it is a namespace's.
void FinishNamespace();
// A name that may stand before "::" looked up in a block, or through every open scope when the
// block is null; the namespace found, else null. Mode 1 reports 244 when nothing is found;
// modes 1 to 3 report 219 when the name found is not a namespace.
IRI::SmallObject *FindNamespace(IRI::BlockTables *block, IRI::XSYM *name, int mode);
// Reads a namespace name, optionally qualified, from the token stream.
IRI::SmallObject *ProcessQualifiedNamespaceName();
// The using-directive after "using namespace", with its attribute list.
void ProcessUsingNamespace(IRI::Node *attributes);
// The alias definition of a name, from after the "=".
void ProcessNamespaceAlias(IRI::XSYM *name);

} // namespace QOR::FEC
