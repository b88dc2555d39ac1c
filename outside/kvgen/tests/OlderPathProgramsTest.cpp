// Whole programs through kvcc's older path (kvpp, kvfront, kvgen, kvasm, the linker) on kvrun,
// each against the host's gcc build as the oracle: main's result must be the same.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of a test table. A row holds no expected value: the host build supplies it at run time,
// so adding a program means adding a description and a source, and the instantiations below pick
// it up by the table's size. What a row must guarantee is a result that the language fixes,
// because the two builds differ in compiler and in optimisation. Both members point to string
// literals, which live for the whole run, so the copies that googletest makes of a row stay valid.
struct Program {
    // Shown only when a check fails, through the trace in expectRunsAsGccs. The test's own name
    // carries just the row's index, so this text is what tells a reader which language feature
    // broke. It plays no part in the build or the comparison.
    const char *what;
    // A whole translation unit with its own main. No row includes a header: what a program needs
    // from outside it declares itself, such as abort or the classes of namespace std. The raw
    // string keeps backslashes, quotes and newlines as typed, and newlines count: in the #line row
    // the directive makes the line of second 2000, and third sits five lines further down, so
    // third - 2005 is 0 only while those lines stay together. A source must not contain a closing
    // parenthesis followed at once by a double quote, which would end the raw string.
    const char *source;
};

// C programs that kvfront takes as C++ (its long is 64 bits, as the host's is).
const Program kCPrograms[] = {
    {"integer widths, signed and unsigned, and their conversions",
     R"(/* integer widths */
signed char sc = -100; unsigned char uc = 250; short ss = -30000; unsigned short us = 65000;
int si = -2000000000; unsigned ui = 4000000000u; long sl = -5000000000L; unsigned long ul = 18000000000000000000UL;
int main() {
  int r = 0;
  sc = sc - 100; uc = uc + 10; ss = ss - 10000; us = us + 1000;
  r += sc + uc + ss + us;
  ui = ui + ui; si = si / 7; r += (int)(ui % 1000) + si % 1000;
  sl = sl * 3 + 7; ul = ul / 3 + (ul >> 5);
  r += (int)(sl % 1000) + (int)(ul % 1000) + (int)(sl >> 40) + (sl < 0) + (ul > 5u);
  r += (unsigned char)(si) + (short)(ul) + (signed char)200;
  r ^= (int)(ul >> 33);
  return r & 255;
})"},
    {"pointers, arrays, loops and recursion",
     R"(/* pointers, arrays, loops, recursion */
int a[10]; int b[3][4] = {{1,2,3,4},{5,6,7,8},{9,10,11,12}};
int fib(int n) { return n < 2 ? n : fib(n-1) + fib(n-2); }
void fill(int *p, int n) { int i; for (i = 0; i < n; i++) *p++ = i * i; }
int sum(const int *p, int n) { int s = 0; while (n--) s += *p++; return s; }
int main() {
  int i, j, t = 0, *q;
  fill(a, 10);
  t = sum(a, 10);
  for (i = 0; i < 3; i++) for (j = 0; j < 4; j++) t += b[i][j] * (i + 1);
  q = &a[9]; t += q - a; t += *(q - 2);
  do { t -= 3; } while (t > 400);
  t += fib(10);
  return t & 255;
})"},
    {"structures passed and returned by value, bit-fields and switch",
     R"(/* structures by value, bit-fields, switch */
struct P { int x, y; };
struct R { struct P a, b; char tag; };
struct B { unsigned f1 : 3; int f2 : 5; unsigned f3 : 12; int f4 : 1; };
struct P add(struct P u, struct P v) { struct P w; w.x = u.x + v.x; w.y = u.y + v.y; u.x = 99; return w; }
struct R mk(int k) { struct R r; r.a.x = k; r.a.y = k + 1; r.b = r.a; r.b.y += 10; r.tag = 'q'; return r; }
int area(struct R r) { return (r.b.x - r.a.x + 2) * (r.b.y - r.a.y); }
int classify(int v) {
  switch (v) { case -5: return 1; case 0: case 1: return 2; case 7: v += 3; case 8: return v; case 1000: return 4; default: return 5; }
}
int main() {
  struct P p = {1, 2}, q = {10, 20}, s;
  struct R r;
  struct B bf;
  int t;
  s = add(p, q);
  t = s.x + s.y + p.x;
  r = mk(3);
  t += area(r) + r.tag;
  bf.f1 = 9; bf.f2 = -3; bf.f3 = 4095; bf.f4 = -1;
  bf.f2 += 20; bf.f1++;
  t += bf.f1 + bf.f2 + bf.f3 + bf.f4;
  t += classify(-5) + classify(1) + classify(7) + classify(8) + classify(1000) + classify(3);
  return t & 255;
})"},
    {"strings, function pointers, initialised globals and logical operators",
     R"(/* strings, function pointers, globals with initialisers, logic */
static const char msg[] = "hello, world";
char *names[] = {"alpha", "beta", "gamma"};
int counter = 3;
static int twice(int x) { return 2 * x; }
static int square(int x) { return x * x; }
int (*ops[2])(int) = {twice, square};
int len(const char *s) { int n = 0; while (*s++) n++; return n; }
int apply(int (*f)(int), int v) { return f(v); }
int main() {
  int t = len(msg) + len(names[2]) + names[1][2];
  char buf[8] = "abc";
  int i;
  for (i = 0; i < 2; i++) t += ops[i](counter + i);
  t += apply(square, 5);
  t += buf[1] + (buf[3] == 0) + (t > 10 && t < 1000) + (t < 5 || counter == 3) + !counter;
  counter += t > 100 ? 7 : -7;
  return (t + counter) & 255;
})"},
    {"goto, break, continue, comma, conditional, unsigned comparisons and shifts",
     R"(/* goto, nested loops with break and continue, comma, conditional, unsigned comparisons, shifts */
unsigned hash(const char *s) { unsigned h = 5381; while (*s) h = (h << 5) + h + (unsigned char)*s++; return h; }
int main() {
  int i, j, t = 0;
  unsigned u = 3000000000u;
  for (i = 0; i < 10; i++) {
    if (i == 7) break;
    for (j = 0; j < 10; j++) { if (j & 1) continue; if (j > 6) goto next; t += i * j; }
  next:
    t += (i, i + 1);
  }
  t += u > 5 ? 1 : 2;
  t += (u >> 3) % 17 + (-40 >> 2) + (int)(u / 7u % 13u) + ((unsigned)-1 < 5u);
  t += (int)(hash("kvgen") % 251);
  return t & 255;
})"},
    {"a tree of structures, pointers to pointers and a static local",
     R"(/* recursion with structures, arrays of structures, pointers to pointers, static locals */
struct T { int key; struct T *left, *right; };
struct T pool[16]; int used;
struct T *insert(struct T *n, int k) {
  if (!n) { n = &pool[used++]; n->key = k; n->left = n->right = 0; return n; }
  if (k < n->key) n->left = insert(n->left, k); else n->right = insert(n->right, k);
  return n;
}
int depth(struct T *n) { int l, r; if (!n) return 0; l = depth(n->left); r = depth(n->right); return 1 + (l > r ? l : r); }
int sum(struct T *n) { return n ? n->key + sum(n->left) + sum(n->right) : 0; }
int next(void) { static int seed = 7; seed = (seed * 13 + 5) % 101; return seed; }
void swap(int **a, int **b) { int *t = *a; *a = *b; *b = t; }
int main() {
  struct T *root = 0; int i, x = 1, y = 2, *px = &x, *py = &y;
  for (i = 0; i < 12; i++) root = insert(root, next());
  swap(&px, &py);
  return (sum(root) + depth(root) * 10 + *px * 100) & 255;
})"},
    {"a returned structure assigned, a switch and a char of a string",
     R"(struct S { int a; char b; };
int g = 5;
int arr[3] = {1,2,3};
static int sq(int x) { return x * x; }
struct S mk(int v) { struct S s; s.a = v; s.b = 2; return s; }
int main() {
  int i, t = 0;
  long q = 7;
  unsigned u = 10;
  for (i = 0; i < 3; i++) t += arr[i];
  switch (t) { case 6: t = sq(t); break; case 1: t = 0; break; default: t = 1; }
  struct S s = mk(3);
  return t + g + s.a + (int)(q / 2) + u % 3 + "abc"[1];
})"},
    {"initialised bit-fields of static structures, a structure parameter's address and a "
     "structure from a comma expression",
     R"(struct S1 { signed f0 : 2; signed f1 : 15; unsigned f2 : 23; signed f3 : 9; };
struct S2 { short a; int b; };
static struct S1 g_94[4] = {{1, 100, 5000, -7}, {0, -3, 1, 2}, {-1, 7, 8, 9}, {1, 2, 3, 4}};
static unsigned g_48[5] = {1, 2, 3, 4, 5};
struct S2 g_97 = {3, 4};
static int *func_16(struct S1 p_17, unsigned p_18, unsigned p_19) {
  struct S1 *l_262 = &g_94[3];
  struct S1 **l_263 = &l_262;
  unsigned *l_258 = &g_48[4];
  int l_261 = -1;
  struct S2 l_274[4] = {{-10, 2746}, {-10, 2746}, {-10, 2746}, {-10, 2746}};
  static int r;
  r = (((*l_263) = l_262) != &p_17) + p_17.f1 + p_17.f3 + (l_261 = ((*l_258)--)) + (int)p_18 + (int)p_19;
  l_274[3] = (g_97, l_274[0]);
  p_17.f1 = 5;
  r += l_274[3].b + p_17.f1;
  return &r;
}
int main() { struct S1 s = g_94[0]; int t = *func_16(s, 7, 8); return (t + s.f1 + g_48[4]) & 255; })"},
    {"members of every width read and written through structures and pointers",
     R"(struct S { char c; short s; long l; double d; unsigned char u; };
struct S g = {-5, -300, 5000000000L, 2.5, 250};
int main() { struct S l = g; struct S *p = &g; l.c += 1; p->u += 10; l.l += p->l; return (l.c + l.s + (int)(l.l % 1000) + p->u + (int)l.d + g.c) & 255; })"},
    {"addresses of named constants in static data",
     R"(static const unsigned char g_474 = 248U;
static const unsigned char *g_473[3] = {&g_474, &g_474, 0};
static const int k = 7;
const int *pk = &k;
int main() { return *g_473[1] + *pk + (g_473[2] == 0) + k; })"},
    {"addresses of elements of a static array of two-word structures, folded into constants",
     R"(struct P { int a, b; };
struct P tab[5] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
struct P *last = tab + 4;
int main() {
  struct P *p = tab + 3, *q = &tab[2], *r = p - 2;
  return (p->a * 100 + q->b * 10 + r->a + last->b + (int)(p - tab)) & 255;
})"},
    {"a short passed to an unsigned short parameter",
     R"(static unsigned short f(unsigned short a, unsigned short b) { return b == 0 ? a : a % b; }
int main() { unsigned char l_242 = 0x3A; short l_294 = 0xD07D; int t = 5;
  return f(~((t, l_242)), l_294) % 251; })"},
    {"pointers stepped by ++ and -- before and after the read, and a read through an assigned "
     "pointer, on a local and a static array",
     R"(int st[3] = {5, 6, 7};
int main() {
  int arr[2], *p, *q, **pp = &p;
  arr[0] = 2; arr[1] = 3;
  p = &arr[0];
  if (*(p++) != 2 || *(p++) != 3) return 1;
  p = &arr[1];
  if (*(p--) != 3 || *(p--) != 2) return 2;
  p = &arr[0];
  if (*(++p) != 3) return 3;
  p = &arr[1];
  if (*(--p) != 2) return 4;
  q = st;
  if (*++q != 6 || *--q != 5 || *(q += 2) != 7 || *(p = q) != 7 || **pp != 7) return 5;
  if (*--*pp != 6) return 6;
  return *--p - 5;
})"},
    {"labels named like a structure tag, a typedef and a variable of their function",
     R"(typedef struct s s;
struct s { int s; };
int forward(int k) {
  goto s;
  struct s s;
  s.s = 5;
  return 1;
s:
  s.s = k;
  if (s.s == 3) goto s2;
  return s.s;
s2:
  return 0;
}
int backward(void) {
  s t;
  int s = 0;
  t.s = 1;
s:
  if (++s < 4) goto s;
  return s - 4 + t.s - 1;
}
int main() {
  if (forward(7) != 7) return 1;
  if (forward(3) != 0) return 2;
  return backward();
})"},
    {"an anonymous union inside a structure, read and written through the structure and a "
     "pointer",
     R"(struct S2 { int a; int b; union { int c; int d; }; char e; };
int main() {
  struct S2 v, *p = &v;
  v.a = 1; v.b = 2; v.c = 3; v.e = 4;
  if (v.d != 3 || p->c != 3) return 1;
  p->d = 9;
  if (v.c != 9 || v.a != 1 || v.b != 2 || v.e != 4) return 2;
  return sizeof(struct S2) / sizeof(int) - 4;
})"},
    {"#line with a macro for its number and its file name, and __LINE__ read by #if after it",
     R"(#define line 1000
#define name "named.c"
#line line
#if __LINE__ != 1000
#error line
#endif
#line line name
int first = __LINE__;
# line 2000 "other.c"
int second = __LINE__;
#if __STDC__ != 1
#error stdc
#endif
#define L __LINE__
int third = L;
int main() { return (first - 1000) + (second - 2000) + (third - 2005); })"},
};

// The C++ that the kit's run-time libraries serve on this path: classes, templates, overloading,
// references, objects with destructors (local, static, in arrays and members), virtual functions
// and exceptions.
const Program kCxxPrograms[] = {
    {"a class, class and function templates, overloading, references and a list",
     R"(class Counter { public: Counter(int s) : n(s) {} void add(int k) { n += k; } int get() const { return n; } private: int n; };
template <class T> T maxOf(T a, T b) { return a > b ? a : b; }
template <class T> struct Pair { T a, b; Pair(T x, T y) : a(x), b(y) {} T sum() const { return a + b; } };
int twice(int x) { return 2 * x; }
long twice(long x) { return 3 * x; }
void bump(int &r) { r += 5; }
struct Node { int v; Node *next; };
int main() {
  Counter c(10); c.add(4);
  Pair<int> p(3, 4); Pair<short> q(100, 200);
  int x = 1; bump(x);
  Node n2 = {7, 0}, n1 = {6, &n2};
  int t = c.get() + p.sum() + q.sum() + maxOf(3, 9) + twice(1) + (int)twice(2L) + x;
  for (Node *n = &n1; n; n = n->next) t += n->v;
  return t;
})"},
    {"an unsigned bit-field narrower than a word read as an int, also through an assignment, an "
     "update or a comma, and one of a whole word read as unsigned",
     R"(struct S { unsigned f : 31; unsigned g : 3; unsigned w : 32; } s;
int main() {
  int r = 0;
  s.f = 5;
  if (s.f > -1) r += 1;
  if ((s.f = 3) > -1) r += 2;
  if ((r, s.f) > -1) r += 4;
  if ((s.g += 7) > -1) r += 8;
  if ((s.g = 9) == 1) r += 16;
  if ((++s.g) > -1) r += 32;
  s.w = 0xFFFFFFFFu;
  if (s.w > 0) r += 64;
  if ((s.w = 0xFFFFFFFEu) > 0 && (s.w >> 31) == 1) r += 128;
  return r;
})"},
    {"the value of a comma list that ends in an assignment, read where an lvalue is kept",
     R"(struct S { unsigned f : 5; } s = {7};
unsigned char u = 3;
int g = 5;
int main() {
  int l = 0, arr[6][3] = {{0}}, v = 1;
  unsigned char *p = &u;
  s.f &= ((((l || ((--(*p)), (g, (arr[4][1] = (l = (v ^ (-7))))))) && 0xA55E), g) || (-7));
  return s.f + arr[4][1] + l + u;
})"},
    {"member functions called on the object that a pointer points to, (*p).f(), also one of a "
     "base",
     R"(struct Base { int a; Base() : a(3) {} int base() const { return a; } };
struct Item : Base { int k; Item(int v) : k(v) {} int get() const { return k; } void set(int v) { k = v; } };
int total(Item *items, int n) { int t = 0; for (int i = 0; i < n; i++) t += (*(items + i)).get(); return t; }
int main() {
  Item one(7), list[3] = {Item(1), Item(2), Item(4)};
  Item *p = &one;
  (*p).set((*p).get() + 1);
  Base *b = p;
  return (*p).get() * 10 + (*p).base() + (*b).base() + total(list, 3);
})"},
    {"a new-expression as the single argument of a constructor and of functions",
     R"(struct Shape { virtual ~Shape() {} virtual int area() const { return 1; } };
struct Square : Shape { int s; Square(int k) : s(k) {} int area() const { return s * s; } };
struct Holder { Shape *p; Holder(Shape *q) : p(q) {} };
int area(Shape *s) { return s->area(); }
int count(int *p) { return *p; }
int main() {
  Holder h(new Square(3));
  return h.p->area() + area(new Square(2)) + count(new int(5));
})"},
    {"reference members bound by a constructor's initialisers, read and written through",
     R"(struct Cell { int n; };
struct View { int &r; Cell &c; View(int &x, Cell &k) : r(x), c(k) {} int get() { return r + c.n; } void bump() { r++; c.n += 10; } };
int main() { int v = 3; Cell k; k.n = 4; View u(v, k); v = 5; u.bump(); return u.get() * 10 + v + k.n; })"},
    {"an overrider that returns a pointer to its own class where its public base's function "
     "returns one to the base",
     R"(struct Shape { int id; Shape() : id(1) {} virtual Shape *copy() const { return new Shape; } virtual int sides() const { return 0; } };
struct Square : Shape { int side; Square(int s) : side(s) {} Square *copy() const { return new Square(side); } int sides() const { return 4; } };
int main() {
  Square sq(5);
  Square *c = sq.copy();
  Shape *s = &sq;
  Shape *d = s->copy();
  return c->side * 10 + d->sides() + c->sides();
})"},
    {"local objects destroyed at the ends of their blocks, at a return, a break and each round "
     "of a loop, latest first",
     R"(int trail = 0;
struct Tracer { int id; Tracer(int i) : id(i) {} ~Tracer() { trail = trail * 10 + id; } };
struct Pair { Tracer a, b; int k; Pair(int x) : a(x), b(x + 1), k(x) {} };
int early(int k) { Tracer t(1); { Tracer u(2); if (k) return trail; } Tracer v(3); return trail; }
int main() {
  int t = early(1) + early(0);
  trail = 0;
  for (int i = 0; i < 3; i++) { Tracer w(i + 4); if (i == 2) break; }
  t += trail % 1000;
  trail = 0;
  { Pair p(6); t += p.k; }
  t += trail;
  return t % 251;
})"},
    {"arrays of objects: local, static, members and new[] with delete[]",
     R"(int built = 0, gone = 0;
struct E { int v; E() : v(++built) {} ~E() { gone = gone * 3 + v; } };
struct Holder { int k; E items[3]; Holder() : k(5) {} };
E statics[2];
int main() {
  int t = 0;
  { E local[4]; t += local[3].v; }
  t += gone % 1000;
  { Holder h; t += h.items[2].v + h.k; }
  E *p = new E[3];
  t += p[1].v;
  delete[] p;
  return (t + gone % 997 + statics[1].v) % 251;
})"},
    {"static objects destroyed after main, the last built first, a local static among them",
     R"(extern "C" void abort(void);
int trail = 0;
struct S { int id; S(int i) : id(i) {} ~S() { trail = trail * 10 + id; if (id == 1 && trail != 4321) abort(); } };
S one(1), two(2);
S three(3);
int use() { static S four(4); return four.id; }
int main() { return use() + three.id + trail + 20; })"},
    {"virtual functions through a pointer, pure virtual ones, and a virtual destructor at the "
     "end of a block",
     R"(int trail = 0;
struct Shape { virtual int area() const = 0; ~Shape() { trail += 1; } int id; };
struct Square : Shape { int s; Square(int k) : s(k) {} int area() const { return s * s; } ~Square() { trail += 10; } };
struct Ring { virtual int sides() const = 0; virtual ~Ring() { trail += 100; } int id; };
struct Hexagon : Ring { int r; Hexagon(int k) : r(k) {} int sides() const { return 6 * r; } ~Hexagon() { trail += 1000; } };
int main() {
  int t = 0;
  { Square a(3); t += a.area(); }
  Square *q = new Square(4); t += q->area(); delete q;
  { Hexagon h(7); t += h.sides(); }
  return (t + trail) % 251;
})"},
    {"exceptions: thrown through frames that destroy their objects, caught by value, by "
     "reference, as a public base and by catch (...), rethrown, and a return from a try block",
     R"(int trail = 0;
struct Tracer { int id; Tracer(int i) : id(i) {} ~Tracer() { trail = trail * 10 + id; } };
struct Fault { int code; };
struct Base { int b; };
struct Derived : Base { int d; };
int deep(int n) { Tracer t(n); if (n == 0) { Fault e; e.code = 7; throw e; } return deep(n - 1) + 1; }
int pick(int k) {
  Tracer guard(9);
  if (k == 1) throw 42;
  if (k == 2) { Derived d; d.b = 5; d.d = 6; throw d; }
  if (k == 3) throw 'c';
  return k;
}
int unwound() { try { return deep(3); } catch (Fault e) { return e.code + trail; } }
int byValue() { try { return pick(1); } catch (const Fault &e) { return 1000; } catch (int i) { return i; } }
int byBase() { try { return pick(2); } catch (Base &b) { return b.b; } }
int anything() { try { return pick(3); } catch (...) { return 3; } }
int rethrown() { int t = 0; try { try { pick(1); } catch (int i) { t = i; throw; } } catch (int j) { return t + 2 * j; } return 0; }
int none() { try { return pick(0); } catch (...) { return 1000; } }
int blocks() { try { { Tracer a(1); Tracer b(2); throw 5; } } catch (int v) { return v * 100 + trail % 100; } return 0; }
int main() {
  int t = unwound();
  trail = 0;
  t = t + byValue() + byBase() + anything() + rethrown() + none() + blocks();
  return t % 251;
})"},
};

// Run-time type information and exceptions in flight together: dynamic_cast through the run-time
// type descriptors, and throws inside handlers and inside destructors that run while another
// exception unwinds.
const Program kRttiPrograms[] = {
    {"dynamic_cast down one and two levels, to a sibling and to void *",
     R"(struct A { virtual ~A() {} int a; };
struct B : A { int b; };
struct C : A { int c; };
struct D : B { int d; };
int main() {
  D d; d.a = 1; d.b = 2; d.d = 4;
  A *pa = &d;
  B *pb = dynamic_cast<B *>(pa);
  if (!pb || pb->b != 2) return 1;
  D *pd = dynamic_cast<D *>(pa);
  if (pd != &d) return 2;
  C *pc = dynamic_cast<C *>(pa);
  if (pc) return 3;
  void *pv = dynamic_cast<void *>(pb);
  if (pv != (void *)&d) return 4;
  return 0;
})"},
    {"dynamic_cast of a pointer down one level, and a failing reference cast caught as "
     "std::bad_cast",
     R"(namespace std { class exception { public: int e; }; class bad_cast : public exception { public: int b; }; }
struct S { virtual ~S() {} };
struct T : S { int t; };
int f(S &s) { try { T &t = dynamic_cast<T &>(s); return t.t; } catch (std::bad_cast &b) { return 50; } catch (std::exception &e) { return 60; } catch (...) { return 70; } }
int main() { S s; T t; t.t = 5; S *ps = &t; T *pt = dynamic_cast<T *>(ps); if (pt != &t) return 1; return f(s) + f(t) - 55; })"},
    {"pointers to a class and to its bases compared, in both orders, after dynamic_cast and in ?:",
     R"(struct A { virtual ~A() {} int a; };
struct B { int b; };
struct C : A, B { int c; };
struct Bird : A { int wings; };
struct Parrot : Bird { int words; };
int main() {
  C c; B *pb = &c; A *pa = &c; C *pc = &c;
  int r = 0;
  if (pb == &c) r += 1;
  if (&c == pb) r += 2;
  if (pa == &c) r += 4;
  if (pb != &c) r += 8;
  if (pb == pc) r += 16;
  B *pick = r ? pc : pb;
  if (pick == pb) r += 32;
  Parrot polly; A *animal = &polly;
  if (dynamic_cast<Bird *>(animal) == &polly) r += 64;
  return r - 119;
})"},
    {"a pointer converted to a base, or by dynamic_cast, as the only argument of a call",
     R"(struct Animal { virtual ~Animal() {} int id; };
struct Pet { virtual ~Pet() {} int owner; };
struct Dog : Animal, Pet { int tricks; };
int ownerOf(Pet *p) { return p->owner; }
int idOf(Animal *a) { return a->id; }
int tricksOf(Animal *a) { Dog *d = dynamic_cast<Dog *>(a); return d ? d->tricks : -1; }
int main() {
  Dog rex; rex.id = 2; rex.owner = 7; rex.tricks = 5;
  Animal plain; plain.id = 1;
  if (ownerOf(&rex) != 7) return 1;
  if (idOf(&rex) != 2) return 2;
  if (tricksOf(&rex) != 5 || tricksOf(&plain) != -1) return 3;
  Pet *pp = &rex;
  if (tricksOf(dynamic_cast<Animal *>(pp)) != 5) return 4;
  return 0;
})"},
    {"dynamic_cast of a null pointer, of pointers to objects with and without the target, and a "
     "failing reference cast caught as std::bad_cast",
     R"(namespace std { class exception { public: int e; }; class bad_cast : public exception { public: int b; }; }
struct A { virtual ~A() {} int a; };
struct B : A { int b; };
struct C : A { int c; };
struct D : B { int d; };
int refCast(A &x) {
  try { D &d = dynamic_cast<D &>(x); return d.d; } catch (std::bad_cast &) { return 50; } catch (...) { return 60; }
}
int main() {
  D d; d.a = 1; d.b = 2; d.d = 4;
  B only; only.b = 9;
  A *pa = &d;
  B *pb = dynamic_cast<B *>(pa);
  if (!pb || pb->b != 2 || pb != &d) return 1;
  D *pd = dynamic_cast<D *>(pa);
  if (pd != &d || pd->d != 4) return 2;
  if (dynamic_cast<C *>(pa) != 0) return 3;
  if (dynamic_cast<void *>(pb) != (void *)&d) return 4;
  A *none = 0;
  if (dynamic_cast<B *>(none) != 0) return 5;
  if (dynamic_cast<D *>((A *)&only) != 0) return 6;
  if (dynamic_cast<B *>((A *)&only) != &only) return 7;
  if (refCast(d) != 4) return 8;
  int r = refCast(only);
  if (r != 50 && r != 60) return 9;
  return 0;
})"},
    {"typeid of objects of polymorphic classes, read at run time, against typeid of class types "
     "written as type-ids",
     R"(namespace std {
class type_info {
public:
  virtual ~type_info();
  bool operator==(const type_info &o) const { return same(o); }
  bool operator!=(const type_info &o) const { return !same(o); }
private:
  bool same(const type_info &o) const {
    const char *a = nm, *b = o.nm;
    if (a == b) return true;
    while (*a && *a == *b) { a++; b++; }
    return *a == *b;
  }
  const char *nm;
};
class bad_typeid { public: bad_typeid() {} };
}
struct Shape { virtual ~Shape() {} int id; };
struct Square : Shape { int side; };
struct Cube : Square { int depth; };
struct Plain { int x; };
int kind(const Shape &s) {
  if (typeid(s) == typeid(Cube)) return 3;
  if (typeid(s) == typeid(Square)) return 2;
  return 1;
}
int main() {
  Shape s; Square q; Cube c; Plain p;
  Shape *ps = &c;
  if (typeid(*ps) != typeid(Cube) || typeid(*ps) == typeid(Shape)) return 1;
  if (kind(s) != 1 || kind(q) != 2 || kind(c) != 3) return 2;
  if (typeid(Plain) == typeid(Shape) || typeid(p) != typeid(Plain)) return 3;
  if (typeid(Cube) != typeid(c) || typeid(Square) == typeid(Cube)) return 4;
  return 0;
})"},
    {"a member called on the result of typeid of a type and of an object of a class without "
     "virtual functions",
     R"(namespace std {
class type_info {
public:
  virtual ~type_info();
  const char *name() const { return nm; }
private:
  const char *nm;
};
class bad_typeid { public: bad_typeid() {} };
}
struct Shape { virtual ~Shape() {} int id; };
struct Plain { int x; };
bool same(const char *a, const char *b) {
  while (*a && *a == *b) { a++; b++; }
  return *a == *b;
}
int main() {
  Plain p;
  if (!typeid(Plain).name() || !*typeid(Plain).name()) return 1;
  if (!same(typeid(Plain).name(), typeid(p).name())) return 2;
  if (same(typeid(Plain).name(), typeid(Shape).name())) return 3;
  if (!same(typeid(int).name(), typeid(p.x).name()) || same(typeid(int).name(), typeid(char).name())) return 4;
  return 0;
})"},
    {"members called and read on the results of typeid and dynamic_cast of polymorphic objects",
     R"(namespace std {
class type_info {
public:
  virtual ~type_info();
  bool operator==(const type_info &o) const { return same(o); }
  bool operator!=(const type_info &o) const { return !same(o); }
  const char *name() const { return nm; }
private:
  bool same(const type_info &o) const {
    const char *a = nm, *b = o.nm;
    if (a == b) return true;
    while (*a && *a == *b) { a++; b++; }
    return *a == *b;
  }
  const char *nm;
};
class bad_typeid { public: bad_typeid() {} };
}
struct Shape { virtual ~Shape() {} virtual int sides() const { return 0; } int id; };
struct Square : Shape { int sides() const { return 4; } int side; int area() const { return side * side; } };
struct Cube : Square { int depth; };
int main() {
  Cube c; c.side = 3; c.depth = 5;
  Shape *ps = &c;
  const char *n1 = typeid(*ps).name(), *n2 = typeid(Cube).name();
  if (!n1 || !*n1 || !n2) return 1;
  for (int i = 0; n1[i] || n2[i]; i++) if (n1[i] != n2[i]) return 2;
  if (typeid(*ps).name() == typeid(Shape).name()) return 3;
  if (dynamic_cast<Square *>(ps)->side != 3 || dynamic_cast<Cube *>(ps)->depth != 5) return 4;
  if (dynamic_cast<Square *>(ps)->area() != 9 || dynamic_cast<Square &>(*ps).sides() != 4) return 5;
  if (typeid(*dynamic_cast<Square *>(ps)) != typeid(Cube)) return 6;
  return 0;
})"},
    {"virtual bases built once, by the most derived class's initialiser, before the other bases, "
     "and reached through every path",
     R"(int trail = 0;
struct V { int v; V(int x = 7) : v(x) { trail = trail * 10 + 1; } };
struct L : virtual V { int l; L() : V(3), l(10) { trail = trail * 10 + 2; } };
struct R : virtual V { int r; R() : V(4), r(20) { trail = trail * 10 + 3; } };
struct D : L, R { int d; D() : V(5), d(30) { trail = trail * 10 + 4; } };
struct E : L, R { int e; E() : e(1) {} };
int viaL(L &x) { return x.v; }
int viaR(R *x) { return x->v; }
int main() {
  D d;
  if (trail != 1234) return 1;
  if (d.v != 5 || viaL(d) != 5 || viaR(&d) != 5) return 2;
  V *pv = &d; L *pl = &d; R *pr = &d;
  pv->v = 8;
  if (pl->v != 8 || pr->v != 8 || d.v != 8) return 3;
  if (d.l + d.r + d.d != 60) return 4;
  trail = 0;
  E e;
  if (trail != 123 || e.v != 7) return 5;
  L l;
  if (l.v != 3 || viaL(l) != 3) return 6;
  R r;
  if (viaR(&r) != 4) return 7;
  return 0;
})"},
    {"objects of classes with virtual bases copied by the implicit copy constructors",
     R"(struct V { int v; V(int x = 7) : v(x) {} };
struct L : virtual V { int l; L() : V(3), l(10) {} };
struct R : virtual V { int r; R() : V(4), r(20) {} };
struct D : L, R { int d; D() : V(5), d(30) {} };
int viaR(R *x) { return x->v; }
int main() {
  D d;
  d.v = 8; d.l = 11;
  D copy = d;
  if (copy.v != 8 || copy.l != 11 || copy.r != 20 || viaR(&copy) != 8) return 1;
  L l;
  L other = l;
  if (other.v != 3 || other.l != 10) return 2;
  copy.v = 9;
  if (d.v != 8 || viaR(&d) != 8) return 3;
  return 0;
})"},
    {"virtual functions overridden beside a virtual base and called through it, and objects with "
     "virtual bases destroyed through a pointer to a base",
     R"(int trail = 0;
struct V { int v; V(int x = 7) : v(x) { trail = trail * 10 + 1; } virtual ~V() { trail = trail * 10 + 1; } virtual int get() { return v; } };
struct L : virtual V { L() : V(3) { trail = trail * 10 + 2; } ~L() { trail = trail * 10 + 2; } };
struct R : virtual V { R() : V(4) { trail = trail * 10 + 3; } ~R() { trail = trail * 10 + 3; } int get() { return v + 100; } };
struct D : L, R { D() : V(5) { trail = trail * 10 + 4; } ~D() { trail = trail * 10 + 4; } };
struct E : L, R { };
struct S : virtual V { int get() { return 1; } };
int main() {
  S s; V *ps = &s;
  if (ps->get() != 1) return 1;
  trail = 0;
  { D d; if (trail != 1234) return 2; V *pv = &d; L *pl = &d; if (pv->get() != 105 || pl->get() != 105) return 3; trail = 0; }
  if (trail != 4321) return 4;
  E e; V *pe = &e;
  if (pe->get() != 107) return 5;
  V *heap = new D;
  trail = 0;
  delete heap;
  if (trail != 4321) return 6;
  L *left = new D;
  trail = 0;
  delete left;
  if (trail != 4321) return 7;
  return 0;
})"},
    {"the address of a class object and pointers thrown and caught as pointers to its bases, and "
     "an object caught as a base that is not its first",
     R"(struct A { int a; };
struct B { int b; virtual ~B() {} };
struct C : A, B { int c; };
C g;
int byRef() { try { C c; c.a = 1; c.b = 2; c.c = 3; throw c; } catch (B &b) { return b.b; } return 0; }
int byAddress() { try { throw &g; } catch (B *p) { return p == &g && p->b == 5 ? 10 : 20; } return 0; }
int byPointer() { C *pc = &g; try { throw pc; } catch (A *p) { return p == pc && p->a == 4 ? 100 : 200; } return 0; }
int byConst() { try { throw (const C *)&g; } catch (const B *p) { return p->b == 5 ? 1000 : 2000; } return 0; }
int main() { g.a = 4; g.b = 5; return byRef() + byAddress() + byPointer() + byConst() - 1112; })"},
    {"exceptions three deep in nested handlers, a rethrow after an inner exception ended, a throw "
     "that replaces the one handled, and every thrown object destroyed once",
     R"(int made = 0, gone = 0;
struct E { int id; E(int i) : id(i) { made++; } E(const E &o) : id(o.id) { made++; } ~E() { gone++; } };
int depth3(int n) {
  try { throw E(n); }
  catch (E &a) {
    try { throw E(a.id + 1); }
    catch (E &b) {
      try { throw E(b.id + 1); }
      catch (E &c) { return a.id * 100 + b.id * 10 + c.id; }
    }
  }
  return 0;
}
int rethrowInner() {
  try {
    try { throw E(4); }
    catch (E &outer) {
      try { throw 9; } catch (int) { }
      throw;
    }
  } catch (E &again) { return again.id; }
  return 0;
}
int replaced() {
  try {
    try { throw E(5); } catch (E &e) { throw E(e.id * 2); }
  } catch (E &f) { return f.id; }
  return 0;
}
int anything() {
  try {
    try { throw 3; } catch (...) { try { throw E(7); } catch (E &e) { return e.id; } }
  } catch (...) { return -1; }
  return 0;
}
int main() {
  if (depth3(1) != 123) return 1;
  if (rethrowInner() != 4) return 2;
  if (replaced() != 10) return 3;
  if (anything() != 7) return 4;
  if (made != gone) return 5;
  return 0;
})"},
    {"dynamic_cast down and across through a virtual base, and objects with virtual bases thrown "
     "and caught as them",
     R"(int gone = 0;
struct V { int v; V() : v(1) {} virtual ~V() { gone++; } };
struct L : virtual V { int l; L() : l(2) {} };
struct R : virtual V { int r; R() : r(3) {} };
struct D : L, R { int d; D() : d(4) {} };
int asV() { try { D d; d.v = 9; throw d; } catch (V &v) { return v.v; } return 0; }
int asR() { try { throw D(); } catch (R &r) { return r.r + r.v * 10; } return 0; }
int main() {
  D d;
  V *pv = &d;
  D *pd = dynamic_cast<D *>(pv);
  if (pd != &d || pd->d != 4) return 1;
  L *pl = dynamic_cast<L *>(pv);
  if (pl != &d || pl->l != 2) return 2;
  R *pr = dynamic_cast<R *>(pl);
  if (pr != &d || pr->r != 3) return 3;
  if (dynamic_cast<void *>(pr) != (void *)&d) return 4;
  L l;
  V *plv = &l;
  if (dynamic_cast<R *>(plv) != 0 || dynamic_cast<L *>(plv) != &l) return 5;
  if (asV() != 9 || asR() != 13 || gone == 0) return 6;
  return 0;
})"},
    {"a throw and catch inside a handler, a throw from a handler caught outside it, and a "
     "destructor that throws and catches its own while another exception unwinds",
     R"(int trail = 0;
struct T { int id; T(int i) : id(i) {} ~T() { trail = trail * 10 + id; } };
struct Guard { ~Guard() { try { throw 5; } catch (int e) { trail += e * 1000; } } };
struct Fault { int code; };
int inner() { try { throw 1; } catch (int a) { try { throw 2; } catch (int b) { return a * 10 + b; } } return 0; }
int kept() { try { Fault f; f.code = 7; throw f; } catch (Fault &f) { try { throw 3; } catch (int) { } return f.code; } return 0; }
int again() { try { try { throw T(3); } catch (T &t) { throw 4; } } catch (int v) { return v; } return 0; }
int unwind() { try { Guard g; throw 6; } catch (int v) { return v; } return 0; }
int main() {
  if (inner() != 12) return 1;
  if (kept() != 7) return 2;
  trail = 0;
  if (again() != 4) return 3;
  if (trail % 10 != 3) return 4;
  trail = 0;
  if (unwind() != 6) return 5;
  if (trail != 5000) return 6;
  return 0;
})"},
};

// Holds the one procedure that both languages share and declares no test of its own, so it needs
// no instantiation. GetParam reaches it from TestWithParam through GccAndKit, and so does the
// member kit, which runs the kit's compiler and simulator. Because the base is a concrete
// specialisation and not a dependent one, both names are found without this-> in front.
class OlderPathPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {
protected:
    // Builds the current row twice in one directory, runs both programs and compares the two
    // results. The arguments belong together: gcc and g++ choose the language from the file's
    // extension, so the name must suit the compiler that is passed. The return type has to stay
    // void, since the ASSERT macros leave the function with a plain return. Such a return ends
    // only this function and not the test that called it, so a caller that does more afterwards
    // has to check for a fatal failure first.
    void expectRunsAsGccs(const char *file, const char *compiler) {
        // GetParam may be called only while a parameterised test is running. The reference stays
        // good for the whole call, because googletest keeps the parameter alive until the test is
        // over.
        const Program &program = GetParam();
        // Placed before the first check, so that a failure at any step below carries the row's
        // description. All rows fail at the same few source lines, and without the trace only the
        // index in the test's name would tell them apart.
        SCOPED_TRACE(program.what);
        // A local of this call, so each row works through its own ScratchDir object. It must be
        // declared before everything that uses a path in it and outlive both runs, because the
        // host program, the source and the kit's output are all reached through it.
        kvtest::ScratchDir dir("kvgen");
        // The full path is kept in a variable because three steps need the same file: the write,
        // the host's compiler and kvcc. Both compilers therefore read identical bytes, and a
        // difference in results cannot come from a difference in the source.
        const std::string source = dir / file;
        // The text goes out as it stands in the table, with nothing put before it. A prologue
        // added here would shift line numbers and could clash with what the programs declare for
        // themselves, for instance their own std::type_info. The file has to exist before either
        // compiler is started.
        kvtest::writeBytes(source, program.source);
        // Builds the oracle. A failure here says that the host's compiler refused the row, which
        // tells nothing about kvcc, and the return spares the reader the errors that would follow.
        // The -w silences warnings about the odd constructs that the rows contain on purpose, such
        // as comma lists whose left side is dropped. No -O and no -std are given, so gcc works
        // unoptimised and in its default dialect. The paths are quoted because the command is put
        // together as one string.
        ASSERT_EQ(kvtest::status(std::string(compiler) + " -w -o " + kvtest::quoted(dir / "host") +
                                 " " + kvtest::quoted(source)),
                  0);
        // Only the directory is passed, not a file name, so the output name host in the command
        // above is part of an agreement with this helper and cannot be changed on one side alone.
        // The value becomes the standard for the kit's run whatever it is: a row that returns 5 on
        // the host must return 5 on kvrun, even where the program's own numbering makes 5 the mark
        // of a failed check.
        const int expected = kvtest::hostResult(dir);
        // The kit compiles with -Ox while the host build is unoptimised, so a row also checks that
        // the optimised code keeps the program's meaning. The build has to succeed before kvrun is
        // called, which is handed just the directory and relies on what this step left there. A
        // failure here means that kvcc did not take the program, as distinct from the comparison
        // below, where it took the program and the result differs.
        ASSERT_EQ(kit.kvcc(dir, " -Ox", source), 0);
        // The comparison covers main's result and nothing else, so a program must fold all that it
        // checks into that one number. Many rows end in & 255 or % 251, which keeps the number
        // within the eight bits that a host process's exit status carries: the row with the array
        // of two-word structures adds 700 + 60 + 3 + 10 + 3 = 776 and returns 776 & 255 = 8.
        EXPECT_EQ(kit.kvrun(dir), expected);
    }
};

// An empty class of its own, because googletest ties tests to parameters by the fixture's name:
// every TEST_P of a fixture runs with every table instantiated for it. With one shared fixture the
// C++ rows would also be handed to gcc as p.c, where classes and templates do not compile, and the
// C rows would be built as C++, where some rules differ, such as the type of a character constant.
class OlderPathC : public OlderPathPrograms {};
// Serves two tables, the general C++ programs and those on run-time type information, which share
// one test body since they need the same compiler and extension. A further table of C++ programs
// needs just another instantiation with a prefix of its own.
class OlderPathCxx : public OlderPathPrograms {};

// Here gcc compiles the row as C because of the .c extension. Nothing follows the call, so the
// early return of a failed ASSERT inside it needs no check here.
TEST_P(OlderPathC, RunsAsGccsBuild) { expectRunsAsGccs("p.c", "gcc"); }
// The driver has to be g++ and not gcc. Both would compile a .cpp file as C++, but only g++ links
// the standard C++ library by default, and the rows need it for operator new and delete, for
// throwing and catching, and for dynamic_cast.
TEST_P(OlderPathCxx, RunsAsGxxsBuild) { expectRunsAsGccs("p.cpp", "g++"); }

// Names follow the rows' order: the first is Table/OlderPathC.RunsAsGccsBuild/0, and a row put in
// the middle renumbers those after it, which matters to saved filters. The rows rest on exact
// conversions. In the one with the unsigned short parameters, ~0x3A is -59 and arrives as 65477,
// while the short 0xD07D is -12163 and arrives as 53373; 65477 % 53373 is 12104, and % 251 gives
// 56. If the second argument kept its sign, the remainder would be 4662 and the result 144.
INSTANTIATE_TEST_SUITE_P(Table, OlderPathC, ::testing::ValuesIn(kCPrograms));
// The prefix Table may be used again because the fixture differs. Several rows record the order of
// destruction as decimal digits. In the exceptions row, deep(3) throws with Tracers 3, 2, 1 and 0
// alive; unwinding destroys 0 first, so trail goes 0, 1, 12, 123, and the handler returns 7 + 123
// = 130. The row on static objects has to check after main has returned its 27: the destructor of
// object 1, the last to run, calls abort unless trail has become 4321.
INSTANTIATE_TEST_SUITE_P(Table, OlderPathCxx, ::testing::ValuesIn(kCxxPrograms));
INSTANTIATE_TEST_SUITE_P(Rtti, OlderPathCxx, ::testing::ValuesIn(kRttiPrograms));

} // namespace
