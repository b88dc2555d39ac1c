// The verdicts on the units of namespaces.case against g++ -fsyntax-only: every unit is run
// through kvfront here, and g++ must refuse the units that kvfront refuses and accept the others,
// unless the case says that g++ differs. The case file itself checks the messages and records.

#include "compiler/kvfront/driver/tests/GxxVerdicts.h"

#include <gtest/gtest.h>

namespace {

TEST(NamespaceVerdicts, GxxAgreesWithKvfront) {
    kvfront::testing_output::ExpectGxxAgrees(NAMESPACES_CASE, "namespaces", 20);
}

} // namespace
