// errors: 0366@6
// A conversion function declared in an anonymous union is refused as a member function is.
static union {
    operator bool() const { return true; }
    int a;
};
