// What the member-name reader leaves for the grammar and the typing of selections: the three
// parse results and the pseudo-destructor's marker object. They stand apart so that the reader and
// the typing each link without the other.

#include "compiler/kvfront/members/MemberSelection.h"

namespace kvfront {

Object SelectorQualifier = nullptr;
void *SelectorMember = nullptr;
int32_t SelectorFlags = 0;

namespace {

Cell markerRecord[2];

} // namespace

const Object PseudoDestructorMarker = markerRecord;

} // namespace kvfront
