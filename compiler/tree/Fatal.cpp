// The Fatal exception: its code and an owned copy of its optional text.

#include "compiler/tree/Fatal.h"

namespace QOR::IRI {

Fatal::Fatal(int code, const char *text) : code_(code), hasText_(text != nullptr) {
    if (text != nullptr)
        text_ = text;
}

} // namespace QOR::IRI
