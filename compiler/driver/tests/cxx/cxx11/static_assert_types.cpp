// static_assert at namespace, class and block scope and in templates, over
// sizeof, alignof, decltype and constexpr values, with explicit alignment from
// alignas.
struct alignas(8) Wide {
  char c;
};

template <class T> struct Box {
  static_assert(sizeof(T) >= 1, "a complete type");
  T value;
};

template <int N> struct Power {
  static_assert(N >= 0, "no negative powers");
  static constexpr int value = 2 * Power<N - 1>::value;
};
template <> struct Power<0> { static constexpr int value = 1; };

static_assert(Power<10>::value == 1024, "powers of two");
static_assert(alignof(Wide) == 8, "explicit alignment");
static_assert(sizeof(Wide) % 8 == 0, "size follows alignment");

int main() {
  int x = 3;
  decltype(x) y = x + 1;
  decltype((x)) alias = x;
  alias = 10;
  static_assert(sizeof(decltype(y)) == sizeof(int), "decltype of a variable");
  Box<char> b;
  b.value = 'z';
  static_assert(sizeof(Box<long>) == sizeof(long), "no padding added");
  if (x != 10 || y != 4 || b.value != 'z')
    return 1;
  Wide w[2];
  if (reinterpret_cast<char *>(&w[1]) - reinterpret_cast<char *>(&w[0]) !=
      sizeof(Wide))
    return 2;
  return Power<5>::value == 32 ? 0 : 3;
}
