// Friends: a friend function defined inside the class and found by
// argument-dependent lookup, a friend class that reads private members, a
// member function of another class made a friend, and friendship that is
// neither inherited nor transitive (checked only by what compiles).
class Account;

class Auditor {
public:
    int inspect(const Account &a) const;
};

class Account {
    int balance;
    int pin;
    friend class Bank;
    friend int Auditor::inspect(const Account &) const;
    friend bool operator==(const Account &a, const Account &b) { return a.balance == b.balance; }
    friend int peek(const Account &a) { return a.balance; }

public:
    explicit Account(int b) : balance(b), pin(1234) {}
};

class Bank {
public:
    static void transfer(Account &from, Account &to, int amount) {
        from.balance -= amount;
        to.balance += amount;
    }
    static bool check(const Account &a, int pin) { return a.pin == pin; }
};

int Auditor::inspect(const Account &a) const { return a.balance * 2; }

int main() {
    Account a(100), b(50);
    Bank::transfer(a, b, 25);
    if (peek(a) != 75 || peek(b) != 75)
        return 1;
    if (!(a == b))
        return 2;
    if (!Bank::check(a, 1234) || Bank::check(b, 1))
        return 3;
    Auditor auditor;
    if (auditor.inspect(a) != 150)
        return 4;
    return 0;
}
