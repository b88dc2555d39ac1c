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
bool getGenerated(SmallObject *o);
void setGenerated(SmallObject *o, bool value);
bool getAdded(SmallObject *o);
void setAdded(SmallObject *o, bool value);
bool getInitProc(SmallObject *o);
void setInitProc(SmallObject *o, bool value);
bool getInnerDefs(SmallObject *o);
void setInnerDefs(SmallObject *o, bool value);
int getNcall(SmallObject *o);
void setNcall(SmallObject *o, int n);
int getFriends(SmallObject *o);
void setFriends(SmallObject *o, int n);
bool getPack(SmallObject *o);
void setPack(SmallObject *o, bool value);
bool getAuto(SmallObject *o);
void setAuto(SmallObject *o, bool value);
bool getThread(SmallObject *o);
void setThread(SmallObject *o, bool value);
InitializerTag getInitMode(SmallObject *o);
void setInitMode(SmallObject *o, InitializerTag mode);
bool getCarriesDependency(SmallObject *o);
void setCarriesDependency(SmallObject *o, bool value);
bool getOverrider(SmallObject *o);
void setOverrider(SmallObject *o, bool value);
bool getLambda(SmallObject *o);
void setLambda(SmallObject *o, bool value);
bool getFromInner(SmallObject *o);
int getCtorDtor(SmallObject *o); // 1 a constructor, 2 a destructor
unsigned getFMAttr(SmallObject *o);
void setFMAttr(SmallObject *o, unsigned set);
unsigned getFAttr(SmallObject *o);
void setFAttr(SmallObject *o, unsigned set);
int getMaxBlockNesting(SmallObject *o);
void setMaxBlockNesting(SmallObject *o, int depth);
int getFrameSizeVM(SmallObject *o);
void setFrameSizeVM(SmallObject *o, int size);
bool getDspRoot(SmallObject *o);
void setDspRoot(SmallObject *o, bool value);
bool getExplInstDecl(SmallObject *o);
void setExplInstDecl(SmallObject *o, bool value);
bool getExplSpec(SmallObject *o);
void setExplSpec(SmallObject *o, bool value);
bool getHasAsm(SmallObject *o);
void setHasAsm(SmallObject *o, bool value);
bool getBImport(SmallObject *o);
void setBImport(SmallObject *o, bool value);
bool getBExport(SmallObject *o);
void setBExport(SmallObject *o, bool value);
SmallObject *getTmplInfo(SmallObject *o);
void setTmplInfo(SmallObject *o, SmallObject *info);
SmallObject *getTmplOrigin(SmallObject *o);
Node *getExceptions(SmallObject *o);
void setExceptions(SmallObject *o, Node *exceptions);
int getIndexVM(SmallObject *o);
void setIndexVM(SmallObject *o, int index);
Node *getDebugNode(SmallObject *o);
void setDebugNode(SmallObject *o, Node *debug);
int getInnerOffset(SmallObject *o);
void setInnerOffset(SmallObject *o, int offset);
int getOffset(SmallObject *o);
void setOffset(SmallObject *o, int offset);
TypeElem *getPrevType(SmallObject *o);
void setPrevType(SmallObject *o, TypeElem *type);
void *getInstList(SmallObject *o);
void setInstList(SmallObject *o, void *list);
char *getCValue(SmallObject *o);
void setCValue(SmallObject *o, char *value);
void *getDspList(SmallObject *o);
void setDspList(SmallObject *o, void *list);
void *getDspRootList(SmallObject *o);
void setDspRootList(SmallObject *o, void *list);
unsigned getExtraSize(SmallObject *o);
void setExtraSize(SmallObject *o, unsigned size);
Node *getDefaultValue(SmallObject *o);
void setDefaultValue(SmallObject *o, Node *value);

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
