// The keyword handlers. Each stores its statement's value as the keyword
// table says and returns a StatementResult; a slot that already holds a
// value keeps it.
#pragma once

#include "common/model/keyword_table.h"

// Header fields; `arg` is the field's offset in ModelData.
StatementResult handle_string(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_hex_string(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_integer(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_real(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_boolean(ParseState& s, const Statement& st, const KeywordEntry& e);
// `arg` is the bit of defaultFlags / processorFlags.
StatementResult handle_default_flag(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_processor_flag(ParseState& s, const Statement& st, const KeywordEntry& e);
// `arg` is the shift of the 16-bit half of printRate.
StatementResult handle_print_rate(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_protocols(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_extensions(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_language_encoding(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_language_version(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_tt_rasterizer(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_landscape(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_hw_margins(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_custom_page_size(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_param_custom_page_size(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_font(ParseState& s, const Statement& st, const KeywordEntry& e);

// Options of canonical features; `arg` is the field's offset in the option.
StatementResult handle_option_string(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_option_code_jcl(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_paper_dimension(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_imageable_area(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_requires_page_region(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_resolution(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_jcl_resolution(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_res_screen(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_installed_memory(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_vm_option(ParseState& s, const Statement& st, const KeywordEntry& e);
// `arg` is the canonical feature, or kCustomFeature for the name after "Default".
StatementResult handle_default(ParseState& s, const Statement& st, const KeywordEntry& e);

// Groups, custom features and rules.
StatementResult handle_open_group(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_close_group(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_open_ui(ParseState& s, const Statement& st, const KeywordEntry& e);  // arg 1: JCL
StatementResult handle_close_ui(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_order_dependency(ParseState& s, const Statement& st, const KeywordEntry& e);
StatementResult handle_ui_constraints(ParseState& s, const Statement& st, const KeywordEntry& e);

// Statements under the open custom feature's own name.
StatementResult handle_custom_option(ParseState& s, const Statement& st);
StatementResult handle_custom_default(ParseState& s, const Statement& st);
