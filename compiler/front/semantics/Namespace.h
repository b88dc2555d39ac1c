// Namespace definitions, aliases, using-directives and using-declarations.
//
// A namespace is an object of kind 16 with its own block; reopening it in the same scope reuses
// the object. Using-directives, unnamed namespaces and inline namespaces all work through the
// block's list of used namespaces, which name lookup searches. An alias is a namespace object
// whose block and owner are those of the namespace it names.
//
// A using-declaration copies no entity: it enters access-modifier objects (kind 22) under the
// declared name, each standing for one entity; functions get one each, chained in front of the
// overload chain the name already has in the scope. A declaration that comes to nothing leaves a
// dummy function of the dummy type, so that later lookups find an erroneous function.
#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TreeForward.h"

namespace QOR::IRI {
struct BlockTables;
class TypeElem;
} // namespace QOR::IRI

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

struct QualIdent;

// The parser's entry for a using-declaration of the record's name; convType is the target type
// of a conversion function (else null), isTypename set after the keyword typename.
void ProcessUsing(QualIdent *record, IRI::TypeElem *convType, bool isTypename);
// The using-declaration of id from the naming class, namespace or block into scope. node places
// the messages; pending is the recorded object of a dependent declaration being resolved (else
// null); lastDeclared is the entity through which the qualifier was found. Answers the last
// access-modifier object made, the pending object turned dummy when nothing was made, or null
// after an error.
IRI::SmallObject *ProcessUsing(IRI::SmallObject *scope, IRI::SmallObject *naming, IRI::XSYM *id,
                               IRI::Node *node, IRI::SmallObject *pending,
                               IRI::SmallObject *lastDeclared);
// The same for the conversion functions to convType of the class naming.
IRI::SmallObject *ProcessUsingOperator(IRI::SmallObject *scope, IRI::SmallObject *naming,
                                       IRI::TypeElem *convType, IRI::Node *node,
                                       IRI::SmallObject *pending);
// The access-modifier object for target in block, with the access given; reuse, when given,
// becomes the object. created tells whether one was made before for this declaration: the
// first is declared in the current scope, the later ones are appended to block.
IRI::SmallObject *addAccModifier(IRI::SmallObject *owner, IRI::XSYM *id, IRI::SmallObject *target,
                                 IRI::Access access, bool &created, IRI::BlockTables *block,
                                 IRI::SmallObject *reuse);

// Clears the fifteen attribute words of an object.
void nullSemword(IRI::SmallObject *object);
// Turns an object into a function of the dummy type, its overload link kept.
void makeDummy(IRI::SmallObject *object);
// The object itself for a class marked as a quasi-injected class name, else its owner.
IRI::SmallObject *getMembOwnerInj(IRI::SmallObject *object);

} // namespace QOR::FEC
