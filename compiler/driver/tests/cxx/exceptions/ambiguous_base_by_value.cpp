// A handler of a base class takes a derived object only through an unambiguous public base: an
// object (or a pointer to one) reaching its base twice, or through a private base, passes such
// handlers by, while a handler of an unambiguous base or of void * takes it.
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
                throw Twice();
            if (which == 1)
                throw Hidden();
            throw Open();
        } catch (Base &) {
            return 1;
        }
    } catch (Left &l) {
        return 10 + l.tag;
    } catch (Hidden &h) {
        return 20 + h.own;
    } catch (...) {
        return 30;
    }
    return 0;
}

int main() {
    if (classify(0) != 11)
        return 1;
    if (classify(1) != 25)
        return 2;
    if (classify(2) != 1)
        return 3;

    int r = 0;
    try {
        throw Twice();
    } catch (Base *) {
        r = 1;
    } catch (Right &) {
        r = 2;
    }
    if (r != 2)
        return 4;

    Twice t;
    try {
        throw &t;
    } catch (Base *) {
        r = 3;
    } catch (Left *p) {
        r = p == &t ? 4 : 5;
    }
    if (r != 4)
        return 6;

    Hidden h;
    try {
        throw &h;
    } catch (const Base *) {
        r = 6;
    } catch (void *p) {
        r = p == &h ? 7 : 8;
    }
    return r == 7 ? 0 : 7;
}
