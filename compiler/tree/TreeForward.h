// Forward declarations of the tree's node, object, symbol and type records, for the headers
// that only pass them by pointer.

#pragma once

namespace QOR::IRI {
struct Node;
struct SmallObject;
struct XSYM;
class TypeElem;
} // namespace QOR::IRI
