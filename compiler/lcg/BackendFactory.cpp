// The parts of the back-end factory that every chip shares.

#include "compiler/lcg/Backend.h"

#include <clocale>

namespace QOR::LCG {

Backend::Options *BackendFactory::createBackendOptions(int32_t level, bool debug) {
    return new Backend::Options(level, debug);
}

void BackendFactory::setLocale() { std::setlocale(LC_NUMERIC, "C"); }

} // namespace QOR::LCG
