// errors: 0422@5 0637@20
// A stray `/` before a class template: recovery discards its head up to the body, and the
// members are read at file scope, where the template parameter is still named. A function
// returning it was an internal error; its result type is incomplete.
/ template <class T> struct Pool {
    static int created;
    static T last;
    static int neverDefined;
    struct Slot {
        T item;
        int index;
    };
    Slot slot;

    explicit Pool(T v) {
        slot.item = v;
        slot.index = created++;
        last = v;
    }
    T twice() const { return slot.item + slot.item; }
};
