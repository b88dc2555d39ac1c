// The jumps of the body check: a goto to a label whose scope it enters past an initialisation,
// a variable-length array or a variably modified typedef is message 132, a warning in C and
// under the old-style rules for initialisations, an error otherwise. A forward goto waits in the
// stack model until its label is met.
//
// The message's one placeholder is composed here as plain text: names and file names are
// appended, never put into a format.

#include "compiler/front/semantics/GenBlock.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"

#include <new>
#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

std::string nameOf(SmallObject *object) {
    const char *name = object != nullptr ? getObIdent(object) : nullptr;
    return name != nullptr ? name : "";
}

// The node that declares an object: its back reference, for a typedef without one its debug
// node.
Node *declarationOf(SmallObject *object) {
    Node *n = getObBackRef(object);
    if (n == nullptr && getObMode(object) == ObTypedef)
        n = getTypedefDebugNode(object);
    return n;
}

// " in line N", with " (file)" when the file is not the reference file.
std::string where(const char *lead, Node *at, int32_t referenceFile) {
    std::string text = lead;
    text += " in line " + std::to_string(at != nullptr ? Line(at) : 0);
    if (at != nullptr && File(at) != referenceFile) {
        const char *file = getFileName(File(at));
        text += " (";
        text += file != nullptr ? file : "";
        text += ")";
    }
    return text;
}

void report(Node *at, bool asWarning, const std::string &text) {
    if (asWarning)
        MakeWarning(errorJumpBypasses, at, text.c_str());
    else
        MakeError(errorJumpBypasses, at, text.c_str());
}

} // namespace

void cg_goto(SmallObject *label, Node *jump, int32_t, int32_t) {
    SymLabel *s = cg_find_symlabel(label);
    if (s->bypassedObject != nullptr) {
        Node *labelNode = getLabelNode(label);
        const int32_t labelFile = labelNode != nullptr ? File(labelNode) : -1;
        std::string text = "goto for " + nameOf(label) + " bypasses initialization of " +
                           nameOf(s->bypassedObject);
        text = where(text.c_str(), declarationOf(s->bypassedObject), labelFile);
        report(labelNode, optOldStyle() || getFeature(32), text);
    }
    if (s->defined)
        return;
    StackObject *top = StackModelTop;
    auto *j = new (Malloc(sizeof(LabelAimed))) LabelAimed{jump, top->jumps, s->pending, top, s};
    top->jumps = j;
    s->pending = j;
}

void report_bypass_error(SmallObject *label, LabelAimed *jump, BypassKind kind) {
    Node *labelNode = getLabelNode(label);
    const int32_t labelFile = labelNode != nullptr ? File(labelNode) : -1;
    std::string text = nameOf(label) + "'";
    text = where(text.c_str(), jump->jump, labelFile) + " bypasses ";
    SmallObject *object = StackModelTop->lastInitialized->object;
    switch (kind) {
    case BK_VLA:
        text += "declaration of variable length array `";
        break;
    case BK_VARIABLY_MODIFIED:
        text += "variably modified type definition `";
        break;
    default:
        text += "initialization of `";
        break;
    }
    text += nameOf(object) + "'";
    text = where(text.c_str(), object != nullptr ? declarationOf(object) : nullptr, labelFile);
    const bool asWarning =
        optOldStyle() || (getFeature(32) && kind != BK_VLA && kind != BK_VARIABLY_MODIFIED);
    report(labelNode, asWarning, text);
}

} // namespace QOR::FEC
