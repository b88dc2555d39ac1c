// Scripted fakes of the templates, the constant evaluator, the class layout, conversion
// insertion and the scope display.

#include "compiler/front/semantics/tests/FakeNeighbours.h"

#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ScopeDisplay.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/CompositeAttributes.h"

namespace QOR::FEC {

namespace {

// A layout record with the fake's words behind it.
struct FakeRepr {
    // repr has to stay the first member: layoutOf gets only its address and casts that back to the
    // whole FakeRepr, so the getRepr functions may be given only pointers that came from GiveRepr.
    IRI::ClassRepresentation repr{};
    testing::FakeLayout layout;
};

std::map<IRI::SmallObject *, FakeRepr> &records() {
    // Map entries keep their addresses when others are inserted, so a representation handed out
    // for one class stays valid while more classes get theirs.
    static std::map<IRI::SmallObject *, FakeRepr> r;
    return r;
}

const testing::FakeLayout &layoutOf(IRI::ClassRepresentation *repr) {
    return reinterpret_cast<FakeRepr *>(repr)->layout;
}

} // namespace

namespace testing {

Neighbours &neighbours() {
    static Neighbours n;
    return n;
}

} // namespace testing

IRI::TypeElem *InstantiateType(IRI::TypeElem *type, IRI::SmallObject *, IRI::Node *, InstTypeMode,
                               bool) {
    return type;
}

int MakeClassInstantiation(IRI::SmallObject *cls, bool) {
    if (testing::neighbours().instantiable.count(cls) == 0)
        return 0;
    IRI::setClassForward(cls, 0);
    return 1;
}

IRI::general_type iCalculateTree(IRI::Node *node, bool, bool, IRI::general_type *,
                                 IRI::SmallObject *, bool) {
    IRI::general_type value;
    auto &n = testing::neighbours();
    // The dependent set is asked first, so a node in both scripts is CT_DEPENDENT; a node in
    // neither keeps the kind of a fresh general_type.
    if (n.dependent.count(node) != 0) {
        value.kind = IRI::CT_DEPENDENT;
    } else if (auto it = n.constants.find(node); it != n.constants.end()) {
        value.kind = IRI::CT_INTEGER;
        value._82.value.integer = it->second;
    }
    return value;
}

bool EQGeneralTypeValues(const IRI::general_type &a, const IRI::general_type &b) {
    // Kinds are checked before the integers are read, so a dependent value is unequal even to
    // itself.
    return a.kind == IRI::CT_INTEGER && b.kind == IRI::CT_INTEGER &&
           a._82.value.integer == b._82.value.integer;
}

int32_t do_class_offsets(IRI::SmallObject *cls) {
    auto &layouts = testing::neighbours().layouts;
    auto it = layouts.find(cls);
    // -1 tells a class without a scripted layout from one whose size is 0 bits.
    return it != layouts.end() ? it->second.size : -1;
}

IRI::ClassRepresentation *GiveRepr(IRI::SmallObject *cls) {
    auto &layouts = testing::neighbours().layouts;
    auto it = layouts.find(cls);
    if (it == layouts.end())
        return nullptr;
    FakeRepr &r = records()[cls];
    // The script is copied on every call, so a layout changed by the test reaches the existing
    // record at the next GiveRepr.
    r.layout = it->second;
    static IRI::BaseClassEntry someBase{};
    // Only null or non-null means anything here: classes with virtual bases share one blank entry.
    r.repr.virtualBases = r.layout.virtualBases ? &someBase : nullptr;
    return &r.repr;
}

IRI::SmallObject *getReprDestructor(IRI::ClassRepresentation *repr) {
    return layoutOf(repr).destructor;
}

int32_t getReprAlignment(IRI::ClassRepresentation *repr) { return layoutOf(repr).alignment; }

int32_t getReprPackedAlignment(IRI::ClassRepresentation *repr) { return layoutOf(repr).packed; }

// The promotions reach the conversion insertion through its hook, which the fixture points here.
IRI::Node *testing::fakeSoftConversion(IRI::Node *node, IRI::TypeElem *type, bool) {
    testing::neighbours().conversions.emplace_back(node, type);
    return node;
}

// Levels count from 0: three open classes give 2 and an empty display gives -1, for which
// DisplayScope would throw, as at() checks the range.
int CurrentLevel() { return int(testing::neighbours().display.size()) - 1; }

IRI::SmallObject *DisplayScope(int level) {
    return testing::neighbours().display.at(size_t(level));
}

int32_t Depths[256];
int32_t Level = 0;

// Level is the index, so it must lie between 0 and 255.
void SetDepth(int32_t depth) { Depths[Level] = depth; }

} // namespace QOR::FEC
