// The static images of objects: the initialiser elements that the back end writes as an
// object's data, laid out in the target's address units from the constants the front end
// attached to the tree (scalars, arrays, strings, classes with bit-fields, padding and unions,
// pointers to members). A value that is not a compile-time constant throws EvaluateExplicitError.

#pragma once

#include "compiler/hcg/TreeAccess.h"
#include "compiler/ici/Variable.h"
#include "compiler/tree/ConstValues.h"

#include <deque>
#include <stdexcept>
#include <vector>

namespace QOR::HCG {

class HighCodeGenerator;
class FunctionGenerator;

class StaticInit {
public:
    class EvaluateExplicitError : public std::runtime_error {
    public:
        EvaluateExplicitError() : std::runtime_error("Can't static evaluate expression!") {}
    };
    // The scratch list of elements: a deque, which grows without copying what it holds and
    // gives its memory back as elements leave from the front.
    using Elements = std::deque<ICI::InitElement>;

    // Moves the elements to the end of the variable's list one by one, each leaving the deque
    // as it joins the list, so that an image is never held twice over.
    static void moveInto(ICI::Variable *variable, Elements &elements);

    StaticInit(HighCodeGenerator *generator, Elements &output, FunctionGenerator *function,
               bool dynamicInit);
    // Appends straight to the end of the variable's image, which then holds the elements once
    // only. A caller that gives the image up after EvaluateExplicitError truncates it back.
    StaticInit(HighCodeGenerator *generator, ICI::Variable *output, FunctionGenerator *function,
               bool dynamicInit);

    void init(IRI::SmallObject *object, ICI::Variable *variable, IRI::TypeElem *type,
              NodeIterator node, IRI::general_type_str *value);
    void initClass(NodeIterator node, IRI::TypeElem *classType, bool complete, char *image);
    void initArray(NodeIterator node, IRI::TypeElem *arrayType, char *image);
    void initPtrMemb(NodeIterator node, IRI::TypeElem *type, char *image);
    // A pointer to member from its constant value: the class and the member, or the null one.
    void initPtrMemb(IRI::general_type_str *value, IRI::TypeElem *type);
    void initZero(IRI::TypeElem *type);
    void padding(int bits, int space);
    // The image of a scalar value: appended, or (convert) given in element.
    void appendValue(IRI::general_type_str *value, IRI::TypeElem *type, NodeIterator node);
    void convert(IRI::general_type_str *value, ICI::InitElement &element, IRI::TypeElem *type,
                 NodeIterator node);

private:
    void append(ICI::InitElement &&element) {
        if (variable_ != nullptr)
            variable_->addInit(std::move(element));
        else
            output_->push_back(std::move(element));
    }
    void zeroChars(int count, int space);
    // The image of a complex object from the texts of its parts.
    void complexImage(const char *re, const char *im, IRI::TypeElem *type);
    // The elements of a 16- or 32-bit string literal: one per unit, cut or padded to count.
    void unitString(NodeIterator node, IRI::TypeElem *element, int count);
    static IRI::general_type_str *cellValue(NodeIterator cell);

    HighCodeGenerator *generator_;
    AllTTT &tree_;
    Elements *output_;
    ICI::Variable *variable_;
    FunctionGenerator *function_;
    bool dynamicInit_;
};

} // namespace QOR::HCG
