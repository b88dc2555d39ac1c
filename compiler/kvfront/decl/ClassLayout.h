// The class layout record that a class's block holds once its layout is computed.
//
// Only the words that the tables read are declared here: the special members recorded for the
// class and the list of its virtual bases. The layout computation adds the rest of the record.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

struct BaseListNode;

struct ClassLayout {
    // The special members, none while the class has no such member.
    Object copyConstructor;
    Object defaultConstructor;
    Object assignment;
    Object destructor;
    // The virtual bases of the class, direct and inherited; none without virtual bases.
    BaseListNode *virtualBases;
};

} // namespace kvfront
