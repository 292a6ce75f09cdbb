// The allocation check of lumigraf. Every allocation is checked, and unlike
// assert the check cannot be compiled out: a failed check reports the
// expression, the module and the line in the form of the standard assertion
// report and aborts. The header needs nothing of X, so that the parts of the
// program that are free of X can use it too.
//
// The allocations that the standard library makes for containers and
// strings cannot be checked where they are made: they throw std::bad_alloc.
// Nothing in lumigraf catches it, and when it leaves a thread (any thread)
// the process ends through the same report, naming the allocation function
// that failed, instead of the runtime's own words (check.cpp).
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

// Prints the report of the failed assertion `expr' at the module file, the
// line and the function, and aborts. When several threads fail at once,
// one report is printed and the others wait for the end.
[[noreturn]] void lg_check_failed(const char *expr, const char *file, unsigned line, const char *function);

// LG_CHECK(expr): expr must hold, or the process ends with the report of the
// failed assertion `expr'. Allocations whose report text is fixed are written
// out with it, as in LG_CHECK(NULL != (p = (T *) malloc(n))).
#define LG_CHECK(expr) ((expr) ? static_cast<void>(0) : lg_check_failed(#expr, __FILE_NAME__, __LINE__, __func__))

// The block an allocation returned, as T *, or the failure report when it is null.
template <class T>
T *lg_checked_block(void *block, const char *expr, const char *file, unsigned line, const char *function)
{
    if (!block)
        lg_check_failed(expr, file, line, function);
    return static_cast<T *>(block);
}

// Checked allocations without casts, for all the others:
//   p = LG_ALLOC(T, n);    n objects of type T, uninitialised (malloc)
//   p = LG_CALLOC(T, n);   n objects of type T, zeroed (calloc)
//   p = LG_REALLOC(p, n);  p's block resized to n objects of its type, its contents kept (realloc)
// A failure reports the failed assertion of the call, such as
// `NULL != malloc(sizeof(Data) * (n))', with the module and line of the use.
#define LG_ALLOC(T, n)                                                                                                 \
    lg_checked_block<T>(std::malloc(sizeof(T) * (n)), "NULL != malloc(sizeof(" #T ") * (" #n "))", __FILE_NAME__,      \
                        __LINE__, __func__)
#define LG_CALLOC(T, n)                                                                                                \
    lg_checked_block<T>(std::calloc((n), sizeof(T)), "NULL != calloc(" #n ", sizeof(" #T "))", __FILE_NAME__,          \
                        __LINE__, __func__)
#define LG_REALLOC(p, n)                                                                                               \
    lg_checked_block<std::remove_reference_t<decltype(*(p))>>(std::realloc((p), sizeof(*(p)) * (n)),                   \
                                                              "NULL != realloc(" #p ", sizeof(*" #p ") * (" #n "))",   \
                                                              __FILE_NAME__, __LINE__, __func__)
