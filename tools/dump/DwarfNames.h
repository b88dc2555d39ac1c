// The names kvdump prints for DWARF 2 codes: tags, attributes, forms and call-frame
// instructions with the operands each carries.
//
// Every lookup takes a code read from a file and never indexes past its table: a code without a
// name gives the table's fallback text.
#pragma once

#include <cstdint>

// DW_TAG_ names; vendor codes from 0x4080 up give "DW_TAG_user", others "invalid tag".
const char *GetSymbolicTag(uint16_t tag);
// DW_AT_ names; 0x2000 to 0x3FFF give "DW_AT_user", others "invalid attribute".
const char *GetSymbolicAttr(uint16_t attr);
// DW_FORM_ names; others "invalid form".
const char *GetSymbolicForm(uint16_t form);

// Operand marks of a call-frame instruction.
inline constexpr uint8_t DW_CFA_OP_REGISTER = 1;
inline constexpr uint8_t DW_CFA_OP_OFFSET = 2;

// By the instruction's high two bits; entry 0 stands for the extended instructions.
extern const char *const dw_cfa_base[4];
extern const uint8_t dw_cfa_base_ops[4];
// By the low six bits when the high two are 0; codes from 15 on have no name (null).
extern const char *const dw_cfa_extended[64];
extern const uint8_t dw_cfa_extended_ops[64];
