// The identifier table: interning a text finds its XSYM record in the name-hash bucket's search
// tree or places a new one, so that each distinct text has one record per tree.

#include "compiler/tree/Ident.h"

#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace QOR::IRI {

unsigned Hash(const char *text) {
    uint32_t h = 0;
    for (const char *p = text; *p != '\0'; ++p) {
        h = h * 8 + uint32_t(int32_t(static_cast<signed char>(*p)));
        uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h ^= h >> 24;
            h ^= g;
        }
    }
    return h % NAME_HASH_BUCKETS;
}

XSYM *put_in_hash(const char *text) {
    auto *record = static_cast<XSYM *>(place_forever(sizeof(XSYM)));
    record->text = PutIdent(text);
    return record;
}

XSYM *find_in_hash(const char *text, bool copy) {
    if (text == nullptr || *text == '\0')
        return nullptr;
    TTT *tree = TTT::get_ttt();
    assert(tree != nullptr && "identifiers are interned in the current tree");
    XSYM **link = &tree->getNameBuckets()[Hash(text)];
    while (*link != nullptr) {
        int order = std::strcmp((*link)->text, text);
        if (order == 0)
            return *link;
        link = order > 0 ? &(*link)->lesser : &(*link)->greater;
    }
    XSYM *record;
    if (copy) {
        record = put_in_hash(text);
    } else {
        record = static_cast<XSYM *>(place_forever(sizeof(XSYM)));
        record->text = text;
    }
    *link = record;
    return record;
}

XSYM *find_in_hash(char *text, bool copy) {
    return find_in_hash(static_cast<const char *>(text), copy);
}

} // namespace QOR::IRI
