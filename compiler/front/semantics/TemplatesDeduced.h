// What deduction keeps in the template parameters themselves: the value of a parameter (or of
// the current element of a pack), the lists of parameters a type still needs deduced, and the
// parameter set through which a trial comparison is undone.

#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeElem.h"

#include <vector>

namespace QOR::IRI {
struct Node;
} // namespace QOR::IRI

namespace QOR::FEC {

// A type parameter's type; for a pack its current element.
IRI::TypeElem *getTypeValue(IRI::SmallObject *p);
// Element index of a pack, or null past its end.
IRI::TypeElem *getTypeValue(IRI::SmallObject *p, int index);
void setTypeValue(IRI::SmallObject *p, IRI::TypeElem *t);
// Stores element index of a pack (growing an open pack up to it); false for a closed pack too
// short for it. A parameter that is no pack takes the type as its value.
bool setTypeValue(IRI::SmallObject *p, IRI::TypeElem *t, int index);

// A non-type parameter's value node: a constant's value, another parameter's initial value.
IRI::Node *getNontypeValue0(IRI::SmallObject *p);
IRI::Node *getNontypeValue(IRI::SmallObject *p);
IRI::Node *getNontypeValue(IRI::SmallObject *p, int index);
void setNontypeValue0(IRI::SmallObject *p, IRI::Node *v);
void setNontypeValue(IRI::SmallObject *p, IRI::Node *v);
bool setNontypeValue(IRI::SmallObject *p, IRI::Node *v, int index);

// Whether the parameter's value was given explicitly (such a value is never deduced over).
bool GetTmplParExpl(IRI::SmallObject *p);
bool getExplInst(IRI::SmallObject *p);

// A list of parameters, made in tree memory.
struct TPNode {
    IRI::SmallObject *param;
    TPNode *next;
};

TPNode *InsTPNode(IRI::SmallObject *p, TPNode *list);
// Frees the list; false for an empty one.
bool DestroyTmlpParList(TPNode *list);
// Prepends every parameter the type (or the tree) mentions that is not given explicitly or is a
// pack; the list so runs from the last parameter found to the first.
TPNode *CreateTmplParList(IRI::TypeElem *t, TPNode *list);
TPNode *CreateTmplParListForTree(IRI::Node *n, TPNode *list);
// Whether the type mentions a parameter that still needs a value.
bool NeedDeduction(IRI::TypeElem *t);
// Argument k (from 1) of a template-id type; null (and an internal error) for anything else.
IRI::TypeElem *getTmplArgType(IRI::TypeElem *inst, int k);

// The parameters a trial gave values to, so that the trial can be undone: the parameters in
// the order they joined, and at most one pack with a copy of its elements as they were when it
// joined.
class ParamSet {
public:
    // A pack joins only when no pack has joined yet; answers whether p was recorded.
    bool insert(IRI::SmallObject *p);
    void insert(const ParamSet &other);
    void clear();
    // Every parameter of the set loses its value; the pack gets its elements back.
    void null();

    const std::vector<IRI::SmallObject *> &params() const { return params_; }
    IRI::SmallObject *pack() const { return pack_; }

private:
    std::vector<IRI::SmallObject *> params_;
    IRI::SmallObject *pack_ = nullptr;
    IRI::PackBody *packBody_ = nullptr;
    std::vector<IRI::ObjectTreeOrType> packElements_;
    bool packOpen_ = false;
};

// The set of the trial under way, which the setters record into; null without one.
extern ParamSet *pSetSet;
void nullSetSet();

} // namespace QOR::FEC
