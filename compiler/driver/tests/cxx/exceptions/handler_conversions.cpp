// The conversions a handler allows: a thrown pointer reaches a handler of a pointer to a more
// cv-qualified type, of an unambiguous public base and of void, but no arithmetic conversion
// ever applies (an int is not caught as long or double), a handler by value of a base slices,
// and nullptr is caught as a pointer.
struct Base {
    int id;
    virtual ~Base() {}
    virtual int who() const { return 1; }
};
struct Derived : Base {
    int who() const { return 2; }
};

static int pointers(int which) {
    static Derived d;
    static int n = 5;
    try {
        if (which == 0)
            throw &d;
        if (which == 1)
            throw &n;
        if (which == 2)
            throw static_cast<const int *>(&n);
        throw static_cast<char *>(0);
    } catch (const Base *b) {
        return 10 + b->who();
    } catch (const volatile int *p) {
        return 20 + *const_cast<const int *>(p);
    } catch (void *) {
        return 30;
    }
}

static int numbers(int which) {
    try {
        try {
            if (which == 0)
                throw 3;
            if (which == 1)
                throw 3L;
            throw 'c';
        } catch (long) {
            return 1;
        } catch (double) {
            return 2;
        }
    } catch (int) {
        return 3;
    } catch (...) {
        return 4;
    }
}

static int slicing() {
    try {
        throw Derived();
    } catch (Base b) {
        return b.who();
    }
}

static int null() {
    try {
        throw nullptr;
    } catch (int *p) {
        return p == 0 ? 1 : 2;
    } catch (...) {
        return 3;
    }
}

int main() {
    if (pointers(0) != 12 || pointers(1) != 25 || pointers(2) != 25 || pointers(3) != 30)
        return 1;
    if (numbers(0) != 3 || numbers(1) != 1 || numbers(2) != 4)
        return 2;
    if (slicing() != 1)
        return 3;
    if (null() != 1)
        return 4;
    return 0;
}
