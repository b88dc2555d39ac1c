/* Class temporaries and copies: objects copied by a copy constructor that does something, built
   as temporaries by a functional conversion and by converting constructors, and destroyed at the
   end of the statement that made them. */

int live = 0;
int copies = 0;

struct Counter {
    int value;
    Counter(int v) : value(v) { ++live; }
    Counter(int a, int b) : value(a * b) { ++live; }
    Counter(const Counter &other) : value(other.value) {
        ++live;
        ++copies;
    }
    ~Counter() { --live; }
};

struct Tag {
    int id;
    explicit Tag(int k) : id(k) {}
};

int valueOf(Counter c) { return c.value; }

Counter doubled(const Counter &c) { return Counter(c.value * 2); }

Counter same(Counter &c) { return c; }

int tagged(Tag t) { return t.id; }

int main() {
    Counter kept(5);
    if (valueOf(kept) != 5 || copies < 1)
        return 1;
    if (live != 1)
        return 2;
    if (Counter(3).value != 3 || Counter(4, 5).value != 20)
        return 3;
    if (live != 1)
        return 4;
    if (doubled(kept).value != 10 || same(kept).value != 5)
        return 5;
    if (live != 1)
        return 6;
    if (valueOf(7) != 7)
        return 7;
    if (live != 1)
        return 10;
    Counter made = Counter(6);
    if (made.value != 6 || live != 2)
        return 8;
    Tag direct(8);
    if (tagged(direct) != 8 || ((Tag)9).id != 9 || Tag(10).id != 10)
        return 9;
    return 0;
}
