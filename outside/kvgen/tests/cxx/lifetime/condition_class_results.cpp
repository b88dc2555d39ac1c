// A reference declared in a condition keeps the class temporary it is bound to for the statement
// it controls: a call's result, a conditional's copy of an lvalue branch, or the temporary whose
// member it binds; a loop's condition makes and destroys one each round.
int live = 0;

struct T {
    int v;
    T(int x) : v(x) { ++live; }
    T(const T &o) : v(o.v) { ++live; }
    ~T() {
        --live;
        v = -1;
    }
    operator bool() const { return v != 0; }
};
struct C {
    int v;
    T t;
    C(int x) : v(x), t(x) {}
};

T make(int x) { return T(x); }

T global(3);
int flag = 0;

int main() {
    if (const T &r = make(2)) {
        if (r.v != 2 || live != 2)
            return 1;
    } else {
        return 2;
    }
    if (live != 1)
        return 3;
    if (const T &r = flag ? T(4) : global) {
        if (r.v != 3 || &r == &global || live != 2)
            return 4;
    }
    if (live != 1)
        return 5;
    int rounds = 0;
    while (const T &r = make(rounds < 3 ? 1 : 0)) {
        ++rounds;
        if (r.v != 1 || live != 2)
            return 6;
    }
    if (live != 1 || rounds != 3)
        return 7;
    if (const T &r = C(5).t) {
        if (r.v != 5 || live != 2)
            return 8;
    }
    if (live != 1)
        return 9;
    return 0;
}
