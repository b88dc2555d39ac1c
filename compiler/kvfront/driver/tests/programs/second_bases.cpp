/* Member functions of a second base, and of a virtual base, called with . and -> on objects of
   the derived class: through a reference, a named object, a const object, a class result and a
   pointer that a call computes, and named with the base's class inside a member function; this
   points to the base's part each time. A static member function is called by its class's name. */
struct Tag {
    int tag;
    int tagged() { return tag; }
};

struct Count {
    int count;
    int read() { return count; }
    int twice() const { return 2 * count; }
    virtual int scaled(int k) { return count * k; }
    static int unit() { return 1; }
};

struct Both : Tag, Count {
    int extra;
    Both(int t, int c) {
        tag = t;
        count = c;
        extra = 0;
    }
    int scaled(int k) { return Count::scaled(k) + Count::read() + Tag::tagged(); }
};

struct Shared : virtual Count {
    int own;
    Shared(int c) {
        count = c;
        own = 1;
    }
};

Both made(int c) { return Both(1, c); }

Both *pointed() {
    static Both one(2, 9);
    return &one;
}

int viaReference(Both &b) { return b.read() + b.Count::read(); }

int viaConst(const Both &b) { return b.twice(); }

int viaShared(Shared &s) { return s.read() + s.scaled(2); }

int main() {
    Both b(3, 4);
    if (b.read() != 4 || b.tagged() != 3 || b.scaled(3) != 19 || Both::unit() != 1)
        return 1;
    if (viaReference(b) != 8 || viaConst(b) != 8)
        return 2;
    if (made(5).read() != 5 || made(6).twice() != 12)
        return 3;
    if (pointed()->read() != 9 || pointed()->scaled(2) != 29)
        return 4;
    Both *p = &b;
    if (p->read() != 4 || (p + 0)->twice() != 8)
        return 5;
    Shared s(7);
    if (s.read() != 7 || viaShared(s) != 21)
        return 6;
    return 0;
}
