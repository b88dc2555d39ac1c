// errors: 0422@5 0637@8
// A stray `/` before a class template: recovery discards its head up to the body, and the
// members are read at file scope, where the template parameter is still named. A function
// returning it was an internal error; its result type is incomplete.
/ template <class T> struct Pool {
    int k;
    explicit Pool(T v) { k = 1; }
    T twice() const { return 1; }
};
