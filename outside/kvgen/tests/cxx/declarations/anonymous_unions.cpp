// Anonymous unions in a block, at file scope and in a class, whose members are named alone: in a
// function, in member functions and through objects.
static union {
    int word;
    char low;
};

struct Packet {
    int kind;
    union {
        int code;
        char letter;
    };
    int get() const { return code; }
    void set(int v) { letter = static_cast<char>(v); }
};

int viaBlock(int v) {
    union {
        int whole;
        char part;
    };
    whole = 0;
    part = static_cast<char>(v);
    return whole;
}

int main() {
    word = 0;
    low = 3;
    if (word != 3)
        return 1;
    if (viaBlock(7) != 7)
        return 2;
    Packet p;
    p.kind = 1;
    p.code = 0;
    p.set(5);
    if (p.get() != 5 || p.letter != 5 || p.kind != 1)
        return 3;
    return 0;
}
