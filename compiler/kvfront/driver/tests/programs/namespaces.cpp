/* Namespaces: named, nested, reopened and unnamed ones, an alias, members defined outside their
   namespace, using-directives (one nominating another) and using-declarations of variables,
   enumerators, typedefs, classes and overloaded functions, at namespace, block and class scope. */
int v = 100;

namespace Shapes {
int v = 1;
int get() { return v; }
typedef int Size;
enum Colour { red = 2, green };
struct Box {
    int side;
    int twice() const { return 2 * side; }
};
int later(int);
namespace {
int hidden = 5;
}
const int limit = 10;
} // namespace Shapes

namespace Shapes {
int reopened = 4;
}

namespace Other {
const int limit = 20;
}

namespace Outer {
namespace Inner {
int deep = 6;
int counter() {
    static int calls;
    return ++calls;
}
} // namespace Inner
} // namespace Outer

namespace Through {
using namespace Outer;
}

namespace Types {
struct Pair {
    int first;
};
typedef int Count;
} // namespace Types

namespace Nominating {
using namespace Types;
}

namespace {
int local = 3;
int twice(int a) { return 2 * a; }
} // namespace

namespace Objects {
struct Counted {
    int n;
    ~Counted() { n = 0; }
};
// A namespace's object is static: built before main and destroyed after it.
Counted shared;
} // namespace Objects

namespace Short = Outer::Inner;

int Shapes::later(int a) { return a + 1; }

namespace Calls {
int f(int a) { return a * 10; }
int f(char) { return 30; }
} // namespace Calls

using Calls::f;
int f(double) { return 50; }

namespace Again {
using Calls::f;
}

int doubled(int a) { return a * 2; }

namespace Global {
using ::doubled;
int call() { return doubled(2); }
} // namespace Global

int atBlockScope() {
    using Shapes::red;
    using Shapes::Size;
    using Shapes::v;
    Size s = v + red;
    return s;
}

int directives() {
    using namespace Outer;
    return Inner::deep + Short::deep;
}

struct Base {
    int f(int a) { return a; }
    int m;
};

struct Derived : Base {
    using Base::f;
    using Base::m;
    int f(double) { return 2; }
    int both() { return f(1) + f(1.0) + m; }
};

// The using-declaration after the member function it extends.
struct Extended : Base {
    int f(double) { return 2; }
    using Base::f;
    int both() { return f(1) + f(1.0); }
};

int main() {
    Shapes::Size size = Shapes::get();
    Shapes::Colour colour = Shapes::green;
    Shapes::Box box;
    box.side = 4;
    int r = size + colour + box.twice() + Shapes::later(1) + Shapes::hidden + Shapes::reopened;
    if (r != 1 + 3 + 8 + 2 + 5 + 4)
        return 1;
    if (Through::Inner::deep + Outer::Inner::counter() + ::v + local + twice(2) != 6 + 1 + 100 + 7)
        return 2;
    if (Shapes::limit + Other::limit != 30 || atBlockScope() != 3 || directives() != 12)
        return 3;
    if (f(1) + f('c') + f(1.0) != 90)
        return 4;
    int (*byInt)(int) = f;
    int (*byChar)(char) = &f;
    if (byInt(2) + byChar('c') + ::f(3) != 20 + 30 + 30)
        return 8;
    Nominating::Pair pair;
    pair.first = 1;
    Nominating::Count count = pair.first + Again::f(1) + Global::call();
    if (count != 1 + 10 + 4)
        return 6;
    Derived d;
    d.m = 3;
    if (d.f(1) + d.f(2.0) + d.both() != 1 + 2 + 6)
        return 5;
    Objects::shared.n = 2;
    if (Objects::shared.n != 2)
        return 9;
    Extended e;
    if (e.f(1) + e.f(2.0) + e.both() != 1 + 2 + 3)
        return 7;
    return 0;
}
