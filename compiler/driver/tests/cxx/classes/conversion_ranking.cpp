// Ranking of standard conversion sequences in overload resolution: exact match over promotion
// over conversion, the nearer base in a derived-to-base conversion of pointers and references,
// a base pointer over void* and over bool, binding to the less cv-qualified reference, and an
// ellipsis as the last resort.
struct Base {
    int b;
};
struct Middle : Base {
    int m;
};
struct Leaf : Middle {
    int l;
};

static int num(int) { return 1; }
static int num(double) { return 2; }
static int num(...) { return 3; }

static int wide(long) { return 1; }
static int wide(float) { return 2; }

static int cls(Base *) { return 1; }
static int cls(Middle *) { return 2; }
static int cls(void *) { return 3; }

static int ptr(bool) { return 1; }
static int ptr(const void *) { return 2; }

static int ref(Base &) { return 1; }
static int ref(Middle &) { return 2; }

static int qual(int &) { return 1; }
static int qual(const int &) { return 2; }

static int cv(const volatile int *) { return 1; }
static int cv(const int *) { return 2; }

struct Tag {};
static int last(int, ...) { return 1; }
static int last(int, double) { return 2; }

int main() {
    char c = 'a';
    short s = 3;
    float f = 1.5f;
    // char and short promote to int; float promotes to double.
    if (num(c) != 1 || num(s) != 1 || num(f) != 2 || num(2.0) != 2)
        return 1;
    Tag t;
    if (num(t) != 3)
        return 2;
    // long from int and float from int are both conversions; an exact long and float decide.
    if (wide(3L) != 1 || wide(2.5f) != 2)
        return 3;
    Leaf leaf;
    Middle middle;
    Base base;
    int i = 0;
    if (cls(&leaf) != 2 || cls(&middle) != 2 || cls(&base) != 1 || cls(&i) != 3)
        return 4;
    if (ptr(&i) != 2 || ptr(true) != 1 || ptr(&leaf) != 2)
        return 5;
    if (ref(leaf) != 2 || ref(base) != 1)
        return 6;
    const int k = 4;
    if (qual(i) != 1 || qual(k) != 2 || qual(7) != 2)
        return 7;
    if (cv(&i) != 2 || cv(&k) != 2)
        return 8;
    volatile int v = 1;
    if (cv(&v) != 1)
        return 9;
    if (last(1, 2) != 2 || last(1, t) != 1 || last(1) != 1)
        return 10;
    return 0;
}
