// Member functions that differ only in the const of their object, in either order of
// declaration, defined in and outside the class, as operator functions, in a class template, and
// called through objects, references and pointers of both kinds: each call reaches its own
// function.
struct Buffer {
    int items[4];
    int reads;
    Buffer() : reads(0) {}
    int &at(int i) { return items[i]; }
    const int &at(int i) const { return items[i]; }
    int kind() const { return 1; }
    int kind() { return 2; }
    int &operator[](int i);
    int operator[](int i) const;
    int count();
    int count() const;
};

int &Buffer::operator[](int i) {
    ++reads;
    return items[i];
}
int Buffer::operator[](int i) const { return items[i] + 100; }
int Buffer::count() { return 10; }
int Buffer::count() const { return 20; }

template <class T> struct Box {
    T value;
    T &get() { return value; }
    T get() const { return value + 1; }
};

int viaConst(const Buffer &b) { return b.kind() + b.count() + b[1]; }

int main() {
    Buffer b;
    for (int i = 0; i < 4; ++i)
        b.at(i) = i * 3;
    const Buffer &cb = b;
    if (cb.at(2) != 6 || b.at(3) != 9)
        return 1;
    if (b.kind() != 2 || cb.kind() != 1)
        return 2;
    b[1] = 7;
    if (b.reads != 1 || cb[1] != 107 || b.items[1] != 7)
        return 3;
    if (b.count() != 10 || cb.count() != 20)
        return 4;
    const Buffer *pc = &b;
    Buffer *p = &b;
    if (pc->kind() != 1 || p->kind() != 2)
        return 5;
    if (viaConst(b) != 1 + 20 + 107)
        return 6;
    Box<int> box;
    box.get() = 5;
    const Box<int> &cbox = box;
    if (box.get() != 5 || cbox.get() != 6)
        return 7;
    return 0;
}
