// The factories of the module file's persistent classes: an object is read from its stream in
// memory taken through OPersist's own allocation, which is given back should reading fail.
#pragma once

#include "compiler/persist/OPersist.h"

#include <new>

namespace QOR::TUF {

template <class T> OFILE::OPersist *construct(OFILE::OIStream *stream) {
    void *memory = OFILE::OPersist::operator new(sizeof(T));
    try {
        return ::new (memory) T(stream);
    } catch (...) {
        OFILE::OPersist::operator delete(memory, sizeof(T));
        throw;
    }
}

} // namespace QOR::TUF
