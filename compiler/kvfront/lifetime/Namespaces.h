// Namespace definitions, namespace aliases, using-directives and using-declarations, as the
// parser meets them.
//
// A namespace is an object of kind 17 with a block of its own, whose owner is the namespace; the
// namespace's owner is the owner of the block it was declared in. An alias is a kind-17 object
// that shares the block and owner of the namespace it names (an empty block of its own when that
// namespace could not be read); reopened, it opens the namespace it names. An unnamed namespace
// is named with the private name "__unique", so every unnamed namespace of a scope reopens the
// same one, and its first definition nominates it in the enclosing block. A using-declaration is
// an object of kind 24 that lookup follows to the entity; for a function, a placeholder function
// of the shared placeholder type, not entered under its name, leads through its overload link to
// it. The lookup through all of these is the tables'; this module only builds what it walks.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

// The namespace named by the tokens that follow (an optional leading "::", then names joined by
// "::"), or none after a message.
Object ParseNamespaceName();
// Opens the scope of the namespace of that name in the current scope (the unnamed one for
// none), declaring it when it is new; the "{" is current and read. Where no namespace may be
// defined (message 218) the body is passed over and nothing is opened.
void OpenNamespace(NameRecord *name);
// The rest of `namespace a = B;`, the "=" current.
void NamespaceAlias(NameRecord *alias);
// The namespace name of `using namespace N;`, nominated in the current block.
void UsingDirective();

// Installs the namespace heads and the using forms into the extended lexer.
void InstallNamespaces();

} // namespace kvfront
