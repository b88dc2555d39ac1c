// The declarations every translation unit has without writing them: namespace std with the
// classes type_info and bad_typeid, the global allocation and deallocation functions, and the
// run-time helpers that construct, copy and destroy arrays of class objects; and the small
// constructors of namespaces, classes and data members that other modules build their own
// implicit entities with.
#pragma once

#include "compiler/tree/Object.h"

namespace QOR::IRI {
class TypeElem;
struct BlockTables;
} // namespace QOR::IRI

namespace QOR::FEC {

extern IRI::SmallObject *StdSpace;
extern IRI::SmallObject *TypeInfoClass;
extern IRI::SmallObject *BadTypeIdClass;
extern IRI::SmallObject *MallocSemWord;
extern IRI::SmallObject *FreeSemWord;

void InitRunTime();
// std, type_info and bad_typeid, when the dialect has run-time type information.
void GlobalVirtualSupport();
IRI::SmallObject *CreateMallocFunction();
IRI::SmallObject *CreateFreeFunction();
// A helper of the run-time support code: found by no lookup, named by its own text.
IRI::SmallObject *CreateRunTimeFun(IRI::XSYM *name, IRI::TypeElem *returnType);
IRI::SmallObject *CreateNamespace(IRI::XSYM *name);
IRI::SmallObject *CreateClass(IRI::XSYM *name, IRI::ClassMode mode, bool forward,
                              IRI::BlockTables *block, IRI::SmallObject *owner);
IRI::SmallObject *CreateMember(IRI::SmallObject *cls, IRI::XSYM *name, IRI::TypeElem *type);
// "__tmp" followed by one or more decimal digits and nothing else: a compiler temporary.
bool isTemporaryName(const char *text);
// The class type_info for a typeid expression. Without it (a dialect without run-time type
// information) error 621 is reported at the node and the expression fails: a Btype of the
// fundamental code 0 is thrown.
IRI::SmallObject *requireTypeInfoClass(IRI::Node *at);

} // namespace QOR::FEC
