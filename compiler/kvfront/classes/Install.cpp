// Installs the class and enumeration layers in the extended lexer and the tables.

#include "compiler/kvfront/classes/Classes.h"

namespace kvfront {

void InstallClasses() {
    InstallEnumerations();
    InstallClassLayout();
}

} // namespace kvfront
