// The labels of the body check: the record of each source label, found through the label
// object's Number attribute while the pass runs over a function, the numbered labels the switch
// check takes, and the label names of the compilation (one counter for the whole unit).

#include "compiler/front/semantics/GenBlock.h"

#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"

#include <new>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

int32_t reserved = 1;
// Every label record of the function being checked, freed when the function's check ends.
std::vector<SymLabel *> functionLabels;

} // namespace

void InitGenLabel() {
    reserved = 1;
    functionLabels.clear();
}

Label *cg_ReserveNLab() { return new (Malloc(sizeof(Label))) Label{reserved++, nullptr}; }

std::string cg_ReserveSLab() {
    Label *label = cg_ReserveNLab();
    std::string name = "L" + std::to_string(label->number);
    Free(label);
    return name;
}

std::string cg_mkExternLabel(const char *text) {
    return text != nullptr ? std::string(text) : cg_ReserveSLab();
}

SymLabel *make_symlabel(SmallObject *label) {
    auto *s = new (Malloc(sizeof(SymLabel)))
        SymLabel{cg_ReserveNLab(), label, nullptr, 0, nullptr, nullptr};
    functionLabels.push_back(s);
    return s;
}

SymLabel *cg_find_symlabel(SmallObject *label) {
    if (auto *s = static_cast<SymLabel *>(getLabelNumber(label)))
        return s;
    SymLabel *s = make_symlabel(label);
    setLabelNumber(label, s);
    return s;
}

SymLabel *cg_label(SmallObject *label, int32_t, int32_t) {
    SymLabel *s = cg_find_symlabel(label);
    StackObject *top = StackModelTop;
    s->label->frame = top;
    LabelAimed *j = s->pending;
    s->pending = nullptr;
    while (j != nullptr) {
        LabelAimed *next = j->nextInLabel;
        if (j->frame != nullptr && j->frame->lastInitialized != top->lastInitialized)
            report_bypass_error(label, j, top->lastInitialized->bypass);
        cg_del_jump(j);
        Free(j);
        j = next;
    }
    cg_add_label(top, s);
    s->defined = 1;
    return s;
}

void cg_del_labels(StackObject *entry) {
    for (SymLabel *s = entry->labels; s != nullptr; s = s->next)
        if (s->object != nullptr)
            setLabelNumber(s->object, nullptr);
    entry->labels = nullptr;
}

void cg_release_labels() {
    for (SymLabel *s : functionLabels) {
        if (s->object != nullptr && getLabelNumber(s->object) == s)
            setLabelNumber(s->object, nullptr);
        for (LabelAimed *j = s->pending; j != nullptr;) {
            LabelAimed *next = j->nextInLabel;
            Free(j);
            j = next;
        }
        Free(s->label);
        Free(s);
    }
    functionLabels.clear();
}

} // namespace QOR::FEC
