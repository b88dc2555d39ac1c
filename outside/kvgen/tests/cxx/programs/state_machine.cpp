// A state machine with virtual states: a parser of signed decimal numbers separated by commas,
// each state an object whose virtual step answers the next state, the states kept in an array
// of pointers to their base, and a try statement around each run that recovers from a bad
// character thrown by a state.

struct Machine;

struct State {
    virtual ~State() {}
    virtual State *step(Machine &m, char c) = 0;
    virtual bool accepting() const { return false; }
    virtual int id() const = 0;
};

struct Machine {
    State *states[4];
    int value, sign, count, sum, transitions;
    Machine() : value(0), sign(1), count(0), sum(0), transitions(0) {}
    void finish() {
        sum += sign * value;
        ++count;
        value = 0;
        sign = 1;
    }
};

struct BadCharacter {
    char c;
    int state;
};

struct Start : State {
    State *step(Machine &m, char c);
    int id() const { return 0; }
};

struct Sign : State {
    State *step(Machine &m, char c) {
        if (c >= '0' && c <= '9') {
            m.value = c - '0';
            return m.states[2];
        }
        BadCharacter bad = {c, id()};
        throw bad;
    }
    int id() const { return 1; }
};

struct Digits : State {
    State *step(Machine &m, char c) {
        if (c >= '0' && c <= '9') {
            m.value = m.value * 10 + (c - '0');
            return this;
        }
        if (c == ',') {
            m.finish();
            return m.states[3];
        }
        BadCharacter bad = {c, id()};
        throw bad;
    }
    bool accepting() const { return true; }
    int id() const { return 2; }
};

struct Separator : Start {
    int id() const { return 3; }
};

State *Start::step(Machine &m, char c) {
    if (c == '-' || c == '+') {
        m.sign = c == '-' ? -1 : 1;
        return m.states[1];
    }
    if (c == ' ')
        return this;
    return m.states[1]->step(m, c);
}

// The sum of the numbers of the text, or -1000 minus the state that met a bad character.
int run(const char *text, int *count) {
    Start start;
    Sign sign;
    Digits digits;
    Separator separator;
    Machine m;
    m.states[0] = &start;
    m.states[1] = &sign;
    m.states[2] = &digits;
    m.states[3] = &separator;
    State *s = m.states[0];
    int result = 0;
    try {
        for (const char *p = text; *p; ++p) {
            s = s->step(m, *p);
            ++m.transitions;
        }
        if (!s->accepting())
            return -2000;
        m.finish();
        result = m.sum;
    } catch (BadCharacter &bad) {
        result = -1000 - bad.state * 10 - (bad.c == 'x');
    }
    *count = m.count;
    return result;
}

int main() {
    int count = 0;
    if (run("12,-7,+30", &count) != 35 || count != 3)
        return 1;
    if (run("5", &count) != 5 || count != 1)
        return 2;
    if (run(" 1, 2, 3,-4", &count) != 2 || count != 4)
        return 3;
    if (run("12,x", &count) != -1011)
        return 4;
    if (run("1-2", &count) != -1020)
        return 5;
    if (run("7,", &count) != -2000)
        return 6;
    return 0;
}
