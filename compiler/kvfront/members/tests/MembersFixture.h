// A fixture for the access and member tests: the table fixture with classes derived the way the
// class declarations derive them, and a small class layout that places the bases the way the
// layout does (direct bases first, then the virtual-base pointer, then the virtual bases) so that
// the base-class records get filled by the access layer's own steps.
#pragma once

#include "compiler/kvfront/tables/tests/TablesFixture.h"

#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/members/MemberSelection.h"
#include "compiler/kvfront/tables/Lookup.h"

#include <map>

namespace kvfront::testing_members {

class MembersTest : public testing_tables::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        InstallAccessControl();
        MemberSelectionTyping = ProcessSelector;
        ownSize.clear();
        sizes.clear();
        ComputeClassLayout = layOut;
    }
    void TearDown() override {
        ComputeClassLayout = nullptr;
        EffectiveAccess = nullptr;
        TablesTest::TearDown();
    }

    // A class with own members of the given size in bits.
    static Object makeClass(const char *name, int32_t bits = 32, TpWord key = tpClass) {
        Object cls = declareClass(name, key);
        ownSize[getBlock(cls)] = bits;
        return cls;
    }
    // A base specifier: an entry copying the base's record, with the specifier's access and
    // virtual mark.
    static Object derive(Object cls, Object base, int32_t access = PublicAccess,
                         bool isVirtual = false) {
        Object entry = NewObject(getBlock(cls), 9);
        CopyObjectData(entry, base);
        setAccess(entry, access);
        setObjByte(entry, BaseEntryVirtualByte, isVirtual ? 1 : 0);
        incObjByte36(cls);
        return entry;
    }
    // A data member of the class in its block, with its access and offset.
    static Object member(Object cls, const char *name, int32_t access, TypeChain type = nullptr,
                         int32_t offset = 0) {
        Object m = NewObject(getBlock(cls), 3);
        setCellPtr(m, 1, FindOrAddName(name));
        setType(m, type != nullptr ? type : SimpleType(tpInt));
        setStorage(m, 6);
        setMembOwner(m, cls);
        setAccess(m, access);
        setOffset(m, offset);
        InsertName(getBlock(cls), m);
        return m;
    }
    // A member function of cls declared in the class block, with the parameter block that records
    // its class.
    static Object memberFunction(Object cls, const char *name, int32_t access = PublicAccess) {
        PushScope(cls);
        Object f = DeclareObject(FindOrAddName(name), 7);
        setBlock(f, NewBlock(cls, true));
        setAccess(f, access);
        setObjByte(f, 20, 6);
        PopScope();
        return f;
    }
    static ClassLayout *layoutOf(Object cls) {
        return static_cast<ClassLayout *>(GetClassLayout(cls));
    }

    static inline std::map<Block, int32_t> ownSize;
    static inline std::map<Block, int32_t> sizes; // without virtual bases

private:
    static void *layOut(Object cls) {
        auto *layout = static_cast<ClassLayout *>(TableAlloc(sizeof(ClassLayout)));
        SetClassLayout(cls, layout);
        Block block = getBlock(cls);
        for (int32_t i = 0; i < getObjByte(cls, 36); ++i)
            AddBaseToLayout(layout, GiveObject(i, block));
        AddAccessPair(cls);
        int32_t offset = 0;
        for (BaseListNode *n = layout->directBases; n != nullptr; n = n->next) {
            n->offset = offset;
            setOffset(n->base, offset);
            offset += sizes[getBlock(n->base)];
        }
        offset += ownSize[block];
        if (layout->virtualBases != nullptr) {
            layout->vbasePointer = NewObject(block, 3);
            setOffset(layout->vbasePointer, offset);
            offset += 32;
        }
        sizes[block] = offset;
        for (BaseListNode *n = layout->virtualBases; n != nullptr; n = n->next) {
            n->offset = offset;
            offset += sizes[getBlock(n->base)];
        }
        FillBaseOffsets(cls);
        FillBaseAccess(cls);
        return layout;
    }
};

} // namespace kvfront::testing_members
