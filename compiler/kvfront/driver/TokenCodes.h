// The token codes that the source lexer produces and that kvpp shares, by name.
//
// Codes run from 258 to 482; their texts are in TokenTexts.def (`TokenText`). The codes 278 to
// 353 belong to the extended lexer and have no names here.
#pragma once

#include <cstdint>

namespace kvfront::tok {

constexpr int32_t LeftBrace = 258, RightBrace = 259, LeftParen = 260, RightParen = 261;
constexpr int32_t LeftBracket = 262, RightBracket = 263, Comma = 264, Semicolon = 265;
constexpr int32_t Colon = 266, Question = 267, Assign = 268, Star = 269, Greater = 270;
constexpr int32_t Ampersand = 271, Tilde = 272, PlusPlus = 273, MinusMinus = 274;
constexpr int32_t Not = 359, AndAnd = 360, OrOr = 361, Bar = 362, Caret = 363;
constexpr int32_t Integer = 391, UnsignedInteger = 392, LongInteger = 393;
constexpr int32_t LongUnsignedInteger = 394, FloatLiteral = 395, DoubleLiteral = 396;
constexpr int32_t LongDoubleLiteral = 397, Character = 398, String = 399;
constexpr int32_t WideCharacter = 400, WideString = 401;
constexpr int32_t PlusAssign = 402, MinusAssign = 403, StarAssign = 404, ShiftLeftAssign = 405;
constexpr int32_t ShiftRightAssign = 406, AndAssign = 407, OrAssign = 408, XorAssign = 409;
constexpr int32_t SlashAssign = 410, PercentAssign = 411, Equal = 412, NotEqual = 413;
constexpr int32_t Less = 414, LessEqual = 415, GreaterEqual = 416, ShiftLeft = 417;
constexpr int32_t ShiftRight = 418, Plus = 419, Minus = 420, Slash = 421, Percent = 422;
constexpr int32_t ArrowStar = 423, DotStar = 424;
constexpr int32_t Dot = 462, Arrow = 463, ColonColon = 464, Ellipsis = 465;
constexpr int32_t Identifier = 473, EndOfInput = 474, Illegal = 476, NoLexem = 477;
constexpr int32_t NewLine = 478, NewFile = 479;

} // namespace kvfront::tok
