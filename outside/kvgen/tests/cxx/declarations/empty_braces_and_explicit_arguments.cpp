// Objects defined with empty braces at file level and in a local static are zero, members and
// elements alike; a function template is called with explicit arguments, a type or a type and a
// constant; a pointer to a member of a template instance is declared through a typedef of it.
struct Pair {
    int a, b;
};
struct Nest {
    Pair p;
    int c[3];
};
template <class T> struct Box {
    T v;
    int twice() const { return v * 2; }
};
typedef Box<int> IntBox;

Pair pair = {};
Nest nest = {};
int numbers[4] = {};
int IntBox::*value = &Box<int>::v;
int (IntBox::*twice)() const = &Box<int>::twice;

template <class S> int size() { return sizeof(S); }
template <class S, int N> int times(S s) { return N * s; }

int main() {
    if (pair.a != 0 || pair.b != 0 || nest.p.b != 0 || nest.c[2] != 0 || numbers[3] != 0)
        return 1;
    static Pair local = {};
    if (local.a != 0 || local.b != 0)
        return 2;
    if (size<Pair>() != sizeof(Pair))
        return 3;
    if (times<int, 3>(4) != 12)
        return 4;
    // A class argument where an expression is expected, in an initialiser and after an operator.
    int pairSize = size<Pair>();
    int sum = 0 + size<Nest>() + size<Pair *>();
    if (pairSize != sizeof(Pair) || sum != sizeof(Nest) + sizeof(Pair *))
        return 6;
    Box<int> box;
    box.v = 5;
    if (box.*value != 5 || (box.*twice)() != 10)
        return 5;
    return 0;
}
