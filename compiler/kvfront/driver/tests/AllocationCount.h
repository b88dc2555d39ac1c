// Counts the allocations of the test program (operator new) while an AllocationCount lives.
#pragma once

namespace kvfront::testing_allocations {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount &) = delete;
    AllocationCount &operator=(const AllocationCount &) = delete;
    // The allocations made since the count began.
    int taken() const;
};

} // namespace kvfront::testing_allocations
