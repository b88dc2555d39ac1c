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
    int passed = valueOf(kept);
    if (passed != 5 || copies < 1 || live != 1)
        return 1;
    int built = Counter(3).value + Counter(4, 5).value;
    if (built != 23 || live != 1)
        return 2;
    int returned = doubled(kept).value + same(kept).value;
    if (returned != 15 || live != 1)
        return 3;
    int converted = valueOf(7);
    if (converted != 7 || live != 1)
        return 4;
    Counter made = Counter(6);
    if (made.value != 6 || live != 2)
        return 5;
    Tag direct(8);
    int tags = tagged(direct) + ((Tag)9).id + Tag(10).id;
    if (tags != 27)
        return 6;
    return 0;
}
