// Tests of the type checks and their numbered diagnostics: incomplete and abstract classes by
// use, parameter and result types of definitions, main, destruction and the small type
// operations.

#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/tests/TypesFixture.h"

namespace QOR::FEC::testing {
namespace {

// Builds small classes, functions and types in memory, runs one semantic check on them, and
// compares both the return value and the diagnostics shown. The helpers create objects whose types
// are set by hand, so no source text is parsed. Reading the diagnostics also empties the host's
// buffer, so each expectation sees only what was reported since the previous read. What the checks
// ask of the rest of the front end, such as layouts, template instantiation and the open scopes,
// is set through neighbours().
class ChecksTest : public TypesTest {
protected:
    // The numbers of the messages shown since the last call, as "error 0557 warning 0080".
    std::string codes() {
        std::string text = messages(), out;
        // The search resumes one character on, not after the code, so the colon that ends one
        // candidate can begin the next.
        for (size_t at = text.find(": "); at != std::string::npos; at = text.find(": ", at + 1)) {
            size_t end = text.find(':', at + 2);
            // The length limit separates codes from message text: "error 0557" gives a distance of
            // 12 and "warning 0080" one of 14, while a longer stretch between colons is passed
            // over.
            if (end != std::string::npos && end > at + 2 && end - at < 16)
                out.append(out.empty() ? "" : " ").append(text, at + 2, end - at - 2);
        }
        return out;
    }

    SmallObject *function(const char *name, TypeElem *type, ObModeE kind = ObFun) {
        SmallObject *f = named(kind, name);
        // Functions and member functions keep their type through different setters, so the kind
        // has to pick the matching one.
        if (kind == ObFun)
            setFunType(f, type);
        else
            setFunMembType(f, type);
        return f;
    }
};

TEST_F(ChecksTest, IncompleteAndAbstractClassesByUse) {
    SmallObject *fwd = makeClass("Fwd");
    setClassForward(fwd, 1);
    SmallObject *abs = makeClass("Abs");
    setClassAbstract(abs, true);
    // A result of 1 means the use is refused, which need not come with a message: an incomplete
    // class as parameter is refused silently, an abstract one gets 0632. Operating on an abstract
    // class or taking its size is allowed.
    struct Case {
        SmallObject *cls;
        int use;
        int result;
        const char *codes;
    } cases[] = {
        {fwd, useDefine, 1, "error 0555"},
        {fwd, useCreate, 1, "error 0556"},
        {fwd, useDefineAgain, 1, "error 0555"},
        {fwd, useOperate, 1, "error 0558"},
        {fwd, useSizeof, 1, "error 0557"},
        {fwd, useParameter, 1, ""},
        {abs, useDefine, 1, "error 0551"},
        {abs, useCreate, 1, "error 0552"},
        {abs, useOperate, 0, ""},
        {abs, useSizeof, 0, ""},
        {abs, useParameter, 1, "error 0632"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CheckForwardAndAbstract(type(c.cls), c.use, nullptr), c.result) << c.use;
        // Reading the codes in every row also clears them, so a message cannot leak into the next
        // row.
        EXPECT_EQ(codes(), c.codes) << c.use;
    }
    // The check looks through the array to its element, so the message names the class and not the
    // array type.
    CheckForwardAndAbstract(addArray(type(fwd), 2), useSizeof, nullptr);
    EXPECT_NE(host.take().find("incomplete type 'class Fwd'"), std::string::npos);
    // A pointer to an incomplete class is complete itself and may be defined.
    EXPECT_EQ(CheckForwardAndAbstract(addPtr(type(fwd)), useDefine, nullptr), 0);
}

TEST_F(ChecksTest, TemplateInstancesAreInstantiatedFirst) {
    SmallObject *inst = makeClass("T<int>");
    setClassForward(inst, 1);
    setClassTmplInfo(inst, makeObject(ObTemplInst));
    ASSERT_TRUE(isClassByTemplate(inst));
    // A failed instantiation returns 1 without a diagnostic from this check, unlike the 0555 a
    // plain incomplete class gets.
    EXPECT_EQ(CheckForwardAndAbstract(type(inst), useDefine, nullptr), 1) << "cannot instantiate";
    EXPECT_EQ(codes(), "");
    // From here the instantiation succeeds; the earlier failure must not stop a second attempt.
    neighbours().instantiable.insert(inst);
    EXPECT_EQ(CheckForwardAndAbstract(type(inst), useDefine, nullptr), 0);
    EXPECT_EQ(codes(), "");
}

TEST_F(ChecksTest, EnumerationsAreNotChecked) {
    SmallObject *e = named(ObEnum, "E");
    setEnumForward(e, true);
    EXPECT_EQ(CheckForwardAndAbstract(createEnumType(e), useDefine, nullptr), 0);
    EXPECT_EQ(codes(), "");
}

TEST_F(ChecksTest, ParameterAndResultTypesOfDefinitions) {
    SmallObject *c = makeClass("C");
    setClassForward(c, 1);
    SmallObject *outside = function("f", fn(t(TP_VOID), {type(c)}));
    CheckParamTypes(outside, nullptr);
    std::string text = messages();
    EXPECT_NE(
        text.find("error 0636: Parameter of incomplete type 'class C' in function definition"),
        std::string::npos)
        << text;
    // A member of C, or any function while C is open in the scope display, may take a C.
    SmallObject *m = function("m", fn(t(TP_VOID), {type(c)}), ObFunMemb);
    // Ownership by C is what lets this parameter pass, so it has to be set before the check.
    InitFunction(m, 0, c);
    CheckParamTypes(m, nullptr);
    EXPECT_EQ(codes(), "");
    // The leading null entry stands for a scope without a class, which the search must step over
    // to reach C.
    neighbours().display = {nullptr, c};
    CheckParamTypes(outside, nullptr);
    EXPECT_EQ(codes(), "");
    // With C closed again and no parameters in "r", the result type alone accounts for 0637.
    neighbours().display.clear();
    CheckParamTypes(function("r", fn(type(c), {})), nullptr);
    EXPECT_EQ(codes(), "error 0637");
    CheckParamTypes(nullptr, nullptr);
    EXPECT_EQ(codes(), "");
}

TEST_F(ChecksTest, TheMainFunction) {
    NameMain = find_in_hash("main", true);
    TypeElem *i = t(TP_INT);
    TypeElem *charpp = addPtr(addPtr(t(TP_CHAR)));
    // Rows differ in the parameter at fault: 0083 for the first, 0084 for the second, 0082 for a
    // third. A pointer to pointer passes even as int**, but an array of signed char* is refused
    // where one of char* is accepted.
    struct Case {
        const char *what;
        TypeElem *type;
        const char *codes;
    } cases[] = {
        {"int main()", fn(i, {}), ""},
        {"void main()", fn(t(TP_VOID), {}), "warning 0080"},
        {"int main(int, char**, char**)", fn(i, {i, charpp, charpp}), "warning 0082"},
        {"int main(long, char**)", fn(i, {t(TP_LONG), charpp}), "error 0083"},
        {"int main(int, char* argv[])", fn(i, {i, addArray(addPtr(t(TP_CHAR)), 0)}), ""},
        {"int main(int, char* argv[2])", fn(i, {i, addArray(addPtr(t(TP_CHAR)), 2)}), ""},
        {"int main(int, int**)", fn(i, {i, addPtr(addPtr(i))}), ""},
        {"int main(int, int*)", fn(i, {i, addPtr(i)}), "error 0084"},
        {"int main(int, int)", fn(i, {i, i}), "error 0084"},
        {"int main(int, signed char* argv[2])", fn(i, {i, addArray(addPtr(t(TP_SCHAR)), 2)}),
         "error 0084"},
    };
    for (const Case &c : cases) {
        SmallObject *f = function("main", c.type);
        CheckMainFunction(f);
        EXPECT_EQ(codes(), c.codes) << c.what;
        // The check also repairs the function: after void main() its result type has become int.
        EXPECT_TRUE(Btype(getRetType(getFunType(f))) == Btype(i)) << c.what;
    }
    SmallObject *s = function("main", fn(i, {}));
    setFunMode(s, ST_STATIC);
    CheckMainFunction(s);
    EXPECT_EQ(codes(), "error 0081");
    // A void result draws no warning here because the name is not main.
    CheckMainFunction(function("notmain", fn(t(TP_VOID), {})));
    EXPECT_EQ(codes(), "");
}

TEST_F(ChecksTest, DiagnosticsNameTypesAndObjects) {
    SmallObject *a = makeClass("A");
    SmallObject *b = makeClass("B");
    ObjectError(errorNotABase, true, nullptr, a, b);
    std::string text = messages();
    EXPECT_NE(text.find("error 0211: 'class A' is not a base of 'class B'"), std::string::npos)
        << text;
    // The false flag turns the report into a warning, and a null object prints as an empty name.
    ObjectError(errorAmbiguity, false, nullptr, a, nullptr);
    EXPECT_NE(messages().find("warning 0191: Ambiguity between 'class A' and ''"),
              std::string::npos);
    // A missing type prints as 'any type' here, but as an empty string through TypeObjectError
    // below.
    TypeError(errorAmbiguity, true, nullptr, t(TP_INT), nullptr);
    EXPECT_NE(messages().find("'int' and 'any type'"), std::string::npos);
    TypeObjectError(errorParameterIncomplete, true, nullptr, nullptr, nullptr);
    EXPECT_NE(messages().find("type '' in function definition ''"), std::string::npos);
}

TEST_F(ChecksTest, DestructionAndTypeOperations) {
    SmallObject *c = makeClass("C");
    SmallObject *dtor = named(ObFunMemb, "~C");
    // The destructor is found through this layout entry, so it must exist before IsDestructable is
    // asked.
    neighbours().layouts[c] = FakeLayout{32, 32, 32, dtor};
    SmallObject *array = named(ObVar, "a");
    setVarType(array, addArray(type(c), 3));
    SmallObject *number = named(ObVar, "n");
    setVarType(number, t(TP_INT));
    SmallObject *field = named(ObVarMemb, "m");
    setVarMembType(field, type(c));
    // The array counts because its element class has a non-trivial destructor; marking that
    // destructor trivial below reverses the answer.
    EXPECT_TRUE(IsDestructable(array));
    EXPECT_FALSE(IsDestructable(number));
    // A data member is refused although its type is the same class C.
    EXPECT_FALSE(IsDestructable(field));
    setFunMembTrivial(dtor, true);
    EXPECT_FALSE(IsDestructable(array));

    TypeElem *i = t(TP_INT);
    // The reference is removed before the pointer is followed, so int*& yields int.
    EXPECT_EQ(UnaryMult(addRef(addPtr(i))), i);
    EXPECT_EQ(UnaryMult(addArray(i, 2)), i);
    EXPECT_EQ(UnaryMult(i), nullptr);
    // The address of an int& is an int*. These expectations compare pointers, so building the same
    // type twice must return the same element.
    EXPECT_EQ(UnaryAnd(addRef(i)), static_cast<TypeElem *>(addPtr(i)));
    EXPECT_EQ(CreatePtrClass(c, true), static_cast<TypeElem *>(addPtr(addConst(type(c)))));
    EXPECT_EQ(CreateRefClass(c, false), addRef(type(c)));
    EXPECT_EQ(RealOBJ(type(c)), c);
    SmallObject *f = function("f", fn(i, {}));
    EXPECT_FALSE(isFriend(f, c));
}

} // namespace
} // namespace QOR::FEC::testing
