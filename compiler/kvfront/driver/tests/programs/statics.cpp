/* The initialisers of static objects with temporaries: static references bound to values and to
   class temporaries, which live as long as the references, an object allocated by new at file
   level, and class results in the initialisers of objects at file level and of local statics. */

int live = 0;

struct Box {
    int value;
    Box(int v) : value(v) { ++live; }
    Box(const Box &other) : value(other.value) { ++live; }
    ~Box() { --live; }
};

Box boxed(int v) { return Box(v); }

struct Pair {
    int a, b;
};

Pair pairOf(int a, int b) {
    Pair p;
    p.a = a;
    p.b = b;
    return p;
}

int *counter = new int(5);
Box global = boxed(7);
int sum = boxed(2).value + pairOf(3, 4).b;
const Box &bound = Box(8);
const Pair &paired = pairOf(5, 6);

int next(int k) {
    static const int &start = k + 10;
    static Box first = boxed(k);
    static int second = pairOf(k, k + 1).b;
    static const Box &kept = boxed(k + 2);
    return start + first.value + second + kept.value;
}

int main() {
    if (*counter != 5 || global.value != 7 || sum != 6 || bound.value != 8 || paired.b != 6 ||
        live != 2)
        return 1;
    if (next(1) != 17 || next(5) != 17 || live != 4)
        return 2;
    delete counter;
    return 0;
}
