// errors: 0621@5
// typeid without the class of its result declared, converted inside a lambda of a function
// template: the conversion fails with its operand.
template <class T> int f(T x) {
    return [&]() { return ((int)sizeof(typeid(int))) * 0; }() + x;
}
int main() { return f(1); }
