// The test program's operator new and delete, over malloc and free, with a counter. They stand in
// a file of their own so that no test inlines them.
#include "compiler/kvfront/driver/tests/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {
bool counting = false;
int allocations = 0;
} // namespace

void *operator new(std::size_t size) {
    if (counting)
        ++allocations;
    if (void *memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }

namespace kvfront::testing_allocations {

AllocationCount::AllocationCount() {
    allocations = 0;
    counting = true;
}
AllocationCount::~AllocationCount() { counting = false; }
int AllocationCount::taken() const { return allocations; }

} // namespace kvfront::testing_allocations
