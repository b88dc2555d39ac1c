// Virtual functions called on class objects, references and dereferenced pointers: an object of
// a derived class calls the overrider of its own class, also one it inherits; a reference or *p
// reaches the final overrider through the table, also when it is moved to the base that declares
// the function; members and array elements of class type call their own class's overrider.

struct Account {
    int balance;
    Account(int b) : balance(b) {}
    virtual int fee() const { return 1; }
    virtual int interest() const { return balance / 10; }
    int net() const { return balance + interest() - fee(); }
};

struct Savings : Account {
    Savings(int b = 10) : Account(b) {}
    int fee() const { return 0; }
};

struct Premium : Savings {
    Premium(int b) : Savings(b) {}
    int interest() const { return balance / 5; }
};

struct Portfolio {
    int id;
    Premium first;
    Savings spare[2];
    Portfolio() : id(1), first(100) { spare[1].balance = 20; }
};

int feeOf(const Account &a) { return a.fee(); }
int interestOf(const Savings &s) { return s.interest(); }

int main() {
    Premium p(50);
    Savings s(40);
    if (p.fee() != 0 || p.interest() != 10 || p.net() != 60)
        return 1;
    if (s.fee() != 0 || s.interest() != 4)
        return 2;
    Account &ra = p;
    Savings &rs = p;
    if (ra.interest() != 10 || rs.interest() != 10 || rs.fee() != 0)
        return 3;
    if (feeOf(p) != 0 || interestOf(p) != 10 || interestOf(s) != 4)
        return 4;
    Account *pa = &p;
    Premium *pp = &p;
    if ((*pa).interest() != 10 || (*pp).fee() != 0 || (*pp).net() != 60)
        return 5;
    Account plain(30);
    pa = &plain;
    if ((*pa).fee() != 1 || pa->net() != 32)
        return 6;
    Portfolio folio;
    if (folio.first.interest() != 20 || folio.first.fee() != 0)
        return 7;
    if (folio.spare[1].interest() != 2 || folio.spare[0].net() != 11)
        return 8;
    const Premium &cp = p;
    if (cp.interest() != 10 || cp.net() != 60)
        return 9;
    return 0;
}
