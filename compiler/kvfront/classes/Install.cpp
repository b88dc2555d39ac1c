// Installs the class and enumeration layers in the extended lexer and the tables, and the
// virtual-table steps in the layers that use them.

#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/gen/Stabs.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/overload/Overload.h"

namespace kvfront {

void InstallClasses() {
    InstallEnumerations();
    InstallClassLayout();
    VtablePointerStores = InitVtablePointers;
    VbasePointerStores = InitVbasePointers;
    RegisterVirtualDestructor = RegisterVirtualDtor;
    EnsureClassTable = EnsureVirtualTable;
    VariantDefinition = MakeCtorVariantBody;
    VirtualCallStep = MakeVirtualCall;
    StabSlotIndex = VirtualSlotIndex;
}

} // namespace kvfront
