// A reference bound to a member of a class temporary (a member of a member, or one inherited from
// a base) keeps the whole temporary alive as long as the reference lives: to the end of the
// block for an automatic reference, to the end of the program for a static one.
int live = 0;

struct Inner {
    int a;
    Inner(int x) : a(x) {}
};
struct C {
    int v;
    Inner in;
    C(int x) : v(x), in(x * 2) { ++live; }
    C(const C &o) : v(o.v), in(o.in) { ++live; }
    ~C() {
        --live;
        v = -1;
        in.a = -1;
    }
};
struct E : C {
    E(int x) : C(x) {}
};
struct Plain {
    int v;
};

Plain plain(int x) {
    Plain p = {x};
    return p;
}
C make(int x) { return C(x); }

const int &scalar = C(5).v;
const Inner &member = C(6).in;
const int &nested = make(7).in.a;
const int &inherited = E(9).v;
const int &plainMember = plain(8).v;

// Overwrites the stack below its caller's frame.
int scribble(int n) {
    int a[8];
    for (int i = 0; i < 8; ++i)
        a[i] = n;
    return a[n % 8];
}

int main() {
    if (live != 4)
        return 1;
    scribble(3);
    if (scalar != 5 || member.a != 12 || nested != 14 || inherited != 9 || plainMember != 8)
        return 2;
    {
        const int &k = C(4).v;
        const Inner &i = C(3).in;
        const int &a = make(2).in.a;
        const int &b = E(1).in.a;
        if (live != 8)
            return 3;
        scribble(5);
        if (k != 4 || i.a != 6 || a != 4 || b != 2)
            return 4;
    }
    if (live != 4)
        return 5;
    return 0;
}
