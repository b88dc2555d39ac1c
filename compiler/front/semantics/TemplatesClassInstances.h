// The making of class instances and of their members: the definition of a class named from a
// template, the copy of its members into the instance, the members' declarations and the bodies
// of member functions, made when they are used.

#pragma once

#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/tree/Object.h"

#include <utility>
#include <vector>

namespace QOR::IRI {
struct BlockTables;
struct Node;
} // namespace QOR::IRI

namespace QOR::FEC {

// The open instantiations of one template, and the length of a chain of records, above which an
// instantiation is refused.
constexpr int kInstantiationDepthLimit = 16;

// For the making of a part of an instance: the declaration context is context, access is checked
// at once, errors are reported, the postponed mode is off and processing names the parameter
// whose default argument is made (null for none).
class InstantiationScope {
public:
    InstantiationScope(IRI::SmallObject *context, IRI::SmallObject *processing);
    InstantiationScope(const InstantiationScope &) = delete;
    InstantiationScope &operator=(const InstantiationScope &) = delete;

private:
    ContextSentinel context_;
    GlobVarSentinel<int32_t, &templateAccessChecking> access_;
    GlobVarSentinel<bool, &templateErrorChecking> errors_;
    PostponedModeSentinel postponed_;
    GlobVarSentinel<IRI::SmallObject *, &defaultProcessing> processing_;
};

// The function instance whose default argument is being made, while it is (else null): a lambda
// in the default gets a closure of its own for that instance.
extern IRI::SmallObject *defaultArgumentInstance;

// The class a member belongs to when a template made that class, else null.
IRI::SmallObject *instanceClassOf(IRI::SmallObject *member);
// A copy of a stored definition without its child link (the stored tree keeps it); full copies
// with both flags of clone_tree.
IRI::Node *cloneWithoutChild(IRI::Node *tree, bool full);

// Copies the members of source's block into the instance's block and instantiates them; false
// when a base class fails.
bool MakeMembersInstantiation(IRI::SmallObject *cls, IRI::SmallObject *source,
                              IRI::BlockTables *sourceBlock, IRI::BlockTables *block,
                              IRI::Node *actuals, IRI::SmallObject *record,
                              IRI::SmallObject *friendSource, bool local);
// The second pass over the members of a complete instance: the friends its template declared,
// made in the instance's terms. Always true.
bool MakeMembersInstantiation2(IRI::SmallObject *cls, IRI::SmallObject *source,
                               IRI::BlockTables *sourceBlock, IRI::BlockTables *block,
                               IRI::Node *actuals, IRI::SmallObject *record,
                               IRI::SmallObject *friendSource, bool local);
// An instance whose members are made completed like any class, given its friends (record is its
// instance record, local set for a local class of a function instance), and the access checks
// its template recorded replayed for it.
void completeClassInstance(IRI::SmallObject *cls, IRI::SmallObject *source,
                           IRI::SmallObject *record, bool local);
// Makes one dependent base-class entry of an instance concrete; null on failure.
IRI::SmallObject *InstantiateBaseStub(IRI::SmallObject *stub, IRI::SmallObject *cls,
                                      IRI::Node *actuals);

// One copied object brought into the instance's terms: its type substituted, its owner set and
// what its kind needs done. copy may be tmpl itself.
void InstantiateSimpleEntity(IRI::SmallObject *copy, IRI::SmallObject *inst,
                             IRI::SmallObject *record, IRI::Node *actuals, IRI::SmallObject *tmpl,
                             IRI::SmallObject *newOwner, InstTypeMode mode,
                             IRI::BlockTables *block);
// A static_assert of a class template checked for the instance.
void instantiateStaticAssertion(IRI::SmallObject *copy, IRI::SmallObject *inst,
                                IRI::SmallObject *tmpl);
// A using-declaration of a class template made for the instance: a dependent one is resolved
// there, and the objects it makes replace the template's in the record.
void instantiateAccessDeclaration(IRI::SmallObject *copy, IRI::SmallObject *inst,
                                  IRI::SmallObject *record, IRI::Node *actuals,
                                  IRI::SmallObject *tmpl, InstTypeMode mode);
// A function declared in a block of a function made from a template: its copy gets the
// instantiated type and parameters and stands for the namespace's function of that type.
void instantiateLocalFunction(IRI::SmallObject *copy, IRI::SmallObject *pattern,
                              IRI::SmallObject *inst, IRI::SmallObject *record, IRI::Node *actuals,
                              IRI::SmallObject *owner);
// Completes a local class copied into a function instance from its template's class source,
// owner owning it; its record goes to block.
void InstantiateLocalClass(IRI::SmallObject *copy, IRI::SmallObject *source,
                           IRI::SmallObject *owner, IRI::BlockTables *block);
// The objects of a function's block from index start on (and of its nested blocks) copied into
// the instance's block and instantiated; owner is the object that owns the new block.
void makeBlockInstantiation(IRI::BlockTables *from, IRI::BlockTables *to, int start,
                            IRI::SmallObject *inst, IRI::SmallObject *record, IRI::Node *actuals,
                            IRI::SmallObject *owner);
// An instance's function type with the default-argument marks of the template's type written: a
// call may leave those arguments out, and the instance makes its defaults from the template's on
// first use.
IRI::TypeElem *keepDefaults(IRI::TypeElem *type, IRI::TypeElem *written);
// The first count objects of a function's block (its parameters, this first for a non-static
// member) copied into the instance's block and instantiated for inst as parameters of function,
// each entered in the record (a parameter pack as one parameter per element); the friends
// objects that follow are copied as they are.
void copyParameters(IRI::BlockTables *from, IRI::BlockTables *to, int count, int friends,
                    IRI::SmallObject *inst, IRI::SmallObject *record, IRI::Node *actuals,
                    IRI::SmallObject *function, InstTypeMode mode);
// A function parameter pack copied into the instance's block: one parameter per element of the
// packs its type names, the pack's counterpart (holding them) entered in the record.
void copyPackParameter(IRI::SmallObject *parameter, IRI::BlockTables *to, IRI::SmallObject *inst,
                       IRI::SmallObject *record, IRI::Node *actuals, IRI::SmallObject *function,
                       InstTypeMode mode);
// A base-specifier that is a pack expansion copied into the class instance's block once per
// element of its packs, each copy with the element's type and paired with the stub in copies and
// in the record; answers the number of copies.
int copyPackBase(IRI::SmallObject *stub, IRI::BlockTables *block, IRI::SmallObject *cls,
                 IRI::Node *actuals, IRI::SmallObject *record,
                 std::vector<std::pair<IRI::SmallObject *, IRI::SmallObject *>> &copies);
// Fills the instance enumeration of pattern (its copy in the instance's scope) for the record's
// instance: context gives the substitution, owner owns the enumeration.
void makeEnumInstantiation(IRI::SmallObject *pattern, IRI::SmallObject *instance,
                           IRI::SmallObject *record, IRI::SmallObject *context,
                           IRI::SmallObject *owner);
// The declaration of a member function of a class instance: its type and parameters; its body is
// made when it is used.
void InstantiateMemberFunction(IRI::SmallObject *copy, IRI::SmallObject *tmpl,
                               IRI::SmallObject *cls, IRI::Node *actuals);

// The body of a member function of a class instance that is still only declared; delay queues it
// for the end of the unit.
void MakeFunMembInstantiation(IRI::SmallObject *member, bool force, bool delay);
// The body of a constexpr function made from a template (a function instance or a member of a
// class instance) that a constant evaluation calls, made at once when it is still only declared.
void instantiateForEvaluation(IRI::SmallObject *function);
// The body of the instance inst of the template member tmpl; save hands the finished definition
// on to the whole-tree passes.
void MakeFunctionInstantiation(IRI::SmallObject *tmpl, IRI::SmallObject *inst, bool save,
                               bool force);

} // namespace QOR::FEC
