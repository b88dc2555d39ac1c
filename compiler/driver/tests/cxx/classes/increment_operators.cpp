// Prefix and postfix increment and decrement: the prefix form returns the object itself, the
// postfix form a copy of the old value; both as members and as friends, on an iterator class
// that walks an array.
struct Counter {
    int value;
    int copies;
    Counter(int v = 0) : value(v), copies(0) {}
    Counter(const Counter &o) : value(o.value), copies(o.copies + 1) {}
    Counter &operator++() {
        ++value;
        return *this;
    }
    Counter operator++(int) {
        Counter old(*this);
        ++value;
        return old;
    }
    friend Counter &operator--(Counter &c) {
        --c.value;
        return c;
    }
    friend Counter operator--(Counter &c, int) {
        Counter old(c);
        --c.value;
        return old;
    }
};

class Cursor {
    const int *at;

public:
    explicit Cursor(const int *p) : at(p) {}
    int operator*() const { return *at; }
    Cursor &operator++() {
        ++at;
        return *this;
    }
    Cursor operator++(int) {
        Cursor old = *this;
        ++at;
        return old;
    }
    bool operator!=(const Cursor &o) const { return at != o.at; }
};

int main() {
    Counter c(5);
    Counter &same = ++c;
    if (&same != &c || c.value != 6)
        return 1;
    Counter old = c++;
    if (old.value != 6 || c.value != 7)
        return 2;
    ++ ++c;
    if (c.value != 9)
        return 3;
    if ((--c).value != 8 || (c--).value != 8 || c.value != 7)
        return 4;
    Counter &back = --c;
    if (&back != &c || c.value != 6)
        return 5;
    static const int data[] = {3, 1, 4, 1, 5};
    int sum = 0;
    for (Cursor i(data), end(data + 5); i != end; ++i)
        sum += *i;
    Cursor j(data);
    int first = *j++;
    if (sum != 14 || first != 3 || *j != 1)
        return 6;
    return 0;
}
