// errors: 1056@6 1056@8 1056@10 0431@14 1056@14
// A class template's definition followed by declarators (a semicolon forgotten, or declarators
// written after it) declares nothing: neither as an object of the template itself, which no class
// layout can take, nor through the specifier record the body leaves to a declarator after it.
template <class T, class U> struct P { T t; };
template <class T> struct P<T, int> { T u; } after, list[2];
template <class T> struct O {
    template <class U> struct In { U v; } member, rows[3];
};
template <class U> struct Free { U w; } x, *y;
O<int> o;
// Ref-qualified members, which the dialect leaves off, in a partial specialisation: the error
// recovery reads the second member as a declarator of the class template.
template <class T> struct P<T, char> { int rq() & { return 1; } int rq() && { return 2; } };
int main() { P<int, int> p; p.u = 0; return p.u; }
