// A handler of a base class takes a derived object only through an accessible base: an object
// thrown by value whose base is private passes such handlers by, and so does a thrown pointer to
// an object that reaches its base twice, while a handler of an unambiguous base takes it.
struct Base {
    int tag;
    Base() : tag(1) {}
};
struct Left : Base {};
struct Right : Base {};
struct Twice : Left, Right {};
struct Hidden : private Base {
    int own;
    Hidden() : own(5) {}
};
struct Open : public Base {};

static int classify(int which) {
    try {
        try {
            if (which == 0)
                throw Hidden();
            throw Open();
        } catch (Base &) {
            return 1;
        }
    } catch (Hidden &h) {
        return 20 + h.own;
    } catch (...) {
        return 30;
    }
    return 0;
}

int main() {
    if (classify(0) != 25)
        return 1;
    if (classify(1) != 1)
        return 2;

    Twice t;
    int r = 0;
    try {
        throw &t;
    } catch (Base *) {
        r = 3;
    } catch (Left *p) {
        r = p == &t ? 4 : 5;
    }
    if (r != 4)
        return 3;

    Hidden h;
    try {
        throw &h;
    } catch (const Base *) {
        r = 6;
    } catch (void *p) {
        r = p == &h ? 7 : 8;
    }
    return r == 7 ? 0 : 4;
}
