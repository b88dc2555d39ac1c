// By-kind accessors: one question about an object answered for every kind that has the
// attribute, through the family accessor of that kind. Kinds without the attribute answer 0,
// false or null (setters change nothing). The rejected function kinds 18 to 20 are read through
// the layouts of kinds 7 to 9: the kind is switched for the span of one call.
#pragma once

#include "compiler/tree/Object.h"

namespace QOR::IRI {

class TypeElem;
struct BlockTables;
struct PackInfo;
struct PropertyInfo;

// get<accessor> and set<accessor> for every KV_BYKIND row of CompositeAttributes.def (NO
// declares nothing).
#define KV_DECLARE_GEN(...) __VA_ARGS__;
#define KV_DECLARE_OWN KV_DECLARE_GEN
#define KV_DECLARE_NO(...)
#define KV_BYKIND(acc, getter, setter, getType, setType, none, otherGet, otherSet)                 \
    KV_DECLARE_##getter(getType get##acc(SmallObject *o))                                          \
        KV_DECLARE_##setter(void set##acc(SmallObject *o, setType value))
#define KV_KIND(acc, family, attribute, access)
#define KV_QUIET(acc, kind, access)
#include "compiler/tree/CompositeAttributes.def"
#undef KV_BYKIND
#undef KV_KIND
#undef KV_QUIET
#undef KV_DECLARE_GEN
#undef KV_DECLARE_OWN
#undef KV_DECLARE_NO

// Object predicates.
// a equals b, or a has a block and b shares it.
bool sameClass(SmallObject *a, SmallObject *b);
// a equals b, or both are class objects of the same class.
bool sameObject(SmallObject *a, SmallObject *b);
bool getClassAttribute(SmallObject *o, unsigned bit);
void setClassAttribute(SmallObject *o, unsigned bit, bool on);
bool getFunAttribute(SmallObject *o, unsigned bit);
void setFunAttribute(SmallObject *o, unsigned bit, bool on);
bool getFunMembAttribute(SmallObject *o, unsigned bit);
void setFunMembAttribute(SmallObject *o, unsigned bit, bool on);
void incClassNumBase(SmallObject *o);
bool isCtor(SmallObject *o);
bool isDtor(SmallObject *o);
bool isForwardingCtor(SmallObject *o);
bool isNonStaticFunction(SmallObject *o);
int getFirstParNum(SmallObject *o);
bool isNamespaceObject(SmallObject *o);
bool isPolymorphicClass(SmallObject *o);
// True for null and for a trivial member function.
bool isTrivial(SmallObject *o);
SmallObject *getNonTrivial(SmallObject *o); // null for null or trivial, else o
bool getFunExternC(SmallObject *o);
int getClassSize(SmallObject *o);
// A function whose type has an ellipsis.
bool getEllipsis(SmallObject *o);
// A function whose type has a pack parameter, or a template header with a pack parameter.
bool hasPack(SmallObject *o);
// Marks a local use: automatic variables, local statics and parameters only.
void setLocalUsed(SmallObject *o, bool used);
// The alignas value among the entries of an attribute list, the node in *out; 0 when none.
int getExplicitAlignment(Node *list, Node **out);
int getExplicitAlignment(SmallObject *o, Node **out);

} // namespace QOR::IRI
