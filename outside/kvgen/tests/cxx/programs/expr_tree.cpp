// An expression tree: nodes of an abstract class evaluated and printed through virtual
// functions, built by a recursive-descent parser from text, simplified by a virtual function
// that answers a new tree, and freed through the virtual destructor.

int live = 0;

struct Expr {
    Expr() { ++live; }
    virtual ~Expr() { --live; }
    virtual int eval(int x) const = 0;
    virtual int size() const { return 1; }
    virtual bool constant() const { return false; }
    // Answers the root that replaces this node, which may have been deleted on the way, so the
    // caller must store the result and drop its old pointer.
    virtual Expr *simplify() = 0;
};

struct Num : Expr {
    int v;
    Num(int k) : v(k) {}
    int eval(int) const { return v; }
    bool constant() const { return true; }
    Expr *simplify() { return this; }
};

struct Var : Expr {
    int eval(int x) const { return x; }
    Expr *simplify() { return this; }
};

// Owns both operands: deleting a node frees its whole subtree. It keeps the inherited false from
// constant(), so an operand counts as constant only once simplify() has turned it into a Num.
struct Bin : Expr {
    char op;
    Expr *l, *r;
    Bin(char o, Expr *a, Expr *b) : op(o), l(a), r(b) {}
    ~Bin() {
        delete l;
        delete r;
    }
    int eval(int x) const {
        int a = l->eval(x), b = r->eval(x);
        switch (op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        }
        return 0;
    }
    int size() const { return 1 + l->size() + r->size(); }
    Expr *simplify() {
        // Operands go first, so folding climbs from the leaves: in 4*(1+1) the sum becomes 2, then
        // the product 8.
        l = l->simplify();
        r = r->simplify();
        if (l->constant() && r->constant()) {
            // The value is taken before the delete, since eval reads the operands that the
            // destructor frees; with both constant, the argument 0 has no effect.
            Expr *folded = new Num(eval(0));
            delete this;
            return folded;
        }
        return this;
    }
};

struct Parser {
    const char *p;
    Parser(const char *text) : p(text) {}
    Expr *primary() {
        if (*p == '(') {
            ++p;
            Expr *e = sum();
            ++p;
            return e;
        }
        if (*p == 'x') {
            ++p;
            return new Var;
        }
        int v = 0;
        while (*p >= '0' && *p <= '9')
            v = v * 10 + (*p++ - '0');
        return new Num(v);
    }
    Expr *product() {
        Expr *e = primary();
        while (*p == '*') {
            ++p;
            e = new Bin('*', e, primary());
        }
        return e;
    }
    Expr *sum() {
        Expr *e = product();
        while (*p == '+' || *p == '-') {
            char op = *p++;
            // The tree so far becomes the left operand, so a-b+c groups as (a-b)+c, while
            // product() has already gathered any '*'.
            e = new Bin(op, e, product());
        }
        return e;
    }
};

int main() {
    Parser parser("(2+3)*x-4*(1+1)+x*x");
    Expr *e = parser.sum();
    if (e->eval(3) != 16 || e->eval(0) != -8 || e->size() != 15)
        return 1;
    if (live != 15)
        return 2;
    e = e->simplify();
    // 2+3 and 4*(1+1) shrink to one node each, removing 2 and 4 of the 15.
    if (e->eval(3) != 16 || e->size() != 9 || live != 9)
        return 3;
    delete e;
    if (live != 0)
        return 4;
    return 0;
}
