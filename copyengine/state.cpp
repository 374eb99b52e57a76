/*
 * Defines the engine's shared globals declared in state.h, all starting zero.
 */
#include "copyengine/state.h"

namespace norv {

uint32_t copy_options;
bool copy_force_retries;
const CopyProgram *copy_program;
bool tree_move;
bool stdin_is_terminal;
char canonical_source[CANONICAL_SIZE];
char canonical_target[CANONICAL_SIZE];

} // namespace norv
