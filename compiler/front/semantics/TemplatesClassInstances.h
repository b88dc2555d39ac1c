// The making of class instances and of their members: the definition of a class named from a
// template, the copy of its members into the instance, the members' declarations and the bodies
// of member functions, made when they are used.

#pragma once

#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/Object.h"

namespace QOR::IRI {
struct BlockTables;
struct Node;
} // namespace QOR::IRI

namespace QOR::FEC {

// The open instantiations of one template, and the length of a chain of records, above which an
// instantiation is refused.
constexpr int kInstantiationDepthLimit = 16;

// Copies the members of source's block into the instance's block and instantiates them; false
// when a base class fails.
bool MakeMembersInstantiation(IRI::SmallObject *cls, IRI::SmallObject *source,
                              IRI::BlockTables *sourceBlock, IRI::BlockTables *block,
                              IRI::Node *actuals, IRI::SmallObject *record,
                              IRI::SmallObject *friendSource, bool local);
// Makes one dependent base-class entry of an instance concrete; null on failure.
IRI::SmallObject *InstantiateBaseStub(IRI::SmallObject *stub, IRI::SmallObject *cls,
                                      IRI::Node *actuals);

// One copied object brought into the instance's terms: its type substituted, its owner set and
// what its kind needs done. copy may be tmpl itself.
void InstantiateSimpleEntity(IRI::SmallObject *copy, IRI::SmallObject *inst,
                             IRI::SmallObject *record, IRI::Node *actuals, IRI::SmallObject *tmpl,
                             IRI::SmallObject *newOwner, InstTypeMode mode,
                             IRI::BlockTables *block);
// The objects of a function's block from index start on (and of its nested blocks) copied into
// the instance's block and instantiated; owner is the object that owns the new block.
void makeBlockInstantiation(IRI::BlockTables *from, IRI::BlockTables *to, int start,
                            IRI::SmallObject *inst, IRI::SmallObject *record, IRI::Node *actuals,
                            IRI::SmallObject *owner);
// The declaration of a member function of a class instance: its type and parameters; its body is
// made when it is used.
void InstantiateMemberFunction(IRI::SmallObject *copy, IRI::SmallObject *tmpl,
                               IRI::SmallObject *cls, IRI::Node *actuals);

// The body of a member function of a class instance that is still only declared; delay queues it
// for the end of the unit.
void MakeFunMembInstantiation(IRI::SmallObject *member, bool force, bool delay);
// The body of the instance inst of the template member tmpl; save hands the finished definition
// on to the whole-tree passes.
void MakeFunctionInstantiation(IRI::SmallObject *tmpl, IRI::SmallObject *inst, bool save,
                               bool force);

} // namespace QOR::FEC
