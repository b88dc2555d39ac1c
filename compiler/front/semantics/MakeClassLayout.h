// The class layout's working state for one class: the placing of bases, members and pointers
// (GenClassOffset.cpp) and the building of the virtual-function table with its final overriders
// (GenClassOffsetVirtual.cpp). One object lives for one layout.

#pragma once

#include "compiler/front/semantics/ClassLayout.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/TTTContainers.h"

#include <cstdint>
#include <vector>

namespace QOR::FEC {

class MakeClassLayout {
public:
    explicit MakeClassLayout(IRI::SmallObject *cls);

    int run();

    // Where a virtual base's section starts in the table under construction, and its length.
    struct VBMapEntry {
        IRI::SmallObject *cls;
        int start;
        int count;
    };

private:
    using Entries = std::vector<IRI::VTEntry>;

    void representationBuilder(IRI::SmallObject *entry);
    int64_t baseSizeWalker(IRI::BaseClassEntry *list, int64_t start, int32_t &valueCells,
                           bool virtualList);
    // The virtual-base pointers: one of the class's own, or the one inside the direct base
    // through which the virtual base is reached first.
    void placeVirtualBasePointers();
    void memberWalker(IRI::SmallObject *member);
    // A member operator delete of the usual form: (void*) wins over (void*, size_t).
    void chooseDeallocation(IRI::SmallObject *member);
    // Places one unnamed slot of the type after everything placed so far: its offset.
    int64_t considerMember(IRI::TypeElem *type);
    void checkVirtSpecifiers();
    void tooLarge();

    // The virtual-function table.
    void processVirtualFunctions();
    int addOwnVirtualFunctions(Entries &entries, int first);
    int copyAndFindOverrider(Entries &dest, const Entries &src, int destIndex, int srcStart,
                             int count, IRI::SmallObject *base, bool takeOverriders, bool firstPass,
                             bool primary);
    void copyAndFindOverriderVB(const Entries &src, IRI::SmallObject *virtualBase, int srcStart,
                                int count, bool firstPass);
    void mergeVirtualBases(bool firstPass);
    // The final overrider in this class that a chain of overriders from f ends at, or f.
    IRI::SmallObject *resolveOverrider(IRI::SmallObject *f);
    IRI::SmallObject *pass_virtual_attr(IRI::SmallObject *cls, IRI::SmallObject *baseFunction);
    IRI::SmallObject *find2pass_virtual_attr(IRI::SmallObject *cls, IRI::SmallObject *baseFunction,
                                             int &compare);

    IRI::SmallObject *cls_;
    int32_t packAlign_;
    LayoutRecord *repr_ = nullptr;
    IRI::BaseClassEntry *primaryBase_ = nullptr;
    bool hasVirtualFunctions_ = false;
    // The class's usual operator delete and operator delete [], chosen among its members.
    IRI::SmallObject *deallocation_ = nullptr;
    IRI::SmallObject *arrayDeallocation_ = nullptr;
    bool isUnion_ = false;
    bool tooLarge_ = false;
    int64_t offset_ = 0;
    int64_t sizeSoFar_ = 0;
    int32_t valueOffset_ = 0;
    int32_t valueEnd_ = 0;
    int64_t unitSize_ = -1;
    int64_t unitAlign_ = 0;
    int64_t unitEnd_ = 0;
    // Parallel to the virtual-base list: the direct non-virtual base entry through which each
    // virtual base is reached first, or null.
    std::vector<IRI::SmallObject *> vbPointerOwners_;
    std::vector<VBMapEntry> vbMap_;
    Entries vbEntries_;
    Entries ownEntries_;
};

// Error 326 when the overrider r may throw what the base function g may not.
void check_restrictive_exceptions(IRI::SmallObject *r, IRI::SmallObject *g);

} // namespace QOR::FEC
