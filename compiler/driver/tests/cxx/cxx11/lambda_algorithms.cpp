// Lambdas as the comparison and operation of small generic algorithms written
// as function templates: sorting with a comparator, counting with a predicate,
// transforming in place, and a lambda that captures an accumulator by
// reference.
template <class T, class Less> void sortBy(T *v, int n, Less less) {
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && less(v[j], v[j - 1]); --j) {
      T t = v[j];
      v[j] = v[j - 1];
      v[j - 1] = t;
    }
}
template <class T, class Pred> int countIf(const T *v, int n, Pred p) {
  int c = 0;
  for (int i = 0; i < n; ++i)
    if (p(v[i]))
      ++c;
  return c;
}
template <class T, class Op> void transform(T *v, int n, Op op) {
  for (int i = 0; i < n; ++i)
    v[i] = op(v[i]);
}
template <class T, class F> void forEach(const T *v, int n, F f) {
  for (int i = 0; i < n; ++i)
    f(v[i]);
}

struct Pair {
  int key, value;
};

int main() {
  int v[6] = {5, 2, 9, 1, 7, 3};
  sortBy(v, 6, [](int a, int b) { return a < b; });
  if (v[0] != 1 || v[5] != 9)
    return 1;
  sortBy(v, 6, [](int a, int b) { return a > b; });
  if (v[0] != 9 || v[5] != 1)
    return 2;
  int limit = 4;
  if (countIf(v, 6, [limit](int x) { return x > limit; }) != 3)
    return 3;
  transform(v, 6, [](int x) { return x * x; });
  int sum = 0;
  forEach(v, 6, [&sum](int x) { sum += x; });
  if (sum != 81 + 49 + 25 + 9 + 4 + 1)
    return 4;
  Pair p[4] = {{3, 30}, {1, 10}, {4, 40}, {2, 20}};
  sortBy(p, 4, [](const Pair &a, const Pair &b) { return a.key < b.key; });
  for (int i = 0; i < 4; ++i)
    if (p[i].value != (i + 1) * 10)
      return 5;
  return 0;
}
