// Macros: object-like and function-like definitions, the predefined kinds, and replacement.
//
// A function-like replacement list is compiled once, at #define: parameter uses, `#` and `##`
// become PP_PARAMETER, PP_STRINGIZED_PARAMETER, PP_PASTED_PARAMETER and PP_PASTE lexems, and the
// position words of each parameter lexem count its plain (file), `#` (line) and `##` (column)
// uses, so replacement expands or stringizes an argument only when it is used so; a
// PP_STRINGIZED_PARAMETER holds the spaces flag of its `#` in its add word. Every
// replacement is bracketed by PP_MACRO_START and PP_MACRO_END naming the macro, which the
// preprocessor applies to its set of macros in process while it rescans.

#pragma once

#include "compiler/front/preprocessor/CPP-input.h"

#include <string>
#include <vector>

namespace QOR::FEC {

class Preprocessor;

class Macro {
public:
    explicit Macro(const char *name) : name_(name) {}
    Macro(const Macro &) = delete;
    Macro &operator=(const Macro &) = delete;
    virtual ~Macro() = default;

    virtual bool isFunctionLike() const = 0;
    virtual bool isPredefined() const = 0;
    // Read a definition from the stream after the name, stopping before the line end. define
    // throws an int on a syntax error in a parameter list.
    virtual void define(Input *input) = 0;
    virtual void redefine(Input *input) = 0;
    // Appends the bracketed replacement to out; for a function-like macro input is after `(`.
    virtual void replace(Preprocessor *pp, LexemList &out, Input *input, Lexem *nameLexem) = 0;
    // Gives back the definition's lexems once the macro has left the table; the object stays,
    // since markers of its earlier replacements may still name it.
    virtual void releaseBody() {}

    const char *name() const { return name_.c_str(); }

    // Same length and pairwise the same code, text and spaces flag (not the first one's flag).
    static bool areRepListsIdentical(const LexemList &a, const LexemList &b);

private:
    std::string name_;
};

class ObjectLikeMacro : public Macro {
public:
    explicit ObjectLikeMacro(const char *name) : Macro(name) {}
    ObjectLikeMacro(const char *name, const char *text);
    ~ObjectLikeMacro() override;

    bool isFunctionLike() const override { return false; }
    bool isPredefined() const override { return false; }
    void define(Input *input) override;
    void redefine(Input *input) override;
    void replace(Preprocessor *pp, LexemList &out, Input *input, Lexem *nameLexem) override;
    void releaseBody() override { freeLexemList(repList); }

protected:
    // Reads the list up to the line end, pasting at each `##`.
    static void getRepList(LexemList &repList, Input *input);

    LexemList repList;
};

class PredefinedMacro : public ObjectLikeMacro {
public:
    PredefinedMacro(const char *name, const char *text) : ObjectLikeMacro(name, text) {}
    bool isPredefined() const override { return true; }
    void define(Input *input) override;
    void redefine(Input *input) override;
};

class SpecialPredefinedMacro : public ObjectLikeMacro {
public:
    using Compute = void (*)(LexemList &repList);
    SpecialPredefinedMacro(const char *name, Compute compute)
        : ObjectLikeMacro(name), compute(compute) {}
    bool isPredefined() const override { return true; }
    void define(Input *input) override;
    void redefine(Input *input) override;
    void replace(Preprocessor *pp, LexemList &out, Input *input, Lexem *nameLexem) override;

private:
    Compute compute;
};

using LexemVector = std::vector<Lexem *>;
using ArgumentList = std::vector<LexemList>;

class FunctionLikeMacro : public Macro {
public:
    explicit FunctionLikeMacro(const char *name) : Macro(name) {}
    ~FunctionLikeMacro() override;

    bool isFunctionLike() const override { return true; }
    bool isPredefined() const override { return false; }
    void define(Input *input) override;
    void redefine(Input *input) override;
    void replace(Preprocessor *pp, LexemList &out, Input *input, Lexem *nameLexem) override;
    void releaseBody() override;
    // Parameters x0 .. x(n-1) and an empty replacement: invocations vanish.
    virtual void defineEmptyMacro(int32_t n);

    // Reads `(` parameters `)`; throws the int 0 after a syntax error. Sets variadic.
    static void getParameters(LexemVector &params, Input *input, bool &variadic);
    static void getRepList(LexemVector &params, LexemList &repList, Input *input);
    // Collects the arguments after `(` up to the matching `)`; markers met on the way are applied
    // to the preprocessor's macros in process. A line end inside the list is dropped and spaces
    // the lexem after it; a `#` that began a line there is an ordinary `#` of the argument.
    void getArguments(Preprocessor *pp, ArgumentList &args, Input *input, bool allowEmpty);
    static size_t findParameter(const LexemVector &params, const Lexem *lexem);
    static void freeParameters(LexemVector &params);
    static void freeArguments(ArgumentList &args);
    static bool areParametersIdentical(const LexemVector &a, const LexemVector &b);

private:
    LexemVector params;
    LexemList repList;
    bool variadic = false;
};

} // namespace QOR::FEC
