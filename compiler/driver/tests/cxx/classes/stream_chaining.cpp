// A stream-like class: operator<< overloaded for several types as members and as friends,
// each returning the stream by reference so that calls chain; a manipulator passed as a
// function pointer; and a user class that prints itself through a friend.
class Stream {
    char text[128];
    int length;

public:
    Stream() : length(0) { text[0] = 0; }
    Stream &operator<<(char c) {
        if (length < 127) {
            text[length++] = c;
            text[length] = 0;
        }
        return *this;
    }
    Stream &operator<<(const char *s) {
        while (*s != 0)
            *this << *s++;
        return *this;
    }
    Stream &operator<<(int v) {
        if (v < 0)
            return *this << '-' << -v;
        if (v >= 10)
            *this << v / 10;
        return *this << static_cast<char>('0' + v % 10);
    }
    Stream &operator<<(Stream &(*manipulator)(Stream &)) { return manipulator(*this); }
    const char *str() const { return text; }
    int size() const { return length; }
};

static Stream &endl(Stream &s) { return s << '\n'; }

struct Point {
    int x, y;
};

static Stream &operator<<(Stream &s, const Point &p) {
    return s << '(' << p.x << ',' << p.y << ')';
}

static bool same(const char *a, const char *b) {
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

int main() {
    Stream s;
    s << "x=" << 42 << ' ' << -17 << endl;
    if (!same(s.str(), "x=42 -17\n"))
        return 1;
    Point p = {3, -4};
    Stream t;
    t << p << "+" << Point{0, 10};
    if (!same(t.str(), "(3,-4)+(0,10)"))
        return 2;
    Stream u;
    Stream &r = u << 1 << 2 << 3;
    if (&r != &u || u.size() != 3 || !same(u.str(), "123"))
        return 3;
    return 0;
}
