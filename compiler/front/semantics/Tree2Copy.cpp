// The deep copy of a tree, with the re-linking of blocks, labels, gotos and registrations
// inside the copy.
//
// The copy walks the down chains (statement sequences) and the right chains (operand holders)
// through an explicit work list, so its stack depth does not follow the length of a body or a
// list: only semantic subtrees (the tree below an INCOMPLFUN, an unresolved operator or a call)
// are copied by a nested call. The copy tables are shared and emptied after every copy, so a
// copy is never nested inside another.

#include "compiler/front/semantics/Tree2.h"

#include "compiler/front/semantics/Table.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

int Rec;
Node **registry_table;
int registry_table_size;
int registry_table_busy;
Node **goto_table;
int goto_table_size;
int goto_table_busy;
bool glob_no_create_labels;

namespace {

constexpr int TABLE_STEP = 20;

// Appends the pair (original, copy), growing the table by TABLE_STEP entries when full.
void enter(Node **&table, int &size, int &busy, Node *original, Node *copy) {
    if (busy + 2 > size) {
        int grown = size + TABLE_STEP;
        auto **fresh = static_cast<Node **>(Malloc(unsigned(grown * sizeof(Node *))));
        if (busy > 0)
            std::memcpy(fresh, table, busy * sizeof(Node *));
        if (table != nullptr)
            Free(table);
        table = fresh;
        size = grown;
    }
    table[busy++] = original;
    table[busy++] = copy;
}

Node *copyOf(Node **table, int busy, Node *original) {
    for (int i = 0; i + 1 < busy; i += 2)
        if (table[i] == original)
            return table[i + 1];
    return nullptr;
}

bool isWrapper(NodeTag tag) { return tag == N_CTOR || tag == N_DESTRUCTOR || tag == N_FUN_BODY; }

// The new node of step one: the words and the flags a copy keeps; links start empty.
Node *copyNode(Node *src) {
    Node *copy = CreateNode(src->tag);
    copy->pos = src->pos;
    copy->semantic = src->semantic;
    copy->state = src->state;
    copy->ntype = src->ntype;
    copy->lValue = src->lValue;
    copy->treeProcessed = src->treeProcessed;
    copy->reserve = src->reserve;
    return copy;
}

// A nested copy of a semantic subtree, one level deeper.
Node *nestedCopy(Node *tree, bool strip) {
    ++Rec;
    Node *copy = clone_tree0(tree, strip);
    --Rec;
    return copy;
}

bool classTyped(Node *n) {
    return n != nullptr && n->ntype != nullptr && NUM(n->ntype, true) == TT_CLASS;
}

// The fix-ups that look at a node's finished down chain and at its semantic words.
void finish(Node *src, Node *copy, bool strip) {
    if (isNMOverloadableOperatorNode(copy->tag) && copy->state == NS_PTR_TO_TREE &&
        copy->semantic != nullptr)
        copy->semantic = nestedCopy(static_cast<Node *>(src->semantic), strip);
    switch (copy->tag) {
    case N_LIST:
        copy->semantic = nullptr;
        break;
    case N_GOTO:
    case N_LABEL:
        enter(goto_table, goto_table_size, goto_table_busy, src, copy);
        break;
    case N_REGISTRY:
        enter(registry_table, registry_table_size, registry_table_busy, src, copy);
        break;
    case N_START_BLCK: {
        int level = 0;
        for (Node *p = copy->down; p != nullptr; p = p->down) {
            if (p->tag == N_START_BLCK) {
                ++level;
            } else if (p->tag == N_END_BLOCK) {
                if (level == 0) {
                    p->semantic = copy;
                    copy->semantic = p;
                    break;
                }
                --level;
            }
        }
        break;
    }
    case N_TYPE_CONV:
        if (copy->reserve != nullptr)
            copy->reserve = new (AllocTTT) Conv(*static_cast<Conv *>(copy->reserve));
        break;
    case N_FUN_CALL:
        if (copy->semantic != nullptr) {
            Message(3, "; First param: EXIST");
            Node *first = copy->right != nullptr ? copy->right->down : nullptr;
            if (!classTyped(first))
                copy->semantic = nestedCopy(static_cast<Node *>(src->semantic), strip);
        }
        break;
    default:
        break;
    }
}

// Runs the label fix-up over the whole goto table.
void relinkLabels() {
    for (int i = 0; i + 1 < goto_table_busy; i += 2) {
        Node *original = goto_table[i];
        Node *copy = goto_table[i + 1];
        if (copy->tag != N_LABEL)
            continue;
        auto *label = static_cast<SmallObject *>(original->semantic);
        if (glob_no_create_labels || label == nullptr || label->kind != ObLabel) {
            copy->semantic = label;
            continue;
        }
        SmallObject *fresh = AddId(label->ident, ObLabel, CurrentScope());
        setLabelNumber(fresh, nullptr);
        setLabelDefined(fresh, true);
        setLabelNode(fresh, copy);
        setLabelOwner(fresh, getLabelOwner(label));
        copy->semantic = fresh;
    }
    for (int i = 0; i + 1 < goto_table_busy; i += 2) {
        Node *copy = goto_table[i + 1];
        if (copy->tag == N_GOTO)
            copy->semantic =
                copyOf(goto_table, goto_table_busy, static_cast<Node *>(goto_table[i]->semantic));
    }
}

bool labelsRelinked;

} // namespace

Node *clone_tree0(Node *src, bool strip) {
    if (src == nullptr)
        return nullptr;
    bool nested = Rec != 0;
    struct Step {
        Node *src;
        Node *parent; // the copy the new node hangs from, or null for the top
        bool down;
    };
    struct Made {
        Node *src;
        Node *copy;
    };
    std::vector<Step> work{{src, nullptr, false}};
    std::vector<Made> made;
    Node *top = nullptr;
    while (!work.empty()) {
        Step step = work.back();
        work.pop_back();
        Node *s = step.src;
        Node *copy = copyNode(s);
        if (step.parent == nullptr)
            top = copy;
        else
            BindNodes(step.parent, copy, step.down ? 0 : 1);
        if (s->tag == N_INCOMPLFUN && s->reserve != nullptr)
            copy->reserve = nestedCopy(static_cast<Node *>(s->reserve), strip);
        Node *original = s;
        if (strip)
            while (s->down != nullptr && isWrapper(s->down->tag))
                s = s->down;
        made.push_back({original, copy});
        // Below the top, such wrappers never bring their right siblings along.
        bool below = nested || step.parent != nullptr;
        if (s->right != nullptr && !(below && isWrapper(s->tag)))
            work.push_back({s->right, copy, false});
        if (s->down != nullptr)
            work.push_back({s->down, copy, true});
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        finish(it->src, it->copy, strip);
    return top;
}

Node *re_registry(Node *node) {
    switch (node->tag) {
    case N_RELEASE:
    case N_UNREGISTRY:
        if (Node *copy =
                copyOf(registry_table, registry_table_busy, static_cast<Node *>(node->semantic)))
            node->semantic = copy;
        [[fallthrough]];
    case N_GOTO:
    case N_LABEL:
        // One fix-up gives every copied label and goto its final word; running it again for
        // each of them would only declare further label objects that nothing uses.
        if (!labelsRelinked) {
            relinkLabels();
            labelsRelinked = true;
        }
        break;
    default:
        break;
    }
    return node;
}

Node *clone_tree(Node *tree, bool strip, bool keepLabels) {
    Node *copy = clone_tree0(tree, strip);
    Rec = 0;
    glob_no_create_labels = keepLabels;
    labelsRelinked = false;
    if (copy != nullptr)
        for_all(copy, re_registry, false);
    goto_table_busy = 0;
    registry_table_busy = 0;
    glob_no_create_labels = false;
    return copy;
}

} // namespace QOR::FEC
