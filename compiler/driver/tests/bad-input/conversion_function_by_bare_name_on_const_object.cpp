// errors: 0709@10
// clang-format off
// A non-const conversion function of the base called by its bare name in a const member: the
// object does not match, and that is the only error.
struct X {
    operator int();
};
struct Y : X {
    int f() const {
        return operator int();
    }
};
