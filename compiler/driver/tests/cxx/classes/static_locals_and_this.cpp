// A function-local static object is constructed once, on the first pass through
// its declaration, and keeps its state; member functions return *this by
// reference so calls chain, and this compares equal to the object's address.
static int constructions;

struct Registry {
    int entries[8];
    int count;
    Registry() : count(0) { ++constructions; }
    Registry &add(int v) {
        entries[count++] = v;
        return *this;
    }
    const Registry *self() const { return this; }
    int sum() const {
        int s = 0;
        for (int i = 0; i < count; ++i)
            s += entries[i];
        return s;
    }
};

static Registry &registry() {
    static Registry instance;
    return instance;
}

static int counter() {
    static int calls = 0;
    return ++calls;
}

int main() {
    if (constructions != 0)
        return 1;
    registry().add(1).add(2);
    registry().add(3);
    if (constructions != 1 || registry().count != 3 || registry().sum() != 6)
        return 2;
    Registry &r = registry();
    if (r.self() != &r || &registry() != &r)
        return 3;
    counter();
    counter();
    if (counter() != 3)
        return 4;
    return 0;
}
