// A command interpreter over a token stream: a tokenizer class splits a script into words and
// numbers, commands are classes found by name in a table and run through a virtual execute()
// on a small register machine, with errors reported by code for unknown commands and bad
// operands.
class Tokens {
public:
    explicit Tokens(const char *text) : p_(text) {}
    // Copies the next word into out; false at the end of the text.
    bool next(char *out, int cap) {
        while (*p_ == ' ' || *p_ == '\n' || *p_ == ';')
            ++p_;
        if (*p_ == 0)
            return false;
        int n = 0;
        while (*p_ != 0 && *p_ != ' ' && *p_ != '\n' && *p_ != ';') {
            if (n + 1 < cap)
                out[n++] = *p_;
            ++p_;
        }
        out[n] = 0;
        return true;
    }

    // Drops the rest of the current statement after an error.
    void skipStatement() {
        while (*p_ != 0 && *p_ != ';' && *p_ != '\n')
            ++p_;
    }

private:
    const char *p_;
};

static bool same(const char *a, const char *b) {
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// A register name r0..r7 or a decimal number, possibly negative.
static bool parseOperand(const char *w, bool *isReg, int *value) {
    if (w[0] == 'r' && w[1] >= '0' && w[1] <= '7' && w[2] == 0) {
        *isReg = true, *value = w[1] - '0';
        return true;
    }
    bool neg = *w == '-';
    if (neg)
        ++w;
    if (*w == 0)
        return false;
    int v = 0;
    for (; *w != 0; ++w) {
        if (*w < '0' || *w > '9')
            return false;
        v = v * 10 + (*w - '0');
    }
    *isReg = false, *value = neg ? -v : v;
    return true;
}

struct Machine {
    int reg[8];
    int errors, lastError;
};

class Command {
public:
    explicit Command(const char *name) : name_(name) {}
    virtual ~Command() {}
    const char *name() const { return name_; }
    // Reads its operands from the stream; returns 0 or an error code.
    virtual int execute(Machine &m, Tokens &t) = 0;

protected:
    static int operand(Machine &m, Tokens &t, bool wantReg, int *out) {
        char w[16];
        bool isReg;
        int v;
        if (!t.next(w, sizeof w) || !parseOperand(w, &isReg, &v))
            return 2;
        if (wantReg && !isReg)
            return 3;
        *out = wantReg ? v : isReg ? m.reg[v] : v;
        return 0;
    }

private:
    const char *name_;
};

// A binary operation: dst = dst op src.
template <int Op> class Arith : public Command {
public:
    explicit Arith(const char *n) : Command(n) {}
    int execute(Machine &m, Tokens &t) {
        int dst, src, e;
        if ((e = operand(m, t, true, &dst)) != 0 || (e = operand(m, t, false, &src)) != 0)
            return e;
        switch (Op) {
        case 0:
            m.reg[dst] = src;
            break;
        case 1:
            m.reg[dst] += src;
            break;
        case 2:
            m.reg[dst] *= src;
            break;
        case 3:
            if (src == 0)
                return 4;
            m.reg[dst] /= src;
            break;
        }
        return 0;
    }
};

class Clear : public Command {
public:
    Clear() : Command("clr") {}
    int execute(Machine &m, Tokens &) {
        for (int i = 0; i < 8; ++i)
            m.reg[i] = 0;
        return 0;
    }
};

static Arith<0> cmdMov("mov");
static Arith<1> cmdAdd("add");
static Arith<2> cmdMul("mul");
static Arith<3> cmdDiv("div");
static Clear cmdClr;
static Command *const commands[] = {&cmdMov, &cmdAdd, &cmdMul, &cmdDiv, &cmdClr};

static void run(Machine &m, const char *script) {
    Tokens t(script);
    char word[16];
    while (t.next(word, sizeof word)) {
        int code = 1;
        for (int i = 0; i < 5; ++i)
            if (same(commands[i]->name(), word)) {
                code = commands[i]->execute(m, t);
                break;
            }
        if (code != 0) {
            ++m.errors, m.lastError = code;
            t.skipStatement();
        }
    }
}

int main() {
    Machine m = {{0}, 0, 0};
    run(m, "mov r1 6; mov r2 -7\nmul r1 r2; add r1 100\nmov r3 r1; div r3 4");
    if (m.reg[1] != 58 || m.reg[2] != -7 || m.reg[3] != 14 || m.errors != 0)
        return 1;
    run(m, "jump r1; add r1 1");
    if (m.errors != 1 || m.lastError != 1 || m.reg[1] != 59)
        return 2;
    run(m, "div r1 0");
    if (m.lastError != 4 || m.reg[1] != 59)
        return 3;
    run(m, "mov 5 r1");
    if (m.lastError != 3)
        return 4;
    run(m, "add r9 1");
    if (m.lastError != 2 || m.errors != 4)
        return 5;
    run(m, "clr; mov r0 1; mov r4 r0; add r4 r4; add r4 r4; add r4 r4");
    if (m.reg[4] != 8 || m.reg[1] != 0 || m.errors != 4)
        return 6;
    return 0;
}
