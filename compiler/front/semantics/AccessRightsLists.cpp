// The access lists of templates: the checks of member access met inside a template, recorded so
// that each instance replays them.
//
// A list is an ACCESS CHECK LIST node (tag 132) whose cells hold one ACCESS CHECK node (tag 133)
// each: the check node carries the position of the use, the member as its semantic word and the
// naming class as its reserve word; the cell's reserve word holds the class of the object
// expression. A function, member function, conversion function or class keeps its list in a map
// of this module; a formal parameter (for its default argument) and a data member (for its
// initialiser) keep theirs in an attribute. One list is current at a time, and the scope display
// remembers the list current at each of its levels.

#include "compiler/front/semantics/AccessRights.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

#include <array>
#include <map>

namespace QOR::FEC {

using namespace IRI;

Node *currentAccessList = nullptr;

namespace {

// The lists of functions, member functions, conversion functions and classes.
std::map<SmallObject *, Node *> templateAccessCheckMap;
// The list current at each level of the scope display.
constexpr int kDisplayLevels = 256;
std::array<Node *, kDisplayLevels> accessCheckDisplay{};

bool keepsListInMap(SmallObject *o) {
    const ObModeE kind = o->kind;
    return kind == ObFun || kind == ObFunMemb || kind == ObFunConv || kind == ObClass;
}

Node *newList() { return CreateNode(N_ACCESS_CHECK_LIST); }

void storeForLevel(Node *list) {
    const int level = CurrentLevel();
    if (level >= 0 && level < kDisplayLevels)
        accessCheckDisplay[size_t(level)] = list;
}

} // namespace

void InitAccessLists() {
    currentAccessList = nullptr;
    templateAccessCheckMap.clear();
    accessCheckDisplay.fill(nullptr);
}

Node *getAccessList(SmallObject *o) {
    if (o == nullptr)
        return currentAccessList;
    if (o->kind == ObFormPar)
        return getFormParAccessList(o);
    if (o->kind == ObVarMemb)
        return getVarMembAccessList(o);
    if (keepsListInMap(o)) {
        auto found = templateAccessCheckMap.find(o);
        return found != templateAccessCheckMap.end() ? found->second : nullptr;
    }
    return nullptr;
}

Node *createAccessList(SmallObject *o, bool byLevel) {
    Node *list = nullptr;
    if (o == nullptr) {
        list = currentAccessList;
    } else if (o->kind == ObFormPar) {
        list = getFormParAccessList(o);
        if (list == nullptr) {
            list = newList();
            setFormParAccessList(o, list);
        }
    } else if (o->kind == ObVarMemb) {
        list = getVarMembAccessList(o);
        if (list == nullptr) {
            list = newList();
            setVarMembAccessList(o, list);
        }
    } else if (keepsListInMap(o)) {
        Node *&entry = templateAccessCheckMap[o];
        if (entry == nullptr)
            entry = newList();
        list = entry;
    }
    currentAccessList = list;
    if (byLevel && (o == nullptr || o->kind != ObFormPar))
        storeForLevel(list);
    return list;
}

Node *getCurrentAccessList() { return currentAccessList; }

void setLevelAccessList() { storeForLevel(currentAccessList); }

void setAccessListByLevel() {
    for (int level = CurrentLevel(); level >= 0; --level) {
        SmallObject *owner = DisplayScope(level);
        if (owner != nullptr && owner->kind == ObCmpd)
            continue;
        currentAccessList = level < kDisplayLevels ? accessCheckDisplay[size_t(level)] : nullptr;
        return;
    }
    currentAccessList = nullptr;
}

void addToTemplateAccessList(SmallObject *member, SmallObject *naming, SmallObject *object,
                             Node *where, Node *list) {
    if (list == nullptr)
        list = currentAccessList;
    // Without a list there is no template to replay the check for.
    if (list == nullptr)
        return;
    Node *check = CreateNode(N_ACCESS_CHECK);
    if (where != nullptr)
        check->pos = where->pos;
    Semantic(check) = member;
    Reserve(check) = naming;
    if (postponedMode() && parserQueries.postponeAccessCheck != nullptr) {
        NestAccess access{member, naming, object};
        parserQueries.postponeAccessCheck(&access, check, false, list);
        return;
    }
    AddListNode(list, check, false);
    // AddListNode leaves the list's semantic word on the cell it appended.
    Reserve(static_cast<Node *>(Semantic(list))) = object;
}

void addToTemplateCheckList(Node *node, Node *list) {
    if (list == nullptr)
        list = currentAccessList;
    if (list == nullptr || node == nullptr)
        return;
    if (postponedMode() && parserQueries.postponeTemplateCheck != nullptr) {
        parserQueries.postponeTemplateCheck(node, list);
        return;
    }
    AddListNode(list, node, false);
}

} // namespace QOR::FEC
