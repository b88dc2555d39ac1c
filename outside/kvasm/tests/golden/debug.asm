// A golden object of the compiler's debug text: frame conventions, source files, one function
// with its prologue, two epilogues, line entries, frame description and range, and a DIE tree
// of every kind of entry the compiler writes.
import from dwarf_ct;

	// External references.
extern _h : label;

	// Function declaration.
global _f : label;

	// Data declaration.
extern _g : word;

data ".data"
	global _g : word = (5);
end ".data";

begin ".text"

DWARF_V2_CONST();

.debug_frame_cie        'kr v1', 1, 1, 1, DW_FRAME_RA_COL,
        {
                {DW_CFA_same_value, DW_FRAME_AR0,  0},
                {DW_CFA_same_value, DW_FRAME_AR1,  0},
                {DW_CFA_same_value, DW_FRAME_AR2,  0},
                {DW_CFA_same_value, DW_FRAME_AR3,  0},
                {DW_CFA_same_value, DW_FRAME_AR4,  0},
                {DW_CFA_undefined,  DW_FRAME_AR5,  0},
                {DW_CFA_same_value, DW_FRAME_AR6,  0},
                {DW_CFA_same_value, DW_FRAME_AR7,  0},
                {DW_CFA_same_value, DW_FRAME_GR0,  0},
                {DW_CFA_same_value, DW_FRAME_GR1,  0},
                {DW_CFA_same_value, DW_FRAME_GR2,  0},
                {DW_CFA_same_value, DW_FRAME_GR3,  0},
                {DW_CFA_same_value, DW_FRAME_GR4,  0},
                {DW_CFA_same_value, DW_FRAME_GR5,  0},
                {DW_CFA_same_value, DW_FRAME_GR6,  0},
                {DW_CFA_undefined,  DW_FRAME_GR7,  0},
                {DW_CFA_def_cfa,    DW_FRAME_FP,       0},
                {DW_CFA_offset,     DW_FRAME_RA_COL,  -4}
        };


.debug_frame_cie        'kr v1', 2, 1, 1, DW_FRAME_RA_COL,
        {
                {DW_CFA_same_value, DW_FRAME_AR0,  0},
                {DW_CFA_same_value, DW_FRAME_AR1,  0},
                {DW_CFA_same_value, DW_FRAME_AR2,  0},
                {DW_CFA_same_value, DW_FRAME_AR3,  0},
                {DW_CFA_same_value, DW_FRAME_AR4,  0},
                {DW_CFA_undefined,  DW_FRAME_AR5,  0},
                {DW_CFA_same_value, DW_FRAME_AR6,  0},
                {DW_CFA_same_value, DW_FRAME_AR7,  0},
                {DW_CFA_same_value, DW_FRAME_GR0,  0},
                {DW_CFA_same_value, DW_FRAME_GR1,  0},
                {DW_CFA_same_value, DW_FRAME_GR2,  0},
                {DW_CFA_same_value, DW_FRAME_GR3,  0},
                {DW_CFA_same_value, DW_FRAME_GR4,  0},
                {DW_CFA_same_value, DW_FRAME_GR5,  0},
                {DW_CFA_undefined,  DW_FRAME_GR6,  0},
                {DW_CFA_undefined,  DW_FRAME_GR7,  0},
                {DW_CFA_def_cfa,    DW_FRAME_FP,       0},
                {DW_CFA_offset,     DW_FRAME_RA_COL,  -4}
        };

.debug_source_directory 1,'/home/user/src';
.debug_source_file 1,1,'f.cpp',0,0;
.debug_source_file 2,1,'/home/user/src/f.h',0,0;


end ".text";

begin ".text"

global _f : label;
<_f>
<_f_debug_start>
.debug_start_sequence;

.debug_line 3,1;
	push ar6, gr6;
	ar6 = ar7;
	ar7 += 2;
	push ar1,gr1;
.debug_line 4,1;
	gr1 = [_g];                                  //<4,9>
.debug_line 5,1;
	gr1 - gr0;                                  //<5,5>
	if =0 goto L2;                                  //<5,5>
.debug_line 6,2;
	call _h;                                  //<6,3>
	pop ar1,gr1;
	nul;
	ar7 -= 2;
	pop ar6,gr6;
	return;
<L2>
.debug_line 8,1;
	gr0 = gr1 noflags;                                  //<8,3>
	pop ar1,gr1;
	nul;
	ar7 -= 2;
	ar6 = [ar7 -= 2];
	return;
.debug_end_sequence;
<_f_debug_end>
.debug_frame_fde        1, _f_debug_start, _f_debug_end - _f_debug_start,
        {
//	 Setup frame pointer
	{DW_CFA_def_cfa,       DW_FRAME_SP,  2},
	{DW_CFA_advance_loc,   1,            0},
//	push ar6, gr6;
	{DW_CFA_def_cfa,       DW_FRAME_SP,  0},
	{DW_CFA_offset,        DW_FRAME_FP, -2},
	{DW_CFA_offset,        DW_FRAME_GR6,-1},
	{DW_CFA_advance_loc,   1,            0},
//	ar6 = ar7;
	{DW_CFA_def_cfa,       DW_FRAME_FP,  0},
	{DW_CFA_advance_loc,   2,            0},
//	ar7 += 2;
	{DW_CFA_advance_loc,   1,            0},
//	push ar1,gr1;
	{DW_CFA_offset,        DW_FRAME_AR1, 2},
	{DW_CFA_offset,        DW_FRAME_GR1, 3},
	{DW_CFA_remember_state, 0, 0},
	{DW_CFA_advance_loc,   L2 - _f - 5, 0},
	{DW_CFA_advance_loc,   1,            0},
//	pop ar1,gr1;
	{DW_CFA_restore,       DW_FRAME_GR1, 0},
	{DW_CFA_restore,       DW_FRAME_AR1, 0},
	{DW_CFA_advance_loc,   1,            0},
//	nul;
	{DW_CFA_advance_loc,   2,            0},
//	ar7 -= 2;
	{DW_CFA_advance_loc,   1,            0},
//	pop ar6,gr6;
	{DW_CFA_def_cfa,       DW_FRAME_SP, 0},
	{DW_CFA_restore,       DW_FRAME_GR6,0},
	{DW_CFA_restore,       DW_FRAME_FP, 0},
	{DW_CFA_advance_loc,   4,            0},
//	return;
	{DW_CFA_def_cfa,       DW_FRAME_SP, 3},
	{DW_CFA_restore_state, 0, 0},
	{DW_CFA_remember_state, 0, 0},
	{DW_CFA_advance_loc,   _f_debug_end - L2 - 0, 0},
	{DW_CFA_advance_loc,   1,            0},
//	pop ar1,gr1;
	{DW_CFA_restore,       DW_FRAME_GR1, 0},
	{DW_CFA_restore,       DW_FRAME_AR1, 0},
	{DW_CFA_advance_loc,   1,            0},
//	nul;
	{DW_CFA_advance_loc,   2,            0},
//	ar7 -= 2;
	{DW_CFA_advance_loc,   1,            0},
//	ar6 = [ar7 -= 2];
	{DW_CFA_def_cfa,       DW_FRAME_SP, 0},
	{DW_CFA_restore,       DW_FRAME_FP, 0},
	{DW_CFA_advance_loc,   4,            0},
//	return;
	{DW_CFA_def_cfa,       DW_FRAME_SP, 3},
                {DW_CFA_nop,   0, 0}
        };

.debug_arange _f_debug_start, _f_debug_end - _f_debug_start;


	//end of function

end ".text";

begin ".text"

end ".text";

begin ".text"

	// Debug information.
.debug_root_die
    compile_unit_0, DW_TAG_compile_unit,
    DW_AT_name, string, 'f.cpp',
    DW_AT_comp_dir, string, '/home/user/src',
    DW_AT_identifier_case, uconst, DW_ID_case_sensitive,
    DW_AT_language, uconst, DW_LANG_C_plus_plus,
    DW_AT_producer, string, 'Korchip C++ Compiler';

    .debug_die_child
        type_1, DW_TAG_base_type,
        DW_AT_encoding, uconst, 5,
        DW_AT_byte_size, uconst, 4,
        DW_AT_name, string, 'int';

    .debug_die
        type_2, DW_TAG_pointer_type,
        DW_AT_byte_size, uconst, 4,
        DW_AT_type, ref, type_1;

    .debug_die
        type_3, DW_TAG_array_type,
        DW_AT_byte_size, uconst, 40,
        DW_AT_type, ref, type_1;
        .debug_die_child
            subrange_3, DW_TAG_subrange_type,
            DW_AT_count, uconst, 10;
        .debug_die_endchild;

    .debug_die
        type_4, DW_TAG_enumeration_type,
        DW_AT_name, string, 'colour',
        DW_AT_byte_size, uconst, 4;
        .debug_die_child
            enum_4_0, DW_TAG_enumerator,
            DW_AT_name, string, 'red',
            DW_AT_const_value, string, '0';
        .debug_die
            enum_4_1, DW_TAG_enumerator,
            DW_AT_name, string, 'green',
            DW_AT_const_value, string, '1';
        .debug_die_endchild;

    .debug_die
        namespace_5, DW_TAG_KR_namespace,
        DW_AT_name, string, 'space';

        .debug_die_child
            type_6, DW_TAG_class_type,
            DW_AT_name, string, 'point',
            DW_AT_byte_size, uconst, 8,
            DW_AT_declaration, flag, 0;

            .debug_die_child
                member_die_7, DW_TAG_member,
                DW_AT_name, string, 'x',
                DW_AT_type, ref, type_1,
                DW_AT_artificial, flag, 15,
                DW_AT_data_member_location, locdesc,{ DW_OP_plus_uconst, 0, 0};

            .debug_die
                _f_die, DW_TAG_subprogram,
                DW_AT_accessibility, uconst, DW_ACCESS_public,
                DW_AT_declaration, flag, 1,
                DW_AT_external, flag, 1,
                DW_AT_virtuality, flag, 1,
                DW_AT_vtable_elem_location, locdesc, {
                    { DW_OP_plus_uconst, 1, 0},
                    { DW_OP_deref, 0, 0},
                    { DW_OP_plus_uconst, 2, 0},
                },
                DW_AT_type, ref, type_1,
                DW_AT_name, string, 'f';

            .debug_die_endchild;

        .debug_die_endchild;

    .debug_die
        die_8, DW_TAG_typedef,
        DW_AT_type, ref, type_2,
        DW_AT_name, string, 'intp';

    .debug_die
        variable__g, DW_TAG_variable,
        DW_AT_name, string, '_g',
        DW_AT_type, ref, type_1,
        DW_AT_location, locdesc, {DW_OP_addr, _g, 0},
        DW_AT_declaration, flag, 0,
        DW_AT_external, flag, 1;
    .debug_pubname 'g', variable__g;

    .debug_die
        function__f, DW_TAG_subprogram,
        DW_AT_name, string, 'f',
        DW_AT_type, ref, type_1,
        DW_AT_low_pc, addr, _f_debug_start,
        DW_AT_high_pc, addr, _f_debug_end,
        DW_AT_declaration, flag, 0,
        DW_AT_external, flag, 1,
        DW_AT_frame_base, locdesc, {DW_OP_bregx, 0, DW_LOCREG_AR6},
        DW_AT_return_addr, locdesc, {DW_OP_bregx, -3, DW_LOCREG_AR6};
    .debug_pubname 'space::point::f', function__f;

        .debug_die_child
            variable_9, DW_TAG_formal_parameter,
            DW_AT_name, string, 'n',
            DW_AT_type, ref, type_1,
            DW_AT_location, locdesc, {DW_OP_reg0, 0, 0},
            DW_AT_artificial, flag, 1;

        .debug_die
            lexical_block_10, DW_TAG_lexical_block,
            DW_AT_low_pc, addr, _f_debug_start,
            DW_AT_high_pc, addr, L2;

            .debug_die_child
                variable_11, DW_TAG_variable,
                DW_AT_name, string, 'k',
                DW_AT_type, ref, type_3,
                DW_AT_location, locdesc, {DW_OP_fbreg, -2, 0},
                DW_AT_declaration, flag, 0,
                DW_AT_external, flag, 0;

            .debug_die_endchild;

        .debug_die_endchild;

    .debug_die
        type_12, DW_TAG_subroutine_type,
        DW_AT_type, ref, type_1;

        .debug_die_child
            unspecified_0x1f00, DW_TAG_unspecified_parameters,
            DW_AT_artificial, flag, 1;

        .debug_die_endchild;

    .debug_die_endchild;


	// End of debug information.

end ".text";

