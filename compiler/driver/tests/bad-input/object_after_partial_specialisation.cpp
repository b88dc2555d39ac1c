// errors: 1056@5 1056@7
// An object declared after the body of a partial specialisation, with and without a base: the
// declaration is refused, its type taken from the class and not from the record of the name.
template <class K, class V> struct Map;
template <class V> struct Map<int, V> { V v; } first;
struct Base {};
template <class V> struct Map<char, V> : Base { V v; } second;
int main() { return 0; }
