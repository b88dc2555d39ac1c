// A move-only class: copying is deleted, so objects pass into functions, come
// back from them and are assigned only by moving; forwarding through a template
// keeps an argument's value category.
template <class T> T &&move(T &t) { return static_cast<T &&>(t); }
template <class T> struct Plain { typedef T type; };
template <class T> struct Plain<T &> { typedef T type; };
template <class T> T &&forward(typename Plain<T>::type &t) {
  return static_cast<T &&>(t);
}

static int owners;

struct Handle {
  int id;
  explicit Handle(int i) : id(i) { ++owners; }
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;
  Handle(Handle &&o) : id(o.id) {
    o.id = 0;
    ++owners;
  }
  Handle &operator=(Handle &&o) {
    id = o.id;
    o.id = 0;
    return *this;
  }
  ~Handle() { --owners; }
};

static Handle open(int i) { return Handle(i); }
static int consume(Handle h) { return h.id; }
static int kind(Handle &) { return 1; }
static int kind(Handle &&) { return 2; }
template <class T> int relay(T &&t) { return kind(forward<T>(t)); }

int main() {
  Handle a = open(7);
  if (a.id != 7)
    return 1;
  Handle b(move(a));
  if (a.id != 0 || b.id != 7)
    return 2;
  if (consume(move(b)) != 7 || b.id != 0)
    return 3;
  Handle c(3);
  c = open(9);
  if (c.id != 9)
    return 4;
  if (relay(c) != 1 || relay(open(1)) != 2 || relay(move(c)) != 2)
    return 5;
  return owners == 3 ? 0 : 6;
}
