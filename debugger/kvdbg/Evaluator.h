// DBG_EXPR_EVALUATOR: a line of text typed by the user turned into a value of the debugged
// program in one call frame: a variable path, the object a pointer points to, or a C number
// literal. The binary operators "+" and "-" parse, but no type applies them.
#pragma once

#include <memory>
#include <vector>

class DBG_LOCATION;
class DBG_VARIABLE;
class DBG_VARIABLE_CONST;
class DBG_TYPE_DATA;

class DBG_EXPR_EVALUATOR {
public:
    // A new constant holding a copy of the value and its type; the caller's.
    DBG_VARIABLE_CONST *evaluate(const char *text);

    DBG_LOCATION *location = nullptr;
    std::unique_ptr<std::vector<std::unique_ptr<DBG_VARIABLE>>> temporaries;

private:
    DBG_VARIABLE *expression(char terminator);
    DBG_VARIABLE *operand();
    DBG_VARIABLE *literal();
    DBG_TYPE_DATA *literalType(const char *name);
    void skipBlanks();

    char *at = nullptr; // into the working copy
};
