/* Unions and enumerations: a tagged value whose union is initialised by its first member,
   enumerators as constants, case labels and array bounds. */
enum kind { NUMBER, LETTER, PAIR = 5, LAST };

union payload {
    int number;
    char letter;
    struct {
        short a, b;
    } pair;
};

struct value {
    enum kind kind;
    union payload data;
};

struct tagged {
    int count;
    enum kind kind;
};

struct value values[LAST - PAIR + 2] = {{NUMBER, {42}}, {LETTER, {7}}};
union payload shared = {3};

int weigh(struct value *v) {
    int weight = -1;
    switch (v->kind) {
    case NUMBER:
        weight = v->data.number;
        break;
    case LETTER:
        weight = v->data.letter + 100;
        break;
    case PAIR:
        weight = v->data.pair.a * v->data.pair.b;
        break;
    default:
        break;
    }
    return weight;
}

int main(void) {
    struct value local;
    struct tagged tag = {5};
    enum kind k = LAST;
    if (LAST != 6 || k != 6 || sizeof values / sizeof values[0] != 3)
        return 1;
    if (weigh(&values[0]) != 42 || values[1].data.number != 7)
        return 2;
    values[1].data.letter = 'A';
    if (weigh(&values[1]) != 'A' + 100)
        return 3;
    local.kind = PAIR;
    local.data.pair.a = 6;
    local.data.pair.b = 7;
    if (weigh(&local) != 42 || values[2].kind != NUMBER || values[2].data.number)
        return 4;
    if (tag.count != 5 || tag.kind != NUMBER)
        return 5;
    shared.number = shared.number * 2;
    if (shared.number != 6)
        return 6;
    return 0;
}
