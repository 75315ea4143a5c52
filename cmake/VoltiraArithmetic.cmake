# Which extended arithmetic the calculation uses (see calc/Extended.h):
#   x87   the x87 unit, where long double is its 80-bit format: x86 and x86-64
#         with GCC, Clang or MinGW;
#   soft  integer arithmetic giving the same bits, for every other target.
# VOLTIRA_EXTENDED=auto takes x87 where it can be built, soft elsewhere;
# =x87 or =soft forces one. Sets
#   VOLTIRA_ARITHMETIC         the arithmetic of voltira_calc and everything built on it
#   VOLTIRA_OTHER_ARITHMETIC   the other one, built beside it for the tests and
#                              benchmarks that compare the two, or empty
#   VOLTIRA_X87_AVAILABLE      whether the x87 arithmetic can be built here
include(CheckCXXSourceCompiles)

set(VOLTIRA_EXTENDED "auto" CACHE STRING "Extended arithmetic: auto, x87 or soft")
set_property(CACHE VOLTIRA_EXTENDED PROPERTY STRINGS auto x87 soft)

# The software arithmetic asks only for C++17 and IEEE singles.
check_cxx_source_compiles([[
#include <cstdint>
#include <limits>
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "");
static_assert(sizeof(std::uint64_t) == 8, "");
int main() { return 0; }
]] VOLTIRA_CAN_BUILD_SOFT_ARITHMETIC)

# The x87 one needs an x86 target, the x87 unit reachable by GCC-style asm
# and long double in its 80-bit format; asked of the compiler itself, so that
# a toolchain file that names its processor differently changes nothing.
set(voltira_x87_target OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  check_cxx_source_compiles([[
#if !defined(__x86_64__) && !defined(__i386__)
#error "not x86"
#endif
#include <cfloat>
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "");
int main() { unsigned short status; asm volatile("fnstsw %0" : "=am"(status)); return status & 0; }
]] VOLTIRA_CAN_BUILD_X87_ARITHMETIC)
  set(voltira_x87_target ${VOLTIRA_CAN_BUILD_X87_ARITHMETIC})
endif()

if(NOT VOLTIRA_CAN_BUILD_SOFT_ARITHMETIC AND NOT voltira_x87_target)
  message(FATAL_ERROR "Voltira cannot be built with this compiler (${CMAKE_CXX_COMPILER_ID} for ${CMAKE_SYSTEM_PROCESSOR}): "
    "its number rules need either the x87 unit with GCC, Clang or MinGW, or a C++17 compiler whose float is the IEEE 754 single format.")
endif()

if(VOLTIRA_EXTENDED STREQUAL "x87")
  if(NOT voltira_x87_target)
    message(FATAL_ERROR "VOLTIRA_EXTENDED=x87 needs an x86 target with GCC, Clang or MinGW and the 80-bit long double "
      "(this is ${CMAKE_CXX_COMPILER_ID} for ${CMAKE_SYSTEM_PROCESSOR}); use VOLTIRA_EXTENDED=soft or auto.")
  endif()
  set(VOLTIRA_ARITHMETIC x87)
elseif(VOLTIRA_EXTENDED STREQUAL "soft")
  if(NOT VOLTIRA_CAN_BUILD_SOFT_ARITHMETIC)
    message(FATAL_ERROR "VOLTIRA_EXTENDED=soft needs a C++17 compiler whose float is the IEEE 754 single format; use VOLTIRA_EXTENDED=auto.")
  endif()
  set(VOLTIRA_ARITHMETIC soft)
elseif(VOLTIRA_EXTENDED STREQUAL "auto")
  if(voltira_x87_target)
    set(VOLTIRA_ARITHMETIC x87)
  else()
    set(VOLTIRA_ARITHMETIC soft)
  endif()
else()
  message(FATAL_ERROR "VOLTIRA_EXTENDED must be auto, x87 or soft (is '${VOLTIRA_EXTENDED}').")
endif()

set(VOLTIRA_X87_AVAILABLE ${voltira_x87_target})

# Both arithmetics side by side where both can be built, for the comparisons.
set(VOLTIRA_OTHER_ARITHMETIC "")
if(VOLTIRA_BOTH_ARITHMETICS AND voltira_x87_target AND VOLTIRA_CAN_BUILD_SOFT_ARITHMETIC)
  if(VOLTIRA_ARITHMETIC STREQUAL "x87")
    set(VOLTIRA_OTHER_ARITHMETIC soft)
  else()
    set(VOLTIRA_OTHER_ARITHMETIC x87)
  endif()
endif()
if(VOLTIRA_OTHER_ARITHMETIC)
  message(STATUS "Voltira extended arithmetic: ${VOLTIRA_ARITHMETIC}, and ${VOLTIRA_OTHER_ARITHMETIC} beside it for the comparisons")
else()
  message(STATUS "Voltira extended arithmetic: ${VOLTIRA_ARITHMETIC}")
endif()
