// errors: 0423@5 1056@9
// A class template body garbled by an edit, whose name then stands as a type without arguments.
namespace std {
template<class E> class initializer_list {
  const E *a_; t(t.in.b == 7 && t.arr[1] == 9 && t.arr[2] =st(const E *a, unsigned long n) : a_(a), n_(n) {}
public:
  constexpr initializer_list() : a_(0), n_(0) {}
  constexpr unsigned long size() const { return n_; }
  constexpr const E *begin() const { return a_; }
  constexpr const E *end() const { return a_ + n_; }
};
}
template<class T> int g(std::initializer_list<T> l) { return l.size(); }
int f() { return g({1, 2L}); }
