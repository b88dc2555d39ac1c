// The builders of type chains. Every shared kind is looked up in the current tree's type table
// before a new element is made, so equal types of those kinds are one element and type identity
// is a comparison of references. Qualifiers travel in the reference (const, volatile) or in a
// modifier layer (restrict, static); memory spaces and unknown attributes are layers of their
// own.
#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {

// Hashes. All hash arithmetic is unsigned 32-bit and wraps.
unsigned getHash(TypeElem *r); // plus 17 for const, plus 35 for volatile
unsigned getHash(Btype b);
unsigned getHash(SmallObject *obj); // the name hash of a class or enumeration object
unsigned getStringHash(const char *s, int n);
unsigned get_tree_hash(Node *n);
// The hash of an address: the address folded to 32 bits, as a signed value, / 4 + 1.
unsigned getAddressHash(const void *p);

// Cached header words.
int getTypeSize(Btype b);
void setTypeSize(Btype b, int size);
int get_type_ir(Btype b);
void setTypeIr(Btype b, int ir);

// Builders with a caller's hash.
Btype put_ptr_type(TypeElem *base, int h);
Btype put_ref_type(TypeElem *base, int h);
Btype put_rref_type(TypeElem *base, int h);
Btype put_clos_type(TypeElem *base, int h);
Btype put_ptr_memb_type(TypeElem *member, TypeElem *cls, int h, bool *created);
Btype put_array_type(TypeElem *elem, int count, int h);
Btype put_array_type(TypeElem *elem, Node *dim, int h); // a new variable-length array
TypeElem *put_enfolding_type(TypeElem *base, int h);
// Kind 21 (a shifted pack) or kind 22 (element of a pack type).
TypeElem *put_enfolding_type_with_value(TypeTag kind, TypeElem *base, int h, int v);
Btype createClassType(SmallObject *obj, int h); // always a new element
Btype createEnumType(SmallObject *obj, int h);  // always a new element

// Public builders.
Btype addPtr(TypeElem *r);
Btype addPtr(Btype b);
TypeElem *addRef(TypeElem *r);
TypeElem *addRef(Btype b);
TypeElem *addRRef(TypeElem *r);
TypeElem *addRRef(Btype b);
TypeElem *addClos(TypeElem *r);
Btype addArray(TypeElem *r, int count);
Btype addArray(Btype b, int count);
Btype addArray(TypeElem *r, Node *dim);
Btype addPtrMemb(TypeElem *member, TypeElem *cls, bool *created);
// obj is a class (kind 10) or a typedef (kind 12) object.
Btype addPtrMemb(TypeElem *member, SmallObject *obj, bool *created);
Btype addPtrMemb(Btype member, SmallObject *obj, bool *created);
TypeElem *addPack(TypeElem *r, int v);
TypeElem *addPackShift(TypeElem *r, int v);
TypeElem *addPackElem(TypeElem *r, int i);
TypeElem *addArrayPreType(TypeElem *r, Node *n, TypeElem *calc);
TypeElem *addArrayPreType(TypeElem *r, Node *n, int count);
TypeElem *addArrayNewType(TypeElem *r, Node *n);

// Qualifiers: sets with bits above volatile live in a modifier layer.
TypeElem *getModfType(TypeElem *r, unsigned quals);
TypeElem *setQuals(TypeElem *r, unsigned quals);
TypeElem *addQuals(TypeElem *r, unsigned q);
TypeElem *addConst(TypeElem *r);
TypeElem *addVolat(TypeElem *r);
TypeElem *addRestrict(TypeElem *r);
TypeElem *addStatic(TypeElem *r);
TypeElem *delRestrict(TypeElem *r);

// Layers.
TypeElem *getMemSpecType(TypeElem *r, MemSpec m);
TypeElem *addUnknownAttribute(TypeElem *r, const char *text);

// Kinds keyed by a node or an object.
TypeElem *add_qual_type(Node *n);
TypeElem *getQualType(Node *n);
TypeElem *add_auto_type(SmallObject *obj);
TypeElem *getAutoType(SmallObject *obj);
TypeElem *getTypeType(SmallObject *obj);
TypeElem *getPackElemType(SmallObject *obj, int i);
TypeElem *add_decltype_type(Node *n, TypeElem *computed); // never shared
TypeElem *getDecltypeType(Node *n, TypeElem *computed);
TypeElem *add_node_type(Node *n); // never shared
TypeElem *getNodeType(Node *n);
TypeElem *add_inst_type(SmallObject *tmpl, int n, TypeElem **args); // never shared
TypeElem *getInstType(SmallObject *tmpl, int n, TypeElem **args);
TypeElem *add_inst_id_type(XSYM *ident, int n, TypeElem **args); // never shared
TypeElem *getInstIdType(XSYM *ident, int n, TypeElem **args);

// Class and enumeration types.
Btype createClassType(SmallObject *obj);
Btype createEnumType(SmallObject *obj);
TypeElem *findClassType(SmallObject *obj);
TypeElem *findEnumType(SmallObject *obj);
Btype getClassBtype(SmallObject *obj);
Btype getEnumBtype(SmallObject *obj);

// Function types.
Btype addFunType(int n, TypeElem *ret, Btype *pars, Node **defs, bool ellipsis, bool isConst,
                 bool isVolatile, Linkage linkage, unsigned modifiers, RefQualE ref, Node *exspec);
TypeElem *assembleFunType(FuncType *f);
bool exceptionSpecsEqual(Node *a, Node *b);
TypeElem *setFunLink(Btype f, Linkage linkage, bool setModifiers, unsigned modifiers);
TypeElem *setFunModf(TypeElem *r, unsigned modifiers);
TypeElem *setFunCV(TypeElem *r, bool isConst, bool isVolatile);
TypeElem *setFunBtype(SmallObject *obj, TypeElem *ret);
TypeElem *setFunExspec(TypeElem *r, Node *node);

// The name text of an object, or "" for an unnamed one.
const char *getObIdentString(SmallObject *obj);

} // namespace QOR::IRI
