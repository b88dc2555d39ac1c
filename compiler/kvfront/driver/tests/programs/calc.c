/* A small expression evaluator: a tokenizer over a string, tokens as tagged unions in
   structures returned by value, a recursive-descent parser, an operator table of function
   pointers, typedefs of structures and a switch over an enumeration. */
typedef enum { END, NUMBER, OPERATOR, OPEN, CLOSE, BAD } kind_t;

typedef struct {
    kind_t kind;
    /* Only the member that matches kind is set: number for NUMBER, op for OPERATOR. The other
       kinds set neither, so kind must be tested first. */
    union {
        int number;
        char op;
    } as;
} token_t;

typedef struct {
    const char *text;
    /* Index of the next unread character, which already lies past the current token. */
    unsigned at;
    token_t current;
} lexer_t;

static token_t scan(lexer_t *lx) {
    token_t t;
    char c;
    while (lx->text[lx->at] == ' ')
        lx->at++;
    c = lx->text[lx->at];
    /* The index stays on the terminator, so scanning again at the end gives END again instead of
       reading beyond the string. */
    if (c == 0) {
        t.kind = END;
        return t;
    }
    if (c >= '0' && c <= '9') {
        t.kind = NUMBER;
        t.as.number = 0;
        while (lx->text[lx->at] >= '0' && lx->text[lx->at] <= '9')
            t.as.number = t.as.number * 10 + (lx->text[lx->at++] - '0');
        return t;
    }
    /* Stepping on before the switch means that a BAD character is consumed too. */
    lx->at++;
    switch (c) {
    case '(':
        t.kind = OPEN;
        break;
    case ')':
        t.kind = CLOSE;
        break;
    case '+':
    case '-':
    case '*':
    case '/':
        t.kind = OPERATOR;
        t.as.op = c;
        break;
    default:
        t.kind = BAD;
    }
    return t;
}

static void advance(lexer_t *lx) { lx->current = scan(lx); }

static int add(int a, int b) { return a + b; }
static int sub(int a, int b) { return a - b; }
static int mul(int a, int b) { return a * b; }
/* Division by zero yields 0 instead of trapping. */
static int quo(int a, int b) { return b ? a / b : 0; }

struct entry {
    char op;
    int level;
    int (*apply)(int, int);
};

/* A higher level binds tighter. */
static const struct entry table[] = {{'+', 1, add}, {'-', 1, sub}, {'*', 2, mul}, {'/', 2, quo}};

static const struct entry *lookup(char op) {
    unsigned i;
    for (i = 0; i < sizeof table / sizeof table[0]; i++)
        if (table[i].op == op)
            return &table[i];
    return 0;
}

static int expression(lexer_t *lx, int level);

static int primary(lexer_t *lx) {
    /* The token is copied first because advance overwrites current. */
    token_t t = lx->current;
    advance(lx);
    if (t.kind == NUMBER)
        return t.as.number;
    if (t.kind == OPEN) {
        int v = expression(lx, 1);
        /* The closing parenthesis is consumed only if present, so "(1 + 2" still gives 3. */
        if (lx->current.kind == CLOSE)
            advance(lx);
        return v;
    }
    /* Recursing into primary makes the sign bind tighter than the binary operators: "-(2 + 3) * 2"
       is -5 * 2. */
    if (t.kind == OPERATOR && t.as.op == '-')
        return -primary(lx);
    return 0;
}

/* Precedence climbing: level is the lowest operator level this call may take, and a weaker
   operator is left in current for the caller. */
static int expression(lexer_t *lx, int level) {
    int left = primary(lx);
    while (lx->current.kind == OPERATOR) {
        const struct entry *e = lookup(lx->current.as.op);
        if (e == 0 || e->level < level)
            break;
        advance(lx);
        /* Asking for one level higher on the right makes equal levels group to the left: "8 - 3 -
           2" becomes 5 - 2. In "1 + 2 * 3" the right side may still take the level 2 product,
           giving 1 + 6. */
        left = e->apply(left, expression(lx, e->level + 1));
    }
    return left;
}

int evaluate(const char *text) {
    lexer_t lx;
    lx.text = text;
    lx.at = 0;
    /* The parser reads current before it advances, so the first token must be loaded here. */
    advance(&lx);
    return expression(&lx, 1);
}

int main(void) {
    if (evaluate("1 + 2 * 3") != 7 || evaluate("(1 + 2) * 3") != 9)
        return 1;
    if (evaluate("100 / 7 - 4") != 10 || evaluate("-(2 + 3) * 2") != -10)
        return 2;
    if (evaluate("8 - 3 - 2") != 3 || evaluate("") != 0)
        return 3;
    return 0;
}
