// The fixture of the type foundations' tests: the chip tree of ChipTreeFixture.h with the
// scripted neighbours reset, and builders for the types and objects the tests compare.

#pragma once

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/ChipTreeFixture.h"
#include "compiler/front/semantics/tests/ChipTypes.h"
#include "compiler/front/semantics/tests/FakeNeighbours.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace QOR::FEC::testing {

using namespace IRI;

// Tests that derive from this fixture start with fresh neighbours and get short builders for types
// and classes. SetUp resets the neighbours and both pass numbers before the base set-up, which
// therefore runs with them in place. named() makes an object, makeClass() builds a class and its
// type on top of it, and derive() then relates two such classes.
class TypesTest : public ChipTreeTest {
protected:
    void SetUp() override {
        neighbours() = Neighbours();
        PassNo = PassNo1 = 1;
        ChipTreeTest::SetUp();
    }

    TypeElem *t(TPCODE code) { return fundamental(code); }

    static TypeElem *fn(TypeElem *ret, std::initializer_list<TypeElem *> pars,
                        bool ellipsis = false, bool isConst = false, RefQualE ref = RQ_NONE,
                        Linkage linkage = LK_CPP) {
        // An initializer_list offers only const elements, so the parameters are copied into a
        // vector whose array can be passed on. An empty list gives a count of 0.
        std::vector<Btype> list(pars.begin(), pars.end());
        return addFunType(int(list.size()), ret, list.data(), nullptr, ellipsis, isConst, false,
                          linkage, 0, ref, nullptr);
    }

    static SmallObject *named(ObModeE kind, const char *name) {
        SmallObject *o = makeObject(kind);
        // A null name leaves ident null, which makes an unnamed object.
        o->ident = name != nullptr ? find_in_hash(name, true) : nullptr;
        return o;
    }

    static SmallObject *makeClass(const char *name) {
        SmallObject *cls = named(ObClass, name);
        setClassMode(cls, CM_CLASS);
        InitClass(cls);
        // The type is created from the class object and stored back in it, where type() finds it.
        // Mode and InitClass come first, so the type is made from a class already set up.
        setClassType(cls, createClassType(cls));
        return cls;
    }

    static TypeElem *type(SmallObject *cls) { return getClassType(cls); }

    // Records base as a base of derived with the given access and path count.
    static void derive(SmallObject *derived, SmallObject *base, Access access, int paths = 1) {
        SmallObject *entry = DuplicateObjectToBlock(getClassLocals(derived), base);
        setClassQuasiInjected(entry, true);
        incClassNumBase(derived);
        add_base_derived(base, derived);
        // The pair has to be entered by add_base_derived before this lookup can return its record
        // to fill in.
        BDHashElem *e = find_base_derived(base, derived);
        // The path count is stored in one byte, so it must stay within 0 to 255; 2 describes a
        // base reached by two paths.
        e->unambiguity[0] = uint8_t(paths);
        e->publicAccess = int32_t(access);
    }
};

} // namespace QOR::FEC::testing
