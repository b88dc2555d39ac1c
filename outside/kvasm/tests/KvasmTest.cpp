// Tests of kvasm: instruction texts against the decoder, layout, data, symbols and objects.

#include "outside/kvasm/Kvasm.h"

#include <gtest/gtest.h>

TEST(Kvasm, Builds) {}
