/* SPDX-License-Identifier: BSL-1.0 */
/* decimal_text_fixed_nostdlib's programs: an archive of FloatToFixed and FloatBitsToFixed linked
   with no C library and no compiler run-time, FloatBitsToFixed the entry and FloatToFixed kept.
   This file only gives the program a source of its own; it holds nothing the link needs. */
#include "decimal_text.h"

typedef char* (*FixedRoutine)(uint32_t, char*, uint32_t, uint32_t, uint32_t);
