// The names of member selections and using-declarations as the parser meets them: a qualifier,
// then a member name, a destructor name, an operator name or the pseudo-destructor form T::~T.
//
// A selector without a qualifier is resolved only when the expression is typed, since only then
// is the class of the object known; a qualified one, and a using-declaration, are looked up here.

#include "compiler/kvfront/members/MemberSelection.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/NameClassifier.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/TypeChains.h"

namespace kvfront {

using namespace tok;

namespace {

constexpr int32_t OperatorKeyword = 470;

const char *text(const NameRecord *name) { return name != nullptr ? name->text : ""; }

void consume() { SaveLexPosition(); }

// Ordinary names first, then type names, through the block's using-declarations.
Object lookupForUsing(Block block, NameRecord *name) {
    Object found = LookupWithUsing(block, name, 1);
    return found != nullptr ? found : LookupWithUsing(block, name, 3);
}

// A typedef must name an arithmetic, pointer or array type to have a pseudo-destructor.
bool pseudoDestructible(Object q) {
    if (objKind(q) != 11)
        return true;
    TypeChain type = getType(q);
    TpWord code = type != nullptr ? SkipCV(&type) : TpWord{tpNone};
    return IsArithOrEnumCode(code) || IsPointerCode(code) || IsArrayCode(code);
}

// T::~T after a qualifier T that names a typedef or an enumeration, T current.
int32_t pseudoDestructor(Object q, const char *what) {
    consume();
    bool formed = AcceptToken(ColonColon) != 0 && AcceptToken(Tilde) != 0 &&
                  CurrentLexToken() == Identifier && CurrentTokenName() == getObjName(q);
    if (formed) {
        consume();
        if (!pseudoDestructible(q))
            Error(398, nullptr, TypeNameText(getType(q)));
        SelectorQualifier = q;
        SelectorMember = PseudoDestructorMarker;
        // The flags of an earlier selector must not make the marker read as a destructor name.
        SelectorFlags = 0;
        return 1;
    }
    Error(397, nullptr);
    Error(117, nullptr, what);
    SelectorQualifier = nullptr;
    SelectorMember = nullptr;
    SelectorFlags = UnresolvedSelector;
    return 1;
}

// Q's member of that name: the destructor from Q's layout for a destructor name.
Object qualifiedMember(Object q, NameRecord *name, bool usingDeclaration, bool destructor) {
    if (usingDeclaration && objKind(q) == 17) {
        Object found = lookupForUsing(getBlock(q), name);
        if (found == nullptr)
            Error(197, nullptr, text(name), ObjectNameText(q));
        return found;
    }
    if (!destructor) {
        int32_t status = 1;
        Object found = objKind(q) == 9 ? LookupMember(q, name, &status)
                                       : LookupWithUsing(getBlock(q), name, 1);
        if (status == 2)
            ReportAmbiguity(false, nullptr);
        return found;
    }
    auto *layout = objKind(q) == 9 ? static_cast<ClassLayout *>(GetClassLayout(q)) : nullptr;
    if (layout == nullptr) {
        Error(309, nullptr, text(name));
        return nullptr;
    }
    return layout->destructor;
}

bool destructorSelector(TokenValue *value) {
    int32_t answer = ParseMemberName(0);
    value->value = reinterpret_cast<intptr_t>(SelectorQualifier);
    value->extra = reinterpret_cast<intptr_t>(SelectorMember);
    value->object = SelectorFlags;
    return answer != 0;
}

} // namespace

int32_t ParseMemberName(int usingDeclaration) {
    const char *what = usingDeclaration != 0 ? "using-declaration" : "member selector";
    bool global = usingDeclaration != 0 && AcceptToken(ColonColon) != 0;
    Object q = ParseQualifier(global ? 2 : 1, usingDeclaration == 0);
    if (q != nullptr && (objKind(q) == 11 || objKind(q) == 13))
        return pseudoDestructor(q, what);

    int32_t destructor = 0;
    NameRecord *name = nullptr;
    switch (CurrentLexToken()) {
    case Tilde:
        consume();
        destructor = DestructorSelector;
        if (CurrentLexToken() == Identifier) {
            name = CurrentTokenName();
            consume();
        } else {
            Error(28, nullptr);
        }
        break;
    case OperatorKeyword:
        // An operator function's name, or a conversion function's, whose type the parser reads.
        consume();
        name = LexServices.operatorSymbol != nullptr ? LexServices.operatorSymbol() : nullptr;
        if (name == nullptr) {
            SelectorQualifier = q;
            SelectorMember = ConversionName();
            SelectorFlags = UnresolvedSelector;
            return 0;
        }
        break;
    case Identifier:
        name = CurrentTokenName();
        consume();
        break;
    default:
        Error(117, nullptr, what);
        break;
    }

    Object found = nullptr;
    if (name != nullptr && q != nullptr) {
        found = qualifiedMember(q, name, usingDeclaration != 0, destructor != 0);
    } else if (name != nullptr && usingDeclaration == 0) {
        if (CurrentLexToken() == ColonColon)
            Error(309, nullptr, text(name));
    } else if (name != nullptr && global) {
        found = lookupForUsing(getBlock(DisplayScope(0)), name);
        if (found == nullptr)
            Error(197, nullptr, text(name), "");
    } else if (name != nullptr) {
        if (CurrentLexToken() == ColonColon)
            Error(309, nullptr, text(name));
        else
            Error(299, nullptr, text(name));
    }
    SelectorQualifier = q == nullptr && global ? DisplayScope(0) : q;
    SelectorMember = usingDeclaration != 0 ? static_cast<void *>(found) : name;
    SelectorFlags = destructor + (found == nullptr ? UnresolvedSelector : 0);
    return 1;
}

void InstallMemberSelection() { LexServices.destructorSelector = destructorSelector; }

} // namespace kvfront
