// Variadic templates: parameter packs of types and of function parameters,
// counted with sizeof..., a class template specialised on the first type of its
// pack, and lambdas among the arguments a pack takes.
template <class... T> struct Count;
template <> struct Count<> {
  enum { value = 0 };
};
template <class H, class... T> struct Count<H, T...> {
  enum { value = 1 + Count<T...>::value };
};

template <class... Args> int countArgs(Args...) { return sizeof...(Args); }
template <class F, class... Rest> int callFirst(F f, Rest...) {
  return f(sizeof...(Rest));
}

template <class... T> struct Holder {
  int size() const { return sizeof...(T); }
};

int main() {
  if (Count<int, char, long, double>::value != 4)
    return 1;
  if (Count<>::value != 0)
    return 2;
  if (countArgs() != 0 || countArgs(1, 'a', 2.0) != 3)
    return 3;
  if (callFirst([](int n) { return n * 10; }, 1, 2, 3) != 30)
    return 4;
  if (callFirst([](int n) { return n + 1; }) != 1)
    return 5;
  Holder<int, int> h;
  Holder<> e;
  if (h.size() != 2 || e.size() != 0)
    return 6;
  if (countArgs([] {}, [](int) {}) != 2)
    return 7;
  return 0;
}
