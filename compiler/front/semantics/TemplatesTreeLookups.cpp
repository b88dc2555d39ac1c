// Names looked up again when a template's tree is instantiated, where the dialect parses
// templates loosely (feature 96): a name that was unknown in the template is looked up from the
// scope it was written in, and a function of the template that has no counterpart in the
// instance is looked up again by its name in the instance's owner.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesTreeWalk.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"

namespace QOR::FEC::treewalk {

using namespace IRI;

namespace {

// Whether the name is the member or qualified operand of an access or a qualified name.
bool namedThroughOperator(Node *node) {
    for (Node *n = Up(node); n != nullptr; n = Left(n))
        if (Type(n) == N_DIR_PTR || Type(n) == N_INDR_PTR || Type(n) == N_QUAL)
            return true;
    return false;
}

// The object whose block the nearest block around the node names; blocks that closed before
// the node are passed over.
SmallObject *enclosingBlockOwner(Node *node) {
    int closed = 0;
    for (Node *n = node; n != nullptr; n = Left(n) != nullptr ? Left(n) : Up(n)) {
        if (Type(n) == N_END_BLOCK && n != node) {
            ++closed;
        } else if (Type(n) == N_START_BLCK) {
            if (closed > 0)
                --closed;
            else if (Reserve(n) != nullptr)
                return GetTrueOwner(static_cast<BlockTables *>(Reserve(n)));
        }
    }
    return nullptr;
}

// The name looked up from the context outwards through its owners, then in the global scope;
// where names the class it was found in, null elsewhere.
SmallObject *lookUpFrom(SmallObject *context, XSYM *name, SmallObject *&where) {
    where = nullptr;
    int out = 0;
    for (SmallObject *o = context; o != nullptr; o = getMembOwner(o)) {
        if (o->kind == ObClass) {
            if (SmallObject *found = FindMemberPrev(o, name, &out, false, 1, true)) {
                where = o;
                return found;
            }
        } else if (getBlock(o) != nullptr) {
            if (SmallObject *found = FindInOrdinalBlockPrev(o, name, 0, nullptr, &out))
                return found;
        }
    }
    return FindInOrdinalBlockPrev(DisplayScope(0), name, 0, nullptr, &out);
}

bool nonStaticMember(SmallObject *o) {
    return (o->kind == ObVarMemb || o->kind == ObBitField || o->kind == ObFunMemb ||
            o->kind == ObFunConv) &&
           getStorage(o) != ST_STATIC;
}

// The node becomes this->member for the instance: an INDR-PTR of the instance's this, an empty
// qualifier and the member.
void becomeThisMember(Node *node, SmallObject *member, const Walk &w) {
    BlockTables *block = getBlock(w.inst);
    SmallObject *self = block != nullptr ? GiveObjectByNum(0, block) : nullptr;
    Node *name = CreateDataRefNode(member);
    name->pos = node->pos;
    Node *access =
        CreateTripletTree(CreateNode(N_INDR_PTR), CreateDataRefNode(self), nullptr, name);
    access->pos = node->pos;
    Reserve(access) = getMembOwner(w.inst);
    replaceBy(node, access);
}

} // namespace

bool lookUpMemberName(Node *node, const Walk &w) {
    if (!getFeature(featureUnknownTemplateNames) || namedThroughOperator(node))
        return true;
    auto *name = static_cast<XSYM *>(Semantic(node));
    if (name == nullptr)
        return true;
    SmallObject *context = enclosingBlockOwner(node);
    if (context == nullptr)
        context = GetContext();
    if (context == nullptr)
        context = w.inst;
    SmallObject *where = nullptr;
    SmallObject *found = lookUpFrom(context, name, where);
    if (found == nullptr) {
        MakeError(errorUndefinedIdentifier, node, name->text);
        return true;
    }
    SmallObject *owner = getMembOwner(found);
    if (where != nullptr && owner != nullptr && nonStaticMember(found) && w.inst != nullptr &&
        (owner == where || is_base_derived(owner, where))) {
        becomeThisMember(node, found, w);
        return true;
    }
    Node *ref = CreateDataRefNode(found);
    ref->pos = node->pos;
    replaceBy(node, ref);
    rebind(node, w);
    return true;
}

void lookUpFunctionAgain(Node *node, const Walk &w) {
    SmallObject *s = objectOf(node);
    if (!getFeature(featureUnknownTemplateNames) || Type(node) != N_DATA_REF ||
        (s->kind != ObFun && s->kind != ObFunMemb) || !(isTemplate(s) || IRI::isInTemplate(s)))
        return;
    SmallObject *owner = w.inst != nullptr ? getMembOwner(w.inst) : nullptr;
    int out = 0;
    SmallObject *found = owner != nullptr && owner->kind == ObClass
                             ? FindMemberPrev(owner, getObXIdent(s), &out, true, 1, true)
                             : FindInOrdinalBlockPrev(owner != nullptr ? owner : DisplayScope(0),
                                                      getObXIdent(s), 1, nullptr, &out);
    if (found != nullptr)
        Semantic(node) = found;
}

} // namespace QOR::FEC::treewalk
