// The failure of a kvfront step that a run cannot take: a service of a layer that was not
// installed (the unit tests of the lower layers link without the upper ones), or a construct the
// front end does not compile.
//
// It reports a fatal error saying the step is not available and throws PassMissing. The driver
// ends the run with status 1 and removes the output file, so a run that needs the step fails
// instead of writing an invented result.
#pragma once

#include "compiler/kvfront/driver/Messages.h"

namespace kvfront {

struct PassMissing : RunAbandoned {};

[[noreturn]] void Unavailable(const char *pass);

// The service that a layer above installs, or the fatal report naming what it does. Every run
// installs all of them with the layers, so only a unit test of a lower layer, linked without
// them, finds one missing.
template <class Service> Service Installed(Service service, const char *what) {
    if (service == nullptr)
        Unavailable(what);
    return service;
}

} // namespace kvfront
