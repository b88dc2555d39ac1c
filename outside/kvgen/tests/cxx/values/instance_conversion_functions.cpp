// An instance of a class template converts through its conversion function to the type the
// template argument gives: in an initialisation, an argument, an arithmetic operand and a
// condition.
template <class T> struct Box {
    T v;
    operator T() const { return v; }
};
long twice(long x) { return 2 * x; }
int main() {
    Box<long> b;
    b.v = 21;
    long x = b;
    if (x != 21 || twice(b) != 42 || b + 1 != 22)
        return 1;
    Box<char> c;
    c.v = 0;
    if (c)
        return 2;
    c.v = 'a';
    if (!c || c - 'a' != 0)
        return 3;
    return 0;
}
