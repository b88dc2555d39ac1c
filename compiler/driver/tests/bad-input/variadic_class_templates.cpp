// errors: 0425@8
// Variadic class templates as g++ takes them, with a deduced return type in their members.
template<class... Ts> struct Count;
template<> struct Count<> { enum { value = 0 }; };
template<class T, class... Ts> struct Count<T, Ts...> { enum { value = 1 + Count<Ts...>::value }; };
template<class... Ts> struct Holder : Count<Ts...> {
    Count<Ts...> inner;
    decltype(auto) self() { return (*this); }
};
template<class T, class... Ts> struct First { typedef T type; };
template<class... Ts> typename First<Ts...>::type first(Ts... xs);
Holder<int, char, long> h;
int main() { return Count<int, char>::value + Holder<int>::value - 3; }
