// A switch over a class object goes through the class's one conversion function to an integer
// type: a value, a reference, a const object and an enumeration-valued state through an int.
enum Colour { red, green, blue };

struct Token {
    int kind;
    Token(int k) : kind(k) {}
    operator int() const { return kind + 1; }
};

struct Wide {
    long long v;
    operator long long() const { return v; }
};

struct Ref {
    unsigned u;
    operator const unsigned &() const { return u; }
};

struct State {
    Colour c;
    operator int() const { return c; }
    operator double() const { return 0.5; } // not integral: not a candidate
};

static int classify(const Token &t) {
    switch (t) {
    case 1:
        return 10;
    case 2:
    case 3:
        return 20;
    default:
        return 30;
    }
}

int main() {
    if (classify(Token(0)) != 10 || classify(Token(2)) != 20 || classify(Token(7)) != 30)
        return 1;
    Wide w = {0x100000000LL};
    switch (w) {
    case 0x100000000LL:
        break;
    default:
        return 2;
    }
    Ref r = {4000000000u};
    int got = 0;
    switch (r) {
    case 4000000000u:
        got = 1;
        break;
    case 1:
        got = 2;
        break;
    }
    if (got != 1)
        return 3;
    State s = {blue};
    switch (s) {
    case blue:
        break;
    default:
        return 4;
    }
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
        Token t(i);
        switch (t) {
        case 4:
            sum += 100;
            // fall through
        case 3:
            sum += 10;
            break;
        default:
            sum += 1;
        }
    }
    return sum == 122 ? 0 : 5;
}
