// The instance records of templates: the table of counterparts each record keeps while a
// template's body is copied into an instance, the questions which template an instance or a
// partial specialisation comes from, the record of a new class instance and the interned names
// of instances.
//
// The origins asked by the template stack (FindTmplOrigin, GetPrimaryTemplate, isGeneratedSpec,
// getTemplateOrigin) are declared with it in TemplateStack.h.

#pragma once

#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <cstdint>

namespace QOR::IRI {
struct BlockTables;
struct Node;
struct XSYM;
} // namespace QOR::IRI

namespace QOR::FEC {

// The table of pairs {template object, instance object} of an instance record, one block of
// tree memory: the count in use, the room, then the pairs in insertion order.
struct MatchesTable {
    static constexpr int32_t kFirstRoom = 512;

    // Pair i is {pairs()[2 * i], pairs()[2 * i + 1]}; the pairs follow the two counts.
    IRI::SmallObject **pairs() { return reinterpret_cast<IRI::SmallObject **>(this + 1); }
    static unsigned bytesFor(int32_t capacity) {
        return unsigned(sizeof(MatchesTable) + sizeof(IRI::SmallObject *) * 2 * unsigned(capacity));
    }

    int32_t count;
    int32_t capacity;
};
static_assert(sizeof(MatchesTable) % alignof(IRI::SmallObject *) == 0);

// The instance record of a class or function, null for other kinds and for templates.
IRI::SmallObject *instanceRecordOf(IRI::SmallObject *o);
// Attaches a new, empty table to an instance record (fatal 8 when no memory is left).
void CreateMatches(IRI::SmallObject *inst);
// Appends a pair, doubling the table when it is full.
void AddMatch(IRI::SmallObject *inst, IRI::SmallObject *from, IRI::SmallObject *to);
// The counterpart of a template object in an instance, null when none. A function parameter
// pack answers its current value unless noPack is set.
IRI::SmallObject *FindMatch(IRI::SmallObject *inst, IRI::SmallObject *from, bool noPack = false);
// The same, climbing the instances that enclose the record.
IRI::SmallObject *FindMatchEx(IRI::SmallObject *inst, IRI::SmallObject *from);
// The template object whose counterpart is to.
IRI::SmallObject *FindMatchReverse(IRI::SmallObject *inst, IRI::SmallObject *to);
// The instance counterpart of a function's or compound statement's block.
IRI::BlockTables *FindMatchBlock(IRI::SmallObject *inst, IRI::BlockTables *block);
// FindMatch through a class instance and its bases made from templates.
IRI::SmallObject *FindMatchBase(IRI::SmallObject *cls, IRI::SmallObject *from);
// The type bound to a type parameter in the nearest instance around obj.
IRI::TypeElem *FindMatchBaseTypeParameter(IRI::SmallObject *obj, IRI::SmallObject *param);
// Re-targets every pair of from to to.
void changeMatch(IRI::SmallObject *inst, IRI::SmallObject *from, IRI::SmallObject *to);
void DeleteMatches(IRI::SmallObject *inst);

// Partial specialisations: the pattern's argument count and arguments (from 0), whether a
// template has any, and the chaining of a new one in front of its primary template's (the chain
// runs through the parameter lists).
int GetPartialParametersNum(IRI::SmallObject *cls);
IRI::TypeElem *GetPartialParameter(IRI::SmallObject *cls, int i);
bool hasPartialSpecs(IRI::SmallObject *tmpl);
void IncludeInPartialSpecsChain(IRI::SmallObject *spec);
// A real class or function instance that is an explicit specialisation.
bool isExplicitSpec(IRI::SmallObject *obj);
// The outermost object of obj's owner chain still in a template; null when obj is in none.
IRI::SmallObject *OutermostTemplate(IRI::SmallObject *obj);
// The specialisation chosen for obj and args, redirected through the instance of obj's owner.
IRI::SmallObject *DetermineSpecCorrect(IRI::SmallObject *&obj, IRI::Node *&args);

// The earlier declaration of the function (template) named name in scope that a declaration of
// the given kind, type and template parameters redeclares or, given explicit arguments or asked
// to deduce without parameters, specialises; null when none. exact is set for a match of the
// signature (and, for a member function, of its constructor or destructor kind).
IRI::SmallObject *TemplateFindSameFunction(IRI::BlockTables *scope, IRI::TypeElem *type,
                                           IRI::ObModeE kind, IRI::XSYM *name,
                                           IRI::SmallObject *params, IRI::Node *explicitArgs,
                                           IRI::SmallObject *context, bool deduce, bool &exact,
                                           int ctorKind);
// Finds or makes the class object of tmpl's instance named name.
IRI::SmallObject *GenerateClassInstance(IRI::SmallObject *tmpl, IRI::XSYM *name, IRI::Node *args);
// The interned name of tmpl's instance for args.
IRI::XSYM *MakeTemplateSignature(IRI::SmallObject *tmpl, IRI::Node *args);
// Clears a node's visited and processed marks (a tree visitor).
IRI::Node *clearProcessed(IRI::Node *node);

// The value of a function parameter pack in the expansion being made.
IRI::SmallObject *getCurrentFunctionParValue(IRI::SmallObject *pack);
// The partial specialisation of the class template obj that the template-id obj<args> takes:
// true when one is chosen, obj then being it and args its deduced arguments; false (and 622 for
// an ambiguity) when the primary template stays.
bool DetermineSpecialization(IRI::SmallObject *&obj, IRI::Node *&args);

} // namespace QOR::FEC
