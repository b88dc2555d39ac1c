// Class objects captured by copy and by reference: a captured copy keeps the
// object's state of the moment of capture and is destroyed with the closure, a
// reference capture sees later changes, and a capture of a structure with an
// array copies the array.
static int live;

struct Counter {
  int value;
  Counter(int v) : value(v) { ++live; }
  Counter(const Counter &o) : value(o.value) { ++live; }
  ~Counter() { --live; }
};

struct Table {
  int cells[3];
};

template <class F> int call(F f) { return f(); }

int main() {
  {
    Counter c(5);
    int first = call([c] { return c.value; });
    c.value = 50;
    int second = call([c] { return c.value; });
    int byRef = call([&c] { return c.value += 1; });
    if (first != 5 || second != 50 || byRef != 51 || c.value != 51)
      return 1;
    if (live != 1)
      return 2;
  }
  if (live != 0)
    return 3;
  Table t = {{1, 2, 3}};
  int before = call([t] { return t.cells[0] + t.cells[1] + t.cells[2]; });
  t.cells[2] = 30;
  if (before != 6 || call([=] { return t.cells[2]; }) != 30)
    return 4;
  return 0;
}
