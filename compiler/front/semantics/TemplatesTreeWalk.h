// What the parts of the tree instantiator share: the instance a walk rewrites for, the walk
// itself and the steps that member accesses and qualified names take in it.

#pragma once

#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/Object.h"

#include <cstdint>

namespace QOR::FEC::treewalk {

// Node states: the semantic word names a table entry, or holds a tree.
constexpr int32_t kPtrToTable = 3;
constexpr int32_t kPtrToTree = 4;

// The instance a walk rewrites for: the object, the record of the instance it belongs to, and
// the object that stands in for the instance when references are matched.
struct Walk {
    IRI::SmallObject *inst = nullptr;
    IRI::SmallObject *record = nullptr;
    IRI::SmallObject *owner = nullptr;
    InstTypeMode mode;
};

// The walk over a node, its right-sibling chain and its child chain; false on failure.
bool walkTree(IRI::Node *node, const Walk &w);
// The actuals of the walk's record, null without one.
IRI::Node *actualsOf(const Walk &w);
// A type substituted for the walk's instance, with access checks off.
IRI::TypeElem *instantiateType(IRI::TypeElem *type, const Walk &w, bool withActuals = true);
// The node takes over the content of other (a fresh copy) and keeps its own place in the tree.
void replaceBy(IRI::Node *node, IRI::Node *other);
inline IRI::SmallObject *objectOf(IRI::Node *node) {
    return static_cast<IRI::SmallObject *>(IRI::Semantic(node));
}

// A member access through . or -> (DIR-PTR, INDR-PTR) whose object, qualifier or destructor name
// waited for the instance; false on failure.
bool memberAccess(IRI::Node *node, const Walk &w);
// A qualified member name (QUAL_NAME): an implicit this for a data member of a base, then the
// member access.
bool qualifiedMember(IRI::Node *node, const Walk &w);
// A qualified name (QUAL) resolved in the instance; done is set when the walk of the node has
// ended with its child chain.
bool qualifiedName(IRI::Node *node, const Walk &w, bool &done);

// A referenced object (DATUM, DATA-REF) made to refer to its counterpart in the instance; a
// declaration may give its place to the counterpart's definition, which node then names.
void rebind(IRI::Node *&node, const Walk &w);
// The declaration (DATUM) of the counterpart object of an instance: the node becomes its
// definition, or gives its place to a definition made for it earlier, which is the answer; a
// const object left without initialiser is reported.
IRI::Node *declaration(IRI::Node *node, IRI::SmallObject *object);
// Where templates are parsed loosely: a name left unknown in the template (MEMBER) looked up
// from where it was written, becoming this->member or a reference to what it names; false on
// failure.
bool lookUpMemberName(IRI::Node *node, const Walk &w);
// Where templates are parsed loosely: a function of the template without a counterpart in the
// instance looked up again by its name in the instance's owner.
void lookUpFunctionAgain(IRI::Node *node, const Walk &w);

// A new expression's allocated type, or the functions its typing chose.
void newExpression(IRI::Node *node, const Walk &w);
// An exception handler's type, completed when it names a class, and its parameter.
void handler(IRI::Node *node, const Walk &w);
// A compound literal's type and its object, which takes the node as its definition.
void compoundLiteral(IRI::Node *node, const Walk &w);
// The begin or end of a range-based for over a range that waited for the instance, built anew
// for the instance's range.
void rangeForEnds(IRI::Node *node, const Walk &w);

} // namespace QOR::FEC::treewalk
