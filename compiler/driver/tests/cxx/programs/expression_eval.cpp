// A small expression evaluator: a recursive-descent parser builds a tree of node classes
// (numbers, variables, unary and binary operators) in an arena on the stack, whose destructor
// ends each node by an explicit virtual destructor call; virtual eval() computes the tree, and
// errors (syntax, division by zero, unknown variable) are thrown as exception classes from one
// hierarchy and caught by the caller by base reference, with the nodes cleaned up.
typedef decltype(sizeof(0)) size_t;
// Placement form: it hands back the given address, so a new-expression only runs the constructor
// on arena storage and allocates nothing.
inline void *operator new(size_t, void *p) noexcept { return p; }

// The position is an index into the parsed text; code() tells the kinds apart, so a handler
// holding a base reference can report either.
struct EvalError {
    int position;
    explicit EvalError(int at) : position(at) {}
    virtual ~EvalError() {}
    virtual int code() const = 0;
};
struct SyntaxError : EvalError {
    explicit SyntaxError(int at) : EvalError(at) {}
    int code() const { return 1; }
};
struct DivideByZero : EvalError {
    explicit DivideByZero(int at) : EvalError(at) {}
    int code() const { return 2; }
};
struct UnknownName : EvalError {
    char name;
    UnknownName(int at, char n) : EvalError(at), name(n) {}
    int code() const { return 3; }
};

// Raised by the Node constructor and lowered by its destructor, so it must be back at zero once an
// arena is gone, whether evaluation returned or threw.
static int liveNodes;

// Both arrays are indexed by letter minus 'a'; a value counts only where its set flag is true.
struct Env {
    int values[26];
    bool set[26];
};

class Node {
public:
    explicit Node(int at) : at_(at) { ++liveNodes; }
    // Virtual, so that the arena's call through a Node pointer ends the derived object as well.
    virtual ~Node() { --liveNodes; }
    virtual int eval(const Env &env) const = 0;

protected:
    int at_;
};

class Number : public Node {
public:
    Number(int at, int v) : Node(at), v_(v) {}
    int eval(const Env &) const { return v_; }

private:
    int v_;
};

class Variable : public Node {
public:
    Variable(int at, char n) : Node(at), n_(n) {}
    int eval(const Env &env) const {
        // The index stays within 0..25 because the parser builds a Variable only from 'a' to 'z'.
        if (!env.set[n_ - 'a'])
            throw UnknownName(at_, n_);
        return env.values[n_ - 'a'];
    }

private:
    char n_;
};

class Negate : public Node {
public:
    Negate(int at, Node *x) : Node(at), x_(x) {}
    int eval(const Env &env) const { return -x_->eval(env); }

private:
    // Not owned: the arena ends the operand, so no destructor here may do it too.
    Node *x_;
};

class Binary : public Node {
public:
    Binary(int at, char op, Node *l, Node *r) : Node(at), op_(op), l_(l), r_(r) {}
    int eval(const Env &env) const {
        // The left operand is evaluated first, so its error wins over one in the right operand or
        // a zero divisor.
        int a = l_->eval(env), b = r_->eval(env);
        switch (op_) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        default:
            // Only '/' and '%' get here. In "7%(x-7)" with x = 7, b is 0 and the operator sits at
            // 1, which evaluate() turns into -201.
            if (b == 0)
                throw DivideByZero(at_);
            return op_ == '/' ? a / b : a % b;
        }
    }

private:
    char op_;
    Node *l_, *r_;
};

// Places nodes in a fixed arena; its destructor destroys them all, also when a throw unwinds.
class Arena {
public:
    Arena() : used_(0), count_(0) {}
    ~Arena() {
        // Operands are kept before the operator using them, so going backwards ends parents before
        // their children. Only the destructors run; the storage is part of the arena itself.
        for (int i = count_ - 1; i >= 0; --i)
            nodes_[i]->~Node();
    }
    template <typename T> void *place() {
        void *p = buf_ + used_;
        // Rounds the size up to whole pointer slots, so the next node starts pointer-aligned: with
        // 8-byte pointers, 20 bytes take (20 + 7) / 8 = 3 slots.
        used_ += (sizeof(T) + sizeof(void *) - 1) / sizeof(void *);
        return p;
    }
    // Called after construction has finished, so the destructor loop sees complete nodes only.
    Node *keep(Node *n) { return nodes_[count_++] = n; }

private:
    void *buf_[512];
    int used_, count_;
    Node *nodes_[64];
};

class Parser {
public:
    Parser(const char *text, Arena &a) : s_(text), p_(0), a_(a) {}
    Node *parse() {
        Node *n = sum();
        // Text left over after a full expression is an error: "12)" stops at index 2 and gives
        // -102.
        if (s_[p_] != 0)
            throw SyntaxError(p_);
        return n;
    }

private:
    Node *sum() {
        Node *n = product();
        while (s_[p_] == '+' || s_[p_] == '-') {
            // Taken before p_ moves on, so a later DivideByZero points at the operator, not at its
            // operand.
            int at = p_;
            char op = s_[p_++];
            Node *r = product();
            // The tree so far becomes the left operand, which makes operators of equal rank group
            // from the left.
            n = a_.keep(new (a_.place<Binary>()) Binary(at, op, n, r));
        }
        return n;
    }
    Node *product() {
        Node *n = unary();
        while (s_[p_] == '*' || s_[p_] == '/' || s_[p_] == '%') {
            int at = p_;
            char op = s_[p_++];
            Node *r = unary();
            n = a_.keep(new (a_.place<Binary>()) Binary(at, op, n, r));
        }
        return n;
    }
    Node *unary() {
        int at = p_;
        if (s_[p_] == '-') {
            ++p_;
            // Recursing here accepts "--5", and binds minus tighter than '*': "-(x+y)*2" is (-4)*2
            // = -8.
            Node *x = unary();
            return a_.keep(new (a_.place<Negate>()) Negate(at, x));
        }
        if (s_[p_] == '(') {
            ++p_;
            // Parentheses get no node of their own; the inner tree is returned as it is.
            Node *n = sum();
            if (s_[p_] != ')')
                throw SyntaxError(p_);
            ++p_;
            return n;
        }
        if (s_[p_] >= '0' && s_[p_] <= '9') {
            int v = 0;
            while (s_[p_] >= '0' && s_[p_] <= '9')
                v = v * 10 + (s_[p_++] - '0');
            return a_.keep(new (a_.place<Number>()) Number(at, v));
        }
        if (s_[p_] >= 'a' && s_[p_] <= 'z')
            return a_.keep(new (a_.place<Variable>()) Variable(at, s_[p_++]));
        // The terminating zero ends up here too: "2*(3+" fails at index 5, giving -105.
        throw SyntaxError(p_);
    }

    const char *s_;
    int p_;
    Arena &a_;
};

// The value, or minus (code * 100 + position) when evaluation fails.
static int evaluate(const char *text, const Env &env) {
    try {
        // Declared inside the try block, so unwinding ends the nodes before the handler runs. On
        // success the value is computed before the arena goes.
        Arena arena;
        Parser parser(text, arena);
        return parser.parse()->eval(env);
    } catch (const EvalError &e) {
        return -(e.code() * 100 + e.position);
    }
}

int main() {
    Env env = {{0}, {false}};
    env.values['x' - 'a'] = 7, env.set['x' - 'a'] = true;
    env.values['y' - 'a'] = -3, env.set['y' - 'a'] = true;
    struct Case {
        const char *text;
        int want;
    };
    const Case cases[] = {
        {"1+2*3", 7},      {"(1+2)*3", 9}, {"x*x-y", 52},     {"-(x+y)*2", -8},
        {"100/x%4", 2},    {"--5", 5},     {"2*(3+", -105},   {"1+*2", -102},
        {"x/(y+3)", -201}, {"z+1", -300},  {"7%(x-7)", -201}, {"12)", -102},
    };
    for (int i = 0; i < 12; ++i) {
        // Failures return 1 to 12 for a wrong result and 20 to 31 for leaked nodes, so the exit
        // code names the case.
        if (evaluate(cases[i].text, env) != cases[i].want)
            return 1 + i;
        if (liveNodes != 0)
            return 20 + i;
    }
    // The derived exception is caught by its own type before the base.
    try {
        Arena arena;
        Parser("q", arena).parse()->eval(env);
        return 40;
    } catch (const UnknownName &u) {
        if (u.name != 'q' || u.position != 0)
            return 41;
    } catch (...) {
        return 42;
    }
    // The arena above was unwound by the throw, so the count must be zero again.
    return liveNodes == 0 ? 0 : 43;
}
