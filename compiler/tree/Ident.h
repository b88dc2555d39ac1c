// The identifier table: every identifier text is interned once per tree as an XSYM record.
//
// The table is the tree's 7000 name-hash buckets, each the root of a binary search tree of
// records ordered by strcmp. Records are never removed or moved, so an identifier's record can be
// compared by address.
#pragma once

namespace QOR::IRI {

struct ScopeEntry;

struct XSYM {
    const char *text;
    XSYM *greater;       // subtree of records whose text compares greater
    XSYM *lesser;        // subtree of records whose text compares less
    ScopeEntry *entries; // the blocks that declare objects of this name; null when created
};

// The bucket of a text, 0 to 6999.
unsigned Hash(const char *text);

// The record of text in the current tree, created when missing; null for a null or empty text.
// With copy the new record holds a copy of the text in tree memory; without it the record points
// at the caller's text, which must then live as long as the tree.
XSYM *find_in_hash(char *text, bool copy);
XSYM *find_in_hash(const char *text, bool copy);

// A new zero-filled record holding a copy of text, not entered in the table.
XSYM *put_in_hash(const char *text);

} // namespace QOR::IRI
