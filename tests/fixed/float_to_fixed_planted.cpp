// SPDX-License-Identifier: BSL-1.0
// What decimal_text_fixed_objects_refuses plants for the object check to find: floating-point
// arithmetic, and a 64-bit division, which 32-bit targets leave to a helper routine. The name
// holds float_to_fixed, as the check reads only such objects.
#include <stdint.h>

extern "C" float PlantedProduct(float a, float b) { return a * b; }
extern "C" uint64_t PlantedQuotient(uint64_t a, uint64_t b) { return a / b; }
