// The object access class: every attribute of every object kind, the by-kind accessors, the
// object and name operations of blocks, the class relations and the names of objects as text,
// for the code generator and the module-file persistence. Nearly every operation is the tree
// function of the same name (TTTObjectAttributes.def, TTTObjects.def) and works on the current
// tree; the instance members make the access object's own tree current for the call and the
// previous tree current again afterwards, however the call ends.
#pragma once

#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/Overriders.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::IRI {

// The getter and setter of one attribute among overloads of their names: the getter takes only
// the object, the setter the object and one value.
template <class R> constexpr auto attributeGetter(R (&f)(SmallObject *)) -> R (&)(SmallObject *) {
    return f;
}
template <class V>
constexpr auto attributeSetter(void (&f)(SmallObject *, V)) -> void (&)(SmallObject *, V) {
    return f;
}

class TTTObjects {
public:
    explicit TTTObjects(TTT *tree) : tree_(tree) {}
    virtual ~TTTObjects() = default;

#define KV_OBJ_ATTR(family, attribute)                                                             \
    static constexpr auto &get##family##attribute =                                                \
        attributeGetter(::QOR::IRI::get##family##attribute);                                       \
    static constexpr auto &set##family##attribute =                                                \
        attributeSetter(::QOR::IRI::set##family##attribute);
#include "compiler/tree/TTTObjectAttributes.def"
#undef KV_OBJ_ATTR

#define KV_ACCESS_ROWS "compiler/tree/TTTObjects.def"
#include "compiler/tree/AccessForwarding.h"

    // Classes keep no member count: always 0, and the setter changes nothing.
    static int getClassNumMembers(SmallObject *) { return 0; }
    static void setClassNumMembers(SmallObject *, int) {}

    // A data member or an access declaration that has a property record.
    static bool isProperty(SmallObject *o);

    // Enumerator and constant values as decimal text and as int. The setters place a new 64-bit
    // cell in the access object's tree; the cell held before stays in tree memory. An object
    // without a value cell reads as 0.
    void setEnumConstValueString(SmallObject *e, const std::string &text) const;
    static std::string getEnumConstValueString(SmallObject *e);
    void setCnstValueString(SmallObject *c, const std::string &text) const;
    static std::string getCnstValueString(SmallObject *c);
    void setEnumConstValue(SmallObject *e, int value) const;
    // The low 32 bits of the value.
    static int getEnumConstValue(SmallObject *e);

protected:
    TTT *tree_;
};

} // namespace QOR::IRI
