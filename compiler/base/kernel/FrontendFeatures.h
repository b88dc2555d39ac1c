// The numbers of the language-feature switches, 0 to 216, named from FrontendFeatures.def.

#pragma once

#include <cstdint>

namespace QOR::FEC {

enum FrontendFeatures : int32_t {
#define FRONTEND_FEATURE(name, number) name = number,
#include "compiler/base/kernel/FrontendFeatures.def"
#undef FRONTEND_FEATURE
    featureCount = 217,
};

} // namespace QOR::FEC
