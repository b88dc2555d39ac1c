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

TypeElem *getType(SmallObject *o);
void setType(SmallObject *o, TypeElem *type);
StorageE getStorage(SmallObject *o);
void setStorage(SmallObject *o, StorageE storage);
Access getAccess(SmallObject *o);
void setAccess(SmallObject *o, Access access);
bool getUsed(SmallObject *o);
void setUsed(SmallObject *o, bool used);
bool getForward(SmallObject *o);
void setForward(SmallObject *o, int forward);
bool getInline(SmallObject *o);
void setInline(SmallObject *o, int value);
bool getPureVirtual(SmallObject *o);
bool getConstexpr(SmallObject *o);
void setConstexpr(SmallObject *o, bool value);
bool getDeleted(SmallObject *o);
void setDeleted(SmallObject *o, bool value);
Linkage getLinkage(SmallObject *o);
void setLinkage(SmallObject *o, Linkage linkage);
SmallObject *getTmplPar(SmallObject *o);
void setTmplPar(SmallObject *o, SmallObject *pars);
SmallObject *getSuspended(SmallObject *o);
void setSuspended(SmallObject *o, SmallObject *value);
int getIndexVT(SmallObject *o); // -1 for kinds without a virtual-table index
void setIndexVT(SmallObject *o, int index);
char *getModName(SmallObject *o);
void setModName(SmallObject *o, char *name);
SmallObject *getOverload(SmallObject *o);
void setOverload(SmallObject *o, SmallObject *next);
BlockTables *getBlock(SmallObject *o);
void setBlock(SmallObject *o, BlockTables *block);
Node *getInit(SmallObject *o);
void setInit(SmallObject *o, Node *init);
PackInfo *getPackInfo(SmallObject *o);
PropertyInfo *getPropertyInfo(SmallObject *o);
void setPropertyInfo(SmallObject *o, PropertyInfo *info);
SmallObject *getMembOwner(SmallObject *o);
void setMembOwner(SmallObject *o, SmallObject *owner);
int getNumPars(SmallObject *o);
void setNumPars(SmallObject *o, int n);

// Object predicates.
// a equals b, or a has a block and b shares it.
bool sameClass(SmallObject *a, SmallObject *b);
// a equals b, or both are class objects of the same class.
bool sameObject(SmallObject *a, SmallObject *b);
bool getClassAttribute(SmallObject *o, unsigned bit);
void setClassAttribute(SmallObject *o, unsigned bit, bool on);
bool isCtor(SmallObject *o);
bool isDtor(SmallObject *o);
bool isNonStaticFunction(SmallObject *o);
int getFirstParNum(SmallObject *o);
bool isNamespaceObject(SmallObject *o);
bool isPolymorphicClass(SmallObject *o);
// The alignas value among the entries of an attribute list, the node in *out; 0 when none.
int getExplicitAlignment(Node *list, Node **out);
int getExplicitAlignment(SmallObject *o, Node **out);

} // namespace QOR::IRI
