// Debug entries: numbering, the dump lines of every entry class, the iterative tree walk and the
// location nodes of variable entries.

#include "compiler/ici/DebugInfo.h"

#include <algorithm>
#include <vector>

namespace QOR::ICI {

namespace {

// Turns debug entries into dump text, links them into a numbered tree and records operation
// numbers for variables. dumpTree walks the tree and calls each entry's virtual dump; the
// overrides write the common line through DebugEntry::dump first, then their own fields at the
// same indent. Codes become words through one table searched by nameOf. GlobalDebugInfo holds the
// root and the counter, and an entry must be linked before a sibling is added after it, since the
// sibling copies its parent pointer.
enum Enumeration { eKind, eVariableKind, eEncoding, eModifier, eClassKind };

// Every name of every enumeration; code -1 carries the enumeration's error text.
struct Name {
    Enumeration enumeration;
    int code;
    const char *name;
};

// All five enumerations share this array, so the enumeration field is what tells equal codes
// apart.
constexpr Name kNames[] = {
#define DEBUG_KIND(enumerator, code, name) {eKind, code, name},
#define DEBUG_KIND_ERROR(text) {eKind, -1, text},
#define DEBUG_VARIABLE_KIND(enumerator, code, name) {eVariableKind, code, name},
#define DEBUG_VARIABLE_KIND_ERROR(text) {eVariableKind, -1, text},
#define BASE_TYPE_ENCODING(enumerator, code, name) {eEncoding, code, name},
#define BASE_TYPE_ENCODING_ERROR(text) {eEncoding, -1, text},
#define TYPE_MODIFIER(enumerator, code, name) {eModifier, code, name},
#define TYPE_MODIFIER_ERROR(text) {eModifier, -1, text},
#define CLASS_KIND(enumerator, code, name) {eClassKind, code, name},
#define CLASS_KIND_ERROR(text) {eClassKind, -1, text},
#include "compiler/ici/DebugNames.def"
#undef DEBUG_KIND
#undef DEBUG_KIND_ERROR
#undef DEBUG_VARIABLE_KIND
#undef DEBUG_VARIABLE_KIND_ERROR
#undef BASE_TYPE_ENCODING
#undef BASE_TYPE_ENCODING_ERROR
#undef TYPE_MODIFIER
#undef TYPE_MODIFIER_ERROR
#undef CLASS_KIND
#undef CLASS_KIND_ERROR
};

// Searches on past the error row, since the match may come after it. An unknown value, or -1
// itself, gives the error text; an enumeration with no error row gives an empty string.
const char *nameOf(Enumeration enumeration, int value) {
    const char *error = "";
    for (const Name &entry : kNames) {
        if (entry.enumeration != enumeration)
            continue;
        if (entry.code == -1)
            error = entry.name;
        else if (entry.code == value)
            return entry.name;
    }
    return error;
}

} // namespace

const char *debugKindName(int kind) { return nameOf(eKind, kind); }
const char *debugVariableKindName(int kind) { return nameOf(eVariableKind, kind); }
const char *baseTypeEncodingName(int encoding) { return nameOf(eEncoding, encoding); }
const char *typeModifierName(int modifier) { return nameOf(eModifier, modifier); }
const char *debugClassKindName(int kind) { return nameOf(eClassKind, kind); }

// In blocks of tabs rather than one character at a time: deep trees indent by many.
void DebugEntry::dumpOffset(std::ostream &out, int count) {
    static const std::string tabs(4096, '\t');
    // A count of 5000 writes 4096 tabs, then 904; zero or a negative count writes nothing.
    for (; count > 0; count -= int(tabs.size()))
        out.write(tabs.data(), std::min<std::streamsize>(count, std::streamsize(tabs.size())));
}

void DebugEntry::dump(std::ostream &out, int depth) {
    dumpOffset(out, depth);
    // std::dec stays in force on the stream, so the numbers on the overrides' own lines are
    // decimal too.
    out << std::dec << "Entry " << number << ", " << debugKindName(kind) << ", " << name << '\n';
}

// Depth first, each entry before its children, with an explicit stack of the next entries to
// visit instead of recursion.
void DebugEntry::dumpTree(std::ostream &out, int depth) {
    std::vector<std::pair<DebugEntry *, int>> pending{{this, depth}};
    while (!pending.empty()) {
        auto [entry, level] = pending.back();
        pending.pop_back();
        entry->dump(out, level);
        std::size_t mark = pending.size();
        for (DebugEntry *child = entry->firstChild; child != nullptr; child = child->nextSibling)
            pending.emplace_back(child, level + 1);
        // The stack pops from its end, so the children just pushed above mark are reversed: A, B,
        // C becomes C, B, A, and A with its whole subtree is written before B.
        std::reverse(pending.begin() + std::ptrdiff_t(mark), pending.end());
    }
}

void DebugVariable::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << ", Variable kind: " << debugVariableKindName(variableKind);
    if (declaration)
        out << ", declaration";
    if (artificial)
        out << ", artificial";
    out << '\n';
    dumpOffset(out, depth);
    out << "label: " << label;
    if (variableKind == dvkConst) {
        out << ", CnsValue: " << constValue;
    } else {
        out << ", offset: " << offset << ", start scope: " << startScope << ", Nodes: ";
        // New nodes go to the front, so the latest is listed first; a node holding 7 and 5 appears
        // as [ 7 5].
        for (const DebugNode *node : nodes) {
            out << '[';
            for (unsigned op : node->ops)
                out << ' ' << op;
            out << ']';
        }
    }
    out << '\n';
}

// An empty front node is reused, so repeated calls do not pile up empty nodes.
void DebugVariable::startNewNode() {
    if (!nodes.empty() && nodes.front()->ops.empty())
        return;
    nodes.push_front(new DebugNode());
}

// Puts the operation's comment number beside the cursor of the front node and leaves the cursor on
// it. With front false it goes before the element at the cursor, with front true after it: from
// [5] with the cursor on 5, adding 7 with false gives [7 5], then adding 9 with true gives [7 9
// 5].
void DebugVariable::insertOperation(Operation *operation, bool front) {
    unsigned comment = operation->setComment();
    if (nodes.empty())
        startNewNode();
    DebugNode &node = *nodes.front();
    // Drops only a number equal to the one at the cursor; the same number elsewhere in the node
    // does not stop the insertion. The end test must come before the dereference.
    if (!node.ops.empty() && node.cursor != node.ops.end() && *node.cursor == comment)
        return;
    if (front || node.ops.empty())
        exitBackOp();
    // Inserting into a deque invalidates its iterators, so the cursor must be taken from insert's
    // result.
    node.cursor = node.ops.insert(node.cursor, comment);
}

// Needs at least one node. Once the cursor has passed the last element, the next insertion
// appends, whichever flag it has.
void DebugVariable::exitBackOp() {
    DebugNode &node = *nodes.front();
    if (node.cursor != node.ops.end())
        ++node.cursor;
}

// Only the instruction's first operation is recorded; position is dereferenced, so it must not be
// an end iterator.
void DebugVariable::insertOpBack(InstIterator position) {
    insertOperation((*position)->firstOperation(), false);
}

void DebugVariable::insertOpFront(InstIterator position) {
    insertOperation((*position)->firstOperation(), true);
}

void DebugFunction::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << "Label: " << label << ", returnType: " << returnType;
    if (isExtern)
        out << ", extern";
    if (declared)
        out << ", declared";
    out << '\n';
}

void DebugLexicalBlock::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << "lowPC: " << lowPC << ", highPC: " << highPC;
    // Selects the separator: labels 3 and 4 give ", blocks: 3, 4", while an empty list adds
    // nothing.
    bool first = true;
    for (Expr label : blocks) {
        out << (first ? ", blocks: " : ", ") << unsigned(label);
        first = false;
    }
    out << '\n';
}

void DebugBaseType::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << "Encoding: " << baseTypeEncodingName(encoding) << ", type size: " << size
        << ", bitSize: " << bitSize << ", bitOffset: " << bitOffset << '\n';
}

void DebugTypeModifier::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << "Modifier: " << typeModifierName(modifier) << ", type to Modify: " << modifiedType
        << ", byteSize: " << byteSize << ", arraySize: " << arraySize << '\n';
}

void DebugEnum::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << "Base Type: " << baseType;
    for (const DebugEnumElem &element : elements)
        out << element.name << '(' << element.value << "), ";
    out << '\n';
}

void DebugClass::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << "Class kind: " << debugClassKindName(classKind) << ", class size: " << size;
    if (incomplete)
        out << ", incomplete";
    out << '\n';
}

void DebugFunctionMember::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    // Both table offsets are written even for a member that is not virtual; the flags appear only
    // when set.
    out << "Label: " << label << ", returnType: " << returnType
        << ", specification: " << specification << ", offsetVTable: " << offsetVTable
        << ", offsetInVTable: " << offsetInVTable;
    if (isVirtual)
        out << ", virtual";
    if (isStatic)
        out << ", static";
    out << '\n';
}

void DebugMember::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << "Type: " << type << ", offset: " << offset;
    if (isStatic)
        out << ", static";
    out << ", byteSize: " << byteSize << ", bitSize: " << bitSize << ", bitOffset: " << bitOffset
        << '\n';
}

void DebugBaseClassMember::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << "Type: " << type << ", offset: " << offset;
    if (isVirtual)
        out << ", virtual";
    // Written for a non-virtual base too; a field left at its initial value shows as -1.
    out << ", VBaseOffset: " << virtualBaseOffset << '\n';
}

void DebugFunctionType::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << "Return type: " << returnType << '\n';
}

void DebugTypedef::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << "Base type: " << baseType << '\n';
}

void DebugLabel::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    out << "Label: " << label << '\n';
}

void DebugMemberPtr::dump(std::ostream &out, int depth) {
    DebugEntry::dump(out, depth);
    dumpOffset(out, depth);
    if (function)
        out << "Function ptr, ";
    out << "Size: " << size << ", Pointed type: " << pointedType
        << ", Contain type: " << containingClass << '\n';
}

// Only the pointer is exchanged; the earlier table is not freed, and the caller can use the result
// to put it back.
const FTB::FileTable *GlobalDebugInfo::setFileTable(const FTB::FileTable *table) {
    const FTB::FileTable *previous = fileTable_;
    fileTable_ = table;
    return previous;
}

// Numbers e only if it has none, so an entry numbered earlier keeps its number and uses up no new
// one. From a fresh counter, linking A under the root gives A 1, and linking B after A gives B 2.
void GlobalDebugInfo::addDebugEntryChild(DebugEntry *parent, DebugEntry *e) {
    parent->firstChild = e;
    e->parent = parent;
    if (e->number == 0)
        e->number = getNextDebugIndex();
}

// Call it with the last sibling as previous, because its nextSibling is overwritten.
void GlobalDebugInfo::addDebugEntrySibling(DebugEntry *previous, DebugEntry *e) {
    previous->nextSibling = e;
    e->parent = previous->parent;
    if (e->number == 0)
        e->number = getNextDebugIndex();
}

void GlobalDebugInfo::dumpDebugInfo(std::ostream &out) const {
    // Without a root nothing is written; otherwise the root has no indent and its children have
    // one tab.
    if (root_ != nullptr)
        root_->dumpTree(out, 0);
}

} // namespace QOR::ICI
