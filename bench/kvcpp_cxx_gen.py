#!/usr/bin/env python3
"""Generates the C++ file on which scripts/bench measures kvcpp against g++ -S: modules of about
a hundred lines each, to the number of lines asked. A module holds an abstract base class with a
virtual destructor and two derived classes that override its virtual functions, a value class
with constructors and operators, a class template and a function template, each instantiated
with several arguments (int, short, unsigned, long and the value class), and a function that
builds them all, calls them through the base and adds up the results. main adds up every
module's result. The file is freestanding (no headers) and its program returns a value that
g++'s build and the chip's must agree on.

Deterministic: the same arguments give the same bytes.
Usage: kvcpp_cxx_gen.py LINES OUTPUT"""

import sys


def module_text(n):
    return (f"// module {n}\n"
            f"struct Shape{n} {{\n"
            f"    int id;\n"
            f"    explicit Shape{n}(int i) : id(i) {{ ++live{n}; }}\n"
            f"    virtual ~Shape{n}() {{ --live{n}; }}\n"
            f"    virtual int area() const = 0;\n"
            f"    virtual int scale(int k) const {{ return area() * k + id; }}\n"
            f"    static int live{n};\n"
            f"}};\n"
            f"int Shape{n}::live{n} = 0;\n"
            f"\n"
            f"struct Rect{n} : Shape{n} {{\n"
            f"    int w, h;\n"
            f"    Rect{n}(int a, int b) : Shape{n}(a + b), w(a), h(b) {{}}\n"
            f"    ~Rect{n}() {{ w = h = 0; }}\n"
            f"    int area() const {{ return w * h; }}\n"
            f"}};\n"
            f"\n"
            f"struct Square{n} : Rect{n} {{\n"
            f"    explicit Square{n}(int s) : Rect{n}(s, s) {{}}\n"
            f"    int area() const {{ return Rect{n}::area() + {n % 5}; }}\n"
            f"    int scale(int k) const {{ return Shape{n}::scale(k) - w; }}\n"
            f"}};\n"
            f"\n"
            f"struct Vec{n} {{\n"
            f"    int x, y;\n"
            f"    Vec{n}() : x(0), y(0) {{}}\n"
            f"    Vec{n}(int a, int b) : x(a), y(b) {{}}\n"
            f"    Vec{n}(const Vec{n} &o) : x(o.x), y(o.y) {{}}\n"
            f"    Vec{n} &operator=(const Vec{n} &o) {{ x = o.x; y = o.y; return *this; }}\n"
            f"    Vec{n} operator+(const Vec{n} &o) const {{ return Vec{n}(x + o.x, y + o.y); }}\n"
            f"    Vec{n} &operator+=(const Vec{n} &o) {{ x += o.x; y += o.y; return *this; }}\n"
            f"    bool operator<(const Vec{n} &o) const {{ return x + y < o.x + o.y; }}\n"
            f"    bool operator==(const Vec{n} &o) const {{ return x == o.x && y == o.y; }}\n"
            f"    int operator[](int i) const {{ return i == 0 ? x : y; }}\n"
            f"}};\n"
            f"\n"
            f"template <typename T, int N> struct Box{n} {{\n"
            f"    T items[N];\n"
            f"    int count;\n"
            f"    Box{n}() : count(0) {{}}\n"
            f"    ~Box{n}() {{ count = 0; }}\n"
            f"    void push(const T &v) {{\n"
            f"        if (count < N)\n"
            f"            items[count++] = v;\n"
            f"    }}\n"
            f"    T total() const {{\n"
            f"        T s = T();\n"
            f"        for (int i = 0; i < count; ++i)\n"
            f"            s += items[i];\n"
            f"        return s;\n"
            f"    }}\n"
            f"    const T &operator[](int i) const {{ return items[i % N]; }}\n"
            f"}};\n"
            f"\n"
            f"template <typename T> T largest{n}(const T &a, const T &b) {{ return a < b ? b : a; }}\n"
            f"\n"
            f"template <typename T> int fold{n}(const Box{n}<T, 8> &box) {{\n"
            f"    int s = 0;\n"
            f"    for (int i = 0; i < box.count; ++i)\n"
            f"        s = s * 3 + (int)box[i];\n"
            f"    return s;\n"
            f"}}\n"
            f"\n"
            f"int run{n}(int seed) {{\n"
            f"    Rect{n} r(seed & 7, {n % 9 + 1});\n"
            f"    Square{n} q(seed % 5 + 2);\n"
            f"    const Shape{n} *shapes[2] = {{&r, &q}};\n"
            f"    int s = 0;\n"
            f"    for (int i = 0; i < 2; ++i)\n"
            f"        s += shapes[i]->area() + shapes[i]->scale(i + {n % 3});\n"
            f"    Box{n}<int, 8> ints;\n"
            f"    Box{n}<short, 8> shorts;\n"
            f"    Box{n}<unsigned, 8> words;\n"
            f"    Box{n}<long, 4> longs;\n"
            f"    Box{n}<Vec{n}, 4> vecs;\n"
            f"    for (int i = 0; i < 6; ++i) {{\n"
            f"        ints.push(i * seed);\n"
            f"        shorts.push((short)(i + {n}));\n"
            f"        words.push((unsigned)(s ^ i));\n"
            f"        longs.push((long)i << 3);\n"
            f"        vecs.push(Vec{n}(i, seed - i));\n"
            f"    }}\n"
            f"    Vec{n} v = vecs.total() + Vec{n}(1, 2);\n"
            f"    v += largest{n}(vecs[0], vecs[3]);\n"
            f"    s += v[0] - v[1] + (v == Vec{n}(s, s) ? 1 : 0);\n"
            f"    s += largest{n}(ints.total(), {n % 50}) + largest{n}(shorts.total(), (short)3);\n"
            f"    s += (int)(words.total() & 0xffu) + (int)largest{n}(longs.total(), 7L);\n"
            f"    s += fold{n}(ints) + fold{n}(shorts) + fold{n}(words);\n"
            f"    return s + Shape{n}::live{n};\n"
            f"}}\n"
            f"\n")


def generate(lines, path):
    per_module = module_text(1).count("\n")
    count = max(1, (lines - 8) // per_module)
    with open(path, "w") as out:
        for n in range(count):
            out.write(module_text(n))
        out.write("int main() {\n"
                  "    unsigned s = 0;\n")
        for n in range(count):
            out.write(f"    s = s * 7u + (unsigned)run{n}((int)(s & 15u));\n")
        out.write("    return (int)(s & 0x7fu);\n"
                  "}\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: kvcpp_cxx_gen.py LINES OUTPUT")
    generate(int(sys.argv[1]), sys.argv[2])
