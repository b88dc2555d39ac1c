// A seed of the module target: a throw, handlers by value, by reference and for everything, a
// nested try and a function-try-block, a throw list and a dynamic cast, stored by kvcpp -P0 with
// exceptions and run-time type information on.
struct Base {
    virtual ~Base() {}
    int code;
};
struct Derived : Base {
    int extra;
};
int thrower(int k) throw(int, Base) {
    if (k == 1)
        throw 7;
    if (k == 2)
        throw Derived();
    return k;
}
int handled(int k) {
    try {
        try {
            return thrower(k);
        } catch (int e) {
            return e;
        }
    } catch (Base &b) {
        return dynamic_cast<Derived *>(&b) != 0 ? 2 : 3;
    } catch (...) {
        return -1;
    }
}
struct Guarded {
    int value;
    Guarded(int k) try : value(thrower(k)) {
    } catch (Base b) {
        throw;
    }
};
