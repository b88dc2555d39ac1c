// new of a scalar with a braced initialiser: one value initialises the object (converted to its
// type where needed), an empty pair of braces zeroes it as an empty pair of parentheses does,
// also when the type comes from a template argument; an array takes the values given and zeroes
// the rest, an aggregate takes its members in order.
template <class T> T *make(int v) { return new T{v}; }
template <class T> T *zero() { return new T{}; }

enum Colour { red, green, blue };

struct Pair {
    int a, b;
};

int main() {
    int x = 4;
    int *five = new int{5};
    int *fromVariable = new int{x};
    int *empty = new int{};
    int *parens = new int();
    long *widened = new long{7};
    char *letter = new char{'k'};
    const int *constant = new const int{};
    int **pointer = new int *{&x};
    Colour *colour = new Colour{blue};
    if (*five != 5 || *fromVariable != 4 || *empty != 0 || *parens != 0)
        return 1;
    if (*widened != 7 || *letter != 'k' || *constant != 0 || *pointer != &x || *colour != blue)
        return 2;
    if (*make<int>(-3) != -3 || *make<long>(9) != 9 || *zero<long>() != 0 || *zero<int>() != 0)
        return 3;

    int *row = new int[3]{1, 2};
    if (row[0] != 1 || row[1] != 2 || row[2] != 0)
        return 4;
    Pair *pair = new Pair{1, 2};
    if (pair->a != 1 || pair->b != 2)
        return 5;

    delete five;
    delete fromVariable;
    delete empty;
    delete parens;
    delete widened;
    delete letter;
    delete constant;
    delete pointer;
    delete colour;
    delete[] row;
    delete pair;
    return 0;
}
